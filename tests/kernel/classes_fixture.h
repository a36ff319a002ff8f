// Shared by the class and dispatch tests: kernel start-up, instances of test
// classes, atoms, unique class names and the console rows posted meanwhile.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/consolecapture.h"
#include "support/start.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/hashtab.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

namespace classes_test {

inline void start() { tyx_test_start(); }

// A class name no other test in this process uses.
inline std::string unique_name(const std::string &stem)
{
    static int counter = 0;
    return stem + "_" + std::to_string(++counter);
}

inline object *make_instance(mclass *c) { return static_cast<object *>(object_alloc(c)); }

inline atom L(t_atom_long v)
{
    atom a{};
    a.a_type = A_LONG;
    a.a_w.w_long = v;
    return a;
}
inline atom F(float v)
{
    atom a{};
    a.a_type = A_FLOAT;
    a.a_w.w_float = v;
    return a;
}
inline atom S(const char *name)
{
    atom a{};
    a.a_type = A_SYM;
    a.a_w.w_sym = gensym(name);
    return a;
}
inline atom O(void *x)
{
    atom a{};
    a.a_type = A_OBJ;
    a.a_w.w_obj = static_cast<object *>(x);
    return a;
}

struct Row {
    int kind;
    std::string text;
    bool operator==(const Row &o) const { return kind == o.kind && text == o.text; }
};

inline void PrintTo(const Row &r, std::ostream *os) { *os << "{" << r.kind << ", \"" << r.text << "\"}"; }

// The rows posted since the last call, without the object column.
inline std::vector<Row> rows()
{
    std::vector<Row> out;
    for (const ConsoleRow &r : console_takerows())
        out.push_back({r.kind, r.text});
    return out;
}

enum { POST = 0, ERROR = 1, WARNING = 2, BUG = 3 };

} // namespace classes_test
