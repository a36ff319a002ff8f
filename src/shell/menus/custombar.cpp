// The custom menu bar of a menubar box, built from the interface file's
// custom menus and put in place of the application's menu bar.
#include "shell/menus/custombar_internal.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

#include "platform/putback.h"
#include "shell/menus/jmenu_internal.h"
#include "shell/menus/sysmenu_internal.h"
#include "shell/options_internal.h"
#include "tyx/dispatch.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

namespace tyx::shell {

namespace {

// Builds a menu bar item by item and shows it in place of the application's bar until it is
// stopped. A build runs from custombar_begin, which drops the items and bar of the build before,
// through custombar_additem for each line, to custombar_end, which completes the bar and draws it.
// The shared record keeps the application's bar from the first begin until custombar_stop puts it
// back. Menus numbered 5 and up are kept from build to build, and the list of used numbers decides
// which of them the current bar shows.
struct custombar_record {
    sysmenu_bar *saved = nullptr; // the application's menu bar while the box's stands
    std::vector<std::pair<_jcommand *, t_jmenu *>> made; // the items of the last build
    std::map<t_atom_long, t_jmenu *> extras;             // the box's menus 5 and up
    std::vector<t_atom_long> used;                       // those of this build
    t_jmenubar *bar = nullptr;
    bool consoleremoved = false;
    t_atom_long serial = 0;
};
custombar_record s_custom;

symbol *sym(const char *s) { return gensym(s); }

// One counter serves all formats and no build resets it, so "menubar_1" may be followed by
// "menubar_item_2". Fresh names matter because jcommand_new replaces a command whose name is
// taken.
symbol *unique(const char *format)
{
    char name[64];
    std::snprintf(name, sizeof name, format, static_cast<long>(++s_custom.serial));
    return sym(name);
}

// Menus 1 and 2 are looked up among the existing menus; 3, 4 and anything lower give null. From 5
// up a menu is made on first use if make is set. Its title counts only then: a later call with
// another title returns the same menu unchanged.
t_jmenu *menu_of(t_atom_long menu, const char *title, bool make)
{
    if (menu == 1)
        return jmenu_lookup(sym("customfilemenu"));
    if (menu == 2)
        return jmenu_lookup(sym("customeditmenu"));
    if (menu < 5)
        return nullptr;
    auto it = s_custom.extras.find(menu);
    t_jmenu *m = it == s_custom.extras.end() ? nullptr : it->second;
    if (m || !make)
        return m;
    symbol *label = sym(title ? title : "");
    m = jmenu_new(unique("menubar_menu_%ld"), label, sym(""), nullptr, nullptr, nullptr, nullptr,
                  nullptr, 0, 0, nullptr);
    if (m)
        s_custom.extras[menu] = m;
    return m;
}

void free_bar()
{
    if (!s_custom.bar)
        return;
    menu_tables &t = menus_tables();
    // The shared table is what gets freed at put-back, so the bar has to leave it before being
    // freed here.
    t.menubars.erase(std::remove(t.menubars.begin(), t.menubars.end(), s_custom.bar),
                     t.menubars.end());
    object_free(s_custom.bar);
    s_custom.bar = nullptr;
}

void forget_items()
{
    menu_tables &t = menus_tables();
    for (auto &[command, menu] : s_custom.made) {
        // The items and the menu reference go while the command is still alive, since its items
        // point at it and its name is needed for the lookup below.
        jmenu_clearcommands(menu, command);
        jcommand_deletereference(command, menu);
        auto it = t.commands.find(command->name);
        // The name may by now lead to another command, whose entry must stay.
        if (it != t.commands.end() && it->second == command)
            t.commands.erase(it);
        object_free(command);
    }
    s_custom.made.clear();
}

} // namespace

void custombar_begin(const char *about)
{
    // Taken on the first build only; on a later one the current bar would already be the custom
    // one.
    if (!s_custom.saved)
        s_custom.saved = sysmenu_getbar();
    sysmenu_clearbar();
    if (jcommand_lookup(sym("customabout"))) {
        if (about) {
            jmenu_command_settext(sym("customabout"), about);
        } else if (_jcommand *a = jcommand_lookup(sym("about"))) {
            // Without a text of its own, the item returns to the label of the application's
            // "about" command, undoing the text of an earlier build.
            jmenu_command_settext(sym("customabout"), a->label->s_name);
        }
    }
    forget_items();
    s_custom.used.clear();
    free_bar();
    object *bar = nullptr;
    // Without a "menubar" dictionary the bar stays null, and custombar_end then adds no menus.
    if (dictionary *d = jmenu_interface_getdictionary())
        if (dictionary_getdictionary(d, sym("menubar"), &bar) == 0 && bar)
            s_custom.bar = jmenubar_fromdictionary(reinterpret_cast<dictionary *>(bar),
                                                   unique("menubar_%ld"), sym("menus_menubar"));
}

// Makes a command of its own for the line, aimed at the object bound to "menubar", and returns the
// id of its item, or 0 on failure. That id is what jmenu_process sends along when the item is
// chosen.
t_atom_long custombar_additem(t_atom_long menu, const char *title, const char *text,
                              t_atom_long shortcut, bool enabled)
{
    t_jmenu *m = menu_of(menu, title, true);
    if (!m)
        return 0;
    if (menu >= 5 &&
        std::find(s_custom.used.begin(), s_custom.used.end(), menu) == s_custom.used.end())
        s_custom.used.push_back(menu);
    char key[2] = {static_cast<char>(shortcut), 0};
    // The shortcut is a character code from 1 to 255, so 65 becomes "A"; anything outside means
    // none.
    symbol *keytext = shortcut > 0 && shortcut < 256 ? sym(key) : sym("");
    _jcommand *c = jcommand_new(unique("menubar_item_%ld"), sym(text ? text : ""), sym("menubar"),
                                nullptr, nullptr, nullptr, nullptr, keytext, 0, 0, nullptr, nullptr,
                                nullptr, nullptr, nullptr, 0, nullptr);
    if (!c)
        return 0;
    t_jmenuitem *e = jmenu_add(m, c);
    // Recorded before the item is checked, so that the next build also frees a command whose item
    // could not be added.
    s_custom.made.emplace_back(c, m);
    if (!e)
        return 0;
    if (!enabled)
        jmenuitem_enable(e, 0);
    return e->id;
}

void custombar_end(bool closeflag)
{
    jmenu_command_enable(sym("close"), closeflag ? 1 : 0);
    if (s_custom.bar) {
        std::vector<t_atom_long> used = s_custom.used;
        // Sorted by number, so the order of the calls does not matter: items added to menu 7 and
        // then to menu 5 still put menu 5 first.
        std::sort(used.begin(), used.end());
        for (t_atom_long n : used)
            if (t_jmenu *m = menu_of(n, nullptr, false))
                jmenubar_addmenu(s_custom.bar, m);
        if (t_jmenu *w = jmenu_lookup(sym("windowmenu"))) {
            jmenubar_addmenu(s_custom.bar, w);
            _jcommand *console = jcommand_lookup(sym("tyxwindow"));
            if (console && options_interfacestate().consoleinwindowsmenu_suppressed) {
                t_jmenuitem *e = nullptr;
                jmenu_getitemforcommand(w, console, &e);
                // The flag is raised only when an item was really removed, so custombar_stop does
                // not add a second one.
                if (e) {
                    jmenu_clearcommands(w, console);
                    s_custom.consoleremoved = true;
                }
            }
        }
    }
    sysmenu_drawbar();
}

void custombar_stop()
{
    if (!s_custom.saved)
        return;
    sysmenu_clearbar();
    sysmenu_setbar(s_custom.saved);
    sysmenu_disposebar(s_custom.saved);
    // Cleared so that a second stop does nothing and the next begin takes the application's bar
    // anew.
    s_custom.saved = nullptr;
    // The application's Window menu gets the console's item back.
    if (s_custom.consoleremoved) {
        s_custom.consoleremoved = false;
        t_jmenu *w = jmenu_lookup(sym("windowmenu"));
        _jcommand *console = jcommand_lookup(sym("tyxwindow"));
        if (w && console)
            jmenu_add(w, console);
    }
    sysmenu_drawbar();
}

// Here what chooses the change: 0 checks, 1 marks, anything else enables. A menu that does not
// exist yet is not made for it.
void custombar_itemstate(t_atom_long menu, const char *title, int16_t index, int what,
                         int16_t value)
{
    t_jmenu *m = menu_of(menu, title, false);
    if (!m)
        return;
    if (what == 0)
        jmenu_checkitem(m, index, value);
    else if (what == 1)
        jmenu_markitem(m, index, value);
    else
        jmenu_enableitem(m, index, value);
}

// Gives the object associated with the window of the current dispatch, or null when no target
// window is set.
object *custombar_targetowner()
{
    object *w = jmenu_gettargetwind();
    return w ? static_cast<object *>(object_method(w, gensym("getassoc"))) : nullptr;
}

void custombar_putback()
{
    // Only the saved bar is disposed of here; the commands, menus and custom bar belong to the
    // shared tables, which free them.
    if (s_custom.saved)
        sysmenu_disposebar(s_custom.saved);
    tyx::putback(s_custom);
}

} // namespace tyx::shell
