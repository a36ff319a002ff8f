// Image surfaces beyond the plug-in interface: surfaces over a toolkit image
// or over an importer's pixels, image data told apart and its claimed size
// checked before a decoder is given it, and the writers.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>
#include <string>

#include "tyx/jgeometry.h"
#include "tyx/jsurface.h"

struct _jgraphics;

// A surface that takes the toolkit image as its own (null for an invalid one).
t_jsurface *jgraphics_image_surface_create_from_juce_image(const juce::Image &image);

// As jgraphics_image_surface_create_for_data, with ARGB32 pixels first
// premultiplied in place (other formats are left as they are).
t_jsurface *jgraphics_image_surface_create_for_data_premult(unsigned char *data,
                                                            t_jgraphics_format format, int width,
                                                            int height, int stride,
                                                            void (*freefun)(void *), void *freearg);
// Premultiplies rows of 4-byte pixels in place, alpha the fourth byte: each
// colour byte becomes (byte * alpha + 127) >> 8; alpha 255 leaves a pixel as
// it is, alpha 0 clears its colour.
void jgraphics_premultiply(unsigned char *data, int width, int height, int stride);

// A surface through the image importer (pixels in blue, green, red, alpha
// order, premultiplied in place), or null.
t_jsurface *jgraphics_image_surface_create_from_qtfile(const char *filename, int16_t path);
// The release callback of the importer's surfaces: frees the importer's
// offscreen. Answers 0.
long jgraphics_unlock_and_free_gworld(void *offscreen);

// Writes a PNG of the surface to the file, through a temporary file in the
// same folder renamed over the old one, so a failed write leaves an existing
// file as it was. 0 or -1.
long jgraphics_image_surface_writepng(t_jsurface *s, const char *filename, int16_t path);
// The same for a JPEG at the best quality.
long jgraphics_image_surface_writejpeg(t_jsurface *s, const char *filename, int16_t path);
// The whole surface drawn unscaled with its corner at the user origin.
void jgraphics_image_surface_draw_fast(struct _jgraphics *g, t_jsurface *s);

// Each 8-bit channel divided by 255.
t_jrgba jrgba_from_juce_color(juce::Colour c);

// Makes the shared patterns (the checkerboard), once; jgraphics_init runs it
// at start-up.
void jgraphics_init(void);
void jgraphics_initpatterns(void);

namespace tyx::graphics {

// The image formats the toolkit decodes.
enum class imagekind { none, png, jpeg, gif };

// What encoded image data claims to be: its kind and, when the header says,
// its size (0 when unknown).
struct imageclaim {
    imagekind kind = imagekind::none;
    long width = 0;
    long height = 0;
};
imageclaim image_claim(const void *data, size_t size);

// The most pixels a decoded image may hold.
constexpr long k_max_pixels = 1L << 26;

// Decodes PNG, JPEG or GIF data with the toolkit. Data of a known kind that
// claims too large a size, is truncated or does not decode is refused with a
// console error naming the caller; data of no known kind gives an invalid
// image without a message.
juce::Image decode_image(const void *data, size_t size, const char *caller);
// Reads a whole regular file into memory (at most limit bytes); false, with
// errno set, when it cannot: a FIFO or a device is refused, never waited on.
bool read_whole_file(const std::string &posix, juce::MemoryBlock &out, size_t limit);

} // namespace tyx::graphics
