// The GL command messages of a sketch that set state: rasterisation,
// lighting and materials, texturing, buffers and synchronisation. Each
// converts its atoms (keywords through their tables) and makes one call; an
// error GL records for it is reported under the message's name.
#include "graphics/gl/glcalls_internal.h"
#include "graphics/sketch/sketch_args_internal.h"
#include "graphics/sketch/sketch_internal.h"
#include "graphics/sketch/sketch_keywords_internal.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"

using namespace sketch_args;

namespace {

using A = t_atom_long;

// Four floats from the argument at index on (missing ones 0).
void four(A argc, atom *argv, A index, GLfloat v[4])
{
    for (int i = 0; i < 4; i++)
        v[i] = f(argc, argv, index + i);
}

void glenable(t_sketch *x, symbol *s, A argc, atom *argv)
{
    GLenum cap;
    if (!sketch_kw_capability(at(argc, argv, 0), &cap) || !sketch_command_ready(x))
        return;
    sketch_gl().Enable(cap);
    sketch_command_done(x, s);
}

void gldisable(t_sketch *x, symbol *s, A argc, atom *argv)
{
    GLenum cap;
    if (!sketch_kw_capability(at(argc, argv, 0), &cap) || !sketch_command_ready(x))
        return;
    sketch_gl().Disable(cap);
    sketch_command_done(x, s);
}

void glshademodel(t_sketch *x, symbol *s, A argc, atom *argv)
{
    if (!sketch_command_ready(x))
        return;
    GLenum mode = GL_FLAT;
    if (const atom *a = at(argc, argv, 0)) {
        if (a->a_type == A_SYM)
            mode = a->a_w.w_sym == gensym("smooth") ? GL_SMOOTH : GL_FLAT;
        else
            mode = atom_getlong(a) != 0 ? GL_SMOOTH : GL_FLAT;
    }
    sketch_gl().ShadeModel(mode);
    sketch_command_done(x, s);
}

void glpolygonmode(t_sketch *x, symbol *s, A argc, atom *argv)
{
    if (!sketch_command_ready(x))
        return;
    GLenum mode = argc < 2 ? GL_FILL : sketch_kw_polygonmode(at(argc, argv, 1));
    sketch_gl().PolygonMode(sketch_kw_materialface(at(argc, argv, 0)), mode);
    sketch_command_done(x, s);
}

void glcullface(t_sketch *x, symbol *s, A argc, atom *argv)
{
    if (!sketch_command_ready(x))
        return;
    sketch_gl().CullFace(sketch_kw_cullface(at(argc, argv, 0)));
    sketch_command_done(x, s);
}

void glpolygonoffset(t_sketch *x, symbol *s, A argc, atom *argv)
{
    if (!sketch_command_ready(x))
        return;
    sketch_gl().PolygonOffset(f(argc, argv, 0), f(argc, argv, 1));
    sketch_command_done(x, s);
}

void glpointsize(t_sketch *x, symbol *s, A argc, atom *argv)
{
    if (!sketch_command_ready(x))
        return;
    sketch_gl().PointSize(f(argc, argv, 0) * (sketch_supersampled(x) ? 2.f : 1.f));
    sketch_command_done(x, s);
}

void gllinewidth(t_sketch *x, symbol *s, A argc, atom *argv)
{
    if (!sketch_command_ready(x))
        return;
    sketch_gl().LineWidth(f(argc, argv, 0) * (sketch_supersampled(x) ? 2.f : 1.f));
    sketch_command_done(x, s);
}

void gllinestipple(t_sketch *x, symbol *s, A argc, atom *argv)
{
    if (!sketch_command_ready(x))
        return;
    t_atom_long factor = l(argc, argv, 0, 1);
    factor = factor < -65536 ? -65536 : (factor > 65536 ? 65536 : factor);
    sketch_gl().LineStipple(static_cast<GLint>(factor),
                            static_cast<GLushort>(l(argc, argv, 1, 240) & 0xffff));
    sketch_command_done(x, s);
}

void glhint(t_sketch *x, symbol *s, A argc, atom *argv)
{
    if (!sketch_command_ready(x))
        return;
    sketch_gl().Hint(sketch_kw_hinttarget(at(argc, argv, 0)),
                     sketch_kw_hintmode(at(argc, argv, 1)));
    sketch_command_done(x, s);
}

// The mode, and the number as the density of the exponential modes or the
// far end of the linear one (0 or less leaves the end as it was).
void glfog(t_sketch *x, symbol *s, A argc, atom *argv)
{
    if (!sketch_command_ready(x))
        return;
    const sketch_gl_calls &gl = sketch_gl();
    GLenum mode = argc < 1 ? GL_LINEAR : sketch_kw_fogmode(at(argc, argv, 0));
    float value = f(argc, argv, 1);
    gl.Fogi(GL_FOG_MODE, static_cast<GLint>(mode));
    if (mode != GL_LINEAR)
        gl.Fogf(GL_FOG_DENSITY, value);
    else if (value > 0)
        gl.Fogf(GL_FOG_END, value);
    sketch_command_done(x, s);
}

void gllogicop(t_sketch *x, symbol *s, A argc, atom *argv)
{
    if (!sketch_command_ready(x))
        return;
    sketch_gl().LogicOp(sketch_kw_logicop(at(argc, argv, 0)));
    sketch_command_done(x, s);
}

void glblendfunc(t_sketch *x, symbol *s, A argc, atom *argv)
{
    if (!sketch_command_ready(x))
        return;
    GLenum src = argc < 1 ? GL_SRC_ALPHA : sketch_kw_blendfactor(at(argc, argv, 0));
    GLenum dst = argc < 2 ? GL_ONE_MINUS_SRC_ALPHA : sketch_kw_blendfactor(at(argc, argv, 1));
    sketch_gl().BlendFunc(src, dst);
    sketch_command_done(x, s);
}

void glcolormask(t_sketch *x, symbol *s, A argc, atom *argv)
{
    if (!sketch_command_ready(x))
        return;
    GLboolean m[4];
    for (int i = 0; i < 4; i++)
        m[i] = f(argc, argv, i) != 0 ? GL_TRUE : GL_FALSE;
    sketch_gl().ColorMask(m[0], m[1], m[2], m[3]);
    sketch_command_done(x, s);
}

void gldepthmask(t_sketch *x, symbol *s, A argc, atom *argv)
{
    if (!sketch_command_ready(x))
        return;
    sketch_gl().DepthMask(static_cast<GLboolean>(l(argc, argv, 0) & 0xff));
    sketch_command_done(x, s);
}

// In logical pixels, as the viewport is: on a supersampled sketch the box is
// doubled with it, so that it covers what it names.
void glscissor(t_sketch *x, symbol *s, A argc, atom *argv)
{
    if (!sketch_command_ready(x))
        return;
    GLint v[4];
    for (int i = 0; i < 4; i++)
        v[i] = sketch_native_int(x, l(argc, argv, i));
    sketch_gl().Scissor(v[0], v[1], v[2], v[3]);
    sketch_command_done(x, s);
}

void glclipplane(t_sketch *x, symbol *s, A argc, atom *argv)
{
    if (!sketch_command_ready(x))
        return;
    GLdouble eq[4];
    for (int i = 0; i < 4; i++)
        eq[i] = f(argc, argv, 1 + i);
    sketch_gl().ClipPlane(sketch_kw_clipplane(at(argc, argv, 0)), eq);
    sketch_command_done(x, s);
}

void gllightmodel(t_sketch *x, symbol *s, A argc, atom *argv)
{
    if (!sketch_command_ready(x))
        return;
    GLfloat v[4];
    four(argc, argv, 1, v);
    sketch_gl().LightModelfv(sketch_kw_lightmodel(at(argc, argv, 0)), v);
    sketch_command_done(x, s);
}

void gllight(t_sketch *x, symbol *s, A argc, atom *argv)
{
    if (!sketch_command_ready(x))
        return;
    GLfloat v[4];
    four(argc, argv, 2, v);
    sketch_gl().Lightfv(sketch_kw_light(at(argc, argv, 0)), sketch_kw_lightparam(at(argc, argv, 1)),
                        v);
    sketch_command_done(x, s);
}

void glmaterial(t_sketch *x, symbol *s, A argc, atom *argv)
{
    if (!sketch_command_ready(x))
        return;
    GLfloat v[4];
    four(argc, argv, 2, v);
    sketch_gl().Materialfv(sketch_kw_materialface(at(argc, argv, 0)),
                           sketch_kw_materialparam(at(argc, argv, 1)), v);
    sketch_command_done(x, s);
}

void glcolormaterial(t_sketch *x, symbol *s, A argc, atom *argv)
{
    if (!sketch_command_ready(x))
        return;
    sketch_gl().ColorMaterial(sketch_kw_materialface(at(argc, argv, 0)),
                              sketch_kw_materialparam(at(argc, argv, 1)));
    sketch_command_done(x, s);
}

void gltexenv(t_sketch *x, symbol *s, A argc, atom *argv)
{
    if (!sketch_command_ready(x))
        return;
    const sketch_gl_calls &gl = sketch_gl();
    if (sketch_args::s(argc, argv, 0) == gensym("color")) {
        GLfloat v[4];
        four(argc, argv, 1, v);
        gl.TexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, v);
    } else {
        GLfloat mode = static_cast<GLfloat>(sketch_kw_texenvmode(at(argc, argv, 1)));
        gl.TexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
    }
    sketch_command_done(x, s);
}

void gltexgen(t_sketch *x, symbol *s, A argc, atom *argv)
{
    if (!sketch_command_ready(x))
        return;
    GLenum coord = sketch_kw_texgencoord(at(argc, argv, 0));
    GLenum param = argc < 2 ? GL_TEXTURE_GEN_MODE : sketch_kw_texgenparam(at(argc, argv, 1));
    GLfloat v[4];
    if (argc >= 3 && param == GL_TEXTURE_GEN_MODE) {
        v[0] = static_cast<GLfloat>(sketch_kw_texgenmode(at(argc, argv, 2)));
        v[1] = v[2] = v[3] = 0;
    } else {
        four(argc, argv, 2, v);
    }
    sketch_gl().TexGenfv(coord, param, v);
    sketch_command_done(x, s);
}

void gltexparameter(t_sketch *x, symbol *s, A argc, atom *argv)
{
    if (!sketch_command_ready(x))
        return;
    const sketch_gl_calls &gl = sketch_gl();
    GLenum name = sketch_kw_texparamname(at(argc, argv, 0));
    if (name == GL_TEXTURE_BORDER_COLOR) {
        GLfloat v[4];
        four(argc, argv, 1, v);
        gl.TexParameterfv(GL_TEXTURE_2D, name, v);
    } else if (argc >= 2) {
        gl.TexParameteri(GL_TEXTURE_2D, name,
                         static_cast<GLint>(sketch_kw_texparamvalue(at(argc, argv, 1))));
    }
    sketch_command_done(x, s);
}

void glclearcolor(t_sketch *x, symbol *s, A argc, atom *argv)
{
    if (!sketch_command_ready(x))
        return;
    sketch_gl().ClearColor(f(argc, argv, 0), f(argc, argv, 1), f(argc, argv, 2), f(argc, argv, 3));
    sketch_command_done(x, s);
}

void glcleardepth(t_sketch *x, symbol *s, A argc, atom *argv)
{
    if (!sketch_command_ready(x))
        return;
    sketch_gl().ClearDepth(f(argc, argv, 0));
    sketch_command_done(x, s);
}

void glclear(t_sketch *x, symbol *s, A argc, atom *argv)
{
    if (!sketch_command_ready(x))
        return;
    sketch_gl().Clear(sketch_kw_clearbuffers(at(argc, argv, 0)));
    sketch_command_done(x, s);
}

void glpushattrib(t_sketch *x, symbol *s, A, atom *)
{
    if (!sketch_command_ready(x))
        return;
    sketch_gl().PushAttrib(0xFFFFF);
    sketch_command_done(x, s);
}

void glpopattrib(t_sketch *x, symbol *s, A, atom *)
{
    if (!sketch_command_ready(x))
        return;
    sketch_gl().PopAttrib();
    sketch_command_done(x, s);
}

void glfinish(t_sketch *x, symbol *s, A, atom *)
{
    if (!x->context)
        return;
    sketch_glend(x);
    sketch_gl().Finish();
    sketch_command_done(x, s);
}

void glflush(t_sketch *x, symbol *s, A, atom *)
{
    if (!x->context)
        return;
    sketch_glend(x);
    sketch_gl().Flush();
    sketch_command_done(x, s);
}

} // namespace

void sketch_addglstatemethods(mclass *c)
{
    struct {
        method m;
        const char *name;
    } const methods[] = {
        {TYX_METHOD(glenable), "glenable"},
        {TYX_METHOD(gldisable), "gldisable"},
        {TYX_METHOD(glshademodel), "glshademodel"},
        {TYX_METHOD(glpolygonmode), "glpolygonmode"},
        {TYX_METHOD(glcullface), "glcullface"},
        {TYX_METHOD(glpolygonoffset), "glpolygonoffset"},
        {TYX_METHOD(glpointsize), "glpointsize"},
        {TYX_METHOD(gllinewidth), "gllinewidth"},
        {TYX_METHOD(gllinestipple), "gllinestipple"},
        {TYX_METHOD(glhint), "glhint"},
        {TYX_METHOD(glfog), "glfog"},
        {TYX_METHOD(gllogicop), "gllogicop"},
        {TYX_METHOD(glblendfunc), "glblendfunc"},
        {TYX_METHOD(glcolormask), "glcolormask"},
        {TYX_METHOD(gldepthmask), "gldepthmask"},
        {TYX_METHOD(glscissor), "glscissor"},
        {TYX_METHOD(glclipplane), "glclipplane"},
        {TYX_METHOD(gllightmodel), "gllightmodel"},
        {TYX_METHOD(gllight), "gllight"},
        {TYX_METHOD(glmaterial), "glmaterial"},
        {TYX_METHOD(glcolormaterial), "glcolormaterial"},
        {TYX_METHOD(gltexenv), "gltexenv"},
        {TYX_METHOD(gltexgen), "gltexgen"},
        {TYX_METHOD(gltexparameter), "gltexparameter"},
        {TYX_METHOD(glclearcolor), "glclearcolor"},
        {TYX_METHOD(glcleardepth), "glcleardepth"},
        {TYX_METHOD(glclear), "glclear"},
        {TYX_METHOD(glpushattrib), "glpushattrib"},
        {TYX_METHOD(glpopattrib), "glpopattrib"},
        {TYX_METHOD(glfinish), "glfinish"},
        {TYX_METHOD(glflush), "glflush"},
    };
    for (const auto &m : methods)
        class_addmethod(c, m.m, m.name, A_GIMME, 0);
}
