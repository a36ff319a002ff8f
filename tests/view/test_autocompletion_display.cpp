// Class-name completion on a private X server, with keys typed through the
// server into a view unlocked by the tests' hook: the list window just
// below the editor, the rows it shows and selects, the keys that choose,
// close or ask nothing, and the Space that takes a name; against a box
// answering a fixed list of names, and in a new object box, which answers
// the box classes.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "completion_fixture.h"
#include "display_fixture.h"
#include "support/xinput.h"
#include "tyx/attr.h"
#include "view/patcherview/patcherview_insert.h"

using namespace viewtest;
using namespace completiontest;
using tyx::view::AutoCompletionComponent;
using tyx::view::BoxComponent;
using tyx::view::PatcherComponent;

namespace {

constexpr unsigned long kUp = 0xff52, kDown = 0xff54, kLeft = 0xff51, kRight = 0xff53,
                        kBackSpace = 0xff08, kControl = 0xffe3, kSpace = 0x20;

// The box classes loaded whose names begin with the text, in order.
std::vector<std::string> loaded_classes(const char *text)
{
    t_atom_long n = 0;
    symbol **all = nullptr;
    std::vector<std::string> out;
    if (class_namespace_getclassnames(S("box"), &n, &all) != 0 || !all)
        return out;
    for (t_atom_long i = 0; i < n; ++i)
        if (std::string(all[i]->s_name).rfind(text, 0) == 0)
            out.push_back(all[i]->s_name);
    sysmem_freeptr(all);
    std::sort(out.begin(), out.end());
    return out;
}

class CompletionOnDisplay : public ViewsOnDisplay {
protected:
    void SetUp() override
    {
        ViewsOnDisplay::SetUp();
        if (x.display.empty())
            return;
        input = std::make_unique<tyxtest::xinput>(x.display);
        ASSERT_TRUE(input->ok()) << "no test extension";
        completing_classes();
        asked().clear();
        p = patcher("@rect 60 80 420 300");
        ASSERT_NE(p, nullptr);
        v = view(p);
        object_method(v, S("vis"));
        ASSERT_TRUE(tyxtest::wait_until([&] { return component(v)->isShowing(); }));
        tyx::view::patcherview_test_unlock(v);
        ASSERT_TRUE(tyxtest::ask_focus(*component(v)->getTopLevelComponent()));
    }
    void TearDown() override
    {
        input.reset();
        ViewsOnDisplay::TearDown();
    }
    // A box of the fixed names, edited; its editor has the keys.
    BoxComponent *edit_completing()
    {
        object *b = box(p, "@tyxclass viewtest_completing @patching_rect 30 40 120 22");
        if (!b)
            return nullptr;
        object_attr_setchar(jbox_get_textfield(reinterpret_cast<t_jbox *>(b)),
                            S("editwhenunlocked"), 1);
        BoxComponent *c = nullptr;
        if (!tyxtest::wait_until([&] { return (c = component(v)->boxComponentFromBox(b)); }))
            return nullptr;
        c->beginEdit(nullptr);
        return has_keys(c) ? c : nullptr;
    }
    bool has_keys(BoxComponent *c)
    {
        return c->isEditing() && tyxtest::wait_until([&] {
                   return c->getTextfieldComponent()->getTextEditor()->hasKeyboardFocus(false);
               });
    }
    static juce::TextEditor *editor(BoxComponent *c)
    {
        return c->getTextfieldComponent()->getTextEditor();
    }
    static AutoCompletionComponent *completion(BoxComponent *c)
    {
        return c->getTextfieldComponent()->getAutoCompletion();
    }
    void type(const char *text)
    {
        for (const char *k = text; *k; ++k)
            input->tap(static_cast<unsigned char>(*k));
    }
    // Once the list window shows these many names for the text asked.
    static bool showing(AutoCompletionComponent *a, const char *text, int names)
    {
        return tyxtest::wait_until([&] {
            return a->listBoxVisible() && a->isOnDesktop() && a->getQueriedText() == text &&
                   a->getNumCandidates() == names;
        });
    }
    static bool closed(AutoCompletionComponent *a)
    {
        return tyxtest::wait_until([&] { return !a->listBoxVisible() && !a->isOnDesktop(); });
    }
    std::unique_ptr<tyxtest::xinput> input;
    t_jpatcher *p = nullptr;
    object *v = nullptr;
};

// Two letters that begin two names: two rows in a window 4 pixels below
// the editor, the first selected in light blue; the editor shows that name
// with its tail selected, which the next letter replaces; Down takes the
// next name, and Space takes it with a space and closes the list.
TEST_F(CompletionOnDisplay, TwoNamesAreListedBelowTheEditorAndSpaceTakesTheChosenOne)
{
    BoxComponent *c = edit_completing();
    ASSERT_NE(c, nullptr);
    AutoCompletionComponent *a = completion(c);
    ASSERT_NE(a, nullptr);
    type("li");
    ASSERT_TRUE(showing(a, "li", 2));
    juce::TextEditor *e = editor(c);
    EXPECT_EQ(e->getText(), "line");
    EXPECT_EQ(e->getHighlightedRegion(), juce::Range<int>(2, 4));
    juce::Rectangle<int> field = c->getTextfieldComponent()->getScreenBounds();
    EXPECT_EQ(a->getScreenPosition(),
              juce::Point<int>(field.getX(), field.getY() + e->getBottom() + 4));
    const int row = a->getRowHeight();
    EXPECT_EQ(a->getBounds().getHeight(), 2 * row + 2);
    tyxtest::ximage im;
    juce::Point<int> centre;
    ASSERT_TRUE(tyxtest::wait_until([&] {
        return grab_around(a, &im, &centre) &&
               im.at(150, 1 + row / 2) == rgb(juce::Colours::lightblue);
    })) << std::hex
        << im.at(150, 1 + row / 2);
    EXPECT_EQ(im.at(0, 0), rgb(juce::Colours::lightgrey)) << "the frame";
    EXPECT_NE(im.at(150, 1 + row + row / 2), rgb(juce::Colours::lightblue)) << "row 1";
    type("n");
    ASSERT_TRUE(showing(a, "lin", 2));
    EXPECT_EQ(e->getText(), "line");
    EXPECT_EQ(e->getHighlightedRegion(), juce::Range<int>(3, 4));
    input->tap(kDown);
    ASSERT_TRUE(tyxtest::wait_until([&] { return e->getText() == "linedrive"; }));
    EXPECT_EQ(a->getListBox()->getSelectedRow(), 1);
    input->tap(kSpace);
    EXPECT_TRUE(closed(a));
    EXPECT_EQ(e->getText(), "linedrive ");
    EXPECT_EQ(e->getCaretPosition(), 10);
}

// The mouse: a click on a row completes with its name, a double click
// completes and closes the list; the editor keeps the keys throughout.
TEST_F(CompletionOnDisplay, AClickOnARowCompletesWithItAndADoubleClickAlsoClosesTheList)
{
    BoxComponent *c = edit_completing();
    ASSERT_NE(c, nullptr);
    AutoCompletionComponent *a = completion(c);
    type("me");
    ASSERT_TRUE(showing(a, "me", 8));
    juce::TextEditor *e = editor(c);
    const int row = a->getRowHeight();
    juce::Point<int> at = a->getScreenPosition() + juce::Point<int>(60, 1 + 2 * row + row / 2);
    input->move(at.x, at.y);
    input->button(true);
    input->button(false);
    ASSERT_TRUE(tyxtest::wait_until([&] { return e->getText() == "member"; }));
    // The editor has the keys back, and the list stays.
    ASSERT_TRUE(tyxtest::wait_until([&] { return e->hasKeyboardFocus(false); }));
    tyxtest::run_for(300);
    EXPECT_TRUE(a->listBoxVisible());
    EXPECT_EQ(e->getHighlightedRegion(), juce::Range<int>(2, 6));
    at.y += row;
    input->move(at.x, at.y);
    for (int i = 0; i < 2; ++i) {
        input->button(true);
        input->button(false);
    }
    EXPECT_TRUE(closed(a));
    EXPECT_EQ(e->getText(), "memory");
    EXPECT_TRUE(tyxtest::wait_until([&] { return e->hasKeyboardFocus(false); }));
    // The keys reach the editor again: a letter replaces the selected tail.
    type("x");
    EXPECT_TRUE(tyxtest::wait_until([&] { return e->getText() == "mex"; })) << e->getText();
}

// A whole name that is the only one closes the list as typed; the caret
// keys and a shortcut then ask nothing.
TEST_F(CompletionOnDisplay, AUniqueWholeNameClosesTheListAndTheCaretKeysAskNothing)
{
    BoxComponent *c = edit_completing();
    ASSERT_NE(c, nullptr);
    AutoCompletionComponent *a = completion(c);
    type("pa");
    ASSERT_TRUE(showing(a, "pa", 2));
    type("k");
    ASSERT_TRUE(closed(a));
    EXPECT_EQ(editor(c)->getText(), "pak");
    const size_t queries = asked().size();
    input->tap(kLeft);
    input->tap(kRight);
    input->key(kControl, true);
    input->tap('a');
    input->key(kControl, false);
    input->tap(kRight);
    // The server has sent them all once the last reached the editor.
    ASSERT_TRUE(tyxtest::wait_until([&] {
        return editor(c)->getCaretPosition() == 3 && editor(c)->getHighlightedRegion().isEmpty();
    }));
    tyxtest::run_for(200);
    EXPECT_EQ(asked().size(), queries);
    EXPECT_FALSE(a->isOnDesktop());
}

// Eight names: a window seven rows high whose list scrolls to the last
// row; Down at the last and Up at the first change nothing.
TEST_F(CompletionOnDisplay, EightNamesShowSevenRowsAndTheArrowsStopAtTheEnds)
{
    BoxComponent *c = edit_completing();
    ASSERT_NE(c, nullptr);
    AutoCompletionComponent *a = completion(c);
    type("me");
    ASSERT_TRUE(showing(a, "me", 8));
    EXPECT_EQ(a->getHeight(), 7 * a->getRowHeight() + 2);
    juce::ListBox *list = a->getListBox();
    input->tap(kUp);
    for (int i = 0; i < 8; ++i)
        input->tap(kDown);
    juce::TextEditor *e = editor(c);
    ASSERT_TRUE(tyxtest::wait_until([&] { return e->getText() == "metro"; }));
    tyxtest::run_for(200);
    EXPECT_EQ(list->getSelectedRow(), 7);
    EXPECT_EQ(e->getText(), "metro");
    EXPECT_GT(list->getViewport()->getViewPositionY(), 0);
    for (int i = 0; i < 8; ++i)
        input->tap(kUp);
    ASSERT_TRUE(tyxtest::wait_until([&] { return e->getText() == "mean"; }));
    tyxtest::run_for(200);
    EXPECT_EQ(list->getSelectedRow(), 0);
    EXPECT_EQ(e->getText(), "mean");
}

// After a Backspace, polite completion leaves the rest of the edit alone;
// otherwise the next letter completes again.
TEST_F(CompletionOnDisplay, AfterABackspaceOnlyImpoliteCompletionGoesOn)
{
    for (char polite : {0, 1}) {
        Pref pref("politeautocompletion", polite);
        BoxComponent *c = edit_completing();
        ASSERT_NE(c, nullptr);
        AutoCompletionComponent *a = completion(c);
        type("me");
        ASSERT_TRUE(showing(a, "me", 8));
        input->tap(kBackSpace);
        ASSERT_TRUE(closed(a));
        juce::TextEditor *e = editor(c);
        ASSERT_TRUE(tyxtest::wait_until([&] { return e->getText() == "me"; }));
        type("t");
        if (polite) {
            ASSERT_TRUE(tyxtest::wait_until([&] { return e->getText() == "met"; }));
            tyxtest::run_for(200);
            EXPECT_FALSE(a->isOnDesktop());
            EXPECT_EQ(e->getText(), "met");
        } else {
            EXPECT_TRUE(showing(a, "met", 1));
            EXPECT_EQ(e->getText(), "metro");
        }
        c->endEdit();
    }
}

// A new object box: "me" lists the box classes that begin with it (a
// class of the test's own among them), the first completing the text;
// Space takes it.
TEST_F(CompletionOnDisplay, ANewObjectBoxOffersTheClassesOfWhatIsTypedAndSpaceTakesTheFirst)
{
    t_rect r = {40, 120, 120, 22};
    tyx::view::patcherview_insertobjwithrect(reinterpret_cast<t_patcherview *>(v), "newobj", &r);
    PatcherComponent *pc = component(v);
    BoxComponent *c = nullptr;
    ASSERT_TRUE(tyxtest::wait_until([&] { return (c = pc->getCurrentEditBox()); }));
    ASSERT_TRUE(has_keys(c));
    AutoCompletionComponent *a = completion(c);
    ASSERT_NE(a, nullptr) << "object boxes offer completion";
    type("me");
    ASSERT_TRUE(tyxtest::wait_until(
        [&] { return a->listBoxVisible() && a->isOnDesktop() && a->getQueriedText() == "me"; }));
    std::vector<std::string> names;
    for (int i = 0; i < a->getNumCandidates(); ++i)
        names.push_back(a->getCandidate(i)->s_name);
    EXPECT_GE(names.size(), 2u) << "the system's and the test's own";
    EXPECT_EQ(names, loaded_classes("me"));
    juce::TextEditor *e = editor(c);
    EXPECT_EQ(e->getText().toStdString(), names.front());
    input->tap(kSpace);
    EXPECT_TRUE(closed(a));
    EXPECT_EQ(e->getText().toStdString(), names.front() + " ");
}

} // namespace
