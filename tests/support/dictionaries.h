// Comparing dictionaries as values: the same keys in the same order, and the
// same values, nested dictionaries and arrays compared the same way; a
// string and a symbol of one text are equal (reading a string turns it into
// a symbol). The answer is empty when they are equal, else where they first
// differ. Also serves the fuzz harnesses, so it uses no test framework.
#pragma once

#include <string>
#include <vector>

#include "tyx/atomarray.h"
#include "tyx/atoms.h"
#include "tyx/dictionary.h"
#include "tyx/stringobject.h"
#include "tyx/symbols.h"

namespace tyxtest {

// Walks two dictionaries in step and returns a text for the first mismatch, or an empty string
// when there is none. Each dictionary is first flattened into a vector of entry pointers, so that
// entries can be paired by position. The values of a pair go to the atom comparison, which calls
// back into the dictionary comparison for nested dictionaries and into itself for array elements.
// The path travels down as a string that grows at each level, and the first non-empty answer is
// handed straight back up.
inline std::vector<dictionary_entry *> entries_of(dictionary *d)
{
    std::vector<dictionary_entry *> out;
    // The lambda captures nothing, so it can serve as a plain callback; the vector reaches it
    // through the void pointer.
    dictionary_funall(
        d,
        [](dictionary_entry *e, void *v) {
            static_cast<std::vector<dictionary_entry *> *>(v)->push_back(e);
        },
        &out);
    return out;
}

// Declared ahead because it and atom_difference call each other; the default path can be given
// only once, so the definition below omits it.
inline std::string dictionary_difference(dictionary *a, dictionary *b, const std::string &at = "");

// Returns false for an atom that is no text and leaves out as it was; a null symbol or null string
// text reads as "".
inline bool text_of(const atom &a, std::string *out)
{
    if (a.a_type == A_SYM) {
        *out = a.a_w.w_sym ? a.a_w.w_sym->s_name : "";
        return true;
    }
    if (atomisstring(const_cast<atom *>(&a))) {
        const char *t = string_getptr(reinterpret_cast<t_string *>(a.a_w.w_obj));
        *out = t ? t : "";
        return true;
    }
    return false;
}

inline std::string atom_difference(const atom &x, const atom &y, const std::string &at)
{
    std::string tx, ty;
    // Comes before the kind check, since a symbol and a string object of the same text have
    // different kinds.
    if (text_of(x, &tx) && text_of(y, &ty))
        return tx == ty ? "" : at + ": \"" + tx + "\" against \"" + ty + "\"";
    if (x.a_type != y.a_type)
        return at + ": kinds " + std::to_string(x.a_type) + " and " + std::to_string(y.a_type);
    switch (x.a_type) {
    case A_LONG:
        return x.a_w.w_long == y.a_w.w_long ? ""
                                            : at + ": " + std::to_string(x.a_w.w_long) +
                                                  " against " + std::to_string(y.a_w.w_long);
    case A_FLOAT:
        // NaN is unequal to itself, so two NaNs are matched by the second test.
        return x.a_w.w_float == y.a_w.w_float ||
                       (x.a_w.w_float != x.a_w.w_float && y.a_w.w_float != y.a_w.w_float)
                   ? ""
                   : at + ": " + std::to_string(x.a_w.w_float) + " against " +
                         std::to_string(y.a_w.w_float);
    case A_OBJ: {
        atom *px = const_cast<atom *>(&x), *py = const_cast<atom *>(&y);
        if (atomisdictionary(px) && atomisdictionary(py))
            return dictionary_difference(reinterpret_cast<dictionary *>(x.a_w.w_obj),
                                         reinterpret_cast<dictionary *>(y.a_w.w_obj), at);
        if (atomisatomarray(px) && atomisatomarray(py)) {
            t_atom_long nx = 0, ny = 0;
            atom *ax = nullptr, *ay = nullptr;
            atomarray_getatoms(reinterpret_cast<atomarray *>(x.a_w.w_obj), &nx, &ax);
            atomarray_getatoms(reinterpret_cast<atomarray *>(y.a_w.w_obj), &ny, &ay);
            // Equal lengths are settled first, so the loop can index both arrays by nx.
            if (nx != ny)
                return at + ": " + std::to_string(nx) + " values against " + std::to_string(ny);
            for (t_atom_long i = 0; i < nx; ++i) {
                std::string d = atom_difference(ax[i], ay[i], at + "[" + std::to_string(i) + "]");
                if (!d.empty())
                    return d;
            }
            return "";
        }
        // Any other pair of objects, such as a dictionary against an array, is equal only when
        // both are the same object.
        return x.a_w.w_obj == y.a_w.w_obj ? "" : at + ": different objects";
    }
    default:
        return "";
    }
}

inline std::string dictionary_difference(dictionary *a, dictionary *b, const std::string &at)
{
    std::vector<dictionary_entry *> ea = entries_of(a), eb = entries_of(b);
    // Runs to the longer length: with keys x, y against x, round 1 reports that only the first has
    // "y".
    for (size_t i = 0; i < ea.size() || i < eb.size(); ++i) {
        if (i >= ea.size())
            return at + ": only the second has \"" +
                   std::string(dictionary_entry_getkey(eb[i])->s_name) + "\"";
        if (i >= eb.size())
            return at + ": only the first has \"" +
                   std::string(dictionary_entry_getkey(ea[i])->s_name) + "\"";
        symbol *ka = dictionary_entry_getkey(ea[i]), *kb = dictionary_entry_getkey(eb[i]);
        // Compares symbol pointers, relying on one symbol per name.
        if (ka != kb)
            return at + ": key \"" + ka->s_name + "\" against \"" + kb->s_name + "\"";
        atom va, vb;
        dictionary_entry_getvalue(ea[i], &va);
        dictionary_entry_getvalue(eb[i], &vb);
        // Extends the path: element 2 under key "boxes" is reported at "/boxes[2]".
        std::string d = atom_difference(va, vb, at + "/" + ka->s_name);
        if (!d.empty())
            return d;
    }
    return "";
}

} // namespace tyxtest
