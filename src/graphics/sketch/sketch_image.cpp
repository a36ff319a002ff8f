// The sketch_image object: the class, creation, the size, reading files and
// copying another object's picture (sketch_image_internal.h).
#include "graphics/sketch/sketch_image_internal.h"

#include <cstddef>
#include <cstring>

#include "graphics/gl/pixelops_internal.h"
#include "kernel/objects/obex_internal.h"
#include "platform/putback.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/path.h"
#include "tyx/post.h"
#include "tyx/qtimage.h"
#include "tyx/strutil.h"
#include "tyx/symbols.h"

namespace {

// The class; the kernel frees classes at its shut-down, this record is put
// back with the drawing layer.
struct image_class_state {
    mclass *cls = nullptr;
};
image_class_state s_image;

// A side asked for: at least 1, at most what a native image can hold.
int32_t side(t_atom_long v)
{
    if (v < 1)
        return 1;
    return v > SKETCH_NATIVE_IMAGE_MAX ? SKETCH_NATIVE_IMAGE_MAX : static_cast<int32_t>(v);
}

void install(t_sketch_image *x, t_sketch_native_image *image)
{
    sketch_native_image_free(x->image);
    x->image = image;
    x->width = image->width;
    x->height = image->height;
}

// The picture of a sketch or a sketch_image: plain for a sketch_image; a
// sketch's is opaque, and averaged over 2x2 blocks while it renders at
// twice its size.
void copy_object(t_sketch_image *x, void *source)
{
    const sketch_image_symbols &s = sketch_image_syms();
    symbol *cls = object_isobject(source) ? object_classname(source) : nullptr;
    t_sketch_native_image *from = nullptr;
    long fsaa = 0;
    bool from_sketch = false;
    if (cls == s.sketch_image) {
        from = static_cast<t_sketch_native_image *>(object_method(source, s.getnative));
    } else if (cls == s.sketch) {
        from = static_cast<t_sketch_native_image *>(object_method(source, s.getnative));
        fsaa = object_attr_getlong(source, s.fsaa);
        from_sketch = true;
    }
    if (!from || !from->data) {
        sketch_image_makecleared(x);
        return;
    }
    x->width = fsaa ? from->width / 2 : from->width;
    x->height = fsaa ? from->height / 2 : from->height;
    x->width = x->width < 1 ? 1 : x->width;
    x->height = x->height < 1 ? 1 : x->height;
    sketch_image_makecleared(x);
    t_sketch_native_image *to = x->image;
    if (!to)
        return;
    for (int32_t y = 0; y < to->height; y++) {
        unsigned char *d = to->data + static_cast<int64_t>(y) * to->rowstride;
        for (int32_t k = 0; k < to->width; k++, d += 4) {
            if (fsaa) {
                const unsigned char *a =
                    from->data + static_cast<int64_t>(2 * y) * from->rowstride + 2 * k * 4;
                const unsigned char *b = a + from->rowstride;
                for (int c = 0; c < 3; c++)
                    d[c] = static_cast<unsigned char>((a[c] + a[4 + c] + b[c] + b[4 + c]) >> 2);
                d[3] = 255;
            } else {
                std::memcpy(d, from->data + static_cast<int64_t>(y) * from->rowstride + k * 4, 4);
                if (from_sketch)
                    d[3] = 255;
            }
        }
    }
}

void *image_new(symbol *, t_atom_long argc, atom *argv)
{
    if (!s_image.cls)
        return nullptr;
    auto *x = static_cast<t_sketch_image *>(object_alloc(s_image.cls));
    if (!x)
        return nullptr;
    x->width = 32;
    x->height = 32;
    x->image = nullptr;
    if (!argv || argc < 0)
        argc = 0;
    symbol *name = nullptr;
    void *source = nullptr;
    t_atom_long i = 0;
    if (argc > 0 && atom_gettype(argv) == A_SYM) {
        name = atom_getsym(argv);
        i = 1;
    } else if (argc > 0 && atom_gettype(argv) == A_OBJ) {
        source = atom_getobj(argv);
        i = 1;
    }
    if (i < argc) {
        x->width = side(atom_getlong(argv + i));
        x->height = i + 1 < argc ? side(atom_getlong(argv + i + 1)) : x->width;
    }
    if (source)
        copy_object(x, source);
    else if (name)
        sketch_image_read(x, name);
    else
        sketch_image_makecleared(x);
    return x;
}

void image_free(t_sketch_image *x)
{
    sketch_native_image_free(x->image);
    x->image = nullptr;
}

t_max_err size_set(t_sketch_image *x, void *, t_atom_long argc, atom *argv)
{
    if (argc < 1 || !argv)
        return 0;
    x->width = side(atom_getlong(argv));
    x->height = argc > 1 ? side(atom_getlong(argv + 1)) : x->width;
    sketch_image_makecleared(x);
    return 0;
}

void image_read(t_sketch_image *x, symbol *, t_atom_long argc, atom *argv)
{
    if (argc > 0 && argv)
        sketch_image_read(x, atom_getsym(argv));
}

void *image_getnative(t_sketch_image *x) { return x->image; }

} // namespace

const sketch_image_symbols &sketch_image_syms()
{
    static const sketch_image_symbols s{
        gensym("sketch_image"), gensym("sketch"),       gensym("fsaa"), gensym("getnative"),
        gensym("blendpixels"),  gensym("blendchannel"), gensym("red"),  gensym("green"),
        gensym("blue"),         gensym("alpha")};
    return s;
}

void sketch_image_makecleared(t_sketch_image *x)
{
    sketch_native_image_free(x->image);
    x->image = sketch_native_image_new(x->width, x->height);
    if (!x->image) {
        error("sketch_image: could not create image");
        return;
    }
    sketch_native_image_clearchar(x->image, 0, 0, 0, 255);
}

void sketch_image_read(t_sketch_image *x, symbol *name)
{
    if (!name || !name->s_name[0]) {
        if (!x->image)
            sketch_image_makecleared(x);
        return;
    }
    char file[TYX_PATH_CHARS];
    int16_t path = 0;
    t_fourcc type = 0;
    // A name longer than the buffer is not cut to another file's name.
    bool fits = std::strlen(name->s_name) < sizeof file;
    if (fits)
        strncpy_zero(file, name->s_name, sizeof file);
    if (!fits || locatefile_extended(file, &path, &type, nullptr, 0) != 0) {
        error("sketch_image: can't find file %s", name->s_name);
        if (!x->image)
            sketch_image_makecleared(x);
        return;
    }
    t_qti_extra *extra = qti_extra_new();
    qti_extra_pixelformat_set(extra, QTI_PIXELFORMAT_ARGB);
    t_qtoffscreen *gw = nullptr;
    long err = qtimage_open(file, path, &gw, extra);
    qti_extra_free(extra);
    if (err != 0 || !gw) {
        if (err == -108)
            error("sketch_image: not enough memory to open %s", name->s_name);
        else
            error("sketch_image: %s error %ld opening file", name->s_name, err ? err : -1L);
        sysmem_freeptr(gw);
        if (!x->image)
            sketch_image_makecleared(x);
        return;
    }
    int32_t w = gw->bounds.right - gw->bounds.left, h = gw->bounds.bottom - gw->bounds.top;
    t_sketch_native_image *image = sketch_native_image_new(w, h);
    if (image && gw->baseaddr) {
        // Alpha, red, green, blue in, blue, green, red, alpha out.
        for (int32_t y = 0; y < h; y++) {
            const unsigned char *s = gw->baseaddr + static_cast<int64_t>(y) * gw->rowbytes;
            unsigned char *d = image->data + static_cast<int64_t>(y) * image->rowstride;
            for (int32_t k = 0; k < w; k++, s += 4, d += 4) {
                d[0] = s[3];
                d[1] = s[2];
                d[2] = s[1];
                d[3] = s[0];
            }
        }
        install(x, image);
    } else {
        sketch_native_image_free(image);
        error("sketch_image: could not create image");
    }
    sysmem_freeptr(gw);
    if (!x->image)
        sketch_image_makecleared(x);
}

mclass *sketch_image_class(void) { return s_image.cls; }

void sketch_image_init(void)
{
    if (s_image.cls)
        return;
    mclass *c = class_new("sketch_image", TYX_METHOD(image_new), TYX_METHOD(image_free),
                          sizeof(t_sketch_image), nullptr, A_GIMME, 0);
    if (!c)
        return;
    class_obexoffset_set(c, offsetof(t_sketch_image, obex));
    class_addattr(
        c, attr_offset_array_new("size", gensym("long"), 2, 0, nullptr, TYX_METHOD(size_set), 0,
                                 static_cast<t_atom_long>(offsetof(t_sketch_image, width))));
    class_addmethod(c, TYX_METHOD(image_read), "read", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(image_getnative), "getnative", A_CANT, 0);
    sketch_image_addpixelmethods(c);
    sketch_image_addmatrixmethods(c);
    sketch_image_syms();
    class_register(gensym("nobox"), c);
    s_image.cls = c;
}

void sketch_image_putback() { tyx::putback(s_image); }
