// Native images (nativeimage_internal.h).
#include "graphics/gl/nativeimage_internal.h"

#include <limits>

#include "tyx/memory.h"

// Rounds width x 4 up to a multiple of 16: a width of 5 gives 20, then 35 with the 15 added, then
// 32 once the mask clears the low bits, while a width of 4 stays at 16. The sum is made in 64 bits
// so that it cannot overflow before the mask.
int32_t sketch_native_image_rowstride_for(int32_t width)
{
    return static_cast<int32_t>((static_cast<int64_t>(width) * 4 + 15) & 0x7FFFFFF0);
}

t_sketch_native_image *sketch_native_image_new(int32_t width, int32_t height)
{
    if (width < 1 || height < 1 || width > SKETCH_NATIVE_IMAGE_MAX ||
        height > SKETCH_NATIVE_IMAGE_MAX)
        return nullptr;
    int32_t stride = sketch_native_image_rowstride_for(width);
    // At the largest sides the stride is 131072 and the product 4294836224, more than 32 bits
    // signed can hold, so it is widened before it is tested.
    int64_t bytes = static_cast<int64_t>(stride) * height;
    if (bytes > std::numeric_limits<t_atom_long>::max())
        return nullptr;
    auto *x = static_cast<t_sketch_native_image *>(sysmem_newptr(sizeof(t_sketch_native_image)));
    if (!x)
        return nullptr;
    x->data = static_cast<unsigned char *>(sysmem_newptr(static_cast<t_atom_long>(bytes)));
    if (!x->data) {
        sysmem_freeptr(x);
        return nullptr;
    }
    x->width = width;
    x->height = height;
    x->rowstride = stride;
    return x;
}

void sketch_native_image_free(t_sketch_native_image *x)
{
    if (!x)
        return;
    if (x->data)
        sysmem_freeptr(x->data);
    sysmem_freeptr(x);
}

unsigned char *sketch_native_image_getdata(t_sketch_native_image *x)
{
    return x ? x->data : nullptr;
}

int32_t sketch_native_image_getwidth(t_sketch_native_image *x) { return x ? x->width : -1; }

int32_t sketch_native_image_getheight(t_sketch_native_image *x) { return x ? x->height : -1; }

int32_t sketch_native_image_getrowstride(t_sketch_native_image *x)
{
    // Unlike the width and height, the stride also needs a buffer.
    return x && x->data ? x->rowstride : -1;
}
