// The mouse, keys and focus of a locked view without a window: which
// events reach a box, "ignoreclick", the view's interaction flag from a
// press to its release, drags in deltas, the keys reported once down and
// once up to the key boxes of every patcher, the debugger's hold, and the
// focus handed on by "nextfocus" and "prevfocus".
#include <set>
#include <string>
#include <vector>

#include "kernel/messages/msgstack_internal.h"
#include "patcher/jbox_internal.h"
#include "patcher/cords/patchcord_internal.h"
#include "patcher/cords/patcher_cords.h"
#include "patcher/patcher_hooks.h"
#include "tyx/jpatcher.h"
#include "support/console.h"
#include "tyx/jbox.h"
#include "view/box/boxcomponent.h"
#include "view_fixture.h"

using namespace viewtest;
using tyx::view::BoxComponent;
using tyx::view::PatcherComponent;

namespace {

// A box of the test's own that logs the mouse messages it hears; with
// "mousedragdelta" it takes drags in deltas.
struct taker {
    // The t_jbox comes first so that one pointer serves as the taker, as the box and as the object
    // the tests cast to t_jbox.
    t_jbox b;
    // Reached by offset through the attributes registered in taker_class, which is how the focus
    // test sets them with object_attr_setsym.
    symbol *nextfocus;
    symbol *prevfocus;
};
std::vector<std::string> &heard()
{
    // Kept in a static because the handlers are plain functions with no fixture to write to. It
    // outlives a test, so SetUp empties it, and a test that checks twice clears it in between.
    static std::vector<std::string> h;
    return h;
}
void *taker_new(symbol *s, t_atom_long argc, atom *argv)
{
    // The class is looked up by the name the box was made under. If jbox_new fails, the half-made
    // object is freed and the caller gets nullptr, so jbox_ready runs only on a box that was set
    // up.
    auto *x = static_cast<taker *>(object_alloc(class_findbyname(S("box"), s)));
    if (!x || jbox_new(&x->b, 0, argc, argv) != 0) {
        object_free(x);
        return nullptr;
    }
    jbox_ready(&x->b);
    return x;
}
void taker_free(taker *x) { jbox_free(&x->b); }
void log_point(const char *what, t_pt pt)
{
    // The casts cut fractions toward zero, so an expected string shows whole pixels even where the
    // point had a fraction.
    heard().push_back(std::string(what) + " " + std::to_string(static_cast<int>(pt.x)) + " " +
                      std::to_string(static_cast<int>(pt.y)));
}
void taker_mousedown(taker *, object *, t_pt pt, t_atom_long) { log_point("mousedown", pt); }
void taker_mousedrag(taker *, object *, t_pt pt, t_atom_long) { log_point("mousedrag", pt); }
void taker_mouseup(taker *, object *, t_pt pt, t_atom_long) { log_point("mouseup", pt); }
// Logged under a word of its own, so a test can tell a drag sent as a delta from one sent as a
// position.
void taker_mousedragdelta(taker *, object *, t_pt pt, t_atom_long) { log_point("delta", pt); }
void taker_mousewheel(taker *, object *, t_pt pt, t_atom_long, double, double)
{
    log_point("mousewheel", pt);
}

void taker_class()
{
    // SetUp calls this for every test, so the registration goes through PerStart and not straight
    // to class_new.
    static tyxtest::PerStart<bool> made;
    made.get([] {
        mclass *c = class_new("viewtest_taker", TYX_METHOD(taker_new), TYX_METHOD(taker_free),
                              sizeof(taker), nullptr, A_GIMME, 0);
        c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
        jbox_initclass(c, 0);
        class_addmethod(c, TYX_METHOD(taker_mousedown), "mousedown", A_CANT, 0);
        class_addmethod(c, TYX_METHOD(taker_mousedrag), "mousedrag", A_CANT, 0);
        class_addmethod(c, TYX_METHOD(taker_mouseup), "mouseup", A_CANT, 0);
        class_addmethod(c, TYX_METHOD(taker_mousedragdelta), "mousedragdelta", A_CANT, 0);
        class_addmethod(c, TYX_METHOD(taker_mousewheel), "mousewheel", A_CANT, 0);
        // The names given here are the ones the focus test sets by symbol; offsetof ties each to
        // its field, so the struct can grow as long as t_jbox stays first.
        class_addattr(c, attr_offset_new("nextfocus", S("symbol"), 0, nullptr, nullptr,
                                         offsetof(taker, nextfocus)));
        class_addattr(c, attr_offset_new("prevfocus", S("symbol"), 0, nullptr, nullptr,
                                         offsetof(taker, prevfocus)));
        class_register(S("box"), c);
        return true;
    });
}

// The keys the test holds down, for the view's question.
std::set<int> &held()
{
    // Stands in for the keyboard: a test inserts or erases a key code here before it sends the
    // view the matching event.
    static std::set<int> h;
    return h;
}
bool probe(int keycode) { return held().count(keycode) != 0; }

// An unchecked cast for objects known to be boxes. Null stays null, which lets the key test assert
// on the results afterwards.
t_jbox *asbox(object *o) { return reinterpret_cast<t_jbox *>(o); }

class Input : public Views {
protected:
    void SetUp() override
    {
        // The base fixture is set up first, then the class is registered, so that takerbox can
        // make boxes of it in the test body.
        Views::SetUp();
        taker_class();
        heard().clear();
        held().clear();
        // From here on the view's question whether a key is still down is answered from held(),
        // not from the real keyboard.
        PatcherComponent::setKeyDownProbe(probe);
        p = patcher("@rect 0 0 400 300");
    }
    void TearDown() override
    {
        // The key test ends with the debugger's hold on. It is dropped here, before the base
        // fixture tears down, so that it does not reach the next test.
        msg_debug_setholdsexecution(0);
        Views::TearDown();
    }
    // Without an argument the view is of the fixture's own patcher; another patcher gives a second
    // view beside it. No window sizes the component, so the size is set by hand before the bounds
    // are updated.
    PatcherComponent *show(t_jpatcher *of = nullptr)
    {
        object *v = view(of ? of : p, "viewtest_holder");
        PatcherComponent *c = component(v);
        c->setSize(400, 300);
        c->updateBounds(false);
        return c;
    }
    // The extra words follow the default ones, so an attribute given in both places appears twice,
    // the caller's last. Text beyond 255 characters would be cut off by snprintf.
    object *takerbox(const char *more = "")
    {
        char words[256];
        std::snprintf(words, sizeof words, "@tyxclass viewtest_taker @patching_rect 40 40 60 40 %s",
                      more);
        return box(p, words);
    }
    // A mouse event at a point of the component.
    static juce::MouseEvent at(juce::Component *c, juce::Point<float> pt,
                               juce::ModifierKeys mods = {})
    {
        juce::MouseInputSource src = juce::Desktop::getInstance().getMainMouseSource();
        juce::Time now = juce::Time::getCurrentTime();
        // The press position handed over is the event's own point, and the press time is now, so
        // the event itself shows no drag distance. A view that reports deltas must have remembered
        // the press from mouseDown.
        return juce::MouseEvent(src, pt, mods, 0, 0, 0, 0, 0, c, c, now, pt, now, 1, false);
    }
    // What the key boxes printed since the last look.
    static std::vector<std::string> printed()
    {
        // Taking the rows also removes them, so each call shows what came since the one before. A
        // call whose result is dropped just clears the console.
        std::vector<std::string> out;
        for (const ConsoleRow &r : console_takerows())
            out.push_back(r.name + ": " + r.text);
        return out;
    }
    t_jpatcher *p = nullptr;
};

TEST_F(Input, APressReachesTheBoxUnlessItIgnoresClicksAndInteractionLastsToItsRelease)
{
    object *a = takerbox();
    PatcherComponent *pc = show();
    object *v = pc->getPatcherView();
    BoxComponent *c = pc->boxComponentFromBox(a);
    // The expected log shows the component's origin 3 pixels left of and above the box: 13, 13
    // here is heard as 10, 10, and 15, 14 as 12, 11.
    c->mouseDown(at(c, {13, 13}));
    EXPECT_EQ(object_attr_getchar(v, S("unlockedinteraction")), 1);
    c->mouseDrag(at(c, {15, 14}));
    c->mouseWheelMove(at(c, {15, 14}), {});
    c->mouseUp(at(c, {15, 14}));
    EXPECT_EQ(object_attr_getchar(v, S("unlockedinteraction")), 0);
    EXPECT_EQ(heard(), (std::vector<std::string>{"mousedown 10 10", "mousedrag 12 11",
                                                 "mousewheel 12 11", "mouseup 12 11"}));

    heard().clear();
    // With the press refused, the drag and release that follow must be dropped too, and neither
    // the interaction flag nor the mouse-down state may be left set.
    jbox_set_ignoreclick(reinterpret_cast<t_jbox *>(a), 1);
    c->mouseDown(at(c, {13, 13}));
    EXPECT_EQ(object_attr_getchar(v, S("unlockedinteraction")), 0);
    c->mouseDrag(at(c, {20, 20}));
    c->mouseUp(at(c, {20, 20}));
    // The streamed front() is evaluated only when the check fails, that is when the log has an
    // entry; on an empty vector it would be undefined.
    EXPECT_TRUE(heard().empty()) << heard().front();
    EXPECT_FALSE(pc->getMouseIsDown());
}

TEST_F(Input, ADragInDeltasSendsWholeMovesOnlyAndTheReleaseAtThePress)
{
    object *a = takerbox();
    reinterpret_cast<t_jbox *>(a)->b_mousedragdelta = 1;
    PatcherComponent *pc = show();
    BoxComponent *c = pc->boxComponentFromBox(a);
    c->mouseDown(at(c, {13, 13}));
    c->mouseDrag(at(c, {13.4f, 13.3f})); // less than a pixel: no delta
    // The move is 16 - 13 = 3 and 11 - 13 = -2. The skipped 0.4 is not lost: counted from 13.4 the
    // step would be 2.6 and log as 2.
    c->mouseDrag(at(c, {16, 11}));
    // Released far away at 30, 30, yet the box hears 10, 10, the point of the press, and gets no
    // further delta.
    c->mouseUp(at(c, {30, 30}));
    EXPECT_EQ(heard(),
              (std::vector<std::string>{"mousedown 10 10", "delta 3 -2", "mouseup 10 10"}));
}

TEST_F(Input, AKeyIsReportedOnceDownHoweverItRepeatsAndOnceUpInAnyView)
{
    t_jbox *key = asbox(box(p, "@tyxclass newobj @text key @patching_rect 10 10 40 22"));
    // The argument of print becomes the name of the console row, so a key code sent by the key box
    // reads "down: 97".
    t_jbox *down =
        asbox(box(p, "@tyxclass newobj @text \"print down\" @patching_rect 10 50 60 22"));
    t_jbox *keyup = asbox(box(p, "@tyxclass newobj @text keyup @patching_rect 100 10 40 22"));
    t_jbox *up = asbox(box(p, "@tyxclass newobj @text \"print up\" @patching_rect 100 50 60 22"));
    ASSERT_TRUE(key && down && keyup && up);
    jpatcher_connectobj(p, key, 0, down, 0, 0, 0, 0);
    jpatcher_connectobj(p, keyup, 0, up, 0, 0, 0, 0);
    PatcherComponent *first = show();
    // This patcher has no key boxes, so whatever its view reports can show up only through the
    // boxes of the first patcher.
    PatcherComponent *second = show(patcher("@rect 0 0 200 100"));
    printed();

    juce::KeyPress a('a', {}, 'a');
    // The key goes into held() before the press is sent, since a view that finds a key no longer
    // held reports it up.
    held().insert('a');
    first->keyPressed(a);
    first->keyPressed(a); // the toolkit's repeat
    first->keyStateChanged(true);
    EXPECT_EQ(printed(), std::vector<std::string>{"down: 97"});
    EXPECT_EQ(PatcherComponent::getNumKeysDown(), 1);

    // Released after the focus went to the other view: that view reports it.
    held().erase('a');
    // The second view reports the release; the first then finds nothing left to report, so a
    // single "up" is printed.
    second->keyStateChanged(false);
    first->keyStateChanged(false);
    EXPECT_EQ(printed(), std::vector<std::string>{"up: 97"});
    EXPECT_EQ(PatcherComponent::getNumKeysDown(), 0);

    // A key released while no view looked is reported at the next press.
    held().insert('b');
    first->keyPressed(juce::KeyPress('b', {}, 'b'));
    held().erase('b');
    // The press of c makes the view look again: b (98) is no longer held, so its "up" comes before
    // the "down" of c (99).
    held().insert('c');
    first->keyPressed(juce::KeyPress('c', {}, 'c'));
    EXPECT_EQ(printed(), (std::vector<std::string>{"down: 98", "up: 98", "down: 99"}));

    // While the debugger holds execution the key boxes hear nothing.
    held().clear();
    // Lets c be reported up and throws that row away, so the count is back at 0 before the hold is
    // tried.
    first->keyStateChanged(false);
    printed();
    msg_debug_setholdsexecution(1);
    held().insert('d');
    first->keyPressed(juce::KeyPress('d', {}, 'd'));
    EXPECT_TRUE(printed().empty());
    // A key pressed during the hold is not counted either, so no key-up is owed for it later.
    EXPECT_EQ(PatcherComponent::getNumKeysDown(), 0);
}

TEST_F(Input, TheScrollingKeysScrollAndStillReachTheKeyBoxesWithTheButtonHeldOnABox)
{
    object *a = takerbox("@patching_rect 40 40 60 40");
    // Lies far below the 300 pixel high view, which gives the scroll bar somewhere to go.
    box(p, "@tyxclass viewtest_taker @patching_rect 1500 1500 20 20");
    box(p, "@tyxclass newobj @text key @patching_rect 10 10 40 22");
    PatcherComponent *pc = show();
    BoxComponent *c = pc->boxComponentFromBox(a);
    // The button stays down on the box until the end of the test, so the key arrives in the middle
    // of a mouse interaction.
    c->mouseDown(at(c, {13, 13}));
    held().insert(juce::KeyPress::downKey);
    // The bar moves at once; the view follows it on the message loop.
    double before = pc->getViewport()->getVerticalScrollBar().getCurrentRangeStart();
    EXPECT_TRUE(pc->keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_GT(pc->getViewport()->getVerticalScrollBar().getCurrentRangeStart(), before);
    // Scrolling used the key, as the true result above shows, but it is still counted as down like
    // any other.
    EXPECT_EQ(PatcherComponent::getNumKeysDown(), 1);
    c->mouseUp(at(c, {13, 13}));
}

// "nextfocus" and "prevfocus" by scripting name or id; a name of nothing,
// or a box that takes no focus, hands the focus to the patcher component.
TEST_F(Input, FocusGoesToTheBoxNextfocusNamesElseToThePatcherComponent)
{
    object *from = takerbox("@patching_rect 10 10 40 20");
    object *named = box(p, "@tyxclass newobj @text \"t b\" @varname there @patching_rect 10 100 "
                           "40 20");
    object *plain = box(p, "@tyxclass newobj @text \"t b\" @patching_rect 100 100 40 20");
    PatcherComponent *pc = show();
    std::unique_ptr<juce::ComponentTraverser> t = pc->createKeyboardFocusTraverser();
    BoxComponent *start = pc->boxComponentFromBox(from);
    // Set on this box alone, so the plain box below differs from it in taking no focus.
    pc->boxComponentFromBox(named)->setWantsKeyboardFocus(true);
    // The plain box has no scripting name, so it is named by its id. The id is found, and the
    // focus falls back to the patcher component because the box does not want it.
    symbol *plainid = reinterpret_cast<t_jbox *>(plain)->b_id;
    struct row {
        const char *attr;
        symbol *value;
        juce::Component *expect;
    } rows[] = {
        {"nextfocus", S("there"), pc->boxComponentFromBox(named)},
        {"prevfocus", S("there"), pc->boxComponentFromBox(named)},
        {"nextfocus", S("nowhere"), pc},
        {"nextfocus", plainid, pc}, // takes no focus
        {"nextfocus", S(""), pc},
    };
    for (const row &r : rows) {
        // Both attributes are reset before each row, so a target left by an earlier row cannot
        // answer for the one under test.
        object_attr_setsym(from, S("nextfocus"), S(""));
        object_attr_setsym(from, S("prevfocus"), S(""));
        object_attr_setsym(from, S(r.attr), r.value);
        // The attribute decides the direction asked of the traverser: nextfocus for the next
        // component, prevfocus for the previous one.
        juce::Component *got = std::string(r.attr) == "nextfocus" ? t->getNextComponent(start)
                                                                  : t->getPreviousComponent(start);
        EXPECT_EQ(got, r.expect) << r.attr << " " << r.value->s_name;
    }
    EXPECT_EQ(t->getDefaultComponent(pc), nullptr);
}

// The mouse over empty canvas: near a cord, then near nothing.
TEST_F(Input, TheMouseOverTheCanvasIsNearTheCordUnderItAndNothingElsewhere)
{
    t_jbox *o1 = asbox(box(p, "@tyxclass newobj @text \"t b\" @patching_rect 100 100 40 20"));
    t_jbox *o2 = asbox(box(p, "@tyxclass newobj @text \"t b\" @patching_rect 100 200 40 20"));
    // The boxes share their left edge, with the first ending at 120 and the second starting at
    // 200, so 40 below the cord's start is about halfway down the gap.
    jpatcher_connectobj(p, o1, 0, o2, 0, 0, 0, 0);
    PatcherComponent *pc = show();
    object *cord = jpatcher_get_firstline(reinterpret_cast<object *>(p));
    ASSERT_NE(cord, nullptr);
    double sx = 0, sy = 0;
    jpatchline_getstartpoint(reinterpret_cast<t_jpatchline *>(cord), &sx, &sy);
    juce::Point<int> on = pc->canvasToContent({sx, sy + 40});
    juce::Component *content = pc->getPatcherContentComponent();
    // The point is in the content's coordinates, so the event is built on the content and then
    // converted to the patcher component that handles it.
    pc->mouseMove(at(content, on.toFloat()).getEventRelativeTo(pc));
    EXPECT_EQ(pc->getMouseNearPlace(), tyx::view::HitLine);
    EXPECT_EQ(pc->getMouseNearLine(), pc->PatchlineComponentFromPatchline(cord));
    EXPECT_EQ(pc->getMouseNearIndex(), 0);
    // 30 to the right at the same height is still between the two boxes, so neither the cord nor a
    // box is near.
    juce::Point<int> off = pc->canvasToContent({sx + 30, sy + 40});
    pc->mouseMove(at(content, off.toFloat()).getEventRelativeTo(pc));
    EXPECT_EQ(pc->getMouseNearPlace(), tyx::view::HitNothing);
    EXPECT_EQ(pc->getMouseNearLine(), nullptr);
}

// Unlocked (the tests' hook): a press goes to the view's editing, not to
// the box, unless Command is held; a move is the view's too.
TEST_F(Input, UnlockedAPressIsTheViewsUnlessCommandIsHeld)
{
    object *a = takerbox();
    PatcherComponent *pc = show();
    object *v = pc->getPatcherView();
    tyx::view::patcherview_test_unlock(v);
    BoxComponent *c = pc->boxComponentFromBox(a);
    // All three events go without Command, and the box's log and the interaction flag must both
    // stay untouched.
    c->mouseDown(at(c, {13, 13}));
    c->mouseDrag(at(c, {15, 15}));
    c->mouseUp(at(c, {15, 15}));
    EXPECT_TRUE(heard().empty()) << heard().front();
    EXPECT_EQ(object_attr_getchar(v, S("unlockedinteraction")), 0);
    juce::ModifierKeys command(juce::ModifierKeys::commandModifier);
    // The same gesture with Command reaches the box as in a locked view: 15, 15 is heard as 12,
    // 12, and the flag lasts from press to release.
    c->mouseDown(at(c, {13, 13}, command));
    EXPECT_EQ(object_attr_getchar(v, S("unlockedinteraction")), 1);
    c->mouseDrag(at(c, {15, 15}, command));
    c->mouseUp(at(c, {15, 15}, command));
    EXPECT_EQ(object_attr_getchar(v, S("unlockedinteraction")), 0);
    EXPECT_EQ(heard(),
              (std::vector<std::string>{"mousedown 10 10", "mousedrag 12 12", "mouseup 12 12"}));
}

std::vector<std::string> &hinted()
{
    // A static log again, because the hint hook takes a plain function.
    static std::vector<std::string> h;
    return h;
}
void hint(t_atom_long, const char *headline, const char *text)
{
    hinted().push_back(std::string(headline) + ": " + text);
}

// Command and Shift held on an embedded patcher box that allows it in a
// locked view: the dragging hand, the offset moved with the hint of it,
// the arrow again at the release.
TEST_F(Input, AnEmbeddedPatcherDragScrollsWithTheDraggingHandAndTheOffsetsInTheHint)
{
    object *b = box(p, "@tyxclass bpatcher @embed 1 @lockeddragscroll 1 @patching_rect 40 40 "
                       "120 80");
    ASSERT_NE(b, nullptr);
    PatcherComponent *pc = show();
    BoxComponent *c = pc->boxComponentFromBox(b);
    ASSERT_NE(c, nullptr);
    hinted().clear();
    // The hook returns the function it replaces, which is put back once the gesture is over so
    // that later hints do not land in this log.
    auto was = tyx::patcher::set_clue_text(hint);
    // This local hides the held() key set for the rest of the test.
    juce::ModifierKeys held(juce::ModifierKeys::commandModifier |
                            juce::ModifierKeys::shiftModifier);
    c->mouseDown(at(c, {13, 13}, held));
    EXPECT_EQ(c->getMouseCursor(), juce::MouseCursor::DraggingHandCursor);
    // The offset follows the distance from the press: 20 - 13 = 7 and 17 - 13 = 4. The release at
    // the same point adds no second hint.
    c->mouseDrag(at(c, {20, 17}, held));
    c->mouseUp(at(c, {20, 17}, held));
    tyx::patcher::set_clue_text(was);
    double offset[2] = {0, 0};
    object_attr_getdouble_array(b, S("offset"), 2, offset);
    EXPECT_EQ(offset[0], 7);
    EXPECT_EQ(offset[1], 4);
    EXPECT_EQ(hinted(), std::vector<std::string>{"Move bpatcher Contents: X Offset 7, Y Offset 4"});
    EXPECT_EQ(c->getMouseCursor(), juce::MouseCursor::NormalCursor);
}

} // namespace
