// The clipboard commands, duplicate, delete, undo and redo, the pastes of
// files, pictures and replacements, and select-all of a patcher component.
// A box being edited in place takes cut, copy, paste and clear first; in a
// locked view the focused box's object does ("bcut", "bcopy", "bpaste",
// "bclear" with the view); an unlocked view acts on its selection through
// the patcher's editing controller.
#include "patcher/editing/controller_internal.h"
#include "patcher/jpatcher_internal.h"
#include "patcher/queries/patcher_queries.h"
#include "tyx/atoms.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/jbox.h"
#include "tyx/obex.h"
#include "tyx/registry.h"
#include "tyx/symbols.h"
#include "view/box/boxcomponent.h"
#include "view/canvas/patchercomponent.h"
#include "view/canvas/patchlinecomponent.h"
#include "view/commands/selected.h"

namespace tyx::view {

namespace {

symbol *sym(const char *s) { return gensym(s); }

// The focused box's object hears the selector with the view, when its
// class has a method for it; any other box is left as it was.
void tell_focused_box(PatcherComponent &pc, const char *selector)
{
    BoxComponent *f = pc.getFocusedChildBoxComponent();
    object *o = f ? box_object(f->getBox()) : nullptr;
    symbol *s = sym(selector);
    if (o && zgetfn(o, s))
        object_method(o, s, pc.getPatcherView());
}

// The controller works for this view while the call runs.
struct ControllerView {
    ControllerView(t_jpatchercontroller *c, object *view) : c_(c)
    {
        if (c_)
            jpatchercontroller_setpatcherview(c_, view);
    }
    ~ControllerView()
    {
        if (c_)
            jpatchercontroller_setpatcherview(c_, nullptr);
    }
    t_jpatchercontroller *c_;
};

// The edited box's own undo, else the focused box's ("bundo", "bredo") in
// a locked view, else the controller's for this view, the selection then
// scrolled into view.
void undo_or_redo(PatcherComponent &pc, bool undo)
{
    if (BoxComponent *e = pc.getCurrentEditBox()) {
        if (undo)
            e->menu_undo();
        else
            e->menu_redo();
        return;
    }
    if (pc.getLocked()) {
        tell_focused_box(pc, undo ? "bundo" : "bredo");
        return;
    }
    t_jpatchercontroller *c = controller_of(pc);
    if (!c)
        return;
    {
        ControllerView cv(c, pc.getPatcherView());
        if (undo)
            jpatchercontroller_undo(c);
        else
            jpatchercontroller_redo(c);
    }
    pc.scrollSelectedObjectsIntoView(true);
}

t_max_err copy_plain(t_jpatchercontroller *c, t_atom_long n, atom *a)
{
    jpatchercontroller_copyboxes(c, n, a, 0);
    return 0;
}

t_max_err copy_compressed(t_jpatchercontroller *c, t_atom_long n, atom *a)
{
    jpatchercontroller_copyboxes(c, n, a, 1);
    return 0;
}

} // namespace

void PatcherComponent::withSelectedBoxes(t_max_err (*call)(t_jpatchercontroller *, t_atom_long,
                                                           atom *))
{
    SelectedObjects boxes(*this, SelectedObjects::Boxes);
    if (!boxes.empty() && controller_)
        call(controller_of(*this), boxes.count, boxes.atoms);
}

void PatcherComponent::withSelectedLines(t_max_err (*call)(t_jpatchercontroller *, t_atom_long,
                                                           atom *))
{
    SelectedObjects lines(*this, SelectedObjects::Lines);
    if (!lines.empty() && controller_)
        call(controller_of(*this), lines.count, lines.atoms);
}

CanvasPoint PatcherComponent::getLastMouseDownCanvasPoint() const
{
    return worldToCanvas(WorldPoint{mousedownpos_.x, mousedownpos_.y});
}

void PatcherComponent::menu_cut()
{
    if (editbox_)
        editbox_->menu_cut();
    else if (getLocked())
        tell_focused_box(*this, "bcut");
    else
        withSelectedBoxes(jpatchercontroller_cutboxes);
}

void PatcherComponent::menu_copy(bool compressed)
{
    if (editbox_)
        editbox_->menu_copy();
    else if (getLocked())
        tell_focused_box(*this, "bcopy");
    else
        withSelectedBoxes(compressed ? copy_compressed : copy_plain);
}

void PatcherComponent::menu_paste(bool contextual)
{
    if (editbox_) {
        editbox_->menu_paste();
        return;
    }
    if (getLocked()) {
        tell_focused_box(*this, "bpaste");
        return;
    }
    if (!controller_)
        return;
    boxselection_.deselectAll();
    lineselection_.deselectAll();
    ControllerView cv(controller_of(*this), view_);
    if (contextual) {
        CanvasPoint at = getLastMouseDownCanvasPoint();
        jpatchercontroller_pasteat(controller_of(*this), at.x, at.y);
    } else {
        jpatchercontroller_paste(controller_of(*this));
    }
}

void PatcherComponent::menu_clear()
{
    if (editbox_)
        editbox_->menu_clear();
    else if (getLocked())
        tell_focused_box(*this, "bclear");
    else
        deleteSelection();
}

// A cord the boxes took with them is no longer the patcher's, and its
// removal passes it over.
void PatcherComponent::deleteSelection()
{
    if (!controller_)
        return;
    SelectedObjects boxes(*this, SelectedObjects::Boxes);
    SelectedObjects lines(*this, SelectedObjects::Lines);
    t_jpatchercontroller *c = controller_of(*this);
    bool both = !boxes.empty() && !lines.empty();
    if (both)
        jpatchercontroller_begintransaction_localized(c, sym("delete"));
    if (!boxes.empty())
        jpatchercontroller_removeobjects(c, boxes.count, boxes.atoms);
    if (!lines.empty())
        jpatchercontroller_removelines(c, lines.count, lines.atoms);
    if (both)
        jpatchercontroller_endtransaction(c);
}

// A duplicate repeats the displacement between the boxes the previous
// duplicate started from and their copies, so that moving the copies
// before duplicating them again sets the step of a row of copies.
void PatcherComponent::menu_dup()
{
    if (getLocked() || !controller_)
        return;
    if (editbox_) {
        BoxComponent *b = editbox_;
        endEditBox();
        if (boxComponentFromBox(reinterpret_cast<object *>(b->getBox())) == b)
            boxselection_.addToSelection(b);
    }
    SelectedObjects boxes(*this, SelectedObjects::Boxes);
    if (boxes.empty())
        return;
    auto *p = reinterpret_cast<t_jpatcher *>(patcher_);
    t_rect span = {0, 0, 0, 0};
    jpatcher_boxspan(p, view_, boxes.count, boxes.atoms, &span);
    t_jpatchercontroller *c = controller_of(*this);
    {
        ControllerView cv(c, view_);
        if (lastdupspan_[2] != 0 || lastdupspan_[3] != 0) {
            jpatcher_setoffset(p, span.x - lastdupspan_[0], span.y - lastdupspan_[1]);
            jpatchercontroller_disableoffset(c, 1);
        }
        boxselection_.deselectAll();
        lineselection_.deselectAll();
        jpatchercontroller_duplicateboxes(c, boxes.count, boxes.atoms);
    }
    jpatchercontroller_disableoffset(c, 0);
    lastdupspan_[0] = span.x;
    lastdupspan_[1] = span.y;
    lastdupspan_[2] = span.width;
    lastdupspan_[3] = span.height;
}

void PatcherComponent::menu_undo() { undo_or_redo(*this, true); }

void PatcherComponent::menu_redo() { undo_or_redo(*this, false); }

void PatcherComponent::menu_pastefrom(const char *name)
{
    if (!controller_ || !name || !*name)
        return;
    CanvasPoint at = getLastMouseDownCanvasPoint();
    ControllerView cv(controller_of(*this), view_);
    jpatchercontroller_pastefileat(controller_of(*this), sym(name), at.x, at.y);
}

void PatcherComponent::menu_pastereplace()
{
    SelectedObjects boxes(*this, SelectedObjects::Boxes);
    if (boxes.empty() || !controller_)
        return;
    ControllerView cv(controller_of(*this), view_);
    jpatchercontroller_pastereplaceboxes(controller_of(*this), boxes.count, boxes.atoms);
}

// In a locked view the focused box takes the picture. Otherwise the
// picture would go into a new picture box at the centre of the visible
// area; no clipboard of this platform holds a picture, so there is none
// to paste.
void PatcherComponent::menu_pastepic()
{
    if (getLocked())
        tell_focused_box(*this, "bpastepic");
}

void PatcherComponent::menu_selectall()
{
    if (editbox_) {
        editbox_->menu_selectall();
        return;
    }
    // The patcher keeps other views' highlights still until the end.
    object_notify(view_, sym("startdrag"), nullptr);
    for (BoxComponent *b : boxes_)
        if (b->isVisible())
            boxselection_.addToSelection(b);
    for (PatchlineComponent *l : cords_list_)
        if (l->isVisible())
            lineselection_.addToSelection(l);
    object_notify(view_, sym("enddrag"), nullptr);
}

} // namespace tyx::view
