// The hash table's classes, destructor, entry objects and sorted visits, for
// the kernel and the tests.
#pragma once

#include "tyx/hashtab.h"

TYX_BEGIN_DECLS

// The classes "hashtab" and "hashtab_entry"; made on first use or by obex_init.
void hashtab_init(void);
mclass *hashtab_class(void);
mclass *hashtab_entry_class(void);

void hashtab_free(hashtab *x); // class destructor

// A table with datasize zeroed bytes of its own after it, where obexdata
// points: a record that lives and dies with the table, freed with it. Its
// slot array is made at its first store.
hashtab *hashtab_new_withdata(t_atom_long slotcount, size_t datasize);
// Whether the table's obexdata is such a record (never freed on its own).
bool hashtab_data_inline(const hashtab *x);

t_max_err hashtab_funall_sorted(hashtab *x, hashtab_fun fun, void *data, hashtab_compare cmp);
t_max_err hashtab_merge_funall_sorted(hashtab *a, hashtab *b, hashtab_fun fun, void *data,
                                      hashtab_compare cmp);
t_max_err hashtab_readonly(hashtab *x, t_atom_long flag);

// Entries in the slot list the key falls in.
t_atom_long hashtab_chainlength(hashtab *x, symbol *key);
// The entries spread over slotcount slots (raised to odd), the table's order
// of keys changing with them. Nothing else may use the table meanwhile: the
// caller excludes the other threads. -1, the table as it was, when memory ran
// short or a visit of the table runs.
t_max_err hashtab_resize(hashtab *x, t_atom_long slotcount);

// Entries.
hashtab_entry *hashtab_entry_new(symbol *key, void *value);
void hashtab_entry_free(hashtab_entry *x);
void hashtab_entry_null(hashtab_entry *x);
t_atom_long entry_symcompare(hashtab_entry *x, symbol *key);
void *hashtab_entry_forward(hashtab_entry *x, symbol *s, ...);
void *hashtab_entry_objfun(hashtab_entry *x, linklist_fun fun, void *data);

// Helpers the slot lists and the sorted visits use.
t_atom_long hashtab_cmpfn(hashtab_entry *entry, void *testpair);
linklist *hashtab_entriestolinklist(hashtab *x, linklist *list);

TYX_END_DECLS
