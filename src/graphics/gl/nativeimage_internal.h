// The native image: a buffer of 32-bit pixels that the offscreen GL
// contexts render into and the drawing objects read and write. Four bytes a
// pixel in the memory order blue, green, red, alpha (a channel is named by
// its byte: 0 blue, 1 green, 2 red, 3 alpha); rows of width x 4 bytes
// brought up to a multiple of 16; row 0 first, at the top of the picture.
#pragma once

#include <cstdint>

struct t_sketch_native_image {
    unsigned char *data; // owned, from sysmem_newptr; row 0 first
    int32_t width;
    int32_t height;
    int32_t rowstride; // bytes from one row to the next
};

// The most pixels an image may have along either side.
constexpr int32_t SKETCH_NATIVE_IMAGE_MAX = 32767;

// A new image whose pixels are not yet written, or null for a side below 1
// or above SKETCH_NATIVE_IMAGE_MAX, or when the buffer cannot be had.
t_sketch_native_image *sketch_native_image_new(int32_t width, int32_t height);
// Frees the buffer, then the image; null is ignored.
void sketch_native_image_free(t_sketch_native_image *x);
// The first byte of row 0; null for a null image or one without pixels.
unsigned char *sketch_native_image_getdata(t_sketch_native_image *x);
// Pixels; -1 for a null image.
int32_t sketch_native_image_getwidth(t_sketch_native_image *x);
int32_t sketch_native_image_getheight(t_sketch_native_image *x);
// Bytes; -1 for a null image or one without pixels.
int32_t sketch_native_image_getrowstride(t_sketch_native_image *x);
// The row stride of an image of that width.
int32_t sketch_native_image_rowstride_for(int32_t width);
