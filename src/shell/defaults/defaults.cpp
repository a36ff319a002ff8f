// The object defaults: the "defaults" object and its entries, registration
// from class prototypes and definition files, the queries of the kernel and
// the patcher model, and the saved values.
#include "shell/defaults/defaults_internal.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "kernel/attributes/attr_internal.h"
#include "kernel/dictionaries/dictionary_internal.h"
#include "patcher/patcher_hooks.h"
#include "platform/putback.h"
#include "shell/menus/jmenu_internal.h"
#include "shell/prefs/prefs_internal.h"
#include "tyx/atomarray.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dictionary.h"
#include "tyx/hashtab.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/path.h"
#include "tyx/post.h"
#include "tyx/registry.h"
#include "tyx/symbols.h"
#include "tyx/textprefs.h"
#include "tyx/windows.h"

namespace {

// The entries are attributes added to this one instance through obex, while their values live in
// g_defaults.values. The struct itself therefore holds nothing that needs a free method.
struct t_defaults {
    object ob;
    void *obex;
};

// The defaults object and its values; the shell's shut-down puts it back.
struct defaults_state {
    // Made on the first call of defaults_getinstance. Its prototype dictionary holds the factory
    // values that set_factory writes and defaults_defaultdefaults reads back.
    mclass *cls = nullptr;
    t_defaults *object = nullptr;
    // Each entry's current value, by entry name (the entries' accessors read
    // and write it).
    std::unordered_map<symbol *, std::vector<atom>> values;
    bool dirty = false;    // a value changed since start-up (restores too)
    bool restored = false; // the saved values were read: the shut-down writes
    bool defining = false; // an entry's first value is being set: no notice
    // Folder ids as folder_of found them, 0 when there is no such folder. The looked flags tell
    // "not searched yet" from "searched and not found", as both leave 0 here.
    int16_t definitions = 0, settings = 0;
    bool looked_definitions = false, looked_settings = false;
};
defaults_state g_defaults;

// Joins class and attribute name with an underscore. "newex" shares the entries of "newobj", so
// "newex" with "fontsize" gives "newobj_fontsize", the same symbol as "newobj" with "fontsize".
symbol *make_entry_name(symbol *classname, symbol *attrname)
{
    static symbol *const s_newex = gensym("newex"), *const s_newobj = gensym("newobj");
    if (classname == s_newex)
        classname = s_newobj;
    std::string n = std::string(classname->s_name) + "_" + attrname->s_name;
    return gensym(n.c_str());
}

// The entry names made last on this thread, by class and attribute name:
// every box made asks for those of its class's attributes. Symbols stay,
// so a name found here is always the one make_entry_name gives.
struct entry_names {
    // Each pair of names has one slot it can fall in, and a new pair overwrites what is there. The
    // table thus never grows, and being per thread it needs no lock.
    static constexpr size_t kSlots = 256;
    struct slot {
        symbol *classname, *attrname, *entry;
    } slots[kSlots] = {};
};
thread_local entry_names t_entry_names;

symbol *entry_name(symbol *classname, symbol *attrname)
{
    // The multiplication makes the order of the two names count, and the shift drops low address
    // bits, which differ little between aligned pointers and would crowd the pairs into few slots.
    auto mix = reinterpret_cast<uintptr_t>(classname) * 31 + reinterpret_cast<uintptr_t>(attrname);
    entry_names::slot &s = t_entry_names.slots[(mix >> 4) % entry_names::kSlots];
    // Two pairs can share a slot, so both names are compared in full. A collision then costs only
    // a rebuilt name, never a wrong one; a null entry marks a slot not yet filled.
    if (s.entry && s.classname == classname && s.attrname == attrname)
        return s.entry;
    symbol *entry = make_entry_name(classname, attrname);
    // A name of three dashes may come out otherwise once the context changes.
    if (entry && std::strncmp(classname->s_name, "---", 3) != 0)
        s = {classname, attrname, entry};
    return entry;
}

// The getter shared by all entries: the attribute's own name is the key into g_defaults.values. A
// value with no atoms counts as missing and gives -1, the same as an unknown name.
t_max_err entry_get(void *, void *attr, t_atom_long *count, atom **atoms)
{
    auto it = g_defaults.values.find(tyx::attrs::ask_name(attr));
    if (it == g_defaults.values.end() || it->second.empty())
        return -1;
    const std::vector<atom> &v = it->second;
    if (tyx::attrs::result_array(static_cast<t_atom_long>(v.size()), count, atoms) != 0)
        return TYX_ERR_OUT_OF_MEMORY;
    for (t_atom_long i = 0; i < *count; i++)
        (*atoms)[i] = v[static_cast<size_t>(i)];
    return TYX_ERR_NONE;
}

// Returns the first atom of an attribute's property as a symbol, or null when the property is
// absent or empty. The atoms start as null, so the array that comes back is this function's to
// free; the symbol outlives it.
symbol *property_sym(void *attr, const char *meta)
{
    t_atom_long count = 0;
    atom *atoms = nullptr;
    symbol *s = nullptr;
    if (object_attr_get(attr, gensym(meta)) &&
        object_attr_getvalueof(attr, gensym(meta), &count, &atoms) == 0 && count > 0)
        s = atom_getsym(atoms);
    if (atoms)
        sysmem_freeptr(atoms);
    return s;
}

// The clients hear of the change before the value is stored.
t_max_err entry_set(void *x, void *attr, t_atom_long count, atom *atoms)
{
    // A count of 0 is accepted even with null atoms and stores an empty value, which entry_get
    // then reports as missing.
    if (count < 0 || (count > 0 && !atoms))
        return TYX_ERR_INVALID_PTR;
    symbol *name = tyx::attrs::ask_name(attr);
    std::vector<atom> &v = g_defaults.values[name];
    if (!g_defaults.defining) {
        // The notice carries a copy of the old value. If a client sets this same entry while it is
        // being told, the stored vector is reassigned, but r.oldatoms still points at the old
        // atoms.
        std::vector<atom> old = v;
        tyx::patcher::defaults_change r{};
        r.defaults = x;
        r.oldcount = static_cast<t_atom_long>(old.size());
        r.oldatoms = old.data();
        r.attrname = property_sym(attr, "attrname");
        r.classname = property_sym(attr, "classname");
        r.newcount = count;
        r.newatoms = atoms;
        // An entry without both properties, which only define_entry and defaults_register put on,
        // changes without a notice. The value is stored and marked dirty all the same.
        if (r.attrname && r.classname)
            object_notify(x, gensym("defaultvaluechanged"), &r);
        g_defaults.dirty = true;
    }
    std::vector<atom> &now = g_defaults.values[name]; // a client may have added entries
    now.assign(atoms, atoms + count);
    return TYX_ERR_NONE;
}

// Adds the property the first time and overwrites it later, because an entry can be defined more
// than once, by a definitions file and then by its class. A null value is stored as the empty
// symbol.
void set_prop_sym(void *x, symbol *entry, const char *meta, symbol *value)
{
    atom a;
    atom_setsym(&a, value ? value : gensym(""));
    if (!object_attr_attr_get(x, entry, gensym(meta)))
        object_attr_addattr_atoms(x, entry->s_name, meta, gensym("symbol"), 0, 1, &a);
    else
        object_attr_attr_setvalueof(x, entry, gensym(meta), 1, &a);
}

// "Patcher" for the patcher class; else the class's picture name when such a
// file is found along the search path; else the class name.
symbol *category_of(symbol *classname)
{
    if (classname == gensym("jpatcher"))
        return gensym("Patcher");
    char name[TYX_PATH_CHARS];
    std::snprintf(name, sizeof name, "%s.svg", classname->s_name);
    int16_t path = 0;
    t_fourcc type = 0;
    // The symbol returned keeps its suffix: a class "dial" with a picture on the search path gets
    // the category "dial.svg", and without one plain "dial".
    if (locatefile_extended(name, &path, &type, nullptr, 0) == 0)
        return gensym(name);
    return classname;
}

// The class name tells apart entries that share a label: "Font Size" for the class "dial" becomes
// "Font Size (dial)". A missing label stays empty and gets no class name, which lets
// defaults_register see that it may still fill it in.
symbol *label_of(symbol *label, symbol *classname)
{
    if (!label || !label->s_name[0])
        return gensym("");
    std::string l = std::string(label->s_name) + " (" + classname->s_name + ")";
    return gensym(l.c_str());
}

void set_category(void *x, symbol *entry, symbol *category)
{
    set_prop_sym(x, entry, "category", category);
    // The flag is added only when it is not there yet, since this runs again each time an entry is
    // redefined.
    if (category == gensym("Patcher") && !object_attr_attr_get(x, entry, gensym("category_first")))
        object_attr_addattr_parse(x, entry->s_name, "category_first", gensym("long"), 0, "1");
}

// The entry's factory value, into the class prototype.
void set_factory(symbol *entry, t_atom_long count, const atom *atoms)
{
    dictionary *proto = dictionary_prototypefromclass(g_defaults.cls);
    // With no atoms the earlier factory value, if there is one, stays. An entry that never had one
    // is passed over by defaults_defaultdefaults.
    if (!proto || count <= 0)
        return;
    if (count == 1)
        dictionary_appendatom(proto, entry, atoms);
    else
        dictionary_appendatoms(proto, entry, count, atoms);
}

// A new entry (or the plain attribute a restore made of a saved value,
// taken over with its value).
void define_entry(symbol *classname, symbol *attrname, symbol *label, symbol *style,
                  symbol *category, t_atom_long enumc, const atom *enumv, t_atom_long count,
                  const atom *atoms)
{
    void *x = defaults_getinstance();
    if (!x || !classname || !attrname)
        return;
    symbol *entry = entry_name(classname, attrname);
    // The entry may be there already, from a restore or an earlier definition. It is then reused,
    // and only its properties, factory value and current value are set again.
    void *attr = object_attr_get(x, entry);
    if (!attr) {
        attr = attribute_new(entry->s_name, gensym("atom"), 0, TYX_METHOD(entry_get),
                             TYX_METHOD(entry_set));
        if (!attr)
            return;
        // The object takes over the attribute only when the add succeeds, so on failure it is
        // freed here.
        if (object_addattr(x, attr) != 0) {
            object_free(attr);
            return;
        }
    }
    set_prop_sym(x, entry, "label", label_of(label, classname));
    if (style && style->s_name[0])
        set_prop_sym(x, entry, "style", style);
    // The two names are kept as properties because they can't be won back from the entry name:
    // "a_b_c" could be "a" with "b_c" or "a_b" with "c", and "newex" has become "newobj".
    // entry_set reads them for its notice.
    set_prop_sym(x, entry, "classname", classname);
    set_prop_sym(x, entry, "attrname", attrname);
    if (enumc > 0 && enumv)
        object_attr_addattr_atoms(x, entry->s_name, "enumvals", gensym("atom"), 0, enumc,
                                  const_cast<atom *>(enumv));
    set_category(x, entry, category && category->s_name[0] ? category : category_of(classname));
    set_factory(entry, count, atoms);
    // While this is set, entry_set neither tells the clients nor marks the values dirty, so
    // defining entries at start-up does not by itself cause a save at shut-down. It must be
    // cleared straight after the one call.
    g_defaults.defining = true;
    object_attr_setvalueof(x, entry, count, const_cast<atom *>(atoms));
    g_defaults.defining = false;
}

// The class attribute's property as atoms (a copy), empty when it has none.
std::vector<atom> class_prop(mclass *cls, symbol *name, const char *meta)
{
    std::vector<atom> out;
    t_atom_long count = 0;
    atom *atoms = nullptr;
    if (class_attr_attr_get(cls, name, gensym(meta)) &&
        class_attr_attr_getvalueof(cls, name, gensym(meta), &count, &atoms) == 0 && atoms)
        out.assign(atoms, atoms + count);
    if (atoms)
        sysmem_freeptr(atoms);
    return out;
}

// Returns a symbol, not a pointer into the vector, so it can be called on the temporary that
// class_prop returns.
symbol *first_sym(const std::vector<atom> &v)
{
    return v.empty() ? nullptr : atom_getsym(const_cast<atom *>(v.data()));
}

// The query the dictionary code is given in defaults_init. It answers with the first atom only, as
// defaults_getatom does.
t_max_err query(symbol *classname, symbol *key, atom *value)
{
    return defaults_getatom(classname, key, value);
}

// True only for a default of exactly four atoms, taken as red, green, blue and alpha. With a null
// c it just tells whether there is such a default.
bool default_color(void *x, symbol *attrname, t_jrgba *c)
{
    t_atom_long count = 0;
    atom *atoms = nullptr;
    char alloc = 0;
    if (defaults_attr_getvalueof(x, attrname, &count, &atoms, &alloc) != 0)
        return false;
    bool ok = count == 4;
    if (ok && c) {
        c->red = atom_getfloat(atoms);
        c->green = atom_getfloat(atoms + 1);
        c->blue = atom_getfloat(atoms + 2);
        c->alpha = atom_getfloat(atoms + 3);
    }
    // The array is freed only when defaults_attr_getvalueof reports that it made one.
    if (alloc && atoms)
        sysmem_freeptr(atoms);
    return ok;
}

// A definitions file's elements.
void read_definitions(dictionary *d)
{
    object *arr = nullptr;
    if (dictionary_getatomarray(d, gensym("definitions"), &arr) != 0 || !arr)
        return;
    t_atom_long n = 0;
    atom *elements = nullptr;
    atomarray_getatoms(reinterpret_cast<atomarray *>(arr), &n, &elements);
    for (t_atom_long i = 0; i < n; i++) {
        if (!atomisdictionary(elements + i))
            continue;
        auto *e = reinterpret_cast<dictionary *>(atom_getobj(elements + i));
        symbol *cls = nullptr, *attr = nullptr;
        // An element must name both a class and an attribute. One that doesn't is skipped, and the
        // rest of the file is still read.
        if (dictionary_getsym(e, gensym("class"), &cls) != 0 ||
            dictionary_getsym(e, gensym("attr"), &attr) != 0 || !cls->s_name[0] || !attr->s_name[0])
            continue;
        symbol *label = gensym(""), *style = gensym("");
        dictionary_getdefsym(e, gensym("label"), &label, gensym(""));
        dictionary_getdefsym(e, gensym("style"), &style, gensym(""));
        t_atom_long vc = 0, ec = 0;
        atom *vv = nullptr, *ev = nullptr;
        atom zero;
        atom_setlong(&zero, 0);
        // An element without a "default" gets the single long 0. Pointing at the local atom is
        // enough, because define_entry copies the atoms before this pass of the loop ends.
        if (dictionary_getatoms(e, gensym("default"), &vc, &vv) != 0 || vc == 0) {
            vc = 1;
            vv = &zero;
        }
        // Values are copied atom by atom, so an object atom would leave the entry pointing into
        // the file's dictionary, which defaults_readdefinitions frees after this call. An element
        // with even one such atom is left out whole.
        bool plain = true;
        for (t_atom_long k = 0; k < vc && plain; k++)
            plain = vv[k].a_type != A_OBJ;
        if (!plain)
            continue;
        if (dictionary_getatoms(e, gensym("enumvals"), &ec, &ev) != 0)
            ec = 0;
        define_entry(cls, attr, label, style, nullptr, ec, ev, vc, vv);
    }
}

// Searches once and remembers the result in the caller's slot, a failure included: a folder made
// after the first look is not seen until defaults_putback resets the flags.
int16_t folder_of(const char *name, int16_t &slot, bool &looked)
{
    if (!looked) {
        looked = true;
        if (path_sysnameinpath(name, &slot) != 0)
            slot = 0;
    }
    return slot;
}

std::string skin_file(symbol *name) { return std::string(name->s_name) + ".tyxdefaults"; }

void defaults_loadskin(t_defaults *x, symbol *name)
{
    int16_t folder = folder_of("default-settings", g_defaults.settings, g_defaults.looked_settings);
    if (!folder || !name || !name->s_name[0])
        return;
    dictionary *file = nullptr;
    preferences_restore(x, skin_file(name).c_str(), gensym("defaults"), folder, &file, nullptr,
                        nullptr);
    if (file)
        object_free(file);
}

// Every entry, also those at their factory value, under the name the user
// gives; the "loadskin" menu is then built again.
void defaults_saveskin(t_defaults *x)
{
    int16_t folder = folder_of("default-settings", g_defaults.settings, g_defaults.looked_settings);
    if (!folder)
        return;
    char *name = nullptr;
    // A cancelled dialog and an empty name both end here with nothing written.
    if (!jdialog_showtext("Settings Filename", "untitled", 0, &name) || !name || !name[0])
        return;
    preferences_savefile(x, gensym("defaults"), skin_file(gensym(name)).c_str(), folder, 1);
    jmenu_command_invalidate(gensym("loadskin"), nullptr, nullptr);
}

void defaults_defaultdefaults(t_defaults *x)
{
    dictionary *proto = dictionary_prototypefromclass(g_defaults.cls);
    if (!proto)
        return;
    // The names are gathered before any value is set. Setting one runs entry_set, whose notice may
    // lead a client to add entries, and an insertion can invalidate an iterator over the map.
    std::vector<symbol *> names;
    for (const auto &e : g_defaults.values)
        names.push_back(e.first);
    for (symbol *name : names) {
        t_atom_long count = 0;
        atom *atoms = nullptr;
        if (dictionary_getatoms(proto, name, &count, &atoms) == 0 && count > 0) {
            // The atoms are copied because a client told of the change may define entries, which
            // writes to the prototype dictionary they came from. As these sets go through
            // entry_set, they also mark the values dirty.
            std::vector<atom> copy(atoms, atoms + count);
            object_attr_setvalueof(x, name, count, copy.data());
        }
    }
}

// Writes the class's own defaults in the form read_definitions takes, one element for each
// attribute with a "defaultname" property. The class "dial" gives "dial.tyxdefines" in the same
// folder that defaults_startup reads.
void defaults_dumpclass(t_defaults *, symbol *classname, symbol *ns)
{
    // The namespace argument is optional in the message, so that "dumpclass dial" looks in "box".
    if (!ns || !ns->s_name[0])
        ns = gensym("box");
    mclass *c = classname ? class_findbyname(ns, classname) : nullptr;
    if (!c) {
        error("defaults dump: unknown class %s", classname ? classname->s_name : "");
        return;
    }
    int16_t folder =
        folder_of("default-definitions", g_defaults.definitions, g_defaults.looked_definitions);
    if (!folder) {
        error("defaults dump: no default-definitions folder");
        return;
    }
    std::vector<atom> list;
    t_atom_long n = 0;
    symbol **names = nullptr;
    if (c->c_attributes)
        hashtab_getkeys(c->c_attributes, &n, &names);
    for (t_atom_long i = 0; i < n; i++) {
        std::vector<atom> value = class_prop(c, names[i], "defaultname");
        if (value.empty())
            continue;
        dictionary *e = dictionary_new();
        dictionary_appendatoms(e, gensym("default"), static_cast<t_atom_long>(value.size()),
                               value.data());
        dictionary_appendsym(e, gensym("class"), classname);
        dictionary_appendsym(e, gensym("attr"), names[i]);
        if (symbol *l = first_sym(class_prop(c, names[i], "label")))
            dictionary_appendsym(e, gensym("label"), l);
        if (symbol *s = first_sym(class_prop(c, names[i], "style")))
            dictionary_appendsym(e, gensym("style"), s);
        std::vector<atom> ev = class_prop(c, names[i], "enumvals");
        if (!ev.empty())
            dictionary_appendatoms(e, gensym("enumvals"), static_cast<t_atom_long>(ev.size()),
                                   ev.data());
        atom a;
        atom_setobj(&a, e);
        list.push_back(a);
    }
    if (names)
        sysmem_freeptr(names);
    // A class with no defaults leaves no file behind.
    if (list.empty())
        return;
    dictionary *d = dictionary_new();
    atomarray *arr = atomarray_new(static_cast<t_atom_long>(list.size()), list.data());
    dictionary_appendatomarray(d, gensym("definitions"), reinterpret_cast<object *>(arr));
    std::string file = std::string(classname->s_name) + ".tyxdefines";
    t_max_err err = tyx::prefs::write_dictionary(d, file.c_str(), folder);
    if (err)
        error("error %d writing %s", static_cast<int>(err), file.c_str());
    object_free(d);
}

t_atom_long defaults_command_enable(t_defaults *, symbol *) { return 1; }
// The object is attached to itself in defaults_getinstance, so its own notices can come back here;
// it has nothing to do for them.
void defaults_notify(t_defaults *, symbol *, symbol *, void *, void *) {}

// The Object Defaults window is the inspector opened on this object.
// Each answer is written where the window points.
void answer_sym(symbol **out, const char *s)
{
    if (out)
        *out = gensym(s);
}
void defaults_inspector_title(t_defaults *, symbol **s) { answer_sym(s, "Object Defaults"); }
void defaults_inspector_clueclass(t_defaults *, symbol **s) { answer_sym(s, "defaults"); }
void defaults_inspector_toolbarid(t_defaults *, symbol **s) { answer_sym(s, "defaultswindow"); }

// The class's constructor makes nothing, so that creating a "defaults" by name can't give a second
// object. The single instance comes from object_alloc in defaults_getinstance.
void *defaults_new_instance() { return nullptr; }

mclass *make_class()
{
    mclass *c = class_new("defaults", TYX_METHOD(defaults_new_instance), nullptr,
                          sizeof(t_defaults), nullptr, 0);
    if (!c)
        return nullptr;
    // Tells the class where the instance's obex slot is, which adding attributes to the instance
    // itself, as define_entry does, depends on.
    class_obexoffset_set(c, static_cast<t_atom_long>(offsetof(t_defaults, obex)));
    class_addmethod(c, TYX_METHOD(defaults_dumpclass), "dumpclass", A_SYM, A_DEFSYM, 0);
    class_addmethod(c, TYX_METHOD(defaults_loadskin), "loadskin", A_SYM, 0);
    class_addmethod(c, TYX_METHOD(defaults_saveskin), "saveskin", 0);
    class_addmethod(c, TYX_METHOD(defaults_defaultdefaults), "defaultdefaults", 0);
    class_addmethod(c, TYX_METHOD(defaults_command_enable), "command_enable", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(defaults_notify), "notify", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(defaults_inspector_title), "inspector_title", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(defaults_inspector_clueclass), "inspector_clueclass", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(defaults_inspector_toolbarid), "inspector_toolbarid", A_CANT, 0);
    class_register(gensym("nobox"), c);
    return c;
}

} // namespace

extern "C" {

void *defaults_getinstance(void)
{
    defaults_state &s = g_defaults;
    if (s.object)
        return s.object;
    if (!s.cls)
        s.cls = make_class();
    if (!s.cls)
        return nullptr;
    auto *x = static_cast<t_defaults *>(object_alloc(s.cls));
    if (!x)
        return nullptr;
    // Set before the object is registered, so that a call back into this function during
    // registration finds the instance and doesn't make another.
    s.object = x;
    s.object = static_cast<t_defaults *>(object_register(gensym("nobox"), symbol_unique(), x));
    object_attach_byptr(s.object, s.object);
    // Binds the name "defs" to the object, so that messages sent to that name reach it.
    // defaults_putback undoes this.
    gensym("defs")->s_thing = &s.object->ob;
    return s.object;
}

// Makes or completes the entry for one class attribute. The entry may be new, may come from a
// definitions file, or may be a plain attribute that a restore made before the class was
// registered.
void defaults_register(mclass *cls, void *attr)
{
    if (!cls || !attr)
        return;
    symbol *name = tyx::attrs::ask_name(attr);
    symbol *classname = cls->c_sym;
    if (!name || !classname || !classname->s_name[0])
        return;
    std::vector<atom> value = class_prop(cls, name, "defaultname");
    // A nonzero "nodefaultname" keeps the attribute out of the defaults. The test for empty comes
    // first, since there is no atom to read without the property.
    if (!class_prop(cls, name, "nodefaultname").empty() &&
        atom_getlong(class_prop(cls, name, "nodefaultname").data()))
        return;
    void *x = defaults_getinstance();
    if (!x)
        return;
    symbol *entry = entry_name(classname, name);
    if (void *existing = object_attr_get(x, entry)) {
        auto *head = static_cast<t_attr *>(existing);
        // The getter tells the cases apart: any other than entry_get means the attribute still
        // holds its value itself and not in g_defaults.values.
        if (head->get != TYX_METHOD(entry_get)) {
            // A value restored before its class registered: it becomes
            // the entry's, under the entry's accessors.
            t_atom_long count = 0;
            atom *atoms = nullptr;
            // Read before the accessors are swapped. Afterwards the same call would go to
            // entry_get, which looks in the map, where this value has not been put yet.
            object_attr_getvalueof(x, entry, &count, &atoms);
            head->get = TYX_METHOD(entry_get);
            head->set = TYX_METHOD(entry_set);
            g_defaults.values[entry].assign(atoms, atoms + count);
            if (atoms)
                sysmem_freeptr(atoms);
        }
        symbol *label = property_sym(existing, "label");
        // A label that is already there, as from a definitions file, wins over the class's own.
        // The style goes the other way: the class's replaces it whenever the class has one.
        if (!label || !label->s_name[0])
            set_prop_sym(x, entry, "label",
                         label_of(first_sym(class_prop(cls, name, "label")), classname));
        if (symbol *style = first_sym(class_prop(cls, name, "style")))
            set_prop_sym(x, entry, "style", style);
        set_prop_sym(x, entry, "classname", classname);
        set_prop_sym(x, entry, "attrname", name);
        set_category(x, entry, category_of(classname));
        set_factory(entry, static_cast<t_atom_long>(value.size()), value.data());
        std::vector<atom> &now = g_defaults.values[entry];
        // The current value stays when it has as many atoms as the class's default, so a saved
        // colour of four survives a default of four. A saved value of three atoms against a
        // default of four is replaced, directly and without a notice.
        if (now.size() != value.size())
            now = value;
        return;
    }
    // An attribute without a default still gets an entry. Its value is empty, so the queries below
    // answer as if there were none.
    std::vector<atom> ev = class_prop(cls, name, "enumvals");
    define_entry(classname, name, first_sym(class_prop(cls, name, "label")),
                 first_sym(class_prop(cls, name, "style")), nullptr,
                 static_cast<t_atom_long>(ev.size()), ev.data(),
                 static_cast<t_atom_long>(value.size()), value.data());
}

// Gives only the first atom: for a colour that is its red part. It reads the map without making
// the defaults object, so before anything is defined it simply returns -1.
t_max_err defaults_getatom(symbol *classname, symbol *attrname, atom *value)
{
    if (!classname || !attrname || !value)
        return -1;
    auto it = g_defaults.values.find(entry_name(classname, attrname));
    if (it == g_defaults.values.end() || it->second.empty())
        return -1;
    *value = it->second.front();
    return 0;
}

t_max_err defaults_attr_getvalueof(void *x, symbol *attrname, t_atom_long *count, atom **atoms,
                                   char *alloc)
{
    if (!x || !attrname || !count || !atoms)
        return -1;
    auto it = g_defaults.values.find(entry_name(object_classname(x), attrname));
    if (it == g_defaults.values.end() || it->second.empty())
        return -1;
    const std::vector<atom> &v = it->second;
    // The caller's array pointer is remembered to see whether result_array put another in its
    // place. Starting from null, a successful call therefore sets alloc to 1, and the caller has
    // the array to free.
    atom *given = *atoms;
    if (tyx::attrs::result_array(static_cast<t_atom_long>(v.size()), count, atoms) != 0)
        return -1;
    if (alloc)
        *alloc = *atoms != given;
    for (t_atom_long i = 0; i < *count; i++)
        (*atoms)[i] = v[static_cast<size_t>(i)];
    return 0;
}

// Returns 1 only when the object's present value has as many atoms as the default and each one is
// equal. Without a default the answer is 0, the same as for a changed value.
t_atom_long defaults_comparevalue(void *x, symbol *attrname)
{
    if (!x || !attrname)
        return 0;
    auto it = g_defaults.values.find(entry_name(object_classname(x), attrname));
    if (it == g_defaults.values.end())
        return 0;
    t_atom_long count = 0;
    atom *atoms = nullptr;
    bool same = object_attr_getvalueof(x, attrname, &count, &atoms) == 0 &&
                static_cast<size_t>(count) == it->second.size();
    for (t_atom_long i = 0; same && i < count; i++)
        same = atom_equal(atoms + i, &it->second[static_cast<size_t>(i)]) != 0;
    if (atoms)
        sysmem_freeptr(atoms);
    return same ? 1 : 0;
}

t_atom_long defaults_comparecolor(void *x, symbol *attrname, const t_jrgba *color)
{
    if (!x || !attrname || !color)
        return 0;
    auto it = g_defaults.values.find(entry_name(object_classname(x), attrname));
    if (it == g_defaults.values.end() || it->second.size() != 4)
        return 0;
    const double c[4] = {color->red, color->green, color->blue, color->alpha};
    for (int i = 0; i < 4; i++) {
        // The stored part is rounded to float before the comparison, which is otherwise exact. A
        // stored 0.2 is compared as about 0.200000003, while 0.5 is the same in both precisions.
        float stored = static_cast<float>(atom_getfloat(&it->second[static_cast<size_t>(i)]));
        if (static_cast<double>(stored) != c[i])
            return 0;
    }
    return 1;
}

// Installs the hooks through which the attribute, dictionary and patcher code reach the defaults.
// The object is not made here but by the first call that needs it. defaults_putback clears the
// same hooks.
void defaults_init(void)
{
    tyx::attrs::set_defaults_register(defaults_register);
    dictionary_setdefaultsquery(query);
    tyx::patcher::set_default_color(default_color);
    tyx::patcher::set_defaults_instance(defaults_getinstance);
    tyx::patcher::set_defaults_values({defaults_comparevalue, defaults_attr_getvalueof});
}

void defaults_startup(void)
{
    if (!defaults_getinstance())
        return;
    int16_t folder =
        folder_of("default-definitions", g_defaults.definitions, g_defaults.looked_definitions);
    if (folder)
        defaults_readdefinitions(folder);
}

void defaults_readdefinitions(int16_t folder)
{
    void *state = path_openfolder(folder);
    if (!state)
        return;
    char name[TYX_PATH_CHARS];
    t_fourcc type = 0;
    // The names are collected first, so that the folder is closed again before any file in it is
    // read. Where two files define the same entry, the one listed later sets its value.
    std::vector<std::string> files;
    while (path_foldernextfile(state, &type, name, PATH_FOLDER_SNIFF)) {
        std::string n = name;
        // The suffix is 11 characters long. "dial.tyxdefines" has 15, so the comparison starts at
        // 4; the size test keeps that subtraction from going below zero and leaves out a file
        // named by the suffix alone.
        bool suffix = n.size() > 11 && n.compare(n.size() - 11, 11, ".tyxdefines") == 0;
        if (type == 0x4A534F4E /* JSON */ || suffix)
            files.push_back(n);
    }
    path_closefolder(state);
    for (const std::string &f : files) {
        dictionary *d = nullptr;
        if (tyx::prefs::read_dictionary(f.c_str(), folder, &d) == 0 && d) {
            read_definitions(d);
            object_free(d);
        }
    }
}

void defaults_restoresaved(void)
{
    void *x = defaults_getinstance();
    int16_t folder = 0;
    if (!x || preferences_path(nullptr, 1, &folder) != 0)
        return;
    // Set once the preferences folder is known, whether or not a saved file is found there. A
    // first run with nothing to restore can then still save its changes at shut-down.
    g_defaults.restored = true;
    dictionary *file = nullptr;
    preferences_restore(x, DEFAULTS_FILENAME, gensym("defaults"), folder, &file, nullptr, nullptr);
    if (file)
        object_free(file);
}

void defaults_shutdown(void)
{
    int16_t folder = 0;
    // Without a restore in this run the saved values are unknown here, and writing would replace
    // them with the current ones alone. Without a change there is nothing new to write.
    if (!g_defaults.object || !g_defaults.restored || !g_defaults.dirty ||
        preferences_path(nullptr, 1, &folder) != 0)
        return;
    preferences_savefile(g_defaults.object, gensym("defaults"), DEFAULTS_FILENAME, folder, 3);
}

} // extern "C"

// Must come after defaults_shutdown, which needs the object and its values. The hooks are cleared
// first, so that none of them is called once the object is gone.
void defaults_putback()
{
    defaults_state &s = g_defaults;
    tyx::attrs::set_defaults_register(nullptr);
    dictionary_setdefaultsquery(nullptr);
    tyx::patcher::set_default_color(nullptr);
    tyx::patcher::set_defaults_instance(nullptr);
    tyx::patcher::set_defaults_values({nullptr, nullptr});
    if (s.object) {
        // The name is unbound only if it still points at this object, so a binding made since by
        // someone else is kept.
        if (gensym("defs")->s_thing == &s.object->ob)
            gensym("defs")->s_thing = nullptr;
        object_detach_byptr(s.object, s.object);
        object_free(s.object);
    }
    // Last, because the entries' accessors read and write their values in this state for as long
    // as the object exists.
    tyx::putback(s);
}
