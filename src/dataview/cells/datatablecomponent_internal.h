// The cell components of a data view: a control in a cell whose column asks
// for one (a check box, an editable label, a slider, a colour swatch or a
// menu). Each knows its table, its row position, its column id and its row
// reference; it loads its state from the model when placed (setState),
// writes every user change back through the table's cell operations, and
// brackets a change with the column's begin-change and end-change messages
// where its kind does. Hovering anywhere over a control counts as hovering
// over its cell.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "tyx/types.h"

namespace tyx::dataview {

class DataViewComponent;
class DataTableComponent;

// Added to its cell component and every child of it: the mouse entering or
// leaving any of them enters or leaves the cell.
class DataTableMouseListener : public juce::MouseListener {
public:
    explicit DataTableMouseListener(DataTableComponent &cell) : cell_(cell) {}
    void mouseEnter(const juce::MouseEvent &e) override;
    void mouseExit(const juce::MouseEvent &e) override;

private:
    DataTableComponent &cell_;
};

class DataTableComponent : public juce::Component {
public:
    DataTableComponent(DataViewComponent &table, t_atom_long options);
    ~DataTableComponent() override;

    virtual void initialize() {}
    // Loads the cell's state from the model.
    virtual void setState() = 0;
    virtual void notifyClicked();
    virtual void notifyContextualClicked();
    // The return key on the cell's row: true when the cell used it.
    virtual bool returnKeyPressed() { return false; }
    virtual void setRowRef(void *ref) { rowref_ = ref; }
    virtual void *getRowRef() { return rowref_; }
    // Starts editing the cell (a label opens its editor).
    virtual void edit() {}
    virtual bool shouldNotPaint() { return false; }

    void mouseEnter(const juce::MouseEvent &e) override;
    void mouseExit(const juce::MouseEvent &e) override;
    // The separator line at the right edge, whatever the grid setting.
    void paint(juce::Graphics &g) override;
    void resized() override {}

    void setRowAndColumn(int row, int col);
    int getRow() const { return row_; }
    int getColumn() const { return col_; }
    t_atom_long getOptions() const { return options_; }
    DataViewComponent &getTable() { return table_; }
    void resetChange() { firstchange_ = 1; }

protected:
    // The small up and down triangles margin pixels from the right edge.
    void drawArrows(juce::Graphics &g, int margin);

    DataViewComponent &table_;
    int row_ = -1, col_ = -1;
    void *rowref_ = nullptr;
    char firstchange_ = 1;
    t_atom_long options_;

private:
    std::unique_ptr<DataTableMouseListener> listener_;
};

// A cell component of a kind (1 check box, 2 label, 3 slider, 4 colour,
// 5 menu) with its option bits; null for any other kind.
DataTableComponent *make_cell_component(DataViewComponent &table, t_atom_long kind,
                                        t_atom_long options);

} // namespace tyx::dataview
