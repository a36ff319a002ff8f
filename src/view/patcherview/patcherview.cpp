// The patcher view's class: making a view with its patcher component and
// window object, linking it into its patcher, filling it with the
// patcher's boxes and cords, and freeing it; the count of views; the
// drawing context of the box now painting; the view under a screen point.
#include "view/patcherview/patcherview_internal.h"

#include <vector>

#include "boxes/debugvalues_internal.h"
#include "patcher/jpatcher_internal.h"
#include "platform/putback.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/jpatcher.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/patcherview.h"
#include "tyx/preferences.h"
#include "tyx/registry.h"
#include "tyx/symbols.h"
#include "view/canvas/patchercomponent.h"
#include "view/frame/patcherframe.h"
#include "view/patcherview/patcherview_geometry.h"
#include "view/patcherview/patcherview_parts.h"

namespace {

// Makes, counts, finds and frees patcher views. patcherview_initclass sets up the class once and
// keeps it in s_view; patcherview_new then builds a view in a fixed order: object, component,
// frame, window, link into the patcher, and last the pieces for boxes and cords. patcherview_free
// undoes this, hiding the view first and freeing the window last. s_view also holds the view
// count, published after each change, the stored palette rectangle, and the hook that adds
// commands to the class.
symbol *sym(const char *s) { return gensym(s); }

// Shared by all views. cls stays null until the class is registered, and patcherview_new refuses
// to make a view before that.
struct view_state {
    mclass *cls = nullptr;
    t_atom_long count = 0;
    double paletterect[4] = {0, 0, 0, 0};
    tyx::view::class_addition_fn commands = nullptr;
};
view_state s_view;

void publish_count() { tyxdebug_setformat(sym("patcherview_instances"), "l", s_view.count); }

// "gridonopen" and "gridsnaponopen": 0 the preference, 1 off, else on.
char on_open(object *patcher, const char *attr, const char *preference)
{
    char v = object_attr_getchar(patcher, sym(attr));
    if (v == 0)
        return preferences_getchar(preference) ? 1 : 0;
    return v == 1 ? 0 : 1;
}

// Each box, then each cord, gets its piece; then the content takes its size.
void patcherview_init(t_patcherview *x)
{
    // Boxes come before cords, so the box pieces exist when a cord gets its own. The span notice
    // and the scroll bars come last because they depend on the finished content.
    tyx::view::PatcherComponent *pc = x->component;
    auto *p = reinterpret_cast<t_jpatcher *>(x->patcher);
    for (void *b : linklist_items(p->boxes))
        tyx::view::patcherview_boxnewobject(x, static_cast<object *>(b));
    for (void *l : linklist_items(p->lines))
        tyx::view::patcherview_linenewobject(x, static_cast<object *>(l));
    pc->patcherviewnotify_viewspan();
    pc->patchernotify_bglocked();
    tyx::view::patcherview_setscrollbars(x, x->enablehscroll, x->enablevscroll);
}

void *patcherview_new(symbol *, t_atom_long argc, atom *argv)
{
    // The first argument must be the patcher object. Anything else, or a class not yet registered,
    // gives null before anything is allocated.
    if (argc < 1 || !argv || argv[0].a_type != A_OBJ || !argv[0].a_w.w_obj || !s_view.cls)
        return nullptr;
    object *patcher = argv[0].a_w.w_obj;
    symbol *windclass = sym("jwind");
    t_atom_long n = 1;
    // A symbol in second place names the window class, and what follows is passed on to the
    // window. With patcher, "jwind", a, b, argc is 4 and n is 3, so the window gets the view, a
    // and b. Without the symbol n stays 1 and any further arguments are ignored.
    if (argc >= 2 && argv[1].a_type == A_SYM && argv[1].a_w.w_sym) {
        windclass = argv[1].a_w.w_sym;
        n = argc - 1;
    }
    std::vector<atom> windargs(static_cast<size_t>(n));
    auto *x = static_cast<t_patcherview *>(object_alloc(s_view.cls));
    if (!x)
        return nullptr;
    // Registered under a fresh unique name before the patcher attaches to it, as attaching by
    // pointer works on registered objects.
    x = static_cast<t_patcherview *>(object_register(sym("nobox"), symbol_unique(), x));
    object_attach_byptr(patcher, x);
    x->patcher = patcher;
    x->owner = nullptr;
    x->freeowner = 0;
    x->unlockedinteraction = 0;
    x->title = nullptr;
    x->locked = object_attr_getchar(patcher, sym("locked")) ? 1 : 0;
    x->presentation = object_attr_getchar(patcher, sym("presentation")) ? 1 : 0;
    x->insertx = x->inserty = 0;
    x->wind = nullptr;
    x->frame = nullptr;
    x->navigatorview = nullptr;
    x->palettepatcherview = nullptr;
    x->insertpointset = 0;
    x->enablehscroll = object_attr_getchar(patcher, sym("enablehscroll"));
    x->enablevscroll = object_attr_getchar(patcher, sym("enablevscroll"));
    x->skipactivation = 0;
    x->noclosebang = 0;
    x->listwindow = 1;
    x->jgraphics = nullptr;
    x->grid = on_open(patcher, "gridonopen", "gridshowdefault");
    x->gridsnap = on_open(patcher, "gridsnaponopen", "gridsnapdefault");
    x->toolbarvisible = object_attr_getchar(patcher, sym("toolbarvisible"));
    x->toolbarheight = object_attr_getlong(patcher, sym("toolbarheight"));
    x->toolbarid = object_attr_getsym(patcher, sym("toolbarid"));
    // Made before the frame and the window, which are built round it.
    x->component = new tyx::view::PatcherComponent(patcher, &x->ob);
    x->active = 0;
    x->findmaster = nullptr;
    x->findqelem = qelem_new(x, TYX_METHOD(tyx::view::patcherview_findqfn));
    x->positionrect = {0, 0, 0, 0};
    x->minimumviewspan = {0, 0, 0, 0};
    x->findshown = x->findshownlocked = 0;
    x->matchcount = x->submatchcount = 0;
    x->matches = x->submatches = nullptr;
    // -1 stands for no current match, as 0 is a valid index.
    x->matchindex = -1;
    x->closing = 0;
    // A "jwind" window shows the frame (message bar, find bar, toolbar)
    // round the patcher component; other windows show the component alone.
    if (windclass == sym("jwind"))
        tyx::view::patcherframe_new(x);
    atom_setobj(&windargs[0], x);
    for (t_atom_long i = 1; i < n; ++i)
        windargs[static_cast<size_t>(i)] = argv[i + 1];
    // x->wind is still null while the window is being made, so a call to patcherview_getrect in
    // that time falls back to the patcher's own rectangle.
    object *wind =
        static_cast<object *>(object_new_typed(sym("nobox"), windclass, n, windargs.data()));
    // A window that could not be made does not fail the view: it goes on with wind null, which the
    // rectangle code and patcherview_free test for.
    if (wind) {
        if (jpatcher_get_parentpatcher(patcher))
            object_method(wind, sym("retain"));
        object_attach_byptr_register(x, wind, sym("nobox"));
    }
    x->wind = wind;
    // From here the view is in its patcher's list of views, where "nextview" looks;
    // patcherview_free takes it out again.
    jpatcher_linkview(reinterpret_cast<t_jpatcher *>(patcher), &x->ob);
    patcherview_init(x);
    s_view.count++;
    publish_count();
    return x;
}

void patcherview_free(t_patcherview *x)
{
    // Hidden first, while the component, frame and window it may need are all still there.
    tyx::view::patcherview_invis(x);
    // Freeing the queue element drops a find call still waiting, which would otherwise run on a
    // freed view.
    if (x->findqelem)
        qelem_free(x->findqelem);
    x->findqelem = nullptr;
    for (atom **a : {&x->matches, &x->submatches}) {
        if (*a)
            sysmem_freeptr(*a);
        *a = nullptr;
    }
    x->matchcount = x->submatchcount = 0;
    x->matchindex = -1;
    for (object **v : {&x->palettepatcherview, &x->navigatorview}) {
        if (*v)
            object_free(*v);
        *v = nullptr;
    }
    // The component goes before the frame round it: a JUCE component takes itself out of its
    // parent when deleted, so the parent must still exist.
    delete x->component;
    x->component = nullptr;
    delete x->frame;
    x->frame = nullptr;
    if (x->patcher)
        jpatcher_unlinkview(reinterpret_cast<t_jpatcher *>(x->patcher), &x->ob);
    // The owner is freed with the view only when freeowner says the view holds it.
    if (x->owner && x->freeowner)
        object_free(x->owner);
    x->owner = nullptr;
    // The pointer is cleared and the view detached before the window is freed, so the view neither
    // reaches the dying window nor hears from it.
    if (object *wind = x->wind) {
        x->wind = nullptr;
        object_detach_byptr(x, wind);
        object_free(wind);
    }
    s_view.count--;
    publish_count();
}

// The object palette's rectangle: the palette's own while it is open.
t_max_err paletterect_get(void *, void *, t_atom_long *argc, atom **argv)
{
    // The palette is found through its symbol. Without one, or when it gives no rectangle, the
    // error tells the caller there is no value to read.
    object *palette = sym("objectpalette")->s_thing;
    t_rect r = {0, 0, 0, 0};
    if (!palette || !object_method(palette, sym("getrect"), &r))
        return -1;
    char alloc = 0;
    if (t_max_err err = atom_alloc_array(4, argc, argv, &alloc))
        return err;
    atom_setfloat(*argv, r.x);
    atom_setfloat(*argv + 1, r.y);
    atom_setfloat(*argv + 2, r.width);
    atom_setfloat(*argv + 3, r.height);
    *argc = 4;
    return 0;
}

// Fewer than four values leave the rectangle as it was.
t_max_err paletterect_set(void *, void *, t_atom_long argc, atom *argv)
{
    if (argc < 4 || !argv)
        return 0;
    // The values are kept here for patcherview_paletterect to hand out; a palette already open is
    // not moved.
    for (int i = 0; i < 4; ++i)
        s_view.paletterect[i] = atom_getfloat(argv + i);
    return 0;
}

} // namespace

extern "C" {

void patcherview_initclass(void)
{
    if (s_view.cls)
        return;
    patcherview_initjuce();
    mclass *c = class_new("patcherview", TYX_METHOD(patcherview_new), TYX_METHOD(patcherview_free),
                          static_cast<t_atom_long>(sizeof(t_patcherview)), nullptr, A_GIMME, 0);
    if (!c)
        return;
    class_obexoffset_set(c, static_cast<t_atom_long>(offsetof(t_patcherview, obex)));
    tyx::view::patcherview_addattributes(c);
    tyx::view::patcherview_addmethods(c);
    tyx::view::patcherview_addgeometrymethods(c);
    if (s_view.commands)
        s_view.commands(c);
    // cls is set only after registration succeeds, so a failed set-up leaves it null and a later
    // call can try again.
    if (class_register(sym("nobox"), c) != 0) {
        class_free(c);
        return;
    }
    s_view.cls = c;
    sym("patcherview_instances");
    sym("obtrusiveerror");
    sym("helpname");
    preferences_define("objectpalette_rect", "atom", "Object Palette Size", "rect", "Clue", 0,
                       TYX_METHOD(paletterect_get), TYX_METHOD(paletterect_set),
                       PREFERENCES_FLAG_INVISIBLE);
}

object *patcherview_findpatcherview(int x, int y)
{
    // Asks without creating: where no JUCE message manager runs there is no window to search, and
    // the search must not start one.
    if (!juce::MessageManager::getInstanceWithoutCreating())
        return nullptr;
    juce::Component *c = juce::Desktop::getInstance().findComponentAt({x, y});
    // The component under the point is usually a box or another inner piece, so the walk goes up
    // through the parents to the nearest patcher component.
    for (; c; c = c->getParentComponent())
        if (auto *pc = dynamic_cast<tyx::view::PatcherComponent *>(c))
            return pc->getPatcherView();
    return nullptr;
}

t_jgraphics *patcherview_get_jgraphics(object *view)
{
    // Other kinds of object may be passed in, so the class name is tested before the cast.
    return view && object_classname(view) == sym("patcherview")
               ? reinterpret_cast<t_patcherview *>(view)->jgraphics
               : nullptr;
}

t_atom_long patcherview_set_jgraphics(object *view, t_jgraphics *g)
{
    if (!view || object_classname(view) != sym("patcherview"))
        return -1;
    reinterpret_cast<t_patcherview *>(view)->jgraphics = g;
    return 0;
}

} // extern "C"

namespace tyx::view {

t_atom_long patcherview_count() { return s_view.count; }

void patcherview_test_unlock(object *view)
{
    // Writes the field directly, because setting the "locked" attribute accepts a value but stores
    // nothing.
    if (view && object_classname(view) == sym("patcherview"))
        reinterpret_cast<t_patcherview *>(view)->locked = 0;
}

void patcherview_putback() { tyx::putback(s_view); }

t_rect patcherview_paletterect()
{
    return {s_view.paletterect[0], s_view.paletterect[1], s_view.paletterect[2],
            s_view.paletterect[3]};
}

// Must be called before patcherview_initclass, which runs the function once while building the
// class; one set later does not reach a class already made.
void patcherview_set_commands(class_addition_fn fn) { s_view.commands = fn; }

} // namespace tyx::view
