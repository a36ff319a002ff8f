// Messages to the message-driven drawing front ends with the numbers a
// plug-in or a patcher may send: lines of "m selector arguments..." go to an
// mgraphics object, "t selector arguments..." to a graphics demonstration
// box in a patcher. Three words act on the harness instead: "m context"
// gives the mgraphics object a new context over a small image surface,
// "m drop" destroys that context (the object must then refuse it), and
// "t paint" paints the box through a view whose context is a small image
// surface. Sizes and box rectangles are brought down to 256 here so that
// memory is not what an input measures. Nothing may touch memory outside
// its block, hang, or keep anything after its input (the scroll sample's
// picture, kept until shut-down, is put back after each).
// coverage: src/graphics/frontends/mgraphics.cpp
// coverage: src/boxes/tester/jgraphics_tester.cpp
// coverage: src/boxes/tester/samples.cpp
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>

#include "boxes/putback.h"
#include "fuzz_world.h"
#include "graphics/objects/live_internal.h"
#include "patcher/jpatcher_internal.h"
#include "patcher/patcher_hooks.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/dictionary.h"
#include "tyx/dispatch.h"
#include "tyx/jgraphics.h"
#include "tyx/jsurface.h"
#include "tyx/typedcalls.h"

namespace {

constexpr int kMostLines = 48;
constexpr int kMostPaints = 4;
constexpr double kMostSide = 256;

t_jgraphics *s_view_context = nullptr;

t_jgraphics *view_context(object *) { return s_view_context; }

// Numbers of sizes and rectangles kept to kMostSide on either side.
void bound(atom &a)
{
    if (a.a_type == A_LONG && (a.a_w.w_long > kMostSide || a.a_w.w_long < -kMostSide))
        a.a_w.w_long = a.a_w.w_long > 0 ? t_atom_long(kMostSide) : -t_atom_long(kMostSide);
    if (a.a_type == A_FLOAT && !(a.a_w.w_float <= kMostSide && a.a_w.w_float >= -kMostSide))
        a.a_w.w_float = float(kMostSide);
}

bool is(const atom &a, const char *word)
{
    return a.a_type == A_SYM && std::strcmp(a.a_w.w_sym->s_name, word) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_start_world();
    if (size > 1 << 12)
        return 0;
    tyx::patcher::set_view_jgraphics(view_context);
    void *mg = object_new_typed(gensym("nobox"), gensym("mgraphics"), 0, nullptr);
    dictionary *pd = dictionary_new();
    atom a;
    atom_setobj(&a, pd);
    auto *patcher =
        static_cast<t_jpatcher *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 1, &a));
    object_free(pd);
    void *box = nullptr;
    if (patcher) {
        dictionary *bd = dictionary_sprintf("@tyxclass jgraphics_tester @patching_rect 0 0 32 32");
        atom b, made{};
        atom_setobj(&b, bd);
        jpatcher_newobject(patcher, gensym("newobject"), 1, &b, &made);
        object_free(bd);
        box = atom_getobj(&made);
    }
    t_jsurface *surface = jgraphics_image_surface_create(JGRAPHICS_FORMAT_ARGB32, 32, 32);
    t_jgraphics *g = nullptr;
    int paints = 0;
    std::istringstream in(std::string(reinterpret_cast<const char *>(data), size));
    std::string line;
    for (int lines = 0; std::getline(in, line) && lines < kMostLines; lines++) {
        if (line.size() < 3 || (line[0] != 'm' && line[0] != 't'))
            continue;
        void *x = line[0] == 'm' ? mg : box;
        t_atom_long n = 0;
        atom *av = nullptr;
        atom_setparse(&n, &av, line.c_str() + 1);
        if (x && n > 0 && av[0].a_type == A_SYM) {
            symbol *sel = av[0].a_w.w_sym;
            // Reading files belongs to the image harnesses.
            const bool skip = is(av[0], "read") || is(av[0], "paint") || is(av[0], "mouseenter");
            for (t_atom_long i = 1; i < n; i++)
                if (is(av[0], "size") || is(av[0], "patching_rect") ||
                    is(av[0], "presentation_rect"))
                    bound(av[i]);
            if (x == mg && is(av[0], "context")) {
                jgraphics_destroy(g);
                g = jgraphics_create(surface);
                atom c;
                atom_setobj(&c, g);
                object_attr_setvalueof(mg, gensym("jgraphics"), 1, &c);
            } else if (x == mg && is(av[0], "drop")) {
                jgraphics_destroy(g);
                g = nullptr;
            } else if (x == box && is(av[0], "paint") && paints < kMostPaints) {
                paints++;
                s_view_context = jgraphics_create(surface);
                object_method(box, gensym("paint"), mg);
                jgraphics_destroy(s_view_context);
                s_view_context = nullptr;
            } else if (!skip) {
                atom rv{};
                if (x == mg &&
                    (is(av[0], "size") || is(av[0], "relative_coords") || is(av[0], "autofill")))
                    object_attr_setvalueof(mg, sel, n - 1, av + 1);
                else
                    object_method_typed(x, sel, n - 1, av + 1, &rv);
                if (rv.a_type == A_OBJ && rv.a_w.w_obj)
                    object_free(rv.a_w.w_obj);
            }
        }
        if (av)
            sysmem_freeptr(av);
    }
    jgraphics_destroy(g);
    jgraphics_surface_destroy(surface);
    if (patcher)
        object_free(patcher);
    object_free(mg);
    tyx::patcher::set_view_jgraphics(nullptr);
    // The scroll sample keeps its picture until the system shuts down; an
    // input must leave nothing behind.
    tester_samples_putback();
    console_takerows();
    return 0;
}
