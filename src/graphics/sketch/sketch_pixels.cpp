// Pixel access of a sketch: single pixels read and written in logical
// coordinates (a 2x2 block of the native image while supersampled), the
// depth at a pixel, and rectangles copied from another sketch or a
// sketch_image. GL's drawing is finished into the native image before it is
// read, and what is written straight into the native image is carried into
// GL's picture, so that both stay one picture.
#include <cstdint>

#include "graphics/gl/glcalls_internal.h"
#include "graphics/gl/pixelops_internal.h"
#include "graphics/sketch/sketch_args_internal.h"
#include "graphics/sketch/sketch_image_internal.h"
#include "graphics/sketch/sketch_internal.h"
#include "tyx/atomarray.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"

using namespace sketch_args;

namespace {

using A = t_atom_long;

// Packs the n floats into one new atomarray and hands it back through rv. n may be at most 4, the
// size of the local array. With a null rv the array is not made at all.
void answer(atom *rv, const float *v, int n)
{
    atom out[4];
    for (int i = 0; i < n; i++)
        atom_setfloat(out + i, v[i]);
    if (rv)
        atom_setobj(rv, atomarray_new(n, out));
}

// Native pixel coordinates in 64 bits, so that doubling cannot overflow.
int64_t native_of(t_sketch *x, t_atom_long v)
{
    // While supersampled, logical 5 becomes native 10, the first of the two native pixels 10 and
    // 11 that make up logical pixel 5.
    return sketch_supersampled(x) ? 2 * int64_t(v) : v;
}

// Answers red, green, blue and alpha as floats. While supersampled the answer is the mean of the
// four native pixels under the logical one.
t_max_err sketch_getpixel(t_sketch *x, symbol *, A argc, atom *argv, atom *rv)
{
    // Opaque black is the answer whenever the pixel cannot be read: no image, a block not wholly
    // inside it, or drawing that could not be finished.
    t_sketch_floatcolor c{0, 0, 0, 1};
    const int64_t px = native_of(x, l(argc, argv, 0)), py = native_of(x, l(argc, argv, 1));
    // The whole block must fit. In a supersampled image 400 wide, logical 199 reads columns 398
    // and 399, while logical 200 starts at 400 and is refused. The test runs on the 64-bit values,
    // before they are narrowed to int32_t for the pull.
    const int n = sketch_supersampled(x) ? 2 : 1;
    // Only the block read is brought up to date.
    if (x->image && px >= 0 && py >= 0 && px + n <= x->image->width && py + n <= x->image->height &&
        sketch_pixels_pull(x, static_cast<int32_t>(px), static_cast<int32_t>(py), n, n)) {
        t_sketch_floatcolor sum{0, 0, 0, 0};
        bool inside = true;
        for (int j = 0; j < n && inside; j++)
            for (int i = 0; i < n && inside; i++) {
                t_sketch_floatcolor p{0, 0, 0, 0};
                inside = px + i >= 0 && py + j >= 0 && px + i <= INT32_MAX && py + j <= INT32_MAX &&
                         sketch_native_image_getpixelfloat(x->image, static_cast<long>(px + i),
                                                           static_cast<long>(py + j), &p) == 0;
                sum.red += p.red;
                sum.green += p.green;
                sum.blue += p.blue;
                sum.alpha += p.alpha;
            }
        if (inside) {
            // The sums hold n * n pixels, so a supersampled read scales by 0.25: reds of 1, 1, 1
            // and 0 give 0.75.
            const float k = 1.f / static_cast<float>(n * n);
            c = {sum.red * k, sum.green * k, sum.blue * k, sum.alpha * k};
        }
    }
    const float v[4] = {c.red, c.green, c.blue, c.alpha};
    answer(rv, v, 4);
    return 0;
}

// Writes straight into the native image, then uploads the block so that GL's picture has it too.
// Without a context or an image the message is ignored.
void sketch_setpixel(t_sketch *x, symbol *, A argc, atom *argv)
{
    if (!x->context || !x->image)
        return;
    const t_sketch_floatcolor c{f(argc, argv, 2), f(argc, argv, 3), f(argc, argv, 4),
                                f(argc, argv, 5, 1)};
    const int64_t px = native_of(x, l(argc, argv, 0)), py = native_of(x, l(argc, argv, 1));
    const int n = sketch_supersampled(x) ? 2 : 1;
    // A block that sticks out over an edge is refused whole; no part of it is written.
    if (px < 0 || py < 0 || px + n > x->image->width || py + n > x->image->height)
        return;
    for (int j = 0; j < n; j++)
        for (int i = 0; i < n; i++)
            sketch_native_image_setpixelfloat(x->image, static_cast<long>(px + i),
                                              static_cast<long>(py + j), &c);
    // Must follow the writes, since it carries the image's present contents to GL. Only the n by n
    // block is named, not the whole picture.
    sketch_pixels_push(x, static_cast<int32_t>(px), static_cast<int32_t>(py), n, n);
}

// Reads one depth value back from GL itself, not from the native image.
t_max_err sketch_depthatpixel(t_sketch *x, symbol *s, A argc, atom *argv, atom *rv)
{
    // Stays the answer when nothing is read: no context, no depth buffer or a point outside the
    // image.
    float depth = 0;
    if (x->context) {
        // Taken before the sketch's own context is enforced, so that the caller's can be put back
        // at the end.
        t_sketch_context *was = sketch_getcontext_sys();
        sketch_enforcecontext(x);
        if (x->primitive_open)
            sketch_glend(x);
        const sketch_gl_calls &gl = sketch_gl();
        // GL does not allow state queries inside an open primitive, so the primitive has to be
        // closed above before the viewport is asked for.
        GLint view[4] = {0, 0, 0, 0};
        gl.GetIntegerv(GL_VIEWPORT, view);
        const double k = sketch_supersampled(x) ? 2 : 1;
        const double px = k * f(argc, argv, 0), py = k * f(argc, argv, 1);
        const double wy = view[3] - py;
        // Without a depth buffer there is nothing to read.
        if (x->depthbuffer && px >= 0 && wy >= 0 && px < x->image->width && wy < x->image->height) {
            // The pack settings belong to the context and other reads rely on them, so they are
            // saved around this one. With no row length and no skips, the single float lands
            // exactly in depth.
            gl.PushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
            gl.PixelStorei(GL_PACK_ALIGNMENT, 4);
            gl.PixelStorei(GL_PACK_ROW_LENGTH, 0);
            gl.PixelStorei(GL_PACK_SKIP_ROWS, 0);
            gl.PixelStorei(GL_PACK_SKIP_PIXELS, 0);
            gl.ReadPixels(static_cast<GLint>(px), static_cast<GLint>(wy), 1, 1, GL_DEPTH_COMPONENT,
                          GL_FLOAT, &depth);
            gl.PopClientAttrib();
        }
        sketch_command_done(x, s);
        sketch_setcontext_sys(was);
    }
    answer(rv, &depth, 1);
    return 0;
}

// Argument 0 is the source object, arguments 1 to 6 are the numbers of the copy. A source that is
// neither a sketch nor a sketch_image leaves from null, and nothing is copied.
void sketch_copypixels(t_sketch *x, symbol *s, A argc, atom *argv)
{
    if (argc < 1 || !argv || !x->context || !x->image)
        return;
    void *src = atom_getobj(argv);
    // A sketch cannot be copied onto itself.
    if (!src || src == x)
        return;
    const sketch_image_symbols &names = sketch_image_syms();
    symbol *cls = object_classname(src);
    t_sketch_native_image *from = nullptr;
    bool from_sketch = false, from_2x = false;
    if (cls == names.sketch_image) {
        from = static_cast<t_sketch_native_image *>(object_method(src, names.getnative));
    } else if (cls == names.sketch) {
        // The source's drawing finished into its native image first.
        from = static_cast<t_sketch_native_image *>(object_method(src, names.getnative));
        from_sketch = true;
        from_2x = sketch_supersampled(static_cast<t_sketch *>(src));
    }
    if (!from || !from->data)
        return;
    // v[4] and v[5] are handed to the copy twice, so one size serves both source and destination.
    long v[6];
    for (int i = 0; i < 6; i++)
        v[i] = static_cast<long>(l(argc, argv, 1 + i));

    t_sketch_context *was = sketch_getcontext_sys();
    // Drawing still held by GL must be in the image before the copy writes over it. If that fails,
    // nothing is copied and the caller's context is put back.
    if (!sketch_pixels_pull(x)) {
        sketch_setcontext_sys(was);
        return;
    }
    const sketch_gl_calls &gl = sketch_gl();
    // These queries come after the pull, which makes the context current and closes an open
    // primitive. Of the current colour only the alpha is used, passed on as the last argument of
    // the copy.
    const bool blend = gl.IsEnabled(GL_BLEND) == GL_TRUE;
    GLfloat colour[4] = {0, 0, 0, 1};
    gl.GetFloatv(GL_CURRENT_COLOR, colour);
    const bool to_2x = sketch_supersampled(x);
    long flags = 0;
    if (from_sketch) {
        // With both sketches at the same scale no scale flag is needed. If both are supersampled,
        // the six logical numbers are doubled here and clamped to the 32-bit range, as long may
        // have only 32 bits: 1073741823 becomes 2147483646, while 1073741824 becomes INT32_MAX.
        if (from_2x == to_2x) {
            if (to_2x)
                for (long &n : v)
                    n = n > INT32_MAX / 2 ? INT32_MAX : (n < INT32_MIN / 2 ? INT32_MIN : 2 * n);
        } else {
            // With differing scales the numbers stay logical, and the flag names the one side that
            // has doubled pixels.
            flags |= from_2x ? SKETCH_COPY_SOURCE_2X : SKETCH_COPY_DEST_2X;
        }
        if (blend)
            flags |= SKETCH_COPY_BLEND | SKETCH_COPY_FIXED_ALPHA;
    } else {
        // A sketch_image source is not supersampled, so only the destination can call for a scale
        // flag.
        if (to_2x)
            flags |= SKETCH_COPY_DEST_2X;
        if (blend)
            flags |= SKETCH_COPY_BLEND;
    }
    sketch_native_image_copypixels(x->image, from, flags, v[0], v[1], v[4], v[5], v[2], v[3], v[4],
                                   v[5], colour[3]);
    // The whole image is uploaded, not just the rectangle copied to.
    sketch_pixels_push(x, 0, 0, x->image->width, x->image->height);
    sketch_command_done(x, s);
    sketch_setcontext_sys(was);
}

} // namespace

// Brings GL's drawing into the native image. A negative w asks for the whole picture, otherwise
// only the given rectangle, in native pixels, is finished. False means the image must not be taken
// as up to date. The context that was current before is not put back: copypixels saves and
// restores it itself.
bool sketch_pixels_pull(t_sketch *x, int32_t px, int32_t py, int32_t w, int32_t h)
{
    if (!x->context || !x->image)
        return false;
    sketch_enforcecontext(x);
    // GL answers nothing inside an open primitive: it is closed first.
    if (x->primitive_open)
        sketch_glend(x);
    if (w < 0)
        return sketch_context_finish(x->context) == 0;
    return sketch_context_finish_rect(x->context, px, py, w, h) == 0;
}

// The way back from pull: hands a rectangle of the native image, in native pixels, to GL. An open
// primitive is closed first, because GL takes no pixel transfers inside one.
void sketch_pixels_push(t_sketch *x, int32_t px, int32_t py, int32_t w, int32_t h)
{
    if (!x->context)
        return;
    sketch_enforcecontext(x);
    if (x->primitive_open)
        sketch_glend(x);
    sketch_context_upload(x->context, px, py, w, h);
}

void sketch_addpixelmethods(mclass *c)
{
    // The type has to match the signature: the two methods with an rv to answer into are
    // A_GIMMEBACK, the other two A_GIMME.
    class_addmethod(c, TYX_METHOD(sketch_getpixel), "getpixel", A_GIMMEBACK, 0);
    class_addmethod(c, TYX_METHOD(sketch_setpixel), "setpixel", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(sketch_depthatpixel), "depthatpixel", A_GIMMEBACK, 0);
    class_addmethod(c, TYX_METHOD(sketch_copypixels), "copypixels", A_GIMME, 0);
}
