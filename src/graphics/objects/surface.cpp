// Surfaces: making, sharing and freeing them, and the surface cache.
#include "graphics/objects/surface_internal.h"

#include "graphics/objects/live_internal.h"
#include "graphics/putback.h"
#include "platform/putback.h"
#include "tyx/hashtab.h"

namespace {

// The surface cache, made on first use.
struct surface_record {
    hashtab *cache = nullptr;
} g_surfaces;

// Both creators get their record here, so each count added is matched by the one
// jgraphics_surface_destroy takes away.
t_jsurface *surface_new()
{
    tyx::graphics::live_made(tyx::graphics::kind::surface);
    return new t_jsurface;
}

} // namespace

juce::Image::PixelFormat jgraphics_format_to_juce_pixelformat(t_jgraphics_format format)
{
    switch (format) {
    case JGRAPHICS_FORMAT_ARGB32:
        return juce::Image::ARGB;
    case JGRAPHICS_FORMAT_RGB24:
        return juce::Image::RGB;
    default:
        return juce::Image::SingleChannel;
    }
}

// owns_graphics stays 0, so destroying the wrapper never deletes the caller's Graphics, which must
// outlive any drawing through it.
t_jsurface *jsurface_create_wrapper(juce::Graphics &graphics, double width, double height)
{
    t_jsurface *s = surface_new();
    s->graphics = &graphics;
    s->width = width;
    s->height = height;
    return s;
}

juce::Graphics *jsurface_graphics(t_jsurface *s)
{
    if (!s)
        return nullptr;
    // Made on the first request and then kept, so later calls return the same Graphics; the caller
    // borrows it and must not delete it.
    if (!s->graphics && s->image.isValid()) {
        s->graphics = new juce::Graphics(s->image);
        s->owns_graphics = 1;
    }
    return s->graphics;
}

symbol *jsurface_cache_key(const char *name, int path)
{
    // The cast wraps: path 65535 becomes -1, so "a" with either number gives the key "a_-1". A
    // null name counts as empty.
    juce::String key =
        juce::String::fromUTF8(name ? name : "") + "_" + juce::String(int(int16_t(path)));
    return gensym(key.toRawUTF8());
}

void jsurface_cache_store(t_jsurface *s, symbol *key)
{
    if (!s || !key)
        return;
    if (!g_surfaces.cache)
        g_surfaces.cache = hashtab_new(0);
    // Plain data: the table never frees a surface.
    hashtab_storeflags(g_surfaces.cache, key, s, 2);
    s->cache_key = key;
}

t_jsurface *jsurface_cache_lookup(symbol *key)
{
    // Stays null when there is no table, no key or no entry. A surface found gains no reference,
    // so a caller that keeps it must add one.
    void *found = nullptr;
    if (g_surfaces.cache && key)
        hashtab_lookup(g_surfaces.cache, key, &found);
    return static_cast<t_jsurface *>(found);
}

extern "C" {

t_jsurface *jgraphics_image_surface_create(t_jgraphics_format format, int width, int height)
{
    // A size below 1 would make no image at all.
    t_jsurface *s = surface_new();
    // The image starts cleared; width and height in the record stay 0.
    s->image = juce::Image(jgraphics_format_to_juce_pixelformat(format), width < 1 ? 1 : width,
                           height < 1 ? 1 : height, true, juce::SoftwareImageType());
    return s;
}

t_jsurface *jgraphics_surface_reference(t_jsurface *s)
{
    if (s)
        ++s->refcount;
    return s;
}

void jgraphics_surface_destroy(t_jsurface *s)
{
    // A surface starts at 1; after one extra reference, the first destroy leaves 1 and returns
    // here.
    if (!s || --s->refcount > 0)
        return;
    s->image = juce::Image();
    // Only the entry that names this surface: a key made again for another
    // surface stays.
    if (s->cache_key && jsurface_cache_lookup(s->cache_key) == s)
        hashtab_chuckkey(g_surfaces.cache, s->cache_key);
    if (s->owns_graphics)
        delete s->graphics;
    delete s;
    tyx::graphics::live_freed(tyx::graphics::kind::surface);
}

} // extern "C"

void surface_putback()
{
    // The table goes first, because the record holds the only pointer to it.
    if (g_surfaces.cache)
        hashtab_chuck(g_surfaces.cache);
    tyx::putback(g_surfaces);
}
