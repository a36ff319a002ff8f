// The surface record and what the drawing layer does with surfaces beyond
// the plug-in interface: the wrapper surface of a context over a component's
// Graphics, the toolkit Graphics of an image surface, and the surface cache.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include "tyx/jsurface.h"
#include "tyx/symbols.h"

struct _jsurface {
    juce::Image image;                  // null for a wrapper surface
    juce::Graphics *graphics = nullptr; // draws into the image, or the component's
    int32_t owns_graphics = 0;          // the Graphics is the surface's own
    double width = 0;                   // logical size: a wrapper surface's drawing area
    double height = 0;                  //
    double device_offset_x = 0;
    double device_offset_y = 0;
    int32_t refcount = 1;
    symbol *cache_key = nullptr; // the key it stands under in the cache, if it does
};

// The toolkit's pixel format of a format code (any other code: one channel).
juce::Image::PixelFormat jgraphics_format_to_juce_pixelformat(t_jgraphics_format format);

// A surface with no image over a Graphics the caller owns, with the logical
// size of its drawing area; freeing the surface leaves the Graphics alone.
t_jsurface *jsurface_create_wrapper(juce::Graphics &graphics, double width, double height);

// The surface's Graphics, made over its image (and owned by it) when it has
// none yet; null for a surface with neither.
juce::Graphics *jsurface_graphics(t_jsurface *s);

// The surface cache: surfaces shared by name. It holds no reference of its
// own; a surface stays in it exactly as long as it exists. The key of a file
// is "name_path", the path id as a signed 16-bit number.
symbol *jsurface_cache_key(const char *name, int path);
// Puts the surface in the cache under the key (replacing what stood there).
void jsurface_cache_store(t_jsurface *s, symbol *key);
// The surface under the key, or null.
t_jsurface *jsurface_cache_lookup(symbol *key);
