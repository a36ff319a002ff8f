// What the patcher view's canvas keeps for the whole run, and its calls
// that other parts of the view reach.
#pragma once

#include "tyx/atoms.h"
#include "tyx/types.h"

TYX_BEGIN_DECLS

// The preferences of every patcher component, in the attribute getter and
// setter shapes: "box_selectioncolor", "assistance_bgcolor",
// "assistance_textcolor" (four floats), "patcher_boxfadetime",
// "patcher_scrollanimatetime" (one long).
t_max_err patchercomponent_getboxselectioncolor(void *x, void *attr, t_atom_long *argc,
                                                atom **argv);
t_max_err patchercomponent_setboxselectioncolor(void *x, void *attr, t_atom_long argc, atom *argv);
t_max_err patchercomponent_getassistancebgcolor(void *x, void *attr, t_atom_long *argc,
                                                atom **argv);
t_max_err patchercomponent_setassistancebgcolor(void *x, void *attr, t_atom_long argc, atom *argv);
t_max_err patchercomponent_getassistancetextcolor(void *x, void *attr, t_atom_long *argc,
                                                  atom **argv);
t_max_err patchercomponent_setassistancetextcolor(void *x, void *attr, t_atom_long argc,
                                                  atom *argv);
t_max_err patchercomponent_getboxfadetime(void *x, void *attr, t_atom_long *argc, atom **argv);
t_max_err patchercomponent_setboxfadetime(void *x, void *attr, t_atom_long argc, atom *argv);
t_max_err patchercomponent_getscrollanimatetime(void *x, void *attr, t_atom_long *argc,
                                                atom **argv);
t_max_err patchercomponent_setscrollanimatetime(void *x, void *attr, t_atom_long argc, atom *argv);

TYX_END_DECLS

namespace tyx::view {

// The shared colours and times back as a run begins, the preferences to be
// defined again.
void canvas_putback();

} // namespace tyx::view
