// The caption bubble: a small rounded label on the desktop under a screen
// rectangle, naming the toolbar button under the pointer or showing a box's
// caption. It ignores clicks. Main thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tyx::view {

class ToolbarCaptionComponent : public juce::Component {
public:
    ToolbarCaptionComponent(const juce::String &text, bool enabled);
    ~ToolbarCaptionComponent() override;

    // Placed centred under the screen rectangle, 2 pixels below it, and put
    // on the desktop.
    void showBelowGlobalRect(int x, int y, int w, int h);
    void showBelow(juce::Component &c);
    // The rectangle of the last showBelowGlobalRect, zeros before the first.
    void getShowBelowLocation(int *x, int *y, int *w, int *h) const;
    juce::Rectangle<int> getShowBelowLocation() const { return below_; }
    const juce::String &getText() const { return text_; }
    bool isCaptionEnabled() const { return enabled_; }
    void paint(juce::Graphics &g) override;

private:
    juce::String text_;
    juce::Font font_;
    bool enabled_;
    juce::Rectangle<int> below_;
};

} // namespace tyx::view
