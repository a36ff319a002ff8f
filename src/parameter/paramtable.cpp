// The tables of parameter records and the deferred registration that stores
// a record in the table of its top-level patcher (see paramtable_internal.h).
#include "parameter/paramtable_internal.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "kernel/objects/obex_internal.h"
#include "parameter/paramhub_internal.h"
#include "parameter/paramlinks_internal.h"
#include "parameter/putback.h"
#include "platform/putback.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/linklist.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/post.h"
#include "tyx/registry.h"
#include "tyx/symbols.h"

namespace {

using tyx::parameter::as_record;
using tyx::parameter::table_of;
using tyx::parameter::table_records;

// The tables made and not yet freed, so that the shut-down finds them.
struct table_state {
    std::vector<hashtab *> tables;
} g_tables;

symbol *S(const char *s) { return gensym(s); }

hashtab *table_make(symbol *name)
{
    hashtab *t = hashtab_new(0);
    if (!t)
        return nullptr;
    hashtab_flags(t, OBJ_FLAG_REF);
    t = static_cast<hashtab *>(object_register(tyx::parameter::table_namespace(), name, t));
    if (t)
        g_tables.tables.push_back(t);
    return t;
}

void table_free(hashtab *t)
{
    auto &v = g_tables.tables;
    v.erase(std::remove(v.begin(), v.end(), t), v.end());
    object_unregister(t);
    hashtab_chuck(t);
}

// The long name made unique in the table: the text before its first "[" as
// the base, then base[1], base[2], ... A key the record holds itself is
// free for it.
symbol *unique_name(hashtab *t, t_param_object *x)
{
    char base[256];
    std::snprintf(base, sizeof base, "%s", x->longname->s_name);
    if (char *bracket = std::strchr(base, '['))
        *bracket = 0;
    symbol *name = x->longname;
    for (long k = 1;; ++k) {
        void *held = nullptr;
        if (hashtab_lookup(t, name, &held) != 0 || !held || held == x)
            return name;
        char text[300];
        std::snprintf(text, sizeof text, "%s[%ld]", base, k);
        name = S(text);
    }
}

// The record keeps its order unless another record of the table holds it;
// otherwise, or when it has none, it takes the first order none holds, so
// that a removal and a new record never make two records share one place.
int32_t free_order(hashtab *t, t_param_object *x)
{
    std::set<int32_t> held;
    for (t_param_object *r : table_records(t))
        if (r != x)
            held.insert(r->order);
    if (x->order >= 0 && !held.count(x->order))
        return x->order;
    int32_t k = 0;
    while (held.count(k))
        ++k;
    return k;
}

// A placeholder of the same long name gives the record its settings and its
// place, and leaves the table; it is freed only when its owner is gone: an
// owner that left parameter mode still keeps it as its record.
void take_over(hashtab *t, t_param_object *x, t_param_object *other)
{
    param_object_copy(other, x);
    x->bogus = 0;
    if (other->key)
        hashtab_chuckkey(t, other->key);
    other->key = nullptr;
    other->tablename = S("");
    if (!other->owner) {
        object_free(other);
        return;
    }
    other->order = -1;
}

} // namespace

namespace tyx::parameter {

symbol *table_namespace() { return S("\"parameter\""); }

hashtab *table_of(symbol *name)
{
    if (!name || !name->s_name[0])
        return nullptr;
    void *t = object_findregistered(table_namespace(), name);
    return t && object_classname(t) == S("hashtab") ? static_cast<hashtab *>(t) : nullptr;
}

std::vector<t_param_object *> table_records(hashtab *t)
{
    std::vector<t_param_object *> out;
    if (!t)
        return out;
    t_atom_long n = 0;
    symbol **keys = nullptr;
    if (hashtab_getkeys(t, &n, &keys) != 0 || !keys)
        return out;
    for (t_atom_long i = 0; i < n; ++i) {
        void *v = nullptr;
        if (hashtab_lookup(t, keys[i], &v) == 0)
            if (t_param_object *r = as_record(v))
                out.push_back(r);
    }
    sysmem_freeptr(keys);
    return out;
}

std::vector<t_param_object *> close_up(hashtab *t)
{
    std::vector<t_param_object *> records = table_records(t);
    std::stable_sort(records.begin(), records.end(),
                     [](const t_param_object *a, const t_param_object *b) {
                         if ((a->order < 0) != (b->order < 0))
                             return b->order < 0;
                         return a->order < b->order;
                     });
    for (size_t i = 0; i < records.size(); ++i)
        records[i]->order = static_cast<int32_t>(i);
    return records;
}

void table_remove(t_param_object *x)
{
    hashtab *t = table_of(x->tablename);
    symbol *key = x->key;
    x->key = nullptr;
    if (!t)
        return;
    void *held = nullptr;
    if (key && hashtab_lookup(t, key, &held) == 0 && held == x)
        hashtab_chuckkey(t, key);
    if (hashtab_getsize(t) == 0)
        table_free(t);
}

void free_placeholders(symbol *tablename)
{
    for (t_param_object *r : table_records(table_of(tablename)))
        if (!r->owner)
            object_free(r);
}

} // namespace tyx::parameter

void paramtable_putback()
{
    // The placeholders nothing can take over any more; a record whose owner
    // lives goes with it, and its table with the last of them.
    std::vector<hashtab *> tables = g_tables.tables;
    for (hashtab *t : tables)
        for (t_param_object *r : table_records(t))
            if (!r->owner)
                object_free(r);
    tyx::putback(g_tables);
}

extern "C" {

symbol *param_object_patcher_to_hashtab_name(object *patcher)
{
    if (!patcher)
        return S("");
    char text[256];
    std::snprintf(text, sizeof text, "__parameter_%" PRIXPTR, reinterpret_cast<uintptr_t>(patcher));
    return S(text);
}

void param_object_qfn(t_param_object *x)
{
    object *patcher = x && x->owner ? tyx::parameter::owner_patcher(x->owner) : nullptr;
    if (!patcher)
        return;
    object *top = tyx::parameter::top_patcher(patcher);
    if (!x->tablename || !x->tablename->s_name[0])
        x->tablename = param_object_patcher_to_hashtab_name(top);
    hashtab *t = table_of(x->tablename);
    bool made = false;
    if (!t) {
        if (!(t = table_make(x->tablename)))
            return;
        made = true;
    }

    static symbol *const s_hubkey = S("_parameter_hub");
    void *hub = nullptr;
    if (object_obex_lookup(top, s_hubkey, &hub) != 0 || !hub) {
        hub = object_new(S("nobox"), S("param_hub"), top);
        if (hub)
            object_obex_store(top, s_hubkey, hub);
        else
            object_error_obtrusive(nullptr, "parameter: could not create hub object.");
    } else if (made) {
        // The patcher's earlier table went with its last record: the hub
        // listens to this one from now on.
        param_hub_gather_parameters(static_cast<t_param_hub *>(hub), top);
    }

    symbol *name = x->longname;
    void *found = nullptr;
    t_param_object *other = hashtab_lookup(t, name, &found) == 0 ? as_record(found) : nullptr;
    if (other == x)
        return;
    if (other && other->bogus)
        take_over(t, x, other);
    else
        name = unique_name(t, x);

    x->longname = name;
    if (!x->shortname || !x->shortname->s_name[0])
        x->shortname = name;
    x->order = free_order(t, x);
    if (x->key && x->key != name) {
        void *held = nullptr;
        if (hashtab_lookup(t, x->key, &held) == 0 && held == x)
            hashtab_chuckkey(t, x->key);
    }
    x->key = name;
    hashtab_store(t, name, x);
}

} // extern "C"
