// The solid shapes of a sketch: drawn around the pen, turned by the shape
// orientation, tessellated by the slice counts and built of strips of the
// shape primitive. Every vertex is preceded by its normal and texture
// coordinate (the flat discs send no texture coordinates).
#include <cmath>
#include <cstdint>

#include "graphics/gl/glcalls_internal.h"
#include "graphics/sketch/sketch_args_internal.h"
#include "graphics/sketch/sketch_internal.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/post.h"

using namespace sketch_args;

namespace {

using A = t_atom_long;

constexpr double k_pi = 3.14159265358979323846;
// The most vertices one shape may send; a tessellation past it is refused
// (it would hold the caller for minutes).
constexpr int64_t k_most_vertices = 1 << 21;

double rad(double deg) { return deg * k_pi / 180.0; }

// i / n, 0 for a count of 0 or less.
double frac(int64_t i, int64_t n) { return n > 0 ? static_cast<double>(i) / n : 0.0; }

// The angle of step i of a sweep from a to b in n steps.
double sweep(double a, double b, int64_t i, int64_t n)
{
    // Step n lands on b: from 0 to 360 degrees in 4 steps, step 1 is 90 and step 4 is 360. A count
    // of 0 or less stays at a.
    return n > 0 ? a + static_cast<double>(i) * (b - a) / n : a;
}

// Vertex3f comes last because GL gives each vertex the normal and texture coordinate current at
// that moment.
void nv(double nx, double ny, double nz, double s, double t, double x, double y, double z)
{
    const sketch_gl_calls &gl = sketch_gl();
    gl.Normal3f(static_cast<float>(nx), static_cast<float>(ny), static_cast<float>(nz));
    gl.TexCoord2f(static_cast<float>(s), static_cast<float>(t));
    gl.Vertex3f(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
}

// Closes an open primitive and places the shape's frame at the pen, turned
// by the orientation; false (with a console error when the slices are too
// many) when nothing is to be drawn.
bool shape_begin(t_sketch *x, symbol *s, int64_t vertices)
{
    if (!x->context)
        return false;
    // The limit itself still passes. A grid of 1023 by 1023 slices needs 2095104 vertices and is
    // drawn; 1024 by 1024 needs 2099200 and is refused, before any GL call.
    if (vertices > k_most_vertices) {
        error("sketch: %s: %d by %d slices are too many to draw", s->s_name, x->slices[0],
              x->slices[1]);
        return false;
    }
    // GL accepts neither the stack queries nor the push inside an open primitive, so it is closed
    // before them.
    sketch_glend(x);
    const sketch_gl_calls &gl = sketch_gl();
    gl.MatrixMode(GL_MODELVIEW);
    // The shape's frame goes on the modelview stack, which the caller may
    // have filled: GL would drop the push and the pop would take theirs.
    GLint depth = 0, most = 0;
    gl.GetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    gl.GetIntegerv(GL_MAX_MODELVIEW_STACK_DEPTH, &most);
    if (depth >= most) {
        error("sketch: %s: the modelview matrix stack is full", s->s_name);
        return false;
    }
    gl.PushMatrix();
    // Each call multiplies on the right, so a vertex meets them in reverse: it is turned about z,
    // then y, then x, all around the shape's own origin, and moved to the pen last. Translating
    // after the rotations would swing the shape around the pen.
    gl.Translatef(x->pen[0], x->pen[1], x->pen[2]);
    gl.Rotatef(x->orientation[0], 1, 0, 0);
    gl.Rotatef(x->orientation[1], 0, 1, 0);
    gl.Rotatef(x->orientation[2], 0, 0, 1);
    return true;
}

// Pairs with a shape_begin that returned true; after a false one there is no pushed matrix and the
// pop would take the caller's. The matrix mode is set again so that the pop surely works on the
// modelview stack.
void shape_end(t_sketch *x, symbol *s)
{
    sketch_gl().MatrixMode(GL_MODELVIEW);
    sketch_gl().PopMatrix();
    sketch_command_done(x, s);
}

// Keeps negative slice counts out of the vertex totals, where two negative factors could multiply
// to a positive number.
int64_t count(int32_t n) { return n > 0 ? n : 0; }

// Vertices of a grid of strips: rows strips of (columns + 1) pairs.
int64_t grid(int64_t rows, int64_t columns) { return rows * (columns + 1) * 2; }

// Shared by circles and ellipses, filled or framed, with angles in degrees. The frame is an open
// line strip, so a partial arc is not closed by a chord; a full turn closes because its last point
// falls on its first.
void disc(t_sketch *x, symbol *s, double rx, double ry, double a0, double a1, bool filled)
{
    const int64_t n = x->slices[0];
    // Counted for the filled form: the centre and n + 1 rim points, so 20 slices make 22. The
    // frame sends one fewer.
    if (!shape_begin(x, s, count(x->slices[0]) + 2))
        return;
    const sketch_gl_calls &gl = sketch_gl();
    gl.Begin(filled ? GL_TRIANGLE_FAN : GL_LINE_STRIP);
    // The fan's first vertex is the centre that all its triangles share, so it has to be sent
    // before the rim.
    if (filled) {
        gl.Normal3f(0, 0, 1);
        gl.Vertex3f(0, 0, 0);
    }
    for (int64_t i = 0; i <= n; i++) {
        double t = sweep(rad(a0), rad(a1), i, n);
        gl.Normal3f(0, 0, 1);
        // The angle is the parameter of the ellipse, not the direction seen from its centre: with
        // rx 2 and ry 1, 45 degrees gives (1.41, 0.71), which lies about 27 degrees up.
        gl.Vertex3f(static_cast<float>(rx * std::cos(t)), static_cast<float>(ry * std::sin(t)), 0);
    }
    gl.End();
    shape_end(x, s);
}

void sketch_circle(t_sketch *x, symbol *s, A argc, atom *argv)
{
    double r = d(argc, argv, 0, 1);
    disc(x, s, r, r, d(argc, argv, 1, 0), d(argc, argv, 2, 360), true);
}

void sketch_framecircle(t_sketch *x, symbol *s, A argc, atom *argv)
{
    double r = d(argc, argv, 0, 1);
    disc(x, s, r, r, d(argc, argv, 1, 0), d(argc, argv, 2, 360), false);
}

void sketch_ellipse(t_sketch *x, symbol *s, A argc, atom *argv)
{
    double rx = d(argc, argv, 0, 1);
    disc(x, s, rx, d(argc, argv, 1, rx), d(argc, argv, 2, 0), d(argc, argv, 3, 360), true);
}

void sketch_frameellipse(t_sketch *x, symbol *s, A argc, atom *argv)
{
    double rx = d(argc, argv, 0, 1);
    disc(x, s, rx, d(argc, argv, 1, rx), d(argc, argv, 2, 0), d(argc, argv, 3, 360), false);
}

// Longitude turns around the z axis over slices[0]; latitude is measured from the +z pole over
// slices[1], so 0 is (0, 0, r), 90 the equator and 180 the opposite pole.
void sketch_sphere(t_sketch *x, symbol *s, A argc, atom *argv)
{
    double r = d(argc, argv, 0, 1);
    double lo0 = rad(d(argc, argv, 1, 0)), lo1 = rad(d(argc, argv, 2, 360));
    double la0 = rad(d(argc, argv, 3, 0)), la1 = rad(d(argc, argv, 4, 180));
    const int64_t n = x->slices[0], m = x->slices[1];
    if (!shape_begin(x, s, grid(count(x->slices[1]), count(x->slices[0]))))
        return;
    const sketch_gl_calls &gl = sketch_gl();
    // With slices[1] at 0 or less no strip is sent, but the frame pushed by shape_begin must still
    // be popped, so control always runs on to shape_end.
    for (int64_t j = 0; j < m; j++) {
        gl.Begin(static_cast<GLenum>(x->shapeprim));
        for (int64_t k = 0; k <= n; k++) {
            double lam = sweep(lo0, lo1, k, n);
            // Each step in longitude sends a pair, one vertex on either border of the strip. The
            // next strip computes the shared border from the same jj, so the two meet without a
            // gap.
            for (int64_t jj = j; jj <= j + 1; jj++) {
                double phi = sweep(la0, la1, jj, m);
                double nx = std::sin(phi) * std::cos(lam), ny = std::sin(phi) * std::sin(lam),
                       nz = std::cos(phi);
                // The unit normal scaled by r is the position. The texture runs from 0 to 1 over
                // the part swept, so a half sphere shows the whole texture too.
                nv(nx, ny, nz, frac(k, n), frac(jj, m), r * nx, r * ny, r * nz);
            }
        }
        gl.End();
    }
    shape_end(x, s);
}

// An open tube around the z axis, r1 wide at z = h and r2 at z = -h, so 2 * h long. The ends are
// not capped.
void sketch_cylinder(t_sketch *x, symbol *s, A argc, atom *argv)
{
    double r1 = d(argc, argv, 0, 1);
    double r2 = d(argc, argv, 1, r1);
    // A negative height would swap the two ends, so only its size counts.
    double h = std::fabs(d(argc, argv, 2, 1));
    double a0 = rad(d(argc, argv, 3, 0)), a1 = rad(d(argc, argv, 4, 360));
    const int64_t n = x->slices[0], m = x->slices[1];
    if (!shape_begin(x, s, grid(count(x->slices[1]), count(x->slices[0]))))
        return;
    double nz = r1 > r2 ? 1 - r2 / r1 : (r1 < r2 ? r1 / r2 - 1 : 0);
    const sketch_gl_calls &gl = sketch_gl();
    for (int64_t j = 0; j < m; j++) {
        // Values for the two borders of strip j. With h 1, r1 1, r2 0 and two strips, z goes 1, 0,
        // -1 and rho 1, 0.5, 0.
        double t[2] = {frac(j, m), frac(j + 1, m)};
        double z[2] = {h - 2 * h * t[0], h - 2 * h * t[1]};
        double rho[2] = {t[0] * r2 + (1 - t[0]) * r1, t[1] * r2 + (1 - t[1]) * r1};
        gl.Begin(static_cast<GLenum>(x->shapeprim));
        for (int64_t k = 0; k <= n; k++) {
            double th = sweep(a0, a1, k, n);
            for (int e = 0; e < 2; e++)
                nv(std::cos(th), std::sin(th), nz, frac(k, n), t[e], rho[e] * std::cos(th),
                   rho[e] * std::sin(th), z[e]);
        }
        gl.End();
    }
    shape_end(x, s);
}

// ring is the distance from the centre to the middle of the tube, tube the tube's own radius. Each
// strip covers one step of th around the z axis and runs along phi around the tube.
void sketch_torus(t_sketch *x, symbol *s, A argc, atom *argv)
{
    double ring = d(argc, argv, 0, 1), tube = d(argc, argv, 1, 0.25);
    double p0 = rad(d(argc, argv, 2, 0)), p1 = rad(d(argc, argv, 3, 360));
    double t0 = rad(d(argc, argv, 4, 0)), t1 = rad(d(argc, argv, 5, 360));
    const int64_t n = x->slices[0], m = x->slices[1];
    if (!shape_begin(x, s, grid(count(x->slices[1]), count(x->slices[0]))))
        return;
    const sketch_gl_calls &gl = sketch_gl();
    for (int64_t j = 0; j < m; j++) {
        gl.Begin(static_cast<GLenum>(x->shapeprim));
        for (int64_t k = 0; k <= n; k++) {
            double phi = sweep(p0, p1, k, n);
            // Distance from the z axis: with ring 1 and tube 0.25 it is 1.25 on the outer side
            // (phi 0) and 0.75 on the inner side (phi 180).
            double dd = ring + tube * std::cos(phi);
            for (int64_t jj = j; jj <= j + 1; jj++) {
                double th = sweep(t0, t1, jj, m);
                nv(std::cos(th) * std::cos(phi), std::sin(th) * std::cos(phi), std::sin(phi),
                   frac(k, n), frac(jj, m), dd * std::cos(th), dd * std::sin(th),
                   tube * std::sin(phi));
            }
        }
        gl.End();
    }
    shape_end(x, s);
}

// The sizes are half extents: sx 1 reaches from -1 to 1.
void sketch_cube(t_sketch *x, symbol *s, A argc, atom *argv)
{
    double sx = d(argc, argv, 0, 1);
    double sy = d(argc, argv, 1, sx), sz = d(argc, argv, 2, sx);
    // Each face is cut into half the slices both ways: 20 slices give 10 by 10 per face, 1320
    // vertices in all. A count of 1 halves to 0 and draws nothing.
    const int64_t n = x->slices[0] / 2;
    if (!shape_begin(x, s, 6 * grid(n > 0 ? n : 0, n > 0 ? n : 0)))
        return;
    const sketch_gl_calls &gl = sketch_gl();
    for (int face = 0; face < 6; face++) {
        for (int64_t j = 0; j < n; j++) {
            gl.Begin(static_cast<GLenum>(x->shapeprim));
            for (int64_t k = 0; k <= n; k++) {
                double u = frac(k, n);
                for (int64_t jj = j; jj <= j + 1; jj++) {
                    double v = frac(jj, n);
                    // a falls from 1 to -1 while b and c rise from -1 to 1. Opposite faces use a
                    // and c in turn, so that, with positive sizes, all six wind the same way seen
                    // from outside. Swapping them on one face would turn it inside out for culling
                    // and two-sided lighting.
                    double a = 1 - 2 * u, b = 2 * v - 1, c = 2 * u - 1;
                    switch (face) {
                    case 0:
                        nv(0, 0, 1, u, v, a * sx, b * sy, sz);
                        break;
                    case 1:
                        nv(0, 0, -1, u, v, c * sx, b * sy, -sz);
                        break;
                    case 2:
                        nv(0, -1, 0, u, v, a * sx, -sy, b * sz);
                        break;
                    case 3:
                        nv(0, 1, 0, u, v, c * sx, sy, b * sz);
                        break;
                    case 4:
                        nv(-1, 0, 0, u, v, -sx, c * sy, b * sz);
                        break;
                    default:
                        nv(1, 0, 0, u, v, sx, a * sy, b * sz);
                        break;
                    }
                }
            }
            gl.End();
        }
    }
    shape_end(x, s);
}

// A flat four-sided shape facing +z. w1 and w2 are half the widths of the top and bottom edges, h1
// and h2 half the heights of the left and right edges, so unequal values skew it.
void sketch_plane(t_sketch *x, symbol *s, A argc, atom *argv)
{
    double w1 = d(argc, argv, 0, 1);
    double h1 = d(argc, argv, 1, w1);
    double w2 = d(argc, argv, 2, w1);
    double h2 = d(argc, argv, 3, h1);
    const double tl[2] = {-w1, h1}, tr[2] = {w1, h2}, bl[2] = {-w2, -h1}, br[2] = {w2, -h2};
    const int64_t n = x->slices[0], m = x->slices[1];
    if (!shape_begin(x, s, grid(count(x->slices[1]), count(x->slices[0]))))
        return;
    const sketch_gl_calls &gl = sketch_gl();
    for (int64_t j = 0; j < m; j++) {
        gl.Begin(static_cast<GLenum>(x->shapeprim));
        for (int64_t k = 0; k <= n; k++) {
            double u = frac(k, n);
            for (int64_t jj = j; jj <= j + 1; jj++) {
                double v = frac(jj, m);
                double p[2];
                // Blends the four corners with weights that add up to 1; v counts down from the
                // top. With w1 1 and w2 2, the left edge halfway down (u 0, v 0.5) is at x = -1.5.
                for (int i = 0; i < 2; i++)
                    p[i] = (1 - u) * (1 - v) * tl[i] + u * (1 - v) * tr[i] + (1 - u) * v * bl[i] +
                           u * v * br[i];
                nv(0, 0, 1, u, v, p[0], p[1], 0);
            }
        }
        gl.End();
    }
    shape_end(x, s);
}

// The rounded plane: four corner fans, four edge strips and the centre.
struct rounded {
    // r is the corner radius, and L brings the widened texture range back to a length of 1.
    double r, L;
    void at(double a, double b, double px, double py) const
    {
        // a and b are 0 to 1 between the corner centres and reach r beyond on the rim. With r 0.1,
        // L is 1 / 1.2, so -0.1 maps to 0 and 1.1 to 1.
        nv(0, 0, 1, (a + r) * L, (b + r) * L, px, py, 0);
    }
};

void sketch_roundedplane(t_sketch *x, symbol *s, A argc, atom *argv)
{
    double r = d(argc, argv, 0, 0.1);
    double sx = d(argc, argv, 1, 1);
    double sy = d(argc, argv, 2, sx);
    // The radius is held between 0 and the smaller half extent, so that opposite corner centres
    // cannot cross. With sx 0.05 a radius of 0.1 becomes 0.05 and the centres meet at x = 0. A
    // negative extent sets no limit.
    if (r < 0)
        r = 0;
    if (sx >= 0 && sx < r)
        r = sx;
    if (sy >= 0 && sy < r)
        r = sy;
    const int64_t n = x->slices[0], m = x->slices[1];
    // Each fan is a centre and 2 * m + 1 rim points; then come two edges of n + 1 pairs, two of m
    // + 1 pairs and the centre grid. With 20 by 20 slices that is 168 + 84 + 84 + 840 = 1176. The
    // sum must follow any change to the loops below.
    int64_t most = 4 * (2 * count(x->slices[1]) + 2) + 2 * (count(x->slices[0]) + 1) * 2 +
                   2 * (count(x->slices[1]) + 1) * 2 +
                   grid(count(x->slices[1]), count(x->slices[0]));
    if (!shape_begin(x, s, most))
        return;
    const sketch_gl_calls &gl = sketch_gl();
    const rounded R{r, 1 / (1 + 2 * r)};
    // Corner centres and their texture corners: TL, TR, BR, BL.
    const double cx[4] = {r - sx, sx - r, sx - r, r - sx};
    const double cy[4] = {sy - r, sy - r, r - sy, r - sy};
    const double ca[4] = {0, 1, 1, 0}, cb[4] = {0, 0, 1, 1};
    // Each corner's arc starts here and turns clockwise by a quarter: the top left goes from pi
    // (left) to pi / 2 (top), just where the edge strip that follows it begins.
    const double from[4] = {k_pi, k_pi / 2, 0, -k_pi / 2};
    // Edges from one corner centre to the next, pushed out by (ox, oy).
    const double ox[4] = {0, r, 0, -r}, oy[4] = {r, 0, -r, 0};
    // Top and bottom edges are cut like the grid's columns and the sides like its rows, so the
    // vertices along each seam coincide.
    const int64_t pairs[4] = {n, m, n, m};
    for (int c = 0; c < 4; c++) {
        gl.Begin(GL_TRIANGLE_FAN);
        R.at(ca[c], cb[c], cx[c], cy[c]);
        for (int64_t i = 0; i <= 2 * m; i++) {
            // i runs to 2 * m, which makes exactly a quarter turn. Without rows only the starting
            // point is sent, and the fan has no triangle.
            double th = m > 0 ? from[c] - static_cast<double>(i) * k_pi / (4.0 * m) : from[c];
            // The sine is subtracted in texture space because b runs downwards while y runs
            // upwards.
            R.at(ca[c] + r * std::cos(th), cb[c] - r * std::sin(th), cx[c] + r * std::cos(th),
                 cy[c] + r * std::sin(th));
        }
        gl.End();
        const int next = (c + 1) % 4;
        gl.Begin(static_cast<GLenum>(x->shapeprim));
        for (int64_t k = 0; k <= pairs[c]; k++) {
            double t = frac(k, pairs[c]);
            double px = cx[c] + t * (cx[next] - cx[c]), py = cy[c] + t * (cy[next] - cy[c]);
            double a = ca[c] + t * (ca[next] - ca[c]), b = cb[c] + t * (cb[next] - cb[c]);
            R.at(a, b, px, py);
            // Outside the edge the coordinate across it lies r beyond 0 or 1.
            double oa = ox[c] > 0 ? 1 + r : (ox[c] < 0 ? -r : a);
            double ob = oy[c] > 0 ? -r : (oy[c] < 0 ? 1 + r : b);
            R.at(oa, ob, px + ox[c], py + oy[c]);
        }
        gl.End();
    }
    for (int64_t j = 0; j < m; j++) {
        gl.Begin(static_cast<GLenum>(x->shapeprim));
        for (int64_t k = 0; k <= n; k++) {
            double a = frac(k, n);
            for (int64_t jj = j; jj <= j + 1; jj++) {
                double b = frac(jj, m);
                // The corner centres form an upright rectangle, so x between the first two and y
                // between the first and the last are enough to place any grid point.
                R.at(a, b, cx[0] + a * (cx[1] - cx[0]), cy[0] + b * (cy[3] - cy[0]));
            }
        }
        gl.End();
    }
    shape_end(x, s);
}

} // namespace

void sketch_addsolidmethods(mclass *c)
{
    // All the shapes share the argument list of symbol, count and atoms, which is what lets one
    // loop register them as A_GIMME.
    struct {
        method m;
        const char *name;
    } const methods[] = {
        {TYX_METHOD(sketch_circle), "circle"},   {TYX_METHOD(sketch_framecircle), "framecircle"},
        {TYX_METHOD(sketch_ellipse), "ellipse"}, {TYX_METHOD(sketch_frameellipse), "frameellipse"},
        {TYX_METHOD(sketch_sphere), "sphere"},   {TYX_METHOD(sketch_cylinder), "cylinder"},
        {TYX_METHOD(sketch_torus), "torus"},     {TYX_METHOD(sketch_cube), "cube"},
        {TYX_METHOD(sketch_plane), "plane"},     {TYX_METHOD(sketch_roundedplane), "roundedplane"},
    };
    for (const auto &m : methods)
        class_addmethod(c, m.m, m.name, A_GIMME, 0);
}
