// The old patcher text's creators and messages, and old text evaluated into
// a patcher (patcher_oldtext.cpp).
#pragma once

#include "patcher/jpatcher_internal.h"
#include "tyx/binbuf.h"

TYX_BEGIN_DECLS

// A box of the class an old creator names ("vpicture" makes "fpic", "user"
// the class its first atom names, "com" a two-byte comment), or a
// placeholder at the old position, 100 by 20, for a class that makes
// nothing; null for a "user" line without a class name and for a preset box
// while a preset is stored.
t_jbox *jpatcher_newinstance(t_jpatcher *x, symbol *s, t_atom_long argc, atom *argv);

// A window command other than "linecount" and "setfont": to the first view,
// else kept for it (and the old "nogrow" flag clears "toolbarvisible").
void jpatcher_window_forview(t_jpatcher *x, t_atom_long argc, atom *argv);

// Evaluates an old-text stream into the patcher (into_existing: the
// stream's "vpatcher" takes this patcher instead of making one). Only the
// construction receivers are reached. 0.
t_max_err jpatcher_pastefrombinbuf(t_jpatcher *x, t_binbuf *b, t_atom_long into_existing);

void jpatcher_clearsetfont(t_jpatcher *x);
void jpatcher_clearlinecount(t_jpatcher *x);
// Binds "#P" and "#PO" to the patcher; unprevent clears "#PO".
void jpatcher_preventwindow(t_jpatcher *x);
void jpatcher_unpreventwindow(t_jpatcher *x);

TYX_END_DECLS
