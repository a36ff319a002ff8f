// Pixel operations on native images: pixels read and written as float
// colours, clearing, rectangle and channel copies with blending, channel
// scaling, mirroring and transposing. All but the channel-name lookup answer
// 0, or -1 when they refuse (a null image, one without pixels, a pixel or
// channel outside the image); a refusal changes nothing. Pixels are mixed in
// fixed point with 8 fractional bits; nothing allocates.
#pragma once

#include "graphics/gl/nativeimage_internal.h"
#include "tyx/types.h"

// Copy flags.
enum {
    SKETCH_COPY_SOURCE_2X = 1,   // each destination pixel averages a 2x2 source block
    SKETCH_COPY_DEST_2X = 2,     // each source pixel fills a 2x2 destination block
    SKETCH_COPY_BLEND = 4,       // mix with the destination
    SKETCH_COPY_FIXED_ALPHA = 8, // the rectangle copy's alpha is the amount's
    SKETCH_COPY_INVERT = 16,     // the channel copy takes 255 - source
};

// Red, green, blue, alpha, nominally 0..1.
struct t_sketch_floatcolor {
    float red, green, blue, alpha;
};

int sketch_native_image_getpixelfloat(t_sketch_native_image *x, long px, long py,
                                      t_sketch_floatcolor *out);
int sketch_native_image_setpixelfloat(t_sketch_native_image *x, long px, long py,
                                      const t_sketch_floatcolor *in);
int sketch_native_image_clearchar(t_sketch_native_image *x, unsigned char red, unsigned char green,
                                  unsigned char blue, unsigned char alpha);
int sketch_native_image_clearfloat(t_sketch_native_image *x, const t_sketch_floatcolor *c);
int sketch_native_image_clearchannelchar(t_sketch_native_image *x, long channel,
                                         unsigned char value);
int sketch_native_image_clearchannelfloat(t_sketch_native_image *x, long channel, float value);

// Copies the source rectangle (sizes of 0 or less: the whole source) to
// the destination position, clipped to both images.
int sketch_native_image_copypixels(t_sketch_native_image *dst, t_sketch_native_image *src,
                                   long flags, long dx, long dy, long dw, long dh, long sx, long sy,
                                   long sw, long sh, float amount);
// Copies (or with SKETCH_COPY_BLEND mixes by the amount, 0..1) one channel
// over the common size of the two images.
int sketch_native_image_copychannel(t_sketch_native_image *dst, t_sketch_native_image *src,
                                    long flags, long dstchannel, long srcchannel, float amount);
// Each byte v of the channel becomes offset x 255 + v x scale, kept in 0..255.
int sketch_native_image_adjustchannel(t_sketch_native_image *x, long channel, float scale,
                                      float offset);
// 2, 1, 0, 3 for "red", "green", "blue", "alpha"; -1 for any other symbol.
long sketch_native_image_channel_sym2int(symbol *s);
// Mirrors left to right, then top to bottom.
int sketch_native_image_flip(t_sketch_native_image *x, long horizontal, long vertical);
// Destination pixel (x, y) = source pixel (y, x), over what both hold.
int sketch_native_image_swapxy(t_sketch_native_image *dst, t_sketch_native_image *src);

// Float to byte: clamped to 0..1 (not-a-number as 0), times 255, truncated.
unsigned char sketch_float_to_byte(float v);
