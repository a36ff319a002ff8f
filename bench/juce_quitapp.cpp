// The smallest application of the toolkit: it quits in its initialisation.
// bench_wholeprogram times its launch to exit as the floor of the runtime's.
#include <juce_gui_basics/juce_gui_basics.h>

namespace {

class QuitApp : public juce::JUCEApplication {
public:
    const juce::String getApplicationName() override { return "quitapp"; }
    const juce::String getApplicationVersion() override { return "1"; }
    void initialise(const juce::String &) override { quit(); }
    void shutdown() override {}
};

juce::JUCEApplicationBase *make_application() { return new QuitApp(); }

} // namespace

int main(int argc, char **argv)
{
    juce::JUCEApplicationBase::createInstance = make_application;
    return juce::JUCEApplicationBase::main(argc, const_cast<const char **>(argv));
}
