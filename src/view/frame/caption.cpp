// The caption bubble's size, place and look.
#include "view/frame/caption.h"

#include "tyx/preferences.h"
#include "tyx/symbols.h"

namespace tyx::view {

ToolbarCaptionComponent::ToolbarCaptionComponent(const juce::String &text, bool enabled)
    : text_(text), enabled_(enabled)
{
    // Arial stands in when the preference is missing or its name is empty.
    symbol *s = preferences_getsym("system_fontname");
    font_ = juce::Font(juce::String::fromUTF8(s && s->s_name[0] ? s->s_name : "Arial"), 14.0f,
                       juce::Font::bold);
    // The bubble and its children let clicks through to whatever lies beneath.
    setInterceptsMouseClicks(false, false);
}

ToolbarCaptionComponent::~ToolbarCaptionComponent() { setVisible(false); }

void ToolbarCaptionComponent::showBelowGlobalRect(int x, int y, int w, int h)
{
    below_ = {x, y, w, h};
    // Measured as placed on subpixels: the bubble's text is drawn onto a
    // transparent window, where the toolkit cannot hint it to whole pixels.
    const int textw = static_cast<int>(font_.getStringWidthFloat(text_));
    // Centred under the given rectangle with a gap of 2. For a rectangle at (100, 50) of 40 by 20
    // and a text 60 wide, the bubble starts at 100 + 20 - 30 = 90, y 72, and is 65 wide.
    setBounds(x + w / 2 - textw / 2, y + h + 2, textw + 5, static_cast<int>(font_.getHeight() + 4));
    setVisible(true);
    // Added to the desktop once; later calls only move it. Without a message manager or a primary
    // display it gets bounds but no window.
    if (!isOnDesktop() && juce::MessageManager::getInstanceWithoutCreating() &&
        juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        addToDesktop(juce::ComponentPeer::windowIsTemporary |
                     juce::ComponentPeer::windowIgnoresMouseClicks);
}

void ToolbarCaptionComponent::showBelow(juce::Component &c)
{
    juce::Point<int> p = c.localPointToGlobal(juce::Point<int>());
    showBelowGlobalRect(p.x, p.y, c.getWidth(), c.getHeight());
}

// Gives back the rectangle last passed in, not the bubble's own bounds. Any pointer may be null.
void ToolbarCaptionComponent::getShowBelowLocation(int *x, int *y, int *w, int *h) const
{
    if (x)
        *x = below_.getX();
    if (y)
        *y = below_.getY();
    if (w)
        *w = below_.getWidth();
    if (h)
        *h = below_.getHeight();
}

void ToolbarCaptionComponent::paint(juce::Graphics &g)
{
    g.setColour(enabled_ ? juce::Colours::black.withAlpha(0.75f)
                         : juce::Colours::grey.withAlpha(0.82f));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 4.0f);
    g.setColour(juce::Colours::white);
    g.setFont(font_);
    g.drawText(text_, getLocalBounds(), juce::Justification::centred, false);
}

} // namespace tyx::view
