// The per-object extension: where it is kept, its named values and fast
// slots, per-object tables and instance methods; and the start-up and
// shut-down of the object system.
#include "tyx/obex.h"

#include <cstdarg>
#include <initializer_list>

#include "kernel/atoms/random_internal.h"
#include "kernel/attributes/attr_internal.h"
#include "kernel/console/post_internal.h"
#include "kernel/containers/containers_boot.h"
#include "kernel/containers/hashtab_internal.h"
#include "kernel/containers/linklist_internal.h"
#include "kernel/containers/multigraph_internal.h"
#include "kernel/containers/stringobject_internal.h"
#include "kernel/dictionaries/atomarray_internal.h"
#include "kernel/dictionaries/dictionary_internal.h"
#include "kernel/messages/inout_internal.h"
#include "kernel/objects/classes_hooks.h"
#include "kernel/objects/classes_internal.h"
#include "kernel/objects/obex_internal.h"
#include "kernel/objects/obex_pending.h"
#include "kernel/objects/putback.h"
#include "kernel/objects/registry_internal.h"
#include "kernel/objects/smallobjects_internal.h"
#include "kernel/symbols/symbols_internal.h"
#include "platform/putback.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/hashtab.h"
#include "tyx/inout.h"
#include "tyx/memory.h"
#include "tyx/post.h"
#include "tyx/random.h"
#include "tyx/registry.h"
#include "tyx/symbols.h"

#include <time.h>

// Gives an object an optional hashtab of named values, kept at an offset inside the object or in a
// container hung on its o_inlet. Lookups take that table as they find it, while storing a general
// value makes it through object_obex_enforce. A box or patcher stored before there is a table
// waits in the pending store, and object_obex_get later moves both into a new one. Instance
// methods and sticky tables are themselves named values in this table, so they follow the same
// path. No store makes a table or leaves a value waiting until obex_init has set the started flag.
void methodobject_registerclasses();

namespace {

// Whether the object system is up, and the class of the extensions' tables;
// the kernel's shut-down puts them back.
struct obex_state {
    // Set at the top of obex_init; object_obex_enforce and the box and patcher stores refuse to
    // work while it is false.
    bool started = false;
    // Made on first need by container_class(), so it stays null while no object has needed a
    // container.
    mclass *container_class = nullptr;
    hashtab *classinfo = nullptr; // the documentation of classes, by class name
};
obex_state s_obex;

constexpr int32_t kObexSlots = 7;
constexpr int32_t kMethodsSlots = 13;

symbol *sym(const char *s) { return gensym(s); }

enum class fast { none, attributes, patcher, box, time };

// Keys are compared by pointer, which works because gensym gives one symbol per name. A key that
// answers none lives in the table alone.
fast fast_slot(symbol *key)
{
    // Looked up on every extension access: the names are interned once.
    static symbol *const s_attributes = sym("attributes");
    static symbol *const s_patcher = sym("#P");
    static symbol *const s_box = sym("#B");
    static symbol *const s_time = sym("time");
    if (key == s_attributes)
        return fast::attributes;
    if (key == s_patcher)
        return fast::patcher;
    if (key == s_box)
        return fast::box;
    if (key == s_time)
        return fast::time;
    return fast::none;
}

// Answers null for fast::none, so callers test for that value before they dereference the result.
void **fast_ref(obex_data *d, fast f)
{
    switch (f) {
    case fast::attributes:
        return &d->attributes;
    case fast::patcher:
        return &d->patcher;
    case fast::box:
        return &d->box;
    case fast::time:
        return &d->time;
    default:
        return nullptr;
    }
}

// Valid only when c_obexoffset is above 0; callers check that first.
void **offset_ref(object *x, mclass *c)
{
    return reinterpret_cast<void **>(reinterpret_cast<char *>(x) + c->c_obexoffset);
}

// Whether objects of the class can carry an extension at all.
bool can_carry(mclass *c) { return c && (c->c_obexoffset > 0 || !c->c_tiny); }

mclass *container_class()
{
    if (!s_obex.container_class) {
        s_obex.container_class =
            class_new("obex_container", nullptr, (method)inlet_free, sizeof(inlet), nullptr, 0);
        if (s_obex.container_class) {
            // A tiny class without an offset cannot carry an extension, so a container never needs
            // a container of its own.
            s_obex.container_class->c_tiny = 1;
            class_register(nullptr, s_obex.container_class);
        }
    }
    return s_obex.container_class;
}

// The table and its data record in one block.
hashtab *make_obex()
{
    // The table starts with one reference and with notify marked unknown, which makes find_notify
    // look the method up the first time and keep the answer, even when that answer is null.
    hashtab *t = hashtab_new_withdata(kObexSlots, sizeof(obex_data));
    if (!t)
        return nullptr;
    auto *d = static_cast<obex_data *>(t->obexdata);
    d->notify = OBEX_NOTIFY_UNKNOWN;
    d->refcount = 1;
    return t;
}

void free_obex_data(hashtab *t)
{
    // Data made in one block with the table goes when the table is freed, so only a separately
    // allocated record is freed here. The pointer is cleared in both cases, so the table does not
    // keep a stale one.
    if (t->obexdata && !hashtab_data_inline(t))
        sysmem_freeptr(t->obexdata);
    t->obexdata = nullptr;
}

void free_obex_table(hashtab *t)
{
    if (!t)
        return;
    free_obex_data(t);
    freeobject(t);
}

namespace pending = tyx::obexpending;

// The slot of the waiting values a fast key names, or false for the others.
bool pending_slot(fast f, pending::slot *s)
{
    // Attributes and time are also stored as table entries, so they need a real table and cannot
    // wait.
    if (f != fast::box && f != fast::patcher)
        return false;
    *s = f == fast::box ? pending::slot::box : pending::slot::patcher;
    return true;
}

// The extension where it is kept, never made.
hashtab *made_obex(void *xv)
{
    auto *x = static_cast<object *>(xv);
    // Without o_messlist the object has no class to ask, so it counts as having no extension.
    if (!x || !x->o_messlist)
        return nullptr;
    mclass *c = object_class(x);
    if (!c)
        return nullptr;
    // The offset is tested before c_tiny because a tiny class may still reserve its own slot. Only
    // a class that is not tiny is read through o_inlet.
    if (c->c_obexoffset > 0)
        return static_cast<hashtab *>(*offset_ref(x, c));
    if (c->c_tiny)
        return nullptr;
    auto *first = reinterpret_cast<inlet *>(x->o_inlet);
    return first ? static_cast<hashtab *>(first->i_obex) : nullptr;
}

t_max_err place_obex(object *x, mclass *c, hashtab *obex);

// Makes the extension of an object whose box or patcher waits, holding
// them in its fast slots as if they had been stored there.
hashtab *make_from_pending(void *x)
{
    std::lock_guard<std::recursive_mutex> g(pending::lock());
    // Looked up again under the lock: another thread may have made the table between the caller's
    // unlocked test and this point, and a second one would compete with it.
    if (hashtab *t = made_obex(x))
        return t;
    void *box = nullptr, *patcher = nullptr;
    if (!pending::find_both(x, &box, &patcher))
        return nullptr;
    hashtab *t = make_obex();
    if (!t)
        return nullptr;
    auto *d = static_cast<obex_data *>(t->obexdata);
    d->box = box;
    d->patcher = patcher;
    // The table is placed before the waiting values are erased. A reader without the lock that no
    // longer finds a value waiting can then find the table instead; the other order would leave a
    // moment with neither. If placing fails, the values go on waiting.
    if (place_obex(static_cast<object *>(x), object_class(x), t) != 0) {
        free_obex_table(t);
        return nullptr;
    }
    pending::erase(x);
    return t;
}

// The methods table is an ordinary value under the key "methods". With make set, storing it also
// makes the extension if there is none; without it, a mere search leaves the object as it was.
hashtab *methods_of(void *x, bool make)
{
    void *t = nullptr;
    if (object_obex_lookup(x, sym("methods"), &t) == 0 && t)
        return static_cast<hashtab *>(t);
    if (!make)
        return nullptr;
    hashtab *m = hashtab_new(kMethodsSlots);
    if (!m)
        return nullptr;
    // The object owns the table only once it is stored, so a failed store frees it here.
    if (object_obex_store(x, sym("methods"), m) != 0) {
        freeobject(m);
        return nullptr;
    }
    return m;
}

} // namespace

t_atom_long obex_initialized(void) { return s_obex.started ? 1 : 0; }

// ---- where the extension is kept

hashtab *object_obex_get(void *x)
{
    // Unlike made_obex, this may create the table, but only for an object whose box or patcher
    // waits. When nothing waits anywhere, the lock is not taken.
    hashtab *t = made_obex(x);
    if (t || !pending::any())
        return t;
    return make_from_pending(x);
}

// Never makes an extension, so object_notify and find_notify can ask about an object without
// changing it.
obex_data *object_obex_data_made(void *x)
{
    hashtab *t = made_obex(x);
    return t ? static_cast<obex_data *>(t->obexdata) : nullptr;
}

// Lets object_notify reach the box of an object that has no extension yet. The box is set to null
// first, so it is defined even when the answer is 0.
t_atom_long object_obex_pendingbox(void *x, void **box)
{
    *box = nullptr;
    return pending::any() && pending::find(x, pending::slot::box, box) ? 1 : 0;
}

t_max_err object_obex_set(void *xv, hashtab *obex)
{
    auto *x = static_cast<object *>(xv);
    if (!x || !x->o_messlist)
        return TYX_ERR_INVALID_PTR;
    mclass *c = object_class(x);
    if (!c)
        return -1;
    // An extension still to be made counts as there: it is made first.
    if (hashtab *was = object_obex_get(x); was && was != obex)
        registry_extension_replaced(x);
    // The registry is told while the old table is still in place; after this call the object no
    // longer leads to it.
    return place_obex(x, c, obex);
}

namespace {

t_max_err place_obex(object *x, mclass *c, hashtab *obex)
{
    // A class with an offset takes whatever is given, null included, with no check for a table
    // already there. The container path below refuses to swap one table for another.
    if (c->c_obexoffset > 0) {
        *offset_ref(x, c) = obex;
        return 0;
    }
    if (c->c_tiny)
        return -1;
    if (!x->o_inlet) {
        // Clearing an object that has no container is already done, so none is made just to hold
        // null.
        if (!obex)
            return 0;
        mclass *cc = container_class();
        auto *box = cc ? static_cast<inlet *>(object_alloc(cc)) : nullptr;
        if (!box)
            return -1;
        // The container is an inlet with no receiver, selector or method; only its owner and
        // i_obex carry meaning.
        box->i_receiver = nullptr;
        box->i_owner = x;
        box->i_selector = nullptr;
        box->i_method = nullptr;
        box->i_next = nullptr;
        box->i_feeding = nullptr;
        box->i_obex = nullptr;
        x->o_inlet = reinterpret_cast<struct inlet *>(box);
    }
    auto *first = reinterpret_cast<inlet *>(x->o_inlet);
    auto *present = static_cast<hashtab *>(first->i_obex);
    // Storing null or the same table again is allowed; a different table is refused and the
    // present one stays.
    if (present && obex && present != obex) {
        error("object_obex_set_sneaky: already existing outlet object %s for %s",
              object_classname(present)->s_name, object_classname(x)->s_name);
        return -1;
    }
    first->i_obex = obex;
    return 0;
}

} // namespace

hashtab *object_obex_enforce(void *x)
{
    hashtab *t = object_obex_get(x);
    // The call above may already have made the table from waiting values, in which case it is used
    // as it is.
    if (t || !x)
        return t;
    if (!s_obex.started || !can_carry(object_class(x)))
        return nullptr;
    t = make_obex();
    if (!t)
        return nullptr;
    // The table belongs to the object only after it is placed; on failure it is still ours to
    // free.
    if (object_obex_set(x, t) != 0) {
        free_obex_table(t);
        return nullptr;
    }
    return t;
}

obex_data *object_obex_data(void *x)
{
    hashtab *t = object_obex_get(x);
    return t ? static_cast<obex_data *>(t->obexdata) : nullptr;
}

// Sets or clears the flag that makes object_notify tell the object itself before its clients. It
// does not make an extension for an object that has nothing waiting, and answers -1 then.
t_max_err object_obex_autostimulate_set(void *x, t_atom_long flag)
{
    obex_data *d = object_obex_data(x);
    if (!d)
        return -1;
    if (flag)
        d->flags |= OBEX_FLAG_SELFATTACHED;
    else
        d->flags &= ~OBEX_FLAG_SELFATTACHED;
    return 0;
}

// ---- named values

t_max_err object_obex_lookup(void *x, symbol *key, void **value)
{
    if (value)
        *value = nullptr;
    if (!value)
        return -1;
    fast f = fast_slot(key);
    // Asks for the table without making one, so looking up a box that still waits does not use up
    // the saving of having no extension.
    hashtab *t = made_obex(x);
    pending::slot s;
    if (!t && pending_slot(f, &s) && pending::any()) {
        if (pending::find(x, s, value))
            return 0;
        t = made_obex(x); // made meanwhile from what waited
    }
    if (!t)
        return -1;
    // Fast keys are answered from the data record and the table is not searched. An empty slot
    // counts as not found: the value is null and the answer is -1.
    if (f != fast::none) {
        auto *d = static_cast<obex_data *>(t->obexdata);
        *value = d ? *fast_ref(d, f) : nullptr;
        return *value ? 0 : -1;
    }
    return hashtab_lookup(t, key, value);
}

t_max_err object_obex_storeflags(void *x, symbol *key, void *value, t_atom_long flags)
{
    fast f = fast_slot(key);
    pending::slot s;
    // Box and patcher go only into the fast slot or the pending store, never into the table, so
    // flags has no effect on them. The lock covers both the test and the store; otherwise
    // make_from_pending could place a table in between and the new value would be left waiting
    // behind it.
    if (pending_slot(f, &s)) {
        // The box and patcher wait for an extension that something else
        // makes; an extension already there takes them at once.
        std::lock_guard<std::recursive_mutex> g(pending::lock());
        if (hashtab *t = made_obex(x)) {
            if (auto *d = static_cast<obex_data *>(t->obexdata))
                *fast_ref(d, f) = value;
            return 0;
        }
        if (!x || !s_obex.started || !can_carry(object_class(x)))
            return -1;
        return pending::store(x, s, value) ? 0 : -1;
    }
    hashtab *t = object_obex_enforce(x);
    if (!t)
        return -1;
    // Attributes and time are held twice: as an entry in the table, with the flags, and in the
    // fast slot that lookups read.
    t_max_err err = hashtab_storeflags(t, key, value, flags);
    // A value the table did not take must not be left in its fast slot.
    if (f != fast::none && err == 0)
        if (auto *d = static_cast<obex_data *>(t->obexdata))
            *fast_ref(d, f) = value;
    return err;
}

t_max_err object_obex_store(void *x, symbol *key, void *value)
{
    return object_obex_storeflags(x, key, value, 0);
}

t_max_err object_obex_chuck(void *x, symbol *key)
{
    // A table still to be made has no keys to chuck.
    hashtab *t = made_obex(x);
    if (!t)
        return -1;
    fast f = fast_slot(key);
    if (f == fast::patcher || f == fast::box)
        return hashtab_chuckkey(t, key);
    t_max_err err = hashtab_chuckkey(t, key);
    // the table no longer holds the value, so neither does its fast slot
    if (f != fast::none && err == 0)
        if (auto *d = static_cast<obex_data *>(t->obexdata))
            *fast_ref(d, f) = nullptr;
    return err;
}

void object_obex_dumpout(void *x, symbol *s, t_atom_long argc, atom *argv)
{
    void *out = nullptr;
    if (object_obex_lookup(x, TYX_SYM("dumpout"), &out) != 0 || !out)
        return;
    // The count is limited to what int16_t holds, since a plain cast would wrap: 40000 is sent as
    // 32767, not as -25536, and a negative count as 0.
    outlet_anything(static_cast<outlet *>(out), s,
                    static_cast<int16_t>(argc > 32767 ? 32767 : (argc < 0 ? 0 : argc)), argv);
}

void object_obex_free(void *x)
{
    // Uses made_obex so that no table is made from waiting values just to be freed. Without a
    // table, erasing what waits is all there is to do, and it keeps a later object at the same
    // address from finding it.
    hashtab *t = made_obex(x);
    if (!t) {
        pending::erase(x);
        return;
    }
    // Anything that is not a hashtab is reported and left alone, because freeing it as one would
    // corrupt memory.
    if (!object_isobject(t) || object_class(t) != hashtab_class()) {
        bug("object_obex_free: %lx: bad obex object",
            static_cast<unsigned long>(reinterpret_cast<uintptr_t>(t)));
        return;
    }
    // The dumpout outlet, the patcher and the box are not the table's to free, so their entries
    // are taken out before the table goes.
    hashtab_chuckkey(t, TYX_SYM("dumpout"));
    hashtab_chuckkey(t, TYX_SYM("#P"));
    hashtab_chuckkey(t, TYX_SYM("#B"));
    free_obex_data(t);
    // clear the pointer first: values freed with the table must not find it
    mclass *c = object_class(x);
    // The same choice of place as in made_obex. A container stays on o_inlet and only its i_obex
    // is cleared.
    if (c && c->c_obexoffset > 0)
        *offset_ref(static_cast<object *>(x), c) = nullptr;
    else if (auto *first = reinterpret_cast<inlet *>(static_cast<object *>(x)->o_inlet))
        first->i_obex = nullptr;
    freeobject(t);
}

// ---- per-object tables

t_max_err object_sticky(void *x, symbol *table, symbol *key, void *value)
{
    // All four arguments are required, so a null value cannot be stored this way. The sub-table is
    // made on the first store under its name and belongs to the extension from then on.
    if (!x || !table || !key || !value)
        return TYX_ERR_INVALID_PTR;
    void *sub = nullptr;
    if (object_obex_lookup(x, table, &sub) != 0 || !sub) {
        hashtab *t = hashtab_new(0);
        if (!t)
            return -1;
        if (object_obex_store(x, table, t) != 0) {
            freeobject(t);
            return -1;
        }
        sub = t;
    }
    return hashtab_store(static_cast<hashtab *>(sub), key, value);
}

t_max_err object_sticky_clear(void *x, symbol *table, symbol *key)
{
    if (!x || !table)
        return TYX_ERR_INVALID_PTR;
    void *sub = nullptr;
    if (object_obex_lookup(x, table, &sub) != 0 || !sub)
        return -1;
    // A null key and the name "all" both mean the whole sub-table, which is then deleted from the
    // extension itself; any other key removes one entry.
    if (key && key != sym("all"))
        return hashtab_delete(static_cast<hashtab *>(sub), key);
    hashtab *t = object_obex_get(x);
    return t ? hashtab_delete(t, table) : -1;
}

// ---- instance methods

t_max_err(object_addmethod)(void *x, method m, const char *sel, ...)
{
    // The parentheses round the name in the definition would keep a function-like macro of that
    // name from expanding there.
    if (!x)
        return TYX_ERR_INVALID_PTR;
    messlist e;
    e.m_sym = sel ? gensym(sel) : nullptr;
    e.m_fun = m;
    va_list ap;
    va_start(ap, sel);
    // The first type is read unconditionally, so a caller must pass at least one argument after
    // sel.
    int first = va_arg(ap, int);
    tyx::classes::read_types(e.m_type, 7, first, ap);
    va_end(ap);
    void *mob = method_object_new_messlist(&e);
    if (!mob)
        return -1;
    void *sticky = nullptr;
    // Values kept with object_sticky under "sticky_method" are applied to the new method object
    // before it is stored, so it is complete when a lookup can first find it.
    if (object_obex_lookup(x, sym("sticky_method"), &sticky) == 0 && sticky)
        tyx::hooks::apply_sticky(mob, static_cast<hashtab *>(sticky));
    // On success the object's methods table holds the method object; on failure it is freed here,
    // because object_addmethod_object leaves it with its caller.
    t_max_err err = object_addmethod_object(x, mob);
    if (err != 0)
        freeobject(mob);
    return err;
}

t_max_err object_addmethod_object(void *x, void *mob)
{
    if (!x || !mob)
        return TYX_ERR_INVALID_PTR;
    symbol *name = method_object_getname(mob);
    if (!name)
        return TYX_ERR_INVALID_PTR;
    hashtab *t = methods_of(x, true);
    if (!t)
        return -1;
    return hashtab_store(t, name, mob);
}

t_max_err object_chuckmethod(void *x, symbol *s)
{
    if (!x || !s)
        return TYX_ERR_INVALID_PTR;
    hashtab *t = methods_of(x, false);
    return t ? hashtab_chuckkey(t, s) : -1;
}

t_max_err object_deletemethod(void *x, symbol *s)
{
    if (!x || !s)
        return TYX_ERR_INVALID_PTR;
    hashtab *t = methods_of(x, false);
    return t ? hashtab_delete(t, s) : -1;
}

void *object_getmethod_object(void *x, symbol *s)
{
    if (!x || !s)
        return nullptr;
    // The object's own methods come first, so one of them hides a class method of the same name.
    // The search makes no table.
    if (hashtab *t = methods_of(x, false)) {
        void *mob = nullptr;
        if (hashtab_lookup(t, s, &mob) == 0 && mob)
            return mob;
    }
    return class_getmethod_object(object_class(x), s);
}

// ---- the documentation of classes

void object_refpage_init(void)
{
    if (!s_obex.classinfo)
        s_obex.classinfo = hashtab_new(0);
}

// The options object keeps texts read from the reference pages; they go
// with the table.
void object_refpage_free(void)
{
    if (s_obex.classinfo) {
        object_free(s_obex.classinfo);
        // Cleared so that object_refpage_init can make a new table and object_refpage_classinfo
        // does not hand out a freed one.
        s_obex.classinfo = nullptr;
    }
    // Done only when an object is bound to the symbol.
    if (void *options = sym("tyx")->s_thing)
        object_method(options, sym("killjargon"));
}

hashtab *object_refpage_classinfo(void) { return s_obex.classinfo; }

// ---- start-up and shut-down

void obex_init(void)
{
    if (s_obex.started)
        return;
    // Set before anything else, because the set-up below may store values on objects and
    // object_obex_enforce refuses while it is false.
    s_obex.started = true;

    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // The seed is the monotonic time in milliseconds, cut to 31 bits so it is never negative: 5 s
    // and 250000000 ns give 5250, and 2147483648 ms wraps to 0.
    rand_setseed(static_cast<t_atom_long>((ts.tv_sec * 1000 + ts.tv_nsec / 1000000) & 0x7fffffff));
    (void)rerand();

    for (const char *s : {"runtime_architecture", "CFM", "default", "object_clone", "methods",
                          "stdargs", "all", "time"})
        gensym(s);

    containers_boot();
    // Classes are registered only after the namespaces are there; if that fails, none of the steps
    // below run.
    if (class_namespaces_init() != 0)
        return;
    class_register(nullptr, linklist_class());
    class_register(nullptr, hashtab_class());
    class_register(nullptr, hashtab_entry_class());
    registry_init();

    atomarray_init();
    attr_init();
    methodobject_registerclasses();
    registry_initclasses();
    string_initclass();
    dictionary_initclass();
    obex_tester_init();
    object_refpage_init();
    quickmap_initclass();
    symobject_initclass();
    multigraph_init();
}

void obex_shutdown(void) { object_refpage_free(); }

void obex_putback(void)
{
    // The record here and the values still waiting are put back together, since both describe the
    // objects of the same run.
    tyx::putback(s_obex);
    pending::putback();
}
