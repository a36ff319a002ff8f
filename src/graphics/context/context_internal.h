// The drawing context and its state, and the parts of the context the
// drawing layer keeps to itself: contexts over a component's Graphics or at
// a zoom, groups, and the one transform from user space to the target.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

#include "graphics/objects/font_internal.h"
#include "graphics/context/group_internal.h"
#include "graphics/objects/surface_internal.h"
#include "tyx/jgraphics.h"

// Per channel a scale and an offset: value * scale + offset.
struct t_jcolortransform {
    double red_scale = 1, red_offset = 0;
    double green_scale = 1, green_offset = 0;
    double blue_scale = 1, blue_offset = 0;
    double alpha_scale = 1, alpha_offset = 0;
};

// Everything save and restore cover. A state holds its own references on its
// surface and its source.
struct t_jgraphics_state {
    t_jsurface *surface = nullptr;       // the target: the own surface, or a group's
    juce::AffineTransform base;          // device space to target space
    juce::AffineTransform user;          // user space to device space
    juce::AffineTransform inverse;       // device space to user space
    juce::AffineTransform source_matrix; // the user matrix when the source was set
    t_jcolortransform colortransform;
    int32_t fill_rule = 0;
    int32_t line_cap = 0;
    int32_t line_join = 0;
    double line_width = 1.0;
    std::vector<float> dashes; // empty: solid
    double dash_offset = 0;
    t_jfont font;
    t_jpattern *source = nullptr;
    juce::Colour colour = juce::Colours::black; // the plain colour
};

struct _jgraphics {
    t_jgraphics_state *state = nullptr;
    juce::Path path; // device space; not part of the state
    std::vector<t_jgraphics_state *> saved;
    t_jsurface *surface = nullptr; // the own surface
    int32_t refcount = 1;
};

// The toolkit Graphics drawing goes to, or null.
inline juce::Graphics *jgraphics_target(t_jgraphics *g)
{
    return g && g->state->surface ? g->state->surface->graphics : nullptr;
}

// A context over a surface whose base transform is a uniform scale by the
// zoom: the box layers draw into their images with it.
t_jgraphics *jgraphics_create_zoomed(t_jsurface *surface, double zoom);

// A context over a Graphics the caller owns and that lives only while the
// caller paints: destroy it before the paint call returns. Its surface has
// no image and the logical size given; the base transform maps device space
// to the component's coordinates.
t_jgraphics *jgraphics_create_internal(juce::Graphics &graphics,
                                       const juce::AffineTransform &transform, double width,
                                       double height);


// The user matrix followed by the base transform: user space to the target.
juce::AffineTransform jgraphics_get_user_to_screen_transform(t_jgraphics *g);

// The colour transform of the current state applied in place.
void jgraphics_apply_color_transform(t_jgraphics *g, double *red, double *green, double *blue,
                                     double *alpha);
