// Popup menus over the toolkit's popup menu. A t_jpopupmenu is a toolkit
// menu with a listener set and, once it is given colours, a header colour or
// a font, a look-and-feel of its own (the toolkit's standard look with those
// colours and that font). Submenus are copied into their parent when added;
// the parent keeps the look-and-feels of the submenus it copied, so a
// submenu may be destroyed before its parent is shown.
//
// Hover reports: every item and submenu item carries an item component of
// the layer's own, which draws the item as the menu's look-and-feel draws
// one and tells the presentation in progress when its highlight changes.
// The presentation reports the highlighted item (id 0 and an empty text
// when there is none any more) to the listeners of the menu that was shown,
// submenus' items included; the one process-wide listener passes it to the
// hover callback.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

#include "tyx/jpopupmenu.h"

namespace juce {

// Hears which item of an open menu the mouse is over.
class PopupMenuListener {
public:
    virtual ~PopupMenuListener() = default;
    virtual void mouseOverMenuItem(PopupMenu *menu, const String &text, int id, bool isActive,
                                   bool isTicked, bool isSeparator) = 0;
    // Whether the menu should stay open after a click outside it.
    virtual bool mouseOutsideMenu(PopupMenu *) { return false; }
};

// The desktop's rule for a click outside an open menu: it closes the menu
// and reaches nothing under it.
inline bool ignoreClickOutsideMenu() { return true; }

} // namespace juce

// The standard look with a menu's own colours and font.
class JPopupMenuLookAndFeel : public juce::LookAndFeel_V4 {
public:
    JPopupMenuLookAndFeel();
    juce::Font getPopupMenuFont() override { return font_; }
    void setPopupMenuFont(const t_jfont *font);

private:
    juce::Font font_;
};

// The hover callback: (argument, UTF-8 text, id, active, ticked, separator).
using jpopupmenu_itemcallback = void (*)(void *arg, const char *text, t_atom_long id,
                                         t_atom_long active, t_atom_long ticked,
                                         t_atom_long separator);

class JPopupMenuListener : public juce::PopupMenuListener {
public:
    void mouseOverMenuItem(juce::PopupMenu *menu, const juce::String &text, int id, bool isActive,
                           bool isTicked, bool isSeparator) override;
    void setCallback(jpopupmenu_itemcallback callback, void *arg);

private:
    jpopupmenu_itemcallback callback_ = nullptr;
    void *arg_ = nullptr;
};

// A menu's own look-and-feel, shared by the menu and the parents its copies
// went into.
struct JPopupMenuLookAndFeelHolder : juce::ReferenceCountedObject {
    JPopupMenuLookAndFeel lookandfeel;
};
using JPopupMenuLookAndFeelPtr = juce::ReferenceCountedObjectPtr<JPopupMenuLookAndFeelHolder>;

struct _jpopupmenu : juce::PopupMenu {
    JPopupMenuLookAndFeelPtr own_lookandfeel;
    // The look-and-feels of the submenus copied into this menu.
    std::vector<JPopupMenuLookAndFeelPtr> kept_lookandfeels;
    // The own look-and-feel, or null.
    JPopupMenuLookAndFeel *lookandfeel() const
    {
        return own_lookandfeel ? &own_lookandfeel->lookandfeel : nullptr;
    }
    juce::Array<juce::PopupMenuListener *> listeners;

    void addPopupMenuListener(juce::PopupMenuListener *listener);
    void removePopupMenuListener(juce::PopupMenuListener *listener);
    void highlightedItemChanged(int id, const juce::String &text, bool isActive, bool isTicked,
                                bool isSeparator);
    bool clickOutsideMenu();
};

namespace tyx::graphics {

// The item component every item carries.
class MenuItemComponent : public juce::PopupMenu::CustomComponent {
public:
    // The colour, when given, is the item's text colour.
    MenuItemComponent(int id, const juce::String &text, bool active, bool ticked, bool submenu,
                      const juce::Colour *colour, const juce::Image &icon);
    void getIdealSize(int &width, int &height) override;
    void paint(juce::Graphics &g) override;

    const int id;
    const juce::String text;
    const bool active, ticked, submenu;

private:
    juce::Colour colour_;
    bool has_colour_;
    std::unique_ptr<juce::Drawable> icon_;
};

// Every item component of the menu and, with recursive, of its submenus.
std::vector<MenuItemComponent *> popupmenu_items(const juce::PopupMenu &menu, bool recursive);

// Shows a menu and answers the chosen id or 0: the toolkit's modal menu by
// default; tests install a scripted presenter (null puts the toolkit's back)
// and get the one before.
using menu_presenter = int (*)(t_jpopupmenu *menu, const juce::PopupMenu::Options &options);
menu_presenter popupmenu_setpresenter(menu_presenter presenter);
// Shows the menu through the presenter, with the presentation that carries
// the hover reports open meanwhile.
int popupmenu_show(t_jpopupmenu *menu, const juce::PopupMenu::Options &options);
// Looks at the items of the presentation in progress and reports the
// highlighted one when it changed. The item components call it when their
// highlight may have changed; scripted presenters call it after they move
// the highlight.
void popupmenu_pollhover();
void menushow_putback();
// The listener and the presenter put back.
void popupmenu_putback();

} // namespace tyx::graphics

// The one hover callback of every menu; (null, null) switches it off.
void jpopupmenu_setitemcallback(jpopupmenu_itemcallback callback, void *arg);
void jpopupmenu_setheadercolor(t_jpopupmenu *menu, const t_jrgba *color);
void jpopupmenu_addheader(t_jpopupmenu *menu, const char *utf8text);
// Shows the menu so that it opens above the box, its left edge offset by
// the number of pixels.
t_atom_long jpopupmenu_popup_abovebox(t_jpopupmenu *menu, object *box, object *view, int offset,
                                      int defitemid);
