// The help of a port in an unlocked view: a bubble with the port's
// assistance text, circling the port, red for an outlet and for an inlet,
// blue for an inlet whose object says it does not trigger.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "tyx/jbox.h"

namespace tyx::view {

class MyBubbleMessageComponent;
class PatcherComponent;

class AssistanceComponent : public juce::Component {
public:
    static constexpr int k_fadein = 200;
    static constexpr int k_fadeout = 250;

    AssistanceComponent(PatcherComponent *owner, t_jbox *box, t_atom_long index, bool outlet);
    // Fades its bubble out; with "assistance" off the hint window is
    // cleared.
    ~AssistanceComponent() override;

    // Shows the port's text at the port; nothing once the box has no such
    // port.
    void show();
    MyBubbleMessageComponent *getBubble() const { return bubble_; }
    const juce::String &getText() const { return text_; }

private:
    PatcherComponent *owner_;
    t_jbox *box_;
    t_atom_long index_;
    bool outlet_;
    bool cluewritten_ = false;
    juce::String text_;
    MyBubbleMessageComponent *bubble_ = nullptr;
};

} // namespace tyx::view
