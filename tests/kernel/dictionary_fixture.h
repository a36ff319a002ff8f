// Shared by the dictionary, atom array and string tests: the kernel started,
// dictionaries freed when a test ends, and a few ways to look at values.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/containers/stringobject_internal.h"
#include "kernel/dictionaries/atomarray_internal.h"
#include "kernel/dictionaries/dictionary_internal.h"
#include "support/atoms.h"
#include "support/fixture.h"
#include "tyx/atoms.h"
#include "tyx/dictionary.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

namespace dicttest {

inline symbol *k(const char *s) { return gensym(s); }

// The keys of a dictionary in the order of storing.
inline std::vector<std::string> order(dictionary *d)
{
    std::vector<std::string> keys;
    dictionary_funall(
        d,
        [](dictionary_entry *e, void *p) {
            static_cast<std::vector<std::string> *>(p)->push_back(
                dictionary_entry_getkey(e)->s_name);
        },
        &keys);
    return keys;
}

// A dictionary that goes when the test ends.
struct Dict {
    dictionary *d;
    Dict() : d(dictionary_new()) {}
    ~Dict()
    {
        if (d)
            object_free(d);
    }
    operator dictionary *() const { return d; }
};

inline atomarray *array_of(std::initializer_list<atom> atoms)
{
    std::vector<atom> v(atoms);
    return atomarray_new(static_cast<t_atom_long>(v.size()), v.data());
}

class DictTest : public tyxtest::KernelTest {};

} // namespace dicttest
