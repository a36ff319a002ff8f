// Messages from single MIDI bytes (see midiassembler_internal.h).
#include "boxes/midi/midiassembler_internal.h"

namespace tyx::midi {

int32_t midi_databytes(unsigned char status)
{
    if (status < 0x80)
        return 0;
    if (status < 0xF0) {
        const unsigned char kind = status & 0xF0;
        return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
    }
    switch (status) {
    case 0xF0:
        return -1;
    case 0xF1:
    case 0xF3:
        return 1;
    case 0xF2:
        return 2;
    default:
        return 0;
    }
}

void assembler_byte(assembler &a, t_atom_long value, assembled_fn fn, void *arg)
{
    const auto b = static_cast<unsigned char>(value & 0xFF);
    if (b >= 0xF8) { // real time: at once, whatever it interrupts
        fn(arg, &b, 1);
        return;
    }
    if (a.sysex) {
        if (b < 0x80 || b == 0xF7) {
            a.buf[a.len++] = b;
            if (b == 0xF7 || a.len == SYSMIDI_MAXPACKET) {
                fn(arg, a.buf, a.len);
                a.len = 0;
                a.sysex = b != 0xF7;
            }
            return;
        }
        // Any other status ends the message unfinished.
        if (a.len)
            fn(arg, a.buf, a.len);
        a.len = 0;
        a.sysex = false;
    }
    if (b >= 0x80) {
        const int32_t need = midi_databytes(b);
        a.len = 0;
        if (need < 0) {
            a.sysex = true;
            a.status = 0;
            a.buf[a.len++] = b;
            return;
        }
        if (need == 0) { // tune request, a stray end byte: alone
            a.status = 0;
            fn(arg, &b, 1);
            return;
        }
        // System common messages leave no running status.
        a.status = b < 0xF0 ? b : 0;
        a.need = need;
        a.buf[a.len++] = b;
        return;
    }
    // A data byte: part of the message under way, or one in running status.
    if (a.len == 0) {
        if (!a.status)
            return; // no status to belong to
        a.need = midi_databytes(a.status);
    }
    a.buf[a.len++] = b;
    const int32_t whole = (a.buf[0] >= 0x80 ? 1 : 0) + a.need;
    if (a.len >= whole) {
        fn(arg, a.buf, a.len);
        a.len = 0;
    }
}

} // namespace tyx::midi
