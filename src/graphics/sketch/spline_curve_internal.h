// Spline curves: the points of a pen stroke in order, each with a number of
// independent coordinates (dimensions), and their dense samples. Each
// dimension is evaluated alone as a uniform B-spline of its own degree
// (1 to 64) over the points, or held at the first point's value when its
// degree is below 1.
#pragma once

#include <cstdint>

#include "tyx/linklist.h"

constexpr int32_t SPLINE_CURVE_MAX_DEGREE = 64;
enum { SPLINE_CURVE_CLOSED = 1 };

struct t_spline_curve_point {
    int32_t tag;    // copied from a template point, not read here
    int32_t count;  // coordinates, at least 1
    double *coords; // owned
};

struct t_spline_curve {
    int32_t flags;      // SPLINE_CURVE_CLOSED
    int32_t dimensions; // at least 1
    int32_t *degrees;   // owned, one per dimension
    linklist *points;   // owned, with the points it holds
};

struct t_spline_curve_samples {
    int32_t capacity;
    int32_t count;
    double *values; // owned, capacity of them
};

struct t_spline_curve_eval {
    int32_t dimensions;
    t_spline_curve_samples *samples; // owned, one list per dimension
};

// The most samples one dimension may have; a denser evaluation fails as if
// memory had run out.
constexpr int64_t SPLINE_CURVE_MAX_SAMPLES = int64_t(1) << 22;

// A curve of that many dimensions (0 or less: 1), all of the degree (0 or
// less: 3), open and empty; null when memory runs out.
t_spline_curve *spline_curve_new(int32_t dimensions, int32_t degree);
// Frees the points, the list, the degrees and the record; null is ignored.
void spline_curve_free(t_spline_curve *x);
// Appends a point the curve then owns; -1 when it cannot.
int spline_curve_append(t_spline_curve *x, t_spline_curve_point *p);
// A point of that many coordinates (0 or less: 1), all 0, or the template's
// first coordinates and its tag when it has at least that many; null when
// memory runs out.
t_spline_curve_point *spline_curve_point_new(int32_t count, const t_spline_curve_point *tmpl);
void spline_curve_point_free(t_spline_curve_point *p);

// Samples per interval `density` (0 or less: 1). Stores a new result at
// *out, or null when the curve or out is null, a B-spline dimension has no
// points, a degree is above SPLINE_CURVE_MAX_DEGREE, or memory runs out.
// An open curve of n >= 2 points gives (n - 1) x (density + 1) samples per
// B-spline dimension, from the first point's value to the last's; a closed
// one runs on through the first point again.
void spline_curve_evaluate(t_spline_curve *x, int32_t density, t_spline_curve_eval **out);
void spline_curve_eval_free(t_spline_curve_eval *e);
