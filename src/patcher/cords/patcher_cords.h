// The patcher's side of its cords: making, finding and removing them, the
// "connect" family of messages, and keeping the cords of a box in step when
// the box moves, changes its ports or goes.
#pragma once

#include "tyx/atoms.h"
#include "tyx/dictionary.h"
#include "tyx/jbox.h"
#include "tyx/jgeometry.h"
#include "tyx/types.h"

struct t_jpatcher;
struct t_jpatchline;

TYX_BEGIN_DECLS

// The patcher's cord messages, and "appendtodictionary".

// The object as a box (anything may be asked about), or null.
t_jbox *jpatcher_asbox(void *x);

void jpatcher_linkline(t_jpatcher *x, t_jpatchline *line);
void jpatcher_unlinkline(t_jpatcher *x, t_jpatchline *line);

t_max_err jpatcher_newpatchline(t_jpatcher *x, symbol *s, t_atom_long argc, atom *argv, atom *rv);
// flag is not read.
t_max_err jpatcher_connectobj(t_jpatcher *x, t_jbox *src, t_atom_long outletnum, t_jbox *dst,
                              t_atom_long inletnum, t_atom_long flag, t_atom_long colorindex,
                              t_atom_long hidden);
// The messages "connect", "fasten", "lcolor", "disconnect" and "hidden".
t_max_err jpatcher_connect(t_jpatcher *x, symbol *s, t_atom_long argc, atom *argv);
t_max_err jpatcher_fasten(t_jpatcher *x, symbol *s, t_atom_long argc, atom *argv);
void jpatcher_lcolor(t_jpatcher *x, t_atom_long n);
t_max_err jpatcher_disconnect(t_jpatcher *x, symbol *s, t_atom_long argc, atom *argv);
void jpatcher_hidden(t_jpatcher *x, symbol *s, t_atom_long argc, atom *argv);

t_jpatchline *jpatcher_getpatchline(t_jpatcher *x, t_jbox *src, t_atom_long outletnum, t_jbox *dst,
                                    t_atom_long inletnum);
t_jpatchline *jpatcher_linefromobjects(t_jpatcher *x, void *srcobj, void *dstobj,
                                       t_atom_long outletnum, t_atom_long inletnum);

// Moving boxes: the cord's bend points move with its source box when its
// destination box moves too.
struct t_jpatcher_offsetdata {
    t_jbox *box;       // the box that moves
    t_atom_long count; // the boxes moving together
    atom *boxes;       // as object atoms
    double dx, dy;
};
void jpatcher_offsetlines(t_jpatchline *line, t_jpatcher_offsetdata *data);

// One cord brought up to date after one of its boxes moved: its port
// numbers and, with resort set (its destination moved), its place among its
// outlet's connections; then it is announced as changed.
void jpatcher_updateline(t_jpatchline *line, t_atom_long resort);
// The cords with an end at the box: brought up to date after it moved or
// changed its ports, or freed with it.
void jpatcher_updateconnectedlines(t_jpatcher *x, t_jbox *b);
void jpatcher_freeconnectedlines(t_jpatcher *x, t_jbox *b);
// Every cord announced as changed (the default cord colours changed).
void jpatcher_updatelines(t_jpatcher *x);
// The cords at one port of the box, freed before the port goes.
void jpatcher_freeportlines(t_jpatcher *x, t_jbox *b, void *port);
// After the box's ports changed: every cord with an end at it re-numbers
// its ports.
void jpatcher_renumberconnectedlines(t_jpatcher *x, t_jbox *b);
// What a box notification asks of the cords (the patcher's step after the
// views have heard it).
void jpatcher_boxnotify_lines(t_jpatcher *x, t_jbox *b, symbol *name);

TYX_END_DECLS
