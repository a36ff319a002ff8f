// A context's image as the native engine's target.
#include "graphics/text/target_internal.h"

#include "graphics/context/context_internal.h"

namespace tyx::graphics::text {

bool context_target(t_jgraphics *g, native_target &out)
{
    t_jsurface *s = g && g->state ? g->state->surface : nullptr;
    if (!s || !s->image.isValid())
        return false;
    juce::Graphics *graphics = jgraphics_target(g);
    // The Graphics of an image surface is moved by the device offset.
    auto offset = juce::AffineTransform::translation(static_cast<float>(s->device_offset_x),
                                                     static_cast<float>(s->device_offset_y));
    juce::Rectangle<int> bounds = s->image.getBounds();
    juce::Rectangle<int> clip = bounds;
    if (graphics)
        clip = graphics->getClipBounds()
                   .translated(static_cast<int>(s->device_offset_x),
                               static_cast<int>(s->device_offset_y))
                   .getIntersection(bounds);
    out.image = s->image;
    out.graphics = graphics;
    out.clip = juce::RectangleList<int>(clip);
    out.transform = offset;
    return true;
}

} // namespace tyx::graphics::text
