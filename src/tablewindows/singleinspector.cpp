// The per-object inspector windows, "singleinspector": one for each object
// inspected alone (the Preferences window on the options object, the Object
// Defaults window, a patcher's own), shaped by the object's answers to the
// "inspector_..." messages. A window goes when its patcher or its object
// does; the rectangle, the chosen category and the column widths are
// remembered until the application quits.
#include <array>
#include <map>
#include <string>

#include "shell/fontpanel/fontpanel_internal.h"
#include "kernel/objects/classes_internal.h"
#include "tablewindows/inspectorwindow_internal.h"
#include "tablewindows/tablewindows_internal.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/jdataview.h"
#include "tyx/obex.h"
#include "tyx/preferences.h"
#include "tyx/registry.h"
#include "tyx/symbols.h"

namespace tyx::tablewindows {

namespace {

// Keeps one window per inspected object. singleinspector_new shows the open one again or builds a
// patcher, an inspector and a tab, asking the object for each choice and falling back to defaults.
// Afterwards singleinspector_notify drives the window: a tab change selects a category, a font
// attribute refreshes the font panel, and a "free" from the patcher or the object ends the window
// through singleinspector_free. What outlives a window sits in g_single, which
// singleinspector_putback empties. singleinspector_initclass has to run before the first window is
// made.
symbol *sym(const char *s) { return gensym(s); }

// Null until singleinspector_initclass has registered the class, which is also how that function
// knows it has already run.
mclass *single_class() { return class_getifloaded(sym("nobox"), sym("singleinspector")); }

// Rectangles are kept per object, but categories and column widths per class, so a category picked
// for one object also greets the next object of the same class. An entry in open lasts until
// forget_open removes it.
struct single_state {
    std::map<object *, t_singleinspector *> open;
    std::map<object *, std::array<double, 4>> rects;
    std::map<symbol *, symbol *> categories; // by class name
    std::map<symbol *, dictionary *> widths; // by class name, owned
};
single_state g_single;

// The stripe colour of a class that gives none.
constexpr double kStripe[4] = {0.95, 0.95, 0.95, 1};

// Sends the message only if the object has a method for it. Otherwise the variables behind the
// pointers stay as they were, which is why callers set their defaults before asking.
void *ask(object *o, const char *message, void *a = nullptr, void *b = nullptr, void *c = nullptr,
          void *d = nullptr)
{
    return o && zgetfn(o, sym(message)) ? object_method(o, sym(message), a, b, c, d) : nullptr;
}

symbol *ask_sym(object *o, const char *message)
{
    symbol *s = nullptr;
    ask(o, message, &s);
    return s;
}

// Needs both the object and the patcher pointer, so it must run before either is cleared. The null
// patcher passed to window_closed means the rectangle is read but no "defrect" is written; a width
// of zero or less is not kept.
void remember_rect(t_singleinspector *x)
{
    double r[4];
    if (x->inspectee && window_closed(nullptr, window_view(x->patcher), r) && r[2] > 0)
        g_single.rects[x->inspectee] = {r[0], r[1], r[2], r[3]};
}

// Removes the entry only if it belongs to this window. A second call finds nothing, so both the
// notification and singleinspector_free may call it.
void forget_open(t_singleinspector *x)
{
    auto it = g_single.open.find(x->inspectee);
    if (it != g_single.open.end() && it->second == x)
        g_single.open.erase(it);
}

// The choice is stored under the object's class name, where singleinspector_new looks it up for
// the next window. A null category changes nothing.
void change_category(t_singleinspector *x, symbol *category)
{
    if (!category)
        return;
    x->category = category;
    if (x->inspector)
        jinspector_selectcategory(x->inspector, category);
    if (x->inspectee)
        g_single.categories[object_classname(x->inspectee)] = category;
}

// A known category is selected by name, which holds even if the tabs come in another order;
// without one the tab is chosen by its index.
void send_tab(object *tab, symbol *category, t_atom_long index)
{
    atom a;
    if (category) {
        atom_setsym(&a, category);
        object_method_typed(tab, sym("symbol"), 1, &a, nullptr);
    } else {
        atom_setlong(&a, index);
        object_method_typed(tab, sym("int"), 1, &a, nullptr);
    }
}

void singleinspector_notify(t_singleinspector *x, symbol *, symbol *msg, void *sender, void *data)
{
    static symbol *const s_free = sym("free"), *const s_modified = sym("attr_modified");
    if (!sender)
        return;
    if (msg == s_free) {
        if (sender == x->inspector) {
            // Only the pointer is dropped when the inspector or the tab goes; the window itself
            // stays, and later code tests for null.
            x->inspector = nullptr;
        } else if (sender == x->tab) {
            x->tab = nullptr;
        } else if (sender == x->patcher) {
            // The patcher is already being freed, so its pointer must be null before object_free
            // runs, or singleinspector_free would free it a second time. The rectangle is read
            // before that, while the view can still be reached.
            window_disown(&x->ob, x->patcher);
            object_detach_byptr(x, x->patcher);
            if (x->tab)
                object_detach_byptr(x, x->tab);
            if (x->inspector)
                object_detach_byptr(x, x->inspector);
            remember_rect(x);
            x->patcher = nullptr;
            x->tab = nullptr;
            x->inspector = nullptr;
            object_free(x);
        } else if (sender == x->inspectee) {
            // The object is going, so both attachments are undone here. The rectangle and the
            // table entry use the object as their key and are dealt with before the pointer is
            // cleared; singleinspector_free then skips the object and frees the patcher.
            object_detach_byptr(x->inspectee, x);
            object_detach_byptr(x, x->inspectee);
            remember_rect(x);
            forget_open(x);
            x->inspectee = nullptr;
            object_free(x);
        }
        return;
    }
    if (msg != s_modified)
        return;
    symbol *name = inspector_attrname(data);
    if (sender == x->tab && x->tab && name == sym("activetab"))
        change_category(x, object_attr_getsym(x->tab, sym("activetabname")));
    else if (sender == x->inspector && name == sym("patching_size"))
        inspector_updatetabsize(x->patcher, x->tab, x->tabheight);
    else if (sender == x->inspectee)
        singleinspector_fontupdate(x, name);
}

void singleinspector_patcherview_invis(t_singleinspector *x, object *)
{
    // Column widths are saved as the view disappears, and only while the data view and the object,
    // whose class is the key, are both there.
    if (!x->inspector || !x->inspector->dv || !x->inspectee)
        return;
    symbol *cls = object_classname(x->inspectee);
    // A reference to the table's own slot, created as null on first use. The old dictionary is
    // freed and the slot cleared, so the save starts from null and its result lands straight in
    // the table.
    dictionary *&d = g_single.widths[cls];
    if (d)
        object_free(d);
    d = nullptr;
    jdataview_savecolumnwidths(x->inspector->dv, &d);
}

// The font panel's target is the window itself, which edits the object's
// font attributes.
object *singleinspector_getfontview(t_singleinspector *x, t_atom_long count, atom *atoms,
                                    object **view)
{
    // Only the first atom is filled, however many there is room for.
    if (count > 0 && atoms)
        atom_setobj(atoms, x);
    if (view)
        *view = &x->ob;
    return &x->ob;
}

// Order is font name, size, face. A null entry means the object has no attribute for that part,
// and all three stay null if it does not answer.
void font_names(t_singleinspector *x, symbol *names[3])
{
    names[0] = names[1] = names[2] = nullptr;
    ask(x->inspectee, "inspector_fontattr", names, names + 1, names + 2);
}

// Carries the panel's choice to the object; singleinspector_fontupdate goes the other way.
void singleinspector_fontinfochanged(t_singleinspector *x)
{
    symbol *names[3];
    font_names(x, names);
    if (!names[0] && !names[1] && !names[2])
        return;
    symbol *name = nullptr;
    double size = 0;
    char face = 0;
    fontpanel_clientwindow_getfontinfo(&x->ob, &name, &size, &face);
    // A null name or a size of 0 counts as no choice and leaves the attribute alone. The face is
    // written even when it is 0.
    if (names[0] && name)
        object_attr_setsym(x->inspectee, names[0], name);
    if (names[1] && size != 0)
        object_attr_setfloat(x->inspectee, names[1], size);
    if (names[2])
        object_attr_setchar(x->inspectee, names[2], face);
}

void singleinspector_updatelookandfeel(t_singleinspector *x)
{
    if (x->tab)
        object_attr_setsym(x->tab, sym("fontname"), preferences_getsym("system_fontname"));
}

void *singleinspector_new(object *inspectee)
{
    if (!inspectee)
        return nullptr;
    // A second request for the same object brings its window forward instead of making another.
    // The view's owner is set again after "vis", since the view may be a new one.
    if (t_singleinspector *open = singleinspector_find(inspectee)) {
        if (open->patcher) {
            object_method(open->patcher, sym("vis"));
            if (object *view = window_view(open->patcher))
                object_attr_setobj(view, sym("owner"), open);
        }
        return open;
    }
    auto *x = static_cast<t_singleinspector *>(object_alloc(single_class()));
    if (!x)
        return nullptr;
    // The fields are set before the attachments below, because singleinspector_notify compares
    // senders with them.
    x->inspectee = inspectee;
    x->patcher = nullptr;
    x->inspector = nullptr;
    x->tab = nullptr;
    x->category = nullptr;
    x->list = nullptr;
    x->tabheight = 22;
    // The two listen to each other: the window hears the object, and the object hears the window.
    // The window has to be registered before the object can be attached to it, which fixes the
    // order of these calls.
    object_attach_byptr_register(x, inspectee, sym("nobox"));
    object_register(sym("nobox"), symbol_unique(), x);
    object_attach_byptr(inspectee, x);
    g_single.open[inspectee] = x;

    double r[4] = {0, 0, 0, 0};
    auto kept = g_single.rects.find(inspectee);
    if (kept != g_single.rects.end()) {
        for (int i = 0; i < 4; i++)
            r[i] = kept->second[static_cast<size_t>(i)];
    } else {
        ask(inspectee, "inspector_rect", r, r + 1, r + 2, r + 3);
        const double fallback[4] = {100, 100, 300, 400};
        // Each zero is replaced by itself: an answer of 0, 50, 600, 0 becomes 100, 50, 600, 400. A
        // position of 0 therefore cannot be asked for. A remembered rectangle skips this step.
        for (int i = 0; i < 4; i++)
            if (r[i] == 0)
                r[i] = fallback[i];
    }
    symbol *toolbar = ask_sym(inspectee, "inspector_toolbarid");
    x->patcher = inspector_makepatcher(&x->ob, r, toolbar ? toolbar : sym(""));

    // The 22 set above stays unless the object writes another height, and both the inspector and
    // the tab are then built with the result.
    ask(inspectee, "inspector_tabheight", &x->tabheight);
    char *extras = nullptr;
    ask(inspectee, "inspector_tabextras", &extras);
    // Starts from the default stripe, so an object may change some components and leave the
    // others.
    double colour[4] = {kStripe[0], kStripe[1], kStripe[2], kStripe[3]};
    ask(inspectee, "inspector_color", colour, colour + 1, colour + 2, colour + 3);

    atom a;
    atom_setobj(&a, inspectee);
    x->inspector = x->patcher ? inspector_makeinspector(&x->ob, x->patcher, 1, &a, colour,
                                                        x->tabheight, 0, true)
                              : nullptr;
    if (t_jinspector *insp = x->inspector) {
        ask(inspectee, "inspector_editor", insp);
        // This flag is shared between windows. It is cleared before the tab is made so that the
        // starting index chosen below does not depend on an earlier window.
        inspector_tabsfrominner() = false;
        object_attr_setlong(insp, sym("objtype"), 0);
        if (zgetfn(inspectee, sym("inspector_clueclass")))
            if (symbol *cls = ask_sym(inspectee, "inspector_clueclass")) {
                object_attr_setsym(insp, sym("clueclass"), cls);
                object_attr_setlong(insp, sym("cluelookupattr"), 1);
            }
        x->tab = inspector_maketab(&x->ob, x->patcher, insp, x->tabheight, extras);
        insp->notifytarget = &x->ob;
        if (x->tab) {
            // The category last used for this class wins; with none, selection starts at index 1
            // if the tabs came from the inner source and at 0 otherwise.
            auto cat = g_single.categories.find(object_classname(inspectee));
            send_tab(x->tab, cat != g_single.categories.end() ? cat->second : nullptr,
                     inspector_tabsfrominner() ? 1 : 0);
        }
    }
    if (symbol *title = ask_sym(inspectee, "inspector_title"); title && x->patcher)
        object_attr_setsym(x->patcher, sym("title"), title);
    if (x->patcher) {
        object_method(x->patcher, sym("vis"));
        window_giveview(&x->ob, x->patcher);
        // Widths are put back once the window has been shown. The dictionary stays in the table,
        // which goes on owning it.
        auto w = g_single.widths.find(object_classname(inspectee));
        if (w != g_single.widths.end() && w->second && x->inspector && x->inspector->dv)
            jdataview_restorecolumnwidths(x->inspector->dv, w->second);
    }
    // A null name means no particular attribute changed, so the font panel gets its values in any
    // case.
    singleinspector_fontupdate(x, nullptr);
    x->list = objectlist_new(1, &inspectee);
    return x;
}

// Takes the window out of the table first, while the object pointer that serves as the key is
// still set.
void singleinspector_free(t_singleinspector *x)
{
    forget_open(x);
    if (x->tab)
        object_detach_byptr(x, x->tab);
    if (x->inspectee) {
        object_detach_byptr(x->inspectee, x);
        object_detach_byptr(x, x->inspectee);
    }
    if (x->inspector)
        object_detach_byptr(x, x->inspector);
    x->tab = nullptr;
    x->inspector = nullptr;
    if (object *p = x->patcher) {
        // Cleared and detached before the patcher is freed, so its "free" does not come back to
        // singleinspector_notify and free this window again.
        x->patcher = nullptr;
        object_detach_byptr(x, p);
        object_free(p);
    }
    if (x->list)
        object_free(x->list);
    x->list = nullptr;
    object_unregister(x);
}

} // namespace

t_singleinspector *singleinspector_find(object *inspectee)
{
    auto it = g_single.open.find(inspectee);
    return it == g_single.open.end() ? nullptr : it->second;
}

// Points into the table, so the numbers change when the rectangle is next remembered, and the
// pointer must not be kept past singleinspector_putback. Null if none is stored.
const double *singleinspector_rememberedrect(object *inspectee)
{
    auto it = g_single.rects.find(inspectee);
    return it == g_single.rects.end() ? nullptr : it->second.data();
}

void singleinspector_fontupdate(t_singleinspector *x, symbol *attrname)
{
    if (!x || !x->inspectee)
        return;
    symbol *names[3];
    font_names(x, names);
    // Changes to unrelated attributes stop here. The general font names pass as well as those the
    // object gave.
    if (attrname && attrname != names[0] && attrname != names[1] && attrname != names[2] &&
        attrname != sym("fontname") && attrname != sym("fontsize") && attrname != sym("fontface"))
        return;
    symbol *name = nullptr;
    double size = 0;
    char face = 0;
    // The current values are read first, so a part with no attribute keeps what it had: an object
    // that names only a size changes the size and leaves name and face.
    fontpanel_clientwindow_getfontinfo(&x->ob, &name, &size, &face);
    if (names[0])
        name = object_attr_getsym(x->inspectee, names[0]);
    if (names[1])
        size = object_attr_getfloat(x->inspectee, names[1]);
    if (names[2])
        face = object_attr_getchar(x->inspectee, names[2]);
    fontpanel_clientwindow_setfontinfo(&x->ob, name, size, face);
}

void singleinspector_initclass()
{
    if (single_class())
        return;
    mclass *c = class_new("singleinspector", TYX_METHOD(singleinspector_new),
                          TYX_METHOD(singleinspector_free),
                          static_cast<t_atom_long>(sizeof(t_singleinspector)), nullptr, A_CANT, 0);
    if (!c)
        return;
    const client_method cant[] = {
        {TYX_METHOD(singleinspector_notify), "notify"},
        {TYX_METHOD(window_updatecommand), "updatecommand"},
        {TYX_METHOD(singleinspector_patcherview_invis), "patcherview_invis"},
        {TYX_METHOD(singleinspector_fontinfochanged), "fontinfochanged"},
        {TYX_METHOD(singleinspector_getfontview), "getfontview"},
        {TYX_METHOD(singleinspector_updatelookandfeel), "updatelookandfeel"},
    };
    client_addmethods(c, cant);
    auto at = [](size_t offset) { return static_cast<t_atom_long>(offset); };
    class_addattr(c, attr_offset_new("inspectee", sym("object"), 512, nullptr, nullptr,
                                     at(offsetof(t_singleinspector, inspectee))));
    class_addattr(c, attr_offset_new("inspector_patcher", sym("object"), 514, nullptr, nullptr,
                                     at(offsetof(t_singleinspector, patcher))));
    fontpanel_clientwindow_initclass(c);
    singleinspector_addcommands(c);
    // If registration fails the class is freed, and single_class goes on returning null.
    if (class_register(sym("nobox"), c) != 0)
        class_free(c);
}

// The loop ends only because singleinspector_free erases its own entry; the first entry is looked
// up afresh each time, since the erased one's iterator is no longer valid.
void singleinspector_putback()
{
    // Every window goes; each takes itself out of the table.
    while (!g_single.open.empty())
        object_free(g_single.open.begin()->second);
    // Widths are freed after the windows, because closing a window can still save a new
    // dictionary.
    for (auto &w : g_single.widths)
        if (w.second)
            object_free(w.second);
    g_single = single_state{};
}

} // namespace tyx::tablewindows
