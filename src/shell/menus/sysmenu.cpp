// The system menu layer over the application's own menu records: menus,
// items by position and by command id, the menu bar with the Help menu last,
// menu references, popups through the backend, and the command events of the
// menu bar.
#include "shell/menus/sysmenu_internal.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "platform/putback.h"
#include "tyx/dispatch.h"
#include "tyx/symbols.h"

namespace {

// The set owns the menus. The bar, the submenu list, help and the submenu fields of items are
// plain pointers into it, so a menu must be cleared from all of them before it is freed.
struct sysmenu_state {
    std::set<MenuRef> menus; // every menu made and not disposed of
    std::vector<MenuRef> bar;
    std::vector<MenuRef> submenus;
    MenuRef help = nullptr;
    const tyx::shell::sysmenu_backend *backend = nullptr;
    tyx::shell::sysmenu_command_fn command = nullptr;
};
sysmenu_state s_menus;

// Only the pointer's value is looked up, without reading through it, so a null or already freed
// handle can be asked about. The entry points use this before they touch a menu.
bool valid(MenuRef m) { return m && s_menus.menus.count(m) != 0; }

void remove_from(std::vector<MenuRef> &list, MenuRef m)
{
    list.erase(std::remove(list.begin(), list.end(), m), list.end());
}

bool contains(const std::vector<MenuRef> &list, MenuRef m)
{
    return std::find(list.begin(), list.end(), m) != list.end();
}

// A backend may be absent or leave barchanged null; the change is then simply not reported.
void bar_changed()
{
    if (s_menus.backend && s_menus.backend->barchanged)
        s_menus.backend->barchanged();
}

// At most n - 1 bytes of the text and a terminator into out.
void copy_out(char *out, const std::string &text, size_t n)
{
    if (!out)
        return;
    // n must be at least 1, or n - 1 would wrap round. With n at 256, a text of 300 bytes gives
    // 255 bytes and the terminator.
    size_t len = std::min(text.size(), n - 1);
    std::memcpy(out, text.data(), len);
    out[len] = '\0';
}

bool valid_utf8(const char *s)
{
    auto p = reinterpret_cast<const unsigned char *>(s);
    while (*p) {
        // n is the number of continuation bytes the lead byte announces: C3 A9 has lead C3, so n
        // is 1 and A9 must follow. A stray continuation byte gives -1.
        int n = *p < 0x80             ? 0
                : (*p & 0xE0) == 0xC0 ? 1
                : (*p & 0xF0) == 0xE0 ? 2
                : (*p & 0xF8) == 0xF0 ? 3
                                      : -1;
        // C0 and C1 could only start a two-byte form of a character that fits in one byte, so they
        // are refused.
        if (n < 0 || (n == 1 && *p < 0xC2))
            return false;
        ++p;
        // The terminator is no continuation byte, so a sequence cut short fails here before the
        // reading passes the end of the string.
        for (int i = 0; i < n; ++i, ++p)
            if ((*p & 0xC0) != 0x80)
                return false;
    }
    return true;
}

// Every menu that shows through the bar: the bar's menus, then the submenu
// list, each followed by the submenus hung on its items (each menu once).
void reachable(MenuRef m, std::vector<MenuRef> &out)
{
    // The check against out keeps each menu to one entry and also stops the recursion when
    // submenus form a loop.
    if (!valid(m) || contains(out, m))
        return;
    out.push_back(m);
    for (const sysmenu_item &it : m->items)
        if (it.submenu)
            reachable(it.submenu, out);
}

// The order decides which item wins when several share a command id: the bar's menus come before
// the submenu list.
std::vector<MenuRef> searched()
{
    std::vector<MenuRef> out;
    for (MenuRef m : tyx::shell::sysmenu_barmenus())
        reachable(m, out);
    for (MenuRef m : s_menus.submenus)
        reachable(m, out);
    return out;
}

void add_item(MenuRef menu, sysmenu_item it)
{
    if (valid(menu))
        menu->items.push_back(std::move(it));
}

} // namespace

using namespace tyx::shell;

extern "C" {

void sysmenu_init(void) {}

// The menu starts outside the bar and the submenu list, and belongs to the set until
// sysmenu_dispose or sysmenu_putback frees it. Returns null when memory runs out.
MenuRef sysmenu_new(int16_t id, const char *title)
{
    auto *m = new (std::nothrow) _sysmenu;
    if (!m)
        return nullptr;
    m->id = id;
    m->title = title ? title : "";
    m->populates = true;
    // Until it is in the set, valid() answers false for it and the other calls would ignore it.
    s_menus.menus.insert(m);
    return m;
}

// Every pointer the layer holds to the menu is cleared before the delete, and the backend hears of
// it last, when the lists are already in order. Submenus hung on the menu's own items are not
// freed with it.
void sysmenu_dispose(MenuRef menu)
{
    if (!valid(menu))
        return;
    remove_from(s_menus.bar, menu);
    remove_from(s_menus.submenus, menu);
    // Items point at submenus without a link back, so all menus have to be searched for items that
    // open this one.
    for (MenuRef m : s_menus.menus)
        for (sysmenu_item &it : m->items)
            if (it.submenu == menu)
                it.submenu = nullptr;
    if (s_menus.help == menu)
        s_menus.help = nullptr;
    s_menus.menus.erase(menu);
    delete menu;
    bar_changed();
}

// A beforeid of -1 puts the menu in the submenu list, 0 at the end of the bar, and any other value
// before the bar menu with that id. With ids 1, 2, 3 in the bar, a beforeid of 2 gives 1, new, 2,
// 3. A menu already in the list asked for keeps its place.
void sysmenu_insert(MenuRef menu, int16_t beforeid)
{
    if (!valid(menu))
        return;
    if (beforeid == -1) {
        if (!contains(s_menus.submenus, menu))
            s_menus.submenus.push_back(menu);
        return;
    }
    // Adding to the submenu list returned above without telling the backend, since the bar's own
    // menus stay as they were.
    if (contains(s_menus.bar, menu))
        return;
    auto at = s_menus.bar.end();
    // find_if gives end() when no menu has the id, so an unknown beforeid appends.
    if (beforeid != 0)
        at = std::find_if(s_menus.bar.begin(), s_menus.bar.end(),
                          [beforeid](MenuRef m) { return m->id == beforeid; });
    s_menus.bar.insert(at, menu);
    bar_changed();
}

void sysmenu_insertsubmenu(MenuRef menu) { sysmenu_insert(menu, -1); }

// Takes menus off the lists without freeing them; their handles stay valid and can be inserted
// again. Every listed menu with the id goes, from both lists.
void sysmenu_delete(int16_t id)
{
    bool changed = false;
    for (auto *list : {&s_menus.bar, &s_menus.submenus})
        for (auto it = list->begin(); it != list->end();)
            if ((*it)->id == id) {
                // Only a removal from the bar is reported to the backend, and once for the whole
                // call.
                changed = changed || list == &s_menus.bar;
                it = list->erase(it);
            } else {
                ++it;
            }
    if (changed)
        bar_changed();
}

// The removal goes by id, so other listed menus with the same id leave too.
void sysmenu_deletemh(MenuRef menu)
{
    if (valid(menu))
        sysmenu_delete(menu->id);
}

int16_t sysmenu_getid(MenuRef menu) { return valid(menu) ? menu->id : 0; }

// Finds only menus in the bar or the submenu list; one that was made but not inserted is not
// found. The bar is searched first and so wins when an id occurs twice.
MenuRef sysmenu_menufromid(int16_t id)
{
    for (MenuRef m : sysmenu_barmenus())
        if (m->id == id)
            return m;
    for (MenuRef m : s_menus.submenus)
        if (m->id == id)
            return m;
    return nullptr;
}

sysmenu_bar *sysmenu_getbar(void)
{
    auto *b = new (std::nothrow) sysmenu_bar;
    // Only the pointers are copied. The saved bar keeps no menu alive, which is why sysmenu_setbar
    // checks each one.
    if (b)
        b->menus = s_menus.bar;
    return b;
}

// Menus disposed of since the copy was made are left out, and a null bar leaves the menu bar
// empty.
void sysmenu_setbar(const sysmenu_bar *bar)
{
    s_menus.bar.clear();
    if (bar)
        for (MenuRef m : bar->menus)
            if (valid(m) && !contains(s_menus.bar, m))
                s_menus.bar.push_back(m);
    bar_changed();
}

void sysmenu_disposebar(sysmenu_bar *bar) { delete bar; }

void sysmenu_clearbar(void)
{
    s_menus.bar.clear();
    bar_changed();
}

void sysmenu_drawbar(void) { bar_changed(); }

// Makes the Help menu on the first call and hands out the same one afterwards, until it is
// disposed of. It is not put in the bar here; the caller inserts it. Returns 0, or -1 without a
// place for the answer or without memory.
int16_t sysmenu_gethelp(MenuRef *out)
{
    if (!out)
        return -1;
    if (!valid(s_menus.help)) {
        // The Help menu's id stands apart from the ids of the menus the
        // interface makes, which count up from 256.
        s_menus.help = sysmenu_new(-2, "Help");
        if (!s_menus.help) {
            *out = nullptr;
            return -1;
        }
    }
    s_menus.help->populates = true;
    *out = s_menus.help;
    return 0;
}

// Swaps values with the caller: each pointer brings the new value in and takes the old one out,
// and a null pointer leaves that setting alone. With a menu size of 9 and *size at 12, the menu
// gets 12, and both *size and the result are 9.
uint16_t sysmenu_setfont(MenuRef menu, int16_t *font, uint16_t *size)
{
    if (!valid(menu))
        return 0;
    int16_t oldfont = menu->font;
    uint16_t oldsize = menu->size;
    if (font)
        menu->font = *font;
    if (size)
        menu->size = *size;
    if (font)
        *font = oldfont;
    if (size)
        *size = oldsize;
    return oldsize;
}

// The buffer must hold 256 bytes. An unknown menu gives an empty string.
void sysmenu_gettitle(MenuRef menu, char *out)
{
    copy_out(out, valid(menu) ? menu->title : std::string(), 256);
}

int16_t sysmenu_itemcount(MenuRef menu)
{
    return valid(menu) ? static_cast<int16_t>(menu->items.size()) : 0;
}

// A separator takes up a position like any other item, so the positions after it count it.
void sysmenu_appendseparator(MenuRef menu)
{
    sysmenu_item it;
    it.separator = true;
    it.enabled = false;
    add_item(menu, it);
}

void sysmenu_appendrawitem(MenuRef menu, const char *text)
{
    sysmenu_item it;
    it.text = text ? text : "";
    add_item(menu, it);
}

void sysmenu_appenditem(MenuRef menu, char *text)
{
    std::string t = text ? text : "";
    size_t n = t.size();
    // A text such as "Save/S", with a slash just before its last character, is appended as it
    // stands. "1/2" has the slash there too, but its leading digit sends it on to the code below.
    if (n >= 2 && t[n - 2] == '/' && !(t[0] >= '0' && t[0] <= '9')) {
        sysmenu_appendrawitem(menu, t.c_str());
        return;
    }
    // The position passed to sysmenu_settext is read from the menu's own item list, so the handle
    // has to be known by then.
    if (!valid(menu))
        return;
    // The placeholder item, then its text: a blank for none, a blank before
    // a leading "-" of a longer text.
    sysmenu_appendrawitem(menu, "C");
    // An empty text becomes one blank and "-Off" becomes " -Off", while a lone "-" stays as it is.
    std::string shown(n == 0 || (n > 1 && t[0] == '-') ? 1 : 0, ' ');
    shown.append(t);
    sysmenu_settext(menu, static_cast<int16_t>(menu->items.size()), shown.c_str());
}

void sysmenu_deleteitem(MenuRef menu, int16_t item)
{
    // sysmenu_itemat doubles as the range check. Later items move down one position, and pointers
    // to them got earlier no longer hold.
    if (sysmenu_itemat(menu, item))
        menu->items.erase(menu->items.begin() + (item - 1));
}

void sysmenu_deleteallitems(MenuRef menu)
{
    // Deletes position 1 each time, because the remaining items move down to it.
    while (sysmenu_itemcount(menu) > 0)
        sysmenu_deleteitem(menu, 1);
}

void sysmenu_setitem(MenuRef menu, int16_t item, int16_t enable)
{
    if (sysmenu_item *it = sysmenu_itemat(menu, item))
        it->enabled = enable != 0;
}

void sysmenu_checkitem(MenuRef menu, int16_t item, char check)
{
    sysmenu_setmark(menu, item, check ? kSysmenuCheckMark : 0);
}

void sysmenu_getcheck(MenuRef menu, int16_t item, int16_t *mark)
{
    sysmenu_getmark(menu, item, mark);
}

void sysmenu_setmark(MenuRef menu, int16_t item, int16_t mark)
{
    if (sysmenu_item *it = sysmenu_itemat(menu, item))
        it->mark = mark;
}

void sysmenu_getmark(MenuRef menu, int16_t item, int16_t *mark)
{
    if (!mark)
        return;
    const sysmenu_item *it = sysmenu_itemat(menu, item);
    *mark = it ? it->mark : 0;
}

void sysmenu_setcmd(MenuRef menu, int16_t item, int16_t key)
{
    if (sysmenu_item *it = sysmenu_itemat(menu, item))
        it->key = key;
}

void sysmenu_setcmdmod(MenuRef menu, int16_t item, t_atom_long modifiers)
{
    // Only the three low bits are kept, the same ones the shortcut matching compares.
    if (sysmenu_item *it = sysmenu_itemat(menu, item))
        it->modifiers = static_cast<int16_t>(modifiers & 7);
}

void sysmenu_setshortcut(MenuRef menu, int16_t item, int16_t enabled, t_atom_long key,
                         int16_t modifiers, int16_t, int16_t glyph)
{
    // Any value but 1 leaves the item's shortcut as it was; it does not clear it.
    if (enabled != 1)
        return;
    // A glyph is stored in place of the key, and an existing key stays in the item. The modifiers
    // change only when they are not 0.
    if (glyph) {
        if (sysmenu_item *it = sysmenu_itemat(menu, item))
            it->glyph = glyph;
    } else {
        sysmenu_setcmd(menu, item, static_cast<int16_t>(key));
    }
    if (modifiers)
        sysmenu_setcmdmod(menu, item, modifiers);
}

void sysmenu_seticon(MenuRef menu, int16_t item, int16_t icon)
{
    if (sysmenu_item *it = sysmenu_itemat(menu, item))
        it->icon = icon;
}

void sysmenu_settext(MenuRef menu, int16_t item, const char *text)
{
    sysmenu_item *it = sysmenu_itemat(menu, item);
    // A null text or one that is not valid UTF-8 is refused, and the item keeps the text it had.
    if (!it || !text || !valid_utf8(text))
        return;
    it->text = text;
}

void sysmenu_gettext(MenuRef menu, int16_t item, char *out)
{
    const sysmenu_item *it = sysmenu_itemat(menu, item);
    copy_out(out, it ? it->text : std::string(), 256);
}

void sysmenu_assignsubmenu(MenuRef menu, int16_t item, MenuRef submenu)
{
    sysmenu_item *it = sysmenu_itemat(menu, item);
    if (!it)
        return;
    // An unknown or null submenu clears the link, turning the item back into an ordinary one.
    it->submenu = valid(submenu) ? submenu : nullptr;
    // Being in the submenu list lets the submenu be found by its id and its items by their command
    // ids, even when the parent menu is not in the bar.
    if (it->submenu)
        sysmenu_insert(it->submenu, -1);
}

void sysmenu_copyitems(MenuRef from, int16_t first, int16_t count, MenuRef to, int16_t after)
{
    if (!valid(from) || !valid(to) || first < 1 || count < 1)
        return;
    // The items are gathered first because from and to may be the same menu, whose list moves
    // while it is being inserted into.
    std::vector<sysmenu_item> copied;
    // A count that runs past the end stops at the last item: first 2 and count 3 on a menu of
    // three items copies items 2 and 3.
    for (int16_t i = first; i < first + count && i <= sysmenu_itemcount(from); ++i)
        copied.push_back(from->items[static_cast<size_t>(i - 1)]);
    // The copies follow position after: 0 or less puts them at the front, and a position past the
    // end puts them last.
    size_t at = std::min(static_cast<size_t>(std::max<int16_t>(after, 0)), to->items.size());
    to->items.insert(to->items.begin() + static_cast<std::ptrdiff_t>(at), copied.begin(),
                     copied.end());
}

void sysmenu_cmdid_set(MenuRef menu, int16_t item, uint32_t id)
{
    if (sysmenu_item *it = sysmenu_itemat(menu, item))
        it->cmdid = id;
}

// Like the other calls by command id, this changes the first item found with the id and does
// nothing when there is none or the id is 0.
void sysmenu_cmdid_settext(uint32_t id, const char *text)
{
    MenuRef m = nullptr;
    int16_t i = 0;
    if (sysmenu_findcmdid(id, &m, &i))
        sysmenu_settext(m, i, text);
}

void sysmenu_cmdid_check(uint32_t id, int16_t check)
{
    MenuRef m = nullptr;
    int16_t i = 0;
    if (sysmenu_findcmdid(id, &m, &i))
        sysmenu_checkitem(m, i, static_cast<char>(check != 0));
}

void sysmenu_cmdid_getcheck(uint32_t id, int16_t *mark)
{
    MenuRef m = nullptr;
    int16_t i = 0;
    // When no item has the id, *mark keeps the value the caller gave it.
    if (sysmenu_findcmdid(id, &m, &i))
        sysmenu_getcheck(m, i, mark);
}

void sysmenu_cmdid_seticonindex(uint32_t id, int16_t icon)
{
    MenuRef m = nullptr;
    int16_t i = 0;
    if (sysmenu_findcmdid(id, &m, &i))
        sysmenu_seticon(m, i, icon);
}

void sysmenu_setreference(MenuRef menu, uint32_t tag, t_atom_long value)
{
    if (valid(menu))
        menu->references[tag] = value;
}

// A missing tag and a stored 0 give the same answer.
t_atom_long sysmenu_getreference(MenuRef menu, uint32_t tag)
{
    if (!valid(menu))
        return 0;
    auto it = menu->references.find(tag);
    return it == menu->references.end() ? 0 : it->second;
}

t_atom_long sysmenu_popup(MenuRef menu, int16_t top, int16_t left, int16_t item)
{
    if (!valid(menu) || !s_menus.backend || !s_menus.backend->popup)
        return 0;
    // The menu stands in the submenu list while it is shown, as every menu
    // shown by the desktop does. The choice comes back to the caller only:
    // the menu bar's command handler never hears of it.
    sysmenu_insert(menu, -1);
    MenuRef chosen = nullptr;
    int16_t chosenitem = 0;
    // The chosen menu is checked again, since it may have been disposed of while the popup was
    // open.
    if (!s_menus.backend->popup(menu, top, left, item, &chosen, &chosenitem) || !valid(chosen) ||
        chosenitem < 1)
        return 0;
    // The menu id goes in the high 16 bits and the item position in the low 16: id 256 and item 3
    // give 0x01000003. Going through uint16_t keeps a negative id to its half, so -3 becomes
    // 0xFFFD. A position is at least 1, so a choice cannot be mistaken for the 0 of no choice.
    return static_cast<t_atom_long>(
        (static_cast<uint32_t>(static_cast<uint16_t>(chosen->id)) << 16) |
        static_cast<uint16_t>(chosenitem));
}

uint32_t sysmenu_cmdid_popup(MenuRef menu, int16_t top, int16_t left, int16_t item)
{
    auto r = static_cast<uint32_t>(sysmenu_popup(menu, top, left, item));
    if (!r)
        return 0;
    // Undoes the packing of sysmenu_popup; the cast brings the sign of a negative id back.
    auto id = static_cast<int16_t>(r >> 16);
    auto index = static_cast<int16_t>(r & 0x7fff);
    MenuRef m = sysmenu_menufromid(id);
    // Covers a popup menu that is no longer on either list and so cannot be found by its id.
    if (!m && valid(menu) && menu->id == id)
        m = menu;
    const sysmenu_item *it = sysmenu_itemat(m, index);
    return it ? it->cmdid : 0;
}

} // extern "C"

namespace tyx::shell {

std::vector<MenuRef> sysmenu_barmenus()
{
    std::vector<MenuRef> out;
    // Help is held back and added at the end wherever it stands in the bar: Help, File, Edit comes
    // out as File, Edit, Help.
    for (MenuRef m : s_menus.bar)
        if (m != s_menus.help)
            out.push_back(m);
    if (valid(s_menus.help) && contains(s_menus.bar, s_menus.help))
        out.push_back(s_menus.help);
    return out;
}

bool sysmenu_valid(MenuRef menu) { return valid(menu); }

sysmenu_item *sysmenu_itemat(MenuRef menu, int16_t item)
{
    if (!valid(menu) || item < 1 || static_cast<size_t>(item) > menu->items.size())
        return nullptr;
    // The pointer leads into the menu's item vector, so it holds only until items are added or
    // removed.
    return &menu->items[static_cast<size_t>(item - 1)];
}

bool sysmenu_findcmdid(uint32_t id, MenuRef *menu, int16_t *item)
{
    // 0 marks an item without a command, so searching for it would hit the first such item. On
    // false the outputs are left unset.
    if (!id)
        return false;
    for (MenuRef m : searched())
        for (size_t i = 0; i < m->items.size(); ++i)
            if (m->items[i].cmdid == id) {
                *menu = m;
                *item = static_cast<int16_t>(i + 1);
                return true;
            }
    return false;
}

void sysmenu_populate(MenuRef menu)
{
    if (!valid(menu) || !menu->populates)
        return;
    object *options = gensym("tyx")->s_thing;
    if (!options)
        return;
    static symbol *const s_updatemenu = gensym("updatemenu");
    // The message is sent only if the object has a method for it. That method may change the menu
    // or dispose of menus, so callers look up their handles and items again afterwards.
    method m = getfn(options, s_updatemenu);
    if (m)
        object_method(options, s_updatemenu, menu);
}

const sysmenu_backend *sysmenu_setbackend(const sysmenu_backend *backend)
{
    // The former backend is returned so that a caller can put it back later.
    const sysmenu_backend *was = s_menus.backend;
    s_menus.backend = backend;
    return was;
}

sysmenu_command_fn sysmenu_setcommandhandler(sysmenu_command_fn fn)
{
    sysmenu_command_fn was = s_menus.command;
    s_menus.command = fn;
    return was;
}

t_atom_long sysmenu_command(uint32_t id) { return s_menus.command ? s_menus.command(id) : -1; }

namespace {

// The key of an item, in the case the keyboard reports for a letter.
int16_t folded(int16_t key)
{
    // Upper and lower case letters lie 32 apart, so 'a' (97) becomes 'A' (65). Other keys pass
    // unchanged.
    return key >= 'a' && key <= 'z' ? static_cast<int16_t>(key - 32) : key;
}

bool matches(const sysmenu_item &it, int16_t key, bool deletekey, int16_t modifiers)
{
    // The modifiers must agree exactly: an item with shift does not answer to the plain key, nor
    // the other way round. Separators and items that open a submenu match no key.
    if (it.separator || it.submenu || (it.modifiers & 7) != (modifiers & 7))
        return false;
    // The delete glyph outranks the key field: such an item answers to the delete key alone,
    // whatever its key holds.
    if (it.glyph == kSysmenuDeleteGlyph)
        return deletekey;
    return !deletekey && it.key && folded(it.key) == folded(key);
}

// The menu of the bar through which the menu shows, for the update.
bool find_key(MenuRef m, int16_t key, bool deletekey, int16_t modifiers, std::vector<MenuRef> &path,
              MenuRef *found, int16_t *index)
{
    // A menu already on the path is not entered again, which ends a loop of submenus.
    if (!valid(m) || std::find(path.begin(), path.end(), m) != path.end())
        return false;
    path.push_back(m);
    for (size_t i = 0; i < m->items.size(); ++i) {
        const sysmenu_item &it = m->items[i];
        if (matches(it, key, deletekey, modifiers)) {
            *found = m;
            *index = static_cast<int16_t>(i + 1);
            return true;
        }
        if (it.submenu && find_key(it.submenu, key, deletekey, modifiers, path, found, index))
            return true;
    }
    // Taken off only on failure, so that after a match the path holds exactly the menus from the
    // bar down to the one with the item.
    path.pop_back();
    return false;
}

} // namespace

bool sysmenu_matchkey(int16_t key, bool deletekey, int16_t modifiers, uint32_t *cmdid)
{
    for (MenuRef top : sysmenu_barmenus()) {
        std::vector<MenuRef> path;
        MenuRef m = nullptr;
        int16_t index = 0;
        if (!find_key(top, key, deletekey, modifiers, path, &m, &index))
            continue;
        // The menus the item shows through are brought up to date as if
        // they were opened, then the item is looked at again.
        for (MenuRef p : path)
            sysmenu_populate(p);
        const sysmenu_item *it = sysmenu_itemat(m, index);
        // The update may have removed, moved, disabled or changed the item, so everything is
        // tested anew. If it no longer fits, the search ends here without trying the remaining
        // menus of the bar.
        if (!it || !matches(*it, key, deletekey, modifiers) || !it->enabled || !it->cmdid)
            return false;
        if (cmdid)
            *cmdid = it->cmdid;
        return true;
    }
    return false;
}

t_atom_long sysmenu_popuptexts(const std::vector<std::string> &texts, int16_t top, int16_t left)
{
    // The id stands apart from the interface's menus (256 and up) and the
    // Help menu (-2).
    MenuRef m = sysmenu_new(-3, "");
    if (!m)
        return -1;
    // Command ids are the index plus 1 because 0 means no command. The third text gets id 3, and
    // choosing it returns 2.
    for (size_t i = 0; i < texts.size(); ++i) {
        sysmenu_appendrawitem(m, texts[i].c_str());
        sysmenu_cmdid_set(m, static_cast<int16_t>(i + 1), static_cast<uint32_t>(i + 1));
    }
    uint32_t chosen = sysmenu_cmdid_popup(m, top, left, 0);
    // The choice is already a plain number here, so the temporary menu can go; disposing of it
    // also takes it off the submenu list that sysmenu_popup put it on.
    sysmenu_dispose(m);
    return chosen ? static_cast<t_atom_long>(chosen) - 1 : -1;
}

void sysmenu_putback()
{
    // The set holds plain pointers and would not free the menus itself, so they are deleted before
    // the state is put back. Every MenuRef still held elsewhere is dead after this.
    for (MenuRef m : s_menus.menus)
        delete m;
    tyx::putback(s_menus);
}

} // namespace tyx::shell
