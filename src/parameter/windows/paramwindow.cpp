// The window object of the "Parameter Objects" window, class
// "param_hub_window" in "nobox": made by a hub, it builds a locked patcher
// holding the data box, shows it, and frees itself when the patcher goes
// (the window was closed), keeping the view's rectangle for the next window.
#include <cstdio>

#include "parameter/paramhub_internal.h"
#include "parameter/windows/paramwindow_internal.h"
#include "platform/putback.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dictionary.h"
#include "tyx/dispatch.h"
#include "tyx/jpatcher.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/patcherview.h"
#include "tyx/registry.h"
#include "tyx/symbols.h"
#include "tyx/typedcalls.h"

namespace {

struct window_state {
    mclass *cls = nullptr;
    // Shared by every such window while the system runs; never written.
    t_rect saverect = {100, 100, 700, 300};
} g_window;

symbol *S(const char *s) { return gensym(s); }

// Whatever the view is, the rectangle it shows the patcher in.
bool view_rect(t_param_hub_window *x, t_rect *r)
{
    if (!x->view)
        return false;
    if (x->ownsview)
        return tyx::parameter::tableview_getrect(x->view, r);
    return patcherview_get_rect(x->view, r) == 0;
}

// Reached from the hub through its window calls.
void hub_addsomerows(object *window, t_atom_long n, object **records)
{
    param_hub_window_addsomerows(reinterpret_cast<t_param_hub_window *>(window), n, records);
}

void hub_front(object *window)
{
    auto *x = reinterpret_cast<t_param_hub_window *>(window);
    if (!x || !x->patcher)
        return;
    object_method(x->patcher, S("front"));
    if (x->ownsview)
        tyx::parameter::tableview_front(x->view);
}

} // namespace

extern "C" {

t_param_hub_window *param_hub_window_new(object *hub)
{
    if (!g_window.cls || !hub)
        return nullptr;
    auto *x = static_cast<t_param_hub_window *>(object_alloc(g_window.cls));
    if (!x)
        return nullptr;
    x->patcher = x->view = x->databox = nullptr;
    x->hub = hub;
    x->ownsview = 0;
    t_rect r = g_window.saverect;
    param_hub_window_makepatcher(x, "\"Parameter Objects\"", &r, &x->patcher, &x->databox,
                                 &x->view);
    if (x->databox)
        object_attach_byptr_register(x->databox, hub, S("nobox"));
    return x;
}

void param_hub_window_free(t_param_hub_window *x)
{
    if (x->databox)
        object_detach_byptr(x, x->databox);
    // The stand-in view lets go of the table while the data box still
    // holds it.
    if (x->ownsview && x->view)
        tyx::parameter::tableview_free(x->view);
    x->view = nullptr;
    x->ownsview = 0;
    if (object *p = x->patcher) {
        param_hub_window_detach_viewer_from_hub(x);
        object_detach_byptr(x, p);
        x->patcher = nullptr;
        x->databox = nullptr;
        object_free(p);
    }
}

void param_hub_window_makepatcher(t_param_hub_window *x, const char *title, const t_rect *r,
                                  object **patcher, object **databox, object **view)
{
    *patcher = *databox = *view = nullptr;
    char text[512];
    std::snprintf(text, sizeof text,
                  "@defrect %.6f %.6f %.6f %.6f @title %s @bgcolor %.6f %.6f %.6f %.6f "
                  "@presentation 0 @toolbarid \"\"",
                  r->x, r->y, r->width, r->height, title, 1.0, 1.0, 1.0, 1.0);
    t_atom_long ac = 0;
    atom *av = nullptr;
    atom_setparse(&ac, &av, text);
    dictionary *d = dictionary_new();
    if (d && av)
        attr_args_dictionary(d, static_cast<int16_t>(ac), av);
    if (av)
        sysmem_freeptr(av);
    if (!d)
        return;
    atom a;
    atom_setobj(&a, d);
    auto *p = static_cast<object *>(object_new_typed(S("nobox"), S("jpatcher"), 1, &a));
    object_free(d);
    if (!p)
        return;
    *patcher = p;
    object_attr_setlong(p, S("locked"), 1);
    object_attr_setlong(p, S("enablehscroll"), 0);
    object_attr_setlong(p, S("enablevscroll"), 0);
    object_attach_byptr_register(x, p, S("nobox"));
    auto *box = static_cast<object *>(newobject_sprintf(
        p,
        "@tyxclass param_hub_windata @patching_rect %.6f %.6f %.6f %.6f @fontname Arial "
        "@fontsize 12. @rowheight 18.",
        0.0, 0.0, r->width, r->height));
    if (box) {
        // The box the patcher holds is the object the table is the client of.
        *databox = jbox_get_object(reinterpret_cast<t_jbox *>(box));
        if (!*databox)
            *databox = box;
        object_attach_byptr_register(x, *databox, S("box"));
    }
    object_method(p, S("vis"));
    if (object *v = jpatcher_get_firstview(p)) {
        *view = v;
        object_attr_setobj(v, S("owner"), x);
        return;
    }
    // Placeholder until the window pattern of the console window and the
    // patcher view come: without a patcher view the patcher shows nothing,
    // so a stand-in view shows the data box's table in a window of its own.
    if (*databox) {
        *view = tyx::parameter::tableview_new(&x->ob, *databox, *r);
        x->ownsview = *view ? 1 : 0;
    }
}

t_max_err param_hub_window_notify(t_param_hub_window *x, symbol *, symbol *msg, void *sender,
                                  void *)
{
    if (msg != S("free") || !sender || sender != x->patcher)
        return 0;
    t_rect r;
    if (view_rect(x, &r))
        g_window.saverect = r;
    object_detach_byptr(x, x->patcher);
    param_hub_window_detach_viewer_from_hub(x);
    x->patcher = nullptr;
    object_free(x);
    return 0;
}

void param_hub_window_getviewer(t_param_hub_window *x, object **out)
{
    if (out)
        *out = x->databox;
}

t_atom_long param_hub_window_updatecommand(t_param_hub_window *x, symbol *cmd, t_atom_long *enabled)
{
    if (enabled)
        *enabled = 1;
    object_commandenabled(x, cmd);
    return 1;
}

void param_hub_window_addsomerows(t_param_hub_window *x, t_atom_long n, object **records)
{
    if (!x || !x->databox || n <= 0)
        return;
    param_hub_windata_addsomerows(reinterpret_cast<t_param_hub_windata *>(x->databox), n, records);
}

void param_hub_window_detach_viewer_from_hub(t_param_hub_window *x)
{
    if (x && x->patcher && x->databox && x->hub)
        object_detach_byptr(x->databox, x->hub);
}

void param_hub_window_initclass(void)
{
    tyx::parameter::windata_initclass();
    if (g_window.cls)
        return;
    mclass *c = class_new("param_hub_window", TYX_METHOD(param_hub_window_new),
                          TYX_METHOD(param_hub_window_free),
                          static_cast<t_atom_long>(sizeof(t_param_hub_window)), nullptr, A_CANT, 0);
    if (!c)
        return;
    class_obexoffset_set(c, static_cast<t_atom_long>(offsetof(t_param_hub_window, obex)));
    class_addmethod(c, TYX_METHOD(param_hub_window_notify), "notify", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(param_hub_window_getviewer), "getviewer", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(param_hub_window_updatecommand), "updatecommand", A_CANT, 0);
    if (class_register(S("nobox"), c) == 0)
        g_window.cls = c;
    else
        class_free(c);
    tyx::parameter::set_window_calls({hub_addsomerows, hub_front});
}

} // extern "C"

namespace tyx::parameter {

t_rect window_saverect() { return g_window.saverect; }
void set_window_saverect(const t_rect &r) { g_window.saverect = r; }

void paramwindow_putback()
{
    set_window_calls({});
    tyx::putback(g_window);
}

} // namespace tyx::parameter
