// The window object of the "Parameter Objects" window, class
// "param_hub_window" in "nobox": made by a hub, it builds a locked patcher
// holding the data box, shows it, and frees itself when the patcher goes
// (the window was closed), keeping the view's rectangle for the next window.
#include <cstdio>
#include <string>

#include "parameter/paramhub_internal.h"
#include "parameter/windows/paramwindow_internal.h"
#include "platform/putback.h"
#include "tablewindows/tablewindows_internal.h"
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

// The view names this object as its owner until it goes; when this object
// goes first (its patcher is being freed, the view still to go with it),
// the view is told, so that its hiding asks no freed owner.
void let_go_of_view(t_param_hub_window *x)
{
    if (x->view)
        object_attr_setobj(x->view, S("owner"), nullptr);
    x->view = nullptr;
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
    let_go_of_view(x);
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
    tyx::tablewindows::window_spec spec;
    spec.rect[0] = r->x;
    spec.rect[1] = r->y;
    spec.rect[2] = r->width;
    spec.rect[3] = r->height;
    // The title comes quoted, one symbol of the attribute text.
    std::string t = title ? title : "";
    if (t.size() >= 2 && t.front() == '"' && t.back() == '"')
        t = t.substr(1, t.size() - 2);
    spec.title = t;
    spec.clientclass = "param_hub_windata";
    spec.fontname = "Arial";
    spec.fontsize = 12;
    spec.rowheight = 18;
    object *box = nullptr;
    object *p = tyx::tablewindows::window_make(&x->ob, spec, &box);
    if (!p)
        return;
    *patcher = p;
    if (box) {
        // The box the patcher holds is the object the table is the client of.
        *databox = jbox_get_object(reinterpret_cast<t_jbox *>(box));
        if (!*databox)
            *databox = box;
        object_attach_byptr_register(x, *databox, S("box"));
    }
    // Headless no view is made, and nothing shows.
    *view = tyx::tablewindows::window_show(&x->ob, p);
}

// The view's window was closed: its rectangle is where the next window
// opens. The patcher goes after the close, and this object with it.
void param_hub_window_patcherview_invis(t_param_hub_window *x, object *view)
{
    double r[4];
    if (tyx::tablewindows::window_closed(x->patcher, view, r))
        g_window.saverect = {r[0], r[1], r[2], r[3]};
}

t_max_err param_hub_window_notify(t_param_hub_window *x, symbol *, symbol *msg, void *sender,
                                  void *)
{
    if (msg != S("free") || !sender || sender != x->patcher)
        return 0;
    let_go_of_view(x);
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
    class_addmethod(c, TYX_METHOD(param_hub_window_patcherview_invis), "patcherview_invis", A_CANT,
                    0);
    if (class_register(S("nobox"), c) == 0)
        g_window.cls = c;
    else
        class_free(c);
}

void param_hub_window_startup(void)
{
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
