// Dispatch of one MIDI packet from the scheduler's poll to the input boxes:
// real-time bytes, raw input, channel messages by type, system exclusive. The
// lists and the packets are the MIDI manager's, reached through the hooks it
// registers (sched/sysmidi.h).
#include "platform/putback.h"
#include "sched/putback.h"
#include "sched/sched_internal.h"
#include "sched/sysmidi.h"
#include "tyx/lockout.h"

using namespace tyx::sched;

namespace {

// The manager's hooks; the scheduler's shut-down puts them back.
struct mididispatch_hooks {
    const sched_midi *midi = nullptr;
};
mididispatch_hooks g_mididispatch;

} // namespace

namespace tyx::sched {

const sched_midi *midi() { return g_mididispatch.midi; }

} // namespace tyx::sched

const sched_midi *sched_setmidi(const sched_midi *m)
{
    const sched_midi *old = g_mididispatch.midi;
    g_mididispatch.midi = m;
    return old;
}

void mididispatch_putback_hooks() { tyx::putback(g_mididispatch); }

void sched_mididispatch(t_midiportinfo *port, unsigned char *data, double time, int32_t len)
{
    const sched_midi *m = g_mididispatch.midi;
    if (!port || !m) {
        return;
    }
    port->p_data = data;
    port->p_length = len;
    evnum_incr();
    set_logical_time(time);
    if (!data || len <= 0) {
        return;
    }
    if (data[0] >= 0xF8) {
        m->iterate(MIDILIST_REALTIME, port, data, 1);
        return;
    }
    if (m->haslist(MIDILIST_RAW)) {
        m->iterate(MIDILIST_RAW, port, data, len);
    }
    unsigned char *p = data;
    if (data[0] & 0x80) {
        port->p_type = (data[0] >> 4) & 7;
        port->p_channel = (data[0] & 0x0F) + port->p_chanoffset;
        if ((data[0] == 0xF0 || data[0] == 0xF7) && m->haslist(MIDILIST_SYSEX)) {
            port->p_insysex = 1;
        } else {
            p++;
        }
    }
    // Data bytes past the packet's end are never read: a short packet gives
    // no channel message.
    const int32_t avail = len - static_cast<int32_t>(p - data);
    const int32_t chan = port->p_channel + 1;
    switch (port->p_type) {
    case 0: // note-off always reports velocity 0
        if (avail >= 1)
            m->iterate2(MIDILIST_NOTE, port, p[0], 0, chan);
        break;
    case 1:
        if (avail >= 2)
            m->iterate2(MIDILIST_NOTE, port, p[0], p[1], chan);
        break;
    case 2:
        if (avail >= 2)
            m->iterate2(MIDILIST_POLY, port, p[0], p[1], chan);
        break;
    case 3:
        if (avail >= 2)
            m->iterate2(MIDILIST_CONTROL, port, p[0], p[1], chan);
        break;
    case 4:
        if (avail >= 1)
            m->iterate1(MIDILIST_PROGRAM, port, p[0], chan);
        break;
    case 5:
        if (avail >= 1)
            m->iterate1(MIDILIST_PRESSURE, port, p[0], chan);
        break;
    case 6: // pitch bend reports its second data byte only
        if (avail >= 2)
            m->iterate1(MIDILIST_BEND, port, p[1], chan);
        break;
    default:
        break;
    }
    if (port->p_insysex) {
        if (m->haslist(MIDILIST_SYSEX)) {
            m->iterate(MIDILIST_SYSEX, port, data, len);
        }
        for (int32_t i = 0; i < len; i++) {
            if (data[i] == 0xF7) {
                port->p_insysex = 0;
                break;
            }
        }
    }
}
