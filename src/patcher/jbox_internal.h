// The box base calls that plug-ins do not reach: geometry, ports, stacking,
// text and the small helpers the box sources share.
//
// What the box asks of its text field (class "textfield", made in "nobox"
// with the box as its one argument, an object atom), by raw call:
//   "settext" (const char *text)
//   "gettextptr" (char **text, long *capacity): the buffer and the characters
//                it has room for, not the text's length
//   "getlayoutinfo" (1, double *width in/out, double *height,
//                    t_atom_long *lines, double *minwidth, double *minheight)
// and its attributes "ready", "dontsave" and "textcolor".
#pragma once

#include "tyx/dictionary.h"
#include "tyx/jbox.h"
#include "tyx/jgeometry.h"
#include "tyx/memory.h"
#include "tyx/types.h"

struct t_jpatcher;

TYX_BEGIN_DECLS

// ---- life cycle (jbox_life.cpp)

void jbox_setinlet(t_jbox *b, object *obj);
void jbox_swapme(t_jbox *b, t_jbox *newbox);
t_max_err jbox_setname(t_jbox *b, symbol *name);
t_max_err jbox_appendtodictionary(t_jbox *b, dictionary *d);
// The saved attributes of the box, instance attributes and frozen names.
void jbox_appendattributes(t_jbox *b, dictionary *d);
// The patcher that holds the box, or null.
t_jpatcher *jbox_patcher(t_jbox *b);

// ---- geometry (jbox_geometry.cpp)

void jbox_getrect(t_jbox *b, symbol *which, t_rect *r);
void jbox_setrect(t_jbox *b, symbol *which, double x, double y, double width, double height);
void jbox_checksize(t_jbox *b, symbol *which, t_rect *r);
void jbox_validaterects(t_jbox *b);
t_max_err jbox_setpresentation(t_jbox *b, t_atom_long flag);
t_atom_long jbox_hiddenforview(t_jbox *b, object *view);
t_atom_long jbox_intersectsrect(t_jbox *b, symbol *which, const t_rect *r);
t_atom_long jbox_intersectspt(t_jbox *b, symbol *which, const t_pt *p);
void jbox_getdrawparams(t_jbox *b, object *view, t_jboxdrawparams *params);
t_atom_long jbox_ioplacement(t_jbox *b, object *view, t_atom_long n, t_rect *r, double *corner,
                             t_atom_long isoutlet);
double jbox_iowidth(t_jbox *b);
// result: 0 nothing, 1 body, 2 inlet, 3 outlet; index the port.
void jbox_hittest(t_jbox *b, object *view, double x, double y, t_atom_long *result,
                  t_atom_long *index);
// The default-size command of classes without a text field.
void jbox_defaultsize(t_jbox *b, symbol *s, t_atom_long argc, atom *argv);
// The rectangle a "bfixwidth" names by its first atom, and the view when the
// atom is one.
symbol *jbox_fixwidth_rectname(t_jbox *b, t_atom_long argc, atom *argv, object **view);
// True when a point lies in the rounded rectangle (corner ovals ow by oh).
bool jbox_ptinroundedrect(double px, double py, const t_rect &r, double ow, double oh);

// ---- ports (jbox_ports.cpp)

void jbox_io(t_jbox *b);
t_atom_long jbox_numinlets(t_jbox *b);
t_atom_long jbox_numoutlets(t_jbox *b);
t_atom_long jbox_getinletindex(t_jbox *b, void *in);
t_atom_long jbox_getoutletindex(t_jbox *b, void *out);
void jbox_inlet(t_jbox *b, void *in);
void jbox_outlet(t_jbox *b, void *out);
void jbox_sort_outlet(t_jbox *b, void *out);
t_atom_long jbox_outletcanconnecttoinlet(t_jbox *inbox, t_jbox *outbox, t_atom_long outlet,
                                         t_atom_long inlet);
t_atom_long jbox_outletcanconnect(t_jbox *inbox, t_jbox *outbox, t_atom_long outlet);
t_atom_long jbox_inletcanconnect(t_jbox *outbox, t_jbox *inbox, t_atom_long inlet);
// The type selector of outlet n at the end of its chain; the empty symbol
// when it has none.
symbol *jbox_outlettype(t_jbox *b, t_atom_long n);

// ---- stacking (jbox_order.cpp)

t_atom_long jbox_sendtoback(t_jbox *b);
t_atom_long jbox_bringtofront(t_jbox *b);
t_atom_long jbox_orderafter(t_jbox *b, t_jbox *other);
t_atom_long jbox_orderbefore(t_jbox *b, t_jbox *other);
t_max_err jbox_setbackground(t_jbox *b, t_atom_long flag);

// ---- text, fonts and redraw (jbox_text.cpp)

void jbox_redrawpeers(t_jbox *b);
void jbox_settext(t_jbox *b, const char *text);
void jbox_reline(t_jbox *b, symbol *which, t_atom_long lines);
void jbox_bfixwidth(t_jbox *b, symbol *s, t_atom_long argc, atom *argv);
void jbox_fontchanged(t_jbox *b);
void jbox_setrect_scalefontsize(t_jbox *b, symbol *which, const t_rect *rect);
// Lays the text field out at the width: the text's width and height, its
// line count, the smallest width and height. False without a text field.
bool jbox_layout(t_jbox *b, double width, double height, double *textwidth, double *textheight,
                 t_atom_long *lines, double *minwidth, double *minheight);

TYX_END_DECLS

namespace tyx::patcher {

// Whether b is the box jbox_new is setting up: a font setting that changes
// nothing need not lay it out, notify or redraw it, as jbox_ready will.
bool box_being_made(const t_jbox *b);

// Atoms handed out by the kernel's getters, freed when they go.
struct OwnedAtoms {
    t_atom_long n = 0;
    atom *av = nullptr;
    ~OwnedAtoms()
    {
        if (av)
            sysmem_freeptr(av);
    }
};

} // namespace tyx::patcher
