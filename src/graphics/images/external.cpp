// Surfaces over pixels someone else owns: the caller's memory with its own
// row stride, premultiplied first when asked, and surfaces over a toolkit
// image.
#include "graphics/images/images_internal.h"

#include "graphics/objects/surface_internal.h"
#include "tyx/memory.h"
#include "tyx/qtimage.h"

namespace {

// A toolkit image over caller memory: never allocates nor frees the pixels,
// and calls the release callback once when the last image lets go of it.
class ExternalDataImage final : public juce::ImagePixelData {
public:
    // The pixel stride follows the format, so a row of 10 pixels uses 40 bytes as ARGB, 30 as RGB
    // and 10 as a single channel; the line stride may be larger. Nothing is checked here:
    // jgraphics_image_surface_create_for_data has already refused null pixels, empty sizes and
    // short strides.
    ExternalDataImage(juce::Image::PixelFormat format, int w, int h, unsigned char *pixels,
                      int stride, void (*release)(void *), void *arg)
        : juce::ImagePixelData(format, w, h), data(pixels), lineStride(stride),
          pixelStride(format == juce::Image::ARGB  ? 4
                      : format == juce::Image::RGB ? 3
                                                   : 1),
          releaseFn(release), releaseArg(arg)
    {}
    // Runs when the last reference goes, so the caller's pixels must stay valid until the callback
    // is made. A null callback means the owner is not told.
    ~ExternalDataImage() override
    {
        if (releaseFn)
            releaseFn(releaseArg);
    }

    std::unique_ptr<juce::LowLevelGraphicsContext> createLowLevelContext() override
    {
        // The new context is about to draw, so listeners hear of the change first. The renderer's
        // image holds a reference to this object, which keeps it alive while drawing goes on.
        sendDataChangeMessage();
        return std::make_unique<juce::LowLevelGraphicsSoftwareRenderer>(juce::Image(*this));
    }
    juce::ImagePixelData::Ptr clone() override
    {
        // A copy is an ordinary image of the toolkit's own.
        juce::Image copy(pixelFormat, width, height, false, juce::SoftwareImageType());
        juce::Image::BitmapData to(copy, juce::Image::BitmapData::writeOnly);
        // Copied row by row because the two images may have different line strides. Only the
        // pixels are taken, not the padding: 10 RGB pixels in a 32-byte row copy 30 bytes.
        for (int y = 0; y < height; y++)
            std::memcpy(to.getLinePointer(y), data + size_t(y) * size_t(lineStride),
                        size_t(width) * size_t(pixelStride));
        return copy.getPixelData();
    }
    std::unique_ptr<juce::ImageType> createType() const override
    {
        // Images the toolkit makes to match this one's type are ordinary software images with
        // memory of their own.
        return std::make_unique<juce::SoftwareImageType>();
    }
    void initialiseBitmapData(juce::Image::BitmapData &bitmap, int x, int y,
                              juce::Image::BitmapData::ReadWriteMode mode) override
    {
        // With ARGB pixels and a stride of 48, pixel (2, 3) lies at 2 * 4 + 3 * 48 = 152. For a
        // height of 10 the size left is 480 - 152 = 328 bytes.
        const size_t offset = size_t(x) * size_t(pixelStride) + size_t(y) * size_t(lineStride);
        bitmap.data = data + offset;
        bitmap.size = size_t(height) * size_t(lineStride) - offset;
        bitmap.pixelFormat = pixelFormat;
        bitmap.lineStride = lineStride;
        bitmap.pixelStride = pixelStride;
        if (mode != juce::Image::BitmapData::readOnly)
            sendDataChangeMessage();
    }

private:
    unsigned char *data;
    const int lineStride;
    const int pixelStride;
    void (*releaseFn)(void *);
    void *releaseArg;
};

} // namespace

t_jsurface *jgraphics_image_surface_create_from_juce_image(const juce::Image &image)
{
    if (!image.isValid())
        return nullptr;
    // A surface of the smallest size, its image then replaced.
    t_jsurface *s = jgraphics_image_surface_create(JGRAPHICS_FORMAT_A8, 1, 1);
    // The assignment shares the pixels by reference and drops the 1 by 1 placeholder.
    s->image = image;
    return s;
}

void jgraphics_premultiply(unsigned char *data, int width, int height, int stride)
{
    if (!data || width < 1 || height < 1)
        return;
    for (int y = 0; y < height; y++) {
        unsigned char *p = data + size_t(y) * size_t(stride);
        for (int x = 0; x < width; x++, p += 4) {
            // Opaque pixels must be skipped, since the shift divides by 256: 255 at alpha 255
            // would become 65152 >> 8 = 254. At alpha 128, 255 becomes 32767 >> 8 = 127.
            const unsigned a = p[3];
            if (a == 255)
                continue;
            for (int c = 0; c < 3; c++)
                p[c] = a ? (unsigned char)((p[c] * a + 127) >> 8) : 0;
        }
    }
}

extern "C" {

t_jsurface *jgraphics_image_surface_create_for_data(unsigned char *data, t_jgraphics_format format,
                                                    int width, int height, int stride,
                                                    void (*freefun)(void *), void *freearg)
{
    const juce::Image::PixelFormat pixels = jgraphics_format_to_juce_pixelformat(format);
    const int pixelbytes = pixels == juce::Image::ARGB ? 4 : pixels == juce::Image::RGB ? 3 : 1;
    // Rows that would overlap or a size of nothing give no surface; the
    // callback still runs, since the pixels are handed over all the same.
    if (!data || width < 1 || height < 1 || stride < width * pixelbytes) {
        if (freefun)
            freefun(freearg);
        return nullptr;
    }
    // From here the image's destructor makes the release call, so freefun must not be called
    // directly any more.
    auto *pixeldata = new ExternalDataImage(pixels, width, height, data, stride, freefun, freearg);
    return jgraphics_image_surface_create_from_juce_image(juce::Image(pixeldata));
}

} // extern "C"

t_jsurface *jgraphics_image_surface_create_for_data_premult(unsigned char *data,
                                                            t_jgraphics_format format, int width,
                                                            int height, int stride,
                                                            void (*freefun)(void *), void *freearg)
{
    // A stride too short for the row is left to the call below, which refuses it and runs the
    // callback; the pixels are then not altered.
    if (format == JGRAPHICS_FORMAT_ARGB32 && stride >= width * 4)
        jgraphics_premultiply(data, width, height, stride);
    return jgraphics_image_surface_create_for_data(data, format, width, height, stride, freefun,
                                                   freearg);
}

long jgraphics_unlock_and_free_gworld(void *offscreen)
{
    // One call frees record and pixels together, because qtoffscreen_new puts both in a single
    // block.
    sysmem_freeptr(offscreen);
    return 0;
}

t_jsurface *jgraphics_image_surface_create_from_qtfile(const char *filename, int16_t path)
{
    t_qti_extra *extra = qti_extra_new();
    // This order puts alpha in the fourth byte, where jgraphics_premultiply looks for it.
    qti_extra_pixelformat_set(extra, QTI_PIXELFORMAT_BGRA);
    t_qtoffscreen *gw = nullptr;
    t_jsurface *s = nullptr;
    // A null gw makes qtimage_open create an offscreen of the picture's size. Its pixels are not
    // premultiplied, hence the premult variant, and the surface then owns it through the callback.
    if (qtimage_open(filename, path, &gw, extra) == 0 && gw)
        s = jgraphics_image_surface_create_for_data_premult(
            gw->baseaddr, JGRAPHICS_FORMAT_ARGB32, gw->bounds.right - gw->bounds.left,
            gw->bounds.bottom - gw->bounds.top, int(gw->rowbytes),
            [](void *p) { jgraphics_unlock_and_free_gworld(p); }, gw);
    qti_extra_free(extra);
    return s;
}
