// The patcher's windows and views by message (patcher_windows.cpp).
#pragma once

#include "patcher/jpatcher_internal.h"

TYX_BEGIN_DECLS

// "vis", "front", "frontnocheck" (both queued at the tail of the
// low-priority queue), "dblclick", "mousedoubleclick", "makeview", "wclose",
// "view", "fullscreen", "topmost".

// A new view of class "patcherview" ("nobox") with the patcher, which links
// itself into the view list; null while no view class is registered.
object *jpatcher_makeview(t_jpatcher *x);
// Shows the patcher: its first view made when it has none, the window
// commands kept meanwhile replayed (once), with check every view sent
// "moveifoffdisplay", then "vis" announced. The first view, or null.
object *jpatcher_vis_imp(t_jpatcher *x, t_atom_long check);
object *jpatcher_vis(t_jpatcher *x);
// "wclose" to the first view for as long as another view is left.
void jpatcher_wclose(t_jpatcher *x);
// A window command (atoms from the command on): to the first view with the
// patcher first, else kept in arrival order for the next "vis".
void jpatcher_window_keep(t_jpatcher *x, t_atom_long argc, atom *argv);

// The title with *istitle 1 when it is not empty, else the name (or the
// empty symbol) with 0.
symbol *jpatcher_get_windowtitle(t_jpatcher *x, t_atom_long *istitle);
// Save is off for a patcher that may not be edited, and for one in a box
// with no file of its own and no "savefilepath"; Save As for a patcher that
// may not be edited in the old format.
t_atom_long jpatcher_save_disabled(t_jpatcher *x);
t_atom_long jpatcher_saveas_disabled(t_jpatcher *x);

TYX_END_DECLS
