/* Quick maps: a two-way table between two sets of keys, such as symbols or
 * objects compared by identity. Class "quickmap" in "nobox".
 *
 * A map is two hash tables flagged as plain data: first key to second key and
 * second key to first key; their values are never freed. Adding and dropping
 * change both tables, each on its own, without checking that the two keys
 * belong together.
 */
#ifndef TYX_QUICKMAP_H
#define TYX_QUICKMAP_H

#include "tyx/types.h"

TYX_BEGIN_DECLS

typedef struct quickmap quickmap;

quickmap *quickmap_new(void);
/* Stores key1 -> key2 and key2 -> key1; the second store's result. */
t_max_err quickmap_add(quickmap *x, void *key1, void *key2);
/* Removes key1 from the first table and key2 from the second; the second
 * removal's result. */
t_max_err quickmap_drop(quickmap *x, void *key1, void *key2);
/* The other key: 0, or -1 when absent (the output becomes null). */
t_max_err quickmap_lookup_key1(quickmap *x, void *key1, void **value);
t_max_err quickmap_lookup_key2(quickmap *x, void *key2, void **value);
/* Sets the read-only (no-locking) flag of both tables. */
void quickmap_readonly(quickmap *x, t_atom_long flag);

TYX_END_DECLS

#endif
