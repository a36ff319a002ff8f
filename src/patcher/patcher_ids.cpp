// What all patchers share: the table of patcher ids, the global name table,
// the default grid size, the placeholder colour and the attribute prototype
// table the loader sets.
#include <cstdio>

#include "patcher/jpatcher_internal.h"
#include "tyx/hashtab.h"
#include "tyx/obex.h"
#include "tyx/quit.h"
#include "tyx/registry.h"
#include "tyx/symbols.h"

namespace {

hashtab *s_ids = nullptr;         // patcher id -> patcher, not owned
t_atom_long s_nextid = 1;         // the first patcher gets "pat-1"
hashtab *s_globalnames = nullptr; // made at class set-up, gone after quit
hashtab *s_prototype = nullptr;   // set by the loader, not owned
double s_grid[2] = {15, 15};
t_jrgba s_boguscolor = {0.73, 0.62, 0.52, 0.35};

void free_globalnames(void *)
{
    hashtab *t = s_globalnames;
    s_globalnames = nullptr;
    if (t)
        object_free(t);
}

} // namespace

// Made once, with the class.
void jpatcher_tables_init(void)
{
    if (!s_ids) {
        s_ids = hashtab_new(197);
        if (s_ids)
            hashtab_flags(s_ids, OBJ_FLAG_REF);
    }
    if (!s_globalnames) {
        s_globalnames = hashtab_new(0);
        if (s_globalnames) {
            hashtab_flags(s_globalnames, OBJ_FLAG_REF);
            object_register(gensym("nobox"), gensym("__pattr_marker_tab"), s_globalnames);
            quittask_install(TYX_METHOD(free_globalnames), nullptr);
        }
    }
}

hashtab *jpatcher_globalnametable(void) { return s_globalnames; }

symbol *jpatcher_newpatcherid(void)
{
    char name[32];
    std::snprintf(name, sizeof name, "pat-%ld", static_cast<long>(s_nextid++));
    return gensym(name);
}

// The id table's entry for a patcher that takes its id.
void jpatcher_registerid(t_jpatcher *x)
{
    if (s_ids && x->patcherid)
        hashtab_store(s_ids, x->patcherid, x);
}

void jpatcher_forgetid(t_jpatcher *x)
{
    void *v = nullptr;
    if (s_ids && x->patcherid && hashtab_lookup(s_ids, x->patcherid, &v) == 0 && v == x)
        hashtab_chuckkey(s_ids, x->patcherid);
}

t_jpatcher *jpatcher_frompatcherid(symbol *id)
{
    void *v = nullptr;
    if (!s_ids || !id || hashtab_lookup(s_ids, id, &v) != 0)
        return nullptr;
    return static_cast<t_jpatcher *>(v);
}

void jpatcher_getdefaultgridsize(double *x, double *y)
{
    if (x)
        *x = s_grid[0];
    if (y)
        *y = s_grid[1];
}

void jpatcher_setdefaultgridsize(double x, double y)
{
    s_grid[0] = x;
    s_grid[1] = y;
}

void jpatcher_get_boguscolor(t_jrgba *c)
{
    if (c)
        *c = s_boguscolor;
}

void jpatcher_set_boguscolor(const t_jrgba *c)
{
    if (c)
        s_boguscolor = *c;
}

void jpatcher_setobexprototype(hashtab *table) { s_prototype = table; }

hashtab *jpatcher_getobexprototype(void) { return s_prototype; }
