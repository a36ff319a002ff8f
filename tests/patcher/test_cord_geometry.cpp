// Cord geometry: bend points snapped to their neighbour's row or column,
// straight first and last segments kept under their ports, segments
// inserted, removed and moved, the "lineup" shapes, the drawn path's bounds
// and which segment a rectangle touches.
#include "cordshape_fixture.h"
#include "queries_fixture.h"

using namespace patchertest;

namespace {

class CordGeometry : public CordTest {
protected:
    void SetUp() override
    {
        CordTest::SetUp();
        add_view(p);
        a = pc_box(p, 100, 20, 1, 1, "a");
        b = pc_box(p, 100, 400, 1, 1, "b");
        l = cord(p, a, 0, b, 0);
        ASSERT_NE(l, nullptr);
        s = start_of(l);
        e = end_of(l);
    }
    t_jbox *a = nullptr, *b = nullptr;
    t_jpatchline *l = nullptr;
    t_pt s{}, e{};
};

} // namespace

// Each point snaps to the row or column of the point before it when within
// the threshold (6); the first bend point of a cord with a source box never
// takes the outlet's row.
TEST_F(CordGeometry, SetmidpointSnapsToTheNeighbour)
{
    struct Case {
        const char *what;
        t_atom_long index;
        double x, y;
        std::vector<double> want; // both points after the move
    } cases[] = {
        {"x within 3 of the point before: its column", 1, 203, 200, {200, 50, 200, 200}},
        {"y within 2 of the point before: its row", 1, 300, 52, {200, 50, 300, 50}},
        {"7 off both ways: no snap", 1, 307, 57, {200, 50, 307, 57}},
        {"an index out of range means the last", 9, 203, 200, {200, 50, 200, 200}},
        {"the first point keeps its height by the outlet",
         0,
         s.x + 40,
         s.y + 3,
         {s.x + 40, s.y + 3, 400, 300}},
        {"the first point takes the outlet's column", 0, s.x + 4, 80, {s.x, 80, 400, 300}},
    };
    for (const Case &c : cases) {
        set_midpoints(l, {200, 50, 400, 300});
        ASSERT_EQ(midpoints_of(l), (std::vector<double>{200, 50, 400, 300}))
            << "far from both ports";
        ask(l, "setmidpoint", {L(c.index), F(static_cast<float>(c.x)), F(static_cast<float>(c.y))});
        EXPECT_EQ(midpoints_of(l), c.want) << c.what;
    }
    l->straightthresh = 0;
    set_midpoints(l, {200, 50, 400, 300});
    ask(l, "setmidpoint", {L(1), F(203), F(200)});
    EXPECT_EQ(midpoints_of(l), (std::vector<double>{200, 50, 203, 200})) << "threshold 0: no snap";
    t_jpatchline *pending = cord_from(p, "@source a 0");
    ASSERT_NE(pending, nullptr);
    EXPECT_EQ(jpatchline_setmidpoint(pending, 0, 1, 2), -1)
        << "a cord without bend points has nothing to set";
}

// The first and last bend points that lie strictly within 6 of their port's
// x take it and make their end sticky; a point level with its neighbour
// takes the port's x first.
TEST_F(CordGeometry, StraightEnds)
{
    struct Case {
        const char *what;
        std::vector<double> set, want;
        char straightstart, straightend;
    } cases[] = {
        {"both ends near their ports, level pair",
         {s.x + 4, 100, e.x + 4, 100},
         {s.x, 100, e.x, 100},
         1,
         1},
        {"5.9 either side", {s.x + 5.9, 100, e.x - 5.9, 150}, {s.x, 100, e.x, 150}, 1, 1},
        {"6 off is not within", {s.x + 6, 100, e.x - 6, 150}, {s.x + 6, 100, e.x - 6, 150}, 0, 0},
        {"far from both", {s.x + 20, 100, e.x + 30, 150}, {s.x + 20, 100, e.x + 30, 150}, 0, 0},
        {"a level pair far away still straightens",
         {s.x + 200, 100, e.x + 300, 100},
         {s.x, 100, e.x, 100},
         1,
         1},
    };
    l->straightthresh = 0; // no snapping: the ends alone
    for (const Case &c : cases) {
        set_midpoints(l, c.set);
        std::vector<double> want;
        for (double v : c.want)
            want.push_back(sp(v));
        std::vector<double> got = midpoints_of(l);
        ASSERT_EQ(got.size(), want.size()) << c.what;
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], want[i], 1e-4) << c.what << " value " << i;
        EXPECT_EQ(l->straightstart, c.straightstart) << c.what;
        EXPECT_EQ(l->straightend, c.straightend) << c.what;
    }
}

// Sticky ends follow a moving box: the first segment stays under the outlet
// and the last over the inlet; "straighten" applies them on demand and
// reports "linechanged" unless told not to.
TEST_F(CordGeometry, StickyEndsFollowTheBoxes)
{
    set_midpoints(l, {s.x + 2, 100, e.x + 2, 300});
    ASSERT_EQ(l->straightstart, 1);
    ASSERT_EQ(l->straightend, 1);
    t_pt moved = {130, 20};
    jbox_set_patching_position(a, &moved);
    t_pt ns = start_of(l);
    EXPECT_EQ(ns.x, s.x + 30);
    EXPECT_EQ(midpoints_of(l)[0], ns.x) << "the first point follows the outlet";
    moved = {80, 400};
    jbox_set_patching_position(b, &moved);
    EXPECT_EQ(midpoints_of(l)[2], end_of(l).x) << "the last point follows the inlet";

    heard().clear();
    l->midpoints.xy[0] = 5;
    ask(l, "straighten", {L(0)});
    EXPECT_EQ(l->midpoints.xy[0], ns.x);
    EXPECT_TRUE(heard_about(l, "linenotify").empty()) << "told not to report";
    l->midpoints.xy[0] = 5;
    ask(l, "straighten", {});
    EXPECT_EQ(heard_about(l, "linenotify"), (std::vector<std::string>{"linechanged"}));
}

// Inserting appends past the end and grows a full block by 20; removing
// takes the last for an index out of range and never goes below none.
TEST_F(CordGeometry, InsertAndRemoveSegments)
{
    ask(l, "removesegment", {L(0)});
    EXPECT_EQ(l->midpoints.count, 0) << "nothing to remove";
    set_midpoints(l, {10, 10, 20, 20, 30, 30});
    l->straightstart = l->straightend = 0;
    ask(l, "insertsegment", {L(100), F(40), F(40)});
    EXPECT_EQ(midpoints_of(l), (std::vector<double>{10, 10, 20, 20, 30, 30, 40, 40}));
    ask(l, "insertsegment", {L(1), F(15), F(15)});
    EXPECT_EQ(midpoints_of(l), (std::vector<double>{10, 10, 15, 15, 20, 20, 30, 30, 40, 40}));
    EXPECT_EQ(l->midpoints.capacity, 10);
    for (int i = 0; i < 5; ++i)
        ask(l, "insertsegment", {L(-1), F(50), F(50)});
    EXPECT_EQ(l->midpoints.count, 10);
    EXPECT_EQ(l->midpoints.capacity, 10);
    ask(l, "insertsegment", {L(-1), F(60), F(60)});
    EXPECT_EQ(l->midpoints.count, 11);
    EXPECT_EQ(l->midpoints.capacity, 30) << "the 11th point grows the block by 20";
    ask(l, "removesegment", {L(99)});
    EXPECT_EQ(l->midpoints.count, 10);
    EXPECT_EQ(midpoints_of(l)[18], 50) << "the last went";
    ask(l, "removesegment", {L(0)});
    EXPECT_EQ(midpoints_of(l)[0], 15) << "later points moved down";
}

// "movesegment" moves the segment joining points s - 1 and s across itself
// only, unless forced; a short list or a segment out of range is refused.
TEST_F(CordGeometry, MoveSegment)
{
    struct Case {
        const char *what;
        std::vector<atom> args;
        t_max_err result;
        std::vector<double> want;
    } cases[] = {
        {"horizontal: only up or down", {L(1), F(7), F(9)}, 0, {200, 109, 300, 109, 300, 200}},
        {"horizontal, forced: both ways",
         {L(1), F(7), F(9), L(1)},
         0,
         {207, 109, 307, 109, 300, 200}},
        {"vertical: only sideways", {L(2), F(7), F(9)}, 0, {200, 100, 307, 100, 307, 200}},
        {"too few atoms", {L(1), F(7)}, -1, {200, 100, 300, 100, 300, 200}},
        {"segment 0 is not movable", {L(0), F(7), F(9)}, -1, {200, 100, 300, 100, 300, 200}},
        {"nor the last", {L(3), F(7), F(9)}, -1, {200, 100, 300, 100, 300, 200}},
    };
    const double xy[6] = {200, 100, 300, 100, 300, 200};
    for (const Case &c : cases) {
        jpatchline_setmidpoints(l, 6, xy); // as they stand, not snapped or straightened
        t_max_err err = 0;
        std::vector<atom> args = c.args;
        ask(l, "movesegment", args, &err);
        EXPECT_EQ(err, c.result) << c.what;
        EXPECT_EQ(midpoints_of(l), c.want) << c.what;
    }
}

// Lineup: two points half-way down when the inlet lies below the outlet,
// else four, 10 below the outlet and 10 above the inlet, with the middle
// pair half-way across.
TEST_F(CordGeometry, LineupShapes)
{
    t_jbox *side = pc_box(p, 300, 200, 1, 1, "side");
    t_jpatchline *down = cord(p, a, 0, side, 0);
    t_jpatchline *up = cord(p, b, 0, side, 0);
    ask(down, "lineup", {});
    t_pt ds = start_of(down), de = end_of(down);
    double m = sp((ds.y + de.y) / 2);
    EXPECT_EQ(midpoints_of(down), (std::vector<double>{sp(ds.x), m, sp(de.x), m}));
    ask(up, "lineup", {});
    t_pt us = start_of(up), ue = end_of(up);
    double xm = sp((us.x + ue.x) / 2);
    EXPECT_EQ(midpoints_of(up), (std::vector<double>{sp(us.x), sp(us.y + 10), xm, sp(us.y + 10), xm,
                                                     sp(ue.y - 10), sp(ue.x), sp(ue.y - 10)}));
    EXPECT_EQ(up->straightstart, 1);
    EXPECT_EQ(up->straightend, 1);
}

// A rectangle touches the first segment it crosses an edge of; one that
// holds the whole cord crosses nothing.
TEST_F(CordGeometry, HitTestGivesTheSegment)
{
    // Segment 0 down from the outlet, 1 across at y 200, 2 down to the inlet.
    t_jbox *c = pc_box(p, 300, 400, 1, 1, "c");
    t_jpatchline *bent = cord(p, a, 0, c, 0);
    set_midpoints(bent, {s.x, 200, end_of(bent).x, 200});
    t_pt ce = end_of(bent);
    struct Case {
        const char *what;
        std::vector<atom> rect;
        t_atom_long want;
        t_max_err result;
    } cases[] = {
        {"across the first", {F(s.x - 5), F(100), F(10), F(10)}, 0, 0},
        {"across the middle", {F(200), F(195), F(10), F(10)}, 1, 0},
        {"across only the last", {F(ce.x - 5), F(300), F(10), F(10)}, 2, 0},
        {"beside every segment", {F(200), F(300), F(10), F(10)}, -1, 0},
        {"around the whole cord", {F(0), F(0), F(1000), F(1000)}, -1, 0},
        {"a corner: the first segment found", {F(s.x - 2), F(198), F(4), F(4)}, 0, 0},
        {"too few atoms", {F(0), F(0), F(10)}, -1, -1},
    };
    for (const Case &k : cases) {
        t_max_err err = 0;
        EXPECT_EQ(ask(bent, "hittest", k.rect, &err), k.want) << k.what;
        EXPECT_EQ(err, k.result) << k.what;
    }
}

// The bounds are the path's extents (coordinates truncated, plus a half)
// widened by the paint method's margin, 2 for a plain cord; rebuilt after a
// change.
TEST_F(CordGeometry, BoundsOfThePath)
{
    t_rect r = {-1, -1, -1, -1};
    object_method(l, S("getbounds"), &r);
    double x = std::trunc(s.x) + 0.5, y1 = std::trunc(s.y) + 0.5, y2 = std::trunc(e.y) + 0.5;
    EXPECT_EQ(text_of(r), text_of({x - 2, y1 - 2, 4, y2 - y1 + 4}));
    EXPECT_NE(jpatchline_path(l), nullptr) << "kept";
    t_pt moved = {100, 500};
    jbox_set_patching_position(b, &moved);
    EXPECT_EQ(jpatchline_path(l), nullptr) << "dropped with the change";
    object_method(l, S("getbounds"), &r);
    EXPECT_EQ(r.height, y2 - y1 + 4 + 100);

    t_jpatchline *pending = cord_from(p, "@destination b 0");
    ASSERT_NE(pending, nullptr);
    object_method(pending, S("getbounds"), &r);
    EXPECT_EQ(text_of(r), "0 0 0 0") << "no start, no path";
}

// The attribute takes pairs (an odd last value dropped), in single
// precision, moved by the paste offset; "startpoint" of a cord without a
// source box moves its first bend point.
TEST_F(CordGeometry, MidpointsAttributeAndEnds)
{
    l->straightthresh = 0;
    set_midpoints(l, {300.1, 100, 350, 200, 7});
    EXPECT_EQ(midpoints_of(l), (std::vector<double>{sp(300.1), 100, 350, 200}));
    p->pasteoffset = {15, 30};
    set_midpoints(l, {300, 100});
    EXPECT_EQ(midpoints_of(l), (std::vector<double>{315, 130}));
    p->pasteoffset = {0, 0};

    t_jpatchline *pending = cord_from(p, "@destination b 0 @midpoints 200 100 250 150");
    ASSERT_NE(pending, nullptr);
    atom pt[2] = {F(210), F(90)};
    EXPECT_EQ(object_attr_setvalueof(pending, S("startpoint"), 2, pt), 0);
    EXPECT_EQ(start_of(pending).x, 210);
    EXPECT_EQ(start_of(pending).y, 90);
    EXPECT_NE(object_attr_setvalueof(l, S("startpoint"), 2, pt), 0)
        << "a cord with a source starts at its outlet";
    EXPECT_EQ(start_of(l).x, s.x);
}
