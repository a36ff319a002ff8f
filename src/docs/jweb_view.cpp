// The web-page box in its patcher views: one web view component per view,
// painting (the page itself, or a placeholder in an unlocked view), autosize,
// drops and drags, the find bar and the edit commands.
#include <algorithm>
#include <cstring>
#include <string>

#include "docs/jweb_internal.h"
#include "docs/jweb_paint.h"
#include "docs/webcomponent.h"
#include "patcher/jbox_internal.h"
#include "patcher/jpatcher_internal.h"
#include "patcher/patcher_hooks.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/jgraphics.h"
#include "tyx/jpath.h"
#include "tyx/jrgba.h"
#include "tyx/jtextlayout.h"
#include "tyx/jfont.h"
#include "tyx/memory.h"
#include "tyx/patcherview.h"
#include "tyx/preferences.h"
#include "tyx/schedule.h"
#include "tyx/symbols.h"

using tyx::docs::MyWebComponent;

namespace {

symbol *sym(const char *s) { return gensym(s); }

// The box's contained component in the view, when it is one of the box's.
MyWebComponent *component_for(t_jweb *x, object *view)
{
    void *c = view ? object_method(view, sym("getcontainedcomponent"), x) : nullptr;
    if (!c || linklist_objptr2index(x->components, c) < 0)
        return nullptr;
    return MyWebComponent::fromPointer(c);
}

MyWebComponent *first_component(t_jweb *x)
{
    return MyWebComponent::fromPointer(linklist_getindex(x->components, 0));
}

void place(MyWebComponent *c, object *view)
{
    c->setVisible(patcherview_get_locked(view) != 0);
    c->boxScreenRectChanged();
}

// ---- the views

void load_pending(t_jweb *x, symbol *, int16_t argc, atom *argv)
{
    if (argc > 0 && argv)
        jweb_read(x, atom_getsym(argv));
}

void jweb_patcherview_vis(t_jweb *x, object *view)
{
    if (x->pendingurl) {
        atom a;
        atom_setsym(&a, x->pendingurl);
        x->pendingurl = nullptr;
        schedule_defer(x, reinterpret_cast<method>(load_pending), 500, nullptr, 1, &a);
    }
    if (x->enablefind && view) {
        object_attr_setobj(view, sym("findmaster"), x);
        x->findmaster = view;
    }
}

void jweb_patcherview_invis(t_jweb *, object *) {}

// The patcher view calls this for each view it makes of the box's patcher.
// The view's box component, which the patcher view brings (not here yet),
// holds the component from then on: it places it over the box (inset by the
// box margin, zoomed), lets it take no clicks while the view is unlocked,
// tells the box when it moves on the screen and deletes it after
// "freepatcherview". Until the view comes nothing calls this.
void jweb_newpatcherview(t_jweb *x, object *view)
{
    if (!view)
        return;
    auto *watched = static_cast<juce::Component *>(object_method(view, sym("getcomponent")));
    if (!watched)
        return;
    auto *c = new MyWebComponent(x, view, watched);
    object_method(view, sym("setcontainedcomponent"), x, c->asPointer());
    // The view owns the component from here on; a view that did not take it
    // leaves it to nobody.
    if (object_method(view, sym("getcontainedcomponent"), x) != c->asPointer()) {
        delete c;
        return;
    }
    linklist_append(x->components, c->asPointer());
    place(c, view);
    jweb_patcherview_vis(x, view);
}

void jweb_freepatcherview(t_jweb *x, object *view)
{
    if (void *c = view ? object_method(view, sym("getcontainedcomponent"), x) : nullptr)
        if (linklist_objptr2index(x->components, c) >= 0)
            linklist_chuckobject(x->components, c);
    if (view && view == x->findmaster)
        x->findmaster = nullptr;
}

void jweb_placeagain(t_jweb *x, object *view)
{
    if (MyWebComponent *c = component_for(x, view))
        place(c, view);
}

void jweb_paint(t_jweb *x, object *view)
{
    MyWebComponent *c = component_for(x, view);
    if (c && c->hasNativeView() && patcherview_get_locked(view)) {
        if (x->j_box.b_hidden || c->isLatentlyVisible())
            return;
        c->makeVisible();
        // The page the box shows now, loaded once; one already loaded is
        // shown again. (A reload just after a new address would reload the
        // page that is going.)
        if (x->url != x->lastnavigated) {
            x->lastnavigated = x->url;
            c->navigate(x->url);
        } else {
            c->reload();
        }
        return;
    }
    if (c)
        c->makeInvisible();
    t_jgraphics *g = tyx::patcher::view_jgraphics(view);
    t_rect r = {0, 0, 0, 0};
    jbox_get_rect_for_view(&x->j_box, view, &r);
    if (g)
        tyx::docs::jweb_paint_placeholder(x, g, r.width, r.height);
}

void jweb_getdrawparams(t_jweb *x, object *, t_jboxdrawparams *params)
{
    if (!params)
        return;
    if (t_jpatcher *p = jbox_patcher(&x->j_box)) {
        const t_jpatcher_drawparams &d = p->drawparams;
        params->d_inletheight = static_cast<float>(d.inletheight);
        params->d_inletoffset = static_cast<float>(d.inletoffset);
        params->d_outletheight = static_cast<float>(d.outletheight);
        params->d_outletoffset = static_cast<float>(d.outletoffset);
        params->d_cornersize = static_cast<float>(d.cornersize);
        params->d_bordersize = static_cast<float>(d.bordersize);
    }
    params->d_bordercolor.alpha = 0;
    params->d_bodycolor.alpha = 0;
}

// ---- drops and drags

t_atom_long jweb_candropfiles(t_jweb *) { return 1; }

t_atom_long jweb_dropfiles(t_jweb *x, object *, const t_pt *, t_atom_long count, atom *argv)
{
    if (count != 1 || !argv || atom_gettype(argv) != A_SYM)
        return 0;
    atom a;
    atom_setsym(&a, atom_getsym(argv));
    object_method_typed(x, sym("readfile"), 1, &a, nullptr);
    return 1;
}

// The drag object is the patcher view's; the box talks to it by message.
bool drag_matches(object *drag, const char *role)
{
    atom a, rv;
    atom_setsym(&a, sym(role));
    atom_setlong(&rv, 0);
    return object_method_typed(drag, sym("matchdragrole"), 1, &a, &rv) == 0 && atom_getlong(&rv);
}

symbol *drag_item(object *drag, t_atom_long index)
{
    atom a, rv;
    atom_setlong(&a, index);
    atom_setsym(&rv, sym(""));
    object_method_typed(drag, sym("getitemstring"), 1, &a, &rv);
    return atom_gettype(&rv) == A_SYM ? atom_getsym(&rv) : sym("");
}

t_atom_long jweb_acceptsdrag(t_jweb *, object *drag, object *)
{
    if (!drag)
        return 0;
    for (const char *role : {"patcher", "helpfile", "object", "prototype", "clipping"})
        if (drag_matches(drag, role))
            return 0;
    std::string description = "Load ";
    description += drag_item(drag, 0)->s_name;
    description += " in web browser";
    atom av[2], rv;
    atom_setsym(av, sym("drag_drag"));
    atom_setsym(av + 1, gensym(description.c_str()));
    atom_setlong(&rv, 0);
    object_method_typed(drag, sym("add"), 2, av, &rv);
    return 1;
}

void jweb_drag_drag(t_jweb *x, object *drag, t_atom_long index)
{
    if (!drag)
        return;
    std::string name = drag_item(drag, index)->s_name;
    if (drag_matches(drag, "tutorial"))
        name += ".tyxtut.xml";
    else if (drag_matches(drag, "vignette"))
        name += ".tyxvig.xml";
    atom a;
    atom_setsym(&a, gensym(name.c_str()));
    object_method_typed(x, sym("readfile"), 1, &a, nullptr);
}

// ---- the documentation window's commands

void jweb_canback(t_jweb *x, t_atom_long *flag) { jweb_history_canback(x, flag); }
void jweb_canforward(t_jweb *x, t_atom_long *flag) { jweb_history_canforward(x, flag); }

template <bool (MyWebComponent::*Can)() const> void jweb_can(t_jweb *x, t_atom_long *flag)
{
    if (!flag)
        return;
    MyWebComponent *c = first_component(x);
    *flag = c && (c->*Can)() ? 1 : 0;
}

template <void (MyWebComponent::*Do)()> void jweb_do(t_jweb *x)
{
    if (MyWebComponent *c = first_component(x))
        (c->*Do)();
}

// ---- the find bar

void jweb_showfind(t_jweb *x, t_atom_long *answer)
{
    if (answer)
        *answer = x->enablefind ? 1 : 0;
    sysmem_freeptr(x->findtext);
    x->findtext = nullptr;
}

void jweb_findtextchanged(t_jweb *x)
{
    if (!x->findmaster)
        return;
    char *text = nullptr;
    object_method(x->findmaster, sym("getfindtext"), &text);
    sysmem_freeptr(x->findtext);
    x->findtext = nullptr;
    if (text) {
        size_t n = std::strlen(text) + 1;
        x->findtext = static_cast<char *>(sysmem_newptr(static_cast<t_ptr_size>(n)));
        if (x->findtext)
            std::memcpy(x->findtext, text, n);
        sysmem_freeptr(text);
    }
}

void jweb_findnext(t_jweb *x)
{
    if (x->findtext)
        jweb_operate(x, JWEB_OP_FINDNEXT);
}

void jweb_findprev(t_jweb *x)
{
    if (x->findtext)
        jweb_operate(x, JWEB_OP_FINDPREV);
}

void jweb_finddone(t_jweb *x)
{
    if (x->findmaster)
        object_method(x->findmaster, sym("finddoneclicked"));
}

t_atom_long jweb_find_enableselectall(t_jweb *) { return 0; }

} // namespace

extern "C" {

void jweb_replace_views(t_jweb *x)
{
    if (!x || !x->components)
        return;
    for (t_atom_long i = 0; i < linklist_getsize(x->components); i++)
        if (MyWebComponent *c = MyWebComponent::fromPointer(linklist_getindex(x->components, i)))
            c->boxScreenRectChanged();
}

void jweb_resize(t_jweb *x, void *component)
{
    MyWebComponent *c = MyWebComponent::fromPointer(component);
    if (!x || !c || !c->getView())
        return;
    if (!x->autosize) {
        // The native view keeps to the part of the canvas that shows.
        c->boxScreenRectChanged();
        return;
    }
    object *view = c->getView();
    t_rect canvas = {0, 0, 0, 0}, r = {0, 0, 0, 0};
    object_method(view, sym("getvisiblecanvasrect"), &canvas);
    jbox_get_rect_for_view(&x->j_box, view, &r);
    r.width = std::max(80.0, canvas.width - r.x - x->rightmargin);
    r.height = std::max(60.0, canvas.height - r.y - x->bottommargin);
    jbox_set_rect_for_view(&x->j_box, view, &r);
}

void jweb_addviewmethods(mclass *c)
{
    auto add = [c](auto fn, const char *name) {
        class_addmethod(c, reinterpret_cast<method>(fn), name, A_CANT, 0);
    };
    add(jweb_newpatcherview, "newpatcherview");
    add(jweb_freepatcherview, "freepatcherview");
    add(jweb_patcherview_vis, "patcherview_vis");
    add(jweb_patcherview_invis, "patcherview_invis");
    add(jweb_placeagain, "patcherview_notify_locked");
    add(jweb_placeagain, "boxscreenrectchanged");
    add(jweb_paint, "paint");
    add(jweb_getdrawparams, "getdrawparams");
    add(jweb_candropfiles, "candropfiles");
    add(jweb_dropfiles, "dropfiles");
    add(jweb_acceptsdrag, "acceptsdrag_locked");
    add(jweb_acceptsdrag, "acceptsdrag_unlocked");
    add(jweb_drag_drag, "drag_drag");
    add(jweb_canback, "canback");
    add(jweb_canforward, "canforward");
    add(jweb_can<&MyWebComponent::canCut>, "cancut");
    add(jweb_can<&MyWebComponent::canCopy>, "cancopy");
    add(jweb_can<&MyWebComponent::canPaste>, "canpaste");
    add(jweb_can<&MyWebComponent::canSelectAll>, "canselectall");
    add(jweb_do<&MyWebComponent::cut>, "bcut");
    add(jweb_do<&MyWebComponent::copy>, "bcopy");
    add(jweb_do<&MyWebComponent::paste>, "bpaste");
    add(jweb_do<&MyWebComponent::selectAll>, "selectall");
    add(jweb_showfind, "showfind");
    add(jweb_findtextchanged, "findtextchanged");
    add(jweb_findnext, "findnextclicked");
    add(jweb_findnext, "findreturnkeypressed");
    add(jweb_findprev, "findprevclicked");
    add(jweb_finddone, "finddoneclicked");
    add(jweb_find_enableselectall, "find_enableselectall");
}

} // extern "C"
