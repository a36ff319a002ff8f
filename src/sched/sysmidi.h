// What the scheduler's poll needs of the MIDI manager: the packet source, the
// port record fields the dispatch touches, and the input-box lists. Until the
// MIDI manager exists a stand-in answers "no driver, no packet".
#pragma once

#include <cstdint>

extern "C" {

typedef struct midiportinfo {
    int16_t p_chanoffset;      // added to the channel of every message
    int32_t p_runningtype;     // 0 to 7, kept for running status
    int32_t p_channel;         // current channel (with the offset)
    int32_t p_insysex;         // inside a system-exclusive message
    int32_t p_lastlen;         // length of the last packet
    unsigned char *p_lastdata; // data of the last packet
} t_midiportinfo;

void sysmidi_init(void);
void sysmidi_stop(void);
int sysmidi_usingdriver(void);
// 0 when a packet was taken; the data stay valid until the next call.
int sysmidi_rcvpacket(t_midiportinfo **port, unsigned char **data, double *time, int32_t *len);

// A chain of input boxes of one kind; null when there are none.
typedef struct midiinlist midiinlist;

typedef struct sysmidi_inputs {
    midiinlist *realtime, *raw, *sysex, *note, *poly, *control, *program, *pressure, *bend;
} sysmidi_inputs;

sysmidi_inputs *sysmidi_inputlists(void);
void midiin_iterate(midiinlist *l, t_midiportinfo *port, unsigned char *data, int32_t len);
void stdin_iterate1(midiinlist *l, t_midiportinfo *port, int32_t value, int32_t channel);
void stdin_iterate2(midiinlist *l, t_midiportinfo *port, int32_t v1, int32_t v2, int32_t channel);

} // extern "C"

// Hands one packet to the input lists at the packet's time.
void sched_mididispatch(t_midiportinfo *port, unsigned char *data, double time, int32_t len);
