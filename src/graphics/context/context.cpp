// Contexts: making and freeing them, their states, save and restore, and
// groups.
#include "graphics/context/context_internal.h"

#include <algorithm>

#include "graphics/objects/live_internal.h"
#include "graphics/values/matrix_internal.h"

using tyx::graphics::kind;

namespace {

// Takes a reference of its own on the surface and leaves the caller's alone. The source starts as
// opaque black.
t_jgraphics_state *state_new(t_jsurface *surface, const juce::AffineTransform &base)
{
    auto *st = new t_jgraphics_state;
    tyx::graphics::live_made(kind::state);
    st->surface = jgraphics_surface_reference(surface);
    st->base = base;
    st->source = jgraphics_pattern_create_rgba(0, 0, 0, 1);
    return st;
}

t_jgraphics_state *state_copy(const t_jgraphics_state *from)
{
    // The member-wise copy duplicates the surface and source pointers without counting them. The
    // references added below balance the ones state_destroy drops for this copy.
    auto *st = new t_jgraphics_state(*from);
    tyx::graphics::live_made(kind::state);
    jgraphics_surface_reference(st->surface);
    if (st->source)
        jgraphics_pattern_reference(st->source);
    return st;
}

void state_destroy(t_jgraphics_state *st)
{
    if (st->source)
        jgraphics_pattern_destroy(st->source);
    jgraphics_surface_destroy(st->surface);
    delete st;
    tyx::graphics::live_freed(kind::state);
}

// Ends with two references on the surface beyond the caller's, so a caller that made the surface
// just for this context drops its own afterwards.
t_jgraphics *context_new(t_jsurface *surface, const juce::AffineTransform &base)
{
    auto *g = new t_jgraphics;
    tyx::graphics::live_made(kind::context);
    tyx::graphics::live_context_made(g);
    // The context's reference and the first state's.
    g->surface = jgraphics_surface_reference(surface);
    jsurface_graphics(surface);
    g->state = state_new(surface, base);
    g->saved.reserve(8);
    return g;
}

} // namespace

t_jgraphics *jgraphics_create_zoomed(t_jsurface *surface, double zoom)
{
    t_jgraphics *g = jgraphics_create(surface);
    // Only the first state exists yet, and later saves copy its base. With zoom 2 the device point
    // (10, 10) lands on (20, 20).
    g->state->base = juce::AffineTransform::scale(static_cast<float>(zoom));
    return g;
}

t_jgraphics *jgraphics_create_internal(juce::Graphics &graphics,
                                       const juce::AffineTransform &transform, double width,
                                       double height)
{
    t_jsurface *s = jsurface_create_wrapper(graphics, width, height);
    t_jgraphics *g = context_new(s, transform);
    jgraphics_surface_destroy(s); // the context holds it now
    return g;
}

void jgraphics_push_group(t_jgraphics *g)
{
    if (!g)
        return;
    // Must come first: the saved copy keeps the outer surface, which is what jgraphics_restore
    // brings back at the pop. The save leaves g->state in place, so changes below touch only the
    // current state.
    jgraphics_save(g);
    t_jgraphics_state *st = g->state;
    // A context over a component knows its logical size in device space; a
    // context over an image surface draws into the whole image, which is in
    // target space already.
    const t_jsurface *own = g->surface;
    double w, h;
    if (own->width == 0 && own->height == 0 && own->image.isValid()) {
        w = own->image.getWidth();
        h = own->image.getHeight();
    } else {
        const juce::AffineTransform &b = st->base;
        // Carries the corner (width, height) through the base transform: 100 by 50 under a scale
        // of 2 needs a 200 by 100 image.
        w = double(b.mat00) * own->width + double(b.mat01) * own->height + double(b.mat02);
        h = double(b.mat10) * own->width + double(b.mat11) * own->height + double(b.mat12);
    }
    // At least 1 (NaN too), and within what an int holds.
    int iw = w > 1 ? int(std::min(w, 1e9)) : 1;
    int ih = h > 1 ? int(std::min(h, 1e9)) : 1;
    t_jsurface *group = jgraphics_image_surface_create(JGRAPHICS_FORMAT_ARGB32, iw, ih);
    // Read before the surface is switched, since jgraphics_target looks at the current state's
    // surface.
    juce::Graphics *outer = jgraphics_target(g);
    juce::Graphics *inner = jsurface_graphics(group);
    if (outer)
        inner->setFont(outer->getCurrentFont());
    // Drops only this state's reference; the saved copy and the context still hold the outer
    // surface.
    jgraphics_surface_destroy(st->surface);
    st->surface = group; // the state holds the new surface's one reference
}

t_jpattern *jgraphics_pop_group(t_jgraphics *g)
{
    if (!g)
        return nullptr;
    // Made before the restore, which destroys the current state and with it that state's reference
    // on the group's surface.
    t_jpattern *p = jgraphics_pattern_create_for_surface(g->state->surface);
    jgraphics_restore(g);
    t_jmatrix m;
    // Taken after the restore, so the pattern gets the user matrix of the state that is current
    // again, not one changed inside the group.
    matrix_from_juce_matrix(&m, g->state->user);
    jgraphics_pattern_set_matrix(p, &m);
    return p;
}

void jgraphics_pop_group_to_source(t_jgraphics *g)
{
    t_jpattern *p = jgraphics_pop_group(g);
    if (!p)
        return;
    jgraphics_set_source(g, p);
    // The pop handed the pattern to this function, so its reference ends here.
    jgraphics_pattern_destroy(p);
}

extern "C" {

t_jgraphics *jgraphics_create(t_jsurface *target)
{
    if (target)
        return context_new(target, juce::AffineTransform());
    // Without a target the context draws into a one-pixel image, so the code that follows has a
    // surface to work with.
    t_jsurface *own = jgraphics_image_surface_create(JGRAPHICS_FORMAT_ARGB32, 1, 1);
    t_jgraphics *g = context_new(own, juce::AffineTransform());
    jgraphics_surface_destroy(own); // the context's references are the only ones
    return g;
}

t_jgraphics *jgraphics_reference(t_jgraphics *g)
{
    if (g)
        ++g->refcount;
    return g;
}

void jgraphics_destroy(t_jgraphics *g)
{
    // Only the last reference goes on to free the states, the path and the surface.
    if (!g || --g->refcount > 0)
        return;
    state_destroy(g->state);
    while (!g->saved.empty()) {
        t_jgraphics_state *st = g->saved.back();
        g->saved.pop_back();
        state_destroy(st);
    }
    jgraphics_surface_destroy(g->surface);
    tyx::graphics::live_context_freed(g);
    delete g;
    tyx::graphics::live_freed(kind::context);
}

void jgraphics_save(t_jgraphics *g)
{
    if (!g)
        return;
    // The copy goes on the stack and the current state stays at its address.
    g->saved.push_back(state_copy(g->state));
    // The toolkit keeps its own state stack, so it is saved in step with ours, on the surface
    // current at this moment.
    if (juce::Graphics *target = jgraphics_target(g))
        target->saveState();
}

void jgraphics_restore(t_jgraphics *g)
{
    // A restore without a matching save does nothing.
    if (!g || g->saved.empty())
        return;
    t_jgraphics_state *top = g->saved.back();
    g->saved.pop_back();
    state_destroy(g->state);
    g->state = top;
    // Looked up after the switch: when a group ends, this is the outer Graphics, the one
    // jgraphics_save called saveState on, and not the group's.
    if (juce::Graphics *target = jgraphics_target(g))
        target->restoreState();
}

} // extern "C"
