// The Watchpoints window: its owner "tapcontroller", made at the first
// showing with a locked patcher holding one "tapviewer" box, freed with that
// patcher (the view's rectangle kept for the next window, the column widths
// in "tapwindow.tyxpref" across runs); the preference "tapwindow_rect"; and
// the registration of the whole watchpoint family, which the patcher model
// runs at its class step.
#include <cstdio>

#include "kernel/objects/classes_internal.h"
#include "tablewindows/tablewindows_internal.h"
#include "tablewindows/wiretap_internal.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dictionary.h"
#include "tyx/jdataview.h"
#include "tyx/jpatcher.h"
#include "tyx/obex.h"
#include "tyx/path.h"
#include "tyx/patcherview.h"
#include "tyx/post.h"
#include "tyx/preferences.h"
#include "tyx/registry.h"
#include "tyx/symbols.h"
#include "tyx/sysfile.h"
#include "tyx/textprefs.h"

namespace tyx::tablewindows {

namespace {

// Keeps one controller object that ties together the locked patcher, the viewer box inside it and
// the column widths, while s_tap holds what outlives it, the rectangle. tapcontroller_show makes
// the controller on demand, and a later call shows the same patcher again. Closing the view saves
// the widths; the going of the patcher saves the rectangle and frees the controller, so the next
// showing starts afresh. New rows and redraws arrive from the watchpoints through the pair handed
// to wiretap_setwindow. The class step must have run before a window can hold its viewer, since
// showing makes sure of the controller's class alone.
constexpr const char *kWidthsFile = "tapwindow.tyxpref";

// The object comes first, because the struct is handed to the object calls as a plain object. The
// viewer and the patcher are attached to, so that their "free" is heard and no pointer is left
// behind.
struct t_tapcontroller {
    object ob;
    object *viewer;
    object *patcher;
    dictionary *widths; // owned, null until read or saved
};

// The rectangle is x, y, width and height. It serves only when a patcher is made, so changing it
// does not move an open window.
struct tapwindow_state {
    t_tapcontroller *controller = nullptr;
    double rect[4] = {300, 100, 380, 400};
};
tapwindow_state s_tap;

symbol *sym(const char *s) { return gensym(s); }

mclass *controller_class() { return class_getifloaded(sym("nobox"), sym("tapcontroller")); }

// Tells a file that is not there, which is ordinary on a first run, from one that is there but
// could not be read.
bool widths_file_exists()
{
    int16_t folder = 0;
    t_filehandle f = nullptr;
    if (preferences_path(nullptr, 0, &folder) != 0 ||
        path_opensysfile(kWidthsFile, folder, &f, PATH_PERM_READ) != 0 || !f)
        return false;
    sysfile_close(f);
    return true;
}

// The saved column widths, or null: a file that is there but no dictionary
// is reported and the columns keep their defaults.
dictionary *read_widths()
{
    dictionary *d = nullptr;
    if (preferences_readdictionary(kWidthsFile, &d) == 0 && d)
        return d;
    // A read can fail and still leave an object behind, which is freed here so that only a good
    // dictionary passes to the caller, who owns it.
    if (d)
        object_free(d);
    if (widths_file_exists())
        error("%s: not a dictionary of column widths; the Watchpoints window's column widths are "
              "the defaults",
              kWidthsFile);
    return nullptr;
}

// Detaches before the pointer is dropped, so the box's later "free" does not come to a controller
// that has let go of it.
void forget_viewer(t_tapcontroller *x)
{
    if (x->viewer)
        object_detach_byptr(&x->ob, x->viewer);
    x->viewer = nullptr;
}

// Runs both when the controller is freed directly and from tapcontroller_notify. In the second
// case the patcher field is already null, and the patcher, which is on its way out, is not freed
// twice.
void tapcontroller_free(t_tapcontroller *x)
{
    forget_viewer(x);
    if (object *p = x->patcher) {
        // The field is cleared and the controller detached before the patcher is freed. Otherwise
        // the patcher's "free" would reach tapcontroller_notify, which would free this controller
        // a second time.
        x->patcher = nullptr;
        object_detach_byptr(&x->ob, p);
        object_free(p);
    }
    // The widths go after the patcher, because a view that goes with it can call
    // patcherview_invis, which puts a new dictionary here.
    if (x->widths)
        object_free(x->widths);
    x->widths = nullptr;
    if (s_tap.controller == x)
        s_tap.controller = nullptr;
}

t_tapcontroller *tapcontroller_new()
{
    mclass *c = controller_class();
    if (!c)
        return nullptr;
    auto *x = static_cast<t_tapcontroller *>(object_alloc(c));
    if (!x)
        return nullptr;
    x->viewer = nullptr;
    x->widths = read_widths();
    object *box = nullptr;
    x->patcher = window_makeclient(
        &x->ob, window_systemspec(s_tap.rect, "Watchpoints", "tapviewer", 21), &box);
    if (box) {
        // The window's rows: white and a pale yellow.
        atom one[4], two[4];
        const double c1[4] = {1, 1, 1, 1}, c2[4] = {.97, .97, .89, 1};
        for (int i = 0; i < 4; i++) {
            atom_setfloat(one + i, c1[i]);
            atom_setfloat(two + i, c2[i]);
        }
        object_attr_setvalueof(box, sym("brgba"), 4, one);
        object_attr_setvalueof(box, sym("frgba"), 4, two);
        // The data view took its row colours while the box was being made, before the two
        // attributes above were set, so it is given them directly as well.
        if (object *dv = tapviewer_dataview(box)) {
            t_jrgba r1 = {c1[0], c1[1], c1[2], c1[3]}, r2 = {c2[0], c2[1], c2[2], c2[3]};
            jdataview_setrowcolor1(dv, &r1);
            jdataview_setrowcolor2(dv, &r2);
        }
        object_attach_byptr(&x->ob, box);
    }
    x->viewer = box;
    return x;
}

t_max_err tapcontroller_notify(t_tapcontroller *x, symbol *, symbol *msg, void *sender, void *)
{
    // Only "free" matters. From the viewer it just clears the pointer; from the patcher it ends
    // the controller too.
    if (msg != sym("free") || !sender)
        return 0;
    if (sender == x->viewer)
        x->viewer = nullptr;
    if (sender != x->patcher)
        return 0;
    // The views go after the patcher's "free", so the rectangle can still be read here. If it
    // cannot be read, the last known one stays.
    if (object *view = window_view(x->patcher)) {
        t_rect r;
        if (patcherview_get_rect(view, &r) == 0) {
            s_tap.rect[0] = r.x;
            s_tap.rect[1] = r.y;
            s_tap.rect[2] = r.width;
            s_tap.rect[3] = r.height;
        }
    }
    // The view must forget its owner before the owner is freed, and the patcher field must be null
    // before object_free, so that tapcontroller_free leaves the patcher alone. Nothing may touch x
    // after that call.
    window_disown(&x->ob, x->patcher);
    object_detach_byptr(&x->ob, x->patcher);
    x->patcher = nullptr;
    forget_viewer(x);
    object_free(x);
    return 0;
}

// Replaces the widths with those of the closing view and writes them out. The fresh dictionary
// stays with the controller, so showing the same patcher again restores it without reading the
// file.
void tapcontroller_patcherview_invis(t_tapcontroller *x, object *)
{
    if (x->widths)
        object_free(x->widths);
    x->widths = nullptr;
    object *dv = tapviewer_dataview(x->viewer);
    if (!dv)
        return;
    jdataview_savecolumnwidths(dv, &x->widths);
    if (x->widths)
        preferences_writedictionary(x->widths, kWidthsFile);
}

void tapcontroller_updatecommand(t_tapcontroller *x, symbol *command, t_atom_long *enabled)
{
    if (enabled)
        *enabled = 1;
    // Without a command to ask about, the answer stays 1; otherwise the class's own enabler
    // decides.
    if (enabled && command)
        *enabled = object_commandenabled(x, command);
}

t_max_err rect_get(void *, void *, t_atom_long *count, atom **atoms)
{
    double r[4];
    for (int i = 0; i < 4; i++)
        r[i] = s_tap.rect[i];
    // An open window answers with where it is now, and the stored rectangle is the fallback when
    // there is no view.
    if (t_tapcontroller *x = s_tap.controller)
        if (object *view = window_view(x->patcher))
            object_attr_getdouble_array(view, sym("rect"), 4, r);
    char alloc = 0;
    if (!count || !atoms || atom_alloc_array(4, count, atoms, &alloc) != 0)
        return -1;
    for (int i = 0; i < 4; i++)
        atom_setfloat(*atoms + i, r[i]);
    *count = 4;
    return 0;
}

// Four numbers make the next window's rectangle; fewer, or any that is no
// number, keep it.
t_max_err rect_set(void *, void *, t_atom_long argc, atom *argv)
{
    if (argc < 4 || !argv)
        return 0;
    // All four are checked before one is stored, so a bad list such as 300 100 wide 400 leaves the
    // rectangle whole instead of half changed. Atoms after the fourth are ignored.
    for (int i = 0; i < 4; i++)
        if (argv[i].a_type != A_LONG && argv[i].a_type != A_FLOAT)
            return 0;
    for (int i = 0; i < 4; i++)
        s_tap.rect[i] = static_cast<float>(atom_getfloat(argv + i));
    return 0;
}

void controller_initclass()
{
    if (controller_class())
        return;
    mclass *c = class_new("tapcontroller", nullptr, TYX_METHOD(tapcontroller_free),
                          static_cast<t_atom_long>(sizeof(t_tapcontroller)), nullptr, 0);
    if (!c)
        return;
    class_addmethod(c, TYX_METHOD(tapcontroller_notify), "notify", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(tapcontroller_patcherview_invis), "patcherview_invis", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(tapcontroller_updatecommand), "updatecommand", A_CANT, 0);
    // A class that could not be registered is freed, so the next call finds none and tries again.
    if (class_register(sym("nobox"), c) != 0)
        class_free(c);
}

// The null viewer stands for the one made last. With no viewer the call does nothing, and
// tapviewer_new picks the watchpoint up later.
void add_row(t_wiretap *w) { tapviewer_addwiretap(w, nullptr); }

} // namespace

// tapcontroller_show also asks for the controller's class, which does nothing once it is
// registered.
void wiretap_initclass()
{
    wiretap_makeclass();
    tapdisplay_initclass();
    tapviewer_initclass();
    controller_initclass();
    history_initclass();
}

void wiretap_startup()
{
    // Other modules reach the window through the symbol's thing.
    sym("tapcontroller_show")->s_thing = reinterpret_cast<object *>(&tapcontroller_show);
    preferences_define("tapwindow_rect", "atom", "Wiretap Window Location", "rect", "Windows", 0,
                       TYX_METHOD(rect_get), TYX_METHOD(rect_set), PREFERENCES_FLAG_INVISIBLE);
    // From here on a new watchpoint gets its row, and a redraw request reaches the window, without
    // the watchpoints knowing the viewer.
    wiretap_setwindow({add_row, tapcontroller_redraw});
}

void tapcontroller_show()
{
    if (!s_tap.controller) {
        controller_initclass();
        s_tap.controller = tapcontroller_new();
        if (!s_tap.controller)
            return;
    }
    t_tapcontroller *x = s_tap.controller;
    if (!x->patcher)
        return;
    // Widths are restored only while no view exists, so calling this for an open window does not
    // undo what the user has resized since.
    object *dv = tapviewer_dataview(x->viewer);
    if (!window_view(x->patcher) && x->widths && dv)
        jdataview_restorecolumnwidths(dv, x->widths);
    window_show(&x->ob, x->patcher);
}

// A patcher without a view has nothing to draw, so requests made while the window is closed end
// here.
void tapcontroller_redraw()
{
    t_tapcontroller *x = s_tap.controller;
    if (!x || !x->patcher || !window_view(x->patcher) || !x->viewer)
        return;
    if (object *dv = tapviewer_dataview(x->viewer))
        jdataview_redrawrow(dv, nullptr);
}

object *tapcontroller_get() { return s_tap.controller ? &s_tap.controller->ob : nullptr; }

object *tapcontroller_patcher() { return s_tap.controller ? s_tap.controller->patcher : nullptr; }

object *tapcontroller_viewer() { return s_tap.controller ? s_tap.controller->viewer : nullptr; }

// This is the stored array itself, so writing through it changes where the next window opens.
double *tapwindow_rect() { return s_tap.rect; }

void tapwindow_putback()
{
    // Freeing the controller takes its patcher along and clears s_tap.controller; the assignment
    // after it brings back the default rectangle.
    if (s_tap.controller)
        object_free(s_tap.controller);
    s_tap = tapwindow_state{};
    // The symbol is cleared only while it still holds this function, so another's value is left in
    // place.
    if (sym("tapcontroller_show")->s_thing == reinterpret_cast<object *>(&tapcontroller_show))
        sym("tapcontroller_show")->s_thing = nullptr;
}

void wiretap_putback()
{
    // The window goes first, since its rows point at watchpoints and detach from them as they are
    // freed.
    tapwindow_putback();
    wiretap_statereset();
}

} // namespace tyx::tablewindows
