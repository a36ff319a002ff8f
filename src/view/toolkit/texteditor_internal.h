// The toolkit's text editor reporting its cut, paste, undo and redo to its
// listeners (from the keys and from its menu), and answering whether it can
// undo or redo its own edits. The toolkit keeps its undo history to itself,
// so the editor counts its edits as the toolkit groups them: a run of typed
// characters, each within 200 ms of the last and nothing between them, is
// one step (at most 100 characters); every other edit is a step of its own;
// an undo or redo that finds nothing to do empties the count it used, and a
// text set from outside the editor's own commands starts the count afresh,
// as the toolkit's history does.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tyx::view {

class TyxTextEditorListener : public juce::TextEditor::Listener {
public:
    virtual void textEditorTextCut(juce::TextEditor &) {}
    virtual void textEditorTextPasted(juce::TextEditor &) {}
    virtual void textEditorTextUndone(juce::TextEditor &) {}
    virtual void textEditorTextRedone(juce::TextEditor &) {}
};

class TyxTextEditor : public juce::TextEditor {
public:
    explicit TyxTextEditor(const juce::String &name = {});

    using juce::TextEditor::addListener;
    using juce::TextEditor::removeListener;
    // Listeners that hear the four reports too.
    void addListener(TyxTextEditorListener *l);
    void removeListener(TyxTextEditorListener *l);

    bool canUndo() const { return undoSteps_ > 0; }
    bool canRedo() const { return redoSteps_ > 0; }

    // The four commands, each reported once it ran: cut and paste whenever
    // the editor is writable, undo and redo when they changed something.
    bool performCut();
    bool performPaste();
    bool performUndo();
    bool performRedo();

    bool keyPressed(const juce::KeyPress &key) override;
    void performPopupMenuAction(int menuItemID) override;
    void insertTextAtCaret(const juce::String &text) override;
    void mouseDown(const juce::MouseEvent &e) override;
    void focusGained(FocusChangeType cause) override;
    void focusLost(FocusChangeType cause) override;

private:
    bool performStep(bool again);
    enum class Report { cut, pasted, undone, redone };
    void report(Report r);
    // Before a command: a text the editor did not make itself starts afresh.
    void sync();
    void edited(bool typed);
    void breakRun() { runTyped_ = false; }

    juce::ListenerList<TyxTextEditorListener> reporting_;
    juce::String seen_;
    int undoSteps_ = 0, redoSteps_ = 0;
    bool runTyped_ = false;
    int runLength_ = 0;
    juce::uint32 lastTyped_ = 0;
    int inCommand_ = 0;
};

} // namespace tyx::view
