// The grid of an unlocked view's canvas: one tile, about 512 pixels each
// way and holding a whole number of grid cells, that the visible area is
// filled with; made again only when the spacing, the mode or the colour
// changes. Lines mode draws the cells' edges, dots mode their corners.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tyx::view {

class GridBrush {
public:
    // The tile for a grid of (gx, gy) canvas units at the zoom over the
    // background; false (no grid) when either spacing is 0 or below.
    bool makeCurrent(juce::Colour background, double gx, double gy, double zoom, bool lines);
    // Fills the area with the tile, a grid line on the canvas origin's
    // content point (ox, oy); (vx, vy) is the view's position in the
    // content, whose whole tiles the drift is taken up over.
    void fill(juce::Graphics &g, juce::Rectangle<int> area, int ox, int oy, int vx, int vy) const;
    const juce::Image &tile() const { return tile_; }
    double getDriftX() const { return driftx_; }
    double getDriftY() const { return drifty_; }

private:
    juce::Image tile_;
    double zx_ = 0, zy_ = 0, driftx_ = 0, drifty_ = 0;
    bool lines_ = false;
    juce::Colour colour_;
};

} // namespace tyx::view
