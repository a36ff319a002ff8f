// The grid tile of an unlocked view's canvas.
#include "view/canvas/patchergrid.h"

#include <cmath>

namespace tyx::view {

namespace {

// Halves round away from zero, so 16.5 gives 17.
int nearest(double v) { return static_cast<int>(std::lround(v)); }

// The tile's side for a spacing: a whole number of cells near 512 pixels,
// and how far that number of cells falls short of whole pixels.
int tile_side(double z, double *drift, bool truncateLarge)
{
    // For z = 16.5, 512 / z rounds to 31 cells, which span 511.5 pixels; the side becomes 512 and
    // the drift 0.5, the pixels the tile is too long.
    if (z < 512) {
        const double n = std::round(512 / z);
        const int side = nearest(n * z);
        *drift = side - n * z;
        return side;
    }
    return truncateLarge ? static_cast<int>(z) : nearest(z);
}

} // namespace

bool GridBrush::makeCurrent(juce::Colour background, double gx, double gy, double zoom, bool lines)
{
    // The negated comparisons also turn away a NaN spacing, which a plain test for 0 or below
    // would let through.
    if (!(gx > 0) || !(gy > 0)) {
        zx_ = zy_ = 0;
        tile_ = juce::Image();
        return false;
    }
    const double zx = zoom * gx, zy = zoom * gy;
    if (!(zx > 0) || !(zy > 0))
        return false;
    if (tile_.isValid()) {
        if (zx == zx_ && zy == zy_ && lines == lines_ && background == colour_)
            return true;
        tile_ = juce::Image();
    }
    const int w = tile_side(zx, &driftx_, false), h = tile_side(zy, &drifty_, true);
    if (w <= 0 || h <= 0)
        return false;
    // The tile starts transparent, so the background painted beneath shows between the marks.
    tile_ = juce::Image(juce::Image::ARGB, w, h, true);
    zx_ = zx;
    zy_ = zy;
    lines_ = lines;
    colour_ = background;
    juce::Graphics g(tile_);
    if (lines) {
        g.setColour(background.contrasting(0.1f));
        // Each line is rounded from its own multiple, so errors don't add up: at 16.5 the lines
        // fall on 0, 17, 33 and 50.
        for (int k = 0; nearest(k * zx) < w; ++k)
            g.fillRect(nearest(k * zx), 0, 1, h);
        for (int k = 0; nearest(k * zy) < h; ++k)
            g.fillRect(0, nearest(k * zy), w, 1);
    } else {
        g.setColour(background.contrasting(0.2f));
        for (int i = 0; nearest(i * zx) < w; ++i)
            for (int j = 0; nearest(j * zy) < h; ++j)
                g.fillRect(nearest(i * zx), nearest(j * zy), 1, 1);
    }
    return true;
}

void GridBrush::fill(juce::Graphics &g, juce::Rectangle<int> area, int ox, int oy, int vx,
                     int vy) const
{
    if (!tile_.isValid())
        return;
    const int w = tile_.getWidth(), h = tile_.getHeight();
    // Taking the floor keeps the fraction in 0 to 1 for a negative origin too: -5 over a spacing
    // of 20 gives 0.75, a start at 15.
    const double fx = ox / zx_ - std::floor(ox / zx_), fy = oy / zy_ - std::floor(oy / zy_);
    // The integer division counts whole tiles scrolled past: with a 512 tile, a drift of 0.5 and
    // vx 1100, two tiles move the start one pixel left.
    const int x = static_cast<int>(zx_ * fx) - nearest((vx / w) * driftx_);
    const int y = static_cast<int>(zy_ * fy) - nearest((vy / h) * drifty_);
    g.setTiledImageFill(tile_, x, y, 1.0f);
    g.fillRect(area);
}

} // namespace tyx::view
