// The enablers of a view that no command name is bound to: each answers
// whether its command could run now, from the view's states, the patcher
// and the selection summary, and some mark, invert or rename their menu
// item through the menu commands.
#include "view/commands/commands_internal.h"

#include <cstdio>
#include <string>
#include <vector>

#include "patcher/accessors_internal.h"
#include "patcher/editing/clipboard_internal.h"
#include "patcher/editing/controller_internal.h"
#include "patcher/jpatcher_internal.h"
#include "shell/fontpanel/fontpanel_internal.h"
#include "shell/menus/command_internal.h"
#include "shell/menus/jmenu_internal.h"
#include "shell/options_internal.h"
#include "tyx/attr.h"
#include "tyx/jbox.h"
#include "tyx/jmenu.h"
#include "tyx/jpatchline.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"
#include "view/box/boxcomponent.h"
#include "view/canvas/patchercomponent.h"
#include "view/canvas/patcherediting.h"
#include "view/commands/selected.h"
#include "view/commands/selectioninfo.h"
#include "view/patcherview/patcherview_geometry.h"

namespace tyx::view {

namespace {

// Symbols are compared here by address, as in s == sym("snaptogrid"), so a name has to go through
// gensym before it can be tested or passed on.
symbol *sym(const char *s) { return gensym(s); }

// Null both for a null view and for a view without a component, so a caller has a single pointer
// to test.
PatcherComponent *pc_of(t_patcherview *x) { return x ? x->component : nullptr; }

// Takes a fresh summary on each call. With no component the counts stay at zero, so an enabler
// that asks for a count above zero answers 0 without a check of its own.
_pvselinfo info_of(t_patcherview *x)
{
    _pvselinfo info{};
    // Set before the component fills the summary, so that without a component the index reads -1
    // and not the zero of the initializer.
    info.colorindex = -1;
    if (PatcherComponent *pc = pc_of(x))
        pc->menu_selectioninfo(&info);
    return info;
}

t_jpatcher *patcher_of(t_patcherview *x)
{
    return x ? reinterpret_cast<t_jpatcher *>(x->patcher) : nullptr;
}

// The bool parameter also folds a masked bit or a count to exactly 1, which is why a flag test can
// be passed in directly.
t_atom_long yes(bool b) { return b ? 1 : 0; }

// Changes the menu item of the command and not the answer, so an enabler can mark its item and
// still return 0.
void mark(symbol *s, bool on) { jmenu_command_setstate(s, static_cast<int16_t>(on ? 1 : 0)); }

// Undo and redo: the box being edited, else the focused box in a locked
// view, else the controller (with the item's text).
t_atom_long undo_or_redo(t_patcherview *x, symbol *s, bool undo)
{
    PatcherComponent *pc = pc_of(x);
    if (!pc)
        return 0;
    // Text editing comes before the lock test, so an edited box answers from its own undo state
    // whatever the view's lock says.
    if (BoxComponent *e = pc->getCurrentEditBox())
        return yes(undo ? e->canUndoTextEditing() : e->canRedoTextEditing());
    // Answers 1 only if the focused box's object has a method for the selector; with no focused
    // box it is 0.
    if (x->locked)
        return patcherview_checklockedmenu(x, sym(undo ? "bundo" : "bredo"));
    patcherview_undo_settext(x, s, sym(undo ? "canundo" : "canredo"),
                             sym(undo ? "topundoname" : "topredoname"));
    return 0;
}

// The items the fill adds to each menu of the command, its old ones
// cleared first.
template <class Fill> t_atom_long refill(_jcommand *c, Fill fill)
{
    if (!c || !c->menus)
        return 0;
    // The loop walks a copy, so clearing or filling a menu cannot disturb the iteration if it
    // changes the command's own list.
    std::vector<t_jmenu *> menus = *c->menus;
    t_atom_long items = 0;
    for (t_jmenu *m : menus) {
        jmenu_clearenums(m, c);
        // Counted after the old items are cleared, so the difference is what fill added. Two menus
        // that gain three items each give 6; a menu with no entry list counts as 0.
        size_t before = m->entries ? m->entries->size() : 0;
        fill(m);
        size_t after = m->entries ? m->entries->size() : 0;
        items += static_cast<t_atom_long>(after - before);
    }
    return items;
}

// Cords between two selected boxes, one end at port 0.
bool a_cord_at_port0_between_selected(PatcherComponent &pc)
{
    SelectedObjects boxes(pc, SelectedObjects::Boxes);
    // A cord between two different boxes needs both of them selected, so a smaller selection is
    // answered without walking the patcher's cords.
    if (boxes.count < 2)
        return false;
    auto selected = [&](object *b) {
        for (t_atom_long i = 0; i < boxes.count; ++i)
            if (boxes.at(i) == b)
                return true;
        return false;
    };
    auto *p = reinterpret_cast<t_jpatcher *>(pc.getPatcher());
    for (void *l : linklist_items(p->lines)) {
        auto *cord = static_cast<object *>(l);
        // Both ends must be selected, and one port 0 is enough: outlet 2 to inlet 0 counts, outlet
        // 1 to inlet 1 does not.
        if (selected(jpatchline_get_box1(cord)) && selected(jpatchline_get_box2(cord)) &&
            (jpatchline_get_outletnum(cord) == 0 || jpatchline_get_inletnum(cord) == 0))
            return true;
    }
    return false;
}

} // namespace

// Sets the item's text from the command's label and the name of the controller's top step. The two
// symbols are tested separately, and a value other than "canundo" or "topundoname" means redo, so
// a caller must pass both for the same direction.
void patcherview_undo_settext(t_patcherview *x, symbol *command, symbol *can, symbol *name)
{
    _jcommand *c = command ? jcommand_lookup(command) : nullptr;
    PatcherComponent *pc = pc_of(x);
    if (!c || !pc)
        return;
    auto *controller = reinterpret_cast<t_jpatchercontroller *>(pc->getPatcherController());
    const char *label = c->label ? c->label->s_name : "";
    bool can_step = controller && (can == sym("canundo") ? jpatchercontroller_canundo(controller)
                                                         : jpatchercontroller_canredo(controller));
    const char *step = nullptr;
    // The name is asked for only when the controller can take the step; otherwise step stays null
    // and the plain label is used.
    if (can_step)
        step = name == sym("topundoname") ? jpatchercontroller_topundoname(controller)
                                          : jpatchercontroller_topredoname(controller);
    // With the label "Undo" and a step named "Move" the item reads "Undo Move". A null or empty
    // name puts the bare label back, so the name of an earlier step does not linger.
    if (step && *step)
        jmenu_command_settext(command, (std::string(label) + " " + step).c_str());
    else
        jmenu_command_settext(command, label);
}

t_atom_long patcherview_always_enable(t_patcherview *, symbol *) { return 1; }

// Reads the view without a null test, as several enablers below do; patcherview_updatecommand
// turns a null view away before it asks the enabler table.
t_atom_long patcherview_unlocked_enable(t_patcherview *x, symbol *) { return yes(!x->locked); }

t_atom_long patcherview_undo_enable(t_patcherview *x, symbol *s)
{
    return undo_or_redo(x, s, true);
}

t_atom_long patcherview_redo_enable(t_patcherview *x, symbol *s)
{
    return undo_or_redo(x, s, false);
}

// No clipboard of this platform holds a picture.
t_atom_long patcherview_pastepic_enable(t_patcherview *x, symbol *)
{
    if (x->locked)
        return patcherview_checklockedmenu(x, sym("bpastepic"));
    return yes(jclipboard_datatypes() & patcher::clipboard_picture);
}

// Returns the number of selected boxes, not just 0 or 1, so callers should test for nonzero.
t_atom_long patcherview_boxselect_enable(t_patcherview *x, symbol *)
{
    PatcherComponent *pc = pc_of(x);
    return pc ? pc->boxselectcount() : 0;
}

t_atom_long patcherview_nameobject_enable(t_patcherview *x, symbol *)
{
    PatcherComponent *pc = pc_of(x);
    return yes(pc && pc->boxselectcount() == 1);
}

t_atom_long patcherview_saveprototype_enable(t_patcherview *x, symbol *s)
{
    return patcherview_nameobject_enable(x, s);
}

t_atom_long patcherview_save_enable(t_patcherview *x, symbol *)
{
    t_jpatcher *p = patcher_of(x);
    return yes(p && p->cansave && !p->collective);
}

t_atom_long patcherview_saveas_enable(t_patcherview *x, symbol *s)
{
    return patcherview_save_enable(x, s);
}

t_atom_long patcherview_edit_enable(t_patcherview *x, symbol *s)
{
    // Marked while the view is unlocked, and set before the tests below so that the mark follows
    // the lock even when the command is refused.
    mark(s, !x->locked);
    t_jpatcher *p = patcher_of(x);
    if (!p || p->noedit)
        return 0;
    // The view must sit in a window of class "jwind"; a view with no window answers 0.
    return yes(x->wind && object_classname(x->wind) == sym("jwind"));
}

t_atom_long patcherview_presentation_enable(t_patcherview *x, symbol *s)
{
    mark(s, x->presentation != 0);
    return 1;
}

t_atom_long patcherview_grid_enable(t_patcherview *x, symbol *s)
{
    // One enabler serves two commands: under the name "snaptogrid" the mark shows gridsnap, under
    // another name it shows grid. The answer depends on the lock alone.
    mark(s, s == sym("snaptogrid") ? x->gridsnap != 0 : x->grid != 0);
    return yes(!x->locked);
}

t_atom_long patcherview_alignconnections_enable(t_patcherview *x, symbol *)
{
    PatcherComponent *pc = pc_of(x);
    if (!pc || x->presentation)
        return 0;
    return yes(a_cord_at_port0_between_selected(*pc));
}

t_atom_long patcherview_find_enable(t_patcherview *x, symbol *)
{
    // A locked view can still search when its findmaster is set.
    return yes(!x->locked || x->findmaster);
}

t_atom_long patcherview_findnext_enable(t_patcherview *x, symbol *s)
{
    return yes(patcherview_find_enable(x, s) && x->findshown && x->matchcount > 0);
}

t_atom_long patcherview_connections_enable(t_patcherview *x, symbol *s)
{
    PatcherComponent *pc = pc_of(x);
    if (!pc || x->locked || x->presentation)
        return 0;
    // Reached only past the guards, so a locked view or one in presentation leaves the item's
    // wording as it last was.
    jmenu_command_invert(s, static_cast<int16_t>(pc->getConnectionsVisible() ? 1 : 0));
    return 1;
}

t_atom_long patcherview_foreground_enable(t_patcherview *x, symbol *s)
{
    PatcherComponent *pc = pc_of(x);
    if (!pc || x->locked)
        return 0;
    jmenu_command_invert(s, static_cast<int16_t>(pc->getForegroundLayer()->isVisible()));
    return 1;
}

t_atom_long patcherview_background_enable(t_patcherview *x, symbol *s)
{
    PatcherComponent *pc = pc_of(x);
    if (!pc || x->locked)
        return 0;
    jmenu_command_invert(s, static_cast<int16_t>(pc->getBackgroundLayer()->isVisible()));
    return 1;
}

t_atom_long patcherview_fontpanel_enable(t_patcherview *x, symbol *s)
{
    if (x->locked)
        return 0;
    jmenu_command_invert(s, static_cast<int16_t>(fontpanel_isvisible() ? 1 : 0));
    return 1;
}

t_atom_long patcherview_lockbg_enable(t_patcherview *x, symbol *s)
{
    t_jpatcher *p = patcher_of(x);
    mark(s, p && p->bglocked);
    return yes(!x->locked);
}

t_atom_long patcherview_initialposition_enable(t_patcherview *x, symbol *s)
{
    // Both start at zero, so a value the call does not write leaves the command disabled or
    // unmarked.
    t_atom_long enabled = 0, marked = 0;
    patcherview_initialposition_info(x, &enabled, &marked);
    mark(s, marked != 0);
    return enabled;
}

// One object in patcher form: the clipboard's patcher with one box.
t_atom_long patcherview_pastereplace_enable(t_patcherview *x, symbol *)
{
    PatcherComponent *pc = pc_of(x);
    if (!pc || pc->boxselectcount() == 0)
        return 0;
    // The selection and the clipboard's data types are tested first, which avoids building a
    // patcher from the clipboard when the answer is already 0.
    if (!(jclipboard_datatypes() & patcher::clipboard_patcher))
        return 0;
    auto *clip = static_cast<object *>(object_new(sym("nobox"), sym("clipboard")));
    if (!clip)
        return 0;
    // The count must be read before the temporary patcher is freed. It is built anew on each
    // query, so this enabler costs more than its neighbours.
    auto n = reinterpret_cast<intptr_t>(object_method(clip, sym("objectcount")));
    object_free(clip);
    return yes(n == 1);
}

// Marked while the scaling frame is open in that mode.
static int scale_mode(PatcherComponent *pc)
{
    // Without a component or its editing helper the result is -1, which equals neither mode tested
    // below, so neither item is marked.
    return pc && pc->getEditing() ? pc->getEditing()->getScaleToolMode() : -1;
}

t_atom_long patcherview_scale_enable(t_patcherview *x, symbol *s)
{
    PatcherComponent *pc = pc_of(x);
    mark(s, scale_mode(pc) == 1);
    return yes(pc && pc->boxselectcount() >= 1);
}

t_atom_long patcherview_scalespace_enable(t_patcherview *x, symbol *s)
{
    PatcherComponent *pc = pc_of(x);
    mark(s, scale_mode(pc) == 0);
    // Mode 0 needs two boxes where mode 1 is content with one: a single selected box enables
    // patcherview_scale_enable but not this.
    return yes(pc && pc->boxselectcount() >= 2);
}

t_atom_long patcherview_zoomin_enable(t_patcherview *x, symbol *)
{
    PatcherComponent *pc = pc_of(x);
    // The limit is strict: at a factor of 10 the command is off, at 9.9 it is still on.
    return yes(pc && pc->getZoomFactor() < 10);
}

t_atom_long patcherview_zoomout_enable(t_patcherview *x, symbol *)
{
    PatcherComponent *pc = pc_of(x);
    return yes(pc && pc->getZoomFactor() > 0.1);
}

t_atom_long patcherview_showat100percent_enable(t_patcherview *x, symbol *)
{
    PatcherComponent *pc = pc_of(x);
    return yes(pc && pc->getZoomFactor() != 1);
}

t_atom_long patcherview_pastefrom_enable(t_patcherview *x, symbol *)
{
    if (x->locked)
        return 0;
    // Enables the item under the fixed name "pastefrom", whatever symbol the query came with.
    jmenu_command_enable(sym("pastefrom"), 1);
    return 1;
}

// The selected box's own context items make the submenu.
t_atom_long patcherview_clientcontext_enable(t_patcherview *x, symbol *s)
{
    PatcherComponent *pc = pc_of(x);
    bool one = pc && pc->boxselectcount() == 1;
    // Refilling runs even when the selection is not a single box: the old items are cleared,
    // nothing is added, and the total of 0 disables the command.
    return yes(refill(jcommand_lookup(s), [&](t_jmenu *m) {
                   if (one)
                       pc->listboxcontext(m, jcommand_lookup(s));
               }) > 0);
}

t_atom_long patcherview_allowmod_enable(t_patcherview *x, symbol *)
{
    t_jpatcher *p = patcher_of(x);
    return yes(p && p->noedit && p->path <= 0);
}

t_atom_long patcherview_prototype_enable(t_patcherview *x, symbol *s)
{
    PatcherComponent *pc = pc_of(x);
    bool some = pc && pc->boxselectcount() > 0;
    return yes(refill(jcommand_lookup(s), [&](t_jmenu *m) {
                   if (some)
                       pc->menu_listprototypes(m, jcommand_lookup(s));
               }) > 0);
}

t_atom_long patcherview_showtoolbar_enable(t_patcherview *x, symbol *s)
{
    // A toolbar with no name counts as none, and the mark is then left untouched.
    if (!x->toolbarid || !*x->toolbarid->s_name)
        return 0;
    mark(s, x->toolbarvisible != 0);
    return 1;
}

// Every watchpoint of the run, as the table windows count them.
t_atom_long patcherview_removeallwiretaps_enable(t_patcherview *, symbol *)
{
    // The count function is optional; without one the answer is 0. With one, the answer is the
    // count itself.
    auto count = options_getwatchpoints().count;
    return count ? count() : 0;
}

t_atom_long patcherview_exportimage_enable(t_patcherview *x, symbol *)
{
    t_jpatcher *p = patcher_of(x);
    return p ? jpatcher_getcount(p) : 0;
}

t_atom_long patcherview_helpitem_enable(t_patcherview *x, symbol *s, const char *label)
{
    PatcherComponent *pc = pc_of(x);
    if (!pc)
        return 0;
    SelectedObjects boxes(*pc, SelectedObjects::Boxes);
    char text[512];
    // A single selected box of class "dial" gives "Open dial Help"; none or several give "Help on
    // Selected Object". The command is enabled in both cases, and snprintf cuts a longer text to
    // fit the buffer.
    if (boxes.count == 1) {
        object *o = box_object(reinterpret_cast<t_jbox *>(boxes.at(0)));
        std::snprintf(text, sizeof text, "Open %s %s", object_classname(o)->s_name, label);
    } else {
        std::snprintf(text, sizeof text, "%s on Selected Object", label);
    }
    jmenu_command_settext(s, text);
    return 1;
}

t_atom_long patcherview_help_enable(t_patcherview *x, symbol *s)
{
    return patcherview_helpitem_enable(x, s, "Help");
}

t_atom_long patcherview_reference_enable(t_patcherview *x, symbol *s)
{
    return patcherview_helpitem_enable(x, s, "Reference");
}

t_atom_long patcherview_queryselected_enable(t_patcherview *x, symbol *s)
{
    return patcherview_helpitem_enable(x, s, "Query");
}

// ---- counts of the selection summary

t_atom_long patcherview_colorpopup_enable(t_patcherview *x, symbol *)
{
    _pvselinfo i = info_of(x);
    return yes(i.boxes + i.lines > 0);
}
t_atom_long patcherview_color_enable(t_patcherview *x, symbol *s)
{
    return patcherview_colorpopup_enable(x, s);
}
t_atom_long patcherview_addwiretap_enable(t_patcherview *x, symbol *)
{
    _pvselinfo i = info_of(x);
    // True while at least one selected cord is unwatched: three cords with two watched pass, three
    // with three do not.
    return yes(i.lines > i.watchedlines);
}
t_atom_long patcherview_disablewiretap_enable(t_patcherview *x, symbol *)
{
    return yes(info_of(x).flaggedtaps > 0);
}
t_atom_long patcherview_removewiretap_enable(t_patcherview *x, symbol *)
{
    return yes(info_of(x).watchedlines > 0);
}
t_atom_long patcherview_lineselect_enable(t_patcherview *x, symbol *)
{
    return yes(info_of(x).lines > 0);
}
t_atom_long patcherview_route_enable(t_patcherview *x, symbol *s)
{
    return patcherview_lineselect_enable(x, s);
}
t_atom_long patcherview_info_enable(t_patcherview *x, symbol *) { return yes(info_of(x).info > 0); }
t_atom_long patcherview_fixwidth_enable(t_patcherview *x, symbol *)
{
    _pvselinfo i = info_of(x);
    // Editing a box's text is enough by itself, even if no selected box counts towards fixwidth.
    return yes(i.fixwidth > 0 || i.editing);
}
t_atom_long patcherview_deencapsulate_enable(t_patcherview *x, symbol *)
{
    return yes(info_of(x).subpatcher > 0);
}
t_atom_long patcherview_removefrompresentation_enable(t_patcherview *x, symbol *)
{
    return yes(info_of(x).presentation > 0);
}
t_atom_long patcherview_addtopresentation_enable(t_patcherview *x, symbol *)
{
    _pvselinfo i = info_of(x);
    // Some selected box must still be outside the presentation, so a mixed selection enables both
    // this and the removal.
    return yes(i.boxes > i.presentation);
}
t_atom_long patcherview_removefrombackground_enable(t_patcherview *x, symbol *)
{
    return yes(info_of(x).background > 0);
}
t_atom_long patcherview_includeinbackground_enable(t_patcherview *x, symbol *)
{
    _pvselinfo i = info_of(x);
    return yes(i.boxes > i.background);
}
t_atom_long patcherview_respondtoclick_enable(t_patcherview *x, symbol *)
{
    return yes(info_of(x).ignoring > 0);
}
t_atom_long patcherview_ignoreclick_enable(t_patcherview *x, symbol *)
{
    return yes(info_of(x).clickable > 0);
}
t_atom_long patcherview_showonlock_enable(t_patcherview *x, symbol *)
{
    _pvselinfo i = info_of(x);
    return yes(i.hiddenboxes + i.hiddenlines > 0);
}
t_atom_long patcherview_hideonlock_enable(t_patcherview *x, symbol *)
{
    _pvselinfo i = info_of(x);
    // Adds the boxes and cords not yet hidden: four boxes all hidden plus two cords with one
    // hidden give 0 + 1, which enables the command.
    return yes(i.boxes - i.hiddenboxes + i.lines - i.hiddenlines > 0);
}
t_atom_long patcherview_align_enable(t_patcherview *x, symbol *)
{
    _pvselinfo i = info_of(x);
    // Cords count only when no box is selected and the view is not in presentation. Two boxes
    // pass, three cords alone pass, but one box with three cords does not.
    return yes(i.boxes >= 2 || (i.boxes == 0 && i.lines > 0 && !x->presentation));
}
t_atom_long patcherview_bringforward_enable(t_patcherview *x, symbol *)
{
    PatcherComponent *pc = pc_of(x);
    return yes(pc && pc->canAnySelectedMoveForward());
}
t_atom_long patcherview_sendbackward_enable(t_patcherview *x, symbol *)
{
    PatcherComponent *pc = pc_of(x);
    return yes(pc && pc->canAnySelectedMoveBackward());
}

t_atom_long patcherview_origin_enable(t_patcherview *, symbol *) { return 0; }
t_atom_long patcherview_palette_enable(t_patcherview *, symbol *) { return 0; }
t_atom_long patcherview_imageburgers_enable(t_patcherview *, symbol *) { return 0; }
t_atom_long patcherview_trace_enable(t_patcherview *, symbol *) { return 0; }

} // namespace tyx::view
