// The box under a point, what a click there hits, the nearest ports, and the
// rectangle a set of boxes spans with the cords that bend between them, on
// the fixture patcher.
#include "patcher/queries/patcher_queries.h"
#include "queries_fixture.h"
#include "support/atoms.h"

using namespace patchertest;

namespace {

// Puts points, box lists and views to the query functions and compares the boxes, port indexes and
// rectangles they report with worked-out answers. The tests share one arranged patcher, and the
// three views made in SetUp differ in the lock and presentation flags that decide which boxes,
// ports and cords count. Each test runs a table of cases through one loop, then tries null, empty
// and far-off input. Outputs are mostly loaded with values no right answer has, so a query that
// leaves one unwritten is noticed.
class HitTest : public ArrangedTest {
protected:
    void SetUp() override
    {
        // The base runs first because add_view works on the inherited patcher. Each later view
        // changes one flag, so the first must come from add_view already locked and out of
        // presentation.
        ArrangedTest::SetUp();
        locked = add_view(arranged);
        unlocked = add_view(arranged);
        unlocked->locked = 0;
        presenting = add_view(arranged);
        presenting->presentation = 1;
    }
    // Wraps boxes, by fixture number, as object atoms, the form the queries take a box list in.
    // The order given is kept.
    std::vector<atom> refs(std::initializer_list<int> which)
    {
        std::vector<atom> out;
        for (int n : which) {
            atom a;
            atom_setobj(&a, box(n));
            out.push_back(a);
        }
        return out;
    }
    fakeview *locked = nullptr, *unlocked = nullptr, *presenting = nullptr;
};

} // namespace

TEST_F(HitTest, WhatAClickHits)
{
    // Expected results are 1 for a box, 2 for an inlet, 3 for an outlet and 0 for a miss. A miss
    // still names the nearest eligible box: at (210, 50) that is obj-2, whose right edge at 140 is
    // 70 away, because the hidden obj-3 under the point does not count. Index tells ports apart
    // and is 0 when no port is hit.
    struct Case {
        const char *what;
        fakeview *view;
        double x, y;
        bool bglocked;
        t_atom_long result;
        const char *box;
        t_atom_long index;
    } cases[] = {
        {"inside one box", locked, 50, 45, false, 1, "obj-1", 0},
        {"where two overlap: the front-most", locked, 90, 55, false, 1, "obj-1", 0},
        {"the one behind, where it shows", locked, 130, 65, false, 1, "obj-2", 0},
        {"a hidden box is passed over: the nearest edge", locked, 210, 50, false, 0, "obj-2", 0},
        {"a background box", locked, 320, 120, false, 1, "obj-4", 0},
        {"a locked background: the nearest other box", locked, 320, 120, true, 0, "obj-2", 0},
        {"far from everything", locked, 0, 400, false, 0, "obj-5", 0},
        {"an inlet, unlocked", unlocked, 49.5, 41, false, 2, "obj-1", 0},
        {"the second inlet", unlocked, 90, 41, false, 2, "obj-1", 1},
        {"an outlet over the box behind", unlocked, 90, 59, false, 3, "obj-1", 1},
        {"no ports when locked", locked, 90, 59, false, 1, "obj-1", 0},
        {"presentation rectangles", presenting, 10, 10, false, 1, "obj-5", 0},
    };
    for (const Case &c : cases) {
        // The background lock belongs to the shared patcher, not to a view, so every case sets it
        // afresh. Otherwise the one case that turns it on would hide obj-4 from those after it.
        arranged->bglocked = c.bglocked;
        t_atom_long result = -7, index = -7;
        t_jbox *found = nullptr;
        EXPECT_EQ(jpatcher_hittest(arranged, &c.view->ob, c.x, c.y, &result, &found, &index), 0);
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(id_of(found), c.box) << c.what;
        EXPECT_EQ(index, c.index) << c.what;
    }
    // The lock goes back off before the argument checks. A missing patcher or view is an error,
    // -1, while a missing output is simply not filled in.
    arranged->bglocked = 0;
    t_atom_long result = 0;
    EXPECT_EQ(jpatcher_hittest(arranged, nullptr, 50, 45, &result, nullptr, nullptr), -1);
    EXPECT_EQ(jpatcher_hittest(nullptr, &locked->ob, 50, 45, nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(jpatcher_hittest(arranged, &locked->ob, 50, 45, nullptr, nullptr, nullptr), 0)
        << "any output may be null";
    EXPECT_EQ(jpatcher_hittest(p, &locked->ob, 50, 45, &result, nullptr, nullptr), 0);
    EXPECT_EQ(result, 0) << "an empty patcher";
}

TEST_F(HitTest, NearestBoxesAndPorts)
{
    // The list is the whole search here, with no view to filter it: the same point (210, 50) that
    // gave obj-2 in a click now gives the hidden obj-3.
    std::vector<atom> all = refs({1, 2, 3, 4, 5});
    t_jbox *found = nullptr;
    EXPECT_EQ(jpatcher_nearestbox(arranged, nullptr, 210, 50, 5, all.data(), &found), 0);
    EXPECT_EQ(id_of(found), "obj-3") << "every given box counts, hidden or not";
    EXPECT_EQ(jpatcher_nearestbox(arranged, nullptr, 0, 0, 0, nullptr, &found), -1);
    EXPECT_EQ(jpatcher_nearestbox(arranged, nullptr, 0, 0, 5, all.data(), nullptr), -1);
    // Finding nothing is not an error: the call returns 0 and clears the box, which still held
    // obj-3 from the search above.
    std::vector<atom> far = {tyxtest::O(box(1))};
    EXPECT_EQ(jpatcher_nearestbox(arranged, nullptr, 1e6, 0, 1, far.data(), &found), 0);
    EXPECT_EQ(found, nullptr) << "too far to be near";

    // With no other box the plain nearest-port query runs. Otherwise port belongs to the other box
    // and is of the opposite kind: an outlet of it when an inlet is sought, an inlet when an
    // outlet is sought. In the fourth case the point lies on obj-1's own inlet, yet the answer is
    // obj-3, since a box may not be joined to itself or a second time to the same inlet.
    struct Case {
        const char *what;
        bool outlets;
        t_jbox *other;
        t_atom_long port;
        double x, y;
        const char *box;
        t_atom_long index;
    } cases[] = {
        {"inlet", false, nullptr, 0, 52, 200, "obj-5", 0},
        {"outlet", true, nullptr, 0, 90, 60, "obj-1", 1},
        {"inlet that obj-1's outlet 1 may reach", false, box(1), 1, 52, 200, "obj-5", 0},
        // obj-2's inlet, nearer, has the cord from that outlet already.
        {"neither its own nor a connected one", false, box(1), 1, 49.5, 41, "obj-3", 0},
        {"outlet that may reach obj-5's inlet 1", true, box(5), 1, 90, 60, "obj-1", 1},
    };
    for (const Case &c : cases) {
        t_jbox *b = nullptr;
        t_atom_long index = -5;
        // Two choices pick one of four queries: whether another box is given, then whether outlets
        // are sought. All get the same five boxes, so differing answers come from the connection
        // rules and the point.
        t_max_err err =
            c.other ? (c.outlets
                           ? jpatcher_nearestconnectableoutlet(arranged, nullptr, c.x, c.y, c.other,
                                                               c.port, 5, all.data(), &b, &index)
                           : jpatcher_nearestconnectableinlet(arranged, nullptr, c.x, c.y, c.other,
                                                              c.port, 5, all.data(), &b, &index))
                    : (c.outlets ? jpatcher_nearestoutlet(arranged, nullptr, c.x, c.y, 5,
                                                          all.data(), &b, &index)
                                 : jpatcher_nearestinlet(arranged, nullptr, c.x, c.y, 5, all.data(),
                                                         &b, &index));
        EXPECT_EQ(err, 0) << c.what;
        EXPECT_EQ(id_of(b), c.box) << c.what;
        EXPECT_EQ(index, c.index) << c.what;
    }
    // Both outputs start with plausible values, so the null and -1 expected below must have been
    // written by the queries.
    t_jbox *b = box(1);
    t_atom_long index = 3;
    EXPECT_EQ(jpatcher_nearestinlet(arranged, nullptr, 0, 0, 0, nullptr, &b, &index), -1);
    std::vector<atom> none = refs({4});
    EXPECT_EQ(jpatcher_nearestinlet(arranged, nullptr, 1e6, 1e6, 1, none.data(), &b, &index), 0);
    EXPECT_EQ(b, nullptr) << "outputs start empty";
    EXPECT_EQ(index, -1);
}

// The span of boxes takes in the drawn bounds of the cords between them
// (each point on its pixel centre, 2 around), which may bend far
// outside, unless the view shows presentation; a locked view leaves hidden
// boxes and cords out.
TEST_F(HitTest, TheSpanOfBoxesWithTheirCords)
{
    // An empty list stands for every box. In the first case the span starts at -51.5: a cord point
    // in pixel -50 is centred at -49.5, and 2 more are taken around it. The hidden cord between
    // obj-2 and obj-5 shows likewise on the right: unlocked the span ends at 40 + 162.5 = 202.5,
    // locked at the boxes' own edge, 140.
    struct Case {
        const char *what;
        fakeview *view;
        std::vector<int> boxes;
        const char *span;
    } cases[] = {
        {"everything: the bent cord reaches left", nullptr, {}, "-51.5 40 431.5 180"},
        {"two boxes and the cord between", nullptr, {1, 5}, "-51.5 40 151.5 180"},
        {"boxes without a cord", nullptr, {1, 2}, "40 40 100 30"},
        {"a hidden cord, unlocked", unlocked, {2, 5}, "40 50 162.5 170"},
        {"a hidden cord, locked", locked, {2, 5}, "40 50 100 170"},
        {"a hidden box, locked", locked, {1, 3}, "40 40 60 20"},
        {"presentation: only its boxes, no cords", presenting, {}, "5 5 40 20"},
        {"only hidden boxes", locked, {3}, "0 0 0 0"},
    };
    for (const Case &c : cases) {
        std::vector<atom> r;
        for (int n : c.boxes)
            r.push_back(tyxtest::O(box(n)));
        // The -1 values show that a span with no box left is written as zeros, not left as it was.
        t_rect span = {-1, -1, -1, -1};
        EXPECT_EQ(jpatcher_boxspan(arranged, c.view ? &c.view->ob : nullptr,
                                   static_cast<t_atom_long>(r.size()), r.data(), &span),
                  0);
        EXPECT_EQ(text_of(span), c.span) << c.what;
    }
    // Boxes may also be named by symbol. The unknown name neither fails the call nor stretches the
    // span, which is obj-2's rectangle alone.
    std::vector<atom> ids = {tyxtest::S("obj-2"), tyxtest::S("no-such-box")};
    t_rect span;
    EXPECT_EQ(jpatcher_boxspan(arranged, nullptr, 2, ids.data(), &span), 0);
    EXPECT_EQ(text_of(span), "80 50 60 20") << "by id; what names nothing is skipped";
    EXPECT_EQ(jpatcher_boxspan(p, nullptr, 0, nullptr, &span), 0);
    EXPECT_EQ(text_of(span), "0 0 0 0") << "no boxes";
    EXPECT_EQ(jpatcher_boxspan(arranged, nullptr, 0, nullptr, nullptr), -1);
}
