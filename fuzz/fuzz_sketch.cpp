// Message sequences to two sketches and a sketch_image, as a plug-in may send
// them: lines of "0|1 selector arguments...", where the word "other" stands
// for the other sketch and "image" for the sketch_image, so that GL
// commands, shapes, strokes, pixels, copies, textures and text meet any
// keyword, number and order. Sizes, slice counts, densities and widths
// above 64 are brought down to 64 here so that time is not what an input
// measures. Nothing may touch memory outside its block, no GL error may be
// left unread after a message outside an open primitive (each is reported
// on the console), and each input's objects are freed with it.
// coverage: src/graphics/sketch/sketch_glcommands.cpp
// coverage: src/graphics/sketch/sketch_glstate.cpp
// coverage: src/graphics/sketch/sketch_keywords.cpp
// coverage: src/graphics/sketch/sketch_pen.cpp
// coverage: src/graphics/sketch/sketch_solids.cpp
// coverage: src/graphics/sketch/sketch_strokes.cpp
// coverage: src/graphics/sketch/sketch_stroke_draw.cpp
// coverage: src/graphics/sketch/spline_curve.cpp
// coverage: src/graphics/sketch/sketch_pixels.cpp
// coverage: src/graphics/sketch/sketch_texture.cpp
// coverage: src/graphics/sketch/sketch_text.cpp
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include "fuzz_support.h"
#include "graphics/sketch/sketch_internal.h"
#include "graphics/text/faces_internal.h"
#include "tyx/atomarray.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/dispatch.h"
#include "tyx/typedcalls.h"

// The offscreen library keeps one framebuffer record per size it has seen
// for the rest of the process, which the leak checker would report.
extern "C" __attribute__((visibility("default"), used)) const char *__lsan_default_suppressions()
{
    return "leak:libOSMesa.so\n";
}

namespace {

constexpr int kMostLines = 64;
constexpr double kMost = 64;

// The messages whose numbers are sizes, counts or widths.
bool bounded(const char *sel)
{
    for (const char *s : {"size", "shapeslice", "strokeparam", "fontsize", "gllinewidth",
                          "glpointsize", "gllinestipple"})
        if (!std::strcmp(sel, s))
            return true;
    return false;
}

void bound(atom &a)
{
    if (a.a_type == A_LONG && (a.a_w.w_long > kMost || a.a_w.w_long < -kMost))
        a.a_w.w_long = a.a_w.w_long > 0 ? static_cast<t_atom_long>(kMost) : -1;
    if (a.a_type == A_FLOAT && !(a.a_w.w_float <= kMost && a.a_w.w_float >= -kMost))
        a.a_w.w_float = kMost;
}

// A GL error of the sketch's context that no message reported.
void check(t_sketch *x, const std::string &line)
{
    if (!x->context || x->primitive_open)
        return;
    sketch_enforcecontext(x);
    GLenum e = glGetError();
    if (e != GL_NO_ERROR) {
        std::fprintf(stderr, "GL error %#x left unreported after \"%s\"\n", e, line.c_str());
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_start();
    setenv("GALLIUM_DRIVER", "softpipe", 1);
    sketch_init();
    if (size > 1 << 12)
        return 0;
    atom small[2];
    atom_setlong(small, 16);
    atom_setlong(small + 1, 12);
    void *sketches[2] = {object_new_typed(gensym("nobox"), gensym("sketch"), 2, small),
                         object_new_typed(gensym("nobox"), gensym("sketch"), 2, small)};
    void *image = object_new_typed(gensym("nobox"), gensym("sketch_image"), 0, nullptr);
    std::istringstream in(std::string(reinterpret_cast<const char *>(data), size));
    std::string line;
    for (int lines = 0; std::getline(in, line) && lines < kMostLines; lines++) {
        if (line.size() < 3 || (line[0] != '0' && line[0] != '1'))
            continue;
        void *x = sketches[line[0] - '0'], *other = sketches['1' - line[0]];
        t_atom_long n = 0;
        atom *av = nullptr;
        atom_setparse(&n, &av, line.c_str() + 1);
        if (n > 0 && av[0].a_type == A_SYM) {
            const char *sel = av[0].a_w.w_sym->s_name;
            for (t_atom_long i = 1; i < n; i++) {
                if (av[i].a_type == A_SYM && !std::strcmp(av[i].a_w.w_sym->s_name, "other"))
                    atom_setobj(av + i, other);
                else if (av[i].a_type == A_SYM && !std::strcmp(av[i].a_w.w_sym->s_name, "image"))
                    atom_setobj(av + i, image);
                if (bounded(sel))
                    bound(av[i]);
            }
            atom rv{};
            if (!std::strcmp(sel, "size") || !std::strcmp(sel, "fsaa") ||
                !std::strcmp(sel, "depthbuffer") || !std::strcmp(sel, "quality") ||
                !std::strcmp(sel, "defaultmode"))
                object_attr_setvalueof(x, av[0].a_w.w_sym, n - 1, av + 1);
            else if (!std::strcmp(sel, "nofsaa"))
                object_method(x, av[0].a_w.w_sym, n > 1 ? atom_getlong(av + 1) : 0);
            else if (!std::strcmp(sel, "getnative") || !std::strcmp(sel, "getoffscreen"))
                object_method(x, av[0].a_w.w_sym);
            else
                object_method_typed(x, av[0].a_w.w_sym, n - 1, av + 1, &rv);
            if (void *result = atom_getobj(&rv))
                object_free(result);
            for (void *s : sketches)
                check(static_cast<t_sketch *>(s), line);
        }
        if (av)
            sysmem_freeptr(av);
    }
    object_free(sketches[0]);
    object_free(sketches[1]);
    object_free(image);
    // The faces and fontconfig's caches go with each input, as at shut-down:
    // what fontconfig keeps is freed only there.
    tyx::graphics::text::faces_putback();
    console_takerows();
    return 0;
}
