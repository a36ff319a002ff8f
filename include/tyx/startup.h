/* The plug-in options that the application's start-up records, and two calls
 * kept for plug-ins.
 */
#ifndef TYX_STARTUP_H
#define TYX_STARTUP_H

#include "tyx/types.h"

TYX_BEGIN_DECLS

/* The plug-in options (audio, MIDI, extra): 1, 1 and 0 after start-up. Nothing
 * in the application reads them. */
void plug_setoptions(t_atom_long audio, t_atom_long midi, t_atom_long extra);
void plug_getoptions(t_atom_long *audio, t_atom_long *midi, t_atom_long *extra);
/* Kept for plug-ins; they do nothing. */
void plug_init(void);
void plug_free(void);

TYX_END_DECLS

#endif
