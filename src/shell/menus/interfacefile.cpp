// The interface file "tyxinterface.json": its "interface" dictionary read in
// the order commands, menus, menubar, toolbars, with the platform and edition
// variants of its keys, and the command dictionaries.
#include <cstdio>
#include <cstring>

#include "shell/menus/command_internal.h"
#include "shell/menus/jmenu_internal.h"
#include "shell/menus/toolbar_internal.h"
#include "tyx/atomarray.h"
#include "tyx/atoms.h"
#include "tyx/dictionary.h"
#include "tyx/dispatch.h"
#include "tyx/fileformat.h"
#include "tyx/obex.h"
#include "tyx/path.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

using namespace tyx::shell;

namespace {

// Turns the JSON interface file into commands, menus, a menu bar and toolbars.
// jmenu_interface_fromfile checks the file's type, jmenu_interface_fromjsonfile reads it and
// detaches its "interface" dictionary, and jmenu_interface_fromdictionary builds the records in an
// order that lets later ones find earlier ones by name. The jmenu_platform_ functions choose among
// the variants of a key for the builders here and in jmenu.cpp. The detached dictionary stays in
// the shared menu tables until another one replaces it.
symbol *sym(const char *s) { return gensym(s); }

// The elements of an array value, or none.
bool array_elements(dictionary *d, symbol *key, t_atom_long *count, atom **atoms)
{
    object *array = nullptr;
    // A null dictionary, a missing key and a value that is no array all give false. The callers
    // set count and atoms beforehand and rely on them only after true.
    if (!d || dictionary_getatomarray(d, key, &array) != 0 || !array)
        return false;
    return atomarray_getatoms(reinterpret_cast<atomarray *>(array), count, atoms) == 0;
}

// A plain symbol key (a symbol or a string), or the default.
symbol *plain_sym(dictionary *d, const char *key, symbol *fallback)
{
    symbol *s = dictionary_symvalue(d, sym(key));
    // The fallback replaces null only; an empty symbol that was found counts as given.
    return s ? s : fallback;
}

// The steps of the "interface" dictionary: each array element that is a
// dictionary, in order.
template <class F> void each_dictionary(dictionary *d, const char *key, F f)
{
    t_atom_long count = 0;
    atom *atoms = nullptr;
    // A missing key means that f is not called at all. Elements that are no dictionaries are
    // passed over silently.
    if (!array_elements(d, sym(key), &count, &atoms))
        return;
    for (t_atom_long i = 0; i < count; ++i)
        if (atomisdictionary(atoms + i))
            f(static_cast<dictionary *>(atom_getobj(atoms + i)));
}

} // namespace

namespace tyx::shell {

bool jmenu_platform_getatomarray(dictionary *d, symbol *key, std::vector<atom> *out)
{
    if (!d || !key)
        return false;
    // The first key present wins. For "commands" the order is "commands_runtime",
    // "commands_runtime_mac", "commands", "commands_mac".
    symbol *runtime = jmenu_sym_append_platform(key, "%s_runtime");
    symbol *const keys[] = {runtime, jmenu_sym_append_platform(runtime, "%s_mac"), key,
                            jmenu_sym_append_platform(key, "%s_mac")};
    for (symbol *k : keys) {
        // Presence alone decides: a variant that holds an empty list hides the later ones.
        if (!dictionary_hasentry(d, k))
            continue;
        t_atom_long count = 0;
        atom *atoms = nullptr;
        if (array_elements(d, k, &count, &atoms)) {
            *out = jmenu_stringstosymbols(count, atoms);
        } else {
            // A single value stands for a list of one.
            atom a;
            // Emptied first, so that a value that cannot be read leaves no old contents of the
            // caller's behind.
            out->clear();
            if (dictionary_getatom(d, k, &a) == 0)
                *out = jmenu_stringstosymbols(1, &a);
        }
        return true;
    }
    // Here *out has not been touched, so a caller that ignores the answer must pass an empty list.
    return false;
}

std::vector<atom> jmenu_stringstosymbols(t_atom_long count, const atom *atoms)
{
    std::vector<atom> out;
    static symbol *const s_getptr = gensym("getptr");
    // A null array gives an empty result whatever the count.
    for (t_atom_long i = 0; i < count && atoms; ++i) {
        atom a = atoms[i];
        // Strings must become symbols because jmenu_addsymarray and jmenubar_new take A_SYM atoms
        // and skip the rest. The atom changed is a copy, so the dictionary keeps its string.
        if (a.a_type == A_OBJ && a.a_w.w_obj && zgetfn(a.a_w.w_obj, s_getptr)) {
            auto *text = static_cast<const char *>(object_method(a.a_w.w_obj, s_getptr));
            atom_setsym(&a, gensym(text ? text : ""));
        }
        out.push_back(a);
    }
    return out;
}

} // namespace tyx::shell

extern "C" {

symbol *jmenu_sym_append_platform(symbol *key, const char *format)
{
    char buf[512];
    // The format must hold exactly one %s. The key "label" with "%s_mac" gives "label_mac", a null
    // key gives "_mac", and the result is cut at 511 characters.
    std::snprintf(buf, sizeof buf, format, key && key->s_name ? key->s_name : "");
    return sym(buf);
}

void jmenu_platform_getsym(dictionary *d, symbol *key, symbol **out)
{
    if (!out)
        return;
    *out = sym("");
    // The plain key goes first and the "_mac" one is a fallback. With neither, *out stays the
    // empty symbol, so callers may read its s_name without a null test.
    symbol *s = dictionary_symvalue(d, key);
    if (!s)
        s = dictionary_symvalue(d, jmenu_sym_append_platform(key, "%s_mac"));
    if (s)
        *out = s;
}

void jmenu_platform_getlong(dictionary *d, symbol *key, t_atom_long *out)
{
    if (!out)
        return;
    *out = 0;
    t_atom_long v = 0;
    // The "_mac" key is read only when the plain one fails. A result of 0 can mean a stored 0 or
    // no value.
    if (dictionary_getlong(d, key, &v) == 0 ||
        dictionary_getlong(d, jmenu_sym_append_platform(key, "%s_mac"), &v) == 0)
        *out = v;
}

_jcommand *jcommand_fromdictionary(dictionary *d)
{
    symbol *message = dictionary_symvalue(d, sym("message"));
    // The message is the name a command goes by, so a dictionary without one makes nothing.
    if (!message || message == sym(""))
        return nullptr;
    symbol *label = nullptr, *invlabel = nullptr, *shortcut = nullptr;
    t_atom_long flags = 0;
    jmenu_platform_getsym(d, sym("label"), &label);
    jmenu_platform_getsym(d, sym("invlabel"), &invlabel);
    jmenu_platform_getsym(d, sym("shortcut"), &shortcut);
    jmenu_platform_getlong(d, sym("flags"), &flags);
    // The empty default keeps navkey->s_name[0] readable below, where it yields 0. For "F" it
    // yields 70, and the unsigned cast makes a byte 0xE9 233 and not a negative number.
    symbol *navkey = plain_sym(d, "navkey", sym(""));
    t_atom_long count = 0;
    atom *attrs = nullptr;
    if (!array_elements(d, sym("attributes"), &count, &attrs))
        count = 0;
    // The default for "enummsg" is the empty symbol and not null, because jmenu_add treats a
    // command as enumerated when its enummsg differs from the empty symbol.
    _jcommand *made = jcommand_new(
        message, label, plain_sym(d, "target", sym("tyx")), plain_sym(d, "enumtarget", nullptr),
        plain_sym(d, "enummsg", sym("")), plain_sym(d, "invmsg", sym("")), invlabel, shortcut,
        flags, static_cast<unsigned char>(navkey->s_name[0]), plain_sym(d, "icon", nullptr),
        plain_sym(d, "downicon", nullptr), plain_sym(d, "caption", nullptr),
        plain_sym(d, "downcaption", nullptr), plain_sym(d, "cluename", sym("")), count, attrs);
    // The command key is the Control key here: a shortcut that wants both
    // cannot be typed.
    if (made && made->shortcut.enabled && (made->shortcut.modifiers & 4))
        object_warn(nullptr,
                    "command %s: shortcut \"%s\" cannot be typed: the command key is the control "
                    "key here",
                    message->s_name, shortcut->s_name);
    return made;
}

t_atom_long jmenu_interface_fromfile(const char *name, int16_t path)
{
    if (!name)
        return -1;
    char copy[512] = {};
    // Copies at most 511 characters into a zeroed buffer, so the text is terminated even when the
    // name is cut.
    std::strncpy(copy, name, sizeof copy - 1);
    t_fileinfo info = {};
    if (path_fileinfo(copy, path, &info) != 0)
        return -1;
    // A file of another type is passed over with 0, so that answer does not prove that an
    // interface was read.
    if (info.type != TYX_TYPE_JSON && info.type != TYX_TYPE_TEXT)
        return 0;
    return jmenu_interface_fromjsonfile(copy, path);
}

t_atom_long jmenu_interface_fromjsonfile(const char *name, int16_t path)
{
    dictionary *d = nullptr;
    t_max_err err = dictionary_read(name, path, &d);
    if (!d)
        return err;
    object *inner = nullptr;
    t_max_err looked = dictionary_getdictionary(d, sym("interface"), &inner);
    if (looked == 0 && inner) {
        auto *interface = reinterpret_cast<dictionary *>(inner);
        // The records are built while the outer dictionary still holds this one; it is detached
        // only afterwards.
        jmenu_interface_fromdictionary(interface);
        menu_tables &t = menus_tables();
        // A file read again replaces the dictionary kept from the one before.
        if (t.interface && t.interface != interface)
            object_free(t.interface);
        t.interface = interface;
        // Takes the entry out without freeing its value. Otherwise freeing d below would free the
        // dictionary that the tables have just kept.
        dictionary_chuckentry(d, sym("interface"));
    }
    object_free(d);
    // A failed lookup returns its own error, and a lookup that succeeds with a null dictionary
    // returns -1.
    return looked == 0 && inner ? 0 : (looked ? looked : -1);
}

t_atom_long jmenu_interface_fromdictionary(dictionary *d)
{
    jmenu_init();
    // The order matters: menus look up commands and other menus by name, and the bar looks up
    // menus. Within "menus" a submenu must stand before the menu that names it, or
    // jmenu_addsymarray reports it as undefined.
    each_dictionary(d, "commands", [](dictionary *c) { jcommand_fromdictionary(c); });
    each_dictionary(d, "menus", [](dictionary *m) { jmenu_fromdictionary(m); });
    object *bar = nullptr;
    if (dictionary_getdictionary(d, sym("menubar"), &bar) == 0 && bar) {
        t_jmenubar *made = jmenubar_fromdictionary(reinterpret_cast<dictionary *>(bar), nullptr,
                                                   sym("menus_runtime"));
        // When no bar could be made, the one from before stays in the tables.
        if (made)
            menus_tables().menubar = made;
    }
    each_dictionary(d, "toolbars", [](dictionary *t) { jtoolbar_fromdictionary(t); });
    return 0;
}

// The tables keep ownership. Reading another interface frees this dictionary, so the pointer
// should not be held across a load.
dictionary *jmenu_interface_getdictionary(void) { return menus_tables().interface; }

} // extern "C"
