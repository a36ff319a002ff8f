// The window object's class: making and freeing one, the owner's
// notifications, its messages and internal methods. The close and save
// sequences are jwind_close.cpp's, the legacy "window" words
// jwind_legacy.cpp's, the attributes jwind_attrs.cpp's, the services over
// all windows jwind_list.cpp's.
#include "shell/windows/jwind_internal.h"

#include <cmath>
#include <cstdlib>

#include "kernel/objects/classes_internal.h"
#include "shell/windows/toplevel_internal.h"
#include "shell/windows/window_hooks.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/obex.h"
#include "tyx/qelem.h"
#include "tyx/registry.h"
#include "tyx/symbols.h"

#include "graphics/input/displays_internal.h"
#include "graphics/toolkit/desktop_internal.h"

using tyx::shell::jwind_toplevel;
using tyx::shell::TyxTopLevelWindow;

namespace {

symbol *sym(const char *s) { return gensym(s); }

// Null until jwind_initclass has registered the class, which uses this same lookup to run only
// once.
mclass *jwind_class() { return class_getifloaded(sym("nobox"), sym("jwind")); }

// The function of the queue element made in jwind_new and set by jwind_repaint. It looks the
// window up when it runs, since there may be none.
void jwind_dorepaint(t_jwind *x)
{
    if (TyxTopLevelWindow *w = jwind_toplevel(x))
        w->repaint();
}

// Four doubles of the owner's "windowrect"; false when it gives fewer.
bool owner_windowrect(object *owner, double r[4])
{
    if (!object_attr_get(owner, sym("windowrect")))
        return false;
    return object_attr_getdouble_array(owner, sym("windowrect"), 4, r) >= 4;
}

// Makes the record, ties it to its owner and, where there is a display, opens its toolkit window.
// Without a display the object still exists with a null window, which is why the methods below
// test what jwind_toplevel gives before using it.
void *jwind_new(object *owner)
{
    mclass *c = jwind_class();
    if (!c || !owner)
        return nullptr;
    auto *x = static_cast<t_jwind *>(object_alloc(c));
    if (!x)
        return nullptr;
    // The record gets a unique name in the "nobox" name space before it is attached to its owner.
    // The fields are filled before the attachment too, because jwind_notify compares the sender
    // with assoc.
    object_register(sym("nobox"), symbol_unique(), x);
    x->window = nullptr;
    x->assoc = owner;
    x->refcount = 0;
    x->pendingflagcount = 0;
    x->sizepending = 0;
    x->hasmenu = 1;
    x->active = 0;
    x->repaint = qelem_new(x, TYX_METHOD(jwind_dorepaint));
    object_attach_byptr_register(x, owner, sym("nobox"));
    // The array counts only when given is true; otherwise the new window keeps the rectangle it
    // was made with.
    double r[4] = {0, 0, 0, 0};
    bool given = owner_windowrect(owner, r);
    if (tyx::shell::jwind_hasdisplay()) {
        x->window = new TyxTopLevelWindow(x, owner);
        if (given) {
            auto t = [](double v) { return static_cast<int>(std::trunc(v)); };
            // No position given: the cascade's stays.
            if (r[0] == 0 && r[1] == 0)
                x->window->setOwnerSize(t(r[2]), t(r[3]));
            else
                x->window->setOwnerRect({t(r[0]), t(r[1]), t(r[2]), t(r[3])});
        }
    }
    // Joins the stacking order even without a toolkit window, so jwind_free can take it out again
    // in either case.
    tyx::shell::stacking_add(x);
    return x;
}

// The list form: one object atom, the owner.
void *jwind_new_typed(symbol *, t_atom_long argc, atom *argv)
{
    if (argc < 1 || !argv || argv[0].a_type != A_OBJ || !argv[0].a_w.w_obj)
        return nullptr;
    return jwind_new(argv[0].a_w.w_obj);
}

// Takes the window apart from the outside in: first the pending repaint, then the menu target, the
// tie to the owner and the place in the stacking order, and the toolkit window last. By the time
// it is deleted, the list of windows no longer leads to it.
void jwind_free(t_jwind *x)
{
    if (x->repaint)
        qelem_free(x->repaint);
    // Cleared because jwind_repaint tests this field before setting the element; a repaint asked
    // for during the rest of the teardown then does nothing.
    x->repaint = nullptr;
    tyx::shell::menu_cleartarget(&x->ob);
    object_detach_byptr(x, x->assoc);
    tyx::shell::stacking_remove(x);
    delete x->window;
    x->window = nullptr;
}

// Follows two attributes of the owner, "dirty" and "title", and passes their changes to the
// toolkit window. Messages from other senders, other messages and calls without a window are
// ignored and still return no error.
t_max_err jwind_notify(t_jwind *x, symbol *, symbol *msg, void *sender, void *data)
{
    static symbol *const s_modified = sym("attr_modified");
    TyxTopLevelWindow *w = jwind_toplevel(x);
    if (sender != x->assoc || msg != s_modified || !data || !w)
        return TYX_ERR_NONE;
    // For "attr_modified" the data is the attribute object, so its name has to be asked for.
    auto *name = static_cast<symbol *>(object_method(data, sym("getname")));
    if (name == sym("dirty"))
        w->updateDirty();
    else if (name == sym("title"))
        w->updateTitle();
    return TYX_ERR_NONE;
}

// ---- messages

t_atom_long jwind_close_msg(t_jwind *x, symbol *, t_atom_long, atom *)
{
    tyx::shell::jwind_close(x);
    return 0;
}

t_atom_long jwind_minimize(t_jwind *x, symbol *, t_atom_long, atom *)
{
    TyxTopLevelWindow *w = jwind_toplevel(x);
    // Hidden and floating windows are left alone.
    if (w && w->isVisible() && !w->isFloating())
        w->setMinimised(true);
    return 0;
}

t_atom_long jwind_restore(t_jwind *x, symbol *, t_atom_long, atom *)
{
    if (TyxTopLevelWindow *w = jwind_toplevel(x))
        w->setMinimised(false);
    return 0;
}

// The platform's "zoom" command: maximised and back.
t_atom_long jwind_zoomwindow(t_jwind *x, symbol *, t_atom_long, atom *)
{
    if (TyxTopLevelWindow *w = jwind_toplevel(x))
        w->setMaximize(!w->isMaximized());
    return 0;
}

t_atom_long jwind_refresh(t_jwind *x, symbol *, t_atom_long, atom *)
{
    if (TyxTopLevelWindow *w = jwind_toplevel(x))
        w->sendLookAndFeelChange();
    return 0;
}

// Raises the toolkit window, gives it the focus and moves the record to the top of the stacking
// order. The two orders must change together, as the next and previous commands choose from the
// stacking order.
void bring_to_front(t_jwind *x)
{
    if (TyxTopLevelWindow *w = jwind_toplevel(x)) {
        juce::bringWindowToFront(*w, true);
        juce::grabWindowFocus(*w);
        tyx::shell::stacking_totop(x);
    }
}

t_atom_long jwind_selectwindow(t_jwind *x, symbol *, t_atom_long, atom *)
{
    bring_to_front(x);
    return 0;
}

void send_behind(t_jwind *x, t_jwind *other)
{
    if (!x || !other || x == other)
        return;
    TyxTopLevelWindow *w = jwind_toplevel(x), *o = jwind_toplevel(other);
    if (!w || !o)
        return;
    // JUCE's toBehind expects both windows on the desktop. The stacking order is changed even when
    // one of them is not.
    if (w->isOnDesktop() && o->isOnDesktop())
        w->toBehind(o);
    tyx::shell::stacking_behind(x, other);
}

void send_to_back(t_jwind *x)
{
    // The bottom window is the one to go behind; if x is already that window, nothing moves.
    t_jwind *bottom = jwind_getbottomwindow();
    if (bottom && bottom != x)
        send_behind(x, bottom);
}

t_atom_long jwind_sendwindowtoback(t_jwind *x, symbol *, t_atom_long, atom *)
{
    send_to_back(x);
    return 0;
}

t_atom_long jwind_previouswindow(t_jwind *x, symbol *, t_atom_long, atom *)
{
    // Goes up the stacking order and wraps from the top to the bottom. With A above B above C, the
    // command on A brings C to the front and leaves C, A, B.
    t_jwind *above = jwind_getprev(x);
    if (!above)
        above = jwind_getbottomwindow();
    if (above)
        bring_to_front(above);
    return 0;
}

t_atom_long jwind_nextwindow(t_jwind *x, symbol *, t_atom_long, atom *)
{
    // The window below has to be found before x moves, because sending x to the back changes its
    // neighbours. With A above B above C, the command on A gives B, C, A. On C, at the bottom, it
    // wraps and brings A forward.
    t_jwind *below = jwind_getnext(x);
    if (!below)
        below = jwind_gettopwindow();
    if (below) {
        send_to_back(x);
        bring_to_front(below);
    }
    return 0;
}

// ---- internal methods

void jwind_vis(t_jwind *x)
{
    if (TyxTopLevelWindow *w = jwind_toplevel(x)) {
        w->makeVisible();
        tyx::shell::stacking_totop(x);
    }
}

void jwind_invis(t_jwind *x)
{
    if (TyxTopLevelWindow *w = jwind_toplevel(x))
        w->makeInvisible();
}

// The result of the methods that report success through a pointer: all bits set for yes, null for
// no.
void *done(bool ok) { return ok ? reinterpret_cast<void *>(static_cast<intptr_t>(-1)) : nullptr; }

void *jwind_getrect(t_jwind *x, t_rect *r)
{
    TyxTopLevelWindow *w = jwind_toplevel(x);
    if (!w || !r)
        return done(false);
    juce::Rectangle<int> b = w->getOwnerRect();
    r->x = b.getX();
    r->y = b.getY();
    r->width = b.getWidth();
    r->height = b.getHeight();
    return done(true);
}

void *jwind_setrect(t_jwind *x, const t_rect *r)
{
    TyxTopLevelWindow *w = jwind_toplevel(x);
    if (!w || !r)
        return done(false);
    // Fractions are dropped toward zero, so 10.9 becomes 10 and -0.5 becomes 0. The same rule
    // applies to the owner's rectangle in jwind_new.
    auto t = [](double v) { return static_cast<int>(std::trunc(v)); };
    w->setOwnerRect({t(r->x), t(r->y), t(r->width), t(r->height)});
    return done(true);
}

object *jwind_getassoc(t_jwind *x) { return x->assoc; }
t_jwind *jwind_getwind(t_jwind *x) { return x; }

void *jwind_getsyswind(t_jwind *x)
{
    TyxTopLevelWindow *w = jwind_toplevel(x);
    // A JUCE component has a peer, and so a native handle, only while it is on the desktop or
    // inside a component that is; otherwise the answer is null.
    juce::ComponentPeer *peer = w ? w->getPeer() : nullptr;
    return peer ? peer->getNativeHandle() : nullptr;
}

// Only marks the queue element; jwind_dorepaint does the work later. After jwind_free has begun
// the element is null and the request is dropped.
void jwind_repaint(t_jwind *x)
{
    if (x->repaint)
        qelem_set(x->repaint);
}

void jwind_screentocanvas(t_jwind *x, t_atom_long sx, t_atom_long sy, double *cx, double *cy)
{
    TyxTopLevelWindow *w = jwind_toplevel(x);
    juce::Point<int> p(static_cast<int>(sx), static_cast<int>(sy));
    // A null source component means screen coordinates in JUCE. Without a window the point comes
    // back unconverted, and either output pointer may be null.
    if (w)
        p = w->getLocalPoint(nullptr, p);
    if (cx)
        *cx = p.x;
    if (cy)
        *cy = p.y;
}

void jwind_canvastoscreen(t_jwind *x, double cx, double cy, t_atom_long *sx, t_atom_long *sy)
{
    TyxTopLevelWindow *w = jwind_toplevel(x);
    // The canvas point is truncated to whole pixels before the conversion, so a fraction does not
    // reach the screen coordinates.
    juce::Point<int> p(static_cast<int>(std::trunc(cx)), static_cast<int>(std::trunc(cy)));
    if (w)
        p = w->localPointToGlobal(p);
    if (sx)
        *sx = p.x;
    if (sy)
        *sy = p.y;
}

// The window does not scroll by itself: both arguments go to the owner unchanged and its result is
// returned.
void *jwind_scrollto(t_jwind *x, void *a, void *b)
{
    return object_method(x->assoc, sym("scrollto"), a, b);
}

// Counts a holder and returns the same object. This also serves "imbed", as jwind_release serves
// "unimbed"; neither frees the object when the count reaches zero.
t_jwind *jwind_retain(t_jwind *x)
{
    x->refcount++;
    return x;
}

t_jwind *jwind_release(t_jwind *x)
{
    x->refcount--;
    return x;
}

t_atom_long jwind_save_msg(t_jwind *x) { return tyx::shell::jwind_save(x); }
t_atom_long jwind_saveas_msg(t_jwind *x) { return tyx::shell::jwind_saveas(x); }

void jwind_fullscreen(t_jwind *x, t_atom_long on)
{
    if (TyxTopLevelWindow *w = jwind_toplevel(x))
        w->setFullScreen(on != 0);
}

void jwind_topmost(t_jwind *x, t_atom_long on)
{
    if (TyxTopLevelWindow *w = jwind_toplevel(x))
        w->setTopmost(on != 0);
}

void jwind_moveifoffdisplay(t_jwind *x)
{
    if (TyxTopLevelWindow *w = jwind_toplevel(x))
        w->moveIfOffDisplay();
}

void jwind_movetomainscreen(t_jwind *x)
{
    TyxTopLevelWindow *w = jwind_toplevel(x);
    std::vector<tyx::graphics::display_area> displays = tyx::graphics::displays_list(false);
    if (!w || displays.empty())
        return;
    // Uses the work area of the first display listed and keeps the window's size. A work area
    // starting at 0, 25 puts the window at 100, 125.
    const juce::Rectangle<int> &area = displays[0].work;
    w->setTopLeftPosition(area.getX() + 100, area.getY() + 100);
}

void jwind_bringtofront(t_jwind *x) { bring_to_front(x); }
void jwind_sendtoback(t_jwind *x) { send_to_back(x); }
void jwind_sendbehind(t_jwind *x, t_jwind *other) { send_behind(x, other); }
// The fixed yes for "focusonvis" and "paintsbackground".
t_atom_long jwind_one(t_jwind *) { return 1; }

// Class methods: reached with a null object.
t_atom_long jwind_closeall_class(void *) { return tyx::shell::jwind_closeall(); }

// The first argument is the null object of a class method and is not read.
t_jwind *jwind_withnativehandle(void *, void *handle) { return jwind_fromsyswind(handle); }

using iterate_fn = t_atom_long (*)(object *owner, void *data, t_jwind *w);
// Calls fn with the owner, the caller's data and the window for each window that has an owner. The
// first nonzero result ends the walk and is returned; 0 means the walk reached its end.
t_atom_long jwind_iterate(void *, iterate_fn fn, void *data)
{
    if (!fn)
        return 0;
    // Goes from the last index down, so a callback that removes the current window does not shift
    // those still to be visited. An index that no longer holds a window is skipped.
    for (t_atom_long i = jwind_getcount(); --i >= 0;) {
        t_jwind *w = jwind_getat(i);
        if (!w || !w->assoc)
            continue;
        if (t_atom_long r = fn(w->assoc, data, w))
            return r;
    }
    return 0;
}

} // namespace

extern "C" void jwind_initclass(void)
{
    if (jwind_class())
        return;
    mclass *c = class_new("jwind", TYX_METHOD(jwind_new), TYX_METHOD(jwind_free),
                          static_cast<t_atom_long>(sizeof(t_jwind)), nullptr, A_CANT, 0);
    if (!c)
        return;
    // A_CANT above keeps the plain constructor for C callers that pass the owner directly. This
    // wrapper adds the form that takes a list of atoms.
    class_addtypedwrapper(c, TYX_METHOD(jwind_new_typed), "new", A_GIMME, 0);
    class_obexoffset_set(c, static_cast<t_atom_long>(offsetof(t_jwind, obex)));
    struct {
        const char *name;
        method fn;
    } const typed[] = {
        {"close", TYX_METHOD(jwind_close_msg)},
        {"minimize", TYX_METHOD(jwind_minimize)},
        {"restore", TYX_METHOD(jwind_restore)},
        {"zoomwindow", TYX_METHOD(jwind_zoomwindow)},
        {"refresh", TYX_METHOD(jwind_refresh)},
        {"selectwindow", TYX_METHOD(jwind_selectwindow)},
        {"sendwindowtoback", TYX_METHOD(jwind_sendwindowtoback)},
        {"previouswindow", TYX_METHOD(jwind_previouswindow)},
        {"nextwindow", TYX_METHOD(jwind_nextwindow)},
    };
    // These take the A_GIMME arguments: the object, the message's symbol, the atom count and the
    // atoms. A handler added to this table must have that signature.
    for (const auto &m : typed)
        class_addmethod(c, m.fn, m.name, A_GIMME, 0);
    struct {
        const char *name;
        method fn;
    } const internal[] = {
        {"vis", TYX_METHOD(jwind_vis)},
        {"invis", TYX_METHOD(jwind_invis)},
        {"getrect", TYX_METHOD(jwind_getrect)},
        {"setrect", TYX_METHOD(jwind_setrect)},
        {"getassoc", TYX_METHOD(jwind_getassoc)},
        {"getwind", TYX_METHOD(jwind_getwind)},
        {"getsyswind", TYX_METHOD(jwind_getsyswind)},
        {"repaint", TYX_METHOD(jwind_repaint)},
        {"screentocanvas", TYX_METHOD(jwind_screentocanvas)},
        {"canvastoscreen", TYX_METHOD(jwind_canvastoscreen)},
        {"scrollto", TYX_METHOD(jwind_scrollto)},
        {"notify", TYX_METHOD(jwind_notify)},
        {"imbed", TYX_METHOD(jwind_retain)},
        {"retain", TYX_METHOD(jwind_retain)},
        {"unimbed", TYX_METHOD(jwind_release)},
        {"release", TYX_METHOD(jwind_release)},
        {"save", TYX_METHOD(jwind_save_msg)},
        {"saveas", TYX_METHOD(jwind_saveas_msg)},
        {"savewindow", TYX_METHOD(tyx::shell::jwind_savewindow)},
        {"window", TYX_METHOD(tyx::shell::jwind_window)},
        {"moveifoffdisplay", TYX_METHOD(jwind_moveifoffdisplay)},
        {"movetomainscreen", TYX_METHOD(jwind_movetomainscreen)},
        {"bringtofront", TYX_METHOD(jwind_bringtofront)},
        {"sendtoback", TYX_METHOD(jwind_sendtoback)},
        {"sendbehind", TYX_METHOD(jwind_sendbehind)},
        {"focusonvis", TYX_METHOD(jwind_one)},
        {"paintsbackground", TYX_METHOD(jwind_one)},
        {"closeall", TYX_METHOD(jwind_closeall_class)},
        {"withnativehandle", TYX_METHOD(jwind_withnativehandle)},
        {"iterate", TYX_METHOD(jwind_iterate)},
    };
    // A_CANT methods are called from C with their own arguments, which are not checked against a
    // type list. Changing a signature in this table means changing its callers too.
    for (const auto &m : internal)
        class_addmethod(c, m.fn, m.name, A_CANT, 0);
    // Full screen and the always-on-top layer take their switch typed too.
    class_addmethod(c, TYX_METHOD(jwind_fullscreen), "fullscreen", A_LONG, 0);
    class_addmethod(c, TYX_METHOD(jwind_topmost), "topmost", A_LONG, 0);
    tyx::shell::jwind_addlegacymethods(c);
    tyx::shell::jwind_addattributes(c);
    // A class that fails to register is freed. The lookup at the top then still finds none, and a
    // later call can try again.
    if (class_register(sym("nobox"), c) != 0)
        class_free(c);
}

namespace tyx::shell {

bool jwind_hasdisplay()
{
    // Needs a nonempty DISPLAY and a JUCE message manager that already exists; asking here does
    // not create one. Without both, jwind_new makes no toolkit window.
    const char *display = std::getenv("DISPLAY");
    return display && display[0] && juce::MessageManager::getInstanceWithoutCreating() != nullptr;
}

// The toolkit reports a window's state again on changes of focus inside it;
// the owner hears only the changes.
void jwind_activated(t_jwind *x, bool active)
{
    // Compares with the stored state, which is updated below before the owner is called. A
    // repeated report of the same state, even one made from inside that call, therefore ends here.
    if (active == (x->active != 0))
        return;
    // The options object may not be there yet, so the active window is recorded only when it is.
    // Losing the focus leaves "activewindow" untouched here.
    object *options = sym("tyx")->s_thing;
    if (active) {
        x->active = 1;
        if (options)
            object_attr_setobj(options, sym("activewindow"), x);
        stacking_totop(x);
        // The owner gets -1 for active and 0 for inactive, cast to pointer width because
        // object_method passes its arguments untyped.
        object_method(x->assoc, sym("activate"), static_cast<intptr_t>(-1));
    } else {
        x->active = 0;
        object_method(x->assoc, sym("activate"), static_cast<intptr_t>(0));
    }
}

long jwind_style(const t_jwind *x)
{
    const TyxTopLevelWindow *w = jwind_toplevel(x);
    // Without a toolkit window the style is 0.
    return w ? w->styleWord() : 0;
}

} // namespace tyx::shell
