// The "alsamidi" driver's conversions between MIDI bytes and ALSA sequencer
// events, apart from the device so that they can be checked without one.
#pragma once

#include <alsa/asoundlib.h>

#include <cstdint>

namespace tyx::midi::alsa {

// One byte into the port's encoder: 1 when it finished an event (in *ev, its
// addresses left to the caller), 0 while a message is under way.
int encode_byte(snd_midi_event_t *enc, unsigned char byte, snd_seq_event_t *ev);

// The bytes of an event, with its status byte always written, into out (of
// room bytes): their count, or 0 for an event that is no MIDI message (or
// does not fit). A system-exclusive event's bytes are its own data, which
// may be longer than any buffer: use sysex_bytes for those.
int32_t decode(snd_midi_event_t *dec, const snd_seq_event_t *ev, unsigned char *out, int32_t room);
// The data of a system-exclusive event, or null.
const unsigned char *sysex_bytes(const snd_seq_event_t *ev, int32_t *len);

// A port's reference for the port table: client and port in one number.
inline intptr_t reference(int client, int port) { return (intptr_t(client) << 8) | (port & 0xFF); }

} // namespace tyx::midi::alsa
