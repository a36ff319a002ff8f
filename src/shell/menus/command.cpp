// The command records, their tables, shortcuts, attributes with check marks
// by value, the state operations by name, the enable protocol, dispatch and
// hints.
#include "shell/menus/command_internal.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "kernel/attributes/attr_internal.h"
#include "platform/putback.h"
#include "shell/menus/jmenu_internal.h"
#include "shell/menus/sysmenu_internal.h"
#include "shell/menus/toolbar_internal.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

using namespace tyx::shell;

namespace {

// The check-mark kind (markby below) of a value attribute, by the command
// and the attribute's name.
struct value_kind {
    _jcommand *command;
    symbol *attr;
    // Held as a plain int because the enum is declared further down; jcommand_addattributes casts
    // it in and kind_of casts it back.
    int kind;
};

// All state of the commands part in one record. The value kinds sit beside the tables because
// jcommand_free edits them, so commands must be freed while this record is still intact.
struct command_record {
    menu_tables tables;
    menu_symbols symbols{};
    command_clue_fns clue{};
    std::vector<value_kind> kinds;
};
command_record s_cmd;

symbol *sym(const char *s) { return gensym(s); }

void command_free_method(_jcommand *x) { jcommand_free(x); }

// Every item of the command in every menu of its list.
template <class F> void each_item(_jcommand *x, F f)
{
    if (!x || !x->menus)
        return;
    // A copy is walked, so f may change the command's own menu list without upsetting the loop.
    std::vector<t_jmenu *> menus = *x->menus;
    for (t_jmenu *m : menus)
        for (t_jmenuitem *e : jmenu_entries(m))
            if (e->kind == JMENUITEM_COMMAND && e->command == x)
                f(e);
}

// ---- check marks by value

// The position of an entry in its menu's list, from 0.
t_atom_long entry_position(t_jmenuitem *e)
{
    // The position counts every entry of the menu, not just those of one command: an item behind
    // two entries of other commands is at 2. An entry its menu does not list gives -1.
    std::vector<t_jmenuitem *> all = jmenu_entries(e->menu);
    auto it = std::find(all.begin(), all.end(), e);
    return it == all.end() ? -1 : static_cast<t_atom_long>(it - all.begin());
}

// Sets the given state on the items that match and leaves the others as they are, so moving a mark
// takes two calls, one to clear and one to set. A given menu is searched alone, whether or not the
// command's list names it; null searches the whole list.
template <class Match> void check_matching(_jcommand *x, t_jmenu *menu, int16_t state, Match match)
{
    if (!x || !x->menus)
        return;
    std::vector<t_jmenu *> menus = menu ? std::vector<t_jmenu *>{menu} : *x->menus;
    for (t_jmenu *m : menus)
        for (t_jmenuitem *e : jmenu_entries(m))
            if (e->kind == JMENUITEM_COMMAND && e->command == x && match(e))
                jmenuitem_check(e, state);
}

// The check-mark kind of a value attribute.
enum class markby { none, name, number, index };

// Looks at one atom only, the first of the attribute's value. A name kind whose value is not a
// symbol changes nothing.
void check_value(_jcommand *x, markby kind, const atom *v, int16_t state)
{
    switch (kind) {
    case markby::name:
        if (v->a_type == A_SYM)
            jcommand_checkitembyname(x, nullptr, v->a_w.w_sym, state);
        break;
    case markby::number:
        jcommand_checkitembynumber(x, nullptr, atom_getlong(v), state);
        break;
    case markby::index:
        jcommand_checkitembyindex(x, nullptr, atom_getlong(v), state);
        break;
    case markby::none:
        break;
    }
}

std::vector<value_kind> &value_kinds() { return s_cmd.kinds; }

// Matches by the record's address and the attribute's name, so a newer command of the same name
// never picks up the kinds of the one it replaced.
markby kind_of(_jcommand *x, symbol *attr)
{
    for (const value_kind &k : value_kinds())
        if (k.command == x && k.attr == attr)
            return static_cast<markby>(k.kind);
    return markby::none;
}

// The set filter of a value attribute: the items of the old value lose their
// mark, those of the new value get it.
t_max_err value_filter(_jcommand *x, void *attr, t_atom_long count, atom *atoms)
{
    // The filter is given the attribute object, while the kinds and the value are found by name.
    symbol *name = static_cast<t_attr *>(attr)->name;
    markby kind = kind_of(x, name);
    if (kind == markby::none)
        return 0;
    t_atom_long oldcount = 0;
    atom *old = nullptr;
    // The attribute still has its old value while the filter runs. The call allocates the atoms
    // because it starts from a null pointer and a zero count, so they are freed here.
    if (object_attr_getvalueof(x, name, &oldcount, &old) == 0 && old) {
        if (oldcount > 0)
            check_value(x, kind, old, 0);
        sysmem_freeptr(old);
    }
    // The new mark must come after the old one is cleared: when the same value is set again, both
    // calls hit the same item and the last one leaves it checked.
    if (count > 0 && atoms)
        check_value(x, kind, atoms, 1);
    return 0;
}

// Reads a leading number and ignores what follows, so "12 pt" gives 12. Text without a leading
// number gives 0 with ok false, which keeps it apart from a real "0".
t_atom_long parse_decimal(const char *text, bool *ok)
{
    long v = 0;
    *ok = std::sscanf(text, "%ld", &v) == 1;
    return static_cast<t_atom_long>(v);
}

} // namespace

namespace tyx::shell {

menu_tables &menus_tables() { return s_cmd.tables; }
const menu_symbols &menus_symbols() { return s_cmd.symbols; }

// Hands back the previous functions, so a caller can put them in place again later.
command_clue_fns set_command_clue(command_clue_fns fns)
{
    command_clue_fns was = s_cmd.clue;
    s_cmd.clue = fns;
    return was;
}

// Accepts a symbol as it is and turns a string object into the symbol of its text. A missing key,
// a number or another kind of object gives null.
symbol *dictionary_symvalue(dictionary *d, symbol *key)
{
    atom a;
    if (!d || !key || dictionary_getatom(d, key, &a) != 0)
        return nullptr;
    if (a.a_type == A_SYM)
        return a.a_w.w_sym;
    const char *text = nullptr;
    if (a.a_type == A_OBJ && dictionary_getstring(d, key, &text) == 0 && text)
        return sym(text);
    return nullptr;
}

// Toolbars and menus go first because their items point at commands, which are freed next. The
// classes, the symbols and the made flag stay, so commands can be created again without another
// jmenu_init.
void menus_clear()
{
    jtoolbars_putback();
    jmenu_watchers_putback();
    jmenus_putback();
    menu_tables &t = s_cmd.tables;
    // Freeing a command runs jcommand_free, which edits the kinds but not this map, so the loop
    // stays valid; the map is emptied only afterwards.
    for (auto &entry : t.commands)
        object_free(entry.second);
    for (_jcommand *c : t.retired)
        object_free(c);
    t.commands.clear();
    t.retired.clear();
    t.ids.clear();
    if (t.interface)
        object_free(t.interface);
    t.interface = nullptr;
    // The next jmenu_id_new gives 1 again, which is why the id table had to be emptied above.
    t.idcounter = 0;
    t.menuid = 256;
    t.targetwind = t.popuptarget = nullptr;
    s_cmd.kinds.clear();
    sysmenu_putback();
}

void commands_putback()
{
    menu_tables &t = s_cmd.tables;
    for (auto &entry : t.commands)
        object_free(entry.second);
    for (_jcommand *c : t.retired)
        object_free(c);
    t.commands.clear();
    t.retired.clear();
    if (t.interface)
        object_free(t.interface);
    // Comes last: the free method of each command above still reaches into this record to drop its
    // kinds.
    tyx::putback(s_cmd);
}

} // namespace tyx::shell

extern "C" {

// Runs once, guarded by the made flag, and must come before any jcommand_new, which returns null
// while there is no command class.
void jmenu_init(void)
{
    menu_tables &t = s_cmd.tables;
    if (t.made)
        return;
    t.made = true;
    menu_symbols &s = s_cmd.symbols;
    // Filled by position, so the order has to follow the fields of menu_symbols exactly. All are
    // symbol pointers, and a swapped pair would compile and then break the identity comparisons.
    s = {sym(""),       sym("-"),      sym("tyx"),      sym("number"),        sym("index"),
         sym("name"),   sym("window"), sym("helpmenu"), sym("updatecommand"), sym("getassoc"),
         sym("getptr"), sym("owner"),  sym("<apple>"),  sym("preferences")};
    mclass *c = class_new("command", nullptr, TYX_METHOD(command_free_method),
                          static_cast<t_atom_long>(sizeof(_jcommand)), nullptr, 0);
    if (c) {
        class_obexoffset_set(c, static_cast<t_atom_long>(offsetof(_jcommand, obex)));
        class_register(sym("nobox"), c);
    }
    t.commandclass = c;
    jmenus_initclasses();
    jtoolbar_initclass();
}

t_atom_long jmenu_id_new(void) { return ++s_cmd.tables.idcounter; }

// Builds a command and enters it under its name, replacing an earlier one. Omitted texts become
// the empty symbol, so later code can compare and read them without null checks, and an omitted
// target becomes "tyx". The icons, captions and enumtarget stay null when absent.
_jcommand *jcommand_new(symbol *name, symbol *label, symbol *target, symbol *enumtarget,
                        symbol *enummsg, symbol *invmsg, symbol *invlabel, symbol *shortcut,
                        t_atom_long flags, t_atom_long navkey, symbol *icon, symbol *downicon,
                        symbol *caption, symbol *downcaption, symbol *cluename,
                        t_atom_long attrcount, atom *attrs)
{
    menu_tables &t = s_cmd.tables;
    if (!name || !t.commandclass)
        return nullptr;
    auto *x = static_cast<_jcommand *>(object_alloc(t.commandclass));
    if (!x)
        return nullptr;
    symbol *empty = s_cmd.symbols.empty;
    x->name = name;
    x->label = label ? label : empty;
    x->target = target ? target : s_cmd.symbols.tyx;
    x->enumtarget = enumtarget;
    x->enummsg = enummsg ? enummsg : empty;
    x->invmsg = invmsg ? invmsg : empty;
    x->invlabel = invlabel ? invlabel : empty;
    x->icon = icon;
    x->downicon = downicon;
    x->caption = caption;
    x->downcaption = downcaption;
    x->cluename = cluename ? cluename : empty;
    x->flags = static_cast<uint32_t>(flags);
    x->shortcut = {0, 0, 0, 0};
    // An empty shortcut must not reach the parser, which marks whatever it is given as enabled.
    if (shortcut && shortcut != empty)
        jmenu_parseshortcut(shortcut, &x->shortcut);
    // Flags of 17 (toggle and checked) start with state 1; flags of 1 start with 0.
    x->state = (x->flags & JCOMMAND_CHECKED) ? 1 : 0;
    x->navkey = navkey;
    x->id = 0;
    // May be null when memory runs out; the functions that use the list test for that and then do
    // nothing.
    x->menus = new (std::nothrow) std::vector<t_jmenu *>;
    if (attrcount > 0 && attrs)
        jcommand_addattributes(x, attrcount, attrs);
    auto found = t.commands.find(name);
    if (found != t.commands.end()) {
        cpost("jcommand_new: duplicate command for %s\n", name->s_name);
        _jcommand *old = found->second;
        found->second = x;
        // A command still holding items of a menu (a second interface file
        // naming it again) stays until the tables go, so that those items
        // never point at a freed record.
        if (old->menus && !old->menus->empty())
            t.retired.push_back(old);
        else
            object_free(old);
    } else {
        t.commands[name] = x;
    }
    return x;
}

// The free method of the class: it releases what the record holds, while the record's own memory
// is left to object_free. The kinds must go too, since they are found by address and a later
// command could be allocated at the same one.
void jcommand_free(_jcommand *x)
{
    if (!x)
        return;
    auto &kinds = value_kinds();
    kinds.erase(std::remove_if(kinds.begin(), kinds.end(),
                               [x](const value_kind &k) { return k.command == x; }),
                kinds.end());
    delete x->menus;
    x->menus = nullptr;
}

_jcommand *jcommand_lookup(symbol *name)
{
    auto it = s_cmd.tables.commands.find(name);
    return it == s_cmd.tables.commands.end() ? nullptr : it->second;
}

_jcommand *jcommand_fromid(t_atom_long id)
{
    auto it = s_cmd.tables.ids.find(id);
    return it == s_cmd.tables.ids.end() ? nullptr : it->second;
}

// The first command to take an id keeps it. The result is 0 whether or not the id was entered. An
// id given earlier to the same command stays in the table, so several ids can lead to one command
// while its id field holds the latest.
t_atom_long jmenu_command_setid(symbol *name, t_atom_long id)
{
    _jcommand *x = jcommand_lookup(name);
    if (!x || s_cmd.tables.ids.count(id))
        return 0;
    x->id = id;
    s_cmd.tables.ids[id] = x;
    return 0;
}

void jcommand_setshortcut(_jcommand *x, const char *text)
{
    if (!x)
        return;
    if (!text || !text[0]) {
        // Only the flag is cleared; key and modifiers keep their old values, so readers have to
        // test enabled first.
        x->shortcut.enabled = 0;
        return;
    }
    jmenu_parseshortcut(sym(text), &x->shortcut);
}

// Finds modifier words anywhere in the text, in lower case only, and takes the last byte as the
// key. "shift-ctrl-s" gives modifiers 1 + 4 = 5 and key 115, the code of "s"; "shift-del" gives
// modifiers 1, key 9 and glyph 23.
void jmenu_parseshortcut(symbol *text, t_jshortcut *out)
{
    if (!out)
        return;
    const char *t = text && text->s_name ? text->s_name : "";
    int16_t mods = 0;
    if (std::strstr(t, "shift"))
        mods |= 1;
    if (std::strstr(t, "alt") || std::strstr(t, "opt"))
        mods |= 2;
    if (std::strstr(t, "ctrl"))
        mods |= 4;
    out->modifiers = mods;
    out->enabled = 1;
    if (std::strstr(t, "del")) {
        out->key = 9;
        out->glyph = 23;
    } else {
        size_t n = std::strlen(t);
        out->key = n ? static_cast<unsigned char>(t[n - 1]) : 0;
        out->glyph = 0;
    }
}

// Enters a menu once however many items of the command it has; a second entry would make each_item
// visit its items twice.
void jcommand_addreference(_jcommand *x, t_jmenu *menu)
{
    if (!x || !x->menus || !menu)
        return;
    if (std::find(x->menus->begin(), x->menus->end(), menu) == x->menus->end())
        x->menus->push_back(menu);
}

void jcommand_deletereference(_jcommand *x, t_jmenu *menu)
{
    if (!x || !x->menus)
        return;
    x->menus->erase(std::remove(x->menus->begin(), x->menus->end(), menu), x->menus->end());
}

// Gives the command one attribute per usable dictionary, starting at 0. Entries that are no
// dictionary, or have no name, are skipped without stopping the rest.
void jcommand_addattributes(_jcommand *x, t_atom_long count, atom *attrs)
{
    const menu_symbols &s = s_cmd.symbols;
    for (t_atom_long i = 0; i < count; ++i) {
        if (!atomisdictionary(attrs + i))
            continue;
        auto *d = static_cast<dictionary *>(atom_getobj(attrs + i));
        symbol *name = dictionary_symvalue(d, sym("name"));
        symbol *type = dictionary_symvalue(d, sym("type"));
        if (!name || name == s.empty)
            continue;
        atom zero;
        atom_setlong(&zero, 0);
        void *attr = attribute_new_atoms(name->s_name, sym("atom"), 0x303, 1, &zero);
        if (!attr)
            continue;
        // Once added, the attribute belongs to the command; only a refused one is freed here.
        if (object_addattr(x, attr) != 0) {
            object_free(attr);
            continue;
        }
        markby kind = type == s.name     ? markby::name
                      : type == s.number ? markby::number
                      : type == s.index  ? markby::index
                                         : markby::none;
        // A type other than "name", "number" or "index" still leaves a usable attribute, just
        // without a filter, so setting it moves no check marks.
        if (kind != markby::none) {
            value_kinds().push_back({x, name, static_cast<int>(kind)});
            attr_addfilterset_proc(attr, TYX_METHOD(value_filter));
        }
    }
}

t_atom_long jmenu_command_enable(symbol *name, int16_t on)
{
    _jcommand *x = jcommand_lookup(name);
    if (!x)
        return -1;
    jcommand_enable(x, on);
    return 0;
}

// Acts on the items present now and stores nothing in the command, so an item added later is not
// affected by an earlier call.
void jcommand_enable(_jcommand *x, int16_t on)
{
    each_item(x, [on](t_jmenuitem *e) { jmenuitem_enable(e, on); });
}

// Compares the target by symbol identity and walks the table of current commands, so items that
// still belong to a retired command are not reached.
void jmenu_command_enableall_fortarget(symbol *target, int16_t on)
{
    for (auto &entry : s_cmd.tables.commands)
        if (entry.second->target == target)
            jcommand_enable(entry.second, on);
}

// Changes the items' text but not the command's label, so a later jmenu_command_invert overwrites
// this text. A command without items still returns 0.
t_atom_long jmenu_command_settext(symbol *name, const char *text)
{
    _jcommand *x = jcommand_lookup(name);
    if (!x)
        return -1;
    each_item(x, [text](t_jmenuitem *e) { jmenuitem_settext(e, text); });
    return 0;
}

t_atom_long jmenu_command_setstate(symbol *name, int16_t state)
{
    _jcommand *x = jcommand_lookup(name);
    if (!x)
        return -1;
    // The record keeps just 0 or 1, while the items receive the state as given.
    x->state = state ? 1 : 0;
    each_item(x, [state](t_jmenuitem *e) { jmenuitem_check(e, state); });
    return 0;
}

// The inversion is not stored anywhere but in the items' text. jmenu_process compares that text
// with invlabel to decide whether to send invmsg.
t_atom_long jmenu_command_invert(symbol *name, int16_t inverted)
{
    _jcommand *x = jcommand_lookup(name);
    if (!x)
        return -1;
    const char *text = (inverted ? x->invlabel : x->label)->s_name;
    each_item(x, [text](t_jmenuitem *e) { jmenuitem_settext(e, text); });
    return 0;
}

void jcommand_checkitembyname(_jcommand *x, t_jmenu *menu, symbol *value, int16_t state)
{
    if (!value || value == s_cmd.symbols.empty)
        return;
    check_matching(x, menu, state, [value](t_jmenuitem *e) {
        char text[256];
        jmenuitem_gettext(e, text);
        // The whole text has to match, with the same case.
        return std::strcmp(text, value->s_name) == 0;
    });
}

void jcommand_checkitembynumber(_jcommand *x, t_jmenu *menu, t_atom_long value, int16_t state)
{
    check_matching(x, menu, state, [value](t_jmenuitem *e) {
        char text[256];
        jmenuitem_gettext(e, text);
        bool ok = false;
        t_atom_long v = parse_decimal(text, &ok);
        // Without the ok test, every item with no number in its text would match the value 0.
        return ok && v == value;
    });
}

void jcommand_checkitembyindex(_jcommand *x, t_jmenu *menu, t_atom_long value, int16_t state)
{
    check_matching(x, menu, state, [value](t_jmenuitem *e) { return entry_position(e) == value; });
}

// Asks the receiver whether the command is enabled and passes its answer on unchanged. For "owner"
// the given target is asked directly; otherwise it is the object bound to the target symbol. No
// receiver gives -1.
t_atom_long jcommand_getenable(_jcommand *x, object *target)
{
    if (!x)
        return -1;
    object *receiver = x->target == s_cmd.symbols.owner ? target : x->target->s_thing;
    if (!receiver)
        return -1;
    // The method is looked up first, so a receiver without "updatecommand" gives a definite -1
    // instead of the result of a failed send.
    method m = zgetfn(receiver, s_cmd.symbols.updatecommand);
    if (!m)
        return -1;
    t_atom_long scratch = 0;
    return static_cast<t_atom_long>(reinterpret_cast<intptr_t>(
        object_method(receiver, s_cmd.symbols.updatecommand, x->name, &scratch)));
}

// Finds the command by id, picks its receiver, then sends one of three message forms: toggle,
// enumerated or ordinary, tested in that order. Returns -1 for an unknown id or a missing
// receiver, otherwise 0.
t_atom_long jmenu_process(t_atom_long id, object *window)
{
    const menu_symbols &s = s_cmd.symbols;
    _jcommand *x = jcommand_fromid(id);
    if (!x)
        return -1;
    t_jmenuitem *item = jmenuitem_fromid(id);
    // Zeroed so that an id without a menu item leaves an empty text for the comparisons below.
    char text[257] = {};
    if (item && item->menu)
        jmenuitem_gettext(item, text);
    object *receiver = nullptr;
    if (x->target == s.window)
        receiver = window;
    else if (x->target == s.owner && window)
        receiver = static_cast<object *>(object_method(window, s.getassoc));
    else
        receiver = x->target->s_thing;
    if (!receiver)
        return -1;
    // Set just around the send, so that the receiver can ask jmenu_gettargetwind which window the
    // choice was made for.
    s_cmd.tables.targetwind = window;
    atom rv;
    atom_setlong(&rv, 0);
    if (x->flags & JCOMMAND_TOGGLE) {
        if (item) {
            atom a;
            // The receiver gets the state wanted next: a checked item sends 0, an unchecked one 1.
            // The mark itself is not changed here.
            atom_setlong(&a, jmenuitem_getcheck(item) ? 0 : 1);
            object_method_typed(receiver, x->name, 1, &a, &rv);
            if (!(x->flags & JCOMMAND_TOGGLE_NODIRTY))
                if (object *options = s.tyx->s_thing)
                    object_method_typed(options, sym("optionsdirty"), 0, nullptr, &rv);
        }
    } else if (x->enummsg != s.empty) {
        atom a[2];
        // An enumerated entry shares its command with others, so its text goes along to say which
        // one was chosen.
        atom_setsym(a, sym(text));
        atom_setlong(a + 1, id);
        object_method_typed(receiver, x->name, 2, a, &rv);
    } else {
        atom a;
        atom_setlong(&a, id);
        symbol *sel = x->name;
        if (x->invmsg != s.empty && std::strcmp(text, x->invlabel->s_name) == 0)
            sel = x->invmsg;
        object_method_typed(receiver, sel, 1, &a, &rv);
    }
    s_cmd.tables.targetwind = nullptr;
    return 0;
}

object *jmenu_gettargetwind(void) { return s_cmd.tables.targetwind; }

// Clears the target only if it is this very window, so a dispatch meant for another window keeps
// its own.
void jmenu_cleartargetwind(object *window)
{
    if (s_cmd.tables.targetwind == window)
        s_cmd.tables.targetwind = nullptr;
}

void jcommand_showclue(_jcommand *x, const char *heading)
{
    const command_clue_fns &c = s_cmd.clue;
    std::string h, text;
    // The command's own name serves as the key when no cluename was given.
    symbol *key = x ? (x->cluename != s_cmd.symbols.empty ? x->cluename : x->name) : nullptr;
    // The null command is tested first, so the lookup never gets a null key. A failed lookup or an
    // empty text clears the window, so the hint of the previous command does not linger.
    if (!x || !c.lookup || !c.lookup(sym("commands"), key, &h, &text) || text.empty()) {
        if (c.clear)
            c.clear();
        return;
    }
    // The clue's own heading wins, then the caller's, then the command's label.
    if (h.empty())
        h = heading ? heading : x->label->s_name;
    if (c.write)
        c.write(h.c_str(), text.c_str());
}

// An unknown id leaves the clue window as it is, unlike a null command given to jcommand_showclue,
// which clears it.
void jmenu_showcmdclue(t_atom_long id)
{
    if (_jcommand *x = jcommand_fromid(id))
        jcommand_showclue(x, nullptr);
}

} // extern "C"
