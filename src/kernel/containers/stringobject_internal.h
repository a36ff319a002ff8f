// Kernel-private side of the string object: its record, the class set-up and
// the operations reached as methods.
#pragma once

#include "tyx/stringobject.h"
#include "tyx/types.h"

struct t_string {
    object s_ob;
    char *s_text; // NUL-terminated block from sysmem_newptr, owned; or null
};

// Makes and registers the class "string" in "nobox"; once. The object
// system's start-up calls it, and so does the first string_new.
void string_initclass(void);
mclass *string_class(void);

// True for an object atom holding a string of this class.
bool atom_holds_string(const atom *a);

// Class destructor: releases the text block.
void string_free(t_string *x);
// Releases the old block and adopts the given one without copying; returns it.
char *string_setptr(t_string *x, char *block);
// Releases the old text and keeps a copy of the new one; 0.
t_max_err string_setvaluetext(t_string *x, const char *text);
// With a nonzero size and a buffer: at most size - 1 characters and a NUL.
// Otherwise a new block of the whole text (freed with sysmem_freeptr), its
// size in *size. 0, or -1 for a null string or arguments.
t_max_err string_getvaluetext(t_string *x, t_atom_long *size, char **text);
// The text parsed into atoms (by the caller's-array convention); the text
// of the atoms (atom_gettext, flags 0) in place of the old one.
t_max_err string_getvalueof(t_string *x, t_atom_long *count, atom **atoms);
t_max_err string_setvalueof(t_string *x, t_atom_long count, atom *atoms);
// A generic clone with its own copy of the text; null when that fails.
t_string *string_clone(t_string *x);
