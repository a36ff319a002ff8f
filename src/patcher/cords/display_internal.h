// How a cord shows in a view: the paint methods its type chooses, its
// colour, the pulsing highlight, the watchpoint it may carry and the probes
// of the value flowing in it.
#pragma once

#include "patcher/cords/patchcord_internal.h"
#include "tyx/jgeometry.h"
#include "tyx/types.h"

struct _jgraphics;

// A painter draws the cord in the view (cord, view, selected flag).
using jpatchline_painter = void (*)(t_jpatchline *x, object *view, t_atom_long selected);

struct t_jpatchline_paintmethod {
    jpatchline_painter paint;
    double thickness;
    double margin; // added around the path for the bounds
};

TYX_BEGIN_DECLS

// The type of the cord: its outlet's, followed through an inlet box's
// chained outlet; without an outlet, what its inlet accepts. Null for none.
symbol *jpatchline_gettype(t_jpatchline *x);
// Chooses the paint method from the type, else from "defpaintmethod".
void jpatchline_initpaintmethod(t_jpatchline *x);
// Adds (or replaces) the paint method of a type.
void jpatchline_addpaintmethod(symbol *type, jpatchline_painter paint, double thickness,
                               double margin);
// The margin of the cord's paint method around its path, 2 for a plain cord.
double jpatchline_boundsmargin(const t_jpatchline *x);
double jpatchline_thickness(const t_jpatchline *x);

void jpatchline_paint(t_jpatchline *x, object *view, t_atom_long selected);
// The stored colour when the cord has its own, else the patcher's default.
void jpatchline_getcolor(t_jpatchline *x, t_jrgba *c);
// The colour last set on the cord, or the cords' default while none that
// differs from it was set: what it saves and pulses in.
t_jrgba jpatchline_owncolor(t_jpatchline *x);
void jpatchline_pulsate(t_jpatchline *x, t_atom_long flag);
// The width and colour of a pulse at the cord's phase.
double jpatchline_pulsewidth(t_atom_long phase);
void jpatchline_pulsecolor(const t_jrgba *stored, double width, t_jrgba *out);

void jpatchline_addwiretap(t_jpatchline *x, t_atom_long id, t_atom_long flags);
void jpatchline_removewiretap(t_jpatchline *x);
void jpatchline_disablewiretap(t_jpatchline *x);

void jpatchline_startprobe(t_jpatchline *x, t_atom_long *result);
void jpatchline_getprobevalue(t_jpatchline *x, void *ignored, t_atom_long *count, atom **atoms);
void jpatchline_endprobe(t_jpatchline *x);

// The class's table of paint methods, filled at class set-up.
void jpatchline_initpaintmethods(void);

TYX_END_DECLS

void corddisplay_putback();
