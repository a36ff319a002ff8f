// The symbol table's start-up, the predefined selector symbols, dollar
// names, the unique-name pool and the name order.
#pragma once

#include "tyx/symbols.h"

TYX_BEGIN_DECLS

// Makes the table and the common symbols table; once, first in start-up.
void mess_init(void);
// Points the selector globals below at their predefined records.
void symbols_init(void);

// Posts the number of static slots and returns it plus the run-time symbols.
t_atom_long symtab_total(void);

// Expands a symbol that begins with the digit k against argv[k] (argv[0] is
// the $0 value); null when k is outside the array.
symbol *getdollsym(symbol *s, int16_t argc, atom *argv);

// True when the name is a generated unique name: "u" then exactly nine digits.
int symbol_isunique(symbol *s);
// Gives a generated name back for reuse (the registry calls this when it
// unregisters one); names that are not generated are ignored. Returns 1 when
// the name went into the pool.
int symbol_unique_release(symbol *s);

// 1 when a's name sorts before or equal to b's by bytes, else 0. a and b are
// symbol pointers, the items of a list of symbols: this is the order function
// given to linklist_sort.
t_atom_long symbol_compare(void *a, void *b);

// The predefined selector symbols. ps_ is the empty symbol.
extern symbol *ps_int, *ps_bang, *ps_float, *ps_list, *ps_set, *ps_in1, *ps_in2, *ps_ft1, *ps_ft2,
    *ps_assist, *ps_anything, *ps_dblclick, *ps_click, *ps_enable, *ps_update, *ps_symbol,
    *ps_monitor, *ps_;
// The six MIDI port names "a" to "f".
extern symbol *ps_portname[6];

TYX_END_DECLS

namespace tyx::symbols {
// The text of a generated unique name: "u", r % 1000 in three places (a sign
// taking one), then n in six at least, as "u%03d%06u" writes them; out holds
// 32 characters.
void unique_name(char *out, t_atom_long r, uint32_t n);
} // namespace tyx::symbols

// The symbol of a literal name, looked up once where it is written (a hot
// path asks for the same few names again and again): TYX_SYM("id").
#define TYX_SYM(literal)                                                                           \
    ([]() -> symbol * {                                                                            \
        static symbol *const tyx_sym_ = gensym(literal);                                           \
        return tyx_sym_;                                                                           \
    }())
