// The two-pass filtered resampler: weights worked out once per destination
// column and once per destination row, source rows filtered into a float
// intermediate, then its columns into the destination.
#include <cmath>
#include <new>
#include <vector>

#include "graphics/bitwrap/bitwrap_internal.h"
#include "tyx/bitwrap.h"

namespace {

struct contributor {
    int32_t index;
    double weight;
};
using contributors = std::vector<std::vector<contributor>>;

// The most pixels an image (and the intermediate) may hold.
constexpr double k_max_pixels = double(1L << 26);

bool sound(const t_bitwrap *b)
{
    return b && b->data && b->width > 0 && b->height > 0 && b->rowbytes >= b->width * 4 &&
           double(b->width) * double(b->height) <= k_max_pixels;
}

// A source index for j: mirrored at the edges (the left edge pixel not
// repeated, the right one repeated), then kept inside the source, which a
// source narrower than the kernel's reach needs.
int32_t source_index(long j, long size)
{
    if (j < 0)
        j = -j;
    else if (j >= size)
        j = 2 * size - j - 1;
    return int32_t(j < 0 ? 0 : j >= size ? size - 1 : j);
}

// The contributors of each of the dsize destination positions along an
// axis of ssize source pixels. The first and last centres map onto each
// other; a one-pixel axis has its centre on the source's middle.
bool weights(contributors &out, long dsize, long ssize, t_bitwrap_filter k, double support)
{
    double scale;
    double centre0 = 0;
    if (ssize > 1 && dsize > 1) {
        scale = double(dsize - 1) / double(ssize - 1);
    } else if (ssize == 1) {
        scale = 1; // every position on the one pixel
    } else {
        scale = 1.0 / double(ssize); // one position covering the source
        centre0 = double(ssize - 1) / 2;
    }
    out.assign(size_t(dsize), {});
    const double reach = scale >= 1 ? support : support / scale;
    for (long i = 0; i < dsize; i++) {
        const double p = ssize == 1 ? 0 : dsize == 1 ? centre0 : double(i) / scale;
        std::vector<contributor> &c = out[size_t(i)];
        const long from = long(std::ceil(p - reach)), to = long(std::floor(p + reach));
        c.reserve(size_t(to - from + 1));
        for (long j = from; j <= to; j++) {
            const double w = scale >= 1 ? k(p - double(j)) : k((p - double(j)) * scale) * scale;
            c.push_back({source_index(j, ssize), w});
        }
    }
    return true;
}

} // namespace

extern "C" {

long bitwrap_interp(const t_bitwrap *src, t_bitwrap *dst, t_bitwrap_filter filter, double support)
{
    if (!src || !dst || !filter || src->planecount != dst->planecount ||
        src->bitdepth != dst->bitdepth || src->planecount != 4)
        return -1;
    if (!sound(src) || !sound(dst))
        return -1;
    const double own = bitwrap_support(filter);
    if (own >= 0) {
        if (!bitwrap_table(filter, nullptr))
            return -1; // the tables were never built
        support = own;
    }
    if (!(support > 0) || !std::isfinite(support))
        return -1;
    const long sw = src->width, sh = src->height, dw = dst->width, dh = dst->height;
    // A kernel too wide for the sizes would make lists without end.
    const double reachx =
        sw > 1 && dw > 1 && dw < sw ? support * (sw - 1) / (dw - 1) : support * (dw == 1 ? sw : 1);
    const double reachy =
        sh > 1 && dh > 1 && dh < sh ? support * (sh - 1) / (dh - 1) : support * (dh == 1 ? sh : 1);
    if ((2 * reachx + 1) * dw > k_max_pixels || (2 * reachy + 1) * dh > k_max_pixels ||
        double(sh) * double(dw) > k_max_pixels)
        return -1;
    try {
        contributors cols;
        weights(cols, dw, sw, filter, support);
        std::vector<float> mid(size_t(sh) * size_t(dw) * 4);
        for (long r = 0; r < sh; r++) {
            const unsigned char *row = src->data + size_t(r) * size_t(src->rowbytes);
            float *out = &mid[size_t(r) * size_t(dw) * 4];
            for (long i = 0; i < dw; i++) {
                double v[4] = {0, 0, 0, 0};
                for (const contributor &c : cols[size_t(i)]) {
                    const unsigned char *px = row + size_t(c.index) * 4;
                    for (int p = 0; p < 4; p++)
                        v[p] += px[p] * c.weight;
                }
                for (int p = 0; p < 4; p++)
                    out[i * 4 + p] = float(v[p]);
            }
        }
        cols.clear();
        contributors rows;
        weights(rows, dh, sh, filter, support);
        for (long i = 0; i < dw; i++) {
            for (long j = 0; j < dh; j++) {
                double v[4] = {0, 0, 0, 0};
                for (const contributor &c : rows[size_t(j)]) {
                    const float *m = &mid[(size_t(c.index) * size_t(dw) + size_t(i)) * 4];
                    for (int p = 0; p < 4; p++)
                        v[p] += m[p] * c.weight;
                }
                unsigned char *px = dst->data + size_t(j) * size_t(dst->rowbytes) + size_t(i) * 4;
                for (int p = 0; p < 4; p++) {
                    const double x = v[p] + 0.5;
                    px[p] = x <= 0 ? 0 : x >= 255 ? 255 : (unsigned char)x;
                }
            }
        }
    } catch (const std::bad_alloc &) {
        return -1;
    }
    return 0;
}

long bitwrap_wrap_gworld(t_bitwrap *b, t_qtoffscreen *gw, const t_qdrect *r)
{
    if (!b || !gw || !r || !gw->baseaddr)
        return 1;
    // The rectangle must lie inside the offscreen.
    if (r->top < 0 || r->left < 0 || r->bottom > gw->bounds.bottom || r->right > gw->bounds.right ||
        r->bottom < r->top || r->right < r->left)
        return 1;
    b->rowbytes = int32_t(gw->rowbytes);
    b->planecount = 4;
    b->bitdepth = 8;
    b->data = gw->baseaddr + size_t(r->top) * size_t(gw->rowbytes) + size_t(r->left) * 4;
    b->width = r->right - r->left;
    b->height = r->bottom - r->top;
    return 0;
}

} // extern "C"
