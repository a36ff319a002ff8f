// Between the interface's matrices and the toolkit's transform, whose six
// single-precision members run xx, xy, x0, yx, yy, y0.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include "tyx/jmatrix.h"

// Each member rounded to single precision.
juce::AffineTransform juce_matrix_from_matrix(const t_jmatrix *m);
// The members widened exactly.
void matrix_from_juce_matrix(t_jmatrix *m, const juce::AffineTransform &t);

// A point carried through a transform in single precision, as everything
// the drawing layer converts is.
inline juce::Point<float> transformed(const juce::AffineTransform &t, double x, double y)
{
    float fx = static_cast<float>(x), fy = static_cast<float>(y);
    t.transformPoint(fx, fy);
    return {fx, fy};
}
