// What the scheduler needs of the MIDI manager, which the manager registers
// at start-up (sched_setmidi): starting and stopping it, whether a driver is
// in use, the packet source of the poll, and the input-box lists that the
// dispatch of a packet hands its parts to. Unregistered: no manager is
// started, no driver is in use and no packet comes.
#pragma once

#include <cstdint>

#include "tyx/midi.h"

// The input-box lists, by the kind of box on them.
enum sched_midilist {
    MIDILIST_REALTIME, // rtin: real-time bytes
    MIDILIST_RAW,      // midiin: every packet but real time
    MIDILIST_SYSEX,    // sysexin: the packets of system-exclusive messages
    MIDILIST_NOTE,     // notein
    MIDILIST_POLY,     // polyin
    MIDILIST_CONTROL,  // ctlin
    MIDILIST_PROGRAM,  // pgmin
    MIDILIST_PRESSURE, // touchin
    MIDILIST_BEND,     // bendin
    MIDILIST_COUNT
};

struct sched_midi {
    void (*init)();
    void (*stop)();
    int (*usingdriver)();
    // 0 when a packet was taken; its bytes stay valid until the next call.
    int (*rcvpacket)(t_midiportinfo **port, unsigned char **data, double *time, int32_t *len);
    // Whether the list has a box on it.
    bool (*haslist)(sched_midilist list);
    // The bytes to every box of a stream list.
    void (*iterate)(sched_midilist list, t_midiportinfo *port, unsigned char *data, int32_t len);
    // One value, or two, and the channel counted from 1, to a channel list.
    void (*iterate1)(sched_midilist list, t_midiportinfo *port, int32_t value, int32_t channel);
    void (*iterate2)(sched_midilist list, t_midiportinfo *port, int32_t v1, int32_t v2,
                     int32_t channel);
};

// Registers the manager (null: none); returns the one it replaces.
const sched_midi *sched_setmidi(const sched_midi *m);

// Hands one packet to the input lists at the packet's time.
void sched_mididispatch(t_midiportinfo *port, unsigned char *data, double time, int32_t len);
