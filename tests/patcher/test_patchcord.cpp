// Patch cords: what makes a cord and what refuses one (with every error
// text), pending cords and their completion, re-numbering after the ports of
// a box change, the order in which an outlet calls its cords, cords going
// with their boxes, and the patcher's "connect" family of messages.
#include "cords_fixture.h"

using namespace patchertest;

namespace {

struct refusal {
    const char *what;
    int srcoutlet;    // the source's outlet index
    int dstinlet;     // the destination's inlet index
    const char *type; // the source's outlet type
    std::vector<std::string> rows;
};

} // namespace

// Each way of asking for a cord between two boxes that cannot be connected
// posts its own texts and makes no cord.
TEST_F(CordTest, EveryRefusalSaysWhy)
{
    const refusal cases[] = {
        {"outlet index equal to the count",
         1,
         0,
         nullptr,
         {"error jpatchline_new: index out of range",
          "error jpatchline_plugin: box missing outlet number 2"}},
        {"inlet beyond the box's inlets",
         0,
         2,
         nullptr,
         {"error jpatchline_completeconnection: index out of range."}},
        {"negative outlet", -1, 0, nullptr, {}},
        {"negative inlet", 0, -3, nullptr, {}},
        {"the kernel refuses the types (no \"matrix\" method)",
         0,
         0,
         "matrix",
         {"error error connecting outlet 1 to pcobj inlet 1"}},
    };
    for (const refusal &c : cases) {
        t_jbox *src = pc_box(p, 0, 0, 1, 1, nullptr, c.type);
        t_jbox *dst = pc_box(p, 0, 100, 2, 0);
        console_takerows();
        EXPECT_EQ(cord(p, src, c.srcoutlet, dst, c.dstinlet), nullptr) << c.what;
        EXPECT_EQ(console_texts(), c.rows) << c.what;
        EXPECT_EQ(line_count(p), 0) << c.what;
        EXPECT_EQ(outlet_count(src->b_object) > 0
                      ? static_cast<outlet *>(jbox_getoutlet(src, 0))->o_connections
                      : nullptr,
                  nullptr)
            << c.what;
    }

    // No arguments: nothing; a first atom that is no patcher: said so.
    EXPECT_EQ(object_new_typed(S("nobox"), S("jpatchline"), 0, nullptr), nullptr);
    EXPECT_EQ(console_texts(), std::vector<std::string>{});
    atom a[5];
    atom_setlong(a, 5);
    EXPECT_EQ(object_new_typed(S("nobox"), S("jpatchline"), 1, a), nullptr);
    EXPECT_EQ(console_texts(), std::vector<std::string>{"error jpatchline_new: missing patcher"});
}

// A cord between two boxes connects their ports at once, is linked at the
// head of the patcher's cords and announced, and carries what is sent.
TEST_F(CordTest, ACordConnectsAndCarries)
{
    fakeview *v = add_view(p);
    t_jbox *src = pc_box(p, 0, 0, 1, 1);
    t_jbox *dst = pc_box(p, 0, 100, 2, 0, "obj-20");
    t_jpatchline *first = cord(p, src, 0, dst, 0);
    t_jpatchline *second = cord(p, src, 0, dst, 1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->connected, 1);
    EXPECT_EQ(object_attr_getlong(first, S("pending")), 0);
    EXPECT_EQ(jpatcher_getfirstline(p), &second->ob) << "newest first";
    EXPECT_EQ(object_attr_getobj(second, S("nextline")), first);
    EXPECT_EQ(heard_about(first, "linenotify"),
              (std::vector<std::string>{"linechanged", "newobject"}));
    outlet_bang(static_cast<outlet *>(jbox_getoutlet(src, 0)));
    EXPECT_EQ(arrivals(), (std::vector<std::string>{"obj-20", "obj-20"}));
    EXPECT_EQ(jpatcher_getpatchline(p, src, 0, dst, 1), second);
    EXPECT_EQ(jpatcher_getpatchline(p, src, 0, dst, 2), nullptr);
    EXPECT_EQ(jpatcher_linefromobjects(p, src->b_object, dst->b_object, 0, 7), second)
        << "the inlet is not compared";
    (void)v;
}

// A dictionary cord whose destination is missing is made pending and not
// connected; whose two boxes are both missing is not made.
TEST_F(CordTest, PendingCordsWaitForTheirOtherEnd)
{
    t_jbox *src = pc_box(p, 0, 0, 1, 1, "obj-1");
    t_jpatchline *pending = cord_from(p, "@source obj-1 0 @destination obj-99 0");
    ASSERT_NE(pending, nullptr);
    EXPECT_EQ(object_attr_getlong(pending, S("pending")), 1);
    EXPECT_EQ(pending->connected, 0);
    EXPECT_EQ(static_cast<outlet *>(jbox_getoutlet(src, 0))->o_connections, nullptr);
    EXPECT_EQ(cord_from(p, "@source obj-98 0 @destination obj-99 0"), nullptr);
    EXPECT_EQ(line_count(p), 1);

    // Completing it with a box and an inlet connects.
    t_jbox *dst = pc_box(p, 0, 100, 1, 0);
    EXPECT_EQ(jpatchline_completeconnection(pending, dst, 0), 0);
    EXPECT_EQ(pending->connected, 1);
    EXPECT_EQ(object_attr_getlong(pending, S("pending")), 0);
    console_takerows();
    // Once connected it stays so.
    EXPECT_EQ(jpatchline_completeconnection(pending, dst, 0), -1);
    EXPECT_EQ(console_texts(),
              std::vector<std::string>{"error jpatchline_completeconnection: connection already "
                                       "completed."});
    EXPECT_EQ(pending->connected, 1);
}

// A cord pending at its source end takes the box it is completed with as its
// source; with an end still missing it says so, in its own words.
TEST_F(CordTest, APendingSourceIsCompletedWithItsBox)
{
    t_jbox *dst = pc_box(p, 0, 100, 1, 0, "obj-5");
    t_jpatchline *pending = cord_from(p, "@source obj-404 0 @destination obj-5 0");
    ASSERT_NE(pending, nullptr);
    EXPECT_EQ(pending->box1, nullptr);
    EXPECT_EQ(pending->box2, dst);
    EXPECT_EQ(jpatchline_completeconnection(pending, nullptr, 0), -1);
    EXPECT_EQ(
        console_texts(),
        std::vector<std::string>{"error jpatchline_completeeconnection: not enough information."});
    t_jbox *src = pc_box(p, 0, 0, 1, 2);
    EXPECT_EQ(jpatchline_completeconnection(pending, src, 1), 0);
    EXPECT_EQ(pending->box1, src);
    EXPECT_EQ(pending->outletnum, 1);
    outlet_bang(static_cast<outlet *>(jbox_getoutlet(src, 1)));
    EXPECT_EQ(arrivals(), std::vector<std::string>{"obj-5"});
}

// After an inlet is put to the left of the connected one, re-numbering finds
// the inlet where it now stands and reports the change; the connection is
// untouched. An inlet that is gone is reported.
TEST_F(CordTest, RenumberingFollowsTheInletsOfTheBox)
{
    fakeview *v = add_view(p);
    t_jbox *src = pc_box(p, 0, 0, 1, 1);
    t_jbox *dst = pc_box(p, 0, 100, 2, 0);
    t_jpatchline *l = cord(p, src, 0, dst, 1);
    ASSERT_NE(l, nullptr);
    void *connected = l->inlet_;
    // A new inlet goes to the head of the object's inlets, left of the old one.
    inlet_new(dst->b_object, nullptr);
    jbox_io(dst);
    ASSERT_EQ(jbox_getinlet(dst, 2), connected);
    heard().clear();
    jpatchline_updateinletnum(l, 1);
    EXPECT_EQ(l->inletnum, 2);
    EXPECT_EQ(heard_about(l, "linenotify"), std::vector<std::string>{"linechanged"});
    EXPECT_EQ(l->connected, 1);
    outlet_bang(static_cast<outlet *>(jbox_getoutlet(src, 0)));
    EXPECT_EQ(arrivals().size(), 1u);

    l->inlet_ = nullptr;
    jpatchline_updateinletnum(l, 0);
    EXPECT_EQ(console_texts(),
              std::vector<std::string>{"error jpatchline_updateinletnum: inlet not found"});
    EXPECT_EQ(l->inletnum, 2);
    l->inlet_ = connected;
    (void)v;
}

// Setting "hidden" stores 1 for any other value than 0 and tells the views.
TEST_F(CordTest, HiddenIsAFlag)
{
    add_view(p);
    t_jpatchline *l = cord(p, pc_box(p, 0, 0, 1, 1), 0, pc_box(p, 0, 50, 1, 0), 0);
    heard().clear();
    object_attr_setlong(l, S("hidden"), 5);
    EXPECT_EQ(object_attr_getlong(l, S("hidden")), 1);
    EXPECT_EQ(heard_about(l, "linenotify"), std::vector<std::string>{"hidden"});
    object_attr_setlong(l, S("hidden"), 0);
    EXPECT_EQ(object_attr_getlong(l, S("hidden")), 0);
}

// An outlet calls its cords from the rightmost destination to the leftmost;
// at one x the lower first; destinations at one place keep their order, the
// newest first. Moving a destination box re-sorts.
TEST_F(CordTest, FanOutGoesRightToLeftAndFollowsMovedBoxes)
{
    t_jbox *src = pc_box(p, 0, 0, 1, 1);
    t_jbox *left = pc_box(p, 100, 50, 1, 0, "left");
    t_jbox *right = pc_box(p, 300, 50, 1, 0, "right");
    t_jbox *high = pc_box(p, 200, 40, 1, 0, "high");
    t_jbox *low = pc_box(p, 200, 90, 1, 0, "low");
    t_jbox *twin1 = pc_box(p, 400, 60, 1, 0, "twin1");
    t_jbox *twin2 = pc_box(p, 400, 60, 1, 0, "twin2");
    for (t_jbox *d : {left, twin1, high, right, twin2, low})
        ASSERT_NE(cord(p, src, 0, d, 0), nullptr);
    auto *out = static_cast<outlet *>(jbox_getoutlet(src, 0));
    outlet_bang(out);
    EXPECT_EQ(arrivals(),
              (std::vector<std::string>{"twin2", "twin1", "right", "low", "high", "left"}));

    // The leftmost moves to the far right.
    arrivals().clear();
    object_attr_setvalueof(left, S("patching_rect"), 4,
                           std::vector<atom>{[] {
                                                 atom a;
                                                 atom_setfloat(&a, 500);
                                                 return a;
                                             }(),
                                             [] {
                                                 atom a;
                                                 atom_setfloat(&a, 50);
                                                 return a;
                                             }(),
                                             [] {
                                                 atom a;
                                                 atom_setfloat(&a, 40);
                                                 return a;
                                             }(),
                                             [] {
                                                 atom a;
                                                 atom_setfloat(&a, 20);
                                                 return a;
                                             }()}
                               .data());
    outlet_bang(out);
    EXPECT_EQ(arrivals(),
              (std::vector<std::string>{"left", "twin2", "twin1", "right", "low", "high"}));
}

// Freeing a box frees its cords after the views have heard of the box;
// freeing a cord disconnects it and takes it out of the patcher.
TEST_F(CordTest, CordsGoWithTheirBoxes)
{
    add_view(p);
    t_jbox *src = pc_box(p, 0, 0, 1, 1);
    t_jbox *mid = pc_box(p, 0, 50, 2, 1);
    t_jbox *dst = pc_box(p, 0, 100, 1, 0);
    t_jpatchline *a = cord(p, src, 0, mid, 0);
    t_jpatchline *b = cord(p, src, 0, mid, 1);
    t_jpatchline *c = cord(p, mid, 0, dst, 0);
    t_jpatchline *keep = cord(p, src, 0, dst, 0);
    ASSERT_TRUE(a && b && c && keep);
    heard().clear();
    jpatcher_deleteobj(p, mid);
    ASSERT_FALSE(heard().empty());
    EXPECT_EQ(heard().front().what, "boxnotify free");
    std::vector<std::string> frees;
    for (const Heard &h : heard())
        if (h.what == "linenotify free")
            frees.push_back(h.what);
    EXPECT_EQ(frees.size(), 3u);
    EXPECT_EQ(line_count(p), 1);
    EXPECT_EQ(jpatcher_getfirstline(p), &keep->ob);
    outlet_bang(static_cast<outlet *>(jbox_getoutlet(src, 0)));
    EXPECT_EQ(arrivals().size(), 1u);

    object_free(keep);
    EXPECT_EQ(line_count(p), 0);
    arrivals().clear();
    outlet_bang(static_cast<outlet *>(jbox_getoutlet(src, 0)));
    EXPECT_TRUE(arrivals().empty());
}

namespace {

atom A(t_atom_long n)
{
    atom a;
    atom_setlong(&a, n);
    return a;
}

atom A(void *o)
{
    atom a;
    atom_setobj(&a, o);
    return a;
}

atom A(const char *s)
{
    atom a;
    atom_setsym(&a, gensym(s));
    return a;
}

t_max_err send(t_jpatcher *p, const char *selector, std::vector<atom> atoms)
{
    return object_method_typed(p, S(selector), static_cast<t_atom_long>(atoms.size()), atoms.data(),
                               nullptr);
}

} // namespace

// "connect" takes boxes or numbers counting from the box made last, refuses a
// second cord between the same ports, and hides or colours by its fifth
// atom; malformed forms are said to be so.
TEST_F(CordTest, ConnectCountsFromTheNewestBoxAndRefusesDuplicates)
{
    t_jbox *older = pc_box(p, 0, 0, 1, 1, "older");
    t_jbox *newest = pc_box(p, 0, 50, 1, 1, "newest");
    EXPECT_EQ(
        jpatcher_connect(p, S("connect"), 4, std::vector<atom>{A(0), A(0), A(1), A(0)}.data()), 0);
    auto *l = reinterpret_cast<t_jpatchline *>(p->lastline);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->box1, newest);
    EXPECT_EQ(l->box2, older);
    EXPECT_EQ(jpatcher_connect(p, S("connect"), 4,
                               std::vector<atom>{A(newest), A(0), A(older), A(0)}.data()),
              -1)
        << "the same ends twice";
    EXPECT_EQ(line_count(p), 1);

    EXPECT_EQ(jpatcher_connect(p, S("connect"), 5,
                               std::vector<atom>{A(older), A(0), A(newest), A(0), A(-1)}.data()),
              0);
    EXPECT_EQ(reinterpret_cast<t_jpatchline *>(p->lastline)->hidden, 1);
    EXPECT_EQ(reinterpret_cast<t_jpatchline *>(p->lastline)->customcolor, 0);
    console_takerows();

    const std::vector<std::vector<atom>> malformed = {
        {A(0), A(0), A(1)},
        {A("obj-1"), A(0), A(1), A(0)},
        {A(0), A("x"), A(1), A(0)},
        {A(0), A(0), A(1), A(0), A("red")},
    };
    for (std::vector<atom> atoms : malformed) {
        EXPECT_EQ(
            jpatcher_connect(p, S("connect"), static_cast<t_atom_long>(atoms.size()), atoms.data()),
            -1);
        EXPECT_EQ(console_texts(),
                  std::vector<std::string>{"post patcher: connect: invalid arguments"});
    }
    EXPECT_EQ(
        jpatcher_connect(p, S("connect"), 4, std::vector<atom>{A(7), A(0), A(0), A(0)}.data()), -1)
        << "no seventh box";
}

// "fasten" connects and bends the cord through whole-numbered points, an odd
// last value dropped; "lcolor" recolours the last cord; "disconnect" frees
// the cord of those ends; "hidden" makes what it runs hidden.
TEST_F(CordTest, FastenLcolorDisconnectAndHidden)
{
    t_jbox *a = pc_box(p, 0, 0, 1, 1);
    t_jbox *b = pc_box(p, 0, 50, 1, 1);
    EXPECT_EQ(send(p, "fasten", {A(a), A(0), A(b), A(0), A(10), A(20), A(30)}), 0);
    auto *l = reinterpret_cast<t_jpatchline *>(p->lastline);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(doubles(l, "midpoints", 2), (std::vector<double>{9.5, 20}))
        << "the first point took the outlet's column, 0.5 from it";
    EXPECT_EQ(object_attr_getlong(l, S("nummidpoints")), 1);

    send(p, "lcolor", {A(1)});
    const double grey = static_cast<float>(0.6667);
    EXPECT_EQ(doubles(l, "color", 4), (std::vector<double>{grey, grey, grey, 1}));
    EXPECT_EQ(l->customcolor, 1);
    send(p, "lcolor", {A(0)});
    EXPECT_EQ(l->customcolor, 0) << "back to the default cord colour";

    send(p, "disconnect", {A(a), A(0), A(b), A(1)});
    EXPECT_EQ(line_count(p), 1) << "no cord of those ends";
    send(p, "disconnect", {A(a), A(0), A(b), A(0)});
    EXPECT_EQ(line_count(p), 0);
    EXPECT_EQ(p->lastline, nullptr) << "a freed cord is not the last one";

    send(p, "hidden", {A("connect"), A(b), A(0), A(a), A(0)});
    ASSERT_NE(p->lastline, nullptr);
    EXPECT_EQ(reinterpret_cast<t_jpatchline *>(p->lastline)->hidden, 1);
    EXPECT_EQ(p->hidenewboxes, 0);
}

// "newpatchline" makes a cord from a {"patchline": ...} dictionary and gives
// it back; anything else makes nothing.
TEST_F(CordTest, NewpatchlineTakesACordEntry)
{
    pc_box(p, 0, 0, 1, 1, "obj-1");
    pc_box(p, 0, 50, 1, 1, "obj-2");
    dictionary *entry = dictionary_new();
    dictionary *pl = dictionary_sprintf("@source obj-1 0 @destination obj-2 0 @midpoints 5 6");
    dictionary_appenddictionary(entry, S("patchline"), reinterpret_cast<object *>(pl));
    atom a, rv;
    atom_setobj(&a, entry);
    EXPECT_EQ(jpatcher_newpatchline(p, S("newpatchline"), 1, &a, &rv), 0);
    auto *l = static_cast<t_jpatchline *>(atom_getobj(&rv));
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(doubles(l, "midpoints", 2), (std::vector<double>{9.5, 6}))
        << "the bend point took the outlet's column";
    atom_setobj(&a, pl);
    jpatcher_newpatchline(p, S("newpatchline"), 1, &a, &rv);
    EXPECT_EQ(atom_getobj(&rv), nullptr) << "a cord dictionary without its entry";
    object_free(entry);
}
