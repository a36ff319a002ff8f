// The image importer: PNG, JPEG and GIF files drawn by the toolkit into
// offscreens of 32-bit pixels (alpha, red, green, blue or blue, green, red,
// alpha in memory), not premultiplied; the options record; and temporary
// files made from a handle's bytes.
#include "graphics/images/importer_internal.h"

#include <cstring>
#include <string>
#include <unistd.h>

#include "files/paths/path_internal.h"
#include "graphics/images/images_internal.h"
#include "tyx/post.h"

using namespace tyx::graphics;

namespace {

// 1 GiB, passed to read_whole_file as its limit; a larger file makes read_picture return false
// before any decoding.
constexpr size_t k_max_file_bytes = size_t(1) << 30;

// The decoded picture of a file, or an invalid image; false when the file
// cannot be reached at all.
bool read_picture(const char *name, int16_t path, juce::Image &out, const char *caller)
{
    // True means only that the bytes were read. Data that does not decode still gives true with an
    // invalid image, so callers must test isValid() as well.
    if (!name || !name[0])
        return false;
    int16_t readpath = path;
    char readname[TYX_FILENAME_CHARS];
    std::strncpy(readname, name, sizeof readname - 1);
    readname[sizeof readname - 1] = 0;
    bool temp = false;
    if (path > 0) {
        // Inside a collective: through a temporary copy.
        if (path_copytotempfile(path, name, &readpath, readname) != 0)
            return false;
        temp = true;
    }
    char full[TYX_PATH_CHARS], posix[TYX_PATH_CHARS];
    // The potential name is enough here, since a file that does not exist fails in the read that
    // follows.
    bool ok = path_topotentialname(readpath, readname, full, 0) == 0 &&
              path_nameconform(full, posix, PATH_STYLE_SLASH, PATH_TYPE_POSIX) == 0;
    juce::MemoryBlock bytes;
    ok = ok && read_whole_file(posix, bytes, k_max_file_bytes);
    if (ok)
        out = decode_image(bytes.getData(), bytes.getSize(), caller);
    // The temporary copy is deleted whether or not reading and decoding worked, which is why the
    // steps above collect their result in ok instead of returning early.
    if (temp)
        path_deletefile(readname, readpath);
    return ok;
}

// An image may have an alpha channel although its source had none. The property, when the decoder
// set it, settles the matter; without it the channel is taken as real.
bool had_alpha(const juce::Image &image)
{
    if (!image.hasAlphaChannel())
        return false;
    const juce::var *v = image.getProperties()->getVarPointer("originalImageHadAlpha");
    return !v || bool(*v);
}

// Turns a fixed-point number with frac fraction bits into a double: 0x18000 with 16 bits is 98304
// / 65536 = 1.5.
double fixed(int32_t v, int frac) { return double(v) / double(int64_t(1) << frac); }

// Where the picture goes in the offscreen, from the options.
juce::AffineTransform placement(const juce::Image &picture, const t_qti_extra *extra,
                                const t_qtoffscreen *existing)
{
    const float w = float(picture.getWidth()), h = float(picture.getHeight());
    // Scales about the origin first and then moves, so the corner lands exactly on left, top. A
    // 200 by 100 picture sent to left 10, top 20, right 110, bottom 70 is scaled by 0.5 both ways,
    // then shifted by (10, 20).
    auto into = [&](float left, float top, float right, float bottom) {
        return juce::AffineTransform::scale((right - left) / w, (bottom - top) / h)
            .translated(left, top);
    };
    if (!extra)
        return {};
    if (extra->scalemode == QTI_SCALEMODE_RECT && extra->rect)
        return into(extra->rect->left, extra->rect->top, extra->rect->right, extra->rect->bottom);
    if (extra->scalemode == QTI_SCALEMODE_BOUNDS && existing)
        return into(existing->bounds.left, existing->bounds.top, existing->bounds.right,
                    existing->bounds.bottom);
    if (extra->scalemode == QTI_SCALEMODE_MATRIX && extra->matrix) {
        // The record keeps the translation in its third row, while the toolkit takes each output
        // coordinate's factors together, so the indices are transposed. The third column is not
        // used.
        const auto &m = extra->matrix->matrix;
        return juce::AffineTransform(float(fixed(m[0][0], 16)), float(fixed(m[1][0], 16)),
                                     float(fixed(m[2][0], 16)), float(fixed(m[0][1], 16)),
                                     float(fixed(m[1][1], 16)), float(fixed(m[2][1], 16)));
    }
    // No mode, an unknown mode, or one whose rectangle, matrix or offscreen is absent draws the
    // picture unscaled at the origin.
    return {};
}

// The size a new offscreen takes: the picture's box placed, from the origin
// to its far corner, at least 1 by 1.
void new_size(const juce::Image &picture, const juce::AffineTransform &t, int &w, int &h)
{
    juce::Rectangle<float> box =
        juce::Rectangle<float>(float(picture.getWidth()), float(picture.getHeight()))
            .transformedBy(t);
    // The far edge counts from 0, not from the box's left: a box from 10 to 110 gives a width of
    // 110, leaving room for the offset. A box wholly at negative coordinates gives 1.
    double right = std::max(box.getX(), box.getRight());
    double bottom = std::max(box.getY(), box.getBottom());
    w = right < 1 ? 1 : right > 65535 ? 65535 : int(std::ceil(right));
    h = bottom < 1 ? 1 : bottom > 65535 ? 65535 : int(std::ceil(bottom));
}

// The offscreen's pixels as a toolkit image (premultiplied, as the toolkit
// keeps them), and back.
juce::Image to_image(const t_qtoffscreen *gw)
{
    // The right and bottom bounds serve as width and height, so pixel (0, 0) is taken to be at
    // baseaddr. from_image and any_alpha read the bounds the same way.
    const int w = gw->bounds.right, h = gw->bounds.bottom;
    juce::Image image(juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    juce::Image::BitmapData bits(image, juce::Image::BitmapData::writeOnly);
    const bool bgra = gw->pixelformat == QTI_PIXELFORMAT_BGRA;
    for (int y = 0; y < h; y++) {
        const unsigned char *p = gw->baseaddr + size_t(y) * size_t(gw->rowbytes);
        for (int x = 0; x < w; x++, p += 4) {
            juce::PixelARGB px = bgra ? juce::PixelARGB(p[3], p[2], p[1], p[0])
                                      : juce::PixelARGB(p[0], p[1], p[2], p[3]);
            // The toolkit blends premultiplied pixels, so what the offscreen already holds must be
            // converted before anything is drawn over it.
            px.premultiply();
            *reinterpret_cast<juce::PixelARGB *>(bits.getPixelPointer(x, y)) = px;
        }
    }
    return image;
}

void from_image(const juce::Image &image, t_qtoffscreen *gw, bool opaque)
{
    const int w = gw->bounds.right, h = gw->bounds.bottom;
    juce::Image::BitmapData bits(image, juce::Image::BitmapData::readOnly);
    const bool bgra = gw->pixelformat == QTI_PIXELFORMAT_BGRA;
    for (int y = 0; y < h; y++) {
        unsigned char *p = gw->baseaddr + size_t(y) * size_t(gw->rowbytes);
        for (int x = 0; x < w; x++, p += 4) {
            juce::PixelARGB px =
                *reinterpret_cast<const juce::PixelARGB *>(bits.getPixelPointer(x, y));
            // Undoes the premultiplication, since offscreens hold plain colours. Rounding at low
            // alpha can shift a colour slightly on the round trip.
            px.unpremultiply();
            const uint8_t a = opaque ? 255 : px.getAlpha();
            if (bgra) {
                p[0] = px.getBlue(), p[1] = px.getGreen(), p[2] = px.getRed(), p[3] = a;
            } else {
                p[0] = a, p[1] = px.getRed(), p[2] = px.getGreen(), p[3] = px.getBlue();
            }
        }
    }
}

bool any_alpha(const t_qtoffscreen *gw)
{
    // Alpha is the last byte of a BGRA pixel and the first of an ARGB one.
    const int alpha = gw->pixelformat == QTI_PIXELFORMAT_BGRA ? 3 : 0;
    for (int y = 0; y < gw->bounds.bottom; y++) {
        const unsigned char *p = gw->baseaddr + size_t(y) * size_t(gw->rowbytes);
        for (int x = 0; x < gw->bounds.right; x++)
            if (p[4 * x + alpha])
                return true;
    }
    return false;
}

} // namespace

t_qtoffscreen *qtoffscreen_new(long format, int width, int height)
{
    // The product is widened to long before it is compared, so large sides do not overflow an int.
    // The limit is 2^26 pixels: 8192 by 8192 just fits, 65535 by 1025 does not.
    if ((format != QTI_PIXELFORMAT_ARGB && format != QTI_PIXELFORMAT_BGRA) || width < 1 ||
        height < 1 || width > 65535 || height > 65535 || long(width) * height > k_max_pixels)
        return nullptr;
    const size_t rowbytes = size_t(width) * 4;
    // The record and its pixels in one block, 16-byte aligned.
    const size_t head = (sizeof(t_qtoffscreen) + 15) & ~size_t(15);
    // Cleared memory makes a new offscreen fully transparent, so parts the picture does not cover
    // keep alpha 0 on the first pass of qtimage_open.
    auto *gw = static_cast<t_qtoffscreen *>(
        sysmem_newptrclear(t_atom_long(head + rowbytes * size_t(height))));
    if (!gw)
        return nullptr;
    // The bounds are 16-bit, in the order top, left, bottom, right, and stop at 32767. The row
    // bytes keep the full width.
    gw->bounds = t_qdrect{0, 0, int16_t(std::min(height, 32767)), int16_t(std::min(width, 32767))};
    gw->rowbytes = long(rowbytes);
    gw->pixelformat = format;
    gw->baseaddr = reinterpret_cast<unsigned char *>(gw) + head;
    return gw;
}

extern "C" {

t_qti_extra *qti_extra_new(void)
{
    auto *e = new t_qti_extra;
    // The last entry is 1 with 30 fraction bits, where the others have 16; placement does not read
    // it.
    e->matrix = new t_qtmatrix{{{1 << 16, 0, 0}, {0, 1 << 16, 0}, {0, 0, 1 << 30}}};
    e->rect = new t_qdrect{0, 0, 0, 0};
    return e;
}

void qti_extra_free(t_qti_extra *extra)
{
    if (!extra)
        return;
    // The matrix and rectangle belong to the record. The setters copy values into them and never
    // replace the pointers, so each is deleted once.
    delete extra->matrix;
    delete extra->rect;
    delete extra;
}

long qti_extra_pixelformat_get(t_qti_extra *extra, long *format)
{
    if (!extra || !format)
        return -1;
    *format = extra->pixelformat;
    return 0;
}

long qti_extra_pixelformat_set(t_qti_extra *extra, long format)
{
    // Zero is refused, but other values are stored unchecked; an unsupported one makes
    // qtimage_open fail when it has to create an offscreen.
    if (!extra || !format)
        return -1;
    extra->pixelformat = format;
    return 0;
}

long qti_extra_matrix_get(t_qti_extra *extra, t_qtmatrix *matrix)
{
    if (!extra || !extra->matrix || !matrix)
        return -1;
    *matrix = *extra->matrix;
    return 0;
}

long qti_extra_matrix_set(t_qti_extra *extra, const t_qtmatrix *matrix)
{
    if (!extra || !extra->matrix || !matrix)
        return -1;
    *extra->matrix = *matrix;
    return 0;
}

long qti_extra_rect_get(t_qti_extra *extra, t_qdrect *rect)
{
    if (!extra || !extra->rect || !rect)
        return -1;
    *rect = *extra->rect;
    return 0;
}

long qti_extra_rect_set(t_qti_extra *extra, const t_qdrect *rect)
{
    if (!extra || !extra->rect || !rect)
        return -1;
    *extra->rect = *rect;
    return 0;
}

long qti_extra_scalemode_get(t_qti_extra *extra, long *mode)
{
    if (!extra || !mode)
        return -1;
    *mode = extra->scalemode;
    return 0;
}

long qti_extra_scalemode_set(t_qti_extra *extra, long mode)
{
    if (!extra)
        return -1;
    // Any value is accepted, and placement treats one it does not know as no scaling.
    extra->scalemode = mode;
    return 0;
}

long qti_extra_time_get(t_qti_extra *extra, double *ms)
{
    if (!extra || !ms)
        return -1;
    *ms = extra->time;
    return 0;
}

long qti_extra_time_set(t_qti_extra *extra, double ms)
{
    if (!extra)
        return -1;
    extra->time = ms;
    return 0;
}

long qtimage_open(const char *filename, int16_t path, t_qtoffscreen **gw, t_qti_extra *extra)
{
    if (!gw)
        return -1;
    // Used only for a new offscreen; an existing one keeps its own pixel format.
    const long format = extra ? extra->pixelformat : long(QTI_PIXELFORMAT_ARGB);
    juce::Image picture;
    if (!read_picture(filename, path, picture, "qtimage_open") || !picture.isValid())
        return -1;
    // A non-null *gw is drawn into and stays the caller's. Otherwise a new offscreen is made,
    // which the caller must free. *gw is assigned only on success, so a failure leaves it as it
    // was.
    t_qtoffscreen *existing = *gw;
    if (existing && (existing->pixelformat != QTI_PIXELFORMAT_ARGB &&
                     existing->pixelformat != QTI_PIXELFORMAT_BGRA))
        return -1;
    const juce::AffineTransform t = placement(picture, extra, existing);
    t_qtoffscreen *target = existing;
    if (!target) {
        int w = 0, h = 0;
        new_size(picture, t, w, h);
        target = qtoffscreen_new(format, w, h);
        if (!target)
            return -1;
    }
    juce::Image canvas = to_image(target);
    {
        // The scope ends the drawing context before the canvas pixels are read back.
        juce::Graphics g(canvas);
        g.drawImageTransformed(picture, t, false);
    }
    // This pass must come first, because any_alpha below looks at the alpha bytes it writes.
    from_image(canvas, target, false);
    // A picture without alpha, or with none anywhere, is opaque.
    if (!had_alpha(picture) || !any_alpha(target))
        from_image(canvas, target, true);
    *gw = target;
    return 0;
}

long qtimage_getrect(const char *filename, int16_t path, t_qdrect *rect)
{
    juce::Image picture;
    // The whole file is decoded to learn its size, so a picture that fails to decode gives -1 and
    // leaves rect untouched.
    if (!rect || !read_picture(filename, path, picture, "qtimage_getrect") || !picture.isValid())
        return -1;
    *rect = t_qdrect{0, 0, int16_t(std::min(picture.getHeight(), 32767)),
                     int16_t(std::min(picture.getWidth(), 32767))};
    return 0;
}

long handle2tempfile(t_fsspec *spec, t_fourcc type, t_handle h, const char *name)
{
    if (!spec || !h)
        return -1;
    // The extension is kept with its dot: "photo.png" gives "ttf_1-tmp.png". A dot followed by a
    // slash belongs to a folder name and is ignored.
    std::string suffix;
    if (name) {
        const char *dot = std::strrchr(name, '.');
        if (dot && !std::strchr(dot, '/'))
            suffix = dot;
    }
    // Made only where no file stands: a name already taken is passed over,
    // never deleted.
    std::string made, posix;
    int fd = -1;
    for (long n = 1; n <= 10000 && fd < 0; n++) {
        made = "ttf_" + std::to_string(n) + "-tmp" + suffix;
        // The name must fit in the record with its terminating zero, so an overlong extension
        // fails before any file is made.
        if (made.size() >= sizeof spec->name)
            return -1;
        fd = tyx::files::tempfile_create(made.c_str(), &posix);
        // Only a name already taken moves on to the next number; any other error ends the search
        // at once.
        if (fd < 0 && errno != EEXIST)
            return -1;
    }
    if (fd < 0)
        return -1;
    bool ok = true;
    // Writes may be partial or interrupted, so it loops until all bytes are out. After a failure
    // ok stays false and later calls do nothing.
    auto put = [&](const char *p, size_t n) {
        while (ok && n) {
            ssize_t w = ::write(fd, p, n);
            if (w < 0 && errno == EINTR)
                continue;
            ok = w > 0;
            if (ok)
                p += w, n -= size_t(w);
        }
    };
    // A picture file begins with a header of 512 zero bytes.
    static const char header[512] = {};
    if (type == 0x50494354) // 'PICT'
        put(header, sizeof header);
    put(*h, size_t(sysmem_handlesize(h)));
    // close stands first so that the descriptor is closed even after a failed write; its own
    // failure counts too.
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        ::unlink(posix.c_str());
        return -1;
    }
    // The record is filled in only once the file is complete, so a failure leaves it unchanged.
    spec->vrefnum = -1;
    spec->parid = path_tempfolder();
    std::strncpy(spec->name, made.c_str(), sizeof spec->name - 1);
    spec->name[sizeof spec->name - 1] = 0;
    return 0;
}

} // extern "C"

long qti_extra_flags_get(t_qti_extra *extra, long *flags)
{
    if (!extra || !flags)
        return -1;
    *flags = extra->flags;
    return 0;
}

long qti_extra_flags_set(t_qti_extra *extra, long flags)
{
    if (!extra)
        return -1;
    extra->flags = flags;
    return 0;
}
