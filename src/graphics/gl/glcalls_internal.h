// Every OpenGL, GLU and offscreen-context call of the drawing objects goes
// through one table of functions, so that a test can stand between them and
// the library (to count or record calls, or to make a call fail) while the
// real calls still draw.
#pragma once

// This has to come before the GL headers: they declare the prototypes of the extension functions
// only when it is already defined.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glu.h>
#include <GL/osmesa.h>

// Each field is named after the library's function without its prefix (OSMesa, gl or glu), because
// glcalls.cpp builds the symbol's name from the field's. The field's type is the only statement of
// the signature, so it must match the library's own declaration. The struct holds plain pointers
// and can be copied freely, which is how a test's table is put in force.
struct sketch_gl_calls {
    // The offscreen contexts.
    OSMesaContext (*CreateContextAttribs)(const int *attribs, OSMesaContext share);
    void (*DestroyContext)(OSMesaContext ctx);
    // The library keeps the buffer's address and draws into it later, so the buffer must outlive
    // the binding and hold width x height pixels of the context's format. GL_FALSE means that the
    // context was not made current.
    GLboolean (*MakeCurrent)(OSMesaContext ctx, void *buffer, GLenum type, GLsizei width,
                             GLsizei height);
    OSMesaContext (*GetCurrentContext)(void);

    // State, matrices and clearing.
    void (*PolygonMode)(GLenum face, GLenum mode);
    void (*PointSize)(GLfloat size);
    void (*LineWidth)(GLfloat width);
    void (*Enable)(GLenum cap);
    void (*Disable)(GLenum cap);
    void (*TexEnvi)(GLenum target, GLenum name, GLint value);
    void (*TexParameteri)(GLenum target, GLenum name, GLint value);
    void (*Color4fv)(const GLfloat *v);
    void (*ShadeModel)(GLenum mode);
    void (*LightModeli)(GLenum name, GLint value);
    void (*Materialfv)(GLenum face, GLenum name, const GLfloat *v);
    void (*MatrixMode)(GLenum mode);
    void (*LoadIdentity)(void);
    // Like the other projection calls, this multiplies the current matrix and does not replace it,
    // so LoadIdentity comes first when a fresh projection is wanted.
    void (*Ortho)(GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f);
    void (*ClearColor)(GLfloat r, GLfloat g, GLfloat b, GLfloat a);
    void (*Clear)(GLbitfield mask);
    void (*BlendFunc)(GLenum sfactor, GLenum dfactor);
    void (*Begin)(GLenum mode);
    void (*Vertex3f)(GLfloat x, GLfloat y, GLfloat z);
    void (*End)(void);
    void (*Finish)(void);
    // Reading an error also clears it, so an extra call put in for checking takes the error away
    // from the code that asks next.
    GLenum (*GetError)(void);
    void (*GetIntegerv)(GLenum name, GLint *v);
    void (*GetDoublev)(GLenum name, GLdouble *v);
    void (*DeleteTextures)(GLsizei n, const GLuint *textures);
    // Rows come bottom first, and the pack settings of PixelStorei decide the row length and
    // alignment in memory.
    void (*ReadPixels)(GLint x, GLint y, GLsizei w, GLsizei h, GLenum format, GLenum type,
                       void *pixels);
    void (*PixelStorei)(GLenum name, GLint value);
    // Saves the client's state, such as the pixel store settings; PushAttrib below does not cover
    // these. Each push needs its own pop, as the stack is shallow.
    void (*PushClientAttrib)(GLbitfield mask);
    void (*PopClientAttrib)(void);

    // The command messages, shapes, strokes, pixels and textures.
    void (*Vertex3fv)(const GLfloat *v);
    void (*Normal3f)(GLfloat x, GLfloat y, GLfloat z);
    void (*Normal3fv)(const GLfloat *v);
    void (*TexCoord2f)(GLfloat s, GLfloat t);
    void (*TexCoord2fv)(const GLfloat *v);
    void (*Color3fv)(const GLfloat *v);
    void (*Color4f)(GLfloat r, GLfloat g, GLfloat b, GLfloat a);
    void (*EdgeFlag)(GLboolean flag);
    void (*Rectf)(GLfloat x1, GLfloat y1, GLfloat x2, GLfloat y2);
    void (*LoadMatrixd)(const GLdouble *m);
    void (*MultMatrixd)(const GLdouble *m);
    void (*PushMatrix)(void);
    void (*PopMatrix)(void);
    void (*Translatef)(GLfloat x, GLfloat y, GLfloat z);
    void (*Rotatef)(GLfloat angle, GLfloat x, GLfloat y, GLfloat z);
    void (*Scalef)(GLfloat x, GLfloat y, GLfloat z);
    void (*Scaled)(GLdouble x, GLdouble y, GLdouble z);
    void (*Frustum)(GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f);
    void (*Viewport)(GLint x, GLint y, GLsizei w, GLsizei h);
    void (*DepthRange)(GLclampd n, GLclampd f);
    void (*CullFace)(GLenum mode);
    void (*PolygonOffset)(GLfloat factor, GLfloat units);
    void (*LineStipple)(GLint factor, GLushort pattern);
    void (*Hint)(GLenum target, GLenum mode);
    void (*Fogi)(GLenum name, GLint value);
    void (*Fogf)(GLenum name, GLfloat value);
    void (*LogicOp)(GLenum op);
    void (*ColorMask)(GLboolean r, GLboolean g, GLboolean b, GLboolean a);
    void (*DepthMask)(GLboolean flag);
    void (*Scissor)(GLint x, GLint y, GLsizei w, GLsizei h);
    void (*ClipPlane)(GLenum plane, const GLdouble *equation);
    void (*LightModelfv)(GLenum name, const GLfloat *v);
    void (*Lightfv)(GLenum light, GLenum name, const GLfloat *v);
    void (*ColorMaterial)(GLenum face, GLenum mode);
    void (*TexEnvfv)(GLenum target, GLenum name, const GLfloat *v);
    void (*TexGenfv)(GLenum coord, GLenum name, const GLfloat *v);
    void (*TexParameterfv)(GLenum target, GLenum name, const GLfloat *v);
    void (*ClearDepth)(GLclampd depth);
    void (*PushAttrib)(GLbitfield mask);
    void (*PopAttrib)(void);
    void (*Flush)(void);
    GLboolean (*IsEnabled)(GLenum cap);
    void (*GetFloatv)(GLenum name, GLfloat *v);
    void (*GenTextures)(GLsizei n, GLuint *textures);
    void (*BindTexture)(GLenum target, GLuint texture);
    // The pixels are read during the call under the unpack settings, so the memory may be freed
    // afterwards. Null pixels reserve the texture's storage without filling it.
    void (*TexImage2D)(GLenum target, GLint level, GLint internal, GLsizei w, GLsizei h,
                       GLint border, GLenum format, GLenum type, const void *pixels);
    void (*DrawPixels)(GLsizei w, GLsizei h, GLenum format, GLenum type, const void *pixels);
    // Sets the raster position directly in window pixels from the bottom left, past the matrices,
    // so DrawPixels can be placed without changing them.
    void (*WindowPos2i)(GLint x, GLint y);
    // A negative y factor makes DrawPixels go downwards from the raster position, which suits
    // pictures stored top row first.
    void (*PixelZoom)(GLfloat x, GLfloat y);

    // GLU.
    void (*Perspective)(GLdouble fovy, GLdouble aspect, GLdouble znear, GLdouble zfar);
    void (*LookAt)(GLdouble ex, GLdouble ey, GLdouble ez, GLdouble cx, GLdouble cy, GLdouble cz,
                   GLdouble ux, GLdouble uy, GLdouble uz);
    GLint (*Project)(GLdouble x, GLdouble y, GLdouble z, const GLdouble *model,
                     const GLdouble *proj, const GLint *view, GLdouble *wx, GLdouble *wy,
                     GLdouble *wz);
    // Needs the inverse of the two matrices combined, so a singular one, such as a scale of 0,
    // gives 0.
    GLint (*UnProject)(GLdouble wx, GLdouble wy, GLdouble wz, const GLdouble *model,
                       const GLdouble *proj, const GLint *view, GLdouble *x, GLdouble *y,
                       GLdouble *z);
    void (*Ortho2D)(GLdouble l, GLdouble r, GLdouble b, GLdouble t);
};

// The table in force: the library's own functions unless a test set another.
const sketch_gl_calls &sketch_gl();
// The library's own functions.
const sketch_gl_calls &sketch_gl_library();
// Puts a table in force (copied); null puts the library's own back.
void sketch_gl_setcalls(const sketch_gl_calls *calls);

void glcalls_putback();
