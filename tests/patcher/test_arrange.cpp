// The arrangement messages, sent as a patch or a view sends them: drawing
// order, the background group, sizes and places with the cords of moved
// boxes, removing boxes, asking them to dump, and scaling.
#include <cstring>
#include <set>

#include "patcher/queries/patcher_queries.h"
#include "queries_fixture.h"
#include "support/atoms.h"

using namespace patchertest;

namespace {

// Four boxes stand in a column, 50 apart, named by one letter each. A box made later lies further
// back, so a is the front-most and d the back-most.
class Arrange : public CordTest {
protected:
    void SetUp() override
    {
        CordTest::SetUp();
        a = pc_box(p, 0, 0, 1, 1, "a");
        b = pc_box(p, 0, 50, 1, 1, "b");
        c = pc_box(p, 0, 100, 1, 1, "c");
        d = pc_box(p, 0, 150, 1, 1, "d");
    }
    // As a patch sends it: what the method answers is not seen.
    void send(const char *sel, std::vector<atom> args)
    {
        object_method_typed(p, S(sel), static_cast<t_atom_long>(args.size()), args.data(), nullptr);
    }
    // Joins the ids from back to front. Since each fixture box has a one-letter id, a position in
    // the string is a position in the drawing order.
    std::string order()
    {
        std::string s;
        for (t_jbox *x : boxes_of(p))
            s += x->b_id->s_name;
        return s;
    }
    t_jbox *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr;
};

using tyxtest::F;
using tyxtest::L;
using tyxtest::O;

// Messages refer to a box either by the object itself, made with O, or by its name as a symbol,
// made with Y; the tests mix both.
atom Y(const char *s) { return tyxtest::S(s); }

struct dumper {
    object ob;
    int dumps;
};

void dumper_dump(dumper *x) { ++x->dumps; }

} // namespace

// Each referenced box once, walking the list so that the boxes keep their
// order among themselves.
TEST_F(Arrange, DrawingOrder)
{
    ASSERT_EQ(order(), "dcba") << "back to front";
    // Each row starts from the order the last one left, so rows cannot be moved or dropped alone.
    // From "dcba", bringing b, d and c to the front leaves a behind and keeps them as d, c, b:
    // "adcb". In the fourth row c is named twice but goes back one place only, from "badc" to
    // "bacd", and the unknown name is skipped.
    struct Case {
        const char *message;
        std::vector<atom> refs;
        const char *order;
    } cases[] = {
        {"bringtofront", {O(b), O(d), Y("c")}, "adcb"},
        {"sendtoback", {O(b), O(a)}, "abdc"},
        {"bringforward", {O(a)}, "badc"},
        {"sendbackward", {O(c), O(c), Y("nothing")}, "bacd"},
        {"bringtofront", {}, "bacd"},
    };
    for (Case &k : cases) {
        send(k.message, k.refs);
        EXPECT_EQ(order(), k.order) << k.message;
    }
}

TEST_F(Arrange, TheBackgroundGroup)
{
    add_view(p);
    // The message names a first, but c lies behind a in the drawing order, so the group reads
    // "ca".
    send("includebg", {O(a), O(c)});
    EXPECT_EQ(jbox_get_background(a), 1);
    EXPECT_EQ(jbox_get_background(c), 1);
    EXPECT_EQ(jpatcher_getbgcount(p), 2);
    EXPECT_EQ(order().substr(0, 2), "ca") << "at the back, in their order";
    send("excludebg", {O(c)});
    EXPECT_EQ(jpatcher_getbgcount(p), 1);
}

TEST_F(Arrange, SizesAndPlaces)
{
    // This box is never moved, so the cord that leads to it has only one moving end.
    pc_box(p, 300, 0, 1, 1, "out");
    t_jpatchline *inside = cord_from(p, "@source a 0 @destination b 0 @midpoints 5 20 5 40");
    t_jpatchline *leaving = cord_from(p, "@source a 0 @destination out 0 @midpoints 100 30");
    ASSERT_TRUE(inside && leaving);
    // The rectangle's name comes first, then two numbers, whole or not, then the boxes. The
    // numbers are not the resulting size: both boxes end up 50 by 25.
    send("sizeboxes", {Y("patching_rect"), L(10), F(5), O(a), Y("b")});
    EXPECT_EQ(rect_of(a, "patching_rect"), (std::vector<double>{0, 0, 50, 25}));
    EXPECT_EQ(rect_of(b, "patching_rect"), (std::vector<double>{0, 50, 50, 25}));

    // Here the numbers are offsets: a goes from 0 0 to 10.5 -20, and b from y 50 to 30. The method
    // is called directly because send hides its result.
    std::vector<atom> move = {Y("patching_rect"), F(10.5), L(-20), O(a), O(b)};
    EXPECT_EQ(jpatcher_moveboxes(p, S("moveboxes"), 5, move.data()), 0);
    EXPECT_EQ(rect_of(a, "patching_rect"), (std::vector<double>{10.5, -20, 50, 25}));
    EXPECT_EQ(rect_of(b, "patching_rect"), (std::vector<double>{10.5, 30, 50, 25}));
    // Both bend points lay within 6 of their ports' x when made, so they stay
    // under the outlet and over the inlet.
    EXPECT_EQ(doubles(inside, "midpoints", 4), (std::vector<double>{20, 0, 20, 20}))
        << "a cord between two moving boxes moves with them";
    EXPECT_EQ(doubles(leaving, "midpoints", 2), (std::vector<double>{100, 30}));

    // Presentation moves leave the cords.
    send("moveboxes", {Y("presentation_rect"), L(1), L(1), O(a), O(b)});
    EXPECT_EQ(doubles(inside, "midpoints", 4), (std::vector<double>{20, 0, 20, 20}));

    // The rows are messages with no box named, with a symbol in place of a number, with a number
    // in place of the rectangle's name, or with no arguments at all.
    struct Bad {
        const char *message;
        std::vector<atom> args;
    } bad[] = {
        {"moveboxes", {Y("patching_rect"), L(1), L(1)}},
        {"moveboxes", {Y("patching_rect"), Y("one"), L(1), O(a)}},
        {"moveboxes", {L(1), L(1), L(1), O(a)}},
        {"sizeboxes", {Y("patching_rect"), L(1), L(1)}},
        {"sizeboxes", {}},
        {"remove", {}},
    };
    for (Bad &k : bad) {
        using call = t_max_err (*)(t_jpatcher *, symbol *, t_atom_long, atom *);
        // Whatever is not "moveboxes" or "sizeboxes" falls through to jpatcher_remove, so a row
        // with another message needs a branch of its own.
        call fn = !std::strcmp(k.message, "moveboxes")   ? jpatcher_moveboxes
                  : !std::strcmp(k.message, "sizeboxes") ? jpatcher_sizeboxes
                                                         : jpatcher_remove;
        EXPECT_EQ(fn(p, S(k.message), static_cast<t_atom_long>(k.args.size()), k.args.data()), -1)
            << k.message << " " << k.args.size();
    }
    // Still the rectangle from the good move above: the refused messages shifted nothing.
    EXPECT_EQ(rect_of(a, "patching_rect"), (std::vector<double>{10.5, -20, 50, 25}));
}

// Removed boxes are announced and freed once each, with their cords.
TEST_F(Arrange, Remove)
{
    add_view(p);
    cord(p, a, 0, b, 0);
    cord(p, c, 0, d, 0);
    heard().clear();
    // Box a is given both as an object and by name, c by name only; the unknown name and the plain
    // number are passed over.
    send("remove", {O(a), Y("a"), Y("c"), Y("nothing"), L(4)});
    EXPECT_EQ(order(), "db");
    // Each cord has one removed end, a for the first and c for the second, so neither survives.
    EXPECT_EQ(line_count(p), 0);
    // The boxes a and c no longer exist here. Their addresses are compared as plain values and
    // must not be followed.
    std::set<void *> freed;
    for (const Heard &h : heard())
        if (h.what == "boxnotify free")
            freed.insert(h.object);
    EXPECT_EQ(freed, (std::set<void *>{a, c}));
}

TEST_F(Arrange, DumpAsksEveryBoxThatCan)
{
    static tyxtest::PerStart<mclass *> made_k;
    mclass *k = made_k.get([] {
        mclass *m = class_new("ar_dumper", nullptr, nullptr, sizeof(dumper), nullptr, 0);
        class_addmethod(m, TYX_METHOD(dumper_dump), "dump", 0);
        class_register(S("nobox"), m);
        return m;
    });
    box_class("ar_holder", 0);
    t_jbox *h = box_from(p, "@tyxclass ar_holder");
    auto *x = static_cast<dumper *>(object_alloc(k));
    // The dumper sits inside a box because the message goes to the patcher, which passes "dump" on
    // to what its boxes hold.
    hold(h, &x->ob);
    console_takerows();
    object_method_typed(p, S("dumpboxes"), 0, nullptr, nullptr);
    EXPECT_EQ(x->dumps, 1);
    // The four fixture boxes have no such method; an empty console shows that they cause no
    // complaint.
    EXPECT_TRUE(tyxtest::rows().empty()) << "the others are not asked";
}

// Scaling multiplies by the new factor over the one in use, limited to 1 to
// 10; the font sizes have a factor of their own.
TEST_F(Arrange, Scaling)
{
    box_class("ar_font", boxflag_fontattr);
    t_jbox *f = box_from(p, "@tyxclass ar_font @fontsize 12 @patching_rect 10 20 30 40");
    ASSERT_NE(f, nullptr);
    // The rows build on each other. 0.5 counts as 1, so nothing changes; 20 counts as 10, giving
    // 100 for the left edge; 3 then multiplies by 3/10 to give 30, and 1 by 1/3 to return to 10.
    struct Case {
        double factor;
        const char *rect;
    } scales[] = {
        {2, "20 40 60 80"},      {1, "10 20 30 40"},  {0.5, "10 20 30 40"},
        {20, "100 200 300 400"}, {3, "30 60 90 120"}, {1, "10 20 30 40"},
    };
    for (const Case &k : scales) {
        jpatcher_scale(p, k.factor);
        t_rect r;
        jbox_get_patching_rect(f, &r);
        EXPECT_EQ(text_of(r), k.rect) << k.factor;
    }
    // The same limits hold for fonts: 0.5 leaves 12 as it is, and 20 gives 12 * 10 = 120, not 240.
    struct FontCase {
        double factor, size;
    } fonts[] = {{2, 24}, {1, 12}, {0.5, 12}, {20, 120}, {1, 12}};
    for (const FontCase &k : fonts) {
        // The temporary vector lives until the end of the full expression, so its data stays valid
        // during the call.
        object_method_typed(p, S("scalefonts"), 1, std::vector<atom>{F(k.factor)}.data(), nullptr);
        EXPECT_EQ(jbox_get_fontsize(f), k.size) << k.factor;
    }
    EXPECT_EQ(p->scale, 1);
    EXPECT_EQ(p->fontscale, 1);
}
