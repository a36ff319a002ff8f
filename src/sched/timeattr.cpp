// Time-valued attributes of a class: the time attribute itself, read and
// written through the owner's time value of that name, and its companions
// "lookahead", "defer", "transport" and "eventlist".

#include <vector>

#include "kernel/attributes/attr_internal.h"
#include "sched/itm_internal.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/registry.h"
#include "tyx/symbols.h"

namespace {

symbol *sym(const char *s) { return gensym(s); }

symbol *attr_name(void *attr) { return attr ? static_cast<t_attr *>(attr)->name : nullptr; }

// A companion finds its time value through its "timeobj" attribute.
t_timeobject *companion_value(void *x, void *attr)
{
    symbol *timeobj = attr ? object_attr_getsym(attr, sym("timeobj")) : nullptr;
    // Null when the companion names no time value or the owner has none of that name. The getters
    // then answer a default and the setters store nothing yet return 0.
    return timeobj ? time_getnamed(static_cast<object *>(x), timeobj) : nullptr;
}

// One atom into the getter's result, by the atom-list convention.
t_max_err one_atom(t_atom_long *argc, atom **argv)
{
    if (!argc || !argv)
        return -1;
    // The caller's array is reused only when both its count and its pointer are non-zero;
    // otherwise one atom is allocated and left in *argv for the caller.
    if (!(*argc && *argv)) {
        *argv = static_cast<atom *>(sysmem_newptr(sizeof(atom)));
        if (!*argv) {
            *argc = 0;
            return TYX_ERR_OUT_OF_MEMORY;
        }
    }
    *argc = 1;
    return 0;
}

t_max_err time_get(void *x, void *attr, t_atom_long *argc, atom **argv)
{
    t_timeobject *tv = time_getnamed(static_cast<object *>(x), attr_name(attr));
    if (!tv) {
        // With no time value behind the attribute, the getter still succeeds and answers a single
        // 0.
        if (one_atom(argc, argv) != 0)
            return -1;
        atom_setlong(*argv, 0);
        return 0;
    }
    return itm_format(time_getitm(tv), time_getms(tv), time_getticks(tv), tv->tv_flags, tv->tv_unit,
                      argc, argv);
}

t_max_err time_set(void *x, void *attr, t_atom_long argc, atom *argv)
{
    t_timeobject *tv = time_getnamed(static_cast<object *>(x), attr_name(attr));
    // The null selector makes time_setvalue take argv as the whole value. Unlike the companions'
    // setters, this one fails when there is no time value.
    return tv ? time_setvalue(tv, nullptr, argc, argv) : -1;
}

t_max_err lookahead_get(void *x, void *attr, t_atom_long *argc, atom **argv)
{
    if (one_atom(argc, argv) != 0)
        return -1;
    t_timeobject *tv = companion_value(x, attr);
    // The lookahead is stored negated: setting 250 keeps -250 in tv_lookahead, and reading turns
    // it back into 250. Getter and setter must keep the same sign rule.
    atom_setfloat(*argv, tv ? static_cast<float>(-tv->tv_lookahead) : 0.0f);
    return 0;
}

t_max_err lookahead_set(void *x, void *attr, t_atom_long argc, atom *argv)
{
    t_timeobject *tv = companion_value(x, attr);
    if (tv && argc > 0 && argv)
        tv->tv_lookahead = -atom_getfloat(argv);
    return 0;
}

t_max_err defer_get(void *x, void *attr, t_atom_long *argc, atom **argv)
{
    if (one_atom(argc, argv) != 0)
        return -1;
    t_timeobject *tv = companion_value(x, attr);
    atom_setlong(*argv, tv ? tv->tv_defer : 0);
    return 0;
}

t_max_err defer_set(void *x, void *attr, t_atom_long argc, atom *argv)
{
    t_timeobject *tv = companion_value(x, attr);
    if (tv && argc > 0 && argv)
        tv->tv_defer = atom_getlong(argv) ? 1 : 0;
    return 0;
}

// Looks the interface up under the "time" key where interface_make in timevalue.cpp stores it. It
// does not make one, so null is an ordinary answer for an owner without it.
itm_interface *interface_of(void *x)
{
    void *v = nullptr;
    if (!x || object_obex_lookup(x, sym("time"), &v) != 0)
        return nullptr;
    return static_cast<itm_interface *>(v);
}

t_max_err transport_get(void *x, void *, t_atom_long *argc, atom **argv)
{
    if (one_atom(argc, argv) != 0)
        return -1;
    itm_interface *i = interface_of(x);
    symbol *name = i && i->ii_itm ? itm_getname(i->ii_itm) : sym("");
    // The global transport's internal name is shown as "<default>". Symbols are unique per string,
    // so comparing pointers compares names.
    if (name == sym("__masterclock__"))
        name = sym("<default>");
    atom_setsym(*argv, name);
    return 0;
}

// Moves all the owner's time values to another transport: pending tick clocks are cancelled and
// attachments moved while the old transport is still known, then the interface is switched, then
// the owner is asked to reschedule each value.
t_max_err transport_set(void *x, void *, t_atom_long argc, atom *argv)
{
    symbol *name = argc > 0 && argv ? atom_getsym(argv) : sym("");
    t_itm *to = itm_getfromarg(static_cast<object *>(x), name);
    // Resolved before anything is touched, so a name that yields no transport leaves the owner as
    // it was.
    if (!to)
        return -1;
    itm_interface *i = interface_of(x);
    // An owner without an interface has no values to move, so one is made directly on the chosen
    // transport. This fails when the owner cannot store it.
    if (!i)
        return tyx::itm::time_interface(static_cast<object *>(x), to) ? 0 : -1;
    // Choosing the transport already in use returns early and leaves pending clocks undisturbed.
    if (i->ii_itm == to)
        return 0;
    t_itm *from = i->ii_itm;
    // The values are copied out of the table first, because the "reschedule" calls below run the
    // owner's code and must not happen during a walk of the table.
    std::vector<t_timeobject *> values;
    t_atom_long n = 0;
    symbol **keys = nullptr;
    hashtab_getkeys(i->ii_values, &n, &keys);
    for (t_atom_long k = 0; k < n; k++) {
        void *v = nullptr;
        if (hashtab_lookup(i->ii_values, keys[k], &v) == 0 && v)
            values.push_back(static_cast<t_timeobject *>(v));
    }
    if (keys)
        sysmem_freeptr(keys);
    itm_dereference(from);
    for (t_timeobject *tv : values) {
        // Only the tick clock runs on the transport; a fixed-unit value's tv_clock is left
        // running.
        if (tv->tv_tickclock)
            itmclock_unset(tv->tv_tickclock);
        // Attached values follow the new transport's tempo and signature.
        if (tv->tv_attached && from) {
            object_detach_byptr(tv, from);
            object_attach_byptr(tv, to);
        }
    }
    i->ii_itm = to;
    // A separate loop after the switch: scheduling finds its transport through ii_itm, so
    // rescheduling any earlier would arm the clocks on the old one.
    for (t_timeobject *tv : values)
        object_method(x, sym("reschedule"), tv);
    itm_reference(to);
    return 0;
}

t_max_err eventlist_get(void *x, void *attr, t_atom_long *argc, atom **argv)
{
    if (one_atom(argc, argv) != 0)
        return -1;
    t_timeobject *tv = companion_value(x, attr);
    // An unset event list reads as the empty symbol, which is also what time_new stores at first.
    atom_setsym(*argv, tv && tv->tv_eventlist ? tv->tv_eventlist : sym(""));
    return 0;
}

t_max_err eventlist_set(void *x, void *attr, t_atom_long argc, atom *argv)
{
    t_timeobject *tv = companion_value(x, attr);
    // The name is only stored; schedule_value and time_schedule_limit hand it to the tick clock
    // the next time they arm it.
    if (tv && argc > 0 && argv)
        tv->tv_eventlist = atom_getsym(argv);
    return 0;
}

void add_companion(mclass *c, const char *name, const char *type, const char *label, method get,
                   method set, const char *timeattr, const char *style = nullptr)
{
    void *a = attribute_new(name, sym(type), 0, get, set);
    if (!a)
        return;
    // The companion has to be in the class first, since the calls below find it there by name.
    class_addattr(c, a);
    // The label is passed as one ready symbol, so that "Event List" stays a single value instead
    // of being parsed into two.
    class_attr_addattr_format(c, name, "label", sym("symbol"), 0, "s", gensym(label));
    // This is the link companion_value follows: the companion carries the name of the time
    // attribute it belongs to.
    class_attr_addattr_parse(c, name, "timeobj", sym("symbol"), 0, timeattr);
    if (style)
        class_attr_addattr_parse(c, name, "style", sym("symbol"), 0, style);
}

} // namespace

extern "C" t_max_err class_time_addattr(mclass *c, const char *attrname, const char *label,
                                        t_atom_long flags)
{
    if (!c || !attrname || !*attrname)
        return -1;
    void *a = attribute_new(attrname, sym("atom"), 0, TYX_METHOD(time_get), TYX_METHOD(time_set));
    if (!a)
        return -1;
    // Only this result is returned; a companion that cannot be made is skipped without changing
    // it.
    t_max_err err = class_addattr(c, a);
    class_attr_addattr_parse(c, attrname, "style", sym("symbol"), 0, "time");
    if (label && *label)
        class_attr_addattr_format(c, attrname, "label", sym("symbol"), 0, "s", gensym(label));
    // TIME_FLAGS_TICKSONLY is tested first and so wins when both restrictions are given; with
    // neither, both families of units are listed.
    const char *units = (flags & TIME_FLAGS_TICKSONLY) ? "ticks bars.beats.units notevalues"
                        : (flags & TIME_FLAGS_FIXEDONLY)
                            ? "ms hh:mm:ss hz samples"
                            : "ms hh:mm:ss ticks bars.beats.units notevalues hz samples";
    class_attr_addattr_parse(c, attrname, "units", sym("symbol"), 0, units);
    if (flags & TIME_FLAGS_LOOKAHEAD) {
        // Companions have fixed names whatever attrname is, so each one serves the time attribute
        // that its "timeobj" names.
        add_companion(c, "lookahead", "float64", "Lookahead", TYX_METHOD(lookahead_get),
                      TYX_METHOD(lookahead_set), attrname);
        class_attr_addattr_parse(c, "lookahead", "invisible", sym("long"), 0, "1");
    }
    // The stored tv_defer reaches the owner's task as its second argument, through run_task.
    if (flags & TIME_FLAGS_TICKSINTERNAL)
        add_companion(c, "defer", "long", "Defer", TYX_METHOD(defer_get), TYX_METHOD(defer_set),
                      attrname, "onoff");
    if (flags & TIME_FLAGS_TRANSPORT)
        add_companion(c, "transport", "symbol", "Transport", TYX_METHOD(transport_get),
                      TYX_METHOD(transport_set), attrname);
    if (flags & TIME_FLAGS_EVENTLIST)
        add_companion(c, "eventlist", "symbol", "Event List", TYX_METHOD(eventlist_get),
                      TYX_METHOD(eventlist_set), attrname);
    return err;
}
