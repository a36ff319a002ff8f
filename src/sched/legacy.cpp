// Small entry points kept for plug-ins of older interfaces: table access,
// the old box constructor call, and stubs that say they are gone.
#include "sched/legacy_internal.h"

#include "kernel/console/post_internal.h"
#include "platform/putback.h"
#include "sched/putback.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/legacy.h"
#include "tyx/post.h"
#include "tyx/registry.h"
#include "tyx/symbols.h"
#include "tyx/tables.h"

namespace {

// The table object bound to the name, or null. A name's thing may hold
// something other than an object: only a live object is asked its class.
object *table_of(symbol *name)
{
    if (!name)
        return nullptr;
    object *o = name->s_thing;
    if (!o || o->o_magic != TYX_OBJECT_MAGIC)
        return nullptr;
    return object_classname_compare(o, gensym("tabledata")) ? o : nullptr;
}

// A long atom's value as a 16-bit value, else the default.
int16_t word_or(const atom *a, int16_t def)
{
    return a->a_type == A_LONG ? static_cast<int16_t>(a->a_w.w_long) : def;
}

int s_apploops = 0; // levels of the platform's application loop entered: none here

} // namespace

extern "C" {

int16_t table_get(symbol *name, t_atom_long ***handle, t_atom_long *size)
{
    object *t = table_of(name);
    if (!t)
        return -1;
    object_method(t, gensym("gettabhandle"), handle);
    object_method(t, gensym("getsize"), size);
    return 0;
}

int16_t table_dirty(symbol *name)
{
    object *t = table_of(name);
    if (!t)
        return -1;
    object_notify(t, gensym("modified"), nullptr);
    return 0;
}

void *tabfromhandle(t_atom_long **, t_atom_long) { return nullptr; }

void *patchbox(void *patcher, method fn, int16_t argc, atom *argv, int16_t def)
{
    int16_t v[8] = {50, 50, def, 0, 0, 0, 0, 0};
    int n = argv ? (argc < 0 ? 0 : argc > 8 ? 8 : argc) : 0;
    // The place counts only when both its values are longs.
    if (n >= 2 && argv[0].a_type == A_LONG && argv[1].a_type == A_LONG) {
        v[0] = static_cast<int16_t>(argv[0].a_w.w_long);
        v[1] = static_cast<int16_t>(argv[1].a_w.w_long);
    }
    for (int i = 2; i < n; i++)
        v[i] = word_or(&argv[i], v[i]);
    if (!fn)
        return nullptr;
    auto f = reinterpret_cast<patchbox_constructor>(fn);
    return f(patcher, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
}

void *ed_new(void *)
{
    error("ed_new: no longer supported");
    return nullptr;
}

void ed_settext(void *, char **, t_atom_long) { error("ed_settext: no longer supported"); }

void ed_vis(void *) { error("ed_vis: no longer supported"); }

void off_tooff(void *) { bug("off_tooff: not supported"); }

void collective_load(const char *, int16_t, t_atom_long) {}

void app_quit(int16_t flag)
{
    // The application's loop is the toolkit's; it never enters the
    // platform's application loop, so there is no level to leave.
    if ((flag || s_apploops > 1) && s_apploops > 0)
        --s_apploops;
}

} // extern "C"

void legacy_putback() { tyx::putback(s_apploops); }
