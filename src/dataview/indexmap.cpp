// The row order map: a block of entry pointers in display order and a table
// from row to entry, changed together under the map's mutex.
#include "dataview/indexmap_internal.h"

#include <algorithm>
#include <cstring>

#include "platform/putback.h"
#include "tyx/classes.h"
#include "tyx/linklist.h"
#include "tyx/memory.h"
#include "tyx/obex.h"

namespace {

// Stores each row as a small heap entry that both the pointer array and the hash table refer to.
// The array owns the order and each entry repeats its own index, so a lookup by row reaches the
// position without a search. Each change therefore has to keep three things in step: the table,
// the array and the entries' positions. Single deletions shift and renumber the tail, while group
// deletions mark entries and let one sweep do the work.
constexpr t_atom_long k_slots = 1021;
constexpr t_atom_long k_step = 100; // the array grows by this many entries

struct indexmap_state {
    mclass *cls = nullptr;
};
indexmap_state g_indexmap;

symbol *key(void *row) { return static_cast<symbol *>(row); }

// The array empty with its first capacity, and a new table. False without
// memory (the map is then empty with no table and no array).
bool make_empty(t_indexmap *x)
{
    x->count = 0;
    x->capacity = k_step;
    x->entries = static_cast<t_indexmap_entry **>(
        sysmem_newptrclear(k_step * static_cast<t_atom_long>(sizeof(t_indexmap_entry *))));
    x->table = hashtab_new(k_slots);
    if (x->table)
        // The values are entries the map frees itself; nobody listens.
        hashtab_flags(x->table, OBJ_FLAG_DATA | OBJ_FLAG_SILENT);
    if (!x->entries || !x->table) {
        x->capacity = 0;
        return false;
    }
    return true;
}

// Entries are freed through the array, as the table holds them as plain data and does not free
// them. The fields are reset so that make_empty can start over or a repeated call finds nothing.
void free_contents(t_indexmap *x)
{
    for (t_atom_long i = 0; i < x->count; ++i)
        sysmem_freeptr(x->entries[i]);
    if (x->table)
        object_free(x->table);
    if (x->entries)
        sysmem_freeptr(x->entries);
    x->table = nullptr;
    x->entries = nullptr;
    x->count = x->capacity = 0;
}

// Takes no lock itself, so it can be called with the mutex already held. A map without a table
// holds no rows.
t_indexmap_entry *lookup(t_indexmap *x, void *row)
{
    void *e = nullptr;
    if (!x->table || hashtab_lookup(x->table, key(row), &e) != 0)
        return nullptr;
    return static_cast<t_indexmap_entry *>(e);
}

// Restores the rule that entries[i]->position equals i. Entries before "from" must already be
// right.
void renumber(t_indexmap *x, t_atom_long from)
{
    for (t_atom_long i = from; i < x->count; ++i)
        x->entries[i]->position = i;
}

// The entry at position p leaves the array; the lock held.
void remove_at(t_indexmap *x, t_atom_long p)
{
    // With five entries and p = 1, three pointers move down, slot 4 is nulled and positions 1 to 3
    // are rewritten. The entry itself is not freed: the deletions do that afterwards, while
    // indexmap_move puts it back.
    if (p < x->count - 1)
        std::memmove(x->entries + p, x->entries + p + 1,
                     static_cast<size_t>(x->count - p - 1) * sizeof(t_indexmap_entry *));
    x->count--;
    x->entries[x->count] = nullptr;
    renumber(x, p);
}

// One pass over the array: marked entries leave the table and are freed,
// the others close up in their order. The lock held.
void sweep(t_indexmap *x)
{
    // The write index never passes the read index, so closing up in place loses nothing. From A B
    // C D with B marked, C goes to 1 and D to 2, slot 3 is nulled and the count becomes 3.
    t_atom_long w = 0;
    for (t_atom_long i = 0; i < x->count; ++i) {
        t_indexmap_entry *e = x->entries[i];
        if (e->mark) {
            // The key is read from the entry, so it must leave the table before the entry is
            // freed.
            hashtab_chuckkey(x->table, key(e->row));
            sysmem_freeptr(e);
            continue;
        }
        e->position = w;
        x->entries[w++] = e;
    }
    std::fill(x->entries + w, x->entries + x->count, nullptr);
    x->count = w;
}

// Holds the mutex for a scope, so every early return below releases it.
struct lock {
    explicit lock(t_indexmap *x) : m(x->mutex) { systhread_mutex_lock(m); }
    ~lock() { systhread_mutex_unlock(m); }
    systhread_mutex m;
};

} // namespace

extern "C" {

void indexmap_initclass(void)
{
    if (g_indexmap.cls)
        return;
    // Never made by name, so never registered.
    g_indexmap.cls = class_new("indexmap", TYX_METHOD(indexmap_new), TYX_METHOD(indexmap_free),
                               static_cast<t_atom_long>(sizeof(t_indexmap)), nullptr, 0);
}

t_indexmap *indexmap_new(void)
{
    // indexmap_initclass has to run first; without the class no map is made.
    if (!g_indexmap.cls)
        return nullptr;
    auto *x = static_cast<t_indexmap *>(object_alloc(g_indexmap.cls));
    if (!x)
        return nullptr;
    if (systhread_mutex_new(&x->mutex, 0) != 0 || !make_empty(x)) {
        object_free(x);
        return nullptr;
    }
    return x;
}

// Also runs for a map whose construction failed halfway, hence the test for a null mutex. It takes
// no lock, so nobody else may be using the map by now.
void indexmap_free(t_indexmap *x)
{
    if (!x)
        return;
    free_contents(x);
    if (x->mutex)
        systhread_mutex_free(x->mutex);
    x->mutex = nullptr;
}

void indexmap_clear(t_indexmap *x)
{
    if (!x)
        return;
    lock held(x);
    // Only the contents are replaced; the mutex stays, as it is held here.
    free_contents(x);
    make_empty(x);
}

t_max_err indexmap_append(t_indexmap *x, void *row)
{
    if (!x || !row || !x->table)
        return TYX_ERR_GENERIC;
    // Allocated before the lock is taken, so each failure below must free it again.
    auto *e = static_cast<t_indexmap_entry *>(sysmem_newptrclear(sizeof(t_indexmap_entry)));
    if (!e)
        return TYX_ERR_GENERIC;
    lock held(x);
    // The table holds one entry per row: a second entry for the same row
    // would leave the first in the array, unreachable and never renumbered.
    if (lookup(x, row)) {
        sysmem_freeptr(e);
        return TYX_ERR_DUPLICATE;
    }
    // A full array of 100 grows to 200. If that fails, the old array is still in place and the map
    // is unchanged.
    if (x->count >= x->capacity) {
        t_atom_long grown = x->capacity + k_step;
        auto *a = static_cast<t_indexmap_entry **>(sysmem_resizeptrclear(
            x->entries, grown * static_cast<t_atom_long>(sizeof(t_indexmap_entry *))));
        if (!a) {
            sysmem_freeptr(e);
            return TYX_ERR_GENERIC;
        }
        x->entries = a;
        x->capacity = grown;
    }
    e->position = x->count;
    e->row = row;
    // Stored in the table before the array and count change, so a failure here needs no undoing.
    if (hashtab_store(x->table, key(row), e) != 0) {
        sysmem_freeptr(e);
        return TYX_ERR_GENERIC;
    }
    x->entries[x->count++] = e;
    return TYX_ERR_NONE;
}

t_atom_long indexmap_delete(t_indexmap *x, void *row)
{
    if (!x)
        return -1;
    lock held(x);
    t_indexmap_entry *e = row ? lookup(x, row) : nullptr;
    if (!e)
        return -1;
    hashtab_chuckkey(x->table, key(row));
    // Uses the entry's position, so the entry can be freed only after this call.
    remove_at(x, e->position);
    sysmem_freeptr(e);
    return 0;
}

t_atom_long indexmap_delete_multi(t_indexmap *x, t_atom_long n, void **rows)
{
    if (!x || n <= 0 || !rows)
        return 0;
    lock held(x);
    // Marking first makes repeated rows harmless: a row listed twice is marked twice but freed
    // once by the sweep.
    for (t_atom_long i = 0; i < n; ++i)
        if (t_indexmap_entry *e = rows[i] ? lookup(x, rows[i]) : nullptr)
            e->mark = 1;
    sweep(x);
    return 0;
}

t_atom_long indexmap_delete_index(t_indexmap *x, t_atom_long position)
{
    if (!x)
        return -1;
    lock held(x);
    // Tested under the lock, since another thread's change could alter the count before it is
    // taken.
    if (position < 0 || position >= x->count)
        return -1;
    t_indexmap_entry *e = x->entries[position];
    hashtab_chuckkey(x->table, key(e->row));
    remove_at(x, position);
    sysmem_freeptr(e);
    return 0;
}

t_atom_long indexmap_delete_index_multi(t_indexmap *x, t_atom_long n, t_atom_long *positions)
{
    if (!x || n <= 0 || !positions)
        return 0;
    lock held(x);
    // All positions refer to the order before the call. Positions 1 and 2 of A B C D remove B and
    // C, whereas deleting them one after the other would remove B and D.
    for (t_atom_long i = 0; i < n; ++i)
        if (positions[i] >= 0 && positions[i] < x->count)
            x->entries[positions[i]]->mark = 1;
    sweep(x);
    return 0;
}

void *indexmap_datafromindex(t_indexmap *x, t_atom_long position)
{
    if (!x || position < 0 || position >= x->count)
        return nullptr;
    return x->entries[position]->row;
}

t_atom_long indexmap_indexfromdata(t_indexmap *x, void *row, t_atom_long *position)
{
    t_indexmap_entry *e = x && row ? lookup(x, row) : nullptr;
    if (!e)
        return -1;
    // A null position turns the call into a plain test of whether the row is held.
    if (position)
        *position = e->position;
    return 0;
}

t_atom_long indexmap_getsize(t_indexmap *x) { return x ? x->count : 0; }

// Sorts a list of the row references, then puts the existing entries in that order. The table
// needs no change, since rows and entries stay paired. The comparison runs with the mutex held.
void indexmap_sort(t_indexmap *x, indexmap_compare cmp)
{
    if (!x || !cmp)
        return;
    lock held(x);
    if (x->count < 2)
        return;
    linklist *order = linklist_new();
    if (!order)
        return;
    // The list treats the rows as plain data, since they are the client's references and not
    // objects to free.
    linklist_flags(order, OBJ_FLAG_DATA);
    for (t_atom_long i = 0; i < x->count; ++i)
        linklist_append(order, x->entries[i]->row);
    linklist_sort(order, cmp);
    // Walked as an array: one table lookup per row.
    void **rows =
        static_cast<void **>(sysmem_newptr(x->count * static_cast<t_atom_long>(sizeof(void *))));
    // The array is rewritten only if every row came back; otherwise the old order stays.
    if (rows && linklist_makearray(order, rows, x->count) == x->count) {
        for (t_atom_long j = 0; j < x->count; ++j) {
            t_indexmap_entry *e = lookup(x, rows[j]);
            e->position = j;
            x->entries[j] = e;
        }
    }
    if (rows)
        sysmem_freeptr(rows);
    linklist_chuck(order);
}

t_atom_long indexmap_move(t_indexmap *x, void *row, t_atom_long position)
{
    if (!x)
        return -1;
    lock held(x);
    t_indexmap_entry *e = row ? lookup(x, row) : nullptr;
    if (!e)
        return -1;
    // The found entry guarantees a count of at least 1, so the bounds are valid.
    t_atom_long to = std::clamp<t_atom_long>(position, 0, x->count - 1);
    t_atom_long from = e->position;
    if (to == from)
        return 0;
    remove_at(x, from);
    // The target is the final position. Moving A to 2 in A B C D first leaves B C D, then shifts D
    // right and gives B C A D. The slot freed by remove_at makes room, so the array need not grow.
    std::memmove(x->entries + to + 1, x->entries + to,
                 static_cast<size_t>(x->count - to) * sizeof(t_indexmap_entry *));
    x->entries[to] = e;
    x->count++;
    // Entries before the lower of the two positions did not move.
    renumber(x, std::min(from, to));
    return 0;
}

} // extern "C"

void tyx::dataview::indexmap_putback() { tyx::putback(g_indexmap); }
