// The patcher viewport's painting and its report of the visible area.
#include "view/canvas/patcherviewport.h"

#include "tyx/dispatch.h"
#include "tyx/symbols.h"
#include "view/canvas/patchercomponent.h"

namespace tyx::view {

PatcherViewport::PatcherViewport(PatcherComponent *owner) : owner_(owner)
{
    // The scroll bars follow the view's attributes; the glide, the scrolling
    // rules and the screen conversions are the viewport's later part.
    setScrollBarsShown(false, false);
}

// The corner between two scroll bars and the bars' backgrounds in the
// patcher's colour.
void PatcherViewport::paint(juce::Graphics &g)
{
    juce::Colour c = owner_->getCurrentBackgroundColour();
    getVerticalScrollBar().setColour(juce::ScrollBar::backgroundColourId, c);
    getHorizontalScrollBar().setColour(juce::ScrollBar::backgroundColourId, c);
    if (isVerticalScrollBarShown() && isHorizontalScrollBarShown()) {
        int t = getScrollBarThickness();
        g.setColour(c);
        g.fillRect(getWidth() - t, getHeight() - t, t, t);
    }
}

void PatcherViewport::visibleAreaChanged(const juce::Rectangle<int> &)
{
    if (object *view = owner_->getPatcherView())
        object_method(view, gensym("visiblecanvasrectnotify"));
}

} // namespace tyx::view
