/* Typed calls and atom conversions: plain values, arrays, texts, buffers of
 * atoms and other objects' values turned into atom lists and back, and the
 * shortcuts that build an atom list, send it (or call a method function with
 * it directly, or make an object with it) and free what they built.
 *
 * Atom-list outputs take a count pointer and an array pointer: with both
 * nonzero the count is the capacity of the caller's array and at most that
 * many atoms are written; otherwise a new array of the exact size is made with
 * sysmem_newptr, which the caller frees with sysmem_freeptr. The count returns
 * the number written.
 *
 * A method function called directly has the shape of a gimmeback method:
 * (object, selector, count, atoms, result atom), answering 0 or an error.
 *
 * Format letters (atom_setformat), each taking its arguments from those that
 * follow the format: c, l a long; f, d a double; s a symbol; o an object; a an
 * atom pointer; z a text; @ an attribute name and an object (its value); v an
 * object (its value); b a buffer of atoms; p a text to parse; C L F D S O A a
 * count and an array of chars, longs, floats, doubles, symbols, objects or
 * atoms; Z a count and an array of texts. atom_getformat reads with the same
 * letters into pointers (c l f d s o a z, and C L F D S O A Z with a count).
 */
#ifndef TYX_TYPEDCALLS_H
#define TYX_TYPEDCALLS_H

#include "tyx/types.h"

TYX_BEGIN_DECLS

struct binbuf;

/* Flags of atom_gettext. */
enum {
    ATOM_TEXT_PLAIN_SYMBOLS = 0x2, /* symbols never quoted or escaped (unless 0x4) */
    ATOM_TEXT_QUOTE_SYMBOLS = 0x4, /* symbols always escaped, quoted with a space */
    ATOM_TEXT_COMMAS = 0x8,        /* ", " between atoms instead of " " */
    ATOM_TEXT_KEEP_ZEROS = 0x10,   /* floats keep their trailing zeros */
    ATOM_TEXT_HIGH_RES = 0x20,     /* floats with ten decimals */
    ATOM_TEXT_TWO_DECIMALS = 0x40  /* floats with two decimals */
};

/* ---- sends of one value or an array: object_method_typed with the atoms */

t_max_err object_method_char(void *x, symbol *s, unsigned char v, atom *rv);
t_max_err object_method_long(void *x, symbol *s, t_atom_long v, atom *rv);
t_max_err object_method_float(void *x, symbol *s, float v, atom *rv);
t_max_err object_method_double(void *x, symbol *s, double v, atom *rv);
t_max_err object_method_sym(void *x, symbol *s, symbol *v, atom *rv);
t_max_err object_method_obj(void *x, symbol *s, void *v, atom *rv);
t_max_err object_method_char_array(void *x, symbol *s, t_atom_long count, const unsigned char *v,
                                   atom *rv);
t_max_err object_method_long_array(void *x, symbol *s, t_atom_long count, const t_atom_long *v,
                                   atom *rv);
t_max_err object_method_float_array(void *x, symbol *s, t_atom_long count, const float *v,
                                    atom *rv);
t_max_err object_method_double_array(void *x, symbol *s, t_atom_long count, const double *v,
                                     atom *rv);
t_max_err object_method_sym_array(void *x, symbol *s, t_atom_long count, symbol *const *v,
                                  atom *rv);
t_max_err object_method_obj_array(void *x, symbol *s, t_atom_long count, void *const *v, atom *rv);

/* ---- direct calls of a method function; -2 when it is null */

t_max_err call_method_typed(method m, void *x, symbol *s, t_atom_long count, atom *atoms, atom *rv);
t_max_err call_method_char(method m, void *x, symbol *s, unsigned char v, atom *rv);
t_max_err call_method_long(method m, void *x, symbol *s, t_atom_long v, atom *rv);
t_max_err call_method_float(method m, void *x, symbol *s, float v, atom *rv);
t_max_err call_method_double(method m, void *x, symbol *s, double v, atom *rv);
t_max_err call_method_sym(method m, void *x, symbol *s, symbol *v, atom *rv);
t_max_err call_method_obj(method m, void *x, symbol *s, void *v, atom *rv);
t_max_err call_method_char_array(method m, void *x, symbol *s, t_atom_long count,
                                 const unsigned char *v, atom *rv);
t_max_err call_method_long_array(method m, void *x, symbol *s, t_atom_long count,
                                 const t_atom_long *v, atom *rv);
t_max_err call_method_float_array(method m, void *x, symbol *s, t_atom_long count, const float *v,
                                  atom *rv);
t_max_err call_method_double_array(method m, void *x, symbol *s, t_atom_long count, const double *v,
                                   atom *rv);
t_max_err call_method_sym_array(method m, void *x, symbol *s, t_atom_long count, symbol *const *v,
                                atom *rv);
t_max_err call_method_obj_array(method m, void *x, symbol *s, t_atom_long count, void *const *v,
                                atom *rv);

/* ---- atoms from sources, and their three users each */

t_max_err atom_setparse(t_atom_long *count, atom **atoms, const char *text);
t_max_err atom_setbinbuf(t_atom_long *count, atom **atoms, struct binbuf *buf);
t_max_err atom_setattrval(t_atom_long *count, atom **atoms, symbol *attrname, void *source);
t_max_err atom_setobjval(t_atom_long *count, atom **atoms, void *source);
t_max_err atom_setformat(t_atom_long *count, atom **atoms, const char *fmt, ...);

t_max_err object_method_parse(void *x, symbol *s, const char *text, atom *rv);
t_max_err object_method_binbuf(void *x, symbol *s, struct binbuf *buf, atom *rv);
t_max_err object_method_attrval(void *x, symbol *s, symbol *attrname, void *source, atom *rv);
t_max_err object_method_objval(void *x, symbol *s, void *source, atom *rv);
t_max_err object_method_format(void *x, symbol *s, atom *rv, const char *fmt, ...);

t_max_err call_method_parse(method m, void *x, symbol *s, const char *text, atom *rv);
t_max_err call_method_binbuf(method m, void *x, symbol *s, struct binbuf *buf, atom *rv);
t_max_err call_method_attrval(method m, void *x, symbol *s, symbol *attrname, void *source,
                              atom *rv);
t_max_err call_method_objval(method m, void *x, symbol *s, void *source, atom *rv);
t_max_err call_method_format(method m, void *x, symbol *s, atom *rv, const char *fmt, ...);

void *object_new_parse(symbol *name_space, symbol *classname, const char *text);
void *object_new_binbuf(symbol *name_space, symbol *classname, struct binbuf *buf);
void *object_new_attrval(symbol *name_space, symbol *classname, symbol *attrname, void *source);
void *object_new_objval(symbol *name_space, symbol *classname, void *source);
void *object_new_format(symbol *name_space, symbol *classname, const char *fmt, ...);

/* ---- plain arrays into atoms and back: the smaller count is converted;
 * -1 when the destination is shorter than the source, else 0 */

t_max_err atom_setchar_array(t_atom_long count, atom *atoms, t_atom_long n,
                             const unsigned char *vals);
t_max_err atom_setlong_array(t_atom_long count, atom *atoms, t_atom_long n,
                             const t_atom_long *vals);
t_max_err atom_setfloat_array(t_atom_long count, atom *atoms, t_atom_long n, const float *vals);
t_max_err atom_setdouble_array(t_atom_long count, atom *atoms, t_atom_long n, const double *vals);
t_max_err atom_setsym_array(t_atom_long count, atom *atoms, t_atom_long n, symbol *const *vals);
t_max_err atom_setatom_array(t_atom_long count, atom *atoms, t_atom_long n, const atom *vals);
t_max_err atom_setobj_array(t_atom_long count, atom *atoms, t_atom_long n, void *const *vals);

t_max_err atom_getchar_array(t_atom_long count, const atom *atoms, t_atom_long n,
                             unsigned char *vals);
t_max_err atom_getlong_array(t_atom_long count, const atom *atoms, t_atom_long n,
                             t_atom_long *vals);
t_max_err atom_getfloat_array(t_atom_long count, const atom *atoms, t_atom_long n, float *vals);
t_max_err atom_getdouble_array(t_atom_long count, const atom *atoms, t_atom_long n, double *vals);
t_max_err atom_getsym_array(t_atom_long count, const atom *atoms, t_atom_long n, symbol **vals);
t_max_err atom_getatom_array(t_atom_long count, const atom *atoms, t_atom_long n, atom *vals);
t_max_err atom_getobj_array(t_atom_long count, const atom *atoms, t_atom_long n, void **vals);

/* Reads the atoms into the pointers that follow the format. 0. */
t_max_err atom_getformat(t_atom_long count, const atom *atoms, const char *fmt, ...);

/* The atoms as text (flags ATOM_TEXT_*): into the caller's buffer when *size
 * and *text are nonzero (cut to fit), else into a new block of *size bytes
 * freed with sysmem_freeptr. 0, or -1 for a negative count or null atoms. */
t_max_err atom_gettext(t_atom_long count, const atom *atoms, t_atom_long *size, char **text,
                       t_atom_long flags);

TYX_END_DECLS

#endif
