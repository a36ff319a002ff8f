// The menu cell: the value (or the chosen item) with its arrows, and the
// menu it opens: the client's items, or the font menu with the recently
// used and the favourite fonts of the shell's font panel. Making the first
// one gives the application's menus their light yellow.
#include <cstdio>

#include "dataview/cells/cells_internal.h"
#include "dataview/component/dataviewcomponent_internal.h"
#include "dataview/component/menus_internal.h"
#include "dataview/dataview_hooks.h"
#include "tyx/atoms.h"
#include "tyx/memory.h"
#include "tyx/symbols.h"
#include "tyx/typedcalls.h"
#include "view/lookandfeel/lookandfeel_internal.h"

namespace tyx::dataview {

namespace {

// Room, in atoms, for the items of one menu. The count a client gives back is clamped to it before
// it bounds an index.
constexpr int k_items = 512;
// Ids of the font menu, in one number space with its fonts: recent fonts count up from 2 or 3,
// favourites from 1000. No item may use 0, which the menu returns when it is dismissed.
constexpr int k_showfonts = 1, k_clear = 2, k_favorite = 1000, k_addfavorite = 2000;

std::string plain_text(const atom *a)
{
    char buffer[2048];
    buffer[0] = 0;
    char *text = buffer;
    t_atom_long size = sizeof buffer;
    if (atom_gettext(1, a, &size, &text, ATOM_TEXT_PLAIN_SYMBOLS) != 0)
        return {};
    // Ends the text inside the buffer even if it filled all 2048 bytes, since the string is built
    // up to the first zero.
    buffer[sizeof buffer - 1] = 0;
    return buffer;
}

// The keys of a font list, sorted, in a new block the caller frees (null for
// none).
symbol **sorted_names(dictionary *d, t_atom_long &count)
{
    // Set before the early return, so that a null result goes with a count of zero.
    count = 0;
    symbol **keys = nullptr;
    t_atom_long n = 0;
    if (!d || dictionary_getkeys(d, &n, &keys) != 0 || n <= 0) {
        if (keys)
            dictionary_freekeys(d, n, keys);
        return nullptr;
    }
    // The key array goes back through dictionary_freekeys below, so the pointers are copied to a
    // block the cell can keep while its menu is open. The count is set only once that block
    // exists.
    auto *names =
        static_cast<symbol **>(sysmem_newptr(static_cast<t_atom_long>(n * sizeof(symbol *))));
    if (names) {
        for (t_atom_long i = 0; i < n; ++i)
            names[i] = keys[i];
        symbolarray_sort(n, names);
        count = n;
    }
    dictionary_freekeys(d, n, keys);
    return names;
}

} // namespace

MenuCustomComponent::MenuCustomComponent(DataViewComponent &table, t_atom_long options)
    : DataTableComponent(table, options)
{
    // The look and feel is shared, so this colours popup menus beyond this cell's own. Each new
    // menu cell sets the same colour again, which changes nothing.
    if (tyx::view::TyxLookAndFeel *lf = tyx::view::lookandfeel_get())
        lf->setColour(juce::PopupMenu::backgroundColourId, juce::Colours::lightyellow);
}

MenuCustomComponent::~MenuCustomComponent() { freeNames(); }

void MenuCustomComponent::freeNames()
{
    if (recent_)
        sysmem_freeptr(recent_);
    if (favorites_)
        sysmem_freeptr(favorites_);
    // Cleared with the counts so that a second call frees nothing twice; populateFontMenu calls
    // this before each refill and the destructor calls it last.
    recent_ = favorites_ = nullptr;
    nrecent_ = nfavorites_ = 0;
}

void MenuCustomComponent::setState()
{
    // In this mode the cell's value is an index into the client's items, from 0, and not the text
    // to show.
    if ((options_ & opt_symbol) && !(options_ & opt_icon))
        selected_ = table_.getCellIntegerValue(row_, col_);
}

void MenuCustomComponent::paint(juce::Graphics &g)
{
    if (options_ & opt_icon) {
        table_.doPaintCell(g, row_, col_, getWidth(), getHeight());
        DataTableComponent::paint(g);
        return;
    }
    std::string text;
    std::vector<atom> items(k_items);
    t_atom_long count = k_items;
    if (options_ & opt_symbol) {
        char *enabled = nullptr;
        // The index is checked against the clamped count: if the client reports 600 items, 511 is
        // the last one drawn. An index out of range leaves the text empty.
        if (table_.getCellMenu(row_, col_, &count, items.data(), &enabled) == 0 && selected_ >= 0 &&
            selected_ < std::min<t_atom_long>(count, k_items))
            text = plain_text(&items[static_cast<size_t>(selected_)]);
        if (enabled)
            sysmem_freeptr(enabled);
    } else if (table_.getCellValues(row_, col_, &count, items.data()) == 0 && count > 0) {
        text = plain_text(&items[0]);
    }
    juce::Colour colour;
    table_.getCellTextColour(row_, col_, colour);
    colour = colour.withAlpha(isEnabled() ? 1.0f : 0.5f);
    // The text stops 10 pixels short of the width, the same 10 that drawArrows is given.
    table_.drawCellText(g, colour, text.c_str(), table_.getCellIndent(row_, col_), getWidth() - 10,
                        getHeight(), 0);
    drawArrows(g, 10);
    DataTableComponent::paint(g);
}

void MenuCustomComponent::mouseDown(const juce::MouseEvent &)
{
    if (isEnabled())
        popupMenu();
}

bool MenuCustomComponent::returnKeyPressed()
{
    if (isEnabled())
        popupMenu();
    // The key counts as handled even when the cell is disabled and no menu opens.
    return true;
}

// Item ids are offsets into recent_ and favorites_, which popupMenu reads again after the menu
// closes, so neither array may be freed or refilled in between.
void MenuCustomComponent::populateFontMenu(juce::PopupMenu &menu, symbol *current)
{
    menu.addItem(k_showfonts, "Show Fonts", !(options_ & opt_choose));
    if (options_ & opt_view)
        menu.addItem(k_clear, "Clear");
    // Done before the recent list is read, so that the list below can already hold the current
    // font and tick it.
    if (current)
        fontlist_addrecent(current);
    freeNames();
    recent_ = sorted_names(fontlist_recent(), nrecent_);
    if (nrecent_ > 0) {
        menu.addSeparator();
        menu.addSectionHeader("Recently Used:");
        // Without Clear the recent fonts move down to take id 2. The third recent font is 5 with
        // opt_view and 4 without; popupMenu must compute the same start.
        const int first = (options_ & opt_view) ? 3 : 2;
        for (t_atom_long i = 0; i < nrecent_; ++i)
            menu.addItem(first + static_cast<int>(i), juce::String::fromUTF8(recent_[i]->s_name),
                         true, recent_[i] == current);
    }
    favorites_ = sorted_names(fontlist_favorites(), nfavorites_);
    bool favourite = false;
    if (nfavorites_ > 0) {
        menu.addSeparator();
        menu.addSectionHeader("Favorites:");
        for (t_atom_long j = 0; j < nfavorites_; ++j) {
            menu.addItem(k_favorite + static_cast<int>(j),
                         juce::String::fromUTF8(favorites_[j]->s_name));
            favourite = favourite || favorites_[j] == current;
        }
    }
    if (current && !favourite) {
        if (nfavorites_ > 0)
            menu.addSeparator();
        if (current != gensym("")) {
            char text[512];
            // A long name is cut to fit the label only; the favourite is added from the symbol
            // itself.
            std::snprintf(text, sizeof text, "Add \"%s\" to Favorites", current->s_name);
            menu.addItem(k_addfavorite, juce::String::fromUTF8(text));
        }
    }
}

void MenuCustomComponent::popupMenu()
{
    // The click notice, the menu and the change calls can all run code that deletes this cell, so
    // it is checked before its members are used again.
    juce::Component::SafePointer<MenuCustomComponent> self(this);
    if (options_ & opt_file) {
        notifyClicked();
        if (!self)
            return;
    }
    juce::PopupMenu menu;
    std::vector<atom> items(k_items);
    t_atom_long count = 0;
    symbol *current = nullptr;
    const bool fontmenu = (options_ & opt_unit) != 0;
    if (!fontmenu) {
        count = k_items;
        char *enabled = nullptr;
        if (table_.getCellMenu(row_, col_, &count, items.data(), &enabled) != 0)
            count = 0;
        count = std::min<t_atom_long>(std::max<t_atom_long>(count, 0), k_items);
        for (t_atom_long i = 0; i < count; ++i) {
            std::string text = plain_text(&items[static_cast<size_t>(i)]);
            // A separator takes no id but still uses up its index, which keeps ids in step with
            // items: for A, -, B the ids are 1 and 3, and choice 3 reads items[2].
            if (text == "-")
                menu.addSeparator();
            else
                menu.addItem(static_cast<int>(i + 1), juce::String::fromUTF8(text.c_str()),
                             !enabled || enabled[i] != 0);
        }
        if (enabled)
            sysmem_freeptr(enabled);
        if (count < 2)
            return;
    } else {
        atom values[16];
        t_atom_long n = 16;
        if (table_.getCellValues(row_, col_, &n, values) == 0 && n > 0)
            current = atom_getsym(values);
        populateFontMenu(menu, current);
    }
    int choice = show_menu(menu, juce::PopupMenu::Options().withTargetComponent(this));
    if (!self || choice == 0)
        return;
    juce::Component::SafePointer<DataViewComponent> table(&table_);
    // Copied because the cell may be deleted or given another row while the change is under way,
    // and the end notice must name the cell that the begin notice named.
    const int row = row_, col = col_;
    table_.notifyBeginChange(row, col);
    atom value;
    bool set = false;
    if (options_ & opt_symbol) {
        table_.setCellIntegerValue(row, col, choice - 1);
    } else if (!fontmenu) {
        if (choice >= 1 && choice <= count) {
            value = items[static_cast<size_t>(choice - 1)];
            set = true;
        }
    } else {
        const int first = (options_ & opt_view) ? 3 : 2;
        if (choice == k_showfonts) {
            // Opens the panel and leaves the value alone; set stays false, but the end of the
            // change is still sent.
            table_.updateFontPanel(true);
        } else if (choice == k_clear && (options_ & opt_view)) {
            atom_setsym(&value, gensym(""));
            set = true;
        } else if (choice == k_addfavorite) {
            if (current)
                fontlist_addfavorite(current);
        } else if (choice >= k_favorite && choice < k_favorite + nfavorites_) {
            atom_setsym(&value, favorites_[choice - k_favorite]);
            set = true;
        } else if (choice >= first && choice < first + nrecent_) {
            atom_setsym(&value, recent_[choice - first]);
            set = true;
        }
    }
    if (set)
        table_.setCellValues(row, col, 1, &value);
    // Setting the value can take down the table, or just this cell when the rows are refreshed, so
    // the two are checked separately.
    if (!table)
        return;
    table->notifyEndChange(row, col);
    if (self) {
        // Reads the index back from the model, so the cell shows what was stored and not merely
        // what was picked.
        setState();
        repaint();
    }
}

} // namespace tyx::dataview
