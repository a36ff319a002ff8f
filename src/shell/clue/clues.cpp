// The hint store: the table of "tyxclues.json", the last hint, the window's
// settings and their preferences (see clue_internal.h). The window itself is
// cluewindow.cpp's.
#include "shell/clue/clue_internal.h"

#include <cstring>
#include <map>

#include "kernel/objects/classes_internal.h"
#include "patcher/patcher_hooks.h"
#include "platform/putback.h"
#include "shell/services/jargon_internal.h"
#include "tyx/atomarray.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/obex.h"
#include "tyx/path.h"
#include "tyx/preferences.h"
#include "tyx/symbols.h"

namespace tyx::shell {
// The window's part (cluewindow.cpp).
void cluewindow_initclass();
// These may be called whether or not a window is open: without one, the hint, background and text
// colour calls do nothing, and the rectangle call answers the stored settings.
void cluewindow_show_hint();
void cluewindow_recolor();
void cluewindow_textcolor();
void cluewindow_rect(double r[4]);
void cluewindow_putback();
} // namespace tyx::shell

namespace {

// Neither field is ever null: entry() supplies the empty symbol for a missing value, so readers
// take s_name without a check.
struct clue_record {
    symbol *heading;
    symbol *text;
};
using element_table = std::map<symbol *, clue_record>;

// The store; the shell's shut-down puts it back (after the window goes).
struct clue_state {
    // Both levels are keyed by symbol pointer, so a name matches only after it has gone through
    // gensym, as find() does.
    std::map<symbol *, element_table> classes;
    // Whether "tyxclues.json" has been read: the first hint asked for or
    // added reads it, so that a launch that shows none never does.
    bool read = false;
    std::string heading, text;
    // Held as 0 or 1 only; jclue_writetext folds any other positive number to 1.
    t_atom_long user = 0;
    // The rectangle's third and fourth numbers are the width and height, here 140 by 300. Colours
    // are red, green, blue and alpha from 0 to 1, so 250 of 255 is kept as about 0.98.
    tyx::shell::clue_settings settings = {{200, 200, 140, 300},
                                          {250 / 255.0, 1.0, 206 / 255.0, 1.0},
                                          {1.0, 227 / 255.0, 167 / 255.0, 1.0},
                                          {0, 0, 0, 1},
                                          0};
};
clue_state s_clue;


// False when the key is missing or holds no atom array, which both callers take as an empty list.
// They do not free the atoms, and they finish with them while the dictionary is still alive.
bool array_atoms(dictionary *d, const char *key, t_atom_long *count, atom **atoms)
{
    object *array = nullptr;
    if (dictionary_getatomarray(d, gensym(key), &array) != 0 || !array)
        return false;
    return atomarray_getatoms(reinterpret_cast<atomarray *>(array), count, atoms) == 0;
}

dictionary *dictionary_atom(const atom *a)
{
    return atomisdictionary(a) ? static_cast<dictionary *>(atom_getobj(a)) : nullptr;
}

// A missing value becomes the empty symbol rather than null, which is what lets a hint have a
// heading without a text or the reverse.
symbol *entry(dictionary *d, const char *key)
{
    symbol *s = nullptr;
    if (dictionary_getsym(d, gensym(key), &s) != 0 || !s)
        return gensym("");
    return s;
}

// The system's hint file, read once before the table is first used.
void read_hints()
{
    if (s_clue.read)
        return;
    // Set before the reading, not after: the file's classes arrive through
    // jclue_class_fromdictionary, which calls this function again and would otherwise recurse
    // without end. It also means that a file that cannot be read is tried only once.
    s_clue.read = true;
    int16_t folder = 0;
    if (path_sysnameinpath("interfaces", &folder) == 0)
        jclue_interface_fromfile("tyxclues.json", folder);
}

// The record belongs to the table. The pointer holds until its class is given a new table or the
// store is put back, so callers use it at once and do not keep it.
const clue_record *find(const char *cls, const char *element)
{
    if (!cls || !element)
        return nullptr;
    read_hints();
    auto c = s_clue.classes.find(gensym(cls));
    if (c == s_clue.classes.end())
        return nullptr;
    auto e = c->second.find(gensym(element));
    return e == c->second.end() ? nullptr : &e->second;
}

// ---- the preferences

t_max_err put_doubles(t_atom_long *count, atom **atoms, const double *v, int n)
{
    char alloc = 0;
    if (atom_alloc_array(n, count, atoms, &alloc) != TYX_ERR_NONE)
        return TYX_ERR_GENERIC;
    for (int i = 0; i < n; i++)
        atom_setfloat(*atoms + i, v[i]);
    *count = n;
    return TYX_ERR_NONE;
}

// Four numbers (a colour's alpha 1 when only three are given); false with
// fewer.
bool take(double *out, int n, t_atom_long argc, const atom *argv, bool colour)
{
    // With n 4, a colour given as 0.2 0.4 0.6 passes and gets 1.0 as its fourth number, while a
    // rectangle of three numbers is refused. A refusal leaves out untouched, so the old setting
    // stays.
    if (!argv || argc < (colour ? 3 : n))
        return false;
    for (int i = 0; i < n; i++)
        out[i] = i < argc ? atom_getfloat(argv + i) : 1.0;
    return true;
}

t_max_err rect_get(void *, void *, t_atom_long *count, atom **atoms)
{
    double r[4];
    // The window is asked first, so a window that has been moved is saved where it stands and not
    // where it was opened.
    tyx::shell::cluewindow_rect(r);
    return put_doubles(count, atoms, r, 4);
}

t_max_err rect_set(void *, void *, t_atom_long argc, atom *argv)
{
    // An open window is not moved. The new rectangle serves the next jclue_new, and closing the
    // present window overwrites it with that window's own.
    take(s_clue.settings.rect, 4, argc, argv, false);
    return TYX_ERR_NONE;
}

t_max_err bg_get(void *, void *, t_atom_long *count, atom **atoms)
{
    return put_doubles(count, atoms, s_clue.settings.sysbg, 4);
}

t_max_err bg_set(void *, void *, t_atom_long argc, atom *argv)
{
    // The window is repainted only when the colour was taken; too few numbers change nothing, and
    // the setter still answers no error.
    if (take(s_clue.settings.sysbg, 4, argc, argv, true))
        tyx::shell::cluewindow_recolor();
    return TYX_ERR_NONE;
}

t_max_err ann_get(void *, void *, t_atom_long *count, atom **atoms)
{
    return put_doubles(count, atoms, s_clue.settings.annbg, 4);
}

t_max_err ann_set(void *, void *, t_atom_long argc, atom *argv)
{
    if (take(s_clue.settings.annbg, 4, argc, argv, true))
        tyx::shell::cluewindow_recolor();
    return TYX_ERR_NONE;
}

t_max_err text_get(void *, void *, t_atom_long *count, atom **atoms)
{
    return put_doubles(count, atoms, s_clue.settings.textcolor, 4);
}

t_max_err text_set(void *, void *, t_atom_long argc, atom *argv)
{
    if (take(s_clue.settings.textcolor, 4, argc, argv, true))
        tyx::shell::cluewindow_textcolor();
    return TYX_ERR_NONE;
}

void define_preferences()
{
    preferences_define("cluewindow_rect", "atom", "Clue Window Location", "rect", "Clue", 0,
                       TYX_METHOD(rect_get), TYX_METHOD(rect_set), PREFERENCES_FLAG_INVISIBLE);
    // The option is given the address of the setting itself, so it needs no getter or setter here;
    // the window code changes the same byte when it opens and closes.
    preferences_defineoption("cluewindow_startup", "Clue Window at Startup", "Clue",
                             &s_clue.settings.startup, nullptr, PREFERENCES_FLAG_INVISIBLE);
    preferences_define("cluewindow_bgcolor", "atom", "Clue Window Background Color", "rgba", "Clue",
                       0, TYX_METHOD(bg_get), TYX_METHOD(bg_set), 0);
    preferences_define("cluewindow_textcolor", "atom", "Clue Window Text Color", "rgba", "Clue", 0,
                       TYX_METHOD(text_get), TYX_METHOD(text_set), 0);
    preferences_define("cluewindow_anncolor", "atom", "Clue Window Annotation Color", "rgba",
                       "Clue", 0, TYX_METHOD(ann_get), TYX_METHOD(ann_set), 0);
}

// What the jargon dictionary shows: a user text, its state -1 keeping the
// last.
void jargon_writer(const char *headline, const char *text, t_atom_long state)
{
    jclue_writetext(state, headline, text);
}

// The patcher model's texts ("jpatcher", "allowmodwarning"): the hint's text.
const char *clue_text(symbol *cls, symbol *key)
{
    // An empty text counts as no text, so the caller gets null both for an unknown hint and for
    // one that has only a heading.
    const clue_record *r = cls && key ? find(cls->s_name, key->s_name) : nullptr;
    return r && r->text->s_name[0] ? r->text->s_name : nullptr;
}

} // namespace

extern "C" {

void jclue_initclass(void)
{
    tyx::shell::comment_initclass();
    tyx::shell::cluewindow_initclass();
}

t_atom_long jclue_interface_fromfile(const char *name, int16_t path)
{
    if (!name)
        return -1;
    // The zero fill matters: strncpy adds no terminator when it cuts a long name, and the last
    // byte, never written, supplies it.
    char copy[512] = {};
    std::strncpy(copy, name, sizeof copy - 1);
    t_fileinfo info = {};
    if (path_fileinfo(copy, path, &info) != 0)
        return -1;
    return jclue_interface_fromjsonfile(copy, path);
}

t_atom_long jclue_interface_fromjsonfile(const char *name, int16_t path)
{
    dictionary *d = nullptr;
    t_max_err err = dictionary_read(name, path, &d);
    // The dictionary decides, not the error code: if one was made it is used and freed, and the
    // code is still passed back.
    if (!d)
        return err;
    jclue_parsejsonstrings(d);
    // The table can outlive the dictionary because its records hold symbols and not the
    // dictionary's entries.
    object_free(d);
    return err;
}

void jclue_parsejsonstrings(dictionary *d)
{
    t_atom_long count = 0;
    atom *atoms = nullptr;
    if (!d || !array_atoms(d, "clues", &count, &atoms))
        return;
    for (t_atom_long i = 0; i < count; i++)
        if (dictionary *cls = dictionary_atom(atoms + i))
            jclue_class_fromdictionary(cls);
}

t_atom_long jclue_class_fromdictionary(dictionary *d)
{
    symbol *cls = nullptr;
    if (!d || dictionary_getsym(d, gensym("class"), &cls) != 0 || !cls)
        return 0;
    // A table added by hand replaces the file's of its class, as it would
    // have had the file been read first.
    read_hints();
    // Built apart and moved in at the end, so the class's old table is replaced as a whole and
    // never merged with the new one. Without an "elements" array the class ends up with an empty
    // table.
    element_table elements;
    t_atom_long count = 0;
    atom *atoms = nullptr;
    if (array_atoms(d, "elements", &count, &atoms)) {
        for (t_atom_long i = 0; i < count; i++) {
            dictionary *e = dictionary_atom(atoms + i);
            symbol *id = nullptr;
            if (!e || dictionary_getsym(e, gensym("id"), &id) != 0 || !id)
                continue;
            // A repeated id overwrites the whole record. If "a" comes first with only a head and
            // then with only a text, the result has an empty heading and the second entry's text.
            elements[id] = {entry(e, "head"), entry(e, "text")};
        }
    }
    s_clue.classes[cls] = std::move(elements);
    return 0;
}

void jclue_getmessage(const char *cls, const char *element, const char **heading, const char **text)
{
    // The strings handed out are the symbols' own names, so the caller must not free or change
    // them.
    const clue_record *r = find(cls, element);
    if (!r)
        return;
    if (heading)
        *heading = r->heading->s_name;
    if (text)
        *text = r->text->s_name;
}

void jclue_writemessage(const char *cls, const char *element)
{
    if (const clue_record *r = find(cls, element))
        jclue_writetext(0, r->heading->s_name, r->text->s_name);
}

void jclue_writetext(t_atom_long user, const char *heading, const char *text)
{
    // The caller may pass back the store's own string; it is then left alone instead of being
    // assigned to itself. Null is stored as an empty string.
    if (heading != s_clue.heading.c_str())
        s_clue.heading = heading ? heading : "";
    if (text != s_clue.text.c_str())
        s_clue.text = text ? text : "";
    if (user >= 0)
        s_clue.user = user ? 1 : 0;
    // Comes last because the window takes no arguments and reads the hint back through
    // clue_last().
    tyx::shell::cluewindow_show_hint();
}

void jclue_clear(void) { jclue_writetext(-1, "", ""); }

} // extern "C"

namespace tyx::shell {

// Answers copies, so a reader's strings stay whole even if another hint is written meanwhile.
clue_lasthint clue_last() { return {s_clue.heading, s_clue.text, s_clue.user}; }

// Answers the live settings: a change through this reference is kept at once but does not repaint
// the window.
clue_settings &clue_settings_of() { return s_clue.settings; }

void clue_init()
{
    using tyx::patcher::class_setup;
    // The preferences are defined before the preferences file is read; the
    // window's and the comment box's classes are made when first asked for.
    static const tyx::patcher::class_name k_clue[] = {{"box", "comment"}, {"nobox", "jclue"}};
    tyx::patcher::set_class_setup(class_setup::jclue, define_preferences);
    // Both class names lead to the one set-up function, since the window's two boxes are
    // themselves comments.
    tyx::patcher::set_class_deferred(class_setup::jclue, {jclue_initclass, k_clue, 2});
    tyx::patcher::set_clue_message(clue_text);
    tyx::patcher::set_clue_text(jclue_writetext);
    jargon_setcluewriter(jargon_writer);
}

void clue_putback()
{
    // The window goes first, while the settings it refers to are still in place; the store is
    // reset last.
    cluewindow_putback();
    jargon_setcluewriter(nullptr);
    tyx::putback(s_clue);
}

} // namespace tyx::shell
