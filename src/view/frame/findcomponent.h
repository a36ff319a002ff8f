// The find bar: a strip 26 pixels high with a text field, the buttons
// "select all", "previous", "next" and "done" and two result labels. It
// searches nothing itself: each user action is a message to its find
// master (the patcher view, or the text editor window), which reads the
// text and flags back and writes the result texts in. Main thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "tyx/types.h"

namespace tyx::view {

class FindComponent;

class FindComponentLabel : public juce::Label {
public:
    FindComponentLabel(const juce::String &name, const juce::String &text, FindComponent *owner);
    // With height >= 0 the label first takes that height; then its width
    // fits its text plus its height plus 6.
    void changeWidthToFitText(int height);
    void mouseDown(const juce::MouseEvent &e) override;

private:
    FindComponent *owner_;
};

class FindComponentTextEditor : public juce::TextEditor {
public:
    FindComponentTextEditor();
    void paint(juce::Graphics &g) override;
};

class FindComponent : public juce::Component,
                      public juce::TextEditor::Listener,
                      public juce::Button::Listener,
                      private juce::FocusChangeListener {
public:
    static constexpr int k_height = 26;
    explicit FindComponent(bool selectallvisible);
    ~FindComponent() override;

    void setFindMaster(object *master) { master_ = master; }
    object *getFindMaster() const { return master_; }
    void setSelectAllVisible(bool on);
    bool getSelectAllVisible() const { return selectallvisible_; }
    // Shown: the whole text selected and the field given the keys.
    void activateFind(bool show);
    juce::String getFindText() const;
    void setFindText(const juce::String &text);
    unsigned long getFindFlags() const { return flags_; }
    void setFindFlags(unsigned long flags) { flags_ = flags; }
    void setFindResult1Text(const juce::String &text);
    void setFindResult2Text(const juce::String &text);
    // The select-all, next and previous buttons (not done, not the field).
    void setFindEnablement(bool on);
    void handleDoneClicked();
    void findComponentLabelClicked(FindComponentLabel *label);

    // The pieces, for their owner's tests and layout checks.
    FindComponentTextEditor &getTextEditor() { return *field_; }
    juce::TextButton &getSelectAllButton() { return *selectall_; }
    juce::TextButton &getPrevButton() { return *prev_; }
    juce::TextButton &getNextButton() { return *next_; }
    juce::TextButton &getDoneButton() { return *done_; }
    FindComponentLabel &getResult1Label() { return *result1_; }
    FindComponentLabel &getResult2Label() { return *result2_; }

    void resized() override;
    void paint(juce::Graphics &g) override;
    void textEditorTextChanged(juce::TextEditor &) override;
    void textEditorReturnKeyPressed(juce::TextEditor &) override;
    void textEditorEscapeKeyPressed(juce::TextEditor &) override;
    void textEditorFocusLost(juce::TextEditor &) override;
    void buttonClicked(juce::Button *b) override;

private:
    void tell(const char *selector);
    void tellLabel(const char *selector, FindComponentLabel *label);
    void globalFocusChanged(juce::Component *now) override;

    object *master_ = nullptr;
    std::unique_ptr<FindComponentTextEditor> field_;
    std::unique_ptr<juce::TextButton> selectall_, prev_, next_, done_;
    std::unique_ptr<FindComponentLabel> result1_, result2_;
    unsigned long flags_ = 0xFFFF;
    bool selectallvisible_;
    // Activated, the field claims the keys its window takes for itself
    // until they go to another of the window's pieces; listening to the
    // focus changes meanwhile.
    bool claiming_ = false;
    bool listening_ = false;
};

} // namespace tyx::view
