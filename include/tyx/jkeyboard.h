/* The modifier word of key and mouse events, as boxes receive it: one bit a
 * key or button. On Linux the Ctrl key is the command key (bit 1) and Alt
 * the option key (bit 8); the popup-menu gesture (bit 128) is the right
 * button, and no key gives the control bit (4). Caps lock is read from the
 * display, and is clear where there is none.
 */
#ifndef TYX_JKEYBOARD_H
#define TYX_JKEYBOARD_H

#include "tyx/types.h"

TYX_BEGIN_DECLS

enum {
    JMOD_COMMAND = 1,
    JMOD_SHIFT = 2,
    JMOD_CONTROL = 4,
    JMOD_OPTION = 8,
    JMOD_LEFTBUTTON = 16,
    JMOD_RIGHTBUTTON = 32,
    JMOD_MIDDLEBUTTON = 64,
    JMOD_POPUPMENU = 128,
    JMOD_CAPSLOCK = 256
};

/* The modifier word of the keys and buttons as of the last event the
 * toolkit handled. */
t_atom_long jkeyboard_getcurrentmodifiers(void);

TYX_END_DECLS

#endif
