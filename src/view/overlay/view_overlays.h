// The view's highlight messages as the view object's class reaches them.
#pragma once

#include "tyx/types.h"

struct t_patcherview;

namespace tyx::view {

// "tinge": a highlight over the boxes the atoms name (a box, its object, a
// box's id or moniker), scrolled into view first when asked; the highlight
// when held, else null; null when nothing names a box.
void *patcherview_tinge(t_patcherview *x, t_atom_long n, atom *argv, t_atom_long scroll,
                        t_atom_long animate, t_atom_long hold);
// "fadetinge": fades a held highlight of this view; anything else is let be.
void patcherview_fadetinge(t_patcherview *x, void *tinge);
// "showtarget": the palette target at (x, y), or none when show is 0.
void patcherview_showtarget(t_patcherview *x, t_atom_long show, t_atom_long px, t_atom_long py);

// At shut-down: the tooltip window goes, the overlays' clock is the
// toolkit's again and the probes' shared count starts over.
void overlay_putback();

} // namespace tyx::view
