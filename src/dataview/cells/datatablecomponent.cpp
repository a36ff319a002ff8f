// What every cell component does: its place, its hover, its separator line
// and its arrows, and the clicks it reports to the table.
#include "dataview/cells/datatablecomponent_internal.h"

#include "dataview/component/dataviewcomponent_internal.h"

namespace tyx::dataview {

// Holds the behaviour shared by the cell kinds and passes their events to the table by row and
// column id. Placing a cell stores its position and then loads its state, so one component can be
// placed again elsewhere. A listener on the component and its children sends hovering over a
// control through the same path as hovering over the bare cell.
void DataTableMouseListener::mouseEnter(const juce::MouseEvent &e) { cell_.mouseEnter(e); }

void DataTableMouseListener::mouseExit(const juce::MouseEvent &e) { cell_.mouseExit(e); }

DataTableComponent::DataTableComponent(DataViewComponent &table, t_atom_long options)
    : table_(table), options_(options), listener_(std::make_unique<DataTableMouseListener>(*this))
{
    addMouseListener(listener_.get(), true);
}

DataTableComponent::~DataTableComponent()
{
    removeMouseListener(listener_.get());
    // Children are deleted here, so a control held as a member must be removed by the derived
    // destructor first.
    deleteAllChildren();
}

void DataTableComponent::setRowAndColumn(int row, int col)
{
    row_ = row;
    col_ = col;
    // Comes last because setState reads the model through row_ and col_.
    setState();
}

void DataTableComponent::notifyClicked() { table_.notifyCellClicked(row_, col_); }

void DataTableComponent::notifyContextualClicked()
{
    table_.notifyCellContextualClicked(row_, col_);
}

void DataTableComponent::mouseEnter(const juce::MouseEvent &e)
{
    table_.mouseEnteredCell(row_, col_, e);
}

void DataTableComponent::mouseExit(const juce::MouseEvent &e)
{
    table_.mouseExitedCell(row_, col_, e);
}

void DataTableComponent::paint(juce::Graphics &g)
{
    g.setColour(juce::Colours::black.withAlpha(0.2f));
    g.fillRect(getWidth() - 1, 0, 1, getHeight());
}

void DataTableComponent::drawArrows(juce::Graphics &g, int margin)
{
    // In a 100 by 20 cell with margin 10, x is 90 and mid is 10, so the tips lie at y 6 and y 14.
    const float x = static_cast<float>(getWidth() - margin);
    const float mid = static_cast<float>(getHeight() / 2);
    juce::Path p;
    p.addTriangle(x, mid - 1, x + 6, mid - 1, x + 3, mid - 4);
    p.addTriangle(x, mid + 1, x + 6, mid + 1, x + 3, mid + 4);
    g.setColour(juce::Colour(100, 100, 100).withAlpha(isEnabled() ? 1.f : 0.5f));
    g.fillPath(p);
}

} // namespace tyx::dataview
