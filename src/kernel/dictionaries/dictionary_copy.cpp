// Copies of dictionaries: clones, unique and listed entries, the class
// prototype, and class defaults with the object defaults over them.
#include "kernel/dictionaries/dictionary_internal.h"

#include <atomic>

#include "kernel/dictionaries/atomarray_internal.h"
#include "kernel/objects/putback.h"
#include "kernel/symbols/symbols_internal.h"
#include "platform/putback.h"
#include "tyx/atoms.h"
#include "tyx/classes.h"
#include "tyx/obex.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

namespace {

// What the object defaults registered; the kernel's shut-down puts it back.
struct defaults_hook {
    std::atomic<dictionary_defaults_query> query{nullptr};
};
defaults_hook s_defaultshook;

const char *class_text(void *o) { return o ? object_classname(o)->s_name : "<NULL>"; }

// Stores a copy of the value under the key: plain values as they are,
// references again as references, owned objects as clones; an object that
// cannot be cloned is reported by its caller's name and stored as null.
void copy_value(dictionary *dst, symbol *key, const atom &value, int32_t flags, const char *who,
                bool clone_references = false)
{
    if (value.a_type != A_OBJ) {
        dictionary_appendatom(dst, key, &value);
        return;
    }
    void *o = value.a_w.w_obj;
    if ((flags & kDictionaryRefFlags) && !clone_references) {
        dictionary_appendobject_flags(dst, key, static_cast<object *>(o), flags);
        return;
    }
    void *copy = o ? object_clone(o) : nullptr;
    if (!copy)
        cpost("%s: non-clonable entity for key %s; class is %s\n", who, key ? key->s_name : "",
              class_text(o));
    if (dictionary_appendobject(dst, key, static_cast<object *>(copy)) != 0 && copy) {
        atom lost{};
        atom_setobj(&lost, copy);
        tyx::values::free_owned(&lost);
    }
}

// The entries of a dictionary in the order of storing, for a visit that may
// change other dictionaries.
template <class F> void each_entry(dictionary *d, F fn)
{
    if (!d || !d->entries)
        return;
    linklist_funall(
        d->entries,
        [](void *e, void *f) -> t_atom_long {
            (*static_cast<F *>(f))(static_cast<dictionary_entry *>(e));
            return 0;
        },
        &fn);
}

} // namespace

void dictionary_setdefaultsquery(dictionary_defaults_query query)
{
    s_defaultshook.query.store(query, std::memory_order_release);
}

dictionary *dictionary_clone(dictionary *d)
{
    if (!d)
        return nullptr;
    dictionary *c = dictionary_new();
    if (!c)
        return nullptr;
    each_entry(d, [c](dictionary_entry *e) {
        copy_value(c, e->key, e->value, e->flags, "dictionary_clone_cb");
    });
    return c;
}

t_max_err dictionary_copyunique(dictionary *dst, dictionary *src)
{
    if (!dst || !src || dst == src)
        return 0;
    each_entry(src, [dst](dictionary_entry *e) {
        if (!dictionary_findentry(dst, e->key))
            copy_value(dst, e->key, e->value, e->flags, "dictionary_copyunique_cb");
    });
    return 0;
}

t_max_err dictionary_copyentries(dictionary *src, dictionary *dst, symbol **keys)
{
    if (!src || !dst || !keys || src == dst)
        return 0;
    each_entry(src, [dst, keys](dictionary_entry *e) {
        for (symbol **k = keys; *k; ++k)
            if (*k == e->key) {
                copy_value(dst, e->key, e->value, e->flags, "dictionary_clone_cb");
                return;
            }
    });
    return 0;
}

dictionary *dictionary_prototypefromclass(mclass *c)
{
    if (!c)
        return nullptr;
    symbol *key = TYX_SYM("prototype");
    if (void *p = class_extra_lookup(c, key))
        return static_cast<dictionary *>(p);
    dictionary *d = dictionary_new();
    if (!d)
        return nullptr;
    dictionary_readonly(d, 1);
    if (class_extra_store(c, key, d) != 0) {
        object_free(d);
        return nullptr;
    }
    return d;
}

t_max_err dictionary_copyunique_defaults(dictionary *d, mclass *c)
{
    if (!d || !c)
        return 0;
    auto *proto = static_cast<dictionary *>(class_extra_lookup(c, TYX_SYM("prototype")));
    if (!proto || proto == d)
        return 0;
    dictionary_defaults_query query = s_defaultshook.query.load(std::memory_order_acquire);
    symbol *classname = class_nameget(c);
    each_entry(proto, [&](dictionary_entry *e) {
        if (dictionary_findentry(d, e->key))
            return;
        atom value = e->value;
        atom fromdefaults{};
        // The defaults answer one atom: an entry of several values (a
        // colour) keeps the class's, rather than be cut to its first.
        if (query && e->value.a_type != A_OBJ && query(classname, e->key, &fromdefaults) == 0)
            value = fromdefaults;
        // Defaults are the instance's own: even a reference is cloned.
        copy_value(d, e->key, value, e->flags, "dictionary_copyunique_defaults_cb", true);
    });
    return 0;
}

void dictionarycopy_putback(void) { tyx::putback(s_defaultshook); }
