// Placing new objects from a view through the patcher's editing controller.
// Every dictionary of a new box is built entry by entry: a class name or a
// text holding a space, a quote or an "@" stays what it is.
#include "view/patcherview/patcherview_insert.h"

#include <cstring>
#include <string>
#include <vector>

#include "files/loading/prototypes_internal.h"
#include "graphics/input/boxviews_internal.h"
#include "graphics/input/displays_internal.h"
#include "kernel/dictionaries/dictionary_internal.h"
#include "patcher/editing/controller_internal.h"
#include "patcher/jpatcher_internal.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/post.h"
#include "tyx/registry.h"
#include "tyx/symbols.h"
#include "tyx/typedcalls.h"
#include "view/canvas/patchercomponent.h"
#include "view/patcherview/patcherview_geometry.h"
#include "view/patcherview/patcherview_parts.h"

namespace {

symbol *sym(const char *s) { return gensym(s); }

// One set for the whole application: every view shares the palette and the navigator with their
// patchers, while each view keeps its own window on them in palettepatcherview and navigatorview.
struct palettes {
    tyx::view::palette_hooks hooks{};
    object *palette = nullptr, *palettepatcher = nullptr;
    object *navigator = nullptr, *navigatorpatcher = nullptr;
};
palettes s_palettes;

// Null for a null view as well as for a view without a patcher, so callers that test the result
// need no test of x or x->patcher of their own.
t_jpatchercontroller *controller_of(t_patcherview *x)
{
    if (!x || !x->patcher)
        return nullptr;
    return reinterpret_cast<t_jpatchercontroller *>(jpatcher_get_controller(x->patcher));
}

// The old entry goes first, so the key ends up with exactly these two values whether or not it was
// there before.
void append_pair(dictionary *d, const char *key, double a, double b)
{
    atom v[2];
    atom_setfloat(v, a);
    atom_setfloat(v + 1, b);
    dictionary_deleteentry(d, sym(key));
    dictionary_appendatoms(d, sym(key), 2, v);
}

// The entry's first two values replaced by the point, the rest kept.
bool place_entry(dictionary *d, const char *key, double px, double py)
{
    // An entry that is missing or has fewer than two values is left untouched and gives false,
    // which lets the caller try another key. With the point (300, 150), an entry 10 20 100 22
    // becomes 300 150 100 22: moved, with its size kept.
    t_atom_long n = 0;
    atom *a = nullptr;
    if (dictionary_getatoms(d, sym(key), &n, &a) != 0 || n < 2 || !a)
        return false;
    // Copied before the entry is deleted, since the atoms found may lie in the entry's own
    // storage.
    std::vector<atom> v(a, a + n);
    atom_setfloat(&v[0], px);
    atom_setfloat(&v[1], py);
    dictionary_deleteentry(d, sym(key));
    dictionary_appendatoms(d, sym(key), n, v.data());
    return true;
}

// Without a component to ask, the point is (100, 100).
void visible_centre(t_patcherview *x, double *px, double *py)
{
    *px = 100;
    *py = 100;
    if (x->component)
        x->component->getVisibleCenterPoint(*px, *py);
}

// A palette view: the palette's patcher in a "jpatcherholder" window that
// knows the asking view and the palette.
object *holder_view(t_patcherview *x, object *patcher, object *palette)
{
    atom a[4];
    atom_setobj(a, patcher);
    atom_setsym(a + 1, sym("jpatcherholder"));
    atom_setobj(a + 2, x);
    atom_setobj(a + 3, palette);
    return static_cast<object *>(object_new_typed(sym("nobox"), sym("patcherview"), 4, a));
}

bool palette_visible(object *v) { return v && object_attr_getchar(v, sym("visible")); }

// The view's window on the shared palette, made at its first use and kept in the view. The palette
// itself is started only while no patcher is stored, so a second view gets its own window on the
// same palette, and a start that failed is tried again at the next call.
object *palette_view(t_patcherview *x)
{
    if (x->palettepatcherview)
        return x->palettepatcherview;
    if (!s_palettes.palettepatcher) {
        t_rect r = tyx::view::patcherview_paletterect();
        auto start = s_palettes.hooks.objectpalette_startup;
        if (!start || !start(&r, &s_palettes.palette, &s_palettes.palettepatcher) ||
            !s_palettes.palettepatcher)
            return nullptr;
    }
    x->palettepatcherview = holder_view(x, s_palettes.palettepatcher, s_palettes.palette);
    return x->palettepatcherview;
}

// Works as palette_view does, but the start-up is given the view that asks first. Later views
// reuse that same navigator, and patcherview_navigate points it at the current one through the
// update hook.
object *navigator_view(t_patcherview *x)
{
    if (x->navigatorview)
        return x->navigatorview;
    if (!s_palettes.navigatorpatcher) {
        auto start = s_palettes.hooks.navigatepalette_startup;
        if (!start || !start(&x->ob, &s_palettes.navigator, &s_palettes.navigatorpatcher) ||
            !s_palettes.navigatorpatcher)
            return nullptr;
    }
    x->navigatorview = holder_view(x, s_palettes.navigatorpatcher, s_palettes.navigator);
    return x->navigatorview;
}

} // namespace

namespace tyx::view {

// The controller is handed a wrapper whose "box" entry is d, the same shape patcherview_newobjects
// looks for in its first argument. Without a controller or a dictionary nothing is made.
void patcherview_doinsert(t_patcherview *x, dictionary *d)
{
    t_jpatchercontroller *c = controller_of(x);
    dictionary *wrapper = c && d ? dictionary_new() : nullptr;
    if (!wrapper)
        return;
    // Callers free d themselves after this returns, so freeing the wrapper below must leave d
    // alive.
    dictionary_appendobject_flags(wrapper, sym("box"), reinterpret_cast<object *>(d), 1);
    // Both settings have to be in place before newobjects runs, as they apply to the box it makes.
    // The view is taken out again afterwards, so that later work of the controller is not tied to
    // this one.
    jpatchercontroller_setautoeditnextbox(c);
    jpatchercontroller_setpatcherview(c, &x->ob);
    atom a;
    atom_setobj(&a, wrapper);
    jpatchercontroller_newobjects(c, 0x51, 1, &a);
    jpatchercontroller_setpatcherview(c, nullptr);
    object_free(wrapper);
}

void patcherview_insertobj(t_patcherview *x, t_atom_long argc, atom *argv, double px, double py)
{
    if (!x || argc < 0 || (argc > 0 && !argv))
        return;
    t_atom_long size = 0;
    char *text = nullptr;
    if (atom_gettext(argc, argv, &size, &text, 0) != 0)
        return;
    // The text buffer is ours once atom_gettext succeeds; it is needed only until the dictionary
    // is built and is freed before the result is tested, so no return leaks it.
    dictionary *d = dictionary_fromboxtext(text ? text : "");
    if (text)
        sysmem_freeptr(text);
    if (!d)
        return;
    // A position that came with the text wins over (px, py).
    if (!dictionary_hasentry(d, sym("patching_position")))
        append_pair(d, "patching_position", px, py);
    patcherview_doinsert(x, d);
    object_free(d);
}

void patcherview_insertobjwithrect(t_patcherview *x, const char *classname, const t_rect *r)
{
    if (!x || !classname || !classname[0] || !r)
        return;
    dictionary *d = dictionary_new();
    if (!d)
        return;
    atom v[4];
    atom_setfloat(v, r->x);
    atom_setfloat(v + 1, r->y);
    atom_setfloat(v + 2, r->width);
    atom_setfloat(v + 3, r->height);
    dictionary_appendatoms(d, sym("patching_rect"), 4, v);
    dictionary_appendsym(d, sym("tyxclass"), gensym(classname));
    dictionary_appendlong(d, sym("orderfront"), 1);
    patcherview_doinsert(x, d);
    object_free(d);
}

// The box is made empty first and gets its text afterwards through "insertboxtext". For that the
// new box has to be found again, so the patcher is made to keep its new objects around the
// insertion.
void patcherview_inserttextobj(t_patcherview *x, t_atom_long argc, atom *argv, double px, double py)
{
    t_jpatchercontroller *c = controller_of(x);
    if (!c)
        return;
    // Only a symbol counts as text: with no atoms, or a number first, the box opens with none.
    symbol *initial = argc > 0 && argv && argv[0].a_type == A_SYM && argv[0].a_w.w_sym
                          ? argv[0].a_w.w_sym
                          : gensym("");
    dictionary *d = dictionary_new();
    if (!d)
        return;
    append_pair(d, "patching_position", px, py);
    dictionary_appendsym(d, sym("tyxclass"), sym("newobj"));
    dictionary_appendlong(d, sym("orderfront"), 1);
    auto *p = reinterpret_cast<t_jpatcher *>(x->patcher);
    // Switched on just before the insertion and off again below, with no return in between; the
    // failures that leave early all come before this line.
    jpatchercontroller_setkeepnewobjects(c, 1);
    patcherview_doinsert(x, d);
    t_atom_long n = 0;
    atom *made = nullptr;
    if (jpatcher_getnewobjects(p, &n, &made) == 0 && made) {
        if (n > 0 && made[0].a_type == A_OBJ && made[0].a_w.w_obj)
            object_method(x, sym("insertboxtext"), made[0].a_w.w_obj, initial->s_name);
        // Class-name completion of the edited box comes with the box
        // components' completion work; until then the box is edited plainly.
        sysmem_freeptr(made);
    }
    jpatchercontroller_setkeepnewobjects(c, 0);
    jpatcher_endlognewobjects(p);
    object_free(d);
}

void patcherview_insertobjectpalette(t_patcherview *x, t_atom_long, atom *, double px, double py)
{
    // Just two atoms are passed, so patcherview_objectpalette sees no third one and leaves the
    // recent objects out.
    atom a[2];
    atom_setfloat(a, px);
    atom_setfloat(a + 1, py);
    patcherview_objectpalette(x, sym("objectpalette"), 2, a);
}

void patcherview_insertrecent(t_patcherview *x, t_atom_long, atom *, double px, double py)
{
    if (!x)
        return;
    t_rect v = {0, 0, 0, 0};
    patcherview_visiblecanvasrect(x, &v);
    // A point before the visible span moves to its start, and one past the end to 50 short of the
    // end. For a span from 200 of width 800, 150 gives 200, 600 stays, and 1100 gives 950.
    auto inside = [](double p, double from, double span) {
        if (p < from)
            return from;
        if (p > from + span)
            return from + span - 50;
        return p;
    };
    atom a[3];
    atom_setfloat(a, inside(px, v.x, v.width));
    atom_setfloat(a + 1, inside(py, v.y, v.height));
    atom_setlong(a + 2, 1);
    patcherview_objectpalette(x, sym("objectpalette"), 3, a);
}

void patcherview_newobjects(t_patcherview *x, symbol *, t_atom_long argc, atom *argv)
{
    t_jpatchercontroller *c = controller_of(x);
    if (!c || argc < 1 || !argv)
        return;
    // The point set when the palette was opened, read here because the fields are cleared at the
    // end.
    double px = x->insertx, py = x->inserty;
    if (!x->insertpointset)
        visible_centre(x, &px, &py);
    object *o = argv[0].a_type == A_OBJ ? argv[0].a_w.w_obj : nullptr;
    object *box = nullptr;
    if (o && object_classname(o) == sym("dictionary") &&
        dictionary_getdictionary(reinterpret_cast<dictionary *>(o), sym("box"), &box) == 0 && box) {
        // The box dictionary is changed in place, so the argv passed on below already carries the
        // new position. An argument that is no dictionary, or has no "box" entry, goes to the
        // controller as it came.
        auto *b = reinterpret_cast<dictionary *>(box);
        if (!place_entry(b, "patching_rect", px, py))
            place_entry(b, "rect", px, py);
        append_pair(b, "patching_position", px, py);
        dictionary_appendlong(b, sym("orderfront"), 1);
    }
    jpatchercontroller_setpatcherview(c, &x->ob);
    jpatchercontroller_setautoeditnextbox(c);
    jpatchercontroller_newobjects(c, 17, argc, argv);
    jpatchercontroller_setpatcherview(c, nullptr);
    // With the flag cleared, the next call falls back to the visible centre unless the palette has
    // set a point again.
    x->insertpointset = 0;
    x->insertx = x->inserty = 0;
}

void patcherview_prototype_binbuf(t_patcherview *x, t_binbuf *b, symbol *name)
{
    t_jpatchercontroller *c = controller_of(x);
    if (!c || !b)
        return;
    // View, prototype name and position are set before the paste that uses them, and the paste
    // lies inside the transaction. View and name are cleared afterwards so that they do not carry
    // over to the next paste.
    jpatchercontroller_begintransaction_localized(c, sym("insertobject"));
    jpatchercontroller_setpatcherview(c, &x->ob);
    jpatchercontroller_setprotoname(c, name);
    jpatchercontroller_setposition(c, x->insertx, x->inserty);
    jpatchercontroller_pastefrombinbuf(c, b);
    jpatchercontroller_endtransaction(c);
    jpatchercontroller_setpatcherview(c, nullptr);
    jpatchercontroller_setprotoname(c, nullptr);
    x->insertpointset = 0;
    x->insertx = x->inserty = 0;
}

void patcherview_updateprototypelist(symbol *name)
{
    // A palette that was never started has nothing on show to refresh. Otherwise the list is
    // updated first and the palette told after, so that it finds the new list.
    if (!s_palettes.palette)
        return;
    prototype_updatelist(name);
    object_method(s_palettes.palette, sym("updateprototypes"), name);
}

void patcherview_delegate(t_patcherview *x, t_atom_long argc, atom *argv, double px, double py)
{
    if (argc <= 0 || !argv) {
        error("badly defined delegate key message -- must have a message name");
        return;
    }
    // The options object is whatever is bound to the symbol "tyx"; while nothing is bound, the
    // message is dropped.
    object *options = sym("tyx")->s_thing;
    if (!x || !options)
        return;
    // The caller's block: three free atoms before argv, two after it.
    atom *block = argv - 3;
    // The notification carries no count. With argc 2 the block is seven atoms: this writes the
    // patcher at argv - 2 and the point at argv + 2 and argv + 3, and leaves the other slots as
    // the caller filled them.
    atom_setobj(argv - 2, x->patcher);
    atom_setfloat(argv + argc, px);
    atom_setfloat(argv + argc + 1, py);
    object_notify(options, sym("keymessage"), block);
}

// While this view's palette is visible a further call changes nothing, not even the insertion
// point, so a choice still lands where the palette was opened.
void patcherview_objectpalette(t_patcherview *x, symbol *, t_atom_long argc, atom *argv)
{
    if (!x || palette_visible(x->palettepatcherview))
        return;
    // Without the palettes (none registered) there is no palette to show.
    if (!x->palettepatcherview && !s_palettes.palettepatcher &&
        !s_palettes.hooks.objectpalette_startup)
        return;
    double px = 0, py = 0;
    if (argc >= 2 && argv) {
        px = atom_getfloat(argv);
        py = atom_getfloat(argv + 1);
    } else {
        visible_centre(x, &px, &py);
    }
    bool recent = argc >= 3 && argv && atom_getlong(argv + 2);
    // Kept in canvas coordinates for the palette's answer, which comes later as "newobjects" or
    // "prototype_binbuf" and does not bring the point along.
    x->insertpointset = 1;
    x->insertx = px;
    x->inserty = py;
    object *v = palette_view(x);
    if (!v)
        return;
    // The palette is a window of its own, so it is placed by the point's screen position, while
    // the target marker below takes the canvas point.
    juce::Point<int> s = tyx::graphics::view_canvastoscreen(&x->ob, px, py);
    t_rect r = {0, 0, 0, 0};
    patcherview_getrect(reinterpret_cast<t_patcherview *>(v), &r);
    rect_positionrect(nullptr, static_cast<double>(s.x), static_cast<double>(s.y), &r, 5, 30);
    patcherview_setrect(reinterpret_cast<t_patcherview *>(v), &r);
    object_method(v, sym("vis"));
    if (recent && s_palettes.palette)
        object_method(s_palettes.palette, sym("showrecent"));
    // Whole numbers, since a raw call carries no double: 120.7 is marked at 120.
    object_method(x, sym("showtarget"), static_cast<t_atom_long>(1), static_cast<t_atom_long>(px),
                  static_cast<t_atom_long>(py));
}

void patcherview_navigate(t_patcherview *x)
{
    if (!x)
        return;
    object *v = navigator_view(x);
    if (!v)
        return;
    // Run at each showing, because the navigator may last have followed another view. The window's
    // rectangle is read only afterwards, so a change the hook makes to it counts.
    if (s_palettes.hooks.navigatepalette_update)
        s_palettes.hooks.navigatepalette_update(s_palettes.navigator, v, &x->ob);
    t_rect mine = {0, 0, 0, 0}, r = {0, 0, 0, 0};
    patcherview_getrect(x, &mine);
    patcherview_getrect(reinterpret_cast<t_patcherview *>(v), &r);
    rect_positionrect(&mine, -1, -1, &r, 192, 0);
    patcherview_setrect(reinterpret_cast<t_patcherview *>(v), &r);
    object_method(v, sym("vis"));
}

void patcherview_addinsertmethods(mclass *c)
{
    class_addmethod(c, TYX_METHOD(patcherview_objectpalette), "objectpalette", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(patcherview_newobjects), "newobjects", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(patcherview_prototype_binbuf), "prototype_binbuf", A_CANT, 0);
}

// The hooks are copied, so the caller's struct need not outlive the call; null clears them all.
// Palettes already started stay in use, as their objects are stored beside the hooks.
void set_palette_hooks(const palette_hooks *hooks)
{
    s_palettes.hooks = hooks ? *hooks : palette_hooks{};
}

const palette_hooks &get_palette_hooks() { return s_palettes.hooks; }

// Only the pointers are dropped, nothing is freed here; the next use starts the palettes anew once
// hooks are registered again.
void insert_putback() { s_palettes = palettes{}; }

} // namespace tyx::view
