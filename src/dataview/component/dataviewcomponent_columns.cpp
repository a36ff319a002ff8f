// The data view component's header columns and the model's notifications:
// each of the 30 names the view knows does its own step and then refreshes
// the rows, refreshes and repaints them, or neither. The toolkit's header
// keeps a column's flags and limits to itself once the column is added, so
// a change of either adds the column again where it was, with its width,
// visibility and sort.
#include "dataview/component/dataviewcomponent_internal.h"

#include "dataview/jdataview_internal.h"
#include "graphics/values/colour_internal.h"
#include "tyx/post.h"

namespace tyx::dataview {

namespace {

// Property bits of the toolkit's header, combined with | into one int. The two sort bits exclude
// each other: readdHeaderColumn clears both before it sets one.
constexpr int k_visible = juce::TableHeaderComponent::visible;
constexpr int k_resizable = juce::TableHeaderComponent::resizable;
constexpr int k_draggable = juce::TableHeaderComponent::draggable;
constexpr int k_onmenu = juce::TableHeaderComponent::appearsOnColumnMenu;
constexpr int k_sortable = juce::TableHeaderComponent::sortable;
constexpr int k_forwards = juce::TableHeaderComponent::sortedForwards;
constexpr int k_backwards = juce::TableHeaderComponent::sortedBackwards;

// A column without a label gives an empty string, so the header gets valid text in that case too.
juce::String label_of(object *column)
{
    symbol *s = jcolumn_getlabel(column);
    return juce::String::fromUTF8(s ? s->s_name : "");
}

// The model's column id doubles as the header's column id and as the key of columns_, narrowed to
// the header's int.
int id_of(object *column) { return static_cast<int>(jcolumn_getid(column)); }

} // namespace

// Builds the header bits from the column's own fields, as it is first added. A visible column with
// limits 20 to 200, sortable and initially sorted, gives visible, resizable, sortable and sorted
// forwards; with limits 80 and 80 the resizable bit drops out, as there is no width to choose. A
// null result from column_of gives 0.
int DataViewComponent::determineColumnFlags(object *column)
{
    auto *c = column_of(column);
    if (!c)
        return 0;
    int flags = 0;
    if (!c->hidden)
        flags |= k_visible;
    if (c->minwidth < c->maxwidth)
        flags |= k_resizable;
    if (c->draggable)
        flags |= k_draggable;
    if (c->hideable)
        flags |= k_onmenu;
    // The initial sort counts only on a sortable column and is forwards; a backwards sort never
    // starts here.
    if (c->sortable) {
        flags |= k_sortable;
        if (c->initiallysorted)
            flags |= k_forwards;
    }
    return flags;
}

// Can run again on a table that already has columns, as the update notification does: addColumn
// passes over ids the header holds, so just the new ones are added.
void DataViewComponent::initializeTable()
{
    if (!table_ || !model_)
        return;
    for (t_atom_long i = 0, n = jdataview_getnumcolumns(model_); i < n; ++i)
        if (object *c = jdataview_getnthcolumn(model_, i))
            addColumn(c);
}

void DataViewComponent::addColumn(object *column)
{
    auto *c = column_of(column);
    if (!table_ || !c || !model_)
        return;
    juce::TableHeaderComponent &h = table_->getHeader();
    int id = id_of(column);
    // The header needs unique ids. The search includes hidden columns (false), or a hidden one
    // would be added twice.
    if (h.getIndexOfColumnId(id, false) >= 0)
        return;
    // -1 appends. It stays -1 when no column is named to insert before, when the model doesn't
    // know that name, or when that column isn't in the header yet. The index counts hidden columns
    // too, as the header's insert position does.
    int index = -1;
    if (symbol *before = jcolumn_getinsertbefore(column))
        if (object *b = jdataview_getnamedcolumn(model_, before))
            index = h.getIndexOfColumnId(id_of(b), false);
    int flags = determineColumnFlags(column);
    auto minwidth = static_cast<int>(c->minwidth);
    // The toolkit takes no maximum below the minimum.
    auto maxwidth = static_cast<int>(std::max(c->minwidth, c->maxwidth));
    // Remembers what the header won't give back; setHeaderFlag and setColumnLimits start from this
    // record and do nothing for an id without one.
    columns_[id] = {flags, minwidth, maxwidth};
    // The toolkit wants a width above zero, so a stored width of 0 becomes 1.
    h.addColumn(label_of(column), id, std::max(1, static_cast<int>(c->width)), minwidth, maxwidth,
                flags, index);
}

void DataViewComponent::removeColumn(object *column)
{
    if (!table_ || !column_of(column))
        return;
    int id = id_of(column);
    columns_.erase(id);
    table_->getHeader().removeColumn(id);
}

void DataViewComponent::setColumnName(object *column, symbol *label)
{
    if (table_ && column_of(column))
        table_->getHeader().setColumnName(id_of(column),
                                          juce::String::fromUTF8(label ? label->s_name : ""));
}

void DataViewComponent::setColumnVisible(object *column, int visible)
{
    if (table_ && column_of(column))
        table_->getHeader().setColumnVisible(id_of(column), visible != 0);
}

// Takes the column out and puts it back with new flags and limits. Name, width, visibility and
// sort must be read before the removal, since the header forgets them with the column. With
// columns A, B, C, changing B reads index 1; A, C remain, and inserting at 1 restores the order.
void DataViewComponent::readdHeaderColumn(int id, int flags, int minwidth, int maxwidth)
{
    juce::TableHeaderComponent &h = table_->getHeader();
    int index = h.getIndexOfColumnId(id, false);
    if (index < 0)
        return;
    juce::String name = h.getColumnName(id);
    int width = h.getColumnWidth(id);
    // The recorded visible and sort bits may be out of date, since the user can hide or sort a
    // column in the header. They are dropped and taken from the header's present state: a column
    // recorded as sorted forwards but now sorted backwards comes back backwards.
    flags &= ~(k_visible | k_forwards | k_backwards);
    if (h.isColumnVisible(id))
        flags |= k_visible;
    if (h.getSortColumnId() == id)
        flags |= h.isSortedForwards() ? k_forwards : k_backwards;
    // The maximum is recorded as given and raised to the minimum only for the header, below.
    // Limits 100 and 50 are kept so but reach the header as 100 and 100.
    columns_[id] = {flags, minwidth, maxwidth};
    // Taking a column out makes the header announce its sort again.
    if (h.getSortColumnId() != 0)
        quietsort_ = true;
    h.removeColumn(id);
    h.addColumn(name, id, width, minwidth, std::max(minwidth, maxwidth), flags, index);
}

void DataViewComponent::setHeaderFlag(object *column, int bit, bool on)
{
    if (!table_ || !column_of(column))
        return;
    auto it = columns_.find(id_of(column));
    if (it == columns_.end())
        return;
    // A copy, so the old flags and limits stay at hand while readdHeaderColumn overwrites the
    // record.
    header_column hc = it->second;
    int flags = on ? hc.flags | bit : hc.flags & ~bit;
    // An unchanged bit leaves the header alone, sparing a removal, an insertion and the reports
    // they cause.
    if (flags != hc.flags)
        readdHeaderColumn(it->first, flags, hc.minwidth, hc.maxwidth);
}

void DataViewComponent::setColumnDraggable(object *column, int flag)
{
    setHeaderFlag(column, k_draggable, flag != 0);
}

void DataViewComponent::setColumnResizable(object *column, int flag)
{
    setHeaderFlag(column, k_resizable, flag != 0);
}

void DataViewComponent::setColumnSortable(object *column, int flag)
{
    setHeaderFlag(column, k_sortable, flag != 0);
}

void DataViewComponent::setColumnHideable(object *column, int flag)
{
    setHeaderFlag(column, k_onmenu, flag != 0);
}

// Reads the new limits from the column itself and hands back the recorded flags, so a limits
// change keeps the resizable bit last set.
void DataViewComponent::setColumnLimits(object *column)
{
    auto *c = column_of(column);
    if (!table_ || !c)
        return;
    auto it = columns_.find(id_of(column));
    if (it != columns_.end())
        readdHeaderColumn(it->first, it->second.flags, static_cast<int>(c->minwidth),
                          static_cast<int>(c->maxwidth));
}

// Works without a table too: the hidden mark is cleared all the same, and determineColumnFlags
// then counts the column as visible.
void DataViewComponent::showInvisibleColumns()
{
    if (!model_)
        return;
    for (t_atom_long i = 0, n = jdataview_getnumcolumns(model_); i < n; ++i) {
        auto *c = column_of(jdataview_getnthcolumn(model_, i));
        if (!c || !c->hidden)
            continue;
        // The column itself, without telling the views again.
        c->hidden = 0;
        if (table_)
            table_->getHeader().setColumnVisible(static_cast<int>(c->id), true);
    }
}

// The opposite direction to setColumnVisible: copies the header's state into the model's columns,
// so that a column hidden from the header's menu is hidden in the model as well. It walks all
// header columns, hidden ones included, and skips ids the model no longer has.
void DataViewComponent::updateColumnVisibility()
{
    if (!table_ || !model_)
        return;
    juce::TableHeaderComponent &h = table_->getHeader();
    for (int i = 0, n = h.getNumColumns(false); i < n; ++i) {
        int id = h.getColumnIdOfIndex(i, false);
        if (object *c = columnOf(id))
            jcolumn_setvisible(c, h.isColumnVisible(id) ? 1 : 0);
    }
}

void DataViewComponent::tableColumnsChanged(juce::TableHeaderComponent *)
{
    autoSizeRightColumn();
    updateColumnVisibility();
}

void DataViewComponent::tableColumnsResized(juce::TableHeaderComponent *) { autoSizeRightColumn(); }

// Only the layout is handled here; the rows are sorted in sortOrderChanged.
void DataViewComponent::tableSortOrderChanged(juce::TableHeaderComponent *)
{
    autoSizeRightColumn();
}

// ---- notifications

void DataViewComponent::handle_notification(t_jdataview *dv, symbol *name, void *data)
{
    handleNotification(reinterpret_cast<object *>(dv), name, data);
}

// What data points to depends on the name: a column, a row reference, a cell description or an
// enable record. A case must therefore use it only as its own kind. The model argument is not
// used; the cases work on model_.
void DataViewComponent::handleNotification(object *model, symbol *name, void *data)
{
    enum ending { none, refresh, repaint };
    ending end = none;
    // Meaningful only in the column cases; elsewhere the pointer is cast but not used.
    auto *column = static_cast<object *>(data);
    switch (note_of(name)) {
    case note::update:
        initializeTable();
        end = refresh;
        break;
    case note::insetchanged:
        resized();
        end = refresh;
        break;
    case note::numrowschanged:
    case note::cellschanged:
    case note::rowcolorchanged:
        end = repaint;
        break;
    case note::columnadded:
        addColumn(column);
        end = refresh;
        break;
    // Adds the column like the case above but leaves the rows as they are.
    case note::columnadded_hidden:
        addColumn(column);
        break;
    case note::columndeleted:
        removeColumn(column);
        end = refresh;
        break;
    case note::columnnamechanged:
        setColumnName(column, jcolumn_getlabel(column));
        end = refresh;
        break;
    case note::rowheightchanged:
        if (model_) {
            rowheight_ = static_cast<double>(jdataview_getheight(model_));
            // The table gets whole pixels and at least 1, while rowheight_ keeps the model's
            // value: a height of 0 is kept as 0 and shown as 1.
            if (table_)
                table_->setRowHeight(std::max(1, static_cast<int>(rowheight_)));
        }
        end = refresh;
        break;
    case note::columnwidthchanged:
        if (table_ && column_of(column)) {
            table_->getHeader().setColumnWidth(id_of(column),
                                               static_cast<int>(jcolumn_getwidth(column)));
            // The header reports a new width later, from the message loop; calling the table
            // directly lets it take the width in before the refresh below.
            table_->tableColumnsResized(&table_->getHeader());
        }
        end = refresh;
        break;
    case note::columnminmaxchanged:
        setColumnLimits(column);
        break;
    case note::hideablechanged:
        setColumnHideable(column, static_cast<int>(jcolumn_gethideable(column)));
        break;
    case note::visibilitychanged:
        setColumnVisible(column, static_cast<int>(jcolumn_getvisible(column)));
        end = refresh;
        break;
    case note::sortablechanged:
        setColumnSortable(column, static_cast<int>(jcolumn_getsortable(column)));
        break;
    case note::draggablechanged:
        setColumnDraggable(column, static_cast<int>(jcolumn_getdraggable(column)));
        break;
    case note::fontnamechanged:
        if (model_) {
            fontname_ = jdataview_getfontname(model_);
            buildFont();
        }
        end = refresh;
        break;
    case note::fontsizechanged:
        if (model_) {
            fontsize_ = jdataview_getfontsize(model_);
            buildFont();
        }
        end = refresh;
        break;
    case note::canselectchanged:
        if (table_ && model_)
            table_->setMultipleSelectionEnabled(jdataview_getcanselectmultiple(model_) != 0);
        break;
    case note::showrow:
        if (table_ && model_) {
            // Here data is the client's row reference; it is turned into a display position, and
            // -1 means the row isn't shown, so nothing scrolls.
            t_atom_long position = jdataview_row2id(model_, data);
            if (position != -1)
                table_->scrollToEnsureRowIsOnscreen(static_cast<int>(position));
        }
        break;
    case note::selectcell:
        // Scrolls to the row if needed and drops any other selection. A negative row selects
        // nothing.
        if (auto *cell = static_cast<t_celldesc *>(data); table_ && cell && cell->row >= 0)
            table_->selectRow(static_cast<int>(cell->row), false, true);
        break;
    case note::sortcolumn:
        // A direction of 1 sorts forwards, any other value backwards. sortColumn also clears
        // quietsort_, so a column added again just before cannot swallow this sort.
        if (auto *c = column_of(column))
            sortColumn(static_cast<int>(c->id), c->sortdirection == 1);
        end = refresh;
        break;
    case note::resort:
        resort();
        end = refresh;
        break;
    case note::rowenabled:
        if (auto *r = static_cast<t_enablerecord *>(data); r && r->row >= 0)
            enableRow(static_cast<int>(r->row), static_cast<int>(r->enabled));
        break;
    case note::editcell:
        if (auto *cell = static_cast<t_celldesc *>(data); cell && cell->row >= 0)
            editCell(static_cast<int>(cell->row), static_cast<int>(cell->column));
        break;
    case note::keyfocuschanged:
        if (table_ && model_) {
            bool focusable = jdataview_getkeyfocusable(model_) != 0;
            table_->setWantsKeyboardFocus(focusable);
            // Goes with the focus setting above: ignoreAllKeyPresses answers from this flag, so
            // the two must change together.
            ignoreallkeys_ = focusable ? 0 : 1;
        }
        break;
    case note::borderchanged:
        if (table_ && model_) {
            table_->setOutlineThickness(static_cast<int>(jdataview_getborderthickness(model_)));
            t_jrgba c;
            // The colour is filled in only when the call answers 1; otherwise c holds no value and
            // the old outline colour stays.
            if (jdataview_getbordercolor(model_, &c) == 1)
                table_->setColour(juce::ListBox::outlineColourId, juce_color_from_jrgba(&c));
        }
        break;
    case note::wantfree:
        // Just raises the flag that modelFreed() reports; model_ is not cleared here.
        modelfreed_ = 1;
        break;
    case note::showallcolumns:
        showInvisibleColumns();
        break;
    case note::usecharheight:
        pointsizefont_ = 0;
        break;
    default:
        post("DataViewComponent::handleNotification: unknown notification [%s]",
             name ? name->s_name : "");
        // Leaves before the shared ending, so an unknown name is logged and refreshes nothing.
        return;
    }
    (void)model;
    // Both endings refresh the rows; repaint then also redraws the table, for changes such as a
    // cell's value or a row's colour that may leave the row count as it was.
    if (end != none)
        updateContent();
    if (end == repaint && table_)
        table_->repaint();
}

} // namespace tyx::dataview
