// Showing popup menus: at a point, beside a box or above it, through the
// presenter, with the hover reports of the presentation in progress.
#include "graphics/menus/popupmenu_internal.h"

#include <cmath>

#include "graphics/input/boxviews_internal.h"
#include "graphics/input/displays_internal.h"
#include "platform/putback.h"
#include "tyx/jmouse.h"
#include "tyx/post.h"

using namespace tyx::graphics;

namespace {

// One menu shown: the menu whose listeners hear of it (null when it has
// none), its items and submenus' items, and the item last reported.
struct presentation {
    t_jpopupmenu *listener_menu = nullptr;
    std::vector<MenuItemComponent *> items;
    MenuItemComponent *reported = nullptr;
    presentation *outer = nullptr; // a menu shown while another one is open
};

struct show_record {
    menu_presenter presenter = nullptr;
    presentation *current = nullptr;
};
show_record g_show;

// The toolkit's menu runs a modal loop of the message thread on a display.
int toolkit_present(t_jpopupmenu *menu, const juce::PopupMenu::Options &options)
{
    if (!displays_available()) {
        error("popup menu: no display to show it on");
        return 0;
    }
    if (!juce::MessageManager::existsAndIsCurrentThread()) {
        error("popup menu: shown only from the main thread");
        return 0;
    }
    return menu->showMenu(options);
}

juce::PopupMenu::Options options_for(const juce::Rectangle<int> &target, int defitemid)
{
    return juce::PopupMenu::Options()
        .withTargetScreenArea(target)
        .withItemThatMustBeVisible(defitemid)
        .withMinimumWidth(0)
        .withMaximumNumColumns(0)
        .withStandardItemHeight(0);
}

} // namespace

namespace tyx::graphics {

menu_presenter popupmenu_setpresenter(menu_presenter presenter)
{
    menu_presenter was = g_show.presenter;
    g_show.presenter = presenter;
    return was;
}

int popupmenu_show(t_jpopupmenu *menu, const juce::PopupMenu::Options &options)
{
    if (!menu)
        return 0;
    presentation p;
    p.listener_menu = menu->listeners.isEmpty() ? nullptr : menu;
    p.items = popupmenu_items(*menu, true);
    for (MenuItemComponent *item : p.items)
        item->setHighlighted(false);
    p.outer = g_show.current;
    g_show.current = &p;
    menu_presenter present = g_show.presenter ? g_show.presenter : toolkit_present;
    int chosen = present(menu, options);
    // The highlight is gone with the menu.
    for (MenuItemComponent *item : p.items)
        item->setHighlighted(false);
    popupmenu_pollhover();
    g_show.current = p.outer;
    return chosen;
}

void popupmenu_pollhover()
{
    presentation *p = g_show.current;
    if (!p)
        return;
    MenuItemComponent *now = nullptr;
    for (MenuItemComponent *item : p->items)
        if (item->isItemHighlighted()) {
            now = item;
            break;
        }
    if (now == p->reported)
        return;
    p->reported = now;
    if (!p->listener_menu)
        return;
    if (now)
        p->listener_menu->highlightedItemChanged(now->id, now->text, now->active, now->ticked,
                                                 false);
    else
        p->listener_menu->highlightedItemChanged(0, {}, false, false, false);
}

void menushow_putback() { tyx::putback(g_show); }

} // namespace tyx::graphics

extern "C" {

t_atom_long jpopupmenu_popup(t_jpopupmenu *menu, t_pt screen, int defitemid)
{
    auto x = static_cast<int>(std::trunc(screen.x));
    auto y = static_cast<int>(std::trunc(screen.y));
    return popupmenu_show(menu, options_for({x, y, 1, 1}, defitemid));
}

t_atom_long jpopupmenu_popup_nearbox(t_jpopupmenu *menu, object *box, object *view, int defitemid)
{
    t_rect r = box_rectforview(box, view);
    juce::Point<int> corner = view_canvastoscreen(view, r.x, r.y);
    juce::Rectangle<int> target(corner.x, corner.y, static_cast<int>(std::trunc(r.width)),
                                static_cast<int>(std::trunc(r.height)));
    return popupmenu_show(menu, options_for(target, defitemid));
}

} // extern "C"

t_atom_long jpopupmenu_popup_abovebox(t_jpopupmenu *menu, object *box, object *view, int offset,
                                      int defitemid)
{
    // The offset moves the menu's left edge once, in canvas units before the
    // conversion to the screen.
    t_rect r = box_rectforview(box, view);
    juce::Point<int> s = view_canvastoscreen(view, r.x + offset, r.y);
    t_rect area{0, 0, 0, 0};
    jmonitor_getdisplayrect_forpoint(1, t_pt{double(s.x), double(s.y)}, &area);
    // The target runs from the box's top edge to the bottom of the work
    // area, so no room is left below it and the menu opens above.
    juce::Rectangle<int> target(s.x, s.y, static_cast<int>(std::trunc(r.width)),
                                static_cast<int>(std::trunc(area.y + area.height - s.y)));
    return popupmenu_show(menu, options_for(target, defitemid));
}
