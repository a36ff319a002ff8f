// Class-name completion while a box's text is edited, without a display:
// keys go to the box's editor as they would from the keyboard, and the
// completion answers from a fixed list of names. What is listed, what the
// editor then shows and selects, the keys that choose, close or ask
// nothing, the Space that takes a name, the digest in the hint window, and
// the boxes and objects that offer no completion.
#include <memory>
#include <string>
#include <vector>

#include "completion_fixture.h"

using namespace viewtest;
using namespace completiontest;
using tyx::view::AutoCompletionComponent;
using tyx::view::BoxComponent;

namespace {

class Completion : public Views {
protected:
    void SetUp() override
    {
        Views::SetUp();
        completing_classes();
        asked().clear();
        clues().clear();
        was_writer = tyx::view::set_clue_writer(clue_heard);
        p = patcher("@rect 0 0 400 300 @locked 1");
        b = box(p, "@tyxclass viewtest_completing @patching_rect 20 20 100 22");
        ASSERT_NE(b, nullptr);
        v = view(p, "viewtest_holder");
        component(v)->setSize(400, 300);
    }
    void TearDown() override
    {
        tyx::view::set_class_reference(nullptr);
        tyx::view::set_clue_writer(was_writer);
        Views::TearDown();
    }
    BoxComponent *piece(object *x) { return component(v)->boxComponentFromBox(x); }
    // The box's text edited: its editor, and the completion of the edit.
    juce::TextEditor *edit(object *x = nullptr)
    {
        BoxComponent *c = piece(x ? x : b);
        if (!c || !c->beginEdit(nullptr))
            return nullptr;
        return c->getTextfieldComponent()->getTextEditor();
    }
    AutoCompletionComponent *completion(object *x = nullptr)
    {
        BoxComponent *c = piece(x ? x : b);
        return c && c->isEditing() ? c->getTextfieldComponent()->getAutoCompletion() : nullptr;
    }
    // Keys as the keyboard gives them to the editor.
    static void type(juce::TextEditor *e, const char *text)
    {
        for (const char *c = text; *c; ++c)
            e->keyPressed(juce::KeyPress(*c, 0, static_cast<juce::juce_wchar>(*c)));
    }
    static void press(juce::TextEditor *e, int code, juce::ModifierKeys mods = {})
    {
        e->keyPressed(juce::KeyPress(code, mods, 0));
    }
    static std::vector<std::string> listed(AutoCompletionComponent *a)
    {
        std::vector<std::string> out;
        for (int i = 0; i < a->getNumCandidates(); ++i)
            out.push_back(a->getCandidate(i)->s_name);
        return out;
    }
    static juce::Range<int> selected(juce::TextEditor *e) { return e->getHighlightedRegion(); }
    t_jpatcher *p = nullptr;
    object *b = nullptr;
    object *v = nullptr;
    tyx::view::clue_writer_fn was_writer = nullptr;
};

TEST_F(Completion, TwoLettersBeginningTwoNamesListThemAndTheNextLetterReplacesTheTail)
{
    juce::TextEditor *e = edit();
    ASSERT_NE(e, nullptr);
    AutoCompletionComponent *a = completion();
    ASSERT_NE(a, nullptr);
    type(e, "li");
    ASSERT_TRUE(a->listBoxVisible());
    EXPECT_EQ(listed(a), (std::vector<std::string>{"line", "linedrive"}));
    EXPECT_EQ(a->getListBox()->getSelectedRow(), 0);
    EXPECT_EQ(e->getText(), "line");
    EXPECT_EQ(selected(e), juce::Range<int>(2, 4)) << "the untyped tail";
    type(e, "n");
    EXPECT_EQ(asked(), (std::vector<std::string>{"l", "li", "lin"}));
    EXPECT_EQ(e->getText(), "line");
    EXPECT_EQ(selected(e), juce::Range<int>(3, 4));
    EXPECT_EQ(a->getQueriedText(), "lin");
}

TEST_F(Completion, AWholeNameThatIsTheOnlyCandidateClosesTheListAndStaysAsTyped)
{
    juce::TextEditor *e = edit();
    ASSERT_NE(e, nullptr);
    type(e, "pa");
    ASSERT_TRUE(completion()->listBoxVisible());
    type(e, "k");
    EXPECT_FALSE(completion()->listBoxVisible());
    EXPECT_EQ(e->getText(), "pak");
    EXPECT_TRUE(selected(e).isEmpty());
    EXPECT_EQ(e->getCaretPosition(), 3);
}

// Eight names: seven rows high, 200 wide, the list inset by the frame; the
// arrows walk the rows (the list scrolling to the last) and stop at the
// ends.
TEST_F(Completion, MoreThanSevenNamesShowSevenRowsAndTheArrowsWalkAndStopAtTheEnds)
{
    juce::TextEditor *e = edit();
    ASSERT_NE(e, nullptr);
    AutoCompletionComponent *a = completion();
    type(e, "me");
    ASSERT_EQ(a->getNumCandidates(), 8);
    const int row = a->getRowHeight();
    EXPECT_EQ(row, static_cast<int>(juce::Font(12.0f).getHeight() + 3));
    EXPECT_EQ(a->getWidth(), 200);
    EXPECT_EQ(a->getHeight(), 7 * row + 2);
    EXPECT_EQ(a->getListBox()->getBounds(), juce::Rectangle<int>(1, 1, 198, 7 * row));
    EXPECT_EQ(a->getListBox()->getRowHeight(), row);
    size_t queries = asked().size();
    press(e, juce::KeyPress::upKey);
    EXPECT_EQ(a->getListBox()->getSelectedRow(), 0) << "up at the first row";
    EXPECT_EQ(e->getText(), "mean");
    for (int i = 0; i < 7; ++i)
        press(e, juce::KeyPress::downKey);
    EXPECT_EQ(a->getListBox()->getSelectedRow(), 7);
    EXPECT_EQ(e->getText(), "metro");
    EXPECT_EQ(selected(e), juce::Range<int>(2, 5));
    EXPECT_GT(a->getListBox()->getViewport()->getViewPositionY(), 0) << "scrolled";
    press(e, juce::KeyPress::downKey);
    EXPECT_EQ(a->getListBox()->getSelectedRow(), 7) << "down at the last row";
    EXPECT_EQ(e->getText(), "metro");
    press(e, juce::KeyPress::upKey);
    EXPECT_EQ(e->getText(), "message");
    EXPECT_EQ(asked().size(), queries) << "choosing asks nothing";
}

// After a Backspace, polite completion asks nothing more in this edit;
// otherwise the next letter completes again.
TEST_F(Completion, AfterABackspaceOnlyImpoliteCompletionGoesOn)
{
    struct Case {
        char polite;
        bool listed;
        const char *text;
    } cases[] = {{0, true, "metro"}, {1, false, "met"}};
    for (const Case &c : cases) {
        Pref polite("politeautocompletion", c.polite);
        juce::TextEditor *e = edit();
        ASSERT_NE(e, nullptr);
        type(e, "me");
        press(e, juce::KeyPress::backspaceKey);
        EXPECT_FALSE(completion()->listBoxVisible()) << int(c.polite);
        EXPECT_EQ(e->getText(), "me") << "the tail went";
        size_t queries = asked().size();
        type(e, "t");
        EXPECT_EQ(completion()->listBoxVisible(), c.listed) << int(c.polite);
        EXPECT_EQ(e->getText(), c.text) << int(c.polite);
        EXPECT_EQ(asked().size(), queries + (c.listed ? 1 : 0)) << int(c.polite);
        piece(b)->endEdit();
    }
}

TEST_F(Completion, TheCaretKeysShortcutsKeysWithoutACharacterAndTabAskNothing)
{
    juce::TextEditor *e = edit();
    ASSERT_NE(e, nullptr);
    type(e, "m");
    ASSERT_EQ(asked().size(), 1u);
    struct Case {
        int code;
        juce::ModifierKeys mods;
    } cases[] = {{juce::KeyPress::leftKey, {}},
                 {juce::KeyPress::rightKey, {}},
                 {juce::KeyPress::homeKey, {}},
                 {'c', juce::ModifierKeys::commandModifier},
                 {'a', juce::ModifierKeys::commandModifier}};
    for (const Case &c : cases)
        press(e, c.code, c.mods);
    EXPECT_EQ(asked().size(), 1u);
    // A Tab the text field wants is typed, and never reaches the completion.
    object_attr_setchar(jbox_get_textfield(reinterpret_cast<t_jbox *>(b)), S("wantstab"), 1);
    e->keyPressed(juce::KeyPress(juce::KeyPress::tabKey, 0, '\t'));
    EXPECT_TRUE(e->getText().containsChar('\t'));
    EXPECT_EQ(asked().size(), 1u);
}

// Escape closes the list, as the editor's Return and its loss of focus do;
// an edit that ends takes its completion with it.
TEST_F(Completion, EscapeReturnFocusLossAndTheEndOfTheEditCloseTheList)
{
    juce::TextEditor *e = edit();
    ASSERT_NE(e, nullptr);
    AutoCompletionComponent *a = completion();
    type(e, "me");
    ASSERT_TRUE(a->listBoxVisible());
    press(e, juce::KeyPress::escapeKey);
    EXPECT_FALSE(a->listBoxVisible());
    using close_fn = void (AutoCompletionComponent::*)(juce::TextEditor &);
    for (close_fn close : {&AutoCompletionComponent::textEditorReturnKeyPressed,
                           &AutoCompletionComponent::textEditorFocusLost}) {
        e->setText("me", false);
        a->tryToComplete();
        ASSERT_TRUE(a->listBoxVisible());
        (a->*close)(*e);
        EXPECT_FALSE(a->listBoxVisible());
    }
    e->setText("me", false);
    a->tryToComplete();
    piece(b)->endEdit();
    EXPECT_EQ(completion(), nullptr);
    EXPECT_FALSE(piece(b)->isEditing());
}

// Space with the list showing: the highlighted name and a space, the list
// closed; with the list closed a space is typed as any character.
TEST_F(Completion, SpaceTakesTheHighlightedNameAndASpaceAndClosesTheList)
{
    juce::TextEditor *e = edit();
    ASSERT_NE(e, nullptr);
    type(e, "me");
    press(e, juce::KeyPress::downKey);
    ASSERT_EQ(e->getText(), "median");
    type(e, " ");
    EXPECT_EQ(e->getText(), "median ");
    EXPECT_EQ(e->getCaretPosition(), 7);
    EXPECT_FALSE(completion()->listBoxVisible());
    type(e, "1 ");
    EXPECT_EQ(e->getText(), "median 1 ");
    EXPECT_FALSE(completion()->listBoxVisible());
}

// Asked to complete the text as it stands (no key typed), the box's piece
// lists names only in an unlocked view.
TEST_F(Completion, TheBoxAsksForCompletionOnlyUnlocked)
{
    juce::TextEditor *e = edit();
    ASSERT_NE(e, nullptr);
    e->setText("li", false);
    piece(b)->showAutocompletion();
    EXPECT_FALSE(completion()->listBoxVisible());
    EXPECT_TRUE(asked().empty());
    tyx::view::patcherview_test_unlock(v);
    ASSERT_TRUE(piece(b)->isEditing());
    piece(b)->showAutocompletion();
    EXPECT_TRUE(completion()->listBoxVisible());
    EXPECT_EQ(asked(), std::vector<std::string>{"li"});
}

dictionary *metro_reference(symbol *name)
{
    static dictionary *d = nullptr;
    if (name != S("metro"))
        return nullptr;
    if (!d) {
        d = dictionary_new();
        dictionary_appendstring(d, S("digest"), "Output a bang at intervals");
    }
    return d;
}

// A name with a reference shows its digest as system text; one without
// empties the hint window. Hovering a row shows its name's once, until the
// mouse goes to another row or off the rows.
TEST_F(Completion, TheChosenOrHoveredNamesDigestGoesToTheHintWindow)
{
    tyx::view::set_class_reference(metro_reference);
    juce::TextEditor *e = edit();
    ASSERT_NE(e, nullptr);
    AutoCompletionComponent *a = completion();
    type(e, "met");
    EXPECT_EQ(clues().back(), "0: metro: Output a bang at intervals");
    clues().clear();
    piece(b)->endEdit();
    e = edit();
    a = completion();
    type(e, "me");
    EXPECT_EQ(clues().back(), "-1: : ") << "mean has no reference";
    clues().clear();
    juce::ListBox *list = a->getListBox();
    const int row = a->getRowHeight();
    auto over = [&](int y, int x = 20) {
        juce::Point<float> pt(static_cast<float>(x), static_cast<float>(y));
        juce::Time now = juce::Time::getCurrentTime();
        a->mouseMove(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), pt, {}, 0,
                                      0, 0, 0, 0, list, list, now, pt, now, 1, false));
    };
    over(7 * row - 3); // row 6: message
    over(7 * row - 2);
    EXPECT_EQ(clues(), std::vector<std::string>{"-1: : "}) << "once for the row";
    list->scrollToEnsureRowIsOnscreen(7);
    over(7 * row - 3); // row 7 now: metro
    EXPECT_EQ(clues().back(), "0: metro: Output a bang at intervals");
    clues().clear();
    over(7 * row - 3, -5);
    over(7 * row - 3);
    EXPECT_EQ(clues(), std::vector<std::string>{"0: metro: Output a bang at intervals"})
        << "off the rows and back";
}

// No completion without the preference, for a box that offers none, from
// an object that cannot answer, or from none.
TEST_F(Completion, NothingIsListedWhereNoCompletionIsOffered)
{
    {
        Pref off("autocompletion", 0);
        ASSERT_NE(edit(), nullptr);
        EXPECT_EQ(completion(), nullptr) << "preference off";
        piece(b)->endEdit();
    }
    object *plain = box(p, "@tyxclass viewtest_plaintext @patching_rect 20 80 100 22");
    ASSERT_NE(edit(plain), nullptr);
    EXPECT_EQ(completion(plain), nullptr) << "a box without a completion object";
    piece(plain)->endEdit();

    tyx::view::TyxTextEditor editor;
    for (object *answerer : {static_cast<object *>(nullptr), plain}) {
        AutoCompletionComponent a(&editor, answerer);
        editor.setText("me", false);
        a.tryToComplete();
        EXPECT_FALSE(a.listBoxVisible());
        EXPECT_EQ(a.getNumCandidates(), 0);
        EXPECT_EQ(editor.getText(), "me");
    }
    EXPECT_TRUE(asked().empty());
}

// A new list replaces the names of the one before; the component frees
// them when it goes (the sanitizer's leak check holds it to that).
TEST_F(Completion, EachQueryReplacesTheNamesAndAnEmptyTextClosesTheList)
{
    tyx::view::TyxTextEditor editor;
    AutoCompletionComponent a(&editor, b);
    for (const char *text : {"me", "li", "p"}) {
        editor.setText(text, false);
        a.tryToComplete();
        ASSERT_TRUE(a.listBoxVisible()) << text;
        EXPECT_EQ(std::string(a.getCandidate(0)->s_name).rfind(text, 0), 0u) << text;
    }
    EXPECT_EQ(listed(&a), (std::vector<std::string>{"pack", "pak", "print"}));
    editor.setText("", false);
    a.tryToComplete();
    EXPECT_FALSE(a.listBoxVisible());
    editor.setText("zz", false);
    a.tryToComplete();
    EXPECT_FALSE(a.listBoxVisible()) << "no names";
}

} // namespace
