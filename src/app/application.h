// TyxApplication, the application class the toolkit drives: start-up in
// initialise, shut-down in shutdown, quit requests from the platform and from
// signals, and the file named on the command line. The toolkit's own check
// for another instance is not used: runs meet through the channel of
// instance.h.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class TyxApplication : public juce::JUCEApplication {
public:
    void initialise(const juce::String &commandLine) override;
    void shutdown() override;
    // The key-event hook: runs the handling of one key event under the main
    // thread's recovery point, so that a fatal message-passing error abandons
    // that event (and stops the scheduler) while the message loop goes on.
    void eventCallback(const std::function<void()> &handleKey);
    const juce::String getApplicationName() override;
    const juce::String getApplicationVersion() override;
    void systemRequestedQuit() override;
    void processCommandLine(const juce::String &commandLine);

    // True when the application runs without a display.
    static bool headless();
};

// A quit request from the platform or a signal: "quit" to the options object
// (it defers the quit step to the main thread).
void app_requestquit();

// Runs work under the calling thread's recovery point; when a fatal
// message-passing error unwinds to it, the rest of the work is abandoned and
// the scheduler is aborted (not for an unwind with the value -1).
void app_recovered(const std::function<void()> &work);

// The key-event hook's work: the handling of one key, recovered as above.
void app_keyevent(const std::function<void()> &handleKey);
