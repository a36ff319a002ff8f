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

/* Makes the table and the common symbols table; once, first in start-up. */
void mess_init(void);
/* Points the selector globals below at their predefined records. */
void symbols_init(void);

/* Posts the number of static slots and returns it plus the run-time symbols. */
t_atom_long symtab_total(void);

/* Context substitution: names that begin with exactly three dashes get the
 * three digits of the context number in place of the dashes. */
void utils_setcontext(t_atom_long n);
t_atom_long utils_usecontext(t_atom_long flag);

/* Expands a symbol that begins with the digit k against argv[k] (argv[0] is
 * the $0 value); null when k is outside the array. */
symbol *getdollsym(symbol *s, int16_t argc, atom *argv);

/* A fresh generated name "u" + nine digits, or the oldest released one when
 * more than 10000 wait in the pool. */
symbol *symbol_unique(void);
/* True when the name is a generated unique name: "u" then exactly nine digits. */
int symbol_isunique(symbol *s);
/* Gives a generated name back for reuse (the registry calls this when it
 * unregisters one); names that are not generated are ignored. Returns 1 when
 * the name went into the pool. */
int symbol_unique_release(symbol *s);

/* 1 when a's name sorts before or equal to b's by bytes, else 0. a and b are
 * symbol pointers, the items of a list of symbols: this is the order function
 * given to linklist_sort. */
t_atom_long symbol_compare(void *a, void *b);
/* Sorts n symbols in place by name; 0, or -1 when no list could be made. */
t_atom_long symbolarray_sort(t_atom_long n, symbol **array);

/* Post the symbol's name as an error or a normal line tagged with the object,
 * later on the main thread, so that they are safe on the timer thread. */
void error_sym(void *x, symbol *s);
void post_sym(void *x, symbol *s);

/* The predefined selector symbols. ps_ is the empty symbol. */
extern symbol *ps_int, *ps_bang, *ps_float, *ps_list, *ps_set, *ps_in1, *ps_in2,
    *ps_ft1, *ps_ft2, *ps_assist, *ps_anything, *ps_dblclick, *ps_click, *ps_enable,
    *ps_update, *ps_symbol, *ps_monitor, *ps_;
/* The six MIDI port names "a" to "f". */
extern symbol *ps_portname[6];

TYX_END_DECLS

#endif
