// The colour cell: a swatch of the cell's colour over a checkerboard, and
// the picker with the palette's swatches, opened beside the cell (one at a
// time for all colour cells), every change written as four floats, the
// changes of one opening between one begin and one end of change.
#include "dataview/cells/cells_internal.h"
#include "dataview/component/dataviewcomponent_internal.h"
#include "tyx/atoms.h"

namespace tyx::dataview {

namespace {

// The picker of whichever colour cell opened one.
tyx::view::ColourSelectorWithSwatches *s_open = nullptr;

} // namespace

bool ColorCustomComponent::pickerOpen() { return s_open != nullptr; }

tyx::view::ColourSelectorWithSwatches *ColorCustomComponent::openPicker() { return s_open; }

ColorCustomComponent::ColorCustomComponent(DataViewComponent &table, t_atom_long options)
    : DataTableComponent(table, options)
{}

ColorCustomComponent::~ColorCustomComponent()
{
    // Going while its picker is up: the picker closes and tells it nothing.
    if (picker_) {
        picker_->removeChangeListener(this);
        picker_->close();
    }
    began_ = nullptr;
}

void ColorCustomComponent::setState()
{
    atom values[4];
    t_atom_long count = 4;
    if (table_.getCellValues(row_, col_, &count, values) != 0 || count < 3)
        return;
    colour_ = juce::Colour::fromFloatRGBA(
        static_cast<float>(atom_getfloat(values)), static_cast<float>(atom_getfloat(values + 1)),
        static_cast<float>(atom_getfloat(values + 2)),
        count > 3 ? static_cast<float>(atom_getfloat(values + 3)) : 1.0f);
}

void ColorCustomComponent::paint(juce::Graphics &g)
{
    g.setColour(juce::Colours::grey);
    g.drawRect(getLocalBounds(), 1);
    g.fillCheckerBoard(getLocalBounds().reduced(3).toFloat(), 10, 10,
                       juce::Colour(221, 221, 221).overlaidWith(colour_),
                       juce::Colours::white.overlaidWith(colour_));
    DataTableComponent::paint(g);
}

void ColorCustomComponent::mouseDown(const juce::MouseEvent &)
{
    if (isEnabled())
        openPickerHere();
}

bool ColorCustomComponent::returnKeyPressed()
{
    openPickerHere();
    return true;
}

void ColorCustomComponent::openPickerHere()
{
    if (s_open)
        return;
    tyx::view::ColourSelectorWithSwatches picker(29, 4, 7);
    picker.setCurrentColour(colour_);
    // What setting it up broadcast is no change of the user's.
    picker.dispatchPendingMessages();
    picker.addChangeListener(this);
    s_open = picker_ = &picker;
    // Whether a change began, known even if the cell goes meanwhile.
    bool began = false;
    began_ = &began;
    juce::Component::SafePointer<ColorCustomComponent> self(this);
    juce::Component::SafePointer<DataViewComponent> table(&table_);
    const int row = row_, col = col_;
    picker.showAt(this);
    s_open = nullptr;
    if (self) {
        picker.removeChangeListener(this);
        picker_ = nullptr;
        began_ = nullptr;
        firstchange_ = 1;
    }
    // The change ends, also for a cell that went while the picker was up.
    if (began && table)
        table->notifyEndChange(row, col);
}

void ColorCustomComponent::changeListenerCallback(juce::ChangeBroadcaster *)
{
    if (!picker_)
        return;
    if (firstchange_) {
        table_.notifyBeginChange(row_, col_);
        firstchange_ = 0;
        if (began_)
            *began_ = true;
    }
    colour_ = picker_->getCurrentColour();
    atom values[4];
    atom_setfloat(values, colour_.getFloatRed());
    atom_setfloat(values + 1, colour_.getFloatGreen());
    atom_setfloat(values + 2, colour_.getFloatBlue());
    atom_setfloat(values + 3, colour_.getFloatAlpha());
    juce::Component::SafePointer<ColorCustomComponent> self(this);
    table_.setCellValues(row_, col_, 4, values);
    if (self)
        repaint();
}

} // namespace tyx::dataview
