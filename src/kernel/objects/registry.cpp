// The registry of named objects: namespaces of registration records with
// reference counts, registering and unregistering, attaching and detaching
// clients. Changes run inside the global (timer) critical region; a table
// that fills spreads over more slots.
#include "tyx/registry.h"

#include <atomic>
#include <cstddef>
#include <mutex>
#include <shared_mutex>

#include "kernel/console/post_internal.h"
#include "kernel/containers/hashtab_internal.h"
#include "kernel/messages/lockout_internal.h"
#include "kernel/objects/obex_internal.h"
#include "kernel/objects/putback.h"
#include "kernel/objects/registry_internal.h"
#include "kernel/symbols/symbols_internal.h"
#include "platform/putback.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/critical.h"
#include "tyx/dispatch.h"
#include "tyx/hashtab.h"
#include "tyx/lockout.h"
#include "tyx/obex.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

namespace {

// The namespaces and the pointer map with their classes, made at start-up;
// the kernel's shut-down puts them back.
struct registry_state {
    hashtab *namespaces = nullptr; // namespace symbol -> namespace table
    hashtab *pmap = nullptr;       // object -> reg_object_pmap
    mclass *reg_class = nullptr;
    mclass *pmap_class = nullptr;
    // How many map records are bare: while none is, freeing an object
    // without extension data has nothing to look up.
    std::atomic<t_atom_long> bare{0};
};
registry_state s_reg;

constexpr int32_t kBigNamespace = 1999;
constexpr int32_t kPmapSlots = 3499;
constexpr int32_t kClientSlots = 13;

symbol *sym(const char *s) { return gensym(s); }

std::shared_mutex s_spreading;

struct Region {
    Region() { critical_enter(nullptr); }
    ~Region() { critical_exit(nullptr); }
};

// Tells every client left in a record's table that the object goes away.
t_atom_long tell_free(hashtab_entry *e, void *rec)
{
    auto *r = static_cast<reg_object *>(rec);
    if (e && e->value)
        registry_call_notify(e->value, r->name, sym("free"), r->thing, nullptr);
    return 0;
}

void reg_object_free(reg_object *r)
{
    Region region;
    if (r->clients) {
        hashtab *t = r->clients;
        hashtab_funall(t, tell_free, r);
        r->clients = nullptr;
        freeobject(t);
    }
}

void pmap_free(reg_object_pmap *pm)
{
    if (pm->bare)
        s_reg.bare.fetch_sub(1, std::memory_order_relaxed);
}

void mark_bare(reg_object_pmap *pm)
{
    if (pm->bare)
        return;
    pm->bare = 1;
    s_reg.bare.fetch_add(1, std::memory_order_release);
}

reg_object *new_record(symbol *name, void *x)
{
    if (!s_reg.reg_class)
        registry_initclasses();
    auto *r = static_cast<reg_object *>(object_alloc(s_reg.reg_class));
    if (!r)
        return nullptr;
    r->name = name;
    r->thing = x;
    r->refcount = 1;
    r->clients = nullptr;
    return r;
}

hashtab *namespace_table(symbol *ns, bool make)
{
    if (!ns || ns->s_name[0] == 0 || !s_reg.namespaces)
        return nullptr;
    void *t = nullptr;
    if (hashtab_lookup(s_reg.namespaces, ns, &t) == 0 && t)
        return static_cast<hashtab *>(t);
    if (!make)
        return nullptr;
    bool big = ns == sym("box") || ns == sym("nobox") || ns == sym("krovel");
    hashtab *nt = hashtab_new(big ? kBigNamespace : 0);
    if (!nt)
        return nullptr;
    hashtab_store(s_reg.namespaces, ns, nt);
    return nt;
}

// A namespace's table or the pointer map whose slot for the key just stored
// has grown crowded is given more slots, so that registering stays constant
// in time however many objects are registered (a patcher of many thousands
// of boxes). Every change of these tables is in the region and the look-ups
// outside it read under s_spreading, so spreading one, in the region and
// holding s_spreading alone, has the table to itself.
void spread(hashtab *t, symbol *key)
{
    constexpr t_atom_long kCrowded = 8;
    if (!t || hashtab_chainlength(t, key) <= kCrowded || hashtab_getsize(t) <= 2 * t->slotcount)
        return;
    std::unique_lock<std::shared_mutex> alone(s_spreading);
    hashtab_resize(t, 4 * t_atom_long(t->slotcount) + 1);
}

// One more reference of a registered object and of its record.
void add_reference(void *x, reg_object *r)
{
    if (obex_data *d = object_obex_data(x))
        __atomic_add_fetch(&d->refcount, 1, __ATOMIC_ACQ_REL);
    r->refcount += 1;
}

void set_registered(void *x, symbol *ns, symbol *name)
{
    if (obex_data *d = object_obex_data(x)) {
        d->flags |= OBEX_FLAG_REGISTERED;
        d->name_space = ns;
        d->name = name;
    }
}

} // namespace

reg_object *registry_record(symbol *ns, symbol *name)
{
    hashtab *t = namespace_table(ns, false);
    if (!t || !name)
        return nullptr;
    // Not in the region, which a look-up from any thread would wait on: a
    // table being spread is excluded instead.
    std::shared_lock<std::shared_mutex> reading(s_spreading);
    void *r = nullptr;
    if (hashtab_lookup(t, name, &r) != 0)
        return nullptr;
    return static_cast<reg_object *>(r);
}

void registry_initclasses(void)
{
    if (s_reg.reg_class)
        return;
    s_reg.reg_class = class_new("reg_object", nullptr, (method)reg_object_free, sizeof(reg_object),
                                nullptr, A_CANT, 0);
    s_reg.pmap_class = class_new("reg_object_pmap", nullptr, (method)pmap_free,
                                 sizeof(reg_object_pmap), nullptr, A_CANT, 0);
    if (s_reg.reg_class) {
        // Readable, not for the user to see or change.
        class_addattr(s_reg.reg_class,
                      attr_offset_new("refcount", sym("long"),
                                      ATTR_FLAG_USER_NOGET | ATTR_FLAG_USER_NOSET, nullptr, nullptr,
                                      offsetof(reg_object, refcount)));
        class_register(nullptr, s_reg.reg_class);
    }
    if (s_reg.pmap_class)
        class_register(nullptr, s_reg.pmap_class);
}

t_max_err registry_init(void)
{
    if (s_reg.namespaces)
        return 0;
    s_reg.namespaces = hashtab_new(0);
    if (!s_reg.namespaces) {
        error("couldn't make registered object namespace");
        return -1;
    }
    hashtab_flags(s_reg.namespaces, OBJ_FLAG_SILENT);
    s_reg.pmap = hashtab_new(kPmapSlots);
    if (s_reg.pmap)
        hashtab_flags(s_reg.pmap, OBJ_FLAG_SILENT);
    return 0;
}

hashtab *reg_object_namespace_lookup(symbol *name_space)
{
    return namespace_table(name_space, false);
}

void *object_register(symbol *n, symbol *s, void *x)
{
    if (!x)
        return nullptr;
    if (!object_obex_enforce(x))
        bug("trying to register object, but no obex pointer\n");
    if (s && s->s_name[0] == 0) {
        object_unregister(x);
        return x;
    }
    if (!s)
        s = symbol_unique();
    if (!n)
        n = sym("nobox");
    if (g_tyx_kerneldebug)
        post("registering: %s in %llx", s->s_name, (unsigned long long)(uintptr_t)n);
    hashtab *tab = namespace_table(n, true);
    if (!tab || !s_reg.reg_class)
        return nullptr;

    Region region;
    bool still_referenced = false;
    obex_data *d = object_obex_data(x);
    if (d && (d->flags & OBEX_FLAG_REGISTERED)) {
        if (d->name_space != n) {
            error("object_register: object already registered in %s, cannot reregister in %s",
                  d->name_space ? d->name_space->s_name : "", n->s_name);
            return nullptr;
        }
        if (d->name == s) {
            if (reg_object *r = registry_record(n, s)) {
                add_reference(x, r);
                return x;
            }
        } else {
            still_referenced = object_unregister(x) == -1;
        }
    }

    void *found = nullptr;
    if (hashtab_lookup(tab, s, &found) != 0 || !found) {
        if (still_referenced) {
            void *copy = object_method(x, sym("newcopy"));
            if (!copy)
                return nullptr;
            x = copy;
            object_obex_enforce(x);
        }
        // A record the table cannot keep would outlive the object, and so
        // would one that neither the object's extension nor the pointer map
        // leads back to: the registration fails instead, and the object
        // stays the caller's.
        reg_object *r = new_record(s, x);
        if (!r)
            return nullptr;
        if (hashtab_store(tab, s, r) != 0) {
            freeobject(r);
            return nullptr;
        }
        spread(tab, s);
        set_registered(x, n, s);
        auto *pm = s_reg.pmap_class ? static_cast<reg_object_pmap *>(object_alloc(s_reg.pmap_class))
                                    : nullptr;
        bool mapped = false;
        if (pm && s_reg.pmap) {
            pm->thing = x;
            pm->name = s;
            pm->name_space = n;
            pm->bare = 0;
            mapped = hashtab_store(s_reg.pmap, static_cast<symbol *>(x), pm) == 0;
            if (mapped)
                spread(s_reg.pmap, static_cast<symbol *>(x));
            if (mapped && !object_obex_data(x))
                mark_bare(pm);
        }
        if (!mapped) {
            if (pm)
                freeobject(pm);
            if (!object_obex_data(x)) {
                hashtab_chuckkey(tab, s);
                freeobject(r);
                return nullptr;
            }
            error("object_register: could not create pointer map object for %s", s->s_name);
        }
        return x;
    }

    auto *r = static_cast<reg_object *>(found);
    if (object_classname(r->thing) != object_classname(x)) {
        freeobject(x);
        return nullptr;
    }
    if (r->thing != x && !still_referenced)
        freeobject(x);
    add_reference(r->thing, r);
    return r->thing;
}

// An object that cannot carry an extension keeps no registration state, but
// its record must still go with it, or the name would name a freed object:
// the pointer map tells where it is registered.
static t_max_err unregister_without_data(void *x)
{
    if (!s_reg.pmap || s_reg.bare.load(std::memory_order_acquire) == 0)
        return 0;
    Region region;
    void *found = nullptr;
    if (hashtab_lookup(s_reg.pmap, static_cast<symbol *>(x), &found) != 0 || !found)
        return 0;
    auto *pm = static_cast<reg_object_pmap *>(found);
    symbol *name = pm->name;
    hashtab *tab = namespace_table(pm->name_space, false);
    reg_object *r = nullptr;
    if (!tab || hashtab_lookup(tab, name, reinterpret_cast<void **>(&r)) != 0 || !r ||
        r->thing != x) {
        hashtab_delete(s_reg.pmap, static_cast<symbol *>(x));
        return 0;
    }
    r->refcount -= 1;
    if (r->refcount > 0)
        return -1;
    hashtab_delete(s_reg.pmap, static_cast<symbol *>(x));
    hashtab_delete(tab, name);
    if (symbol_isunique(name))
        symbol_unique_release(name);
    return 0;
}

void registry_extension_replaced(void *x)
{
    obex_data *d = object_obex_data(x);
    if (!s_reg.pmap || !d || !(d->flags & OBEX_FLAG_REGISTERED))
        return;
    Region region;
    void *found = nullptr;
    if (hashtab_lookup(s_reg.pmap, static_cast<symbol *>(x), &found) == 0 && found)
        mark_bare(static_cast<reg_object_pmap *>(found));
}

t_max_err object_unregister(void *x)
{
    if (!x)
        return 0;
    // An extension still to be made holds no registration.
    obex_data *d = object_obex_data_made(x);
    bool may_free = !d || __atomic_load_n(&d->refcount, __ATOMIC_ACQUIRE) <= 0;
    t_max_err result = 0;
    bool notified = false;
    hashtab *tab = nullptr;
    if (d && (d->flags & OBEX_FLAG_REGISTERED) && d->name && d->name_space)
        tab = namespace_table(d->name_space, false);
    if (tab) {
        Region region;
        symbol *name = d->name;
        void *found = nullptr;
        if (hashtab_lookup(tab, name, &found) == 0 && found) {
            auto *r = static_cast<reg_object *>(found);
            if (__atomic_sub_fetch(&d->refcount, 1, __ATOMIC_ACQ_REL) <= 0)
                may_free = true;
            r->refcount -= 1;
            if (g_tyx_kerneldebug)
                post("unregistering: %s in %llx. ref count now %d", name->s_name,
                     (unsigned long long)(uintptr_t)d->name_space, (int)r->refcount);
            if (may_free && r->refcount <= 0) {
                object_notify(x, TYX_SYM("free"), nullptr);
                notified = true;
                d->flags &= ~OBEX_FLAG_REGISTERED;
                d->name = nullptr;
                d->name_space = nullptr;
                if (s_reg.pmap)
                    hashtab_delete(s_reg.pmap, static_cast<symbol *>(x));
                hashtab_delete(tab, name);
                if (symbol_isunique(name)) {
                    symbol_unique_release(name);
                    if (g_tyx_kerneldebug)
                        post("object_unregister: slating unique sym %s for reuse", name->s_name);
                }
                result = 0;
            } else {
                result = -1;
            }
        }
    }
    if (!d)
        result = unregister_without_data(x);
    if (result == 0 && !notified && may_free && d && (d->flags & OBEX_FLAG_SELFATTACHED))
        object_notify(x, TYX_SYM("free"), nullptr);
    return result;
}

void *object_findregistered(symbol *name_space, symbol *s)
{
    if (!s || s->s_name[0] == 0)
        return nullptr;
    reg_object *r = registry_record(name_space ? name_space : sym("nobox"), s);
    return r ? r->thing : nullptr;
}

t_max_err object_findregisteredbyptr(symbol **name_space, symbol **s, void *x)
{
    obex_data *d = x ? object_obex_data(x) : nullptr;
    if (!d || !d->name)
        return -1;
    if (name_space)
        *name_space = d->name_space;
    if (s)
        *s = d->name;
    return 0;
}

void *object_attach(symbol *name_space, symbol *s, void *client)
{
    if (!client || !s || s->s_name[0] == 0)
        return nullptr;
    reg_object *r = registry_record(name_space ? name_space : sym("nobox"), s);
    if (!r)
        return nullptr;
    void *x = r->thing;
    if (client == x) {
        object_obex_enforce(x);
        if (obex_data *d = object_obex_data(x))
            d->flags |= OBEX_FLAG_SELFATTACHED;
        return x;
    }
    Region region;
    if (!r->clients) {
        hashtab *t = hashtab_new(kClientSlots);
        if (!t)
            return nullptr;
        hashtab_flags(t, OBJ_FLAG_REF | OBJ_FLAG_SILENT);
        r->clients = t;
    }
    void *present = nullptr;
    if (hashtab_lookup(r->clients, static_cast<symbol *>(client), &present) != 0)
        hashtab_store(r->clients, static_cast<symbol *>(client), client);
    if (obex_data *d = object_obex_data(x))
        d->flags |= OBEX_FLAG_HASCLIENTS;
    return x;
}

t_max_err object_detach(symbol *name_space, symbol *s, void *client)
{
    if (!client || !s)
        return -1;
    reg_object *r = registry_record(name_space ? name_space : sym("nobox"), s);
    if (!r)
        return -1;
    void *x = r->thing;
    obex_data *d = object_obex_data(x);
    if (client == x) {
        if (d)
            d->flags &= ~OBEX_FLAG_SELFATTACHED;
        return 0;
    }
    if (!r->clients) {
        if (d)
            d->flags &= ~OBEX_FLAG_HASCLIENTS;
        return -1;
    }
    Region region;
    hashtab_chuckkey(r->clients, static_cast<symbol *>(client));
    if (hashtab_getsize(r->clients) == 0 && d)
        d->flags &= ~OBEX_FLAG_HASCLIENTS;
    return 0;
}

t_max_err object_attach_byptr(void *client, void *registered)
{
    obex_data *d = registered ? object_obex_data(registered) : nullptr;
    if (!d || !(d->flags & OBEX_FLAG_REGISTERED) || !d->name) {
        error("object_attach_byptr: %s is not registered. trying to attach %s",
              registered ? object_classname(registered)->s_name : "(null)",
              client ? object_classname(client)->s_name : "(null)");
        return -1;
    }
    return object_attach(d->name_space, d->name, client) ? 0 : -1;
}

t_max_err object_detach_byptr(void *client, void *registered)
{
    obex_data *d = registered ? object_obex_data(registered) : nullptr;
    if (!d || !(d->flags & OBEX_FLAG_REGISTERED) || !d->name)
        return -1;
    return object_detach(d->name_space, d->name, client);
}

t_max_err object_attach_byptr_register(void *client, void *x, symbol *name_space)
{
    if (!x)
        return -1;
    obex_data *d = object_obex_data(x);
    if (!d || !(d->flags & OBEX_FLAG_REGISTERED))
        x = object_register(name_space, symbol_unique(), x);
    if (!x)
        return -1;
    object_attach_byptr(client, x);
    return 0;
}

// What is still registered at shut-down is of objects nobody freed: the
// records go without telling their clients, which are gone or as good as
// gone.
void registry_putback(void)
{
    if (s_reg.namespaces) {
        hashtab_funall(
            s_reg.namespaces,
            [](hashtab_entry *ns, void *) -> t_atom_long {
                hashtab_funall(
                    static_cast<hashtab *>(ns->value),
                    [](hashtab_entry *e, void *) -> t_atom_long {
                        auto *r = static_cast<reg_object *>(e->value);
                        if (r && r->clients) {
                            object_free(r->clients);
                            r->clients = nullptr;
                        }
                        return 0;
                    },
                    nullptr);
                return 0;
            },
            nullptr);
        object_free(s_reg.namespaces);
    }
    if (s_reg.pmap)
        object_free(s_reg.pmap);
    tyx::putback(s_reg);
}
