// Global symbols: a record per name, registered under a unique name so that
// clients attach to it and hear of binding and unbinding by notification.
#include "kernel/symbols/globalsymbol_internal.h"

#include <mutex>
#include <vector>

#include "kernel/objects/putback.h"
#include "platform/putback.h"
#include "tyx/classes.h"
#include "tyx/hashtab.h"
#include "tyx/obex.h"
#include "tyx/post.h"
#include "tyx/registry.h"
#include "tyx/symbols.h"

namespace {

// The class and the table of records, made at start-up; the kernel's
// shut-down puts them back.
struct globalsymbol_state {
    mclass *cls = nullptr;
    hashtab *table = nullptr; // name -> record
    std::once_flag once{};
};
globalsymbol_state s_globals;
symbol *s_binding = nullptr;
symbol *s_unbinding = nullptr;

void start() { globalsymbol_initclass(); }

// The interned name; null for the empty one, which never has a record.
symbol *name_of(const char *name)
{
    if (!name || !*name)
        return nullptr;
    return gensym(name);
}

// Being bound or having references is each enough to keep a record. Callers make this their last
// step, as g may be gone afterwards.
void release_if_unused(globalsymbol *g)
{
    if (g->refcount <= 0 && !g->bound)
        freeobject(g);
}

void already_bound(void *x, symbol *name, globalsymbol *g)
{
    object_error(x, "%s: already bound to a %s", name->s_name, g->classname->s_name);
}

} // namespace

extern "C" {

void globalsymbol_initclass(void)
{
    std::call_once(s_globals.once, [] {
        s_globals.cls = class_new("globalsymbol", reinterpret_cast<method>(globalsymbol_new),
                                  reinterpret_cast<method>(globalsymbol_free), sizeof(globalsymbol),
                                  nullptr, A_CANT, 0);
        if (s_globals.cls)
            class_addmethod(s_globals.cls, reinterpret_cast<method>(globalsymbol_getname),
                            "getname", A_CANT, 0);
        s_globals.table = hashtab_new(0);
        if (s_globals.table)
            hashtab_flags(s_globals.table, OBJ_FLAG_REF); // the records free themselves
        s_binding = gensym("globalsymbol_binding");
        s_unbinding = gensym("globalsymbol_unbinding");
    });
}

globalsymbol *globalsymbol_new(symbol *name, symbol *classname, void *bound, t_atom_long)
{
    start();
    if (!s_globals.cls || !s_globals.table || !name)
        return nullptr;
    auto *g = static_cast<globalsymbol *>(object_alloc(s_globals.cls));
    if (!g)
        return nullptr;
    g->name = name;
    // A missing class becomes the interned empty symbol, which reference and dereference also use
    // for a null class name, so the pointer comparisons on classname still match.
    g->classname = classname ? classname : gensym("");
    g->refcount = 0;
    g->bound = bound;
    if (hashtab_store(s_globals.table, name, g) != 0) {
        freeobject(g);
        return nullptr;
    }
    object_register(gensym("nobox"), symbol_unique(), g);
    return g;
}

void globalsymbol_free(globalsymbol *x)
{
    void *held = nullptr;
    // Removes the entry only if it is this record's own; a record whose store failed in
    // globalsymbol_new also comes through here and must not take another's entry with it.
    if (s_globals.table && hashtab_lookup(s_globals.table, x->name, &held) == 0 && held == x)
        hashtab_chuckkey(s_globals.table, x->name);
}

symbol *globalsymbol_getname(globalsymbol *x) { return x ? x->name : nullptr; }

globalsymbol *globalsymbol_find(symbol *name)
{
    start();
    void *g = nullptr;
    if (!s_globals.table || !name || hashtab_lookup(s_globals.table, name, &g) != 0)
        return nullptr;
    return static_cast<globalsymbol *>(g);
}

// Binds x to the name, making the record when there is none. An existing record takes x in place
// of what it held, provided the class names agree; otherwise an error is reported on x and the
// result is -1.
t_max_err globalsymbol_bind(void *x, const char *name, t_atom_long)
{
    symbol *n = name_of(name);
    if (!n || !x)
        return -1;
    symbol *cls = object_classname(x);
    globalsymbol *g = globalsymbol_find(n);
    if (!g)
        return globalsymbol_new(n, cls, x, 0) ? 0 : -1; // nobody can be attached yet
    if (g->classname != cls) {
        already_bound(x, n, g);
        return -1;
    }
    // Stored before the notification, so a client that looks the name up while being notified
    // already gets x.
    g->bound = x;
    object_notify(g, s_binding, x);
    return 0;
}

void globalsymbol_unbind(void *x, const char *name, t_atom_long)
{
    symbol *n = name_of(name);
    globalsymbol *g = n && x ? globalsymbol_find(n) : nullptr;
    if (!g || g->classname != object_classname(x))
        return;
    // Sent while bound is still set and before the record can be freed, so attached clients hear
    // of it in time.
    object_notify(g, s_unbinding, x);
    g->bound = nullptr;
    release_if_unused(g);
}

// Counts a reference and returns the bound object, or null when nothing is bound yet or the call
// failed. For example, referencing foo before any bind makes a record with refcount 1 and returns
// null; a later bind of the same class notifies the client, an unbind keeps the record, and the
// dereference that brings refcount to 0 frees it.
void *globalsymbol_reference(void *client, const char *name, const char *classname)
{
    symbol *n = name_of(name);
    if (!n)
        return nullptr;
    symbol *cls = gensym(classname ? classname : "");
    globalsymbol *g = globalsymbol_find(n);
    if (!g) {
        g = globalsymbol_new(n, cls, nullptr, 0);
        if (!g)
            return nullptr;
    } else if (g->classname != cls) {
        already_bound(client, n, g);
        return nullptr;
    }
    g->refcount++;
    if (client)
        object_attach_byptr(client, g);
    return g->bound;
}

// Undoes one reference; the class name must match the record's, or the count stays as it is.
void globalsymbol_dereference(void *client, const char *name, const char *classname)
{
    symbol *n = name_of(name);
    globalsymbol *g = n ? globalsymbol_find(n) : nullptr;
    if (!g || g->classname != gensym(classname ? classname : ""))
        return;
    if (client)
        object_detach_byptr(client, g);
    g->refcount--;
    release_if_unused(g);
}

void globalsymbol_notify(void *, const char *name, symbol *message, void *data)
{
    symbol *n = name_of(name);
    if (globalsymbol *g = n ? globalsymbol_find(n) : nullptr)
        object_notify(g, message, data);
}

} // extern "C"

// The records left are of names still bound or referenced by objects nobody
// freed; they go with the table.
void globalsymbol_putback(void)
{
    // Records are gathered first and freed after the walk, because globalsymbol_free can remove
    // entries from the table being walked.
    std::vector<globalsymbol *> left;
    if (hashtab *t = s_globals.table) {
        hashtab_funall(
            t,
            [](hashtab_entry *e, void *out) -> t_atom_long {
                static_cast<std::vector<globalsymbol *> *>(out)->push_back(
                    static_cast<globalsymbol *>(e->value));
                return 0;
            },
            &left);
        // Cleared before the records are freed, so globalsymbol_free skips its lookup instead of
        // reaching into a freed table.
        s_globals.table = nullptr;
        object_free(t);
    }
    for (globalsymbol *g : left)
        freeobject(g);
    tyx::putback(s_globals);
}
