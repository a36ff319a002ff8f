// The data view component's life, its place in the box and in the patcher
// component, the model's queries and commands it answers, and its cell
// access: each call turned into the column's name and the row's reference
// and passed to the model.
#include "dataview/component/dataviewcomponent_internal.h"

#include <cstring>

#include "dataview/cells/datatablecomponent_internal.h"
#include "dataview/dataview_hooks.h"
#include "dataview/jdataview_internal.h"
#include "graphics/values/colour_internal.h"
#include "tyx/atoms.h"
#include "tyx/dispatch.h"
#include "tyx/memory.h"
#include "tyx/preferences.h"
#include "tyx/symbols.h"
#include "tyx/typedcalls.h"
#include "view/lookandfeel/lookandfeel_internal.h"
#include "view/toolkit/charheightfont_internal.h"

namespace tyx::dataview {

namespace {

symbol *system_fontname()
{
    symbol *s = preferences_getsym("system_fontname");
    return s ? s : gensym("Arial"); // the preference's own default
}

void **zero_terminated(int count)
{
    // One slot more than the count, all zero, so the list ends in a null pointer: 3 rows take 4
    // slots, and no rows still give a block holding just the terminator.
    return static_cast<void **>(
        sysmem_newptrclear(static_cast<t_atom_long>((count + 1) * sizeof(void *))));
}

} // namespace

DataViewComponent::DataViewComponent(object *model) : model_(model), fontname_(system_fontname())
{
    // The shared look and feel is installed by whichever view comes first, and must exist before
    // it is set here. The table itself is not made until patchervis.
    if (!tyx::view::lookandfeel_get())
        tyx::view::lookandfeel_install();
    setLookAndFeel(tyx::view::lookandfeel_get());
    setWantsKeyboardFocus(true);
}

DataViewComponent::~DataViewComponent()
{
    // Deleted by its box while the model still lists it: it leaves the list.
    if (model_)
        view_detach(model_of(model_), this);
    // Must come after the detach, which needs model_, and before the table is deleted, because it
    // takes this view off the table's header.
    patcherinvis(nullptr);
    table_.reset();
    font_.reset();
    setLookAndFeel(nullptr);
}

observer *make_component(t_jdataview *dv, object *patcherview)
{
    // Without a running JUCE message manager no component can be made, and the caller gets null.
    if (!juce::MessageManager::getInstanceWithoutCreating())
        return nullptr;
    return new DataViewComponent(reinterpret_cast<object *>(dv));
}

// ---- life cycle

void DataViewComponent::buildFont()
{
    juce::String name = juce::String::fromUTF8(fontname_ ? fontname_->s_name : "");
    auto size = static_cast<float>(fontsize_);
    font_ = std::make_unique<juce::Font>(
        pointsizefont_ ? juce::Font(name, size, 0) : tyx::view::CharacterHeightFont(name, size, 0));
}

void DataViewComponent::patchervis(object *patcherview)
{
    patcherview_ = patcherview;
    // The font is rebuilt on each call, so a changed system font is picked up even when the table
    // already exists.
    font_.reset();
    fontname_ = system_fontname();
    buildFont();
    // The table is built once; going on would replace it and register the listeners again.
    if (table_)
        return;
    table_ = std::make_unique<tyx::view::TyxTableListBox>(juce::String(), this);
    table_->setColour(juce::ListBox::backgroundColourId, juce::Colours::white);
    addAndMakeVisible(table_.get());
    table_->setFocusContainerType(juce::Component::FocusContainerType::focusContainer);
    table_->setMouseClickGrabsKeyboardFocus(false);
    table_->setRowHeight(static_cast<int>(rowheight_));
    // Header height, column listening, scroll bars and outline come from the model. Without one
    // the table keeps its defaults.
    if (model_) {
        table_->setHeaderHeight(static_cast<int>(jdataview_getcolumnheaderheight(model_)));
        table_->getHeader().addListener(this);
        // Holds on to the table's header, so patcherinvis drops it while the table is still there.
        headerhover_ = std::make_unique<HeaderHover>(*this, table_->getHeader());
        // The horizontal bar is turned off when the right column is sized to fill the space left
        // over.
        table_->getViewport()->setScrollBarsShown(true, !jdataview_getautosizerightcolumn(model_));
        table_->setOutlineThickness(static_cast<int>(jdataview_getborderthickness(model_)));
    }
    // The table did not exist at earlier resizes, which returned at once, so it gets its bounds
    // here.
    resized();
}

// Finds the patcher's component by sending a message to the patcher view, so it does nothing until
// patchervis has stored that view. From then on the component's resizes arrive in
// componentMovedOrResized.
void DataViewComponent::deferredInitHack()
{
    if (!patcherview_ || !model_)
        return;
    static symbol *const s_patchercomponent = gensym("patchercomponent");
    juce::Component *pc = nullptr;
    // The method is looked up first, so a view that lacks it leaves pc null and the setup stops
    // below.
    if (zgetfn(patcherview_, s_patchercomponent))
        object_method(patcherview_, s_patchercomponent, &pc);
    if (!pc)
        return;
    patchercomponent_ = pc;
    // Tested together with the plain pointer in patcherinvis before the listener is removed.
    patchercomponentwatch_ = pc;
    pc->addComponentListener(this);
    // Starts from the present size, so a dimension the model leaves alone stays as it is.
    double w = getWidth(), h = getHeight();
    if (jdataview_containersize(model_, pc->getWidth(), pc->getHeight(), &w, &h))
        setSize(static_cast<int>(w), static_cast<int>(h));
}

// Cuts the view's ties to patcher, header and model. It also runs from model_freed and from the
// destructor, so each pointer is tested and a second call does nothing more.
void DataViewComponent::patcherinvis(object *)
{
    // The listener has to be removed before the pointers are cleared, or the patcher component
    // would go on calling this view.
    if (patchercomponent_ && patchercomponentwatch_)
        patchercomponent_->removeComponentListener(this);
    patchercomponent_ = nullptr;
    patchercomponentwatch_ = nullptr;
    headerhover_.reset();
    if (table_)
        table_->getHeader().removeListener(this);
    // The model no longer lists this view: nothing reaches it from here on.
    model_ = nullptr;
}

void DataViewComponent::model_freed()
{
    // Set apart from model_, which patcherinvis clears too; notifyEndChange tests both. With
    // model_ null, the destructor does not detach from the freed model.
    modelfreed_ = 1;
    patcherinvis(nullptr);
}

// ---- geometry

void DataViewComponent::resized()
{
    if (!table_)
        return;
    int inset = model_ ? static_cast<int>(jdataview_getinset(model_)) : 0;
    // The inset is taken off on each side: with an inset of 5, a view 200 wide holds a table 190
    // wide.
    table_->setBounds(getLocalBounds().reduced(inset));
}

void DataViewComponent::componentMovedOrResized(juce::Component &c, bool, bool wasResized)
{
    // Moves are ignored, as are events from a component other than the patcher's; only a new
    // container size can change this view's size.
    if (!wasResized || !model_ || &c != patchercomponent_)
        return;
    double w = getWidth(), h = getHeight();
    if (jdataview_containersize(model_, c.getWidth(), c.getHeight(), &w, &h)) {
        setSize(static_cast<int>(w), static_cast<int>(h));
        autoSizeRightColumn();
    }
}

// Gives the last visible column the width the others leave free. With no inset, a first column of
// 100 and 300 of visible content, used is 101 and the last column gets 199.
void DataViewComponent::autoSizeRightColumn()
{
    if (!table_ || !model_ || !jdataview_getautosizerightcolumn(model_))
        return;
    juce::TableHeaderComponent &h = table_->getHeader();
    int n = h.getNumColumns(true);
    if (n == 0)
        return;
    int used = static_cast<int>(jdataview_getinset(model_)) + 1;
    // Stops before the last column, whose present width does not count because it is about to be
    // replaced.
    for (int i = 0; i < n - 1; ++i)
        used += h.getColumnWidth(h.getColumnIdOfIndex(i, true));
    int remaining = table_->getVisibleContentWidth() - used;
    int last = h.getColumnIdOfIndex(n - 1, true);
    object *c = columnOf(last);
    if (!c || remaining <= 0)
        return;
    // A width outside the column's limits is not clamped: the column keeps the one it has.
    if (remaining >= jcolumn_getminwidth(c) && remaining <= jcolumn_getmaxwidth(c))
        h.setColumnWidth(last, remaining);
}

// An autosizing column is measured over all rows, at a cost of one model call per row. With a
// widest text of 90 the width is 98, and at a zoom of 1.5 it is 147.
int DataViewComponent::getColumnAutoSizeWidth(int col)
{
    object *c = columnOf(col);
    if (!c)
        return 0;
    int width;
    if (jcolumn_getautosize(c) && font_) {
        // The floor for short or empty columns; with the 8 added below, none comes out narrower
        // than 40 before zoom.
        int widest = 32;
        char text[2048];
        for (int row = getNumRows(); --row >= 0;) {
            getCellText(row, col, text, sizeof text);
            if (text[0])
                widest = std::max(widest, font_->getStringWidth(juce::String::fromUTF8(text)));
        }
        width = widest + 8;
    } else {
        width = static_cast<int>(jcolumn_getwidth(c));
        // A column with no width of its own gets 100.
        if (width == 0)
            width = 100;
    }
    double zoom = getZoom();
    return zoom != 1 ? juce::roundToInt(width * zoom) : width;
}

void DataViewComponent::updateContent()
{
    if (!table_)
        return;
    autoSizeRightColumn();
    table_->updateContent();
}

void DataViewComponent::setNumRows(int n)
{
    // The table does not take its count from here: getNumRows asks the model, so the model's own
    // count must be up to date before this call.
    numrows_ = n;
    updateContent();
}

void DataViewComponent::updateFontPanel(bool show)
{
    if (model_)
        jdataview_updatefontpanelforclient(model_, show ? 1 : 0);
}

double DataViewComponent::getZoom() { return view_zoom(patcherview_); }

void DataViewComponent::lookAndFeelChanged()
{
    // A view whose model does not use the system font keeps its font when the look and feel
    // changes.
    if (model_ && jdataview_getusesystemfont(model_)) {
        fontname_ = system_fontname();
        buildFont();
    }
}

void DataViewComponent::grabKeyboardFocus()
{
    // Focus goes to the table, which handles the keys for its rows, unless the model claims it or
    // there is no table yet.
    if (table_ && !(model_ && jdataview_getoverridefocus(model_)))
        table_->grabKeyboardFocus();
    else
        juce::Component::grabKeyboardFocus();
}

void DataViewComponent::focusGained(FocusChangeType)
{
    // The same rule for focus that arrives by another way than grabKeyboardFocus, such as tabbing
    // or a click.
    if (table_ && !(model_ && jdataview_getoverridefocus(model_)))
        table_->grabKeyboardFocus();
}

// ---- the model's queries and commands

int DataViewComponent::getNumRows()
{
    return model_ ? static_cast<int>(jdataview_getnumrows(model_)) : 0;
}

void **DataViewComponent::getRows()
{
    int n = getNumRows();
    // Ends in a null pointer. If the block cannot be made the loop is skipped and null is
    // returned.
    void **rows = zero_terminated(n);
    for (int i = 0; rows && i < n; ++i)
        rows[i] = rowOf(i);
    return rows;
}

void **DataViewComponent::getSelection()
{
    // An empty selection gives null and not an empty list, so callers must test for it.
    if (!table_ || table_->getNumSelectedRows() == 0)
        return nullptr;
    juce::SparseSet<int> set = table_->getSelectedRows();
    void **rows = zero_terminated(set.size());
    // Rows without a reference are skipped and the rest packed together, since a null in the
    // middle would end the list. With rows 2, 5 and 7 selected and none for 5, the list is 2, 7,
    // null.
    for (int i = 0, k = 0; rows && i < set.size(); ++i)
        if (void *r = rowOf(set[i]))
            rows[k++] = r;
    return rows;
}

int DataViewComponent::selectedRowCount() { return table_ ? table_->getNumSelectedRows() : 0; }

void DataViewComponent::selectAll()
{
    if (table_)
        table_->selectRangeOfRows(0, getNumRows() - 1);
}

void DataViewComponent::deselect()
{
    if (table_)
        table_->deselectAllRows();
}

int DataViewComponent::getColumnIdOfIndex(int index, int visibleOnly)
{
    if (!table_)
        return 0;
    return table_->getHeader().getColumnIdOfIndex(index, visibleOnly != 0);
}

t_atom_long DataViewComponent::column_id_of_index(t_atom_long index)
{
    // Hidden columns count towards the index here.
    return getColumnIdOfIndex(static_cast<int>(index), 0);
}

juce::ScrollBar *DataViewComponent::getHorizScrollBar()
{
    return table_ ? &table_->getHorizontalScrollBar() : nullptr;
}

juce::ScrollBar *DataViewComponent::getVertScrollBar()
{
    return table_ ? &table_->getVerticalScrollBar() : nullptr;
}

bool DataViewComponent::scroll_values(bool horizontal, double *min, double *max, double *start,
                                      double *size)
{
    juce::ScrollBar *bar = horizontal ? getHorizScrollBar() : getVertScrollBar();
    // On false the four outputs are left untouched.
    if (!bar)
        return false;
    *min = bar->getMinimumRangeLimit();
    *max = bar->getMaximumRangeLimit();
    *start = bar->getCurrentRangeStart();
    *size = bar->getCurrentRangeSize();
    return true;
}

void DataViewComponent::set_scroll_range(bool horizontal, double start, double size)
{
    if (juce::ScrollBar *bar = horizontal ? getHorizScrollBar() : getVertScrollBar())
        bar->setCurrentRange(start, size);
}

void DataViewComponent::set_scrollbars_shown(bool vertical, bool horizontal)
{
    if (table_)
        table_->getViewport()->setScrollBarsShown(vertical, horizontal);
}

void DataViewComponent::select_row(t_atom_long position)
{
    // Scrolls the row into view and drops the rest of the selection; a negative position is
    // ignored.
    if (table_ && position >= 0)
        table_->selectRow(static_cast<int>(position), false, true);
}

void DataViewComponent::scroll_to_cell(t_atom_long position, t_atom_long columnid)
{
    if (!table_)
        return;
    // The two directions are independent: a negative position leaves the rows where they are, and
    // a column id of 0 or less leaves the columns.
    if (position >= 0)
        table_->scrollToEnsureRowIsOnscreen(static_cast<int>(position));
    if (columnid > 0)
        table_->scrollToEnsureColumnIsOnscreen(static_cast<int>(columnid));
}

void DataViewComponent::appendColumnInfo(dictionary *d)
{
    if (!table_ || !d)
        return;
    juce::TableHeaderComponent &h = table_->getHeader();
    for (int i = 0, n = h.getNumColumns(false); i < n; ++i) {
        int id = h.getColumnIdOfIndex(i, false);
        if (symbol *name = nameOf(id))
            dictionary_appendlong(d, name, h.isColumnVisible(id) ? h.getColumnWidth(id) : 0);
    }
}

// ---- cells

object *DataViewComponent::columnOf(int col) const
{
    // The header's column ids are the model's own, so no table is needed for the lookup. Null
    // without a model, as for nameOf and rowOf.
    return model_ ? jdataview_id2column(model_, col) : nullptr;
}

symbol *DataViewComponent::nameOf(int col) const
{
    return model_ ? jdataview_id2colname(model_, col) : nullptr;
}

void *DataViewComponent::rowOf(int row) const
{
    return model_ ? jdataview_id2row(model_, row) : nullptr;
}

int DataViewComponent::getCellText(int row, int col, char *text, int size)
{
    // Emptied first, so a caller that ignores the result reads empty text when there is no model
    // or the client writes nothing.
    if (text && size > 0)
        text[0] = 0;
    if (!model_)
        return -1;
    int r = static_cast<int>(jdataview_getcelltext(model_, nameOf(col), rowOf(row), text, size));
    // The last byte is forced to zero after the client has written, so the text ends within the
    // buffer.
    if (text && size > 0)
        text[size - 1] = 0;
    return r;
}

int DataViewComponent::getCellTextLength(int row, int col, t_atom_long *length)
{
    if (!model_)
        return -1;
    return static_cast<int>(jdataview_getcelltextlength(model_, nameOf(col), rowOf(row), length));
}

int DataViewComponent::getCellUnits(int row, int col, char *text, int size)
{
    if (text && size > 0)
        text[0] = 0;
    if (!model_)
        return -1;
    int r = static_cast<int>(jdataview_getcellunits(model_, nameOf(col), rowOf(row), text, size));
    if (text && size > 0)
        text[size - 1] = 0;
    return r;
}

int DataViewComponent::getCellUnitSyms(int row, int col, t_atom_long *count, atom **units)
{
    if (!model_)
        return -1;
    return static_cast<int>(
        jdataview_getcellunitsyms(model_, nameOf(col), rowOf(row), count, units));
}

int DataViewComponent::setCellUnits(int row, int col, symbol *units)
{
    if (!model_)
        return -1;
    return static_cast<int>(jdataview_setcellunits(model_, nameOf(col), rowOf(row), units));
}

void DataViewComponent::getCellTextColour(int row, int col, juce::Colour &colour)
{
    // Opaque black stands when there is no model or the colour is not filled in.
    t_jrgba c = {0, 0, 0, 1};
    if (model_)
        jdataview_getcelltextcolor(model_, nameOf(col), rowOf(row), &c);
    colour = juce_color_from_jrgba(&c);
}

void DataViewComponent::getCellTextStyle(int row, int col, t_atom_long &style)
{
    // The call fills two values; the second is not passed on.
    t_atom_long second = 0;
    style = 0;
    if (model_)
        jdataview_getcelltextstyle(model_, nameOf(col), rowOf(row), &style, &second);
}

int DataViewComponent::getCellDescription(int row, int col, char *text)
{
    if (text)
        text[0] = 0;
    if (model_)
        jdataview_getcelldescription(model_, nameOf(col), rowOf(row), text);
    return 0;
}

int DataViewComponent::getCellValues(int row, int col, t_atom_long *argc, atom *argv)
{
    if (!model_ || !argc || !argv)
        return -1;
    // A client that does not answer leaves the count as it was given: the
    // atoms it did not write are none, and are not counted.
    for (t_atom_long i = 0; i < *argc; ++i) {
        argv[i].a_type = A_NOTHING;
        argv[i].a_w.w_long = 0;
    }
    // The count is room on the way in and the number of atoms on the way out, so the room is kept
    // before the client can change it.
    const t_atom_long room = *argc;
    int r = static_cast<int>(jdataview_getcellvalue(model_, nameOf(col), rowOf(row), argc, argv));
    // Clamps what the client reports: 600 for a room of 512 becomes 512, and -3 becomes 0.
    t_atom_long n = std::min(std::max<t_atom_long>(*argc, 0), room);
    // The first atom still marked empty ends the value. A client that writes 2 atoms and leaves
    // the count at 16 gives 2.
    for (t_atom_long i = 0; i < n; ++i)
        if (argv[i].a_type == A_NOTHING) {
            n = i;
            break;
        }
    *argc = n;
    return r;
}

namespace {

// The first atom of a cell's value, in room for 16; false for none.
bool first_value(DataViewComponent &t, int row, int col, atom &first)
{
    atom values[16];
    for (atom &a : values)
        atom_setlong(&a, 0);
    t_atom_long count = 16;
    if (t.getCellValues(row, col, &count, values) != 0 || count < 1)
        return false;
    first = values[0];
    return true;
}

} // namespace

double DataViewComponent::getCellDoubleValue(int row, int col)
{
    atom a;
    // The value passes through single precision, so a stored 0.1 comes back as about 0.100000001.
    // A cell without a value gives 0.
    return first_value(*this, row, col, a) ? static_cast<float>(atom_getfloat(&a)) : 0;
}

int DataViewComponent::getCellIntegerValue(int row, int col)
{
    atom a;
    // A cell without a value also gives 0, which a caller cannot tell from a stored 0.
    return first_value(*this, row, col, a) ? static_cast<int>(atom_getlong(&a)) : 0;
}

void DataViewComponent::setCellValues(int row, int col, t_atom_long argc, atom *argv)
{
    if (model_)
        jdataview_setcellvalue(model_, nameOf(col), rowOf(row), argc, argv);
}

void DataViewComponent::setCellTextValue(int row, int col, const char *text, int assymbol)
{
    if (!model_ || !text)
        return;
    // As a symbol the text stays in one piece, spaces included: 10 20 is one symbol here, but two
    // numbers when parsed below.
    if (assymbol) {
        atom a;
        atom_setsym(&a, gensym(text));
        setCellValues(row, col, 1, &a);
        return;
    }
    t_atom_long count = 0;
    atom *atoms = nullptr;
    if (atom_setparse(&count, &atoms, text) != 0)
        return;
    setCellValues(row, col, count, atoms);
    // The parsed array is allocated by atom_setparse and freed here once the model has been given
    // the values.
    if (atoms)
        sysmem_freeptr(atoms);
}

void DataViewComponent::setCellDoubleValue(int row, int col, double v)
{
    atom a;
    atom_setfloat(&a, v);
    setCellValues(row, col, 1, &a);
}

void DataViewComponent::setCellIntegerValue(int row, int col, int v)
{
    atom a;
    atom_setlong(&a, v);
    setCellValues(row, col, 1, &a);
}

bool DataViewComponent::canEditCell(int row, int col)
{
    return model_ && jdataview_getcelleditable(model_, nameOf(col), rowOf(row)) != 0;
}

int DataViewComponent::getCellFileTypes(int row, int col, t_atom_long *count, t_fourcc **types,
                                        char *alloc)
{
    if (model_)
        jdataview_getcellfiletypes(model_, nameOf(col), rowOf(row), count, types, alloc);
    // The result is 0 with or without a model, so it says nothing about whether count and types
    // were filled in.
    return 0;
}

juce::String DataViewComponent::getCellFilterVal(int row, int col)
{
    if (!model_)
        return {};
    symbol *s = jdataview_getcellfilterval(model_, nameOf(col), rowOf(row));
    return s ? juce::String::fromUTF8(s->s_name) : juce::String();
}

// argc is the room in argv on entry and the number of items on return. An array returned in
// enabled is the caller's to free, as the menu cell does.
int DataViewComponent::getCellMenu(int row, int col, t_atom_long *argc, atom *argv, char **enabled)
{
    if (!model_)
        return -1;
    return static_cast<int>(
        jdataview_getcellmenu(model_, nameOf(col), rowOf(row), argc, argv, enabled));
}

void DataViewComponent::getCellIcon(int row, int col, _jsurface **icon)
{
    if (model_)
        jdataview_getcellicon(model_, nameOf(col), rowOf(row), icon);
}

double DataViewComponent::getCellIndent(int row, int col)
{
    return model_ ? jdataview_getcellindent(model_, nameOf(col), rowOf(row)) : 0;
}

void DataViewComponent::notifyBeginChange(int row, int col)
{
    if (model_)
        jdataview_begincellchange(model_, nameOf(col), rowOf(row));
}

void DataViewComponent::notifyEndChange(int row, int col)
{
    // The change itself may have removed the model or this column, so both are looked up again and
    // the notice is dropped if either is gone.
    if (!model_ || modelfreed_ || !columnOf(col))
        return;
    jdataview_endcellchange(model_, nameOf(col), rowOf(row));
}

void DataViewComponent::notifyCellClicked(int row, int col)
{
    // The row is selected before the model is told, so a client that asks for the selection in its
    // handler finds the clicked row.
    if (table_)
        table_->selectRow(row, false, true);
    if (model_)
        jdataview_selected(model_, nameOf(col), rowOf(row));
}

void DataViewComponent::notifyCellContextualClicked(int row, int col)
{
    if (table_)
        table_->selectRow(row, false, true);
    if (model_)
        jdataview_contextualclick(model_, nameOf(col), rowOf(row));
}

// ---- what the cell components use

void DataViewComponent::setEditCell(int row, int col)
{
    editrow_ = row;
    editcol_ = col;
}

// -1 means that no cell is being edited; getCellTextEditor returns null while it stands.
void DataViewComponent::clearEditCell() { editrow_ = editcol_ = -1; }

juce::Component *DataViewComponent::getCellComponent(int row, int col)
{
    // The table takes the column first, the reverse of the order used here. It has components only
    // for rows on screen, so null is a normal answer.
    return table_ ? table_->getCellComponent(col, row) : nullptr;
}

void DataViewComponent::setCellEnabled(int row, int col, int enabled)
{
    if (juce::Component *c = getCellComponent(row, col))
        c->setEnabled(enabled != 0);
}

void DataViewComponent::enableRow(int row, int enabled)
{
    if (!table_)
        return;
    juce::TableHeaderComponent &h = table_->getHeader();
    // Reaches visible columns only, and a row scrolled out of view has no components to change.
    for (int i = 0, n = h.getNumColumns(true); i < n; ++i)
        setCellEnabled(row, h.getColumnIdOfIndex(i, true), enabled);
}

void DataViewComponent::editCell(int row, int col)
{
    if (!table_)
        return;
    juce::Component *c = getCellComponent(row, col);
    if (!c) {
        // An off-screen row has no component, so it is scrolled into view and the component asked
        // for again. If there is still none, the cast gives null and no edit starts.
        table_->scrollToEnsureRowIsOnscreen(row);
        c = getCellComponent(row, col);
    }
    if (auto *cell = dynamic_cast<DataTableComponent *>(c))
        cell->edit();
}

juce::TextEditor *DataViewComponent::getCellTextEditor(int row, int col)
{
    if (editrow_ < 0 || editcol_ < 0 || !getCellComponent(row, col))
        return nullptr;
    // The editor is found through the keyboard focus and not by searching the cell, so one without
    // focus gives null.
    return dynamic_cast<juce::TextEditor *>(juce::Component::getCurrentlyFocusedComponent());
}

} // namespace tyx::dataview

namespace tyx::dataview {

// ---- cell components

DataTableComponent *DataViewComponent::newCustomComponent(t_atom_long kind, t_atom_long options)
{
    return make_cell_component(*this, kind, options);
}

juce::Component *DataViewComponent::refreshComponentForCell(int row, int col, bool,
                                                            juce::Component *existing)
{
    // The toolkit hands the old component over: what is not returned is
    // deleted here.
    std::unique_ptr<juce::Component> old(existing);
    object *c = columnOf(col);
    void *ref = rowOf(row);
    // When the column or row no longer exists, the old component is deleted on return and the cell
    // is left without one.
    if (!c || !ref)
        return nullptr;
    t_atom_long options = 0, kind;
    // A column can choose the kind of component row by row through a message; otherwise one kind
    // serves the whole column and options stays 0.
    if (jcolumn_getrowcomponentmsg(c))
        kind = jdataview_getcellcomponent(model_, col, row, &options);
    else
        kind = jcolumn_getcomponent(c);
    if (kind == 0)
        return nullptr;
    auto *cell = dynamic_cast<DataTableComponent *>(old.get());
    // The table recycles components as it scrolls. One is kept only if it already stands for this
    // same row reference; otherwise its state would belong to another row.
    if (cell && cell->getRowRef() == ref) {
        // Gives up ownership so that the component about to be returned is not deleted at the end
        // of the scope.
        old.release();
    } else {
        old.reset();
        cell = newCustomComponent(kind, options);
        if (!cell)
            return nullptr;
        // Applied only when the cell is made, so a reused one keeps the state that setCellEnabled
        // gave it.
        if (options & 0x1000)
            cell->setEnabled(false);
    }
    cell->setMouseClickGrabsKeyboardFocus(false);
    // Set for reused cells too, because the same row reference can turn up at another position
    // after rows are sorted or inserted.
    cell->setRowAndColumn(row, col);
    cell->setRowRef(ref);
    return cell;
}

} // namespace tyx::dataview
