// The kernel's own atom calls: texts, parsing, copying and argument
// replacement for the layers above and the tests; plug-ins do not reach them.
#pragma once

#include "tyx/atoms.h"

TYX_BEGIN_DECLS

t_atom_long atom_toint(const atom *a); // long or float, truncated; else 0
double atom_tofloat(const atom *a);    // long or float; else 0

// Copies n atoms into the caller's array (at most its count) or a new one.
t_max_err copyatoms(t_atom_long n, const atom *src, t_atom_long *count, atom **av);

// Appends the atom and a space ("%ld ", "%f ", "%s ", class name, "$%ld ",
// "$%s "), nothing for other types. The bounded form never lets the text grow
// beyond size - 1 characters; appendatom trusts the caller's buffer.
void appendatom_bounded(const atom *a, char *text, size_t size);
void appendatom(const atom *a, char *text);
void atoms_totext_bounded(char *text, size_t size, t_atom_long count, const atom *av);
// One atom as the whole text: type 0 "None", long, float "%f", symbol; other
// types leave the text alone. The caller's buffer must hold the text.
void atomprint(const atom *a, char *text);
// long "%ld", symbol its name, object its class name, ";", ",", "$%ld",
// "$%s", type 0 "(end)"; every other type (float included) "?".
const char *attostr(t_atom_long type, word w);

// Parses the text into atoms with the lexer, at most capacity of them (the
// rest of the text is ignored); count is the number stored.
t_max_err text_toatoms_bounded(const char *text, t_atom_long capacity, t_atom_long *count,
                               atom *av);
// The same without a bound: the caller's array must hold every atom.
t_max_err text_toatoms(const char *text, t_atom_long *count, atom *av);
t_max_err textToAtoms(const char *text, t_atom_long *count, atom *av);

// Replaces an argument reference (marker and a digit N) in the atom by
// argument N of the array; true when something was replaced.
t_atom_long atom_replacearg(atom *a, t_atom_long count, const atom *args, char marker,
                            t_atom_long keepunresolved, t_atom_long keepoldstring);

TYX_END_DECLS
