// Shared by the drawing tests: image surfaces to draw into and read back,
// and the live-object counts.
#pragma once

#include <gtest/gtest.h>

#include "graphics/context/context_internal.h"
#include "graphics/objects/live_internal.h"
#include "graphics/objects/surface_internal.h"
#include "tyx/jgraphics.h"
#include "tyx/jpath.h"

namespace gfxtest {

using tyx::graphics::kind;
using tyx::graphics::live;

// An ARGB32 surface with a context over it, both freed at the end.
struct canvas {
    t_jsurface *surface;
    t_jgraphics *g;
    explicit canvas(int width = 64, int height = 64)
        : surface(jgraphics_image_surface_create(JGRAPHICS_FORMAT_ARGB32, width, height)),
          g(jgraphics_create(surface))
    {}
    ~canvas()
    {
        jgraphics_destroy(g);
        jgraphics_surface_destroy(surface);
    }
    canvas(const canvas &) = delete;
    canvas &operator=(const canvas &) = delete;

    // The pixel, not premultiplied.
    juce::Colour at(int x, int y) const { return surface->image.getPixelAt(x, y); }
    int alpha(int x, int y) const { return at(x, y).getAlpha(); }
    // Coverage summed down a column or along a row, in pixels.
    double column(int x) const
    {
        double sum = 0;
        for (int y = 0; y < surface->image.getHeight(); y++)
            sum += alpha(x, y) / 255.0;
        return sum;
    }
    double row(int y) const
    {
        double sum = 0;
        for (int x = 0; x < surface->image.getWidth(); x++)
            sum += alpha(x, y) / 255.0;
        return sum;
    }
    bool blank() const
    {
        for (int y = 0; y < surface->image.getHeight(); y++)
            for (int x = 0; x < surface->image.getWidth(); x++)
                if (alpha(x, y) != 0)
                    return false;
        return true;
    }
};

// The counts of every kind, to compare before and after.
struct counts {
    int v[tyx::graphics::kind_count];
    counts()
    {
        for (int k = 0; k < tyx::graphics::kind_count; k++)
            v[k] = live(static_cast<kind>(k));
    }
    int operator[](kind k) const { return v[static_cast<int>(k)]; }
    bool operator==(const counts &o) const
    {
        for (int k = 0; k < tyx::graphics::kind_count; k++)
            if (v[k] != o.v[k])
                return false;
        return true;
    }
};

inline std::ostream &operator<<(std::ostream &os, const counts &c)
{
    const char *names[] = {"contexts", "states", "surfaces", "patterns", "fonts", "paths"};
    for (int k = 0; k < tyx::graphics::kind_count; k++)
        os << names[k] << " " << c.v[k] << (k + 1 < tyx::graphics::kind_count ? ", " : "");
    return os;
}

// The toolkit's shared typefaces are freed at the end of the program, as the
// application's shut-down frees them.
struct toolkit_environment : testing::Environment {
    void TearDown() override { juce::DeletedAtShutdown::deleteAll(); }
};

inline testing::Environment *const g_toolkit_environment =
    testing::AddGlobalTestEnvironment(new toolkit_environment);

} // namespace gfxtest
