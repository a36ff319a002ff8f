// The rectangle copy, the channel copy and the channel adjustment
// (pixelops_internal.h).
#include "graphics/gl/pixelops_internal.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Both copies and the adjustment test their images with this first and answer -1 for a null image
// or one without pixels, before any width or stride is read.
bool has_pixels(const t_sketch_native_image *x) { return x && x->data; }

// NaN fails the first comparison and so comes out as 0, which keeps the later conversion to int
// defined.
float clamp01(float v) { return v > 0.f ? (v < 1.f ? v : 1.f) : 0.f; }

// Coordinates from messages may be anything: the clipping works in 64 bits.
struct rect64 {
    int64_t x, y, w, h;
};

// Called before and after the clipping: first on the rectangles as given, then on what the cuts
// left, where a width or height of 0 or less also ends the copy.
bool nothing_to_do(const rect64 &d, const rect64 &s, int64_t edw, int64_t edh, int64_t esw,
                   int64_t esh)
{
    return d.x > edw || d.y > edh || s.x > esw || s.y > esh || d.x + d.w <= 0 || d.y + d.h <= 0 ||
           s.x + s.w <= 0 || s.y + s.h <= 0 || s.w <= 0 || s.h <= 0;
}

// A mixing factor of 255 counts as a whole 256, so that a full blend gives
// the source exactly.
int whole(int f) { return f == 255 ? 256 : f; }

// With f in 0..256 the two weights add up to 256, so the sum shifted by 8 stays within a byte.
// Source 200 over 100 with f 127 gives (25400 + 12900) >> 8 = 149. The fourth byte, the alpha, is
// left alone.
void mix_rgb(unsigned char *d, const unsigned char *s, int f)
{
    for (int c = 0; c < 3; c++)
        d[c] = static_cast<unsigned char>((s[c] * f + d[c] * (256 - f)) >> 8);
}

// One destination pixel from a source colour s (alpha s[3]).
void put(unsigned char *d, const unsigned char *s, long flags, int D)
{
    if (flags & SKETCH_COPY_BLEND) {
        // Without the fixed alpha, D runs to 256, so at full amount the factor is just the
        // source's alpha: (256 * 255) >> 8 = 255, which whole() then lifts to 256.
        int f = (flags & SKETCH_COPY_FIXED_ALPHA) ? D : (D * s[3]) >> 8;
        mix_rgb(d, s, whole(f));
    } else if (flags & SKETCH_COPY_FIXED_ALPHA) {
        d[0] = s[0];
        d[1] = s[1];
        d[2] = s[2];
        d[3] = static_cast<unsigned char>(D & 0xFF);
    } else {
        std::memcpy(d, s, 4);
    }
}

} // namespace

int sketch_native_image_copypixels(t_sketch_native_image *dst, t_sketch_native_image *src,
                                   long flags, long dx, long dy, long dw, long dh, long sx, long sy,
                                   long sw, long sh, float amount)
{
    if (!has_pixels(dst) || !has_pixels(src))
        return -1;
    const bool src2x = flags & SKETCH_COPY_SOURCE_2X;
    // When both flags are set the source's wins, so at most one side is ever doubled.
    const bool dst2x = !src2x && (flags & SKETCH_COPY_DEST_2X);
    // Rectangles are given in units of the halved size on a doubled side. An odd size rounds down:
    // 101 pixels count as 50, and the last column is not reached.
    const int64_t esw = src->width >> (src2x ? 1 : 0), esh = src->height >> (src2x ? 1 : 0);
    const int64_t edw = dst->width >> (dst2x ? 1 : 0), edh = dst->height >> (dst2x ? 1 : 0);

    rect64 d{dx, dy, dw, dh}, s{sx, sy, sw, sh};
    if (d.w <= 0)
        d.w = esw;
    if (d.h <= 0)
        d.h = esh;
    if (s.w <= 0)
        s.w = esw;
    if (s.h <= 0)
        s.h = esh;
    s.x = std::max<int64_t>(s.x, 0);
    s.y = std::max<int64_t>(s.y, 0);
    if (nothing_to_do(d, s, edw, edh, esw, esh))
        return 0;

    // What lies left of or above the destination is cut from the source.
    if (d.x < 0) {
        // With d.x = -10, s.x = 5 and s.w = 50 the copy becomes 40 wide, from source column 15 to
        // destination column 0. A cut wider than the source leaves s.w at 0 or less, which the
        // second test catches.
        s.w += d.x;
        s.x -= d.x;
        d.x = 0;
    }
    if (d.y < 0) {
        s.h += d.y;
        s.y -= d.y;
        d.y = 0;
    }
    // There is no scaling: one source unit goes to one destination unit, so a single width, held
    // in s.w, has to fit both images.
    s.w = std::min(s.w, edw - d.x);
    s.w = std::min(s.w, esw - s.x);
    s.h = std::min(s.h, edh - d.y);
    s.h = std::min(s.h, esh - s.y);
    if (nothing_to_do(d, s, edw, edh, esw, esh))
        return 0;

    const float a = clamp01(amount);
    const int D = (flags & SKETCH_COPY_FIXED_ALPHA) ? static_cast<int>(a * 255.f)
                                                    : static_cast<int>(a * 256.f);
    const int64_t ss = src->rowstride, ds = dst->rowstride;
    const int m = src2x ? 2 : 1, n = dst2x ? 2 : 1;
    // On a doubled side one unit is two rows and two pixels: s.x = 3 and s.y = 2 start at pixel 6
    // of row 4.
    const unsigned char *s0 = src->data + m * (s.y * ss + s.x * 4);
    unsigned char *d0 = dst->data + n * (d.y * ds + d.x * 4);

    for (int64_t j = 0; j < s.h; j++) {
        for (int64_t k = 0; k < s.w; k++) {
            unsigned char colour[4];
            if (src2x) {
                // Each colour is the average of a 2 x 2 block, alpha included, rounded down: 10,
                // 20, 30 and 41 give 101 >> 2 = 25.
                const unsigned char *a0 = s0 + 2 * j * ss + 2 * k * 4, *a1 = a0 + ss;
                for (int c = 0; c < 4; c++)
                    colour[c] =
                        static_cast<unsigned char>((a0[c] + a0[4 + c] + a1[c] + a1[4 + c]) >> 2);
            } else {
                std::memcpy(colour, s0 + j * ss + k * 4, 4);
            }
            if (dst2x) {
                unsigned char *b0 = d0 + 2 * j * ds + 2 * k * 4, *b1 = b0 + ds;
                for (unsigned char *p : {b0, b0 + 4, b1, b1 + 4})
                    put(p, colour, flags, D);
            } else {
                put(d0 + j * ds + k * 4, colour, flags, D);
            }
        }
    }
    return 0;
}

int sketch_native_image_copychannel(t_sketch_native_image *dst, t_sketch_native_image *src,
                                    long flags, long dstchannel, long srcchannel, float amount)
{
    if (!has_pixels(dst) || !has_pixels(src) || dstchannel < 0 || dstchannel > 3 ||
        srcchannel < 0 || srcchannel > 3)
        return -1;
    // Both images are read from their top left corner, and only the area they share is touched.
    const int32_t w = std::min(dst->width, src->width), h = std::min(dst->height, src->height);
    // The amount is kept in 0..1 as the rectangle copy keeps it: beyond it
    // the mix would overflow a byte.
    const int m = static_cast<int>(clamp01(amount) * 256.f);
    for (int32_t y = 0; y < h; y++) {
        const unsigned char *s = src->data + static_cast<int64_t>(y) * src->rowstride + srcchannel;
        unsigned char *d = dst->data + static_cast<int64_t>(y) * dst->rowstride + dstchannel;
        for (int32_t x = 0; x < w; x++, s += 4, d += 4) {
            // The inversion comes before the mix, so a blend mixes in the inverted value. Without
            // the blend flag the amount has no effect.
            int v = (flags & SKETCH_COPY_INVERT) ? 255 - *s : *s;
            if (flags & SKETCH_COPY_BLEND)
                v = (v * m + *d * (256 - m)) >> 8;
            *d = static_cast<unsigned char>(v & 0xFF);
        }
    }
    return 0;
}

int sketch_native_image_adjustchannel(t_sketch_native_image *x, long channel, float scale,
                                      float offset)
{
    if (!has_pixels(x) || channel < 0 || channel > 3)
        return -1;
    // Beyond a million every byte ends at 0 or 255 anyway; the bound keeps
    // the fixed-point factors inside their integers.
    auto bounded = [](float v) {
        // Only NaN differs from itself; it becomes 0 here because std::clamp would let it through
        // to the integer conversion.
        double d = v == v ? v : 0.0;
        return std::clamp(d, -1e6, 1e6);
    };
    const int64_t m = static_cast<int64_t>(bounded(scale) * 256.0);
    const int64_t o = static_cast<int64_t>(bounded(offset) * 255.0);
    for (int32_t y = 0; y < x->height; y++) {
        unsigned char *p = x->data + static_cast<int64_t>(y) * x->rowstride + channel;
        for (int32_t k = 0; k < x->width; k++, p += 4) {
            // Scale 1.5 gives m = 384 and offset 0.1 gives o = 25, so a byte of 100 becomes 25 +
            // 150 = 175. Scale -1 with offset 1 inverts the channel. The sum is clamped, not
            // wrapped.
            int64_t v = o + ((*p * m) >> 8);
            *p = static_cast<unsigned char>(std::clamp<int64_t>(v, 0, 255));
        }
    }
    return 0;
}
