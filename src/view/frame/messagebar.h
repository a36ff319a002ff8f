// The message bar of a patcher window: the patcher's first obtrusive error
// (the object's class name, underlined, then the text) in a strip 22 pixels
// high, with a clear button at its right end; 0 pixels high while there is
// no message. Main thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tyx::view {

class MessageBarComponent;

class MessageBarComponentListener {
public:
    virtual void messageBarClicked(MessageBarComponent *bar) = 0;
    virtual void messageBarClearButtonClicked(MessageBarComponent *bar) = 0;
    virtual ~MessageBarComponentListener() = default;
};

class MessageBarComponent : public juce::Component, public juce::TooltipClient {
public:
    static constexpr int k_barheight = 22;
    MessageBarComponent();

    // An empty message hides the bar (height 0); any other shows it.
    void setMessage(const juce::String &objectname, const juce::String &message);
    const juce::String &getObjectName() const { return name_; }
    const juce::String &getMessage() const { return message_; }
    void addListener(MessageBarComponentListener *l) { listeners_.addIfNotAlreadyThere(l); }
    void removeListener(MessageBarComponentListener *l) { listeners_.removeAllInstancesOf(l); }
    juce::String getTooltip() override { return message_; }

    void paint(juce::Graphics &g) override;
    void mouseDown(const juce::MouseEvent &e) override;
    void mouseDrag(const juce::MouseEvent &e) override;
    void mouseUp(const juce::MouseEvent &e) override;

    // Where the message text begins (after the name and its colon).
    int getMessageX() const;

private:
    juce::Font font_;
    juce::Array<MessageBarComponentListener *> listeners_;
    juce::String name_, message_;
    bool tracking_ = false, over_ = false;
};

} // namespace tyx::view
