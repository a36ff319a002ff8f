// The interface strings table: read when a string is first looked up, only
// read afterwards, on the main thread.
#include "shell/services/localize_internal.h"

#include <cstring>
#include <map>

#include "patcher/editing/controller_internal.h"
#include "platform/putback.h"
#include "tyx/atomarray.h"
#include "tyx/atoms.h"
#include "tyx/obex.h"
#include "tyx/path.h"
#include "tyx/symbols.h"

namespace {

using element_table = std::map<symbol *, symbol *>;

// The class table, filled only when the "interfaces" folder was found (or a
// strings file read); the shell's shut-down empties it.
struct localize_record {
    std::map<symbol *, element_table> classes;
    // Whether "tyxelements.json" has been read: a launch that looks up no
    // string never walks the folders to find it.
    bool read = false;
};
localize_record s_localize;

// The system's strings file, read once before the table is first used.
void read_strings()
{
    if (s_localize.read)
        return;
    s_localize.read = true;
    int16_t path = 0;
    if (path_sysnameinpath("interfaces", &path) == 0)
        localize_interface_fromfile("tyxelements.json", path);
}

// The atoms of an array entry of a dictionary, or none.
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

} // namespace

extern "C" {

void localize_init(void)
{
    // The patcher model names its undo transactions from the table.
    tyx::patcher::set_localize_lookup([](symbol *table, symbol *key, std::string *out) {
        const char *text = nullptr;
        if (localize_lookupstring(table, key, &text) != 0 || !text)
            return false;
        *out = text;
        return true;
    });
}

t_atom_long localize_interface_fromfile(const char *name, int16_t path)
{
    if (!name)
        return -1;
    char copy[512] = {};
    std::strncpy(copy, name, sizeof copy - 1);
    t_fileinfo info = {};
    if (path_fileinfo(copy, path, &info) != 0)
        return -1;
    return localize_interface_fromjsonfile(copy, path);
}

t_atom_long localize_interface_fromjsonfile(const char *name, int16_t path)
{
    dictionary *d = nullptr;
    t_max_err err = dictionary_read(name, path, &d);
    if (!d)
        return err;
    t_atom_long count = 0;
    atom *atoms = nullptr;
    if (array_atoms(d, "tyxelements", &count, &atoms))
        for (t_atom_long i = 0; i < count; i++)
            if (dictionary *cls = dictionary_atom(atoms + i))
                localize_class_fromdictionary(cls);
    object_free(d);
    return err;
}

t_atom_long localize_class_fromdictionary(dictionary *d)
{
    if (!d)
        return 0;
    symbol *cls = nullptr;
    if (dictionary_getsym(d, gensym("class"), &cls) != 0 || !cls)
        return 0;
    // A table added by hand replaces the file's of its class, as it would
    // have had the file been read first.
    read_strings();
    element_table elements;
    t_atom_long count = 0;
    atom *atoms = nullptr;
    if (array_atoms(d, "elements", &count, &atoms)) {
        for (t_atom_long i = 0; i < count; i++) {
            dictionary *e = dictionary_atom(atoms + i);
            symbol *id = nullptr, *label = nullptr;
            if (!e || dictionary_getsym(e, gensym("id"), &id) != 0 || !id)
                continue;
            if (dictionary_getsym(e, gensym("label"), &label) != 0)
                label = nullptr;
            elements[id] = label;
        }
    }
    s_localize.classes[cls] = std::move(elements);
    return 0;
}

t_atom_long localize_lookupstring(symbol *cls, symbol *key, const char **text)
{
    const char *own = key ? key->s_name : "";
    read_strings();
    if (cls && key) {
        auto c = s_localize.classes.find(cls);
        if (c != s_localize.classes.end()) {
            auto e = c->second.find(key);
            if (e != c->second.end() && e->second) {
                if (text)
                    *text = e->second->s_name;
                return 0;
            }
        }
    }
    if (text)
        *text = own;
    return -1;
}

} // extern "C"

namespace tyx::shell {

void localize_putback()
{
    tyx::patcher::set_localize_lookup(nullptr);
    tyx::putback(s_localize);
}

} // namespace tyx::shell
