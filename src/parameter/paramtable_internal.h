// The tables of parameter records, one for each top-level patcher that has a
// registered record: a hash table of long names to records (not owned),
// registered in the namespace "\"parameter\"" (the word between two
// double-quote characters) under "__parameter_<the patcher's address in
// upper-case hexadecimal>", and freed with its last record. The deferred
// registration stores a record in its table. Main thread only.
#pragma once

#include <vector>

#include "parameter/paramrecord_internal.h"
#include "tyx/hashtab.h"
#include "tyx/types.h"

TYX_BEGIN_DECLS

// The name of the table of a top-level patcher; the empty symbol for null.
symbol *param_object_patcher_to_hashtab_name(object *patcher);
// The registration the record's queue element runs: its table and hub made
// when needed, a placeholder of its long name taken over, or else a name no
// other record has, an order no other record holds, and the store.
void param_object_qfn(t_param_object *x);

TYX_END_DECLS

namespace tyx::parameter {

// The namespace of the tables.
symbol *table_namespace();
// The table registered under that name, or null.
hashtab *table_of(symbol *name);
// The records of the table, in its key order.
std::vector<t_param_object *> table_records(hashtab *t);
// The records of the table by order, their orders closed up to 0, 1, 2, ...
// (stored directly): a gap a removal left, or an order beyond the count, keeps
// its rank and leaves no record out. Records without an order come last.
std::vector<t_param_object *> close_up(hashtab *t);
// Takes the record out of its table; the table goes with its last record.
void table_remove(t_param_object *x);
// Frees the placeholders of the table whose owners are gone.
void free_placeholders(symbol *tablename);

} // namespace tyx::parameter
