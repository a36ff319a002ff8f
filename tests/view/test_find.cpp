// The find bar and finding boxes: the bar's layout clamps and the messages
// its user actions send to a master (none before one is set), the view's
// search reached through the unlock hook (results, next and previous with
// wrap-around), a locked view that finds nothing, and "rawfind", which a
// locked view answers only for a find master that asks for the bar.
#include "frame_fixture.h"
#include "shell/services/localize_internal.h"
#include "tyx/memory.h"

using namespace viewtest;
using tyx::view::FindComponent;

namespace {

// Builds a left press at (1, 1) in the component's own coordinates, single and not dragged. It is
// handed straight to mouseDown, so no real pointer has to be over the label.
juce::MouseEvent click(juce::Component *c)
{
    auto src = juce::Desktop::getInstance().getMainMouseSource();
    return juce::MouseEvent(src, {1, 1}, juce::ModifierKeys::leftButtonModifier, 0, 0, 0, 0, 0, c,
                            c, juce::Time::getCurrentTime(), {1, 1}, juce::Time::getCurrentTime(),
                            1, false);
}

// The two widths lie beyond the clamps. At 200 a third of what is left is under 100, so the field
// stays at 100; at 2000 it is over 250, so it stops there.
TEST_F(Frames, TheFieldKeepsBetweenItsClampsWithOrWithoutSelectAll)
{
    for (bool selectall : {true, false}) {
        SCOPED_TRACE(selectall);
        FindComponent f(selectall);
        // The button exists whatever the constructor's argument was; the argument decides only
        // whether it is a child of the bar. That is why its width can still be read below when it
        // is not shown.
        EXPECT_EQ(f.getSelectAllButton().getParentComponent() == &f, selectall);
        const struct {
            int width, field;
        } cases[] = {{200, 100}, {2000, 250}};
        for (const auto &c : cases) {
            f.setSize(c.width, 26);
            EXPECT_EQ(f.getTextEditor().getWidth(), c.field) << c.width;
            // The checks walk from the right edge to the left, each piece ending 4 pixels before
            // the next one starts. At width 200 the done button ends at 196.
            EXPECT_EQ(f.getDoneButton().getRight(), c.width - 4);
            EXPECT_EQ(f.getTextEditor().getRight(), f.getDoneButton().getX() - 4);
            EXPECT_EQ(f.getNextButton().getRight(), f.getTextEditor().getX() - 4);
            EXPECT_EQ(f.getPrevButton().getRight(), f.getNextButton().getX() - 4);
        }
        // A width between the clamps: the buttons' widths, the select-all
        // one counted even while not shown, and 32 pixels leave a third.
        f.setSize(700, 26);
        const int rest = 700 - f.getSelectAllButton().getWidth() - f.getNextButton().getWidth() -
                         f.getPrevButton().getWidth() - f.getDoneButton().getWidth() - 32;
        // The division is an integer one, so the remainder is dropped: a rest of 452 gives a field
        // of 150. The clamp is repeated here because the button widths depend on their texts.
        EXPECT_EQ(f.getTextEditor().getWidth(), std::clamp(rest / 3, 100, 250));
        // Disabling covers only what needs matches. The field stays usable so that another text
        // can be typed, and done so that the bar can be closed.
        f.setFindEnablement(false);
        EXPECT_FALSE(f.getSelectAllButton().isEnabled());
        EXPECT_FALSE(f.getNextButton().isEnabled());
        EXPECT_FALSE(f.getPrevButton().isEnabled());
        EXPECT_TRUE(f.getDoneButton().isEnabled());
        EXPECT_TRUE(f.getTextEditor().isEnabled());
    }
    // Visibility can also change after construction: showing adds the button as a child and hiding
    // removes it again, rather than just marking it invisible.
    FindComponent f(false);
    f.setSelectAllVisible(true);
    EXPECT_EQ(f.getSelectAllButton().getParentComponent(), &f);
    f.setSelectAllVisible(false);
    EXPECT_EQ(f.getSelectAllButton().getParentComponent(), nullptr);
}

TEST_F(Frames, ButtonTextsComeFromTheInterfaceStringsElseTheirKeys)
{
    {
        // This bar has to be made before the strings are loaded further down, since only then do
        // the keys themselves appear as texts.
        FindComponent f(true);
        EXPECT_EQ(f.getSelectAllButton().getButtonText(), "selectall");
        EXPECT_EQ(f.getDoneButton().getButtonText(), "done");
    }
    int16_t path = tyx::files::path_registerposix(TYX_TEST_INTERFACES);
    // The loader answers 0 on success. The texts are then checked on a newly made bar, so nothing
    // here says that a bar already open changes its language.
    ASSERT_EQ(localize_interface_fromfile("tyxelements.json", path), 0);
    FindComponent f(true);
    EXPECT_EQ(f.getSelectAllButton().getButtonText(), "Select All");
    EXPECT_EQ(f.getPrevButton().getButtonText(), "Previous");
    EXPECT_EQ(f.getNextButton().getButtonText(), "Next");
    EXPECT_EQ(f.getDoneButton().getButtonText(), "Done");
    // For the two result labels the interface string becomes the component's name, not its text,
    // because the text holds the match count.
    EXPECT_EQ(f.getResult1Label().getName(), "Results");
    EXPECT_EQ(f.getResult2Label().getName(), "Subpatcher Results");
    EXPECT_TRUE(f.getResult2Label().getFont().isUnderlined());
}

TEST_F(Frames, ASecondResultLabelMovesRightAsTheFirstGrows)
{
    FindComponent f(true);
    f.setSize(600, 26);
    // Taken before the first label gets its text. The bar is not resized afterwards, so
    // setFindResult1Text must itself lay the labels out again for the position to change.
    const int x = f.getResult2Label().getX();
    f.setFindResult1Text("12 matches");
    EXPECT_GT(f.getResult2Label().getX(), x);
    // The second label starts where the first one ends, counted from a left margin of 4: a first
    // label 70 wide puts it at 74.
    EXPECT_EQ(f.getResult2Label().getX(), 4 + f.getResult1Label().getWidth());
    EXPECT_EQ(f.getResult1Label().getHeight(), 22);
}

TEST_F(Frames, UserActionsBecomeMessagesToTheMasterOnceOneIsSet)
{
    FindComponent f(true);
    f.setSize(600, 26);
    // Performs one user action by name. The field's actions call the listener methods directly,
    // the labels get a press, and the buttons go through triggerClick, which only posts the click.
    // Any name not listed ends at the done button.
    auto act = [&f](const char *what) {
        const std::string w = what;
        if (w == "type")
            f.textEditorTextChanged(f.getTextEditor());
        else if (w == "return")
            f.textEditorReturnKeyPressed(f.getTextEditor());
        else if (w == "escape")
            f.textEditorEscapeKeyPressed(f.getTextEditor());
        else if (w == "label1")
            f.getResult1Label().mouseDown(click(&f.getResult1Label()));
        else if (w == "label2")
            f.getResult2Label().mouseDown(click(&f.getResult2Label()));
        else
            (w == "selectall" ? f.getSelectAllButton()
             : w == "next"    ? f.getNextButton()
             : w == "prev"    ? f.getPrevButton()
                              : f.getDoneButton())
                .triggerClick();
    };
    // Escape and the done button share one message. For the labels only the beginning "label" is
    // given, since the comparison below looks at no more than the length of this text.
    const struct {
        const char *action, *message;
    } cases[] = {
        {"type", "findtextchanged"},   {"return", "findreturnkeypressed"},
        {"escape", "finddoneclicked"}, {"selectall", "findselectallclicked"},
        {"next", "findnextclicked"},   {"prev", "findprevclicked"},
        {"done", "finddoneclicked"},   {"label1", "label"},
        {"label2", "label"},
    };
    for (const auto &c : cases)
        act(c.action);
    // triggerClick delivers its click through the message queue, so the loop has to run before the
    // log is read. Without it the log would be empty even if the buttons did send something.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_TRUE(spy_log().empty()) << "no master, no message";

    object *m = spy_master(0);
    f.setFindMaster(m);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.action);
        // Cleared for each action, so that the count of 1 below belongs to this action alone.
        spy_log().clear();
        act(c.action);
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
        // Exactly one message for each action. It is an assertion that stops the test, because the
        // next line reads the first entry.
        ASSERT_EQ(spy_log().size(), 1u);
        EXPECT_EQ(spy_log()[0].substr(0, std::string(c.message).size()), c.message);
    }
    object_free(m);
}

TEST_F(Frames, ALockedViewFindsNothingAndTheUnlockedOneSearchesItsBoxes)
{
    // Three boxes with the texts findme0 to findme2 at y 20, 60 and 100, and a fourth that must
    // not be counted.
    t_jpatcher *p = patcher();
    for (int i = 0; i < 3; ++i)
        box(p, ("@tyxclass newobj @text \"print findme" + std::to_string(i) +
                "\" @patching_rect 20 " + std::to_string(20 + 40 * i) + " 80 22")
                   .c_str());
    box(p, "@tyxclass newobj @text \"print other\" @patching_rect 200 20 80 22");
    object *v = view(p);
    tyx::view::PatcherFrameComponent *f = frame(v);
    ASSERT_NE(f, nullptr);
    f->setSize(500, 300);
    char text[] = "findme";
    object_method(v, S("executefind"), text);
    // The queued work is run even for the locked view, so a search that was merely postponed would
    // show up in the count.
    sched_flush();
    EXPECT_FALSE(f->isFindVisible()) << "a locked view opens no bar";
    EXPECT_EQ(record(v)->matchcount, 0);

    // From here on the same message with the same text is sent, so the lock is the only thing that
    // differs from the case above.
    tyx::view::patcherview_test_unlock(v);
    object_method(v, S("executefind"), text);
    EXPECT_TRUE(f->isFindVisible());
    // The view is the master of its own bar, so the bar's messages come back to it. The next and
    // previous messages are sent to the view directly below.
    EXPECT_EQ(f->getFindComponent()->getFindMaster(), v);
    EXPECT_EQ(f->getFindComponent()->getFindText(), "findme");
    EXPECT_EQ(record(v)->findshown, 1);
    // The bar, its master and its text are there at once; the results are read only after the
    // queued search has run.
    sched_flush();
    EXPECT_EQ(record(v)->matchcount, 3);
    EXPECT_EQ(f->getFindComponent()->getResult1Label().getText(), "3 matches");
    EXPECT_EQ(f->getFindComponent()->getResult2Label().getText(), "");
    EXPECT_TRUE(f->getFindComponent()->getNextButton().isEnabled());

    // One step more than there are matches: with three of them the fourth step has to come round
    // to index 0.
    std::vector<t_atom_long> seen;
    for (int i = 0; i < 4; ++i) {
        object_method(v, S("findnextclicked"));
        seen.push_back(record(v)->matchindex);
    }
    EXPECT_EQ(seen, (std::vector<t_atom_long>{0, 1, 2, 0}));
    // Minus 1 stands for no current match. Stepping back from it must give the last index, 3 - 1 =
    // 2, and not -2.
    record(v)->matchindex = -1;
    object_method(v, S("findprevclicked"));
    EXPECT_EQ(record(v)->matchindex, 2) << "previous from a fresh view: the last";

    // One match, then none.
    const struct {
        const char *text, *result;
        bool enabled;
    } cases[] = {{"findme1", "1 match", true}, {"nowhere", "0 matches", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        char t[32];
        // The message gets a writable buffer, as a string literal must not be passed as plain
        // char. The 32 bytes hold the longest text, 7 characters and the end mark, with room to
        // spare.
        std::snprintf(t, sizeof t, "%s", c.text);
        object_method(v, S("setfindtext"), t);
        // Putting the text into the field and announcing the change are two messages; the second
        // is the one the bar sends when the user types.
        object_method(v, S("findtextchanged"));
        sched_flush();
        EXPECT_EQ(f->getFindComponent()->getResult1Label().getText(), c.result);
        EXPECT_EQ(f->getFindComponent()->getNextButton().isEnabled(), c.enabled);
    }
    char *out = nullptr;
    object_method(v, S("getfindtext"), &out);
    ASSERT_NE(out, nullptr);
    EXPECT_STREQ(out, "nowhere");
    // The text handed out by "getfindtext" belongs to the caller, who has to free it.
    sysmem_freeptr(out);

    object_method(v, S("finddoneclicked"));
    EXPECT_FALSE(f->isFindVisible());
    EXPECT_EQ(record(v)->findshown, 0);
}

TEST_F(Frames, RawfindInALockedViewShowsTheBarOnlyWhenItsMasterAsks)
{
    t_jpatcher *p = patcher();
    object *v = view(p);
    ASSERT_NE(frame(v), nullptr);
    frame(v)->setSize(400, 200);
    // Without a find master there is nobody to ask, so the locked view keeps its bar hidden.
    object_method(v, S("rawfind"));
    EXPECT_FALSE(frame(v)->isFindVisible()) << "no find master";
    // The value is the spy's answer to "showfind": 0 must leave the bar hidden and 1 must show it.
    // Both rounds use the same view, so the second also starts from what the first left behind.
    for (t_atom_long answer : {0, 1}) {
        SCOPED_TRACE(answer);
        spy_log().clear();
        object *m = spy_master(answer);
        object_attr_setobj(v, S("findmaster"), m);
        // Typed, as the documentation window's find command sends it.
        atom none;
        atom_setsym(&none, S("unused"));
        // The typed call takes an argument list; the single symbol in it has no effect on the
        // outcome. The result 0 means that the message was accepted, even when no bar appears.
        EXPECT_EQ(object_method_typed(v, S("rawfind"), 1, &none, nullptr), 0);
        ASSERT_FALSE(spy_log().empty());
        EXPECT_EQ(spy_log()[0], "showfind");
        EXPECT_EQ(frame(v)->isFindVisible(), answer != 0);
        if (answer) {
            // Here the bar's master is the outside object and not the view, unlike in a view that
            // was unlocked.
            EXPECT_EQ(frame(v)->getFindComponent()->getFindMaster(), m);
            EXPECT_EQ(spy_log().back(), "find_enableselectall");
            EXPECT_EQ(frame(v)->getFindComponent()->getSelectAllButton().getParentComponent(),
                      nullptr)
                << "the master's answer 0 hides select all";
            // A bar shown in a locked view has its own mark in the record.
            EXPECT_EQ(record(v)->findshownlocked, 1);
            object_method(v, S("finddoneclicked"));
            EXPECT_FALSE(frame(v)->isFindVisible());
        }
        // The view lets go of the master before it is freed; otherwise it would hold a dead
        // pointer in the next round and at its own end.
        object_attr_setobj(v, S("findmaster"), nullptr);
        object_free(m);
    }
}

TEST_F(Frames, FindMessagesDoNothingWithoutAFrame)
{
    t_jpatcher *p = patcher();
    object *v = view(p, "viewtest_holder");
    // The view is unlocked so that the lock cannot be the reason why nothing happens; only the
    // lack of a frame is left.
    tyx::view::patcherview_test_unlock(v);
    char text[] = "x";
    char *out = nullptr;
    // A value no message should touch: if "getfindflags" wrote an answer without a frame, the 7
    // would be gone. The null in out serves the same purpose for "getfindtext".
    unsigned long flags = 7;
    for (const char *s : {"rawfind", "findtextchanged", "findnextclicked", "findprevclicked",
                          "findselectallclicked", "finddoneclicked", "findreturnkeypressed"})
        object_method(v, S(s));
    object_method(v, S("executefind"), text);
    object_method(v, S("setfindtext"), text);
    object_method(v, S("getfindtext"), &out);
    object_method(v, S("getfindflags"), &flags);
    sched_flush();
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(flags, 7u);
    EXPECT_EQ(record(v)->findshown, 0);
}

} // namespace
