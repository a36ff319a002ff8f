// The popup menus of the data views (a column's menu, the menu and font
// cells, the units of a label): shown modally in the application's
// look-and-feel, answering the chosen item's id, 0 for none. Tests put a
// presenter of their own in place of the toolkit's (null puts it back).
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tyx::dataview {

int show_menu(juce::PopupMenu &menu, const juce::PopupMenu::Options &options);

using menu_presenter = int (*)(juce::PopupMenu &menu, const juce::PopupMenu::Options &options);
menu_presenter set_menu_presenter(menu_presenter p);

} // namespace tyx::dataview
