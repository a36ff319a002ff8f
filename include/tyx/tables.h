/* Table access for the expression language and plug-ins: a table object
 * ("tabledata") bound to a name.
 */
#ifndef TYX_TABLES_H
#define TYX_TABLES_H

#include "tyx/types.h"

TYX_BEGIN_DECLS

/* The table bound to the name: its data handle and its size, and 0; -1 (the
 * out-arguments untouched) when the name is bound to no table. */
int16_t table_get(symbol *name, t_atom_long ***handle, t_atom_long *size);
/* Tells the table's clients that it changed ("modified"); 0, or -1 when the
 * name is bound to no table. */
int16_t table_dirty(symbol *name);
/* Not supported: null. */
void *tabfromhandle(t_atom_long **handle, t_atom_long size);

TYX_END_DECLS

#endif
