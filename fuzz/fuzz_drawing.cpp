// Drawing calls with the numbers a plug-in or a message may hand in: a text
// of "op numbers..." steps run on a context over a small image surface, so
// that huge, tiny, negative and non-finite values reach paths, arcs, strokes,
// dashes, sources, groups and the fast figures; colours are read from the
// atoms that follow "color". Nothing may hang or touch memory outside its
// block, and every object made for an input is freed with it.
// coverage: src/graphics/paths/draw.cpp
// coverage: src/graphics/paths/shapes.cpp
// coverage: src/graphics/paths/fast.cpp
// coverage: src/graphics/sources/pattern.cpp
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "graphics/context/context_internal.h"
#include "graphics/objects/live_internal.h"
#include "graphics/paths/path_internal.h"
#include "tyx/atoms.h"
#include "tyx/jgraphics.h"
#include "tyx/jpath.h"
#include "tyx/jpattern.h"
#include "tyx/jrgba.h"
#include "tyx/jsurface.h"
#include "tyx/typedcalls.h"

namespace {

// A side of at most 15 pixels from any number (a cast of a large one to int
// would be undefined).
int side(double v)
{
    // The remainder keeps the fraction and stays below 16, so the cast drops to 0 to 15: -35.7
    // becomes 35.7, then 3.7, then 3. NaN and the infinities give 0, and so does anything under 1,
    // so surfaces with an empty side are asked for too.
    return std::isfinite(v) ? static_cast<int>(std::fmod(std::fabs(v), 16.0)) : 0;
}

// Any number as an int, for the enumerations' values, which the calls must
// take whatever they are (a cast of one outside int's range would be
// undefined).
int any_int(double v) { return std::isfinite(v) && std::fabs(v) < 2e9 ? static_cast<int>(v) : -1; }

constexpr int kMostSteps = 200;
// Counts "save" and "push" together over the whole input.
constexpr int kMostSaves = 32;

// The numbers after a step's name, 0 for those missing.
struct numbers {
    // Eight is the most that a step reads, and the caller's loop stops filling at eight. The zeros
    // matter because steps read their numbers without looking at count.
    double v[8] = {};
    long count = 0;
    // No range check: i must be 0 to 7, which the constant indexes in step() keep to.
    double operator[](int i) const { return v[i]; }
};

bool is_number(const atom &a) { return a.a_type == A_LONG || a.a_type == A_FLOAT; }

// Objects alive now, summed over every kind. The total means something only against an earlier
// one, as it also counts what existed before the input.
int live_total()
{
    int n = 0;
    for (int k = 0; k < tyx::graphics::kind_count; k++)
        n += tyx::graphics::live(static_cast<tyx::graphics::kind>(k));
    return n;
}

// Runs one step on g; a name that matches nothing does nothing. saves and kept are references
// because they carry over from step to step, and the caller frees the last kept path. argv holds
// the raw atoms after the name, which only "color" reads; the other steps use a.
void step(t_jgraphics *g, const char *op, const numbers &a, long argc, const atom *argv, int &saves,
          t_jpath *&kept)
{
    const auto is = [op](const char *name) { return std::strcmp(op, name) == 0; };
    if (is("move"))
        jgraphics_move_to(g, a[0], a[1]);
    else if (is("line"))
        jgraphics_line_to(g, a[0], a[1]);
    else if (is("curve"))
        jgraphics_curve_to(g, a[0], a[1], a[2], a[3], a[4], a[5]);
    else if (is("rmove"))
        jgraphics_rel_move_to(g, a[0], a[1]);
    else if (is("rline"))
        jgraphics_rel_line_to(g, a[0], a[1]);
    else if (is("rcurve"))
        jgraphics_rel_curve_to(g, a[0], a[1], a[2], a[3], a[4], a[5]);
    else if (is("arc"))
        jgraphics_arc(g, a[0], a[1], a[2], a[3], a[4]);
    else if (is("arcneg"))
        jgraphics_arc_negative(g, a[0], a[1], a[2], a[3], a[4]);
    else if (is("ovalarc"))
        jgraphics_ovalarc(g, a[0], a[1], a[2], a[3], a[4], a[5]);
    else if (is("rect"))
        jgraphics_rectangle(g, a[0], a[1], a[2], a[3]);
    else if (is("ellipse"))
        jgraphics_ellipse(g, a[0], a[1], a[2], a[3]);
    else if (is("oval"))
        jgraphics_oval(g, a[0], a[1], a[2], a[3]);
    else if (is("rounded"))
        jgraphics_rectangle_rounded(g, a[0], a[1], a[2], a[3], a[4], a[5]);
    else if (is("corners"))
        jgraphics_path_roundcorners(g, a[0]);
    else if (is("close"))
        jgraphics_close_path(g);
    else if (is("new"))
        jgraphics_new_path(g);
    else if (is("copy")) {
        // The path from an earlier "copy" goes first, or it would outlive the input and trip the
        // live count. It is null on the first "copy", and "append" also passes null when nothing
        // has been copied yet.
        jgraphics_path_destroy(kept);
        kept = jgraphics_copy_path(g);
    } else if (is("append"))
        jgraphics_append_path(g, kept);
    else if (is("fill"))
        a[0] != 0 ? jgraphics_fill_preserve(g) : jgraphics_fill(g);
    else if (is("stroke"))
        a[0] != 0 ? jgraphics_stroke_preserve(g) : jgraphics_stroke(g);
    else if (is("paint"))
        a.count ? jgraphics_paint_with_alpha(g, a[0]) : jgraphics_paint(g);
    else if (is("query")) {
        // The answers are thrown away; only the calls themselves are exercised. x and y are
        // converted in place, so the second conversion starts from the result of the first.
        double x1, y1, x2, y2, x = a[0], y = a[1];
        jgraphics_in_fill(g, a[0], a[1]);
        jgraphics_path_intersects_line(g, a[0], a[1], a[2], a[3]);
        jgraphics_fill_extents(g, &x1, &y1, &x2, &y2);
        jgraphics_get_current_point(g, &x1, &y1);
        jgraphics_user_to_device(g, &x, &y);
        jgraphics_device_to_user(g, &x, &y);
        jgraphics_ptinroundedrect({a[0], a[1]}, {a[2], a[3], a[4], a[5]}, a[6], a[7]);
    } else if (is("translate"))
        jgraphics_translate(g, a[0], a[1]);
    else if (is("scale"))
        jgraphics_scale(g, a[0], a[1]);
    else if (is("rotate"))
        jgraphics_rotate(g, a[0]);
    else if (is("matrix")) {
        t_jmatrix m = {a[0], a[1], a[2], a[3], a[4], a[5]};
        // The seventh number chooses: "matrix 1 0 0 1 5 5" leaves it 0 and is combined with the
        // current matrix, while a nonzero one added at the end replaces that matrix.
        a[6] != 0 ? jgraphics_set_matrix(g, &m) : jgraphics_transform(g, &m);
    } else if (is("identity"))
        jgraphics_identity_matrix(g);
    else if (is("width"))
        jgraphics_set_line_width(g, a[0]);
    else if (is("cap"))
        jgraphics_set_line_cap(g, static_cast<t_jgraphics_line_cap>(any_int(a[0])));
    else if (is("join"))
        jgraphics_set_line_join(g, static_cast<t_jgraphics_line_join>(any_int(a[0])));
    else if (is("rule"))
        jgraphics_set_fill_rule(g, static_cast<t_jgraphics_fill_rule>(any_int(a[0])));
    else if (is("dash"))
        jgraphics_set_dash(g, a.v, static_cast<int>(a.count), 0);
    else if (is("save")) {
        // "restore" and "pop" don't lower saves, so this limits the total made by an input, not
        // the depth. Those two are not limited at all and may come with nothing saved.
        if (saves < kMostSaves) {
            jgraphics_save(g);
            saves++;
        }
    } else if (is("restore"))
        jgraphics_restore(g);
    else if (is("push")) {
        if (saves < kMostSaves) {
            jgraphics_push_group(g);
            saves++;
        }
    } else if (is("pop"))
        jgraphics_pop_group_to_source(g);
    else if (is("rgba"))
        jgraphics_set_source_rgba(g, a[0], a[1], a[2], a[3]);
    else if (is("color")) {
        // Starts as opaque black, so c has a defined value even when no atoms follow the name.
        t_jrgba c = {0, 0, 0, 1};
        atoms_to_jrgba(argc, argv, &c);
        jgraphics_set_source_jrgba(g, &c);
    } else if (is("tint")) {
        jgraphics_scale_source_rgba(g, a[0], a[1], a[2], a[3]);
        jgraphics_translate_source_rgba(g, a[4], a[5], a[6], a[7]);
    } else if (is("linear") || is("radial")) {
        t_jpattern *p = is("linear")
                            ? jgraphics_pattern_create_linear(a[0], a[1], a[2], a[3])
                            : jgraphics_pattern_create_radial(a[0], a[1], a[2], a[3], a[4], a[5]);
        // The stop offsets are the seventh and eighth numbers for both shapes, so "linear" skips
        // the fifth and sixth: "linear 0 0 48 0 9 9 0 1" puts red at 0 and half-clear blue at 1.
        jgraphics_pattern_add_color_stop_rgba(p, a[6], 1, 0, 0, 1);
        jgraphics_pattern_add_color_stop_rgba(p, a[7], 0, 0, 1, 0.5);
        jgraphics_set_source(g, p);
        jgraphics_pattern_destroy(p);
    } else if (is("image")) {
        t_jsurface *s =
            jgraphics_image_surface_create(JGRAPHICS_FORMAT_ARGB32, side(a[0]), side(a[1]));
        t_jpattern *p = jgraphics_pattern_create_for_surface(s);
        t_jmatrix m = {a[2], a[3], a[4], a[5], a[6], a[7]};
        jgraphics_pattern_set_matrix(p, &m);
        jgraphics_set_source(g, p);
        // Both holds are given up here while the pattern may still be the context's source, so
        // later steps paint from objects this code no longer holds.
        jgraphics_pattern_destroy(p);
        jgraphics_surface_destroy(s);
    } else if (is("fastrect"))
        jgraphics_rectangle_fill_fast(g, a[0], a[1], a[2], a[3]);
    else if (is("fastframe"))
        jgraphics_rectangle_draw_fast(g, a[0], a[1], a[2], a[3], a[4]);
    else if (is("fastline"))
        jgraphics_line_draw_fast(g, a[0], a[1], a[2], a[3], a[4]);
    else if (is("hatch")) {
        t_rect r = {a[1], a[2], a[3], a[4]};
        jgraphics_diagonal_line_fill(g, a[0], &r);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_start();
    if (size > 1 << 12)
        return 0;
    // The copy supplies the ending zero that data lacks. Parsing stops at the first zero byte, so
    // anything after one is ignored.
    std::string text(reinterpret_cast<const char *>(data), size);
    t_atom_long n = 0;
    atom *av = nullptr;
    atom_setparse(&n, &av, text.c_str());
    // Taken before the surface and context are made, so they must be gone again at the end as
    // well.
    const int before = live_total();
    t_jsurface *surface = jgraphics_image_surface_create(JGRAPHICS_FORMAT_ARGB32, 48, 48);
    t_jgraphics *g = jgraphics_create(surface);
    t_jpath *kept = nullptr;
    int saves = 0, steps = 0;
    // There is no increment here: each pass moves i on itself, past a stray atom or past a name
    // and its numbers.
    for (t_atom_long i = 0; i < n && steps < kMostSteps;) {
        // Passes over atoms before the first name, and those left when a step has more than eight
        // numbers.
        if (av[i].a_type != A_SYM) {
            i++;
            continue;
        }
        const char *op = av[i].a_w.w_sym->s_name;
        t_atom_long first = ++i;
        numbers a;
        while (i < n && av[i].a_type != A_SYM && a.count < 8) {
            if (is_number(av[i]))
                a.v[a.count++] = atom_getfloat(&av[i]);
            i++;
        }
        step(g, op, a, i - first, av + first, saves, kept);
        steps++;
    }
    // kept is null if no "copy" ran. The context goes before the surface it draws on, and all
    // three must be released before the count below.
    jgraphics_path_destroy(kept);
    jgraphics_destroy(g);
    jgraphics_surface_destroy(surface);
    if (live_total() != before)
        __builtin_trap(); // something made for this input outlived it
    if (av)
        sysmem_freeptr(av);
    console_takerows();
    return 0;
}
