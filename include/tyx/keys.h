/* Key presses and releases handed to the key boxes. The patcher view calls
 * the first two for every key; each answers 1 when a key box took the key,
 * 0 when no key box exists.
 *
 * The modifiers given are the view's: command 1, shift 2, control 4, option
 * 8, caps lock 256 (command is the Ctrl key on Linux); a key with 0x200 set
 * is not passed on. The key boxes receive the classic modifier word: command
 * 0x100, shift 0x200, caps lock 0x400, option 0x800, control 0x1000.
 */
#ifndef TYX_KEYS_H
#define TYX_KEYS_H

#include "tyx/types.h"

TYX_BEGIN_DECLS

t_atom_long tyx_unicodekeydown(t_atom_long character, t_atom_long keycode, t_atom_long modifiers,
                               t_atom_long unicode);
t_atom_long tyx_unicodekeyup(t_atom_long character, t_atom_long keycode, t_atom_long modifiers,
                             t_atom_long unicode);
/* A key press of the older interface: the character and the modifiers go to
 * the key boxes unchanged, without a key code. */
t_atom_long plug_dokey(int16_t character, t_atom_long ignored, int16_t modifiers);

TYX_END_DECLS

#endif
