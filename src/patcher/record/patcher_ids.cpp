// What all patchers share: the table of patcher ids, the global name table,
// the default grid size, the placeholder colour and the attribute prototype
// table the loader sets.
#include <cstdio>

#include "patcher/jpatcher_internal.h"
#include "patcher/putback.h"
#include "platform/putback.h"
#include "tyx/hashtab.h"
#include "tyx/obex.h"
#include "tyx/quit.h"
#include "tyx/registry.h"
#include "tyx/symbols.h"

namespace {

// What all patchers share; the patcher model's shut-down puts it back.
struct patcher_tables {
    hashtab *ids = nullptr;         // patcher id -> patcher, not owned
    t_atom_long nextid = 1;         // the first patcher gets "pat-1"
    hashtab *globalnames = nullptr; // made at class set-up, gone after quit
    hashtab *prototype = nullptr;   // set by the loader, not owned
    double grid[2] = {15, 15};
    t_jrgba boguscolor = {0.73, 0.62, 0.52, 0.35};
};
patcher_tables s_patchers;

void free_globalnames(void *)
{
    hashtab *t = s_patchers.globalnames;
    s_patchers.globalnames = nullptr;
    if (t)
        object_free(t);
}

} // namespace

// Made once, with the class.
void jpatcher_tables_init(void)
{
    if (!s_patchers.ids) {
        s_patchers.ids = hashtab_new(197);
        if (s_patchers.ids)
            hashtab_flags(s_patchers.ids, OBJ_FLAG_REF);
    }
    if (!s_patchers.globalnames) {
        s_patchers.globalnames = hashtab_new(0);
        if (s_patchers.globalnames) {
            hashtab_flags(s_patchers.globalnames, OBJ_FLAG_REF);
            object_register(gensym("nobox"), gensym("__pattr_marker_tab"), s_patchers.globalnames);
            quittask_install(TYX_METHOD(free_globalnames), nullptr);
        }
    }
}

hashtab *jpatcher_globalnametable(void) { return s_patchers.globalnames; }

symbol *jpatcher_newpatcherid(void)
{
    char name[32];
    std::snprintf(name, sizeof name, "pat-%ld", static_cast<long>(s_patchers.nextid++));
    return gensym(name);
}

// The id table's entry for a patcher that takes its id.
void jpatcher_registerid(t_jpatcher *x)
{
    if (s_patchers.ids && x->patcherid)
        hashtab_store(s_patchers.ids, x->patcherid, x);
}

void jpatcher_forgetid(t_jpatcher *x)
{
    void *v = nullptr;
    if (s_patchers.ids && x->patcherid && hashtab_lookup(s_patchers.ids, x->patcherid, &v) == 0 &&
        v == x)
        hashtab_chuckkey(s_patchers.ids, x->patcherid);
}

t_jpatcher *jpatcher_frompatcherid(symbol *id)
{
    void *v = nullptr;
    if (!s_patchers.ids || !id || hashtab_lookup(s_patchers.ids, id, &v) != 0)
        return nullptr;
    return static_cast<t_jpatcher *>(v);
}

void jpatcher_getdefaultgridsize(double *x, double *y)
{
    if (x)
        *x = s_patchers.grid[0];
    if (y)
        *y = s_patchers.grid[1];
}

void jpatcher_setdefaultgridsize(double x, double y)
{
    s_patchers.grid[0] = x;
    s_patchers.grid[1] = y;
}

void jpatcher_get_boguscolor(t_jrgba *c)
{
    if (c)
        *c = s_patchers.boguscolor;
}

void jpatcher_set_boguscolor(const t_jrgba *c)
{
    if (c)
        s_patchers.boguscolor = *c;
}

void jpatcher_setobexprototype(hashtab *table) { s_patchers.prototype = table; }

hashtab *jpatcher_getobexprototype(void) { return s_patchers.prototype; }

// The patchers no window or owner closed: the outermost ones go, one at a
// time (freeing one may free others), each with its subpatchers.
void jpatcher_freeall()
{
    for (;;) {
        t_jpatcher *outermost = nullptr;
        if (s_patchers.ids)
            hashtab_funall(
                s_patchers.ids,
                [](hashtab_entry *e, void *out) -> t_atom_long {
                    auto *x = static_cast<t_jpatcher *>(e->value);
                    auto **found = static_cast<t_jpatcher **>(out);
                    if (!*found && x && !jpatcher_getparentpatcher(x))
                        *found = x;
                    return 0;
                },
                &outermost);
        if (!outermost)
            return;
        object_free(outermost);
    }
}

void patcherids_putback()
{
    if (s_patchers.globalnames) {
        quittask_remove(TYX_METHOD(free_globalnames));
        free_globalnames(nullptr);
    }
    if (s_patchers.ids)
        object_free(s_patchers.ids);
    tyx::putback(s_patchers);
}
