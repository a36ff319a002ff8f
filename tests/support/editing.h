// For the tests and the fuzz harness of the editing controller: a patcher
// file loaded through the loader, its controller, a plain text of its
// dictionary to compare (entries in their order, numbers in single
// precision; the cords sorted, since cords made again go to the head of the
// list and their order carries no meaning), and a clipboard of one
// dictionary standing in for the system clipboard. Uses no test framework.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "files/loading/loader_internal.h"
#include "kernel/dictionaries/dictionary_internal.h"
#include "kernel/objects/classes_internal.h"
#include "patcher/editing/controller_internal.h"
#include "patcher/jpatcher_internal.h"
#include "patcher/patcher_dict.h"
#include "tyx/atomarray.h"
#include "tyx/atoms.h"
#include "tyx/classes.h"
#include "tyx/dictionary.h"
#include "tyx/jpatcher.h"
#include "tyx/obex.h"
#include "tyx/path.h"
#include "tyx/stringobject.h"
#include "tyx/symbols.h"

namespace tyxtest {

inline t_jpatcher *load_patcher_file(const std::string &file)
{
    char name[TYX_PATH_CHARS] = "";
    int16_t folder = 0;
    if (path_frompathname(file.c_str(), &folder, name) != 0)
        return nullptr;
    void *p = lowload(name, folder, 0, nullptr, 0);
    return jpatcher_is_patcher(p) ? static_cast<t_jpatcher *>(p) : nullptr;
}

inline t_jpatchercontroller *controller_of(t_jpatcher *p)
{
    return p ? reinterpret_cast<t_jpatchercontroller *>(p->controller) : nullptr;
}

inline std::string describe_dictionary(dictionary *d, bool sortlines);

inline std::string describe_atom(const atom &a, bool sortlines)
{
    char buf[64];
    switch (a.a_type) {
    case A_LONG:
        return std::to_string(a.a_w.w_long);
    case A_FLOAT:
        std::snprintf(buf, sizeof buf, "%g", static_cast<double>(a.a_w.w_float));
        return buf;
    case A_SYM:
        return std::string("'") + (a.a_w.w_sym ? a.a_w.w_sym->s_name : "") + "'";
    case A_OBJ: {
        void *o = a.a_w.w_obj;
        if (!o)
            return "null";
        symbol *c = object_classname(o);
        if (c == gensym("dictionary"))
            return describe_dictionary(static_cast<dictionary *>(o), sortlines);
        if (c == gensym("string")) {
            const char *t = string_getptr(static_cast<t_string *>(o));
            return std::string("'") + (t ? t : "") + "'";
        }
        if (c == gensym("atomarray")) {
            t_atom_long n = 0;
            atom *av = nullptr;
            atomarray_getatoms(static_cast<atomarray *>(o), &n, &av);
            std::string s = "[";
            for (t_atom_long i = 0; i < n; ++i)
                s += (i ? ", " : "") + describe_atom(av[i], sortlines);
            return s + "]";
        }
        return std::string("<") + c->s_name + ">";
    }
    default:
        return "?";
    }
}

inline std::string describe_dictionary(dictionary *d, bool sortlines)
{
    t_atom_long nkeys = 0;
    symbol **keys = nullptr;
    dictionary_getkeys(d, &nkeys, &keys);
    std::string s = "{";
    for (t_atom_long k = 0; k < nkeys; ++k) {
        t_atom_long n = 0;
        atom *av = nullptr;
        dictionary_getatoms(d, keys[k], &n, &av);
        std::vector<std::string> parts;
        for (t_atom_long i = 0; i < n; ++i)
            parts.push_back(describe_atom(av[i], sortlines));
        if (sortlines && keys[k] == gensym("lines"))
            std::sort(parts.begin(), parts.end());
        s += (k ? ", " : "") + std::string(keys[k]->s_name) + ": ";
        if (n == 1 && keys[k] != gensym("lines") && keys[k] != gensym("boxes")) {
            s += parts[0];
        } else {
            s += "[";
            for (size_t i = 0; i < parts.size(); ++i)
                s += (i ? ", " : "") + parts[i];
            s += "]";
        }
    }
    if (keys)
        dictionary_freekeys(d, nkeys, keys);
    return s + "}";
}

// The patcher's dictionary as text, the cords sorted.
inline std::string patcher_text(t_jpatcher *p)
{
    dictionary *d = dictionary_new();
    jpatcher_appendtodictionary(p, d);
    std::string s = describe_dictionary(d, true);
    object_free(d);
    return s;
}

// ---- the clipboard: one dictionary, kept until the next copy

inline dictionary *&clipboard_held()
{
    static dictionary *d = nullptr;
    return d;
}

struct fakeclipboard {
    object ob;
};

inline void *fakeclipboard_new()
{
    mclass *c = class_findbyname(gensym("nobox"), gensym("clipboard"));
    return c ? object_alloc(c) : nullptr;
}

inline void *fakeclipboard_hasdatatype(fakeclipboard *, t_atom_long type)
{
    return reinterpret_cast<void *>(static_cast<intptr_t>(type == 4 && clipboard_held() ? 1 : 0));
}

inline void *fakeclipboard_todictionary(fakeclipboard *, dictionary **out)
{
    if (out)
        *out = clipboard_held() ? dictionary_clone(clipboard_held()) : nullptr;
    return nullptr;
}

inline void *fakeclipboard_fromdictionary(fakeclipboard *, dictionary *d)
{
    if (clipboard_held())
        object_free(clipboard_held());
    clipboard_held() = d ? dictionary_clone(d) : nullptr;
    return nullptr;
}

// Registers the class for this start-up and empties the clipboard.
inline void install_clipboard()
{
    if (clipboard_held())
        object_free(clipboard_held());
    clipboard_held() = nullptr;
    if (class_findbyname(gensym("nobox"), gensym("clipboard")))
        return;
    mclass *c = class_new("clipboard", reinterpret_cast<method>(fakeclipboard_new), nullptr,
                          sizeof(fakeclipboard), nullptr, 0);
    class_addmethod(c, reinterpret_cast<method>(fakeclipboard_hasdatatype), "hasdatatype", A_CANT,
                    0);
    class_addmethod(c, reinterpret_cast<method>(fakeclipboard_todictionary), "todictionary", A_CANT,
                    0);
    class_addmethod(c, reinterpret_cast<method>(fakeclipboard_fromdictionary), "fromdictionary",
                    A_CANT, 0);
    class_register(gensym("nobox"), c);
}

inline void clear_clipboard()
{
    if (clipboard_held())
        object_free(clipboard_held());
    clipboard_held() = nullptr;
}

} // namespace tyxtest
