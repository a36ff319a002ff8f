// A modeless progress window for a long task on the main thread: a message,
// a progress bar and, optionally, Cancel, which calls the task's function.
// Shown when made; it stays until its maker deletes it.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tyx::shell {

class ModelessProgressComponent : public juce::Component, public juce::Button::Listener {
public:
    explicit ModelessProgressComponent(bool withCancel);
    ~ModelessProgressComponent() override;

    void resized() override;
    void buttonClicked(juce::Button *b) override;

    // The bar shows the value on its next refresh; values outside 0 to 1
    // are kept as given.
    void setProgress(double value) { progress_ = value; }
    double getProgress() const { return progress_; }
    void setMessage(const juce::String &text) { message_.setText(text, false); }
    void setCancelCallback(void (*fn)()) { cancel_callback_ = fn; }

    juce::TextEditor &getMessage() { return message_; }
    juce::ProgressBar &getProgressBar() { return bar_; }
    juce::TextButton *getCancelButton() { return cancel_.get(); }

private:
    double progress_ = 0.0;
    juce::TextEditor message_;
    juce::ProgressBar bar_{progress_};
    std::unique_ptr<juce::TextButton> cancel_;
    void (*cancel_callback_)() = nullptr;
};

class ModelessProgressDialog : public juce::ResizableWindow {
public:
    // With Cancel and no drop shadow.
    explicit ModelessProgressDialog(const juce::String &title);
    // With Cancel only when asked, and the drop shadow.
    ModelessProgressDialog(const juce::String &title, bool withCancel);

    void setProgress(double value) { content_->setProgress(value); }
    void setMessage(const juce::String &text) { content_->setMessage(text); }
    void setCancelCallback(void (*fn)()) { content_->setCancelCallback(fn); }
    ModelessProgressComponent *getComponent() const { return content_; }

private:
    void build(bool withCancel, bool shadow);
    ModelessProgressComponent *content_ = nullptr;
};

} // namespace tyx::shell
