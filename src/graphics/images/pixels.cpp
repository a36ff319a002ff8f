// Sizes, the device offset, pixels read and written one at a time or
// through a lock, clearing and scrolling.
#include "graphics/images/images_internal.h"

#include "graphics/objects/surface_internal.h"
#include "graphics/paths/path_internal.h"
#include "graphics/values/colour_internal.h"

namespace {

bool has_image(const t_jsurface *s) { return s && s->image.isValid(); }

bool inside(const t_jsurface *s, int x, int y)
{
    return has_image(s) && x >= 0 && y >= 0 && x < s->image.getWidth() && y < s->image.getHeight();
}

// The rectangle's first pixel and the strides, or null when its corner lies
// outside the image.
unsigned char *lock(t_jsurface *s, int x, int y, int *linestride, int *pixelstride,
                    juce::Image::BitmapData::ReadWriteMode mode)
{
    if (!has_image(s) || x < 0 || y < 0 || x >= s->image.getWidth() || y >= s->image.getHeight())
        return nullptr;
    juce::Image::BitmapData bits(s->image, x, y, 1, 1, mode);
    if (linestride)
        *linestride = bits.lineStride;
    if (pixelstride)
        *pixelstride = bits.pixelStride;
    // The pixels of the layer's images stay where they are while the image
    // lives, so the pointer outlives the bitmap record.
    return bits.data;
}

} // namespace

t_jrgba jrgba_from_juce_color(juce::Colour c)
{
    return {c.getRed() / 255.0, c.getGreen() / 255.0, c.getBlue() / 255.0, c.getAlpha() / 255.0};
}

extern "C" {

int jgraphics_image_surface_get_width(t_jsurface *s)
{
    return has_image(s) ? s->image.getWidth() : 0;
}

int jgraphics_image_surface_get_height(t_jsurface *s)
{
    return has_image(s) ? s->image.getHeight() : 0;
}

void jgraphics_surface_set_device_offset(t_jsurface *s, double x, double y)
{
    if (!s)
        return;
    if (s->graphics)
        s->graphics->addTransform(juce::AffineTransform::translation(
            float(x - s->device_offset_x), float(y - s->device_offset_y)));
    s->device_offset_x = x;
    s->device_offset_y = y;
}

void jgraphics_surface_get_device_offset(t_jsurface *s, double *x, double *y)
{
    if (!s)
        return;
    if (x)
        *x = s->device_offset_x;
    if (y)
        *y = s->device_offset_y;
}

void jgraphics_image_surface_get_pixel(t_jsurface *s, int x, int y, t_jrgba *color)
{
    if (!color)
        return;
    // No surface reads as the outside of one.
    *color = t_jrgba{0, 0, 0, 0};
    if (!inside(s, x, y))
        return;
    juce::Colour c = s->image.getPixelAt(x, y);
    // An alpha-only pixel is black with its alpha.
    *color = s->image.getFormat() == juce::Image::SingleChannel
                 ? t_jrgba{0, 0, 0, c.getAlpha() / 255.0}
                 : jrgba_from_juce_color(c);
}

void jgraphics_image_surface_set_pixel(t_jsurface *s, int x, int y, t_jrgba color)
{
    if (!inside(s, x, y))
        return;
    juce::Colour c = juce_color_from_doubles(color.red, color.green, color.blue, color.alpha);
    juce::Image::BitmapData bits(s->image, x, y, 1, 1, juce::Image::BitmapData::writeOnly);
    switch (s->image.getFormat()) {
    case juce::Image::RGB: // the colour only, not weighed by its alpha
        reinterpret_cast<juce::PixelRGB *>(bits.data)->setARGB(255, c.getRed(), c.getGreen(),
                                                               c.getBlue());
        break;
    case juce::Image::SingleChannel:
        *bits.data = c.getAlpha();
        break;
    default:
        bits.setPixelColour(0, 0, c);
        break;
    }
}

unsigned char *jgraphics_image_surface_lockpixels(t_jsurface *s, int x, int y, int width,
                                                  int height, int *linestride, int *pixelstride)
{
    (void)width;
    (void)height;
    return lock(s, x, y, linestride, pixelstride, juce::Image::BitmapData::readWrite);
}

const unsigned char *jgraphics_image_surface_lockpixels_readonly(t_jsurface *s, int x, int y,
                                                                 int width, int height,
                                                                 int *linestride, int *pixelstride)
{
    (void)width;
    (void)height;
    return lock(s, x, y, linestride, pixelstride, juce::Image::BitmapData::readOnly);
}

// The pixels were never moved, so there is nothing to hand back.
void jgraphics_image_surface_unlockpixels(t_jsurface *s, unsigned char *data)
{
    (void)s;
    (void)data;
}

void jgraphics_image_surface_unlockpixels_readonly(t_jsurface *s, const unsigned char *data)
{
    (void)s;
    (void)data;
}

void jgraphics_image_surface_clear(t_jsurface *s, int x, int y, int width, int height)
{
    if (has_image(s))
        s->image.clear(juce::Rectangle<int>(x, y, width, height));
}

void jgraphics_image_surface_scroll(t_jsurface *s, int x, int y, int width, int height, int dx,
                                    int dy, t_jpath **path)
{
    if (!has_image(s))
        return;
    if (path) {
        juce::RectangleList<int> uncovered(juce::Rectangle<int>(x, y, width, height));
        uncovered.subtract(juce::Rectangle<int>(x + dx, y + dy, width, height));
        *path = new _jpath(uncovered.toPath());
    }
    s->image.moveImageSection(x + dx, y + dy, x, y, width, height);
}

} // extern "C"
