// Offscreen GL contexts (context_internal.h) on the library's offscreen
// contexts, every call through the GL table.
#include "graphics/gl/context_internal.h"

#include <algorithm>

#include "graphics/gl/glcalls_internal.h"
#include "platform/putback.h"
#include "tyx/memory.h"
#include "tyx/post.h"

namespace {

// The current context record and whether the layer was initialised; the
// shut-down puts both back (the records are their owners').
struct context_state {
    // Points to a record owned by whoever created it; destroying that record clears this pointer.
    t_sketch_context *current = nullptr;
    bool initialised = false;
};
context_state s_context;

// Binds the GL context to the library's own buffer, of the target's size.
GLboolean bind_target(t_sketch_context *ctx)
{
    // GL draws into a buffer of tightly packed rows, apart from the image, whose rows may be
    // padded. Pixels therefore cross between the two only through the finish and upload calls.
    t_sketch_native_image *t = ctx->target;
    return sketch_gl().MakeCurrent(ctx->gl, ctx->library_buffer, GL_UNSIGNED_BYTE, t->width,
                                   t->height);
}

void free_record(t_sketch_context *ctx)
{
    // The GL context must already be destroyed, or never made, because it draws into this buffer.
    sysmem_freeptr(ctx->library_buffer);
    sysmem_freeptr(ctx);
}

} // namespace

void sketch_sys_init(void) { s_context.initialised = true; }

bool sketch_sys_initialised(void) { return s_context.initialised; }

// Writes name and value pairs ended by a zero, seven entries in all, and returns how many fitted.
// With a capacity below seven the list is cut short and lacks its ending zero.
int sketch_context_attribs(int32_t flags, int *attribs, int capacity)
{
    int list[8];
    int n = 0;
    list[n++] = OSMESA_FORMAT;
    list[n++] = OSMESA_BGRA;
    list[n++] = OSMESA_DEPTH_BITS;
    list[n++] = (flags & SKETCH_CONTEXT_DEPTH16) ? 16 : 0;
    list[n++] = OSMESA_PROFILE;
    list[n++] = OSMESA_COMPAT_PROFILE;
    list[n++] = 0;
    int written = 0;
    for (; written < n && written < capacity; written++)
        attribs[written] = list[written];
    return written;
}

t_sketch_context *sketch_create_context(t_sketch_native_image *target,
                                        t_sketch_context_options *options)
{
    t_sketch_context_options none{};
    if (!options)
        options = &none;
    // Cleared before any check, so each failure leaves 0 and only a finished context reports the
    // software renderer.
    options->renderer = 0;
    if (!target) {
        post("sketch_create_context: NULL target");
        return nullptr;
    }
    if (!target->data || target->width < 1 || target->height < 1)
        return nullptr;

    const sketch_gl_calls &gl = sketch_gl();
    auto *ctx = static_cast<t_sketch_context *>(sysmem_newptrclear(sizeof(t_sketch_context)));
    if (!ctx)
        return nullptr;
    // The image is borrowed: it must outlive the context or at least its last use, as the later
    // calls read its size and data again.
    ctx->target = target;
    ctx->portreset = options->portreset;
    // Four bytes a pixel, multiplied in 64 bits: 30000 by 30000 needs 3600000000 bytes, more than
    // a signed 32-bit product can hold.
    ctx->library_buffer = static_cast<unsigned char *>(sysmem_newptr(
        static_cast<t_atom_long>(static_cast<int64_t>(target->width) * 4 * target->height)));
    if (!ctx->library_buffer) {
        free_record(ctx);
        return nullptr;
    }
    int attribs[8];
    sketch_context_attribs(options->flags, attribs, 8);
    ctx->gl = gl.CreateContextAttribs(attribs, nullptr);
    if (!ctx->gl) {
        post("sketch_create_context: aglCreateContext failed - %s",
             "the offscreen library made no context");
        free_record(ctx);
        return nullptr;
    }
    if (!bind_target(ctx)) {
        post("sketch_create_context: aglSetOffscreen failed - %s",
             "the offscreen library refused the image's size");
        // The context goes before the buffer it was to draw into.
        gl.DestroyContext(ctx->gl);
        free_record(ctx);
        return nullptr;
    }
    // Set only once everything has succeeded, so after a failure the earlier record is still the
    // current one.
    s_context.current = ctx;
    options->renderer = SKETCH_RENDERER_SOFTWARE;
    return ctx;
}

int32_t sketch_destroy_context(t_sketch_context *ctx)
{
    // Done before the record is freed, so that sketch_getcontext_sys cannot return a dangling
    // pointer.
    if (ctx == s_context.current)
        s_context.current = nullptr;
    if (!ctx)
        return 1;
    if (ctx->gl) {
        const sketch_gl_calls &gl = sketch_gl();
        // The library must not be left current on a context that is gone.
        if (gl.GetCurrentContext() == ctx->gl)
            gl.MakeCurrent(nullptr, nullptr, 0, 0, 0);
        gl.DestroyContext(ctx->gl);
    }
    ctx->gl = nullptr;
    ctx->target = nullptr;
    free_record(ctx);
    return 1;
}

int32_t sketch_setcontext_sys(t_sketch_context *ctx)
{
    // The record becomes current even when there is nothing to bind. Passing null clears it and
    // returns 1, but leaves the library's own binding as it was; 0 is returned only when binding
    // fails.
    s_context.current = ctx;
    if (!ctx || !ctx->gl || !ctx->target)
        return 1;
    return bind_target(ctx) ? 1 : 0;
}

t_sketch_context *sketch_getcontext_sys(void) { return s_context.current; }

// Copies the finished drawing into the image. The read takes its pixels from whichever context the
// library has bound, so this one must have been made current first.
int sketch_context_finish(t_sketch_context *ctx)
{
    if (!ctx || !ctx->gl || !ctx->target || !ctx->target->data)
        return -1;
    const sketch_gl_calls &gl = sketch_gl();
    t_sketch_native_image *t = ctx->target;
    gl.Finish();
    // The pack settings are the caller's: kept around the read.
    gl.PushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    // GL counts row length in pixels and the image in bytes: a stride of 1024 bytes is 256 pixels.
    // This makes the read step over any padding.
    gl.PixelStorei(GL_PACK_ROW_LENGTH, t->rowstride / 4);
    gl.PixelStorei(GL_PACK_ALIGNMENT, 4);
    gl.PixelStorei(GL_PACK_SKIP_ROWS, 0);
    gl.PixelStorei(GL_PACK_SKIP_PIXELS, 0);
    gl.ReadPixels(0, 0, t->width, t->height, GL_BGRA, GL_UNSIGNED_BYTE, t->data);
    gl.PopClientAttrib();
    // GL's first row is the bottom one.
    for (int32_t j = 0; j < t->height / 2; j++) {
        // Rows are swapped in pairs from the outside in; with 5 rows, 0 and 4 then 1 and 3, while
        // the middle one stays. Only the pixels are swapped, not the padding.
        unsigned char *a = t->data + static_cast<int64_t>(j) * t->rowstride;
        unsigned char *b = t->data + static_cast<int64_t>(t->height - 1 - j) * t->rowstride;
        std::swap_ranges(a, a + static_cast<int64_t>(t->width) * 4, b);
    }
    return 0;
}

int sketch_context_finish_rect(t_sketch_context *ctx, int32_t x, int32_t y, int32_t w, int32_t h)
{
    if (!ctx || !ctx->gl || !ctx->target || !ctx->target->data)
        return -1;
    t_sketch_native_image *t = ctx->target;
    const int32_t x0 = std::max(x, 0), y0 = std::max(y, 0);
    // Clips to the image, adding in 64 bits so that a large x and w cannot overflow. With x -10
    // and w 30 the columns kept are 0 up to, but not including, 20.
    const int64_t x1 = std::min<int64_t>(int64_t(x) + w, t->width);
    const int64_t y1 = std::min<int64_t>(int64_t(y) + h, t->height);
    const sketch_gl_calls &gl = sketch_gl();
    gl.Finish();
    // An empty rectangle counts as success, and drawing has been finished by then all the same.
    if (x1 <= x0 || y1 <= y0)
        return 0;
    const int32_t rw = static_cast<int32_t>(x1 - x0), rh = static_cast<int32_t>(y1 - y0);
    // GL's rows run upwards: read into the native image's rows from the
    // rectangle's bottom one, then put them the right way up.
    gl.PushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    gl.PixelStorei(GL_PACK_ROW_LENGTH, t->rowstride / 4);
    gl.PixelStorei(GL_PACK_ALIGNMENT, 4);
    gl.PixelStorei(GL_PACK_SKIP_ROWS, 0);
    gl.PixelStorei(GL_PACK_SKIP_PIXELS, 0);
    unsigned char *first = t->data + static_cast<int64_t>(y0) * t->rowstride + int64_t(x0) * 4;
    // GL counts rows from the bottom. In an image 100 high, rows 10 to 29 have y1 30, so the read
    // starts at GL row 70, which is image row 29; it lands in row 10 until the swap below.
    gl.ReadPixels(x0, static_cast<GLint>(t->height - y1), rw, rh, GL_BGRA, GL_UNSIGNED_BYTE, first);
    gl.PopClientAttrib();
    for (int32_t j = 0; j < rh / 2; j++) {
        // The flip stays within the rectangle, so the image's other pixels are not touched.
        unsigned char *a = first + static_cast<int64_t>(j) * t->rowstride;
        unsigned char *b = first + static_cast<int64_t>(rh - 1 - j) * t->rowstride;
        std::swap_ranges(a, a + static_cast<int64_t>(rw) * 4, b);
    }
    return 0;
}

// The opposite direction: puts pixels changed in the image into GL's buffer, which must be the one
// bound. It returns -1 when nothing could be transferred and 0 when done or when the clipped
// rectangle is empty.
int sketch_context_upload(t_sketch_context *ctx, int32_t x, int32_t y, int32_t w, int32_t h)
{
    if (!ctx || !ctx->gl || !ctx->target || !ctx->target->data)
        return -1;
    t_sketch_native_image *t = ctx->target;
    const int32_t x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int64_t x1 = std::min<int64_t>(int64_t(x) + w, t->width);
    const int64_t y1 = std::min<int64_t>(int64_t(y) + h, t->height);
    if (x1 <= x0 || y1 <= y0)
        return 0;
    const sketch_gl_calls &gl = sketch_gl();
    // GL's state is kept on its own stacks, which the caller may have filled.
    GLint depth = 0, most = 0, cdepth = 0, cmost = 0;
    // Checked before pushing, because a push onto a full stack saves nothing, and the pop at the
    // end would then remove an entry belonging to the caller.
    gl.GetIntegerv(GL_ATTRIB_STACK_DEPTH, &depth);
    gl.GetIntegerv(GL_MAX_ATTRIB_STACK_DEPTH, &most);
    gl.GetIntegerv(GL_CLIENT_ATTRIB_STACK_DEPTH, &cdepth);
    gl.GetIntegerv(GL_MAX_CLIENT_ATTRIB_STACK_DEPTH, &cmost);
    if (depth >= most || cdepth >= cmost) {
        error("sketch: pixels written outside GL are lost: its attribute stack is full");
        return -1;
    }
    // Pixels go in as they stand: no fragment operation may touch them.
    gl.PushAttrib(GL_ALL_ATTRIB_BITS);
    gl.PushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    for (GLenum cap : {GL_BLEND, GL_DEPTH_TEST, GL_SCISSOR_TEST, GL_ALPHA_TEST, GL_STENCIL_TEST,
                       GL_TEXTURE_2D, GL_FOG, GL_COLOR_LOGIC_OP, GL_INDEX_LOGIC_OP, GL_DITHER})
        gl.Disable(cap);
    gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.PixelStorei(GL_UNPACK_ROW_LENGTH, t->rowstride / 4);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // The skips pick out the rectangle, which is why the draw call is given the start of the
    // image. With a stride of 1024, y0 2 and x0 4, reading begins 2064 bytes in.
    gl.PixelStorei(GL_UNPACK_SKIP_ROWS, y0);
    gl.PixelStorei(GL_UNPACK_SKIP_PIXELS, x0);
    gl.PixelStorei(GL_UNPACK_SWAP_BYTES, GL_FALSE);
    gl.PixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
    // Row 0 is the top one: drawn downwards from the rectangle's top edge.
    gl.PixelZoom(1, -1);
    // Takes window coordinates directly, so the caller's matrices neither matter nor need saving.
    // In an image 100 high with y0 10 the position is 90, and the first row, drawn downwards,
    // fills GL row 89, which is image row 10.
    gl.WindowPos2i(x0, t->height - y0);
    gl.DrawPixels(static_cast<GLsizei>(x1 - x0), static_cast<GLsizei>(y1 - y0), GL_BGRA,
                  GL_UNSIGNED_BYTE, t->data);
    gl.PopClientAttrib();
    // Brings back the caller's switches, colour mask, zoom and raster position, all changed above.
    gl.PopAttrib();
    return 0;
}

void glcontext_putback() { tyx::putback(s_context); }
