// The dictionary: its classes, entries, storing, removing, keys and visits.
// Reading is in dictionary_get.cpp, copies in dictionary_copy.cpp, text in
// dictionary_text.cpp, argument replacement in dictionary_args.cpp and the
// attribute calls in dictionary_attributes.cpp.
#include "kernel/dictionaries/dictionary_internal.h"

#include <algorithm>
#include <atomic>

#include "kernel/dictionaries/atomarray_internal.h"
#include "kernel/objects/putback.h"
#include "platform/putback.h"
#include "tyx/atoms.h"
#include "tyx/classes.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"
#include "kernel/containers/linklist_internal.h"

namespace {

// The classes, made at start-up, and what the debug-value registry
// registered; the kernel's shut-down puts them back.
struct dictionary_state {
    mclass *cls = nullptr;
    mclass *entry = nullptr;
    std::atomic<dictionary_debug_publish> publish{nullptr};
};
dictionary_state s_dictionaries;

std::atomic<t_atom_long> s_instances{0};

void publish_count(t_atom_long n)
{
    if (dictionary_debug_publish publish = s_dictionaries.publish.load(std::memory_order_acquire))
        publish(gensym("dictionary_instances"), "l", n);
}

uint32_t slot_index(const symbol *key)
{
    auto k = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(key));
    return k % static_cast<uint32_t>(kDictionarySlots);
}

dictionary_entry **slot_of(dictionary *d, const symbol *key) { return &d->slots[slot_index(key)]; }

// The key's bit among a dictionary's key bits. Most lookups ask for keys the
// dictionary does not hold (a box reads some twenty attributes it seldom
// has); a key whose bit no stored key set is answered without the lock.
// Bits are never cleared: a key removed leaves at worst a lookup that walks.
uint64_t key_bit(const symbol *key)
{
    return uint64_t(1) << ((reinterpret_cast<uintptr_t>(key) >> 4) & 63);
}

dictionary_entry *entry_of(llelem *n) { return static_cast<dictionary_entry *>(n->thing); }

// The table and the list under the list's lock, unless read-only.
struct TableLock {
    linklist *l;
    explicit TableLock(dictionary *d) : l(d->entries) { linklist_critical_enter(l); }
    ~TableLock() { linklist_critical_exit(l); }
    TableLock(const TableLock &) = delete;
    TableLock &operator=(const TableLock &) = delete;
};

dictionary_entry *find_locked(dictionary *d, symbol *key)
{
    if (d->slots) {
        for (dictionary_entry *e = *slot_of(d, key); e; e = e->chain)
            if (e->key == key)
                return e;
        return nullptr;
    }
    for (llelem *n = d->entries->l_head; n; n = n->next)
        if (entry_of(n)->key == key)
            return entry_of(n);
    return nullptr;
}

void chain_locked(dictionary *d, dictionary_entry *e)
{
    dictionary_entry **p = slot_of(d, e->key);
    while (*p)
        p = &(*p)->chain;
    e->chain = nullptr;
    *p = e;
}

// Takes the entry out of its slot.
void unchain_locked(dictionary *d, dictionary_entry *e)
{
    if (!d->slots)
        return;
    for (dictionary_entry **p = slot_of(d, e->key); *p; p = &(*p)->chain)
        if (*p == e) {
            *p = e->chain;
            e->chain = nullptr;
            return;
        }
}

// Makes the key table of a dictionary grown past its small size: every
// entry in the order of storing goes to the end of its slot.
void index_locked(dictionary *d)
{
    if (d->slots || linklist_getsize(d->entries) <= kDictionaryIndexFrom)
        return;
    d->slots = static_cast<dictionary_entry **>(sysmem_newptrclear(
        kDictionarySlots * static_cast<t_atom_long>(sizeof(dictionary_entry *))));
    if (!d->slots)
        return; // the keys are still found along the list
    for (llelem *n = d->entries->l_head; n; n = n->next)
        chain_locked(d, entry_of(n));
}

// An entry is its dictionary's alone: unless something gave it more than a
// dictionary does (an extension, inlets, outlets), it goes without the
// general free's steps, which find nothing to do for it.
void release_entry(dictionary_entry *e)
{
    if (e->e_ob.o_inlet || e->e_ob.o_outlet) {
        freeobject(e);
        return;
    }
    dictionary_entry_free(e);
    e->e_ob.o_magic = 0;
    sysmem_freeptr(e);
}

// Takes the entry out of both structures and frees it; keep_value leaves
// its value alone.
void remove_entry(dictionary *d, dictionary_entry *e, bool keep_value)
{
    {
        TableLock lock(d);
        unchain_locked(d, e);
        tyx::lists::unlink_elem(d->entries, &e->node);
    }
    if (keep_value)
        atom_setlong(&e->value, 0);
    release_entry(e);
}

// Frees every entry, the last stored first, so that the small-block heaps
// hand the blocks out again in the order they were first made.
void free_entries(dictionary *d)
{
    // All are taken out under one lock and released outside it: a value may
    // be a dictionary of its own, freed under its own lock. The key table
    // goes empty at once; the entries' chain words then hold the release
    // order.
    dictionary_entry *first = nullptr, **next = &first;
    {
        TableLock lock(d);
        if (d->slots)
            std::fill_n(d->slots, kDictionarySlots, nullptr);
        while (llelem *last = d->entries->l_tail) {
            dictionary_entry *e = entry_of(last);
            tyx::lists::unlink_elem(d->entries, last);
            e->chain = nullptr;
            *next = e;
            next = &e->chain;
        }
    }
    while (dictionary_entry *e = first) {
        first = e->chain;
        e->chain = nullptr;
        release_entry(e);
    }
}

// "appendfloat" through object_method: raw calls carry no doubles by value,
// so the method takes a pointer to the double.
t_max_err appendfloat_method(dictionary *d, symbol *key, double *value)
{
    return value ? dictionary_appendfloat(d, key, *value) : -1;
}

t_max_err getentrycount_method(dictionary *d) { return dictionary_getentrycount(d); }

} // namespace

// ---- classes

mclass *dictionary_class(void) { return s_dictionaries.cls; }

bool atom_holds_dictionary(const atom *a)
{
    return a && a->a_type == A_OBJ && a->a_w.w_obj && s_dictionaries.cls &&
           a->a_w.w_obj->o_magic == TYX_OBJECT_MAGIC &&
           object_class(a->a_w.w_obj) == s_dictionaries.cls;
}

void dictionary_initclass(void)
{
    if (s_dictionaries.cls)
        return;
    mclass *e =
        class_new("dictionary_entry", (method)dictionary_entry_new, (method)dictionary_entry_free,
                  sizeof(dictionary_entry), nullptr, A_CANT, 0);
    mclass *c = class_new("dictionary", (method)dictionary_new, (method)dictionary_free,
                          sizeof(dictionary), nullptr, A_CANT, 0);
    if (!c || !e)
        return;
    // The constructors set every field.
    e->c_flags |= CLASS_FLAG_DO_NOT_ZERO;
    c->c_flags |= CLASS_FLAG_DO_NOT_ZERO;
    class_addmethod(e, (method)dictionary_entry_getkey, "getkey", A_CANT, 0);
    class_addmethod(e, (method)dictionary_entry_getvalue, "getvalue", A_CANT, 0);

    class_addmethod(c, (method)dictionary_appendlong, "appendlong", A_CANT, 0);
    class_addmethod(c, (method)appendfloat_method, "appendfloat", A_CANT, 0);
    class_addmethod(c, (method)dictionary_appendsym, "appendsym", A_CANT, 0);
    class_addmethod(c, (method)dictionary_appendatom, "appendatom", A_CANT, 0);
    class_addmethod(c, (method)dictionary_appendattribute, "appendattribute", A_CANT, 0);
    class_addmethod(c, (method)dictionary_appendatoms, "appendatoms", A_CANT, 0);
    class_addmethod(c, (method)dictionary_appendatomarray, "appendatomarray", A_CANT, 0);
    class_addmethod(c, (method)dictionary_appenddictionary, "appenddictionary", A_CANT, 0);
    class_addmethod(c, (method)dictionary_getlong, "getlong", A_CANT, 0);
    class_addmethod(c, (method)dictionary_getfloat, "getfloat", A_CANT, 0);
    class_addmethod(c, (method)dictionary_getsym, "getsym", A_CANT, 0);
    class_addmethod(c, (method)dictionary_getatom, "getatom", A_CANT, 0);
    class_addmethod(c, (method)dictionary_getattribute, "getattribute", A_CANT, 0);
    class_addmethod(c, (method)dictionary_getatoms, "getatoms", A_CANT, 0);
    class_addmethod(c, (method)dictionary_copyatoms, "copyatoms", A_CANT, 0);
    class_addmethod(c, (method)dictionary_getatomarray, "getatomarray", A_CANT, 0);
    class_addmethod(c, (method)dictionary_getdictionary, "getdictionary", A_CANT, 0);
    class_addmethod(c, (method)getentrycount_method, "getentrycount", A_CANT, 0);
    class_addmethod(c, (method)dictionary_getkeys, "getkeys", A_CANT, 0);
    class_addmethod(c, (method)dictionary_freekeys, "freekeys", A_CANT, 0);
    class_addmethod(c, (method)dictionary_deleteentry, "deleteentry", A_CANT, 0);
    class_addmethod(c, (method)dictionary_clear, "clear", A_CANT, 0);
    class_addmethod(c, (method)dictionary_funall, "funall", A_CANT, 0);
    class_addmethod(c, (method)dictionary_copyunique, "copyunique", A_CANT, 0);
    class_addmethod(c, (method)dictionary_readonly, "readonly", A_CANT, 0);
    class_addmethod(c, (method)dictionary_clone, "object_clone", A_CANT, 0);
    class_register(nullptr, e);
    class_register(nullptr, c);
    s_dictionaries.entry = e;
    s_dictionaries.cls = c;
}

// ---- hooks

void dictionary_setdebugpublish(dictionary_debug_publish publish)
{
    s_dictionaries.publish.store(publish, std::memory_order_release);
    publish_count(s_instances.load(std::memory_order_relaxed));
}

t_atom_long dictionary_instancecount(void) { return s_instances.load(std::memory_order_relaxed); }

// ---- dictionaries

dictionary *dictionary_new(void)
{
    if (!s_dictionaries.cls)
        dictionary_initclass();
    auto *d = static_cast<dictionary *>(object_alloc(s_dictionaries.cls));
    if (!d)
        return nullptr;
    publish_count(s_instances.fetch_add(1, std::memory_order_relaxed) + 1);
    d->slots = nullptr;
    d->keybits = 0;
    d->entries = linklist_new();
    if (!d->entries) {
        object_free(d);
        return nullptr;
    }
    // The entries' elements are their own; only the dictionary frees them.
    // Set on the list no other thread has seen yet, without taking its lock,
    // so that a dictionary that never locks never makes the list's mutex.
    d->entries->l_flags = OBJ_FLAG_REF;
    return d;
}

dictionary *dictionary_new_readonly(void)
{
    dictionary *d = dictionary_new();
    if (d)
        d->entries->l_readonly = 1;
    return d;
}

void dictionary_free(dictionary *d)
{
    if (!d)
        return;
    if (d->entries) {
        free_entries(d);
        object_free(d->entries);
        d->entries = nullptr;
    }
    if (d->slots) {
        sysmem_freeptr(d->slots);
        d->slots = nullptr;
    }
    publish_count(s_instances.fetch_sub(1, std::memory_order_relaxed) - 1);
}

// ---- entries

dictionary_entry *dictionary_findentry(dictionary *d, symbol *key)
{
    if (!d || !d->entries)
        return nullptr;
    if (!(__atomic_load_n(&d->keybits, __ATOMIC_RELAXED) & key_bit(key)))
        return nullptr;
    TableLock lock(d);
    return find_locked(d, key);
}

dictionary_entry *dictionary_entry_new(symbol *key, const atom *value)
{
    if (!s_dictionaries.entry)
        dictionary_initclass();
    auto *e = static_cast<dictionary_entry *>(object_alloc(s_dictionaries.entry));
    if (!e)
        return nullptr;
    e->key = key;
    e->flags = 0;
    e->chain = nullptr;
    e->node.thing = e;
    e->node.next = e->node.prev = nullptr;
    e->node.flags = 0;
    if (value) {
        e->value = *value;
    } else {
        e->value.a_type = A_NOTHING;
        e->value.a_pad = 0;
        e->value.a_w.w_obj = nullptr;
    }
    return e;
}

void dictionary_entry_free(dictionary_entry *x)
{
    if (!x)
        return;
    if (x->value.a_type == A_OBJ && !(x->flags & kDictionaryRefFlags))
        tyx::values::free_owned(&x->value);
    x->value.a_type = A_NOTHING;
}

symbol *dictionary_entry_getkey(dictionary_entry *x) { return x ? x->key : nullptr; }

void dictionary_entry_getvalue(dictionary_entry *x, atom *value)
{
    if (x && value)
        *value = x->value;
}

// ---- storing

t_max_err dictionary_appendatom_flags(dictionary *d, symbol *key, const atom *value,
                                      t_atom_long flags)
{
    if (!d || !d->entries || !value)
        return -1;
    dictionary_entry *e = dictionary_entry_new(key, value);
    if (!e)
        return -1;
    e->flags = flags;
    if (dictionary_entry *old = dictionary_findentry(d, key)) {
        // Storing the object the key already holds keeps it: only the old
        // entry goes.
        bool same = old->value.a_type == A_OBJ && value->a_type == A_OBJ &&
                    old->value.a_w.w_obj == value->a_w.w_obj;
        remove_entry(d, old, same);
    }
    // The bit is set before the entry can be found.
    __atomic_fetch_or(&d->keybits, key_bit(key), __ATOMIC_RELAXED);
    TableLock lock(d);
    if (d->slots)
        chain_locked(d, e);
    tyx::lists::link_before(d->entries, &e->node, nullptr);
    index_locked(d);
    return 0;
}

t_max_err dictionary_appendatom(dictionary *d, symbol *key, const atom *value)
{
    return dictionary_appendatom_flags(d, key, value, 0);
}

t_max_err dictionary_appendlong(dictionary *d, symbol *key, t_atom_long value)
{
    atom a{};
    atom_setlong(&a, value);
    return dictionary_appendatom_flags(d, key, &a, 0);
}

t_max_err dictionary_appendfloat(dictionary *d, symbol *key, double value)
{
    atom a{};
    atom_setfloat(&a, value);
    return dictionary_appendatom_flags(d, key, &a, 0);
}

t_max_err dictionary_appendsym(dictionary *d, symbol *key, symbol *value)
{
    atom a{};
    atom_setsym(&a, value);
    return dictionary_appendatom_flags(d, key, &a, 0);
}

t_max_err dictionary_appendobject_flags(dictionary *d, symbol *key, object *value,
                                        t_atom_long flags)
{
    atom a{};
    atom_setobj(&a, value);
    return dictionary_appendatom_flags(d, key, &a, flags);
}

t_max_err dictionary_appendobject(dictionary *d, symbol *key, object *value)
{
    return dictionary_appendobject_flags(d, key, value, 0);
}

t_max_err dictionary_appendatomarray(dictionary *d, symbol *key, object *value)
{
    atom a{};
    atom_setobj(&a, value);
    if (!value || !atomisatomarray(&a))
        return -1;
    return dictionary_appendatom_flags(d, key, &a, 0);
}

t_max_err dictionary_appenddictionary(dictionary *d, symbol *key, object *value)
{
    atom a{};
    atom_setobj(&a, value);
    if (!value || !atomisdictionary(&a))
        return -1;
    return dictionary_appendatom_flags(d, key, &a, 0);
}

t_max_err dictionary_appendatoms(dictionary *d, symbol *key, t_atom_long count, const atom *atoms)
{
    if (!d)
        return -1;
    atomarray *arr = atomarray_new(count, atoms);
    if (!arr)
        return -1;
    t_max_err err = dictionary_appendobject(d, key, reinterpret_cast<object *>(arr));
    if (err != 0)
        object_free(arr);
    return err;
}

t_max_err dictionary_appendstring(dictionary *d, symbol *key, const char *text)
{
    if (!d)
        return -1;
    auto *s = static_cast<object *>(object_new(gensym("nobox"), gensym("string"), text));
    if (!s)
        return -1;
    t_max_err err = dictionary_appendobject(d, key, s);
    if (err != 0)
        object_free(s);
    return err;
}

// ---- removing

t_max_err dictionary_deleteentry(dictionary *d, symbol *key)
{
    dictionary_entry *e = dictionary_findentry(d, key);
    if (!e)
        return -1;
    remove_entry(d, e, false);
    return 0;
}

t_max_err dictionary_chuckentry(dictionary *d, symbol *key)
{
    dictionary_entry *e = dictionary_findentry(d, key);
    if (!e)
        return -1;
    remove_entry(d, e, true);
    return 0;
}

t_max_err dictionary_clear(dictionary *d)
{
    if (!d || !d->entries)
        return -1;
    free_entries(d);
    if (d->slots) {
        sysmem_freeptr(d->slots);
        d->slots = nullptr;
    }
    linklist_readonly(d->entries, 0);
    return 0;
}

// ---- keys, counts, visits and flags

t_atom_long dictionary_getentrycount(dictionary *d)
{
    return (d && d->entries) ? linklist_getsize(d->entries) : 0;
}

t_max_err dictionary_getkeys(dictionary *d, t_atom_long *count, symbol ***keys)
{
    if (!count || !keys)
        return -1;
    *count = 0;
    *keys = nullptr;
    if (!d || !d->entries)
        return 0;
    TableLock lock(d);
    t_atom_long n = linklist_getsize(d->entries);
    if (n <= 0)
        return 0;
    auto *array =
        static_cast<symbol **>(sysmem_newptr(n * static_cast<t_atom_long>(sizeof(symbol *))));
    if (!array)
        return -1;
    t_atom_long i = 0;
    if (d->slots) {
        for (int32_t s = 0; s < kDictionarySlots; ++s)
            for (dictionary_entry *e = d->slots[s]; e && i < n; e = e->chain)
                array[i++] = e->key;
    } else {
        // The order the table will have: by slot, then in the order of storing.
        for (llelem *node = d->entries->l_head; node && i < n; node = node->next)
            array[i++] = entry_of(node)->key;
        std::stable_sort(array, array + i,
                         [](symbol *a, symbol *b) { return slot_index(a) < slot_index(b); });
    }
    *count = i;
    *keys = array;
    return 0;
}

void dictionary_freekeys(dictionary *d, t_atom_long count, symbol **keys)
{
    (void)d;
    (void)count;
    if (keys)
        sysmem_freeptr(keys);
}

t_max_err dictionary_funall(dictionary *d, dictionary_fun fun, void *data)
{
    if (!d || !d->entries || !fun)
        return 0;
    struct visit {
        dictionary_fun fun;
        void *data;
    } v{fun, data};
    linklist_funall(
        d->entries,
        [](void *e, void *p) -> t_atom_long {
            auto *vv = static_cast<visit *>(p);
            vv->fun(static_cast<dictionary_entry *>(e), vv->data);
            return 0;
        },
        &v);
    return 0;
}

t_max_err dictionary_readonly(dictionary *d, t_atom_long flag)
{
    if (!d)
        return -1;
    if (d->entries)
        linklist_readonly(d->entries, flag);
    return 0;
}

void dictionary_putback(void) { tyx::putback(s_dictionaries); }
