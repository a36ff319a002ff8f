// The system menus shown by the toolkit: the menu bar model of every window,
// popup menus, the menu icons of the colour list, and keys as commands.
#include "shell/menus/menubar_internal.h"

#include <algorithm>
#include <memory>

#include "graphics/input/displays_internal.h"
#include "platform/putback.h"
#include "shell/menus/interface_internal.h"
#include "shell/menus/sysmenu_internal.h"
#include "tyx/boxcolor.h"
#include "tyx/post.h"

namespace tyx::shell {

namespace {

// The model and the windows it was put on; the shell's shut-down takes it
// off them before it goes.
struct menubar_record {
    std::unique_ptr<TyxMenuBarModel> model;
    // SafePointer goes null when its window is deleted, so an entry may be null; attach and detach
    // sweep those out and menubar_setvisible skips them.
    std::vector<juce::Component::SafePointer<juce::DocumentWindow>> windows;
    // Kept apart from the window list so that a window attached while the bar is hidden comes up
    // without it.
    bool hidden = false;
};
menubar_record s_bar;

// The swatches of the colour list's menu icons 143 to 159: the box colours,
// then white.
std::unique_ptr<juce::Drawable> icon_image(int16_t icon)
{
    if (icon < 143 || icon > 159)
        return nullptr;
    juce::Colour colour = juce::Colours::white;
    // Icon 143 takes box colour 0 and icon 158 box colour 15; 159 skips the lookup and stays
    // white. The shifts keep the high byte of each channel, so 0xFFFF becomes 255.
    if (icon < 159) {
        t_rgbcolor c = {};
        box_getcolor(nullptr, static_cast<int16_t>(icon - 143), &c);
        colour = juce::Colour(static_cast<juce::uint8>(c.red >> 8),
                              static_cast<juce::uint8>(c.green >> 8),
                              static_cast<juce::uint8>(c.blue >> 8));
    }
    auto d = std::make_unique<juce::DrawableRectangle>();
    d->setRectangle(juce::Parallelogram<float>(juce::Rectangle<float>(0, 0, 14, 14)));
    d->setFill(colour);
    d->setStrokeFill(juce::Colours::black);
    d->setStrokeThickness(1.0f);
    return d;
}

juce::String shortcut_text(const sysmenu_item &it)
{
    // An item with the delete glyph has a shortcut even when its key is 0, so both fields have to
    // be looked at.
    if (!it.key && it.glyph != kSysmenuDeleteGlyph)
        return {};
    // The command key is Ctrl on this platform, option is Alt.
    int mods = juce::ModifierKeys::commandModifier;
    if (it.modifiers & 1)
        mods |= juce::ModifierKeys::shiftModifier;
    if (it.modifiers & 2)
        mods |= juce::ModifierKeys::altModifier;
    int code = it.glyph == kSysmenuDeleteGlyph
                   ? juce::KeyPress::backspaceKey
                   : static_cast<int>(juce::CharacterFunctions::toUpperCase(
                         static_cast<juce::juce_wchar>(it.key)));
    return juce::KeyPress(code, juce::ModifierKeys(mods), 0).getTextDescription();
}

// Fills out depth first, and adds to the table one entry for each item that can be chosen. The
// shown list is shared by the whole recursion: a menu met a second time gives an empty submenu,
// which also ends a cycle of submenus.
void build(MenuRef menu, juce::PopupMenu &out, popup_table &table, std::vector<MenuRef> &shown)
{
    if (!sysmenu_valid(menu) || std::find(shown.begin(), shown.end(), menu) != shown.end())
        return;
    shown.push_back(menu);
    sysmenu_populate(menu);
    // The "updatemenu" receiver may run any code, including disposing of this menu, so the handle
    // is looked up again before its items are read.
    if (!sysmenu_valid(menu))
        return;
    for (size_t i = 0; i < menu->items.size(); ++i) {
        const sysmenu_item &it = menu->items[i];
        if (it.separator) {
            out.addSeparator();
            continue;
        }
        if (it.submenu) {
            juce::PopupMenu sub;
            build(it.submenu, sub, table, shown);
            out.addSubMenu(juce::String::fromUTF8(it.text.c_str()), sub, it.enabled);
            continue;
        }
        // Separators and submenu items get no entry, so ids and positions drift apart: in Open,
        // separator, Save the table holds positions 1 and 3, and Save has id 2. Ids start at 1
        // because JUCE reports a dismissed menu as 0.
        table.emplace_back(menu, static_cast<int16_t>(i + 1));
        juce::PopupMenu::Item item(juce::String::fromUTF8(it.text.c_str()));
        item.itemID = static_cast<int>(table.size());
        item.isEnabled = it.enabled;
        item.isTicked = it.mark != 0;
        item.shortcutKeyDescription = shortcut_text(it);
        item.image = icon_image(it.icon);
        out.addItem(std::move(item));
    }
}

bool toolkit_popup(MenuRef menu, int16_t top, int16_t left, int16_t item, MenuRef *chosen,
                   int16_t *chosenitem)
{
    if (!tyx::graphics::displays_available() || !juce::MessageManager::existsAndIsCurrentThread())
        return false;
    popup_table table;
    juce::PopupMenu popup = sysmenu_topopup(menu, table);
    // Turns the item position into the toolkit's id. It stays 0, meaning no particular item, when
    // the position is 0 or belongs to a separator or a submenu.
    int visible = 0;
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].first == menu && table[i].second == item)
            visible = static_cast<int>(i + 1);
    // showMenu blocks until the menu closes. The target area takes x before y, hence left first.
    int r = popup.showMenu(juce::PopupMenu::Options()
                               .withTargetScreenArea({left, top, 1, 1})
                               .withItemThatMustBeVisible(visible));
    if (r < 1 || static_cast<size_t>(r) > table.size())
        return false;
    *chosen = table[static_cast<size_t>(r - 1)].first;
    *chosenitem = table[static_cast<size_t>(r - 1)].second;
    return true;
}

void toolkit_barchanged()
{
    if (s_bar.model)
        s_bar.model->menuItemsChanged();
}

// The menu layer keeps only the pointer to this table, so it has to live as long as it is
// installed.
const sysmenu_backend k_toolkit = {toolkit_popup, toolkit_barchanged};

} // namespace

juce::PopupMenu sysmenu_topopup(MenuRef menu, popup_table &table)
{
    juce::PopupMenu out;
    std::vector<MenuRef> shown;
    build(menu, out, table, shown);
    return out;
}

juce::StringArray TyxMenuBarModel::getMenuBarNames()
{
    // The list is remembered because the toolkit later asks for a menu by its index among these
    // names, and the bar may have changed by then.
    named_ = sysmenu_barmenus();
    juce::StringArray names;
    for (MenuRef m : named_)
        names.add(juce::String::fromUTF8(m->title.c_str()));
    return names;
}

juce::PopupMenu TyxMenuBarModel::getMenuForIndex(int topLevelMenuIndex, const juce::String &)
{
    // Ids are made from the table's size, so it must be emptied before each build for them to
    // match the menu being opened.
    table_.clear();
    if (topLevelMenuIndex < 0 || static_cast<size_t>(topLevelMenuIndex) >= named_.size())
        return {};
    return sysmenu_topopup(named_[static_cast<size_t>(topLevelMenuIndex)], table_);
}

void TyxMenuBarModel::menuItemSelected(int menuItemID, int)
{
    if (menuItemID < 1 || static_cast<size_t>(menuItemID) > table_.size())
        return;
    // The entry is only a menu and a position. sysmenu_itemat looks the item up afresh and gives
    // null if the menu is gone or has become shorter since it was opened. An item with command id
    // 0 does nothing.
    auto [menu, index] = table_[static_cast<size_t>(menuItemID - 1)];
    const sysmenu_item *it = sysmenu_itemat(menu, index);
    if (it && it->cmdid)
        sysmenu_command(it->cmdid);
}

TyxMenuBarModel *menubar_model()
{
    if (!s_bar.model)
        s_bar.model = std::make_unique<TyxMenuBarModel>();
    return s_bar.model.get();
}

void sysmenu_toolkit_install()
{
    // Without a display no backend is set here, and with none installed sysmenu_popup answers 0.
    if (!tyx::graphics::displays_available())
        return;
    menubar_model();
    sysmenu_setbackend(&k_toolkit);
}

void menubar_attach(juce::DocumentWindow &window)
{
    // Entries of deleted windows are dropped first, then the window is added unless it is already
    // listed, so attaching twice leaves one entry.
    auto &w = s_bar.windows;
    w.erase(std::remove_if(w.begin(), w.end(), [](const auto &p) { return p == nullptr; }),
            w.end());
    if (std::find(w.begin(), w.end(), &window) == w.end())
        w.emplace_back(&window);
    window.setMenuBar(s_bar.hidden ? nullptr : menubar_model());
}

void menubar_detach(juce::DocumentWindow &window)
{
    auto &w = s_bar.windows;
    w.erase(std::remove_if(w.begin(), w.end(),
                           [&](const auto &p) { return p == nullptr || p == &window; }),
            w.end());
    // A window without a menu bar component is left untouched.
    if (window.getMenuBarComponent())
        window.setMenuBar(nullptr);
}

void menubar_setvisible(bool visible)
{
    // Stored before the windows are gone through, as menubar_attach reads it for windows that come
    // later.
    s_bar.hidden = !visible;
    for (auto &p : s_bar.windows)
        if (p)
            p->setMenuBar(visible ? menubar_model() : nullptr);
}

bool menubar_visible() { return !s_bar.hidden; }

bool interface_keypressed(const juce::KeyPress &key, object *window)
{
    juce::ModifierKeys mods = key.getModifiers();
    // Without the command key a key press is no shortcut and stays with the window.
    if (!mods.isCommandDown())
        return false;
    int16_t m = 0;
    if (mods.isShiftDown())
        m |= 1;
    if (mods.isAltDown())
        m |= 2;
    int code = key.getKeyCode();
    // Both delete keys count as one and are passed on as 9 with the flag set. They skip the range
    // test below, which turns away codes that do not fit in the int16_t key.
    bool del = code == juce::KeyPress::backspaceKey || code == juce::KeyPress::deleteKey;
    if (!del && (code <= 0 || code > 0x7fff))
        return false;
    return interface_keycommand(static_cast<int16_t>(del ? 9 : code), del, m, window);
}

void menubar_putback()
{
    // Every window showing the model goes without it, those it was put on
    // by hand too.
    if (s_bar.model && juce::MessageManager::getInstanceWithoutCreating())
        for (int i = juce::TopLevelWindow::getNumTopLevelWindows(); --i >= 0;)
            if (auto *d = dynamic_cast<juce::DocumentWindow *>(
                    juce::TopLevelWindow::getTopLevelWindow(i)))
                if (auto *bar = dynamic_cast<juce::MenuBarComponent *>(d->getMenuBarComponent()))
                    if (bar->getModel() == s_bar.model.get())
                        d->setMenuBar(nullptr);
    // The menu bar components hold a plain pointer to the model, so they must be taken off before
    // the record that owns it is put back.
    tyx::putback(s_bar);
}

} // namespace tyx::shell
