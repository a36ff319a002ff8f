// Source patterns: the three kinds, their fills, and the interface that
// makes, shares and sets them up.
#include "graphics/sources/pattern_internal.h"

#include <algorithm>
#include <cmath>

#include "graphics/objects/live_internal.h"
#include "graphics/objects/surface_internal.h"
#include "graphics/values/colour_internal.h"
#include "graphics/values/matrix_internal.h"

using tyx::graphics::kind;

// Patterns are counted objects: a create call hands one out with a single reference, and the
// destroy that gives back the last one deletes it through the virtual destructor. To draw, a
// caller asks getBrush for a fill; each kind builds it from its own fields, and keep stores it in
// the pattern and answers a pointer to it. A pattern so holds one fill at a time, and the pointer
// is good until the next getBrush, clearBrush or deletion. The matrix runs from user space to
// pattern space, so gradients and images invert it before the transform they are given.
_jpattern::_jpattern() { tyx::graphics::live_made(kind::pattern); }

_jpattern::~_jpattern() { tyx::graphics::live_freed(kind::pattern); }

// Putting an empty fill in place lets go of the gradient or image the old one held. A pointer from
// an earlier getBrush now sees that empty fill.
void _jpattern::clearBrush()
{
    if (!has_brush)
        return;
    brush = juce::FillType();
    has_brush = false;
}

const juce::FillType *_jpattern::keep(juce::FillType fill, float alpha)
{
    // The use's alpha multiplies the fill's own: a colour at 0.5 drawn at 0.5 comes out near 0.25.
    // An alpha of 1 or more changes nothing.
    if (alpha < 1)
        fill.setOpacity(fill.getOpacity() * alpha);
    brush = std::move(fill);
    has_brush = true;
    return &brush;
}

const juce::FillType *t_jpattern_solid::getBrush(const juce::AffineTransform &, float a)
{
    // A plain colour has no place, so the transform is left out.
    return keep(juce::FillType(juce_color_from_doubles(red, green, blue, alpha)), a);
}

const juce::FillType *t_jpattern_gradient::getBrush(const juce::AffineTransform &t, float a)
{
    // The toolkit cannot draw a gradient without colours.
    if (gradient.getNumColours() == 0) {
        clearBrush();
        return nullptr;
    }
    juce::FillType fill(gradient);
    // With a matrix that scales by 2, a gradient point at 10 lies at 5 in user space before t is
    // applied.
    fill.transform = matrix.inverted().followedBy(t);
    return keep(std::move(fill), a);
}

// The offset must be a number, as a NaN would break the sorted order the search relies on. A
// single stop at 0.5 reaches the toolkit as two colours, at 0 and 0.5; a single stop at 0 gets its
// second at 1.
void t_jpattern_gradient::addStop(double offset, juce::Colour colour)
{
    auto at = std::upper_bound(stops.begin(), stops.end(), offset,
                               [](double o, const auto &stop) { return o < stop.first; });
    stops.insert(at, {offset, colour});
    gradient.clearColours();
    // Before the first stop its colour holds, as after the last.
    if (stops.front().first > 0)
        gradient.addColour(0, stops.front().second);
    for (const auto &stop : stops)
        gradient.addColour(stop.first, stop.second);
    // One colour alone still runs from one end to the other.
    if (gradient.getNumColours() < 2)
        gradient.addColour(1, stops.back().second);
}

// Gives back the reference taken in jgraphics_pattern_create_for_surface.
t_jpattern_image::~t_jpattern_image() { jgraphics_surface_destroy(surface); }

const juce::FillType *t_jpattern_image::getBrush(const juce::AffineTransform &t, float a)
{
    if (!image.isValid()) {
        clearBrush();
        return nullptr;
    }
    return keep(juce::FillType(image, matrix.inverted().followedBy(t)), a);
}

extern "C" {

t_jpattern *jgraphics_pattern_create_rgba(double red, double green, double blue, double alpha)
{
    return new t_jpattern_solid(red, green, blue, alpha);
}

t_jpattern *jgraphics_pattern_create_for_surface(t_jsurface *surface)
{
    auto *p = new t_jpattern_image;
    p->surface = jgraphics_surface_reference(surface);
    // Without a surface the image stays invalid, and getBrush then answers null.
    if (surface)
        p->image = surface->image;
    return p;
}

t_jpattern *jgraphics_pattern_create_linear(double x0, double y0, double x1, double y1)
{
    auto *p = new t_jpattern_gradient;
    p->extend = JGRAPHICS_EXTEND_PAD;
    p->gradient.point1 = {float(x0), float(y0)};
    p->gradient.point2 = {float(x1), float(y1)};
    p->gradient.isRadial = false;
    return p;
}

t_jpattern *jgraphics_pattern_create_radial(double cx0, double cy0, double radius0, double cx1,
                                            double cy1, double radius1)
{
    auto *p = new t_jpattern_gradient;
    p->extend = JGRAPHICS_EXTEND_PAD;
    p->gradient.point1 = {float(cx0), float(cy0)};
    p->gradient.point2 = {float(cx1), float(cy1)};
    p->gradient.isRadial = true;
    p->radius0 = float(radius0);
    p->radius1 = float(radius1);
    return p;
}

void jgraphics_pattern_add_color_stop_rgba(t_jpattern *pattern, double offset, double red,
                                           double green, double blue, double alpha)
{
    auto *p = dynamic_cast<t_jpattern_gradient *>(pattern);
    // A stop with no place along the gradient would upset the toolkit's
    // colour table.
    if (!p || std::isnan(offset))
        return;
    // An offset of 1.5 lands at 1. The limit would let a NaN through, hence the test above.
    p->addStop(juce::jlimit(0.0, 1.0, offset), juce_color_from_doubles(red, green, blue, alpha));
    p->clearBrush();
}

t_jpattern *jgraphics_pattern_reference(t_jpattern *pattern)
{
    if (pattern)
        ++pattern->refcount;
    return pattern;
}

void jgraphics_pattern_destroy(t_jpattern *pattern)
{
    if (pattern && --pattern->refcount <= 0)
        delete pattern;
}

t_jgraphics_pattern_type jgraphics_pattern_get_type(t_jpattern *pattern)
{
    return static_cast<t_jgraphics_pattern_type>(pattern ? pattern->getType() : 0);
}

void jgraphics_pattern_set_extend(t_jpattern *pattern, t_jgraphics_extend extend)
{
    if (pattern)
        pattern->extend = extend;
}

t_jgraphics_extend jgraphics_pattern_get_extend(t_jpattern *pattern)
{
    return pattern ? pattern->extend : 0;
}

void jgraphics_pattern_set_matrix(t_jpattern *pattern, const t_jmatrix *matrix)
{
    // The kept fill may stay, since getBrush reads the matrix afresh at each call.
    if (pattern && matrix)
        pattern->matrix = juce_matrix_from_matrix(matrix);
}

void jgraphics_pattern_get_matrix(t_jpattern *pattern, t_jmatrix *matrix)
{
    if (pattern && matrix)
        matrix_from_juce_matrix(matrix, pattern->matrix);
}

} // extern "C"
