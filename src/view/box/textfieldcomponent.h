// The piece of a box's text field inside its box's piece: the text laid out
// and painted by the text field in the box's rectangle less its margins,
// and, while the text is edited, the toolkit's editor in its place, whose
// changes reach the box as they are typed and the model when the edit
// ends.
#pragma once

#include <memory>

#include "tyx/types.h"
#include "view/box/autocompletion.h"
#include "view/canvas/zoom.h"
#include "view/toolkit/texteditor_internal.h"

namespace tyx::view {

class BoxComponent;
class TextfieldComponent;

// The editor of an edit: Return and Tab end the edit unless the text field
// wants them (shift turns the meaning of Return round); with the completion
// list showing, Space takes the name chosen and the arrows choose in it.
class TextfieldTextEditor : public TyxTextEditor {
public:
    TextfieldTextEditor(BoxComponent *box, TextfieldComponent *field);
    bool keyPressed(const juce::KeyPress &key) override;
    void mouseDown(const juce::MouseEvent &e) override;

private:
    void endEditByKey(bool isreturn);
    bool handleSpaceBar(const juce::KeyPress &k, AutoCompletionComponent *completion);
    bool handleReturnKey(const juce::KeyPress &k, AutoCompletionComponent *completion);
    bool handleUpOrDownArrowKey(const juce::KeyPress &k, AutoCompletionComponent *completion);
    BoxComponent *box_;
    TextfieldComponent *field_;
};

class TextfieldComponent : public ZoomableComponent, public TyxTextEditorListener {
public:
    TextfieldComponent(BoxComponent *box, object *textfield);
    ~TextfieldComponent() override;

    object *getTextfield() const { return textfield_; }
    BoxComponent *getOwner() const { return box_; }
    // The box rectangle for the view less the text margins.
    CanvasRect getBoundsCanvasRelative() override;
    void paint(juce::Graphics &g, const juce::AffineTransform &t) override;
    void resized() override;
    // A change the box was told of: the text again, and the editor's set-up.
    void somethingChanged();
    void refresh() { somethingChanged(); }

    // Editing: the editor opens in place of the text (the key that began
    // it typed into it); ending it tells the box, or the controller with
    // undo, of a changed text.
    void beginEdit(const juce::KeyPress *key);
    void endEdit();
    // The edit closed without a word to anyone: the box or its view is going.
    void discardEdit();
    bool isEditing() const { return editor_ != nullptr; }
    TextfieldTextEditor *getTextEditor() const { return editor_; }
    void setUndoSupport(bool on) { undo_ = on; }
    bool canUndoTextEditing() const;
    bool canRedoTextEditing() const;
    // Clicks reach the piece while editing and, locked, with "editonclick".
    void updateMouseInterception();
    // The class-name completion of an edit of a box that offers it.
    AutoCompletionComponent *getAutoCompletion() const { return autocompletion_.get(); }
    void showAutocompletion();
    // A key the editor handled, for the completion.
    void editorKeyPressed(const juce::KeyPress &k);

    void mouseDown(const juce::MouseEvent &e) override;
    void mouseDrag(const juce::MouseEvent &e) override;
    void mouseUp(const juce::MouseEvent &e) override;

    void textEditorTextChanged(juce::TextEditor &) override;
    void textEditorReturnKeyPressed(juce::TextEditor &) override;
    void textEditorTextCut(juce::TextEditor &) override { fromMenu(); }
    void textEditorTextPasted(juce::TextEditor &) override { fromMenu(); }
    void textEditorTextUndone(juce::TextEditor &) override { fromMenu(); }
    void textEditorTextRedone(juce::TextEditor &) override { fromMenu(); }

private:
    void setUpEditor();
    void updateTextEditorText(bool forview);
    void createAutoCompletion();
    void fromMenu();

    BoxComponent *box_;
    object *textfield_;
    TextfieldTextEditor *editor_ = nullptr;
    bool changed_ = false;
    bool undo_ = false;
    bool selectallpending_ = false;
    std::unique_ptr<AutoCompletionComponent> autocompletion_;
};

} // namespace tyx::view
