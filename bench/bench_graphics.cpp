// Drawing through a context against the same toolkit calls made on a
// juce::Graphics directly, in one run, into a 1024x768 ARGB image: 10,000
// filled rectangles (a path each, filled in its colour), 10,000 stroked paths
// (three segments and a curve, 2 pixels wide), and 10,000 fast rectangles
// against the toolkit's integer rectangle fill.
#include <benchmark/benchmark.h>

#include <juce_graphics/juce_graphics.h>

#include <random>
#include <vector>

#include "graphics/objects/surface_internal.h"
#include "tyx/jgraphics.h"
#include "tyx/jpath.h"

namespace {

// Figures drawn in one pass; every benchmark here multiplies its iterations by this, so its items
// are single figures.
constexpr int kFigures = 10000;
constexpr int kWidth = 1024, kHeight = 768;

// Position, size and colour as floats, the colour parts running from 0 to 1.
struct figure {
    float x, y, w, h;
    float r, g, b;
};

// Made once and shared, so that the context and the direct calls draw identical figures in the
// same order.
const std::vector<figure> &figures()
{
    static std::vector<figure> v = [] {
        // The fixed seed repeats the same sequence in every run.
        std::mt19937 rng(20240601);
        // Positions stop 40 short of each edge and sizes stop at 40, so a figure stays inside the
        // image: x reaches at most 984, and 984 + 40 = 1024.
        std::uniform_real_distribution<float> px(0, kWidth - 40), py(0, kHeight - 40), size(4, 40),
            c(0, 1);
        std::vector<figure> out(kFigures);
        // A braced list is evaluated from left to right, which fixes the order of the draws as x,
        // y, w, h, then the colour.
        for (figure &f : out)
            f = {px(rng), py(rng), size(rng), size(rng), c(rng), c(rng), c(rng)};
        return out;
    }();
    return v;
}

juce::Colour colour_of(const figure &f) { return juce::Colour::fromFloatRGBA(f.r, f.g, f.b, 1); }

// A context over an image surface of its own, and the same kind of image
// with a Graphics of its own for the direct calls.
struct context_target {
    // Members are initialised in the order they are declared, so the surface has to stand before
    // the context created on it.
    t_jsurface *surface = jgraphics_image_surface_create(JGRAPHICS_FORMAT_ARGB32, kWidth, kHeight);
    t_jgraphics *g = jgraphics_create(surface);
    ~context_target()
    {
        // The context goes before the surface it draws on.
        jgraphics_destroy(g);
        jgraphics_surface_destroy(surface);
    }
};

struct direct_target {
    // The software image type asks for pixels in ordinary memory instead of the platform's native
    // image, and true clears them at the start. The image must stay declared before g, which draws
    // into it and is destroyed first.
    juce::Image image{juce::Image::ARGB, kWidth, kHeight, true, juce::SoftwareImageType()};
    juce::Graphics g{image};
};

void BM_ContextFillRects(benchmark::State &state)
{
    context_target t;
    for (auto _ : state) {
        for (const figure &f : figures()) {
            jgraphics_set_source_rgba(t.g, f.r, f.g, f.b, 1);
            jgraphics_rectangle(t.g, f.x, f.y, f.w, f.h);
            jgraphics_fill(t.g);
        }
    }
    state.SetItemsProcessed(state.iterations() * kFigures);
}
BENCHMARK(BM_ContextFillRects)->Unit(benchmark::kMillisecond);

void BM_JuceFillRects(benchmark::State &state)
{
    direct_target t;
    juce::Path path;
    for (auto _ : state) {
        for (const figure &f : figures()) {
            t.g.setFillType(juce::FillType(colour_of(f)));
            // The path object is reused, so it is emptied for each figure; otherwise every fill
            // would also cover all the rectangles before it.
            path.clear();
            path.addRectangle(f.x, f.y, f.w, f.h);
            t.g.fillPath(path, juce::AffineTransform());
        }
    }
    state.SetItemsProcessed(state.iterations() * kFigures);
}
BENCHMARK(BM_JuceFillRects)->Unit(benchmark::kMillisecond);

void BM_ContextStrokePaths(benchmark::State &state)
{
    context_target t;
    // Set once for the whole run, to the same width as the direct version's stroke type.
    jgraphics_set_line_width(t.g, 2);
    for (auto _ : state) {
        for (const figure &f : figures()) {
            jgraphics_set_source_rgba(t.g, f.r, f.g, f.b, 1);
            // With x 10, y 20, w 30 and h 40 the path runs (10,20), (40,20), (40,60), then curves
            // by way of (25,60) and (10,40) to (10,22). It ends 2 below its start and stays open,
            // so both ends are drawn as line ends.
            jgraphics_move_to(t.g, f.x, f.y);
            jgraphics_line_to(t.g, f.x + f.w, f.y);
            jgraphics_line_to(t.g, f.x + f.w, f.y + f.h);
            jgraphics_curve_to(t.g, f.x + f.w / 2, f.y + f.h, f.x, f.y + f.h / 2, f.x, f.y + 2);
            jgraphics_stroke(t.g);
        }
    }
    state.SetItemsProcessed(state.iterations() * kFigures);
}
BENCHMARK(BM_ContextStrokePaths)->Unit(benchmark::kMillisecond);

void BM_JuceStrokePaths(benchmark::State &state)
{
    direct_target t;
    juce::Path path;
    // Constant for all figures, so it is made outside the timed loop.
    const juce::PathStrokeType stroke(2.0f, juce::PathStrokeType::mitered,
                                      juce::PathStrokeType::butt);
    for (auto _ : state) {
        for (const figure &f : figures()) {
            t.g.setFillType(juce::FillType(colour_of(f)));
            path.clear();
            path.startNewSubPath(f.x, f.y);
            path.lineTo(f.x + f.w, f.y);
            path.lineTo(f.x + f.w, f.y + f.h);
            path.cubicTo(f.x + f.w / 2, f.y + f.h, f.x, f.y + f.h / 2, f.x, f.y + 2);
            t.g.strokePath(path, stroke, juce::AffineTransform());
        }
    }
    state.SetItemsProcessed(state.iterations() * kFigures);
}
BENCHMARK(BM_JuceStrokePaths)->Unit(benchmark::kMillisecond);

// No path is built here: the rectangle goes straight to the fast call with its fractional
// coordinates.
void BM_ContextFastRects(benchmark::State &state)
{
    context_target t;
    for (auto _ : state) {
        for (const figure &f : figures()) {
            jgraphics_set_source_rgba(t.g, f.r, f.g, f.b, 1);
            jgraphics_rectangle_fill_fast(t.g, f.x, f.y, f.w, f.h);
        }
    }
    state.SetItemsProcessed(state.iterations() * kFigures);
}
BENCHMARK(BM_ContextFastRects)->Unit(benchmark::kMillisecond);

void BM_JuceIntRects(benchmark::State &state)
{
    direct_target t;
    for (auto _ : state) {
        for (const figure &f : figures()) {
            t.g.setColour(colour_of(f));
            // The edges are rounded and the size is taken as their difference, so rectangles
            // sharing an edge meet exactly. With x 10.4 and w 5.3 the edges are 10 and 16, a width
            // of 6, where rounding w alone would give 5.
            t.g.fillRect(juce::roundToInt(f.x), juce::roundToInt(f.y),
                         juce::roundToInt(f.x + f.w) - juce::roundToInt(f.x),
                         juce::roundToInt(f.y + f.h) - juce::roundToInt(f.y));
        }
    }
    state.SetItemsProcessed(state.iterations() * kFigures);
}
BENCHMARK(BM_JuceIntRects)->Unit(benchmark::kMillisecond);

} // namespace
