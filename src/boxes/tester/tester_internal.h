// The graphics demonstration box "jgraphics_tester": one of 30 sample
// drawings, or an image or SVG file it read, over a background pattern
// (solid, linear or radial gradient), under a transform and a pattern
// transform its messages edit.
#pragma once

#include <cstdint>

#include "tyx/jbox.h"
#include "tyx/jgraphics.h"
#include "tyx/jmatrix.h"
#include "tyx/jpattern.h"
#include "tyx/jsurface.h"
#include "tyx/jsvg.h"

using tester_sample = void (*)(t_jgraphics *g, double width, double height);

// A colour stop: offset, red, green, blue, alpha.
struct tester_stop {
    double offset, red, green, blue, alpha;
};

struct t_jgraphics_tester {
    t_jbox j_box;
    int32_t cursor; // -1 none, -2 drawn, 0 and above a standard cursor
    tester_sample sample;
    double param[4];
    t_jmatrix transform;
    t_jpattern *pattern; // owned
    t_jmatrix pattern_transform;
    t_jsurface *image; // owned
    t_jsvg *svg;       // owned
    double x1, y1, r1, x2, y2, r2;
    int32_t radial;
    int32_t stop_count;
    tester_stop *stops; // owned
    int32_t autoscale;
};

constexpr int k_tester_samples = 30;

// The samples by index, and the two a successful "read" selects.
tester_sample tester_sample_at(int index);
void jgraphics_tester_image(t_jgraphics *g, double width, double height);
void jgraphics_tester_svg(t_jgraphics *g, double width, double height);

// The box whose sample is running, only during its call.
void tester_set_current(t_jgraphics_tester *x);
t_jgraphics_tester *tester_current();

// The class (the patcher model runs it in its order of classes).
void jgraphics_tester_initclass();
