// The box editor: a small modal window laid over a box (or an inspector
// cell), with a label, a multi-line text area and OK and Cancel, that hands
// back the edited text. While one is up no window may close.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "tyx/types.h"

namespace tyx::shell {

class ModalEditorComponent : public juce::Component,
                             public juce::Button::Listener,
                             public juce::TextEditor::Listener {
public:
    ModalEditorComponent(juce::Component *window, const juce::String &text,
                         const juce::String &label, bool returnConfirms);
    ~ModalEditorComponent() override;

    void mouseDown(const juce::MouseEvent &e) override;
    void mouseDrag(const juce::MouseEvent &e) override;
    void paint(juce::Graphics &g) override;
    void resized() override;
    void textEditorReturnKeyPressed(juce::TextEditor &) override;
    void textEditorEscapeKeyPressed(juce::TextEditor &) override;
    void textEditorTextChanged(juce::TextEditor &) override {}
    void textEditorFocusLost(juce::TextEditor &) override {}
    void buttonClicked(juce::Button *b) override;

    void getText(juce::String &out) const { out = editor_.getText(); }
    juce::TextEditor &getEditor() { return editor_; }
    juce::TextButton &getOKButton() { return ok_; }
    juce::TextButton &getCancelButton() { return cancel_; }
    juce::Label &getLabel() { return label_; }

private:
    juce::TextEditor editor_;
    juce::TextButton ok_{"OK"};
    juce::TextButton cancel_{"Cancel"};
    juce::Label label_;
    juce::Component *window_;
    int dragx_ = 0, dragy_ = 0;
};

class ModalEditorWindow : public juce::ResizableWindow, public juce::ComponentMovementWatcher {
public:
    // Over the box component (which must live while the window does), 25
    // pixels right of and below its corner, kept on the box's display.
    ModalEditorWindow(juce::Component *box, const juce::String &text, const juce::String &label,
                      bool returnConfirms);
    ~ModalEditorWindow() override;

    using juce::ComponentMovementWatcher::componentMovedOrResized;
    using juce::ComponentMovementWatcher::componentVisibilityChanged;
    void componentMovedOrResized(bool wasMoved, bool wasResized) override;
    void componentPeerChanged() override {}
    void componentVisibilityChanged() override {}

    void getEditorText(juce::String &out) const { content_->getText(out); }
    ModalEditorComponent *getEditorComponent() const { return content_; }

private:
    juce::Component *box_;
    ModalEditorComponent *content_;
};

// The window's size.
constexpr int kModalEditorWidth = 418;
constexpr int kModalEditorHeight = 260;

} // namespace tyx::shell

TYX_BEGIN_DECLS

// The editor over a box of a view (null: the first view of the box's
// patcher); bit 1 of flags makes Return confirm. 0 after OK, with *out (when
// out is not null) a new buffer of the text in UTF-8 that the caller frees
// with sysmem_freeptr; -1 after Cancel or when no editor could be shown.
t_atom_long jdialog_boxeditorwindow(object *box, object *view, const char *label, const char *text,
                                    t_atom_long flags, char **out);

TYX_END_DECLS
