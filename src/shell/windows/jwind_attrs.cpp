// The window object's attributes, in their order: its own fields, those the
// window keeps (read and written on the toolkit window, failing without
// one), and those of the owner (read and written on the owner's attribute
// of the same name, failing without one).
#include <cmath>
#include <cstddef>

#include "shell/windows/jwind_internal.h"
#include "shell/windows/toplevel_internal.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/symbols.h"

using tyx::shell::jwind_toplevel;
using tyx::shell::TyxTopLevelWindow;

namespace {

// Registers the attributes of the window class and answers reads and writes of them.
// jwind_addattributes ties each name to accessors; owner_get, owner_set, flag_get and flag_set
// serve many names at once and ask the attribute for its own name to learn which one is meant.
// Getters hand their values to put, put_long or put_obj, which allocate the result atoms, while
// setters check the atom count before they touch the window. The window is looked up through
// jwind_toplevel on every call, so a window object without one still answers for its own fields
// and its owner.
symbol *sym(const char *s) { return gensym(s); }

// The attribute passed to an accessor is asked for its name, which lets one accessor stand behind
// many attributes.
symbol *attr_name(void *attr) { return static_cast<symbol *>(object_method(attr, sym("getname"))); }

// Fills the getter's result with n values.
t_max_err put(t_atom_long *count, atom **atoms, t_atom_long n, const double *v, bool floats)
{
    char alloc = 0;
    // The count is set only after the allocation succeeded, so a failure returns before any atom
    // is written.
    if (atom_alloc_array(n, count, atoms, &alloc) != TYX_ERR_NONE)
        return TYX_ERR_GENERIC;
    for (t_atom_long i = 0; i < n; i++) {
        if (floats)
            atom_setfloat(*atoms + i, v[i]);
        else
            atom_setlong(*atoms + i, static_cast<t_atom_long>(v[i]));
    }
    *count = n;
    return TYX_ERR_NONE;
}

t_max_err put_long(t_atom_long *count, atom **atoms, t_atom_long v)
{
    double d = v;
    return put(count, atoms, 1, &d, false);
}

t_max_err put_obj(t_atom_long *count, atom **atoms, void *o)
{
    // A null object is still written as one atom, but the call reports an error. A reader of
    // "next" on the last window thus gets a null object together with the failure.
    char alloc = 0;
    if (atom_alloc(count, atoms, &alloc) != TYX_ERR_NONE)
        return TYX_ERR_GENERIC;
    atom_setobj(*atoms, o);
    *count = 1;
    return o ? TYX_ERR_NONE : TYX_ERR_GENERIC;
}

// ---- the owner's attributes

t_max_err owner_get(t_jwind *x, void *attr, t_atom_long *count, atom **atoms)
{
    if (!x->assoc)
        return TYX_ERR_GENERIC;
    // The same name is looked up on the owner, so "title" on the window object reads "title" on
    // the owner; the owner's result code comes back unchanged.
    return object_attr_getvalueof(x->assoc, attr_name(attr), count, atoms);
}

t_max_err owner_set(t_jwind *x, void *attr, t_atom_long count, atom *atoms)
{
    // Without an owner the write is refused and not kept for later.
    if (!x->assoc)
        return TYX_ERR_GENERIC;
    return object_attr_setvalueof(x->assoc, attr_name(attr), count, atoms);
}

// ---- the window's

// The window's state of a flag attribute, by name.
bool window_flag(const TyxTopLevelWindow *w, symbol *name)
{
    // The style word answers for grow, title bar and floating; the rest is asked of the window.
    // The title bar is the reverse of its bit: a style of 0x810 has JWIND_STYLE_GROW and
    // JWIND_STYLE_PLAIN set, so "hasgrow" is true and "hastitlebar" false.
    long style = w->styleWord();
    if (name == sym("hasgrow"))
        return style & JWIND_STYLE_GROW;
    if (name == sym("hastitlebar"))
        return !(style & JWIND_STYLE_PLAIN);
    if (name == sym("haszoom"))
        return w->getHasZoomButton();
    if (name == sym("hasminimize"))
        return w->getHasMinimizeButton();
    if (name == sym("hasclose"))
        return w->getHasCloseButton();
    if (name == sym("floating"))
        return style & JWIND_STYLE_FLOAT;
    if (name == sym("fullscreen"))
        return w->isFullScreenMode();
    if (name == sym("zoomed"))
        return w->isMaximized();
    // Reached by "minimized", and by any name not tested above, so a new flag attribute needs its
    // own test before this line.
    return w->isMinimised();
}

t_max_err flag_get(t_jwind *x, void *attr, t_atom_long *count, atom **atoms)
{
    TyxTopLevelWindow *w = jwind_toplevel(x);
    if (!w)
        return TYX_ERR_GENERIC;
    // The flag goes out as exactly 1 or 0, never as the raw style bit.
    return put_long(count, atoms, window_flag(w, attr_name(attr)) ? 1 : 0);
}

// Plain border on or off, then the application's active window, when it is
// another window object, back to the front: a recreated window comes up in
// front.
void set_titlebar(t_jwind *x, TyxTopLevelWindow *w, bool on)
{
    w->setPlainBorder(!on);
    object *options = sym("tyx")->s_thing;
    auto *active =
        options ? static_cast<object *>(object_attr_getobj(options, sym("activewindow"))) : nullptr;
    // Nothing is raised when x itself is the active window, or when the active object is of
    // another class and may not know the message.
    if (active && active != &x->ob && object_classname(active) == sym("jwind"))
        object_method(active, sym("bringtofront"));
}

t_max_err flag_set(t_jwind *x, void *attr, t_atom_long count, atom *atoms)
{
    TyxTopLevelWindow *w = jwind_toplevel(x);
    if (!w || count < 1 || !atoms)
        return TYX_ERR_GENERIC;
    // Only the first atom counts, and any nonzero value means on.
    bool on = atom_getlong(atoms) != 0;
    symbol *name = attr_name(attr);
    if (name == sym("hasgrow")) {
        w->setResizable(on, false);
    } else if (name == sym("hastitlebar")) {
        set_titlebar(x, w, on);
    } else if (name == sym("haszoom")) {
        // The three title bar buttons are set first and the native window recreated after, so that
        // the new one is built with the changed button. jw_exec holds this recreation back while
        // it applies several flags.
        w->setHasZoomButton(on);
        w->recreateNativeWindow();
    } else if (name == sym("hasminimize")) {
        w->setHasMinimizeButton(on);
        w->recreateNativeWindow();
    } else if (name == sym("hasclose")) {
        w->setHasCloseButton(on);
        w->recreateNativeWindow();
    } else if (name == sym("floating")) {
        w->setFloating(on);
    } else if (name == sym("fullscreen")) {
        w->setFullScreen(on);
    } else if (name == sym("zoomed")) {
        w->setMaximize(on);
    } else if (name == sym("minimized")) {
        w->setMinimised(on);
    }
    return TYX_ERR_NONE;
}

// Cuts toward zero, so 99.9 gives 99 and -3.7 gives -3.
int trunc_int(const atom *a) { return static_cast<int>(std::trunc(atom_getfloat(a))); }

t_max_err size_get(t_jwind *x, void *, t_atom_long *count, atom **atoms)
{
    TyxTopLevelWindow *w = jwind_toplevel(x);
    if (!w)
        return TYX_ERR_GENERIC;
    // The size is taken from the same owner rect that "rect" reports, so the two attributes agree
    // on width and height.
    juce::Rectangle<int> r = w->getOwnerRect();
    double v[2] = {static_cast<double>(r.getWidth()), static_cast<double>(r.getHeight())};
    return put(count, atoms, 2, v, true);
}

t_max_err size_set(t_jwind *x, void *, t_atom_long count, atom *atoms)
{
    TyxTopLevelWindow *w = jwind_toplevel(x);
    if (!w || count < 2 || !atoms)
        return TYX_ERR_GENERIC;
    // Atoms beyond the second are ignored; fewer than two fail above with the window untouched.
    w->setOwnerSize(trunc_int(atoms), trunc_int(atoms + 1));
    return TYX_ERR_NONE;
}

t_max_err rect_get(t_jwind *x, void *, t_atom_long *count, atom **atoms)
{
    TyxTopLevelWindow *w = jwind_toplevel(x);
    if (!w)
        return TYX_ERR_GENERIC;
    juce::Rectangle<int> r = w->getOwnerRect();
    // The order is left, top, width, height, not the corner form used by the legacy "size" word.
    double v[4] = {static_cast<double>(r.getX()), static_cast<double>(r.getY()),
                   static_cast<double>(r.getWidth()), static_cast<double>(r.getHeight())};
    return put(count, atoms, 4, v, true);
}

t_max_err rect_set(t_jwind *x, void *, t_atom_long count, atom *atoms)
{
    TyxTopLevelWindow *w = jwind_toplevel(x);
    if (!w || count < 4 || !atoms)
        return TYX_ERR_GENERIC;
    // Takes the same four values rect_get gives, so a rect read here can be written back.
    w->setOwnerRect(
        {trunc_int(atoms), trunc_int(atoms + 1), trunc_int(atoms + 2), trunc_int(atoms + 3)});
    return TYX_ERR_NONE;
}

// ---- the object's own

t_max_err assoc_get(t_jwind *x, void *, t_atom_long *count, atom **atoms)
{
    return put_obj(count, atoms, x->assoc);
}

t_max_err next_get(t_jwind *x, void *, t_atom_long *count, atom **atoms)
{
    return put_obj(count, atoms, jwind_getnext(x));
}

t_max_err prev_get(t_jwind *x, void *, t_atom_long *count, atom **atoms)
{
    return put_obj(count, atoms, jwind_getprev(x));
}

// The owner's patcher, for those that clean a window's patcher.
t_max_err patcher_get(t_jwind *x, void *, t_atom_long *count, atom **atoms)
{
    // The owner is asked first whether it has a "patcher" at all; one that shows something else
    // gives an error.
    if (!x->assoc || !object_attr_get(x->assoc, sym("patcher")))
        return TYX_ERR_GENERIC;
    return object_attr_getvalueof(x->assoc, sym("patcher"), count, atoms);
}

t_max_err hasmenu_set(t_jwind *x, void *, t_atom_long count, atom *atoms)
{
    if (count < 1 || !atoms)
        return TYX_ERR_GENERIC;
    // The field is set before the menu bar is updated, and it is kept even without a window.
    // Unlike flag_set, this succeeds then.
    x->hasmenu = atom_getlong(atoms) != 0 ? 1 : 0;
    if (TyxTopLevelWindow *w = jwind_toplevel(x))
        w->updateMenuBar();
    return TYX_ERR_NONE;
}

t_max_err reallyhasmenu_get(t_jwind *, void *, t_atom_long *count, atom **atoms)
{
    // The answer is 1 whatever "hasmenu" holds.
    return put_long(count, atoms, 1);
}

} // namespace

namespace tyx::shell {

void jwind_addattributes(mclass *c)
{
    // Attributes with these flags are registered without a setter as well.
    const t_atom_long readonly = ATTR_FLAG_NOSET | ATTR_FLAG_USER_NOSET;
    auto off = [](size_t o) { return static_cast<t_atom_long>(o); };
    symbol *ch = sym("char"), *lg = sym("long"), *f64 = sym("float64"), *ob = sym("object"),
           *sy = sym("symbol");
    // Any flags given here also drop the setter, so "filepath" can be read from the owner but not
    // written through the window object.
    auto owner = [&](const char *name, symbol *type, t_atom_long flags = 0) {
        class_addattr(c, attribute_new(name, type, flags, TYX_METHOD(owner_get),
                                       flags ? nullptr : TYX_METHOD(owner_set)));
    };
    auto flag = [&](const char *name) {
        class_addattr(c, attribute_new(name, ch, 0, TYX_METHOD(flag_get), TYX_METHOD(flag_set)));
    };
    // No accessors are given for this one and "active": they work on the struct field at the
    // offset, and need neither window nor owner.
    class_addattr(
        c, attr_offset_new("refcount", lg, 0, nullptr, nullptr, off(offsetof(t_jwind, refcount))));
    class_addattr(
        c, attr_offset_new("active", ch, 0, nullptr, nullptr, off(offsetof(t_jwind, active))));
    owner("hashorizscroll", ch);
    owner("hasvertscroll", ch);
    // These names must match the ones compared in window_flag and flag_set; a name flag_set does
    // not know is accepted and changes nothing.
    for (const char *name : {"hasgrow", "hastitlebar", "haszoom", "hasminimize", "hasclose",
                             "floating", "fullscreen", "zoomed", "minimized"})
        flag(name);
    class_addattr(c, attribute_new("size", f64, 0, TYX_METHOD(size_get), TYX_METHOD(size_set)));
    class_addattr(c, attribute_new("rect", f64, 0, TYX_METHOD(rect_get), TYX_METHOD(rect_set)));
    owner("visible", ch);
    owner("title", sy);
    class_addattr(c, attribute_new("assoc", ob, readonly, TYX_METHOD(assoc_get), nullptr));
    owner("dirty", ch);
    class_addattr(c, attribute_new("next", ob, readonly, TYX_METHOD(next_get), nullptr));
    class_addattr(c, attribute_new("prev", ob, readonly, TYX_METHOD(prev_get), nullptr));
    owner("listwindow", ch);
    owner("filepath", sy, readonly);
    // Reading uses the field directly, but writing goes through hasmenu_set so that the menu bar
    // follows.
    class_addattr(c, attr_offset_new("hasmenu", ch, 0, nullptr, TYX_METHOD(hasmenu_set),
                                     off(offsetof(t_jwind, hasmenu))));
    class_addattr(
        c, attribute_new("reallyhasmenu", ch, readonly, TYX_METHOD(reallyhasmenu_get), nullptr));
    class_addattr(c, attribute_new("patcher", ob, readonly, TYX_METHOD(patcher_get), nullptr));
}

} // namespace tyx::shell
