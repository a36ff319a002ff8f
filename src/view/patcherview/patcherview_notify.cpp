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
#include "view/box/boxcomponent.h"
#include "view/overlay/patcheroverlays.h"
#include "view/canvas/patchercomponent.h"
#include "view/frame/patcherframe.h"
#include "view/patcherview/patcherview_notices.h"
#include "view/patcherview/patcherview_parts.h"

namespace {

// Routes the model's messages into one view: the patcher's, box and cord notifications arrive as
// atoms, are checked and decoded, and end as calls on x->component or on the view itself. A view
// may have no component, and then the box and cord notices are dropped while some patcher notices
// still act on the view. The box accessors find a box's piece through the same component. The two
// registration functions at the end tie all these handlers to their selectors.
symbol *sym(const char *s) { return gensym(s); }

// Clients are sent the attribute object, not its name or value, so they read the new value
// themselves. An attribute the lookup does not find is announced to nobody.
void announce(t_patcherview *x, const char *attr)
{
    if (void *a = object_attr_get(x, sym(attr)))
        object_notify(x, sym("attr_modified"), a);
}

// The same name is read on the patcher and set on the view, so both classes must spell the
// attribute alike. Going through the attribute call, not the field, leaves the setting to the
// view's own attribute.
void copy_flag(t_patcherview *x, const char *name)
{
    if (x->patcher)
        object_attr_setchar(x, sym(name), object_attr_getchar(x->patcher, sym(name)));
}

// The kind is compared by its text, one branch at a time, and each branch tests for the component
// or the window it needs. An unlisted kind falls through to the end. The view itself must not be
// null.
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
        // The component hears of the patcher's end while the view still exists. The other order
        // would read pc's view after it was freed.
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
        // The window object is told first and the title announced after it, so clients that read
        // the title in answer do so after the window has handled the change.
        if (x->wind)
            object_method(x->wind, sym("imbed"));
        tyx::view::patcherview_updatetitle(x);
    } else if (k == "unimbed") {
        if (x->wind)
            object_method(x->wind, sym("unimbed"));
    } else if (k == "toolbarvisible" || k == "enablehscroll" || k == "enablevscroll") {
        // The notice's name doubles as the attribute's name: "enablehscroll" copies the patcher's
        // enablehscroll to the view's.
        copy_flag(x, kind->s_name);
    } else if (k == "obtrusiveerror") {
        tyx::view::patcherframe_updateobtrusiveerrors(x);
    }
    // "filepath" and the other kinds change nothing.
}

// Setting the queue element only asks for the find query to run later. Several boxes made or freed
// in one go therefore need not cost a query each.
void view_updatefind(t_patcherview *x)
{
    if (x && x->findqelem)
        qelem_set(x->findqelem);
}

// A box notification: one call of the patcher component by its kind.
void view_boxnotify(t_patcherview *x, symbol *, t_atom_long argc, atom *argv)
{
    using tyx::view::box_notice;
    // Stays null when the atoms are malformed, but the kind is then none and the switch is not
    // reached. Past the test below, b is a box that is not null.
    object *b = nullptr;
    box_notice k = tyx::view::box_notice_decode(argc, argv, &b);
    tyx::view::PatcherComponent *pc = x->component;
    if (k == box_notice::none || !pc)
        return;
    switch (k) {
    case box_notice::patching_rect:
        pc->boxnotify_rect(b);
        break;
    case box_notice::hidden:
        pc->boxnotify_hidden(b);
        break;
    // A changed scripting name alters nothing the component is told of. These cases are listed so
    // that the switch names each kind of the enum.
    case box_notice::varname_set:
    case box_notice::varname_unset:
    case box_notice::none:
        break;
    case box_notice::canhilite:
        pc->boxnotify_canhilite(b);
        break;
    case box_notice::background:
        pc->boxnotify_background(b);
        break;
    case box_notice::ignoreclick:
        pc->boxnotify_ignoreclick(b);
        break;
    case box_notice::newobject:
        // The component makes its piece before the find query is asked for. Both a new box and a
        // freed one can change what a search finds, so both ask for it.
        pc->boxnotify_newobject(b);
        view_updatefind(x);
        break;
    case box_notice::free:
        pc->boxnotify_free(b);
        view_updatefind(x);
        break;
    case box_notice::redraw:
        pc->boxnotify_redraw(b);
        break;
    case box_notice::redrawcontents:
        pc->boxnotify_redrawcontents(b);
        break;
    case box_notice::color:
        pc->boxnotify_color(b);
        break;
    case box_notice::textmargins:
        pc->boxnotify_textmargins(b);
        break;
    case box_notice::grabfocus:
        pc->boxnotify_grabfocus(b);
        break;
    case box_notice::zorder:
        pc->boxnotify_zorder(b);
        break;
    case box_notice::outline:
        pc->boxnotify_outline(b);
        break;
    case box_notice::fontchanged:
        pc->boxnotify_fontchanged(b);
        break;
    case box_notice::inletoutlet:
        pc->boxnotify_inletoutlet(b);
        break;
    case box_notice::presentation_rect:
        pc->boxnotify_presentation_rect(b);
        break;
    case box_notice::presentation:
        pc->boxnotify_presentation(b);
        break;
    case box_notice::opaque:
        pc->boxnotify_opaque(b);
        break;
    case box_notice::useimagebuffer:
        pc->boxnotify_useimagebuffer(b);
        break;
    case box_notice::annotation:
        pc->boxnotify_annotation(b);
        break;
    // The eight text kinds share one call, which is given only the box. The component is not told
    // which of them changed.
    case box_notice::textchanged:
    case box_notice::textcolor:
    case box_notice::readonly:
    case box_notice::wordwrap:
    case box_notice::useellipsis:
    case box_notice::autoscroll:
    case box_notice::wantsreturn:
    case box_notice::wantstab:
        pc->boxnotify_text(b);
        break;
    case box_notice::showcaption:
        pc->boxnotify_showcaption(b);
        break;
    case box_notice::hidecaption:
        pc->boxnotify_hidecaption(b);
        break;
    }
}

// A cord notification: one call of the patcher component by its kind.
void view_linenotify(t_patcherview *x, symbol *, t_atom_long argc, atom *argv)
{
    using tyx::view::line_notice;
    // Unlike a box, a cord may be null past the test below: a second atom that is no object still
    // gives a valid kind, and the component's calls then receive null.
    object *cord = nullptr;
    line_notice k = tyx::view::line_notice_decode(argc, argv, &cord);
    tyx::view::PatcherComponent *pc = x->component;
    if (!pc || k == line_notice::none)
        return;
    switch (k) {
    case line_notice::none:
        break;
    case line_notice::newobject:
        pc->linenotify_newobject(cord);
        break;
    // The overlay must let go of the cord while its piece is still there, so freeingLine comes
    // before linenotify_free.
    case line_notice::free:
        // A cord going ends its probe first.
        pc->getOverlays().freeingLine(cord);
        pc->linenotify_free(cord);
        break;
    case line_notice::hidden:
        pc->linenotify_hidden(cord);
        break;
    case line_notice::linechanged:
        pc->linenotify_linechanged(cord);
        break;
    case line_notice::color:
        pc->linenotify_color(cord);
        break;
    case line_notice::addwiretap:
        pc->linenotify_addwiretap(cord);
        break;
    case line_notice::removewiretap:
        pc->linenotify_removewiretap(cord);
        break;
    case line_notice::pulsate:
        pc->linenotify_pulsate(cord);
        break;
    }
}

void view_resizenotify(t_patcherview *x) { announce(x, "rect"); }
void view_visiblecanvasrectnotify(t_patcherview *x) { announce(x, "visiblecanvasrect"); }

// The piece of a box in this view ("boxcomponent" answers it and puts it
// in *out), and the child a box gives it.
void *view_boxcomponent(t_patcherview *x, object *box, juce::Component **out)
{
    // Null for a null view, a view without a component or a null box. The lookup is made only when
    // all three are there.
    tyx::view::BoxComponent *c =
        x && x->component && box ? x->component->boxComponentFromBox(box) : nullptr;
    if (out)
        *out = c;
    // The answer is the BoxComponent's own address, while *out holds it as a juce::Component. A
    // caller that takes the untyped answer must cast it back to BoxComponent.
    return c;
}

// Null can mean two things here: the box has no piece in this view, or its piece holds no child. A
// caller that must tell them apart asks "boxcomponent" too.
void *view_getcontainedcomponent(t_patcherview *x, object *box, juce::Component **out)
{
    tyx::view::BoxComponent *c =
        x && x->component && box ? x->component->boxComponentFromBox(box) : nullptr;
    juce::Component *child = c ? c->getContainedComponent() : nullptr;
    if (out)
        *out = child;
    return child;
}

void view_setcontainedcomponent(t_patcherview *x, object *box, juce::Component *child)
{
    tyx::view::BoxComponent *c =
        x && x->component && box ? x->component->boxComponentFromBox(box) : nullptr;
    // A box without a piece here takes no child: its caller keeps it.
    if (c)
        c->setContainedComponent(child);
}

// The box layers of a box's piece: 0 for a box without one here.
void *view_getboxlayer(t_patcherview *x, object *box, symbol *name)
{
    tyx::view::BoxComponent *c =
        x && x->component && box ? x->component->boxComponentFromBox(box) : nullptr;
    return c ? c->getLayer(name, true) : nullptr;
}

void *view_invalidateboxlayer(t_patcherview *x, object *box, symbol *name)
{
    tyx::view::BoxComponent *c =
        x && x->component && box ? x->component->boxComponentFromBox(box) : nullptr;
    // Without a piece the error is -1; with one, the layer call's own error is passed on. The
    // piece is repainted in either outcome of that call.
    t_max_err err = c ? c->invalidateLayer(name) : -1;
    if (c)
        c->repaint();
    // The error is widened to pointer size so that it fits the untyped method result: -1 comes
    // back as a pointer with all bits set, and the caller narrows it again.
    return reinterpret_cast<void *>(static_cast<intptr_t>(err));
}

void *view_invalidateallboxlayers(t_patcherview *x, object *box)
{
    tyx::view::BoxComponent *c =
        x && x->component && box ? x->component->boxComponentFromBox(box) : nullptr;
    if (!c)
        return reinterpret_cast<void *>(static_cast<intptr_t>(-1));
    // Layers are marked stale before the repaint is asked for, so that the next paint finds them
    // invalid and does not show the old drawing.
    c->invalidateAllLayers();
    c->repaint();
    // Null read as a number is 0, which sets this apart from the -1 of a box without a piece.
    return nullptr;
}

// Unlike the invalidating calls, this one asks for no repaint. A caller that wants the change on
// screen at once has to ask for it.
void *view_removeboxlayer(t_patcherview *x, object *box, symbol *name)
{
    tyx::view::BoxComponent *c =
        x && x->component && box ? x->component->boxComponentFromBox(box) : nullptr;
    t_max_err err = c ? c->removeLayer(name) : -1;
    return reinterpret_cast<void *>(static_cast<intptr_t>(err));
}

} // namespace

namespace tyx::view {

// Only announces the attribute: no title is computed or stored here, and clients fetch it
// themselves.
void patcherview_updatetitle(t_patcherview *x) { announce(x, "title"); }

// Reaches the same component call as the "newobject" notice but skips the atoms, and does not ask
// for a new find query. The view must not be null.
void patcherview_boxnewobject(t_patcherview *x, object *box)
{
    if (x->component)
        x->component->boxnotify_newobject(box);
}

// The direct way for a cord, with the same component call as its "newobject" notice. A view
// without a component ignores it.
void patcherview_linenewobject(t_patcherview *x, object *cord)
{
    if (x->component)
        x->component->linenotify_newobject(cord);
}

// A_CANT marks methods called from C with untyped arguments. Nothing checks those, so a changed
// signature above must be followed by each of its callers.
void patcherview_addboxmethods(mclass *c)
{
    class_addmethod(c, TYX_METHOD(view_boxcomponent), "boxcomponent", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(view_setcontainedcomponent), "setcontainedcomponent", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(view_getcontainedcomponent), "getcontainedcomponent", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(view_getboxlayer), "getboxlayer", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(view_invalidateboxlayer), "invalidateboxlayer", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(view_invalidateallboxlayers), "invalidateallboxlayers", A_CANT,
                    0);
    class_addmethod(c, TYX_METHOD(view_removeboxlayer), "removeboxlayer", A_CANT, 0);
}

// The first three take a selector and atoms, which is why they are A_GIMME and check their
// arguments themselves. The rest get the view alone and are A_CANT.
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
