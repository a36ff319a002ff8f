// Strokes: the two renderer classes with their points and settings, and
// the stroke messages of a sketch (sketch_stroke_internal.h).
#include "graphics/sketch/sketch_stroke_internal.h"

#include <cstring>

#include "graphics/sketch/sketch_args_internal.h"
#include "graphics/sketch/sketch_internal.h"
#include "platform/putback.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/obex.h"
#include "tyx/post.h"

using namespace sketch_args;

namespace {

using A = t_atom_long;

// The renderer classes; the kernel frees classes at its shut-down, this
// record is put back with the drawing layer.
struct stroke_classes {
    mclass *line = nullptr, *basic = nullptr;
};
// Both pointers stay null until sketch_stroke_init fills them; until then stroke_new returns null
// and no stroke can be opened.
stroke_classes s_strokes;

// Shared constructor of both classes. The working point is set up with the defaults here and each
// strokepoint copies it, so a stroke that sends no settings is opaque black.
void *stroke_new(bool basic)
{
    mclass *c = basic ? s_strokes.basic : s_strokes.line;
    if (!c)
        return nullptr;
    auto *x = static_cast<t_sketch_stroke *>(object_alloc(c));
    if (!x)
        return nullptr;
    const int32_t dims = basic ? BASIC_DIMENSIONS : LINE_DIMENSIONS;
    x->basic = basic;
    x->segments = 20;
    x->flags = basic ? SKETCH_STROKE_OUTLINE : 0;
    x->curve = spline_curve_new(dims, 0);
    x->working = spline_curve_point_new(dims, nullptr);
    // object_free runs stroke_free, whose two free calls ignore null, so it does not matter which
    // of the allocations failed.
    if (!x->curve || !x->working) {
        object_free(x);
        return nullptr;
    }
    // A degree of -1 holds a dimension at the first point's value over the whole curve. Only the
    // position is splined from the start, as a cubic; colour, width and the rest join in through
    // interpolate.
    for (int32_t d = 0; d < dims; d++)
        x->curve->degrees[d] = -1;
    x->curve->degrees[0] = x->curve->degrees[1] = 3;
    double *w = x->working->coords;
    if (basic) {
        w[BASIC_A] = w[BASIC_OA] = 1;
        w[BASIC_W] = 0.001;
    } else {
        x->curve->degrees[LINE_Z] = 3;
        w[LINE_A] = 1;
    }
    return x;
}

void *stroke_line_new() { return stroke_new(false); }
void *stroke_basic2d_new() { return stroke_new(true); }

void stroke_free(t_sketch_stroke *x)
{
    spline_curve_free(x->curve);
    x->curve = nullptr;
    spline_curve_point_free(x->working);
    x->working = nullptr;
}

// Moves the working point and appends a copy of it. A missing coordinate falls back to the one in
// the working point, so it repeats the previous point's, or 0 at the first.
void stroke_point(t_sketch_stroke *x, symbol *, A argc, atom *argv)
{
    const int n = x->basic ? 2 : 3;
    double *w = x->working->coords;
    for (int i = 0; i < n; i++)
        w[i] = f(argc, argv, i, static_cast<float>(w[i]));
    // The copy takes all dimensions, not just the position, so the colour and width in force now
    // stay with this point when the working point changes later.
    t_spline_curve_point *p = spline_curve_point_new(x->curve->dimensions, x->working);
    if (!p)
        return;
    // The curve owns the point only once the append succeeds; until then it has to be freed here.
    if (spline_curve_append(x->curve, p) != 0) {
        spline_curve_point_free(p);
        return;
    }
    // Counted only after a successful append, because interpolate takes a count above 0 to mean
    // that the curve has a first point.
    x->points++;
}

// The dimensions from `first` on (count of them) take x's degree once
// points exist: the value set now is interpolated from the last point on.
void interpolate(t_sketch_stroke *x, int first, int count)
{
    // Before the first point a setting holds for the whole stroke, so the degree stays -1 and
    // evaluation reads the value from that point. Later settings need a real degree: red, two
    // points, blue, one point gives the control values red, red, blue, blended along the curve.
    if (x->points <= 0)
        return;
    for (int d = first; d < first + count; d++)
        x->curve->degrees[d] = x->curve->degrees[0];
}

// The values present from argument 1 on into the working point from `first`
// on; how many there were.
int values(t_sketch_stroke *x, A argc, atom *argv, int first, int most)
{
    int given = 0;
    // Argument 0 is the key, so the values begin at 1. "color 1 0 0" has argc 4, writes three
    // values and leaves the alpha as it was.
    for (int i = 0; i < most && i + 1 < argc; i++, given++)
        x->working->coords[first + i] = f(argc, argv, i + 1);
    return given;
}

// Settings change the working point, the degrees or the flags, never points already added. A key
// that is unknown, or that belongs only to the band renderer, is ignored on a line stroke.
void stroke_param(t_sketch_stroke *x, symbol *, A argc, atom *argv)
{
    symbol *key = sketch_args::s(argc, argv, 0);
    const char *k = key->s_name;
    double *w = x->working->coords;
    int32_t *deg = x->curve->degrees;
    if (!std::strcmp(k, "segments") || !std::strcmp(k, "slices")) {
        if (argc > 1) {
            t_atom_long v = l(argc, argv, 1);
            x->segments = static_cast<int32_t>(v > INT32_MAX ? INT32_MAX : v);
        }
        // Also catches zero and negative values, keeping the rule that segments is at least 1.
        if (x->segments <= 0)
            x->segments = 1;
    } else if (!std::strcmp(k, "order")) {
        // Without a value the present degree is kept. The result is held to 1..64, so "order 100"
        // gives 64 and "order 0" gives 1.
        t_atom_long n = l(argc, argv, 1, deg[0]);
        n = n <= 0 ? 1 : (n > SPLINE_CURVE_MAX_DEGREE ? SPLINE_CURVE_MAX_DEGREE : n);
        // Held dimensions are skipped, since a positive degree would start to interpolate them.
        // They pick up the new order later, because interpolate copies degrees[0].
        for (int32_t d = 0; d < x->curve->dimensions; d++)
            if (deg[d] > 0)
                deg[d] = static_cast<int32_t>(n);
    } else if (!std::strcmp(k, "color")) {
        const int first = x->basic ? BASIC_R : LINE_R;
        if (values(x, argc, argv, first, 4) > 0)
            interpolate(x, first, 4);
        // Until an outcolor arrives the outline takes the fill's colour, alpha included.
        if (x->basic && !(x->flags & SKETCH_STROKE_OUTCOLOR))
            for (int i = 0; i < 4; i++)
                w[BASIC_OR + i] = w[BASIC_R + i];
    } else if (!std::strcmp(k, "alpha")) {
        // The alpha is the fourth colour dimension: 2 + 3 = BASIC_A for the band, 3 + 3 = LINE_A
        // for the line. All four get the degree, so colour and alpha are splined together.
        const int first = x->basic ? BASIC_R : LINE_R;
        values(x, argc, argv, first + 3, 1);
        interpolate(x, first, 4);
    } else if (x->basic && !std::strcmp(k, "outcolor")) {
        // Set even when no values follow; from here on "color" leaves the outline alone.
        x->flags |= SKETCH_STROKE_OUTCOLOR;
        if (values(x, argc, argv, BASIC_OR, 4) > 0)
            interpolate(x, BASIC_OR, 4);
    } else if (x->basic && !std::strcmp(k, "scale")) {
        values(x, argc, argv, BASIC_W, 1);
        interpolate(x, BASIC_W, 1);
    } else if (x->basic && !std::strcmp(k, "texture")) {
        values(x, argc, argv, BASIC_T, 1);
        interpolate(x, BASIC_T, 1);
    } else if (x->basic && !std::strcmp(k, "outline")) {
        if (f(argc, argv, 1) != 0)
            x->flags |= SKETCH_STROKE_OUTLINE;
        else
            x->flags &= ~SKETCH_STROKE_OUTLINE;
    } else if (x->basic && !std::strcmp(k, "closed")) {
        // Two separate flags: the one on the curve makes spline_curve_evaluate return to the first
        // point, the other stays with the stroke. No message clears them.
        x->flags |= SKETCH_STROKE_CLOSED;
        x->curve->flags |= SPLINE_CURVE_CLOSED;
    }
}

void stroke_end(t_sketch_stroke *x)
{
    if (x->basic)
        sketch_stroke_basic2d_draw(x);
    else
        sketch_stroke_line_draw(x);
}

mclass *stroke_class(const char *name, method make)
{
    mclass *c = class_new(name, make, TYX_METHOD(stroke_free), sizeof(t_sketch_stroke), nullptr, 0);
    if (!c)
        return nullptr;
    // A_CANT methods are not type-checked and get their arguments exactly as object_method passes
    // them, so the signatures must match the calls in the sketch's messages below.
    class_addmethod(c, TYX_METHOD(stroke_point), "strokepoint", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(stroke_param), "strokeparam", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(stroke_end), "endstroke", A_CANT, 0);
    class_register(gensym("nobox"), c);
    return c;
}

// The sketch's messages.

void sketch_endstroke(t_sketch *x, symbol *s, A, atom *)
{
    if (!x->stroke)
        return;
    void *stroke = x->stroke;
    // Cleared before drawing, so during the draw the sketch has no open stroke and a nested
    // endstroke would return at once instead of freeing it twice.
    x->stroke = nullptr;
    // Without a context nothing is drawn, but the stroke is still freed below.
    if (x->context) {
        sketch_glend(x);
        object_method(stroke, gensym("endstroke"));
        sketch_command_done(x, s);
    }
    object_free(stroke);
}

void sketch_beginstroke(t_sketch *x, symbol *, A argc, atom *argv)
{
    // A stroke still open is drawn and freed first, as if endstroke had been sent; otherwise its
    // object would be lost when the pointer is overwritten.
    sketch_endstroke(x, gensym("endstroke"), 0, nullptr);
    // Every other name, or none, gives the line renderer.
    bool basic = sketch_args::s(argc, argv, 0) == gensym("basic2d");
    x->stroke =
        object_new(gensym("nobox"), gensym(basic ? "sketch_stroke_basic2d" : "sketch_stroke_line"));
}

void sketch_strokepoint(t_sketch *x, symbol *s, A argc, atom *argv)
{
    // With no stroke open, or when beginstroke could not make one, points and settings are dropped
    // silently.
    if (x->stroke)
        object_method(x->stroke, gensym("strokepoint"), s, argc, argv);
}

void sketch_strokeparam(t_sketch *x, symbol *s, A argc, atom *argv)
{
    if (x->stroke)
        object_method(x->stroke, gensym("strokeparam"), s, argc, argv);
}

} // namespace

void sketch_stroke_init(void)
{
    // Each class is made once; one that could not be made is tried again at the next call.
    if (!s_strokes.line)
        s_strokes.line = stroke_class("sketch_stroke_line", TYX_METHOD(stroke_line_new));
    if (!s_strokes.basic)
        s_strokes.basic = stroke_class("sketch_stroke_basic2d", TYX_METHOD(stroke_basic2d_new));
}

void sketch_addstrokemethods(mclass *c)
{
    class_addmethod(c, TYX_METHOD(sketch_beginstroke), "beginstroke", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(sketch_strokepoint), "strokepoint", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(sketch_strokeparam), "strokeparam", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(sketch_endstroke), "endstroke", A_GIMME, 0);
}

void sketch_stroke_putback() { tyx::putback(s_strokes); }
