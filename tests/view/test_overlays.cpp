// What shows over the patch, on the overlays' hand-driven clock: the tinge
// the view's "tinge" lays over boxes and its fade, the palette target's
// pulse, the bubbles' placement, fades and meter, the listener list, and
// the tooltip window's tracking as the boxes drive it.
#include <cstdio>

#include "overlay_fixture.h"
#include "patcher/jpatcher_internal.h"
#include "tyx/jpatcher.h"
#include "view/box/boxcomponent.h"
#include "view/overlay/bubble.h"
#include "view/overlay/listeners.h"
#include "view/overlay/patcheroverlays.h"
#include "view/overlay/tinge.h"
#include "view/overlay/trackingtooltip.h"

using namespace viewtest;
using namespace tyx::view;

namespace {

// The fixture for tests without a display: Views supplies patchers, boxes and views, OverlayParts
// the clock that advance() moves. The overlay parts start after Views is up and stop before it
// goes down.
class Overlays : public Views, public OverlayParts {
protected:
    void SetUp() override
    {
        Views::SetUp();
        start(this, patcher("@rect 0 0 600 400"));
    }
    void TearDown() override
    {
        stop();
        Views::TearDown();
    }
    // Sets v and pc, which tinge() and tools() use unchecked, so it has to come first in a test.
    // The size is given by hand and matches the patcher's 600 by 400 rectangle.
    PatcherComponent *show()
    {
        v = view(p, "viewtest_holder");
        pc = component(v);
        pc->setSize(600, 400);
        pc->updateBounds(false);
        return pc;
    }
    // Sends the atoms as count and pointer, with null for an empty list, and hands back what the
    // view answers: the tinge when hold is set, null otherwise.
    void *tinge(std::vector<atom> atoms, t_atom_long hold)
    {
        return object_method(v, S("tinge"), static_cast<t_atom_long>(atoms.size()),
                             atoms.empty() ? nullptr : atoms.data(), t_atom_long(0), t_atom_long(0),
                             hold);
    }
    // Collects the tools layer's children of one type, in child order. The pointers are borrowed
    // and dangle once a tick deletes the component, so the tests call this again after moving the
    // clock rather than trust an older list.
    template <typename T> std::vector<T *> tools() const
    {
        std::vector<T *> out;
        for (juce::Component *c : pc->getToolsLayer()->getChildren())
            if (auto *t = dynamic_cast<T *>(c))
                out.push_back(t);
        return out;
    }
    static atom obj(void *o)
    {
        atom a;
        atom_setobj(&a, o);
        return a;
    }
    object *v = nullptr;
    PatcherComponent *pc = nullptr;
};

TEST_F(Overlays, ATingeWithoutHoldGoesAtTheTwelfthTickTheFirstAfterASecondThenEveryTenth)
{
    object *b = sig(100, 100, 40, 20);
    show();
    EXPECT_EQ(tinge({obj(b)}, 0), nullptr) << "only a held tinge is returned";
    auto t = tools<TingeComponent>();
    ASSERT_EQ(t.size(), 1u);
    // The highlight reaches 4 units past the box on each side: 100 - 4 = 96, 40 + 8 = 48 and 20 +
    // 8 = 28.
    CanvasRect r = t[0]->getBoundsCanvasRelative();
    EXPECT_EQ(r.x, 96);
    EXPECT_EQ(r.y, 96);
    EXPECT_EQ(r.width, 48);
    EXPECT_EQ(r.height, 28);
    EXPECT_TRUE(t[0]->isVisible());
    // The component's own bounds have the canvas origin at 32768, 32768, which leaves room for
    // negative canvas positions.
    EXPECT_EQ(t[0]->getBounds(), juce::Rectangle<int>(32768 + 96, 32768 + 96, 48, 28));
    advance(999);
    // The full strength is 0.5, and it holds until the first tick at 1000 ms; each tick then takes
    // 0.05 off.
    EXPECT_EQ(t[0]->getTingeAlpha(), 0.5);
    advance(1);
    EXPECT_DOUBLE_EQ(t[0]->getTingeAlpha(), 0.45) << "the first tick, a second on";
    advance(1099); // 2099 ms on: eleven ticks
    // Asserted before t[0] is used again, since the pointer is good only while the component is
    // there.
    ASSERT_EQ(tools<TingeComponent>().size(), 1u);
    // Eleven steps of 0.05 come to 0.55, more than the 0.5 it started with, yet the component
    // stays until the next tick removes it.
    EXPECT_LE(t[0]->getTingeAlpha(), 0);
    advance(1);
    EXPECT_TRUE(tools<TingeComponent>().empty()) << "gone at the twelfth, 2.1 s on";
}

TEST_F(Overlays, AHeldTingeStaysUntilFadedAndAFadeOfAnythingElseIsLetBe)
{
    object *a = sig(10, 10), *b = sig(200, 150, 50, 30);
    show();
    void *held = tinge({obj(a), obj(b)}, 1);
    ASSERT_NE(held, nullptr);
    auto t = tools<TingeComponent>();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0], held);
    // The boxes span 10 to 250 across and 10 to 180 down. With 4 more on each side that gives x =
    // 6, a width of 240 + 8 = 248 and a height of 170 + 8 = 178.
    CanvasRect r = t[0]->getBoundsCanvasRelative();
    EXPECT_EQ(r.x, 6) << "the span of both boxes, grown by 4";
    EXPECT_EQ(r.width, 248);
    EXPECT_EQ(r.height, 178);
    advance(60000);
    EXPECT_EQ(t[0]->getTingeAlpha(), 0.5) << "held";
    // The address of a plain int stands for a pointer that is no tinge. The view must find that
    // out without reading it as a component.
    int stranger = 0;
    object_method(v, S("fadetinge"), &stranger);
    advance(10000);
    EXPECT_FALSE(t[0]->isFading());
    object_method(v, S("fadetinge"), held);
    // A requested fade skips the one-second wait: twelve ticks of 100 ms end at 1200 ms, against
    // 2100 ms for a tinge that was not held.
    advance(1199);
    EXPECT_EQ(tools<TingeComponent>().size(), 1u);
    advance(1);
    EXPECT_TRUE(tools<TingeComponent>().empty());
    // The caller's pointer to the tinge gone is no tinge any more.
    object_method(v, S("fadetinge"), held);
    // Nothing is checked after this; the second gives a fade wrongly begun on the stale pointer
    // the chance to run.
    advance(1000);
}

TEST_F(Overlays, ATingeNeedsAnAtomNamingABox)
{
    object *b = sig(30, 30);
    show();
    atom id, none, number;
    atom_setsym(&id, jbox_get_id(reinterpret_cast<t_jbox *>(b)));
    atom_setsym(&none, S("nosuchbox"));
    atom_setfloat(&number, 3.5);
    // Hold is 1 in these calls, so a null answer means that no box was found and not merely that
    // the tinge was not held.
    EXPECT_EQ(tinge({}, 1), nullptr);
    EXPECT_EQ(tinge({none, number}, 1), nullptr);
    EXPECT_TRUE(tools<TingeComponent>().empty());
    // The atom that names nothing comes first, so it must be passed over rather than end the
    // search.
    EXPECT_NE(tinge({none, id}, 1), nullptr) << "a box's id names it";
    EXPECT_EQ(tools<TingeComponent>().size(), 1u);
}

TEST_F(Overlays, ThePaletteTargetPulsesEveryFifthOfASecondAndIsReplacedOrHidden)
{
    show();
    // The arguments are show or hide, then the canvas point, which becomes the target's top left
    // corner.
    object_method(v, S("showtarget"), t_atom_long(1), t_atom_long(30), t_atom_long(40));
    auto t = tools<PaletteTargetComponent>();
    ASSERT_EQ(t.size(), 1u);
    CanvasRect r = t[0]->getBoundsCanvasRelative();
    EXPECT_EQ(r.x, 30);
    EXPECT_EQ(r.y, 40);
    EXPECT_EQ(r.width, 20);
    // The strength climbs by 0.1 to 0.8, falls to 0.2 and climbs again; fourteen ticks take it
    // through both turning points.
    const double expected[] = {0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.7,
                               0.6, 0.5, 0.4, 0.3, 0.2, 0.3, 0.4};
    for (double e : expected) {
        advance(200);
        // Repeated steps of 0.1 are not exact in binary, hence the tolerance.
        EXPECT_NEAR(t[0]->getTargetAlpha(), e, 1e-9);
    }
    object_method(v, S("showtarget"), t_atom_long(1), t_atom_long(5), t_atom_long(5));
    // Collected afresh, because the list from before still points at the target that was replaced.
    t = tools<PaletteTargetComponent>();
    ASSERT_EQ(t.size(), 1u) << "one target at a time";
    EXPECT_EQ(t[0]->getBoundsCanvasRelative().x, 5);
    object_method(v, S("showtarget"), t_atom_long(0), t_atom_long(0), t_atom_long(0));
    EXPECT_TRUE(tools<PaletteTargetComponent>().empty());
}

// A listener that writes down what it hears.
struct Ear : PatcherComponentListener {
    // The log is borrowed and has to outlive the listener. Several listeners write to one log,
    // which is what makes their order visible.
    Ear(std::vector<std::string> *log, const char *name) : log(log), name(name) {}
    void mouseEnterLine(PatcherComponent *) override { log->push_back(name + " enter"); }
    void mouseExitLine(PatcherComponent *) override { log->push_back(name + " exit"); }
    void freeingLine(PatcherComponent *, object *) override { log->push_back(name + " freeing"); }
    std::vector<std::string> *log;
    std::string name;
};

TEST_F(Overlays, ListenersHearLastAddedFirstAndACordChangeExitsTheOldBeforeEnteringTheNew)
{
    object *a = sig(10, 10), *b = sig(10, 100), *c = sig(100, 100);
    object *one = cord(a, b), *two = cord(a, c);
    ASSERT_TRUE(one && two);
    show();
    std::vector<std::string> log;
    Ear first(&log, "first"), second(&log, "second");
    pc->addPatcherComponentListener(&first);
    pc->addPatcherComponentListener(&second);
    // Adding a listener a second time neither doubles it nor moves it: "second" is still heard
    // ahead of "first" below.
    pc->addPatcherComponentListener(&first);
    PatcherOverlays &o = pc->getOverlays();
    EXPECT_EQ(o.getListeners().size(), 5u) << "three built in, each of ours once";
    o.setMouseNearLine(one);
    // Both listeners hear the exit before either hears the enter, so the change is two full rounds
    // and not one round per listener.
    o.setMouseNearLine(two);
    EXPECT_EQ(log, (std::vector<std::string>{"second enter", "first enter", "second exit",
                                             "first exit", "second enter", "first enter"}));
    log.clear();
    pc->removePatcherComponentListener(&second);
    // The cord being freed is the one near the mouse. The listener hears "freeing" with no "exit"
    // before it, and the overlays forget the cord.
    object_free(two);
    EXPECT_EQ(log, (std::vector<std::string>{"first freeing"})) << "the view hears a cord go";
    EXPECT_EQ(o.getMouseNearLine(), nullptr);
    // The listener lives on the stack while the view lasts until TearDown, so it must be taken off
    // before the test returns.
    pc->removePatcherComponentListener(&first);
}

TEST(Bubbles, ABubbleGoesToTheSideWithTheMostRoom)
{
    const juce::Rectangle<int> monitor(0, 0, 1000, 800);
    struct Case {
        juce::Rectangle<int> target;
        BubbleSide side;
        juce::Rectangle<int> body;
    } cases[] = {
        // Near the right edge: left, with the arrow on its right.
        {{900, 380, 40, 40}, BubbleSide::right, {900 - 100 - 6, 400 - 25, 100, 50}},
        // Near the left edge: right.
        {{20, 380, 40, 40}, BubbleSide::left, {66, 375, 100, 50}},
        // Equal room left and right, more below than above: below.
        {{480, 100, 40, 40}, BubbleSide::top, {450, 146, 100, 50}},
        // Equal room left and right, more above: above.
        {{480, 700, 40, 40}, BubbleSide::bottom, {450, 700 - 56, 100, 50}},
    };
    // The side names the edge of the bubble that carries the arrow, so it is opposite to the way
    // the bubble went. The body stands 6 off the target and is centred on it. In the first case
    // there are 900 free on the left and 60 on the right, so x = 900 - 100 - 6 = 794 and y = 400 -
    // 25 = 375. In the third both sides have 480, but below there are 660.
    for (const Case &c : cases) {
        BubblePlacement p = bubble_place_beside(c.target, 100, 50, monitor);
        EXPECT_EQ(static_cast<int>(p.side), static_cast<int>(c.side)) << c.target.toString();
        EXPECT_EQ(p.body, c.body) << c.target.toString();
    }
    // Near a point: below and right of it, unless the point is in the upper
    // left of its area with room there, or the monitor has no room.
    const juce::Rectangle<int> area(484, 384, 32, 32);
    BubblePlacement low = bubble_place_near({500, 410}, area, 80, 40, monitor);
    // Across, the distance is 75 from the point: 500 + 75 = 575. Down, it is 10 from the area's
    // edge and not from the point: 416 + 10 = 426.
    EXPECT_EQ(low.body, juce::Rectangle<int>(575, 426, 80, 40));
    EXPECT_EQ(static_cast<int>(low.side), static_cast<int>(BubbleSide::left));
    BubblePlacement high = bubble_place_near({490, 390}, area, 80, 40, monitor);
    // The point lies above and left of the area's centre at 500, 400, so the bubble goes up and
    // left: x = 490 - 80 - 75 = 335 and y = 384 - 40 - 10 = 334.
    EXPECT_EQ(high.body, juce::Rectangle<int>(490 - 80 - 75, 384 - 40 - 10, 80, 40));
    EXPECT_EQ(static_cast<int>(high.side), static_cast<int>(BubbleSide::right));
    // The point is at the centre of its area, so the monitor alone decides. To the right the body
    // would end at 980 + 75 + 80 = 1135, past 1000, and below at 806 + 10 + 40 = 856, past 800.
    BubblePlacement corner = bubble_place_near({980, 790}, {964, 774, 32, 32}, 80, 40, monitor);
    EXPECT_EQ(corner.body.getRight(), 980 - 75) << "no room right";
    EXPECT_EQ(corner.body.getBottom(), 774 - 10) << "no room below";
}

TEST(Bubbles, TheMeterLightsThreeDecibelsASegmentAndTheClipAtFullScale)
{
    struct Case {
        double value;
        int lit;
        bool clip;
    } cases[] = {{1.0, 12, true},   {2.0, 12, true}, {0.999, 12, false}, {0.5, 10, false},
                 {0.001, 0, false}, {0.0, 0, false}, {-1.0, 0, false}};
    for (const Case &c : cases) {
        // Twelve segments of 3 dB cover 36 dB below full scale. 0.5 is about 6 dB down, so two
        // stay dark and 10 light; 0.001 is 60 dB down and lights none. Zero and negative values
        // have no decibel value and must give 0, and 2.0 may not light more than 12.
        EXPECT_EQ(signal_meter_lit(c.value), c.lit) << c.value;
        auto s = signal_meter_segments(c.value, 144, 15);
        // One rectangle per lit segment, with the clip, when it is on, added as the last. That
        // makes 13 at full scale.
        ASSERT_EQ(s.size(), static_cast<size_t>(c.lit + (c.clip ? 1 : 0))) << c.value;
        if (c.clip) {
            EXPECT_EQ(s.back().colour, juce::Colour(255, 0, 0));
        }
    }
    // 144 - 14 wide in 13 pitches of 10: green, yellow, then orange.
    auto s = signal_meter_segments(1.0, 144, 15);
    EXPECT_EQ(s[0].rect, juce::Rectangle<int>(7, 22, 9, 5));
    // The thirteenth pitch starts at 7 + 12 * 10 = 127. A segment is 9 wide, which leaves a gap of
    // 1.
    EXPECT_EQ(s[12].rect.getX(), 127);
    // The indices checked are those where the colour changes: 5 is the last green, 6 and 8 are the
    // first and last yellow, 9 is the first orange.
    EXPECT_EQ(s[5].colour, juce::Colour(0, 153, 0));
    EXPECT_EQ(s[6].colour, juce::Colour(214, 214, 0));
    EXPECT_EQ(s[8].colour, juce::Colour(214, 214, 0));
    EXPECT_EQ(s[9].colour, juce::Colour(255, 153, 0));
}

TEST_F(Overlays, ABubbleFadesInAndOutOnTheClockAndGoesAtOnceWithoutAFade)
{
    show();
    // The message component deletes itself through deleteMe(), so the test owns nothing. The
    // SafePointer turns null on deletion, which is how the test sees it go.
    juce::Component::SafePointer<MyBubbleMessageComponent> quick(
        new MyBubbleMessageComponent(pc->getZoomController()));
    quick->setText("at once");
    quick->deleteMe();
    EXPECT_EQ(quick.getComponent(), nullptr) << "no fade-out, no tick";

    juce::Component::SafePointer<MyBubbleMessageComponent> b(
        new MyBubbleMessageComponent(pc->getZoomController()));
    b->setFadeTimes(250, 250);
    b->showAt({100, 100, 20, 20}, "fading");
    EXPECT_TRUE(b->isVisible());
    // The bubble is visible from the start but fully transparent until the clock moves.
    EXPECT_EQ(b->getOpacity(), 0.0);
    advance(33);
    EXPECT_GT(b->getOpacity(), 0.0);
    EXPECT_LT(b->getOpacity(), 1.0);
    advance(250);
    EXPECT_EQ(b->getOpacity(), 1.0);
    b->deleteMe();
    // 240 ms is short of the 250 ms fade and 270 ms is past it, so the component has to last
    // through the fade and be deleted by the clock rather than by deleteMe().
    advance(240);
    ASSERT_NE(b.getComponent(), nullptr);
    EXPECT_LT(b->getOpacity(), 1.0);
    advance(30);
    EXPECT_EQ(b.getComponent(), nullptr);
}

// ---- tips

// The tooltip window of the run, writing down its tips.
struct TrackedTips : TrackingTooltipWindow {
    // The window's own timer is switched off; the tests call tick() with positions, times and
    // click counts of their own.
    TrackedTips() { setTicking(false); }
    juce::Component *under = nullptr;
    std::vector<std::string> shown;
    int hidden = 0;
    // Answers with whatever the test put in under, so no real component has to lie beneath the
    // pointer.
    juce::Component *getTooltipComponent(int, int) override { return under; }
    void showTipAt(juce::Point<int>, const juce::String &text) override
    {
        shown.push_back(text.toStdString());
    }
    void hideShownTip() override { ++hidden; }
};

struct Tipped : juce::Component, TyxTooltipClient {
    juce::String tip = "the hint";
    juce::String getTooltip() override { return tip; }
};

TEST(TrackingTips, WhileTrackingATipFollowsMovesAndClicksUntilTrackingStops)
{
    // The message manager has to exist before components are made, and this test has no fixture to
    // create it.
    juce::MessageManager::getInstance();
    TrackedTips w;
    Tipped c;
    w.under = &c;
    using In = TyxTooltipWindow::TickInput;
    juce::uint32 t = 50000;
    // Each input holds the pointer's position, the time in milliseconds and the running count of
    // clicks. The first tick finds the component, and the next, 800 ms later without a move, shows
    // the tip.
    w.tick(In{{10, 10}, t, 0});
    w.tick(In{{10, 10}, t += 800, 0});
    ASSERT_EQ(w.shown.size(), 1u);
    w.tick(In{{20, 10}, t += 100, 0});
    EXPECT_EQ(w.hidden, 0) << "a move of 10 pixels within the same component restarts nothing";
    // The click shows as a count that went from 0 to 1. Later ticks repeat the 1, so they bring no
    // new click.
    w.tick(In{{20, 10}, t += 100, 1});
    EXPECT_EQ(w.hidden, 1) << "not tracking, a click hides";

    // Out and back in: shown at once, within half a second of the hide.
    w.under = nullptr;
    w.tick(In{{200, 10}, t += 100, 1});
    w.under = &c;
    // This comes 200 ms after the hide, within the half second, so the tip skips its usual delay.
    w.tick(In{{20, 10}, t += 100, 1});
    ASSERT_EQ(w.shown.size(), 2u);
    w.startTracking();
    EXPECT_EQ(w.hidden, 2) << "tracking begins with the tip down";
    EXPECT_TRUE(w.isTracking());
    // Each call shows the tip again even though the component is the same, which takes the count
    // from 2 to 4.
    w.trackMouse(&c);
    w.trackMouse(&c);
    EXPECT_EQ(w.shown.size(), 4u) << "shown at once at every move";
    // The input changes in every way that would otherwise hide a tip: a far move, higher click
    // counts and 20 seconds.
    w.tick(In{{80, 70}, t += 100, 3});
    w.tick(In{{80, 70}, t += 20000, 4});
    EXPECT_EQ(w.hidden, 2) << "clicks, moves and time keep it";
    w.stopTracking();
    EXPECT_EQ(w.hidden, 3);
    EXPECT_FALSE(w.isTracking());
}

TEST(TrackingTips, WithoutTheWindowTheFunctionsDoNothing)
{
    // Removes the shared window first, so the calls below run with none.
    TrackingTooltipWindow::free();
    EXPECT_EQ(patcherview_start_tooltip_tracking(), 0);
    // The address 1 belongs to no object, so the call must not follow it when there is no window.
    patcherview_set_tooltip_tracking(reinterpret_cast<void *>(1));
    EXPECT_EQ(patcherview_get_tooltip_tracking(), 0);
    EXPECT_EQ(patcherview_track_tooltip_for_component(nullptr), nullptr);
    patcherview_track_tooltip(nullptr, nullptr);
    EXPECT_EQ(patcherview_stop_tooltip_tracking(), 0);
}

} // namespace
