// The class "jpatcherholder": made by a palette view by class name with
// (palette view, target view, palette), and driven by the window messages a
// view sends its window. It answers no other window message.
#include <cstddef>

#include "kernel/objects/classes_internal.h"
#include "shell/windows/jwind_internal.h"
#include "tyx/atoms.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/obex.h"
#include "tyx/patcherview.h"
#include "tyx/symbols.h"
#include "view/palettes/holder_internal.h"

namespace {

// Wraps the holder window in a kernel object, so that a palette view can create it by class name
// and drive it with messages. jpatcherholder_initclass has to run first, since jpatcherholder_new
// looks the class up and gives null without it. The methods pass each message to the window when
// there is one, and otherwise work on the stored rectangle or do nothing.
symbol *sym(const char *s) { return gensym(s); }

mclass *holder_class() { return class_getifloaded(sym("nobox"), sym("jpatcherholder")); }

// A non-null result that only says the message was handled; it is not an address to read from.
void *done() { return reinterpret_cast<void *>(1); }

object *object_of(const atom *a) { return a->a_type == A_OBJ ? a->a_w.w_obj : nullptr; }

// Refuses with null unless three objects are given, so the window's constructor never sees a null
// view or palette.
void *jpatcherholder_new(symbol *, t_atom_long argc, atom *argv)
{
    mclass *c = holder_class();
    if (!c || argc < 3 || !argv || argv[0].a_type != A_OBJ)
        return nullptr;
    object *paletteview = object_of(argv), *targetview = object_of(argv + 1),
           *palette = object_of(argv + 2);
    if (!paletteview || !targetview || !palette)
        return nullptr;
    auto *x = static_cast<t_jpatcherholder *>(object_alloc(c));
    if (!x)
        return nullptr;
    x->paletteview = paletteview;
    x->targetview = targetview;
    // Stays null without a display. The other methods test for that, and deleting null in the free
    // method does nothing.
    x->window = nullptr;
    x->rect = {0, 0, 0, 0};
    if (tyx::shell::jwind_hasdisplay())
        x->window = new tyx::view::JPatcherHolderComponent(paletteview, targetview, palette);
    t_rect r = {0, 0, 0, 0};
    patcherview_get_rect(paletteview, &r);
    // Sent once the window exists, so that the view's current rectangle reaches both the record
    // and the window.
    object_method(x, sym("setrect"), &r);
    return x;
}

void jpatcherholder_free(t_jpatcherholder *x)
{
    // The window lets go of its content, which the palette view owns.
    delete x->window;
    x->window = nullptr;
}

void jpatcherholder_vis(t_jpatcherholder *x)
{
    if (x->window)
        x->window->vis();
}

void jpatcherholder_invis(t_jpatcherholder *x)
{
    if (x->window)
        x->window->invis();
}

void jpatcherholder_settitle(t_jpatcherholder *, const char *) {}

// Reads the window when there is one, because the user may have moved or resized it since the last
// setrect; the record's copy would then be out of date.
void *jpatcherholder_getrect(t_jpatcherholder *x, t_rect *r)
{
    if (!r)
        return nullptr;
    if (x->window)
        x->window->getrect(r);
    else
        *r = x->rect;
    return done();
}

void *jpatcherholder_setrect(t_jpatcherholder *x, t_rect *r)
{
    if (!r)
        return nullptr;
    x->rect = *r;
    if (x->window)
        x->window->setrect(r);
    return done();
}

// The component is handed back through out, and is null without a window. The return value is null
// either way and tells the caller nothing.
void *jpatcherholder_getdefaultfocuscomponent(t_jpatcherholder *x, juce::Component **out)
{
    if (x && out)
        *out = x->window;
    return nullptr;
}

void *jpatcherholder_paintsbackground(t_jpatcherholder *) { return done(); }

} // namespace

// The class registry itself is the guard against a second registration, so no flag is kept here.
extern "C" void jpatcherholder_initclass(void)
{
    if (holder_class())
        return;
    mclass *c =
        class_new("jpatcherholder", TYX_METHOD(jpatcherholder_new), TYX_METHOD(jpatcherholder_free),
                  static_cast<t_atom_long>(sizeof(t_jpatcherholder)), nullptr, A_GIMME, 0);
    if (!c)
        return;
    // Tells the kernel where in the record its extension pointer lies, so the field may move but
    // must keep its place in the struct.
    class_obexoffset_set(c, static_cast<t_atom_long>(offsetof(t_jpatcherholder, obex)));
    const struct {
        const char *name;
        method fn;
    } methods[] = {
        {"vis", TYX_METHOD(jpatcherholder_vis)},
        {"invis", TYX_METHOD(jpatcherholder_invis)},
        {"settitle", TYX_METHOD(jpatcherholder_settitle)},
        {"getrect", TYX_METHOD(jpatcherholder_getrect)},
        {"setrect", TYX_METHOD(jpatcherholder_setrect)},
        {"getdefaultfocuscomponent", TYX_METHOD(jpatcherholder_getdefaultfocuscomponent)},
        {"paintsbackground", TYX_METHOD(jpatcherholder_paintsbackground)},
    };
    // A_CANT marks methods that take raw C arguments, such as a t_rect pointer, instead of atoms.
    for (const auto &m : methods)
        class_addmethod(c, m.fn, m.name, A_CANT, 0);
    // A class that could not be registered is freed, and a later call can then try again.
    if (class_register(sym("nobox"), c) != 0)
        class_free(c);
}
