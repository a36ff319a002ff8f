// What the patcher model tells its views, and what the view tells its
// clients: the patcher's notifications decoded into the component's calls
// or the view's own; the view's "attr_modified" for its title, its
// rectangle and its visible canvas.
#include <string>

#include "patcher/jpatcher_internal.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/dispatch.h"
#include "tyx/obex.h"
#include "tyx/registry.h"
#include "tyx/symbols.h"
#include "view/canvas/patchercomponent.h"
#include "view/patcherview/patcherview_parts.h"

namespace {

symbol *sym(const char *s) { return gensym(s); }

void announce(t_patcherview *x, const char *attr)
{
    if (void *a = object_attr_get(x, sym(attr)))
        object_notify(x, sym("attr_modified"), a);
}

void copy_flag(t_patcherview *x, const char *name)
{
    if (x->patcher)
        object_attr_setchar(x, sym(name), object_attr_getchar(x->patcher, sym(name)));
}

void view_patchernotify(t_patcherview *x, symbol *, t_atom_long argc, atom *argv)
{
    if (argc < 1 || !argv || argv[0].a_type != A_SYM || !argv[0].a_w.w_sym)
        return;
    symbol *kind = argv[0].a_w.w_sym;
    tyx::view::PatcherComponent *pc = x->component;
    const std::string k = kind->s_name;
    if (k == "redraw" || k == "snaptogrid") {
        if (pc)
            pc->repaint();
    } else if (k == "title") {
        tyx::view::patcherview_updatetitle(x);
    } else if (k == "rect") {
        if (pc)
            pc->patchernotify_rect();
    } else if (k == "bgcolor") {
        if (pc)
            pc->patchernotify_bgcolor();
    } else if (k == "free") {
        if (pc)
            pc->patchernotify_free();
        object_free(x); // nothing of the view may follow
    } else if (k == "vis") {
        tyx::view::patcherview_dovisible(x, 1);
    } else if (k == "invis") {
        tyx::view::patcherview_invis(x);
    } else if (k == "bglocked") {
        if (pc)
            pc->patchernotify_bglocked();
    } else if (k == "imbed") {
        if (x->wind)
            object_method(x->wind, sym("imbed"));
        tyx::view::patcherview_updatetitle(x);
    } else if (k == "unimbed") {
        if (x->wind)
            object_method(x->wind, sym("unimbed"));
    } else if (k == "toolbarvisible" || k == "enablehscroll" || k == "enablevscroll") {
        copy_flag(x, kind->s_name);
    }
    // "obtrusiveerror" reaches the window's frame, the view's later part;
    // "filepath" and the other kinds change nothing.
}

// Box and cord notifications move, restack, show and free the pieces of
// boxes and cords, once the view has them; until then each is heard and
// changes nothing.
void view_boxnotify(t_patcherview *, symbol *, t_atom_long, atom *) {}
void view_linenotify(t_patcherview *, symbol *, t_atom_long, atom *) {}

void view_resizenotify(t_patcherview *x) { announce(x, "rect"); }
void view_visiblecanvasrectnotify(t_patcherview *x) { announce(x, "visiblecanvasrect"); }

void view_updatefind(t_patcherview *x)
{
    if (x && x->findqelem)
        qelem_set(x->findqelem);
}

// The pieces of boxes: none in this view yet (they come with the box
// components), so no box has a component and none can hold a child.
void *view_boxcomponent(t_patcherview *, object *, juce::Component **out)
{
    if (out)
        *out = nullptr;
    return nullptr;
}
void view_setcontainedcomponent(t_patcherview *, object *, juce::Component *) {}

} // namespace

namespace tyx::view {

void patcherview_updatetitle(t_patcherview *x) { announce(x, "title"); }

// Filled once the view has box and cord pieces.
void patcherview_boxnewobject(t_patcherview *, object *) {}
void patcherview_linenewobject(t_patcherview *, object *) {}

void patcherview_addboxmethods(mclass *c)
{
    class_addmethod(c, TYX_METHOD(view_boxcomponent), "boxcomponent", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(view_setcontainedcomponent), "setcontainedcomponent", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(view_boxcomponent), "getcontainedcomponent", A_CANT, 0);
}

void patcherview_addnotifymethods(mclass *c)
{
    class_addmethod(c, TYX_METHOD(view_patchernotify), "patchernotify", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(view_linenotify), "linenotify", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(view_boxnotify), "boxnotify", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(view_resizenotify), "resizenotify", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(view_visiblecanvasrectnotify), "visiblecanvasrectnotify", A_CANT,
                    0);
    class_addmethod(c, TYX_METHOD(view_updatefind), "updatefind", A_CANT, 0);
}

} // namespace tyx::view
