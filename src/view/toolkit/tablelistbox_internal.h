// The toolkit's table with the hooks the data views need of it:
//  - keys: the model's ignoreAllKeyPresses is asked first for every key
//    (true passes every key on; the toolkit's viewport of a table already
//    passes on every key that reaches it); every key
//    the table does not use itself (arrows, page keys, home, end, and return,
//    delete and backspace while the last selected row is selected) goes to
//    otherKeyPressed with the last selected row, whose answer says whether it
//    was used;
//  - cells: mouseEnteredCell, mouseMovedInCell and mouseExitedCell with the
//    row and column under the mouse, from one mouse listener on everything
//    the table shows (rows and the components in their cells); a gap
//    without a column, or the space below the last row, is no cell;
//  - the background: paintBackground with the viewport's view position and
//    its largest visible size, whenever the viewport paints itself opaque,
//    under the rows (the filler rows below the last one);
//  - sorting: a sort column set with force announces the order again even
//    when it is unchanged.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace tyx::view {

class TyxTableListBoxModel : public juce::TableListBoxModel {
public:
    virtual bool ignoreAllKeyPresses() { return false; }
    virtual bool otherKeyPressed(const juce::KeyPress &key, int lastRowSelected)
    {
        (void)key;
        (void)lastRowSelected;
        return false;
    }
    virtual void mouseEnteredCell(int row, int columnId, const juce::MouseEvent &e)
    {
        (void)row, (void)columnId, (void)e;
    }
    virtual void mouseExitedCell(int row, int columnId, const juce::MouseEvent &e)
    {
        (void)row, (void)columnId, (void)e;
    }
    virtual void mouseMovedInCell(int row, int columnId, const juce::MouseEvent &e)
    {
        (void)row, (void)columnId, (void)e;
    }
    virtual void paintBackground(juce::Graphics &g, int x, int y, int width, int height)
    {
        (void)g, (void)x, (void)y, (void)width, (void)height;
    }
};

// Sets the header's sort column; with force, the header announces the sort
// order to its listeners again (later, from its message queue) even when it
// is unchanged.
void setSortColumnId(juce::TableHeaderComponent &header, int columnId, bool forwards, bool force);

class TyxTableListBox : public juce::TableListBox {
public:
    explicit TyxTableListBox(const juce::String &name = {}, TyxTableListBoxModel *model = nullptr);
    ~TyxTableListBox() override;

    bool keyPressed(const juce::KeyPress &key) override;
    void setSortColumnId(int columnId, bool forwards, bool force);

    // The cell under a point of the table: row -1 or column 0 for none.
    void getCellAt(juce::Point<int> p, int &row, int &columnId);
    // The listener that follows the mouse over the rows, for components that
    // pass their own mouse events on.
    juce::MouseListener *getCellHoverListener();

private:
    TyxTableListBoxModel *hooks() const;
    bool usesKey(const juce::KeyPress &key);

    struct Filler;
    struct CellHover;
    std::unique_ptr<Filler> filler_;
    std::unique_ptr<CellHover> hover_;
};

} // namespace tyx::view
