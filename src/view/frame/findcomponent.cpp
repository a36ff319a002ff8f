// The find bar's pieces, its layout and painting, and the messages its user
// actions become for the find master.
#include "view/frame/findcomponent.h"

#include <algorithm>

#include "shell/services/localize_internal.h"
#include "tyx/dispatch.h"
#include "tyx/symbols.h"

namespace tyx::view {

namespace {

// A text of the interface strings of class "find"; the key itself without one.
juce::String find_string(const char *key)
{
    const char *text = nullptr;
    localize_lookupstring(gensym("find"), gensym(key), &text);
    return juce::String::fromUTF8(text ? text : key);
}

juce::Font arial14() { return juce::Font("Arial", 14.0f, juce::Font::plain); }

} // namespace

// ---- the labels

FindComponentLabel::FindComponentLabel(const juce::String &name, const juce::String &text,
                                       FindComponent *owner)
    : juce::Label(name, text), owner_(owner)
{
    setFont(arial14());
}

void FindComponentLabel::changeWidthToFitText(int height)
{
    if (height >= 0)
        setSize(std::max(1, getWidth()), height);
    setSize(getFont().getStringWidth(getText()) + getHeight() + 6, getHeight());
}

void FindComponentLabel::mouseDown(const juce::MouseEvent &)
{
    if (owner_)
        owner_->findComponentLabelClicked(this);
}

// ---- the field

FindComponentTextEditor::FindComponentTextEditor() : juce::TextEditor(juce::String(), 0)
{
    setColour(juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    setIndents(15, 0);
    setFont(arial14());
}

void FindComponentTextEditor::paint(juce::Graphics &g)
{
    const float w = static_cast<float>(getWidth()), h = static_cast<float>(getHeight());
    const float r =
        static_cast<float>(std::min(juce::roundToInt(0.4f * w), juce::roundToInt(0.4f * h)));
    juce::Rectangle<float> area(2.0f, 2.0f, w - 4.0f, h - 4.0f);
    g.setColour(juce::Colours::white);
    g.fillRoundedRectangle(area, r);
    juce::Path outline;
    outline.addRoundedRectangle(area, r);
    g.setColour(juce::Colours::white.contrasting(1.0f).withAlpha(0.5f));
    g.strokePath(outline, juce::PathStrokeType(1.4f, juce::PathStrokeType::mitered,
                                               juce::PathStrokeType::butt));
    juce::TextEditor::paint(g);
}

// ---- the bar

FindComponent::FindComponent(bool selectallvisible) : selectallvisible_(selectallvisible)
{
    field_ = std::make_unique<FindComponentTextEditor>();
    field_->addListener(this);
    auto button = [this](const char *key) {
        auto b = std::make_unique<juce::TextButton>(find_string(key));
        b->addListener(this);
        return b;
    };
    selectall_ = button("selectall");
    prev_ = button("prev");
    next_ = button("next");
    done_ = button("done");
    result1_ =
        std::make_unique<FindComponentLabel>(find_string("topresults"), juce::String(), this);
    result2_ = std::make_unique<FindComponentLabel>(find_string("subpatcherresults"),
                                                    juce::String(), this);
    result2_->setFont(arial14().withStyle(juce::Font::underlined));
    addAndMakeVisible(*result1_);
    addAndMakeVisible(*result2_);
    addAndMakeVisible(*field_);
    if (selectallvisible_)
        addAndMakeVisible(*selectall_);
    addAndMakeVisible(*prev_);
    addAndMakeVisible(*next_);
    addAndMakeVisible(*done_);
}

// The select-all button is ours whether or not it is a child: the
// unique_ptrs delete every piece.
FindComponent::~FindComponent()
{
    if (listening_ && juce::MessageManager::getInstanceWithoutCreating())
        juce::Desktop::getInstance().removeFocusChangeListener(this);
    field_->removeListener(this);
    removeAllChildren();
}

void FindComponent::setSelectAllVisible(bool on)
{
    if (on && !selectallvisible_)
        addAndMakeVisible(*selectall_);
    else if (!on && selectallvisible_)
        removeChildComponent(selectall_.get());
    selectallvisible_ = on;
}

void FindComponent::activateFind(bool show)
{
    setVisible(show);
    claiming_ = show;
    if (!show)
        return;
    field_->selectAll();
    // The window may not be able to take the keys yet (not on screen yet),
    // or may hear of its own focus only after the field took it; the
    // toolkit then hands the keys to the window itself, which the field
    // claims back (globalFocusChanged).
    if (!listening_ && juce::MessageManager::getInstanceWithoutCreating()) {
        juce::Desktop::getInstance().addFocusChangeListener(this);
        listening_ = true;
    }
    if (field_->isShowing())
        field_->grabKeyboardFocus();
}

void FindComponent::globalFocusChanged(juce::Component *now)
{
    if (!claiming_ || now == field_.get())
        return;
    juce::Component *window = getTopLevelComponent();
    if (now == window && field_->isShowing())
        field_->grabKeyboardFocus();
    else if (now && window->isParentOf(now))
        claiming_ = false; // the user gave the keys to another piece
}

// Told at once (the focus listeners hear only where the keys end up): the
// keys now with another piece of the window stop the claim.
void FindComponent::textEditorFocusLost(juce::TextEditor &)
{
    juce::Component *now = juce::Component::getCurrentlyFocusedComponent();
    juce::Component *window = getTopLevelComponent();
    if (now && now != window && window->isParentOf(now))
        claiming_ = false;
}

juce::String FindComponent::getFindText() const { return field_->getText(); }

void FindComponent::setFindText(const juce::String &text)
{
    field_->setText(text, juce::dontSendNotification);
}

void FindComponent::setFindResult1Text(const juce::String &text)
{
    result1_->setText(text, juce::dontSendNotification);
    resized();
}

void FindComponent::setFindResult2Text(const juce::String &text)
{
    result2_->setText(text, juce::dontSendNotification);
    resized();
}

void FindComponent::setFindEnablement(bool on)
{
    selectall_->setEnabled(on);
    next_->setEnabled(on);
    prev_->setEnabled(on);
}

void FindComponent::handleDoneClicked() { tell("finddoneclicked"); }

void FindComponent::findComponentLabelClicked(FindComponentLabel *label)
{
    if (label == result1_.get())
        tellLabel("findresults1clicked", label);
    else if (label == result2_.get())
        tellLabel("findresults2clicked", label);
}

void FindComponent::resized()
{
    const int w = getWidth(), h = getHeight();
    for (juce::TextButton *b : {selectall_.get(), prev_.get(), next_.get(), done_.get()})
        b->changeWidthToFitText(h - 6);
    // The select-all button's width counts even while it is not shown, so
    // the field keeps its size when the button comes and goes.
    int fieldw = (w - selectall_->getWidth() - next_->getWidth() - prev_->getWidth() -
                  done_->getWidth() - 32) /
                 3;
    fieldw = std::clamp(fieldw, 100, 250);
    result1_->changeWidthToFitText(h - 4);
    result2_->changeWidthToFitText(h - 4);
    done_->setTopLeftPosition(w - done_->getWidth() - 4, 3);
    field_->setBounds(done_->getX() - fieldw - 4, 2, fieldw, h - 4);
    next_->setTopLeftPosition(field_->getX() - next_->getWidth() - 4, 3);
    prev_->setTopLeftPosition(next_->getX() - prev_->getWidth() - 4, 3);
    selectall_->setTopLeftPosition(prev_->getX() - selectall_->getWidth() - 4, 3);
    result1_->setTopLeftPosition(4, 2);
    result2_->setTopLeftPosition(4 + result1_->getWidth(), 2);
}

void FindComponent::paint(juce::Graphics &g)
{
    const float h = static_cast<float>(getHeight());
    g.setGradientFill(juce::ColourGradient(juce::Colour(213, 220, 231), 0.0f, 0.0f,
                                           juce::Colour(190, 200, 218), 0.0f, h, false));
    g.fillAll();
    g.setColour(juce::Colours::darkgrey);
    g.fillRect(0, getHeight() - 1, getWidth(), 1);
}

void FindComponent::textEditorTextChanged(juce::TextEditor &) { tell("findtextchanged"); }
void FindComponent::textEditorReturnKeyPressed(juce::TextEditor &) { tell("findreturnkeypressed"); }
void FindComponent::textEditorEscapeKeyPressed(juce::TextEditor &) { handleDoneClicked(); }

void FindComponent::buttonClicked(juce::Button *b)
{
    if (b == selectall_.get())
        tell("findselectallclicked");
    else if (b == next_.get())
        tell("findnextclicked");
    else if (b == prev_.get())
        tell("findprevclicked");
    else if (b == done_.get())
        handleDoneClicked();
}

void FindComponent::tell(const char *selector)
{
    if (master_)
        object_method(master_, gensym(selector));
}

// The label's left edge and bottom edge on screen travel as doubles, which
// a raw call cannot carry: the master's method is called with them.
void FindComponent::tellLabel(const char *selector, FindComponentLabel *label)
{
    if (!master_)
        return;
    method m = zgetfn(master_, gensym(selector));
    if (!m)
        return;
    juce::Point<int> corner = label->localPointToGlobal(juce::Point<int>(0, label->getHeight()));
    reinterpret_cast<void (*)(object *, double, double)>(m)(master_, corner.x, corner.y);
}

} // namespace tyx::view
