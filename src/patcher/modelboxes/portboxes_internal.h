// The port boxes "inlet" and "outlet": inside a patcher, each adds one inlet
// (or outlet) to the patcher object, and the box that holds the patcher
// shows them as its own, left to right by the port boxes' places. A message
// arriving at the patcher's inlet leaves at once through the inlet box's
// outlet; one sent into an outlet box leaves at once through the patcher's
// outlet.
#pragma once

#include "tyx/jbox.h"
#include "tyx/stringobject.h"
#include "tyx/types.h"

struct t_jpatcher;

// The record of both classes; the box comes first and holds itself.
struct t_jportbox {
    t_jbox b;
    void *port;            // the inlet or outlet it added to the patcher object, owned by it
    t_string *comment;     // owned; its text is empty when there is no comment
    t_jpatcher *patcher;   // the patcher that contains the box
    t_atom_long lastindex; // the number the last paint showed
};

TYX_BEGIN_DECLS

void jinlet_initclass(void);
void joutlet_initclass(void);
// Made from a box dictionary; null without one or without memory.
void *jinlet_new(symbol *s, t_atom_long argc, atom *argv);
void *joutlet_new(symbol *s, t_atom_long argc, atom *argv);
void jinlet_free(t_jportbox *x);
void joutlet_free(t_jportbox *x);
// The port's number among the holding box's inlets (outlets), from 1; 0
// when the patcher is held by no box or the port is not among its ports.
t_atom_long jinlet_getindex(t_jportbox *x);
t_atom_long joutlet_getindex(t_jportbox *x);
// Hands the port to the box that holds the patcher, at its place.
void jinlet_imbed(t_jportbox *x, t_jbox *holder);
void joutlet_imbed(t_jportbox *x, t_jbox *holder);
// What the box shows as its label at its width: its number, "i" or "o"
// while it has none, nothing when it is narrower than 14. out holds at
// least 32 bytes.
void jportbox_label(t_jportbox *x, char *out);
// The old text form: keeps the comment atoms for the next port box line
// (bound to "g_inout_binlet"); makes no object.
void *comlet_new(symbol *s, t_atom_long argc, atom *argv);

TYX_END_DECLS
