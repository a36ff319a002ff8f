// The MIDI Setup window object "midisetup": made on first showing with its
// locked patcher and viewer box, brought to the front by each later showing,
// redrawn when the MIDI manager renumbers its ports, and freed with its
// patcher when the window closes, keeping the window's rectangle for the
// next one.
#include "boxes/midi/sysmidi_internal.h"
#include "kernel/objects/classes_internal.h"
#include "tablewindows/midisetup_internal.h"
#include "tablewindows/tablewindows_internal.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/jbox.h"
#include "tyx/obex.h"
#include "tyx/patcherview.h"
#include "tyx/post.h"
#include "tyx/jpatcher.h"
#include "tyx/preferences.h"
#include "tyx/registry.h"
#include "tyx/symbols.h"

namespace tyx::tablewindows {

namespace {

symbol *sym(const char *s) { return gensym(s); }

// Looked up each time: a restart of the system makes the class anew.
mclass *midisetup_class() { return class_getifloaded(sym("nobox"), sym("midisetup")); }
t_midisetup *s_midisetup_instance = nullptr;
// Left, top, width and height. midisetup_notify overwrites them when the window closes.
double s_midisetup_defrect[4] = {300, 100, 400, 400};

object *midisetup_makepatcher(t_midisetup *x, const double r[4])
{
    object *box = nullptr;
    object *p =
        window_makeclient(&x->ob, window_systemspec(r, "MIDI Setup", "deviceviewer", 21), &box);
    // Attached so that the box's "free" reaches midisetup_notify, which then drops the viewer
    // pointer.
    if (box)
        object_attach_byptr(&x->ob, box);
    x->viewer = box;
    return p;
}

void *midisetup_new()
{
    auto *x = static_cast<t_midisetup *>(object_alloc(midisetup_class()));
    if (!x)
        return nullptr;
    // Cleared before the patcher is built with this object as its client, so no code run meanwhile
    // finds a stray pointer.
    x->viewer = nullptr;
    x->patcher = midisetup_makepatcher(x, s_midisetup_defrect);
    return x;
}

// A freed window object must hear nothing more from the box.
void forget_viewer(t_midisetup *x)
{
    // Clearing the pointer afterwards makes a second call harmless: closing the window calls this
    // from midisetup_notify and again from midisetup_free.
    if (x->viewer)
        object_detach_byptr(&x->ob, x->viewer);
    x->viewer = nullptr;
}

void midisetup_free(t_midisetup *x)
{
    forget_viewer(x);
    // Null when the patcher is already going and midisetup_notify started this; set when the
    // window object is freed first, as in midisetup_putback.
    if (object *p = x->patcher) {
        // Cleared and detached before the patcher is freed, or its "free" message would lead
        // midisetup_notify to free this object a second time.
        x->patcher = nullptr;
        object_detach_byptr(&x->ob, p);
        object_free(p);
    }
    if (s_midisetup_instance == x)
        s_midisetup_instance = nullptr;
}

t_max_err midisetup_notify(t_midisetup *x, symbol *, symbol *msg, void *sender, void *)
{
    // The box is already going, so the pointer is dropped without detaching.
    if (msg == sym("free") && sender && sender == x->viewer)
        x->viewer = nullptr;
    // The null test on sender matters once the patcher is null, when the two would otherwise
    // compare equal.
    if (msg != sym("free") || !sender || sender != x->patcher)
        return TYX_ERR_NONE;
    // Read while the patcher still has its view. A window closed at 50, 60 and sized 500 by 300
    // leaves {50, 60, 500, 300}; without a view or a rectangle the earlier values stay.
    if (object *view = jpatcher_get_firstview(x->patcher)) {
        t_rect r;
        if (patcherview_get_rect(view, &r) == TYX_ERR_NONE) {
            s_midisetup_defrect[0] = r.x;
            s_midisetup_defrect[1] = r.y;
            s_midisetup_defrect[2] = r.width;
            s_midisetup_defrect[3] = r.height;
        }
    }
    window_disown(&x->ob, x->patcher);
    object_detach_byptr(&x->ob, x->patcher);
    // Must be null before object_free below, or midisetup_free would free a patcher that is
    // already being freed.
    x->patcher = nullptr;
    forget_viewer(x);
    object_free(x);
    return TYX_ERR_NONE;
}

} // namespace

void midisetup_initclass()
{
    devdisplay_initclass();
    deviceviewer_initclass();
    if (midisetup_class())
        return;
    mclass *c = class_new("midisetup", TYX_METHOD(midisetup_new), TYX_METHOD(midisetup_free),
                          static_cast<t_atom_long>(sizeof(t_midisetup)), nullptr, 0);
    if (!c)
        return;
    class_addmethod(c, TYX_METHOD(midisetup_notify), "notify", A_CANT, 0);
    // A class that fails to register is freed, and midisetup_show then finds none and returns.
    if (class_register(sym("nobox"), c) != 0)
        class_free(c);
}

void midisetup_show()
{
    if (!s_midisetup_instance) {
        midisetup_initclass();
        // Looked up again because midisetup_initclass reports no failure.
        if (!midisetup_class())
            return;
        s_midisetup_instance = static_cast<t_midisetup *>(midisetup_new());
        if (!s_midisetup_instance)
            return;
    }
    t_midisetup *x = s_midisetup_instance;
    if (!x->patcher)
        return;
    object_method(x->patcher, sym("front"));
    window_giveview(&x->ob, x->patcher);
}

void midisetup_invalidate()
{
    t_midisetup *x = s_midisetup_instance;
    if (x && x->patcher && x->viewer)
        jbox_redraw(reinterpret_cast<t_jbox *>(x->viewer));
}

t_midisetup *midisetup_get() { return s_midisetup_instance; }

// This is the live array, so writing through it moves the next window.
double *midisetup_defrect() { return s_midisetup_defrect; }

void midisetup_putback()
{
    if (s_midisetup_instance)
        object_free(s_midisetup_instance);
    s_midisetup_instance = nullptr;
    // Repeats the starting values of s_midisetup_defrect; a change to one needs the same change to
    // the other.
    s_midisetup_defrect[0] = 300;
    s_midisetup_defrect[1] = 100;
    s_midisetup_defrect[2] = 400;
    s_midisetup_defrect[3] = 400;
}

} // namespace tyx::tablewindows
