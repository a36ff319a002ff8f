// The pattern classes. For each fill, stroke, paint or text run the source
// makes the toolkit fill for that use: its transform from user space to the
// target and the use's opacity.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include "tyx/jpattern.h"

struct _jpattern {
    int32_t refcount = 1;
    juce::AffineTransform matrix; // user space to pattern space
    int32_t extend = 0;
    juce::FillType brush; // the fill made last
    bool has_brush = false;

    virtual ~_jpattern();
    // Each kind answers its own; the base is never made on its own (and has
    // no pure functions, whose hook the layer check would take for a call
    // up).
    virtual int getType() const { return -1; }
    // The fill for one use, for the transform T (source matrix then base
    // transform) and alpha: the previous one is dropped. Null when the
    // pattern has nothing to draw (an image pattern without an image, a
    // gradient without colour stops).
    virtual const juce::FillType *getBrush(const juce::AffineTransform &t, float alpha)
    {
        return nullptr;
    }
    void clearBrush();

protected:
    _jpattern();
    const juce::FillType *keep(juce::FillType fill, float alpha);
};

struct t_jpattern_solid final : _jpattern {
    double red, green, blue, alpha;
    t_jpattern_solid(double r, double g, double b, double a) : red(r), green(g), blue(b), alpha(a)
    {}
    int getType() const override { return JGRAPHICS_PATTERN_TYPE_SOLID; }
    const juce::FillType *getBrush(const juce::AffineTransform &t, float alpha) override;
};

struct t_jpattern_gradient final : _jpattern {
    juce::ColourGradient gradient;
    double radius0 = 0, radius1 = 0; // kept, not drawn with
    // The stops in offset order (a later stop after an equal one). The
    // toolkit's gradient takes its stops only in that order and wants at
    // least two, the first at 0: it is made again from these at each stop.
    std::vector<std::pair<double, juce::Colour>> stops;
    void addStop(double offset, juce::Colour colour);
    int getType() const override
    {
        return gradient.isRadial ? JGRAPHICS_PATTERN_TYPE_RADIAL : JGRAPHICS_PATTERN_TYPE_LINEAR;
    }
    const juce::FillType *getBrush(const juce::AffineTransform &t, float alpha) override;
};

// The toolkit tiles an image through any transform itself, so the pattern
// keeps no transformed copy of it.
struct t_jpattern_image final : _jpattern {
    t_jsurface *surface = nullptr; // one reference held
    juce::Image image;             // the surface's, taken when the pattern is made
    ~t_jpattern_image() override;
    int getType() const override { return JGRAPHICS_PATTERN_TYPE_SURFACE; }
    const juce::FillType *getBrush(const juce::AffineTransform &t, float alpha) override;
};
