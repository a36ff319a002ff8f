// The patcher view and its window: showing, hiding, activation, the close
// protocol the window object runs, the owner asked first, and the window
// object's and components' accessors.
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstring>

#include "patcher/jpatcher_internal.h"
#include "shell/menus/jmenu_internal.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/defer.h"
#include "tyx/dispatch.h"
#include "tyx/obex.h"
#include "tyx/jpatcher.h"
#include "tyx/memory.h"
#include "tyx/registry.h"
#include "tyx/symbols.h"
#include "view/canvas/patchercomponent.h"
#include "view/frame/patcherframe.h"
#include "view/patcherview/patcherview_parts.h"

namespace {

using tyx::view::patcherview_ownermethod;

// Shows, hides, activates and closes a view by passing each step between the window object, the
// patcher, its boxes, the owner and the component. patcherview_dovisible and patcherview_invis do
// the showing and hiding, and the message handlers lead to them. Closing hides the view at once
// but leaves the freeing to a deferred call, with the closing flag barring a second round. An
// owner whose class has the right method can answer in place of the view. The registration at the
// end ties the handlers to their selectors.
symbol *sym(const char *s) { return gensym(s); }

// Numbers travel through object_method as pointer-sized values, so arguments and results are
// widened here before they are passed.
void *as_result(t_atom_long v) { return reinterpret_cast<void *>(static_cast<intptr_t>(v)); }

// Counts the views of the whole patcher, this one included. A view without a patcher counts as 0,
// which the tests below treat like having no other view.
t_atom_long numviews(t_patcherview *x)
{
    return x->patcher ? jpatcher_getnumviews(reinterpret_cast<t_jpatcher *>(x->patcher)) : 0;
}

// Every box of the patcher hears the selector with the view.
void tell_boxes(t_patcherview *x, const char *selector)
{
    if (!x->patcher)
        return;
    // A box is called only when it has the method, so a box class may leave these selectors out.
    symbol *s = sym(selector);
    for (void *b : linklist_items(reinterpret_cast<t_jpatcher *>(x->patcher)->boxes))
        if (zgetfn(static_cast<object *>(b), s))
            object_method(b, s, x);
}

// ---- showing, hiding

void view_vis(t_patcherview *x) { tyx::view::patcherview_dovisible(x, 1); }
// Shows the window without bringing it to the front, so the focus steps of patcherview_dovisible
// are skipped.
void view_makevisible(t_patcherview *x) { tyx::view::patcherview_dovisible(x, 0); }
void view_invis(t_patcherview *x) { tyx::view::patcherview_invis(x); }

// ---- closing: what the window object's close asks, in its order. A view
// that goes goes after the close has returned, so that the window object,
// which goes with it, is not freed under its own close.

void *view_refcountoverride(t_patcherview *x)
{
    // Answers 1 only when the patcher may be modified and its path is negative; a null view or
    // patcher gives 0.
    auto *p = x ? reinterpret_cast<t_jpatcher *>(x->patcher) : nullptr;
    return as_result(p && p->allowmod && p->path < 0 ? 1 : 0);
}

void deferred_free(t_patcherview *x, symbol *what, int16_t, atom *)
{
    // With the patcher already gone, "patcher" falls through to freeing the view alone.
    if (what == sym("patcher") && x->patcher) {
        object *p = x->patcher;
        // Cleared before the free, so that handlers here which test x->patcher leave the dying
        // patcher alone.
        x->patcher = nullptr;
        object_free(p); // the patcher frees its views, this one with them
        return;
    }
    object_free(x);
}

// The word decides what goes: "patcher" takes the patcher with its views, and any other word just
// the view. It is chosen now but acted on later, from the low-priority queue.
void free_later(t_patcherview *x, const char *what)
{
    defer_low(x, TYX_METHOD(deferred_free), sym(what), 0, nullptr);
}

void view_hidewindow(t_patcherview *x)
{
    if (!x || !x->visible)
        return;
    t_rect r = {0, 0, 0, 0};
    // Read while the window is still shown, and kept in the patcher as its "defrect", in the order
    // x, y, width, height.
    tyx::view::patcherview_getrect(x, &r);
    if (x->patcher) {
        atom a[4];
        atom_setfloat(a, r.x);
        atom_setfloat(a + 1, r.y);
        atom_setfloat(a + 2, r.width);
        atom_setfloat(a + 3, r.height);
        object_attr_setvalueof(x->patcher, sym("defrect"), 4, a);
    }
    // The last view is only hidden and can be shown again. With two views or more this one is
    // freed, and the others go on showing the patcher.
    if (numviews(x) < 2)
        tyx::view::patcherview_invis(x);
    else
        free_later(x, "view");
}

// With another view left, closing this one loses nothing, so the patcher is asked only about its
// last view. A result of 0 lets the close go on.
void *view_forbidclose(t_patcherview *x)
{
    if (!x || !x->patcher || numviews(x) > 1)
        return as_result(0);
    return as_result(jpatcher_forbidclose(reinterpret_cast<t_jpatcher *>(x->patcher)));
}

void *view_okclose(t_patcherview *x, char *, int16_t *answer)
{
    // The answer goes out twice, in *answer and as the result. It is 3 from two window views up
    // and otherwise 0, so one window view beside other kinds of view gives 0.
    int16_t a = 0;
    if (x && x->patcher &&
        jpatcher_getnumwindowviews(reinterpret_cast<t_jpatcher *>(x->patcher)) >= 2)
        a = 3;
    if (answer)
        *answer = a;
    return as_result(a);
}

void view_close(t_patcherview *x)
{
    // The flag stays set until the view is freed, so a second close during the wait queues no
    // second free.
    if (!x || x->closing)
        return;
    x->closing = 1;
    // Hiding comes first because it sends the patcher its "closebang" and tells the boxes, which
    // all must still exist.
    tyx::view::patcherview_invis(x);
    auto *p = reinterpret_cast<t_jpatcher *>(x->patcher);
    // A patcher held by a box or an assoc outlives its last view as long as it may be modified.
    bool kept = p && (p->box || p->assoc) && p->allowmod;
    // With one view and a patcher not kept, the patcher goes. With two views, or with a kept
    // patcher, only this view goes.
    free_later(x, p && numviews(x) == 1 && !kept ? "patcher" : "view");
}

void view_wclose(t_patcherview *x)
{
    if (x && x->wind)
        object_method(x->wind, sym("close"));
}

// ---- activation

void tell_active(t_patcherview *x, symbol *, int16_t argc, atom *argv)
{
    // This runs from the queue, so the view may have begun to close, or lost its patcher, since it
    // was asked for.
    if (x->closing || !x->patcher)
        return;
    t_atom_long state = argc > 0 && argv ? atom_getlong(argv) : 0;
    symbol *active = sym("active");
    for (void *item : linklist_items(reinterpret_cast<t_jpatcher *>(x->patcher)->boxes)) {
        // The list holds boxes, and the class to compare is that of the object inside, which may
        // be null. Objects of the class "active" get the state as an "int" message.
        object *o = static_cast<t_jbox *>(item)->b_object;
        if (o && object_classname(o) == active)
            object_method(o, sym("int"), as_result(state));
    }
}

// The component and the frame change at once, while the patcher's "active" objects hear of it
// later through the queue. Any state other than 0 counts as 1.
void view_activate(t_patcherview *x, t_atom_long state)
{
    x->active = state != 0 ? 1 : 0;
    if (x->component)
        x->component->patcherviewnotify_activate(x->active != 0);
    tyx::view::patcherframe_setactive(x, x->active != 0);
    // Skips one activation and clears itself. Only the message to the "active" objects is left
    // out, since the component and the frame have already been told.
    if (x->skipactivation) {
        x->skipactivation = 0;
        return;
    }
    atom a;
    atom_setlong(&a, x->active);
    defer_low(x, TYX_METHOD(tell_active), nullptr, 1, &a);
}

// The toolbar's buttons take their commands' states again.
void view_invalidatetoolbar(t_patcherview *x) { tyx::view::patcherframe_invalidatetoolbar(x); }

// ---- window messages

void view_window(t_patcherview *x, object *sender, t_atom_long argc, atom *argv)
{
    if (!x || argc == 0 || !argv || !x->wind)
        return;
    // The old value is put back after the call, not 0, so a flag that was already set survives an
    // "exec".
    char noclosebang = x->noclosebang;
    if (x->visible && argv[0].a_type == A_SYM && argv[0].a_w.w_sym == sym("exec")) {
        // Left set after the call, since the activation it is meant for may come later;
        // view_activate clears it. noclosebang lasts only for the call and keeps patcherview_invis
        // from sending "closebang".
        x->skipactivation = 1;
        x->noclosebang = 1;
    }
    object_method(x->wind, sym("window"), sender, as_result(argc), argv);
    x->noclosebang = noclosebang;
}

// The patcher sends it typed: the patcher, then the words.
void view_window_typed(t_patcherview *x, symbol *, t_atom_long argc, atom *argv)
{
    if (argc < 1 || !argv)
        return;
    // The first atom is taken off whether or not it is an object; if it is not, the sender is
    // null. Three atoms thus leave two words, and a single atom leaves none, which view_window
    // ignores.
    object *sender = argv[0].a_type == A_OBJ ? argv[0].a_w.w_obj : nullptr;
    view_window(x, sender, argc - 1, argv + 1);
}

// Both arguments pass through untouched and the window object's result comes back. Null also
// stands for having no window object.
void *forward2(t_patcherview *x, const char *selector, void *a, void *b)
{
    return x && x->wind ? object_method(x->wind, sym(selector), a, b) : nullptr;
}
void *view_savewindow(t_patcherview *x, void *a, void *b)
{
    return forward2(x, "savewindow", a, b);
}
void *view_fullscreen(t_patcherview *x, void *a, void *b)
{
    return forward2(x, "fullscreen", a, b);
}
void *view_topmost(t_patcherview *x, void *a, void *b) { return forward2(x, "topmost", a, b); }

// The patcher sends these typed (the patcher, the value): the value goes to
// the window object.
void forward_typed(t_patcherview *x, const char *selector, t_atom_long argc, atom *argv)
{
    if (x->wind && argc > 0 && argv) {
        // Takes the last atom, so it works with the patcher in front or without it: of two atoms
        // the second is sent, of one the first.
        atom v = argv[argc - 1];
        object_method_typed(x->wind, sym(selector), 1, &v, nullptr);
    }
}
void view_fullscreen_typed(t_patcherview *x, symbol *, t_atom_long argc, atom *argv)
{
    forward_typed(x, "fullscreen", argc, argv);
}
void view_topmost_typed(t_patcherview *x, symbol *, t_atom_long argc, atom *argv)
{
    forward_typed(x, "topmost", argc, argv);
}

void *view_extension(t_patcherview *x, char *name, void *v)
{
    return x && x->patcher ? object_method(x->patcher, sym("extension"), name, v) : nullptr;
}

void view_moveifoffdisplay(t_patcherview *x)
{
    if (x && x->wind)
        object_method(x->wind, sym("moveifoffdisplay"));
}

// Answers 0 when the view, its window object, the menu or the window behind it is missing;
// otherwise it returns what jmenu_popup gives.
void *view_popupmenu(t_patcherview *x, t_jmenu *menu, void *px, void *py)
{
    if (!x || !x->wind || !menu)
        return as_result(0);
    auto *window = static_cast<object *>(object_method(x->wind, sym("getwind")));
    if (!window)
        return as_result(0);
    // The coordinates arrive as pointer-sized arguments and are narrowed to 16 bits, so they must
    // lie between -32768 and 32767.
    auto ix = static_cast<int16_t>(reinterpret_cast<intptr_t>(px));
    auto iy = static_cast<int16_t>(reinterpret_cast<intptr_t>(py));
    return as_result(jmenu_popup(menu, window, ix, iy, nullptr));
}

// ---- accessors

void *view_subpatcher(t_patcherview *x, t_atom_long index, void *)
{
    // A view shows just one patcher, so index 0 gives it and every other index gives null, which
    // ends a caller's loop.
    return x && index == 0 ? x->patcher : nullptr;
}

void view_select(t_patcherview *x)
{
    if (x && x->component)
        x->component->grabKeyboardFocus();
}

void view_getwind(t_patcherview *x, object **out)
{
    // Answers through *out alone. It is set to null when there is no window object, so the caller
    // never reads an old value.
    if (out)
        *out =
            x && x->wind ? static_cast<object *>(object_method(x->wind, sym("getwind"))) : nullptr;
}

void *view_getsyswind(t_patcherview *x)
{
    return x && x->wind ? object_method(x->wind, sym("getsyswind")) : nullptr;
}

void *view_getholder(t_patcherview *x, object **out)
{
    object *holder = x ? x->wind : nullptr;
    if (out)
        *out = holder;
    return holder;
}

// The component as the answer too: a caller that passes no place for it
// reads it there.
void *view_patchercomponent(t_patcherview *x, juce::Component **out)
{
    juce::Component *c = x ? x->component : nullptr;
    if (out)
        *out = c;
    return c;
}

void *view_getcomponent(t_patcherview *x, juce::Component **out)
{
    // An owner with the method has the last word, even if it leaves c null. Otherwise the frame
    // stands for the view, and without a frame the component does.
    juce::Component *c = nullptr;
    if (method m = x ? patcherview_ownermethod(x, sym("getcomponent")) : nullptr)
        m(x->owner, &c);
    else if (x)
        c = x->frame ? x->frame : x->component;
    if (out)
        *out = c;
    return c;
}

void *view_nativewindow(t_patcherview *x, void **out)
{
    // A component has a peer only once it sits in a window on the desktop. Until then the handle
    // is null and the result 0.
    juce::ComponentPeer *peer = x && x->component ? x->component->getPeer() : nullptr;
    void *handle = peer ? peer->getNativeHandle() : nullptr;
    if (out)
        *out = handle;
    return as_result(handle ? 1 : 0);
}

void *view_ownerdrawsresizer(t_patcherview *x)
{
    // Null, read as 0, when the owner has no say; otherwise the owner's own result.
    method m = x ? patcherview_ownermethod(x, sym("drawsresizer")) : nullptr;
    return m ? m(x->owner) : nullptr;
}

void view_updatelookandfeel(t_patcherview *x)
{
    if (method m = x ? patcherview_ownermethod(x, sym("updatelookandfeel")) : nullptr)
        m(x->owner);
}

void view_recreate_vis(t_patcherview *x) { tell_boxes(x, "recreate_vis"); }
void view_recreate_invis(t_patcherview *x) { tell_boxes(x, "recreate_invis"); }
void view_atbclick(t_patcherview *, void *, void *) {}

// The window object's "hasgrow" would show or hide the frame's resize
// corner, which no frame makes (the window's border resizes it). Nothing
// else is heard.
void *view_notify(t_patcherview *, symbol *, symbol *, void *, void *) { return nullptr; }

// ---- file types for the save dialog

void *view_gettypelist(t_patcherview *x, t_atom_long *count, t_fourcc **list)
{
    if (method m = patcherview_ownermethod(x, sym("gettypelist")))
        return m(x, count, list);
    // The default needs both places. Nothing is allocated or written when either is null.
    if (!count || !list)
        return as_result(-1);
    *list = static_cast<t_fourcc *>(sysmem_newptr(sizeof(t_fourcc)));
    // *count is set only after the allocation has worked, so a failure leaves it as it was. The
    // list is not freed here: it passes to the caller.
    if (!*list)
        return as_result(-1);
    (*list)[0] = 0x4A534F4E; // 'JSON'
    *count = 1;
    return as_result(0);
}

void *view_getdeftype(t_patcherview *x, t_fourcc *type)
{
    if (method m = patcherview_ownermethod(x, sym("getdeftype")))
        return m(x, type);
    if (type)
        *type = 0x4A534F4E;
    // Unlike the type list, a null place is no error here: the result is still 0.
    return as_result(0);
}

void *view_getdefext(t_patcherview *x, char *ext)
{
    if (method m = patcherview_ownermethod(x, sym("getdefext")))
        return m(x, ext);
    // ext needs room for at least 8 bytes, the seven characters of ".tyxpat" and the closing zero.
    // Its size is not passed, so it cannot be checked.
    if (!ext)
        return as_result(-1);
    // A help patcher opened as a copy would be saved as ".tyxhelp"; no
    // patcher is opened as a copy in this edition (help files open nothing).
    std::strcpy(ext, ".tyxpat");
    return as_result(0);
}

} // namespace

namespace tyx::view {

// The owner's class is asked before the method is fetched, so a selector it does not know gives
// null. Callers test for that and fall back to the view's own answer.
method patcherview_ownermethod(t_patcherview *x, symbol *selector)
{
    if (!x || !x->owner || !class_mess(object_class(x->owner), selector))
        return nullptr;
    return zgetfn(x->owner, selector);
}

// Does not stop at a view already visible: a further call shows the window again and tells the
// boxes once more. This is how a shown view is brought to the front.
void patcherview_dovisible(t_patcherview *x, t_atom_long front)
{
    x->visible = 1;
    juce::Component *focus = nullptr;
    if (x->wind) {
        object_method(x->wind, sym("vis"), as_result(front));
        // Not every window object has this method, so its class is asked first. focus stays null
        // when it is missing or names no component.
        if (front && class_mess(object_class(x->wind), sym("getdefaultfocuscomponent")))
            object_method(x->wind, sym("getdefaultfocuscomponent"), &focus);
    }
    tell_boxes(x, "patcherview_vis");
    if (x->component)
        x->component->patcherviewnotify_viewspan();
    if (!front)
        return;
    if (focus) {
        focus->grabKeyboardFocus();
        return;
    }
    // Without a focus component of its own, the window object decides whether the view takes the
    // focus at all.
    if (!x->wind || !object_method(x->wind, sym("focusonvis")))
        return;
    // A box whose text is being edited is edited again, and the default
    // focus box takes the focus, once the view has box pieces.
    focus = x->component;
    // JUCE gives the keyboard focus only to a component that is on screen.
    if (focus && focus->isShowing())
        focus->grabKeyboardFocus();
}

// A hidden view returns at once, so closing a view that was hidden earlier sends no second
// "closebang".
void patcherview_invis(t_patcherview *x)
{
    if (!x->visible)
        return;
    // The owner and then the patcher hear of it while visible is still 1 and the window is not yet
    // hidden.
    if (method m = patcherview_ownermethod(x, sym("patcherview_invis")))
        m(x->owner, x);
    if (x->patcher && !x->noclosebang)
        object_method(x->patcher, sym("closebang"));
    x->visible = 0;
    if (x->wind)
        object_method(x->wind, sym("invis"));
    // The boxes are told after the window has gone, and the cached images are dropped last, once
    // nothing shows them.
    tell_boxes(x, "patcherview_invis");
    if (x->component)
        x->component->freeCachedImages();
}

void patcherview_setscrollbars(t_patcherview *x, t_atom_long h, t_atom_long v)
{
    // The flags are stored even without a component, so the choice is not lost when there is no
    // viewport to set.
    x->enablehscroll = h ? 1 : 0;
    x->enablevscroll = v ? 1 : 0;
    // The viewport takes the vertical bar first, the reverse of this function's own order.
    if (x->component)
        if (PatcherViewport *vp = x->component->getViewport())
            vp->setScrollBarsShown(v != 0, h != 0);
}

// The untyped methods go in first, in two groups with the box methods between them, then the other
// parts' methods and last the typed wrappers.
void patcherview_addmethods(mclass *c)
{
    const struct {
        const char *name;
        method fn;
    } cant[] = {
        {"gettypelist", TYX_METHOD(view_gettypelist)},
        {"getdefext", TYX_METHOD(view_getdefext)},
        {"getdeftype", TYX_METHOD(view_getdeftype)},
        {"notify", TYX_METHOD(view_notify)},
        {"refcountoverride", TYX_METHOD(view_refcountoverride)},
        {"okclose", TYX_METHOD(view_okclose)},
        {"forbidclose", TYX_METHOD(view_forbidclose)},
        {"close", TYX_METHOD(view_close)},
        {"hidewindow", TYX_METHOD(view_hidewindow)},
        {"activate", TYX_METHOD(view_activate)},
        {"invalidatetoolbar", TYX_METHOD(view_invalidatetoolbar)},
        {"vis", TYX_METHOD(view_vis)},
        {"makevisible", TYX_METHOD(view_makevisible)},
        {"makefrontmost", TYX_METHOD(view_vis)},
        {"invis", TYX_METHOD(view_invis)},
        {"moveifoffdisplay", TYX_METHOD(view_moveifoffdisplay)},
        {"popupmenu", TYX_METHOD(view_popupmenu)},
        {"subpatcher", TYX_METHOD(view_subpatcher)},
        {"patchercomponent", TYX_METHOD(view_patchercomponent)},
        {"getholder", TYX_METHOD(view_getholder)},
        {"getcomponent", TYX_METHOD(view_getcomponent)},
        {"nativewindow", TYX_METHOD(view_nativewindow)},
    };
    for (const auto &m : cant)
        class_addmethod(c, m.fn, m.name, A_CANT, 0);
    tyx::view::patcherview_addboxmethods(c);
    const struct {
        const char *name;
        method fn;
    } more[] = {
        {"savewindow", TYX_METHOD(view_savewindow)},
        {"window", TYX_METHOD(view_window)},
        {"fullscreen", TYX_METHOD(view_fullscreen)},
        {"topmost", TYX_METHOD(view_topmost)},
        {"extension", TYX_METHOD(view_extension)},
        {"getwind", TYX_METHOD(view_getwind)},
        {"ownerdrawsresizer", TYX_METHOD(view_ownerdrawsresizer)},
        {"getsyswind", TYX_METHOD(view_getsyswind)},
        {"recreate_vis", TYX_METHOD(view_recreate_vis)},
        {"recreate_invis", TYX_METHOD(view_recreate_invis)},
        {"atbclick", TYX_METHOD(view_atbclick)},
        {"updatelookandfeel", TYX_METHOD(view_updatelookandfeel)},
        {"wclose", TYX_METHOD(view_wclose)},
        {"select", TYX_METHOD(view_select)},
    };
    for (const auto &m : more)
        class_addmethod(c, m.fn, m.name, A_CANT, 0);
    tyx::view::patcherview_addnotifymethods(c);
    tyx::view::patcherview_addimagemethods(c);
    tyx::view::patcherview_addfindmethods(c);
    tyx::view::patcherview_addeditboxmethods(c);
    // These three names are registered twice: the entries above serve C callers with plain
    // arguments, and these serve callers that send atoms. A change to one form usually needs the
    // other changed too.
    class_addtypedwrapper(c, TYX_METHOD(view_window_typed), "window", A_GIMME);
    class_addtypedwrapper(c, TYX_METHOD(view_fullscreen_typed), "fullscreen", A_GIMME);
    class_addtypedwrapper(c, TYX_METHOD(view_topmost_typed), "topmost", A_GIMME);
}

} // namespace tyx::view
