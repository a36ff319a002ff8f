// Overlays on a private X server: "tinge" scrolls an off-screen box into
// view and lays the green highlight over it, gone at the twelfth tick of
// the hand-driven clock; the signal probe's bubble over a signal cord with
// its text and meter, and every way a probe ends; a hint-tracking box's tip
// that follows the pointer, in a locked view only.
#include <cstdio>

#include "display_fixture.h"
#include "overlay_fixture.h"
#include "tyx/jpatcher.h"
#include "tyx/preferences.h"
#include "view/box/boxcomponent.h"
#include "view/clue_internal.h"
#include "view/overlay/assistance.h"
#include "view/overlay/bubble.h"
#include "view/overlay/listeners.h"
#include "view/overlay/patcheroverlays.h"
#include "view/overlay/tinge.h"
#include "view/overlay/trackingtooltip.h"

using namespace viewtest;
using namespace tyx::view;

namespace {

class OverlaysOnDisplay : public ViewsOnDisplay, public OverlayParts {
protected:
    void SetUp() override
    {
        ViewsOnDisplay::SetUp();
        if (x.display.empty())
            return;
        start(this, patcher("@rect 60 80 300 200 @bgcolor 1. 1. 1. 1."));
    }
    // With no display, stop() is called although start() never was, so it has to accept that.
    void TearDown() override
    {
        stop();
        ViewsOnDisplay::TearDown();
    }
    // Sets v and pc, which the other helpers use unchecked. The boxes are made before this is
    // called, and the pause gives the window time to come up.
    PatcherComponent *open()
    {
        v = view(p);
        object_method(v, S("vis"));
        settle(30);
        pc = component(v);
        return pc;
    }
    // The colour the window shows at a canvas point.
    uint32_t at_canvas(double cx, double cy)
    {
        // Maps the canvas point to content coordinates and then to those of the window's top
        // component, which index the grabbed image.
        tyxtest::ximage im;
        juce::Point<int> centre;
        // A failed grab yields a value that matches none of the colours the tests expect, so it
        // fails the check rather than passing for white. The centre is filled in by the grab but
        // not needed here.
        if (!grab_around(pc, &im, &centre))
            return 0xdeadbeef;
        juce::Point<int> c = pc->canvasToContent({cx, cy});
        juce::Point<int> w =
            pc->getPeer()->getComponent().getLocalPoint(pc->getPatcherContentComponent(), c);
        return im.at(w.x, w.y);
    }
    // Finds the built-in listener by its type. The view's overlays own it, so the pointer is good
    // only as long as the view; null means that it is not in the list.
    SignalProbePatcherComponentListener *probeListener()
    {
        for (PatcherComponentListener *l : pc->getOverlays().getListeners())
            if (auto *s = dynamic_cast<SignalProbePatcherComponentListener *>(l))
                return s;
        return nullptr;
    }
    static atom fl(double f)
    {
        atom a;
        atom_setfloat(&a, f);
        return a;
    }
    object *v = nullptr;
    PatcherComponent *pc = nullptr;
};

TEST_F(OverlaysOnDisplay, TingeScrollsAnOffScreenBoxInAndLaysAGreenHighlightGoneAtTheTwelfthTick)
{
    object *b = sig(600, 450, 40, 20);
    open();
    ASSERT_NE(pc->getPeer(), nullptr);
    // Both corners are converted, not just one, so the area is in the same content coordinates as
    // the viewport's.
    juce::Rectangle<int> boxarea(pc->canvasToContent({600, 450}), pc->canvasToContent({640, 470}));
    EXPECT_FALSE(pc->getViewport()->getViewArea().contains(boxarea)) << "off-screen at first";
    atom a;
    atom_setobj(&a, b);
    object_method(v, S("tinge"), t_atom_long(1), &a, t_atom_long(1), t_atom_long(1),
                  t_atom_long(0));
    settle(60); // the view glides there
    EXPECT_TRUE(pc->getViewport()->getViewArea().contains(boxarea)) << "scrolled in";
    // The highlight's rim beside the box: white under green at half strength.
    uint32_t rim = at_canvas(598, 460);
    EXPECT_NEAR(int((rim >> 8) & 0xff), 255, 3) << std::hex << rim;
    // Half white and half the tinge's 183 gives 219. Red is read without a mask, so it relies on
    // the image's top byte being zero, as does the comparison with 0xffffffu at the end.
    EXPECT_NEAR(int(rim >> 16), (255 + 183) / 2, 3) << std::hex << rim;
    EXPECT_NEAR(int(rim & 0xff), (255 + 83) / 2, 3) << std::hex << rim;
    // The tinge was not held, so its time runs from the call: the eleventh tick falls at 2000 ms
    // and the twelfth at 2100.
    advance(2099);
    settle(5);
    EXPECT_EQ(pc->getToolsLayer()->getNumChildComponents(), 1);
    advance(1);
    settle(10);
    EXPECT_EQ(pc->getToolsLayer()->getNumChildComponents(), 0);
    EXPECT_EQ(at_canvas(598, 460), 0xffffffu) << "gone, 2.1 s on";
}

TEST_F(OverlaysOnDisplay, HoveringASignalCordShowsItsValueAndMeterInABubbleWhileProbing)
{
    object *src = sig(20, 20), *dst = sig(20, 120);
    object *c = cord(src, dst);
    ASSERT_NE(c, nullptr);
    open();
    SignalProbePatcherComponentListener *probe_l = probeListener();
    ASSERT_NE(probe_l, nullptr);
    PatcherOverlays &o = pc->getOverlays();
    // The preference outlives the test, so it is switched off again at the end.
    preferences_setchar("probeenable", 1);
    // The answer is what the probed cord's source gives for its value; each test sets it before
    // the mouse gets near.
    probe().answer = {fl(0.5)};
    o.setMouseNearLine(c);
    SignalBubbleMessageComponent *bubble = probe_l->getBubble();
    ASSERT_NE(bubble, nullptr);
    EXPECT_TRUE(bubble->isOnDesktop());
    EXPECT_EQ(bubble->getText(), "0.5000");
    EXPECT_TRUE(probe_l->isTicking());
    // The second "probevalue" follows only when the first brought a value. With an empty answer
    // the log reads "startprobe", "probevalue", "endprobe" instead, as the next test shows.
    EXPECT_EQ(probe().log, (std::vector<std::string>{"startprobe", "probevalue", "probevalue"}));
    advance(250);
    settle(10);
    EXPECT_TRUE(bubble->isShowing());
    EXPECT_EQ(bubble->getOpacity(), 1.0);

    // Two floats: the text of the first, every third tick, and the meter of
    // the second, every tick; full scale lights the clip too.
    probe().answer = {fl(0.25), fl(1.0)};
    // One tick is enough for the meter, but the text changes on every third, so it is read only
    // after 300 ms in all.
    advance(100);
    EXPECT_EQ(bubble->getMeterValue(), 1.0);
    advance(200);
    EXPECT_EQ(bubble->getText(), "0.2500");
    settle(5);
    tyxtest::ximage im;
    // The bubble is on the desktop with a window of its own, so it is grabbed by its own handle
    // and not through the patcher's window.
    ASSERT_TRUE(
        grab->grab(reinterpret_cast<unsigned long>(bubble->getPeer()->getNativeHandle()), &im));
    auto segments = signal_meter_segments(1.0, bubble->getContentRect().getWidth(), 15);
    ASSERT_EQ(segments.size(), 13u);
    // The segments are placed relative to the content rectangle, so its position is added to reach
    // the window's pixels.
    juce::Point<int> first = bubble->getContentRect().getPosition() + segments[0].rect.getCentre();
    // Only the green channel is compared: 0x99 is the 153 of the meter's green.
    EXPECT_EQ(im.at(first.x, first.y) & 0x00ff00u, 0x009900u)
        << std::hex << im.at(first.x, first.y);

    // Leaving the cord ends the probe and fades the bubble out.
    juce::Component::SafePointer<SignalBubbleMessageComponent> going(bubble);
    // Taken while the bubble is still there. The plain pointer must not be used after the fade,
    // whereas this one turns null.
    probe().log.clear();
    o.setMouseNearLine(nullptr);
    EXPECT_EQ(probe().log, (std::vector<std::string>{"endprobe"}));
    EXPECT_FALSE(probe_l->isTicking());
    // The probe ends at once, but the bubble outlives it until its fade is done.
    EXPECT_NE(going.getComponent(), nullptr);
    advance(300);
    EXPECT_EQ(going.getComponent(), nullptr);
    preferences_setchar("probeenable", 0);
}

TEST_F(OverlaysOnDisplay, AProbeShowsNothingWithoutProbingOrAValueAndEndsWhateverWayItStops)
{
    object *src = sig(20, 20), *dst = sig(20, 120);
    object *c = cord(src, dst);
    ASSERT_NE(c, nullptr);
    open();
    SignalProbePatcherComponentListener *probe_l = probeListener();
    PatcherOverlays &o = pc->getOverlays();

    // Probing off: the cord hears nothing.
    preferences_setchar("probeenable", 0);
    probe().answer = {fl(0.5)};
    // The mouse comes and goes with probing off, and neither a start nor an end may reach the log.
    o.setMouseNearLine(c);
    o.setMouseNearLine(nullptr);
    EXPECT_TRUE(probe().log.empty());

    // No value: no bubble, no timer, and the probe started is ended.
    preferences_setchar("probeenable", 1);
    probe().answer = {};
    o.setMouseNearLine(c);
    EXPECT_EQ(probe_l->getBubble(), nullptr);
    EXPECT_FALSE(probe_l->isTicking());
    // The start is matched by an end even though no bubble came up, so the source is not left
    // being probed.
    EXPECT_EQ(probe().log, (std::vector<std::string>{"startprobe", "probevalue", "endprobe"}));
    o.setMouseNearLine(nullptr);

    // A symbol shows as its text.
    atom word;
    atom_setsym(&word, S("overload"));
    probe().answer = {word};
    o.setMouseNearLine(c);
    ASSERT_NE(probe_l->getBubble(), nullptr);
    EXPECT_EQ(probe_l->getBubble()->getText(), "overload");
    // A symbol has no level, so the meter stays at zero while the text still shows.
    EXPECT_EQ(probe_l->getBubble()->getMeterValue(), 0.0);

    // The probed cord freed: the probe ends, the bubble fades out.
    juce::Component::SafePointer<SignalBubbleMessageComponent> going(probe_l->getBubble());
    probe().log.clear();
    object_free(c);
    sched_flush();
    EXPECT_EQ(probe().log, (std::vector<std::string>{"endprobe"}));
    // The listener lets go of the bubble straight away. The component itself goes only when its
    // fade has run, which the SafePointer shows 300 ms later.
    EXPECT_EQ(probe_l->getBubble(), nullptr);
    EXPECT_FALSE(probe_l->isTicking());
    advance(300);
    EXPECT_EQ(going.getComponent(), nullptr);
    preferences_setchar("probeenable", 0);
}

// A box listener: what it hears of the boxes.
struct heard_listener {
    // The object header has to be the first member, because the listener is allocated and passed
    // around as a plain object.
    object ob;
};
// The handlers are plain functions with no test to refer to, so they share this log. It lasts for
// the whole run, so the test that uses it clears it.
std::vector<std::string> &heard()
{
    static std::vector<std::string> h;
    return h;
}
void heard_enter(heard_listener *, object *) { heard().push_back("boxmouseenter"); }
void heard_move(heard_listener *, object *) { heard().push_back("boxmousemove"); }
void heard_leave(heard_listener *, object *) { heard().push_back("boxmouseleave"); }
mclass *heard_class()
{
    // The class is made on first use and then kept by the holder, so later calls get the same one
    // and do not register it again.
    static tyxtest::PerStart<mclass *> made;
    return made.get([] {
        mclass *c =
            class_new("viewtest_heard", nullptr, nullptr, sizeof(heard_listener), nullptr, 0);
        // A_CANT marks a method that takes raw C arguments, here the box's pointer, and is not
        // reachable by a typed message.
        class_addmethod(c, TYX_METHOD(heard_enter), "boxmouseenter", A_CANT, 0);
        class_addmethod(c, TYX_METHOD(heard_move), "boxmousemove", A_CANT, 0);
        class_addmethod(c, TYX_METHOD(heard_leave), "boxmouseleave", A_CANT, 0);
        class_register(S("nobox"), c);
        return c;
    });
}

// Makes an event to hand straight to a component's mouse methods. The position is relative to that
// component, and the real pointer stays where it is. There are no modifiers, and the event counts
// as one click without a drag.
juce::MouseEvent event_on(juce::Component *c, juce::Point<float> at)
{
    juce::MouseInputSource src = juce::Desktop::getInstance().getMainMouseSource();
    juce::Time now = juce::Time::getCurrentTime();
    return juce::MouseEvent(src, at, {}, 0, 0, 0, 0, 0, c, c, now, at, now, 1, false);
}

TEST_F(OverlaysOnDisplay, AHintTrackingBoxTracksItsTipInALockedViewOnlyAndTellsTheBoxListeners)
{
    object *b = sig(20, 20, 60, 30, "@hint \"level 3\" @hinttrack 1");
    object *plain = sig(200, 20, 60, 30, "@hint plain");
    open();
    auto *listener = static_cast<object *>(object_alloc(heard_class()));
    jpatcher_addboxlistener(&p->ob, listener);
    BoxComponent *c = pc->boxComponentFromBox(b);
    BoxComponent *other = pc->boxComponentFromBox(plain);
    ASSERT_TRUE(c && other);
    EXPECT_EQ(c->getTooltip(), "level 3");
    TrackingTooltipWindow *w = TrackingTooltipWindow::get();
    ASSERT_NE(w, nullptr) << "made with the views' toolkit";
    // With the window's own timer stopped, only the box's events can start, move or end the tip.
    w->setTicking(false);

    // The box's events as the toolkit gives them, the pointer kept away.
    juce::Desktop::setMousePosition({5, 5});
    settle(3);
    c->mouseEnter(event_on(c, {10, 10}));
    EXPECT_TRUE(w->isTracking());
    c->mouseMove(event_on(c, {12, 10}));
    EXPECT_TRUE(w->isTipShowing()) << "shown at once";
    c->mouseExit(event_on(c, {70, 10}));
    EXPECT_FALSE(w->isTracking());
    EXPECT_FALSE(w->isTipShowing());
    // The listeners hear one message for each event, in order. Later events add to the same log,
    // so this is the place to compare it.
    EXPECT_EQ(heard(),
              (std::vector<std::string>{"boxmouseenter", "boxmousemove", "boxmouseleave"}));

    // The pointer itself moving over the box: the tip goes with it.
    juce::Point<int> corner = c->localPointToGlobal(juce::Point<int>(0, 0));
    // The tip is placed by the real pointer, so here the pointer has to move as well; the event
    // alone would leave the tip where it was.
    juce::Desktop::setMousePosition(corner + juce::Point<int>(12, 10));
    settle(5);
    c->mouseMove(event_on(c, {12, 10}));
    ASSERT_TRUE(w->isTipShowing());
    const juce::Point<int> there = w->getScreenPosition();
    juce::Desktop::setMousePosition(corner + juce::Point<int>(52, 25));
    settle(5);
    c->mouseMove(event_on(c, {52, 25}));
    EXPECT_TRUE(w->isTracking());
    // Only the difference counts, 52 - 12 = 40 and 25 - 10 = 15, so the tip's own offset from the
    // pointer plays no part.
    EXPECT_EQ(w->getScreenPosition() - there, juce::Point<int>(40, 15)) << "it follows the pointer";
    juce::Desktop::setMousePosition({5, 5});
    settle(5);
    c->mouseExit(event_on(c, {70, 10}));
    EXPECT_FALSE(w->isTracking());

    // A move over a box that does not track ends tracking.
    patcherview_start_tooltip_tracking();
    // This box has a hint but no hinttrack, so its move has to end the tracking begun by hand
    // above.
    other->mouseMove(event_on(other, {5, 5}));
    EXPECT_FALSE(w->isTracking());

    // Unlocked, a box has no tip and never starts tracking.
    patcherview_test_unlock(v);
    EXPECT_EQ(c->getTooltip(), "");
    c->mouseEnter(event_on(c, {10, 10}));
    EXPECT_FALSE(w->isTracking());
    // Taken off the patcher before it is freed, so the patcher is not left with a pointer to a
    // freed object.
    jpatcher_removeboxlistener(&p->ob, listener);
    object_free(listener);
    heard().clear();
}

// The clue writer is a plain function without a context argument, so what it hears goes into this
// shared list.
std::vector<std::string> &assist_clues()
{
    static std::vector<std::string> c;
    return c;
}
// Headline and text are joined with a bar, so a cleared clue, with both parts empty, is recorded
// as "|".
void assist_clue(t_atom_long, const char *headline, const char *text)
{
    assist_clues().push_back(std::string(headline) + "|" + text);
}

TEST_F(OverlaysOnDisplay, APortNearTheMouseShowsItsHelpInABubbleUntilTheMouseLeavesIt)
{
    object *b = sig(40, 40, 60, 20);
    open();
    patcherview_test_unlock(v);
    AssistancePatcherComponentListener *help = nullptr;
    for (PatcherComponentListener *l : pc->getOverlays().getListeners())
        if (auto *a = dynamic_cast<AssistancePatcherComponentListener *>(l))
            help = a;
    ASSERT_NE(help, nullptr);
    auto *box = reinterpret_cast<t_jbox *>(b);
    PatcherOverlays &o = pc->getOverlays();
    preferences_setchar("assistance", 1);

    // The arguments are the box, the port's index and whether it is an outlet. A null box with
    // index -1 means that no port is near.
    o.setMouseNearPort(box, 0, true);
    ASSERT_NE(help->getAssistance(), nullptr);
    EXPECT_TRUE(help->getAssistance()->getText().contains("signal out"));
    MyBubbleMessageComponent *bubble = help->getAssistance()->getBubble();
    ASSERT_NE(bubble, nullptr);
    EXPECT_TRUE(bubble->isOnDesktop());
    advance(200);
    settle(5);
    EXPECT_TRUE(bubble->isShowing());
    EXPECT_EQ(bubble->getOpacity(), 1.0);
    // The arrow's tip at the outlet, on screen.
    t_rect port = {0, 0, 0, 0};
    double corner = 0;
    jbox_ioplacement(box, v, 0, &port, &corner, 1);
    // The port's rectangle is relative to the box, so the box's own 40, 40 is added. Half the
    // width and height lead to the port's centre.
    juce::Point<int> tip = pc->getPatcherContentComponent()->localPointToGlobal(
        pc->canvasToContent({40 + port.x + port.width / 2, 40 + port.y + port.height / 2}));
    EXPECT_TRUE(bubble->getScreenBounds().contains(tip)) << "the circle round the port";

    // To the inlet: the outlet's help goes, the inlet's comes.
    juce::Component::SafePointer<MyBubbleMessageComponent> going(bubble);
    o.setMouseNearPort(box, 0, false);
    // The help is not reused: a new one is there at once for the inlet, while the outlet's bubble
    // is still fading.
    ASSERT_NE(help->getAssistance(), nullptr);
    EXPECT_TRUE(help->getAssistance()->getText().contains("signal in"));
    advance(300);
    EXPECT_EQ(going.getComponent(), nullptr) << "faded out";

    // Without the bubbles, the hint window tells it; leaving clears it.
    o.setMouseNearPort(nullptr, -1, false);
    EXPECT_EQ(help->getAssistance(), nullptr);
    preferences_setchar("assistance", 0);
    // The former writer is kept and put back before the assertions, because a failing ASSERT
    // returns at once and would leave the test's writer installed.
    tyx::view::clue_writer_fn was = set_clue_writer(assist_clue);
    o.setMouseNearPort(box, 0, true);
    o.setMouseNearPort(nullptr, -1, false);
    set_clue_writer(was);
    ASSERT_EQ(assist_clues().size(), 2u);
    // Finding the text at position 0 with rfind means that the clue starts with it: the headline
    // is the box's class name.
    EXPECT_EQ(assist_clues()[0].rfind("viewtest_sig|", 0), 0u) << assist_clues()[0];
    EXPECT_NE(assist_clues()[0].find("signal out"), std::string::npos);
    EXPECT_EQ(assist_clues()[1], "|");
    // The bubbles are on again, so the null below comes from the presentation and not from this
    // setting.
    preferences_setchar("assistance", 1);
    advance(300);

    // A presentation shows no port help.
    object_attr_setchar(v, S("presentation"), 1);
    o.setMouseNearPort(box, 0, true);
    EXPECT_EQ(help->getAssistance(), nullptr);
    o.setMouseNearPort(nullptr, -1, false);
}

} // namespace
