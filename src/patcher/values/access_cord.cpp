// The cord's accessors, and those of its watchpoint: each calls the kernel's
// attribute functions on the attribute of its name.
#include "patcher/accessors_internal.h"

#include "tyx/jpatchline.h"

using namespace tyx::patcher::access;

namespace {

// Reads a cord's attributes through the kernel, and a watchpoint's in the same way. The two end
// points share this helper, which fetches the point into a local and then hands out its
// coordinates separately. Either output may be null when the caller wants only the other one. On a
// null cord or a kernel error it returns -1 and leaves both outputs as they were.
t_max_err get_point(object *l, const char *name, double *x, double *y)
{
    t_pt p;
    // The null test comes first, so the kernel is not asked about a null cord; whatever error code
    // it returns is flattened to -1.
    if (!l || object_attr_getpt(l, sym(name), &p) != 0)
        return -1;
    if (x)
        *x = p.x;
    if (y)
        *y = p.y;
    return 0;
}

} // namespace

extern "C" {

t_max_err jpatchline_get_startpoint(object *l, double *x, double *y)
{
    return get_point(l, "startpoint", x, y);
}

t_max_err jpatchline_get_endpoint(object *l, double *x, double *y)
{
    return get_point(l, "endpoint", x, y);
}

t_atom_long jpatchline_get_nummidpoints(object *l) { return get_long(l, "nummidpoints"); }
char jpatchline_get_pending(object *l) { return get_flag(l, "pending"); }
char jpatchline_get_hidden(object *l) { return get_flag(l, "hidden"); }
void jpatchline_set_hidden(object *l, char c) { set_flag(l, "hidden", c); }

// Unlike the end points, the colour keeps the kernel's own error code.
t_max_err jpatchline_get_color(object *l, t_jrgba *c)
{
    return object_attr_getcolor(l, sym("color"), c);
}

t_max_err jpatchline_set_color(object *l, const t_jrgba *c)
{
    return object_attr_setcolor(l, sym("color"), c);
}

object *jpatchline_get_box1(object *l) { return get_object(l, "box1"); }
t_atom_long jpatchline_get_outletnum(object *l) { return get_long(l, "outletnum"); }
object *jpatchline_get_box2(object *l) { return get_object(l, "box2"); }
t_atom_long jpatchline_get_inletnum(object *l) { return get_long(l, "inletnum"); }
double jpatchline_get_straightthresh(object *l) { return get_number(l, "straightthresh"); }
void jpatchline_set_straightthresh(object *l, double v) { set_number(l, "straightthresh", v); }
char jpatchline_get_straightstart(object *l) { return get_flag(l, "straightstart"); }
void jpatchline_set_straightstart(object *l, char c) { set_flag(l, "straightstart", c); }
char jpatchline_get_straightend(object *l) { return get_flag(l, "straightend"); }
void jpatchline_set_straightend(object *l, char c) { set_flag(l, "straightend", c); }
object *jpatchline_get_nextline(object *l) { return get_object(l, "nextline"); }
object *jpatchline_get_wiretap(object *l) { return get_object(l, "wiretap"); }

t_atom_long wiretap_get_id(object *w) { return get_long(w, "id"); }
t_atom_long wiretap_get_flags(object *w) { return get_long(w, "flags"); }

// Hands over the whole number, not single bits: to add 2 to flags that hold 1, read them with
// wiretap_get_flags and pass 3. A null object is ignored.
void wiretap_set_flags(object *w, t_atom_long flags)
{
    if (w)
        object_attr_setlong(w, sym("flags"), flags);
}

} // extern "C"
