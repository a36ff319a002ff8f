// The viewport of a patcher view without a window, on a clock of the
// test's: the glide in equal steps landing on its target, a bounds update
// or a retarget during a glide, the scrolling of a drag past the edges, the
// constraint that keeps the view inside its content (off for an embedding
// box), showing a canvas rectangle and scrolling to a point, the centre of
// the view, the scrolling keys, and an embedded patcher's inner view
// scrolled to its offset.
#include "patcher/modelboxes/bpatcher_internal.h"
#include "tyx/jbox.h"
#include "view/bpatchercomponent.h"
#include "view_fixture.h"

using namespace viewtest;
using tyx::view::CanvasPoint;
using tyx::view::CanvasRect;
using tyx::view::PatcherComponent;
using tyx::view::PatcherViewport;

namespace {

uint32_t g_now = 0;
uint32_t test_clock() { return g_now; }

// A view of 200 by 100 pixels without scroll bars over a canvas of 1000
// by 800.
class Viewport : public Views {
protected:
    void SetUp() override
    {
        Views::SetUp();
        g_now = 0;
        tyx::view::patcherviewport_set_clock(test_clock);
        p = patcher();
        v = view(p, "viewtest_holder");
        pc = component(v);
        object_attr_setchar(v, S("enablehscroll"), 0);
        object_attr_setchar(v, S("enablevscroll"), 0);
        double span[4] = {0, 0, 1000, 800};
        object_attr_setdouble_array(v, S("minimumviewspan"), 4, span);
        pc->setSize(200, 100);
        pc->doUpdateBounds();
        vp = pc->getViewport();
    }
    void TearDown() override
    {
        tyx::view::patcherviewport_set_clock(nullptr);
        Views::TearDown();
    }
    juce::Point<int> shown() const { return vp->getShownViewPosition(); }
    void tick(uint32_t at)
    {
        g_now = at;
        vp->timerCallback();
    }
    t_jpatcher *p = nullptr;
    object *v = nullptr;
    PatcherComponent *pc = nullptr;
    PatcherViewport *vp = nullptr;
};

TEST_F(Viewport, AGlideCoversTheDistanceInEqualStepsAndEndsOnItsTarget)
{
    ASSERT_EQ(pc->getPatcherContentComponent()->getWidth(), 1000);
    vp->setViewPosition(300, 0, 200);
    EXPECT_EQ(shown().x, 0);
    EXPECT_EQ(vp->getViewPositionX(), 300) << "the target, while gliding";
    EXPECT_TRUE(vp->isGlideTimerRunning());
    for (int step = 1; step <= 5; ++step) {
        tick(static_cast<uint32_t>(33 * step)); // 5, 4, 3, 2 and 1 steps left
        EXPECT_EQ(shown().x, 60 * step) << "tick " << step;
        EXPECT_TRUE(vp->isGliding());
    }
    tick(198);
    EXPECT_EQ(shown().x, 300);
    EXPECT_FALSE(vp->isGliding());
    EXPECT_FALSE(vp->isGlideTimerRunning());
    // A glide of no time jumps.
    vp->setViewPosition(40, 30, 0);
    EXPECT_EQ(shown(), juce::Point<int>(40, 30));
    EXPECT_FALSE(vp->isGlideTimerRunning());
}

TEST_F(Viewport, DuringAGlideABoundsUpdateKeepsTheTargetAndAMoveRetargetsIt)
{
    vp->setViewPosition(300, 0, 200);
    tick(33);
    ASSERT_EQ(shown().x, 60);
    pc->doUpdateBounds(); // reads the position and sets it back
    tick(66);
    tick(99);
    tick(132);
    tick(165);
    tick(198);
    EXPECT_EQ(shown().x, 300);

    g_now = 0;
    vp->setViewPosition(0, 0, 200);
    tick(33);
    vp->setViewPosition(500, 200); // a two-argument move only retargets
    EXPECT_TRUE(vp->isGliding());
    for (uint32_t t = 66; t <= 231; t += 33)
        tick(t);
    EXPECT_EQ(shown(), juce::Point<int>(500, 200));
    // A new glide ends the running one where it stands.
    g_now = 0;
    vp->setViewPosition(0, 0, 200);
    tick(33);
    vp->setViewPosition(100, 100, 0);
    EXPECT_EQ(shown(), juce::Point<int>(100, 100));
    EXPECT_FALSE(vp->isGliding());
}

TEST_F(Viewport, ADragPastAnEdgeScrollsAFifthOfTheOvershootRightAndDownAtMost100)
{
    struct row {
        juce::Point<int> at, from, to;
    } const rows[] = {
        {{800, 50}, {300, 300}, {400, 300}},  // 600 past the right edge
        {{-600, 50}, {300, 300}, {180, 300}}, // 600 past the left edge
        {{50, 700}, {300, 300}, {300, 400}},  // 600 below
        {{50, -600}, {300, 300}, {300, 180}}, // 600 above
        {{250, 150}, {300, 300}, {310, 310}}, // 50 past both
        {{800, 50}, {750, 300}, {800, 300}},  // at most to the content's end
        {{-600, -600}, {50, 60}, {0, 0}},     // and back to its start
        {{0, 50}, {300, 300}, {300, 300}},    // on the edge: no step
    };
    vp->enableDragAutoScroll(true);
    for (const row &r : rows) {
        vp->setViewPosition(r.from.x, r.from.y, 0);
        EXPECT_TRUE(vp->dragAutoScroll(r.at));
        EXPECT_EQ(shown(), r.to) << r.at.x << "," << r.at.y;
    }
    vp->setViewPosition(300, 300, 0);
    EXPECT_FALSE(vp->dragAutoScroll({50, 50})) << "inside the view";
    vp->enableDragAutoScroll(false);
    EXPECT_FALSE(vp->dragAutoScroll({800, 50}));
    EXPECT_EQ(shown(), juce::Point<int>(300, 300));
}

TEST_F(Viewport, TheConstraintClampsAGlidesTargetUnlessAnEmbeddingBoxTurnedItOff)
{
    vp->setViewPosition(5000, -40, 200);
    vp->constrainVisibleArea();
    EXPECT_EQ(vp->getViewPosition(), juce::Point<int>(800, 0));
    vp->setViewPosition(-50, 900, 200);
    vp->setConstrainViewPosition(false);
    vp->constrainVisibleArea();
    EXPECT_EQ(vp->getViewPosition(), juce::Point<int>(-50, 900));
}

TEST_F(Viewport, ShowingARectangleMovesTheViewOnlyAsFarAsItNeeds)
{
    struct row {
        CanvasRect r;
        double zoom;
        juce::Point<int> to;
    } const rows[] = {
        {{120, 120, 50, 50}, 1, {100, 100}},   // already inside
        {{350, 120, 50, 40}, 1, {200, 100}},   // right edges meet
        {{40, 60, 20, 20}, 1, {40, 60}},       // left and top edges meet
        {{500, 500, 600, 300}, 1, {500, 500}}, // larger: its top-left
        {{190, 90, 20, 20}, 2, {220, 180}},    // zoomed: right and top edges meet
    };
    for (const row &r : rows) {
        object_attr_setfloat(v, S("zoomfactor"), r.zoom);
        vp->setViewPosition(pc->canvasToContent({100, 100}));
        pc->scrollViewportToShow(r.r, false);
        EXPECT_EQ(vp->getViewPosition(), r.to) << r.r.x << "," << r.r.y << " at " << r.zoom;
    }
    // Through the view, animated: a glide to the same place.
    object_attr_setfloat(v, S("zoomfactor"), 1);
    vp->setViewPosition(0, 0, 0);
    t_rect far = {600, 400, 10, 10};
    object_method(v, S("scrollviewtoshow"), &far, static_cast<t_atom_long>(1));
    EXPECT_TRUE(vp->isGliding());
    EXPECT_EQ(vp->getViewPosition(), juce::Point<int>(410, 310));
    EXPECT_EQ(shown(), juce::Point<int>(0, 0));
}

TEST_F(Viewport, ScrollingToAPointMakesItTheTopLeftAndTheCentreFollows)
{
    t_pt at = {120, 70};
    object_method(v, S("scrollto"), &at, static_cast<t_atom_long>(0));
    EXPECT_EQ(shown(), juce::Point<int>(120, 70));
    double x = 0, y = 0;
    pc->getVisibleCenterPoint(x, y);
    EXPECT_DOUBLE_EQ(x, 220);
    EXPECT_DOUBLE_EQ(y, 120);
    object_attr_setfloat(v, S("zoomfactor"), 2);
    object_method(v, S("scrollto"), &at, static_cast<t_atom_long>(0));
    EXPECT_EQ(shown(), juce::Point<int>(240, 140));
    pc->getVisibleCenterPoint(x, y);
    EXPECT_DOUBLE_EQ(x, 170);
    EXPECT_DOUBLE_EQ(y, 95);
    // Beyond the content's end the view stops at it; a null point does
    // nothing.
    t_pt far = {5000, 5000};
    object_method(v, S("scrollto"), &far, static_cast<t_atom_long>(0));
    juce::Component *content = pc->getPatcherContentComponent();
    EXPECT_EQ(shown(), juce::Point<int>(content->getWidth() - 200, content->getHeight() - 100));
    object_method(v, S("scrollto"), nullptr, static_cast<t_atom_long>(0));
}

// A piece of a box marked selected, as the selections mark them.
class SelectedPiece : public tyx::view::SelectableComponent {
public:
    SelectedPiece(PatcherComponent *pc, object *b) : SelectableComponent(pc), box_(b)
    {
        getProperties().set("selected", true);
    }
    CanvasRect getBoundsCanvasRelative() override { return {600, 400, 40, 20}; }
    object *getObject() override { return box_; }
    symbol *getType() override { return S("box"); }

private:
    object *box_;
};

TEST_F(Viewport, TheSelectedBoxesScrollIntoViewAndWithoutThemNothingMoves)
{
    object *b = box(p, "@tyxclass newobj @text \"print far\" @patching_rect 600 400 40 20");
    vp->setViewPosition(30, 30, 0);
    object_method(v, S("scrollselectedobjectsintoview"), static_cast<t_atom_long>(0));
    EXPECT_EQ(shown(), juce::Point<int>(30, 30));
    auto *piece = new SelectedPiece(pc, b);
    pc->getForegroundLayer()->addAndMakeVisible(piece);
    object_method(v, S("scrollselectedobjectsintoview"), static_cast<t_atom_long>(0));
    t_rect r{};
    jbox_get_patching_rect(reinterpret_cast<t_jbox *>(b), &r); // as its text made it
    EXPECT_EQ(shown(), juce::Point<int>(int(r.x + r.width) - 200, int(r.y + r.height) - 100))
        << "its right and bottom edges meet the view's";
    delete piece;
}

// The scrolling keys reach the viewport, which scrolls only where its bars
// show.
TEST_F(Viewport, ScrollingKeysScrollWhereTheBarsShow)
{
    EXPECT_FALSE(pc->offerKeyToViewport(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_EQ(shown(), juce::Point<int>(0, 0));
    object_attr_setchar(v, S("enablehscroll"), 1);
    object_attr_setchar(v, S("enablevscroll"), 1);
    EXPECT_TRUE(pc->offerKeyToViewport(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_GT(shown().y, 0);
    EXPECT_TRUE(pc->offerKeyToViewport(juce::KeyPress(juce::KeyPress::rightKey)));
    EXPECT_GT(shown().x, 0);
    int y = shown().y;
    EXPECT_TRUE(pc->offerKeyToViewport(juce::KeyPress(juce::KeyPress::pageDownKey)));
    EXPECT_GT(shown().y, y);
    EXPECT_FALSE(pc->offerKeyToViewport(juce::KeyPress(juce::KeyPress::escapeKey)));
}

// An embedded patcher box: its component in a view of the outer patcher
// shows the inner canvas from minus the box's offset, on either side of
// the canvas's origin, and keeps it when it is resized.
TEST_F(Viewport, AnEmbeddedPatcherShowsItsInnerCanvasFromMinusItsOffset)
{
    tyx::view::bpatchercomponent_register();
    t_jpatcher *outer = patcher();
    auto *b = reinterpret_cast<t_jbpatcher *>(
        box(outer, "@tyxclass bpatcher @embed 1 @patching_rect 10 10 120 90"));
    ASSERT_NE(b, nullptr);
    t_jpatcher *inner = jbpatcher_getpatcher(b);
    ASSERT_NE(inner, nullptr);
    box(inner, "@tyxclass newobj @text \"print inside\" @patching_rect 400 300 60 20");
    object *ov = view(outer, "viewtest_holder");
    sched_flush();
    auto *bc = dynamic_cast<tyx::view::BPatcherComponent *>(
        static_cast<juce::Component *>(jbpatcher_getcomponentforparentpatcherview(b, ov)));
    ASSERT_NE(bc, nullptr);
    bc->setSize(120, 90);
    object *iv = bc->getPatcherview();
    ASSERT_NE(iv, nullptr);
    auto visible = [&] {
        double r[4] = {0, 0, 0, 0};
        object_attr_getdouble_array(iv, S("visiblecanvasrect"), 4, r);
        return std::vector<double>(r, r + 4);
    };
    struct row {
        double ox, oy;
    } const rows[] = {{-30, -20}, {-350, -260}, {40, 25}, {0, 0}};
    for (const row &r : rows) {
        double offset[2] = {r.ox, r.oy};
        object_attr_setdouble_array(b, S("offset"), 2, offset);
        EXPECT_EQ(visible(), (std::vector<double>{-r.ox, -r.oy, 120, 90}))
            << "offset " << r.ox << "," << r.oy;
    }
    double offset[2] = {-30, -20};
    object_attr_setdouble_array(b, S("offset"), 2, offset);
    bc->setSize(100, 70);
    EXPECT_EQ(visible(), (std::vector<double>{30, 20, 100, 70}));
}

} // namespace
