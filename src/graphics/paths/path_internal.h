// Path objects, and what the drawing layer draws with paths beyond the
// plug-in interface.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cmath>

#include "tyx/jpath.h"

struct _jpath {
    juce::Path path;
    _jpath();
    explicit _jpath(const juce::Path &p);
    ~_jpath();
};

// The toolkit rasterises in 24.8 fixed point held in an int and overflows
// beyond it: a figure that reaches further than this from the target's
// origin is not drawn, and a point that is not a finite number never enters
// a path.
constexpr float k_reach = 4194304.0f;

inline bool within_reach(const juce::Rectangle<float> &r)
{
    // NaN fails every comparison.
    return r.getX() >= -k_reach && r.getY() >= -k_reach && r.getRight() <= k_reach &&
           r.getBottom() <= k_reach;
}

inline bool finite_point(juce::Point<float> p) { return std::isfinite(p.x) && std::isfinite(p.y); }

inline bool finite_box(double x, double y, double w, double h)
{
    return finite_point({float(x), float(y)}) && finite_point({float(x + w), float(y + h)});
}

// How much a transform stretches a stroke width: the length of the image of
// the unit diagonal (0.7071, 0.7071); 1 for the identity. A uniform scale s
// gives s, a scale (sx, sy) the root of (sx^2 + sy^2) / 2.
double jgraphics_scale_factor_from_transform(const juce::AffineTransform &t);

// Hatches the rectangle with 45-degree strokes of the source, spacing wide
// and 2.5 spacings apart, each from the top edge down and to the left across
// the whole height (the rectangle's x is not used). A width, height or
// spacing that is not above 0 draws nothing.
void jgraphics_diagonal_line_fill(t_jgraphics *g, double spacing, const t_rect *rect);
