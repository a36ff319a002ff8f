// The records behind the system menu layer (tyx/sysmenu.h): a menu is ours,
// a title and a list of items; the menu bar is the list of menus the
// windows' menu bars show, the Help menu last. What shows them is a backend:
// the toolkit's (a menu bar model and popup menus, where there is a display)
// or one a test installs. A chosen item of the menu bar, or a key equivalent,
// becomes a command event of its command id, handed to the command handler
// the interface layer registers.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tyx/sysmenu.h"
#include "tyx/types.h"

struct sysmenu_item {
    std::string text;
    bool separator = false;
    bool enabled = true;
    int16_t mark = 0; // the mark character; not 0 when checked
    uint32_t cmdid = 0;
    int16_t key = 0;       // the command key, 0 for none
    int16_t glyph = 0;     // a key glyph (23: the delete key), 0 for none
    int16_t modifiers = 0; // 1 shift, 2 option, 4 control; the command key is required
    int16_t icon = 0;      // a menu icon number, 0 for none
    MenuRef submenu = nullptr;
};

struct _sysmenu {
    int16_t id = 0;
    std::string title;
    std::vector<sysmenu_item> items;
    std::map<uint32_t, t_atom_long> references; // under the creator 'tyx2'
    bool populates = false;                     // sends "updatemenu" before it is shown
    int16_t font = 0;
    uint16_t size = 0;
};

// The check mark character of a checked item.
constexpr int16_t kSysmenuCheckMark = 18;
// The creator under which menu references are kept.
constexpr uint32_t kSysmenuCreator = 0x74797832; // 'tyx2'
// The key glyph of the delete key.
constexpr int16_t kSysmenuDeleteGlyph = 23;

// A saved menu bar (sysmenu_getbar): its menus in order.
struct sysmenu_bar {
    std::vector<MenuRef> menus;
};

TYX_BEGIN_DECLS

// Nothing: the layer needs no set-up.
void sysmenu_init(void);
// A copy of the menu bar, freed with sysmenu_disposebar; put back with
// sysmenu_setbar (the copy stays the caller's).
sysmenu_bar *sysmenu_getbar(void);
void sysmenu_setbar(const sysmenu_bar *bar);
void sysmenu_disposebar(sysmenu_bar *bar);
// Empties the menu bar.
void sysmenu_clearbar(void);
// Tells the backend that the menu bar changed.
void sysmenu_drawbar(void);
void sysmenu_setmark(MenuRef menu, int16_t item, int16_t mark);
void sysmenu_getmark(MenuRef menu, int16_t item, int16_t *mark);
// The item's modifiers, modifiers & 7.
void sysmenu_setcmdmod(MenuRef menu, int16_t item, t_atom_long modifiers);
void sysmenu_seticon(MenuRef menu, int16_t item, int16_t icon);
void sysmenu_cmdid_seticonindex(uint32_t id, int16_t icon);

TYX_END_DECLS

namespace tyx::shell {

// The menus of the menu bar in the order shown, the Help menu last.
std::vector<MenuRef> sysmenu_barmenus();
// Whether the menu is one of this layer's, not yet disposed of.
bool sysmenu_valid(MenuRef menu);
// The item at a position from 1, or null.
sysmenu_item *sysmenu_itemat(MenuRef menu, int16_t item);
// The first item of the menu bar, its submenus or the submenu list with the
// command id: its menu and position (false when none).
bool sysmenu_findcmdid(uint32_t id, MenuRef *menu, int16_t *item);

// What the layer does just before a menu is shown: "updatemenu" with the
// menu to the object bound to tyx, when the menu populates.
void sysmenu_populate(MenuRef menu);

// What shows the menus. popup shows the menu at the point with the item in
// view and answers true with the chosen menu and item, false when nothing
// was chosen; barchanged hears that the menu bar's menus changed.
struct sysmenu_backend {
    bool (*popup)(MenuRef menu, int16_t top, int16_t left, int16_t item, MenuRef *chosen,
                  int16_t *chosenitem);
    void (*barchanged)();
};
// Installs the backend (null: none, so popups choose nothing); returns the
// one replaced.
const sysmenu_backend *sysmenu_setbackend(const sysmenu_backend *backend);

// A chosen command of the menu bar or a key equivalent: handed to the
// handler (the interface layer's), which answers 0 when it dispatched it.
// Unregistered: nothing happens and -1 is answered.
using sysmenu_command_fn = t_atom_long (*)(uint32_t id);
sysmenu_command_fn sysmenu_setcommandhandler(sysmenu_command_fn fn);
t_atom_long sysmenu_command(uint32_t id);

// A key of the keyboard: the character (letters in either case), or 9 with
// the delete key, and the modifiers held besides the command key (1 shift,
// 2 option, 4 control). The enabled item of the menu bar (its submenus
// included) whose shortcut it is, after the menus it stands in were brought
// up to date: true with its command id.
bool sysmenu_matchkey(int16_t key, bool deletekey, int16_t modifiers, uint32_t *cmdid);

// A popup menu of the texts, one item each, at the screen point: the index
// of the chosen one, -1 when none was chosen.
t_atom_long sysmenu_popuptexts(const std::vector<std::string> &texts, int16_t top, int16_t left);

// The layer back as the process began: every menu freed.
void sysmenu_putback();

} // namespace tyx::shell
