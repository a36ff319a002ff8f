// Shared by the JSON tests: reading a text, describing what it gave in a
// compact notation, and writing values back.
//
// Notation: {key:value,...} a dictionary in its order, [a,b] an atom array,
// L5 a long, F2.5 a float (shortest form), s'x' a string object, S'x' a
// symbol, ; , $1 and D1x the separator and dollar atoms, _ an empty atom.
// Described as texts, every one of the text kinds is t'<its text>': what a
// reader of the value gets from dictionary_getstring.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "files/json/jsonreader_internal.h"
#include "files/json/jsonwriter_internal.h"
#include "kernel/containers/stringobject_internal.h"
#include "kernel/dictionaries/atomarray_internal.h"
#include "kernel/dictionaries/dictionary_internal.h"
#include "support/fixture.h"
#include "tyx/atoms.h"
#include "tyx/obex.h"

namespace jsontest {

std::string describe(const atom &a, bool texts = false);

inline std::string describe_dictionary(dictionary *d, bool texts)
{
    std::string out = "{";
    bool first = true;
    struct ctx {
        std::string *out;
        bool *first;
        bool texts;
    } c{&out, &first, texts};
    dictionary_funall(
        d,
        [](dictionary_entry *e, void *p) {
            auto *c = static_cast<ctx *>(p);
            if (!*c->first)
                *c->out += ",";
            *c->first = false;
            atom v{};
            dictionary_entry_getvalue(e, &v);
            *c->out +=
                std::string(dictionary_entry_getkey(e)->s_name) + ":" + describe(v, c->texts);
        },
        &c);
    return out + "}";
}

inline std::string describe(const atom &a, bool texts)
{
    char buf[64];
    if (texts) {
        std::string t;
        switch (a.a_type) {
        case A_SYM:
            t = a.a_w.w_sym->s_name;
            break;
        case A_SEMI:
            t = ";";
            break;
        case A_COMMA:
            t = ",";
            break;
        case A_DOLLAR:
            t = "$" + std::to_string(a.a_w.w_long);
            break;
        case A_DOLLSYM:
            t = "$" + std::string(a.a_w.w_sym->s_name);
            break;
        default:
            if (!atom_holds_string(&a))
                break;
            const char *p = string_getptr(reinterpret_cast<t_string *>(a.a_w.w_obj));
            t = p ? p : "";
        }
        if (a.a_type == A_SYM || a.a_type == A_SEMI || a.a_type == A_COMMA ||
            a.a_type == A_DOLLAR || a.a_type == A_DOLLSYM || atom_holds_string(&a))
            return "t'" + t + "'";
    }
    switch (a.a_type) {
    case A_NOTHING:
        return "_";
    case A_LONG:
        return "L" + std::to_string(a.a_w.w_long);
    case A_FLOAT:
        std::snprintf(buf, sizeof buf, "F%g", static_cast<double>(a.a_w.w_float));
        return buf;
    case A_SYM:
        return "S'" + std::string(a.a_w.w_sym->s_name) + "'";
    case A_SEMI:
        return ";";
    case A_COMMA:
        return ",";
    case A_DOLLAR:
        return "$" + std::to_string(a.a_w.w_long);
    case A_DOLLSYM:
        return "D" + std::string(a.a_w.w_sym->s_name);
    case A_OBJ:
        if (atom_holds_dictionary(&a))
            return describe_dictionary(reinterpret_cast<dictionary *>(a.a_w.w_obj), texts);
        if (atom_holds_string(&a)) {
            const char *t = string_getptr(reinterpret_cast<t_string *>(a.a_w.w_obj));
            return "s'" + std::string(t ? t : "") + "'";
        }
        if (atom_holds_atomarray(&a)) {
            auto *arr = reinterpret_cast<atomarray *>(a.a_w.w_obj);
            std::string out = "[";
            for (t_atom_long i = 0; i < arr->ac; ++i)
                out += (i ? "," : "") + describe(arr->av[i], texts);
            return out + "]";
        }
        return "obj";
    default:
        return "?" + std::to_string(a.a_type);
    }
}

// What a parse gave: its result, the value, and the reader's error text.
struct Parsed {
    t_max_err result = 0;
    std::string value;     // "" when the out atom was not written
    std::string errortext; // jsonreader_errorstring
};

inline Parsed parse(const std::string &text)
{
    Parsed p;
    jsonreader *r = jsonreader_new();
    atom out{};
    out.a_type = A_NOTHING;
    p.result = jsonreader_parse_len(r, text.data(), static_cast<t_ptr_size>(text.size()), &out);
    if (out.a_type != A_NOTHING) {
        p.value = describe(out);
        tyx::values::free_owned(&out);
    }
    char buf[256];
    jsonreader_errorstring(r, text.data(), buf);
    p.errortext = buf;
    object_free(r);
    return p;
}

// The text a writer makes of one atom.
inline std::string write(const atom &a, t_max_err *result = nullptr)
{
    jsonwriter *w = jsonwriter_new();
    t_max_err err = jsonwriter_writeatom(w, &a);
    if (result)
        *result = err;
    t_handle h = nullptr;
    jsonwriter_getoutput(w, &h);
    std::string out(*h);
    object_free(w);
    return out;
}

// A new atom array of the atoms.
inline atomarray *array(std::initializer_list<atom> atoms)
{
    std::vector<atom> v(atoms);
    return atomarray_new(static_cast<t_atom_long>(v.size()), v.data());
}

inline std::string write_dictionary(dictionary *d)
{
    atom a{};
    atom_setobj(&a, d);
    return write(a);
}

} // namespace jsontest
