// The built-in classes' shut-down, boxes_shutdown, and the parts it puts
// back in turn: each keeps its process-wide state in one record and puts it
// back as the process began with it.
#pragma once

// Puts the built-in classes back, after every patcher (and so every box) has
// gone and before the patcher model puts its state back.
void boxes_shutdown();

void classregistry_putback();
void objectboxsave_putback();
void keyboxes_putback();
void loadqueue_putback();
void controlboxes_putback();
void databoxes_putback();
void listboxes_putback();
void routingboxes_putback();
void patcherboxes_putback();
void operators_putback();
void exprbox_putback();
void ifbox_putback();
void objectbox_putback();
void through_putback();
void sendreceive_putback();
void grab_putback();
void pvar_putback();
void valuebox_putback();
void sysmidi_putback();
void midiqueue_putback();
void loopback_putback();
void alsamidi_putback();
void midichannel_putback();
void midistream_putback();
void midifilters_putback();
void setclock_putback();
void seq_putback();
void follow_putback();
// The graphics demonstration box: its class; the box being painted and the
// scroll sample's picture (freed).
void tester_putback();
// The debug-value registry: its values.
namespace tyx::boxes {
void debugvalues_putback();
}
void tester_samples_putback();
void documentboxes_putback();
void menubar_putback();
