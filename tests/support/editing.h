// For the tests and the fuzz harness of the editing controller: a patcher
// file loaded through the loader, its controller, a plain text of its
// dictionary to compare (entries in their order, numbers in single
// precision; the cords sorted, since cords made again go to the head of the
// list and their order carries no meaning), and the clipboard's dictionary
// read from its in-memory backend. Uses no test framework.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "files/json/jsonreader_internal.h"
#include "files/loading/loader_internal.h"
#include "kernel/dictionaries/dictionary_internal.h"
#include "kernel/objects/classes_internal.h"
#include "patcher/editing/controller_internal.h"
#include "patcher/jpatcher_internal.h"
#include "patcher/record/patcher_dict.h"
#include "tyx/atomarray.h"
#include "tyx/atoms.h"
#include "tyx/classes.h"
#include "tyx/dictionary.h"
#include "tyx/jpatcher.h"
#include "tyx/memory.h"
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

// ---- the clipboard: the model's own, on its in-memory backend

inline dictionary *&clipboard_read()
{
    static dictionary *d = nullptr;
    return d;
}

inline void clear_clipboard()
{
    if (clipboard_read())
        object_free(clipboard_read());
    clipboard_read() = nullptr;
    if (auto *clip = static_cast<object *>(object_new(gensym("nobox"), gensym("clipboard")))) {
        object_method(clip, gensym("clear"));
        object_free(clip);
    }
}

// Empties the clipboard for this start-up (the class is the model's).
inline void install_clipboard() { clear_clipboard(); }

// The dictionary whose JSON text the clipboard holds (a patcher's, or any
// other such as the undo history's), read afresh and kept until the next
// read or clear_clipboard; null when it holds none.
inline dictionary *clipboard_held()
{
    if (clipboard_read())
        object_free(clipboard_read());
    clipboard_read() = nullptr;
    auto *clip = static_cast<object *>(object_new(gensym("nobox"), gensym("clipboard")));
    if (!clip)
        return nullptr;
    t_handle h = sysmem_newhandle(0);
    if (h && !object_method(clip, gensym("getdata"), h, static_cast<t_atom_long>(1))) {
        if (jsonreader *r = jsonreader_new()) {
            atom a;
            a.a_type = A_NOTHING;
            if (jsonreader_parse(r, *h, &a) == 0 && atomisdictionary(&a))
                clipboard_read() = reinterpret_cast<dictionary *>(a.a_w.w_obj);
            else if (a.a_type == A_OBJ && a.a_w.w_obj)
                object_free(a.a_w.w_obj);
            object_free(r);
        }
    }
    if (h)
        sysmem_freehandle(h);
    object_free(clip);
    return clipboard_read();
}

} // namespace tyxtest
