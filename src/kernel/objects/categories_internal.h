// The table of class categories: categories sorted by name, each with its
// class names sorted by name (case-insensitive; equal names keep the order
// they were added in). The object list and the reference pages read it.
#pragma once

#include "tyx/categories.h"

TYX_BEGIN_DECLS

// The "oblist" message of the application-options object: adds the class
// name to the category, making either when needed; the receiver and the
// third symbol are not used. 0.
t_max_err finder_symaddclass(void *x, symbol *category, symbol *classname, symbol *unused);
// The category symbols in table order as a new array (sysmem_freeptr); the
// count 0 and the array untouched when there are none.
void finder_getcategories(t_atom_long *count, symbol ***array);
// The class names of the category in order, likewise.
void finder_getclasses(symbol *category, t_atom_long *count, symbol ***array);
// The categories listing the class: -1 when an output is null; otherwise 0
// with the count 0 and a null array when there are none, -4 when out of
// memory, else a new array of exactly that many.
t_max_err finder_getcategories_forclassname(symbol *classname, t_atom_long *count, symbol ***array);
// Posts every category ("cat: %s") and after it each of its classes (" %s").
void finder_test(void);

TYX_END_DECLS
