// The atombuf calls that plug-ins do not reach.
#pragma once

#include "tyx/binbuf.h"
#include "tyx/memory.h"

// The most atoms a box text holds, lexed or saved.
constexpr t_atom_long kAtombufMax = 4096;
// The most arguments atombuf_eval passes on.
constexpr t_atom_long kAtombufMaxArgs = 20;

extern "C" {

t_atom_long atombuf_replaceargs(t_atombuf *x, t_atom_long argc, atom *argv, char prefix,
                                t_atom_long flag);
t_atom_long atombuf_issym(const t_atombuf *x, symbol *s);
t_atom_long atombuf_nextsymbol(const t_atombuf *x, t_atom_long *index, symbol **s);
t_atom_long atombuf_nextint(const t_atombuf *x, t_atom_long *index, t_atom_long *v);
t_atom_long atombuf_nextargc(const t_atombuf *x, t_atom_long index);
atom *atombuf_nextargv(t_atombuf *x, t_atom_long index);
t_atom_long atombuf_moveargc(const t_atombuf *x, t_atom_long *index);
void atombuf_subst(t_atombuf *x, const atom *a, t_atom_long index);
t_atom_long atombuf_match(const t_atombuf *x, t_atom_long argc, const atom *argv);

// The binbuf's atoms from the cursor on; before is the number of atoms
// before the cursor.
t_atombuf *atombuf_frombinbuf(t_binbuf *b, t_atom_long typeindex, t_atom_long valueoffset,
                              t_atom_long before);
// When the first atom is sym, the longs right after it in a new handle of
// 32-bit values: 0; 1 when it is not; -1 out of memory.
t_atom_long atombuf_gethandle(t_atom_long argc, const atom *argv, t_handle *h, t_atom_long *count,
                              symbol *sym);
// The atoms in the form box text is saved in, at most max; the number written.
t_atom_long atombuf_save(const t_atombuf *x, atom *out, t_atom_long max);
void atombuf_print(const t_atombuf *x);

} // extern "C"
