// The geometry of a patcher view (patcherview_geometry.cpp): its zoom, the
// canvas its content spans and the one it shows, the toolbar's share of
// its window, its coordinate and scrolling methods and its initial
// position.
#pragma once

#include "tyx/jgeometry.h"
#include "tyx/types.h"
#include "view/patcherview/patcherview_internal.h"

namespace tyx::view {

// The height of the toolbar the window's frame shows, which a view's
// rectangle leaves out of its window's: 0 without a frame (views have none
// yet: the frame is still to come) or with the toolbar hidden.
double patcherview_frametoolbarheight(t_patcherview *x);

// The attributes' accessors.
t_max_err patcherview_getzoom(t_patcherview *x, void *attr, t_atom_long *argc, atom **argv);
// A finite factor above 0, taken in single precision; else -1.
t_max_err patcherview_setzoom(t_patcherview *x, void *attr, t_atom_long argc, atom *argv);
t_max_err patcherview_getviewspan(t_patcherview *x, void *attr, t_atom_long *argc, atom **argv);
t_max_err patcherview_getvisiblecanvasrect(t_patcherview *x, void *attr, t_atom_long *argc,
                                           atom **argv);
// Four numbers, the width and height above 0; else -1 and nothing changes.
t_max_err patcherview_setvisiblecanvasrect(t_patcherview *x, void *attr, t_atom_long argc,
                                           atom *argv);

// The canvas now visible, zero without a patcher component.
void patcherview_visiblecanvasrect(t_patcherview *x, t_rect *r);
// Shows the canvas rectangle, zooming to fit it in the viewport.
void patcherview_showcanvasrect(t_patcherview *x, const t_rect &r);

// "screentocanvas", "canvastoscreen", "getvisiblecanvasrect", "scrollto",
// "scrollviewtoshow", "scrollselectedobjectsintoview" and "dragactive".
void patcherview_addgeometrymethods(mclass *c);

// The initial position: whether the view's rectangle may go back and forth
// between the patcher's "openrect" and the position the view had, going
// there, and making the view's rectangle the patcher's "openrect".
void patcherview_initialposition_info(t_patcherview *x, t_atom_long *enabled, t_atom_long *marked);
void patcherview_initialposition(t_patcherview *x);
void patcherview_defineinitialposition(t_patcherview *x);

} // namespace tyx::view
