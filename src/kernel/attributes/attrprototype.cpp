// The class prototype: the defaults of a class's attributes gathered in one
// read-only dictionary when the class is registered, and clones of it for new
// instances.
#include <atomic>

#include "kernel/attributes/attr_internal.h"
#include "kernel/dictionaries/dictionary_internal.h"
#include "kernel/objects/putback.h"
#include "platform/putback.h"
#include "tyx/classes.h"
#include "tyx/hashtab.h"
#include "tyx/memory.h"
#include "tyx/symbols.h"

using namespace tyx::attrs;

namespace {

// What the object defaults registered; the kernel's shut-down puts it back.
struct prototype_hooks {
    std::atomic<defaults_register_fn> defaults_register{nullptr};
};
prototype_hooks s_prototypehooks;

// The value of the attribute's own attribute of that name, into the
// prototype under the attribute's name: one value as an atom, more as an
// atom array. False when the attribute has no such attribute.
bool append_meta(dictionary *&proto, mclass *c, symbol *key, void *attr, symbol *meta)
{
    if (!object_attr_get(attr, meta))
        return false;
    t_atom_long count = 0;
    atom *atoms = nullptr;
    if (get_value(attr, meta, &count, &atoms) == 0 && count > 0 && atoms) {
        if (!proto)
            proto = dictionary_prototypefromclass(c);
        if (proto) {
            if (count == 1)
                dictionary_appendatom(proto, key, atoms);
            else
                dictionary_appendatoms(proto, key, count, atoms);
        }
    }
    if (atoms)
        sysmem_freeptr(atoms);
    return true;
}

} // namespace

namespace tyx::attrs {

defaults_register_fn set_defaults_register(defaults_register_fn fn)
{
    return s_prototypehooks.defaults_register.exchange(fn, std::memory_order_acq_rel);
}

} // namespace tyx::attrs

t_max_err class_buildprototype(mclass *c)
{
    static symbol *const s_default = gensym("default");
    static symbol *const s_defaultname = gensym("defaultname");
    if (!c || !c->c_attributes)
        return 0;
    t_atom_long n = 0;
    symbol **keys = nullptr;
    hashtab_getkeys(c->c_attributes, &n, &keys);
    dictionary *proto = nullptr;
    for (t_atom_long i = 0; i < n; ++i) {
        void *attr = class_attr_get(c, keys[i]);
        if (!attr || append_meta(proto, c, keys[i], attr, s_default))
            continue;
        if (append_meta(proto, c, keys[i], attr, s_defaultname))
            if (auto reg = s_prototypehooks.defaults_register.load(std::memory_order_acquire))
                reg(c, attr);
    }
    if (keys)
        sysmem_freeptr(keys);
    return 0;
}

dictionary *class_cloneprototype(mclass *c)
{
    static symbol *const s_prototype = gensym("prototype");
    auto *proto = c ? static_cast<dictionary *>(class_extra_lookup(c, s_prototype)) : nullptr;
    dictionary *d = proto ? dictionary_clone(proto) : dictionary_new();
    if (d)
        dictionary_readonly(d, 1);
    return d;
}

void attrprototype_putback(void) { tyx::putback(s_prototypehooks); }
