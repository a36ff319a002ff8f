/* Interned symbols: one record per distinct name, never moved or freed, so
 * names are compared by pointer everywhere.
 *
 * gensym may be called from any thread. The thing slot of a symbol belongs to
 * whoever binds the name; the table never reads it.
 */
#ifndef TYX_SYMBOLS_H
#define TYX_SYMBOLS_H

#include "tyx/types.h"

TYX_BEGIN_DECLS

/* The longest name a symbol keeps; longer names are cut to this many bytes. */
#define TYX_SYMBOL_MAXLEN 32767

/* The symbol of the name, made on first use; a null name gives the empty
 * symbol; null only when out of memory. Names longer than 32767 bytes are cut
 * first, so the same long name always gives the same symbol. */
symbol *gensym(const char *name);

/* Context substitution: names that begin with exactly three dashes get the
 * three digits of the context number in place of the dashes. */
void utils_setcontext(t_atom_long n);
t_atom_long utils_usecontext(t_atom_long flag);

/* A fresh generated name "u" + nine digits, or the oldest released one when
 * more than 10000 wait in the pool. */
symbol *symbol_unique(void);

/* Sorts n symbols in place by name; 0, or -1 when no list could be made. */
t_atom_long symbolarray_sort(t_atom_long n, symbol **array);

/* Post the symbol's name as an error or a normal line tagged with the object,
 * later on the main thread, so that they are safe on the timer thread. */
void error_sym(void *x, symbol *s);
void post_sym(void *x, symbol *s);

TYX_END_DECLS

#endif
