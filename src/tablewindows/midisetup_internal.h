// The MIDI Setup window: one window for the whole application over the MIDI
// manager's port records, a locked patcher holding one "deviceviewer" box
// whose data view has one row ("devdisplay") per port. Edits write the port
// records directly. Everything runs on the main thread.
#pragma once

#include <vector>

#include "tyx/jbox.h"
#include "tyx/midi.h"
#include "tyx/types.h"

namespace tyx::tablewindows {

struct t_deviceviewer;

// One row: a port record of the MIDI manager (not owned).
struct t_devdisplay {
    object ob;
    t_midiportinfo *port;
    t_deviceviewer *viewer;
    char isinput;
    char marked; // the port's settings kept by the preferences, when made
};

struct t_deviceviewer {
    t_jbox box;
    double instripe1[4];
    double instripe2[4];
    double outstripe1[4];
    double outstripe2[4];
    double frgba2[4];
    object *dv;
    std::vector<t_devdisplay *> *rows; // owned, with the rows
    double rowheight;
    object *manager;
    linklist *inports;
    linklist *outports;
};

struct t_midisetup {
    object ob;
    object *viewer;
    object *patcher;
};

// ---- the window (midisetup.cpp)

void midisetup_show();
void midisetup_invalidate();
void midisetup_initclass();
// The window object, its patcher and its viewer box, or null.
t_midisetup *midisetup_get();
// The rectangle the next window opens at.
double *midisetup_defrect();
// Frees the window at shut-down.
void midisetup_putback();

// ---- the viewer box and its rows (deviceviewer.cpp)

void deviceviewer_initclass();
void devdisplay_initclass();
t_deviceviewer *deviceviewer_get();
t_devdisplay *devdisplay_new(t_deviceviewer *box, t_midiportinfo *port, t_atom_long isinput);
void deviceviewer_addinputdevice(t_midiportinfo *port, t_deviceviewer *box);
void deviceviewer_addoutputdevice(t_midiportinfo *port, t_deviceviewer *box);
// The row leaves the data view and the row list, and is freed.
void deviceviewer_notify_freed(t_deviceviewer *box, t_devdisplay *row);
// A port record about to be freed by the MIDI manager: its row goes first.
void deviceviewer_portfreed(t_midiportinfo *port);

} // namespace tyx::tablewindows
