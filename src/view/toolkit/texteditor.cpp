// The reporting text editor and its count of edits.
#include "view/toolkit/texteditor_internal.h"

namespace tyx::view {

namespace {

// The keys of the toolkit's editor for the four commands (its own mapping).
enum class KeyCommand { none, cut, paste, undo, redo };

KeyCommand command_of(const juce::KeyPress &key)
{
    using K = juce::KeyPress;
    using M = juce::ModifierKeys;
    // The 0 for the text character leaves it out of the comparison, while the modifiers must match
    // exactly.
    if (key == K('x', M::commandModifier, 0) || key == K(K::deleteKey, M::shiftModifier, 0))
        return KeyCommand::cut;
    if (key == K('v', M::commandModifier, 0) || key == K(K::insertKey, M::shiftModifier, 0))
        return KeyCommand::paste;
    if (key == K('z', M::commandModifier, 0))
        return KeyCommand::undo;
    if (key == K('y', M::commandModifier, 0) ||
        key == K('z', M::commandModifier | M::shiftModifier, 0))
        return KeyCommand::redo;
    return KeyCommand::none;
}

// Holds the editor inside one of its commands, whose inner inserts it
// counts itself.
struct InCommand {
    // A depth rather than a flag, so that one command running inside another does not end the
    // outer one's hold early.
    explicit InCommand(int &n) : depth(n) { ++depth; }
    ~InCommand() { --depth; }
    int &depth;
};

} // namespace

TyxTextEditor::TyxTextEditor(const juce::String &name) : juce::TextEditor(name) {}

void TyxTextEditor::addListener(TyxTextEditorListener *l)
{
    // Registered twice: the base class sends its usual callbacks, and reporting_ sends the four
    // reports. removeListener has to undo both.
    juce::TextEditor::addListener(l);
    reporting_.add(l);
}

void TyxTextEditor::removeListener(TyxTextEditorListener *l)
{
    juce::TextEditor::removeListener(l);
    reporting_.remove(l);
}

void TyxTextEditor::report(Report r)
{
    // A listener may delete the editor, and the checker then ends the round of calls. For the same
    // reason the callers report last and touch no member afterwards.
    juce::Component::BailOutChecker checker(this);
    reporting_.callChecked(checker, [this, r](TyxTextEditorListener &l) {
        switch (r) {
        case Report::cut:
            l.textEditorTextCut(*this);
            break;
        case Report::pasted:
            l.textEditorTextPasted(*this);
            break;
        case Report::undone:
            l.textEditorTextUndone(*this);
            break;
        case Report::redone:
            l.textEditorTextRedone(*this);
            break;
        }
    });
}

// Runs before each edit is made. Text that differs from seen_ was changed by a path not counted
// here, so the counts no longer describe the undo history and start again from zero.
void TyxTextEditor::sync()
{
    if (getText() == seen_)
        return;
    undoSteps_ = redoSteps_ = 0;
    breakRun();
    seen_ = getText();
}

void TyxTextEditor::edited(bool typed)
{
    const juce::uint32 now = juce::Time::getApproximateMillisecondCounter();
    // Quick typing forms one undo step. Three characters 50 ms apart add 1 to undoSteps_, while a
    // pause of more than 200 ms starts another step. A run holds at most 100 typed edits: the
    // 101st finds runLength_ at 100 and begins a new step.
    const bool joins = typed && runTyped_ && now - lastTyped_ <= 200 && runLength_ < 100;
    if (!joins) {
        ++undoSteps_;
        runLength_ = 0;
    }
    runTyped_ = typed;
    if (typed) {
        lastTyped_ = now;
        ++runLength_;
    }
    // A new edit after an undo leaves nothing to redo.
    redoSteps_ = 0;
    seen_ = getText();
}

bool TyxTextEditor::performCut()
{
    if (isReadOnly())
        return false;
    // Must come before the cut, or an earlier outside change would be counted as part of it.
    sync();
    {
        // The toolkit's cut and paste insert through insertTextAtCaret, which would count the edit
        // a second time without this. The block ends the hold before the edit is counted below.
        InCommand in(inCommand_);
        cutToClipboard();
    }
    if (getText() != seen_)
        edited(false);
    else
        breakRun();
    // Reported even when nothing was selected and the text stayed the same.
    report(Report::cut);
    return true;
}

bool TyxTextEditor::performPaste()
{
    if (isReadOnly())
        return false;
    sync();
    {
        InCommand in(inCommand_);
        // As in performCut, the comparison with seen_ decides whether a step is counted, and
        // pasting text identical to the selection counts none.
        pasteFromClipboard();
    }
    if (getText() != seen_)
        edited(false);
    else
        breakRun();
    report(Report::pasted);
    return true;
}

bool TyxTextEditor::performUndo() { return performStep(false); }

bool TyxTextEditor::performRedo() { return performStep(true); }

// An undo, or a redo when again: the step moves from one count to the other.
bool TyxTextEditor::performStep(bool again)
{
    if (isReadOnly())
        return false;
    sync();
    breakRun();
    bool done = false;
    {
        InCommand in(inCommand_);
        done = again ? redo() : undo();
    }
    // Without this the next sync would take the undone text for an outside change and clear both
    // counts.
    seen_ = getText();
    // References, so that one piece of code serves both directions: with 2 undo steps and 0 redo
    // steps, an undo leaves 1 and 1, and a redo after it gives 2 and 0 again.
    int &from = again ? redoSteps_ : undoSteps_;
    int &to = again ? undoSteps_ : redoSteps_;
    // The toolkit had nothing to step to, so whatever the count said is set to zero, and no report
    // is sent.
    if (!done) {
        from = 0;
        return false;
    }
    from = juce::jmax(0, from - 1);
    ++to;
    report(again ? Report::redone : Report::undone);
    return true;
}

bool TyxTextEditor::keyPressed(const juce::KeyPress &key)
{
    // The four commands are caught before the base class sees their keys, since it would carry
    // them out without a report. In a read-only editor they return false and the key stays unused.
    switch (command_of(key)) {
    case KeyCommand::cut:
        return performCut();
    case KeyCommand::paste:
        return performPaste();
    case KeyCommand::undo:
        return performUndo();
    case KeyCommand::redo:
        return performRedo();
    case KeyCommand::none:
        break;
    }
    sync();
    bool used = false;
    {
        InCommand in(inCommand_);
        used = juce::TextEditor::keyPressed(key);
    }
    if (getText() != seen_) {
        const juce::ModifierKeys m = key.getModifiers();
        // Only a printable character without command, control or alt may join a typing run; return
        // and editing keys such as backspace make a step of their own.
        const bool typed = key.getTextCharacter() >= ' ' && !m.isCommandDown() && !m.isCtrlDown() &&
                           !m.isAltDown() && !key.isKeyCode(juce::KeyPress::returnKey);
        edited(typed);
    } else {
        // A key that changes no text, such as an arrow, ends the run, so typing after it is a new
        // step.
        breakRun();
    }
    return used;
}

void TyxTextEditor::performPopupMenuAction(int menuItemID)
{
    switch (menuItemID) {
    case juce::StandardApplicationCommandIDs::cut:
        performCut();
        return;
    case juce::StandardApplicationCommandIDs::paste:
        performPaste();
        return;
    case juce::StandardApplicationCommandIDs::undo:
        performUndo();
        return;
    case juce::StandardApplicationCommandIDs::redo:
        performRedo();
        return;
    default:
        break;
    }
    // Other menu items, such as delete, may still change the text, so they are counted like a key
    // but without a report.
    sync();
    {
        InCommand in(inCommand_);
        juce::TextEditor::performPopupMenuAction(menuItemID);
    }
    if (getText() != seen_)
        edited(false);
    else
        breakRun();
}

void TyxTextEditor::insertTextAtCaret(const juce::String &text)
{
    // Called from within a command, which compares the text and counts the edit itself once it is
    // done.
    if (inCommand_ > 0) {
        juce::TextEditor::insertTextAtCaret(text);
        return;
    }
    sync();
    juce::TextEditor::insertTextAtCaret(text);
    // An insert from outside a command is a step of its own and does not join a typing run.
    if (getText() != seen_)
        edited(false);
}

void TyxTextEditor::mouseDown(const juce::MouseEvent &e)
{
    // The toolkit starts a new undo transaction on a click and on a change of focus, so the run
    // ends here and in the two focus methods to keep the count in step with it.
    breakRun();
    juce::TextEditor::mouseDown(e);
}

void TyxTextEditor::focusGained(FocusChangeType cause)
{
    breakRun();
    juce::TextEditor::focusGained(cause);
}

void TyxTextEditor::focusLost(FocusChangeType cause)
{
    breakRun();
    juce::TextEditor::focusLost(cause);
}

} // namespace tyx::view
