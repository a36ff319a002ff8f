// The sketch object: the class and its attributes, creation and freeing,
// rebuilding the offscreen and its context, and handing the picture out
// (sketch_internal.h).
#include "graphics/sketch/sketch_internal.h"

#include <cstddef>

#include "graphics/gl/glcalls_internal.h"
#include "graphics/sketch/sketch_image_internal.h"
#include "graphics/sketch/sketch_stroke_internal.h"
#include "kernel/attributes/attr_internal.h"
#include "platform/putback.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

namespace {

// The class; the kernel frees classes at its shut-down, this record is put
// back with the drawing layer.
struct sketch_class_state {
    // Null until sketch_init has registered the class; sketch_new refuses to create objects while
    // it is null.
    mclass *cls = nullptr;
};
sketch_class_state s_sketch;

// The comparison is made on the wide integer, before the cast, so a huge value is clamped rather
// than wrapped.
int32_t side(t_atom_long v)
{
    return v < SKETCH_MIN_SIDE ? SKETCH_MIN_SIDE
                               : (v > SKETCH_MAX_SIDE ? SKETCH_MAX_SIDE : static_cast<int32_t>(v));
}

// What the sketch holds beyond its settings: the stroke in progress (not
// drawn), the texture, the context, the offscreen.
void release(t_sketch *x)
{
    // The pointer is cleared after the free because release also runs from rebuild, after which
    // the sketch lives on.
    if (x->stroke) {
        object_free(x->stroke);
        x->stroke = nullptr;
    }
    if (x->texture_allocated) {
        // A texture name means something only in the context that made it, so the sketch's own
        // context is made current for the delete and the earlier one put back.
        t_sketch_context *was = sketch_getcontext_sys();
        sketch_setcontext(x);
        if (x->context) {
            GLuint name = x->texture;
            sketch_gl().DeleteTextures(1, &name);
            sketch_gl_report_error(x, "glDeleteTextures");
        }
        sketch_setcontext_sys(was);
        x->texture_allocated = 0;
        x->texture = 0;
        x->texture_width = 0;
        x->texture_height = 0;
        sysmem_freeptr(x->texture_staging);
        x->texture_staging = nullptr;
    }
    // The context was created over the image, so it goes first and the image after it.
    sketch_destroy_context(x->context);
    x->context = nullptr;
    sketch_native_image_free(x->image);
    x->image = nullptr;
}

// Starts from nothing: the old picture, the texture and any stroke in progress are lost, so each
// setter that calls this also clears the drawing.
void rebuild(t_sketch *x)
{
    release(x);
    // A supersampled sketch draws at twice its logical size: 32 by 32 gets a 64 by 64 offscreen,
    // while width and height keep the logical values.
    const int32_t scale = sketch_supersampled(x) ? 2 : 1;
    x->image = sketch_native_image_new(x->width * scale, x->height * scale);
    if (!x->image) {
        error("sketch: could not create offscreen");
    } else {
        t_sketch_context_options options{};
        // Depth and software rendering are fixed when the context is made, which is why changing
        // either flag needs a rebuild.
        options.flags = (x->depthbuffer ? SKETCH_CONTEXT_DEPTH16 : 0) |
                        (x->quality ? SKETCH_CONTEXT_SOFTWARE : 0);
        x->context = sketch_create_context(x->image, &options);
    }
    // Also reached when the image failed, so that case posts both errors. The sketch stays alive
    // with a null context, and the drawing code has to test for it.
    if (!x->context) {
        error("sketch: could not create context");
        return;
    }
    sketch_applymode(x, x->defaultmode);
}

void *sketch_new(symbol *, t_atom_long argc, atom *argv)
{
    if (!s_sketch.cls)
        return nullptr;
    auto *x = static_cast<t_sketch *>(object_alloc(s_sketch.cls));
    if (!x)
        return nullptr;
    x->colour[0] = x->colour[1] = x->colour[2] = 0;
    x->colour[3] = 1;
    x->slices[0] = x->slices[1] = 40;
    x->shapeprim = GL_QUAD_STRIP;
    // Each side defaults to 32 by itself: a single argument of 100 gives 100 by 32, whereas the
    // size attribute makes a square of one value.
    t_atom_long w = 32, h = 32;
    if (argv && argc > 0)
        w = atom_getlong(argv);
    if (argv && argc > 1)
        h = atom_getlong(argv + 1);
    x->width = side(w);
    x->height = side(h);
    x->depthbuffer = 1;
    x->fsaa = 1;
    x->font = gensym("Geneva");
    x->fontsize = 9;
    x->halign = gensym("left");
    x->valign = gensym("bottom");
    // Comes after the fields above because rebuild reads the size and the depth flag. A failed
    // rebuild still returns the object, without a context.
    rebuild(x);
    return x;
}

void sketch_free(t_sketch *x) { release(x); }

// Stores any nonzero number as 1. With no atom the field is left alone and false is returned, so
// the setters skip their rebuild.
bool flag_of(t_atom_long argc, atom *argv, int32_t *out)
{
    if (argc < 1 || !argv)
        return false;
    *out = atom_getlong(argv) != 0;
    return true;
}

t_max_err size_set(t_sketch *x, void *, t_atom_long argc, atom *argv)
{
    if (argc < 1 || !argv)
        return 0;
    // Kept to the sides the constructor allows: the rest of the class is
    // built for them (and the offscreen library for twice them).
    x->width = side(atom_getlong(argv));
    x->height = argc > 1 ? side(atom_getlong(argv + 1)) : x->width;
    rebuild(x);
    return 0;
}

t_max_err fsaa_set(t_sketch *x, void *, t_atom_long argc, atom *argv)
{
    // The flag is stored even while nofsaa is set; only the rebuild is skipped, and sketch_nofsaa
    // does one when that switch changes.
    if (flag_of(argc, argv, &x->fsaa) && !x->nofsaa)
        rebuild(x);
    return 0;
}

// Answers whether the sketch is supersampled in effect, which can differ from the stored fsaa
// flag.
t_max_err fsaa_get(t_sketch *x, void *, t_atom_long *count, atom **atoms)
{
    t_max_err err = tyx::attrs::result_array(1, count, atoms);
    if (err == 0 && *count > 0)
        atom_setlong(*atoms, sketch_supersampled(x) ? 1 : 0);
    return err;
}

t_max_err depthbuffer_set(t_sketch *x, void *, t_atom_long argc, atom *argv)
{
    if (flag_of(argc, argv, &x->depthbuffer))
        rebuild(x);
    return 0;
}

t_max_err quality_set(t_sketch *x, void *, t_atom_long argc, atom *argv)
{
    if (flag_of(argc, argv, &x->quality))
        rebuild(x);
    return 0;
}

t_max_err defaultmode_set(t_sketch *x, void *, t_atom_long argc, atom *argv)
{
    if (argc < 1 || !argv)
        return 0;
    // Stored first, as rebuild ends by applying it to the new context.
    x->defaultmode = atom_getlong(argv);
    rebuild(x);
    return 0;
}

// The picture, its pending drawing finished; the context that was current
// stays current.
void *sketch_getnative(t_sketch *x)
{
    if (x->context) {
        t_sketch_context *was = sketch_getcontext_sys();
        sketch_setcontext(x);
        sketch_context_finish(x->context);
        sketch_setcontext_sys(was);
    }
    // The image still belongs to the sketch and is freed by the next rebuild, so a caller must ask
    // again after a change of size or quality.
    return x->image;
}

void sketch_nofsaa(t_sketch *x, t_atom_long off)
{
    // Reduced to 0 or 1 before the comparison, so that 5 after 1 is no change and does not wipe
    // the picture.
    int32_t v = off != 0;
    if (v == x->nofsaa)
        return;
    x->nofsaa = v;
    rebuild(x);
}

void sketch_setcontext_message(t_sketch *x) { sketch_setcontext(x); }

// Accepts the message and changes nothing: the context made current by "setcontext" stays current.
void sketch_restorecontext(t_sketch *) {}

} // namespace

// Rebinds only when needed: either the layer's record names another context, or GL on this thread
// has a different one bound. Does nothing for a sketch without a context.
void sketch_enforcecontext(t_sketch *x)
{
    // The library's current context is the calling thread's: a record that
    // is current may not be bound on this thread.
    if (x->context && (sketch_getcontext_sys() != x->context ||
                       sketch_gl().GetCurrentContext() != x->context->gl))
        sketch_setcontext_sys(x->context);
}

// Without a context the previous one stays current, so callers test x->context before they make GL
// calls.
void sketch_setcontext(t_sketch *x)
{
    if (x->context)
        sketch_setcontext_sys(x->context);
}

// Closes the primitive only if one is open, since a stray glEnd is a GL error, but finishes the
// drawing either way. Clearing primitive_open lets sketch_command_done ask for errors again.
void sketch_glend(t_sketch *x)
{
    if (!x->context)
        return;
    sketch_enforcecontext(x);
    const sketch_gl_calls &gl = sketch_gl();
    if (x->primitive_open)
        gl.End();
    gl.Finish();
    x->primitive_open = 0;
}

mclass *sketch_class(void) { return s_sketch.cls; }

// Runs once; later calls return at the first test. If class_new fails the record stays null, so a
// later call tries again.
void sketch_init(void)
{
    if (s_sketch.cls)
        return;
    sketch_sys_init();
    mclass *c = class_new("sketch", TYX_METHOD(sketch_new), TYX_METHOD(sketch_free),
                          sizeof(t_sketch), nullptr, A_GIMME, 0);
    if (!c)
        return;
    class_obexoffset_set(c, offsetof(t_sketch, obex));
    auto at = [](size_t o) { return static_cast<t_atom_long>(o); };
    symbol *l = gensym("long");
    // An array of two starting at width: height has to follow width directly in t_sketch.
    class_addattr(c, attr_offset_array_new("size", l, 2, 0, nullptr, TYX_METHOD(size_set), 0,
                                           at(offsetof(t_sketch, width))));
    class_addattr(c, attr_offset_new("fsaa", l, 0, TYX_METHOD(fsaa_get), TYX_METHOD(fsaa_set),
                                     at(offsetof(t_sketch, fsaa))));
    class_addattr(c, attr_offset_new("depthbuffer", l, 0, nullptr, TYX_METHOD(depthbuffer_set),
                                     at(offsetof(t_sketch, depthbuffer))));
    class_addattr(c, attr_offset_new("quality", l, 0, nullptr, TYX_METHOD(quality_set),
                                     at(offsetof(t_sketch, quality))));
    class_addattr(c, attr_offset_new("defaultmode", l, 0, nullptr, TYX_METHOD(defaultmode_set),
                                     at(offsetof(t_sketch, defaultmode))));
    // Two names for one function; A_CANT keeps them from being sent as ordinary messages, as they
    // return a raw pointer.
    class_addmethod(c, TYX_METHOD(sketch_getnative), "getoffscreen", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(sketch_getnative), "getnative", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(sketch_nofsaa), "nofsaa", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(sketch_setcontext_message), "setcontext", 0);
    class_addmethod(c, TYX_METHOD(sketch_restorecontext), "restorecontext", 0);
    // The method groups are added before class_register, so the class is complete once it can be
    // found.
    sketch_addsetupmethods(c);
    sketch_addcoordmethods(c);
    sketch_addglcommandmethods(c);
    sketch_addglstatemethods(c);
    sketch_addpenmethods(c);
    sketch_addsolidmethods(c);
    sketch_addstrokemethods(c);
    sketch_addpixelmethods(c);
    sketch_addtexturemethods(c);
    sketch_addtextmethods(c);
    class_register(gensym("nobox"), c);
    s_sketch.cls = c;
    sketch_image_init();
    sketch_stroke_init();
}

// Once the class record is put back, sketch_class answers null and sketch_init would build the
// class anew.
void sketch_putback()
{
    tyx::putback(s_sketch);
    sketch_image_putback();
    sketch_stroke_putback();
    glcontext_putback();
    glcalls_putback();
}
