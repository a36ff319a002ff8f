// The box colour table, its preference file "tyxboxcolors.txt" (sixteen lines
// "tyx boxcolor <index> <red> <green> <blue> 0" with 8-bit components, read
// at start-up as messages to the options object) and the fixed palette.
#pragma once

#include "tyx/boxcolor.h"
#include "tyx/binbuf.h"

namespace tyx::shell {

inline constexpr const char *BOXCOLOR_FILE = "tyxboxcolors.txt";

// The options object's "boxcolor" (index, red, green, blue as 8-bit values,
// save flag) and "getboxcolor" (index, the name of the receiver).
void boxcolor_message(t_atom_long argc, const atom *argv);
void boxcolor_reply(t_atom_long index, symbol *name);

// The start-up step: reads the file from the preferences folder (a missing
// file leaves the initial table) and registers the fixed palette with the
// patcher model.
void boxcolor_init();
void boxcolor_putback();

} // namespace tyx::shell

TYX_BEGIN_DECLS

// For 1 to 15 the colour becomes the entry; with save nonzero the whole
// table is written to the file at once. Other indexes do nothing.
void boxcolor_setcolor(t_atom_long index, const t_rgbcolor *c, int16_t save);
// Writes the whole table to the file in the preferences folder (made when
// missing); nothing is written when there is no such folder.
void boxcolor_saveprefs(void);
// Of no caller: the same copy as palette_getcolor; "#B color <index>" onto
// the binbuf; "patchline_color: not supported" and 0; the colour of a screen
// pixel, which this platform does not read: 0 each.
void patcher_getcolor(void *ignored, int16_t index, t_rgbcolor *out);
void box_savecolor(t_binbuf *b, t_atom_long index);
t_atom_long patchline_color(void);
void color_getscreen(int16_t x, int16_t y, t_atom_long *r, t_atom_long *g, t_atom_long *b);

TYX_END_DECLS
