// Attributes through objects: finding an object's attribute, its accessor and
// the object that holds the value; reading and writing by name, with the
// object box passing on what it lacks and the "attr_modified" notice; adding
// and removing attributes; the "get" dump; values of whole objects; and the
// hooks through which class registration and dispatch reach all this.
#include <cstring>
#include <string>

#include "kernel/attributes/attr_internal.h"
#include "kernel/messages/callthunks.h"
#include "kernel/objects/classes_hooks.h"
#include "kernel/objects/classes_internal.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/hashtab.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/registry.h"
#include "tyx/symbols.h"

using namespace tyx::attrs;

namespace {

using hook_get_fn = void *(*)(void *x, symbol *name);
using hook_names_fn = t_max_err (*)(void *x, t_atom_long *count, symbol ***names);
using dumpout_fn = void (*)(void *x, symbol *name, t_atom_long count, atom *atoms);

const method kNoHook = reinterpret_cast<method>(static_cast<intptr_t>(-1));

// A class's "attr_get", "attr_gettarget" or "attr_getnames" method, looked
// up once and remembered in the class record (or remembered as absent).
method class_hook(void *x, method mclass::*slot, const char *selector)
{
    mclass *c = object_class(x);
    if (!c)
        return nullptr;
    method m = __atomic_load_n(&(c->*slot), __ATOMIC_ACQUIRE);
    if (!m) {
        m = zgetfn(x, gensym(selector));
        if (!m)
            m = kNoHook;
        __atomic_store_n(&(c->*slot), m, __ATOMIC_RELEASE);
    }
    return m == kNoHook ? nullptr : m;
}

bool is_object_box(void *x)
{
    static symbol *const s_newobj = gensym("newobj");
    return object_classname(x) == s_newobj;
}

// The attribute of that name and the object that has it: x itself, or the
// object an object box holds when the box lacks the attribute.
void *find_with_owner(void *x, symbol *name, void **owner)
{
    *owner = x;
    void *attr = object_attr_get(x, name);
    if (!attr && is_object_box(x)) {
        auto *inner = tyx::hooks::box_object(static_cast<object *>(x));
        if (inner && inner != x) {
            attr = object_attr_get(inner, name);
            *owner = inner;
        }
    }
    return attr;
}

symbol *attr_name_of(symbol *sel, bool *isget)
{
    *isget = std::strncmp(sel->s_name, "get", 3) == 0;
    return *isget ? gensym(sel->s_name + 3) : sel;
}

bool has_name(void *attr)
{
    symbol *n = ask_name(attr);
    return n && n->s_name[0];
}

t_atom_long low_word(void *r) { return static_cast<t_atom_long>(reinterpret_cast<intptr_t>(r)); }

// The static entries typed dispatch hands out for an attribute accessor: the
// function then receives the selector that was sent.
messlist *getter_entry()
{
    static messlist e = {gensym("object_attr_getdump"), TYX_METHOD(object_attr_getdump), {A_GIMME}};
    return &e;
}

messlist *setter_entry()
{
    static messlist e = {
        gensym("object_attr_setvalueof"), TYX_METHOD(object_attr_setvalueof), {A_GIMME}};
    return &e;
}

tyx::hooks::accessor typed_accessor(object *x, symbol *s, messlist **entry)
{
    static symbol *const s_usercanget = gensym("usercanget");
    static symbol *const s_usercanset = gensym("usercanset");
    *entry = nullptr;
    void *attr = nullptr;
    t_atom_long isget = 0;
    if (!object_attr_method(x, s, &attr, &isget) || !attr)
        return tyx::hooks::accessor::none;
    if (!ask_flag(attr, isget ? s_usercanget : s_usercanset))
        return tyx::hooks::accessor::refused;
    *entry = isget ? getter_entry() : setter_entry();
    return tyx::hooks::accessor::allowed;
}

method raw_accessor(object *x, symbol *s, void **attr, bool *is_setter)
{
    t_atom_long isget = 0;
    method m = object_attr_method(x, s, attr, &isget);
    *is_setter = m && !isget;
    if (!m)
        *attr = nullptr;
    return m;
}

void build_prototype(mclass *c) { class_buildprototype(c); }

void apply_sticky(void *target, hashtab *sticky) { object_attrhash_apply(target, sticky); }

t_max_err add_to(hashtab *t, void *attr, hashtab *sticky)
{
    if (sticky)
        object_attrhash_apply(attr, sticky);
    return hashtab_store(t, ask_name(attr), attr);
}

} // namespace

void attr_registerhooks(void)
{
    tyx::hooks::set_typed_accessor(typed_accessor);
    tyx::hooks::set_raw_accessor(raw_accessor);
    tyx::hooks::set_build_prototype(build_prototype);
    tyx::hooks::set_apply_sticky(apply_sticky);
}

void *object_attr_get(void *x, symbol *name)
{
    mclass *c = tyx::classes::is_valid(x) ? object_class(x) : nullptr;
    if (!c || !name)
        return nullptr;
    if (hashtab *t = instance_table(x, false)) {
        void *a = nullptr;
        if (hashtab_lookup(t, name, &a) == 0 && a)
            return a;
    }
    if (void *a = class_attr_get(c, name))
        return a;
    if (method hook = class_hook(x, &mclass::c_attr_get, "attr_get"))
        return tyx::thunks::fn_cast<hook_get_fn>(hook)(x, name);
    return nullptr;
}

t_max_err object_attr_getnames(void *x, t_atom_long *count, symbol ***names)
{
    if (!count || !names)
        return TYX_ERR_INVALID_PTR;
    *count = 0;
    *names = nullptr;
    mclass *c = tyx::classes::is_valid(x) ? object_class(x) : nullptr;
    if (!c)
        return TYX_ERR_INVALID_PTR;
    if (c->c_flags & CLASS_FLAG_NOATTRIBUTES)
        return 0;
    if (method hook = class_hook(x, &mclass::c_attr_getnames, "attr_getnames"))
        return tyx::thunks::fn_cast<hook_names_fn>(hook)(x, count, names);

    t_atom_long nc = 0, ni = 0;
    symbol **ck = nullptr, **ik = nullptr;
    if (c->c_attributes)
        hashtab_getkeys(c->c_attributes, &nc, &ck);
    if (hashtab *t = instance_table(x, false))
        hashtab_getkeys(t, &ni, &ik);
    t_max_err err = 0;
    if (nc + ni > 0) {
        auto *all = static_cast<symbol **>(
            sysmem_newptr((nc + ni) * static_cast<t_atom_long>(sizeof(symbol *))));
        if (all) {
            t_atom_long n = 0;
            for (t_atom_long i = 0; i < nc; ++i)
                all[n++] = ck[i];
            for (t_atom_long i = 0; i < ni; ++i)
                if (!class_attr_get(c, ik[i]))
                    all[n++] = ik[i];
            *count = n;
            *names = all;
        } else {
            err = TYX_ERR_OUT_OF_MEMORY;
        }
    }
    if (ck)
        sysmem_freeptr(ck);
    if (ik)
        sysmem_freeptr(ik);
    return err;
}

void *object_attr_gettarget(void *x, symbol *name)
{
    if (method hook = class_hook(x, &mclass::c_attr_gettarget, "attr_gettarget"))
        return tyx::thunks::fn_cast<hook_get_fn>(hook)(x, name);
    return x;
}

method class_attr_method(mclass *c, symbol *sel, void **attr, t_atom_long *isget)
{
    if (attr)
        *attr = nullptr;
    if (isget)
        *isget = 0;
    if (!c || !sel)
        return nullptr;
    bool getter = false;
    symbol *name = attr_name_of(sel, &getter);
    void *a = class_attr_get(c, name);
    if (!a)
        return nullptr;
    if (attr)
        *attr = a;
    if (isget)
        *isget = getter;
    return ask_method(a, getter);
}

method object_attr_method(void *x, symbol *sel, void **attr, t_atom_long *isget)
{
    if (attr)
        *attr = nullptr;
    if (isget)
        *isget = 0;
    mclass *c = tyx::classes::is_valid(x) ? object_class(x) : nullptr;
    if (!c || !sel || (c->c_flags & CLASS_FLAG_NOATTRIBUTES))
        return nullptr;
    if (method m = class_attr_method(c, sel, attr, isget))
        return m;
    hashtab *t = instance_table(x, false);
    if (!t)
        return nullptr;
    bool getter = false;
    symbol *name = attr_name_of(sel, &getter);
    void *a = nullptr;
    if (hashtab_lookup(t, name, &a) != 0 || !a)
        return nullptr;
    if (attr)
        *attr = a;
    if (isget)
        *isget = getter;
    return ask_method(a, getter);
}

t_max_err object_attr_getvalueof(void *x, symbol *name, t_atom_long *count, atom **atoms)
{
    if (!x || !count || !atoms)
        return -1;
    void *owner = nullptr;
    void *attr = find_with_owner(x, name, &owner);
    method getter = attr ? ask_method(attr, true) : nullptr;
    if (!getter)
        return -1;
    return call_getter(getter, object_attr_gettarget(owner, name), attr, count, atoms);
}

t_max_err object_attr_setvalueof(void *x, symbol *name, t_atom_long count, atom *atoms)
{
    static symbol *const s_modified = gensym("attr_modified");
    if (!x)
        return -1;
    void *owner = nullptr;
    void *attr = find_with_owner(x, name, &owner);
    method setter = attr ? ask_method(attr, false) : nullptr;
    if (!setter)
        return -1;
    t_max_err err = call_setter(setter, object_attr_gettarget(owner, name), attr, count, atoms);
    // Clients of the box hear of a change made through it.
    object_notify(x, s_modified, attr);
    return err;
}

t_atom_long object_attr_usercanget(void *x, symbol *name)
{
    static symbol *const s = gensym("usercanget");
    void *attr = object_attr_get(x, name);
    return attr ? ask_flag(attr, s) : 0;
}

t_atom_long object_attr_usercanset(void *x, symbol *name)
{
    static symbol *const s = gensym("usercanset");
    void *attr = object_attr_get(x, name);
    return attr ? ask_flag(attr, s) : 0;
}

void object_attr_getdump(void *x, symbol *sel, t_atom_long, atom *)
{
    static symbol *const s_dumpout = gensym("dumpout");
    if (!x || !sel || std::strlen(sel->s_name) < 3)
        return;
    method dump = zgetfn(x, s_dumpout);
    if (!dump)
        return;
    symbol *name = gensym(sel->s_name + 3);
    t_atom_long count = 0;
    atom *atoms = nullptr;
    if (get_value(x, name, &count, &atoms) == 0)
        tyx::thunks::fn_cast<dumpout_fn>(dump)(x, name, count, atoms);
    if (atoms)
        sysmem_freeptr(atoms);
}

t_max_err object_attr_dumpout(void *x, symbol *sel)
{
    static symbol *const s_dumpout = gensym("dumpout");
    if (!x || !sel || std::strlen(sel->s_name) <= 3 || std::strncmp(sel->s_name, "get", 3) != 0)
        return -1;
    symbol *name = gensym(sel->s_name + 3);
    t_atom_long count = 0;
    atom *atoms = nullptr;
    if (get_value(x, name, &count, &atoms) != 0) {
        if (atoms)
            sysmem_freeptr(atoms);
        return -1;
    }
    object_method(x, s_dumpout, name, static_cast<intptr_t>(count), atoms);
    if (atoms)
        sysmem_freeptr(atoms);
    return 0;
}

t_max_err class_dumpout_wrap(mclass *c)
{
    static symbol *const s_usercanget = gensym("usercanget");
    if (!c || !c->c_attributes)
        return -1;
    t_atom_long n = 0;
    symbol **keys = nullptr;
    hashtab_getkeys(c->c_attributes, &n, &keys);
    for (t_atom_long i = 0; i < n; ++i) {
        void *attr = class_attr_get(c, keys[i]);
        if (attr && ask_flag(attr, s_usercanget)) {
            std::string sel = std::string("get") + keys[i]->s_name;
            class_addmethod(c, TYX_METHOD(object_attr_dumpout), sel.c_str(), A_GIMME, 0);
        }
    }
    if (keys)
        sysmem_freeptr(keys);
    return 0;
}

t_max_err class_addattr(mclass *c, void *attr)
{
    static symbol *const s_sticky = gensym("sticky_attr");
    if (!c || !attr || !has_name(attr))
        return TYX_ERR_INVALID_PTR;
    if (!c->c_attributes && !(c->c_attributes = hashtab_new(0)))
        return -1;
    return add_to(c->c_attributes, attr, static_cast<hashtab *>(class_extra_lookup(c, s_sticky)));
}

t_max_err object_addattr(void *x, void *attr)
{
    static symbol *const s_sticky = gensym("sticky_attr");
    if (!x || !attr || !has_name(attr))
        return TYX_ERR_INVALID_PTR;
    hashtab *t = instance_table(x, true);
    if (!t)
        return -1;
    void *sticky = nullptr;
    object_obex_lookup(x, s_sticky, &sticky);
    return add_to(t, attr, static_cast<hashtab *>(sticky));
}

t_max_err object_chuckattr(void *x, symbol *name)
{
    if (!x || !name)
        return TYX_ERR_INVALID_PTR;
    hashtab *t = instance_table(x, false);
    return t ? hashtab_chuckkey(t, name) : -1;
}

t_max_err object_deleteattr(void *x, symbol *name)
{
    if (!x || !name)
        return TYX_ERR_INVALID_PTR;
    hashtab *t = instance_table(x, false);
    return t ? hashtab_delete(t, name) : -1;
}

t_max_err object_attrhash_apply(void *x, hashtab *table)
{
    if (!x || !table)
        return 0;
    // A sticky table holds a few entries (a flag or a category): their keys
    // fit an array on the stack; a fuller table is read into one of its own.
    constexpr t_atom_long kFew = 8;
    symbol *few[kFew];
    t_atom_long n = kFew;
    symbol **keys = few;
    hashtab_getkeys(table, &n, &keys);
    if (n == kFew) {
        n = 0;
        keys = nullptr;
        hashtab_getkeys(table, &n, &keys);
    }
    for (t_atom_long i = 0; i < n; ++i) {
        void *attr = nullptr;
        if (hashtab_lookup(table, keys[i], &attr) != 0 || !attr)
            continue;
        if (void *copy = object_clone(attr))
            if (object_addattr(x, copy) != 0)
                object_free(copy);
    }
    if (keys && keys != few)
        sysmem_freeptr(keys);
    return 0;
}

t_max_err object_getvalueof(void *x, t_atom_long *count, atom **atoms)
{
    static symbol *const s = gensym("getvalueof");
    if (!x || !count || !atoms)
        return TYX_ERR_INVALID_PTR;
    return low_word(object_method(x, s, count, atoms));
}

t_max_err object_setvalueof(void *x, t_atom_long count, atom *atoms)
{
    static symbol *const s = gensym("setvalueof");
    if (!x || !atoms || count <= 0)
        return TYX_ERR_INVALID_PTR;
    return low_word(object_method(x, s, static_cast<intptr_t>(count), atoms));
}
