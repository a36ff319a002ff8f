// DataViewComponent, the on-screen table of a data view: one for each
// patcher view that shows the box of the model's client. It holds no cell
// data: everything it draws is asked of the model, cell by cell, while it
// draws, and every user action (click, double click, selection, key, drag,
// header hover, sort) becomes a call of the model, which passes it to the
// client. Rows are addressed by their display position and columns by id;
// every call into the model turns them into the client's row reference and
// the column's name. It is the model of its table and the listener of the
// table's header, and the model reaches it through the observer interface.
//
// The model makes it (through the maker registered at start-up) and hands
// it to the patcher view with "setcontainedcomponent"; the client's box
// component in that view owns it and deletes it. Either side may go first:
// a freed model or a patcher view that lets go ("wantfree", model_freed,
// patcherinvis) leaves the component without a model, after which it does
// nothing; a component deleted while its model still lists it leaves the
// model's list. Main thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>

#include "dataview/dataview_observer.h"
#include "tyx/types.h"
#include "view/toolkit/tablelistbox_internal.h"

struct _jsurface;

namespace tyx::dataview {

class DataTableComponent;

class DataViewComponent : public juce::Component,
                          public tyx::view::TyxTableListBoxModel,
                          public juce::ComponentListener,
                          public juce::TableHeaderComponent::Listener,
                          public observer {
public:
    explicit DataViewComponent(object *model);
    ~DataViewComponent() override;

    // ---- life cycle (the model calls these)
    void patchervis(object *patcherview) override;
    void deferredInitHack();
    void patcherinvis(object *patcherview);

    // ---- the model's queries and commands (to its first view)
    void **getRows();
    void **getSelection();
    int selectedRowCount();
    void selectAll();
    void deselect();
    int getColumnIdOfIndex(int index, int visibleOnly);
    juce::ScrollBar *getHorizScrollBar();
    juce::ScrollBar *getVertScrollBar();
    void appendColumnInfo(dictionary *d);
    t_atom_long cellCut();
    t_atom_long cellCopy();
    t_atom_long cellPaste();
    t_atom_long cellClear();
    t_atom_long enableCellTextMenu(bool forPaste);
    void handleNotification(object *model, symbol *name, void *data);

    // ---- cells, each turned into (column name, row reference) for the
    // model; a request that cannot be made answers -1, or leaves the default
    int getCellText(int row, int col, char *text, int size);
    int getCellTextLength(int row, int col, t_atom_long *length);
    int getCellUnits(int row, int col, char *text, int size);
    int getCellUnitSyms(int row, int col, t_atom_long *count, atom **units);
    int setCellUnits(int row, int col, symbol *units);
    void getCellTextColour(int row, int col, juce::Colour &colour);
    void getCellTextStyle(int row, int col, t_atom_long &style);
    int getCellDescription(int row, int col, char *text);
    int getCellValues(int row, int col, t_atom_long *argc, atom *argv);
    double getCellDoubleValue(int row, int col);
    int getCellIntegerValue(int row, int col);
    void setCellValues(int row, int col, t_atom_long argc, atom *argv);
    void setCellTextValue(int row, int col, const char *text, int assymbol);
    void setCellDoubleValue(int row, int col, double v);
    void setCellIntegerValue(int row, int col, int v);
    bool canEditCell(int row, int col);
    int getCellFileTypes(int row, int col, t_atom_long *count, t_fourcc **types, char *alloc);
    juce::String getCellFilterVal(int row, int col);
    int getCellMenu(int row, int col, t_atom_long *argc, atom *argv, char **enabled);
    void getCellIcon(int row, int col, _jsurface **icon);
    double getCellIndent(int row, int col);
    void notifyBeginChange(int row, int col);
    void notifyEndChange(int row, int col);
    void notifyCellClicked(int row, int col);
    void notifyCellContextualClicked(int row, int col);

    // ---- what the cell components use
    void setEditCell(int row, int col);
    void clearEditCell();
    juce::Font *getGlobalFont() { return font_.get(); }
    // The zoom factor of the patcher view's components (1 without one).
    double getZoom();
    void doPaintCell(juce::Graphics &g, int row, int col, int width, int height);
    void customPaint(symbol *msg, juce::Graphics &g, int row, int col, int width, int height,
                     bool selected);
    void drawCellText(juce::Graphics &g, juce::Colour &colour, const char *text, double indent,
                      double width, double height, t_atom_long style);
    juce::Component *getCellComponent(int row, int col);
    void setCellEnabled(int row, int col, int enabled);
    void enableRow(int row, int enabled);
    void editCell(int row, int col);
    juce::TextEditor *getCellTextEditor(int row, int col);
    object *getModel() const { return model_; }
    object *getPatcherView() const { return patcherview_; }
    tyx::view::TyxTableListBox *getTable() const { return table_.get(); }
    // The model's flag: no end of change goes to a model that is being freed.
    bool modelFreed() const { return modelfreed_ != 0; }

    // ---- columns
    void initializeTable();
    void addColumn(object *column);
    void removeColumn(object *column);
    void setColumnName(object *column, symbol *label);
    void setColumnVisible(object *column, int visible);
    void setColumnDraggable(object *column, int flag);
    void setColumnResizable(object *column, int flag);
    void setColumnSortable(object *column, int flag);
    void setColumnHideable(object *column, int flag);
    void setColumnLimits(object *column);
    int determineColumnFlags(object *column);
    void showInvisibleColumns();
    void updateColumnVisibility();

    // ---- sorting
    void sortColumn(int id, bool forwards);
    void resort();
    int getSortColumn();

    void setNumRows(int n);
    void updateFontPanel(bool show);
    void updateContent();
    void autoSizeRightColumn();

    // ---- the toolkit's table model
    int getNumRows() override;
    void paintRowBackground(juce::Graphics &g, int row, int width, int height,
                            bool selected) override;
    void paintCell(juce::Graphics &g, int row, int col, int width, int height,
                   bool selected) override;
    void cellClicked(int row, int col, const juce::MouseEvent &e) override;
    void cellDoubleClicked(int row, int col, const juce::MouseEvent &e) override;
    void sortOrderChanged(int id, bool forwards) override;
    juce::Component *refreshComponentForCell(int row, int col, bool selected,
                                             juce::Component *existing) override;
    int getColumnAutoSizeWidth(int col) override;
    void selectedRowsChanged(int lastRowSelected) override;
    void returnKeyPressed(int row) override;
    void deleteKeyPressed(int row) override;
    juce::var getDragSourceDescription(const juce::SparseSet<int> &rows) override;
    // The table's hooks of this system.
    bool otherKeyPressed(const juce::KeyPress &key, int lastRowSelected) override;
    bool ignoreAllKeyPresses() override;
    void mouseEnteredCell(int row, int col, const juce::MouseEvent &e) override;
    void mouseExitedCell(int row, int col, const juce::MouseEvent &e) override;
    void mouseMovedInCell(int row, int col, const juce::MouseEvent &e) override;
    void paintBackground(juce::Graphics &g, int x, int y, int width, int height) override;

    // ---- the patcher component and the header
    void componentMovedOrResized(juce::Component &c, bool moved, bool resized) override;
    void tableColumnsChanged(juce::TableHeaderComponent *header) override;
    void tableColumnsResized(juce::TableHeaderComponent *header) override;
    void tableSortOrderChanged(juce::TableHeaderComponent *header) override;
    void tableHeaderMouseEnter(juce::TableHeaderComponent &header, int columnId,
                               const juce::MouseEvent &e);
    void tableHeaderMouseMove(juce::TableHeaderComponent &header, int columnId,
                              const juce::MouseEvent &e);
    void tableHeaderMouseExit(juce::TableHeaderComponent &header, int columnId,
                              const juce::MouseEvent &e);

    // ---- the component
    void lookAndFeelChanged() override;
    void resized() override;
    void focusGained(FocusChangeType cause) override;
    // The table takes the focus, unless the model keeps it for this
    // component (the toolkit's own is not virtual: focusGained passes it on).
    void grabKeyboardFocus();

    // ---- the observer the model reaches it through
    void handle_notification(t_jdataview *dv, symbol *name, void *data) override;
    void deferred_init() override { deferredInitHack(); }
    void patcherinvis() override { patcherinvis(nullptr); }
    object *patcherview() override { return patcherview_; }
    void *component() override { return static_cast<juce::Component *>(this); }
    void model_freed() override;
    t_atom_long selected_row_count() override { return selectedRowCount(); }
    void **all_rows() override { return getRows(); }
    void **selected_rows() override { return getSelection(); }
    void select_all() override { selectAll(); }
    void select_none() override { deselect(); }
    t_atom_long enable_cell_text_menu(bool enable) override { return enableCellTextMenu(enable); }
    void cell_editor_command(cell_command command) override;
    t_atom_long column_id_of_index(t_atom_long index) override;
    void select_row(t_atom_long position) override;
    void scroll_to_cell(t_atom_long position, t_atom_long columnid) override;
    bool scroll_values(bool horizontal, double *min, double *max, double *start,
                       double *size) override;
    void set_scroll_range(bool horizontal, double start, double size) override;
    void set_scrollbars_shown(bool vertical, bool horizontal) override;
    t_atom_long sort_column() override { return getSortColumn(); }
    void append_column_info(dictionary *d) override { appendColumnInfo(d); }

    // The clock of the type-ahead's pause, in milliseconds (the toolkit's
    // approximate counter unless a test sets its own; null puts it back).
    using clock_fn = juce::uint32 (*)();
    static clock_fn setTypeAheadClock(clock_fn fn);
    // The typed text of the running sequence, for the tests.
    const juce::String &typeAheadText() const { return typeahead_; }

private:
    // The column of an id and its name, and the row reference of a position:
    // null when the model has none (or the component no model).
    object *columnOf(int col) const;
    symbol *nameOf(int col) const;
    void *rowOf(int row) const;
    void buildFont();
    void showColumnMenu(int row, int col);
    // A header column's flag bit set or cleared: the toolkit keeps a
    // column's flags to itself once added, so the column is added again in
    // its place with the same width, visibility and sort.
    void setHeaderFlag(object *column, int bit, bool on);
    void readdHeaderColumn(int id, int flags, int minwidth, int maxwidth);
    juce::Colour rowColour(void *row, t_atom_long odd);
    void whiteLines(juce::Graphics &g, int x, int width, int height, t_atom_long top,
                    t_atom_long bottom);
    // Making a cell component of a kind, none for an unknown kind.
    DataTableComponent *newCustomComponent(t_atom_long kind, t_atom_long options);

    struct HeaderHover;

    object *model_;
    object *patcherview_ = nullptr;
    std::unique_ptr<tyx::view::TyxTableListBox> table_;
    int numrows_ = 0;
    std::unique_ptr<juce::Font> font_;
    char modelfreed_ = 0;
    int editrow_ = -1, editcol_ = -1;
    double rowheight_ = 18;
    double fontsize_ = 14;
    symbol *fontname_ = nullptr;
    juce::Component *patchercomponent_ = nullptr;
    int hoverrow_ = -1, hovercol_ = -1;
    juce::uint32 lastkeytime_ = 0;
    juce::String typeahead_;
    char ignoreallkeys_ = 0;
    char pointsizefont_ = 1;

    // What the toolkit's header does not give back of its columns.
    struct header_column {
        int flags;
        int minwidth, maxwidth;
    };
    std::map<int, header_column> columns_;
    // A column added again reports the header's sort anew: that report
    // does not sort the rows again.
    bool quietsort_ = false;
    std::unique_ptr<HeaderHover> headerhover_;
    juce::Component::SafePointer<juce::Component> patchercomponentwatch_;
};

// The header's cells, followed by a listener of the mouse over the header.
struct DataViewComponent::HeaderHover : juce::MouseListener {
    HeaderHover(DataViewComponent &v, juce::TableHeaderComponent &h) : view(v), header(h)
    {
        header.addMouseListener(this, true);
    }
    ~HeaderHover() override { header.removeMouseListener(this); }
    int column(const juce::MouseEvent &e)
    {
        return header.getColumnIdAtX(e.getEventRelativeTo(&header).getPosition().x);
    }
    void mouseEnter(const juce::MouseEvent &e) override
    {
        view.tableHeaderMouseEnter(header, column(e), e);
    }
    void mouseMove(const juce::MouseEvent &e) override
    {
        view.tableHeaderMouseMove(header, column(e), e);
    }
    void mouseExit(const juce::MouseEvent &e) override
    {
        view.tableHeaderMouseExit(header, column(e), e);
    }
    DataViewComponent &view;
    juce::TableHeaderComponent &header;
};

// The maker the model's views are made with, registered at start-up: a
// table only while the toolkit runs.
observer *make_component(t_jdataview *dv, object *patcherview);

} // namespace tyx::dataview
