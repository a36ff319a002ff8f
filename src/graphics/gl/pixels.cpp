// Pixels one at a time, clearing and the channel names (pixelops_internal.h).
#include "graphics/gl/pixelops_internal.h"

#include "tyx/symbols.h"

namespace {

bool has_pixels(const t_sketch_native_image *x) { return x && x->data; }

unsigned char *pixel_at(t_sketch_native_image *x, long px, long py)
{
    // Does no checking of its own, so callers test the image and the position first. The offset is
    // built in 64 bits because a long may have only 32.
    return x->data + static_cast<int64_t>(py) * x->rowstride + static_cast<int64_t>(px) * 4;
}

bool inside(const t_sketch_native_image *x, long px, long py)
{
    return px >= 0 && py >= 0 && px < x->width && py < x->height;
}

} // namespace

unsigned char sketch_float_to_byte(float v)
{
    // A comparison with not-a-number is false, so testing v > 0 first sends it to 0 and keeps the
    // cast below defined.
    float c = v > 0.f ? (v < 1.f ? v : 1.f) : 0.f;
    // The fraction is dropped, not rounded: 0.5 gives 127.5 and is stored as 127.
    return static_cast<unsigned char>(c * 255.f);
}

int sketch_native_image_getpixelfloat(t_sketch_native_image *x, long px, long py,
                                      t_sketch_floatcolor *out)
{
    // Every test comes before the first write, so a refusal leaves out as it was.
    if (!has_pixels(x) || !out || !inside(x, px, py))
        return -1;
    const unsigned char *p = pixel_at(x, px, py);
    out->red = p[2] / 255.f;
    out->green = p[1] / 255.f;
    out->blue = p[0] / 255.f;
    out->alpha = p[3] / 255.f;
    return 0;
}

int sketch_native_image_setpixelfloat(t_sketch_native_image *x, long px, long py,
                                      const t_sketch_floatcolor *in)
{
    if (!has_pixels(x) || !in || !inside(x, px, py))
        return -1;
    unsigned char *p = pixel_at(x, px, py);
    p[0] = sketch_float_to_byte(in->blue);
    p[1] = sketch_float_to_byte(in->green);
    p[2] = sketch_float_to_byte(in->red);
    p[3] = sketch_float_to_byte(in->alpha);
    return 0;
}

int sketch_native_image_clearchar(t_sketch_native_image *x, unsigned char red, unsigned char green,
                                  unsigned char blue, unsigned char alpha)
{
    if (!has_pixels(x))
        return -1;
    for (long y = 0; y < x->height; y++) {
        // Each row is found afresh through the stride; running on from the last pixel would land
        // in the padding, which keeps its old bytes.
        unsigned char *p = pixel_at(x, 0, y);
        for (long k = 0; k < x->width; k++, p += 4) {
            p[0] = blue;
            p[1] = green;
            p[2] = red;
            p[3] = alpha;
        }
    }
    return 0;
}

int sketch_native_image_clearfloat(t_sketch_native_image *x, const t_sketch_floatcolor *c)
{
    // Only the colour is tested here, since it is read below; a null image or one without pixels
    // is refused by the byte version.
    if (!c)
        return -1;
    return sketch_native_image_clearchar(
        x, sketch_float_to_byte(c->red), sketch_float_to_byte(c->green),
        sketch_float_to_byte(c->blue), sketch_float_to_byte(c->alpha));
}

int sketch_native_image_clearchannelchar(t_sketch_native_image *x, long channel,
                                         unsigned char value)
{
    // The channel is used as a byte offset, so a 4 would hit the next pixel's blue and, at the end
    // of a row, go beyond its pixels.
    if (!has_pixels(x) || channel < 0 || channel > 3)
        return -1;
    for (long y = 0; y < x->height; y++) {
        // Starting at the channel's byte and stepping by 4 leaves the other three alone: channel 3
        // in a row of two pixels writes bytes 3 and 7.
        unsigned char *p = pixel_at(x, 0, y) + channel;
        for (long k = 0; k < x->width; k++, p += 4)
            *p = value;
    }
    return 0;
}

int sketch_native_image_clearchannelfloat(t_sketch_native_image *x, long channel, float value)
{
    return sketch_native_image_clearchannelchar(x, channel, sketch_float_to_byte(value));
}

long sketch_native_image_channel_sym2int(symbol *s)
{
    // gensym gives one symbol per name, so the pointers can be compared instead of the text. The
    // lookups run once, on the first call.
    static symbol *const s_red = gensym("red");
    static symbol *const s_green = gensym("green");
    static symbol *const s_blue = gensym("blue");
    static symbol *const s_alpha = gensym("alpha");
    if (!s)
        return -1;
    if (s == s_red)
        return 2;
    if (s == s_green)
        return 1;
    if (s == s_blue)
        return 0;
    if (s == s_alpha)
        return 3;
    return -1;
}
