// The GL command messages of a sketch that draw and place: primitives and
// vertex data, matrices and the view. Each converts its atoms and makes one
// call; an error GL records for it is reported under the message's name.
#include <cmath>
#include <cstdint>

#include "graphics/gl/glcalls_internal.h"
#include "graphics/sketch/sketch_args_internal.h"
#include "graphics/sketch/sketch_internal.h"
#include "graphics/sketch/sketch_keywords_internal.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"

using namespace sketch_args;

namespace {

using A = t_atom_long;

// GL does not allow one glBegin inside another, so a primitive left open is closed first.
void glbegin(t_sketch *x, symbol *s, A argc, atom *argv)
{
    if (!sketch_command_ready(x))
        return;
    const sketch_gl_calls &gl = sketch_gl();
    if (x->primitive_open)
        gl.End();
    // Set before sketch_command_done, which must then hold back its error query until the
    // primitive is closed.
    x->primitive_open = 1;
    gl.Begin(sketch_kw_primitive(at(argc, argv, 0)));
    sketch_command_done(x, s);
}

// Needs no readiness test, as sketch_glend checks for the context and makes it current. Errors
// gathered since glbegin are reported here, under this message's name.
void glend(t_sketch *x, symbol *s, A, atom *)
{
    sketch_glend(x);
    sketch_command_done(x, s);
}

// Vertex data is meant for an open primitive: it goes to the current
// context as it stands.
void glvertex(t_sketch *x, symbol *s, A argc, atom *argv)
{
    if (!x->context)
        return;
    float v[3] = {f(argc, argv, 0), f(argc, argv, 1), f(argc, argv, 2)};
    sketch_gl().Vertex3fv(v);
    // The sketch's pen follows the last vertex, with missing coordinates taken as 0.
    for (int i = 0; i < 3; i++)
        x->pen[i] = v[i];
    sketch_command_done(x, s);
}

void glnormal(t_sketch *x, symbol *s, A argc, atom *argv)
{
    // Only the presence of a context is tested, as for glvertex; the context is not rebound in the
    // middle of a primitive.
    if (!x->context)
        return;
    float v[3] = {f(argc, argv, 0), f(argc, argv, 1), f(argc, argv, 2)};
    sketch_gl().Normal3fv(v);
    sketch_command_done(x, s);
}

// Two coordinates are read; further atoms are ignored.
void gltexcoord(t_sketch *x, symbol *s, A argc, atom *argv)
{
    if (!x->context)
        return;
    float v[2] = {f(argc, argv, 0), f(argc, argv, 1)};
    sketch_gl().TexCoord2fv(v);
    sketch_command_done(x, s);
}

void glcolor(t_sketch *x, symbol *s, A argc, atom *argv)
{
    if (!sketch_command_ready(x))
        return;
    const sketch_gl_calls &gl = sketch_gl();
    float c[4] = {f(argc, argv, 0), f(argc, argv, 1), f(argc, argv, 2), 1};
    // Fewer than four numbers mean an opaque colour: "1 0.5" becomes 1, 0.5, 0 with alpha 1.
    if (argc < 4) {
        gl.Color3fv(c);
    } else {
        c[3] = f(argc, argv, 3);
        gl.Color4fv(c);
    }
    // Kept in the sketch as well as in GL, alpha included.
    for (int i = 0; i < 4; i++)
        x->colour[i] = c[i];
    // The material follows the colour so that lit drawing shows it too. GL reads four values here,
    // so c[3] has to be set even when only three were sent.
    gl.Materialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, c);
    gl.Materialfv(GL_FRONT_AND_BACK, GL_AMBIENT, c);
    sketch_command_done(x, s);
}

void gledgeflag(t_sketch *x, symbol *s, A argc, atom *argv)
{
    if (!sketch_command_ready(x))
        return;
    // Only the low byte counts: 1 turns the flag on, while 256 becomes 0 and turns it off.
    sketch_gl().EdgeFlag(static_cast<GLboolean>(l(argc, argv, 0) & 0xff));
    sketch_command_done(x, s);
}

// The four numbers are two opposite corners, x and y of each, not a corner and a size.
void glrect(t_sketch *x, symbol *s, A argc, atom *argv)
{
    if (!sketch_command_ready(x))
        return;
    sketch_gl().Rectf(f(argc, argv, 0), f(argc, argv, 1), f(argc, argv, 2), f(argc, argv, 3));
    sketch_command_done(x, s);
}

void glmatrixmode(t_sketch *x, symbol *s, A argc, atom *argv)
{
    if (!sketch_command_ready(x))
        return;
    // With no argument the keyword lookup is given null and chooses the mode itself.
    sketch_gl().MatrixMode(sketch_kw_matrixmode(at(argc, argv, 0)));
    sketch_command_done(x, s);
}

void glloadidentity(t_sketch *x, symbol *s, A, atom *)
{
    if (!sketch_command_ready(x))
        return;
    sketch_gl().LoadIdentity();
    sketch_command_done(x, s);
}

// Up to 16 numbers in GL's column order over the identity matrix.
void matrix_of(A argc, atom *argv, GLdouble m[16])
{
    // Indices 0, 5, 10 and 15 are the diagonal. A single 2 therefore gives a matrix that doubles x
    // and leaves y and z alone; a translation sits at 12, 13 and 14.
    for (int i = 0; i < 16; i++)
        m[i] = d(argc, argv, i, i % 5 == 0 ? 1.0 : 0.0);
}

// Replaces the top of the stack chosen by glmatrixmode; with no arguments it loads the identity.
void glloadmatrix(t_sketch *x, symbol *s, A argc, atom *argv)
{
    if (!sketch_command_ready(x))
        return;
    GLdouble m[16];
    matrix_of(argc, argv, m);
    sketch_gl().LoadMatrixd(m);
    sketch_command_done(x, s);
}

// Multiplies on the right of the current matrix, so this transform reaches the vertices before
// those already there.
void glmultmatrix(t_sketch *x, symbol *s, A argc, atom *argv)
{
    if (!sketch_command_ready(x))
        return;
    GLdouble m[16];
    matrix_of(argc, argv, m);
    sketch_gl().MultMatrixd(m);
    sketch_command_done(x, s);
}

void glpushmatrix(t_sketch *x, symbol *s, A, atom *)
{
    if (!sketch_command_ready(x))
        return;
    sketch_gl().PushMatrix();
    sketch_command_done(x, s);
}

// Popping the last matrix leaves the stack as it was; GL records an underflow, which is reported
// under this message.
void glpopmatrix(t_sketch *x, symbol *s, A, atom *)
{
    if (!sketch_command_ready(x))
        return;
    sketch_gl().PopMatrix();
    sketch_command_done(x, s);
}

void gltranslate(t_sketch *x, symbol *s, A argc, atom *argv)
{
    if (!sketch_command_ready(x))
        return;
    sketch_gl().Translatef(f(argc, argv, 0), f(argc, argv, 1), f(argc, argv, 2));
    sketch_command_done(x, s);
}

void glrotate(t_sketch *x, symbol *s, A argc, atom *argv)
{
    if (!sketch_command_ready(x))
        return;
    // The angle comes first, in degrees, then the axis.
    sketch_gl().Rotatef(f(argc, argv, 0), f(argc, argv, 1), f(argc, argv, 2), f(argc, argv, 3));
    sketch_command_done(x, s);
}

// A missing factor is 0, not 1: "glscale 2" flattens y and z, so an even scale needs all three
// numbers.
void glscale(t_sketch *x, symbol *s, A argc, atom *argv)
{
    if (!sketch_command_ready(x))
        return;
    sketch_gl().Scalef(f(argc, argv, 0), f(argc, argv, 1), f(argc, argv, 2));
    sketch_command_done(x, s);
}

// The order is left, right, bottom, top, near, far. Equal pairs, as when arguments are missing,
// are refused by GL with an error and leave the matrix unchanged.
void glortho(t_sketch *x, symbol *s, A argc, atom *argv)
{
    if (!sketch_command_ready(x))
        return;
    sketch_gl().Ortho(f(argc, argv, 0), f(argc, argv, 1), f(argc, argv, 2), f(argc, argv, 3),
                      f(argc, argv, 4), f(argc, argv, 5));
    sketch_command_done(x, s);
}

// Same order as glortho, but near and far must both be positive or GL refuses the call.
void glfrustum(t_sketch *x, symbol *s, A argc, atom *argv)
{
    if (!sketch_command_ready(x))
        return;
    sketch_gl().Frustum(f(argc, argv, 0), f(argc, argv, 1), f(argc, argv, 2), f(argc, argv, 3),
                        f(argc, argv, 4), f(argc, argv, 5));
    sketch_command_done(x, s);
}

void glviewport(t_sketch *x, symbol *s, A argc, atom *argv)
{
    if (!sketch_command_ready(x))
        return;
    GLint v[4];
    for (int i = 0; i < 4; i++)
        v[i] = sketch_native_int(x, l(argc, argv, i));
    sketch_gl().Viewport(v[0], v[1], v[2], v[3]);
    sketch_command_done(x, s);
}

// GL clamps both values to 0 to 1. Near may be greater than far, which reverses the depths.
void gldepthrange(t_sketch *x, symbol *s, A argc, atom *argv)
{
    if (!sketch_command_ready(x))
        return;
    sketch_gl().DepthRange(f(argc, argv, 0), f(argc, argv, 1));
    sketch_command_done(x, s);
}

// Nine numbers in three groups: the eye, the point looked at and the up direction. An up of zero,
// or one along the line of sight, gives no usable view.
void glulookat(t_sketch *x, symbol *s, A argc, atom *argv)
{
    if (!sketch_command_ready(x))
        return;
    float v[9];
    for (int i = 0; i < 9; i++)
        v[i] = f(argc, argv, i);
    sketch_gl().LookAt(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
    sketch_command_done(x, s);
}

void gluortho2d(t_sketch *x, symbol *s, A argc, atom *argv)
{
    if (!sketch_command_ready(x))
        return;
    sketch_gl().Ortho2D(f(argc, argv, 0), f(argc, argv, 1), f(argc, argv, 2), f(argc, argv, 3));
    sketch_command_done(x, s);
}

// The vertical angle in degrees, the width to height ratio, then the near and far distances.
void gluperspective(t_sketch *x, symbol *s, A argc, atom *argv)
{
    if (!sketch_command_ready(x))
        return;
    sketch_gl().Perspective(f(argc, argv, 0), f(argc, argv, 1), f(argc, argv, 2), f(argc, argv, 3));
    sketch_command_done(x, s);
}

} // namespace

// True means the sketch has a context and sketch_enforcecontext has been run for it; the commands
// return without a word otherwise.
bool sketch_command_ready(t_sketch *x)
{
    if (!x->context)
        return false;
    sketch_enforcecontext(x);
    return true;
}

void sketch_command_done(t_sketch *x, symbol *s)
{
    // Between glBegin and glEnd GL may not be asked for its errors; what
    // the open primitive gathers is reported when it closes.
    if (x->context && !x->primitive_open)
        sketch_gl_report_error(x, s ? s->s_name : nullptr);
}

// The product is taken in 64 bits and then clamped: 1500000000 doubled is 3000000000, which is cut
// to 2147483647 instead of wrapping to a negative number.
GLint sketch_native_int(t_sketch *x, t_atom_long v)
{
    int64_t n = static_cast<int64_t>(v) * (sketch_supersampled(x) ? 2 : 1);
    return static_cast<GLint>(n < INT32_MIN ? INT32_MIN : (n > INT32_MAX ? INT32_MAX : n));
}

void sketch_addglcommandmethods(mclass *c)
{
    // A_GIMME passes each handler its selector, a count and the atoms, so all share one signature,
    // even those that ignore the atoms. The selector is what sketch_command_done names in an
    // error.
    struct {
        method m;
        const char *name;
    } const methods[] = {
        {TYX_METHOD(glbegin), "glbegin"},           {TYX_METHOD(glend), "glend"},
        {TYX_METHOD(glvertex), "glvertex"},         {TYX_METHOD(glnormal), "glnormal"},
        {TYX_METHOD(gltexcoord), "gltexcoord"},     {TYX_METHOD(glcolor), "glcolor"},
        {TYX_METHOD(gledgeflag), "gledgeflag"},     {TYX_METHOD(glrect), "glrect"},
        {TYX_METHOD(glmatrixmode), "glmatrixmode"}, {TYX_METHOD(glloadidentity), "glloadidentity"},
        {TYX_METHOD(glloadmatrix), "glloadmatrix"}, {TYX_METHOD(glmultmatrix), "glmultmatrix"},
        {TYX_METHOD(glpushmatrix), "glpushmatrix"}, {TYX_METHOD(glpopmatrix), "glpopmatrix"},
        {TYX_METHOD(gltranslate), "gltranslate"},   {TYX_METHOD(glrotate), "glrotate"},
        {TYX_METHOD(glscale), "glscale"},           {TYX_METHOD(glortho), "glortho"},
        {TYX_METHOD(glfrustum), "glfrustum"},       {TYX_METHOD(glviewport), "glviewport"},
        {TYX_METHOD(gldepthrange), "gldepthrange"}, {TYX_METHOD(glulookat), "glulookat"},
        {TYX_METHOD(gluortho2d), "gluortho2d"},     {TYX_METHOD(gluperspective), "gluperspective"},
    };
    for (const auto &m : methods)
        class_addmethod(c, m.m, m.name, A_GIMME, 0);
}
