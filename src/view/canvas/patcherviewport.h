// The viewport of a patcher component: it scrolls the content component
// and tells the view when its visible area changes.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tyx::view {

class PatcherComponent;

class PatcherViewport : public juce::Viewport {
public:
    explicit PatcherViewport(PatcherComponent *owner);
    void paint(juce::Graphics &g) override;
    void visibleAreaChanged(const juce::Rectangle<int> &area) override;

private:
    PatcherComponent *owner_;
};

} // namespace tyx::view
