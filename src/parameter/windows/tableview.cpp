// Placeholder for the locked-patcher window pattern of the console window
// and the patcher view it shows (both still to come): a stand-in view,
// class "param_hub_tableview" in "nobox", that takes the data box's table as
// a patcher view would ("newpatcherview", "setcontainedcomponent") and shows
// it in a window object ("jwind") of its own, as that window's owner: its
// "windowrect", "title" and "rect", its content and its "close", which frees
// the window's patcher as closing a patcher's last view does. Replaced by
// the window-pattern function once it lands.
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <cstddef>

#include "parameter/windows/paramwindow_internal.h"
#include "kernel/attributes/attr_internal.h"
#include "kernel/objects/classes_internal.h"
#include "shell/windows/jwind_internal.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/obex.h"
#include "tyx/registry.h"
#include "tyx/symbols.h"

namespace {

struct t_tableview {
    object ob;
    void *obex;
    t_param_hub_window *window;
    object *databox;
    t_jwind *wind;
    juce::Component *table; // owned, as a box component would own it
    double windowrect[4];
    double rect[4]; // where the window is when it has none on screen
    symbol *title;
};

symbol *S(const char *s) { return gensym(s); }

mclass *tableview_class()
{
    if (mclass *c = class_getifloaded(S("nobox"), S("param_hub_tableview")))
        return c;
    return nullptr;
}

void tv_setcontained(t_tableview *x, object *, juce::Component *c)
{
    if (c == x->table)
        return;
    delete x->table;
    x->table = c;
}

void tv_getcomponent(t_tableview *x, juce::Component **out)
{
    if (out)
        *out = x->table;
}

// The window's own rectangle while it has one, else the one kept.
void current_rect(t_tableview *x, double out[4])
{
    t_rect r;
    if (x->wind && object_method(x->wind, S("getrect"), &r)) {
        out[0] = r.x;
        out[1] = r.y;
        out[2] = r.width;
        out[3] = r.height;
        return;
    }
    for (int i = 0; i < 4; ++i)
        out[i] = x->rect[i];
}

t_max_err tv_rect_get(t_tableview *x, void *, t_atom_long *argc, atom **argv)
{
    double r[4];
    current_rect(x, r);
    if (t_max_err err = tyx::attrs::result_array(4, argc, argv))
        return err;
    for (int i = 0; i < 4; ++i)
        atom_setfloat(*argv + i, r[i]);
    return 0;
}

t_max_err tv_rect_set(t_tableview *x, void *, t_atom_long argc, atom *argv)
{
    if (argc < 4 || !argv)
        return TYX_ERR_GENERIC;
    for (int i = 0; i < 4; ++i)
        x->rect[i] = atom_getfloat(argv + i);
    t_rect r = {x->rect[0], x->rect[1], x->rect[2], x->rect[3]};
    if (x->wind)
        object_method(x->wind, S("setrect"), &r);
    return 0;
}

// Closing the window closes the patcher, and the window object hears it.
void tv_close(t_tableview *x)
{
    if (x->window && x->window->patcher)
        object_free(x->window->patcher);
}

void tv_free(t_tableview *x)
{
    if (x->databox)
        object_method(x->databox, S("freepatcherview"), x);
    if (x->wind)
        object_free(x->wind);
    x->wind = nullptr;
    delete x->table;
    x->table = nullptr;
}

} // namespace

namespace tyx::parameter {

void tableview_initclass()
{
    if (tableview_class())
        return;
    mclass *c = class_new("param_hub_tableview", nullptr, TYX_METHOD(tv_free),
                          static_cast<t_atom_long>(sizeof(t_tableview)), nullptr, 0);
    if (!c)
        return;
    class_obexoffset_set(c, static_cast<t_atom_long>(offsetof(t_tableview, obex)));
    class_addmethod(c, TYX_METHOD(tv_setcontained), "setcontainedcomponent", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(tv_getcomponent), "getcomponent", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(tv_close), "close", A_CANT, 0);
    auto off = [](size_t o) { return static_cast<t_atom_long>(o); };
    class_addattr(c, attr_offset_array_new("windowrect", S("float64"), 4, 0, nullptr, nullptr, 0,
                                           off(offsetof(t_tableview, windowrect))));
    class_addattr(c, attr_offset_array_new("rect", S("float64"), 4, 0, TYX_METHOD(tv_rect_get),
                                           TYX_METHOD(tv_rect_set), 0,
                                           off(offsetof(t_tableview, rect))));
    class_addattr(c, attr_offset_new("title", S("symbol"), 0, nullptr, nullptr,
                                     off(offsetof(t_tableview, title))));
    if (class_register(S("nobox"), c) != 0)
        class_free(c);
}

object *tableview_new(object *window, object *databox, const t_rect &r)
{
    mclass *c = tableview_class();
    if (!c || !window || !databox)
        return nullptr;
    auto *x = static_cast<t_tableview *>(object_alloc(c));
    if (!x)
        return nullptr;
    x->window = reinterpret_cast<t_param_hub_window *>(window);
    x->databox = databox;
    x->wind = nullptr;
    x->table = nullptr;
    const double v[4] = {r.x, r.y, r.width, r.height};
    for (int i = 0; i < 4; ++i)
        x->windowrect[i] = x->rect[i] = v[i];
    object *p = x->window->patcher;
    symbol *title = p ? object_attr_getsym(p, S("title")) : nullptr;
    x->title = title ? title : S("");
    object_register(S("nobox"), symbol_unique(), x);
    // The table first, then the window that shows it.
    object_method(databox, S("newpatcherview"), x);
    x->wind = static_cast<t_jwind *>(object_new(S("nobox"), S("jwind"), x));
    if (x->wind)
        object_method(x->wind, S("vis"));
    return &x->ob;
}

void tableview_free(object *view)
{
    if (view && object_class(view) == tableview_class())
        object_free(view);
}

void tableview_front(object *view)
{
    auto *x = reinterpret_cast<t_tableview *>(view);
    if (!view || object_class(view) != tableview_class() || !x->wind)
        return;
    object_method(x->wind, S("vis"));
    object_method(x->wind, S("bringtofront"));
}

bool tableview_getrect(object *view, t_rect *r)
{
    if (!view || !r || object_class(view) != tableview_class())
        return false;
    double v[4];
    current_rect(reinterpret_cast<t_tableview *>(view), v);
    *r = {v[0], v[1], v[2], v[3]};
    return true;
}

} // namespace tyx::parameter
