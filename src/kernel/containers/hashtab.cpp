// The hash table: slots, each a linked list of entries; the owner of a table
// that fills may spread it over more slots.
#include "tyx/hashtab.h"

#include <cstdarg>
#include <cstring>
#include <vector>

#include "kernel/containers/containers_boot.h"
#include "kernel/containers/hashtab_internal.h"
#include "kernel/containers/linklist_internal.h"
#include "kernel/messages/dispatch_internal.h"
#include "kernel/objects/obex_internal.h"
#include "kernel/objects/putback.h"
#include "platform/putback.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/post.h"
#include "tyx/registry.h"
#include "tyx/symbols.h"

namespace {

// The table and entry classes, made when the containers boot; the kernel's
// shut-down puts them back.
struct hashtab_classes {
    mclass *table = nullptr;
    mclass *entry = nullptr;
};
hashtab_classes s_hashtabs;

symbol *s_entry_new_sym = nullptr;
symbol *s_entry_free_sym = nullptr;
symbol *s_free_sym = nullptr;
symbol *s_forward_sym = nullptr;
symbol *s_objfun_sym = nullptr;

constexpr int32_t kKeep = OBJ_FLAG_REF | OBJ_FLAG_DATA;
constexpr int32_t kNotObject = OBJ_FLAG_DATA | OBJ_FLAG_MEMORY;
// Slot arrays larger than this cannot be sized with a 32-bit byte count.
constexpr int32_t kMaxSlots = 0x0FFFFFFF;

void make_symbols()
{
    if (s_entry_new_sym)
        return;
    s_entry_new_sym = gensym("hashtab_entry_new");
    s_entry_free_sym = gensym("hashtab_entry_free");
    s_free_sym = gensym("hashtab_free");
    s_forward_sym = gensym("forward");
    s_objfun_sym = gensym("objfun");
}

bool usable(hashtab *x) { return x && x->slots && x->slotcount > 0; }

// A table's slots before its first store: every slot empty, read only. A
// table with a record of its own (an object's extension, which keeps most of
// what it holds in that record) often never holds a key, so its slot array
// is made at the first store.
constexpr int32_t kSharedSlots = HASHTAB_DEFAULT_SLOTS;
linklist *const s_no_slots[kSharedSlots] = {};

linklist **no_slots() { return const_cast<linklist **>(s_no_slots); }

bool slots_shared(const hashtab *x) { return x->slots == no_slots(); }

// A slot array of the table's own for the first store; false when memory ran
// short. Two first stores of different keys at once keep one array.
bool own_slots(hashtab *x)
{
    if (!slots_shared(x))
        return true;
    auto *slots = static_cast<linklist **>(
        sysmem_newptrclear(static_cast<t_atom_long>(x->slotcount * sizeof(linklist *))));
    if (!slots)
        return false;
    linklist **shared = no_slots();
    if (!__atomic_compare_exchange_n(&x->slots, &shared, slots, false, __ATOMIC_ACQ_REL,
                                     __ATOMIC_ACQUIRE))
        sysmem_freeptr(slots);
    return true;
}

// The slot a key falls in among count slots: its pointer's low 32 bits.
uint32_t slot_index(const void *key, int32_t count)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(key)) % static_cast<uint32_t>(count);
}

linklist *slot_of(hashtab *x, void *key) { return x->slots[slot_index(key, x->slotcount)]; }

linklist **slot_ref(hashtab *x, void *key) { return &x->slots[slot_index(key, x->slotcount)]; }

// The key's entry in a slot list (which may be null), and its index there.
hashtab_entry *find_entry(linklist *l, symbol *key, t_atom_long *index = nullptr)
{
    if (!l)
        return nullptr;
    hashtab_entry *e = nullptr;
    t_atom_long i = linklist_findfirst_hashkey(l, reinterpret_cast<void **>(&e), key);
    if (index)
        *index = i;
    return i >= 0 ? e : nullptr;
}

void notify(hashtab *x, int32_t entryflags, symbol *msg, void *data)
{
    if ((x->flags | entryflags) & OBJ_FLAG_SILENT || containers_booting())
        return;
    make_symbols();
    object_notify(x, msg, data);
}

// Frees a value by the table and entry flags; non-objects are never freed as objects.
void free_value(void *value, int32_t flags, bool via_object_free)
{
    if (!value)
        return;
    if (flags & OBJ_FLAG_MEMORY) {
        sysmem_freeptr(value);
        return;
    }
    if (flags & kKeep)
        return;
    if (!object_isobject(value))
        return;
    if (via_object_free)
        object_free(value);
    else
        freeobject(value);
}

int32_t owner_flags(hashtab_entry *e) { return e->owner ? e->owner->flags : 0; }

// A visit of a table running on this thread (funall and its kin). A clear
// from inside the visited function marks it, and the visit then ends.
struct TableVisit {
    hashtab *table;
    bool cleared;
    TableVisit *link;
};
thread_local TableVisit *t_visits = nullptr;

class VisitScope {
public:
    explicit VisitScope(hashtab *x) : v_{x, false, t_visits} { t_visits = &v_; }
    ~VisitScope()
    {
        for (TableVisit **p = &t_visits; *p; p = &(*p)->link) {
            if (*p == &v_) {
                *p = v_.link;
                break;
            }
        }
    }
    VisitScope(const VisitScope &) = delete;
    VisitScope &operator=(const VisitScope &) = delete;
    bool cleared() const { return v_.cleared; }

private:
    TableVisit v_;
};

void mark_cleared(hashtab *x)
{
    for (TableVisit *v = t_visits; v; v = v->link)
        if (v->table == x)
            v->cleared = true;
}

// Takes every entry off one slot list, even those whose element is marked as
// kept, into `entries`. A list that a visit is walking (the table's own visit,
// or another) stays, emptied, since the visit still reads it: true then, and
// the list is kept by the caller; otherwise the list is freed.
// An entry and a slot list are their table's alone: unless something gave one
// more than a table does (an extension, inlets, outlets), it goes without the
// general free's steps, which find nothing to do for it. A table emptied at
// shut-down (every class's methods) frees thousands of them.
void release_entry(hashtab_entry *e)
{
    if (e->e_ob.o_inlet || e->e_ob.o_outlet) {
        freeobject(e);
        return;
    }
    hashtab_entry_free(e);
    e->e_ob.o_magic = 0;
    sysmem_freeptr(e);
}

void release_list(linklist *l)
{
    if (l->l_ob.o_inlet || l->l_ob.o_outlet || l->l_visits) {
        freeobject(l);
        return;
    }
    linklist_free(l);
    l->l_ob.o_magic = 0;
    sysmem_freeptr(l);
}

bool empty_slot(linklist *l, bool keep_walked, std::vector<hashtab_entry *> &entries)
{
    linklist_critical_enter(l);
    bool walked = keep_walked && l->l_visits;
    for (llelem *e = l->l_head; e; e = e->next) {
        if (e->thing)
            entries.push_back(static_cast<hashtab_entry *>(e->thing));
        e->thing = nullptr;
    }
    linklist_critical_exit(l);
    if (walked)
        linklist_clear(l); // its visits have nothing left to reach
    else
        release_list(l);
    return walked;
}

// Empties every slot, freeing the entries and through them the values, then
// tells the table's clients it was emptied. keep_walked: a clear, after which
// the table is used on; a slot list being visited is then kept.
void free_slots(hashtab *x, bool keep_walked)
{
    std::vector<hashtab_entry *> entries;
    for (int32_t i = 0; i < x->slotcount; ++i) {
        if (linklist *l = x->slots[i]) {
            x->slots[i] = nullptr;
            if (empty_slot(l, keep_walked, entries))
                x->slots[i] = l;
        }
    }
    for (hashtab_entry *en : entries)
        release_entry(en);
    notify(x, 0, s_free_sym, nullptr);
}

// Removes the key's entry; keep_value leaves the value alone. 0 or -1.
t_max_err remove_key(hashtab *x, symbol *key, bool keep_value)
{
    if (!usable(x))
        return -1;
    linklist *l = slot_of(x, key);
    t_atom_long index = -1;
    hashtab_entry *e = find_entry(l, key, &index);
    if (!e)
        return -1;
    if (keep_value || ((x->flags | e->flags) & kKeep))
        e->value = nullptr;
    bool tell = !((x->flags | e->flags) & OBJ_FLAG_SILENT);
    // The entry is freed here whatever its element flags say, so that a key
    // marked as a reference does not leave its entry behind.
    linklist_chuckindex(l, index);
    release_entry(e);
    if (tell)
        notify(x, 0, s_entry_free_sym, key);
    return 0;
}

struct TestPair {
    hashtab_test test;
    void *data;
};

struct ForwardArgs {
    symbol *s;
    void *w[16];
};

t_atom_long forward_one(void *item, void *args)
{
    auto *e = static_cast<hashtab_entry *>(item);
    auto *a = static_cast<ForwardArgs *>(args);
    if (!e || !e->value)
        return 0;
    if ((e->flags | owner_flags(e)) & kNotObject)
        return 0;
    if (!object_isobject(e->value))
        return 0;
    void **w = a->w;
    (object_method)(e->value, a->s, w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7], w[8], w[9],
                    w[10], w[11], w[12], w[13], w[14], w[15]);
    return 0;
}

struct ObjFunPair {
    linklist_fun fun;
    void *data;
};

t_atom_long objfun_one(void *item, void *pair)
{
    auto *p = static_cast<ObjFunPair *>(pair);
    hashtab_entry_objfun(static_cast<hashtab_entry *>(item), p->fun, p->data);
    return 0;
}

// Appends the entries of the keys of x, looked up again one by one; false
// when memory ran short before every entry was appended.
bool collect_sorted(hashtab *x, linklist *into)
{
    t_atom_long count = 0;
    symbol **keys = nullptr;
    if (!usable(x) || hashtab_getsize(x) == 0)
        return true;
    if (hashtab_getkeys(x, &count, &keys) != 0 || !keys)
        return false;
    bool whole = true;
    for (t_atom_long i = 0; i < count && whole; ++i) {
        hashtab_entry *e = nullptr;
        if (hashtab_lookupentry(x, keys[i], &e) == 0 && e)
            whole = linklist_append(into, e) >= 0;
    }
    sysmem_freeptr(keys);
    return whole;
}

// The "methodall" method: the selector takes one of the 16 raw words.
void *methodall_method(hashtab *x, symbol *s, void *w1, void *w2, void *w3, void *w4, void *w5,
                       void *w6, void *w7, void *w8, void *w9, void *w10, void *w11, void *w12,
                       void *w13, void *w14, void *w15)
{
    (hashtab_methodall)(x, s, w1, w2, w3, w4, w5, w6, w7, w8, w9, w10, w11, w12, w13, w14, w15,
                        nullptr);
    return nullptr;
}

} // namespace

// ---- classes

mclass *hashtab_class(void) { return s_hashtabs.table; }
mclass *hashtab_entry_class(void) { return s_hashtabs.entry; }

void hashtab_init(void) { containers_boot(); }

void hashtab_makeclass(void)
{
    make_symbols();
    if (!s_hashtabs.table) {
        s_hashtabs.table = class_new("hashtab", (method)hashtab_new, (method)hashtab_free,
                                     sizeof(hashtab), nullptr, A_CANT, 0);
        if (s_hashtabs.table)
            s_hashtabs.table->c_flags |= CLASS_FLAG_DO_NOT_ZERO;
    }
    if (!s_hashtabs.entry) {
        s_hashtabs.entry =
            class_new("hashtab_entry", (method)hashtab_entry_new, (method)hashtab_entry_free,
                      sizeof(hashtab_entry), nullptr, A_CANT, 0);
        if (s_hashtabs.entry)
            s_hashtabs.entry->c_flags |= CLASS_FLAG_DO_NOT_ZERO;
    }
}

void hashtab_addmethods(void)
{
    mclass *c = s_hashtabs.table;
    if (c) {
        class_addmethod(c, (method)method_true, "class_hashtab", A_CANT, 0);
        class_addmethod(c, (method)hashtab_store, "store", A_CANT, 0);
        class_addmethod(c, (method)hashtab_lookup, "lookup", A_CANT, 0);
        class_addmethod(c, (method)hashtab_delete, "delete", A_CANT, 0);
        class_addmethod(c, (method)hashtab_clear, "clear", A_CANT, 0);
        class_addmethod(c, (method)hashtab_chuckkey, "chuckkey", A_CANT, 0);
        class_addmethod(c, (method)hashtab_chuck, "chuck", A_CANT, 0);
        class_addmethod(c, (method)hashtab_getsize, "getsize", A_CANT, 0);
        class_addmethod(c, (method)hashtab_print, "print", A_CANT, 0);
        class_addmethod(c, (method)hashtab_findfirst, "findfirst", A_CANT, 0);
        class_addmethod(c, (method)methodall_method, "methodall", A_CANT, 0);
        class_addmethod(c, (method)hashtab_funall, "funall", A_CANT, 0);
        class_addmethod(c, (method)hashtab_funall_sorted, "funall_sorted", A_CANT, 0);
        class_addmethod(c, (method)hashtab_objfunall, "objfunall", A_CANT, 0);
        class_addmethod(c, (method)hashtab_getkeys, "getkeys", A_CANT, 0);
        class_addmethod(c, (method)hashtab_readonly, "readonly", A_CANT, 0);
        class_addmethod(c, (method)hashtab_flags, "flags", A_CANT, 0);
        class_addmethod(c, (method)hashtab_getflags, "getflags", A_CANT, 0);
        class_addmethod(c, (method)hashtab_storeflags, "storeflags", A_CANT, 0);
        class_addmethod(c, (method)hashtab_lookupflags, "lookupflags", A_CANT, 0);
        class_addmethod(c, (method)hashtab_lookupentry, "lookupentry", A_CANT, 0);
        class_addmethod(c, (method)hashtab_keyflags, "keyflags", A_CANT, 0);
        class_addmethod(c, (method)hashtab_getkeyflags, "getkeyflags", A_CANT, 0);
    }
    if (s_hashtabs.entry) {
        class_addmethod(s_hashtabs.entry, (method)hashtab_entry_forward, "forward", A_CANT, 0);
        class_addmethod(s_hashtabs.entry, (method)hashtab_entry_objfun, "objfun", A_CANT, 0);
    }
}

// ---- tables

hashtab *hashtab_new(t_atom_long slotcount) { return hashtab_new_withdata(slotcount, 0); }

bool hashtab_data_inline(const hashtab *x) { return x && x->obexdata == x + 1; }

hashtab *hashtab_new_withdata(t_atom_long slotcount, size_t datasize)
{
    if (!s_hashtabs.table)
        containers_boot();
    if (slotcount <= 0)
        slotcount = HASHTAB_DEFAULT_SLOTS;
    else if (slotcount % 2 == 0 && slotcount < kMaxSlots)
        slotcount += 1;
    if (slotcount > kMaxSlots)
        return nullptr;
    auto *x = static_cast<hashtab *>(object_alloc_extra(s_hashtabs.table, datasize));
    if (!x)
        return nullptr;
    x->slotcount = slotcount;
    x->readonly = 0;
    x->flags = 0;
    x->obexdata = nullptr;
    if (datasize) {
        std::memset(x + 1, 0, datasize);
        x->obexdata = x + 1;
    }
    if (datasize && slotcount <= kSharedSlots) {
        x->slots = no_slots();
        return x;
    }
    x->slots = static_cast<linklist **>(
        sysmem_newptrclear(static_cast<t_atom_long>(slotcount * sizeof(linklist *))));
    if (!x->slots) {
        freeobject(x);
        return nullptr;
    }
    return x;
}

void hashtab_free(hashtab *x)
{
    if (!x || !x->slots)
        return;
    free_slots(x, false);
    if (!slots_shared(x))
        sysmem_freeptr(x->slots);
    x->slots = nullptr;
    // an object extension destroyed directly takes its data record along
    if (x->obexdata) {
        if (!hashtab_data_inline(x))
            sysmem_freeptr(x->obexdata);
        x->obexdata = nullptr;
    }
}

t_max_err hashtab_store(hashtab *x, symbol *key, void *value)
{
    return hashtab_storeflags(x, key, value, 0);
}

t_max_err hashtab_storeflags(hashtab *x, symbol *key, void *value, t_atom_long flags)
{
    if (!usable(x))
        return -1;
    linklist **slot = slot_ref(x, key);
    if (!*slot && !own_slots(x))
        return -1;
    slot = slot_ref(x, key);
    if (*slot) {
        if (hashtab_entry *e = find_entry(*slot, key)) {
            void *old = e->value;
            int32_t oldflags = x->flags | e->flags;
            // storing the value the key already holds must not free it; a
            // replaced value marked as kept stays, even when also marked memory
            if (old != value && !(oldflags & kKeep))
                free_value(old, oldflags, true);
            e->value = value;
            e->flags = flags;
            notify(x, flags, s_entry_new_sym, key);
            return 0;
        }
    } else {
        linklist *l = linklist_new();
        if (!l)
            return -1;
        if (x->readonly)
            linklist_readonly(l, 1);
        *slot = l;
    }
    hashtab_entry *e = hashtab_entry_new(key, value);
    if (!e)
        return -1;
    e->flags = flags;
    e->owner = x;
    if (linklist_append(*slot, e) < 0) {
        e->value = nullptr;
        freeobject(e);
        return -1;
    }
    notify(x, flags, s_entry_new_sym, key);
    return 0;
}

t_max_err hashtab_store_safe(hashtab *x, symbol *key, void *value)
{
    if (!usable(x))
        return -1;
    if (hashtab_entry *e = find_entry(slot_of(x, key), key)) {
        e->value = value;
        notify(x, e->flags, s_entry_new_sym, key);
        return 0;
    }
    return hashtab_storeflags(x, key, value, 0);
}

t_max_err hashtab_lookupentry(hashtab *x, symbol *key, hashtab_entry **entry)
{
    if (!entry)
        return -1;
    *entry = nullptr;
    if (!usable(x))
        return -1;
    hashtab_entry *e = find_entry(slot_of(x, key), key);
    if (!e)
        return -1;
    *entry = e;
    return 0;
}

t_max_err hashtab_lookup(hashtab *x, symbol *key, void **value)
{
    if (!value)
        return -1;
    *value = nullptr;
    hashtab_entry *e = nullptr;
    if (hashtab_lookupentry(x, key, &e) != 0)
        return -1;
    *value = e->value;
    return 0;
}

t_max_err hashtab_lookupflags(hashtab *x, symbol *key, void **value, t_atom_long *flags)
{
    if (!value || !flags)
        return -1;
    *value = nullptr;
    *flags = 0;
    hashtab_entry *e = nullptr;
    if (hashtab_lookupentry(x, key, &e) != 0)
        return -1;
    *value = e->value;
    *flags = e->flags;
    return 0;
}

t_max_err hashtab_delete(hashtab *x, symbol *key) { return remove_key(x, key, false); }

t_max_err hashtab_chuckkey(hashtab *x, symbol *key) { return remove_key(x, key, true); }

t_max_err hashtab_clear(hashtab *x)
{
    if (!usable(x))
        return -1;
    mark_cleared(x);
    free_slots(x, true);
    return 0;
}

t_max_err hashtab_chuck(hashtab *x)
{
    if (!usable(x))
        return -1;
    for (int32_t i = 0; i < x->slotcount; ++i)
        if (x->slots[i])
            linklist_funall(
                x->slots[i],
                [](void *e, void *) -> t_atom_long {
                    hashtab_entry_null(static_cast<hashtab_entry *>(e));
                    return 0;
                },
                nullptr);
    notify(x, 0, s_free_sym, nullptr);
    object_free(x);
    return 0;
}

t_atom_long hashtab_chainlength(hashtab *x, symbol *key)
{
    if (!usable(x))
        return 0;
    linklist *l = slot_of(x, key);
    return l ? linklist_getsize(l) : 0;
}

t_max_err hashtab_resize(hashtab *x, t_atom_long slotcount)
{
    if (!usable(x) || slotcount <= 0 || slotcount > kMaxSlots)
        return -1;
    if (slotcount % 2 == 0)
        ++slotcount;
    if (slotcount == x->slotcount)
        return 0;
    // The slot lists of a visit stay until it ends.
    for (TableVisit *v = t_visits; v; v = v->link)
        if (v->table == x)
            return -1;
    const bool shared = slots_shared(x);
    if (!shared)
        for (int32_t i = 0; i < x->slotcount; ++i)
            if (x->slots[i] && x->slots[i]->l_visits)
                return -1;
    auto *slots = static_cast<linklist **>(
        sysmem_newptrclear(static_cast<t_atom_long>(slotcount * sizeof(linklist *))));
    if (!slots)
        return -1;
    auto drop = [](linklist **lists, int32_t count) {
        for (int32_t i = 0; i < count; ++i)
            if (linklist *l = lists[i]) {
                for (llelem *e = l->l_head; e; e = e->next)
                    e->thing = nullptr; // the entries are the table's still
                release_list(l);
            }
    };
    bool ok = true;
    for (int32_t i = 0; ok && !shared && i < x->slotcount; ++i) {
        linklist *l = x->slots[i];
        for (llelem *e = l ? l->l_head : nullptr; ok && e; e = e->next) {
            auto *en = static_cast<hashtab_entry *>(e->thing);
            if (!en)
                continue;
            linklist *&to = slots[slot_index(en->key, static_cast<int32_t>(slotcount))];
            if (!to)
                to = linklist_new();
            ok = to && linklist_append(to, en) >= 0;
        }
    }
    if (!ok) { // the table stays as it was
        drop(slots, static_cast<int32_t>(slotcount));
        sysmem_freeptr(slots);
        return -1;
    }
    linklist **old = x->slots;
    const int32_t oldcount = x->slotcount;
    x->slots = slots;
    x->slotcount = static_cast<int32_t>(slotcount);
    if (x->readonly)
        for (int32_t i = 0; i < x->slotcount; ++i)
            if (slots[i])
                linklist_readonly(slots[i], 1);
    if (!shared) {
        drop(old, oldcount);
        sysmem_freeptr(old);
    }
    return 0;
}

t_atom_long hashtab_getsize(hashtab *x)
{
    if (!usable(x))
        return 0;
    t_atom_long n = 0;
    for (int32_t i = 0; i < x->slotcount; ++i)
        if (x->slots[i])
            n += linklist_getsize(x->slots[i]);
    return n;
}

t_max_err hashtab_getkeys(hashtab *x, t_atom_long *count, symbol ***keys)
{
    if (!count || !keys)
        return -1;
    bool caller_array = *count > 0 && *keys;
    t_atom_long cap = caller_array ? *count : 0;
    t_atom_long total = hashtab_getsize(x);
    if (total <= 0) {
        *count = 0;
        if (!caller_array)
            *keys = nullptr;
        return 0;
    }
    symbol **out = *keys;
    if (!caller_array) {
        cap = total;
        out = static_cast<symbol **>(
            sysmem_newptr(static_cast<t_atom_long>(total * sizeof(symbol *))));
        if (!out) {
            *count = 0;
            *keys = nullptr;
            return -1;
        }
    }
    // Once every key is read the remaining slots are empty: stop there.
    if (cap > total)
        cap = total;
    t_atom_long n = 0;
    for (int32_t i = 0; i < x->slotcount && n < cap; ++i) {
        linklist *l = x->slots[i];
        if (!l)
            continue;
        linklist_critical_enter(l);
        for (llelem *e = l->l_head; e && n < cap; e = e->next)
            if (e->thing)
                out[n++] = static_cast<symbol *>(static_cast<hashtab_entry *>(e->thing)->key);
        linklist_critical_exit(l);
    }
    *count = n;
    *keys = out;
    return 0;
}

t_atom_long hashtab_cmpfn(hashtab_entry *entry, void *testpair)
{
    auto *p = static_cast<TestPair *>(testpair);
    return entry ? p->test(entry->value, p->data) : 0;
}

t_max_err hashtab_findfirst(hashtab *x, void **value, hashtab_test test, void *data)
{
    if (!value)
        return -1;
    *value = nullptr;
    if (!usable(x) || !test)
        return -1;
    TestPair pair{test, data};
    for (int32_t i = 0; i < x->slotcount; ++i) {
        if (!x->slots[i])
            continue;
        void *found = nullptr;
        if (linklist_findfirst(x->slots[i], &found, (linklist_test)hashtab_cmpfn, &pair) >= 0) {
            *value = static_cast<hashtab_entry *>(found)->value;
            return 0;
        }
    }
    return -1;
}

t_max_err hashtab_funall(hashtab *x, hashtab_fun fun, void *data)
{
    if (!usable(x) || !fun)
        return 0;
    VisitScope visit(x);
    for (int32_t i = 0; i < x->slotcount && !visit.cleared(); ++i)
        if (x->slots[i])
            linklist_funall(x->slots[i], (linklist_fun)fun, data);
    return 0;
}

linklist *hashtab_entriestolinklist(hashtab *x, linklist *list)
{
    if (!usable(x) || hashtab_getsize(x) == 0)
        return list;
    if (!list)
        list = linklist_new();
    if (!list)
        return nullptr;
    for (int32_t i = 0; i < x->slotcount; ++i) {
        linklist *l = x->slots[i];
        if (!l)
            continue;
        linklist_critical_enter(l);
        for (llelem *e = l->l_head; e; e = e->next)
            if (e->thing)
                linklist_append(list, e->thing);
        linklist_critical_exit(l);
    }
    return list;
}

t_max_err hashtab_merge_funall_sorted(hashtab *a, hashtab *b, hashtab_fun fun, void *data,
                                      hashtab_compare cmp)
{
    if (!fun || !cmp)
        return 0;
    linklist *tmp = linklist_new();
    if (!tmp)
        return -1;
    // Memory short: no visit at all rather than one that silently skips entries.
    if (!collect_sorted(a, tmp) || !collect_sorted(b, tmp)) {
        linklist_chuck(tmp);
        return -1;
    }
    linklist_sort(tmp, (linklist_compare)cmp);
    // The collected entries belong to the tables: once either is cleared they
    // are gone, and the visit ends.
    struct Sorted {
        hashtab_fun fun;
        void *data;
        VisitScope va, vb;
        bool cleared() const { return va.cleared() || vb.cleared(); }
    } sorted{fun, data, VisitScope(a), VisitScope(b)};
    linklist_funall_break(
        tmp,
        [](void *e, void *p) -> t_atom_long {
            auto *s = static_cast<Sorted *>(p);
            if (s->cleared())
                return 1;
            s->fun(static_cast<hashtab_entry *>(e), s->data);
            return 0;
        },
        &sorted);
    linklist_chuck(tmp);
    return 0;
}

t_max_err hashtab_funall_sorted(hashtab *x, hashtab_fun fun, void *data, hashtab_compare cmp)
{
    if (!usable(x))
        return 0;
    return hashtab_merge_funall_sorted(x, nullptr, fun, data, cmp);
}

t_max_err(hashtab_methodall)(hashtab *x, symbol *s, ...)
{
    if (!usable(x) || !s)
        return 0;
    ForwardArgs args;
    args.s = s;
    va_list ap;
    va_start(ap, s);
    for (void *&w : args.w)
        w = va_arg(ap, void *);
    va_end(ap);
    VisitScope visit(x);
    for (int32_t i = 0; i < x->slotcount && !visit.cleared(); ++i)
        if (x->slots[i])
            linklist_funall(x->slots[i], forward_one, &args);
    return 0;
}

t_max_err hashtab_objfunall(hashtab *x, linklist_fun fun, void *data)
{
    if (!usable(x) || !fun)
        return 0;
    ObjFunPair pair{fun, data};
    VisitScope visit(x);
    for (int32_t i = 0; i < x->slotcount && !visit.cleared(); ++i)
        if (x->slots[i])
            linklist_funall(x->slots[i], objfun_one, &pair);
    return 0;
}

t_max_err hashtab_readonly(hashtab *x, t_atom_long flag)
{
    if (!usable(x))
        return -1;
    x->readonly = flag;
    for (int32_t i = 0; i < x->slotcount; ++i)
        if (x->slots[i])
            linklist_readonly(x->slots[i], flag);
    return 0;
}

t_max_err hashtab_flags(hashtab *x, t_atom_long flags)
{
    if (!x)
        return -1;
    x->flags = flags;
    return 0;
}

t_atom_long hashtab_getflags(hashtab *x) { return x ? x->flags : 0; }

t_max_err hashtab_keyflags(hashtab *x, symbol *key, t_atom_long flags)
{
    hashtab_entry *e = nullptr;
    if (hashtab_lookupentry(x, key, &e) != 0)
        return -1;
    e->flags = flags;
    if (flags & kKeep)
        linklist_objptrflags(slot_of(x, key), e, flags);
    return 0;
}

t_atom_long hashtab_getkeyflags(hashtab *x, symbol *key)
{
    hashtab_entry *e = nullptr;
    if (hashtab_lookupentry(x, key, &e) != 0)
        return 0;
    return e->flags;
}

t_max_err hashtab_print(hashtab *x)
{
    if (!usable(x))
        return -1;
    t_atom_long total = 0, used = 0, most = 0;
    for (int32_t i = 0; i < x->slotcount; ++i) {
        if (!x->slots[i])
            continue;
        t_atom_long n = linklist_getsize(x->slots[i]);
        post("slot[%d] contains %d entries", (int)i, (int)n);
        total += n;
        ++used;
        if (n > most)
            most = n;
    }
    post("total size is %d entries", (int)total);
    post("using %d out of %d slots", (int)used, (int)x->slotcount);
    post("average entries per non-empty slot is %f", used ? (double)total / (double)used : 0.0);
    post("maximum entries in a slot is %d", (int)most);
    return 0;
}

// ---- entries

hashtab_entry *hashtab_entry_new(symbol *key, void *value)
{
    if (!s_hashtabs.entry)
        containers_boot();
    auto *e = static_cast<hashtab_entry *>(object_alloc(s_hashtabs.entry));
    if (!e)
        return nullptr;
    e->key = key;
    e->value = value;
    e->flags = 0;
    e->owner = nullptr;
    return e;
}

void hashtab_entry_free(hashtab_entry *x)
{
    if (!x)
        return;
    void *value = x->value;
    int32_t flags = x->flags | owner_flags(x);
    x->value = nullptr;
    free_value(value, flags, false);
    x->flags = 0;
    x->owner = nullptr;
}

void hashtab_entry_null(hashtab_entry *x)
{
    if (x)
        x->value = nullptr;
}

t_atom_long entry_symcompare(hashtab_entry *x, symbol *key)
{
    return (x && key && x->key == key) ? 1 : 0;
}

void *hashtab_entry_forward(hashtab_entry *x, symbol *s, ...)
{
    if (!x || !s)
        return nullptr;
    ForwardArgs args;
    args.s = s;
    va_list ap;
    va_start(ap, s);
    for (int i = 0; i < 15; ++i)
        args.w[i] = va_arg(ap, void *);
    va_end(ap);
    args.w[15] = nullptr;
    forward_one(x, &args);
    return nullptr;
}

void *hashtab_entry_objfun(hashtab_entry *x, linklist_fun fun, void *data)
{
    if (!x || !fun || !x->value || !object_isobject(x->value))
        return nullptr;
    fun(x->value, data);
    return nullptr;
}

void hashtab_putback(void) { tyx::putback(s_hashtabs); }
