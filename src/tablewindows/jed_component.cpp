// The text editor window's toolkit side: the text editor, which sends its
// paste keys and its escape to the editor object and marks it dirty on every
// change, and the frame laying out the find bar above it.
#include "tablewindows/jed_internal.h"
#include "tyx/atoms.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

namespace tyx::tablewindows {

namespace {

jed_findbar_hooks s_findbar{};

constexpr int kFindHeight = 26;

} // namespace

void jed_setfindbar(const jed_findbar_hooks &hooks) { s_findbar = hooks; }

JedTextEditor::JedTextEditor(t_jed *owner) : TyxTextEditor(juce::String()), jed_(owner)
{
    setPasswordCharacter(0);
    TyxTextEditor::addListener(static_cast<tyx::view::TyxTextEditorListener *>(this));
    setReturnKeyStartsNewLine(true);
    setTabKeyUsedAsCharacter(true);
    setMultiLine(true, true);
}

JedTextEditor::~JedTextEditor()
{
    TyxTextEditor::removeListener(static_cast<tyx::view::TyxTextEditorListener *>(this));
}

bool JedTextEditor::keyPressed(const juce::KeyPress &key)
{
    const bool commandV = key.getModifiers().isCommandDown() && !key.getModifiers().isShiftDown() &&
                          (key.getKeyCode() == 'V' || key.getKeyCode() == 'v');
    const bool shiftInsert =
        key.getModifiers().isShiftDown() && key.getKeyCode() == juce::KeyPress::insertKey;
    if (commandV || shiftInsert) {
        // A command answers through a result atom, and is refused without one.
        atom rv;
        atom_setlong(&rv, 0);
        object_method_typed(&jed_->ob, gensym("paste"), 0, nullptr, &rv);
        return true;
    }
    return TyxTextEditor::keyPressed(key);
}

bool JedTextEditor::wrapsCheaply(const juce::String &text)
{
    // A shorter word fits a line of a window of the default width, or takes
    // a few lines of a narrower one: no cost worth counting.
    constexpr int64_t kLongWord = 100;
    // About one 1,000-character word: a millisecond or so of layout.
    constexpr int64_t kBudget = int64_t{1} << 20;
    int64_t cost = 0;
    int64_t run = 0;
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p) {
        if (!juce::CharacterFunctions::isWhitespace(*p)) {
            ++run;
            continue;
        }
        if (run > kLongWord)
            cost += run * run;
        run = 0;
        if (cost > kBudget)
            return false;
    }
    if (run > kLongWord)
        cost += run * run;
    return cost <= kBudget;
}

void JedTextEditor::fitWrapFor(const juce::String &incoming, bool replacing)
{
    const bool wrap = wrapsCheaply(replacing ? incoming : getText() + incoming);
    // Wrapping comes back only for a text that replaces the whole: the old
    // one goes first, or it would be laid out wrapped once more.
    if (wrap && !wraps_ && replacing)
        clear();
    if (wrap != wraps_)
        setMultiLine(true, wrap);
    wraps_ = wrap;
}

void JedTextEditor::textEditorTextChanged(juce::TextEditor &)
{
    if (!quiet)
        jed_setdirty(jed_, true);
}

void JedTextEditor::textEditorEscapeKeyPressed(juce::TextEditor &)
{
    object_method(&jed_->ob, gensym("finddoneclicked"));
}

JedFrameComponent::JedFrameComponent(t_jed *owner) : editor_(std::make_unique<JedTextEditor>(owner))
{
    addAndMakeVisible(editor_.get());
    findbar_ = s_findbar;
    if (findbar_.make) {
        find_.reset(findbar_.make(&owner->ob));
        if (find_)
            addChildComponent(find_.get());
    }
}

JedFrameComponent::~JedFrameComponent()
{
    // The bar may reach the editor while it goes: it goes first.
    find_.reset();
    editor_.reset();
}

void JedFrameComponent::resized()
{
    const int strip = findShown_ && find_ ? kFindHeight : 0;
    if (find_)
        find_->setBounds(0, 0, getWidth(), strip);
    editor_->setBounds(0, strip, getWidth(), getHeight() - strip);
}

void JedFrameComponent::setFindVisible(bool show)
{
    findShown_ = show && find_;
    if (find_) {
        if (findbar_.activate)
            findbar_.activate(find_.get(), show);
        else
            find_->setVisible(show);
    }
    resized();
}

juce::String JedFrameComponent::getFindText() const
{
    return find_ && findbar_.findtext ? findbar_.findtext(find_.get()) : juce::String();
}

} // namespace tyx::tablewindows
