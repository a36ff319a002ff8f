// The binbuf record and the binbuf calls that plug-ins do not reach.
#pragma once

#include <cstdarg>
#include <string>

#include "tyx/binbuf.h"
#include "tyx/types.h"

// Storage: type bytes from 0 (ended by a 0 at index count), values packed in
// atom order from byte b_typesize on (see eval_valuesize).
struct binbuf {
    short_object b_ob;
    t_handle b_storage;
    t_atom_long b_typesize; // bytes reserved for type bytes, at least count + 1
    t_atom_long b_count;    // atoms held
    t_atom_long b_used;     // type area plus value bytes: the binbuf's extent
};

// The most atoms one message may hold, and the batch of the readers.
constexpr t_atom_long kBinbufBatch = 4096;

extern "C" {

// Set when the storage could not grow; cleared at the start of every read.
extern t_atom_long g_binbuf_error;
// The form of the last file read: 0 text, 1 old binary (refused), 2 binary.
extern char g_binbuf_format;
// The $0 value of the next padded evaluation, from 1000 on.
extern t_atom_long g_tyx_dollzerocount;
// Float display correction when writing text, on unless the option turns it off.
extern char g_tyx_floatcorrect;

void binbuf_clear(t_binbuf *x);
void binbuf_zero(t_binbuf *x);
void binbuf_addsym(t_binbuf *x, symbol *s);
void binbuf_version(t_binbuf *x);
t_atom_long binbuf_countatoms(t_binbuf *x);
t_max_err binbuf_valistinsert(t_binbuf *x, const char *fmt, va_list ap);

int16_t binbuf_getlong(t_binbuf *x, t_atom_long *typeindex, t_atom_long *valueoffset,
                       t_atom_long *v);
int16_t binbuf_getsemi(t_binbuf *x, t_atom_long *typeindex, t_atom_long *valueoffset);
void binbuf_firstatom(t_binbuf *x, atom *a);
t_atom_long binbuf_issym(t_binbuf *x, symbol *s);
t_atom_long binbuf_misc(t_binbuf *x);

int16_t binbuf_writefiletype(t_binbuf *x, const char *name, int16_t path, int16_t binary);
void read_dispose(t_handle h);

void *binbuf_eval_dynamic(t_binbuf *x, int16_t argc, atom *argv, void *receiver,
                          t_atom_long stacksize);
void *binbuf_loadeval(t_binbuf *x, int16_t argc, atom *argv, void *receiver);
t_atom_long binbuf_chkload(t_binbuf *x);

// Kept without callers: evaluation with no, one long, one float or two longs
// as arguments; the atoms posted eight to a line; a copy of the tail.
void *binbuf_bang(t_binbuf *x);
void *binbuf_int(t_binbuf *x, t_atom_long n);
void *binbuf_float(t_binbuf *x, double f);
void *binbuf_fixfix(t_binbuf *x, t_atom_long a, t_atom_long b);
void binbuf_print(t_binbuf *x);
t_binbuf *binbuf_copyfrom(t_binbuf *x, t_atom_long typeindex, t_atom_long valueoffset);

} // extern "C"

namespace tyx::files {

// Appends n atoms: the growth step of every append. quarter grows the type
// area by a quarter more than needed; spare keeps storage that is already
// big enough. 0, or -1 after "couldn't grow binbuf to %ld".
t_max_err binbuf_addatoms(t_binbuf *x, t_atom_long n, const atom *av, bool quarter, bool spare);
// Makes sure the storage holds at least bytes (readers presize it).
void binbuf_presize(t_binbuf *x, t_atom_long bytes);

// The symbol conversion of set and append on one atom, in place.
void binbuf_setconvert(atom *a);

// Fills av from index n on, below most, with one atom per letter of types
// taken from ap (l long, f float, s symbol, o object; other letters are
// skipped); returns the new count.
t_atom_long atoms_from_types(atom *av, t_atom_long n, t_atom_long most, const char *types,
                             va_list ap);

// Text of atoms: the pieces of binbuf_totext and atombuf_totext appended to
// out. *first and *aftersemi carry the spacing from one atom to the next.
void atomtext_append(std::string &out, const atom &a, bool &first, bool &aftersemi);
// A symbol's name with ";" "," "\" and '"' escaped, or a leading "$1" to "$9"
// escaped as a whole; the name itself when nothing needs escaping.
std::string atomtext_slash(const char *name);
// The float's text: "%f" with trailing zeros removed and, when correct is
// set, the display correction.
std::string atomtext_float(double v, bool correct);
// The text atombuf_totext writes for x, as a string.
std::string atombuf_string(const t_atombuf *x);

} // namespace tyx::files
