// The pieces of cords in a view without a window: made and freed with
// their cords, drawn along the cord's path, hit by a square that grows
// with the zoom, shown and hidden by the cord's flag and the view's mode,
// the cords layer buffered only while a cord shows, the pulse's phases,
// and the watchpoint's badge: its one piece, its place on the cord, its
// label and its hint.
#include <string>
#include <vector>

#include "patcher/cords/display_internal.h"
#include "patcher/cords/patchcord_internal.h"
#include "patcher/cords/patcher_cords.h"
#include "patcher/accessors_internal.h"
#include "patcher/patcher_hooks.h"
#include "tyx/jpatcher.h"
#include "view/canvas/patchlinecomponent.h"
#include "view/clue_internal.h"
#include "view_fixture.h"

using namespace viewtest;
using tyx::view::PatcherComponent;
using tyx::view::PatchlineBadgeComponent;
using tyx::view::PatchlineComponent;

namespace {

// A watchpoint of the test's own: its id and mode bits as attributes.
struct tap {
    // Must stay the first member: tap_make returns its address as the whole object, and
    // object_alloc's result is cast to a tap.
    object ob;
    t_atom_long id;
    t_atom_long flags;
};
mclass *tap_class()
{
    static tyxtest::PerStart<mclass *> once;
    return once.get([] {
        mclass *c = class_new("viewtest_tap", nullptr, nullptr, sizeof(tap), nullptr, 0);
        // The attributes are bound to the fields by offset, so what tap_make writes straight into
        // id and flags is what a reader of the attributes gets.
        class_addattr(c, attr_offset_new("id", S("long"), 0, nullptr, nullptr, offsetof(tap, id)));
        class_addattr(
            c, attr_offset_new("flags", S("long"), 0, nullptr, nullptr, offsetof(tap, flags)));
        class_register(S("nobox"), c);
        return c;
    });
}
// Stands in the wiretap table for the function that makes a watchpoint. Only the id and the mode
// bits are kept; the other six arguments are ignored.
object *tap_make(void *, object *, object *, void *, object *, object *, t_atom_long id,
                 t_atom_long flags)
{
    auto *t = static_cast<tap *>(object_alloc(tap_class()));
    t->id = id;
    t->flags = flags;
    return &t->ob;
}
// A tap starts nothing when it is made, so there is nothing to stop here.
void tap_stop(object *) {}

// The list is static and outlives a single test, which is why SetUp empties it.
std::vector<std::string> &hints()
{
    static std::vector<std::string> h;
    return h;
}
// Joins the three parts with single spaces, so a kind of -1 with an empty headline and text is
// recorded as "-1" followed by two spaces.
void hint(t_atom_long kind, const char *headline, const char *text)
{
    hints().push_back(std::to_string(kind) + " " + headline + " " + text);
}

t_jbox *asbox(object *o) { return reinterpret_cast<t_jbox *>(o); }
t_jpatchline *line(object *o) { return reinterpret_cast<t_jpatchline *>(o); }

class Cords : public Views {
protected:
    void SetUp() override
    {
        Views::SetUp();
        // Keeps the functions that were installed before, so that TearDown can put them back. The
        // test's own must be in place before a cord gets a watchpoint.
        was = tyx::patcher::set_wiretap({tap_make, tap_stop});
        hints().clear();
        // The white background lets the drawing test tell the cord by its darker pixels.
        p = patcher("@rect 0 0 400 300 @bgcolor 1. 1. 1. 1.");
        // A vertical cord from the outlet of the upper box to the inlet of
        // the lower one.
        upper = asbox(box(p, "@tyxclass newobj @text \"t b\" @patching_rect 100 100 40 20"));
        lower = asbox(box(p, "@tyxclass newobj @text \"t b\" @patching_rect 100 200 40 20"));
        jpatcher_connectobj(p, upper, 0, lower, 0, 0, 0, 0);
        cord = jpatcher_get_firstline(reinterpret_cast<object *>(p));
    }
    void TearDown() override
    {
        // The writer goes first, so nothing in the teardown adds to the hints. The wiretap
        // functions go back last, so the base teardown still runs with the pair that made the
        // test's taps.
        tyx::view::set_clue_writer(nullptr);
        Views::TearDown();
        tyx::patcher::set_wiretap(was);
    }
    // Has to run before piece() or toolpieces(), since both go through pc, which is null until
    // then.
    PatcherComponent *show()
    {
        v = view(p, "viewtest_holder");
        pc = component(v);
        pc->setSize(400, 300);
        pc->updateBounds(false);
        return pc;
    }
    // Looks the piece up anew on each call, so a test sees the present state and not a pointer
    // kept from before a change.
    PatchlineComponent *piece() const { return pc->PatchlineComponentFromPatchline(cord); }
    int toolpieces() const { return pc->getPatchingToolsLayer()->getNumChildComponents(); }
    t_jpatcher *p = nullptr;
    t_jbox *upper = nullptr, *lower = nullptr;
    object *cord = nullptr;
    object *v = nullptr;
    PatcherComponent *pc = nullptr;
    tyx::patcher::wiretap_fns was{};
};

TEST_F(Cords, ACordIsDrawnAlongItsPathAndItsPieceGoesWithIt)
{
    ASSERT_NE(cord, nullptr);
    show();
    ASSERT_NE(piece(), nullptr);
    EXPECT_EQ(piece()->getType(), S("patchline"));
    EXPECT_TRUE(piece()->getProperties()[PatchlineComponent::PROP_PATCHLINECOMPONENT]);
    double sx = 0, sy = 0, ex = 0, ey = 0;
    jpatchline_getstartpoint(line(cord), &sx, &sy);
    jpatchline_getendpoint(line(cord), &ex, &ey);
    // The area starts 20 units left of the cord, which puts the line at column 20 of the image. It
    // leaves out 10 units at either end, away from the boxes: a cord 80 long gives 60 rows, and
    // row 30 is the middle.
    tyx::view::CanvasRect area{sx - 20, sy + 10, 40, ey - sy - 20};
    juce::Image im = pc->createPatcherSnapshot(&area);
    int on = 0;
    // Looks at three columns on either side of column 20 and asks for just one dark pixel, so the
    // exact width and smoothing of the line do not matter.
    for (int x = 17; x < 24; ++x)
        on += im.getPixelAt(x, 30).getBrightness() < 0.6f;
    EXPECT_GT(on, 0) << "the cord's line";
    EXPECT_EQ(im.getPixelAt(5, 30), juce::Colours::white) << "beside it";

    // The piece has to be gone as soon as the cord is freed, with no updateBounds in between.
    object_free(cord);
    EXPECT_TRUE(pc->getPatchlineComponents().empty());
    EXPECT_EQ(pc->PatchlineComponentFromPatchline(cord), nullptr);
}

// The hit square is the zoom times 3 pixels wide, at least one: the number
// of pixel columns next to the line that hit it.
TEST_F(Cords, TheHitSquareGrowsWithTheZoomAndAWholeCoverIsAHitWithTheSegmentKept)
{
    show();
    double sx = 0, sy = 0;
    jpatchline_getstartpoint(line(cord), &sx, &sy);
    // At zoom 1 the square is 3 pixels wide, at 2 it is 6, and at 0.25 the product 0.75 is raised
    // to 1. The upper limit allows one more column, for a line that does not fall evenly on the
    // pixels.
    struct row {
        double zoom;
        int least, most;
    } rows[] = {{1, 3, 4}, {0.25, 1, 2}, {2, 6, 7}};
    for (const row &r : rows) {
        pc->ZoomTo(r.zoom);
        PatchlineComponent *c = piece();
        juce::Point<int> at = pc->getZoomController()->canvasToComponentPosition(c, {sx, sy + 50});
        // Both start at -5, so the 0 expected below can only have been written by a hit. The
        // segment is copied on hits alone, and what a miss leaves in it does not count.
        int hits = 0, segment = -5, hitsegment = -5;
        // Tries 25 columns, far more than the 7 allowed at zoom 2, so the edges of the scan do not
        // cut the count short.
        for (int dx = -12; dx <= 12; ++dx)
            if (c->hitTest(at.x + dx, at.y, &segment)) {
                ++hits;
                hitsegment = segment;
            }
        EXPECT_GE(hits, r.least) << r.zoom;
        EXPECT_LE(hits, r.most) << r.zoom;
        EXPECT_EQ(hitsegment, 0) << "the one segment";
    }
    pc->ZoomTo(1);
    // 77 is a marker: a rectangle that covers the whole piece must report a hit and leave the
    // segment as the caller set it.
    int segment = 77;
    juce::Rectangle<int> cover = piece()->getBounds().expanded(4);
    EXPECT_TRUE(piece()->intersects(cover, &segment));
    EXPECT_EQ(segment, 77);
    juce::Rectangle<int> away = piece()->getBounds().translated(200, 0);
    EXPECT_FALSE(piece()->intersects(away, &segment));
}

TEST_F(Cords, AHiddenCordDisappearsInALockedViewAndTheCordsLayerBuffersOnlyWhileOneShows)
{
    show();
    EXPECT_TRUE(piece()->isVisible());
    EXPECT_TRUE(pc->getCordsLayer()->getBufferComponentAndChildrenToImage());
    jpatchline_sethidden(line(cord), 1);
    EXPECT_FALSE(piece()->isVisible());
    // The piece's visibility follows the flag at once, but the layer's buffering is checked only
    // after the bounds are updated.
    pc->updateBounds(false);
    EXPECT_FALSE(pc->getCordsLayer()->getBufferComponentAndChildrenToImage());
    // Going into presentation and back must not bring a hidden cord into sight.
    object_attr_setchar(v, S("presentation"), 1);
    EXPECT_FALSE(piece()->isVisible());
    object_attr_setchar(v, S("presentation"), 0);
    EXPECT_FALSE(piece()->isVisible()) << "still hidden and locked";
    jpatchline_sethidden(line(cord), 0);
    EXPECT_TRUE(piece()->isVisible());
    pc->updateBounds(false);
    EXPECT_TRUE(pc->getCordsLayer()->getBufferComponentAndChildrenToImage());
    object_attr_setchar(v, S("presentation"), 1);
    EXPECT_FALSE(piece()->isVisible()) << "no cords in presentation";
}

TEST_F(Cords, APulseStepsThroughSixPhasesEveryQuarterSecondAndEndsAtPhaseZero)
{
    show();
    jpatchline_pulsate(line(cord), 1);
    EXPECT_TRUE(piece()->isTimerRunning());
    EXPECT_EQ(piece()->getTimerInterval(), 250);
    std::vector<int> phases;
    // The callback is called by hand, so the test does not wait for the timer. Seven calls go once
    // through 5 back to 0 and one step beyond.
    for (int i = 0; i < 7; ++i) {
        piece()->timerCallback();
        phases.push_back(line(cord)->pulsephase);
    }
    EXPECT_EQ(phases, (std::vector<int>{1, 2, 3, 4, 5, 0, 1}));
    // The phase stands at 1 here, so the 0 checked below shows that stopping resets it.
    jpatchline_pulsate(line(cord), 0);
    EXPECT_FALSE(piece()->isTimerRunning());
    EXPECT_EQ(line(cord)->pulsephase, 0);
}

TEST_F(Cords, AWatchpointHasOneBadgeWithItsIdAndModeUntilItIsRemoved)
{
    show();
    EXPECT_EQ(piece()->getBadge(), nullptr);
    jpatchline_addwiretap(line(cord), 12, 1);
    PatchlineBadgeComponent *b = piece()->getBadge();
    ASSERT_NE(b, nullptr);
    // The badge is a child of the tools layer and not of the piece, which is why toolpieces() can
    // count badges.
    EXPECT_EQ(b->getParentComponent(), pc->getPatchingToolsLayer());
    EXPECT_EQ(b->getLabel(), "12");
    EXPECT_EQ(b->getMode(), 1);
    // A second one changes the mode of the same watchpoint: still one badge.
    jpatchline_addwiretap(line(cord), 12, 3);
    EXPECT_EQ(piece()->getBadge(), b);
    EXPECT_EQ(toolpieces(), 1);
    EXPECT_EQ(b->getMode(), 3);

    // The pointer over it shows the mode's hint.
    tyx::view::set_clue_writer(hint);
    juce::MouseInputSource src = juce::Desktop::getInstance().getMainMouseSource();
    juce::Time now = juce::Time::getCurrentTime();
    juce::MouseEvent e(src, {}, {}, 0, 0, 0, 0, 0, b, b, now, {}, now, 1, false);
    // Bit 1 is monitoring and bit 2 is the break: 3 gives both and 0 neither, while 2 alone is
    // named break_disabled. No exit comes between the enters, so every enter must write a hint of
    // its own.
    for (t_atom_long flags : {3, 1, 2, 0}) {
        wiretap_set_flags(jpatchline_get_wiretap(cord), flags);
        b->mouseEnter(e);
    }
    b->mouseExit(e);
    EXPECT_EQ(hints(), (std::vector<std::string>{"-2 patchline_badge monitor_break",
                                                 "-2 patchline_badge monitor",
                                                 "-2 patchline_badge break_disabled",
                                                 "-2 patchline_badge disabled", "-1  "}));

    // A watchpoint gone before its removal is told: the empty badge.
    object *w = line(cord)->extra->wiretap;
    // The pointer is only set aside: the badge still exists and must give its label, its mode and
    // a drawing without a watchpoint. It is put back afterwards so that the removal below finds
    // it.
    line(cord)->extra->wiretap = nullptr;
    EXPECT_EQ(b->getLabel(), "");
    EXPECT_EQ(b->getMode(), 0);
    juce::Image im = b->createComponentSnapshot(b->getLocalBounds());
    EXPECT_TRUE(im.isValid());
    line(cord)->extra->wiretap = w;

    // From here on b is not used again; the next badge is fetched from the piece.
    jpatchline_removewiretap(line(cord));
    EXPECT_EQ(piece()->getBadge(), nullptr);
    EXPECT_EQ(toolpieces(), 0);
    jpatchline_addwiretap(line(cord), -1, 0);
    ASSERT_NE(piece()->getBadge(), nullptr);
    EXPECT_EQ(piece()->getBadge()->getLabel(), "") << "no id";
    object_free(cord);
    EXPECT_EQ(toolpieces(), 0) << "the badge goes with its cord";
}

// The badge sits at the middle of the first segment that runs at least 18
// units right or down; rising or leftward ones never count.
TEST_F(Cords, TheBadgeSitsOnTheFirstSegmentLongEnoughRightOrDown)
{
    show();
    jpatchline_addwiretap(line(cord), 1, 1);
    double sx = 0, sy = 0, ex = 0, ey = 0;
    jpatchline_getstartpoint(line(cord), &sx, &sy);
    jpatchline_getendpoint(line(cord), &ex, &ey);
    struct row {
        const char *what;
        // Pairs of x and y for the bends only; the cord's start and end are not among them.
        std::vector<double> midpoints;
        double cx, cy;
    };
    // In the first row the cord runs 40 down, so the badge is at sy + 20. In the third, the first
    // segment is only 5 by 5 and the second runs 65 left, so the last one, from (sx - 60, sy + 5)
    // to the inlet, takes the badge at its middle.
    row rows[] = {
        {"first segment down", {sx, sy + 40}, sx, sy + 20},
        {"first rises, second runs right", {sx, sy - 30, sx + 60, sy - 30}, sx + 30, sy - 30},
        {"first short, second runs left, last down",
         {sx + 5, sy + 5, sx - 60, sy + 5},
         (sx - 60 + ex) / 2,
         (sy + 5 + ey) / 2},
        {"none long enough: the first", {}, sx + 5, sy + 5},
    };
    // Short steps down and right, then short steps left to the inlet.
    std::vector<double> &steps = rows[3].midpoints;
    // Eight steps of 10 right and 10 down lead to (sx + 80, sy + 80), each too short in both
    // directions.
    for (int k = 1; k <= 8; ++k)
        steps.insert(steps.end(), {sx + 10 * k, sy + 10 * k});
    // Four steps of 17 to the left end at sx + 12, level with the inlet.
    for (int k = 1; k <= 4; ++k)
        steps.insert(steps.end(), {sx + 80 - 17 * k, sy + 80});
    // The steps must end at the inlet's height. Otherwise the last segment could run down far
    // enough to count, and the row would no longer test the fallback to the first segment.
    ASSERT_EQ(sy + 80, ey);
    for (const row &r : rows) {
        // The count is of numbers, not points: one bend is passed as 2, the last row as 24.
        jpatchline_setmidpoints(line(cord), static_cast<t_atom_long>(r.midpoints.size()),
                                r.midpoints.data());
        // The badge's corner is expected 8 units left of and above the point, although the badge
        // is 18 wide.
        tyx::view::CanvasRect b = piece()->getBadge()->getBoundsCanvasRelative();
        EXPECT_NEAR(b.x + 8, r.cx, 1e-3) << r.what;
        EXPECT_NEAR(b.y + 8, r.cy, 1e-3) << r.what;
        EXPECT_EQ(b.width, 18) << r.what;
    }
    jpatchline_setmidpoints(line(cord), 0, nullptr);
    tyx::view::CanvasRect c = piece()->getBoundsCanvasRelative();
    tyx::view::CanvasRect b = piece()->getBadge()->getBoundsCanvasRelative();
    EXPECT_NEAR(b.x + 8, static_cast<float>(c.x + c.width / 2), 1e-3) << "no bends: the centre";
    EXPECT_NEAR(b.y + 8, static_cast<float>(c.y + c.height / 2), 1e-3);
}

} // namespace
