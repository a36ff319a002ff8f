// Box geometry: where the ports sit, the limits on a box's size, the
// presentation rectangle, hiding in a view, and what a point hits.
#include "patcher/patcher_fixture.h"
#include "patcher/patcher_hooks.h"

#include <cmath>

using namespace patchertest;

namespace {

class BoxGeometry : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        box_class("bg_box", 0);
        box_class("bg_text", boxflag_textfield | boxflag_textbuf);
        box_class("bg_fixwidth", boxflag_textfield | boxflag_textbuf | boxflag_fixwidth);
        p = empty_patcher();
    }
    void TearDown() override
    {
        object_free(p);
        PatcherTest::TearDown();
    }

    // A box of that width holding an object with so many inlets and outlets
    // (the leftmost inlet counted).
    t_jbox *box(double width, int inlets, int outlets, const char *cls = "bg_box")
    {
        std::string text = std::string("@tyxclass ") + cls + " @patching_rect 0 0 " +
                           std::to_string(width) + " 30";
        t_jbox *b = box_from(p, text.c_str());
        hold(b, &tobj_new(inlets > 0 ? inlets - 1 : 0, outlets)->ob);
        // Narrower than the base's least size, as a class may allow.
        object_attr_addattr_parse(b, "patching_size", "min", S("float64"), 0, "1 1");
        atom size[2];
        atom_setfloat(size, width);
        atom_setfloat(size + 1, 30);
        object_attr_setvalueof(b, S("patching_size"), 2, size);
        return b;
    }

    t_jpatcher *p = nullptr;
};

struct Placement {
    double x, y, width, height;
};

Placement place(t_jbox *b, t_atom_long n, bool outlet)
{
    t_rect r = {-1, -1, -1, -1};
    double corner = 0;
    EXPECT_EQ(jbox_ioplacement(b, nullptr, n, &r, &corner, outlet ? 1 : 0), 0);
    EXPECT_EQ(corner, 3);
    return {r.x, r.y, r.width, r.height};
}

} // namespace

// With the patcher's defaults (target width 9, inset 5, scale ratio 0.85) a
// port is 9 wide and 5 in from the edge, narrowing on small boxes.
TEST_F(BoxGeometry, PortsArePlacedAcrossTheBox)
{
    struct Case {
        double width;
        int inlets, outlets;
        bool outlet;
        t_atom_long n;
        Placement want;
    } cases[] = {
        {100, 1, 0, false, 0, {5, 0, 9, 3}},  {16, 1, 0, false, 0, {6, 0, 7, 3}},
        {12, 1, 0, false, 0, {3, 0, 6, 3}},   {7, 1, 0, false, 0, {0.7, 0, 5.6, 3}},
        {100, 2, 0, false, 0, {5, 0, 9, 3}},  {100, 2, 0, false, 1, {86, 0, 9, 3}},
        {100, 0, 3, true, 0, {5, 27, 9, 3}},  {100, 0, 3, true, 1, {45.5, 27, 9, 3}},
        {100, 0, 3, true, 2, {86, 27, 9, 3}}, {30, 6, 0, false, 0, {3, 0, 4, 3}},
        {30, 6, 0, false, 5, {23, 0, 4, 3}},
    };
    for (const Case &c : cases) {
        t_jbox *b = box(c.width, c.inlets, c.outlets);
        Placement got = place(b, c.n, c.outlet);
        EXPECT_NEAR(got.x, c.want.x, 1e-9) << c.width << " port " << c.n;
        EXPECT_NEAR(got.y, c.want.y, 1e-9) << c.width << " port " << c.n;
        EXPECT_NEAR(got.width, c.want.width, 1e-9) << c.width << " port " << c.n;
        EXPECT_EQ(got.height, c.want.height);
        object_free(b);
    }
}

TEST_F(BoxGeometry, APortThatIsNotThereHasNoPlace)
{
    t_jbox *b = box(100, 2, 1);
    t_rect r;
    EXPECT_EQ(jbox_ioplacement(b, nullptr, 2, &r, nullptr, 0), -1);
    EXPECT_EQ(jbox_ioplacement(b, nullptr, 1, &r, nullptr, 1), -1);
    EXPECT_EQ(jbox_ioplacement(b, nullptr, 0, nullptr, nullptr, 0), -1);
    // The ports' records keep their left edges, whole, for cords and views.
    EXPECT_EQ(static_cast<inlet *>(jbox_getinlet(b, 1))->i_position, 86);
    EXPECT_EQ(static_cast<outlet *>(jbox_getoutlet(b, 0))->o_position, 5);
    object_attr_setparse(b, S("patching_size"), "16 30");
    EXPECT_EQ(static_cast<inlet *>(jbox_getinlet(b, 1))->i_position, 8)
        << "a new width places them again";
    EXPECT_EQ(jbox_iowidth(b), 2 * 5 + 2 * 9 + 9 / 2.0);
}

// Sizes are bounded by the "min" and "max" of "patching_size"; a presentation
// rectangle of no size is taken as it is while the box is not in
// presentation.
TEST_F(BoxGeometry, SizesHaveLimits)
{
    t_jbox *b = box_from(p, "@tyxclass bg_box @patching_rect 0 0 50 50");
    object_attr_setparse(b, S("patching_size"), "5 5");
    EXPECT_EQ(rect_of(b, "patching_rect"), (std::vector<double>{0, 0, 10, 10}));
    object_attr_setparse(b, S("patching_size"), "30");
    EXPECT_EQ(rect_of(b, "patching_rect"), (std::vector<double>{0, 0, 10, 10}))
        << "a size needs exactly two values";
    object_attr_setparse(b, S("presentation_rect"), "0 0 0 0");
    EXPECT_EQ(rect_of(b, "presentation_rect"), (std::vector<double>{0, 0, 0, 0}));
    object_attr_setparse(b, S("presentation_rect"), "4 4 2 2");
    EXPECT_EQ(rect_of(b, "presentation_rect"), (std::vector<double>{4, 4, 10, 10}));
    object_attr_setparse(b, S("patching_position"), "7 8 99");
    EXPECT_EQ(rect_of(b, "patching_rect"), (std::vector<double>{7, 8, 10, 10}));

    object_attr_addattr_parse(b, "patching_size", "max", S("float64"), 0, "40 20");
    object_attr_setparse(b, S("patching_size"), "100 100");
    EXPECT_EQ(rect_of(b, "patching_rect"), (std::vector<double>{7, 8, 40, 20}));
}

// Setting a rectangle to what it is costs nothing; a change is announced.
TEST_F(BoxGeometry, OnlyChangesAreAnnounced)
{
    t_jbox *b = box_from(p, "@tyxclass bg_box @patching_rect 0 0 50 50");
    add_view(p);
    object_attr_setparse(b, S("patching_rect"), "0 0 50 50");
    EXPECT_TRUE(heard_about(b, "boxnotify").empty());
    object_attr_setparse(b, S("patching_rect"), "1 0 50 50");
    EXPECT_EQ(heard_about(b, "boxnotify"), std::vector<std::string>{"patching_rect"});
}

TEST_F(BoxGeometry, PresentationTakesACopyAndGivesItBack)
{
    t_jbox *b = box_from(p, "@tyxclass bg_box @patching_rect 10 20 60 30");
    add_view(p);
    object_attr_setlong(b, S("presentation"), 1);
    EXPECT_EQ(rect_of(b, "presentation_rect"), (std::vector<double>{10, 20, 60, 30}));
    object_attr_setparse(b, S("presentation_rect"), "1 2 33 44");
    object_attr_setlong(b, S("presentation"), 0);
    EXPECT_EQ(rect_of(b, "presentation_rect"), (std::vector<double>{0, 0, 0, 0}));
    EXPECT_EQ(rect_of(b, "patching_rect"), (std::vector<double>{10, 20, 60, 30}));
    EXPECT_EQ(heard_about(b, "boxnotify"),
              (std::vector<std::string>{"presentation_rect", "presentation", "presentation_rect",
                                        "presentation"}));
}

TEST_F(BoxGeometry, HiddenForAView)
{
    t_jbox *b = box_from(p, "@tyxclass bg_box @patching_rect 0 0 50 20 @hidden 1");
    fakeview *v = add_view(p);
    struct Case {
        char locked, presentation, boxpresentation;
        t_atom_long hidden;
    } cases[] = {{1, 0, 0, -1}, {0, 0, 0, 0}, {0, 1, 0, -1}, {0, 1, 1, 0}};
    for (const Case &c : cases) {
        v->locked = c.locked;
        v->presentation = c.presentation;
        object_attr_setlong(b, S("presentation"), c.boxpresentation);
        EXPECT_EQ(jbox_hiddenforview(b, &v->ob), c.hidden)
            << int(c.locked) << int(c.presentation) << int(c.boxpresentation);
    }
}

// Unlocked, the ports are hit before the body (an outlet also 2 pixels below
// its drawn edge); locked, only the body, which the class may judge itself.
TEST_F(BoxGeometry, HitTesting)
{
    t_jbox *b = box(100, 2, 1);
    object_attr_setparse(b, S("patching_rect"), "10 10 100 30");
    fakeview *v = add_view(p);
    v->locked = 0;
    struct Case {
        double x, y;
        t_atom_long result, index;
    } cases[] = {
        {10 + 7, 11, 2, 0},
        {10 + 90, 11, 2, 1},
        {10 + 8, 10 + 28, 3, 0},
        {10 + 8, 10 + 31, 3, 0},
        {10 + 50, 11, 1, 0},
        {10 + 50, 25, 1, 0},
        {5, 5, 0, 0},
    };
    for (const Case &c : cases) {
        t_atom_long result = -1, index = 0;
        jbox_hittest(b, &v->ob, c.x, c.y, &result, &index);
        EXPECT_EQ(result, c.result) << c.x << "," << c.y;
        if (c.result >= 2) {
            EXPECT_EQ(index, c.index) << c.x << "," << c.y;
        }
    }
    v->locked = 1;
    t_atom_long result = -1, index = 0;
    jbox_hittest(b, &v->ob, 17, 11, &result, &index);
    EXPECT_EQ(result, 1) << "no ports in a locked view";
    jbox_hittest(b, &v->ob, 18, 41, &result, &index);
    EXPECT_EQ(result, 0);
}

// A text box's height follows its text, and its width never falls below one
// character; a box made for some lines is laid out for them.
TEST_F(BoxGeometry, TextBoxesFollowTheirText)
{
    t_jbox *b = box_from(p, "@tyxclass bg_text @text \"abcdefghij\" @patching_rect 0 0 200 50");
    ASSERT_NE(b->b_textfield, nullptr);
    EXPECT_EQ(rect_of(b, "patching_rect"), (std::vector<double>{0, 0, 200, 22}))
        << "one line: 14 and the margins";
    object_attr_setparse(b, S("patching_size"), "43 22");
    EXPECT_EQ(rect_of(b, "patching_rect"), (std::vector<double>{0, 0, 43, 36}))
        << "five characters a line: two lines";
    object_attr_setparse(b, S("patching_size"), "12 22");
    EXPECT_EQ(rect_of(b, "patching_rect")[2], 15) << "at least one character wide";

    t_jbox *wide = box_from(p, "@tyxclass bg_text @text \"abcdefghij\" @patching_rect 0 0 "
                               "43 22 @linecount 1");
    EXPECT_EQ(rect_of(wide, "patching_rect"), (std::vector<double>{0, 0, 78, 22}))
        << "laid out for its one line";
}

// "bfixwidth" fits the width to the text (and the margins and two pixels),
// times the application's ratio, 1 while none is registered (the shell
// registers the options object's "fixwidthratio").
double g_fixwidth_ratio = 1;

TEST_F(BoxGeometry, FixWidthFitsTheTextTimesTheApplicationsRatio)
{
    t_jbox *b = box_from(p, "@tyxclass bg_fixwidth @text \"abcdefghij\" @patching_rect 0 0 "
                            "200 22");
    ASSERT_NE(b->b_textfield, nullptr);
    auto previous = tyx::patcher::set_fixwidth_ratio([] { return g_fixwidth_ratio; });
    for (double ratio : {1.0, 2.0, 0.5}) {
        g_fixwidth_ratio = ratio;
        object_method_typed(b, S("bfixwidth"), 0, nullptr, nullptr);
        EXPECT_EQ(rect_of(b, "patching_rect")[2], 80 * ratio) << ratio;
    }
    tyx::patcher::set_fixwidth_ratio(previous);
    object_method_typed(b, S("bfixwidth"), 0, nullptr, nullptr);
    EXPECT_EQ(rect_of(b, "patching_rect")[2], 80) << "none registered";
}
