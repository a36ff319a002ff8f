// Conversions between a sketch's world coordinates and its screen: logical
// pixels from the top left, and the depth of the window coordinates.
#include <cmath>

#include "graphics/gl/glcalls_internal.h"
#include "graphics/sketch/sketch_internal.h"
#include "tyx/atomarray.h"
#include "tyx/atoms.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"

namespace {

// The three pieces of GL state that Project and UnProject need, read together so that both
// directions use the same layout.
struct projection {
    GLint viewport[4];
    GLdouble model[16], proj[16];
};

// Reads from whichever context is current, so the caller must have set the sketch's own first.
void read_projection(projection *p)
{
    const sketch_gl_calls &gl = sketch_gl();
    gl.GetIntegerv(GL_VIEWPORT, p->viewport);
    gl.GetDoublev(GL_MODELVIEW_MATRIX, p->model);
    gl.GetDoublev(GL_PROJECTION_MATRIX, p->proj);
}

void zero(float v[3]) { v[0] = v[1] = v[2] = 0; }

// The values travel as a new atomarray handed over in rv; with no rv none is made.
void answer(atom *rv, const float v[3])
{
    atom out[3];
    for (int i = 0; i < 3; i++)
        atom_setfloat(out + i, v[i]);
    if (rv)
        atom_setobj(rv, atomarray_new(3, out));
}

// Missing coordinates are 0. On failure the answer is still a list, three zeros, and the return
// value is -1.
t_max_err sketch_worldtoscreen(t_sketch *x, symbol *, t_atom_long argc, atom *argv, atom *rv)
{
    float world[3] = {0, 0, 0}, screen[3];
    for (int i = 0; i < 3; i++)
        atom_arg_getfloat(world + i, i, argc, argv);
    int r = sketch_doworldtoscreen(x, world, screen);
    answer(rv, screen);
    return r;
}

t_max_err sketch_screentoworld(t_sketch *x, symbol *, t_atom_long argc, atom *argv, atom *rv)
{
    // The screen point of the world origin gives the defaults, so that a
    // point without depth is taken at the origin's.
    const float origin[3] = {0, 0, 0};
    float screen[3], world[3];
    // With two arguments, 10 and 20, screen[2] keeps the depth of the world origin. A missing x or
    // y likewise keeps the origin's.
    sketch_doworldtoscreen(x, origin, screen);
    for (int i = 0; i < 3; i++)
        atom_arg_getfloat(screen + i, i, argc, argv);
    int r = sketch_doscreentoworld(x, screen, world);
    answer(rv, world);
    return r;
}

} // namespace

// Returns 0 on success, or -1 with screen all zero when there is no context or the projection
// fails.
int sketch_doworldtoscreen(t_sketch *x, const float world[3], float screen[3])
{
    zero(screen);
    if (!x->context)
        return -1;
    t_sketch_context *was = sketch_getcontext_sys();
    sketch_setcontext(x);
    projection p;
    read_projection(&p);
    GLdouble X, Y, Z;
    int r = -1;
    if (sketch_gl().Project(world[0], world[1], world[2], p.model, p.proj, p.viewport, &X, &Y,
                            &Z) == GL_TRUE) {
        // GL counts window rows from the bottom and the sketch from the top: in a viewport 200
        // high, Y 150 becomes 50 without supersampling.
        const double H = p.viewport[3];
        if (sketch_supersampled(x)) {
            // The viewport is in doubled pixels here, so X is halved and cut to a whole logical
            // pixel: 101 gives 50.75, then 50.
            screen[0] = static_cast<float>(std::trunc((X + 0.5) * 0.5));
            screen[1] = static_cast<float>(std::trunc(H - Y + 0.5) * 0.5);
        } else {
            screen[0] = static_cast<float>(X);
            screen[1] = static_cast<float>(H - Y);
        }
        screen[2] = static_cast<float>(Z);
        r = 0;
    }
    // Reached on failure too, so the caller's context is put back either way.
    sketch_setcontext_sys(was);
    return r;
}

// The way back from sketch_doworldtoscreen, with the same return values. The depth is passed
// through unscaled, as only x and y depend on supersampling.
int sketch_doscreentoworld(t_sketch *x, const float screen[3], float world[3])
{
    zero(world);
    if (!x->context)
        return -1;
    t_sketch_context *was = sketch_getcontext_sys();
    sketch_setcontext(x);
    projection p;
    read_projection(&p);
    const double H = p.viewport[3];
    // Logical pixels are doubled before the flip: with a viewport 200 high, screen y 30 becomes
    // 200 - 60 = 140.
    const double k = sketch_supersampled(x) ? 2 : 1;
    GLdouble wx, wy, wz;
    int r = -1;
    // Fails when the combined matrix cannot be inverted, such as after a scale by 0; world then
    // stays zero.
    if (sketch_gl().UnProject(k * screen[0], H - k * screen[1], screen[2], p.model, p.proj,
                              p.viewport, &wx, &wy, &wz) == GL_TRUE) {
        world[0] = static_cast<float>(wx);
        world[1] = static_cast<float>(wy);
        world[2] = static_cast<float>(wz);
        r = 0;
    }
    sketch_setcontext_sys(was);
    return r;
}

// A_GIMMEBACK gives the methods the rv atom through which they return their list.
void sketch_addcoordmethods(mclass *c)
{
    class_addmethod(c, TYX_METHOD(sketch_worldtoscreen), "worldtoscreen", A_GIMMEBACK, 0);
    class_addmethod(c, TYX_METHOD(sketch_screentoworld), "screentoworld", A_GIMMEBACK, 0);
}
