// The data views' popup menus, shown modally.
#include "dataview/component/menus_internal.h"

#include <atomic>

#include "view/lookandfeel/lookandfeel_internal.h"

namespace tyx::dataview {

namespace {

// Keeps one replaceable presenter in an atomic slot. show_menu sets the look-and-feel first, then
// hands the menu to the presenter if there is one, otherwise to JUCE's own modal call.
std::atomic<menu_presenter> s_presenter{nullptr};

} // namespace

menu_presenter set_menu_presenter(menu_presenter p) { return s_presenter.exchange(p); }

int show_menu(juce::PopupMenu &menu, const juce::PopupMenu::Options &options)
{
    menu.setLookAndFeel(tyx::view::lookandfeel_get());
    if (menu_presenter p = s_presenter.load())
        return p(menu, options);
    return menu.showMenu(options);
}

} // namespace tyx::dataview
