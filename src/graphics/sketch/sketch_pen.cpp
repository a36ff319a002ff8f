// The pen of a sketch, the shape settings, and the flat figures drawn from
// points in world coordinates: points, lines, triangles and quadrilaterals
// (each of these moves the pen to its last point).
#include <cmath>

#include "graphics/gl/glcalls_internal.h"
#include "graphics/sketch/sketch_args_internal.h"
#include "graphics/sketch/sketch_internal.h"
#include "graphics/sketch/sketch_keywords_internal.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"

using namespace sketch_args;

namespace {

using A = t_atom_long;

// A point or a direction in world coordinates, held by value so that figures can copy the pen
// before they move it.
struct pt {
    float v[3];
};

// The index counts atoms, not points: the second point of a message starts at 3, the third at 6
// and the fourth at 9.
pt point_at(A argc, atom *argv, A index)
{
    return {{f(argc, argv, index), f(argc, argv, index + 1), f(argc, argv, index + 2)}};
}

void set_pen(t_sketch *x, const pt &p)
{
    for (int i = 0; i < 3; i++)
        x->pen[i] = p.v[i];
}

// (Q - P) x (R - Q), of unit length unless it is zero.
pt normal_of(const pt &p, const pt &q, const pt &r)
{
    // The edges are taken in drawing order, so swapping two arguments can flip the normal. For P
    // (0,1,0), Q (0,0,0), R (1,0,0) the edges are (0,-1,0) and (1,0,0), and the product is
    // (0,0,1).
    float a[3], b[3];
    for (int i = 0; i < 3; i++) {
        a[i] = q.v[i] - p.v[i];
        b[i] = r.v[i] - q.v[i];
    }
    pt n{{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]}};
    float len = std::sqrt(n.v[0] * n.v[0] + n.v[1] * n.v[1] + n.v[2] * n.v[2]);
    // Coinciding or collinear points give length 0; the test avoids dividing by it and the zero
    // vector is returned.
    if (len > 0)
        for (float &c : n.v)
            c /= len;
    return n;
}

void vertex(const pt &p) { sketch_gl().Vertex3f(p.v[0], p.v[1], p.v[2]); }
// Sets GL's current normal, which applies to the vertices that follow and stays in force after the
// figure ends. It must therefore come before the vertex it belongs to.
void normal(const pt &n) { sketch_gl().Normal3f(n.v[0], n.v[1], n.v[2]); }

void sketch_moveto(t_sketch *x, symbol *, A argc, atom *argv)
{
    set_pen(x, point_at(argc, argv, 0));
}

void sketch_move(t_sketch *x, symbol *, A argc, atom *argv)
{
    for (int i = 0; i < 3; i++)
        x->pen[i] += f(argc, argv, i);
}

void sketch_shapeorient(t_sketch *x, symbol *, A argc, atom *argv)
{
    for (int i = 0; i < 3; i++)
        x->orientation[i] = f(argc, argv, i);
}

void sketch_shapeslice(t_sketch *x, symbol *, A argc, atom *argv)
{
    // Clamps before narrowing, so a 64-bit count such as 3000000000 becomes 2147483647 instead of
    // wrapping to a negative number.
    auto count = [](t_atom_long v) {
        return static_cast<int32_t>(v < INT32_MIN ? INT32_MIN : (v > INT32_MAX ? INT32_MAX : v));
    };
    x->slices[0] = count(l(argc, argv, 0));
    // A single argument sets both counts: "shapeslice 20" stores 20 and 20.
    x->slices[1] = argc > 1 ? count(l(argc, argv, 1)) : x->slices[0];
}

void sketch_shapeprim(t_sketch *x, symbol *, A argc, atom *argv)
{
    x->shapeprim = static_cast<int32_t>(sketch_kw_shapeprim(at(argc, argv, 0)));
}

// Every figure first closes an open primitive; without a context nothing
// is drawn and the pen stays.
bool figure_ready(t_sketch *x)
{
    if (!x->context)
        return false;
    // GL refuses a Begin inside another Begin, so the user's open primitive has to end before the
    // figure starts its own. The figures call Begin and End directly and do not touch
    // primitive_open.
    sketch_glend(x);
    return true;
}

void segment(t_sketch *x, const pt &a, const pt &b)
{
    const sketch_gl_calls &gl = sketch_gl();
    gl.Begin(GL_LINES);
    vertex(a);
    vertex(b);
    gl.End();
    set_pen(x, b);
}

void sketch_point(t_sketch *x, symbol *, A argc, atom *argv)
{
    if (!figure_ready(x))
        return;
    pt p = point_at(argc, argv, 0);
    sketch_gl().Begin(GL_POINTS);
    vertex(p);
    sketch_gl().End();
    set_pen(x, p);
}

void sketch_line(t_sketch *x, symbol *, A argc, atom *argv)
{
    if (!figure_ready(x))
        return;
    pt from{{x->pen[0], x->pen[1], x->pen[2]}}, d = point_at(argc, argv, 0);
    pt to{{from.v[0] + d.v[0], from.v[1] + d.v[1], from.v[2] + d.v[2]}};
    segment(x, from, to);
}

void sketch_lineto(t_sketch *x, symbol *, A argc, atom *argv)
{
    if (!figure_ready(x))
        return;
    segment(x, pt{{x->pen[0], x->pen[1], x->pen[2]}}, point_at(argc, argv, 0));
}

void sketch_linesegment(t_sketch *x, symbol *, A argc, atom *argv)
{
    if (!figure_ready(x))
        return;
    // Both ends come from the message; the old pen position plays no part, but the pen still moves
    // to the second point.
    segment(x, point_at(argc, argv, 0), point_at(argc, argv, 3));
}

void triangle(t_sketch *x, A argc, atom *argv, GLenum mode)
{
    if (!figure_ready(x))
        return;
    pt p[3] = {point_at(argc, argv, 0), point_at(argc, argv, 3), point_at(argc, argv, 6)};
    const sketch_gl_calls &gl = sketch_gl();
    gl.Begin(mode);
    // One normal serves all three vertices. Starting from the last point gives the same direction
    // as p0, p1, p2 in order: counter-clockwise corners in the xy plane yield +z.
    normal(normal_of(p[2], p[0], p[1]));
    for (const pt &q : p)
        vertex(q);
    gl.End();
    set_pen(x, p[2]);
}

void quadrilateral(t_sketch *x, A argc, atom *argv, GLenum mode)
{
    if (!figure_ready(x))
        return;
    pt p[4] = {point_at(argc, argv, 0), point_at(argc, argv, 3), point_at(argc, argv, 6),
               point_at(argc, argv, 9)};
    const sketch_gl_calls &gl = sketch_gl();
    gl.Begin(mode);
    for (int i = 0; i < 4; i++) {
        // Each corner gets its own normal from its two neighbours, since four points need not lie
        // in one plane. Adding 3 steps back by one without a negative index: corner 0 uses points
        // 3, 0, 1 and corner 3 uses 2, 3, 0.
        normal(normal_of(p[(i + 3) % 4], p[i], p[(i + 1) % 4]));
        vertex(p[i]);
    }
    gl.End();
    set_pen(x, p[3]);
}

void sketch_tri(t_sketch *x, symbol *, A argc, atom *argv)
{
    triangle(x, argc, argv, GL_TRIANGLES);
}
void sketch_frametri(t_sketch *x, symbol *, A argc, atom *argv)
{
    // A line loop draws the closing edge from the last vertex to the first itself, so the frame
    // needs no repeated point.
    triangle(x, argc, argv, GL_LINE_LOOP);
}
void sketch_quad(t_sketch *x, symbol *, A argc, atom *argv)
{
    quadrilateral(x, argc, argv, GL_QUADS);
}
void sketch_framequad(t_sketch *x, symbol *, A argc, atom *argv)
{
    quadrilateral(x, argc, argv, GL_LINE_LOOP);
}

} // namespace

void sketch_addpenmethods(mclass *c)
{
    // All entries are registered with A_GIMME, so a new handler must take the same parameters as
    // the others: sketch, symbol, argument count and atoms.
    struct {
        method m;
        const char *name;
    } const methods[] = {
        {TYX_METHOD(sketch_moveto), "moveto"},
        {TYX_METHOD(sketch_move), "move"},
        {TYX_METHOD(sketch_shapeorient), "shapeorient"},
        {TYX_METHOD(sketch_shapeslice), "shapeslice"},
        {TYX_METHOD(sketch_shapeprim), "shapeprim"},
        {TYX_METHOD(sketch_point), "point"},
        {TYX_METHOD(sketch_line), "line"},
        {TYX_METHOD(sketch_lineto), "lineto"},
        {TYX_METHOD(sketch_linesegment), "linesegment"},
        {TYX_METHOD(sketch_tri), "tri"},
        {TYX_METHOD(sketch_frametri), "frametri"},
        {TYX_METHOD(sketch_quad), "quad"},
        {TYX_METHOD(sketch_framequad), "framequad"},
    };
    for (const auto &m : methods)
        class_addmethod(c, m.m, m.name, A_GIMME, 0);
}
