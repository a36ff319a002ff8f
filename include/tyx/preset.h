/* What a box answers a preset box's store with, from its "preset" method:
 * one line of its state each. Outside a store they do nothing. */
#ifndef TYX_PRESET_H
#define TYX_PRESET_H

#include "tyx/types.h"

TYX_BEGIN_DECLS

/* One line from the format's letters: "o" object, "s" symbol, "l" long, "f"
 * double (kept as a float); other letters are skipped; at most 100 bytes of
 * values (4 for an object, symbol or long, 8 for a double). */
void preset_store(const char *fmt, ...);
/* The line: the object, its class name, "set", the value. */
void preset_set(object *x, t_atom_long value);
/* The line: the object, its class name, "int", the value. */
void preset_int(object *x, t_atom_long value);

TYX_END_DECLS

#endif
