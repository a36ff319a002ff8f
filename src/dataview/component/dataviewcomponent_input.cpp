// What the user does to a data view's table, passed to the model: clicks
// and double clicks in painted cells (with the column's menu), selection,
// the return and delete keys, typing a row's start (type-ahead, its pause
// measured on a clock tests may set), hovering over cells and header cells,
// dragging rows, sorting by a header, and the editing commands on the text
// editor of the cell being edited.
#include "dataview/component/dataviewcomponent_internal.h"

#include <atomic>

#include "dataview/cells/datatablecomponent_internal.h"
#include "dataview/component/menus_internal.h"
#include "dataview/jdataview_internal.h"
#include "tyx/atoms.h"
#include "tyx/memory.h"
#include "view/drag/jdrag_internal.h"
#include "view/toolkit/texteditor_internal.h"

namespace tyx::dataview {

namespace {

juce::uint32 toolkit_clock() { return juce::Time::getApproximateMillisecondCounter(); }

std::atomic<DataViewComponent::clock_fn> s_clock{nullptr};

juce::uint32 now()
{
    DataViewComponent::clock_fn fn = s_clock.load();
    return fn ? fn() : toolkit_clock();
}

// A new typing sequence begins after this pause.
constexpr juce::uint32 k_typeaheadpause = 1000;

// Room for the items of a column's menu.
constexpr int k_menuitems = 512;

} // namespace

DataViewComponent::clock_fn DataViewComponent::setTypeAheadClock(clock_fn fn)
{
    return s_clock.exchange(fn);
}

// ---- clicks and selection

void DataViewComponent::showColumnMenu(int row, int col)
{
    symbol *name = nameOf(col);
    void *ref = rowOf(row);
    if (!model_ || !name || !ref)
        return;
    atom items[k_menuitems];
    t_atom_long count = k_menuitems;
    char *enabled = nullptr;
    jdataview_getcolumnmenuforcell(model_, name, ref, &count, items, &enabled);
    count = std::min<t_atom_long>(std::max<t_atom_long>(count, 0), k_menuitems);
    juce::PopupMenu menu;
    for (t_atom_long i = 0; i < count; ++i) {
        juce::String text = juce::String::fromUTF8(atom_string(&items[i]));
        if (text == "-")
            menu.addSeparator();
        else
            menu.addItem(static_cast<int>(i + 1), text, !enabled || enabled[i] != 0);
    }
    if (enabled)
        sysmem_freeptr(enabled);
    if (count == 0)
        return;
    int choice = show_menu(menu, juce::PopupMenu::Options());
    // The model may have gone while the menu was up.
    if (choice > 0 && model_)
        jdataview_cellcolumnmenuresult(model_, nameOf(col), rowOf(row), choice);
}

void DataViewComponent::cellClicked(int row, int col, const juce::MouseEvent &)
{
    if (!model_)
        return;
    if (object *c = columnOf(col))
        if (jcolumn_getcustommenu_setmsg(c))
            showColumnMenu(row, col);
    if (!model_ || !table_)
        return;
    if (!jdataview_getcanselectmultiple(model_)) {
        table_->selectRow(row, false, true);
        table_->grabKeyboardFocus();
    }
    jdataview_selected(model_, nameOf(col), rowOf(row));
}

void DataViewComponent::cellDoubleClicked(int row, int col, const juce::MouseEvent &)
{
    if (model_)
        jdataview_doubleclick(model_, nameOf(col), rowOf(row));
}

void DataViewComponent::selectedRowsChanged(int lastRowSelected)
{
    if (model_ && lastRowSelected >= 0)
        jdataview_selectedrow(model_, rowOf(lastRowSelected));
}

// ---- keys

bool DataViewComponent::ignoreAllKeyPresses() { return ignoreallkeys_ != 0; }

void DataViewComponent::returnKeyPressed(int row)
{
    if (!table_ || !model_ || !table_->isRowSelected(row))
        return;
    if (object *c = jdataview_getreturnkeycolumn(model_)) {
        if (auto *cell = dynamic_cast<DataTableComponent *>(
                getCellComponent(row, static_cast<int>(jcolumn_getid(c)))))
            cell->returnKeyPressed();
        return;
    }
    juce::TableHeaderComponent &h = table_->getHeader();
    for (int i = 0, n = h.getNumColumns(true); i < n; ++i)
        if (auto *cell = dynamic_cast<DataTableComponent *>(
                getCellComponent(row, h.getColumnIdOfIndex(i, true))))
            if (cell->returnKeyPressed())
                return;
}

void DataViewComponent::deleteKeyPressed(int)
{
    if (model_ && jdataview_getenabledeletekey(model_))
        jdataview_deleteselectedrows(model_);
}

bool DataViewComponent::otherKeyPressed(const juce::KeyPress &key, int)
{
    if (!model_)
        return false;
    juce::uint32 t = now();
    if (t - lastkeytime_ > k_typeaheadpause) {
        typeahead_.clear();
        char empty[1] = {0};
        jdataview_keynavigate(model_, empty);
    }
    if (key.getKeyCode() == juce::KeyPress::spaceKey)
        return true;
    juce::juce_wchar c = key.getTextCharacter();
    // A key without a character (a function key) types nothing.
    if (c < ' ' || !model_)
        return false;
    typeahead_ += juce::String::charToString(c);
    lastkeytime_ = t;
    juce::String typed = typeahead_;
    jdataview_keynavigate(model_, const_cast<char *>(typed.toRawUTF8()));
    return false;
}

// ---- hover

void DataViewComponent::mouseEnteredCell(int row, int col, const juce::MouseEvent &)
{
    if (!model_)
        return;
    jdataview_cellenter(model_, nameOf(col), rowOf(row));
    hoverrow_ = row;
    hovercol_ = col;
}

void DataViewComponent::mouseMovedInCell(int row, int col, const juce::MouseEvent &)
{
    if (!model_ || (row == hoverrow_ && col == hovercol_))
        return;
    hoverrow_ = row;
    hovercol_ = col;
    jdataview_cellenter(model_, nameOf(col), rowOf(row));
}

void DataViewComponent::mouseExitedCell(int row, int col, const juce::MouseEvent &)
{
    if (model_)
        jdataview_cellexit(model_, nameOf(col), rowOf(row));
    hoverrow_ = hovercol_ = -1;
}

void DataViewComponent::tableHeaderMouseEnter(juce::TableHeaderComponent &, int columnId,
                                              const juce::MouseEvent &)
{
    if (model_)
        jdataview_columnheadermouse(model_, columnOf(columnId), 0);
}

void DataViewComponent::tableHeaderMouseMove(juce::TableHeaderComponent &, int columnId,
                                             const juce::MouseEvent &)
{
    if (model_)
        jdataview_columnheadermouse(model_, columnOf(columnId), 1);
}

void DataViewComponent::tableHeaderMouseExit(juce::TableHeaderComponent &, int columnId,
                                             const juce::MouseEvent &)
{
    if (model_)
        jdataview_columnheadermouse(model_, columnOf(columnId), 2);
}

// ---- dragging rows

juce::var DataViewComponent::getDragSourceDescription(const juce::SparseSet<int> &)
{
    if (!model_ || !table_ || !jdataview_getdragenabled(model_) || selectedRowCount() < 1)
        return juce::String();
    // Without a container to drag in, no drag is made (it would never end).
    if (!juce::DragAndDropContainer::findParentDragContainerFor(table_.get()))
        return juce::String();
    object *obj = jdataview_getrowobject(model_, rowOf(table_->getSelectedRow(0)));
    if (!obj)
        return juce::String();
    object *drag = jdrag_new();
    if (!drag)
        return juce::String();
    jdrag_addsource(drag, obj, nullptr);
    return juce::String(jdrag_tostring(drag));
}

// ---- sorting

void DataViewComponent::sortColumn(int id, bool forwards)
{
    if (!table_)
        return;
    // Asked for: the header's report sorts the rows even when a column was
    // just added again.
    quietsort_ = false;
    table_->setSortColumnId(id, forwards, true);
}

void DataViewComponent::resort()
{
    if (!table_)
        return;
    juce::TableHeaderComponent &h = table_->getHeader();
    sortColumn(h.getSortColumnId(), h.isSortedForwards());
}

int DataViewComponent::getSortColumn()
{
    return table_ ? table_->getHeader().getSortColumnId() : 0;
}

void DataViewComponent::sortOrderChanged(int id, bool forwards)
{
    if (quietsort_) {
        quietsort_ = false;
        return;
    }
    if (id == 0 || !model_)
        return;
    jdataview_sort(model_, nameOf(id), forwards ? 1 : 0);
    updateContent();
    if (table_)
        table_->repaint();
}

// ---- the text editor of the cell being edited

void DataViewComponent::cell_editor_command(cell_command command)
{
    switch (command) {
    case cell_command::cut:
        cellCut();
        break;
    case cell_command::copy:
        cellCopy();
        break;
    case cell_command::paste:
        cellPaste();
        break;
    case cell_command::clear:
        cellClear();
        break;
    }
}

t_atom_long DataViewComponent::cellCut()
{
    if (juce::TextEditor *ed = getCellTextEditor(editrow_, editcol_)) {
        if (auto *tyxed = dynamic_cast<tyx::view::TyxTextEditor *>(ed))
            tyxed->performCut();
        else
            ed->cut();
    }
    return 0;
}

t_atom_long DataViewComponent::cellCopy()
{
    if (juce::TextEditor *ed = getCellTextEditor(editrow_, editcol_)) {
        juce::String text = ed->getHighlightedText();
        if (text.isNotEmpty())
            juce::SystemClipboard::copyTextToClipboard(text);
    }
    return 0;
}

t_atom_long DataViewComponent::cellPaste()
{
    juce::TextEditor *ed = getCellTextEditor(editrow_, editcol_);
    if (!ed || ed->isReadOnly())
        return 0;
    if (juce::SystemClipboard::getTextFromClipboard().isEmpty())
        return 0;
    // The system's editors tell their listeners of the paste.
    if (auto *tyxed = dynamic_cast<tyx::view::TyxTextEditor *>(ed))
        tyxed->performPaste();
    else
        ed->paste();
    return 0;
}

t_atom_long DataViewComponent::cellClear()
{
    // setText drops the editor's undo history. Told to notify, it would also
    // set the editor's text value, whose late notice puts the empty text back
    // over whatever is typed or pasted before the message loop runs; an empty
    // insert tells the listeners instead and adds no undo step.
    if (juce::TextEditor *ed = getCellTextEditor(editrow_, editcol_)) {
        ed->setText({}, false);
        ed->insertTextAtCaret({});
    }
    return 0;
}

t_atom_long DataViewComponent::enableCellTextMenu(bool forPaste)
{
    juce::TextEditor *ed = getCellTextEditor(editrow_, editcol_);
    if (!ed)
        return 0;
    if (forPaste)
        return 1;
    return ed->getHighlightedRegion().isEmpty() ? 0 : 1;
}

} // namespace tyx::dataview
