// Strokes of a sketch: a smooth path from control points, kept by an object
// of one of two renderer classes ("sketch_stroke_line", a thin coloured
// line; "sketch_stroke_basic2d", a band of varying width with an outline)
// while it is open, and drawn as a sampled B-spline when it ends. The
// renderers draw into whatever context is current.
#pragma once

#include <cstdint>

#include "graphics/sketch/spline_curve_internal.h"
#include "tyx/types.h"

enum {
    SKETCH_STROKE_CLOSED = 1,
    SKETCH_STROKE_OUTLINE = 2,
    SKETCH_STROKE_OUTCOLOR = 4, // an outline colour was given
};

// The dimensions of a point of each renderer.
constexpr int LINE_X = 0, LINE_Y = 1, LINE_Z = 2, LINE_R = 3, LINE_G = 4, LINE_B = 5, LINE_A = 6,
              LINE_DIMENSIONS = 7;
constexpr int BASIC_X = 0, BASIC_Y = 1, BASIC_R = 2, BASIC_G = 3, BASIC_B = 4, BASIC_A = 5,
              BASIC_OR = 6, BASIC_OG = 7, BASIC_OB = 8, BASIC_OA = 9, BASIC_W = 10, BASIC_T = 11,
              BASIC_DIMENSIONS = 12;

struct t_sketch_stroke {
    object ob;
    int32_t flags;
    int32_t points;   // added so far
    int32_t segments; // samples per interval, at least 1
    t_spline_curve *curve;
    t_spline_curve_point *working; // the values the next point carries
    int32_t basic;                 // the band renderer
};

// Registers both renderer classes in "nobox".
void sketch_stroke_init(void);
// The drawings of the two renderers.
void sketch_stroke_line_draw(t_sketch_stroke *x);
void sketch_stroke_basic2d_draw(t_sketch_stroke *x);
// The stroke messages of the sketch.
void sketch_addstrokemethods(mclass *c);

void sketch_stroke_putback();
