// Dispatch below the interface: looking up and calling entries found before,
// the constructor call of the new-object receiver, and the small methods.
#pragma once

#include "tyx/dispatch.h"

TYX_BEGIN_DECLS

// The object most recently made by a constructor reached through the
// new-object receiver (the thing of "#N").
extern void *g_tyx_newest;

// The entry for a selector: the class's method (or its typed wrapper), an
// attribute accessor, the "anything" method unless noanything is set. Posts
// "doesn't understand" and answers null when nothing is found.
messlist *typedmess_lookup(void *x, symbol *s, t_atom_long noanything);
// Conversion and call only, with an entry found before (outlets cache it).
void *typedmess_fun(void *x, messlist *m, symbol *s, int16_t argc, atom *argv);
// A constructor called as the new-object receiver calls it: no receiver, the
// result becomes g_tyx_newest.
void *typedmess_construct(messlist *m, symbol *s, t_atom_long argc, atom *argv);

// The entry of the selector in the receiver's list (no checks), or null.
messlist *getml(void *x, symbol *s);
// The entry of the selector found through the class: its method table for
// large classes, else a scan of the list.
messlist *class_fastmess(mclass *c, symbol *s);

// Small methods: nothing (null), true (1), false (0).
void *nullfn(void *x, ...);
void *method_true(void *x, ...);
void *method_false(void *x, ...);

TYX_END_DECLS
