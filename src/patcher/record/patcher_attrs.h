// The patcher's own attribute accessors, for the class set-up.
#pragma once

#include "tyx/types.h"

struct t_jpatcher;

t_max_err patcher_attr_ignore(void *x, void *attr, t_atom_long argc, atom *argv);
t_max_err patcher_attr_getpresentation(void *x, void *attr, t_atom_long *count, atom **atoms);
t_max_err patcher_attr_setpresentation(void *x, void *attr, t_atom_long argc, atom *argv);
t_max_err patcher_attr_getcounts(void *x, void *attr, t_atom_long *count, atom **atoms);
t_max_err patcher_attr_getrelations(void *x, void *attr, t_atom_long *count, atom **atoms);
t_max_err patcher_attr_getnames(void *x, void *attr, t_atom_long *count, atom **atoms);
t_max_err patcher_attr_settitle(void *x, void *attr, t_atom_long argc, atom *argv);
t_max_err patcher_attr_setfilename(void *x, void *attr, t_atom_long argc, atom *argv);
t_max_err patcher_attr_getrect(void *x, void *attr, t_atom_long *count, atom **atoms);
t_max_err patcher_attr_setrect(void *x, void *attr, t_atom_long argc, atom *argv);
t_max_err patcher_attr_setbgcolor(void *x, void *attr, t_atom_long argc, atom *argv);
t_max_err patcher_attr_setredrawcolor(void *x, void *attr, t_atom_long argc, atom *argv);
t_max_err patcher_attr_setlinecolor(void *x, void *attr, t_atom_long argc, atom *argv);
t_max_err patcher_attr_getboguscolor(void *x, void *attr, t_atom_long *count, atom **atoms);
t_max_err patcher_attr_setboguscolor(void *x, void *attr, t_atom_long argc, atom *argv);
t_max_err patcher_attr_setgridsize(void *x, void *attr, t_atom_long argc, atom *argv);
t_max_err patcher_attr_setbglocked(void *x, void *attr, t_atom_long argc, atom *argv);
t_max_err patcher_attr_setscroll(void *x, void *attr, t_atom_long argc, atom *argv);
t_max_err patcher_attr_settoolbarvisible(void *x, void *attr, t_atom_long argc, atom *argv);
t_max_err patcher_attr_setglobalpatchername(void *x, void *attr, t_atom_long argc, atom *argv);
// The name itself when it is free or this patcher's, else "name[k]" with the
// first k that is.
symbol *jpatcher_uniqueglobalpatchername(t_jpatcher *x, symbol *name);
// "brgba": up to four numbers, as "bgcolor" takes them; "brgb": up to three
// whole numbers of 0 to 255 (missing ones 0), opaque. Both redraw.
void jpatcher_brgba(t_jpatcher *x, symbol *s, t_atom_long argc, atom *argv);
void jpatcher_brgb(t_jpatcher *x, symbol *s, t_atom_long argc, atom *argv);
