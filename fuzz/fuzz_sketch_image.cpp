// Messages to two sketch_image objects with the numbers a plug-in may hand
// in: lines of "0|1 selector arguments...", where the word "other" stands
// for the other object, so that rectangle and channel copies, blends, alpha
// keying, flips, transposes, scaling and pixel access meet any position,
// size, amount and channel. Sizes above 256 are brought down to 256 here so
// that memory is not what an input measures. Nothing may touch memory
// outside its block, and each input's objects are freed with it.
// coverage: src/graphics/gl/copy.cpp
// coverage: src/graphics/gl/pixels.cpp
// coverage: src/graphics/gl/reshape.cpp
// coverage: src/graphics/sketch/sketch_image.cpp
// coverage: src/graphics/sketch/sketch_image_pixels.cpp
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "graphics/sketch/sketch_internal.h"
#include "tyx/atomarray.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/dispatch.h"
#include "tyx/typedcalls.h"

namespace {

constexpr int kMostLines = 64;
constexpr t_atom_long kMostSide = 256;

bool sizes(const char *sel) { return !std::strcmp(sel, "size") || !std::strcmp(sel, "scale"); }

void bound(atom &a)
{
    // A word that begins with digits reads as its number ("1000x" as 1000).
    if (a.a_type == A_SYM && atom_getlong(&a) > kMostSide)
        atom_setlong(&a, kMostSide);
    if (a.a_type == A_LONG && a.a_w.w_long > kMostSide)
        a.a_w.w_long = kMostSide;
    if (a.a_type == A_FLOAT && !(a.a_w.w_float <= kMostSide))
        a.a_w.w_float = kMostSide;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_start();
    sketch_init();
    if (size > 1 << 12)
        return 0;
    void *images[2] = {object_new_typed(gensym("nobox"), gensym("sketch_image"), 0, nullptr),
                       object_new_typed(gensym("nobox"), gensym("sketch_image"), 0, nullptr)};
    std::istringstream in(std::string(reinterpret_cast<const char *>(data), size));
    std::string line;
    for (int lines = 0; std::getline(in, line) && lines < kMostLines; lines++) {
        if (line.size() < 3 || (line[0] != '0' && line[0] != '1'))
            continue;
        void *x = images[line[0] - '0'], *other = images['1' - line[0]];
        t_atom_long n = 0;
        atom *av = nullptr;
        atom_setparse(&n, &av, line.c_str() + 1);
        if (n > 0 && av[0].a_type == A_SYM && std::strcmp(av[0].a_w.w_sym->s_name, "read") != 0) {
            const char *sel = av[0].a_w.w_sym->s_name;
            for (t_atom_long i = 1; i < n; i++) {
                if (av[i].a_type == A_SYM && !std::strcmp(av[i].a_w.w_sym->s_name, "other"))
                    atom_setobj(av + i, other);
                if (sizes(sel))
                    bound(av[i]);
            }
            atom rv{};
            if (!std::strcmp(sel, "size"))
                object_attr_setvalueof(x, av[0].a_w.w_sym, n - 1, av + 1);
            else
                object_method_typed(x, av[0].a_w.w_sym, n - 1, av + 1, &rv);
            if (void *result = atom_getobj(&rv))
                object_free(result);
        }
        if (av)
            sysmem_freeptr(av);
    }
    object_free(images[0]);
    object_free(images[1]);
    console_takerows();
    return 0;
}
