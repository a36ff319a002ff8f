// The device window's class "sarnwind": made for a patcher view by the host,
// the core messages of the window protocol, the host's two attributes and
// the device component they place.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "kernel/attributes/attr_internal.h"
#include "kernel/objects/classes_internal.h"
#include "parameter/windows/sarnwind_internal.h"
#include "platform/putback.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/jgeometry.h"
#include "tyx/obex.h"
#include "tyx/post.h"
#include "tyx/registry.h"
#include "tyx/symbols.h"

using tyx::parameter::SarnDeviceComponent;

namespace {

// The class pointer stays null until sarnwind_initclass has registered the class. It is the flag
// both for "already made" and for "objects can be made", so it must not be set earlier.
struct sarnwind_state {
    mclass *cls = nullptr;
} g_sarnwind;

symbol *S(const char *s) { return gensym(s); }

// Asks for the message manager without creating it, so the question does not start the toolkit by
// itself.
bool has_toolkit() { return juce::MessageManager::getInstanceWithoutCreating() != nullptr; }

// A yes or no in the shape of a method result: a pointer with all bits set for success, null for
// failure. It is never a real address, so callers may test it but not follow it.
void *done(bool ok) { return ok ? reinterpret_cast<void *>(static_cast<intptr_t>(-1)) : nullptr; }

// Makes the window for its owner, registers it under a unique name, and attaches it to the owner
// and to itself. Null comes back without a class, an owner or memory. Nothing is on screen yet:
// that waits for "vis".
void *sarnwind_new(object *owner)
{
    if (!g_sarnwind.cls || !owner)
        return nullptr;
    auto *x = static_cast<t_sarnwind *>(object_alloc(g_sarnwind.cls));
    if (!x)
        return nullptr;
    object_register(S("nobox"), symbol_unique(), x);
    x->assoc = owner;
    for (t_atom_long &r : x->devicerects)
        r = 0;
    x->component = nullptr;
    x->windowhandle = nullptr;
    object_attach_byptr_register(x, owner, S("nobox"));
    // It hears its own attribute changes.
    object_attach_byptr(x, x);
    // Without the toolkit the object is still whole and keeps its attributes, but its component
    // stays null. Each method that uses the component has to test for that.
    if (!has_toolkit())
        return x;
    x->component = new SarnDeviceComponent(x, owner);
    double r[4] = {0, 0, 0, 0};
    // The first size comes from the owner only if its "windowrect" gives four numbers. 10.7 20.2
    // 300.9 200 becomes setBounds(10, 20, 300, 200).
    if (object_attr_get(owner, S("windowrect")) &&
        object_attr_getdouble_array(owner, S("windowrect"), 4, r) >= 4) {
        auto t = [](double v) { return static_cast<int>(std::trunc(v)); };
        if (r[0] == 0 && r[1] == 0)
            x->component->setSize(t(r[2]), t(r[3]));
        else
            x->component->setBounds(t(r[0]), t(r[1]), t(r[2]), t(r[3]));
    }
    return x;
}

// The list form: one object atom, the owner.
void *sarnwind_new_typed(symbol *, t_atom_long argc, atom *argv)
{
    if (argc < 1 || !argv || argv[0].a_type != A_OBJ || !argv[0].a_w.w_obj)
        return nullptr;
    return sarnwind_new(argv[0].a_w.w_obj);
}

// Undoes both attachments made in sarnwind_new, then deletes the component. The component's
// destructor first takes the owner's content out, so the content is not deleted with it.
void sarnwind_free(t_sarnwind *x)
{
    object_detach_byptr(x, x->assoc);
    object_detach_byptr(x, x);
    delete x->component;
    x->component = nullptr;
}

// Frees nothing here: the request goes on to the owner, which decides what closing means.
t_atom_long sarnwind_close(t_sarnwind *x, symbol *, t_atom_long, atom *)
{
    object_method(x->assoc, S("close"));
    return 0;
}

// Nothing is shown without a window of the server to attach to: said once
// for each "vis".
void sarnwind_vis(t_sarnwind *x)
{
    if (!x->component)
        return;
    if (!x->windowhandle) {
        object_warn(&x->ob, "vis: no host window (set \"windowhandle\" first)");
        return;
    }
    // Asked at every "vis", because the host may have destroyed its window since the attribute was
    // set.
    if (!tyx::parameter::host_window_exists(x->windowhandle)) {
        object_warn(&x->ob, "vis: the host window %#lx is not a window",
                    static_cast<unsigned long>(reinterpret_cast<uintptr_t>(x->windowhandle)));
        return;
    }
    x->component->makeVisible(x->windowhandle);
}

// Hiding also lets go of the owner's content, so the next "vis" asks the owner for its component
// again.
void sarnwind_invis(t_sarnwind *x)
{
    if (x->component)
        x->component->makeInvisible();
}

void *sarnwind_getrect(t_sarnwind *x, t_rect *r)
{
    if (!x->component || !r)
        return done(false);
    juce::Rectangle<int> b = x->component->getBounds();
    *r = {double(b.getX()), double(b.getY()), double(b.getWidth()), double(b.getHeight())};
    return done(true);
}

void *sarnwind_setrect(t_sarnwind *x, const t_rect *r)
{
    if (!x->component || !r)
        return done(false);
    auto t = [](double v) { return static_cast<int>(std::trunc(v)); };
    x->component->setBounds(t(r->x), t(r->y), t(r->width), t(r->height));
    return done(true);
}

object *sarnwind_getassoc(t_sarnwind *x) { return x->assoc; }

void sarnwind_repaint(t_sarnwind *x)
{
    if (x->component)
        x->component->repaint();
}

// The null source component stands for screen coordinates. Without a component the point passes
// through unchanged, and either output pointer may be null.
void sarnwind_screentocanvas(t_sarnwind *x, t_atom_long sx, t_atom_long sy, double *cx, double *cy)
{
    juce::Point<int> p(static_cast<int>(sx), static_cast<int>(sy));
    if (x->component)
        p = x->component->getLocalPoint(nullptr, p);
    if (cx)
        *cx = p.x;
    if (cy)
        *cy = p.y;
}

void sarnwind_canvastoscreen(t_sarnwind *x, double cx, double cy, t_atom_long *sx, t_atom_long *sy)
{
    juce::Point<int> p(static_cast<int>(std::trunc(cx)), static_cast<int>(std::trunc(cy)));
    if (x->component)
        p = x->component->localPointToGlobal(p);
    if (sx)
        *sx = p.x;
    if (sy)
        *sy = p.y;
}

void *sarnwind_scrollto(t_sarnwind *x, void *a, void *b)
{
    return object_method(x->assoc, S("scrollto"), a, b);
}

// Placement follows from here, not from the setter. The sender is compared with x because the
// window is attached to its owner too, and a change there must not move the component.
t_max_err sarnwind_notify(t_sarnwind *x, symbol *, symbol *msg, void *sender, void *data)
{
    static symbol *const s_modified = S("attr_modified");
    if (msg != s_modified || !data)
        return 0;
    auto *name = static_cast<symbol *>(object_method(data, S("getname")));
    if (sender == x && name == S("devicerects") && x->component)
        x->component->updateDeviceRects();
    return 0;
}

// Eight values or none: fewer leave the rectangles as they were.
t_max_err devicerects_set(t_sarnwind *x, void *, t_atom_long argc, atom *argv)
{
    if (argc < 8 || !argv)
        return TYX_ERR_GENERIC;
    // Values past the eighth are ignored. With 100 50 400 300 20 10 200 150, updateDeviceRects
    // puts the component at (120, 60), 200 by 150, and the content at (-20, -10), 400 by 300.
    for (int i = 0; i < 8; ++i)
        x->devicerects[i] = atom_getlong(argv + i);
    return 0;
}

} // namespace

namespace tyx::parameter {

void sarnwind_initclass()
{
    if (g_sarnwind.cls || class_getifloaded(S("nobox"), S("sarnwind")))
        return;
    mclass *c = class_new("sarnwind", TYX_METHOD(sarnwind_new), TYX_METHOD(sarnwind_free),
                          static_cast<t_atom_long>(sizeof(t_sarnwind)), nullptr, A_CANT, 0);
    if (!c)
        return;
    class_addtypedwrapper(c, TYX_METHOD(sarnwind_new_typed), "new", A_GIMME, 0);
    class_obexoffset_set(c, static_cast<t_atom_long>(offsetof(t_sarnwind, obex)));
    class_addmethod(c, TYX_METHOD(sarnwind_close), "close", A_GIMME, 0);
    // These functions take C arguments, not atoms, and are registered through a cast. A changed
    // signature therefore has to be matched at every sender, as the compiler will not notice.
    const struct {
        const char *name;
        method fn;
    } internal[] = {
        {"vis", TYX_METHOD(sarnwind_vis)},
        {"invis", TYX_METHOD(sarnwind_invis)},
        {"getrect", TYX_METHOD(sarnwind_getrect)},
        {"setrect", TYX_METHOD(sarnwind_setrect)},
        {"getassoc", TYX_METHOD(sarnwind_getassoc)},
        {"repaint", TYX_METHOD(sarnwind_repaint)},
        {"screentocanvas", TYX_METHOD(sarnwind_screentocanvas)},
        {"canvastoscreen", TYX_METHOD(sarnwind_canvastoscreen)},
        {"scrollto", TYX_METHOD(sarnwind_scrollto)},
        {"notify", TYX_METHOD(sarnwind_notify)},
    };
    for (const auto &m : internal)
        class_addmethod(c, m.fn, m.name, A_CANT, 0);
    auto off = [](size_t o) { return static_cast<t_atom_long>(o); };
    class_addattr(c, attr_offset_new("assoc", S("object"), ATTR_FLAG_NOSET | ATTR_FLAG_USER_NOSET,
                                     nullptr, TYX_METHOD(tyx::attrs::refuse_set),
                                     off(offsetof(t_sarnwind, assoc))));
    // No setter of its own: any value is stored as it comes and is first checked by "vis".
    class_addattr(c, attr_offset_new("windowhandle", S("object"), 0, nullptr, nullptr,
                                     off(offsetof(t_sarnwind, windowhandle))));
    class_addattr(c, attr_offset_array_new("devicerects", S("long"), 8, 0, nullptr,
                                           TYX_METHOD(devicerects_set), 0,
                                           off(offsetof(t_sarnwind, devicerects))));
    // The pointer is kept only after registration succeeds. Otherwise the class is freed and
    // sarnwind_new goes on answering null.
    if (class_register(S("nobox"), c) == 0)
        g_sarnwind.cls = c;
    else
        class_free(c);
}

void sarnwind_putback() { tyx::putback(g_sarnwind); }

} // namespace tyx::parameter
