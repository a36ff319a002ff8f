// The parameter record: the class "param_object", its attributes and the
// setters that keep order, type, items and steps consistent, the copy of
// its settings, and its life: made for an owner, a placeholder once the
// owner is gone or has left parameter mode, freed with its table entry.
#include "parameter/paramrecord_internal.h"

#include <cstddef>
#include <cstring>
#include <vector>

#include "kernel/attributes/attr_internal.h"
#include "kernel/objects/obex_internal.h"
#include "parameter/paramlinks_internal.h"
#include "parameter/paramtable_internal.h"
#include "parameter/putback.h"
#include "platform/putback.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/hashtab.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/registry.h"
#include "tyx/symbols.h"

namespace {

using tyx::parameter::record_of;

struct record_state {
    mclass *cls = nullptr;
} g_record;

symbol *S(const char *s) { return gensym(s); }

// The most enum items a record keeps, the declared size of the attribute.
constexpr t_atom_long kMaxItems = 256;

// The value atom of the owner's "valueof", the parameter value.
void *valueof_of(object *owner) { return owner ? object_attr_get(owner, S("valueof")) : nullptr; }

// Every record of the record's table but the record itself.
std::vector<t_param_object *> others_in_table(t_param_object *x)
{
    std::vector<t_param_object *> out;
    for (t_param_object *r : tyx::parameter::table_records(tyx::parameter::table_of(x->tablename)))
        if (r != x)
            out.push_back(r);
    return out;
}

// ---- setters that do more than store

// A new place in the list: the records between the old and the new place
// move by one, stored directly; the hub hears of this record only.
t_max_err order_set(t_param_object *x, void *, t_atom_long argc, atom *argv)
{
    if (argc < 1 || !argv)
        return 0;
    t_atom_long v = atom_getlong(argv);
    hashtab *t = tyx::parameter::table_of(x->tablename);
    if (!t) {
        x->order = v;
        return 0;
    }
    if (v == x->order)
        return 0;
    // Moves are made among the places 0 to n - 1: gaps close first.
    tyx::parameter::close_up(t);
    t_atom_long n = hashtab_getsize(t);
    if (v > n - 1)
        v = n - 1;
    if (v < 0)
        v = 0;
    void *holder = nullptr;
    hashtab_findfirst(
        t, &holder,
        [](void *value, void *data) -> t_atom_long {
            auto *r = tyx::parameter::as_record(value);
            return r ? param_object_find_by_order(
                           r, static_cast<t_atom_long>(reinterpret_cast<intptr_t>(data)))
                     : 0;
        },
        reinterpret_cast<void *>(static_cast<intptr_t>(v)));
    if (holder) {
        int32_t old = x->order;
        for (t_param_object *r : others_in_table(x)) {
            if (v < old && r->order >= v && r->order < old)
                ++r->order;
            else if (v > old && r->order > old && r->order <= v)
                --r->order;
        }
    }
    x->order = v;
    return 0;
}

// The type, clipped to the three there are, and the host range that goes
// with it; the host value is then clipped and stepped again by the owner.
t_max_err type_set(t_param_object *x, void *, t_atom_long argc, atom *argv)
{
    if (argc < 1 || !argv)
        return 0;
    t_atom_long v = atom_getlong(argv);
    x->type = v <= PARAM_TYPE_FLOAT ? PARAM_TYPE_FLOAT
                                    : (v >= PARAM_TYPE_ENUM ? PARAM_TYPE_ENUM : PARAM_TYPE_INT);
    if (x->type == PARAM_TYPE_ENUM) {
        object_attr_setfloat(x, S("parameter_lmin"), 0.f);
        object_attr_setfloat(x, S("parameter_lmax"), static_cast<float>(x->enum_count - 1));
    } else {
        object_attr_setfloat(x, S("parameter_lmin"), static_cast<float>(x->mmin));
        object_attr_setfloat(x, S("parameter_lmax"), static_cast<float>(x->mmax));
    }
    object_attr_setfloat(x, S("parameter_lval"), static_cast<float>(x->lval));
    return 0;
}

t_max_err enum_get(t_param_object *x, void *, t_atom_long *count, atom **atoms)
{
    t_max_err err = tyx::attrs::result_array(x->enum_count, count, atoms);
    if (err == 0 && *count > 0)
        std::memcpy(*atoms, x->enum_items, static_cast<size_t>(*count) * sizeof(atom));
    return err;
}

// New items, and the host range made again for them.
t_max_err enum_set(t_param_object *x, void *, t_atom_long argc, atom *argv)
{
    if (argc < 1 || !argv)
        return 0;
    if (argc > kMaxItems)
        argc = kMaxItems;
    auto *items = static_cast<atom *>(sysmem_newptr(argc * static_cast<t_atom_long>(sizeof(atom))));
    if (!items)
        return TYX_ERR_OUT_OF_MEMORY;
    std::memcpy(items, argv, static_cast<size_t>(argc) * sizeof(atom));
    if (x->enum_items)
        sysmem_freeptr(x->enum_items);
    x->enum_items = items;
    x->enum_count = argc;
    object_attr_setlong(x, S("parameter_type"), x->type);
    return 0;
}

// Steps apply only while the owner is in parameter mode; the host value is
// stepped again.
t_max_err steps_set(t_param_object *x, void *, t_atom_long argc, atom *argv)
{
    void *valueof = valueof_of(x->owner);
    if (argc < 1 || !argv || !valueof)
        return 0;
    x->steps = atom_getlong(argv);
    object_attr_setfloat(valueof, S("parameter_lval"), static_cast<float>(x->lval));
    return 0;
}

// The object's value and the host value are the owner's: read and written
// through its "valueof" attribute, nothing without an owner.
t_max_err mval_get(t_param_object *x, void *, t_atom_long *count, atom **atoms)
{
    if (!valueof_of(x->owner))
        return tyx::attrs::result_array(0, count, atoms);
    return object_attr_getvalueof(x->owner, S("valueof"), count, atoms);
}

t_max_err mval_set(t_param_object *x, void *, t_atom_long argc, atom *argv)
{
    if (x->owner && argc > 0 && argv)
        object_attr_setvalueof(x->owner, S("valueof"), argc, argv);
    return 0;
}

t_max_err lval_get(t_param_object *x, void *, t_atom_long *count, atom **atoms)
{
    void *valueof = valueof_of(x->owner);
    if (!valueof)
        return tyx::attrs::result_array(0, count, atoms);
    return object_attr_getvalueof(valueof, S("parameter_lval"), count, atoms);
}

t_max_err lval_set(t_param_object *x, void *, t_atom_long argc, atom *argv)
{
    if (void *valueof = valueof_of(x->owner))
        if (argc > 0 && argv)
            object_attr_setvalueof(valueof, S("parameter_lval"), argc, argv);
    return 0;
}

void add_field(mclass *c, const char *name, const char *type, size_t offset, method get = nullptr,
               method set = nullptr)
{
    class_addattr(c, attr_offset_new(name, S(type), 0, get, set, static_cast<t_atom_long>(offset)));
}

} // namespace

namespace tyx::parameter {

t_param_object *as_record(void *x)
{
    if (!x || !object_isobject(x) || object_classname(x) != S("param_object"))
        return nullptr;
    return static_cast<t_param_object *>(x);
}

t_param_object *record_of(void *owner)
{
    void *r = nullptr;
    if (!owner || object_obex_lookup(owner, S("_parameter"), &r) != 0)
        return nullptr;
    return as_record(r);
}

void *record_attr(symbol *name)
{
    return g_record.cls ? class_attr_get(g_record.cls, name) : nullptr;
}

} // namespace tyx::parameter

void paramrecord_putback() { tyx::putback(g_record); }

extern "C" {

t_param_object *param_object_new(object *owner)
{
    if (!g_record.cls)
        return nullptr;
    auto *x = static_cast<t_param_object *>(object_alloc(g_record.cls));
    if (!x)
        return nullptr;
    symbol *empty = S("");
    x->owner = owner;
    x->enabled = 0;
    x->type = PARAM_TYPE_FLOAT;
    x->order = -1;
    x->linknames = 1;
    // A name of the owner's class no box of the patcher being made has yet.
    x->longname =
        tyx::parameter::unique_boxname(S("#P")->s_thing, owner ? object_classname(owner) : empty);
    x->shortname = empty;
    x->mmin = 0;
    x->mmax = 127;
    x->enum_items = nullptr;
    x->enum_count = 0;
    atom_setlong(&x->mval, 0);
    x->lmin = 0;
    x->lmax = 127;
    x->lval = 0;
    x->initial_enable = 0;
    x->initial = 0;
    x->scalemode = PARAM_SCALE_LINEAR;
    x->scaleval = 1;
    x->steps = 0;
    x->speedlim = 0;
    x->units = empty;
    x->info = empty;
    x->tablename = empty;
    x->busy = 0;
    x->bogus = 0;
    x->key = nullptr;
    x->registration = qelem_new(x, TYX_METHOD(param_object_qfn));
    if (!x->registration) {
        object_free(x);
        return nullptr;
    }
    return static_cast<t_param_object *>(object_register(S("nobox"), symbol_unique(), x));
}

void param_object_free(t_param_object *x)
{
    object_unregister(x);
    if (x->registration)
        qelem_free(x->registration);
    x->registration = nullptr;
    if (x->enum_items)
        sysmem_freeptr(x->enum_items);
    x->enum_items = nullptr;
    x->enum_count = 0;
    tyx::parameter::table_remove(x);
}

void param_object_notify(t_param_object *x, symbol *, symbol *msg, void *sender, void *)
{
    if (msg != S("free") || !sender || sender != x->owner)
        return;
    object *owner = x->owner;
    // A record that no table holds, or whose patcher goes with its owner,
    // has nothing left to stand in for: no record can take it over.
    bool going = tyx::parameter::patcher_going(tyx::parameter::owner_patcher(owner));
    object_detach_byptr(x, owner);
    x->owner = nullptr;
    object_attr_setchar(x, S("parameter_bogus"), 1);
    if (going || !x->key) {
        if (record_of(owner) == x)
            object_obex_chuck(owner, S("_parameter"));
        object_free(x);
    }
}

void param_object_copy(t_param_object *src, t_param_object *dst)
{
    if (!src || !dst || src == dst)
        return;
    dst->order = src->order;
    dst->type = src->type;
    dst->longname = src->longname;
    dst->shortname = src->shortname;
    dst->mmin = src->mmin;
    dst->mmax = src->mmax;
    if (dst->enum_items)
        sysmem_freeptr(dst->enum_items);
    dst->enum_items = nullptr;
    dst->enum_count = 0;
    if (src->enum_count > 0 && src->enum_items) {
        auto n = static_cast<t_atom_long>(src->enum_count);
        dst->enum_items =
            static_cast<atom *>(sysmem_newptr(n * static_cast<t_atom_long>(sizeof(atom))));
        if (dst->enum_items) {
            std::memcpy(dst->enum_items, src->enum_items, static_cast<size_t>(n) * sizeof(atom));
            dst->enum_count = src->enum_count;
        }
    }
    dst->lmin = src->lmin;
    dst->lmax = src->lmax;
    dst->initial = src->initial;
    dst->scaleval = src->scaleval;
    dst->initial_enable = src->initial_enable;
    dst->scalemode = src->scalemode;
    dst->steps = src->steps;
    dst->speedlim = src->speedlim;
    dst->units = src->units;
    dst->info = src->info;
}

t_atom_long param_object_find_by_order(t_param_object *x, t_atom_long order)
{
    return x && x->order == order ? 1 : 0;
}

void param_object_initclass(void)
{
    if (g_record.cls)
        return;
    mclass *c =
        class_new("param_object", TYX_METHOD(param_object_new), TYX_METHOD(param_object_free),
                  sizeof(t_param_object), nullptr, A_CANT, 0);
    if (!c)
        return;
    class_obexoffset_set(c, offsetof(t_param_object, obex));
    class_addmethod(c, TYX_METHOD(param_object_notify), "notify", A_CANT, 0);
    using R = t_param_object;
    add_field(c, "parameter_order", "long", offsetof(R, order), nullptr, TYX_METHOD(order_set));
    add_field(c, "parameter_linknames", "char", offsetof(R, linknames));
    add_field(c, "parameter_longname", "symbol", offsetof(R, longname));
    add_field(c, "parameter_shortname", "symbol", offsetof(R, shortname));
    add_field(c, "parameter_type", "long", offsetof(R, type), nullptr, TYX_METHOD(type_set));
    add_field(c, "parameter_mmin", "float64", offsetof(R, mmin));
    add_field(c, "parameter_mmax", "float64", offsetof(R, mmax));
    add_field(c, "parameter_mval", "atom", offsetof(R, mval), TYX_METHOD(mval_get),
              TYX_METHOD(mval_set));
    class_addattr(c, attr_offset_array_new("parameter_enum", S("atom"), kMaxItems, 0,
                                           TYX_METHOD(enum_get), TYX_METHOD(enum_set), 0,
                                           static_cast<t_atom_long>(offsetof(R, mval))));
    add_field(c, "parameter_lmin", "float64", offsetof(R, lmin));
    add_field(c, "parameter_lmax", "float64", offsetof(R, lmax));
    add_field(c, "parameter_lval", "float64", offsetof(R, lval), TYX_METHOD(lval_get),
              TYX_METHOD(lval_set));
    add_field(c, "parameter_initial_enable", "char", offsetof(R, initial_enable));
    add_field(c, "parameter_initial", "float64", offsetof(R, initial));
    add_field(c, "parameter_scalemode", "long", offsetof(R, scalemode));
    add_field(c, "parameter_scaleval", "float64", offsetof(R, scaleval));
    add_field(c, "parameter_steps", "long", offsetof(R, steps), nullptr, TYX_METHOD(steps_set));
    add_field(c, "parameter_speedlim", "long", offsetof(R, speedlim));
    add_field(c, "parameter_units", "symbol", offsetof(R, units));
    add_field(c, "parameter_info", "symbol", offsetof(R, info));
    add_field(c, "parameter_bogus", "char", offsetof(R, bogus));
    if (class_register(S("nobox"), c) == 0)
        g_record.cls = c;
    else
        class_free(c);
}

} // extern "C"
