// The three default set-ups of a sketch and the report of GL errors.
#include <cstdio>

#include "graphics/gl/glcalls_internal.h"
#include "graphics/sketch/sketch_internal.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/post.h"

// Takes one pending error from GL, which clears it, and posts it under the label. The sketch
// argument is not used, so a null is fine; the context to be asked must already be current, with
// no primitive open.
void sketch_gl_report_error(t_sketch *, const char *label)
{
    GLenum code = sketch_gl().GetError();
    if (code == GL_NO_ERROR)
        return;
    // A longer label is cut to fit, still terminated.
    char prefix[256];
    if (label)
        snprintf(prefix, sizeof prefix, "sketch - %s:", label);
    else
        snprintf(prefix, sizeof prefix, "sketch: ");
    switch (code) {
    case GL_INVALID_ENUM:
        error("%s: GL Error: Invalid enumeration", prefix);
        break;
    case GL_INVALID_VALUE:
        error("%s: GL Error: Invalid value", prefix);
        break;
    case GL_INVALID_OPERATION:
        error("%s: GL Error: Invalid operation", prefix);
        break;
    case GL_STACK_OVERFLOW:
        error("%s: GL Error: Stack overflow", prefix);
        break;
    case GL_STACK_UNDERFLOW:
        error("%s: GL Error: Stack underflow", prefix);
        break;
    case GL_OUT_OF_MEMORY:
        error("%s: GL Error: Out of memory", prefix);
        break;
    default:
        // Codes without a case of their own are posted as numbers:
        // GL_INVALID_FRAMEBUFFER_OPERATION shows as 1286, hex 506.
        error("%s: GL Error: %d, hex %x", prefix, static_cast<int>(code),
              static_cast<unsigned>(code));
        break;
    }
}

// Resets the GL state, the camera and the picture to one of three defaults. Any mode other than
// the two 3D ones counts as 2D, and the mode is stored even when there is no context to apply it
// to.
void sketch_applymode(t_sketch *x, int32_t mode)
{
    if (mode != SKETCH_MODE_3D && mode != SKETCH_MODE_ORTHO3D)
        mode = SKETCH_MODE_2D;
    x->defaultmode = mode;
    // A sketch whose rebuild failed has nothing to set up.
    if (!x->context)
        return;
    sketch_setcontext(x);
    const sketch_gl_calls &gl = sketch_gl();
    // Both 3D modes get depth testing and lighting; they differ only in the projection.
    const bool lit = mode != SKETCH_MODE_2D;

    gl.PolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    // The check after each group ties an error to the calls just before it. An error left over
    // from earlier drawing surfaces here, under this first label.
    sketch_gl_report_error(x, "sketch poly_mode");

    // While supersampled, two native pixels make one logical pixel, so points and lines keep their
    // logical size.
    const float size = sketch_supersampled(x) ? 2.f : 1.f;
    gl.PointSize(size);
    gl.LineWidth(size);
    sketch_gl_report_error(x, "pointsize/linewidth");

    if (lit)
        gl.Enable(GL_DEPTH_TEST);
    else
        gl.Disable(GL_DEPTH_TEST);
    sketch_gl_report_error(x, "depthtest");

    gl.Disable(GL_FOG);
    sketch_gl_report_error(x, "fog");

    gl.Enable(GL_TEXTURE_2D);
    gl.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // The wrap and filter settings go to whichever texture is bound now. Texturing itself is left
    // off.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.Disable(GL_TEXTURE_2D);
    sketch_gl_report_error(x, "texture");

    gl.Color4fv(x->colour);
    gl.ShadeModel(GL_SMOOTH);
    if (lit) {
        gl.LightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
        gl.Enable(GL_LIGHTING);
        gl.Enable(GL_LIGHT0);
        gl.Enable(GL_NORMALIZE);
        // Under lighting GL shades from the material and not from the current colour, so the
        // sketch's colour is given to both.
        gl.Materialfv(GL_FRONT_AND_BACK, GL_AMBIENT, x->colour);
        gl.Materialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, x->colour);
    } else {
        gl.Disable(GL_LIGHTING);
        gl.Disable(GL_LIGHT0);
        gl.Disable(GL_NORMALIZE);
    }
    sketch_gl_report_error(x, "lighting/shading");

    // The view is 2 units high and as wide as the aspect makes it: 640 by 320 gives 2, so x runs
    // from -2 to 2 and y from -1 to 1.
    const double aspect = static_cast<double>(x->width) / static_cast<double>(x->height);
    gl.MatrixMode(GL_PROJECTION);
    gl.LoadIdentity();
    // From the eye at distance 2, 53 degrees cover 2 * tan(26.5), about 1 unit, above and below
    // the centre. The plane z = 0 is therefore framed nearly as in the orthographic modes.
    if (mode == SKETCH_MODE_3D)
        gl.Perspective(53, aspect, 0.1, 100);
    else
        gl.Ortho(-aspect, aspect, -1, 1, -1, 100);
    // Modelview is selected last and stays selected, so that later transforms move the drawing and
    // not the projection.
    gl.MatrixMode(GL_MODELVIEW);
    gl.LoadIdentity();
    gl.LookAt(0, 0, 2, 0, 0, 0, 0, 1, 0);
    sketch_gl_report_error(x, "camera/view/lookat");

    // Setting a mode also wipes the picture to white and resets the depth buffer.
    gl.ClearColor(1, 1, 1, 1);
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Blending is left on, and copypixels reads this switch back to decide whether it blends.
    gl.Enable(GL_BLEND);
    gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

namespace {

void sketch_default2d(t_sketch *x) { sketch_applymode(x, SKETCH_MODE_2D); }
void sketch_default3d(t_sketch *x) { sketch_applymode(x, SKETCH_MODE_3D); }
void sketch_ortho3d(t_sketch *x) { sketch_applymode(x, SKETCH_MODE_ORTHO3D); }

} // namespace

void sketch_addsetupmethods(mclass *c)
{
    class_addmethod(c, TYX_METHOD(sketch_default2d), "default2d", 0);
    class_addmethod(c, TYX_METHOD(sketch_default3d), "default3d", 0);
    class_addmethod(c, TYX_METHOD(sketch_ortho3d), "ortho3d", 0);
}
