// The command functions of a view that no name is bound to: most forward
// to the patcher component's editing operation of their name, the others
// toggle the view's states, reach the patcher, its controller or the
// inspector and watchpoint windows. Nothing reaches them until a view binds
// them (patcherview_addcommand).
#include "view/commands/commands_internal.h"

#include <cstring>
#include <vector>

#include "patcher/editing/controller_internal.h"
#include "patcher/jpatcher_internal.h"
#include "shell/menus/jmenu_internal.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/dispatch.h"
#include "tyx/hashtab.h"
#include "tyx/jpatcher.h"
#include "tyx/obex.h"
#include "tyx/path.h"
#include "tyx/symbols.h"
#include "view/canvas/patchercomponent.h"
#include "view/editing/encapsulation.h"
#include "view/inspector_hook.h"
#include "view/patcherview/patcherview_parts.h"
#include "view/popups/popups.h"

namespace tyx::view {

namespace {

symbol *sym(const char *s) { return gensym(s); }

PatcherComponent *pc_of(t_patcherview *x) { return x ? x->component : nullptr; }

// The view's char attribute turned the other way.
void toggle(t_patcherview *x, const char *attr)
{
    if (x)
        object_attr_setchar(x, sym(attr), object_attr_getchar(x, sym(attr)) ? 0 : 1);
}

void show_layer(t_patcherview *x, PatcherLayerComponent *(PatcherComponent::*layer)() const,
                bool on)
{
    if (PatcherComponent *pc = pc_of(x))
        if (PatcherLayerComponent *l = (pc->*layer)())
            l->setVisible(on);
}

// The object that hears a chosen context item, and the item ids offered,
// in menu order.
struct context_state {
    object *target = nullptr;
    std::vector<t_atom_long> ids;
};
context_state &context() // one menu open at a time
{
    static context_state s;
    return s;
}

} // namespace

#define TYX_VIEW_DEFINE_FORWARD(name)                                                              \
    t_max_err patcherview_##name(t_patcherview *x, symbol *, t_atom_long, atom *, atom *)          \
    {                                                                                              \
        if (PatcherComponent *pc = pc_of(x))                                                       \
            pc->menu_##name();                                                                     \
        return 0;                                                                                  \
    }
TYX_VIEW_FORWARDS(TYX_VIEW_DEFINE_FORWARD)
#undef TYX_VIEW_DEFINE_FORWARD

#define TYX_VIEW_DEFINE_NOTHING(name)                                                              \
    t_max_err patcherview_##name(t_patcherview *, symbol *, t_atom_long, atom *, atom *)           \
    {                                                                                              \
        return 0;                                                                                  \
    }
TYX_VIEW_NOTHINGS(TYX_VIEW_DEFINE_NOTHING)
#undef TYX_VIEW_DEFINE_NOTHING

// ---- the layers

t_max_err patcherview_showforeground(t_patcherview *x, symbol *, t_atom_long, atom *, atom *)
{
    show_layer(x, &PatcherComponent::getForegroundLayer, true);
    return 0;
}
t_max_err patcherview_hideforeground(t_patcherview *x, symbol *, t_atom_long, atom *, atom *)
{
    show_layer(x, &PatcherComponent::getForegroundLayer, false);
    return 0;
}
t_max_err patcherview_showbackground(t_patcherview *x, symbol *, t_atom_long, atom *, atom *)
{
    show_layer(x, &PatcherComponent::getBackgroundLayer, true);
    return 0;
}
t_max_err patcherview_hidebackground(t_patcherview *x, symbol *, t_atom_long, atom *, atom *)
{
    show_layer(x, &PatcherComponent::getBackgroundLayer, false);
    return 0;
}
// The short names of the layer menu show one layer alone.
t_max_err patcherview_showfg(t_patcherview *x, symbol *, t_atom_long, atom *, atom *)
{
    show_layer(x, &PatcherComponent::getForegroundLayer, true);
    show_layer(x, &PatcherComponent::getBackgroundLayer, false);
    return 0;
}
t_max_err patcherview_showbg(t_patcherview *x, symbol *, t_atom_long, atom *, atom *)
{
    show_layer(x, &PatcherComponent::getBackgroundLayer, true);
    show_layer(x, &PatcherComponent::getForegroundLayer, false);
    return 0;
}
t_max_err patcherview_showobjectconnections(t_patcherview *x, symbol *, t_atom_long, atom *, atom *)
{
    show_layer(x, &PatcherComponent::getCordsLayer, true);
    return 0;
}
t_max_err patcherview_hideobjectconnections(t_patcherview *x, symbol *, t_atom_long, atom *, atom *)
{
    show_layer(x, &PatcherComponent::getCordsLayer, false);
    return 0;
}
t_max_err patcherview_lockbg(t_patcherview *x, symbol *, t_atom_long, atom *, atom *)
{
    if (x && x->patcher)
        object_attr_setchar(x->patcher, sym("bglocked"),
                            object_attr_getchar(x->patcher, sym("bglocked")) ? 0 : 1);
    return 0;
}

// ---- their own behaviour

t_max_err patcherview_addwiretap(t_patcherview *x, symbol *, t_atom_long, atom *, atom *)
{
    if (PatcherComponent *pc = pc_of(x))
        pc->menu_addwiretap(1);
    return 0;
}

t_max_err patcherview_addbreakpoint(t_patcherview *x, symbol *, t_atom_long, atom *, atom *)
{
    if (PatcherComponent *pc = pc_of(x))
        pc->menu_addwiretap(2);
    return 0;
}

void patcherview_font(t_patcherview *x, short size, short face)
{
    if (PatcherComponent *pc = pc_of(x))
        pc->menu_font(size, face);
}

void patcherview_wcolor(t_patcherview *x, short index)
{
    if (PatcherComponent *pc = pc_of(x))
        pc->menu_wcolor(index);
}

void patcherview_dialog(t_patcherview *x, symbol *s)
{
    if (PatcherComponent *pc = pc_of(x))
        pc->menu_dialog(s == sym("wobjectname") ? 1 : 0);
}

void patcherview_prototype(t_patcherview *x, symbol *, t_atom_long argc, atom *argv)
{
    PatcherComponent *pc = pc_of(x);
    if (pc && argc > 0 && argv && argv[0].a_type == A_SYM)
        pc->menu_prototype(atom_getsym(argv));
}

// The chosen clipping is item argv[1] of the clippings enumeration.
void patcherview_pastefrom(t_patcherview *x, symbol *, t_atom_long argc, atom *argv)
{
    PatcherComponent *pc = pc_of(x);
    auto *files = reinterpret_cast<hashtab *>(sym("__clippings_hashtab__")->s_thing);
    if (!pc || !files || argc < 2 || !argv || argv[1].a_type != A_LONG)
        return;
    char name[TYX_FILENAME_CHARS] = "";
    t_atom_long type = 0;
    int16_t path = 0;
    if (jmenu_enumerate_getfile(files, atom_getlong(argv + 1), &type, name, &path, nullptr) == 0)
        pc->menu_pastefrom(name);
}

void patcherview_listboxcontext(t_patcherview *x, t_jmenu *menu, _jcommand *command)
{
    if (PatcherComponent *pc = pc_of(x))
        pc->listboxcontext(menu, command);
}

void patcherview_setcontexttarget(t_patcherview *, object *target, t_atom_long count,
                                  const t_atom_long *ids)
{
    context().target = target;
    context().ids.assign(ids, ids + (ids && count > 0 ? count : 0));
}

// The target hears the chosen item's position (from 1) among those
// offered; then the menu is done with.
void patcherview_clientcontext(t_patcherview *, symbol *, t_atom_long argc, atom *argv)
{
    context_state &c = context();
    if (!c.target)
        return;
    if (argc >= 2 && argv && argv[1].a_type == A_LONG) {
        t_atom_long id = atom_getlong(argv + 1);
        for (size_t i = 0; i < c.ids.size(); ++i)
            if (c.ids[i] == id && zgetfn(c.target, sym("contextmenu"))) {
                object_method(c.target, sym("contextmenu"),
                              reinterpret_cast<void *>(static_cast<intptr_t>(i + 1)), c.ids.data());
                break;
            }
    }
    c = context_state();
}

t_max_err patcherview_allowmod(t_patcherview *x, symbol *, t_atom_long, atom *, atom *)
{
    if (!x || !x->patcher)
        return 0;
    object_method(x->patcher, sym("allowmod"));
    patcherview_updatetitle(x);
    return 0;
}

t_max_err patcherview_presentation(t_patcherview *x, symbol *, t_atom_long, atom *, atom *)
{
    toggle(x, "presentation");
    return 0;
}

t_max_err patcherview_grid(t_patcherview *x, symbol *, t_atom_long, atom *, atom *)
{
    toggle(x, "grid");
    return 0;
}

t_max_err patcherview_snaptogrid(t_patcherview *x, symbol *, t_atom_long, atom *, atom *)
{
    toggle(x, "gridsnap");
    return 0;
}

t_max_err patcherview_showtoolbar(t_patcherview *x, symbol *, t_atom_long, atom *, atom *)
{
    toggle(x, "toolbarvisible");
    return 0;
}

t_max_err patcherview_copyjundo(t_patcherview *x, symbol *, t_atom_long, atom *, atom *)
{
    if (PatcherComponent *pc = pc_of(x))
        if (pc->getPatcherController())
            jpatchercontroller_copyjundo(
                reinterpret_cast<t_jpatchercontroller *>(pc->getPatcherController()));
    return 0;
}

// The inspector of the patcher itself, made by class name (nothing while
// the data views' class does not exist).
t_max_err patcherview_patcherinspector(t_patcherview *x, symbol *, t_atom_long, atom *, atom *)
{
    if (x && x->patcher)
        object_new(sym("nobox"), sym("singleinspector"), x->patcher);
    return 0;
}

// The shared inspector window on the objects, editing their scripting
// names for "nameinspector".
void patcherview_inspector(t_patcherview *x, symbol *s, t_atom_long argc, atom *argv)
{
    if (x && s)
        inspector_open(&x->ob, s, argc, argv);
}

// The class menu of the box given first (an object atom).
void patcherview_objectlist(t_patcherview *x, symbol *, t_atom_long argc, atom *argv)
{
    if (x && argc >= 1 && argv && atom_getobj(argv))
        jbox_objectlist_show(static_cast<object *>(atom_getobj(argv)), &x->ob);
}

t_max_err patcherview_listfiles(t_patcherview *x, symbol *, t_atom_long, atom *, atom *)
{
    if (x && x->patcher && zgetfn(x->patcher, sym("listfiles")))
        object_method(x->patcher, sym("listfiles"));
    return 0;
}

t_max_err patcherview_collectfiles(t_patcherview *x, symbol *, t_atom_long, atom *, atom *)
{
    if (x && x->patcher && zgetfn(x->patcher, sym("collectfiles")))
        object_method(x->patcher, sym("collectfiles"));
    return 0;
}

// The Watchpoints window, which the table windows publish through the
// symbol "tapcontroller_show" (nothing while they have not started).
t_max_err patcherview_showwiretaps(t_patcherview *, symbol *, t_atom_long, atom *, atom *)
{
    if (object *thing = sym("tapcontroller_show")->s_thing)
        reinterpret_cast<void (*)()>(thing)();
    return 0;
}

// An unlocked view's selection moves into a subpatcher box and back; a
// locked view (every view the application makes) does nothing.
t_max_err patcherview_encapsulate(t_patcherview *x, symbol *, t_atom_long, atom *, atom *)
{
    if (PatcherComponent *pc = pc_of(x); pc && !x->locked)
        menu_encapsulate(pc);
    return 0;
}

t_max_err patcherview_deencapsulate(t_patcherview *x, symbol *, t_atom_long, atom *, atom *)
{
    if (PatcherComponent *pc = pc_of(x); pc && !x->locked)
        menu_deencapsulate(pc);
    return 0;
}

} // namespace tyx::view
