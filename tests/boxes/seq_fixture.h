// What the tests of seq and follow share: a sequence filled directly, its
// events as "delta: bytes" texts, the rows "print" posts, and playback run a
// millisecond at a time with each output noted with the millisecond it left
// in.
#pragma once

#include <string>
#include <vector>

#include "boxes/seq/midiseq_internal.h"
#include "support/console.h"
#include "timing_fixture.h"

namespace boxtest {

using tyx::seq::midiseq;
using tyx::seq::msevent;

inline midiseq *seq_of(Box &b) { return static_cast<midiseq *>(b.get()); }

inline msevent ev(int delta, int b0, int b1 = 0, int b2 = 0, int b3 = 0)
{
    msevent e{};
    e.delta = uint16_t(delta);
    e.b[0] = uint8_t(b0);
    e.b[1] = uint8_t(b1);
    e.b[2] = uint8_t(b2);
    e.b[3] = uint8_t(b3);
    return e;
}

inline void fill(Box &b, const std::vector<msevent> &events)
{
    ASSERT_TRUE(tyx::seq::store_replace(seq_of(b), events));
}

// Every stored event as "delta: b0 b1 b2 b3".
inline Log events_of(Box &b)
{
    Log out;
    for (const msevent &e : tyx::seq::store_events(seq_of(b)))
        out.push_back(
            cat(e.delta, ": ", int(e.b[0]), " ", int(e.b[1]), " ", int(e.b[2]), " ", int(e.b[3])));
    return out;
}

// The texts "print" posts.
inline std::vector<std::string> printed(Box &b)
{
    console_takerows();
    b.send("print");
    return tyxtest::row_texts(tyxtest::POST);
}

// Runs ms milliseconds of logical time; each output is noted "t: what" with
// the millisecond (from the start of the run) it came out in.
inline Log play_for(Box &b, int ms)
{
    Log out;
    for (const std::string &s : b.take())
        out.push_back("0: " + s);
    for (int t = 1; t <= ms; ++t) {
        run_ms(1);
        for (const std::string &s : b.take())
            out.push_back(std::to_string(t) + ": " + s);
    }
    return out;
}

// Runs a long span of logical time in polls 10 ms apart, within the
// scheduler's slop, so that each clock still runs at its own time.
inline void jump_ms(double ms)
{
    const double start = systimer_gettimertime();
    for (double t = 10; t < ms; t += 10) {
        systimer_settime(start + t);
        sched_poll();
    }
    systimer_settime(start + ms);
    sched_poll();
}

} // namespace boxtest
