// Class namespaces: registration of classes ("box", "nobox" or any other
// namespace), lookup of loaded classes by name with and without case and
// plug-in suffix, and finding a class by loading its plug-in.
#include <cstring>
#include <mutex>

#include "kernel/containers/hashtab_internal.h"
#include "kernel/messages/lockout_internal.h"
#include "kernel/objects/classes_hooks.h"
#include "kernel/objects/classes_internal.h"
#include "kernel/objects/putback.h"
#include "platform/putback.h"
#include "tyx/hashtab.h"
#include "tyx/linklist.h"
#include "tyx/lockout.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

using namespace tyx::classes;

namespace {

// Namespace symbol -> table of class name -> class record; made at start-up,
// put back by the kernel's shut-down.
struct namespace_tables {
    hashtab *tables = nullptr;
};
namespace_tables s_namespaces;

// Namespace tables hold many classes ("box" holds every box class).
constexpr t_atom_long kNamespaceSlots = 1009;

symbol *sym_box()
{
    static symbol *const s = gensym("box");
    return s;
}
symbol *sym_nobox()
{
    static symbol *const s = gensym("nobox");
    return s;
}

hashtab *namespace_table(symbol *ns, bool make)
{
    if (!s_namespaces.tables)
        return nullptr;
    void *t = nullptr;
    hashtab_lookup(s_namespaces.tables, ns, &t);
    if (!t && make) {
        t = hashtab_new(kNamespaceSlots);
        if (t) {
            // Class records are not objects: the table must never free them.
            hashtab_flags(static_cast<hashtab *>(t), OBJ_FLAG_DATA);
            hashtab_store(s_namespaces.tables, ns, t);
        }
    }
    return static_cast<hashtab *>(t);
}

// A name entered before its class is made: the namespace table holds the
// record in the class's place until the set-up registers the class.
struct pending_class {
    symbol *name_space;
    symbol *name;
    pending_setup setup;
    bool waiting; // still in its table
    bool running; // its set-up is running
};

// The records are never moved nor reused while the kernel runs, so a table's
// value is told to be one by its address alone.
constexpr int32_t kMaxPending = 256;
struct pending_state {
    pending_class records[kMaxPending] = {};
    int32_t used = 0;
    int32_t waiting = 0;
};
pending_state s_pending;
std::recursive_mutex s_setup_lock;

pending_class *as_pending(void *v)
{
    auto *p = static_cast<pending_class *>(v);
    return p >= s_pending.records && p < s_pending.records + kMaxPending ? p : nullptr;
}

// Runs the set-up a record waits on unless it has run or is running (a
// set-up asking for its own classes); afterwards no record of it waits:
// each name is the class it registered, or is gone.
void run_pending(pending_class *p)
{
    std::lock_guard<std::recursive_mutex> hold(s_setup_lock);
    if (!p->waiting || p->running)
        return;
    class_setup_now(p->setup);
}

} // namespace

namespace tyx::classes {

void class_setup_now(pending_setup setup)
{
    std::lock_guard<std::recursive_mutex> hold(s_setup_lock);
    pending_class *begin = s_pending.records, *end = s_pending.records + s_pending.used;
    for (pending_class *q = begin; q != end; ++q)
        if (q->waiting && q->setup == setup)
            q->running = true;
    setup();
    for (pending_class *q = begin; q != end; ++q) {
        if (!q->running || q->setup != setup)
            continue;
        q->running = false;
        if (!q->waiting)
            continue;
        q->waiting = false;
        --s_pending.waiting;
        hashtab *t = namespace_table(q->name_space, false);
        void *v = nullptr;
        if (t && hashtab_lookup(t, q->name, &v) == 0 && v == q)
            hashtab_chuckkey(t, q->name);
    }
}

} // namespace tyx::classes

namespace {

// What the table holds for the name: a class, or a pending record.
void *lookup_raw(hashtab *t, symbol *name)
{
    void *v = nullptr;
    if (t && name)
        hashtab_lookup(t, name, &v);
    return v;
}

// The class of the name, made first when it is pending.
mclass *lookup_exact(hashtab *t, symbol *name)
{
    void *v = lookup_raw(t, name);
    if (pending_class *p = as_pending(v)) {
        run_pending(p);
        v = lookup_raw(t, name);
        if (as_pending(v))
            return nullptr; // its own set-up is asking
    }
    return static_cast<mclass *>(v);
}

// Case-insensitive comparison in the C locale: only ASCII letters fold.
bool same_ignoring_case(const char *a, const char *b)
{
    for (;; ++a, ++b) {
        unsigned char x = static_cast<unsigned char>(*a), y = static_cast<unsigned char>(*b);
        if (x >= 'A' && x <= 'Z')
            x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y)
            return false;
        if (!x)
            return true;
    }
}

mclass *lookup_casefree(hashtab *t, symbol *name)
{
    if (!t || !name)
        return nullptr;
    t_atom_long count = 0;
    symbol **keys = nullptr;
    hashtab_getkeys(t, &count, &keys);
    mclass *found = nullptr;
    for (t_atom_long i = 0; i < count && !found; ++i)
        if (keys[i] && same_ignoring_case(keys[i]->s_name, name->s_name))
            found = lookup_exact(t, keys[i]);
    if (keys)
        sysmem_freeptr(keys);
    return found;
}

// Box registration: a class defined while its plug-in loads takes the file's
// name (without suffix) as its file name.
t_max_err box_register(mclass *c)
{
    symbol *file = nullptr;
    int16_t path = 0;
    if (tyx::hooks::loading_file(&file, &path) && file) {
        symbol *stripped = strip_plugin_suffix(file);
        c->c_filename = stripped ? stripped : file;
    }
    return namespace_register(sym_box(), c);
}

// A builtin box answers its name through the new-object receiver.
bool is_builtin_box(symbol *name)
{
    static symbol *const s_patcher = gensym("patcher");
    static symbol *const s_p = gensym("p");
    static symbol *const s_newobj = gensym("#N");
    if (name == s_patcher || name == s_p)
        return true;
    object *receiver = s_newobj->s_thing;
    return receiver && zgetfn(receiver, name) != nullptr;
}

} // namespace

namespace tyx::classes {

symbol *strip_plugin_suffix(symbol *name)
{
    if (!name)
        return nullptr;
    size_t n = std::strlen(name->s_name);
    char *buf = static_cast<char *>(sysmem_newptr(static_cast<t_atom_long>(n + 1)));
    if (!buf)
        return nullptr;
    std::memcpy(buf, name->s_name, n + 1);
    tyx::hooks::strip_plugin_suffix(buf); // the file-type registry knows the suffixes
    symbol *result = std::strcmp(buf, name->s_name) != 0 ? gensym(buf) : nullptr;
    sysmem_freeptr(buf);
    return result;
}

t_max_err namespace_register(symbol *ns, mclass *c)
{
    static symbol *const s_namespace = gensym("namespace");
    static symbol *const s_filevolume = gensym("filevolume");
    if (g_tyx_kerneldebug) {
        post("registering class %s in %s", c->c_sym->s_name, ns->s_name);
        if (c->c_attributes)
            hashtab_print(c->c_attributes);
    }
    hashtab *t = namespace_table(ns, true);
    if (!t)
        return TYX_ERR_GENERIC;
    // A pending name is filled by its own set-up; anyone else registering it
    // meets the class the set-up makes, as it would have at start-up.
    pending_class *filling = as_pending(lookup_raw(t, c->c_sym));
    if (filling && !filling->running)
        filling = nullptr;
    if (!filling && lookup_exact(t, c->c_sym))
        return TYX_ERR_DUPLICATE;
    hashtab_storeflags(t, c->c_sym, c, OBJ_FLAG_DATA);
    if (filling) {
        filling->waiting = false;
        --s_pending.waiting;
    }
    if (!(c->c_flags & CLASS_FLAG_ALIAS)) {
        if (auto *old = static_cast<symbol *>(class_extra_lookup(c, s_namespace))) {
            post("warning duplicate class registration for %s (was %s, registering %s)",
                 c->c_sym->s_name, old->s_name, ns->s_name);
            hashtab_chuckkey(c->c_extra, s_namespace);
        }
        class_extra_storeflags(c, s_namespace, ns, OBJ_FLAG_DATA);
        symbol *file = nullptr;
        int16_t path = 0;
        if (tyx::hooks::loading_file(&file, &path))
            class_extra_storeflags(c, s_filevolume,
                                   reinterpret_cast<void *>(static_cast<intptr_t>(path)),
                                   OBJ_FLAG_DATA);
    }
    // Classes registered in "box" would get their reference information from
    // the documentation layer here; this edition has none.
    return TYX_ERR_NONE;
}

void namespace_forget(mclass *c)
{
    if (!s_namespaces.tables || !c || !c->c_sym)
        return;
    symbol *ns = class_namespace(c);
    if (!ns->s_name[0])
        return;
    hashtab *t = namespace_table(ns, false);
    if (lookup_raw(t, c->c_sym) == c)
        hashtab_chuckkey(t, c->c_sym);
}

t_max_err class_register_pending(symbol *ns, symbol *name, pending_setup setup)
{
    if (!name || !setup)
        return TYX_ERR_INVALID_PTR;
    if (!ns)
        ns = sym_nobox();
    hashtab *t = namespace_table(ns, true);
    if (!t)
        return TYX_ERR_GENERIC;
    if (lookup_exact(t, name))
        return TYX_ERR_DUPLICATE;
    std::lock_guard<std::recursive_mutex> hold(s_setup_lock);
    if (s_pending.used == kMaxPending)
        return TYX_ERR_GENERIC; // the caller makes the class now
    pending_class *p = &s_pending.records[s_pending.used++];
    *p = pending_class{ns, name, setup, true, false};
    ++s_pending.waiting;
    hashtab_storeflags(t, name, p, OBJ_FLAG_DATA);
    return TYX_ERR_NONE;
}

int32_t pending_count() { return s_pending.waiting; }

} // namespace tyx::classes

t_max_err class_namespaces_init(void)
{
    if (s_namespaces.tables)
        return TYX_ERR_NONE;
    s_namespaces.tables = hashtab_new(0);
    if (!s_namespaces.tables) {
        error("couldn't make class namespace");
        return TYX_ERR_GENERIC;
    }
    return TYX_ERR_NONE;
}

namespace {

// Whether the method table has an entry for every selector of the class's
// list but "classname" (methods added before method objects could be made
// are in the list alone).
bool table_holds_list(mclass *c, hashtab *t)
{
    static symbol *const s_classname = gensym("classname");
    if (!c->c_messlist)
        return false;
    for (messlist *e = c->c_messlist + 1; e->m_sym; ++e) {
        void *mo = nullptr;
        if (e->m_sym != s_classname && (hashtab_lookup(t, e->m_sym, &mo) != 0 || !mo))
            return false;
    }
    return true;
}

} // namespace

t_max_err class_register(symbol *ns, mclass *c)
{
    static symbol *const s_methods = gensym("methods");
    if (!c)
        return TYX_ERR_INVALID_PTR;
    if (!ns)
        ns = sym_nobox();
    bool box = (c->c_flags & CLASS_FLAG_BOX) || ns == sym_box();
    if (box) {
        c->c_flags |= CLASS_FLAG_BOX;
        class_addmethod(c, TYX_METHOD(object_sendbox), "sendbox", A_GIMME, 0);
    }
    tyx::hooks::build_prototype(c);
    if (c->c_attributes)
        hashtab_readonly(c->c_attributes, 1);
    if (c->c_extra) {
        hashtab_readonly(c->c_extra, 1);
        if (auto *t = static_cast<hashtab *>(class_extra_lookup(c, s_methods))) {
            hashtab_readonly(t, 1);
            c->c_methods = t;
            // Only classes that look up through the table need to know.
            bool by_table = (c->c_flags & CLASS_FLAG_METHODS_ONLY_IN_TABLE) ||
                            c->c_messcount > tyx::classes::kScanLimit;
            if (by_table && table_holds_list(c, t))
                c->c_flags |= tyx::classes::kClassFlagTableComplete;
            else
                c->c_flags &= ~tyx::classes::kClassFlagTableComplete;
        }
    }
    // A refused box registration (a duplicate name) is reported like any other.
    return box ? box_register(c) : namespace_register(ns, c);
}

mclass *class_getifloaded(symbol *ns, symbol *name)
{
    if (!name)
        return nullptr;
    hashtab *t = namespace_table(ns ? ns : sym_nobox(), false);
    if (!t)
        return nullptr;
    if (mclass *c = lookup_exact(t, name))
        return c;
    return lookup_exact(t, strip_plugin_suffix(name));
}

mclass *class_getifloaded_casefree(symbol *ns, symbol *name)
{
    if (!name)
        return nullptr;
    hashtab *t = namespace_table(ns ? ns : sym_nobox(), false);
    if (!t)
        return nullptr;
    symbol *stripped = strip_plugin_suffix(name);
    if (mclass *c = lookup_exact(t, name))
        return c;
    if (mclass *c = lookup_exact(t, stripped))
        return c;
    if (mclass *c = lookup_casefree(t, name))
        return c;
    return lookup_casefree(t, stripped);
}

mclass *class_findbyname(symbol *ns, symbol *name)
{
    if (mclass *c = class_getifloaded(ns, name))
        return c;
    if (!name || ((!ns || ns == sym_box()) && is_builtin_box(name)))
        return nullptr;
    if (class_load(name) != TYX_ERR_NONE)
        return nullptr;
    return class_getifloaded(ns, name);
}

mclass *class_findbyname_casefree(symbol *ns, symbol *name)
{
    if (mclass *c = class_getifloaded_casefree(ns, name))
        return c;
    if (!name || ((!ns || ns == sym_box()) && is_builtin_box(name)))
        return nullptr;
    if (class_load(name) != TYX_ERR_NONE)
        return nullptr;
    return class_getifloaded_casefree(ns, name);
}

t_max_err class_load(symbol *name)
{
    if (!name)
        return TYX_ERR_GENERIC;
    return tyx::hooks::load_class_file(name);
}

t_max_err class_namespace_getclassnames(symbol *ns, t_atom_long *count, symbol ***names)
{
    if (!count || !names)
        return TYX_ERR_INVALID_PTR;
    *count = 0;
    *names = nullptr;
    hashtab *t = namespace_table(ns ? ns : sym_nobox(), false);
    if (!t)
        return TYX_ERR_NONE;
    return hashtab_getkeys(t, count, names);
}

symbol *class_namespace(mclass *c)
{
    static symbol *const s_namespace = gensym("namespace");
    auto *ns = static_cast<symbol *>(class_extra_lookup(c, s_namespace));
    return ns ? ns : gensym("");
}

symbol *object_namespace(void *x) { return class_namespace(object_class(x)); }

int16_t class_getpath(mclass *c)
{
    static symbol *const s_filevolume = gensym("filevolume");
    return static_cast<int16_t>(reinterpret_cast<intptr_t>(class_extra_lookup(c, s_filevolume)));
}

t_atom_long class_isexternal(mclass *c) { return class_getpath(c) != 0; }

int16_t classname_getpath(symbol *name)
{
    return class_getpath(class_getifloaded(sym_box(), name));
}

t_atom_long classname_isexternal(symbol *name) { return classname_getpath(name) != 0; }

// The tables never own the classes: those go with the kernel's other classes.
void namespaces_putback(void)
{
    if (s_namespaces.tables)
        object_free(s_namespaces.tables);
    tyx::putback(s_namespaces);
    tyx::putback(s_pending);
}
