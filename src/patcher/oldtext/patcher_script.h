// The patcher's "script" message (patcher_script.cpp).
#pragma once

#include "patcher/jpatcher_internal.h"

TYX_BEGIN_DECLS

// "script" command args...: "new", "newobject", "newdefault", "class",
// "nth", "connect", "connectcolor", "disconnect", "delete", "send",
// "sendbox", "move", "offset", "offsetfrom", "size", "hide", "show",
// "ignoreclick", "respondtoclick", "bringtofront", "sendtoback",
// "background", "replace"; "hidden" before "new", "newdefault" or
// "connect" makes the box or cord hidden. Boxes are named by their
// scripting names; a command whose arguments do not fit, or that names no
// box, does nothing ("connect" says it can't make the connection).
void jpatcher_script(t_jpatcher *x, symbol *s, t_atom_long argc, atom *argv);

TYX_END_DECLS
