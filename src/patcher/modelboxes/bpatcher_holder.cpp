// The window holder "bpatcher_holder": what the patcher view inside an
// embedded patcher box uses in place of a window. It shows the inner view's
// component inside the box's component, and answers the window questions
// from the view that shows the box.
#include <cstddef>

#include "patcher/modelboxes/bpatcher_internal.h"
#include "patcher/jpatcher_internal.h"
#include "platform/putback.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/jgeometry.h"
#include "tyx/jvalues.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

namespace {

struct t_bpatcher_holder {
    object ob;
    void *host;         // the component that hosts the inner view
    object *innerview;  // the patcher view inside the box
    object *parentview; // the view that shows the box, or null
};

struct holder_state {
    mclass *cls = nullptr;
};
holder_state g_holder;

symbol *sym(const char *s) { return gensym(s); }

// Needs the inner view and the host, both objects' places; the parent view
// when given.
void *holder_new(symbol *, t_atom_long argc, atom *argv)
{
    if (argc < 2 || !argv || argv[0].a_type != A_OBJ || argv[1].a_type != A_OBJ || !g_holder.cls)
        return nullptr;
    auto *x = static_cast<t_bpatcher_holder *>(object_alloc(g_holder.cls));
    if (!x)
        return nullptr;
    x->innerview = static_cast<object *>(atom_getobj(argv));
    x->host = atom_getobj(argv + 1);
    x->parentview = argc > 2 && argv[2].a_type == A_OBJ
                        ? static_cast<object *>(atom_getobj(argv + 2))
                        : nullptr;
    return x;
}

void holder_free(t_bpatcher_holder *) {}

void *view_component(t_bpatcher_holder *x)
{
    return x->innerview ? object_method(x->innerview, sym("getcomponent")) : nullptr;
}

void holder_vis(t_bpatcher_holder *x)
{
    const auto &v = tyx::patcher::bpatcher_registered_views();
    if (void *c = view_component(x))
        if (v.show && x->host)
            v.show(x->host, c);
}

void holder_invis(t_bpatcher_holder *x)
{
    const auto &v = tyx::patcher::bpatcher_registered_views();
    if (void *c = view_component(x))
        if (v.hide)
            v.hide(c);
}

// The rectangle of the box that holds the inner view's patcher.
t_atom_long holder_getrect(t_bpatcher_holder *x, t_rect *r)
{
    if (!x || !r)
        return 0;
    object *p = x->innerview ? static_cast<object *>(object_method(x->innerview, sym("getpatcher")))
                             : nullptr;
    object *box = p && jpatcher_is_patcher(p) ? reinterpret_cast<t_jpatcher *>(p)->box : nullptr;
    if (box) {
        bool presentation =
            x->parentview && object_attr_getlong(x->parentview, sym("presentation"));
        object_attr_get_rect(box, sym(presentation ? "presentation_rect" : "patching_rect"), r);
    }
    return -1;
}

object *holder_parentpatcherview(t_bpatcher_holder *x) { return x->parentview; }

void *holder_getwind(t_bpatcher_holder *x)
{
    return x->parentview ? object_method(x->parentview, sym("getwind")) : nullptr;
}

t_atom_long holder_focusonvis(t_bpatcher_holder *) { return 0; }

object *holder_getassoc(t_bpatcher_holder *x) { return x->innerview; }

void holder_selectwindow(t_bpatcher_holder *x)
{
    if (x->parentview)
        object_method(x->parentview, sym("selectwindow"));
}

} // namespace

void jbpatcher_holder_initclass(void)
{
    if (g_holder.cls)
        return;
    mclass *c = class_new("bpatcher_holder", TYX_METHOD(holder_new), TYX_METHOD(holder_free),
                          static_cast<t_atom_long>(sizeof(t_bpatcher_holder)), nullptr, A_GIMME, 0);
    if (!c)
        return;
    class_addmethod(c, TYX_METHOD(holder_vis), "vis", 0);
    class_addmethod(c, TYX_METHOD(holder_invis), "invis", 0);
    class_addmethod(c, TYX_METHOD(holder_getrect), "getrect", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(holder_parentpatcherview), "parentpatcherview", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(holder_getwind), "getwind", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(holder_focusonvis), "focusonvis", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(holder_getassoc), "getassoc", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(holder_selectwindow), "selectwindow", A_CANT, 0);
    if (class_register(sym("nobox"), c) != 0) {
        class_free(c);
        return;
    }
    g_holder.cls = c;
}

void bpatcherholder_putback() { tyx::putback(g_holder); }
