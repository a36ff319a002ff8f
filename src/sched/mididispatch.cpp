// Dispatch of one MIDI packet from the scheduler's poll to the input boxes:
// real-time bytes, raw input, channel messages by type, system exclusive.
#include "sched/sched_internal.h"
#include "sched/sysmidi.h"
#include "tyx/lockout.h"

using namespace tyx::sched;

void sched_mididispatch(t_midiportinfo *port, unsigned char *data, double time, int32_t len)
{
    if (!port) {
        return;
    }
    port->p_lastdata = data;
    port->p_lastlen = len;
    evnum_incr();
    set_logical_time(time);
    if (!data || len <= 0) {
        return;
    }
    sysmidi_inputs *in = sysmidi_inputlists();
    if (data[0] >= 0xF8) {
        midiin_iterate(in->realtime, port, data, 1);
        return;
    }
    if (in->raw) {
        midiin_iterate(in->raw, port, data, len);
    }
    unsigned char *p = data;
    if (data[0] & 0x80) {
        port->p_runningtype = (data[0] >> 4) & 7;
        port->p_channel = (data[0] & 0x0F) + port->p_chanoffset;
        if ((data[0] == 0xF0 || data[0] == 0xF7) && in->sysex) {
            port->p_insysex = 1;
        } else {
            p++;
        }
    }
    // Data bytes past the packet's end are never read: a short packet gives
    // no channel message.
    const int32_t avail = len - static_cast<int32_t>(p - data);
    const int32_t chan = port->p_channel + 1;
    switch (port->p_runningtype) {
    case 0: // note-off always reports velocity 0
        if (avail >= 1)
            stdin_iterate2(in->note, port, p[0], 0, chan);
        break;
    case 1:
        if (avail >= 2)
            stdin_iterate2(in->note, port, p[0], p[1], chan);
        break;
    case 2:
        if (avail >= 2)
            stdin_iterate2(in->poly, port, p[0], p[1], chan);
        break;
    case 3:
        if (avail >= 2)
            stdin_iterate2(in->control, port, p[0], p[1], chan);
        break;
    case 4:
        if (avail >= 1)
            stdin_iterate1(in->program, port, p[0], chan);
        break;
    case 5:
        if (avail >= 1)
            stdin_iterate1(in->pressure, port, p[0], chan);
        break;
    case 6: // pitch bend reports its second data byte only
        if (avail >= 2)
            stdin_iterate1(in->bend, port, p[1], chan);
        break;
    default:
        break;
    }
    if (port->p_insysex) {
        if (in->sysex) {
            midiin_iterate(in->sysex, port, data, len);
        }
        for (int32_t i = 0; i < len; i++) {
            if (data[i] == 0xF7) {
                port->p_insysex = 0;
                break;
            }
        }
    }
}
