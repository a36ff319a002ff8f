// A sketch_image bound as the sketch's texture: its pixels padded out to
// powers of two (the last column and row repeated), uploaded to the one
// texture the sketch keeps, and the texture matrix scaled so that texture
// coordinates 0..1 span the picture.
#include <cstdint>
#include <cstring>

#include "graphics/gl/glcalls_internal.h"
#include "graphics/sketch/sketch_image_internal.h"
#include "graphics/sketch/sketch_internal.h"
#include "tyx/atoms.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/memory.h"
#include "tyx/post.h"

namespace {

using A = t_atom_long;

// Needs a picture of at least 1 by 1, no larger than tw by th, and room for tw * th pixels in out.
// A 5 by 3 picture in 8 by 4 gets columns 5 to 7 from column 4 and row 3 from row 2.
void fill_staging(uint32_t *out, int32_t tw, int32_t th, const t_sketch_native_image *im)
{
    const int32_t w = im->width, h = im->height;
    for (int32_t y = 0; y < h; y++) {
        uint32_t *row = out + static_cast<int64_t>(y) * tw;
        std::memcpy(row, im->data + static_cast<int64_t>(y) * im->rowstride,
                    static_cast<size_t>(w) * 4);
        // Linear filtering at the picture's edge reads the neighbouring texel; the repeated pixel
        // keeps stray colours from bleeding in.
        for (int32_t k = w; k < tw; k++)
            row[k] = row[w - 1];
    }
    // Runs after the rows are padded to full width, so copying the row above fills the corner as
    // well.
    for (int32_t y = h; y < th; y++)
        std::memcpy(out + static_cast<int64_t>(y) * tw, out + static_cast<int64_t>(y - 1) * tw,
                    static_cast<size_t>(tw) * 4);
}

// Copies the pixels as they are now and keeps no reference to the image, so later changes to the
// picture show only after it is bound again.
void sketch_glbindtexture(t_sketch *x, symbol *, A argc, atom *argv)
{
    if (argc < 1 || !argv || !x->context)
        return;
    void *src = atom_getobj(argv);
    const sketch_image_symbols &names = sketch_image_syms();
    if (!src || object_classname(src) != names.sketch_image)
        return;
    auto *im = static_cast<t_sketch_native_image *>(object_method(src, names.getnative));
    // A picture of no pixels has no row to repeat.
    if (!im || !im->data || im->width < 1 || im->height < 1)
        return;
    sketch_enforcecontext(x);
    // GL refuses state changes, queries and texture uploads between glBegin and glEnd, so an open
    // primitive is ended first.
    if (x->primitive_open)
        sketch_glend(x);
    const sketch_gl_calls &gl = sketch_gl();
    const int32_t tw = sketch_larger_power_of_two(im->width);
    const int32_t th = sketch_larger_power_of_two(im->height);
    // Starts at 0, so a query that fails refuses the picture. The check comes before any texture
    // state changes and leaves the earlier texture in place.
    GLint most = 0;
    gl.GetIntegerv(GL_MAX_TEXTURE_SIZE, &most);
    if (tw > most || th > most) {
        error("sketch: a picture of %d by %d is too large for a texture", im->width, im->height);
        return;
    }
    gl.Enable(GL_TEXTURE_2D);
    if (!x->texture_allocated) {
        GLuint name = 0;
        gl.GenTextures(1, &name);
        sketch_gl_report_error(x, "bindtexture: glGenTextures");
        x->texture = name;
        x->texture_allocated = 1;
    }
    // The staging buffer fits exactly one padded size and is reused while that stays the same. If
    // the allocation below fails, the pointer stays null and the next bind tries again.
    if (tw != x->texture_width || th != x->texture_height) {
        sysmem_freeptr(x->texture_staging);
        x->texture_staging = nullptr;
        x->texture_width = tw;
        x->texture_height = th;
    }
    if (!x->texture_staging) {
        x->texture_staging = static_cast<unsigned char *>(
            sysmem_newptr(static_cast<t_atom_long>(static_cast<int64_t>(tw) * th * 4)));
        if (!x->texture_staging) {
            error("sketch: could not allocate memory for texture");
            return;
        }
    }
    fill_staging(reinterpret_cast<uint32_t *>(x->texture_staging), tw, th, im);
    gl.BindTexture(GL_TEXTURE_2D, x->texture);
    sketch_gl_report_error(x, "bindtexture: glBindTexture");
    gl.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // GL's default minifying filter expects mipmaps; with only level 0 uploaded the texture would
    // be incomplete and not applied.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    sketch_gl_report_error(x, "bindtexture: glTexParameteri");
    // Each pixel is read as a 32-bit word with alpha in the top byte, whatever the machine's byte
    // order. GL copies the data, so the buffer is free for the next picture.
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, tw, th, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                  x->texture_staging);
    sketch_gl_report_error(x, "bindtexture: glTexImage2D");
    gl.MatrixMode(GL_TEXTURE);
    gl.LoadIdentity();
    // For 5 by 3 in 8 by 4 the scale is 0.625 by 0.75, so coordinate 1 falls on the picture's edge
    // and not on the padding's.
    gl.Scaled(static_cast<double>(im->width) / tw, static_cast<double>(im->height) / th, 1);
    // Left in texture mode, later matrix calls that expect the modelview would alter this scale.
    gl.MatrixMode(GL_MODELVIEW);
}

} // namespace

int32_t sketch_larger_power_of_two(int32_t n)
{
    // The smallest result is 4: 3 gives 4, 5 gives 8, and 8 stays 8. The bound at 1 << 30 keeps
    // the shift from overflowing.
    int32_t p = 4;
    while (p < n && p < (1 << 30))
        p <<= 1;
    return p;
}

void sketch_addtexturemethods(mclass *c)
{
    class_addmethod(c, TYX_METHOD(sketch_glbindtexture), "glbindtexture", A_GIMME, 0);
}
