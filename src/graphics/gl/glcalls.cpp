// The table of GL calls of glcalls_internal.h.
#include "graphics/gl/glcalls_internal.h"

#include "platform/putback.h"

namespace {

const sketch_gl_calls k_library = {
    OSMesaCreateContextAttribs,
    OSMesaDestroyContext,
    OSMesaMakeCurrent,
    OSMesaGetCurrentContext,
    glPolygonMode,
    glPointSize,
    glLineWidth,
    glEnable,
    glDisable,
    glTexEnvi,
    glTexParameteri,
    glColor4fv,
    glShadeModel,
    glLightModeli,
    glMaterialfv,
    glMatrixMode,
    glLoadIdentity,
    glOrtho,
    glClearColor,
    glClear,
    glBlendFunc,
    glBegin,
    glVertex3f,
    glEnd,
    glFinish,
    glGetError,
    glGetIntegerv,
    glGetDoublev,
    glDeleteTextures,
    glReadPixels,
    glPixelStorei,
    glPushClientAttrib,
    glPopClientAttrib,
    glVertex3fv,
    glNormal3f,
    glNormal3fv,
    glTexCoord2f,
    glTexCoord2fv,
    glColor3fv,
    glColor4f,
    glEdgeFlag,
    glRectf,
    glLoadMatrixd,
    glMultMatrixd,
    glPushMatrix,
    glPopMatrix,
    glTranslatef,
    glRotatef,
    glScalef,
    glScaled,
    glFrustum,
    glViewport,
    glDepthRange,
    glCullFace,
    glPolygonOffset,
    glLineStipple,
    glHint,
    glFogi,
    glFogf,
    glLogicOp,
    glColorMask,
    glDepthMask,
    glScissor,
    glClipPlane,
    glLightModelfv,
    glLightfv,
    glColorMaterial,
    glTexEnvfv,
    glTexGenfv,
    glTexParameterfv,
    glClearDepth,
    glPushAttrib,
    glPopAttrib,
    glFlush,
    glIsEnabled,
    glGetFloatv,
    glGenTextures,
    glBindTexture,
    glTexImage2D,
    glDrawPixels,
    glWindowPos2i,
    glPixelZoom,
    gluPerspective,
    gluLookAt,
    gluProject,
    gluUnProject,
    gluOrtho2D,
};

// The table in force; a test's table is copied in, and the shut-down puts
// the library's back.
struct calls_state {
    sketch_gl_calls calls = k_library;
};
calls_state s_calls;

} // namespace

const sketch_gl_calls &sketch_gl() { return s_calls.calls; }

const sketch_gl_calls &sketch_gl_library() { return k_library; }

void sketch_gl_setcalls(const sketch_gl_calls *calls)
{
    s_calls.calls = calls ? *calls : k_library;
}

void glcalls_putback() { tyx::putback(s_calls); }
