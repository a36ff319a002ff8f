// The one caption bubble any box shows.
#include "view/box/boxcaption.h"

#include <memory>

#include "view/box/boxcomponent.h"
#include "view/frame/caption.h"

namespace tyx::view {

namespace {

std::unique_ptr<ToolbarCaptionComponent> s_caption;

} // namespace

void BoxComponent::showCaption(const char *text, int x, int y, int w, int h)
{
    const juce::String t = juce::String::fromUTF8(text ? text : "");
    const juce::Point<int> corner = localPointToGlobal(juce::Point<int>());
    // Compared with the place asked: a caption sized by its piece (zero
    // sizes) is always made anew.
    if (s_caption &&
        s_caption->getShowBelowLocation() ==
            juce::Rectangle<int>(corner.x + x, corner.y + y, w, h) &&
        s_caption->getText() == t)
        return;
    s_caption = std::make_unique<ToolbarCaptionComponent>(t, true);
    s_caption->showBelowGlobalRect(corner.x + x, corner.y + y, w ? w : getWidth(),
                                   h ? h : getHeight());
}

void BoxComponent::hideCaption() { s_caption.reset(); }

ToolbarCaptionComponent *BoxComponent::getCaption() { return s_caption.get(); }

void boxcaption_putback() { s_caption.reset(); }

} // namespace tyx::view
