// The message bar's text, painting and clicks.
#include "view/frame/messagebar.h"

#include "tyx/preferences.h"
#include "tyx/symbols.h"

namespace tyx::view {

namespace {

juce::Font bar_font()
{
    // A missing or empty preference gives Arial. The constructor asks once, so a bar keeps the
    // font it was made with.
    symbol *s = preferences_getsym("system_fontname");
    return juce::Font(juce::String::fromUTF8(s && s->s_name[0] ? s->s_name : "Arial"), 14.0f,
                      juce::Font::plain);
}

} // namespace

MessageBarComponent::MessageBarComponent() : font_(bar_font()) {}

void MessageBarComponent::setMessage(const juce::String &objectname, const juce::String &message)
{
    name_ = objectname;
    message_ = message;
    const int want = message_.isEmpty() ? 0 : k_barheight;
    // Resized only when the height changes, since the frame listens for that and lays out its
    // pieces again. A new text in a bar already shown needs just the repaint.
    if (getHeight() != want)
        setSize(getWidth(), want);
    repaint();
}

int MessageBarComponent::getMessageX() const
{
    if (name_.isEmpty())
        return 16;
    // The name starts at x 10 with the colon right after it, so 16 leaves 6 pixels before the
    // message: a name 40 wide and a colon 4 wide put it at 60.
    return font_.getStringWidth(name_) + font_.getStringWidth(":") + 16;
}

void MessageBarComponent::paint(juce::Graphics &g)
{
    const int w = getWidth(), h = getHeight();
    g.fillAll(juce::LookAndFeel::getDefaultLookAndFeel().findColour(
        juce::TooltipWindow::backgroundColourId));
    if (h == 0)
        return;
    g.setColour(juce::Colours::black);
    if (name_.isNotEmpty()) {
        g.setFont(font_.withStyle(juce::Font::underlined));
        g.drawText(name_, 10, 0, w - h, h, juce::Justification::centredLeft, true);
        g.setFont(font_);
        g.drawText(":", 10 + font_.getStringWidth(name_), 0, 100, h,
                   juce::Justification::centredLeft, false);
    }
    g.setFont(font_);
    g.drawText(message_, getMessageX(), 0, w - h, h, juce::Justification::centredLeft, true);
    // The clear button is centred in the square of side h at the right end: with h 22, half is 11
    // and the circle runs from w - 17 to w - 5.
    const int half = h / 2;
    float x = static_cast<float>(w - half - 6), y = static_cast<float>(half - 6);
    if (tracking_ && over_)
        x += 1.0f, y += 1.0f;
    g.setColour(juce::Colours::grey);
    g.fillEllipse(x, y, 12.0f, 12.0f);
    g.setColour(juce::Colours::white.withAlpha(0.8f));
    g.drawLine(x + 3, y + 3, x + 9, y + 9, 1.5f);
    g.drawLine(x + 3, y + 9, x + 9, y + 3, 1.5f);
    g.setColour(juce::Colours::darkgrey);
    g.fillRect(0, h - 1, w, 1);
}

void MessageBarComponent::mouseDown(const juce::MouseEvent &e)
{
    const int w = getWidth(), h = getHeight();
    if (e.x < w - h) {
        // Counted down with the index checked again, as a listener may remove itself or others
        // during the call.
        for (int i = listeners_.size(); --i >= 0;)
            if (i < listeners_.size())
                listeners_[i]->messageBarClicked(this);
        return;
    }
    tracking_ = over_ = true;
    repaint();
}

void MessageBarComponent::mouseDrag(const juce::MouseEvent &e)
{
    if (!tracking_)
        return;
    const int w = getWidth(), h = getHeight();
    bool over = e.y >= 0 && e.y < h && e.x >= w - h && e.x < w;
    if (over != over_) {
        over_ = over;
        repaint();
    }
}

void MessageBarComponent::mouseUp(const juce::MouseEvent &)
{
    if (!tracking_)
        return;
    // Kept aside because the tracking state is reset before the listeners run. A release outside
    // the square clears nothing.
    const bool clear = over_;
    tracking_ = over_ = false;
    repaint();
    if (clear)
        for (int i = listeners_.size(); --i >= 0;)
            if (i < listeners_.size())
                listeners_[i]->messageBarClearButtonClicked(this);
}

} // namespace tyx::view
