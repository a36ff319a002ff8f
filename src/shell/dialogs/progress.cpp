// The modeless progress window (see progress_internal.h).
#include "shell/dialogs/progress_internal.h"

namespace tyx::shell {

namespace {

// The window and the message area share kBackground, so the read-only editor blends in like plain
// text.
const juce::Colour kBackground(0xFFEEEEEE);
const juce::Colour kText(0xFF444444);
const juce::Colour kBar(0xFF7690AA);

} // namespace

ModelessProgressComponent::ModelessProgressComponent(bool withCancel)
{
    // The bar holds a reference to progress_ and reads it on its own timer, so setProgress only
    // stores a number.
    message_.setReadOnly(true);
    message_.setMultiLine(true, true);
    message_.setColour(juce::TextEditor::backgroundColourId, kBackground);
    message_.setColour(juce::TextEditor::textColourId, kText);
    bar_.setColour(juce::ProgressBar::foregroundColourId, kBar);
    addAndMakeVisible(message_);
    addAndMakeVisible(bar_);
    // Without Cancel the pointer stays null, which is why resized and the destructor test it.
    if (withCancel) {
        cancel_ = std::make_unique<juce::TextButton>("Cancel");
        cancel_->setName("Cancel");
        cancel_->addListener(this);
        addAndMakeVisible(*cancel_);
    }
}

ModelessProgressComponent::~ModelessProgressComponent()
{
    if (cancel_)
        cancel_->removeListener(this);
}

// For a content of 480 by 120 the message ends at y 55, the bar spans 60 to 80 and Cancel starts
// at 90.
void ModelessProgressComponent::resized()
{
    int w = getWidth(), h = getHeight();
    message_.setBounds(50, 10, w - 100, h - 75);
    bar_.setBounds(25, h - 60, w - 50, 20);
    if (cancel_)
        cancel_->setBounds(w - 100, h - 30, 50, 18);
}

// The task sees the cancellation and deletes the window itself.
void ModelessProgressComponent::buttonClicked(juce::Button *b)
{
    if (b && b->getName() == "Cancel" && cancel_callback_)
        cancel_callback_();
}

ModelessProgressDialog::ModelessProgressDialog(const juce::String &title)
    : juce::ResizableWindow(title, kBackground, true)
{
    build(true, false);
}

ModelessProgressDialog::ModelessProgressDialog(const juce::String &title, bool withCancel)
    : juce::ResizableWindow(title, kBackground, true)
{
    build(withCancel, true);
}

// Both constructors finish here. The window takes ownership of the content and keeps its own size,
// as the false asks. Showing comes last, when size, style and content are all in place.
void ModelessProgressDialog::build(bool withCancel, bool shadow)
{
    setUsingNativeTitleBar(true);
    setBounds(150, 150, 480, 120);
    setDropShadowEnabled(shadow);
    setResizable(false, false);
    content_ = new ModelessProgressComponent(withCancel);
    setContentOwned(content_, false);
    setVisible(true);
}

} // namespace tyx::shell
