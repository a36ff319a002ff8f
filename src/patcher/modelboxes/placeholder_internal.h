// Placeholders for objects that could not be made: "jbogus", a plain object
// an object box holds when its text names nothing, and "juibogus", a box
// that stands in for a box class that does not exist. Both accept every
// message and do nothing, and both grow ports on demand, so that saved cords
// to any port still connect.
#pragma once

#include "tyx/jbox.h"
#include "tyx/jfont.h"
#include "tyx/jgeometry.h"
#include "tyx/jgraphics.h"
#include "tyx/jrgba.h"
#include "tyx/jtextlayout.h"
#include "tyx/types.h"

// The most ports a placeholder grows: a cord read from a file may name any
// index, and growing to it must not exhaust memory.
constexpr t_atom_long kPlaceholderMaxPorts = 4096;

TYX_BEGIN_DECLS

// Makes both classes, once, in "box".
void jbogus_initclass(void);
void *jbogus_new(void);
void *juibogus_new(symbol *s, t_atom_long argc, atom *argv);
void juibogus_free(t_jbox *b);

// Makes sure the box's held placeholder has a port at the index (counted
// from 0) and answers the box's port there; null for an index below 0 or
// beyond kPlaceholderMaxPorts.
void *jbogus_makeinlet(t_jbox *b, t_atom_long index);
void *jbogus_makeoutlet(t_jbox *b, t_atom_long index);

// Draws the text at the largest size from largest down to smallest that
// fits the rectangle less the inset (a ratio, taken on the left and top),
// on one line cut with an ellipsis; nothing when none fits.
void jgraphics_textbox(t_jgraphics *g, const char *text, const t_rect *r, const t_jrgba *colour,
                       t_jgraphics_text_justification justification, const char *fontname,
                       t_jgraphics_font_slant slant, t_jgraphics_font_weight weight, double inset,
                       double smallest, double largest);

t_atom_long jbox_get_bogus(t_jbox *b);
void jbox_get_boguscolor(t_jbox *b, t_jrgba *c);

// The help name of a placeholder object: the first word of its box's text,
// through the name table; "jbogus" without a box or text. out holds 256.
void jbogus_helpname(void *x, char *out);

TYX_END_DECLS
