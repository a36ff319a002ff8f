// Logical time for the timing boxes' tests: the scheduler run one
// millisecond at a time, as the main loop's ticks run it, and clocks that
// note when they fire and what a clock source's time was then.
#pragma once

#include <string>
#include <vector>

#include "boxes_fixture.h"
#include "sched/clocks_internal.h"
#include "sched/systimer_internal.h"
#include "tyx/clocks.h"
#include "tyx/obex.h"
#include "tyx/setclock.h"

namespace boxtest {

// Runs the scheduler for ms milliseconds from the timer's present time.
inline void run_ms(double ms)
{
    const double start = systimer_gettimertime();
    for (double t = 1; t <= ms; t += 1) {
        systimer_settime(start + t);
        sched_poll();
    }
}

// A clock that, when it fires, notes its name, the logical time and the time
// of the clock source it watches.
class Noting {
public:
    Noting(std::vector<std::string> &log, const char *name, void *source = nullptr)
        : log_(log), name_(name), source_(source)
    {
        clock_ = clock_new(this, TYX_METHOD(fire));
    }
    ~Noting() { freeobject(reinterpret_cast<object *>(clock_)); }
    Noting(const Noting &) = delete;
    Noting &operator=(const Noting &) = delete;

    t_clock *clock() const { return clock_; }

private:
    static void fire(Noting *n)
    {
        n->log_.push_back(n->name_ + " at " + num(setclock_fgettime(n->source_)));
    }
    std::vector<std::string> &log_;
    std::string name_;
    void *source_;
    t_clock *clock_;
};

} // namespace boxtest
