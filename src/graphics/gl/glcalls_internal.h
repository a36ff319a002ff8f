// Every OpenGL, GLU and offscreen-context call of the drawing objects goes
// through one table of functions, so that a test can stand between them and
// the library (to count or record calls, or to make a call fail) while the
// real calls still draw.
#pragma once

#include <GL/gl.h>
#include <GL/glu.h>
#include <GL/osmesa.h>

struct sketch_gl_calls {
    // The offscreen contexts.
    OSMesaContext (*CreateContextAttribs)(const int *attribs, OSMesaContext share);
    void (*DestroyContext)(OSMesaContext ctx);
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
    void (*Ortho)(GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f);
    void (*ClearColor)(GLfloat r, GLfloat g, GLfloat b, GLfloat a);
    void (*Clear)(GLbitfield mask);
    void (*BlendFunc)(GLenum sfactor, GLenum dfactor);
    void (*Begin)(GLenum mode);
    void (*Vertex3f)(GLfloat x, GLfloat y, GLfloat z);
    void (*End)(void);
    void (*Finish)(void);
    GLenum (*GetError)(void);
    void (*GetIntegerv)(GLenum name, GLint *v);
    void (*GetDoublev)(GLenum name, GLdouble *v);
    void (*DeleteTextures)(GLsizei n, const GLuint *textures);
    void (*ReadPixels)(GLint x, GLint y, GLsizei w, GLsizei h, GLenum format, GLenum type,
                       void *pixels);
    void (*PixelStorei)(GLenum name, GLint value);
    void (*PushClientAttrib)(GLbitfield mask);
    void (*PopClientAttrib)(void);

    // GLU.
    void (*Perspective)(GLdouble fovy, GLdouble aspect, GLdouble znear, GLdouble zfar);
    void (*LookAt)(GLdouble ex, GLdouble ey, GLdouble ez, GLdouble cx, GLdouble cy, GLdouble cz,
                   GLdouble ux, GLdouble uy, GLdouble uz);
    GLint (*Project)(GLdouble x, GLdouble y, GLdouble z, const GLdouble *model,
                     const GLdouble *proj, const GLint *view, GLdouble *wx, GLdouble *wy,
                     GLdouble *wz);
    GLint (*UnProject)(GLdouble wx, GLdouble wy, GLdouble wz, const GLdouble *model,
                       const GLdouble *proj, const GLint *view, GLdouble *x, GLdouble *y,
                       GLdouble *z);
};

// The table in force: the library's own functions unless a test set another.
const sketch_gl_calls &sketch_gl();
// The library's own functions.
const sketch_gl_calls &sketch_gl_library();
// Puts a table in force (copied); null puts the library's own back.
void sketch_gl_setcalls(const sketch_gl_calls *calls);

void glcalls_putback();
