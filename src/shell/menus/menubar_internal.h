// The system menus on the toolkit: one menu bar model that every top-level
// window's menu bar shows (each menu brought up to date just before it
// opens), popup menus, and the keys of the windows turned into commands.
// Only where there is a display.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>
#include <vector>

#include "tyx/sysmenu.h"
#include "tyx/types.h"

namespace tyx::shell {

// A toolkit menu's item ids: id n stands for entry n - 1, a system menu and
// an item position.
using popup_table = std::vector<std::pair<MenuRef, int16_t>>;

// The toolkit's menu of a system menu: each menu that populates (the menu
// and its submenus, once each) sends "updatemenu" first; items keep their
// text, enabled state, check mark, shortcut, icon and submenu.
juce::PopupMenu sysmenu_topopup(MenuRef menu, popup_table &table);

class TyxMenuBarModel : public juce::MenuBarModel {
public:
    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex(int topLevelMenuIndex, const juce::String &menuName) override;
    void menuItemSelected(int menuItemID, int topLevelMenuIndex) override;

private:
    std::vector<MenuRef> named_; // the menus last named, in order
    popup_table table_;          // the items of the menu last opened
};

// The model (made on first use), and the backend that shows popups through
// the toolkit and tells the model of changes of the menu bar: installed at
// the interface's start-up where there is a display. The window layer puts
// the model on each top-level window with menubar_attach.
TyxMenuBarModel *menubar_model();
void sysmenu_toolkit_install();
// Shows the menu bar on the window (nothing while the menu bar is hidden);
// the window's menu bar follows hiding and showing from then on.
void menubar_attach(juce::DocumentWindow &window);
// Takes the menu bar off the window, which no longer follows hiding and
// showing.
void menubar_detach(juce::DocumentWindow &window);
// Hides or shows the menu bar of every window that has it.
void menubar_setvisible(bool visible);
bool menubar_visible();

// A key typed in a window: the command whose shortcut it is, dispatched for
// the window object (interface_keycommand): true when one was.
bool interface_keypressed(const juce::KeyPress &key, object *window);

// The model taken off every window and freed, the menu bar shown again.
void menubar_putback();

} // namespace tyx::shell
