// The MIDI manager "sysmidi", bound to "#SM": its record, the one record of
// its process-wide state, the calls the MIDI boxes and the rest of the system
// make, and the built-in driver classes. The driver interface itself is
// public (tyx/midi.h).
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "patcher/builtins_internal.h"
#include "tyx/linklist.h"
#include "tyx/midi.h"
#include "tyx/threads.h"
#include "tyx/types.h"

// The input ring: limit bytes of packets, and room past the limit for the
// last packet before the write position falls back to 0.
constexpr t_atom_long kMidiRingLimit = 150000;
constexpr t_atom_long kMidiRingSpare = 300;
// A packet in the ring: port, flags, length, (time), bytes.
constexpr t_atom_long kMidiHeaderSize = sizeof(void *) + 1 + 4;
constexpr unsigned char kMidiNoTime = 0x80;
static_assert(kMidiHeaderSize + 8 + SYSMIDI_MAXPACKET <= kMidiRingSpare,
              "a packet always fits in the room past the limit");

struct t_sysmidi {
    object ob;
    int16_t inchans; // 16 x the number of input ports (16 before set-up)
    int16_t outchans;
    // The input ring; positions are byte offsets, guarded by the ring's mutex.
    t_atom_long size;
    t_atom_long rpos;
    t_atom_long wpos;
    t_atom_long limit;
    unsigned char *buf; // limit + spare bytes
    linklist *drivers;  // in creation order
    linklist *inports;
    linklist *outports;
    int16_t portsopened; // "openports" has gone to the drivers
};

// A box on one of the manager's lists: input boxes by kind (the dispatcher's
// lists) and output boxes, each list linked through the boxes' own next
// fields. Every box that holds a port is on one of them, so that it hears of
// the port's deletion.
struct midibox_link {
    object *box;
    midibox_link *next;
};

// Every bit of the manager's process-wide state but the boxes' lists (the
// queue's). sysmidi_stop puts it back as it was before sysmidi_init but for
// the class and the driver classes to try; the built-in classes' shut-down
// puts it back whole (sysmidi_putback, after stopping the manager).
struct sysmidi_state {
    mclass *manager = nullptr; // the manager's class
    t_sysmidi *instance = nullptr;
    int16_t nextid = 1;
    int16_t driverfolder = 0;
    systhread_mutex mutex = nullptr;     // the ring's
    std::atomic<bool> writing{false};    // a writer is in sysmidi_enqbigpacket
    std::atomic<t_atom_long> dropped{0}; // packets the ring had no room for
    t_atom_long reported = 0;            // of those, the ones reported
    // The built-in driver classes tried at start-up, by name.
    std::vector<std::string> builtins{"alsamidi"};
};

sysmidi_state &sysmidi_globals();

// The box lists (the queue's record, not reset by the manager's stop).
midibox_link *&midi_boxlist(sched_midilist list);
midibox_link *&midi_outboxlist();
// Links a box at the head of a list (inside the timer region when critical is
// set, as the channel boxes and midiin do) and unlinks it; unlinking a box
// that a list's walk is about to visit moves the walk past it.
void midi_linkbox(midibox_link *&head, midibox_link *link, object *box, bool critical);
void midi_unlinkbox(midibox_link *&head, midibox_link *link);

TYX_BEGIN_DECLS

// ---- start-up and shut-down

// Makes the manager, tries the built-in driver classes and the driver
// bundles of the application's "mididrivers" folder, reads each kept driver's
// preferences.
void sysmidi_init(void);
// Writes every driver's preferences, sends "stop" to the drivers, frees them,
// the ports (telling the boxes) and the manager.
void sysmidi_stop(void);
t_sysmidi *sysmidi_getinstance(void);
int sysmidi_hasdriver(void);
int sysmidi_usingdriver(void);
// The names of the built-in driver classes tried at start-up (replacing the
// list, by default "alsamidi" alone); TYX_MIDIDRIVERS, a comma-separated
// list, replaces it in the application (sysmidi_builtinsfromenvironment).
void sysmidi_setbuiltins(const char *const *names, int count);
void sysmidi_builtinsfromenvironment(void);
// Registers the manager into the scheduler (start-up).
void sysmidi_bindscheduler(void);

// ---- ports

void sysmidi_openports(void);
void sysmidi_sendbytes(t_midiportinfo *port, int16_t count, t_atom_long b1, t_atom_long b2,
                       t_atom_long b3);
int16_t sysmidi_parseport(symbol *name, int16_t isinput, int16_t *abbrev, int16_t *found);
t_midiportinfo *sysmidi_indextoport(t_atom_long index, int16_t isinput);
t_midiportinfo *sysmidi_offsettoport(t_atom_long offset, int16_t isinput);
t_atom_long sysmidi_idtooffset(int16_t id, int16_t isinput);
t_midiportinfo *sysmidi_abbrevtoport(int16_t abbrev, int16_t isinput);
int16_t sysmidi_abbrevtoid(int16_t abbrev, int16_t isinput);
t_midiportinfo *sysmidi_nametoport(symbol *name, int16_t isinput);
t_atom_long sysmidi_inchans(void);
t_atom_long sysmidi_outchans(void);
// The port menu of a box's double-click: 1 when a port (or, with allownone,
// no port) was chosen into *port.
int16_t sysmidi_inputdialog(t_midiportinfo **port, int16_t allownone);
int16_t sysmidi_outputdialog(t_midiportinfo **port, int16_t allownone);
void sysmidi_listinfo(void);
void sysmidi_setup(void);

// ---- the input queue

int sysmidi_rcvpacket(t_midiportinfo **port, unsigned char **data, double *time, int32_t *len);
void sysmidi_critical_enter(void);
void sysmidi_critical_exit(void);

TYX_END_DECLS

namespace tyx::midi {

// The MIDI Setup window, which the table windows register: shown by the
// manager's "open", redrawn after "autosetup", and told of each port record
// before it is freed, so that no row of the window is left pointing at it.
// Unregistered: "open" says the window is not available, nothing else.
struct setup_window {
    void (*show)();
    void (*invalidate)();
    void (*portfreed)(t_midiportinfo *port);
};
void sysmidi_setsetupwindow(const setup_window &window);

// The ring's start and end; every packet to drop is counted.
bool ring_new(t_sysmidi *x);
void ring_free(t_sysmidi *x);
t_atom_long dropped_packets();
// Unread packets of a port that goes are kept from reaching the boxes.
void ring_forget(t_sysmidi *x, t_midiportinfo *port);

// The preferences of a driver: written at shut-down, read when it is kept.
void prefs_write(t_sysmidi *x, t_mididriver *d);
void prefs_read(t_sysmidi *x, t_mididriver *d);
// The lines of a preference file's text applied as the manager's settings,
// the file named `label` in the messages; d is the driver the file is for.
void prefs_apply(t_sysmidi *x, t_mididriver *d, const char *label, const char *text,
                 t_atom_long length);

// The manager's messages and the port table, for the class.
void ports_addmethods(mclass *c);
void ports_freeall(t_sysmidi *x);
void channels_update(t_sysmidi *x);

// The built-in driver classes, made in "nobox" at the manager's start.
void loopback_initclass();
void alsamidi_initclass();
// Whether the system's sequencer device is there.
bool alsamidi_available();

} // namespace tyx::midi
