// The table of GL calls of glcalls_internal.h. The offscreen GL library and
// GLU are opened at the first use of the table: a run that draws nothing never
// maps them (with the compiler back end the software renderer brings, they
// were most of the program's relocations at launch).
#include "graphics/gl/glcalls_internal.h"

#include <dlfcn.h>

#include <type_traits>

#include "platform/putback.h"
#include "tyx/post.h"

namespace {

// Each call of the table: its field, the library that has it, its name there.
#define TYX_GL_CALLS(MESA, GL, GLU)                                                                \
    MESA(CreateContextAttribs)                                                                     \
    MESA(DestroyContext)                                                                           \
    MESA(MakeCurrent)                                                                              \
    MESA(GetCurrentContext)                                                                        \
    GL(PolygonMode)                                                                                \
    GL(PointSize)                                                                                  \
    GL(LineWidth)                                                                                  \
    GL(Enable)                                                                                     \
    GL(Disable)                                                                                    \
    GL(TexEnvi)                                                                                    \
    GL(TexParameteri)                                                                              \
    GL(Color4fv)                                                                                   \
    GL(ShadeModel)                                                                                 \
    GL(LightModeli)                                                                                \
    GL(Materialfv)                                                                                 \
    GL(MatrixMode)                                                                                 \
    GL(LoadIdentity)                                                                               \
    GL(Ortho)                                                                                      \
    GL(ClearColor)                                                                                 \
    GL(Clear)                                                                                      \
    GL(BlendFunc)                                                                                  \
    GL(Begin)                                                                                      \
    GL(Vertex3f)                                                                                   \
    GL(End)                                                                                        \
    GL(Finish)                                                                                     \
    GL(GetError)                                                                                   \
    GL(GetIntegerv)                                                                                \
    GL(GetDoublev)                                                                                 \
    GL(DeleteTextures)                                                                             \
    GL(ReadPixels)                                                                                 \
    GL(PixelStorei)                                                                                \
    GL(PushClientAttrib)                                                                           \
    GL(PopClientAttrib)                                                                            \
    GL(Vertex3fv)                                                                                  \
    GL(Normal3f)                                                                                   \
    GL(Normal3fv)                                                                                  \
    GL(TexCoord2f)                                                                                 \
    GL(TexCoord2fv)                                                                                \
    GL(Color3fv)                                                                                   \
    GL(Color4f)                                                                                    \
    GL(EdgeFlag)                                                                                   \
    GL(Rectf)                                                                                      \
    GL(LoadMatrixd)                                                                                \
    GL(MultMatrixd)                                                                                \
    GL(PushMatrix)                                                                                 \
    GL(PopMatrix)                                                                                  \
    GL(Translatef)                                                                                 \
    GL(Rotatef)                                                                                    \
    GL(Scalef)                                                                                     \
    GL(Scaled)                                                                                     \
    GL(Frustum)                                                                                    \
    GL(Viewport)                                                                                   \
    GL(DepthRange)                                                                                 \
    GL(CullFace)                                                                                   \
    GL(PolygonOffset)                                                                              \
    GL(LineStipple)                                                                                \
    GL(Hint)                                                                                       \
    GL(Fogi)                                                                                       \
    GL(Fogf)                                                                                       \
    GL(LogicOp)                                                                                    \
    GL(ColorMask)                                                                                  \
    GL(DepthMask)                                                                                  \
    GL(Scissor)                                                                                    \
    GL(ClipPlane)                                                                                  \
    GL(LightModelfv)                                                                               \
    GL(Lightfv)                                                                                    \
    GL(ColorMaterial)                                                                              \
    GL(TexEnvfv)                                                                                   \
    GL(TexGenfv)                                                                                   \
    GL(TexParameterfv)                                                                             \
    GL(ClearDepth)                                                                                 \
    GL(PushAttrib)                                                                                 \
    GL(PopAttrib)                                                                                  \
    GL(Flush)                                                                                      \
    GL(IsEnabled)                                                                                  \
    GL(GetFloatv)                                                                                  \
    GL(GenTextures)                                                                                \
    GL(BindTexture)                                                                                \
    GL(TexImage2D)                                                                                 \
    GL(DrawPixels)                                                                                 \
    GL(WindowPos2i)                                                                                \
    GL(PixelZoom)                                                                                  \
    GLU(Perspective)                                                                               \
    GLU(LookAt)                                                                                    \
    GLU(Project)                                                                                   \
    GLU(UnProject)                                                                                 \
    GLU(Ortho2D)

// What a call does when the library could not be opened: nothing, and a
// context that cannot be made (null, false, 0), which every caller already
// meets when the library refuses a context.
template <class F> struct unavailable;
template <class R, class... A> struct unavailable<R (*)(A...)> {
    static R call(A...)
    {
        // R() is the zero of its type: a null context from CreateContextAttribs, GL_FALSE from
        // MakeCurrent, and 0 from GetError, which is GL_NO_ERROR. An unopened library therefore
        // shows in the context calls, not in the error state.
        if constexpr (!std::is_void_v<R>)
            return R();
    }
};

// Every field passed through here ends up callable, so callers need no null test. F is deduced
// from the field, and the cast trusts that type: dlsym knows nothing of signatures, so a wrong
// declaration in the table would still compile.
template <class F> void resolve(F &field, void *library, const char *name)
{
    // A null library must not reach dlsym, where a null handle can stand for the default search
    // scope and find a function of that name elsewhere in the process.
    void *p = library ? dlsym(library, name) : nullptr;
    field = p ? reinterpret_cast<F>(p) : &unavailable<F>::call;
}

sketch_gl_calls open_library()
{
    // GLU's own GL calls must reach the software renderer's functions: it is
    // opened into the global scope first.
    void *mesa = dlopen(TYX_OSMESA_LIBRARY, RTLD_LAZY | RTLD_GLOBAL);
    // dlerror describes the latest failure of the dl calls, so it is read straight after the
    // dlopen it belongs to, before the next one.
    if (!mesa)
        error("cannot open the offscreen GL library: %s", dlerror());
    // GLU is not tried without the offscreen library, since its calls would have no GL functions
    // to reach.
    void *glu = mesa ? dlopen(TYX_GLU_LIBRARY, RTLD_LAZY | RTLD_GLOBAL) : nullptr;
    // The test on mesa keeps this to one message when the first library failed: glu is then null
    // too, but no dlopen was made for it and dlerror would have nothing to say about it.
    if (mesa && !glu)
        error("cannot open the GL utility library: %s", dlerror());
    sketch_gl_calls t{};
// The list's word is used twice, as the field's name and, turned into text, as the end of the
// symbol's name: MakeCurrent fills t.MakeCurrent from "OSMesaMakeCurrent".
#define TYX_MESA(f) resolve(t.f, mesa, "OSMesa" #f);
// The gl functions are looked up in the offscreen library too, not in a system GL library, so they
// belong to the same renderer as the contexts: Enable is found as "glEnable".
#define TYX_GL(f) resolve(t.f, mesa, "gl" #f);
#define TYX_GLU(f) resolve(t.f, glu, "glu" #f);
    TYX_GL_CALLS(TYX_MESA, TYX_GL, TYX_GLU)
#undef TYX_MESA
#undef TYX_GL
#undef TYX_GLU
    return t;
}

// A test's table in force, copied in; the shut-down puts the library's back.
struct calls_state {
    // Held by value, so the table a test passes in may go away after the call. Its content counts
    // only while replaced is true.
    sketch_gl_calls calls{};
    bool replaced = false;
};
calls_state s_calls;

} // namespace

// The choice is made at each call. A reference kept from before a test sets its table would go on
// leading to the library's functions, so the table is better asked for anew than stored.
const sketch_gl_calls &sketch_gl()
{
    // While a test's table is in force the library's is not asked for, so this path by itself
    // opens nothing.
    return s_calls.replaced ? s_calls.calls : sketch_gl_library();
}

// Opened once in the process and kept across restarts, as a constant table.
const sketch_gl_calls &sketch_gl_library()
{
    static const sketch_gl_calls library = open_library();
    return library;
}

void sketch_gl_setcalls(const sketch_gl_calls *calls)
{
    s_calls.replaced = calls != nullptr;
    // With null the copy is also emptied, so no pointers into a test's code stay behind.
    s_calls.calls = calls ? *calls : sketch_gl_calls{};
}

// Only s_calls is handed over. The library's table is a static of sketch_gl_library and is not
// touched, so the libraries are not opened a second time.
void glcalls_putback() { tyx::putback(s_calls); }
