// The pixel messages of sketch_image: each a thin layer over the native
// image's operations, its missing arguments taking their defaults.
#include <cmath>
#include <cstdlib>

#include "graphics/gl/pixelops_internal.h"
#include "kernel/objects/obex_internal.h"
#include "graphics/sketch/sketch_image_internal.h"
#include "tyx/atomarray.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/bitwrap.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/obex.h"

namespace {

// Argument readers: the atom at the index when there is one, else the
// default given.
long arg_long(t_atom_long argc, atom *argv, t_atom_long i, t_atom_long dflt)
{
    t_atom_long v = dflt;
    atom_arg_getlong(&v, i, argc, argv);
    return v;
}

float arg_float(t_atom_long argc, atom *argv, t_atom_long i, float dflt)
{
    float v = dflt;
    atom_arg_getfloat(&v, i, argc, argv);
    return v;
}

long arg_channel(t_atom_long argc, atom *argv, t_atom_long i)
{
    symbol *s = sketch_image_syms().red;
    atom_arg_getsym(&s, i, argc, argv);
    return sketch_native_image_channel_sym2int(s);
}

float clamp01(float v) { return v > 0.f ? (v < 1.f ? v : 1.f) : 0.f; }

// The native image of a source atom and the flags its class asks for: a
// sketch_image as it is; a sketch opaque, averaged while it renders at twice
// its size. Null for anything else.
t_sketch_native_image *source_image(atom *a, long *flags, bool images_only)
{
    const sketch_image_symbols &s = sketch_image_syms();
    void *o = atom_getobj(a);
    if (!o || !object_isobject(o))
        return nullptr;
    symbol *cls = object_classname(o);
    if (cls == s.sketch_image) {
        *flags = 0;
        return static_cast<t_sketch_native_image *>(object_method(o, s.getnative));
    }
    if (cls == s.sketch && !images_only) {
        *flags = SKETCH_COPY_FIXED_ALPHA;
        if (object_attr_getlong(o, s.fsaa))
            *flags |= SKETCH_COPY_SOURCE_2X;
        return static_cast<t_sketch_native_image *>(object_method(o, s.getnative));
    }
    return nullptr;
}

void image_setpixel(t_sketch_image *x, symbol *, t_atom_long argc, atom *argv)
{
    t_sketch_floatcolor c{arg_float(argc, argv, 2, 0), arg_float(argc, argv, 3, 0),
                          arg_float(argc, argv, 4, 0), arg_float(argc, argv, 5, 1)};
    sketch_native_image_setpixelfloat(x->image, arg_long(argc, argv, 0, 0),
                                      arg_long(argc, argv, 1, 0), &c);
}

t_max_err image_getpixel(t_sketch_image *x, symbol *, t_atom_long argc, atom *argv, atom *rv)
{
    t_sketch_floatcolor c{0, 0, 0, 1};
    sketch_native_image_getpixelfloat(x->image, arg_long(argc, argv, 0, 0),
                                      arg_long(argc, argv, 1, 0), &c);
    atom out[4];
    atom_setfloat(out, c.red);
    atom_setfloat(out + 1, c.green);
    atom_setfloat(out + 2, c.blue);
    atom_setfloat(out + 3, c.alpha);
    if (rv)
        atom_setobj(rv, atomarray_new(4, out));
    return 0;
}

void image_clear(t_sketch_image *x, symbol *, t_atom_long argc, atom *argv)
{
    t_sketch_floatcolor c{arg_float(argc, argv, 0, 0), arg_float(argc, argv, 1, 0),
                          arg_float(argc, argv, 2, 0), arg_float(argc, argv, 3, 1)};
    sketch_native_image_clearfloat(x->image, &c);
}

void image_clearchannel(t_sketch_image *x, symbol *, t_atom_long argc, atom *argv)
{
    sketch_native_image_clearchannelfloat(x->image, arg_channel(argc, argv, 0),
                                          arg_float(argc, argv, 1, 1));
}

void image_alphachroma(t_sketch_image *x, symbol *, t_atom_long argc, atom *argv)
{
    t_sketch_native_image *im = x->image;
    if (!im || !im->data)
        return;
    // Tolerance and fade in 256ths. Distances run to 765, so a tolerance
    // past 765 or a fade past 765 * 256 (whose slope rounds to nothing)
    // gives what any larger one gives: a bound far beyond both keeps the
    // integers of the ramp from overflowing and changes no alpha.
    auto extent = [](float v) {
        const float kBound = 16777216.f;
        float a = std::fabs(v) * 256.f;
        return a == a ? static_cast<int>(a < kBound ? a : kBound) : 0;
    };
    const int kr = static_cast<int>(clamp01(arg_float(argc, argv, 0, 0)) * 255.f);
    const int kg = static_cast<int>(clamp01(arg_float(argc, argv, 1, 0)) * 255.f);
    const int kb = static_cast<int>(clamp01(arg_float(argc, argv, 2, 0)) * 255.f);
    const int T = extent(arg_float(argc, argv, 3, 0));
    const int F = extent(arg_float(argc, argv, 4, 0));
    const int ain = static_cast<int>(clamp01(arg_float(argc, argv, 5, 0)) * 255.f);
    const int aout = static_cast<int>(clamp01(arg_float(argc, argv, 6, 1)) * 255.f);
    for (int32_t y = 0; y < im->height; y++) {
        unsigned char *p = im->data + static_cast<int64_t>(y) * im->rowstride;
        for (int32_t k = 0; k < im->width; k++, p += 4) {
            int d = std::abs(p[2] - kr) + std::abs(p[1] - kg) + std::abs(p[0] - kb);
            int a;
            if (d <= T)
                a = ain;
            else if (d >= T + F)
                a = aout;
            else
                a = ain + ((((d - T) * 256) / F) * (aout - ain) >> 8);
            p[3] = static_cast<unsigned char>(a);
        }
    }
}

void image_copypixels(t_sketch_image *x, symbol *s, t_atom_long argc, atom *argv)
{
    if (argc < 1 || !argv)
        return;
    long flags = 0;
    t_sketch_native_image *from = source_image(argv, &flags, false);
    if (!from)
        return;
    float amount = 1;
    t_atom_long i = 1;
    if (s == sketch_image_syms().blendpixels) {
        amount = arg_float(argc, argv, 1, 1);
        flags |= SKETCH_COPY_BLEND;
        i = 2;
    }
    long dx = arg_long(argc, argv, i, 0), dy = arg_long(argc, argv, i + 1, 0);
    long sx = arg_long(argc, argv, i + 2, 0), sy = arg_long(argc, argv, i + 3, 0);
    long w = arg_long(argc, argv, i + 4, 0), h = arg_long(argc, argv, i + 5, 0);
    sketch_native_image_copypixels(x->image, from, flags, dx, dy, w, h, sx, sy, w, h, amount);
}

void image_copychannel(t_sketch_image *x, symbol *s, t_atom_long argc, atom *argv)
{
    if (argc < 1 || !argv)
        return;
    long flags = 0;
    t_sketch_native_image *from = source_image(argv, &flags, true);
    if (!from)
        return;
    float amount = 1;
    t_atom_long i = 1;
    if (s == sketch_image_syms().blendchannel) {
        amount = arg_float(argc, argv, 1, 1);
        flags |= SKETCH_COPY_BLEND;
        i = 2;
    }
    long srcchannel = arg_channel(argc, argv, i), dstchannel = arg_channel(argc, argv, i + 1);
    if (arg_long(argc, argv, i + 2, 0))
        flags |= SKETCH_COPY_INVERT;
    sketch_native_image_copychannel(x->image, from, flags, dstchannel, srcchannel, amount);
}

void image_flip(t_sketch_image *x, symbol *, t_atom_long argc, atom *argv)
{
    sketch_native_image_flip(x->image, arg_long(argc, argv, 0, 1), arg_long(argc, argv, 1, 1));
}

void image_adjustchannel(t_sketch_image *x, symbol *, t_atom_long argc, atom *argv)
{
    sketch_native_image_adjustchannel(x->image, arg_channel(argc, argv, 0),
                                      arg_float(argc, argv, 1, 1), arg_float(argc, argv, 2, 0));
}

void image_swapxy(t_sketch_image *x, symbol *, t_atom_long, atom *)
{
    if (!x->image)
        return;
    t_sketch_native_image *t = sketch_native_image_new(x->height, x->width);
    if (!t)
        return;
    sketch_native_image_swapxy(t, x->image);
    sketch_native_image_free(x->image);
    x->image = t;
    int32_t w = x->width;
    x->width = x->height;
    x->height = w;
}

void image_scale(t_sketch_image *x, symbol *, t_atom_long argc, atom *argv)
{
    // Without a picture there is nothing to resample; when the new one
    // cannot be made the old one stays.
    if (!x->image || argc < 1 || !argv)
        return;
    auto bounded = [](t_atom_long v) {
        return v <= 3 ? 4 : (v > SKETCH_NATIVE_IMAGE_MAX ? SKETCH_NATIVE_IMAGE_MAX : int32_t(v));
    };
    int32_t w = bounded(atom_getlong(argv));
    int32_t h = argc > 1 ? bounded(atom_getlong(argv + 1)) : w;
    t_sketch_native_image *t = sketch_native_image_new(w, h);
    if (!t)
        return;
    t_bitwrap from{x->image->data, x->image->width, x->image->height, x->image->rowstride, 4, 8,
                   {0, 0}};
    t_bitwrap to{t->data, w, h, t->rowstride, 4, 8, {0, 0}};
    bitwrap_interp(&from, &to, bitwrap_filter_default(), 0);
    sketch_native_image_free(x->image);
    x->image = t;
    x->width = w;
    x->height = h;
}

} // namespace

void sketch_image_addpixelmethods(mclass *c)
{
    class_addmethod(c, TYX_METHOD(image_setpixel), "setpixel", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(image_getpixel), "getpixel", A_GIMMEBACK, 0);
    class_addmethod(c, TYX_METHOD(image_clear), "clear", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(image_clearchannel), "clearchannel", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(image_alphachroma), "alphachroma", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(image_copypixels), "copypixels", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(image_copypixels), "blendpixels", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(image_copychannel), "copychannel", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(image_copychannel), "blendchannel", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(image_flip), "flip", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(image_adjustchannel), "adjustchannel", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(image_swapxy), "swapxy", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(image_scale), "scale", A_GIMME, 0);
}
