// Shared by the tests of the drawing objects: the system started with the
// software rasteriser pinned (so that pixels are the same on every
// machine), objects made by class name and driven by message, and the
// pixels of native images read back.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <vector>

#include "graphics/gl/context_internal.h"
#include "graphics/gl/glcalls_internal.h"
#include "graphics/gl/pixelops_internal.h"
#include "support/atoms.h"
#include "support/console.h"
#include "support/start.h"
#include "tyx/atomarray.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/dispatch.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

namespace sketchtest {

// A native image's pixel (x, y) as blue, green, red, alpha.
struct bgra {
    unsigned b, g, r, a;
    bool operator==(const bgra &o) const { return b == o.b && g == o.g && r == o.r && a == o.a; }
};
inline void PrintTo(const bgra &p, std::ostream *os)
{
    *os << "bgra(" << p.b << ", " << p.g << ", " << p.r << ", " << p.a << ")";
}

inline bgra pixel(t_sketch_native_image *im, int x, int y)
{
    const unsigned char *p = im->data + y * im->rowstride + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

inline void put(t_sketch_native_image *im, int x, int y, bgra c)
{
    unsigned char *p = im->data + y * im->rowstride + x * 4;
    p[0] = static_cast<unsigned char>(c.b);
    p[1] = static_cast<unsigned char>(c.g);
    p[2] = static_cast<unsigned char>(c.r);
    p[3] = static_cast<unsigned char>(c.a);
}

// An object of the class, made with the atoms as "nobox" makes it.
inline void *make(const char *cls, std::vector<atom> args = {})
{
    return object_new_typed(gensym("nobox"), gensym(cls), static_cast<t_atom_long>(args.size()),
                            args.empty() ? nullptr : args.data());
}

inline void send(void *x, const char *sel, std::vector<atom> args = {})
{
    object_method_typed(x, gensym(sel), static_cast<t_atom_long>(args.size()),
                        args.empty() ? nullptr : args.data(), nullptr);
}

inline void set(void *x, const char *attr, std::vector<atom> args)
{
    object_attr_setvalueof(x, gensym(attr), static_cast<t_atom_long>(args.size()), args.data());
}

// The floats of the atom array a message answers, the array freed.
inline std::vector<float> answer(void *x, const char *sel, std::vector<atom> args = {},
                                 t_max_err *err = nullptr)
{
    atom rv{};
    t_max_err e = object_method_typed(x, gensym(sel), static_cast<t_atom_long>(args.size()),
                                      args.empty() ? nullptr : args.data(), &rv);
    if (err)
        *err = e;
    std::vector<float> out;
    auto *a = reinterpret_cast<atomarray *>(atom_getobj(&rv));
    if (!a)
        return out;
    t_atom_long n = 0;
    atom *av = nullptr;
    atomarray_getatoms(a, &n, &av);
    for (t_atom_long i = 0; i < n; i++)
        out.push_back(atom_getfloat(av + i));
    object_free(a);
    return out;
}

inline t_sketch_native_image *native(void *x)
{
    return static_cast<t_sketch_native_image *>(object_method(x, gensym("getnative")));
}

class SketchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The software rasteriser that draws the same pixels everywhere.
        setenv("GALLIUM_DRIVER", "softpipe", 1);
        tyx_test_start();
        console_takerows();
    }
    void TearDown() override { sketch_gl_setcalls(nullptr); }
};

} // namespace sketchtest
