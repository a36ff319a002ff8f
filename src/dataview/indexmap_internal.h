// The row order map, class "indexmap" (made, never registered, and made only
// by indexmap_new): the rows of one data view model in display order, as the
// client's opaque row references, found in constant time both ways: the
// position array gives the row at a position, the table the position of a
// row. A row is held at most once; a map never looks inside a row.
#pragma once

#include "tyx/hashtab.h"
#include "tyx/threads.h"
#include "tyx/types.h"

struct t_indexmap_entry {
    t_atom_long position; // index in the position array
    void *row;
    t_atom_long mark; // 1 only while a deletion of several rows runs
};

struct t_indexmap {
    object ob;
    hashtab *table;             // row -> entry; 1021 slots, keys never dereferenced
    t_indexmap_entry **entries; // in display order
    t_atom_long capacity;       // entries the array holds
    t_atom_long count;
    systhread_mutex mutex; // held by every change; lookups take none
};

TYX_BEGIN_DECLS

// Makes the class; once per run of the system.
void indexmap_initclass(void);

t_indexmap *indexmap_new(void);
void indexmap_free(t_indexmap *x);
// Every row goes; the map is as new.
void indexmap_clear(t_indexmap *x);
// The row at the end: 0; -3 for a row the map already holds and -1 for a
// null row or no memory, the map unchanged.
t_max_err indexmap_append(t_indexmap *x, void *row);
// 0, or -1 when the map does not hold the row.
t_atom_long indexmap_delete(t_indexmap *x, void *row);
// Every listed row the map holds goes, in one pass; the others keep their
// order. Always 0.
t_atom_long indexmap_delete_multi(t_indexmap *x, t_atom_long n, void **rows);
// By position: -1 for a position not below the count.
t_atom_long indexmap_delete_index(t_indexmap *x, t_atom_long position);
// Positions not below the count are passed over. Always 0.
t_atom_long indexmap_delete_index_multi(t_indexmap *x, t_atom_long n, t_atom_long *positions);
// The row at a position, null outside 0 .. count - 1.
void *indexmap_datafromindex(t_indexmap *x, t_atom_long position);
// 0 and the row's position, or -1 (position untouched).
t_atom_long indexmap_indexfromdata(t_indexmap *x, void *row, t_atom_long *position);
t_atom_long indexmap_getsize(t_indexmap *x);
// cmp(a, b) is nonzero when row a may stay ahead of row b: a stable sort,
// so rows the comparison finds equal (answering nonzero) keep their order.
typedef t_atom_long (*indexmap_compare)(void *a, void *b);
void indexmap_sort(t_indexmap *x, indexmap_compare cmp);
// Moves a held row to a position (clamped to the rows): 0, or -1 when the
// map does not hold it.
t_atom_long indexmap_move(t_indexmap *x, void *row, t_atom_long position);

TYX_END_DECLS

namespace tyx::dataview {
void indexmap_putback();
} // namespace tyx::dataview
