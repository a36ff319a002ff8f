// The parameter attributes of an object (see paramattrs_internal.h): the
// class's "parameter_enable", "getnames" and "anything", the instance's
// record, and in parameter mode its "valueof" attribute with the attributes
// that reach the record through it.
#include "parameter/paramattrs_internal.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "kernel/atoms/numtext.h"
#include "kernel/attributes/attr_internal.h"
#include "parameter/paramlinks_internal.h"
#include "parameter/paramtable_internal.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/hashtab.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/post.h"
#include "tyx/qelem.h"
#include "tyx/registry.h"
#include "tyx/symbols.h"
#include "tyx/typedcalls.h"

namespace {

using tyx::attrs::result_array;
using tyx::parameter::record_of;

symbol *S(const char *s) { return gensym(s); }

// The longest path text of boxes, and of a name.
constexpr size_t kMaxPath = 2047;

// The "valueof" attribute keeps its object in an attribute of its own, "parameter_owner". The
// accessors below receive "valueof" as their object, so this is their way back to the owner and,
// from there, to the record.
object *owner_of(void *valueof)
{
    return valueof ? static_cast<object *>(object_attr_getobj(valueof, S("parameter_owner")))
                   : nullptr;
}

// Null while the object is out of parameter mode, because switching the mode off deletes
// "valueof". Callers use this as the test for whether the mode is installed.
void *valueof_of(object *owner) { return owner ? object_attr_get(owner, S("valueof")) : nullptr; }

// The object's own value method: without one a "getvalueof" would reach the
// getter of this very attribute again.
bool has_value_method(object *x, const char *selector)
{
    mclass *c = x ? object_class(x) : nullptr;
    return c && class_mess(c, S(selector));
}

// One atom of the getter's result, set by fill when there is room.
template <class F> t_max_err answer(t_atom_long *count, atom **atoms, F fill)
{
    t_max_err err = result_array(1, count, atoms);
    if (err == 0 && *count > 0)
        fill(*atoms);
    return err;
}

// The scripting name of the owner's box, the empty symbol without one.
symbol *scripting_name(void *valueof)
{
    return tyx::parameter::box_varname(tyx::parameter::owner_box(owner_of(valueof)));
}

// Whether the first atom converts to the attribute's type ('l' long, 'f'
// 32-bit float: a number, or a symbol whose text begins with one; 's' a
// symbol). What does not is refused with one line, and the setter changes
// nothing: a text that is no number gets the kernel's "bad number", any other
// atom the message's bad arguments.
bool converts(void *valueof, const char *name, char kind, const atom *a)
{
    if (kind == 's' ? a->a_type == A_SYM : a->a_type == A_LONG || a->a_type == A_FLOAT)
        return true;
    if (kind != 's' && a->a_type == A_SYM) {
        const char *text = a->a_w.w_sym ? a->a_w.w_sym->s_name : "";
        const char *end = text;
        // numtext_float moves end past the number it read. "12abc" moves it and is accepted, while
        // "abc" leaves it at the start of the text and is refused.
        numtext_float(text, &end);
        if (end != text)
            return true;
        object_warn(nullptr, "%s: bad number", text);
        return false;
    }
    object_error(owner_of(valueof), "bad arguments for message \"%s\"", name);
    return false;
}

// ---- attributes of "valueof" that read and write the record

// The record's attribute of that name; without a record an atom as it was
// made.
t_max_err forward_get(void *valueof, const char *name, t_atom_long *count, atom **atoms)
{
    t_param_object *r = object_parameter_getparameter(valueof);
    if (!r)
        return answer(count, atoms, [](atom *) {});
    return object_attr_getvalueof(r, S(name), count, atoms);
}

// The first atom in the attribute's type ('l' long, 'f' 32-bit float, 's'
// symbol) set as the record's attribute, so that its own setter runs and its
// clients hear of it.
t_max_err forward_set(void *valueof, const char *name, char kind, t_atom_long argc, atom *argv)
{
    t_param_object *r = object_parameter_getparameter(valueof);
    // A message without arguments, or an attribute without a record, counts as success and changes
    // nothing. Only an atom of the wrong kind gives an error.
    if (!r || argc < 1 || !argv)
        return 0;
    if (!converts(valueof, name, kind, argv))
        return TYX_ERR_GENERIC;
    atom v;
    // The value is rebuilt in a fresh atom, so the record's setter sees one type whatever was
    // sent. An 'f' value passes through 32 bits even though the attribute is declared "float64",
    // so 0.1 arrives as the nearest float and not the nearest double.
    if (kind == 'l')
        atom_setlong(&v, atom_getlong(argv));
    else if (kind == 'f')
        atom_setfloat(&v, static_cast<float>(atom_getfloat(argv)));
    else
        atom_setsym(&v, atom_getsym(argv));
    return object_attr_setvalueof(r, S(name), 1, &v);
}

// Each use defines a getter and a setter, and builds the attribute name from the same word: order
// gives object_parameter_order_get, object_parameter_order_set and "parameter_order". A new
// forwarded attribute needs a line here and a row in k_subs, and the record must have an attribute
// of that name.
#define TYX_PARAMETER_FORWARD(part, kind)                                                          \
    t_max_err object_parameter_##part##_get(void *a, void *, t_atom_long *count, atom **atoms)     \
    {                                                                                              \
        return forward_get(a, "parameter_" #part, count, atoms);                                   \
    }                                                                                              \
    t_max_err object_parameter_##part##_set(void *a, void *, t_atom_long argc, atom *argv)         \
    {                                                                                              \
        return forward_set(a, "parameter_" #part, kind, argc, argv);                               \
    }

// The letter picks the conversion on setting and need not equal the type in k_subs: initial_enable
// converts as a long but is declared "char" there.
TYX_PARAMETER_FORWARD(order, 'l')
TYX_PARAMETER_FORWARD(shortname, 's')
TYX_PARAMETER_FORWARD(type, 'l')
TYX_PARAMETER_FORWARD(mmin, 'f')
TYX_PARAMETER_FORWARD(mmax, 'f')
TYX_PARAMETER_FORWARD(lmin, 'f')
TYX_PARAMETER_FORWARD(lmax, 'f')
TYX_PARAMETER_FORWARD(initial_enable, 'l')
TYX_PARAMETER_FORWARD(initial, 'f')
TYX_PARAMETER_FORWARD(scalemode, 'l')
TYX_PARAMETER_FORWARD(scaleval, 'f')
TYX_PARAMETER_FORWARD(steps, 'l')
TYX_PARAMETER_FORWARD(speedlim, 'l')
TYX_PARAMETER_FORWARD(units, 's')
TYX_PARAMETER_FORWARD(info, 's')

#undef TYX_PARAMETER_FORWARD

// The ids of the boxes from the outermost patcher in to the owner's box,
// joined by "::"; a box without an id is reported and left out.
t_max_err object_parameter_path_get(void *a, void *, t_atom_long *count, atom **atoms)
{
    object *owner = owner_of(a);
    symbol *own = tyx::parameter::box_id(tyx::parameter::owner_box(owner));
    std::string text = own->s_name;
    object *p = tyx::parameter::owner_patcher(owner);
    // Walks outward, putting each holder's id in front: a box "osc" in a patcher held by the box
    // "synth" gives "synth::osc". The walk ends at a patcher that no box holds. The depth limit
    // ends it too if the links should ever form a ring.
    for (int depth = 0; p && depth < 10000; ++depth) {
        t_jbox *holder = tyx::parameter::patcher_box(p);
        if (!holder)
            break;
        symbol *id = tyx::parameter::box_id(holder);
        if (id->s_name[0])
            text = std::string(id->s_name) + "::" + text;
        else
            object_error(owner, "error constructing path for parameter object");
        p = holder->b_patcher;
    }
    // Cutting at the end keeps the outermost ids and loses the innermost ones.
    if (text.size() > kMaxPath)
        text.resize(kMaxPath);
    return answer(count, atoms, [&](atom *v) { atom_setsym(v, S(text.c_str())); });
}

// The path is worked out from the boxes at each read, so there is nothing to store. The setter
// accepts a value, such as one restored from a saved object, and ignores it.
t_max_err object_parameter_path_set(void *, void *, t_atom_long, atom *) { return 0; }

t_max_err object_parameter_linknames_get(void *a, void *, t_atom_long *count, atom **atoms)
{
    t_param_object *r = object_parameter_getparameter(a);
    return answer(count, atoms, [&](atom *v) { atom_setlong(v, r ? r->linknames : 0); });
}

// Linked, the names follow one another: a box without a scripting name takes
// the long name, else the long name becomes the scripting name.
t_max_err object_parameter_linknames_set(void *a, void *, t_atom_long argc, atom *argv)
{
    t_param_object *r = object_parameter_getparameter(a);
    if (!r || argc < 1 || !argv)
        return 0;
    if (!converts(a, "parameter_linknames", 'l', argv))
        return TYX_ERR_GENERIC;
    char on = atom_getlong(argv) ? 1 : 0;
    // The flag reaches the record before any name is set, because the name and long name setters
    // both look at linknames to decide whether one name follows the other.
    object_attr_setchar(r, S("parameter_linknames"), on);
    if (!on)
        return 0;
    symbol *name = scripting_name(a);
    // With an unnamed box and the long name "Gain", the name setter names the box "Gain", sees the
    // link and sets "parameter_linknames" again. This second pass finds a scripting name and takes
    // the else branch, which sets the long name and ends the round.
    if (!name->s_name[0])
        object_attr_setsym(a, S("parameter_name"), r->longname);
    else
        object_attr_setsym(a, S("parameter_longname"), name);
    return 0;
}

t_max_err object_parameter_longname_get(void *a, void *, t_atom_long *count, atom **atoms)
{
    t_param_object *r = object_parameter_getparameter(a);
    return answer(count, atoms, [&](atom *v) { atom_setsym(v, r ? r->longname : S("")); });
}

// A new long name (the scripting name instead while the names are linked),
// registered later, once for any number of changes.
t_max_err object_parameter_longname_set(void *a, void *, t_atom_long argc, atom *argv)
{
    t_param_object *r = object_parameter_getparameter(a);
    if (!r || argc < 1 || !argv)
        return 0;
    symbol *name = atom_getsym(argv);
    // An empty long name is ignored and the old one stays.
    if (!name->s_name[0])
        return 0;
    symbol *script = scripting_name(a);
    // While the names are linked, the scripting name wins over the argument: sending "Gain" to a
    // box scripted "vol" stores "vol". To change the long name of such a box, change its scripting
    // name.
    if (r->linknames == 1 && script->s_name[0])
        name = script;
    object_attr_setsym(r, S("parameter_longname"), name);
    qelem_set(r->registration);
    return 0;
}

t_max_err object_parameter_mval_get(void *a, void *, t_atom_long *count, atom **atoms)
{
    object *owner = owner_of(a);
    if (!owner)
        return answer(count, atoms, [](atom *) {});
    // Reads the owner's "valueof", so the answer comes from object_valueof_get and the object's
    // own value, not from a copy in the record.
    return object_attr_getvalueof(owner, S("valueof"), count, atoms);
}

t_max_err object_parameter_mval_set(void *a, void *, t_atom_long argc, atom *argv)
{
    // Goes through the owner's "valueof", so object_valueof_set does the clipping and the handing
    // on. Its result is not passed back: this setter answers 0 even when the value was refused.
    if (object *owner = owner_of(a))
        if (argc > 0 && argv)
            object_attr_setvalueof(owner, S("valueof"), argc, argv);
    return 0;
}

t_max_err object_parameter_enum_get(void *a, void *, t_atom_long *count, atom **atoms)
{
    return forward_get(a, "parameter_enum", count, atoms);
}

t_max_err object_parameter_enum_set(void *a, void *, t_atom_long argc, atom *argv)
{
    t_param_object *r = object_parameter_getparameter(a);
    // The whole list is handed on without the type check of forward_set, since an enumeration may
    // mix symbols and numbers.
    if (r && argc > 0 && argv)
        object_attr_setvalueof(r, S("parameter_enum"), argc, argv);
    return 0;
}

t_max_err object_parameter_lval_get(void *a, void *, t_atom_long *count, atom **atoms)
{
    t_param_object *r = object_parameter_getparameter(a);
    return answer(count, atoms, [&](atom *v) {
        if (r)
            atom_setfloat(v, static_cast<float>(r->lval));
    });
}

t_max_err object_parameter_name_get(void *a, void *, t_atom_long *count, atom **atoms)
{
    symbol *name = object_parameter_getparameter(a) ? scripting_name(a) : S("");
    return answer(count, atoms, [&](atom *v) { atom_setsym(v, name); });
}

// The box's scripting name: a given one, or without one a name of the box's
// class no other box of the patcher has, for a box that has none; the long
// name follows while the names are linked.
t_max_err object_parameter_name_set(void *a, void *, t_atom_long argc, atom *argv)
{
    object *owner = owner_of(a);
    t_jbox *b = tyx::parameter::owner_box(owner);
    if (!b)
        return 0;
    symbol *current = tyx::parameter::box_varname(b);
    symbol *name = nullptr;
    if (argc > 0 && argv && argv->a_type == A_SYM) {
        name = argv->a_w.w_sym;
        // Setting the name the box already has does nothing, so neither the box nor the linked
        // long name is touched.
        if (name == current)
            return 0;
    } else {
        // Reached without a symbol argument, as when object_parameter_enable_set asks for a
        // default name. A box that already has a name keeps it.
        if (current->s_name[0])
            return 0;
        name = tyx::parameter::unique_boxname(tyx::parameter::owner_patcher(owner),
                                              tyx::parameter::box_class(b));
    }
    tyx::parameter::box_set_varname(b, name);
    t_param_object *r = object_parameter_getparameter(a);
    // Linking takes the scripting name as the long name, and a box left
    // without one would ask again without end.
    if (r && r->linknames == 1 && tyx::parameter::box_varname(b)->s_name[0])
        object_attr_setlong(a, S("parameter_linknames"), 1);
    return 0;
}

// ---- "valueof" and its attributes

struct sub_attribute {
    // One row for an attribute that hangs on "valueof". The accessors are called with the
    // "valueof" attribute as their object, not with the owner. With save set, the attribute gets a
    // "save" attribute of its own with the value 1.
    const char *name;
    const char *type;
    method get;
    method set;
    bool save;
};

#define TYX_ACCESSORS(part)                                                                        \
    TYX_METHOD(object_parameter_##part##_get), TYX_METHOD(object_parameter_##part##_set)

// object_parameter_enable creates these in table order. The names must match the strings used by
// the accessors, because setters reach one another by name, as the linked names do.
const sub_attribute k_subs[] = {
    {"parameter_order", "long", TYX_ACCESSORS(order), true},
    {"parameter_path", "symbol", TYX_ACCESSORS(path), true},
    {"parameter_linknames", "char", TYX_ACCESSORS(linknames), true},
    {"parameter_longname", "symbol", TYX_ACCESSORS(longname), true},
    {"parameter_shortname", "symbol", TYX_ACCESSORS(shortname), true},
    {"parameter_type", "long", TYX_ACCESSORS(type), true},
    {"parameter_mmin", "float64", TYX_ACCESSORS(mmin), true},
    {"parameter_mmax", "float64", TYX_ACCESSORS(mmax), true},
    {"parameter_mval", "atom", TYX_ACCESSORS(mval), false},
    {"parameter_enum", "atom", TYX_ACCESSORS(enum), true},
    {"parameter_lmin", "float64", TYX_ACCESSORS(lmin), false},
    {"parameter_lmax", "float64", TYX_ACCESSORS(lmax), false},
    {"parameter_lval", "float64", TYX_METHOD(object_parameter_lval_get),
     TYX_METHOD(object_parameter_lval_set), false},
    {"parameter_initial_enable", "char", TYX_ACCESSORS(initial_enable), true},
    {"parameter_initial", "float64", TYX_ACCESSORS(initial), true},
    {"parameter_scalemode", "long", TYX_ACCESSORS(scalemode), true},
    {"parameter_scaleval", "float64", TYX_ACCESSORS(scaleval), true},
    {"parameter_steps", "long", TYX_ACCESSORS(steps), true},
    {"parameter_speedlim", "long", TYX_ACCESSORS(speedlim), true},
    {"parameter_units", "symbol", TYX_ACCESSORS(units), true},
    {"parameter_info", "symbol", TYX_ACCESSORS(info), true},
    {"parameter_name", "symbol", TYX_ACCESSORS(name), false},
};

#undef TYX_ACCESSORS

// An attribute of an attribute with one value.
void add_meta(void *attr, const char *name, const char *type, atom value)
{
    // Once added, the new attribute belongs to attr; if adding fails it is still ours and must be
    // freed. A failure is not reported, and attr simply goes without it.
    if (void *meta = attribute_new_atoms(name, S(type), 0, 1, &value))
        if (object_addattr(attr, meta) != 0)
            object_free(meta);
}

atom long_atom(t_atom_long n)
{
    atom a;
    atom_setlong(&a, n);
    return a;
}

atom sym_atom(const char *s)
{
    atom a;
    atom_setsym(&a, S(s));
    return a;
}

} // namespace

namespace tyx::parameter {

bool enabled(void *owner)
{
    t_param_object *r = record_of(owner);
    return r && r->enabled;
}

} // namespace tyx::parameter

extern "C" {

t_param_object *object_parameter_getparameter(void *valueof)
{
    return record_of(owner_of(valueof));
}

t_max_err object_valueof_get(object *x, void *, t_atom_long *count, atom **atoms)
{
    t_atom_long n = 0;
    atom *av = nullptr;
    // The value comes from the object's own method. An object without one, or one that returns no
    // atoms, reads as 0.
    if (has_value_method(x, "getvalueof"))
        object_getvalueof(x, &n, &av);
    float v = n > 0 && av ? static_cast<float>(atom_getfloat(av)) : 0.f;
    // The atoms made by object_getvalueof are ours to free, also when the count is 0. The number
    // has been copied into v before this.
    if (av)
        sysmem_freeptr(av);
    return answer(count, atoms, [&](atom *a) { atom_setfloat(a, v); });
}

t_max_err object_valueof_set(object *x, void *attr, t_atom_long argc, atom *argv)
{
    static symbol *const s_setting = S("valueof_setting");
    void *a = attr ? attr : valueof_of(x);
    t_param_object *r = record_of(x);
    // "valueof_setting" marks a set in progress. The steps below set the host value, whose setter
    // sets "valueof" again, and the object's setvalueof may do the same; such a nested call ends
    // here instead of recursing.
    if (argc < 1 || !argv || !a || !r || object_attr_getlong(a, s_setting))
        return 0;
    if (!converts(a, "valueof", 'f', argv))
        return TYX_ERR_GENERIC;
    // An enumeration is limited to its indexes, not to mmin and mmax: with three entries the range
    // is 0 to 2, so 5.7 becomes 2.
    double lo = r->type == PARAM_TYPE_ENUM ? 0 : r->mmin;
    double hi = r->type == PARAM_TYPE_ENUM ? r->enum_count - 1 : r->mmax;
    double v = static_cast<float>(atom_getfloat(argv));
    // Written so that a NaN, which fails the comparison, becomes the lower limit instead of being
    // passed on.
    v = v > lo ? std::min(v, hi) : lo;
    // Types other than float hold whole numbers, rounded down: 64.7 becomes 64, and -0.5 becomes
    // -1 where the range allows it.
    if (r->type != PARAM_TYPE_FLOAT)
        v = std::floor(v);
    object_attr_setlong(a, s_setting, 1);
    // The host value is set before the object's own method runs, so a setvalueof that looks at the
    // record finds the new value there.
    object_attr_setfloat(a, S("parameter_lval"), static_cast<float>(v));
    atom value;
    atom_setfloat(&value, static_cast<float>(v));
    if (has_value_method(x, "setvalueof"))
        object_setvalueof(x, 1, &value);
    // No return may come between setting this flag and clearing it: a flag left at 1 would make
    // the object ignore later values.
    object_attr_setlong(a, s_setting, 0);
    return 0;
}

t_max_err object_parameter_lval_set(void *a, void *, t_atom_long argc, atom *argv)
{
    t_param_object *r = object_parameter_getparameter(a);
    // busy is this setter's counterpart to "valueof_setting". A host change sets the owner's
    // "valueof", which sets "parameter_lval" in turn; that inner call stops here, and
    // object_valueof_set goes on to call the object's setvalueof.
    if (argc < 1 || !argv || !r || r->busy)
        return 0;
    if (!converts(a, "parameter_lval", 'f', argv))
        return TYX_ERR_GENERIC;
    // Raised only after the argument has passed the check, so the error return above cannot leave
    // it set.
    r->busy = 1;
    double range = r->lmax - r->lmin;
    double v = r->lmin; // the one value a range without width holds
    if (range != 0) {
        v = static_cast<float>(atom_getfloat(argv));
        v = v > r->lmin ? std::min(v, r->lmax) : r->lmin;
        // Steps count from zero, not from the bottom of the range.
        if (r->type != PARAM_TYPE_ENUM && r->steps != 0) {
            // With lmin 1, lmax 11 and 4 steps a step is 2.5, so 4 gives floor(1.6) * 2.5 = 2.5;
            // counted from lmin it would have been 3.5.
            double step = range / r->steps;
            v = std::floor(v / step) * step;
        }
    }
    r->lval = v;
    // The owner gets the clipped and stepped value as a 32-bit float, while the record keeps the
    // double. When the change began in object_valueof_set, that setter's flag turns this call into
    // nothing.
    if (object *owner = owner_of(a))
        object_attr_setfloat(owner, S("valueof"), static_cast<float>(v));
    // Clients are told after the value is stored, so they read the new one. busy is still up, so a
    // client that sets "parameter_lval" in answer is ignored.
    object_notify(r, S("attr_modified"), tyx::parameter::record_attr(S("parameter_lval")));
    r->busy = 0;
    return 0;
}

t_max_err object_parameter_enable_get(object *x, void *, t_atom_long *count, atom **atoms)
{
    t_param_object *r = record_of(x);
    return answer(count, atoms, [&](atom *v) { atom_setlong(v, r ? r->enabled : 0); });
}

t_max_err object_parameter_enable_set(object *x, void *, t_atom_long argc, atom *argv)
{
    t_param_object *r = record_of(x);
    if (!r || argc < 1 || !argv)
        return 0;
    // Kept so that a failure to make "valueof" below can put the old mode back.
    char was = r->enabled;
    r->enabled = atom_getlong(argv) ? 1 : 0;
    if (!r->enabled) {
        // Switching off marks the record bogus and removes "valueof" with the attributes on it.
        // The record itself stays, so its long name is there when the mode is switched on again.
        object_attr_setchar(r, S("parameter_bogus"), 1);
        object_deleteattr(x, S("valueof"));
        return 0;
    }
    // Switching on twice keeps the "valueof" that is there. It is looked up again afterwards,
    // since a null then means that it could not be made.
    if (!valueof_of(x))
        object_parameter_enable(x);
    void *a = valueof_of(x);
    if (!a) {
        r->enabled = was;
        return -1;
    }
    // Back in parameter mode the record stands for a live owner again, so
    // no other record may take it over.
    if (r->bogus)
        object_attr_setchar(r, S("parameter_bogus"), 0);
    // Called with no argument, this names a box that has no scripting name. It comes before the
    // long name so that a linked long name can take the scripting name.
    object_parameter_name_set(a, nullptr, 0, nullptr);
    // Sets the long name the record already has. The purpose is the setter's side effect: it
    // queues the registration and, with linked names, takes over the scripting name.
    object_attr_setsym(a, S("parameter_longname"), r->longname);
    return 0;
}

t_max_err object_parameter_enable(object *x)
{
    if (!x)
        return -1;
    // Calling this again is harmless to the existing attribute and counts as success.
    if (valueof_of(x))
        return 0;
    void *a = attribute_new("valueof", S("float64"), 0, TYX_METHOD(object_valueof_get),
                            TYX_METHOD(object_valueof_set));
    if (!a)
        return -1;
    atom zero;
    atom_setlong(&zero, 0);
    add_meta(a, "invisible", "long", long_atom(1));
    add_meta(a, "label", "symbol", sym_atom("Parameter Value"));
    add_meta(a, "save", "long", long_atom(1));
    add_meta(a, "default", "atom", zero);
    add_meta(a, "category", "symbol", sym_atom("Parameter"));
    add_meta(a, "attr_attr_save", "long", long_atom(1));
    // The guard that object_valueof_set reads and writes. It lives on the attribute, so each
    // object has its own, and it must start at 0 or the first value would be dropped.
    add_meta(a, "valueof_setting", "long", long_atom(0));
    // Made without accessors, so the pointer is held by the attribute itself. owner_of reads it
    // from there.
    if (void *owner = attribute_new("parameter_owner", S("object"), 0, nullptr, nullptr))
        if (object_addattr(a, owner) != 0)
            object_free(owner);
    for (const sub_attribute &s : k_subs) {
        // "parameter_enum" is the one attribute here that holds a list, made with room for 256
        // atoms; the others hold one value each.
        void *sub = std::strcmp(s.name, "parameter_enum") == 0
                        ? attr_offset_array_new(s.name, S(s.type), 256, 0, s.get, s.set, 0, 0)
                        : attribute_new(s.name, S(s.type), 0, s.get, s.set);
        // An attribute that cannot be made is left out, and the rest of parameter mode is still
        // installed.
        if (!sub)
            continue;
        if (s.save)
            add_meta(sub, "save", "long", long_atom(1));
        if (std::strcmp(s.name, "parameter_name") == 0)
            add_meta(sub, "invisible", "long", long_atom(1));
        if (object_addattr(a, sub) != 0)
            object_free(sub);
    }
    if (object_addattr(x, a) != 0) {
        object_free(a);
        return -1;
    }
    // The owner is filled in only when x has accepted the attribute. Until then owner_of answers
    // null, so an accessor called while the attributes are being added finds no owner to change.
    object_attr_setobj(a, S("parameter_owner"), x);
    return 0;
}

t_max_err object_parameter_init(object *x)
{
    if (!x)
        return -1;
    const char *cls = object_classname(x)->s_name;
    // The record is stored in the object's obex under "_parameter", so this has to succeed before
    // the record is made.
    if (!object_obex_enforce(x)) {
        object_error(x, "%s: missing obex! cannot install parameter", cls);
        return -1;
    }
    auto *r = static_cast<t_param_object *>(object_new(S("nobox"), S("param_object"), x));
    if (!r) {
        object_error(x, "%s: could not create parameter object", cls);
        return -1;
    }
    object_attach_byptr_register(r, x, S("box"));
    // This makes the record but does not start parameter mode: "valueof" appears when
    // "parameter_enable" is set to 1.
    object_obex_storeflags(x, S("_parameter"), r, OBJ_FLAG_DATA);
    return 0;
}

void object_parameter_getnames(object *x)
{
    t_param_object *r = record_of(x);
    hashtab *t = r ? tyx::parameter::table_of(r->tablename) : nullptr;
    t_atom_long n = 0;
    symbol **keys = nullptr;
    if (!t || hashtab_getkeys(t, &n, &keys) != 0 || !keys)
        return;
    for (t_atom_long i = 0; i < n; ++i)
        object_post(x, "name %ld: %s", static_cast<long>(i), keys[i]->s_name);
    // Only the array of keys is ours to free; the symbols in it are shared.
    sysmem_freeptr(keys);
}

void object_parameter_anything(object *x, symbol *s, t_atom_long argc, atom *argv)
{
    void *a = valueof_of(x);
    // Outside parameter mode there is no "valueof" to ask, so the message is dropped without a
    // line.
    if (!s || !a)
        return;
    const char *text = s->s_name;
    // At least one character must follow "get": "getparameter_order" asks for "parameter_order",
    // while a plain "get" falls through to the setting below. An attribute whose own name begins
    // with "get" can therefore not be set this way.
    if (std::strlen(text) > 3 && std::strncmp(text, "get", 3) == 0) {
        symbol *name = S(text + 3);
        tyx::attrs::held_atoms value;
        // An unknown attribute or an empty value posts nothing.
        if (object_attr_getvalueof(a, name, &value.count, &value.atoms) != 0 || value.count < 1)
            return;
        char *out = nullptr;
        t_atom_long size = 0;
        // The text is allocated for us, as out starts null with size 0, and is freed once it has
        // been posted.
        if (atom_gettext(value.count, value.atoms, &size, &out, 0) == 0 && out) {
            object_post(x, "%s: %s", name->s_name, out);
            sysmem_freeptr(out);
        }
        return;
    }
    object_attr_setvalueof(a, s, argc, argv);
}

t_max_err class_parameter_init(mclass *c)
{
    if (!c)
        return TYX_ERR_INVALID_PTR;
    // Registered under its own name, since otherwise "getnames" would reach the "anything" handler
    // and be read as a query for an attribute called "names".
    class_addmethod(c, TYX_METHOD(object_parameter_getnames), "getnames", 0);
    symbol *sticky = S("sticky_attr");
    atom category = sym_atom("Parameter");
    // A sticky attribute is given to the class attributes added until it is cleared. The clear
    // after class_addattr keeps later attributes of the class out of the "Parameter" category.
    class_sticky(c, sticky, S("category"),
                 attribute_new_atoms("category", S("symbol"), 0, 1, &category));
    class_addattr(c, attribute_new("parameter_enable", S("char"), 0,
                                   TYX_METHOD(object_parameter_enable_get),
                                   TYX_METHOD(object_parameter_enable_set)));
    class_sticky_clear(c, sticky, S("category"));
    // The value is text that gets parsed into atoms, so the inner quotes keep the three words
    // together as one symbol.
    class_attr_addattr_parse(c, "parameter_enable", "label", S("symbol"), 0,
                             "\"Parameter Mode Enable\"");
    class_attr_addattr_parse(c, "parameter_enable", "style", S("symbol"), 0, "onoff");
    class_attr_addattr_parse(c, "parameter_enable", "order", S("symbol"), 0, "1");
    class_attr_addattr_parse(c, "parameter_enable", "default", S("char"), 0, "0");
    class_attr_addattr_parse(c, "parameter_enable", "save", S("long"), 0, "1");
    class_addmethod(c, TYX_METHOD(object_parameter_anything), "anything", A_GIMME, 0);
    return 0;
}

} // extern "C"
