// Mirroring and transposing native images (pixelops_internal.h).
#include <algorithm>
#include <cstring>

#include "graphics/gl/pixelops_internal.h"

namespace {

// Position px may equal the width: that gives the end of the row's pixels, which the vertical flip
// uses as a limit.
unsigned char *pixel_at(t_sketch_native_image *x, int64_t px, int64_t py)
{
    return x->data + py * x->rowstride + px * 4;
}

} // namespace

int sketch_native_image_flip(t_sketch_native_image *x, long horizontal, long vertical)
{
    if (!x || !x->data)
        return -1;
    // Stops at half the width, as going on would swap each pair back. A width of 5 swaps 0 with 4
    // and 1 with 3, and leaves column 2.
    if (horizontal) {
        for (int32_t y = 0; y < x->height; y++)
            for (int32_t k = 0; k < x->width / 2; k++) {
                unsigned char t[4];
                unsigned char *a = pixel_at(x, k, y), *b = pixel_at(x, x->width - 1 - k, y);
                std::memcpy(t, a, 4);
                std::memcpy(a, b, 4);
                std::memcpy(b, t, 4);
            }
    }
    if (vertical) {
        for (int32_t j = 0; j < x->height / 2; j++)
            std::swap_ranges(pixel_at(x, 0, j), pixel_at(x, x->width, j),
                             pixel_at(x, 0, x->height - 1 - j));
    }
    return 0;
}

int sketch_native_image_swapxy(t_sketch_native_image *dst, t_sketch_native_image *src)
{
    if (!dst || !dst->data || !src || !src->data)
        return -1;
    // The sides cross over: a 4 by 2 source and a 3 by 3 destination give ny = 3 and nx = 2, so
    // the destination's last column keeps its pixels.
    const int32_t ny = std::min(src->width, dst->height), nx = std::min(src->height, dst->width);
    for (int32_t y = 0; y < ny; y++)
        for (int32_t x = 0; x < nx; x++)
            std::memcpy(pixel_at(dst, x, y), pixel_at(src, y, x), 4);
    return 0;
}
