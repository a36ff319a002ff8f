// Popup menus: the menu, its look-and-feel, its listeners and its items.
#include "graphics/menus/popupmenu_internal.h"

#include "graphics/objects/font_internal.h"
#include "graphics/objects/surface_internal.h"
#include "graphics/values/colour_internal.h"
#include "platform/putback.h"

using namespace tyx::graphics;

namespace {

// The one listener every menu made here has, made at the first need and
// kept until the layer shuts down.
struct listener_record {
    std::unique_ptr<JPopupMenuListener> listener;
};
listener_record g_listener;

JPopupMenuListener *the_listener()
{
    if (!g_listener.listener)
        g_listener.listener = std::make_unique<JPopupMenuListener>();
    // The record keeps ownership; the menus hold this as a bare pointer in their listener arrays.
    return g_listener.listener.get();
}

JPopupMenuLookAndFeel &own_lookandfeel(t_jpopupmenu *menu)
{
    // Made at the first colour or font, so a menu given neither keeps the toolkit's default look.
    if (!menu->own_lookandfeel) {
        // The holder must be in place before the next line, because lookandfeel() answers null
        // without it. The toolkit menu does not own what it is given; the holder keeps it alive.
        menu->own_lookandfeel = new JPopupMenuLookAndFeelHolder();
        menu->setLookAndFeel(menu->lookandfeel());
    }
    return *menu->lookandfeel();
}

juce::String text_of(const char *utf8) { return juce::String::fromUTF8(utf8 ? utf8 : ""); }

} // namespace

// The base class is named outright because a plain call would reach this class's own override,
// which returns font_ before it has been constructed.
JPopupMenuLookAndFeel::JPopupMenuLookAndFeel() : font_(LookAndFeel_V4::getPopupMenuFont()) {}

void JPopupMenuLookAndFeel::setPopupMenuFont(const t_jfont *font)
{
    if (font)
        font_ = font->font;
}

void JPopupMenuListener::mouseOverMenuItem(juce::PopupMenu *, const juce::String &text, int id,
                                           bool isActive, bool isTicked, bool isSeparator)
{
    // The text pointer belongs to the string passed in, so a callback that wants to keep the text
    // must copy it. A null callback drops the report.
    if (callback_)
        callback_(arg_, text.toRawUTF8(), id, isActive ? 1 : 0, isTicked ? 1 : 0,
                  isSeparator ? 1 : 0);
}

void JPopupMenuListener::setCallback(jpopupmenu_itemcallback callback, void *arg)
{
    callback_ = callback;
    arg_ = arg;
}

void _jpopupmenu::addPopupMenuListener(juce::PopupMenuListener *listener)
{
    // A listener added twice is kept once, so it hears each change once and a single removal is
    // enough.
    if (listener)
        listeners.addIfNotAlreadyThere(listener);
}

void _jpopupmenu::removePopupMenuListener(juce::PopupMenuListener *listener)
{
    listeners.removeFirstMatchingValue(listener);
}

void _jpopupmenu::highlightedItemChanged(int id, const juce::String &text, bool isActive,
                                         bool isTicked, bool isSeparator)
{
    // The array is walked in place, so a listener must not add or remove listeners from within its
    // call. The menu passed on is this one, even when the item belongs to a submenu.
    for (juce::PopupMenuListener *l : listeners)
        l->mouseOverMenuItem(this, text, id, isActive, isTicked, isSeparator);
}

bool _jpopupmenu::clickOutsideMenu()
{
    bool answer = false;
    // Each listener is told, the last added first, and each answer replaces the one before, so the
    // result is that of the listener added first. With no listeners it is false.
    for (int i = listeners.size(); --i >= 0;)
        answer = listeners[i]->mouseOutsideMenu(this);
    return answer;
}

namespace tyx::graphics {

// The true given to CustomComponent lets the menu take a click on the component as choosing the
// item, with no mouse code here. The colour is copied, since the caller's pointer may lead into an
// item that is about to be moved.
MenuItemComponent::MenuItemComponent(int id_, const juce::String &text_, bool active_, bool ticked_,
                                     bool submenu_, const juce::Colour *colour,
                                     const juce::Image &icon)
    : CustomComponent(true), id(id_), text(text_), active(active_), ticked(ticked_),
      submenu(submenu_), colour_(colour ? *colour : juce::Colour()), has_colour_(colour != nullptr)
{
    // Without a valid image icon_ stays null, and paint then passes no icon.
    if (icon.isValid()) {
        auto d = std::make_unique<juce::DrawableImage>();
        d->setImage(icon);
        icon_ = std::move(d);
    }
}

void MenuItemComponent::getIdealSize(int &width, int &height)
{
    // The -1 sets no standard height, so the look-and-feel works the height out from its menu
    // font.
    getLookAndFeel().getIdealPopupMenuItemSize(text, false, -1, width, height);
}

void MenuItemComponent::paint(juce::Graphics &g)
{
    // A custom component replaces the toolkit's own drawing of the item, so the tick, the submenu
    // arrow, the icon and the colour all have to be handed over here. The empty argument is the
    // shortcut text.
    getLookAndFeel().drawPopupMenuItem(g, getLocalBounds(), false, active, isItemHighlighted(),
                                       ticked, submenu, text, {}, icon_.get(),
                                       has_colour_ ? &colour_ : nullptr);
    // The highlight is drawn from the flag the menu has just changed, so
    // this is when the presentation learns of it.
    popupmenu_pollhover();
}

std::vector<MenuItemComponent *> popupmenu_items(const juce::PopupMenu &menu, bool recursive)
{
    std::vector<MenuItemComponent *> out;
    for (juce::PopupMenu::MenuItemIterator it(menu, recursive); it.next();) {
        auto &item = it.getItem();
        // Separators and headers have no such component and are left out. The pointers are
        // borrowed from the items and last only as long as something still holds those components.
        if (auto *c = dynamic_cast<MenuItemComponent *>(item.customComponent.get()))
            out.push_back(c);
    }
    return out;
}

void popupmenu_putback()
{
    // The showing part goes first, while the listener that its hover reports reach still exists.
    menushow_putback();
    tyx::putback(g_listener);
}

} // namespace tyx::graphics

void jpopupmenu_setitemcallback(jpopupmenu_itemcallback callback, void *arg)
{
    // All menus share the listener, so this also takes effect for menus that already exist.
    the_listener()->setCallback(callback, arg);
}

void jpopupmenu_setheadercolor(t_jpopupmenu *menu, const t_jrgba *color)
{
    // The null test comes first so that a call without a colour does not give the menu a
    // look-and-feel of its own.
    if (menu && color)
        own_lookandfeel(menu).setColour(juce::PopupMenu::headerTextColourId,
                                        juce_color_from_jrgba(color));
}

void jpopupmenu_addheader(t_jpopupmenu *menu, const char *utf8text)
{
    if (menu)
        menu->addSectionHeader(text_of(utf8text));
}

extern "C" {

t_jpopupmenu *jpopupmenu_create(void)
{
    auto *menu = new t_jpopupmenu();
    menu->addPopupMenuListener(the_listener());
    return menu;
}

void jpopupmenu_destroy(t_jpopupmenu *menu)
{
    if (!menu)
        return;
    menu->removePopupMenuListener(the_listener());
    // The menu goes first, its look-and-feels after it.
    auto own = std::move(menu->own_lookandfeel);
    // Releasing these only drops this menu's references: a look-and-feel that a parent menu also
    // keeps lives on with the parent.
    auto kept = std::move(menu->kept_lookandfeels);
    delete menu;
}

void jpopupmenu_clear(t_jpopupmenu *menu)
{
    // Only the items go; colours, font, listeners and the kept look-and-feels stay with the menu.
    if (menu)
        menu->clear();
}

void jpopupmenu_setcolors(t_jpopupmenu *menu, t_jrgba text, t_jrgba background,
                          t_jrgba highlightedtext, t_jrgba highlightedbackground)
{
    if (!menu)
        return;
    JPopupMenuLookAndFeel &lf = own_lookandfeel(menu);
    lf.setColour(juce::PopupMenu::textColourId, juce_color_from_jrgba(&text));
    lf.setColour(juce::PopupMenu::backgroundColourId, juce_color_from_jrgba(&background));
    lf.setColour(juce::PopupMenu::highlightedTextColourId, juce_color_from_jrgba(&highlightedtext));
    lf.setColour(juce::PopupMenu::highlightedBackgroundColourId,
                 juce_color_from_jrgba(&highlightedbackground));
}

void jpopupmenu_setfont(t_jpopupmenu *menu, t_jfont *font)
{
    if (menu && font)
        own_lookandfeel(menu).setPopupMenuFont(font);
}

void jpopupmenu_additem(t_jpopupmenu *menu, int itemid, const char *utf8text, t_jrgba *textcolor,
                        int checked, int disabled, t_jsurface *icon)
{
    if (!menu)
        return;
    juce::PopupMenu::Item item(text_of(utf8text));
    // Must not be 0, which popupmenu_show answers when nothing was chosen.
    item.itemID = itemid;
    item.isEnabled = disabled == 0;
    item.isTicked = checked != 0;
    if (textcolor)
        item.colour = juce_color_from_jrgba(textcolor);
    // Copied pixel for pixel, because a plain image copy would share its data with the surface and
    // show whatever is drawn there later.
    juce::Image image = icon ? icon->image.createCopy() : juce::Image();
    // Built after the fields above are set, since the component takes its own constant copies of
    // them.
    item.customComponent = new MenuItemComponent(itemid, item.text, item.isEnabled, item.isTicked,
                                                 false, textcolor ? &item.colour : nullptr, image);
    menu->addItem(std::move(item));
}

void jpopupmenu_addsubmenu(t_jpopupmenu *menu, const char *utf8name, t_jpopupmenu *submenu,
                           int disabled)
{
    if (!menu || !submenu)
        return;
    juce::PopupMenu::Item item(text_of(utf8name));
    item.isEnabled = disabled == 0;
    // Copies the toolkit's part of the submenu as it is now: items added to the submenu later do
    // not appear in this menu, and its listeners and look-and-feel holders are not copied.
    item.subMenu = std::make_unique<juce::PopupMenu>(*submenu);
    item.customComponent =
        new MenuItemComponent(0, item.text, item.isEnabled, false, true, nullptr, {});
    menu->addItem(std::move(item));
    // The copy still refers to the submenu's look-and-feel without owning it, so the parent takes
    // a reference.
    if (submenu->own_lookandfeel)
        menu->kept_lookandfeels.push_back(submenu->own_lookandfeel);
    // Passes on what the submenu itself kept. With A added to B and then B to C, C holds the
    // look-and-feels of both, and A and B may be destroyed before C is shown.
    for (const auto &lf : submenu->kept_lookandfeels)
        menu->kept_lookandfeels.push_back(lf);
}

void jpopupmenu_addseperator(t_jpopupmenu *menu)
{
    if (menu)
        menu->addSeparator();
}

void jpopupmenu_addownerdrawitem(t_jpopupmenu *, int, object *) {}

} // extern "C"
