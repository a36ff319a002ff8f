// Whole MIDI messages out of a stream of single bytes, as a driver that is
// handed one byte at a time needs them: a channel message once its data bytes
// are in (running status included), a real-time byte at once wherever it
// falls, a system-exclusive message at its end byte or in pieces of at most
// SYSMIDI_MAXPACKET bytes.
#pragma once

#include <cstdint>

#include "tyx/midi.h"

namespace tyx::midi {

struct assembler {
    unsigned char buf[SYSMIDI_MAXPACKET];
    int32_t len = 0;
    unsigned char status = 0; // running status, 0 for none
    int32_t need = 0;         // data bytes a message of that status has
    bool sysex = false;
};

// Called with each finished message or piece; the bytes are the assembler's.
using assembled_fn = void (*)(void *arg, const unsigned char *bytes, int32_t len);

// Takes one byte (only its low eight bits count); calls fn for what it ends.
void assembler_byte(assembler &a, t_atom_long byte, assembled_fn fn, void *arg);

// The data bytes a channel or system status byte is followed by, -1 for a
// system-exclusive start, or 0.
int32_t midi_databytes(unsigned char status);

} // namespace tyx::midi
