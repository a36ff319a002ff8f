// The menu records: making menus from the interface file, their entries and
// how each stands in its system menu, clearing a command's entries, the
// per-entry operations, the menu bar, the update for a target and popups.
#include "shell/menus/jmenu_internal.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/putback.h"
#include "shell/menus/sysmenu_internal.h"
#include "tyx/atoms.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/obex.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

using namespace tyx::shell;

namespace {

// Keeps two views of a menu in step: the list of entry records and the system menu that is shown.
// jmenu_new makes a menu and adds its entries through append_entry, which appends the system item
// and files the entry under its id, the number a later choice is resolved by. An entry's index is
// its position in the system menu, counted from 1, so a removal must be followed by renumber
// before the next index is used. jmenu_update refreshes entries for a target, and jmenu_popup
// shows a menu and dispatches the choice. Records stay allocated until jmenus_putback.
symbol *sym(const char *s) { return gensym(s); }

// The shared separator, and the serial numbers that stand for menu records
// in their system menus' 4-byte references.
struct jmenu_record {
    // One record stands for the separators in all menus. Its menu and index therefore tell nothing
    // about a place, and code recognises it by address before using an entry's fields.
    t_jmenuitem separator{JMENUITEM_SEPARATOR, nullptr, nullptr, nullptr, 0,      1,
                          {0, 0, 0, 0},        0,       0,       0,       nullptr};
    std::vector<t_jmenu *> serials; // serial n (from 1) is serials[n - 1], null when freed
};
jmenu_record s_jm;

void menu_free_method(t_jmenu *x) { jmenu_free(x); }
void menubar_free_method(t_jmenubar *x) { jmenubar_free(x); }

t_atom_long serial_of(t_jmenu *x)
{
    // Serials start at 1 so that 0 can mean none: the first menu has serial 1 and sits in
    // serials[0].
    for (size_t i = 0; i < s_jm.serials.size(); ++i)
        if (s_jm.serials[i] == x)
            return static_cast<t_atom_long>(i + 1);
    return 0;
}

bool is_menu(void *x)
{
    auto *o = static_cast<object *>(x);
    // The magic number tells that this is an object, not that its class is a menu.
    return o && o->o_magic == TYX_OBJECT_MAGIC;
}

t_jmenuitem *new_entry(t_atom_long kind)
{
    // The braces zero the remaining fields, so a new entry has no menu, index or id until it is
    // given them.
    auto *e = new (std::nothrow) t_jmenuitem{};
    if (e) {
        e->kind = kind;
        e->enabled = 1;
    }
    return e;
}

void free_entry(t_jmenuitem *e)
{
    // The shared separator is part of s_jm and not of the heap, so deleting it would corrupt
    // memory.
    if (e && e != &s_jm.separator)
        delete e;
}

void renumber(t_jmenu *x)
{
    // Separators are counted although they store no index: command, separator, command gives the
    // commands 1 and 3, as in the system menu.
    int16_t n = 0;
    for (t_jmenuitem *e : *x->entries) {
        ++n;
        if (e != &s_jm.separator)
            e->index = n;
    }
}

void remove_entry(t_jmenu *x, t_jmenuitem *e)
{
    auto &v = *x->entries;
    // Erases all occurrences of the pointer and frees nothing. Given the shared separator, it
    // would take out every separator of the menu.
    v.erase(std::remove(v.begin(), v.end(), e), v.end());
}

// The entry's submenu unhooked and, unless it is the command's own
// enumeration submenu (kept by name to be filled again), taken out of the
// menu table; its entries of the command go, its placeholder too.
void remove_submenu(t_jmenuitem *e, _jcommand *command)
{
    t_jmenu *sub = e->submenu;
    // An index of 0 means that the entry has no system item yet.
    if (e->menu && e->index > 0)
        sysmenu_assignsubmenu(e->menu->sysmenu, e->index, nullptr);
    if (!is_menu(sub)) {
        cpost("bad submenu\n");
        return;
    }
    // While JCOMMAND_OWNSUBMENU is set, clear_entry keeps the placeholder. The flag is lifted for
    // this one clearing and then restored.
    uint32_t saved = command ? command->flags : 0;
    if (command)
        command->flags &= ~static_cast<uint32_t>(JCOMMAND_OWNSUBMENU);
    jmenu_clearcommands(sub, command);
    if (command)
        command->flags = saved;
    bool own = (sub->flags & JMENU_ENUMSUBMENU) && !(sub->flags & JMENU_FOLDERSUBMENU);
    if (!own) {
        menu_tables &t = menus_tables();
        auto it = t.menus.find(sub->name);
        // A later menu may have taken the name, so the table entry goes only when it still points
        // at this submenu.
        if (it != t.menus.end() && it->second == sub)
            t.menus.erase(it);
    }
    // The submenu record is not deleted here; allmenus still holds it.
    e->submenu = nullptr;
}

// One entry of the command cleared; true when it left the menu.
bool clear_entry(t_jmenuitem *e, _jcommand *command, t_jmenu *x)
{
    menu_tables &t = menus_tables();
    if (e->kind == JMENUITEM_COMMAND && e->command == command) {
        // An entry that carries a submenu loses just that. The entry itself stays, hence the
        // false, and a second clearing could remove it.
        if (e->submenu) {
            remove_submenu(e, command);
            return false;
        }
        // Flag 1 marks the placeholder, which stays while the command fills a submenu of its own.
        if (command && (command->flags & JCOMMAND_OWNSUBMENU) && (e->flags & 1))
            return false;
        // The ids go before the entry is deleted, so jmenuitem_fromid cannot hand out a dangling
        // pointer.
        t.ids.erase(e->id);
        t.items.erase(e->id);
        // Deletes by position, so e->index must be current and must be read before the entry is
        // freed.
        sysmenu_deleteitem(x->sysmenu, e->index);
        remove_entry(x, e);
        free_entry(e);
        return true;
    }
    // A null command matches submenu entries that were added without one. The submenu loses its
    // entries of the command, but its record and name remain.
    if (e->kind == JMENUITEM_SUBMENU && e->command == command) {
        if (e->submenu && is_menu(e->submenu))
            jmenu_clearcommands(e->submenu, command);
        sysmenu_deleteitem(x->sysmenu, e->index);
        remove_entry(x, e);
        free_entry(e);
        return true;
    }
    return false;
}

// Appends an entry with its text and sets its system item up.
void append_entry(t_jmenu *x, t_jmenuitem *e, const char *text)
{
    menu_tables &t = menus_tables();
    x->entries->push_back(e);
    // Returns before e->menu is set, since the shared separator belongs to no single menu.
    if (e == &s_jm.separator || e->kind == JMENUITEM_SEPARATOR) {
        // This platform has no application menu, so no menu has an
        // insertion point in it.
        sysmenu_appendseparator(x->sysmenu);
        return;
    }
    e->menu = x;
    // The command "preferences" has no Preferences item of an application
    // menu to stand in here: it is an entry of its own menu like any other.
    if (text && std::strcmp(text, "-") == 0)
        sysmenu_appendseparator(x->sysmenu);
    else
        sysmenu_appenditem(x->sysmenu, const_cast<char *>(text ? text : ""));
    // The new item is the last, so the count is its position: appended to three items, it gets 4.
    // This needs one system item for each entry, separators included.
    e->index = sysmenu_itemcount(x->sysmenu);
    if (e->kind == JMENUITEM_COMMAND && e->command) {
        sysmenu_cmdid_set(x->sysmenu, e->index, static_cast<uint32_t>(e->id));
        if (e->shortcut.enabled)
            sysmenu_setshortcut(x->sysmenu, e->index, e->shortcut.enabled, e->shortcut.key,
                                e->shortcut.modifiers, 0, e->shortcut.glyph);
        if (e->command->state)
            sysmenu_checkitem(x->sysmenu, e->index, 1);
        // These two maps lead from a chosen id back to the command and to the entry.
        t.ids[e->id] = e->command;
        t.items[e->id] = e;
        // A command with several entries ends up with the id of the one added last.
        e->command->id = e->id;
    } else if (e->kind == JMENUITEM_SUBMENU && e->submenu) {
        sysmenu_assignsubmenu(x->sysmenu, e->index, e->submenu->sysmenu);
    }
    if (!e->enabled)
        sysmenu_setitem(x->sysmenu, e->index, 0);
}

// What updatecommand answers through the target's method (a missing one is
// reported, as getfn does, and answers 0).
t_atom_long ask_target(object *target, _jcommand *command)
{
    static symbol *const s_update = gensym("updatecommand");
    getfn(target, s_update); // reports a missing method
    if (!zgetfn(target, s_update))
        return 0;
    // Gives the method a place to write to; what it writes is not used.
    t_atom_long scratch = 0;
    return static_cast<t_atom_long>(
        reinterpret_cast<intptr_t>(object_method(target, s_update, command->name, &scratch)));
}

} // namespace

namespace tyx::shell {

t_jmenuitem *jmenu_separator() { return &s_jm.separator; }

void jmenus_initclasses()
{
    menu_tables &t = menus_tables();
    mclass *c = class_new("menu", nullptr, TYX_METHOD(menu_free_method),
                          static_cast<t_atom_long>(sizeof(t_jmenu)), nullptr, 0);
    if (c) {
        // A_CANT marks a method that is called raw, here with the target as a plain pointer
        // argument.
        class_addmethod(c, TYX_METHOD(jmenu_update), "update", A_CANT, 0);
        class_register(sym("nobox"), c);
    }
    // Null is stored on failure too, and jmenu_new then answers null.
    t.menuclass = c;
    c = class_new("jmenubar", nullptr, TYX_METHOD(menubar_free_method),
                  static_cast<t_atom_long>(sizeof(t_jmenubar)), nullptr, 0);
    if (c)
        class_register(sym("nobox"), c);
    t.menubarclass = c;
    jmenus_initenumclasses();
}

void jmenus_putback()
{
    menu_tables &t = menus_tables();
    // jmenubar_free does not alter t.menubars, so the list can be walked while its bars are freed.
    for (t_jmenubar *b : t.menubars)
        object_free(b);
    // The entries are deleted here because jmenu_free leaves them alone. It does read the menu's
    // name, the name table and the serials, so those are cleared after this loop.
    for (t_jmenu *m : t.allmenus) {
        if (m->entries)
            for (t_jmenuitem *e : *m->entries)
                free_entry(e);
        delete m->entries;
        m->entries = nullptr;
        object_free(m);
    }
    t.menubars.clear();
    t.allmenus.clear();
    t.items.clear();
    t.menus.clear();
    t.menubar = nullptr;
    tyx::putback(s_jm);
}

} // namespace tyx::shell

extern "C" {

t_jmenu *jmenu_fromdictionary(dictionary *d)
{
    symbol *label = nullptr;
    jmenu_platform_getsym(d, sym("label"), &label);
    // Reads a key under its plain name; only the label and the command list have platform
    // variants.
    auto plain = [d](const char *key, symbol *fallback) {
        symbol *s = dictionary_symvalue(d, sym(key));
        return s ? s : fallback;
    };
    std::vector<atom> names;
    // The answer can be ignored because names starts empty: without a list the menu is made with
    // no entries.
    jmenu_platform_getatomarray(d, sym("commands"), &names);
    symbol *navkey = plain("navkey", sym(""));
    return jmenu_new(plain("id", sym("")), label, plain("enabler", sym("")), plain("icon", nullptr),
                     plain("downicon", nullptr), plain("caption", nullptr),
                     plain("downcaption", nullptr), plain("defaultcommand", nullptr),
                     static_cast<unsigned char>(navkey->s_name[0]),
                     static_cast<t_atom_long>(names.size()), names.data());
}

t_jmenu *jmenu_new(symbol *name, symbol *label, symbol *enabler, symbol *icon, symbol *downicon,
                   symbol *caption, symbol *downcaption, symbol *defaultcommand, t_atom_long navkey,
                   t_atom_long count, atom *entries)
{
    // Menus may be made before any interface file is read, so the classes and tables are set up on
    // demand.
    jmenu_init();
    menu_tables &t = menus_tables();
    const menu_symbols &s = menus_symbols();
    if (!t.menuclass)
        return nullptr;
    auto *x = static_cast<t_jmenu *>(object_alloc(t.menuclass));
    if (!x)
        return nullptr;
    x->entries = new (std::nothrow) std::vector<t_jmenuitem *>;
    // Null names are replaced by the empty symbol, so that later code can compare and read them
    // without a null test.
    x->name = name ? name : s.empty;
    x->label = label ? label : s.empty;
    if (x->label == s.apple)
        x->label = sym("\x14");
    x->enabler = enabler ? enabler : s.empty;
    x->icon = icon;
    x->downicon = downicon;
    x->caption = caption;
    x->downcaption = downcaption;
    x->defaultcommand = defaultcommand;
    x->navkey = navkey;
    // This list also holds menus whose name was taken over, which the name table can no longer
    // reach, so that jmenus_putback finds them.
    t.allmenus.push_back(x);
    // A later menu of a name takes the name; the earlier one stays whole for
    // whatever still refers to it.
    t.menus[x->name] = x;
    x->sysmenu = sysmenu_new(t.menuid, x->label->s_name);
    t.menuid = static_cast<int16_t>(t.menuid + 1);
    // Must come before serial_of, which would find nothing and give 0. The third menu made gets
    // serial 3.
    s_jm.serials.push_back(x);
    sysmenu_setreference(x->sysmenu, kJmenuReferenceTag, serial_of(x));
    // Entries come last because append_entry needs the system menu.
    if (count > 0 && entries)
        jmenu_addsymarray(x, count, entries);
    return x;
}

t_jmenu *jmenu_lookup(symbol *name)
{
    menu_tables &t = menus_tables();
    // Uses find and not the index operator, which would add a null menu for an unknown name.
    auto it = t.menus.find(name);
    return it == t.menus.end() ? nullptr : it->second;
}

void jmenu_free(t_jmenu *x)
{
    if (!x)
        return;
    // Freeing cuts the ways to the record: the system menu's reference, the serial and the name.
    // The entries are left for jmenus_putback to delete.
    if (x->sysmenu)
        sysmenu_setreference(x->sysmenu, kJmenuReferenceTag, 0);
    t_atom_long serial = serial_of(x);
    // The slot is emptied and not erased, since erasing would shift the serials of later menus.
    if (serial)
        s_jm.serials[static_cast<size_t>(serial - 1)] = nullptr;
    menu_tables &t = menus_tables();
    // The name is released only when it still belongs to this menu and not to a later one.
    auto it = t.menus.find(x->name);
    if (it != t.menus.end() && it->second == x)
        t.menus.erase(it);
}

t_jmenu *jmenu_fromsysmenu(MenuRef menu)
{
    t_atom_long serial = sysmenu_getreference(menu, kJmenuReferenceTag);
    // Reference 0 means no record, and anything past the list is refused. The serial of a freed
    // menu is in range but gives null.
    if (serial < 1 || static_cast<size_t>(serial) > s_jm.serials.size())
        return nullptr;
    return s_jm.serials[static_cast<size_t>(serial - 1)];
}

void jmenu_addsymarray(t_jmenu *x, t_atom_long count, atom *names)
{
    const menu_symbols &s = menus_symbols();
    for (t_atom_long i = 0; i < count; ++i) {
        if (names[i].a_type != A_SYM)
            continue;
        symbol *n = names[i].a_w.w_sym;
        // A name is tried as the separator, then as a command, then as a menu, so a command hides
        // a menu of the same name.
        if (n == s.dash) {
            jmenu_addseparator(x);
        } else if (_jcommand *c = jcommand_lookup(n)) {
            jmenu_add(x, c);
        } else if (t_jmenu *sub = jmenu_lookup(n); sub && sub != x) {
            // A menu is complete only once made: naming itself, it names a
            // submenu not defined yet.
            _jcommand *enabler = sub->enabler != s.empty ? jcommand_lookup(sub->enabler) : nullptr;
            jmenu_addsubmenu(x, sub, enabler);
        } else {
            error("jmenu: %s: reference to undefined command or submenu", n->s_name);
        }
    }
}

t_jmenuitem *jmenu_add(t_jmenu *x, _jcommand *command)
{
    if (!x || !command)
        return nullptr;
    // The reference is made before the test below, so an enumerated command, which may get no
    // entry here, is tied to the menu as well.
    jcommand_addreference(command, x);
    if (command->enummsg != menus_symbols().empty) {
        jmenu_enumerate(x, command);
        // Null is no failure in this case: the enumeration has added whatever entries there are.
        return nullptr;
    }
    t_jmenuitem *e = new_entry(JMENUITEM_COMMAND);
    if (!e)
        return nullptr;
    e->command = command;
    e->id = jmenu_id_new();
    // The entry has its own copy, so jmenuitem_setshortcut can change one entry without changing
    // the command.
    e->shortcut = command->shortcut;
    // Without a default of its own, the menu takes the first command added this way. Enumerated
    // commands have returned before this point and never become the default.
    if (!x->defaultcommand)
        x->defaultcommand = command->name;
    append_entry(x, e, command->label->s_name);
    return e;
}

t_jmenuitem *jmenu_addsubmenu(t_jmenu *x, t_jmenu *submenu, _jcommand *command)
{
    if (!x || !submenu)
        return nullptr;
    t_jmenuitem *e = new_entry(JMENUITEM_SUBMENU);
    if (!e)
        return nullptr;
    e->submenu = submenu;
    e->command = command;
    // The command is tied to the submenu and not to x, the menu that holds the entry.
    if (command)
        jcommand_addreference(command, submenu);
    append_entry(x, e, submenu->label->s_name);
    return e;
}

void jmenu_addseparator(t_jmenu *x)
{
    if (x)
        append_entry(x, &s_jm.separator, nullptr);
}

t_atom_long jmenu_addenum(t_jmenu *x, _jcommand *command, const char *text)
{
    return jmenu_addenum2(x, command, text, nullptr);
}

t_atom_long jmenu_addenum2(t_jmenu *x, _jcommand *command, const char *text, t_jmenuitem **out)
{
    // Cleared first, so callers that ignore the returned id can test the pointer instead.
    if (out)
        *out = nullptr;
    if (!x || !command)
        return 0;
    t_jmenuitem *e = new_entry(JMENUITEM_COMMAND);
    if (!e)
        return 0;
    // The command's shortcut is not copied as jmenu_add does, since many entries can share this
    // one command.
    e->command = command;
    e->id = jmenu_id_new();
    append_entry(x, e, text ? text : "");
    if (out)
        *out = e;
    return e->id;
}

void jmenu_clearcommands(t_jmenu *x, _jcommand *command)
{
    // Submenus hung by hand (a plug-in's system menus) may lead back: the
    // walk goes no deeper than any menu a user could open.
    static int s_depth = 0;
    // The counter starts at 0, so 17 nested calls do work and the next one returns. A way out
    // added after the increment must also count down, or later calls would stop too early.
    if (!x || !x->entries || s_depth > 16)
        return;
    ++s_depth;
    // clear_entry erases from x->entries, so a loop over that vector itself would lose its
    // iterator. Renumbering follows each removal: when item 1 of 3 goes, the old item 2 must
    // become 1, or the next deletion would hit its neighbour.
    for (t_jmenuitem *e : jmenu_entries(x))
        if (clear_entry(e, command, x))
            renumber(x);
    --s_depth;
}

void jmenu_clearenums(t_jmenu *x, _jcommand *command)
{
    // With a menu given only that menu is cleared; null means all menus tied to the command.
    if (x) {
        jmenu_clearcommands(x, command);
        return;
    }
    if (!command || !command->menus)
        return;
    // Works on a copy, so a change to command->menus during the clearing cannot disturb the loop.
    std::vector<t_jmenu *> menus = *command->menus;
    for (t_jmenu *m : menus)
        jmenu_clearcommands(m, command);
    auto &list = *command->menus;
    // Folder submenus leave the command's list once cleared; the other menus stay tied to it.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [](t_jmenu *m) { return (m->flags & JMENU_FOLDERSUBMENU) != 0; }),
               list.end());
}

void jmenu_clearitems(t_jmenu *x)
{
    if (!x || !x->entries)
        return;
    for (t_jmenuitem *e : jmenu_entries(x)) {
        // Clearing an earlier entry can have removed this one too. The pointer is looked up by
        // address before anything is read through it.
        if (std::find(x->entries->begin(), x->entries->end(), e) == x->entries->end())
            continue;
        if (e == &s_jm.separator) {
            continue;
        }
        // Each entry is cleared with its own command, so the match in clear_entry holds for
        // commands and submenus alike.
        if (clear_entry(e, e->command, x))
            renumber(x);
    }
    // What is left (separators, entries kept by the enumeration machinery)
    // goes too: the menu starts again empty.
    for (t_jmenuitem *e : *x->entries) {
        if (e != &s_jm.separator) {
            // The ids must go before the entry is deleted below, or a late choice would reach
            // freed memory.
            menus_tables().ids.erase(e->id);
            menus_tables().items.erase(e->id);
        }
        free_entry(e);
    }
    x->entries->clear();
    sysmenu_deleteallitems(x->sysmenu);
}

t_jmenuitem *jmenuitem_fromid(t_atom_long id)
{
    menu_tables &t = menus_tables();
    auto it = t.items.find(id);
    // An entry that was cleared has lost its id here, so an old id gives null.
    return it == t.items.end() ? nullptr : it->second;
}

t_atom_long jmenu_getitemforcommand(t_jmenu *x, _jcommand *command, t_jmenuitem **out)
{
    if (out)
        *out = nullptr;
    if (!x || !x->entries)
        return -1;
    for (size_t i = 0; i < x->entries->size(); ++i) {
        t_jmenuitem *e = (*x->entries)[i];
        if (e != &s_jm.separator && e->command == command) {
            if (out)
                *out = e;
            // The position returned counts from 0 and includes separators, while e->index counts
            // from 1: for the first entry the answer is 0 and its index is 1.
            return static_cast<t_atom_long>(i);
        }
    }
    return -1;
}

void jmenuitem_gettext(t_jmenuitem *x, char *out)
{
    if (!out)
        return;
    // An entry that is null or in no menu gives the empty string.
    out[0] = '\0';
    if (x && x->menu)
        sysmenu_gettext(x->menu->sysmenu, x->index, out);
}

void jmenuitem_settext(t_jmenuitem *x, const char *text)
{
    if (!x || !x->menu)
        return;
    sysmenu_settext(x->menu->sysmenu, x->index, text);
    // Marks the text as temporary: the next jmenu_updatecommand that reaches this entry puts the
    // command's label back.
    x->relabelled = 1;
}

void jmenuitem_check(t_jmenuitem *x, int16_t state)
{
    if (x && x->menu)
        sysmenu_checkitem(x->menu->sysmenu, x->index, static_cast<char>(state != 0));
}

t_atom_long jmenuitem_getcheck(t_jmenuitem *x)
{
    int16_t mark = 0;
    if (x && x->menu)
        sysmenu_getcheck(x->menu->sysmenu, x->index, &mark);
    // Any mark character counts as checked.
    return mark != 0;
}

void jmenuitem_setmark(t_jmenuitem *x, int16_t mark)
{
    if (x && x->menu)
        sysmenu_setmark(x->menu->sysmenu, x->index, mark);
}

void jmenuitem_setcmdid(t_jmenuitem *x, uint32_t id)
{
    // Changes the id of the system item alone; the entry's own id and the id tables stay as they
    // are.
    if (x && x->menu)
        sysmenu_cmdid_set(x->menu->sysmenu, x->index, id);
}

void jmenuitem_setshortcut(t_jmenuitem *x, const t_jshortcut *shortcut)
{
    if (!x || !x->menu || !shortcut)
        return;
    // The record and the system item are changed together; the command's own shortcut is not
    // touched.
    x->shortcut = *shortcut;
    sysmenu_setshortcut(x->menu->sysmenu, x->index, shortcut->enabled, shortcut->key,
                        shortcut->modifiers, 0, shortcut->glyph);
}

void jmenuitem_delete(t_jmenuitem *x)
{
    if (x && x->menu)
        sysmenu_deleteitem(x->menu->sysmenu, x->index);
}

void jmenuitem_enable(t_jmenuitem *x, int16_t on)
{
    // The shared separator is refused, because its enabled field would count for all menus at
    // once.
    if (!x || x == &s_jm.separator)
        return;
    // The state is recorded even while the entry is in no menu, and append_entry applies it later.
    x->enabled = on ? 1 : 0;
    if (x->menu)
        sysmenu_setitem(x->menu->sysmenu, x->index, on);
}

namespace {

t_jmenuitem *entry_at(t_jmenu *x, int16_t index)
{
    if (!x || !x->entries)
        return nullptr;
    // Goes by the stored index. With command, separator, command, index 3 finds the second command
    // and index 2 gives null, which the jmenuitem functions called with it ignore.
    for (t_jmenuitem *e : *x->entries)
        if (e != &s_jm.separator && e->index == index)
            return e;
    return nullptr;
}

} // namespace

void jmenu_checkitem(t_jmenu *x, int16_t index, int16_t state)
{
    jmenuitem_check(entry_at(x, index), state);
}

void jmenu_enableitem(t_jmenu *x, int16_t index, int16_t on)
{
    jmenuitem_enable(entry_at(x, index), on);
}

void jmenu_markitem(t_jmenu *x, int16_t index, int16_t mark)
{
    jmenuitem_setmark(entry_at(x, index), mark);
}

// ---- the menu bar

t_jmenubar *jmenubar_fromdictionary(dictionary *d, symbol *id, symbol *key)
{
    // An id passed in wins, then the dictionary's own, then the empty symbol.
    if (!id) {
        id = dictionary_symvalue(d, sym("id"));
        if (!id)
            id = sym("");
    }
    std::vector<atom> names;
    jmenu_platform_getatomarray(d, key, &names);
    return jmenubar_new(id, static_cast<t_atom_long>(names.size()), names.data());
}

t_jmenubar *jmenubar_new(symbol *id, t_atom_long count, atom *names)
{
    jmenu_init();
    menu_tables &t = menus_tables();
    if (!t.menubarclass)
        return nullptr;
    auto *x = static_cast<t_jmenubar *>(object_alloc(t.menubarclass));
    if (!x)
        return nullptr;
    x->id = id ? id : sym("");
    x->menus = new (std::nothrow) std::vector<t_jmenu *>;
    t.menubars.push_back(x);
    // Unlike jmenu_addsymarray, this passes over an unknown name without a message.
    for (t_atom_long i = 0; i < count && names; ++i)
        if (names[i].a_type == A_SYM)
            if (t_jmenu *m = jmenu_lookup(names[i].a_w.w_sym))
                jmenubar_addmenu(x, m);
    return x;
}

void jmenubar_addmenu(t_jmenubar *x, t_jmenu *menu)
{
    if (!x || !x->menus || !menu)
        return;
    x->menus->push_back(menu);
    // The help menu is not inserted as its own system menu: its items move into the system's Help
    // menu. When there is none, the menu is in the bar's record but is not inserted.
    if (menu->name == menus_symbols().helpmenu) {
        MenuRef help = nullptr;
        if (sysmenu_gethelp(&help) != 0 || !help)
            return;
        // Lets jmenu_fromsysmenu lead from the system's Help menu to this record.
        sysmenu_setreference(help, kJmenuReferenceTag, serial_of(menu));
        // The Help menu was empty: the copied items keep their positions.
        if (help != menu->sysmenu) {
            sysmenu_copyitems(menu->sysmenu, 1, sysmenu_itemcount(menu->sysmenu), help,
                              sysmenu_itemcount(help));
            // From here on the entries' operations must act on the menu that is shown, so the
            // record is switched over to it.
            menu->sysmenu = help;
        }
        sysmenu_insert(help, 0);
        return;
    }
    sysmenu_insert(menu->sysmenu, 0);
}

void jmenubar_free(t_jmenubar *x)
{
    if (!x)
        return;
    // Only the list goes; the menus in it belong to the menu tables.
    delete x->menus;
    x->menus = nullptr;
    menu_tables &t = menus_tables();
    // Keeps the tables from pointing at a bar that is being freed.
    if (t.menubar == x)
        t.menubar = nullptr;
}

// ---- update and popup

void jmenu_update(t_jmenu *x, object *target)
{
    if (!x)
        return;
    // Updates this menu's own entries and does not descend into submenus.
    for (t_jmenuitem *e : jmenu_entries(x))
        jmenu_updatecommand(e, target);
}

void jmenu_updatecommand(t_jmenuitem *e, object *target)
{
    const menu_symbols &s = menus_symbols();
    if (!e || e == &s_jm.separator || !e->menu)
        return;
    if (e->kind == JMENUITEM_COMMAND) {
        // Entries of an enumeration submenu keep the state and text they were given.
        if ((e->menu->flags & JMENU_ENUMSUBMENU) || !e->command)
            return;
        if (e->relabelled) {
            sysmenu_settext(e->menu->sysmenu, e->index, e->command->label->s_name);
            e->relabelled = 0;
        }
        t_atom_long answer = jcommand_getenable(e->command, target);
        // An answer of -1 leaves the entry as it is, 0 disables it and any other value enables it.
        if (answer != -1)
            jmenuitem_enable(e, answer != 0);
        return;
    }
    // Submenu entries are judged by asking the target, so without one they keep their state.
    if (e->kind != JMENUITEM_SUBMENU || !target)
        return;
    if (e->command && e->command->target == s.owner) {
        jmenuitem_enable(e, ask_target(target, e->command) != 0);
        return;
    }
    // Reached when the entry's command is not aimed at the owner: the submenu's enabler is then
    // tried, looked up by name again at each update.
    if (e->submenu && e->submenu->enabler != s.empty)
        if (_jcommand *enabler = jcommand_lookup(e->submenu->enabler))
            if (enabler->target == s.owner)
                jmenuitem_enable(e, ask_target(target, enabler) != 0);
}

t_atom_long jmenu_popup(t_jmenu *x, object *window, int16_t px, int16_t py, symbol *command)
{
    if (!x)
        return 0;
    menu_tables &t = menus_tables();
    // Positions start at 1, so 0 means that no item is picked out beforehand.
    int16_t item = 0;
    if (command)
        if (_jcommand *c = jcommand_lookup(command)) {
            t_jmenuitem *e = nullptr;
            jmenu_getitemforcommand(x, c, &e);
            if (e)
                item = e->index;
        }
    if (window) {
        // The target is set only while the popup is open, for code that runs in that time.
        t.targetwind = window;
        t.popuptarget = static_cast<object *>(object_method(window, menus_symbols().getassoc));
    }
    // The vertical coordinate is passed before the horizontal one, the reverse of this function's
    // own parameters.
    uint32_t id = sysmenu_cmdid_popup(x->sysmenu, py, px, item);
    // Cleared before the dispatch and also when nothing is chosen, so no later update sees an old
    // target. The command gets the window as an argument instead.
    t.targetwind = nullptr;
    t.popuptarget = nullptr;
    // An id of 0 means no choice, so no entry may carry it as its command id.
    if (!id)
        return 0;
    return jmenu_process(static_cast<t_atom_long>(id), window);
}

} // extern "C"
