// Per-class commands: a handler and an optional enabler stored by command name
// in two tables of the class, the handler also reachable as a method.
#include "kernel/attributes/attr_internal.h"
#include "kernel/containers/hashtab_internal.h"
#include "kernel/messages/callthunks.h"
#include "tyx/classes.h"
#include "tyx/hashtab.h"
#include "tyx/linklist.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

namespace {

using enabler_fn = t_atom_long (*)(void *x, symbol *name);

constexpr int32_t kCommandSlots = 59;

symbol *sym_commands()
{
    static symbol *const s = gensym("commandtab");
    return s;
}

symbol *sym_enablers()
{
    static symbol *const s = gensym("enablertab");
    return s;
}

// The class's table of that name, made (read-only) when make is set.
hashtab *table(mclass *c, symbol *key, bool make)
{
    // Each class keeps its tables among its extras, under the key given, so both kinds share this
    // code. A null class gives null.
    auto *t = c ? static_cast<hashtab *>(class_extra_lookup(c, key)) : nullptr;
    if (t || !make || !c)
        return t;
    t = hashtab_new(kCommandSlots);
    if (!t)
        return nullptr;
    // Functions, not objects: never freed with the table.
    hashtab_flags(t, OBJ_FLAG_DATA);
    hashtab_readonly(t, 1);
    // A table the class did not take would be lost, so it is freed and the caller sees the same
    // null as for a failed allocation.
    if (class_extra_store(c, key, t) != 0) {
        object_free(t);
        return nullptr;
    }
    return t;
}

t_max_err lookup(void *x, symbol *key, symbol *name, method *fn)
{
    // Cleared first, so a failed lookup never leaves an old pointer behind. fn may be null when
    // only the existence matters.
    if (fn)
        *fn = nullptr;
    // Asks without making, so a class with no commands stays without tables.
    hashtab *t = table(x ? object_class(x) : nullptr, key, false);
    void *f = nullptr;
    if (!t || !name || hashtab_lookup(t, name, &f) != 0 || !f)
        return -1;
    if (fn)
        *fn = reinterpret_cast<method>(f);
    return 0;
}

} // namespace

t_max_err class_addcommand(mclass *c, method handler, method enabler, method fun, const char *name)
{
    if (!c || !name)
        return TYX_ERR_INVALID_PTR;
    hashtab *commands = table(c, sym_commands(), true);
    hashtab *enablers = table(c, sym_enablers(), true);
    // Checked before anything is registered, so a failure here leaves no method without its table
    // entry.
    if (!commands || !enablers)
        return -1;
    // fun replaces the handler only for calls by method name; the command table below gets the
    // handler either way. Whichever is used is registered as A_GIMMEBACK and must take those
    // arguments.
    class_addmethod(c, fun ? fun : handler, name, A_GIMMEBACK, 0);
    symbol *s = gensym(name);
    hashtab_storeflags(commands, s, reinterpret_cast<void *>(handler), OBJ_FLAG_DATA);
    // Without an enabler nothing is stored, and object_commandenabled then answers 0. Adding a
    // command again without one leaves an enabler stored earlier in place.
    if (enabler)
        hashtab_storeflags(enablers, s, reinterpret_cast<void *>(enabler), OBJ_FLAG_DATA);
    return 0;
}

t_max_err object_getcommand(void *x, symbol *name, method *handler)
{
    return lookup(x, sym_commands(), name, handler);
}

t_max_err object_getenabler(void *x, symbol *name, method *enabler)
{
    return lookup(x, sym_enablers(), name, enabler);
}

t_max_err object_handlecommand(void *x, symbol *name, t_atom_long count, atom *atoms, atom *rv)
{
    method handler = nullptr;
    // An unknown command gives 0 and leaves rv untouched. A handler may also answer 0, so a caller
    // that must tell the two apart asks object_getcommand first.
    if (object_getcommand(x, name, &handler) != 0 || !handler)
        return 0;
    return tyx::thunks::fn_cast<tyx::thunks::gimmeback_fn>(handler)(x, name, count, atoms, rv);
}

t_atom_long object_commandenabled(void *x, symbol *name)
{
    method enabler = nullptr;
    if (object_getenabler(x, name, &enabler) != 0 || !enabler)
        return 0;
    // The enabler's answer is returned unchanged.
    return tyx::thunks::fn_cast<enabler_fn>(enabler)(x, name);
}
