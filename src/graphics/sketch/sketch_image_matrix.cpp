// sketch_image and the named matrices of the outside video extension:
// "fromnamedmatrix" copies a 4-plane "char" matrix into the picture,
// "tonamedmatrix" the picture into one. A matrix cell is alpha, red, green,
// blue; a picture pixel blue, green, red, alpha.
#include <algorithm>
#include <cstring>

#include "graphics/gl/pixelops_internal.h"
#include "graphics/sketch/kromatrix_internal.h"
#include "graphics/sketch/sketch_image_internal.h"
#include "tyx/atoms.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/symbols.h"

namespace {

struct matrix_syms {
    symbol *lock, *getinfo, *setinfo, *getdata, *charsym;
};
const matrix_syms &msyms()
{
    static const matrix_syms s{gensym("lock"), gensym("getinfo"), gensym("setinfo"),
                               gensym("getdata"), gensym("char")};
    return s;
}

intptr_t as_word(void *p) { return reinterpret_cast<intptr_t>(p); }

// The matrix of that name with its info and data, locked; the caller unlocks
// it with the lock state returned. Null when there is no such matrix.
void *find_matrix(t_atom_long argc, atom *argv)
{
    symbol *name = nullptr;
    if (atom_arg_getsym(&name, 0, argc, argv) != 0 || !name || !name->s_name[0])
        return nullptr;
    return kro_findregistered(name);
}

// A matrix this object can exchange pixels with: bytes, four planes, two
// dimensions whose rows hold the cells they claim.
bool usable(const t_kro_matrix_info &info, unsigned char *data)
{
    return data && info.type == msyms().charsym && info.planecount == 4 && info.dim[0] >= 1 &&
           info.dim[1] >= 1 && info.dimstride[1] >= static_cast<int64_t>(info.dim[0]) * 4;
}

t_max_err image_fromnamedmatrix(t_sketch_image *x, symbol *, t_atom_long argc, atom *argv)
{
    void *m = find_matrix(argc, argv);
    if (!m)
        return -1;
    const matrix_syms &s = msyms();
    t_kro_matrix_info info{};
    intptr_t was = as_word(kro_method(m, s.lock, 1));
    kro_method(m, s.getinfo, as_word(&info));
    auto *data = static_cast<unsigned char *>(kro_method(m, s.getdata));
    t_max_err result = -1;
    if (usable(info, data) && info.dim[0] <= SKETCH_NATIVE_IMAGE_MAX &&
        info.dim[1] <= SKETCH_NATIVE_IMAGE_MAX) {
        x->width = info.dim[0];
        x->height = info.dim[1];
        sketch_image_makecleared(x);
        if (t_sketch_native_image *im = x->image) {
            for (int32_t y = 0; y < im->height; y++) {
                const unsigned char *c = data + static_cast<int64_t>(y) * info.dimstride[1];
                unsigned char *p = im->data + static_cast<int64_t>(y) * im->rowstride;
                for (int32_t k = 0; k < im->width; k++, c += 4, p += 4) {
                    p[0] = c[3];
                    p[1] = c[2];
                    p[2] = c[1];
                    p[3] = c[0];
                }
            }
            result = 0;
        }
    }
    kro_method(m, s.lock, was);
    return result;
}

t_max_err image_tonamedmatrix(t_sketch_image *x, symbol *, t_atom_long argc, atom *argv)
{
    t_sketch_native_image *im = x->image;
    // Without a picture the matrix is left as it is.
    if (!im || !im->data)
        return -1;
    void *m = find_matrix(argc, argv);
    if (!m)
        return -1;
    const matrix_syms &s = msyms();
    t_kro_matrix_info info{};
    kro_method(m, s.getinfo, as_word(&info));
    info.dimcount = 2;
    info.dim[0] = im->width;
    info.dim[1] = im->height;
    info.type = s.charsym;
    kro_method(m, s.setinfo, as_word(&info));

    intptr_t was = as_word(kro_method(m, s.lock, 1));
    info = t_kro_matrix_info{};
    kro_method(m, s.getinfo, as_word(&info));
    auto *data = static_cast<unsigned char *>(kro_method(m, s.getdata));
    t_max_err result = -1;
    if (usable(info, data)) {
        // The matrix may not have taken the size asked for: only the cells
        // it holds are written.
        const int32_t w = std::min(im->width, info.dim[0]);
        const int32_t h = std::min(im->height, info.dimcount >= 2 ? info.dim[1] : 1);
        for (int32_t y = 0; y < h; y++) {
            unsigned char *c = data + static_cast<int64_t>(y) * info.dimstride[1];
            const unsigned char *p = im->data + static_cast<int64_t>(y) * im->rowstride;
            for (int32_t k = 0; k < w; k++, c += 4, p += 4) {
                c[0] = p[3];
                c[1] = p[2];
                c[2] = p[1];
                c[3] = p[0];
            }
        }
        result = 0;
    }
    kro_method(m, s.lock, was);
    return result;
}

} // namespace

void sketch_image_addmatrixmethods(mclass *c)
{
    class_addmethod(c, TYX_METHOD(image_fromnamedmatrix), "fromnamedmatrix", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(image_tonamedmatrix), "tonamedmatrix", A_GIMME, 0);
}
