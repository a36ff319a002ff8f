// The completion of class names in a box's editor: the query of the box's
// completion object, the first name completing the typed text, the list
// window under the editor and the keys and mouse that choose in it.
#include "view/box/autocompletion.h"

#include <algorithm>

#include "tyx/dictionary.h"
#include "tyx/dispatch.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/preferences.h"
#include "tyx/symbols.h"
#include "view/clue_internal.h"

namespace tyx::view {

namespace {

symbol *sym(const char *s) { return gensym(s); }

juce::Font interface_font()
{
    symbol *name = preferences_getsym("system_fontname");
    juce::String face = name && name->s_name[0] ? juce::String::fromUTF8(name->s_name)
                                                : juce::Font::getDefaultSansSerifFontName();
    return juce::Font(face, 12.0f, juce::Font::plain);
}

// Only with a display is there a desktop to show the list on; without one
// the list is kept all the same, unseen.
bool have_desktop()
{
    return juce::MessageManager::getInstanceWithoutCreating() &&
           juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
}

} // namespace

AutoCompletionComponent::AutoCompletionComponent(juce::TextEditor *editor, object *completion)
    : editor_(editor), completion_(completion), font_(interface_font())
{
    if (editor_)
        editor_->addListener(this);
    setWantsKeyboardFocus(false);
    setMouseClickGrabsKeyboardFocus(false);
    addMouseListener(this, true);
}

AutoCompletionComponent::~AutoCompletionComponent()
{
    removeListBox();
    retired_.reset();
    if (editor_)
        editor_->removeListener(this);
    freeCandidates();
}

// The window system gives a window the keys when it is clicked, and the
// list's window is no exception: a click in the list sends the keys back to
// the editor, and the list stays. Only a focus gone elsewhere closes it.
void AutoCompletionComponent::textEditorFocusLost(juce::TextEditor &)
{
    juce::ComponentPeer *peer = isOnDesktop() ? getPeer() : nullptr;
    if (peer && peer->isFocused() && editor_ && editor_->isShowing()) {
        editor_->grabKeyboardFocus();
        return;
    }
    if (editor_ && editor_->hasKeyboardFocus(false))
        return;
    removeListBox();
}

symbol *AutoCompletionComponent::getCandidate(int row) const
{
    return candidates_ && row >= 0 && row < count_ ? candidates_[row] : nullptr;
}

void AutoCompletionComponent::freeCandidates()
{
    if (candidates_)
        sysmem_freeptr(candidates_);
    candidates_ = nullptr;
    count_ = 0;
}

void AutoCompletionComponent::doQuery(const juce::String &text, t_atom_long *count, symbol ***names)
{
    *count = 0;
    *names = nullptr;
    static symbol *const s_query = sym("autocompletion_query");
    if (!completion_ || !zgetfn(completion_, s_query))
        return;
    object_method(completion_, s_query, text.toRawUTF8(), count, names);
}

void AutoCompletionComponent::tryToComplete()
{
    if (!editor_)
        return;
    juce::String text = editor_->getText();
    if (text.isEmpty()) {
        removeListBox();
        return;
    }
    t_atom_long n = 0;
    symbol **names = nullptr;
    doQuery(text, &n, &names);
    if (n <= 0 || !names) {
        // An array without a count is the answerer's all the same.
        if (names)
            sysmem_freeptr(names);
        removeListBox();
        return;
    }
    if (!isOnDesktop() && have_desktop()) {
        addToDesktop(juce::ComponentPeer::windowIsTemporary |
                     juce::ComponentPeer::windowHasDropShadow);
        setAlwaysOnTop(true);
    }
    setVisible(true);
    if (!list_) {
        list_ = std::make_unique<juce::ListBox>(juce::String(), this);
        addAndMakeVisible(list_.get());
        list_->setMouseClickGrabsKeyboardFocus(false);
        list_->setWantsKeyboardFocus(false);
        list_->setRowHeight(getRowHeight());
    }
    freeCandidates();
    candidates_ = names;
    count_ = n;
    typed_ = text;
    list_->updateContent();
    list_->repaint();
    updateComponentBounds();
    list_->selectRow(0);
    autocomplete(candidates_[0]);
}

void AutoCompletionComponent::removeListBox()
{
    if (list_) {
        // The list may be closing from inside its own handling of a click:
        // it is let go at once and deleted once that handling is over.
        list_->setModel(nullptr);
        removeChildComponent(list_.get());
        retired_ = std::move(list_);
        juce::Component::SafePointer<AutoCompletionComponent> self(this);
        if (juce::MessageManager::getInstanceWithoutCreating())
            juce::MessageManager::callAsync([self] {
                if (self != nullptr)
                    self->retired_.reset();
            });
    }
    if (isOnDesktop()) {
        // A window that goes with the keys leaves them nowhere: they go
        // back to the editor's window.
        juce::ComponentPeer *peer = getPeer();
        const bool focused = peer && peer->isFocused();
        removeFromDesktop();
        if (juce::ComponentPeer *home = focused && editor_ ? editor_->getPeer() : nullptr)
            home->grabFocus();
    }
    setVisible(false);
}

int AutoCompletionComponent::getRowHeight() const
{
    return static_cast<int>(font_.getHeight() + 3);
}

void AutoCompletionComponent::updateComponentBounds()
{
    int rows = static_cast<int>(std::min<t_atom_long>(count_, kMaxRows));
    int h = rows * getRowHeight() + 2;
    // The list is laid inside the frame also when the size stays the same.
    setSize(kWidth, h);
    resized();
}

void AutoCompletionComponent::paintListBoxItem(int row, juce::Graphics &g, int width, int height,
                                               bool selected)
{
    symbol *name = getCandidate(row);
    if (!name)
        return;
    if (selected)
        g.fillAll(juce::Colours::lightblue);
    g.setColour(juce::Colours::black);
    g.setFont(font_);
    g.drawText(juce::String::fromUTF8(name->s_name), 2, 0, width - 4, height,
               juce::Justification::centredLeft, true);
}

void AutoCompletionComponent::listBoxItemClicked(int row, const juce::MouseEvent &)
{
    autocomplete(getCandidate(row));
}

void AutoCompletionComponent::listBoxItemDoubleClicked(int row, const juce::MouseEvent &)
{
    autocomplete(getCandidate(row));
    removeListBox();
}

void AutoCompletionComponent::selectedRowsChanged(int lastRow)
{
    if (lastRow >= 0)
        autocomplete(getCandidate(lastRow));
}

// The typed text stays; the name's untyped tail follows it, selected, so
// that typing on replaces it.
void AutoCompletionComponent::autocomplete(symbol *name)
{
    if (!name || !editor_)
        return;
    const int t = typed_.length();
    const juce::String whole = juce::String::fromUTF8(name->s_name);
    editor_->setHighlightedRegion({t, std::max(t, editor_->getTotalNumChars())});
    if (whole.length() >= t)
        editor_->insertTextAtCaret(whole.substring(t));
    if (whole.length() == t && count_ == 1) {
        removeListBox();
        return;
    }
    editor_->setHighlightedRegion({t, std::max(t, whole.length())});
    track(name);
}

// The name's digest from its class's reference; without a reference the
// hint window is emptied.
void AutoCompletionComponent::track(symbol *name)
{
    dictionary *info = clue_class_reference(name);
    const char *digest = nullptr;
    if (info && dictionary_getstring(info, sym("digest"), &digest) == 0 && digest)
        clue_write(0, name->s_name, digest);
    else
        clue_clear();
}

void AutoCompletionComponent::notifyKeyPressed(const juce::KeyPress &key)
{
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::backspaceKey || code == juce::KeyPress::escapeKey) {
        removeListBox();
        if (code == juce::KeyPress::backspaceKey)
            backspaced_ = true;
        return;
    }
    if (list_ && (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey)) {
        const int row = list_->getSelectedRow();
        const int to = code == juce::KeyPress::upKey ? row - 1 : row + 1;
        if (row >= 0 && to >= 0 && to < count_) {
            list_->selectRow(to);
            autocomplete(getCandidate(to));
        }
        return;
    }
    // Moving the caret, a shortcut or a key that types nothing asks for
    // nothing; nor, politely, does anything after a Backspace.
    if ((backspaced_ && preferences_getchar("politeautocompletion")) ||
        code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey ||
        key.getModifiers().isCommandDown() || key.getTextCharacter() == 0)
        return;
    tryToComplete();
}

void AutoCompletionComponent::mouseMove(const juce::MouseEvent &e)
{
    int row = -1;
    if (list_) {
        juce::Point<int> at = e.getEventRelativeTo(list_.get()).getPosition();
        row = list_->getRowContainingPosition(at.x, at.y);
        if (row >= count_)
            row = -1;
    }
    if (row >= 0 && row != tracked_)
        track(getCandidate(row));
    tracked_ = row;
}

void AutoCompletionComponent::paint(juce::Graphics &g)
{
    g.setColour(juce::Colours::lightgrey);
    g.drawRect(getLocalBounds(), 1);
}

void AutoCompletionComponent::resized()
{
    if (list_)
        list_->setBounds(getLocalBounds().reduced(1));
}

} // namespace tyx::view
