// The text of a box on screen, through its text field.
#include "view/box/textfieldcomponent.h"

#include "graphics/context/context_internal.h"
#include "tyx/jgraphics.h"
#include "view/box/boxcomponent.h"
#include "view/canvas/patchercomponent.h"
#include "view/textfield_internal.h"

namespace tyx::view {

TextfieldComponent::TextfieldComponent(BoxComponent *box, object *textfield)
    : ZoomableComponent(box->getZoomController()), box_(box), textfield_(textfield)
{
    // Clicks go to the box's piece, which passes them to the box.
    setInterceptsMouseClicks(false, false);
}

CanvasRect TextfieldComponent::getBoundsCanvasRelative()
{
    CanvasRect r = box_->getBoxRect();
    auto *tf = reinterpret_cast<t_textfield *>(textfield_);
    const double *m = tf->textmargins;
    return {r.x + m[0], r.y + m[1], std::max(0.0, r.width - m[0] - m[2]),
            std::max(0.0, r.height - m[1] - m[3])};
}

void TextfieldComponent::paint(juce::Graphics &g, const juce::AffineTransform &t)
{
    object *view = box_->getPatcherComponent()->getPatcherView();
    CanvasRect r = getBoundsCanvasRelative();
    t_jgraphics *ctx = jgraphics_create_internal(g, t, r.width, r.height);
    if (!ctx)
        return;
    textfield_paint_in(reinterpret_cast<t_textfield *>(textfield_), ctx, view);
    jgraphics_destroy(ctx);
}

} // namespace tyx::view
