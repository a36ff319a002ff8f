/* Binbufs and atombufs: atoms kept as messages, read from and written to text
 * and binary files, and evaluated as messages to named receivers.
 *
 * A binbuf holds messages separated by semicolon atoms; evaluating it sends
 * each message to the object bound to its first symbol, with "$" arguments
 * filled in. An atombuf is the counted atom array that holds a box's text.
 */
#ifndef TYX_BINBUF_H
#define TYX_BINBUF_H

#include "tyx/memory.h"
#include "tyx/types.h"

TYX_BEGIN_DECLS

typedef struct binbuf t_binbuf;

/* The text of a box: a count and that many atoms in one block. */
typedef struct atombuf {
    t_atom_long a_argc;
    atom a_argv[1];
} t_atombuf;

/* A new empty binbuf, freed with freeobject. */
t_binbuf *binbuf_new(void);
/* Appends one message and a semicolon: at most 4096 atoms (more: warning
 * "message too long"). Symbols "#0" to "#9" become "$" arguments and "#1-x"
 * style symbols "$" symbols, converted in the caller's array. 0 or -1. */
t_max_err binbuf_insert(t_binbuf *x, void *ignored, t_atom_long argc, atom *argv);
/* Appends atoms made from the letters of fmt: "l" a t_atom_long, "f" a double
 * (kept as a 32-bit float), "s" a symbol, "o" an object; at most 32. */
t_max_err binbuf_vinsert(t_binbuf *x, const char *fmt, ...);
/* Replaces the contents with the atoms (set) or appends them (append), after
 * turning symbols ";" "," into separators, "$1"-style symbols into "$"
 * arguments and removing backslashes, in the caller's array. */
void binbuf_set(t_binbuf *x, symbol *ignored, int16_t argc, atom *argv);
void binbuf_append(t_binbuf *x, symbol *ignored, int16_t argc, atom *argv);
/* Appends n longs from the handle's 32-bit values. */
void binbuf_inshandle(t_binbuf *x, t_handle h, t_atom_long n);

/* The atom at the cursor (type index, value offset, both from 0): 0 and the
 * cursor advanced, or 1 at the end (type 0 stored). */
int16_t binbuf_getatom(t_binbuf *x, t_atom_long *typeindex, t_atom_long *valueoffset, atom *a);
/* When the first atom is sym, the longs after it in a new handle of 32-bit
 * values: 0, else 1. */
int16_t binbuf_gethandle(t_binbuf *x, t_handle *h, t_atom_long *count, symbol *sym);
/* Removes the atoms between two cursors. */
void binbuf_delete(t_binbuf *x, t_atom_long firsttype, t_atom_long endtype, t_atom_long firstvalue,
                   t_atom_long endvalue);

/* Text: replace the contents with the atoms of size bytes of the handle's
 * text, or append them (semicolons and commas then become symbols); 0 or 1. */
int16_t binbuf_text(t_binbuf *x, t_handle text, t_atom_long size);
int16_t binbuf_addtext(t_binbuf *x, t_handle text, t_atom_long size);
/* Writes the atoms as text into the handle (resized to fit, not terminated)
 * and its byte count into *size; 0 or 1. */
int16_t binbuf_totext(t_binbuf *x, t_handle h, t_atom_long *size);
/* Reads a whole text file into a new handle; 0 or 1. */
int16_t readtohandle(const char *name, int16_t path, t_handle *h, t_atom_long *size);

/* Files: binary nonzero reads or writes the binary format, else text. */
int16_t binbuf_read(t_binbuf *x, const char *name, int16_t path, int16_t binary);
int16_t binbuf_write(t_binbuf *x, const char *name, int16_t path, int16_t binary);
/* Appends an old-format box line built from the source binbuf. */
void binbuf_savebox(t_binbuf *src, t_binbuf *dst, symbol *kind, int16_t x, int16_t y, int16_t width,
                    t_atom_long word, int16_t hidden, int16_t user);

/* Evaluation: the result of the last message sent. binbuf_eval pads the
 * arguments (argpad); binbuf_make uses the caller's array as it is, with the
 * lockout flag raised. */
void *binbuf_eval(t_binbuf *x, int16_t argc, atom *argv, void *receiver);
void *binbuf_make(t_binbuf *x, int16_t argc, atom *argv, void *receiver);
/* Ten atoms: a fresh $0 number, then the first nine arguments, padded with
 * long 0. *newcount is set to 10. */
void argpad(int16_t argc, atom *argv, int16_t *newcount, atom *padded);

/* Atombufs. */
t_atombuf *atombuf_new(t_atom_long argc, const atom *argv);
void atombuf_free(t_atombuf *x);
t_atom_long atombuf_count(const t_atombuf *x);
/* Frees *x and stores the atoms lexed from len bytes of *text (at most 4096). */
void atombuf_text(t_atombuf **x, char **text, t_atom_long len);
int16_t atombuf_totext(const t_atombuf *x, t_handle h, t_atom_long *size);
/* Evaluates the atoms with at most 20 arguments ($1 the first). */
void *atombuf_eval(t_atombuf *x, t_atom_long argc, atom *argv, void *receiver);
/* Replaces "#1"-style arguments; 1 when something changed. */
t_atom_long atombuf_replacepoundargs(t_atombuf *x, t_atom_long argc, atom *argv);
/* The atom at *index, advancing it: 0, or 1 past the end. */
t_atom_long atombuf_next(const t_atombuf *x, t_atom_long *index, atom *a);
void atombuf_firstatom(const t_atombuf *x, atom *a);
/* 1 when the first atom is "patcher" or "p", plus 2 when a separator other
 * than the last atom occurs. */
t_atom_long atombuf_misc(const t_atombuf *x);
/* Editing: each makes a new block and stores it through x. */
void atombuf_append(t_atombuf **x, void *ignored, t_atom_long argc, const atom *argv);
void atombuf_prepend(t_atombuf **x, void *ignored, t_atom_long argc, const atom *argv);
void atombuf_replace(t_atombuf **x, void *ignored, t_atom_long argc, const atom *argv);
/* The symbol conversion of binbuf_set over a range (0, 0: all of it). */
void atombuf_set(t_atombuf *x, t_atom_long start, t_atom_long count);

TYX_END_DECLS

#endif
