// The smallest windowed application of the toolkit: one window that paints
// a light background, a framed rectangle and a line of text, as a patcher
// window with one box does, and stays until it is told to quit.
// bench_window times its launch to the first painted window as the floor of
// the runtime's.
#include <juce_gui_basics/juce_gui_basics.h>

namespace {

class Content : public juce::Component {
public:
    Content() { setSize(640, 480); }
    void paint(juce::Graphics &g) override
    {
        g.fillAll(juce::Colour(0xffe5e5e5));
        g.setColour(juce::Colour(0xff333333));
        g.drawRect(20, 20, 120, 22);
        g.setFont(12.0f);
        g.drawText("window", 24, 20, 112, 22, juce::Justification::centredLeft);
    }
};

class Window : public juce::DocumentWindow {
public:
    Window() : DocumentWindow("tyxwinbench", juce::Colours::white, 0)
    {
        setUsingNativeTitleBar(true);
        setContentOwned(new Content(), true);
        setTopLeftPosition(40, 40);
        setVisible(true);
    }
    void closeButtonPressed() override { juce::JUCEApplication::quit(); }
};

class WindowApp : public juce::JUCEApplication {
public:
    const juce::String getApplicationName() override { return "windowapp"; }
    const juce::String getApplicationVersion() override { return "1"; }
    void initialise(const juce::String &) override { window_ = std::make_unique<Window>(); }
    void shutdown() override { window_.reset(); }

private:
    std::unique_ptr<Window> window_;
};

juce::JUCEApplicationBase *make_application() { return new WindowApp(); }

} // namespace

int main(int argc, char **argv)
{
    juce::JUCEApplicationBase::createInstance = make_application;
    return juce::JUCEApplicationBase::main(argc, const_cast<const char **>(argv));
}
