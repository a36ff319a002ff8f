// The unlocked view's editing driven by the toolkit's mouse events on the
// pieces, as a window would send them: the rubber band over the canvas
// selects the boxes (with Alt the cords) it touches into the view's one
// selection; a box dragged is one undo step; a cord dragged from an outlet
// connects to an inlet within 24 units; the Alt-drag copy and the Shift
// axis lock; an inner segment dragged and a bend point removed with
// Command, each one undo step; a cord's end taken to another inlet, or
// given up; the sizing handle and the inspector button of the box under
// the mouse; and what the listeners hear of ports, cords and releases.
#include <string>
#include <vector>

#include "overlay_fixture.h"
#include "patcher/cords/geometry_internal.h"
#include "patcher/cords/patchcord_internal.h"
#include "patcher/editing/controller_internal.h"
#include "patcher/jpatcher_internal.h"
#include "tyx/jbox.h"
#include "tyx/jpatchline.h"
#include "shell/options_internal.h"
#include "tyx/preferences.h"
#include "view/box/boxcomponent.h"
#include "view/box/boxcomponent_aids.h"
#include "view/clue_internal.h"
#include "view/canvas/patchlinecomponent.h"
#include "view/editing/mouseediting.h"
#include "view/editing/scaling.h"
#include "view/overlay/bubble.h"
#include "view/overlay/listeners.h"
#include "view/overlay/patcheroverlays.h"

using namespace viewtest;
using namespace tyx::view;

namespace {

// A listener that writes down the mouse-near changes and releases.
struct Ear : PatcherComponentListener {
    // The log is borrowed, not owned, so it must outlive the listener. The fixture sees to that by
    // declaring heard before ear, since members are destroyed in reverse order.
    explicit Ear(std::vector<std::string> *log) : log(log) {}
    void mouseEnterOutletArea(PatcherComponent *) override { log->push_back("enter outlet"); }
    void mouseExitOutletArea(PatcherComponent *) override { log->push_back("exit outlet"); }
    void mouseEnterInletArea(PatcherComponent *) override { log->push_back("enter inlet"); }
    void mouseExitInletArea(PatcherComponent *) override { log->push_back("exit inlet"); }
    void mouseEnterBox(PatcherComponent *) override { log->push_back("enter box"); }
    void mouseExitBox(PatcherComponent *) override { log->push_back("exit box"); }
    void mouseEnterLine(PatcherComponent *) override { log->push_back("enter line"); }
    void mouseExitLine(PatcherComponent *) override { log->push_back("exit line"); }
    void mouseUpOverBox(PatcherComponent *) override { log->push_back("up"); }
    std::vector<std::string> *log;
};

// What the view was asked by an inspector button.
std::vector<std::string> &asked()
{
    // The list lives as long as the process and is shared by the tests in it, so a test clears it
    // before it counts on its contents.
    static std::vector<std::string> a;
    return a;
}
// A call that arrives without a box is written as "inspector?", so it fails the comparison instead
// of passing for a proper one.
void view_inspector(object *, object *box) { asked().push_back(box ? "inspector" : "inspector?"); }

// A test builds its boxes and cords in the patcher p, calls show() to get a view on them, then
// sends events to the pieces with at() or drag(). Results are read back from the patcher's own
// data (rectangles, cords, undo names) and from what the ear wrote into heard. Points are in
// canvas units throughout.
class MouseEvents : public Views, public OverlayParts {
protected:
    void SetUp() override
    {
        Views::SetUp();
        start(this, patcher("@rect 0 0 600 400"));
        // With this preference off, a cord is made by one press, drag and release. With it on, the
        // release leaves the cord pending, so the one test that needs that turns it on for itself
        // and off again.
        preferences_setchar("segpatchcords", 0);
    }
    void TearDown() override
    {
        // This is called on the class, not on a view, so keys held down are state that could reach
        // the next test.
        PatcherComponent::clearKeysDown();
        // Both pointers are null if a test ended before show(). The ear is taken off the component
        // here, ahead of stop(), because the fixture frees the ear only after TearDown.
        if (ear && pc)
            pc->removePatcherComponentListener(ear.get());
        stop();
        Views::TearDown();
    }
    // Call this after making the boxes the test starts with, and before piece(), port() or at(),
    // which use pc or v. With unlock false the view stays locked. The ear is added last, so heard
    // has nothing in it from the set-up.
    void show(bool unlock = true)
    {
        v = view(p, "viewtest_holder");
        pc = component(v);
        pc->setSize(600, 400);
        pc->updateBounds(false);
        if (unlock)
            patcherview_test_unlock(v);
        ear = std::make_unique<Ear>(&heard);
        pc->addPatcherComponentListener(ear.get());
    }
    BoxComponent *piece(object *b) { return pc->boxComponentFromBox(b); }
    // Builds an event as the toolkit would hand it to c, with the canvas point turned into c's own
    // coordinates. The conversion uses c's position at the time of the call, so a piece that moves
    // under a drag still gets the right point for the next event. The press position and time
    // given are those of this same event and the dragged flag is false, so the event itself tells
    // nothing of how far the pointer has come since the press.
    juce::MouseEvent at(juce::Component *c, CanvasPoint p, juce::ModifierKeys mods = {},
                        int clicks = 1)
    {
        juce::Point<float> pt = pc->canvasToComponentPosition(c, p).toFloat();
        juce::MouseInputSource src = juce::Desktop::getInstance().getMainMouseSource();
        juce::Time now = juce::Time::getCurrentTime();
        return juce::MouseEvent(src, pt, mods, 0, 0, 0, 0, 0, c, c, now, pt, now, clicks, false);
    }
    // A press, drags through the points and a release, on one piece.
    void drag(juce::Component *c, std::initializer_list<CanvasPoint> path,
              juce::ModifierKeys mods = {})
    {
        // The path needs at least one point, as the first is read unchecked. A path of one point
        // is a click: a press and a release with no drag between them.
        auto it = path.begin();
        c->mouseDown(at(c, *it, mods));
        CanvasPoint last = *it;
        for (++it; it != path.end(); ++it) {
            // The event is built inside the loop, after the piece has handled the one before. The
            // same modifiers go with the press, the drags and the release; a test that changes
            // them midway calls the mouse methods itself.
            c->mouseDrag(at(c, *it, mods));
            last = *it;
        }
        // The release comes at the last point of the path, so it adds no movement of its own.
        c->mouseUp(at(c, last, mods));
    }
    juce::Component *canvas() { return pc->getPatcherContentComponent(); }
    // The canvas centre of a box's port (1 outlet, 0 inlet).
    CanvasPoint port(object *b, t_atom_long index, int outlet)
    {
        // The placement is relative to the box, hence the sum with the box's corner. It comes from
        // the patching rectangle of the moment, so a port must be asked for again once its box has
        // moved.
        t_rect r = rect(b), io = {0, 0, 0, 0};
        double corner = 0;
        jbox_ioplacement(reinterpret_cast<t_jbox *>(b), v, index, &io, &corner, outlet);
        return {r.x + io.x + io.width / 2, r.y + io.y + io.height / 2};
    }
    static t_rect rect(object *b)
    {
        t_rect r = {0, 0, 0, 0};
        jbox_get_patching_rect(reinterpret_cast<t_jbox *>(b), &r);
        return r;
    }
    t_jpatchercontroller *controller() const
    {
        // The undo stack belongs to the patcher, not to the view, so the tests read step names and
        // undo through p.
        return reinterpret_cast<t_jpatchercontroller *>(p->controller);
    }
    std::vector<bool> selected(std::initializer_list<object *> boxes)
    {
        // The answers come in the order of the boxes given, so one comparison shows both what is
        // selected and what is not.
        std::vector<bool> out;
        for (object *b : boxes)
            out.push_back(piece(b)->isSelected());
        return out;
    }
    t_atom_long boxcount() const { return linklist_getsize(p->boxes); }
    t_atom_long cordcount() const { return linklist_getsize(p->lines); }
    object *cordat(t_atom_long i) const
    {
        return static_cast<object *>(linklist_getindex(p->lines, i));
    }
    static std::vector<double> midpoints(object *cord)
    {
        // The points are stored flat as x, y, x, y, so count points make 2 * count numbers. A cord
        // without bends may have no array at all, which gives an empty list. The numbers are
        // copied, so a list taken before an edit can be compared with the cord after an undo.
        auto *l = reinterpret_cast<t_jpatchline *>(cord);
        std::vector<double> out;
        for (int i = 0; l->midpoints.xy && i < 2 * l->midpoints.count; ++i)
            out.push_back(l->midpoints.xy[i]);
        return out;
    }
    object *v = nullptr;
    PatcherComponent *pc = nullptr;
    std::vector<std::string> heard;
    std::unique_ptr<Ear> ear;
};

TEST_F(MouseEvents, TheRubberBandSelectsWhatItTouchesIntoTheViewsSelection)
{
    object *a = sig(10, 10), *b = sig(100, 10), *c = sig(10, 200), *d = sig(200, 200);
    object *cd = cord(c, d);
    ASSERT_NE(cd, nullptr);
    show();
    // The band ends at (60, 40). Box a begins at (10, 10) and is touched, while b begins at x 100
    // and c at y 200, both outside it.
    drag(canvas(), {{0, 0}, {30, 20}, {60, 40}});
    EXPECT_EQ(selected({a, b, c, d}), (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(pc->boxselectcount(), 1) << "the view's selection is the one the band made";
    t_atom_long n = 0;
    atom *sel = nullptr;
    // The array of boxes is handed over to the caller, who frees it below.
    ASSERT_EQ(pc->getSelectedBoxes(&n, &sel, 0, 0), 0);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(atom_getobj(sel), a);
    sysmem_freeptr(sel);
    EXPECT_FALSE(PatcherMouseEditor::of(pc)->isRubberBanding()) << "the release ends it";

    // A new press on the canvas empties the selection; without Alt the band
    // takes no cords, with it the cord it crosses.
    const CanvasPoint mid = {(port(c, 0, 1).x + port(d, 0, 0).x) / 2,
                             (port(c, 0, 1).y + port(d, 0, 0).y) / 2};
    // The square is 30 units wide around the middle of the cord. Box c ends at x 50 and d begins
    // at 200, so neither is reached and what is counted can only come from the cord.
    drag(canvas(), {{mid.x - 15, mid.y - 15}, {mid.x + 15, mid.y + 15}});
    EXPECT_EQ(pc->boxselectcount(), 0);
    EXPECT_EQ(pc->lineselectcount(), 0);
    drag(canvas(), {{mid.x - 15, mid.y - 15}, {mid.x + 15, mid.y + 15}},
         juce::ModifierKeys::altModifier);
    EXPECT_EQ(pc->lineselectcount(), 1);
    EXPECT_TRUE(pc->PatchlineComponentFromPatchline(cd)->isSelected());
    EXPECT_EQ(pc->boxselectcount(), 0) << "no box in that band";
}

TEST_F(MouseEvents, ABoxDraggedIsOneUndoStepAndShiftLocksTheSmallerAxis)
{
    object *a = sig(100, 100), *b = sig(300, 100);
    show();
    // The offset counts from the press: (140, 125) less (110, 110) is (30, 15), which takes the
    // box from (100, 100) to (130, 115).
    drag(piece(a), {{110, 110}, {120, 115}, {140, 125}});
    EXPECT_EQ(rect(a).x, 130);
    EXPECT_EQ(rect(a).y, 115);
    EXPECT_EQ(rect(b).x, 300) << "only the box pressed was selected";
    EXPECT_EQ(selected({a, b}), (std::vector<bool>{true, false}));
    EXPECT_STREQ(jpatchercontroller_topundoname(controller()), "Move box");
    ASSERT_EQ(jpatchercontroller_undo(controller()), 0);
    EXPECT_EQ(rect(a).x, 100);
    EXPECT_EQ(rect(a).y, 100);
    // The drag sent two mouseDrag events. Had each made its own step, one would still be left to
    // undo here.
    EXPECT_FALSE(jpatchercontroller_canundo(controller())) << "the whole drag was one step";

    // Shift held while dragging: an offset under 10 units on the smaller
    // axis does not move.
    const juce::ModifierKeys shift(juce::ModifierKeys::shiftModifier);
    BoxComponent *c = piece(a);
    // The press is made without Shift, which on a press would act on the selection. The offset is
    // (30, 8), and as 8 is under 10 the y stays at 100.
    c->mouseDown(at(c, {110, 110}));
    c->mouseDrag(at(c, {140, 118}, shift));
    c->mouseUp(at(c, {140, 118}, shift));
    EXPECT_EQ(rect(a).x, 130);
    EXPECT_EQ(rect(a).y, 100);
    // The box is now at (130, 100), so the same spot on it is 30 further right. The offset is (12,
    // 30); the smaller side is not under 10, so both axes move, to (142, 130).
    c->mouseDown(at(c, {140, 110}));
    c->mouseDrag(at(c, {152, 140}, shift));
    c->mouseUp(at(c, {152, 140}, shift));
    EXPECT_EQ(rect(a).x, 142) << "12 is past the lock";
    EXPECT_EQ(rect(a).y, 130);

    // Shift on a press adds a box to the selection; the drag moves both.
    drag(piece(b), {{310, 110}}, shift);
    EXPECT_EQ(selected({a, b}), (std::vector<bool>{true, true}));
    // A plain press on a box that is already selected keeps the other one selected too. The offset
    // (10, 20) therefore takes a from 142 to 152 and b from 300 to 310.
    drag(piece(b), {{310, 110}, {320, 130}});
    EXPECT_EQ(rect(a).x, 152);
    EXPECT_EQ(rect(b).x, 310);
    EXPECT_STREQ(jpatchercontroller_topundoname(controller()), "Move boxes");
}

TEST_F(MouseEvents, AnAltDragCopiesOnlyOnceThePointerHasGoneFourPixels)
{
    object *a = sig(50, 50);
    show();
    const juce::ModifierKeys alt(juce::ModifierKeys::altModifier);
    BoxComponent *c = piece(a);
    c->mouseDown(at(c, {60, 60}, alt));
    c->mouseDrag(at(c, {63, 60}, alt));
    EXPECT_EQ(boxcount(), 1) << "3 pixels";
    EXPECT_EQ(rect(a).x, 50);
    c->mouseDrag(at(c, {64, 61}, alt));
    ASSERT_EQ(boxcount(), 2) << "4 pixels";
    // The events still go to the original's component, since that is where the press was, but it
    // is the copy that moves.
    c->mouseDrag(at(c, {80, 70}, alt));
    c->mouseUp(at(c, {80, 70}, alt));
    EXPECT_EQ(rect(a).x, 50) << "the original stays";
    // The copy is second in the patcher's list. Its place counts from the press and not from where
    // the copy was made: 50 + (80 - 60) is 70, where counting from 64 would give 66.
    EXPECT_EQ(rect(static_cast<object *>(linklist_getindex(p->boxes, 1))).x, 70);
}

TEST_F(MouseEvents, ACordDraggedFromAnOutletConnectsToAnInletWithinTwentyFourUnits)
{
    object *src = sig(10, 10), *dst = sig(200, 200, 60, 20);
    show();
    const CanvasPoint from = port(src, 0, 1), in = port(dst, 0, 0);
    struct Case {
        double above;
        t_atom_long cords;
    } cases[] = {{25, 0}, {23, 1}};
    // The case that must fail comes first and leaves no cord, so the count of 1 in the second is
    // that case's own. The pointer is let go at y 175, then at y 177, above a box whose top is at
    // 200.
    for (const Case &k : cases) {
        BoxComponent *c = piece(src);
        c->mouseDown(at(c, from));
        // The pending cord exists from the press on, before any drag.
        ASSERT_NE(PatcherMouseEditor::of(pc)->getPendingLine(), nullptr)
            << "the press was on the outlet";
        c->mouseDrag(at(c, {in.x, rect(dst).y - k.above}));
        // The loose end follows the pointer.
        auto *l = reinterpret_cast<t_jpatchline *>(PatcherMouseEditor::of(pc)->getPendingLine());
        // The loose end is kept as the last midpoint of the pending cord. With one point its y is
        // at index 2 * 1 - 1 = 1.
        ASSERT_GE(l->midpoints.count, 1);
        EXPECT_NEAR(l->midpoints.xy[2 * l->midpoints.count - 1], rect(dst).y - k.above, 0.5);
        c->mouseUp(at(c, {in.x, rect(dst).y - k.above}));
        EXPECT_EQ(PatcherMouseEditor::of(pc)->getPendingLine(), nullptr);
        EXPECT_EQ(cordcount(), k.cords) << k.above;
    }
    object *cord = cordat(0);
    EXPECT_EQ(jpatchline_get_box2(cord), dst);
    EXPECT_EQ(jpatchline_get_nummidpoints(cord), 0) << "the loose end was the pointer's only";
    EXPECT_STREQ(jpatchercontroller_topundoname(controller()), "connect");
    ASSERT_EQ(jpatchercontroller_undo(controller()), 0);
    EXPECT_EQ(cordcount(), 0);

    // Escape gives up a cord being dragged.
    BoxComponent *c = piece(src);
    // The release that still follows Escape lands right on the inlet, so the count of 0 shows that
    // a cord given up is not connected after all.
    c->mouseDown(at(c, from));
    c->mouseDrag(at(c, {in.x, in.y}));
    EXPECT_TRUE(pc->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_EQ(PatcherMouseEditor::of(pc)->getPendingLine(), nullptr);
    c->mouseUp(at(c, {in.x, in.y}));
    EXPECT_EQ(cordcount(), 0);
}

TEST_F(MouseEvents, WithSegmentedCordsEachClickMakesACornerUntilOneOnAnInlet)
{
    object *src = sig(10, 10), *dst = sig(200, 200, 60, 20);
    show();
    preferences_setchar("segpatchcords", 1);
    const CanvasPoint from = port(src, 0, 1), in = port(dst, 0, 0);
    BoxComponent *s = piece(src);
    // A click on the outlet, with no drag.
    drag(s, {from});
    auto *l = reinterpret_cast<t_jpatchline *>(PatcherMouseEditor::of(pc)->getPendingLine());
    ASSERT_NE(l, nullptr) << "the release does not end a cord made by clicks";
    // Between clicks no button is down, so the loose end is led by mouse moves and not by drags.
    canvas()->mouseMove(at(canvas(), {100, 100}));
    drag(canvas(), {{100, 100}});
    canvas()->mouseMove(at(canvas(), {150, 150}));
    drag(canvas(), {{150, 150}});
    // Alt takes the last corner back.
    drag(canvas(), {{150, 150}}, juce::ModifierKeys::altModifier);
    ASSERT_EQ(l->midpoints.count, 2) << "one corner and the loose end";
    canvas()->mouseMove(at(canvas(), {in.x, in.y - 0.5}));
    EXPECT_EQ(PatcherMouseEditor::of(pc)->getNearKind(), 2) << "within a unit of the inlet";
    // The last click goes to the box's own piece and not to the canvas, as the pointer is over the
    // box there.
    BoxComponent *d = piece(dst);
    drag(d, {{in.x, in.y + 2}});
    EXPECT_EQ(PatcherMouseEditor::of(pc)->getPendingLine(), nullptr);
    ASSERT_EQ(cordcount(), 1);
    EXPECT_EQ(jpatchline_get_box2(cordat(0)), dst);
    // Of the two points the pending cord had, the loose end is dropped on connecting and the
    // clicked corner is kept.
    EXPECT_EQ(midpoints(cordat(0)), (std::vector<double>{100, 100})) << "the corner stays";
    preferences_setchar("segpatchcords", 0);
}

TEST_F(MouseEvents, ASegmentDragAndABendPointRemovedAreEachOneUndoStep)
{
    object *a = sig(10, 10), *b = sig(300, 300);
    object *cd = cord(a, b);
    ASSERT_NE(cd, nullptr);
    atom pts[6];
    const double xy[6] = {12, 100, 200, 100, 200, 250};
    for (int i = 0; i < 6; ++i)
        atom_setfloat(pts + i, xy[i]);
    // The count is of numbers, not of points: six atoms make three bends.
    jpatchline_setmidpoints_atoms(reinterpret_cast<t_jpatchline *>(cd), 6, pts);
    show();
    const std::vector<double> before = midpoints(cd);
    ASSERT_EQ(before.size(), 6u);
    // Segment 1 runs from (12, 100) to (200, 100): a drag moves it down.
    drag(canvas(), {{100, 100}, {100, 110}, {100, 130}});
    EXPECT_TRUE(pc->PatchlineComponentFromPatchline(cd)->isSelected());
    std::vector<double> moved = midpoints(cd);
    ASSERT_EQ(moved.size(), 6u);
    EXPECT_DOUBLE_EQ(moved[1], 130);
    EXPECT_DOUBLE_EQ(moved[3], 130);
    EXPECT_DOUBLE_EQ(moved[5], 250) << "the next bend stays";
    EXPECT_STREQ(jpatchercontroller_topundoname(controller()), "movesegment");
    ASSERT_EQ(jpatchercontroller_undo(controller()), 0);
    EXPECT_EQ(midpoints(cd), before);
    EXPECT_FALSE(jpatchercontroller_canundo(controller())) << "one step for the drag";

    // Command on segment 2 (from (200, 100) down to (200, 250)) takes out
    // the bend before it.
    drag(canvas(), {{200, 180}}, juce::ModifierKeys::commandModifier);
    EXPECT_EQ(midpoints(cd), (std::vector<double>{before[0], before[1], before[4], before[5]}));
    EXPECT_STREQ(jpatchercontroller_topundoname(controller()), "removesegment");
    ASSERT_EQ(jpatchercontroller_undo(controller()), 0);
    EXPECT_EQ(midpoints(cd), before);
}

TEST_F(MouseEvents, ACordsEndTakenToAnotherInletIsOneStepAndGivenUpPutsItBack)
{
    object *a = sig(10, 10), *b = sig(10, 200), *c = sig(200, 200);
    ASSERT_NE(cord(a, b), nullptr);
    show();
    const CanvasPoint end = port(b, 0, 0), other = port(c, 0, 0);
    // Pressed just above the end on the cord, dragged into reach of c.
    drag(canvas(), {{end.x, end.y - 3}, {other.x, other.y - 20}, {other.x, other.y - 10}});
    ASSERT_EQ(cordcount(), 1);
    EXPECT_EQ(jpatchline_get_box1(cordat(0)), a);
    EXPECT_EQ(jpatchline_get_box2(cordat(0)), c);
    EXPECT_STREQ(jpatchercontroller_topundoname(controller()), "moveconnection");
    ASSERT_EQ(jpatchercontroller_undo(controller()), 0);
    // The cord is looked up in the patcher again after each change, so the test does not depend on
    // the same cord object being kept.
    ASSERT_EQ(cordcount(), 1);
    EXPECT_EQ(jpatchline_get_box2(cordat(0)), b);
    // Leaving the old inlet and joining the new one count as a single step, so one undo brings
    // back the first connection and leaves nothing more to undo.
    EXPECT_FALSE(jpatchercontroller_canundo(controller()));

    // Let go where no inlet is: the cord is as it was, and no step is made.
    const CanvasPoint again = port(b, 0, 0);
    // The point (400, 60) is far from the three boxes, the nearest of which ends at x 240.
    drag(canvas(), {{again.x, again.y - 3}, {400, 60}});
    ASSERT_EQ(cordcount(), 1);
    EXPECT_EQ(jpatchline_get_box1(cordat(0)), a);
    EXPECT_EQ(jpatchline_get_box2(cordat(0)), b);
    EXPECT_FALSE(jpatchercontroller_canundo(controller()));
}

TEST_F(MouseEvents, TheSizingHandleOfTheBoxUnderTheMouseSizesItAsOneStep)
{
    object *a = sig(100, 100, 40, 20);
    show();
    BoxComponent *c = piece(a);
    c->mouseMove(at(c, {110, 110}));
    EXPECT_EQ(pc->getBoxSizingTool(), nullptr) << "away from the corner";
    // The box's corner is at (140, 120), so this point is 2 units inside it on both axes, while
    // the earlier one was 30 from the right side.
    c->mouseMove(at(c, {138, 118}));
    BoxSizingComponent *h = pc->getBoxSizingTool();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->getParentComponent(), pc->getToolsLayer());
    EXPECT_EQ(h->getBoxComponent(), c);
    // The handle is dragged by (20, 10), which makes the size 60 by 30. The handle moves along
    // with the corner, which is why each point has to be converted afresh.
    drag(h, {{138, 118}, {148, 123}, {158, 128}});
    EXPECT_EQ(rect(a).width, 60);
    EXPECT_EQ(rect(a).height, 30);
    EXPECT_EQ(rect(a).x, 100);
    EXPECT_STREQ(jpatchercontroller_topundoname(controller()), "sizebox");
    ASSERT_EQ(pc->getBoxSizingTool(), h);
    // The new corner is at (160, 130), and the handle's top left is 8 units inside it on both
    // axes.
    EXPECT_EQ(h->getPosition(), pc->canvasToComponentPosition(pc->getToolsLayer(), {152, 122}))
        << "it followed its box";
    // A move on the canvas takes the aids away.
    canvas()->mouseMove(at(canvas(), {400, 300}));
    EXPECT_EQ(pc->getBoxSizingTool(), nullptr);
    EXPECT_EQ(pc->getInspectorButton(), nullptr);
}

TEST_F(MouseEvents, TheInspectorButtonAsksTheViewForTheInspector)
{
    object *a = sig(100, 100, 40, 20);
    show();
    // The method is added just when the view's class has none, and a class keeps it for the tests
    // that run later in the process.
    if (!zgetfn(v, S("inspector")))
        class_addmethod(class_findbyname(S("nobox"), S("patcherview")), TYX_METHOD(view_inspector),
                        "inspector", A_CANT, 0);
    asked().clear();
    BoxComponent *c = piece(a);
    c->mouseMove(at(c, {120, 110}));
    InspectorButtonComponent *b = pc->getInspectorButton();
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(b->action(), "inspector");
    const CanvasRect r = b->getBoundsCanvasRelative();
    EXPECT_EQ(r.x, 100 + BoxComponent::getMargin() - 9);
    EXPECT_EQ(r.y, 100 + 10 - 6);
    // A point 7 units in from the button's top left, on the button itself.
    const CanvasPoint mid = {r.x + 7, r.y + 7};
    // Released off the button: nothing asked.
    drag(b, {mid, {r.x + 40, r.y + 40}});
    EXPECT_TRUE(asked().empty());
    // If the class already had another method of that name, that one would be called and asked()
    // would stay empty, so the click is made only when the recorder is the one in place.
    if (zgetfn(v, S("inspector")) == TYX_METHOD(view_inspector)) {
        drag(b, {mid});
        EXPECT_EQ(asked(), std::vector<std::string>{"inspector"});
    }
    EXPECT_TRUE(c->isSelected()) << "the press went on to the box";
}

TEST_F(MouseEvents, ACommandRubberBandGivesTheScalingFrameWhoseHandlesScaleAsOneStep)
{
    object *a = sig(100, 100), *b = sig(200, 150);
    show();
    const juce::ModifierKeys command(juce::ModifierKeys::commandModifier);
    drag(canvas(), {{90, 90}, {250, 180}}, command);
    BoxScalingComponent *tool = PatcherMouseEditor::of(pc)->getScaleTool();
    ASSERT_NE(tool, nullptr);
    EXPECT_TRUE(PatcherMouseEditor::of(pc)->isScaleActive());
    EXPECT_EQ(tool->getParentComponent(), pc->getToolsLayer());
    // The span encloses both 40 by 20 boxes: from x 100 to 240 is 140, and from y 100 to 170 is
    // 70.
    const CanvasRect span = tool->getSpan();
    EXPECT_EQ(span.x, 100);
    EXPECT_EQ(span.width, 140);
    EXPECT_EQ(span.height, 70);
    // The bottom-right handle dragged to twice the span: places and sizes
    // double from the span's corner.
    drag(tool, {{240, 170}, {300, 200}, {380, 240}});
    EXPECT_EQ(rect(a).x, 100);
    EXPECT_EQ(rect(a).width, 80);
    EXPECT_EQ(rect(a).height, 40);
    EXPECT_EQ(rect(b).x, 300);
    EXPECT_EQ(rect(b).y, 200);
    EXPECT_STREQ(jpatchercontroller_topundoname(controller()), "Scale");
    ASSERT_EQ(jpatchercontroller_undo(controller()), 0);
    EXPECT_EQ(rect(b).x, 200);
    EXPECT_EQ(rect(b).width, 40);
    EXPECT_FALSE(jpatchercontroller_canundo(controller())) << "one step for the drag";
    // A new frame; with the command key the spacing scales and the sizes
    // stay.
    drag(canvas(), {{90, 90}, {250, 180}}, command);
    tool = PatcherMouseEditor::of(pc)->getScaleTool();
    ASSERT_NE(tool, nullptr);
    drag(tool, {{240, 170}, {380, 240}}, command);
    EXPECT_EQ(rect(b).x, 300);
    EXPECT_EQ(rect(b).width, 40);
    // A press on the canvas takes the frame away.
    drag(canvas(), {{500, 350}});
    EXPECT_EQ(PatcherMouseEditor::of(pc)->getScaleTool(), nullptr);
}

TEST_F(MouseEvents, TheListenersHearPortsCordsAndReleases)
{
    object *a = sig(10, 10), *b = sig(10, 200);
    object *cd = cord(a, b);
    show();
    BoxComponent *c = piece(a);
    // The point (30, 18) is inside the box but away from its ports.
    c->mouseEnter(at(c, {30, 18}));
    c->mouseMove(at(c, port(a, 0, 1)));
    c->mouseMove(at(c, {30, 18}));
    c->mouseExit(at(c, {30, 50}));
    advance(300); // the port's help fades out
    // The box and its outlet area exclude each other: moving onto the outlet first leaves the box,
    // and moving off it enters the box again.
    EXPECT_EQ(heard, (std::vector<std::string>{"enter box", "exit box", "enter outlet",
                                               "exit outlet", "enter box", "exit box"}));
    heard.clear();
    drag(c, {{30, 18}});
    // Just the last entry is checked, since the press may be told of in other ways before it.
    EXPECT_EQ(heard.back(), "up") << "a release on a box";
    heard.clear();
    // Over the cord and off it, also in a locked view.
    const CanvasPoint mid = {(port(a, 0, 1).x + port(b, 0, 0).x) / 2,
                             (port(a, 0, 1).y + port(b, 0, 0).y) / 2};
    canvas()->mouseMove(at(canvas(), mid));
    EXPECT_EQ(pc->getOverlays().getMouseNearLine(), cd);
    canvas()->mouseMove(at(canvas(), {400, 300}));
    EXPECT_EQ(heard, (std::vector<std::string>{"enter line", "exit line"}));
}

TEST_F(MouseEvents, ALockedViewIsNotEditedByItsMouse)
{
    object *a = sig(100, 100), *b = sig(10, 200);
    object *cd = cord(a, b);
    show(false);
    drag(piece(a), {{110, 110}, {140, 130}});
    EXPECT_EQ(rect(a).x, 100);
    // The band takes in both boxes and their cord, and with Alt an unlocked view would select
    // cords, so the two zeros come from the lock alone.
    drag(canvas(), {{0, 0}, {300, 300}}, juce::ModifierKeys::altModifier);
    EXPECT_EQ(pc->boxselectcount(), 0);
    EXPECT_EQ(pc->lineselectcount(), 0);
    BoxComponent *c = piece(a);
    // The same spot near the corner that brings up the sizing handle in an unlocked view.
    c->mouseMove(at(c, {138, 118}));
    EXPECT_EQ(pc->getBoxSizingTool(), nullptr);
    EXPECT_EQ(pc->getInspectorButton(), nullptr);
    // The cord under the mouse is still told: the probe listens for it.
    const CanvasPoint mid = {(port(a, 0, 1).x + port(b, 0, 0).x) / 2,
                             (port(a, 0, 1).y + port(b, 0, 0).y) / 2};
    canvas()->mouseMove(at(canvas(), mid));
    EXPECT_EQ(pc->getOverlays().getMouseNearLine(), cd);
    EXPECT_FALSE(jpatchercontroller_canundo(controller()));
}

TEST_F(MouseEvents, HoveringASignalCordWithProbingOnProbesItUntilThePointerLeaves)
{
    object *a = sig(100, 100), *b = sig(10, 200);
    ASSERT_NE(cord(a, b), nullptr);
    show(false);
    preferences_setchar("probeenable", 1);
    atom half;
    atom_setfloat(&half, 0.5);
    probe().answer = {half};
    SignalProbePatcherComponentListener *probing = nullptr;
    // The view makes this listener itself, so the test has to find it by type among those
    // registered.
    for (PatcherComponentListener *l : pc->getOverlays().getListeners())
        if (auto *s = dynamic_cast<SignalProbePatcherComponentListener *>(l))
            probing = s;
    ASSERT_NE(probing, nullptr);
    const CanvasPoint mid = {(port(a, 0, 1).x + port(b, 0, 0).x) / 2,
                             (port(a, 0, 1).y + port(b, 0, 0).y) / 2};
    canvas()->mouseMove(at(canvas(), mid));
    ASSERT_NE(probing->getBubble(), nullptr);
    EXPECT_EQ(probing->getBubble()->getText(), "0.5000");
    EXPECT_TRUE(probing->isTicking());
    canvas()->mouseMove(at(canvas(), {400, 300}));
    EXPECT_EQ(probing->getBubble(), nullptr);
    EXPECT_FALSE(probing->isTicking());
    ASSERT_FALSE(probe().log.empty());
    // The first and last entries are compared, which proves the probe is opened and closed again
    // without fixing how often the value is asked for in between.
    EXPECT_EQ(probe().log.front(), "startprobe");
    EXPECT_EQ(probe().log.back(), "endprobe");
    advance(300); // the bubble fades out
    // SetUp does not reset this preference, so the test turns it off itself.
    preferences_setchar("probeenable", 0);
}

// What the hint window is given.
std::vector<std::string> &hints()
{
    static std::vector<std::string> h;
    return h;
}
void hint_to_list(t_atom_long, const char *headline, const char *text)
{
    // Headline and text are joined into one string, so a single comparison covers both.
    hints().push_back(std::string(headline) + "|" + text);
}

TEST_F(MouseEvents, TheScalingFrameMapsTheBendPointsOfTheCordsBetweenItsBoxes)
{
    object *a = sig(100, 100), *b = sig(200, 150), *c = sig(400, 300);
    object *ab = cord(a, b), *bc = cord(b, c);
    ASSERT_NE(ab, nullptr);
    ASSERT_NE(bc, nullptr);
    // One bend for each cord. The band below takes in a and b but not c, so just the first cord
    // has both its ends in the frame.
    const double abxy[] = {150, 140}, bcxy[] = {300, 250};
    jpatchline_setmidpoints(reinterpret_cast<t_jpatchline *>(ab), 2, abxy);
    jpatchline_setmidpoints(reinterpret_cast<t_jpatchline *>(bc), 2, bcxy);
    show();
    drag(canvas(), {{90, 90}, {250, 180}}, juce::ModifierKeys::commandModifier);
    BoxScalingComponent *tool = PatcherMouseEditor::of(pc)->getScaleTool();
    ASSERT_NE(tool, nullptr);
    // Twice the span from its top-left corner (100, 100).
    drag(tool, {{240, 170}, {300, 200}, {380, 240}});
    EXPECT_EQ(midpoints(ab), (std::vector<double>{200, 180}));
    EXPECT_EQ(midpoints(bc), (std::vector<double>{300, 250})) << "a cord to a box outside stays";
    ASSERT_EQ(jpatchercontroller_undo(controller()), 0);
    EXPECT_EQ(midpoints(ab), (std::vector<double>{150, 140})) << "the same undo step";
    EXPECT_EQ(rect(b).x, 200);

    // Scaling the spacing maps them the same way.
    drag(canvas(), {{90, 90}, {250, 180}}, juce::ModifierKeys::commandModifier);
    tool = PatcherMouseEditor::of(pc)->getScaleTool();
    ASSERT_NE(tool, nullptr);
    // With Command the boxes keep their size but their places still spread by 2, so the bend lands
    // on the same point as before.
    drag(tool, {{240, 170}, {380, 240}}, juce::ModifierKeys::commandModifier);
    EXPECT_EQ(midpoints(ab), (std::vector<double>{200, 180}));
}

TEST_F(MouseEvents, TheScalingFrameShowsItsChangeInABubbleWithLayoutBubblesElseInTheHints)
{
    sig(100, 100);
    sig(200, 150);
    show();
    // The writer is shared by the whole program. The earlier one is kept here and put back at the
    // end of the test.
    clue_writer_fn was = set_clue_writer(hint_to_list);
    hints().clear();
    preferences_setchar("layoutbubbles", 1);
    drag(canvas(), {{90, 90}, {250, 180}}, juce::ModifierKeys::commandModifier);
    BoxScalingComponent *tool = PatcherMouseEditor::of(pc)->getScaleTool();
    ASSERT_NE(tool, nullptr);
    // The events are sent one by one and not through drag(), because the bubble has to be looked
    // at before the release drops it.
    tool->mouseDown(at(tool, {240, 170}));
    tool->mouseDrag(at(tool, {380, 240}));
    ASSERT_NE(tool->getBubble(), nullptr);
    // The span grows from 140 to 280 and from 70 to 140, which is 200% each way.
    EXPECT_EQ(tool->getBubble()->getText().toStdString(), "scale: width=200.0% height=200.0%");
    tool->mouseUp(at(tool, {380, 240}));
    EXPECT_EQ(tool->getBubble(), nullptr) << "the release drops it";
    EXPECT_TRUE(hints().empty());

    // The span dragged, with the bubbles off: the hint window.
    preferences_setchar("layoutbubbles", 0);
    // The same frame is still there after its own drag, now reaching from (100, 100) to (380,
    // 240). This press is inside it and off its handles, so it moves the frame instead of scaling
    // it.
    tool->mouseDown(at(tool, {200, 150}));
    tool->mouseDrag(at(tool, {210, 157}));
    EXPECT_EQ(tool->getBubble(), nullptr);
    ASSERT_FALSE(hints().empty());
    // The two bytes before x and before y are the UTF-8 form of the Greek capital delta. Each
    // escape ends there because x and y are not hexadecimal digits.
    EXPECT_EQ(hints().back(), "Move Objects|move: \xce\x94x=10 \xce\x94y=7");
    tool->mouseUp(at(tool, {210, 157}));
    set_clue_writer(was);
    preferences_setchar("layoutbubbles", 1);
}

// The modes of a box's selection handles, in the order they were made,
// and which of them are active.
std::vector<int> handle_modes(PatcherComponent *pc, BoxComponent *b, bool activeOnly = false)
{
    std::vector<int> out;
    // The order is part of what the tests check: the first handle is mode 3, the right edge, and
    // the test below takes it with front().
    for (BoxSizingComponent *h : PatcherMouseEditor::of(pc)->getSelectionHandles(b))
        if (!activeOnly || h->isActive())
            out.push_back(h->getMode());
    return out;
}

TEST_F(MouseEvents, ABoxSelectedInPresentationHasEightHandlesWhoseEdgeSizesIt)
{
    // The patching and presentation rectangles differ in place, so a result shows which of the two
    // was used or changed.
    object *a = sig(100, 100, 40, 20, "@presentation 1 @presentation_rect 50 60 40 20");
    object *b = sig(300, 100, 40, 20, "@presentation 1 @presentation_rect 200 60 40 20");
    show();
    PatcherMouseEditor::setBoxSelected(piece(a), true);
    // Being selected is not enough: the handles exist only while the view is in presentation too.
    EXPECT_TRUE(PatcherMouseEditor::of(pc)->getSelectionHandles(piece(a)).empty())
        << "patching: none";
    pc->setPresentation(true);
    EXPECT_EQ(handle_modes(pc, piece(a)), (std::vector<int>{3, 7, 1, 5, 0, 2, 4, 6}));
    EXPECT_EQ(handle_modes(pc, piece(a), true), (std::vector<int>{3, 7}))
        << "a box that grows both ways has only its side edges active";
    EXPECT_TRUE(PatcherMouseEditor::of(pc)->getSelectionHandles(piece(b)).empty());
    for (BoxSizingComponent *h : PatcherMouseEditor::of(pc)->getSelectionHandles(piece(a)))
        EXPECT_EQ(h->getParentComponent(), pc->getToolsLayer());

    // The right edge's handle, at the middle of the box's right side.
    BoxSizingComponent *right = PatcherMouseEditor::of(pc)->getSelectionHandles(piece(a)).front();
    const CanvasRect hr = BoxSizingComponent::handleRect(piece(a), 3);
    const CanvasPoint centre{hr.x + hr.width / 2, hr.y + hr.height / 2};
    // The presentation rectangle starts at (50, 60) and is 40 by 20, so the middle of its right
    // side is (90, 70).
    EXPECT_NEAR(centre.x, 90, 1.5);
    EXPECT_NEAR(centre.y, 70, 1.5);
    // The drag ends 20 right and 5 down. The width takes the 20 and becomes 60, while the 5 has no
    // effect because this handle works on one axis.
    drag(right, {centre, {centre.x + 10, centre.y}, {centre.x + 20, centre.y + 5}});
    t_rect pr = {0, 0, 0, 0};
    jbox_get_presentation_rect(reinterpret_cast<t_jbox *>(a), &pr);
    EXPECT_EQ(pr.width, 60);
    EXPECT_EQ(pr.height, 20) << "the right edge changes only the width";
    EXPECT_EQ(rect(a).width, 40) << "the patching rectangle stays";

    // The handles follow the selection and the mode.
    pc->setPresentation(false);
    // Leaving presentation removes the handles but not the selection, so coming back brings all
    // eight without selecting again.
    EXPECT_TRUE(PatcherMouseEditor::of(pc)->getSelectionHandles(piece(a)).empty());
    pc->setPresentation(true);
    EXPECT_EQ(PatcherMouseEditor::of(pc)->getSelectionHandles(piece(a)).size(), 8u)
        << "still selected";
    PatcherMouseEditor::setBoxSelected(piece(a), false);
    EXPECT_TRUE(PatcherMouseEditor::of(pc)->getSelectionHandles(piece(a)).empty());
}

// What the view heard of a key command.
std::vector<std::string> &commands()
{
    static std::vector<std::string> c;
    return c;
}
void view_keycommand(object *, symbol *s, t_atom_long argc, atom *argv)
{
    std::string line = s->s_name;
    for (t_atom_long i = 0; i < argc; ++i) {
        // Appended, not added to a literal (GCC 12's overlap warning).
        line += ' ';
        // The numbers are cut to whole ones, so the line reads the same whether an argument came
        // as an integer or as a float.
        line += std::to_string(static_cast<long>(atom_getfloat(argv + i)));
    }
    commands().push_back(line);
}

TEST_F(MouseEvents, AKeyCommandOfThePatcherReachesTheViewWithTheMousePointOnTheGrid)
{
    mclass *c = class_findbyname(S("nobox"), S("patcherview"));
    ASSERT_NE(c, nullptr);
    class_addmethod(c, TYX_METHOD(view_keycommand), "viewtest_keycmd", A_GIMME, 0);
    object *options = reinterpret_cast<object *>(options_object());
    ASSERT_NE(options, nullptr);
    atom def[4];
    // The definition gives the key, the place it applies to, the message to send and an argument
    // of its own. That argument comes first when the view is called, ahead of the mouse point.
    atom_setsym(def, S("k"));
    atom_setsym(def + 1, S("patcher"));
    atom_setsym(def + 2, S("viewtest_keycmd"));
    atom_setlong(def + 3, 7);
    object_method_typed(options, S("definecommand"), 4, def, nullptr);
    show();
    commands().clear();
    // A key press carries no usable place, so the command uses the point of the last mouse move.
    // The event is built on the canvas and then turned into the view component's coordinates, as
    // that is the one receiving it.
    pc->mouseMove(at(canvas(), {47, 52}).getEventRelativeTo(pc));
    object_attr_setchar(v, S("gridsnap"), 1);
    // Typed as "K": found with the other case.
    EXPECT_TRUE(pc->keyPressed(juce::KeyPress('K', juce::ModifierKeys::shiftModifier, 'K')));
    ASSERT_EQ(commands().size(), 1u);
    // The point (47, 52) goes to (45, 45), as 45 is the nearest multiple of 15 to both numbers.
    EXPECT_EQ(commands()[0], "viewtest_keycmd 7 45 45") << "the point snapped to the 15 grid";
    object_attr_setchar(v, S("gridsnap"), 0);
    EXPECT_TRUE(pc->keyPressed(juce::KeyPress('k', {}, 'k')));
    ASSERT_EQ(commands().size(), 2u);
    EXPECT_EQ(commands()[1], "viewtest_keycmd 7 47 52");
    // The false result tells the toolkit that the key was not used, so it can be offered
    // elsewhere.
    EXPECT_FALSE(pc->keyPressed(juce::KeyPress('j', {}, 'j'))) << "no command for that key";
    EXPECT_EQ(commands().size(), 2u);
}

TEST_F(MouseEvents, ReturnOrATypedKeyWithAutomaticEditingEditsTheOneSelectedBox)
{
    object *a = static_cast<object *>(
        newobject_sprintf(p, "@tyxclass newobj @text \"t b\" @patching_rect 20 20 40 20"));
    object *b = static_cast<object *>(
        newobject_sprintf(p, "@tyxclass newobj @text \"t b\" @patching_rect 120 20 40 20"));
    show();
    // Set off first, so the first half shows that Return opens the box's text without the
    // preference while a letter does not.
    preferences_setchar("autoboxedit_patching", 0);
    PatcherMouseEditor::setBoxSelected(piece(a), true);
    PatcherMouseEditor::setBoxSelected(piece(b), true);
    pc->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_EQ(pc->getCurrentEditBox(), nullptr) << "two boxes selected: none";
    // Deselecting b leaves a as the one selected box, which is what both keys need.
    PatcherMouseEditor::setBoxSelected(piece(b), false);
    pc->keyPressed(juce::KeyPress('x', {}, 'x'));
    EXPECT_EQ(pc->getCurrentEditBox(), nullptr) << "a typed key without automatic editing";
    EXPECT_TRUE(pc->keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    EXPECT_EQ(pc->getCurrentEditBox(), piece(a));
    // The editing is ended before the second half, so that the edit box found there comes from the
    // typed letter.
    pc->endEditBox();

    preferences_setchar("autoboxedit_patching", 1);
    // The box is selected again so that this half does not depend on what ending the edit left
    // selected.
    PatcherMouseEditor::setBoxSelected(piece(a), true);
    EXPECT_TRUE(pc->keyPressed(juce::KeyPress('x', {}, 'x')));
    ASSERT_NE(pc->getCurrentEditBox(), nullptr);
    pc->endEditBox();
    preferences_setchar("autoboxedit_patching", 0);
}

} // namespace
