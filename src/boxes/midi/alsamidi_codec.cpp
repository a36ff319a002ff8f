// Bytes to sequencer events and back for the "alsamidi" driver.
#include "boxes/midi/alsamidi_internal.h"

namespace tyx::midi::alsa {

int encode_byte(snd_midi_event_t *enc, unsigned char byte, snd_seq_event_t *ev)
{
    if (!enc || !ev)
        return 0;
    return snd_midi_event_encode_byte(enc, byte, ev) == 1 ? 1 : 0;
}

int32_t decode(snd_midi_event_t *dec, const snd_seq_event_t *ev, unsigned char *out, int32_t room)
{
    if (!dec || !ev || !out || room <= 0 || ev->type == SND_SEQ_EVENT_SYSEX)
        return 0;
    // Every event is a message of its own: no running status between them.
    snd_midi_event_reset_decode(dec);
    long n = snd_midi_event_decode(dec, out, room, ev);
    return n > 0 ? int32_t(n) : 0;
}

const unsigned char *sysex_bytes(const snd_seq_event_t *ev, int32_t *len)
{
    if (!ev || ev->type != SND_SEQ_EVENT_SYSEX || !ev->data.ext.ptr || ev->data.ext.len == 0)
        return nullptr;
    *len = int32_t(ev->data.ext.len & 0x7FFFFFFF);
    return static_cast<const unsigned char *>(ev->data.ext.ptr);
}

} // namespace tyx::midi::alsa
