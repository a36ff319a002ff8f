// The unlocked view's mouse editing, driven with canvas points as the
// patcher component's mouse handling does: nothing in a locked view; the
// rubber band selects what it touches (Shift toggles); a move is one undo
// step through the editing controller, Shift locks the axis of an offset
// under 10 units and Alt duplicates once the pointer has gone 4 pixels; a
// cord connects to an inlet within 24 units; sizes keep the aspect ratio
// with Shift.
#include <cmath>

#include "overlay_fixture.h"
#include "patcher/editing/controller_internal.h"
#include "patcher/jpatcher_internal.h"
#include "tyx/jbox.h"
#include "tyx/jpatchline.h"
#include "view/box/boxcomponent.h"
#include "tyx/preferences.h"
#include "view/clue_internal.h"
#include "view/editing/mouseediting.h"
#include "view/overlay/listeners.h"

using namespace viewtest;
using namespace tyx::view;

namespace {

// Tests make their boxes with sig(), then call show(), then drive ed; v, pc and ed are null until
// show() has run. The fixture does not free them itself.
class MouseEditing : public Views, public OverlayParts {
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
    void show(bool unlock = true)
    {
        v = view(p, "viewtest_holder");
        pc = component(v);
        pc->setSize(600, 400);
        pc->updateBounds(false);
        if (unlock)
            patcherview_test_unlock(v);
        ed = PatcherMouseEditor::of(pc);
    }
    BoxComponent *piece(object *b) { return pc->boxComponentFromBox(b); }
    static t_rect rect(object *b)
    {
        t_rect r = {0, 0, 0, 0};
        jbox_get_patching_rect(reinterpret_cast<t_jbox *>(b), &r);
        return r;
    }
    t_jpatchercontroller *controller() const
    {
        return reinterpret_cast<t_jpatchercontroller *>(p->controller);
    }
    std::vector<bool> selected(std::initializer_list<object *> boxes)
    {
        std::vector<bool> out;
        for (object *b : boxes)
            out.push_back(PatcherMouseEditor::isBoxSelected(piece(b)));
        return out;
    }
    t_atom_long boxcount() const { return linklist_getsize(p->boxes); }
    t_atom_long cordcount() const { return linklist_getsize(p->lines); }
    object *v = nullptr;
    PatcherComponent *pc = nullptr;
    PatcherMouseEditor *ed = nullptr;
};

TEST_F(MouseEditing, ALockedViewIsNotEditedByTheMouse)
{
    object *a = sig(10, 10);
    show(false);
    EXPECT_FALSE(ed->editing());
    // Each gesture is played in full and must have no effect. The band covers the box at (10, 10),
    // and the move would take its x to 30.
    ed->beginRubberBand({0, 0});
    ed->dragRubberBand({100, 100}, false, false);
    EXPECT_FALSE(ed->isRubberBanding());
    EXPECT_EQ(selected({a}), std::vector<bool>{false});
    ed->beginMoveBoxes({piece(a)}, "Move");
    ed->moveBoxes(20, 20, false);
    ed->endMoveBoxes();
    EXPECT_EQ(rect(a).x, 10);
    EXPECT_FALSE(ed->startConnecting(reinterpret_cast<t_jbox *>(a), 0, true, false));
}

TEST_F(MouseEditing, TheRubberBandSelectsTheBoxesItTouchesAndShiftTogglesThem)
{
    // Boxes default to 40 by 20. The corner at (101, 31) used below therefore overlaps b by one
    // unit and stays clear of c, which starts at y 100.
    object *a = sig(10, 10), *b = sig(100, 10), *c = sig(10, 100);
    show();
    ed->beginRubberBand({0, 0});
    ed->dragRubberBand({60, 40}, false, false);
    EXPECT_EQ(selected({a, b, c}), (std::vector<bool>{true, false, false}));
    ed->dragRubberBand({101, 31}, false, false);
    EXPECT_EQ(selected({a, b, c}), (std::vector<bool>{true, true, false})) << "one unit in";
    // Drawn backwards from the far corner, the rectangle is the same.
    ed->dragRubberBand({-5, -5}, false, false);
    // Each drag works the selection out anew: the band now runs from (-5, -5) to (0, 0), so a and
    // b are dropped again.
    EXPECT_EQ(selected({a, b, c}), (std::vector<bool>{false, false, false}));
    ed->endRubberBand();

    // Shift: what the band touches flips against the selection at the start.
    PatcherMouseEditor::setBoxSelected(piece(c), true);
    ed->beginRubberBand({0, 0});
    // The band covers a and c. a was off and goes on; c was on at the start and goes off.
    // Shrinking the band afterwards returns c to its state at the start, not to that of the last
    // drag.
    ed->dragRubberBand({60, 130}, true, false);
    EXPECT_EQ(selected({a, b, c}), (std::vector<bool>{true, false, false}));
    ed->dragRubberBand({60, 40}, true, false);
    EXPECT_EQ(selected({a, b, c}), (std::vector<bool>{true, false, true})) << "c left the band";
    ed->endRubberBand();
}

TEST_F(MouseEditing, AMoveIsOneUndoStepThroughTheController)
{
    object *a = sig(10, 10), *b = sig(100, 10), *c = sig(10, 100);
    show();
    PatcherMouseEditor::setBoxSelected(piece(a), true);
    PatcherMouseEditor::setBoxSelected(piece(b), true);
    ed->beginMoveSelectedBoxes();
    EXPECT_TRUE(ed->isMoving());
    t_atom_long n = 0;
    atom *current = nullptr;
    // Given a null pointer and a count of 0, the call allocates the array itself, and the caller
    // must free it with sysmem_freeptr. A caller with its own array passes the room it has in n.
    ASSERT_EQ(ed->getCurrentBoxes(&n, &current), 0);
    EXPECT_EQ(n, 2);
    sysmem_freeptr(current);
    atom one[1];
    atom *small = one;
    n = 1;
    EXPECT_EQ(ed->getCurrentBoxes(&n, &small), -1) << "too little room";
    // Offsets count from the start of the drag, not from the last call: a ends at 10 + 30 = 40,
    // where adding up the steps would give 62.
    for (double d : {5.0, 17.0, 30.0})
        ed->moveBoxes(d, d / 2, false);
    ed->endMoveBoxes();
    EXPECT_EQ(rect(a).x, 40);
    EXPECT_EQ(rect(a).y, 25);
    EXPECT_EQ(rect(b).x, 130);
    EXPECT_EQ(rect(c).x, 10) << "not selected, not moved";
    EXPECT_STREQ(jpatchercontroller_topundoname(controller()), "Move boxes");
    ASSERT_EQ(jpatchercontroller_undo(controller()), 0);
    EXPECT_EQ(rect(a).x, 10);
    EXPECT_EQ(rect(a).y, 10);
    EXPECT_EQ(rect(b).x, 100);
    EXPECT_FALSE(jpatchercontroller_canundo(controller())) << "one step for the whole drag";
}

TEST_F(MouseEditing, ShiftLocksTheAxisOfTheSmallerOffsetUnderTenUnits)
{
    object *a = sig(100, 100);
    show();
    // dx and dy are the drag, x and y the expected place of a box that starts at (100, 100). An
    // offset of 9.9 is locked and one of 10 is not; -30 stays free because its size counts, not
    // its sign.
    struct Case {
        double dx, dy, x, y;
    } cases[] = {{30, 5, 130, 100},   {5, 30, 100, 130}, {30, 12, 130, 112},
                 {9.9, 30, 100, 130}, {-30, 9, 70, 100}, {10, 30, 110, 130}};
    for (const Case &k : cases) {
        ed->beginMoveBoxes({piece(a)}, "Move");
        ed->moveBoxes(k.dx, k.dy, true);
        EXPECT_EQ(rect(a).x, k.x) << k.dx << " " << k.dy;
        EXPECT_EQ(rect(a).y, k.y) << k.dx << " " << k.dy;
        // An offset of zero puts the box back at (100, 100), so each case starts from the same
        // place.
        ed->moveBoxes(0, 0, false);
        ed->endMoveBoxes();
    }
}

TEST_F(MouseEditing, AnAltDragDuplicatesOnlyAfterFourPixels)
{
    object *a = sig(50, 50);
    show();
    // Zoom 2 tells pixels from canvas units: 1.5 units are 3 pixels, 2 units are 4. A threshold
    // measured in units would not be reached by either of the first two drags.
    pc->ZoomTo(2.0);
    PatcherMouseEditor::setBoxSelected(piece(a), true);
    const juce::ModifierKeys alt(juce::ModifierKeys::altModifier);
    ed->beginMoveSelectedBoxes();
    ed->dragBoxes(1.5, 0, alt); // 3 pixels at zoom 2
    EXPECT_EQ(boxcount(), 1);
    EXPECT_EQ(rect(a).x, 50) << "nothing moves before the copy";
    ed->dragBoxes(2, 1, alt); // 4 pixels
    ASSERT_EQ(boxcount(), 2);
    ed->dragBoxes(20, 10, alt);
    ed->endMoveBoxes();
    EXPECT_EQ(rect(a).x, 50) << "the original stays";
    auto *copy = static_cast<object *>(linklist_getindex(p->boxes, 1));
    ASSERT_NE(copy, a);
    // The copy takes the whole offset of the drag, the part before the copying included: 50 + 20 =
    // 70 and 50 + 10 = 60.
    EXPECT_EQ(rect(copy).x, 70) << "the copy moved, from where the original was";
    EXPECT_EQ(rect(copy).y, 60);
}

TEST_F(MouseEditing, ACordConnectsToAnInletWithinTwentyFourUnits)
{
    object *src = sig(10, 10), *dst = sig(200, 200, 60, 20);
    show();
    auto *s = reinterpret_cast<t_jbox *>(src);
    auto *d = reinterpret_cast<t_jbox *>(dst);
    // The case that misses comes first, so the count of cords goes 0, then 1. The points are (205,
    // 175) and (205, 177), straight above the box's top edge at 200.
    struct Case {
        double above;
        bool connects;
    } cases[] = {{25, false}, {23, true}};
    for (const Case &k : cases) {
        ASSERT_TRUE(ed->startConnecting(s, 0, true, false));
        ASSERT_NE(ed->getPendingLine(), nullptr);
        ed->updatePendingLineEndpoint({205, 200 - k.above});
        EXPECT_EQ(ed->getNearKind(), k.connects ? 2 : 0) << k.above;
        EXPECT_EQ(ed->getNearBox(), k.connects ? d : nullptr) << k.above;
        // The port within reach is circled.
        InletOutletSelectionComponent *h = ed->getPortHighlight();
        EXPECT_EQ(h != nullptr, k.connects) << k.above;
        if (h) {
            EXPECT_EQ(h->getParentComponent(), pc->getToolsLayer());
            CanvasRect r = h->getBoundsCanvasRelative();
            EXPECT_EQ(h->getBox(), d);
            EXPECT_FALSE(h->getIsOutlet());
            EXPECT_LT(r.x, 205);
            EXPECT_GT(r.x + r.width, 205) << "round the inlet under the point";
            EXPECT_NEAR(r.y + r.height / 2, 200, 5);
        }
        // finishPendingLine() tells whether a cord was made. Either way it ends the gesture: the
        // pending line and the port circle are gone, so the next startConnecting() begins afresh.
        EXPECT_EQ(ed->finishPendingLine(), k.connects) << k.above;
        EXPECT_EQ(ed->getPendingLine(), nullptr);
        EXPECT_EQ(ed->getPortHighlight(), nullptr);
        EXPECT_EQ(cordcount(), k.connects ? 1 : 0) << k.above;
    }
    auto *cord = static_cast<object *>(linklist_getindex(p->lines, 0));
    ASSERT_NE(cord, nullptr);
    EXPECT_EQ(jpatchline_get_box1(cord), src);
    EXPECT_EQ(jpatchline_get_box2(cord), dst);
    // Its own box takes no cord, and an abandoned cord leaves none.
    ASSERT_TRUE(ed->startConnecting(s, 0, true, false));
    // This point is 5 units above the source box's own top edge, well within reach, and still no
    // port is found.
    ed->updatePendingLineEndpoint({15, 5});
    EXPECT_EQ(ed->getNearKind(), 0);
    ed->abandonPendingLine();
    EXPECT_EQ(cordcount(), 1);
}

TEST_F(MouseEditing, AZoomKeepsTwoSelectedBoxesCentred)
{
    // The boxes' centres are (320, 310) and (720, 510), so the middle between them is (520, 410),
    // the canvas point followed below.
    object *a = sig(300, 300, 40, 20), *b = sig(700, 500, 40, 20);
    sig(10, 10);
    sig(1500, 1200); // room to centre on at every zoom
    show();
    PatcherMouseEditor::setBoxSelected(piece(a), true);
    PatcherMouseEditor::setBoxSelected(piece(b), true);
    for (double zoom : {2.0, 1.5, 1.0}) {
        pc->ZoomTo(zoom);
        const juce::Point<int> centre = pc->canvasToContent({520, 410});
        PatcherViewport *vp = pc->getViewport();
        const juce::Point<int> shown =
            vp->getViewPosition() +
            juce::Point<int>(vp->getMaximumVisibleWidth() / 2, vp->getMaximumVisibleHeight() / 2);
        EXPECT_NEAR(centre.x, shown.x, 1) << zoom;
        EXPECT_NEAR(centre.y, shown.y, 1) << zoom;
    }
}

// What the hint window is given.
std::vector<std::string> &clues()
{
    // Shared between the test and clue_to_list(), a plain function that cannot capture a local
    // list. It outlives the test, so it is cleared before each part that reads it.
    static std::vector<std::string> c;
    return c;
}
void clue_to_list(t_atom_long, const char *headline, const char *text)
{
    // Both strings must be non-null. An empty hint is recorded as "|", which is how the test sees
    // the window being cleared.
    clues().push_back(std::string(headline) + "|" + text);
}
bool no_delta() { return false; }
bool with_delta() { return true; }

TEST_F(MouseEditing, MovingShowsTheChangeInTheHintWindowAndSnapsToTheGridWhenAsked)
{
    p->gridsize[0] = p->gridsize[1] = 10;
    object *a = sig(10, 10), *b = sig(100, 10);
    show();
    preferences_setchar("layoutbubbles", 0);
    clues().clear();
    // The writer and hasDeltaGlyph are shared by the whole program, so the old values are kept and
    // put back at the end.
    tyx::view::clue_writer_fn was = set_clue_writer(clue_to_list);
    auto *restore = SizingPatcherComponentListener::hasDeltaGlyph;
    SizingPatcherComponentListener::hasDeltaGlyph = no_delta;

    ed->beginMoveBoxes({piece(a)}, "Move");
    ed->moveBoxes(7, 3, false);
    ed->endMoveBoxes();
    EXPECT_EQ(rect(a).x, 17) << "no snap: the grid's snap is off and no command key";
    ASSERT_EQ(clues().size(), 2u);
    EXPECT_EQ(clues()[0], "Move Object|viewtest_sig: dx: 7 dy: 3, x: 17 y: 13");
    EXPECT_EQ(clues()[1], "|") << "cleared at the end";

    // With the grid's snap on the reference box's nearer snapped edge wins,
    // and sizes stay.
    clues().clear();
    object_attr_setchar(v, S("gridsnap"), 1);
    SizingPatcherComponentListener::hasDeltaGlyph = with_delta;
    ed->beginMoveBoxes({piece(a), piece(b)}, "Move");
    // a's left and right edges are both 3 past the grid, its top and bottom both 3 short of it.
    // The snap is therefore (-3, +3) and the offset becomes (3, 7), which takes b from (100, 10)
    // to (103, 17) and is what the hint shows.
    ed->moveBoxes(6, 4, false); // a from (17, 13) to (23, 17)-(63, 37): 3 off the grid
    ed->endMoveBoxes();
    EXPECT_EQ(rect(a).x, 20);
    EXPECT_EQ(rect(a).y, 20);
    EXPECT_EQ(rect(a).width, 40);
    EXPECT_EQ(rect(b).x, 103) << "every box moves by the reference's snap";
    EXPECT_EQ(rect(b).y, 17);
    ASSERT_FALSE(clues().empty());
    // With two boxes the headline is plural, and the name and position are left out. The escaped
    // bytes are the UTF-8 capital delta, used because hasDeltaGlyph now answers true.
    EXPECT_EQ(clues()[0], "Move Objects|\xce\x94x: 3 \xce\x94y: 7");

    // A size shows the change of width.
    clues().clear();
    ed->beginSizeBoxes({piece(b)}, SizingMode::bottomright);
    // The grid's snap is still on, yet the right edge goes from 143 to 155, off the grid: this
    // drag is not snapped.
    ed->sizeBoxes(12, 0, false);
    ed->endSizeBoxes();
    ASSERT_FALSE(clues().empty());
    EXPECT_EQ(clues()[0], "Size Object|viewtest_sig: \xce\x94w: 12, w: 52 h: 20");

    SizingPatcherComponentListener::hasDeltaGlyph = restore;
    set_clue_writer(was);
    preferences_setchar("layoutbubbles", 1);
}

TEST(AspectRatio, ASizeWithShiftKeepsTheStartsProportions)
{
    // The start is twice as wide as high, and so is each expected result. An edge handle spreads
    // the other axis's growth evenly: pulling the bottom to 100 makes the width 200, and the extra
    // 100 goes half to each side, -50 to 150.
    const CanvasRect start{0, 0, 100, 50};
    // For a corner the axis with the larger scale wins: 150 by 60 is 1.5 against 1.2, so the
    // height becomes 75; 110 by 100 is 1.1 against 2, so the width becomes 200.
    struct Case {
        SizingMode mode;
        double l, t, r, b;     // as dragged
        double el, et, er, eb; // kept in proportion
    } cases[] = {
        {SizingMode::bottom, 0, 0, 100, 100, -50, 0, 150, 100},
        {SizingMode::right, 0, 0, 200, 50, 0, -25, 200, 75},
        // The corner beyond the diagonal towards x: x drives.
        {SizingMode::bottomright, 0, 0, 150, 60, 0, 0, 150, 75},
        // Towards y: y drives.
        {SizingMode::bottomright, 0, 0, 110, 100, 0, 0, 200, 100},
        // The top-left corner: the bottom-right one stays.
        {SizingMode::topleft, -100, -10, 100, 50, -100, -50, 100, 50},
    };
    for (const Case &k : cases) {
        double l = k.l, t = k.t, r = k.r, b = k.b;
        PatcherMouseEditor::constrainAspectRatio(k.mode, &l, &t, &r, &b, start);
        EXPECT_DOUBLE_EQ(l, k.el) << static_cast<int>(k.mode);
        EXPECT_DOUBLE_EQ(t, k.et) << static_cast<int>(k.mode);
        EXPECT_DOUBLE_EQ(r, k.er) << static_cast<int>(k.mode);
        EXPECT_DOUBLE_EQ(b, k.eb) << static_cast<int>(k.mode);
    }
}

TEST_F(MouseEditing, ASizeMovesTheHandlesEdgesAsOneUndoStep)
{
    object *a = sig(100, 100, 40, 20);
    show();
    ed->beginSizeBoxes({piece(a)}, SizingMode::bottomright);
    ed->sizeBoxes(10, 5, false);
    // Offsets count from the start here too: (20, 10) gives 60 by 30, where the steps added up
    // would give 70 by 35.
    ed->sizeBoxes(20, 10, false);
    ed->endSizeBoxes();
    EXPECT_STREQ(jpatchercontroller_topundoname(controller()), "sizebox");
    t_rect r = rect(a);
    EXPECT_EQ(r.x, 100);
    EXPECT_EQ(r.width, 60);
    EXPECT_EQ(r.height, 30);
    ed->beginSizeBoxes({piece(a)}, SizingMode::topleft);
    // The box is now 60 by 30 with its bottom-right corner at (160, 130). The drag asks for 70 by
    // 60, scales of about 1.17 and 2, so y drives and the box becomes 120 by 60.
    ed->sizeBoxes(-10, -30, true);
    ed->endSizeBoxes();
    r = rect(a);
    EXPECT_EQ(r.x + r.width, 160) << "the opposite corner stays";
    EXPECT_EQ(r.y + r.height, 130);
    EXPECT_DOUBLE_EQ(r.width / r.height, 2.0);
    // One undo for each of the two drags, back to the 40 by 20 the box was made with.
    ASSERT_EQ(jpatchercontroller_undo(controller()), 0);
    ASSERT_EQ(jpatchercontroller_undo(controller()), 0);
    r = rect(a);
    EXPECT_EQ(r.width, 40);
    EXPECT_EQ(r.height, 20);
}

} // namespace
