// A view's selection of box or cord pieces: each piece marks itself with
// the component property "selected", hears the change and repaints, and
// the view's clients hear "attr_modified" of "selectedboxes" or
// "selectedlines".
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "tyx/types.h"

namespace tyx::view {

class PatcherComponent;
class SelectableComponent;

class SelectedComponentSet : public juce::SelectedItemSet<SelectableComponent *> {
public:
    SelectedComponentSet() = default;
    ~SelectedComponentSet() override = default;
    void init(PatcherComponent *owner) { owner_ = owner; }

    void itemSelected(SelectableComponent *c) override;
    void itemDeselected(SelectableComponent *c) override;
    void notifySelectionChanged(SelectableComponent *c);
    // The sizing handles of a box: eight while it is selected in an
    // unlocked presentation, else none.
    void updateComponent(SelectableComponent *c);
    // After a mode switch: a locked view keeps no selection; presentation
    // keeps only boxes in the presentation.
    void updateSelectionForView();

    // Object atoms of the selected items in selection order between the
    // leading and trailing empty atoms. With *count 0 the atoms are made
    // (the caller frees them); a nonzero *count is the capacity given,
    // and a smaller one than needed answers -1 with nothing written.
    t_max_err getSelectedObjects(t_atom_long *count, atom **atoms, t_atom_long leading,
                                 t_atom_long trailing) const;
    // The selection made anew from the boxes and cords the atoms name.
    t_max_err setSelectedObjects(t_atom_long count, const atom *atoms);

private:
    PatcherComponent *owner_ = nullptr;
};

} // namespace tyx::view
