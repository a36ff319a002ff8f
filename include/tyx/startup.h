/* Start-up and shut-down of the application: the fixed order in which every
 * subsystem comes up (tyx_startup) and goes down (tyx_shutdown), and the
 * plug-in options the start-up chain records.
 */
#ifndef TYX_STARTUP_H
#define TYX_STARTUP_H

#include "tyx/types.h"

TYX_BEGIN_DECLS

/* Brings every subsystem up, in order, on the main thread. Runs once; later
 * calls do nothing. */
void tyx_startup(void);
/* Takes every subsystem down, in order, on the main thread; the last step lets
 * the plug-in framework go. Runs once. */
void tyx_shutdown(void);

/* The plug-in options (audio, MIDI, extra): 1, 1 and 0 after start-up. Nothing
 * in the application reads them. */
void plug_setoptions(t_atom_long audio, t_atom_long midi, t_atom_long extra);
void plug_getoptions(t_atom_long *audio, t_atom_long *midi, t_atom_long *extra);
/* Kept for plug-ins; they do nothing. */
void plug_init(void);
void plug_free(void);

TYX_END_DECLS

#endif
