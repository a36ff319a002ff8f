// Recording a stream of MIDI bytes into the store and playing it back: on
// the sequence's own clock at a chosen speed, or locked to external ticks
// (48 a second of sequence time at nominal speed). What playback sends may
// stop, restart, refill or free the sequence: each byte sent is followed by a
// check that the same playback still runs.
#include "boxes/seq/midiseq_internal.h"

#include <cmath>
#include <cstring>

#include "boxes/boxsupport_internal.h"
#include "patcher/builtins_internal.h"
#include "tyx/clocks.h"
#include "tyx/inout.h"
#include "tyx/obex.h"
#include "tyx/post.h"

namespace tyx::seq {

namespace {

constexpr long kNominal = 1024;
constexpr long kSpeedScale = 1048576;

bool is_short_channel(uint8_t status) { return status >= 0xC0 && status <= 0xDF; }

// Milliseconds of the clock for a delta at the speed factor, in 64 bits so
// that no rate overflows the product.
long scaled(long delta, long speed) { return long((long long)delta * speed >> 10); }

double now() { return clock_getlogicaltime(); }

// The delta of a new recorded event: the time since the last one, in whole
// milliseconds, never negative.
unsigned long long recorded_delta(midiseq *x)
{
    double t = now();
    double d = std::floor(t - x->lasttime);
    x->lasttime = t;
    return d > 0 ? (unsigned long long)d : 0;
}

// One byte of a system-exclusive run while recording: a 240 or a full event
// starts a new event; others fill the current one.
void record_sysex_byte(midiseq *x, uint8_t b)
{
    if (b == 240 || x->nbytes >= 4 || x->nbytes <= 0 || x->cursor == x->cur->ev) {
        msevent *e = store_append(x, recorded_delta(x));
        if (!e)
            return;
        e->b[0] = b;
        x->nbytes = 1;
    } else {
        x->cursor[-1].b[int(x->nbytes)] = b;
        x->nbytes++;
    }
    if (b == 247) {
        x->insysex = 0;
        x->nbytes = 0;
        // A run cancels the running status: data bytes wait for a status.
        x->expected = 0;
    }
}

// Sends one byte; false when the playback that sent it no longer runs.
bool send_byte(midiseq *x, long b, unsigned long gen, tyx::inout::Watch &alive)
{
    x->emit(x, b);
    return alive.alive() && x->playing && x->gen == gen;
}

// The bytes of the event at the cursor; false when playback ended meanwhile.
bool send_event(midiseq *x, unsigned long gen, tyx::inout::Watch &alive)
{
    const msevent e = *x->cursor;
    uint8_t s = e.b[0];
    if (s == kFiller)
        return true; // time only, also inside a run
    if (x->insysex || s == 240) {
        // The bytes the message holds: a slot the run did not reach is none.
        x->insysex = 1;
        for (int i = 0; i < 4; ++i) {
            if (e.b[i] == kRunPad)
                continue;
            if (e.b[i] == 247)
                x->insysex = 0;
            if (!send_byte(x, e.b[i], gen, alive))
                return false;
            if (e.b[i] == 247)
                break;
        }
        return true;
    }
    int n = s >= 0xF1 ? message_length(s) : is_short_channel(s) ? 2 : 3;
    for (int i = 0; i < n; ++i)
        if (!send_byte(x, e.b[i], gen, alive))
            return false;
    return true;
}

void rewind(midiseq *x)
{
    x->cur = &x->first;
    x->cursor = x->first.ev;
    x->end = x->first.next ? x->first.ev + kBlockEvents : x->first.ev + x->count;
}

} // namespace

void midiseq_init(midiseq *x, emit_fn emit)
{
    store_init(x);
    x->emit = emit;
    x->position = 0;
    x->ticks = 0;
    x->lasttick = 0;
    x->horizon = 0;
    x->speed = kNominal;
    x->clock = clock_new(x, TYX_METHOD(midiseq_clk));
    std::memset(x->buf, 0, sizeof x->buf);
    x->lasttime = 0;
    x->filename = nullptr;
    x->gen = 0;
    x->playing = x->recording = x->following = x->insysex = x->nbytes = x->expected = 0;
}

void midiseq_free(midiseq *x)
{
    // A box that goes sends nothing more, not even the end of a run.
    x->playing = x->recording = x->insysex = 0;
    store_clear(x);
    if (x->clock)
        freeobject(reinterpret_cast<object *>(x->clock));
    x->clock = nullptr;
}

void midiseq_int(midiseq *x, t_atom_long n)
{
    if (!x->recording)
        return;
    auto b = uint8_t(n & 0xFF);
    if (b == 254)
        return;
    if (b == 240) {
        x->insysex = 1;
        x->nbytes = 0;
    }
    if (x->insysex) {
        if ((b & 0x80) && b != 240 && b != 247) {
            post("unterminated sysex");
            record_sysex_byte(x, 247);
        } else {
            record_sysex_byte(x, b);
            return;
        }
    }
    if (!(b & 0x80)) {
        if (!x->expected || x->nbytes < 1 || x->nbytes >= 4)
            return;
        x->buf[int(x->nbytes++)] = b;
    } else {
        if (x->nbytes > 1)
            post("truncated midi message");
        x->expected = char(message_length(b));
        std::memset(x->buf, 0, sizeof x->buf);
        x->buf[0] = b;
        x->nbytes = 1;
    }
    if (x->nbytes >= x->expected) {
        msevent *e = store_append(x, recorded_delta(x));
        if (e)
            std::memcpy(e->b, x->buf, 4);
        x->nbytes = 1;
    }
}

void midiseq_stop(midiseq *x)
{
    if (x->insysex) {
        post("incomplete sysex");
        x->insysex = 0;
        if (x->recording) {
            x->insysex = 1;
            record_sysex_byte(x, 247);
            x->insysex = 0;
        } else if (x->playing) {
            x->playing = 0;
            x->gen++;
            x->emit(x, 247);
        }
    }
    x->following = x->playing = x->recording = 0;
    x->gen++;
    if (x->clock)
        clock_unset(x->clock);
}

void midiseq_start(midiseq *x, t_atom_long r)
{
    long rate;
    double horizon;
    if (r < 0) {
        rate = kNominal;
        horizon = -1;
    } else {
        rate = r == 0 ? kNominal : long(r);
        horizon = 0;
    }
    midiseq_stop(x);
    x->horizon = horizon;
    rewind(x);
    x->insysex = 0;
    if (store_empty(x))
        return;
    x->speed = kSpeedScale / rate;
    x->playing = 1;
    x->position = x->cursor->delta;
    x->ticks = 0;
    if (x->horizon == 0)
        clock_delay(x->clock, scaled(x->cursor->delta, x->speed));
}

void midiseq_bang(midiseq *x) { midiseq_start(x, 0); }

void midiseq_clk(midiseq *x)
{
    if (!x->playing)
        return;
    tyx::inout::Watch alive(x);
    const unsigned long gen = x->gen;
    for (;;) {
        if (!send_event(x, gen, alive))
            return;
        ++x->cursor;
        if (x->cursor >= x->end) {
            if (!x->cur->next) {
                x->playing = 0;
                x->gen++;
                if (x->done)
                    outlet_bang(x->done);
                return;
            }
            x->cur = x->cur->next;
            x->cursor = x->cur->ev;
            x->end = x->cur->next ? x->cur->ev + kBlockEvents : x->cur->ev + x->count;
        }
        const long delta = x->cursor->delta;
        if (delta == 0)
            continue;
        const long delay = scaled(delta, x->speed);
        if (x->horizon == 0 || x->horizon > now() + double(delay))
            clock_delay(x->clock, delay);
        x->position += delta;
        return;
    }
}

void midiseq_tick(midiseq *x)
{
    const double t = now();
    const long previous = x->lasttick;
    x->lasttick = long(std::trunc(t));
    if (!x->playing || x->horizon == 0)
        return;
    const long n = ++x->ticks;
    if (n == 1)
        return;
    double interval = t - double(previous);
    interval = interval < 2 ? 2 : interval > 1200 ? 1200 : interval;
    x->speed = long(21333.0 / interval);
    const long k = n - 1;
    const long done = (k / 48) * 1000 + ((k % 48) * 21333) / 1024;
    const long remaining = x->position - done;
    x->horizon = t + 40;
    const long d = scaled(remaining, x->speed);
    if (t + double(d) < x->horizon)
        clock_delay(x->clock, d);
}

void midiseq_record(midiseq *x)
{
    store_clear(x);
    x->recording = 1;
    x->lasttime = now();
    x->expected = 0;
    x->nbytes = 0;
    x->insysex = 0;
}

void midiseq_append(midiseq *x)
{
    midiseq_stop(x);
    msblock *b = &x->first;
    while (b->next)
        b = b->next;
    x->cur = b;
    x->cursor = b->ev + x->count;
    x->end = x->cursor;
    x->recording = 1;
    x->lasttime = now();
    x->expected = 0;
    x->nbytes = 0;
    x->insysex = 0;
}

void midiseq_delay(midiseq *x, t_atom_long ms)
{
    if (store_empty(x)) {
        object_warn(x, "empty");
        return;
    }
    if (ms > kMaxDelta) {
        object_error(x, "delay limited to 65535");
        return;
    }
    x->first.ev[0].delta = uint16_t(ms < 0 ? 0 : ms);
}

void midiseq_hook(midiseq *x, double factor)
{
    std::vector<msevent> events = store_events(x);
    // In place while every result fits in 16 bits; otherwise the store is
    // rebuilt with fillers, playback and recording going on where they were.
    bool fits = true;
    size_t total = 0;
    for (const msevent &e : events) {
        double d = std::trunc(double(e.delta) * factor);
        if (!(d >= 0))
            d = 0;
        if (d > kMaxDelta) {
            fits = false;
            double more = std::ceil(d / double(kMaxDelta));
            total += more < double(kMaxEvents) ? size_t(more) : kMaxEvents;
        } else {
            total += 1;
        }
        if (total > kMaxEvents) {
            object_error(x, "hook: %g makes the sequence too long", factor);
            return;
        }
    }
    if (fits) {
        for (msblock *b = &x->first; b; b = b->next) {
            msevent *end = b->next ? b->ev + kBlockEvents : b->ev + x->count;
            for (msevent *e = b->ev; e < end; ++e) {
                double d = std::trunc(double(e->delta) * factor);
                e->delta = uint16_t(d >= 0 ? d : 0);
            }
        }
        return;
    }
    // The event due next stays the one due next, after the fillers that its
    // own delta may now need.
    const size_t due = store_cursorindex(x);
    size_t due_now = 0;
    std::vector<msevent> out;
    out.reserve(total);
    for (size_t i = 0; i < events.size(); ++i) {
        double d = std::trunc(double(events[i].delta) * factor);
        push_with_fillers(out, (unsigned long long)(d >= 0 ? d : 0), events[i].b);
        if (i == due)
            due_now = out.size() - 1;
    }
    if (!store_swap(x, out)) {
        object_error(x, "hook: out of memory");
        return;
    }
    if (x->playing)
        store_setcursor(x, due_now);
}

void midiseq_print(midiseq *x)
{
    if (store_empty(x)) {
        post("no sequence");
        return;
    }
    post("midiseq:");
    const msevent *end = x->first.next ? x->first.ev + kBlockEvents : x->first.ev + x->count;
    bool insysex = false;
    for (const msevent *e = x->first.ev; e < end; ++e) {
        char line[128];
        uint8_t s = e->b[0];
        if (s == kFiller) {
            std::snprintf(line, sizeof line, "(%ld)-> ", long(e->delta));
        } else if (insysex || s == 240) {
            size_t at = size_t(std::snprintf(
                line, sizeof line, s == 240 && !insysex ? "(%ld) " : "(%ld)-> ", long(e->delta)));
            insysex = true;
            for (int i = 0; i < 4 && at < sizeof line; ++i) {
                if (e->b[i] == kRunPad)
                    continue;
                at += size_t(std::snprintf(line + at, sizeof line - at, "%d ", int(e->b[i])));
                if (e->b[i] == 247) {
                    insysex = false;
                    break;
                }
            }
        } else if (is_short_channel(s)) {
            std::snprintf(line, sizeof line, "(%ld) %d %d", long(e->delta), int(s), int(e->b[1]));
        } else {
            std::snprintf(line, sizeof line, "(%ld) %d %d %d", long(e->delta), int(s), int(e->b[1]),
                          int(e->b[2]));
        }
        post("%s", line);
    }
    if (x->first.next)
        post("...");
}

} // namespace tyx::seq
