// The label cell: its layout (an icon, a file button, or room for units or
// a value menu at the right), its state (a text, or a value with units),
// its painting, its edits written back as the column's value, the file
// button (a folder, a file by name or full path, the text window) and the
// menus of units and values.
#include <cstring>

#include "dataview/cells/cells_internal.h"
#include "dataview/component/dataviewcomponent_internal.h"
#include "dataview/component/menus_internal.h"
#include "dataview/dataview_hooks.h"
#include "dataview/jdataview_internal.h"
#include "graphics/context/context_internal.h"
#include "shell/services/localize_internal.h"
#include "tyx/atoms.h"
#include "tyx/dialogs.h"
#include "tyx/fileformat.h"
#include "tyx/jgraphics.h"
#include "tyx/jsurface.h"
#include "tyx/memory.h"
#include "tyx/path.h"
#include "tyx/symbols.h"
#include "tyx/typedcalls.h"

namespace tyx::dataview {

namespace {

// Shows one model value in a child label and writes changes back through the table. setState loads
// the label from the model, while labelTextChanged and the menu write to it between a begin and an
// end of change. In a cell with units the last atom is the unit and those before it are the value,
// a split that loading, painting and writing must all keep. Menus, dialogs and client messages can
// outlast the cell, so the code after them works from safe pointers and copied row and column
// numbers.
constexpr int k_textroom = 2048;

juce::String localized(const char *key)
{
    // Starts as the key itself, so a lookup that sets nothing still leaves a readable text.
    const char *text = key;
    static symbol *const s_class = gensym("dataview");
    localize_lookupstring(s_class, gensym(key), &text);
    return juce::String::fromUTF8(text ? text : key);
}

// The atoms as text, all of them (count of them), into room of 2048 bytes.
std::string text_of(t_atom_long count, const atom *atoms, t_atom_long flags = 0)
{
    if (count <= 0)
        return {};
    char buffer[k_textroom];
    buffer[0] = 0;
    char *text = buffer;
    t_atom_long size = k_textroom;
    if (atom_gettext(count, atoms, &size, &text, flags) != 0)
        return {};
    // Ends the text even if it filled the whole buffer.
    buffer[k_textroom - 1] = 0;
    return buffer;
}

const t_fourcc k_folder = TYX_FOURCC('f', 'o', 'l', 'd');

} // namespace

LabelCustomComponent::LabelCustomComponent(DataViewComponent &table, t_atom_long options)
    : DataTableComponent(table, options), label_(new BoxyLabel(*this))
{
    // The label and the button are owned as children and deleted by the base destructor.
    addAndMakeVisible(label_);
    // Without this bit button_ stays null, so other code must test the bit or the pointer before
    // using it.
    if (options & opt_file) {
        juce::String text;
        if (options & opt_choose) {
            text = localized("choose");
            buttonwidth_ = 60;
        } else {
            text = localized(options & opt_view ? "view" : "edit");
            buttonwidth_ = 35;
        }
        button_ = new BoxyTextButton(text);
        button_->addListener(this);
        addAndMakeVisible(button_);
    }
    // The integer drag wins when both drag bits are set.
    if (options & opt_dragint)
        label_->setNumeric(false);
    else if (options & opt_dragfloat)
        label_->setNumeric(true);
}

LabelCustomComponent::~LabelCustomComponent()
{
    // The button is still alive here, since the base destructor deletes the children only after
    // this body.
    if (button_)
        button_->removeListener(this);
}

void LabelCustomComponent::lookAndFeelChanged()
{
    if (juce::Font *f = table_.getGlobalFont())
        label_->setFont(*f);
}

void LabelCustomComponent::resized()
{
    // In a cell 200 wide, a "choose" button takes x 2 to 62 and the label 62 to 198. With units or
    // a value menu the label takes 2 to 122, as the 0.6 is of the full width and not of the
    // reduced one.
    juce::Rectangle<int> r = getLocalBounds().reduced(2);
    if (options_ & opt_icon) {
        label_->setBounds(r.withTrimmedLeft(20));
    } else if (options_ & opt_file) {
        button_->setBounds(r.withWidth(buttonwidth_));
        label_->setBounds(r.withTrimmedLeft(buttonwidth_));
    } else if (options_ & (opt_units | opt_valuemenu)) {
        label_->setBounds(r.withWidth(proportionOfWidth(0.6f)));
    } else {
        label_->setBounds(r);
    }
}

void LabelCustomComponent::setState()
{
    // Puts the plain global font back before each load. paint only ever adds a non-zero style, so
    // without this a bold style from an earlier row would stay on a cell placed again.
    if (juce::Font *f = table_.getGlobalFont())
        label_->setFont(*f);
    std::string text;
    if (options_ & opt_units) {
        atom values[16];
        t_atom_long count = 16;
        // A lone atom is the unit with no value, so the text stays empty. For the atoms 12 and ms,
        // the label gets 12 and paint draws ms.
        if (table_.getCellValues(row_, col_, &count, values) == 0 && count > 1)
            text = text_of(std::min<t_atom_long>(count, 16) - 1, values);
    } else {
        t_atom_long length = 0;
        bool answered = table_.getCellTextLength(row_, col_, &length) == 0;
        // A known length of 5 gives room for 6 bytes with the terminator. When the length is not
        // answered the text is still asked for, with 2048 bytes, whereas a known length of 0 skips
        // the read.
        int room = answered ? static_cast<int>(std::max<t_atom_long>(length, 0)) + 1 : k_textroom;
        if (!answered || length > 0) {
            std::vector<char> buffer(static_cast<size_t>(room), 0);
            table_.getCellText(row_, col_, buffer.data(), room);
            text = buffer.data();
        }
    }
    // Loaded with notify false, because a value coming from the model is no edit to write back.
    label_->setText(juce::String::fromUTF8(text.c_str()), false);
}

bool LabelCustomComponent::shouldNotPaint()
{
    object *c = table_.getModel() ? jdataview_id2column(table_.getModel(), col_) : nullptr;
    return c && jcolumn_getcustompaint(c);
}

void LabelCustomComponent::paint(juce::Graphics &g)
{
    object *column = table_.getModel() ? jdataview_id2column(table_.getModel(), col_) : nullptr;
    const bool selected = table_.getTable() && table_.getTable()->isRowSelected(row_);
    // A column with a custom paint message draws the whole cell, so the text style, icon, arrows
    // and separator below are all skipped.
    if (symbol *msg = column ? jcolumn_getcustompaint(column) : nullptr) {
        table_.customPaint(msg, g, row_, col_, getWidth(), getHeight(), selected);
        return;
    }
    juce::Colour colour;
    table_.getCellTextColour(row_, col_, colour);
    label_->setColour(juce::Label::textColourId, colour);
    t_atom_long style = 0;
    table_.getCellTextStyle(row_, col_, style);
    // Style 0 leaves the font as setState set it.
    if (style && style != label_->getFont().getStyleFlags())
        label_->setFont(label_->getFont().withStyle(static_cast<int>(style)));
    if (options_ & opt_icon) {
        struct _jsurface *icon = nullptr;
        table_.getCellIcon(row_, col_, &icon);
        if (icon) {
            double zoom = table_.getZoom();
            t_jgraphics *ctx = jgraphics_create_internal(
                g, juce::AffineTransform::scale(static_cast<float>(zoom)), getWidth(), getHeight());
            if (ctx) {
                double w = jgraphics_image_surface_get_width(icon);
                double h = jgraphics_image_surface_get_height(icon);
                // At zoom 1 a 16 by 16 icon covers 1 to 17, left of the label, which starts at 22.
                jgraphics_image_surface_draw(ctx, icon, {0, 0, w, h}, {1, 1, w, h});
                jgraphics_destroy(ctx);
            }
        }
    }
    // Replaces the alpha of the cell's colour instead of scaling it.
    juce::Colour shown = colour.withAlpha(isEnabled() ? 1.0f : 0.5f);
    if (options_ & opt_units) {
        atom values[16];
        t_atom_long count = 16;
        if (table_.getCellValues(row_, col_, &count, values) == 0 && count > 0) {
            std::string units = text_of(1, values + std::min<t_atom_long>(count, 16) - 1);
            // In a cell 200 wide x is 120, so the units start at 116 with a width of 74 and end at
            // 190, just where the arrows begin.
            const double x = proportionOfWidth(0.6f);
            table_.drawCellText(g, shown, units.c_str(), x - 4, getWidth() - x - 10 + 4,
                                getHeight(), 0);
        }
        drawArrows(g, 10);
    } else if (options_ & opt_valuemenu) {
        drawArrows(g, 10);
    }
    DataTableComponent::paint(g);
}

void LabelCustomComponent::mouseDown(const juce::MouseEvent &)
{
    // Presses on the label go to that child, so with units or a value menu this answers for the
    // area to its right.
    if (!(options_ & (opt_units | opt_valuemenu)))
        return;
    // Told before the menu opens, since the menu call returns only once the menu has closed.
    table_.notifyCellClicked(row_, col_);
    chooseFromMenu();
}

void LabelCustomComponent::chooseFromMenu()
{
    atom menu[128];
    t_atom_long count = 0;
    atom *items = nullptr;
    atom *units = nullptr;
    char *enabled = nullptr;
    if (options_ & opt_units) {
        // The units arrive in an allocated array that this method must free, while the value menu
        // below fills the local array.
        table_.getCellUnitSyms(row_, col_, &count, &units);
        items = units;
    } else {
        count = 128;
        // On failure items stays null, which leaves the copy below empty and opens no menu.
        if (table_.getCellMenu(row_, col_, &count, menu, &enabled) == 0)
            items = menu;
        count = std::min<t_atom_long>(count, 128);
    }
    juce::PopupMenu popup;
    // Ids start at 1 because a popup menu answers 0 when dismissed. Id 3 is therefore chosen[2].
    for (t_atom_long i = 0; items && i < count; ++i)
        popup.addItem(
            static_cast<int>(i + 1),
            juce::String::fromUTF8(text_of(1, items + i, ATOM_TEXT_PLAIN_SYMBOLS).c_str()));
    int choice = 0;
    // items may point into the units array freed just below, so the atoms are copied to last until
    // the choice is made.
    std::vector<atom> chosen(items ? static_cast<size_t>(std::max<t_atom_long>(count, 0)) : 0);
    for (size_t i = 0; i < chosen.size(); ++i)
        chosen[i] = items[i];
    if (units)
        sysmem_freeptr(units);
    if (enabled)
        sysmem_freeptr(enabled);
    if (chosen.empty())
        return;
    juce::Rectangle<int> at = getScreenBounds();
    juce::Component::SafePointer<LabelCustomComponent> self(this);
    choice = show_menu(popup, juce::PopupMenu::Options().withTargetScreenArea(juce::Rectangle<int>(
                                  at.getX() + proportionOfWidth(0.6f), at.getBottom(), 1, 1)));
    // The table and this cell may have gone while the menu was up.
    if (!self || choice < 1 || choice > static_cast<int>(chosen.size()))
        return;
    atom values[16];
    t_atom_long n = 16;
    // Read only after the menu closes, so a change made to the model meanwhile is kept.
    if (table_.getCellValues(row_, col_, &n, values) != 0 || n < 1)
        return;
    n = std::min<t_atom_long>(n, 16);
    juce::Component::SafePointer<DataViewComponent> table(&table_);
    const int row = row_, col = col_;
    table_.notifyBeginChange(row, col);
    // Only the last atom is replaced: 12 ms with s chosen becomes 12 s, and a cell holding a
    // single value gets the chosen one.
    values[n - 1] = chosen[static_cast<size_t>(choice - 1)];
    table_.setCellValues(row, col, n, values);
    if (!table)
        return;
    table->notifyEndChange(row, col);
    if (self) {
        // Reads the model again, so the cell shows what the client made of the choice.
        setState();
        repaint();
    }
}

void LabelCustomComponent::labelTextChanged(juce::Label *)
{
    juce::Component::SafePointer<DataViewComponent> table(&table_);
    const int row = row_, col = col_;
    // Taken before the begin message, whose handler may cause the label to be loaded again.
    juce::String text = label_->getText();
    table_.notifyBeginChange(row, col);
    if (!(options_ & opt_units)) {
        table_.setCellTextValue(row, col, text.toRawUTF8(),
                                static_cast<int>(options_ & opt_symbol));
    } else {
        atom values[16];
        t_atom_long n = 16;
        t_atom_long parsed = 0;
        atom *atoms = nullptr;
        if (table_.getCellValues(row, col, &n, values) == 0 && n > 0 &&
            atom_setparse(&parsed, &atoms, text.toRawUTF8()) == 0 && parsed > 0) {
            std::vector<atom> out(atoms, atoms + parsed);
            // The unit is not part of the typed text, so the model's present one is put back at
            // the end: typing 15 over 12 ms writes 15 ms. Text that gives no atoms writes nothing,
            // though the begin and end are still sent.
            out.push_back(values[std::min<t_atom_long>(n, 16) - 1]);
            table_.setCellValues(row, col, static_cast<t_atom_long>(out.size()), out.data());
        }
        // Outside the branch, so the parsed atoms are freed whether or not they were written.
        if (atoms)
            sysmem_freeptr(atoms);
    }
    if (table)
        table->notifyEndChange(row, col);
}

bool LabelCustomComponent::returnKeyPressed()
{
    // While the editor is open the key is reported as unused.
    if (label_->isBeingEdited())
        return false;
    label_->showEditorIfEditable();
    return true;
}

void LabelCustomComponent::buttonClicked(juce::Button *)
{
    // Tested first, as in the constructor, so what the button does agrees with its wording.
    if (options_ & opt_choose)
        chooseFile();
    else if (options_ & opt_view)
        return;
    else if (options_ & opt_edit)
        openTextWindow();
}

void LabelCustomComponent::chooseFile()
{
    t_atom_long count = 0;
    t_fourcc *types = nullptr;
    char alloc = 0;
    table_.getCellFileTypes(row_, col_, &count, &types, &alloc);
    // Copied before the array is freed. The array belongs to this method only when alloc was set.
    std::vector<t_fourcc> list(types ? types : nullptr,
                               types ? types + std::max<t_atom_long>(count, 0) : nullptr);
    if (alloc && types)
        sysmem_freeptr(types);
    juce::Component::SafePointer<LabelCustomComponent> self(this);
    std::string chosen;
    // Only a list holding the folder type alone opens the folder dialog; with other types beside
    // it, the file dialog is used.
    if (list.size() == 1 && list[0] == k_folder) {
        int16_t folder = 0;
        char full[TYX_PATH_CHARS];
        // A cancelled dialog or a failed path leaves the label and the model as they were.
        if (getfolder(&folder) != 0 || path_topathname(folder, "", full) != 0)
            return;
        chosen = full;
    } else {
        char name[TYX_PATH_CHARS] = "";
        int16_t folder = 0;
        t_fourcc type = 0;
        if (open_dialog(name, &folder, &type, list.data(), static_cast<int16_t>(list.size())) != 0)
            return;
        char full[TYX_PATH_CHARS];
        if (path_topathname(folder, name, full) != 0)
            return;
        chosen = full;
        // The bare name only when the search path finds this very file by
        // it: a file of that name earlier on the path is another file.
        char found[TYX_PATH_CHARS];
        // The search gets its own copy, so whatever it writes there leaves name intact for use
        // below.
        std::strncpy(found, name, sizeof found - 1);
        found[sizeof found - 1] = 0;
        int16_t where = 0;
        t_fourcc foundtype = 0;
        char foundfull[TYX_PATH_CHARS];
        // If /a/kick.wav was picked and the search finds /b/kick.wav, the full path is kept. If it
        // finds /a/kick.wav, the cell stores just kick.wav.
        if (locatefile_extended(found, &where, &foundtype, nullptr, 0) == 0 &&
            path_topathname(where, found, foundfull) == 0 && std::strcmp(foundfull, full) == 0)
            chosen = name;
    }
    // Set with notify true, as this is the user's change and not a load.
    if (self)
        label_->setText(juce::String::fromUTF8(chosen.c_str()), true);
}

void LabelCustomComponent::openTextWindow()
{
    char description[k_textroom];
    table_.getCellDescription(row_, col_, description);
    description[k_textroom - 1] = 0;
    juce::Component::SafePointer<LabelCustomComponent> self(this);
    char *out = nullptr;
    // Kept in a local, because the raw pointer passed to the window is valid only as long as this
    // string.
    juce::String text = label_->getText();
    t_atom_long r = text_window(&table_, text.toRawUTF8(), description, &out);
    if (r == 0 && out && self)
        label_->setText(juce::String::fromUTF8(out), true);
    // Freed even when the window failed or the cell has gone.
    if (out)
        sysmem_freeptr(out);
}

} // namespace tyx::dataview
