// The check box and slider cells: a toggle button that writes 0 or 1 with a
// begin and an end of change (no end when the table went meanwhile), and a
// slider that writes every value it takes.
#include "dataview/cells/cells_internal.h"
#include "dataview/component/dataviewcomponent_internal.h"

namespace tyx::dataview {

// ---- check box

CheckBoxCustomComponent::CheckBoxCustomComponent(DataViewComponent &table, t_atom_long options)
    : DataTableComponent(table, options)
{
    button_.setButtonText({});
    button_.setWantsKeyboardFocus(false);
    button_.setClickingTogglesState(true);
    button_.setTriggeredOnMouseDown(true);
    button_.addListener(this);
    addAndMakeVisible(button_);
}

CheckBoxCustomComponent::~CheckBoxCustomComponent()
{
    button_.removeListener(this);
    // Not one of the children the base deletes.
    removeChildComponent(&button_);
}

void CheckBoxCustomComponent::resized() { button_.setBounds(getLocalBounds().reduced(2)); }

void CheckBoxCustomComponent::setState()
{
    value_ = table_.getCellIntegerValue(row_, col_);
    button_.setToggleState(value_ != 0, juce::dontSendNotification);
}

void CheckBoxCustomComponent::buttonClicked(juce::Button *)
{
    const int now = button_.getToggleState() ? 1 : 0;
    if (now == value_)
        return;
    value_ = now;
    // The client may make its table again when it gets the value: this cell
    // and its table may both be gone after it.
    juce::Component::SafePointer<DataViewComponent> table(&table_);
    const int row = row_, col = col_;
    table_.notifyBeginChange(row, col);
    table_.setCellIntegerValue(row, col, now);
    if (table)
        table->notifyEndChange(row, col);
}

bool CheckBoxCustomComponent::returnKeyPressed()
{
    button_.triggerClick();
    return true;
}

// ---- slider

SliderCustomComponent::SliderCustomComponent(DataViewComponent &table, t_atom_long options)
    : DataTableComponent(table, options)
{
    slider_.setSliderStyle(juce::Slider::LinearHorizontal);
    slider_.setWantsKeyboardFocus(false);
    if (options & opt_symbol)
        slider_.setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
    if (options & opt_unit)
        slider_.setRange(0, 1, 0);
    slider_.addListener(this);
    addAndMakeVisible(slider_);
}

SliderCustomComponent::~SliderCustomComponent()
{
    slider_.removeListener(this);
    removeChildComponent(&slider_);
}

void SliderCustomComponent::resized() { slider_.setBounds(getLocalBounds().reduced(2)); }

void SliderCustomComponent::setState()
{
    // Told back as a change, later, like a value the user set.
    slider_.setValue(table_.getCellDoubleValue(row_, col_), juce::sendNotificationAsync);
}

void SliderCustomComponent::sliderValueChanged(juce::Slider *)
{
    table_.setCellDoubleValue(row_, col_, slider_.getValue());
}

} // namespace tyx::dataview
