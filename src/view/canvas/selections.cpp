// The view's two selections, of box pieces and of cord pieces: marking,
// telling the view's clients, the mode switch's trim, and the selection as
// object atoms in and out.
#include "view/canvas/selections.h"

#include "patcher/contents/patcher_marks.h"
#include "patcher/cords/patchcord_internal.h"
#include "patcher/jpatcher_internal.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/jbox.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/registry.h"
#include "tyx/symbols.h"
#include "view/box/boxcomponent.h"
#include "view/canvas/patchercomponent.h"
#include "view/canvas/patchlinecomponent.h"

namespace tyx::view {

namespace {

symbol *sym(const char *s) { return gensym(s); }

// Symbols are interned, so comparing the pointers compares the names. A null piece is not a box.
bool is_box(SelectableComponent *c) { return c && c->getType() == sym("box"); }

} // namespace

void SelectedComponentSet::itemSelected(SelectableComponent *c)
{
    // The set has already added the item when it calls this, so a piece that refuses selection has
    // to be taken out again. That runs itemDeselected, and the clients are told of that change.
    if (!c->canSelect()) {
        deselect(c);
        return;
    }
    // The property is set before the notifications because isSelected reads it, and
    // updateComponent relies on isSelected to decide on the handles.
    c->getProperties().set("selected", true);
    c->selectionStatusChanged(true);
    c->repaint();
    notifySelectionChanged(c);
}

void SelectedComponentSet::itemDeselected(SelectableComponent *c)
{
    c->getProperties().set("selected", false);
    c->selectionStatusChanged(false);
    c->repaint();
    notifySelectionChanged(c);
}

void SelectedComponentSet::notifySelectionChanged(SelectableComponent *c)
{
    // Before init has given the set an owner, pieces are still marked and repainted, but nobody
    // else is told.
    if (!owner_)
        return;
    const char *attr = "selectedboxes";
    if (!is_box(c)) {
        attr = "selectedlines";
        // A cord comes to the front of its siblings without taking the keyboard focus, and this
        // happens on deselection as well as on selection.
        c->toFront(false);
    }
    if (object *view = owner_->getPatcherView())
        if (void *a = object_attr_get(view, sym(attr)))
            object_notify(view, sym("attr_modified"), a);
    updateComponent(c);
    owner_->notifySelectionChanged();
}

void SelectedComponentSet::updateComponent(SelectableComponent *c)
{
    if (!owner_ || !is_box(c))
        return;
    auto *box = dynamic_cast<BoxComponent *>(c);
    PatcherEditing *editing = owner_->getEditing();
    // Runs for deselected boxes too: the property is already false by then, so the call removes
    // their handles.
    if (box && editing)
        editing->updateSelectionHandles(box, box->isSelected() && !owner_->getLocked() &&
                                                 owner_->getPresentation());
}

void SelectedComponentSet::updateSelectionForView()
{
    if (!owner_)
        return;
    // deselectAll goes through itemDeselected for each piece, so marks, handles and clients are
    // all brought up to date.
    if (owner_->getLocked()) {
        deselectAll();
        return;
    }
    if (owner_->getPresentation()) {
        // Runs from the last item to the first because deselect removes the item from the list;
        // going forward would skip the one that slides into its place. Cords are not tested here
        // and stay selected.
        for (int i = getNumSelected() - 1; i >= 0; --i) {
            SelectableComponent *c = getSelectedItem(i);
            if (is_box(c) && !reinterpret_cast<t_jbox *>(c->getObject())->b_presentation)
                deselect(c);
        }
    }
    // Handles depend on the lock and on presentation, and a mode switch alone sends no selection
    // change, so they are worked out again for the pieces that remain.
    for (int i = getNumSelected() - 1; i >= 0; --i)
        updateComponent(getSelectedItem(i));
}

t_max_err SelectedComponentSet::getSelectedObjects(t_atom_long *count, atom **atoms,
                                                   t_atom_long leading, t_atom_long trailing) const
{
    if (!count || !atoms || leading < 0 || trailing < 0)
        return -1;
    // Two leading, three selected and one trailing make 6. When the sum is 0, no memory is
    // allocated and the caller's pointer is left as it was.
    t_atom_long need = leading + getNumSelected() + trailing;
    if (need == 0) {
        *count = 0;
        return 0;
    }
    // A zero count means that any pointer passed in is overwritten. If the allocation fails, the
    // count stays 0.
    if (*count == 0) {
        *atoms = static_cast<atom *>(sysmem_newptr(static_cast<t_ptr_size>(sizeof(atom) * need)));
        if (!*atoms)
            return -1;
    } else if (*count < need || !*atoms) {
        return -1;
    }
    atom *a = *atoms;
    for (t_atom_long i = 0; i < leading; ++i)
        atom_setsym(a++, gensym(""));
    // Only object pointers are stored, so the atoms do not keep the boxes or cords alive.
    for (int i = 0; i < getNumSelected(); ++i)
        atom_setobj(a++, getSelectedItem(i)->getObject());
    for (t_atom_long i = 0; i < trailing; ++i)
        atom_setsym(a++, gensym(""));
    *count = need;
    return 0;
}

t_max_err SelectedComponentSet::setSelectedObjects(t_atom_long count, const atom *atoms)
{
    // Cleared before the arguments are checked, so a count of 0 or null atoms is a way to empty
    // the selection.
    deselectAll();
    if (!owner_ || count <= 0 || !atoms)
        return 0;
    auto *patcher = reinterpret_cast<t_jpatcher *>(owner_->getPatcher());
    bool presentation = owner_->getPresentation();
    for (t_atom_long i = 0; i < count; ++i) {
        void *o = jpatcher_boxfromatom(patcher, atoms + i);
        // An atom that names nothing in this patcher is skipped, as is an object without a piece
        // in this view. The result is still 0, so the caller is not told about skipped atoms.
        if (!o)
            continue;
        if (jpatchline_is_patchline(o)) {
            if (PatchlineComponent *c =
                    owner_->PatchlineComponentFromPatchline(static_cast<object *>(o)))
                addToSelection(c);
            // The presentation test below reads a box field, so a cord must not reach it.
            continue;
        }
        BoxComponent *b = owner_->boxComponentFromBox(static_cast<object *>(o));
        // The same rule as in updateSelectionForView: in presentation, a box outside it cannot be
        // selected.
        if (b && (!presentation || b->getBox()->b_presentation))
            addToSelection(b);
    }
    return 0;
}

// The patcher component's side: its two sets and what a change of either
// does to the click under way.

t_max_err PatcherComponent::getSelectedBoxes(t_atom_long *count, atom **atoms, t_atom_long leading,
                                             t_atom_long trailing)
{
    // The caller's extra slots are offered for boxes only.
    return boxselection_.getSelectedObjects(count, atoms, leading, trailing);
}

t_max_err PatcherComponent::getSelectedLines(t_atom_long *count, atom **atoms)
{
    // Without extra slots, an empty cord selection answers a count of 0 and allocates nothing.
    return lineselection_.getSelectedObjects(count, atoms, 0, 0);
}

t_max_err PatcherComponent::setSelectedBoxes(t_atom_long count, atom *atoms)
{
    return boxselection_.setSelectedObjects(count, atoms);
}

t_max_err PatcherComponent::setSelectedLines(t_atom_long count, atom *atoms)
{
    return lineselection_.setSelectedObjects(count, atoms);
}

// The move offsets and the scale tool are the unlocked editing's; a change
// while the button is down is noted for the click's end.
void PatcherComponent::notifySelectionChanged()
{
    // Both sets report here, so the flag does not tell whether boxes or cords changed.
    if (mousedown_)
        selectionchangedduringclick_ = true;
}

} // namespace tyx::view
