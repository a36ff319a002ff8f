// Class-name completion while a box's text is edited: after each typed
// character the box's completion object is asked for the names that begin
// with the text; the first completes the text in the editor (its untyped
// tail selected, so that typing on replaces it) and all of them are listed
// in a small window just below the editor, where the arrow keys, the mouse
// and the space bar choose. A name chosen or hovered shows its reference
// digest in the hint window.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "tyx/types.h"

namespace tyx::view {

class AutoCompletionComponent : public juce::Component,
                                public juce::ListBoxModel,
                                public juce::TextEditor::Listener {
public:
    // Listens to the editor from now on; the completion object may be null
    // (every query is then empty).
    AutoCompletionComponent(juce::TextEditor *editor, object *completion);
    ~AutoCompletionComponent() override;

    void textEditorTextChanged(juce::TextEditor &) override {}
    void textEditorFocusLost(juce::TextEditor &) override;
    void textEditorReturnKeyPressed(juce::TextEditor &) override { removeListBox(); }
    void textEditorEscapeKeyPressed(juce::TextEditor &) override { removeListBox(); }

    int getNumRows() override { return static_cast<int>(count_); }
    void paintListBoxItem(int row, juce::Graphics &g, int width, int height,
                          bool selected) override;
    void listBoxItemClicked(int row, const juce::MouseEvent &) override;
    void listBoxItemDoubleClicked(int row, const juce::MouseEvent &) override;
    void selectedRowsChanged(int lastRow) override;

    void mouseMove(const juce::MouseEvent &e) override;
    void mouseExit(const juce::MouseEvent &e) override { mouseMove(e); }
    void paint(juce::Graphics &g) override;
    void resized() override;

    // Asks for the names of the editor's text and shows them, or closes the
    // list when there are none.
    void tryToComplete();
    // A key the editor has handled (and the up and down arrows while the
    // list shows).
    void notifyKeyPressed(const juce::KeyPress &key);
    bool listBoxVisible() const { return list_ != nullptr; }
    // Closes the list and takes its window off the screen.
    void removeListBox();
    int getRowHeight() const;
    void updateComponentBounds();

    // What is listed, for the text the list was asked for.
    t_atom_long getNumCandidates() const { return count_; }
    symbol *getCandidate(int row) const;
    const juce::String &getQueriedText() const { return typed_; }
    juce::ListBox *getListBox() const { return list_.get(); }

    static constexpr int kMaxRows = 7;
    static constexpr int kWidth = 200;

private:
    void doQuery(const juce::String &text, t_atom_long *count, symbol ***names);
    void autocomplete(symbol *name);
    void track(symbol *name);
    void freeCandidates();

    std::unique_ptr<juce::ListBox> list_;
    juce::TextEditor *editor_;
    object *completion_;
    juce::String typed_;
    symbol **candidates_ = nullptr;
    t_atom_long count_ = 0;
    int tracked_ = -1;
    juce::Font font_;
    bool backspaced_ = false;
    // A list closed while it was handling a click, deleted after it.
    std::unique_ptr<juce::ListBox> retired_;
};

} // namespace tyx::view
