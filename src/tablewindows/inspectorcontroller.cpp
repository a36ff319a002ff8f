// The shared inspector window, driven by the one "inspectorcontroller": it
// shows the selected boxes of the active patcher view, remade whenever they
// change, follows the front window through the options object's
// "activewindow", and keeps its rectangle, the last chosen category and the
// column widths while the application runs. Every object it points at it
// is attached to, so a view, box or patcher that goes is forgotten on its
// "free" and never reached afterwards.
#include <cstdio>
#include <string>

#include "kernel/objects/classes_internal.h"
#include "shell/tab/tab_internal.h"
#include "tablewindows/inspectorwindow_internal.h"
#include "tablewindows/tablewindows_internal.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/jbox.h"
#include "tyx/jdataview.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/preferences.h"
#include "tyx/registry.h"
#include "tyx/symbols.h"

namespace tyx::tablewindows {

namespace {

// Keeps one controller, which rebuilds the inspector and its tab for whatever is selected in the
// view it points at. Window changes, selection changes and the ends of drags arrive in
// inspectorcontroller_notify and lead, mostly through inspectorcontroller_checkselection, to
// inspectorcontroller_setup. That function compares the new objects with the inspected list and
// tears down and remakes the boxes only if they differ. The file-wide g_controller holds the
// instance and what must outlast a closed window: rectangle and last category.
symbol *sym(const char *s) { return gensym(s); }

// Looked up each time: a restart of the system makes the class anew.
mclass *controller_class() { return class_getifloaded(sym("nobox"), sym("inspectorcontroller")); }

struct controller_state {
    t_inspectorcontroller *instance = nullptr;
    // A third value of 0 means that no rectangle has been saved yet, and inspectorcontroller_vis
    // then uses its own default.
    double rect[4] = {0, 0, 0, 0};
    // Used by choose_first_tab when neither the object nor its class names a tab.
    symbol *lastcategory = nullptr;
};
controller_state g_controller;

void attach(t_inspectorcontroller *x, void *o)
{
    // An object that cannot be attached to as it is gets registered under "nobox" and attached in
    // one step. Null is ignored, so callers need not test.
    if (o && object_attach_byptr(x, o) != TYX_ERR_NONE)
        object_attach_byptr_register(x, o, sym("nobox"));
}

void detach(t_inspectorcontroller *x, void *o)
{
    if (o)
        object_detach_byptr(x, o);
}

// The active view, heard of while pointed at.
void set_view(t_inspectorcontroller *x, object *view)
{
    // The same view again changes nothing, so the attachment is neither dropped nor doubled.
    if (view == x->view)
        return;
    detach(x, x->view);
    x->view = view;
    attach(x, view);
}

// Takes over the list and frees the one before. Null becomes an empty list, so inspected can be
// counted and compared without a null test.
void set_inspected(t_inspectorcontroller *x, t_objectlist *list)
{
    if (x->inspected)
        object_free(x->inspected);
    x->inspected = list ? list : objectlist_new(0, nullptr);
}

void free_boxes(t_inspectorcontroller *x)
{
    if (t_jinspector *insp = x->inspector) {
        // The pointer is cleared and detached before the deletion, so the "free" of a box deleted
        // on purpose finds nothing to handle. With a patcher alive, the patcher has to delete its
        // own box.
        x->inspector = nullptr;
        detach(x, insp);
        if (x->patcher)
            object_method(x->patcher, sym("deleteobj"), insp);
        else
            object_free(insp);
    }
    if (object *tab = x->tab) {
        x->tab = nullptr;
        detach(x, tab);
        if (x->patcher)
            object_method(x->patcher, sym("deleteobj"), tab);
        else
            object_free(tab);
    }
}

void select_category(t_inspectorcontroller *x, symbol *category)
{
    if (!x->inspector || !category)
        return;
    // The category is remembered so that a "redraw" from the inspector can apply it again.
    x->category = category;
    jinspector_selectcategory(x->inspector, category);
}

bool has_inner_rows(t_jinspector *insp)
{
    return insp && insp->innerattrs && hashtab_getsize(insp->innerattrs) > 0;
}

void send_int(object *tab, t_atom_long i)
{
    atom a;
    atom_setlong(&a, i);
    object_method_typed(tab, sym("int"), 1, &a, nullptr);
}

void send_symbol(object *tab, symbol *s)
{
    atom a;
    atom_setsym(&a, s);
    object_method_typed(tab, sym("symbol"), 1, &a, nullptr);
}

// The tab the window opens on.
void choose_first_tab(t_inspectorcontroller *x, t_atom_long nameedit)
{
    t_jinspector *insp = x->inspector;
    object *tab = x->tab;
    if (!insp || !tab)
        return;
    bool inner = has_inner_rows(insp);
    // Editing the name goes to tab 0. If the last tab is not being saved, the choice is just tab 1
    // when the inspector has inner attributes and tab 0 when it has none.
    if (nameedit || !insp->savelasttab) {
        send_int(tab, !nameedit && inner ? 1 : 0);
        return;
    }
    symbol *cat = nullptr;
    // The most specific choice wins: first the "inspector_tab" stored with a single object, then
    // the preference of the class if all the objects share one.
    if (objectlist_count(x->inspected) == 1)
        object_obex_lookup_symbol(objectlist_getfirst(x->inspected), sym("inspector_tab"), &cat);
    if (!cat && objectlist_sameclass(x->inspected))
        cat = objectlist_tabpreference(objectlist_classname(x->inspected));
    void *v = nullptr;
    // The last category is a weak choice: it is taken only without inner attributes and only if
    // this inspector has that category. Otherwise a tab could be asked for that does not exist.
    if (!cat && g_controller.lastcategory && !inner && insp->catcolortable &&
        hashtab_lookup(insp->catcolortable, g_controller.lastcategory, &v) == 0)
        cat = g_controller.lastcategory;
    if (cat)
        send_symbol(tab, cat);
    else
        send_int(tab, inner ? 1 : 0);
}

void edit_name(t_inspectorcontroller *x)
{
    if (x->inspector)
        object_method(x->inspector, sym("editattr"), sym("varname"), 1);
}

// The patcher's window closed: its rectangle is kept for the next one.
void patcher_freed(t_inspectorcontroller *x)
{
    double r[4];
    // Must come before the patcher pointer is cleared, since the view is found through it. A
    // rectangle whose third value is not positive is not kept.
    if (window_closed(nullptr, window_view(x->patcher), r) && r[2] > 0)
        for (int i = 0; i < 4; i++)
            g_controller.rect[i] = r[i];
    detach(x, x->patcher);
    x->patcher = nullptr;
    // The boxes are only let go, not deleted, because they go with the patcher that holds them.
    detach(x, x->tab);
    x->tab = nullptr;
    detach(x, x->inspector);
    x->inspector = nullptr;
    // The view is let go too: nothing pointed at goes unheard.
    if (x->view) {
        set_view(x, nullptr);
        set_inspected(x, nullptr);
    }
}

void inspectorcontroller_notify(t_inspectorcontroller *x, symbol *, symbol *msg, void *sender,
                                void *data)
{
    static symbol *const s_free = sym("free"), *const s_modified = sym("attr_modified");
    if (!sender)
        return;
    // Each pointer is forgotten when its object ends. Only the view's end does more: the inspector
    // is emptied, as the boxes it shows went with that view.
    if (msg == s_free) {
        if (sender == x->inspector) {
            x->inspector = nullptr;
        } else if (sender == x->tab) {
            x->tab = nullptr;
        } else if (sender == x->patcher) {
            patcher_freed(x);
        } else if (sender == x->view) {
            detach(x, x->view);
            x->view = nullptr;
            inspectorcontroller_setup(nullptr, 0, nullptr, 0, 0);
        } else if (sender == x->options) {
            x->options = nullptr;
        }
        return;
    }
    if (msg == s_modified) {
        symbol *name = inspector_attrname(data);
        if (sender == x->options && name == sym("activewindow")) {
            // The front window changed, so the inspector may have to follow another view.
            inspectorcontroller_activewindow(
                x, static_cast<object *>(object_attr_getobj(x->options, sym("activewindow"))));
        } else if (sender == x->view && name == sym("selectedboxes") && !x->dragging) {
            // Selection changes during a drag are passed over; "enddrag" looks at the selection
            // once instead, which avoids rebuilding the inspector on each step.
            inspectorcontroller_checkselection(x);
        } else if (sender == x->inspector && name == sym("patching_size")) {
            inspector_updatetabsize(x->patcher, x->tab, x->tabheight);
        } else if (sender == x->tab && x->tab && name == sym("activetab")) {
            symbol *cat = object_attr_getsym(x->tab, sym("activetabname"));
            select_category(x, cat);
            // Remembered only when the inspector saves the last tab, the same condition under
            // which choose_first_tab looks at it.
            if (x->inspector && x->inspector->savelasttab && cat)
                g_controller.lastcategory = cat;
        }
        return;
    }
    if (sender == x->view && msg == sym("startdrag")) {
        x->dragging = 1;
    } else if (sender == x->view && msg == sym("enddrag")) {
        x->dragging = 0;
        inspectorcontroller_checkselection(x);
    } else if (sender == x->inspector && msg == sym("redraw")) {
        select_category(x, x->category);
    }
}

void inspectorcontroller_patcherview_invis(t_inspectorcontroller *x, object *)
{
    if (!x->inspector || !x->inspector->dv)
        return;
    // The earlier widths are freed before new ones are saved. inspectorcontroller_setup restores
    // them into the next inspector, which is a new object with default columns.
    if (x->widths)
        object_free(x->widths);
    x->widths = nullptr;
    jdataview_savecolumnwidths(x->inspector->dv, &x->widths);
}

void *inspectorcontroller_matchinspectees(t_inspectorcontroller *x, t_atom_long count,
                                          object **array)
{
    // The result of the match is a number, returned in the pointer that the message protocol
    // passes back.
    return reinterpret_cast<void *>(
        static_cast<intptr_t>(objectlist_matchlist(x->inspected, count, array)));
}

object *inspectorcontroller_getfontview(t_inspectorcontroller *x, t_atom_long, atom *,
                                        object **view)
{
    // The view is given both through the argument and as the result, and is null when none is
    // pointed at.
    if (view)
        *view = x->view;
    return x->view;
}

void inspectorcontroller_updatelookandfeel(t_inspectorcontroller *x)
{
    if (x->tab)
        object_attr_setsym(x->tab, sym("fontname"), preferences_getsym("system_fontname"));
}

void *inspectorcontroller_new()
{
    auto *x = static_cast<t_inspectorcontroller *>(object_alloc(controller_class()));
    if (!x)
        return nullptr;
    // Never left null, as the first setup already compares against it.
    x->inspected = objectlist_new(0, nullptr);
    x->patcher = nullptr;
    x->inspector = nullptr;
    x->view = nullptr;
    x->tab = nullptr;
    x->dragging = 1;
    x->category = sym("All");
    x->tabheight = 22;
    x->widths = nullptr;
    // The options object is found as the thing bound to the symbol "tyx". It may be null, and then
    // the controller simply hears nothing of window changes.
    x->options = static_cast<object *>(gensym("tyx")->s_thing);
    attach(x, x->options);
    return x;
}

void inspectorcontroller_free(t_inspectorcontroller *x)
{
    // The boxes go first, while the patcher that must delete them still exists.
    free_boxes(x);
    if (object *p = x->patcher) {
        x->patcher = nullptr;
        // Detached before it is freed, so patcher_freed does not run for a controller that is
        // itself going.
        detach(x, p);
        object_free(p);
    }
    set_view(x, nullptr);
    detach(x, x->options);
    if (x->inspected)
        object_free(x->inspected);
    x->inspected = nullptr;
    if (x->widths)
        object_free(x->widths);
    x->widths = nullptr;
    // Keeps the file-wide pointer from outliving the object, however the controller was freed.
    if (g_controller.instance == x)
        g_controller.instance = nullptr;
}

} // namespace

void inspectorcontroller_initclass()
{
    if (controller_class())
        return;
    mclass *c = class_new("inspectorcontroller", TYX_METHOD(inspectorcontroller_new),
                          TYX_METHOD(inspectorcontroller_free),
                          static_cast<t_atom_long>(sizeof(t_inspectorcontroller)), nullptr, 0);
    if (!c)
        return;
    const client_method cant[] = {
        {TYX_METHOD(inspectorcontroller_notify), "notify"},
        {TYX_METHOD(inspectorcontroller_patcherview_invis), "patcherview_invis"},
        {TYX_METHOD(inspectorcontroller_matchinspectees), "matchinspectees"},
        {TYX_METHOD(inspectorcontroller_getfontview), "getfontview"},
        {TYX_METHOD(inspectorcontroller_updatelookandfeel), "updatelookandfeel"},
    };
    client_addmethods(c, cant);
    inspectorcontroller_addcommands(c);
    if (class_register(sym("nobox"), c) != 0) {
        class_free(c);
        return;
    }
    // Comes after the registration, because inspectorcontroller_new finds its class through
    // controller_class().
    g_controller.instance = static_cast<t_inspectorcontroller *>(inspectorcontroller_new());
}

t_inspectorcontroller *inspectorcontroller_get()
{
    // The instance comes with the class, which waits until first asked for.
    if (!g_controller.instance)
        controller_class();
    return g_controller.instance;
}

// Points into the live state, so the four values change when the window is next closed.
const double *inspectorcontroller_savedrect() { return g_controller.rect; }

void inspectorcontroller_vis(t_inspectorcontroller *x, t_atom_long show, t_atom_long nameedit)
{
    if (!x)
        return;
    if (!x->patcher) {
        double r[4] = {200, 200, 500, 400};
        // Without a saved rectangle the window starts from 200, 200, 500, 400.
        if (g_controller.rect[2] != 0)
            for (int i = 0; i < 4; i++)
                r[i] = g_controller.rect[i];
        x->patcher = inspector_makepatcher(&x->ob, r, sym("inspectorwindow"));
        if (!x->patcher)
            return;
    }
    // Without show the window is only given its owner and is not brought up.
    if (show)
        object_method(x->patcher, sym("ownervis"), x);
    else if (object *view = window_view(x->patcher))
        object_attr_setobj(view, sym("owner"), x);
    if (nameedit) {
        // The name row is reached on tab 0, so that tab is chosen before the edit begins.
        if (x->tab)
            send_int(x->tab, 0);
        edit_name(x);
    }
}

t_atom_long inspectorcontroller_setup(object *view, t_atom_long argc, atom *argv, t_atom_long show,
                                      t_atom_long nameedit)
{
    if (!inspectorcontroller_get())
        inspectorwindow_initclasses();
    t_inspectorcontroller *x = g_controller.instance;
    if (!x)
        return 0;
    // A negative count, or a count without atoms, is treated as an empty selection.
    if (argc < 0 || (argc > 0 && !argv))
        argc = 0;
    // The same objects again keep the existing boxes, with their tab and scroll state; at most the
    // window is shown or the name edited.
    if (objectlist_atom_sameobjects(x->inspected, argc, argv)) {
        if (argc > 0)
            inspectorcontroller_vis(x, show, nameedit);
        return 0;
    }
    free_boxes(x);
    if (argc == 0) {
        // An empty selection leaves the window open with a neutral title and no boxes, and still
        // follows the view so that the next selection is heard.
        if (x->patcher)
            object_attr_setsym(x->patcher, sym("title"), sym("inspector"));
        set_inspected(x, nullptr);
        set_view(x, view);
        return 0;
    }
    set_inspected(x, objectlist_new_fromatoms(argc, argv));
    // The name edit is held back with 0 here, since the inspector it needs is made only below.
    inspectorcontroller_vis(x, show, 0);
    if (!x->patcher)
        return 0;
    // The stripe colour.
    const double stripe[4] = {0.94, 0.94, 0.94, 1};
    x->inspector =
        inspector_makeinspector(&x->ob, x->patcher, argc, argv, stripe, x->tabheight, 1, true);
    if (t_jinspector *insp = x->inspector) {
        object_attr_setlong(insp, sym("catcolors"), 1);
        object_attr_setlong(insp, sym("objtype"), 1);
        object_attr_setlong(insp, sym("showsaveable"), 1);
        object_attr_setlong(insp, sym("top_inset"), 1);
        object_attr_setlong(insp, sym("bottom_inset"), 1);
        const double back[4] = {0.97, 0.97, 0.97, 1};
        object_attr_setdouble_array(insp, sym("brgba"), 4, back);
        object_attr_setlong(insp, sym("savelasttab"), 1);
        if (show)
            jbox_grabfocus(&insp->b);
        x->tab = inspector_maketab(&x->ob, x->patcher, insp, x->tabheight, "");
        // Needs both the inspector and the tab, so it follows their making.
        choose_first_tab(x, nameedit);
    }
    std::string title = std::string(objectlist_objectname(x->inspected)->s_name) + " inspector";
    object_attr_setsym(x->patcher, sym("title"), sym(title.c_str()));
    // Done last, so the controller starts to listen to the view only when the boxes are in place.
    set_view(x, view);
    if (x->widths && x->inspector && x->inspector->dv)
        jdataview_restorecolumnwidths(x->inspector->dv, x->widths);
    // Starts after the tab has been chosen and the widths restored.
    if (nameedit)
        edit_name(x);
    return 0;
}

void inspectorcontroller_checkselection(t_inspectorcontroller *x)
{
    if (!x || !x->view)
        return;
    object *view = x->view;
    t_atom_long n = 0;
    atom *av = nullptr;
    if (object_attr_getvalueof(view, sym("selectedboxes"), &n, &av) != 0 || n <= 0 || !av) {
        // A view that cannot give its selection is treated like one with nothing selected.
        inspectorcontroller_setup(view, 0, nullptr, 0, 0);
    } else if (!objectlist_atom_sameobjects(x->inspected, n, av)) {
        // A selection going from box A to box B empties the inspector first and then builds it for
        // B. If the selection still matches the list, neither call is made.
        if (objectlist_count(x->inspected) > 0)
            inspectorcontroller_setup(view, 0, nullptr, 0, 0);
        inspectorcontroller_setup(view, n, av, 0, 0);
    }
    if (av)
        sysmem_freeptr(av);
}

void inspectorcontroller_activewindow(t_inspectorcontroller *x, object *window)
{
    if (!x || !window)
        return;
    // A window change in the middle of a value edit only ends that edit; the inspector keeps its
    // objects.
    if (x->inspector && x->inspector->inchange) {
        jinspector_value_endchange(x->inspector, sym("value"), nullptr);
        return;
    }
    if (!x->patcher)
        return;
    auto *assoc = static_cast<object *>(object_method(window, sym("getassoc")));
    // Clicking into the inspector itself must not empty it, so its own window is passed over, as
    // is the view already followed.
    if (!assoc || assoc == window_view(x->patcher) || assoc == x->view)
        return;
    if (object_classname(assoc) == sym("patcherview")) {
        // The view is set first because inspectorcontroller_checkselection reads the selection
        // from it.
        set_view(x, assoc);
        inspectorcontroller_checkselection(x);
    } else {
        // A front window that is not a patcher view has no boxes to inspect, so the view is let go
        // and the inspector emptied.
        set_view(x, nullptr);
        inspectorcontroller_setup(nullptr, 0, nullptr, 0, 0);
    }
}

void inspectorwindow_open(object *view, symbol *selector, t_atom_long argc, atom *argv)
{
    t_atom_long nameedit = selector == sym("nameinspector") ? 1 : 0;
    // Always shows the window; the selector "nameinspector" also starts an edit of the name.
    inspectorcontroller_setup(view, argc, argv, 1, nameedit);
}

void inspectorwindow_initclasses()
{
    jinspector_initclass();
    tyx::shell::tab_initclass();
    singleinspector_initclass();
    // Last of the four, because it makes the controller instance as well as the class.
    inspectorcontroller_initclass();
}

void inspectorcontroller_putback()
{
    if (g_controller.instance)
        object_free(g_controller.instance);
    // Reset after the free, which still compares with the instance. Rectangle and last category
    // are forgotten too, so a restart begins with the defaults.
    g_controller = controller_state{};
}

} // namespace tyx::tablewindows
