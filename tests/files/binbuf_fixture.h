// Shared by the binbuf, atombuf and binary-file tests: atoms as compact text
// for comparisons, binbufs made from and read back into atom lists, and a
// scratch folder with its path id.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "files/text/binbuf_internal.h"
#include "files_fixture.h"
#include "support/atoms.h"
#include "support/console.h"
#include "support/recorder.h"
#include "tyx/classes.h"
#include "tyx/path.h"

namespace binbuf_test {

using namespace tyxtest;

inline atom Dollar(t_atom_long n)
{
    atom a{};
    a.a_type = A_DOLLAR;
    a.a_w.w_long = n;
    return a;
}
inline atom DollSym(const char *s)
{
    atom a{};
    a.a_type = A_DOLLSYM;
    a.a_w.w_sym = gensym(s);
    return a;
}
// Only the type is set. The value stays zero from the initialiser, and show never reads it for
// A_SEMI or A_COMMA.
inline atom Sep(int type)
{
    atom a{};
    a.a_type = static_cast<int16_t>(type);
    return a;
}

// "L5", "F0.25", "Sname", ";", ",", "$3", "Dname", "O".
inline std::string show(const atom &a)
{
    char buf[64];
    switch (a.a_type) {
    case A_LONG:
        return std::string("L").append(std::to_string(a.a_w.w_long));
    case A_FLOAT:
        // Nine significant digits tell any two single-precision values apart, and %g drops
        // trailing zeros, so 0.25 comes out as F0.25.
        std::snprintf(buf, sizeof buf, "F%.9g", a.a_w.w_float);
        return buf;
    case A_SYM:
        return std::string("S") + a.a_w.w_sym->s_name;
    case A_SEMI:
        return ";";
    case A_COMMA:
        return ",";
    case A_DOLLAR:
        return std::string("$").append(std::to_string(a.a_w.w_long));
    case A_DOLLSYM:
        return std::string("D") + a.a_w.w_sym->s_name;
    case A_OBJ:
        return "O";
    default:
        // An unexpected type shows its number, so a failed comparison says what was found.
        return std::string("?").append(std::to_string(a.a_type));
    }
}
inline std::vector<std::string> show(const std::vector<atom> &av)
{
    std::vector<std::string> out;
    for (const atom &a : av)
        out.push_back(show(a));
    return out;
}

// Reads from the start: i and v are the cursor that binbuf_getatom carries from call to call, so
// both begin at zero and are left alone between calls. The first non-zero return ends the list.
inline std::vector<atom> contents(t_binbuf *b)
{
    std::vector<atom> out;
    t_atom_long i = 0, v = 0;
    atom a;
    while (!binbuf_getatom(b, &i, &v, &a))
        out.push_back(a);
    return out;
}

// A binbuf holding exactly these atoms (no conversion, no semicolon added).
inline t_binbuf *make_binbuf(const std::vector<atom> &av)
{
    t_binbuf *b = binbuf_new();
    tyx::files::binbuf_addatoms(b, static_cast<t_atom_long>(av.size()), av.data(), true, false);
    return b;
}

// The length comes from n, not from a terminator, and the bytes are copied out before the handle
// is freed. A failed conversion is recorded, but the function still returns a string.
inline std::string totext(t_binbuf *b)
{
    t_handle h = sysmem_newhandle(0);
    t_atom_long n = 0;
    EXPECT_EQ(binbuf_totext(b, h, &n), 0);
    std::string s(*h, static_cast<size_t>(n));
    sysmem_freehandle(h);
    return s;
}

// With append the text goes through binbuf_addtext into a new binbuf, otherwise through
// binbuf_text, so a test can compare the two routes. The binbuf is returned even when the call
// fails.
inline t_binbuf *fromtext(const std::string &text, bool append = false)
{
    t_binbuf *b = binbuf_new();
    t_handle h = sysmem_newhandle(static_cast<t_atom_long>(text.size()));
    if (!text.empty())
        std::memcpy(*h, text.data(), text.size());
    EXPECT_EQ(append ? binbuf_addtext(b, h, static_cast<t_atom_long>(text.size()))
                     : binbuf_text(b, h, static_cast<t_atom_long>(text.size())),
              0);
    sysmem_freehandle(h);
    return b;
}

class BinbufTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tyx_test_start();
        console_takerows();
        // The file has to exist before its path name is looked up: the lookup yields the folder's
        // id in path, and the file name part is not used.
        dir.write(".anchor", "");
        char name[TYX_FILENAME_CHARS];
        ASSERT_EQ(path_frompathname((dir / ".anchor").c_str(), &path, name), 0);
    }
    ScratchDir dir;
    int16_t path = 0;
};

} // namespace binbuf_test
