// menubar: a patcher's own menus, described by a script of messages kept in
// the box and saved with it; a choice sends the item's number out of its
// menu's outlet. The menu bar, its menus and commands are the application
// shell's, which the start-up chain registers (menubar_internal.h): putting
// the menus in place builds them there, and the shell's receiver passes the
// choices back.
#include "boxes/menubar_internal.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "boxes/boxsupport_internal.h"
#include "boxes/putback.h"
#include "patcher/builtins_internal.h"
#include "tyx/atoms.h"
#include "tyx/binbuf.h"
#include "tyx/classes.h"
#include "tyx/defer.h"
#include "tyx/inout.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/post.h"
#include "tyx/registry.h"
#include "tyx/symbols.h"

using namespace tyx::boxes;

namespace {

// The menu array has this size whatever count a box asks for, so loops over all entries can stop
// at kMenus. Only entries below count have an outlet.
constexpr int kMenus = 64;

// One menu line as the script gave it, with text stripped of its marks by menubar_parse. number is
// the script's own value and goes out of the outlet; id only serves to find the item again when a
// choice comes in.
struct mbitem {
    int menu; // entry index
    t_atom_long number;
    std::string text;
    t_atom_long shortcut;
    bool enabled;
    bool appended;
    t_atom_long id; // the id the shell's menu entry would carry
};

// Entry i stands for menu i + 1 in "menutitle", "item" and "append". Entries 0 to 3 are the fixed
// menus; later ones count only once "menutitle" has set inuse and title.
struct menuentry {
    std::vector<mbitem> items;
    symbol *name = nullptr;
    bool inuse = false;
    outlet *out = nullptr;
    symbol *title = nullptr;
};

// A plain struct allocated by object_alloc, so the entries with their vectors and strings sit in a
// separate array that menubar_new creates with new[] and mb_free deletes.
struct menubarbox {
    object ob;
    symbol *about;
    // The item numbers named by "open", "newitem" and "saveas". 0 means none was named, and the
    // matching command then falls back to the application's own action.
    t_atom_long openitem, newitem, saveasitem;
    t_atom_long closeflag;
    menuentry *menus; // kMenus entries
    t_atom_long count;
    t_atom_long flags;
    t_atom_long active;
    char complete, unused, editing, reading;
};

struct menubar_state {
    mclass *cls = nullptr;
    mclass *receiverclass = nullptr;
    object *receiver = nullptr;
    // Counts up across all boxes, so ids given here differ between boxes too. It starts at 1
    // because 0 stands for "no item".
    t_atom_long nextid = 1;
    const tyx::boxes::menubar_shell *shell = nullptr;
};
menubar_state s_mb;

symbol *sym(const char *s) { return gensym(s); }

// Turns message arguments back into one text with single spaces between them; no arguments give an
// empty string. append_text does the reverse when saving.
std::string joined(t_atom_long argc, const atom *argv)
{
    std::string s;
    for (t_atom_long i = 0; i < argc; ++i) {
        if (i)
            s += ' ';
        s += atom_string(argv + i);
    }
    return s;
}

// Puts the entries back to the state before a script. It leaves the outlets alone, so it can also
// run on a living box, as mb_dblclick does before it reads an edited script.
void init_entries(menubarbox *x)
{
    static const char *const kTitles[] = {"Application", "File", "Edit", "Window"};
    for (int i = 0; i < kMenus; ++i) {
        menuentry &m = x->menus[i];
        m.items.clear();
        m.inuse = i < 4;
        m.title = i < 4 ? sym(kTitles[i]) : nullptr;
        m.name = i == 1 ? sym("customfile") : i == 2 ? sym("customedit") : nullptr;
    }
    x->complete = x->reading = 0;
}

// Returns true when the message must be refused, after posting the error, so callers return on
// true. Reading starts with "about" and stops with "end".
bool not_reading(menubarbox *x, symbol *s)
{
    if (x->reading)
        return false;
    object_error(&x->ob, "%s: not reading a script", s->s_name);
    return true;
}

bool bad_arguments(menubarbox *x, symbol *s)
{
    object_error(&x->ob, "%s: bad or missing arguments", s->s_name);
    return true;
}

} // namespace

// Splits the marks off an item's text: a leading "(" disables it, and a final "/" plus one
// printable character is its shortcut. "(Save/S" gives text "Save", shortcut 83 and enabled false.
// Null is read as empty text.
mbitem_parse menubar_parse(const char *text)
{
    mbitem_parse r{text ? text : "", 0, true};
    if (!r.text.empty() && r.text[0] == '(') {
        r.enabled = false;
        r.text.erase(0, 1);
    }
    size_t n = r.text.size();
    // At least three characters are needed, so that some text is left before the slash: "/S" stays
    // plain text, while "a/S" becomes "a" with shortcut S. The cast is needed because isprint is
    // undefined for negative char values.
    if (n >= 3 && r.text[n - 2] == '/' && std::isprint(static_cast<unsigned char>(r.text[n - 1]))) {
        r.shortcut = static_cast<unsigned char>(r.text[n - 1]);
        r.text.resize(n - 2);
    }
    return r;
}

// The reverse of menubar_parse, used for saving: "Save", 83 and false give "(Save/S". A shortcut
// of 0 adds nothing.
std::string menubar_format(const std::string &text, t_atom_long shortcut, bool enabled)
{
    std::string s = enabled ? text : "(" + text;
    if (shortcut) {
        s += '/';
        s += static_cast<char>(shortcut);
    }
    return s;
}

namespace {

// Stores an item and gives it a fresh id. The push may move the vector's storage, so references to
// earlier items of this menu must not be kept across a call.
void add_item(menubarbox *x, int entry, t_atom_long number, const std::string &text, bool appended)
{
    mbitem_parse p = menubar_parse(text.c_str());
    x->menus[entry].items.push_back(
        {entry, number, p.text, p.shortcut, p.enabled, appended, s_mb.nextid++});
}

// ---- the script

void mb_about(menubarbox *x, symbol *s, t_atom_long argc, atom *argv)
{
    // Set before the arguments are checked, so that an "about" without text still opens the script
    // and the lines after it are accepted.
    x->reading = 1;
    if (argc < 1 || !argv) {
        bad_arguments(x, s);
        return;
    }
    x->about = sym(joined(argc, argv).c_str());
}

void mb_fileedit(menubarbox *x, symbol *s, t_atom_long argc, atom *argv)
{
    if (not_reading(x, s))
        return;
    if (argc < 2 || !argv || argv[0].a_type != A_LONG) {
        bad_arguments(x, s);
        return;
    }
    // Symbols are unique per name, so comparing pointers tells the two messages apart. "file"
    // fills entry 1 and "edit" entry 2.
    add_item(x, s == sym("file") ? 1 : 2, atom_getlong(argv), joined(argc - 1, argv + 1), false);
}

// Names one of the box's own menus and makes it usable. With a count of 6 the valid indexes are 5
// and 6, stored in entries 4 and 5; with the minimum count of 4 there are none. Repeating the
// message renames the menu and keeps its items.
void mb_menutitle(menubarbox *x, symbol *s, t_atom_long argc, atom *argv)
{
    if (not_reading(x, s))
        return;
    if (argc < 2 || !argv || argv[0].a_type != A_LONG) {
        bad_arguments(x, s);
        return;
    }
    t_atom_long n = atom_getlong(argv);
    if (n < 5) {
        object_error(&x->ob, "menutitle: index must be >= 5 (was %ld)", static_cast<long>(n));
        return;
    }
    if (n > x->count) {
        object_error(&x->ob, "menutitle: index must be <= %ld (was %ld)",
                     static_cast<long>(x->count), static_cast<long>(n));
        return;
    }
    menuentry &m = x->menus[n - 1];
    m.inuse = true;
    m.title = sym(joined(argc - 1, argv + 1).c_str());
    m.name = m.title;
}

// "item" and "append": menu and item numbers, then the text.
bool menu_and_item(menubarbox *x, const char *what, t_atom_long argc, atom *argv, t_atom_long *n)
{
    if (argc < 3 || !argv || (argv[0].a_type != A_LONG && argv[1].a_type != A_LONG)) {
        bad_arguments(x, sym(what));
        return false;
    }
    *n = atom_getlong(argv);
    if (*n < 5 || *n > x->count) {
        object_error(&x->ob, "%s: %ld illegal as item number", what, static_cast<long>(*n));
        return false;
    }
    // The range check above must come first, since it keeps this index inside the array. An item
    // is refused until its menu has a title, so "menutitle" has to precede the items in a script.
    const menuentry &m = x->menus[*n - 1];
    if (!m.inuse || !m.title) {
        object_error(&x->ob, "%s: menu %ld not initialized%s", what, static_cast<long>(*n),
                     std::strcmp(what, "item") == 0 ? " with menutitle message" : "");
        return false;
    }
    return true;
}

void mb_item(menubarbox *x, symbol *s, t_atom_long argc, atom *argv)
{
    if (not_reading(x, s))
        return;
    t_atom_long n = 0;
    if (menu_and_item(x, "item", argc, argv, &n))
        add_item(x, static_cast<int>(n - 1), atom_getlong(argv + 1), joined(argc - 2, argv + 2),
                 false);
}

void build_item(menubarbox *x, int entry, mbitem &it);

// Unlike "item", this is accepted outside a script, so a running patch can extend its menus.
void mb_append(menubarbox *x, symbol *, t_atom_long argc, atom *argv)
{
    t_atom_long n = 0;
    if (!menu_and_item(x, "append", argc, argv, &n))
        return;
    add_item(x, static_cast<int>(n - 1), atom_getlong(argv + 1), joined(argc - 2, argv + 2), true);
    // In place, the item is usable at once.
    if (x->active)
        build_item(x, static_cast<int>(n - 1), x->menus[n - 1].items.back());
}

void mb_open(menubarbox *x, t_atom_long n) { x->openitem = n; }
void mb_newitem(menubarbox *x, t_atom_long n) { x->newitem = n; }
void mb_saveas(menubarbox *x, t_atom_long n) { x->saveasitem = n; }
void mb_closeitem(menubarbox *x) { x->closeflag = 1; }

// Closes the script. The "#X" binding is cleared only if it still points at this box, because
// another box may have taken it over in the meantime.
void mb_end(menubarbox *x)
{
    if (x->reading)
        x->complete = 1;
    if (sym("#X")->s_thing == &x->ob)
        sym("#X")->s_thing = nullptr;
    x->reading = 0;
}

// ---- in place and choices

// The shell's item for one of the box's: the id its choice carries (the
// box's own when the shell made none, so that the receiver's choices still
// find it).
void build_item(menubarbox *x, int entry, mbitem &it)
{
    const tyx::boxes::menubar_shell *sh = s_mb.shell;
    const menuentry &m = x->menus[entry];
    // The shell numbers the menus as the script's "checkitem" does: 1 File,
    // 2 Edit, 5 and up the menus of "menutitle".
    t_atom_long menu = entry == 1 ? 1 : entry == 2 ? 2 : entry + 1;
    // A missing shell, a missing additem and an additem that returns 0 all end in 0, and the item
    // then keeps the id that add_item gave it. The item comes in by reference so that the new id
    // lands in the stored entry, where mb_notify looks for it.
    t_atom_long id = sh && sh->additem ? sh->additem(menu, m.title ? m.title->s_name : nullptr,
                                                     it.text.c_str(), it.shortcut, it.enabled)
                                       : 0;
    if (id)
        it.id = id;
}

// Putting the menus in place replaces the application's menu bar with the
// box's, built in the shell's menus; the box listens to the receiver for
// the choices made through it.
void insert_menus(menubarbox *x)
{
    // Without a receiver no choice could reach the box, so nothing is put in place. A box already
    // in place is left as it is, which keeps its items from being built twice.
    if (x->active || !s_mb.receiver)
        return;
    if (const tyx::boxes::menubar_shell *sh = s_mb.shell) {
        if (sh->begin)
            sh->begin(x->about ? x->about->s_name : nullptr);
        for (int e : {1, 2})
            for (mbitem &it : x->menus[e].items)
                if (!it.appended)
                    build_item(x, e, it);
        // Menu numbers here start at 1, so menu 5 is entry 4. Menus below count that never got a
        // title are skipped.
        for (int n = 5; n <= x->count; ++n)
            if (x->menus[n - 1].inuse && x->menus[n - 1].title)
                for (mbitem &it : x->menus[n - 1].items)
                    build_item(x, n - 1, it);
        if (sh->end)
            sh->end(x->closeflag != 0);
    }
    // Reached without a shell as well: the box then counts as in place and hears the receiver,
    // with its own ids still valid.
    x->active = 1;
    object_attach_byptr(x, s_mb.receiver);
}

// Does nothing for a box that is not in place, so it can be called repeatedly and from mb_free,
// and such a box does not stop the menus of another one.
void mb_stop(menubarbox *x)
{
    if (x->active && s_mb.receiver)
        object_detach_byptr(x, s_mb.receiver);
    if (x->active && s_mb.shell && s_mb.shell->stop)
        s_mb.shell->stop();
    x->active = 0;
}

// "checkitem", "markitem", "enableitem" (menu, item, state): to the shell's
// menu of the box's menu 1, 2 or 5 to N.
void itemstate(menubarbox *x, t_atom_long argc, atom *argv, int what)
{
    if (argc < 3 || !argv || !s_mb.shell || !s_mb.shell->itemstate)
        return;
    t_atom_long n = atom_getlong(argv);
    if (n != 1 && n != 2 && (n < 5 || n > x->count))
        return;
    const menuentry &m = x->menus[n - 1];
    s_mb.shell->itemstate(n, m.title ? m.title->s_name : nullptr,
                          static_cast<int16_t>(atom_getlong(argv + 1)), what,
                          static_cast<int16_t>(atom_getlong(argv + 2)));
}
void mb_checkitem(menubarbox *x, symbol *, t_atom_long argc, atom *argv)
{
    itemstate(x, argc, argv, 0);
}
void mb_markitem(menubarbox *x, symbol *, t_atom_long argc, atom *argv)
{
    itemstate(x, argc, argv, 1);
}
void mb_enableitem(menubarbox *x, symbol *, t_atom_long argc, atom *argv)
{
    itemstate(x, argc, argv, 2);
}

// Any nonzero number puts the menus in place and 0 takes them down; asking for the state the box
// is already in changes nothing.
void mb_defer_int(menubarbox *x, symbol *, int16_t argc, atom *argv)
{
    if (argc > 0 && atom_getlong(argv))
        insert_menus(x);
    else if (x->active)
        mb_stop(x);
}

void mb_int(menubarbox *x, t_atom_long n)
{
    atom a;
    atom_setlong(&a, n);
    defer(x, TYX_METHOD(mb_defer_int), nullptr, 1, &a);
}

// The single way out for choices. The checks matter because entries at or beyond count have no
// outlet.
void send_number(menubarbox *x, int entry, t_atom_long n)
{
    if (entry >= 0 && entry < kMenus && x->menus[entry].inuse && x->menus[entry].out)
        outlet_int(x->menus[entry].out, n);
}

// Sends an argumentless message to the object bound to the symbol "tyx". Nothing happens if there
// is none or it lacks the method.
void send_tyx(const char *msg)
{
    object *app = sym("tyx")->s_thing;
    if (app && zgetfn(app, sym(msg)))
        object_method(app, sym(msg));
}

// Hears what the receiver passes on. A chosen item is looked up by id over all menus and its
// number sent from its own menu's outlet; numbers alone would not do, since two menus may use the
// same one. The named commands go to the item the script set for them, or else to the application.
t_max_err mb_notify(menubarbox *x, symbol *, symbol *msg, void *, void *data)
{
    if (msg == sym("itemchosen")) {
        // The id travels inside the pointer argument itself; data is never dereferenced here.
        auto id = static_cast<t_atom_long>(reinterpret_cast<intptr_t>(data));
        for (int i = 0; i < kMenus; ++i)
            for (const mbitem &it : x->menus[i].items)
                if (it.id == id) {
                    send_number(x, i, it.number);
                    return 0;
                }
    } else if (msg == sym("customabout")) {
        send_number(x, 0, 1);
    } else if (msg == sym("customnew")) {
        if (x->newitem)
            send_number(x, 1, x->newitem);
        else
            send_tyx("newjpatcher");
    } else if (msg == sym("customopen")) {
        if (x->openitem)
            send_number(x, 1, x->openitem);
        else
            send_tyx("jopen");
    } else if (msg == sym("customsaveas") || msg == sym("customsave")) {
        // Without an item the window the shell's command is for is saved.
        if (x->saveasitem) {
            // "customsave" uses the number just below the save-as item: after "saveas 5", save
            // sends 4 and save as sends 5, both from the File outlet.
            send_number(x, 1, msg == sym("customsave") ? x->saveasitem - 1 : x->saveasitem);
        } else if (object *owner = s_mb.shell && s_mb.shell->targetowner ? s_mb.shell->targetowner()
                                                                         : nullptr) {
            atom rv;
            atom_setlong(&rv, 0);
            object_method_typed(owner, sym(msg == sym("customsave") ? "windsave" : "windsaveas"), 0,
                                nullptr, &rv);
        }
    } else if (msg == sym("backtotyx")) {
        // Put off rather than called directly, because mb_stop detaches this box from the receiver
        // whose notification is being handled.
        defer_low(x, TYX_METHOD(mb_stop), nullptr, 0, nullptr);
    }
    return 0;
}

// ---- saving

void insert(t_binbuf *b, std::vector<atom> atoms)
{
    binbuf_insert(b, nullptr, static_cast<t_atom_long>(atoms.size()), atoms.data());
}

atom A(symbol *s)
{
    atom a;
    atom_setsym(&a, s);
    return a;
}

atom L(t_atom_long n)
{
    atom a;
    atom_setlong(&a, n);
    return a;
}

// Text as atoms, a word each, as the script gave it.
void append_text(std::vector<atom> &v, const std::string &text)
{
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(' ', at);
        if (end == std::string::npos)
            end = text.size();
        if (end > at)
            v.push_back(A(sym(text.substr(at, end - at).c_str())));
        at = end + 1;
    }
}

} // namespace

// Writes the box as the messages that rebuild it. The order matters to the reader: "about" comes
// first because it opens the script, each "menutitle" precedes its items, and "end" closes it. For
// the editor the "#N" line that creates the box is left out, since the box already exists.
void menubar_savescript(void *box, t_binbuf *b, bool foreditor)
{
    auto *x = static_cast<menubarbox *>(box);
    symbol *px = sym("#X");
    if (!foreditor)
        insert(b, {A(sym("#N")), A(sym("menubar")), L(x->count), L(x->flags)});
    std::vector<atom> about = {A(px), A(sym("about"))};
    append_text(about, x->about ? x->about->s_name : "");
    insert(b, about);
    // The value 0 means no such item, so these lines are written only for numbers that were set.
    if (x->openitem)
        insert(b, {A(px), A(sym("open")), L(x->openitem)});
    if (x->newitem)
        insert(b, {A(px), A(sym("newitem")), L(x->newitem)});
    if (x->saveasitem)
        insert(b, {A(px), A(sym("saveas")), L(x->saveasitem)});
    if (x->closeflag)
        insert(b, {A(px), A(sym("closeitem"))});
    for (int e : {1, 2})
        for (const mbitem &it : x->menus[e].items) {
            std::vector<atom> v = {A(px), A(sym(e == 1 ? "file" : "edit")), L(it.number)};
            append_text(v, menubar_format(it.text, it.shortcut, it.enabled));
            insert(b, v);
        }
    for (int n = 5; n <= x->count; ++n) {
        const menuentry &m = x->menus[n - 1];
        if (!m.inuse || !m.title)
            continue;
        std::vector<atom> t = {A(px), A(sym("menutitle")), L(n)};
        append_text(t, m.title->s_name);
        insert(b, t);
        // Appended items are written as "item" lines like the others, so they are part of the
        // script when it is read again.
        for (const mbitem &it : m.items) {
            std::vector<atom> v = {A(px), A(sym("item")), L(n), L(it.number)};
            append_text(v, menubar_format(it.text, it.shortcut, it.enabled));
            insert(b, v);
        }
    }
    insert(b, {A(px), A(sym("end"))});
}

// Finds an item's current id from its menu, counted from 1 (2 is File), and its number. The first
// match wins if a number occurs twice, and 0 means not found. The id can change when the menus are
// put in place.
t_atom_long menubar_itemid(void *box, t_atom_long menu, t_atom_long number)
{
    auto *x = static_cast<menubarbox *>(box);
    if (menu < 1 || menu > kMenus)
        return 0;
    for (const mbitem &it : x->menus[menu - 1].items)
        if (it.number == number)
            return it.id;
    return 0;
}

namespace {

void mb_save(menubarbox *x, t_binbuf *b) { menubar_savescript(x, b, false); }

// The script editor: the script as text in the shell's box editor over the
// box; the confirmed text is the script again, read with the box cleared,
// the menus taken down around it and put back when they were in place.
void mb_dblclick(menubarbox *x)
{
    std::string text;
    if (t_binbuf *b = binbuf_new()) {
        menubar_savescript(x, b, true);
        t_handle h = sysmem_newhandle(0);
        t_atom_long size = 0;
        // The text is copied by its size rather than up to a terminating zero, and stays empty if
        // the conversion fails.
        if (h && binbuf_totext(b, h, &size) == 0 && size > 0)
            text.assign(*h, static_cast<size_t>(size));
        if (h)
            sysmem_freehandle(h);
        freeobject(b);
    }
    // The editor is opened for the object stored under "#B"; when there is none, this object
    // itself is used.
    void *box = nullptr;
    if (object_obex_lookup(x, sym("#B"), &box) != 0 || !box)
        box = x;
    char *out = nullptr;
    // A nonzero result or no text leaves the box and its menus untouched. Otherwise out belongs to
    // this function and is freed at the end.
    if (tyx::patcher::box_editor(static_cast<object *>(box), nullptr, "menubar script",
                                 text.c_str(), 0, &out) != 0 ||
        !out)
        return;
    auto n = static_cast<t_atom_long>(std::strlen(out));
    t_binbuf *edited = binbuf_new();
    t_handle h = sysmem_newhandle(n);
    if (edited && h) {
        std::memcpy(*h, out, static_cast<size_t>(n));
        binbuf_text(edited, h, n);
        // Remembered before mb_stop clears it, so that the menus return only if they were in
        // place. They come down before the entries are cleared.
        bool inplace = x->active != 0;
        mb_stop(x);
        init_entries(x);
        // The script lines are addressed to "#X", so this box must be bound to it while they are
        // evaluated.
        sym("#X")->s_thing = &x->ob;
        binbuf_eval(edited, 0, nullptr, nullptr);
        // An edited text may lack its "end" line. Clearing the binding and the reading flag here
        // closes the script in that case too.
        if (sym("#X")->s_thing == &x->ob)
            sym("#X")->s_thing = nullptr;
        x->reading = 0;
        if (inplace)
            insert_menus(x);
    }
    if (h)
        sysmem_freehandle(h);
    if (edited)
        freeobject(edited);
    sysmem_freeptr(out);
}

void mb_assist(menubarbox *x, void *, t_atom_long io, t_atom_long index, char *text)
{
    if (io == ASSIST_INLET) {
        assist_text(text, "%s", "1 Enables Menus, 0 Disables Menus");
    } else if (index >= 0 && index < kMenus && x->menus[index].title) {
        // The index counts from 0 and menus from 1, so the outlet of an untitled fifth menu, index
        // 4, reads "Menu 5".
        assist_text(text, "%s Menu Item Index Chosen", x->menus[index].title->s_name);
    } else {
        assist_text(text, "Menu %ld Item Index Chosen", static_cast<long>(index + 1));
    }
}

// Stopping comes first, so that the box no longer hears the receiver when its entries are deleted:
// mb_notify walks them.
void mb_free(menubarbox *x)
{
    mb_stop(x);
    if (sym("#X")->s_thing == &x->ob)
        sym("#X")->s_thing = nullptr;
    delete[] x->menus;
    x->menus = nullptr;
}

// The receiver: a command's name and the menu item id; the boxes attached
// hear the choice.
struct mbreceiver {
    object ob;
};

// A message named after one of the listed commands is passed on under that name with no data. Any
// other name counts as a chosen item, whose first argument is the id. An argument is required in
// both cases.
void receiver_anything(mbreceiver *x, symbol *s, t_atom_long argc, atom *argv)
{
    if (argc < 1 || !argv)
        return;
    static const char *const kCommands[] = {"customabout", "customnew",    "customopen",
                                            "customclose", "customsaveas", "customsave",
                                            "backtotyx"};
    for (const char *c : kCommands)
        if (s == sym(c)) {
            object_notify(x, s, nullptr);
            return;
        }
    object_notify(x, sym("itemchosen"),
                  reinterpret_cast<void *>(static_cast<intptr_t>(atom_getlong(argv))));
}

} // namespace

// Makes a box with 4 to 64 menus: 0 gives 4 and 100 gives 64. It returns null until
// menubar_initclass has made the class.
void *menubar_new(t_atom_long menus, t_atom_long flags)
{
    if (!s_mb.cls)
        return nullptr;
    auto *x = static_cast<menubarbox *>(object_alloc(s_mb.cls));
    if (!x)
        return nullptr;
    x->count = menus < 4 ? 4 : menus > kMenus ? kMenus : menus;
    x->about = sym("About Tyx");
    x->openitem = x->newitem = x->saveasitem = 0;
    x->closeflag = 1;
    x->flags = flags;
    x->active = 0;
    x->editing = x->unused = 0;
    x->menus = new menuentry[kMenus];
    init_entries(x);
    // Made right to left: outlet n - 1 is menu n.
    for (t_atom_long n = x->count; n >= 1; --n)
        x->menus[n - 1].out = intout(x);
    // Leaves the new box as the target of the "#X" lines that follow its "#N" line in a saved
    // patcher; mb_end releases it.
    sym("#X")->s_thing = &x->ob;
    return x;
}

void menubar_initclass(void)
{
    // Makes a second call harmless: the class and the receiver are created once.
    if (s_mb.cls)
        return;
    mclass *c = class_new("menubar", TYX_METHOD(menubar_new), TYX_METHOD(mb_free),
                          sizeof(menubarbox), nullptr, A_DEFLONG, A_DEFLONG, 0);
    if (!c)
        return;
    class_addmethod(c, TYX_METHOD(mb_about), "about", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(mb_about), "apple", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(mb_fileedit), "file", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(mb_fileedit), "edit", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(mb_menutitle), "menutitle", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(mb_item), "item", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(mb_open), "open", A_LONG, 0);
    class_addmethod(c, TYX_METHOD(mb_newitem), "newitem", A_LONG, 0);
    class_addmethod(c, TYX_METHOD(mb_saveas), "saveas", A_LONG, 0);
    class_addmethod(c, TYX_METHOD(mb_closeitem), "closeitem", 0);
    class_addmethod(c, TYX_METHOD(mb_end), "end", 0);
    class_addmethod(c, TYX_METHOD(mb_int), "int", A_LONG, 0);
    class_addmethod(c, TYX_METHOD(mb_append), "append", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(mb_stop), "stop", 0);
    class_addmethod(c, TYX_METHOD(mb_checkitem), "checkitem", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(mb_markitem), "markitem", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(mb_enableitem), "enableitem", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(mb_save), "save", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(mb_dblclick), "dblclick", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(mb_notify), "notify", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(mb_assist), "assist", A_CANT, 0);
    register_box_class(c);
    // Set before the receiver is made, so boxes can be created even if that fails; insert_menus
    // then refuses to put their menus in place.
    s_mb.cls = c;
    mclass *r = class_new("mbreceiver", nullptr, nullptr, sizeof(mbreceiver), nullptr, 0);
    if (!r)
        return;
    class_addmethod(r, TYX_METHOD(receiver_anything), "anything", A_GIMME, 0);
    class_register(sym("nobox"), r);
    s_mb.receiverclass = r;
    s_mb.receiver = static_cast<object *>(object_alloc(r));
    if (s_mb.receiver) {
        object_register(sym("nobox"), symbol_unique(), s_mb.receiver);
        // Binds the receiver to the symbol "menubar", through which messages sent to that name
        // reach receiver_anything.
        sym("menubar")->s_thing = s_mb.receiver;
    }
}

// Keeps the pointer, not a copy, so the table must live as long as it is set. The previous one is
// returned so that a caller can restore it; null means no shell, which the code here checks for.
const tyx::boxes::menubar_shell *tyx::boxes::set_menubar_shell(const menubar_shell *shell)
{
    const menubar_shell *was = s_mb.shell;
    s_mb.shell = shell;
    return was;
}

// Clears the "menubar" binding before freeing the receiver, so the symbol does not keep pointing
// at a freed object, and leaves it alone if something else has been bound since. The state is put
// back last because the receiver is read from it.
void menubar_putback()
{
    if (s_mb.receiver) {
        if (sym("menubar")->s_thing == s_mb.receiver)
            sym("menubar")->s_thing = nullptr;
        object_free(s_mb.receiver);
    }
    tyx::putback(s_mb);
}
