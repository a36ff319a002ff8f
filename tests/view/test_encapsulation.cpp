// Encapsulation and de-encapsulation in a view unlocked by the test hook:
// the selected boxes go into a "p" box whose ports carry the cut cords,
// messages still flow through it, one undo puts the patcher's dictionary
// back and a redo makes the same patcher again; opening the box out puts
// the boxes and cords back where they were; points fed alike share a port
// while that keeps the ports in order; and the cases that change nothing.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "patcher/cords/patchcord_internal.h"
#include "patcher/cords/patcher_cords.h"
#include "patcher/editing/controller_internal.h"
#include "patcher/jbox_internal.h"
#include "patcher/jpatcher_internal.h"
#include "support/console.h"
#include "support/editing.h"
#include "tyx/jbox.h"
#include "view/editing/encapsulation.h"
#include "view_fixture.h"

using namespace viewtest;
using namespace tyx::view;

namespace {

class Encapsulation : public Views {
protected:
    void SetUp() override
    {
        Views::SetUp();
        tyxtest::install_clipboard();
        p = patcher("@rect 0 0 800 600");
    }
    void TearDown() override
    {
        tyxtest::clear_clipboard();
        Views::TearDown();
    }
    void show(bool unlock = true)
    {
        v = view(p, "viewtest_holder");
        pc = component(v);
        pc->setSize(800, 600);
        pc->updateBounds(false);
        if (unlock)
            patcherview_test_unlock(v);
    }
    // An object box of the text at a place, 40 by 22.
    t_jbox *obj(const char *text, double x, double y)
    {
        char words[256];
        std::snprintf(words, sizeof words,
                      "@tyxclass newobj @text \"%s\" @patching_rect %g %g 40 22", text, x, y);
        return reinterpret_cast<t_jbox *>(box(p, words));
    }
    t_jbox *port(const char *cls, double x, double y)
    {
        char words[256];
        std::snprintf(words, sizeof words, "@tyxclass %s @patching_rect %g %g 25 25", cls, x, y);
        return reinterpret_cast<t_jbox *>(box(p, words));
    }
    static void connect(t_jpatcher *in, t_jbox *a, t_atom_long outlet, t_jbox *b, t_atom_long inlet)
    {
        ASSERT_EQ(jpatcher_connectobj(in, a, outlet, b, inlet, 0, 0, 0), 0);
    }
    void connect(t_jbox *a, t_jbox *b) { connect(p, a, 0, b, 0); }
    void select(std::vector<t_jbox *> boxes)
    {
        std::vector<atom> a(boxes.size());
        for (size_t i = 0; i < boxes.size(); ++i)
            atom_setobj(&a[i], boxes[i]);
        pc->setSelectedBoxes(static_cast<t_atom_long>(a.size()), a.data());
        ASSERT_EQ(pc->boxselectcount(), static_cast<int>(boxes.size()));
    }
    t_jpatchercontroller *controller() const { return tyxtest::controller_of(p); }
    std::string saved() const { return tyxtest::patcher_text(p); }

    static std::vector<t_jbox *> boxes_of(t_jpatcher *in)
    {
        std::vector<t_jbox *> out;
        for (void *b : linklist_items(in->boxes))
            out.push_back(static_cast<t_jbox *>(b));
        return out;
    }
    // The boxes holding a patcher.
    std::vector<t_jbox *> holders() const
    {
        std::vector<t_jbox *> out;
        for (t_jbox *b : boxes_of(p))
            if (jpatcher_is_patcher(jbox_get_object(b)))
                out.push_back(b);
        return out;
    }
    static t_jpatcher *inside(t_jbox *holder)
    {
        return reinterpret_cast<t_jpatcher *>(jbox_get_object(holder));
    }
    static t_rect rect(t_jbox *b)
    {
        t_rect r = {0, 0, 0, 0};
        jbox_get_patching_rect(b, &r);
        return r;
    }
    // A box by its class and place; a patcher's contents by its boxes and
    // its cords, sorted, whatever their ids and order.
    static std::string name(t_jbox *b)
    {
        t_rect r = rect(b);
        char s[128];
        std::snprintf(s, sizeof s, "%s@%g,%g", object_classname(b)->s_name, r.x, r.y);
        return s;
    }
    static std::string cord_name(t_jpatchline *l)
    {
        return name(l->box1) + ":" + std::to_string(l->outletnum) + "->" + name(l->box2) + ":" +
               std::to_string(l->inletnum);
    }
    static std::vector<std::string> cords(t_jpatcher *in)
    {
        std::vector<std::string> out;
        for (void *l : linklist_items(in->lines))
            out.push_back(cord_name(static_cast<t_jpatchline *>(l)));
        std::sort(out.begin(), out.end());
        return out;
    }
    static std::string layout(t_jpatcher *in)
    {
        std::vector<std::string> boxes;
        for (t_jbox *b : boxes_of(in))
            boxes.push_back(name(b));
        std::sort(boxes.begin(), boxes.end());
        std::string s;
        for (const std::string &b : boxes)
            s += b + " ";
        s += "|";
        for (const std::string &c : cords(in))
            s += " " + c;
        return s;
    }

    t_jpatcher *p = nullptr;
    object *v = nullptr;
    PatcherComponent *pc = nullptr;
};

// a -> [b -> c] -> d, with b and c selected.
struct Chain {
    t_jbox *a, *b, *c, *d;
};

class EncapsulatedChain : public Encapsulation {
protected:
    void SetUp() override
    {
        Encapsulation::SetUp();
        ch.a = obj("t b", 100, 50);
        ch.b = obj("t b", 100, 150);
        ch.c = obj("t b", 100, 250);
        ch.d = obj("print enc", 100, 350);
        connect(ch.a, ch.b);
        connect(ch.b, ch.c);
        connect(ch.c, ch.d);
        show();
        select({ch.b, ch.c});
    }
    Chain ch{};
};

TEST_F(EncapsulatedChain, TheSelectionGoesIntoAPBoxWithOnePortEachWayAndOneUndoRestoresAll)
{
    const std::string before = saved();
    const std::string plan = layout(p);
    menu_encapsulate(pc);

    ASSERT_EQ(holders().size(), 1u);
    t_jbox *h = holders()[0];
    EXPECT_EQ(boxes_of(p).size(), 3u) << "a, the new box and d";
    EXPECT_EQ(jbox_numinlets(h), 1);
    EXPECT_EQ(jbox_numoutlets(h), 1);
    EXPECT_EQ(rect(h).x, 100);
    EXPECT_EQ(rect(h).y, 150) << "at the span of the boxes it took";
    EXPECT_EQ(cords(p), (std::vector<std::string>{"newobj@100,150:0->newobj@100,350:0",
                                                  "newobj@100,50:0->newobj@100,150:0"}));
    // Inside: the two boxes from (50, 100) on, the port boxes 60 above and
    // below their span, every temporary name gone.
    t_jpatcher *sub = inside(h);
    EXPECT_EQ(cords(sub), (std::vector<std::string>{"inlet@50,40:0->newobj@50,100:0",
                                                    "newobj@50,100:0->newobj@50,200:0",
                                                    "newobj@50,200:0->outlet@50,281:0"}));
    for (t_jbox *b : boxes_of(sub))
        EXPECT_STREQ(jbox_get_varname(b)->s_name, "") << name(b);
    EXPECT_EQ(pc->boxselectcount(), 1) << "the new box is selected";

    // Messages still pass through the new box.
    tyxtest::rows();
    object_method(jbox_get_object(ch.a), gensym("bang"));
    EXPECT_EQ(tyxtest::row_texts(tyxtest::POST), std::vector<std::string>{"bang"});

    const std::string after = saved();
    ASSERT_NE(after, before);
    ASSERT_EQ(jpatchercontroller_undo(controller()), 0);
    EXPECT_EQ(saved(), before) << "one undo";
    EXPECT_EQ(layout(p), plan);
    ASSERT_EQ(jpatchercontroller_redo(controller()), 0);
    EXPECT_EQ(saved(), after) << "and a redo";
}

TEST_F(EncapsulatedChain, DeencapsulatingPutsTheBoxesAndCordsBackAndUndoesInOneStep)
{
    const std::string plan = layout(p);
    menu_encapsulate(pc);
    ASSERT_EQ(holders().size(), 1u);
    const std::string encapsulated = saved();

    select({holders()[0]});
    menu_deencapsulate(pc);
    EXPECT_TRUE(holders().empty());
    EXPECT_EQ(layout(p), plan) << "the same boxes at the same places, the same cords";
    EXPECT_EQ(pc->boxselectcount(), 2) << "the boxes opened out are selected";
    tyxtest::rows();
    object_method(jbox_get_object(ch.a), gensym("bang"));
    EXPECT_EQ(tyxtest::row_texts(tyxtest::POST), std::vector<std::string>{"bang"});

    ASSERT_EQ(jpatchercontroller_undo(controller()), 0);
    EXPECT_EQ(saved(), encapsulated);
    ASSERT_EQ(jpatchercontroller_redo(controller()), 0);
    EXPECT_EQ(layout(p), plan);
}

// Two patcher boxes opened out together: one step undoes both.
TEST_F(EncapsulatedChain, TwoBoxesOpenedOutTogetherAreOneUndoStep)
{
    const std::string plan = layout(p);
    select({ch.b});
    menu_encapsulate(pc);
    select({ch.c});
    menu_encapsulate(pc);
    ASSERT_EQ(holders().size(), 2u);
    EXPECT_EQ(cords(p).size(), 3u);
    const std::string encapsulated = saved();

    select(holders());
    menu_deencapsulate(pc);
    EXPECT_TRUE(holders().empty());
    EXPECT_EQ(layout(p), plan);
    ASSERT_EQ(jpatchercontroller_undo(controller()), 0);
    EXPECT_EQ(saved(), encapsulated);
}

// A port box whose patcher shows its inlet straight into its outlet, opened
// out: what fed the inlet feeds what the outlet fed.
TEST_F(EncapsulatedChain, DeencapsulatingAPassThroughJoinsTheOutsideEnds)
{
    select({ch.b});
    menu_encapsulate(pc);
    ASSERT_EQ(holders().size(), 1u);
    t_jbox *h = holders()[0];
    t_jpatcher *sub = inside(h);
    t_jbox *in = nullptr, *out = nullptr, *mid = nullptr;
    for (t_jbox *b : boxes_of(sub)) {
        symbol *c = object_classname(b);
        (c == gensym("inlet") ? in : c == gensym("outlet") ? out : mid) = b;
    }
    ASSERT_TRUE(in && out && mid);
    jpatcher_deleteobj(sub, mid);
    connect(sub, in, 0, out, 0);

    select({h});
    menu_deencapsulate(pc);
    EXPECT_TRUE(holders().empty());
    EXPECT_EQ(cords(p), (std::vector<std::string>{"newobj@100,250:0->newobj@100,350:0",
                                                  "newobj@100,50:0->newobj@100,250:0"}));
}

// Points fed by the same outside connections share one port unless another
// point those connections feed stands between them.
TEST_F(Encapsulation, PointsFedAlikeShareAPortWhileThatKeepsTheirOrder)
{
    struct Case {
        const char *what;
        // boxes inside at x = 100, 150, 200 (y 150); sources outside at y 50
        std::vector<std::vector<int>> fed; // for each inside box, its sources
        t_atom_long inlets;
        std::vector<std::string> outer;
    };
    const std::vector<Case> cases = {
        {"one source feeding two boxes", {{0}, {}, {0}}, 1, {"newobj@100,50:0->newobj@100,150:0"}},
        {"two sources, a port each in order",
         {{1}, {}, {0}},
         2,
         {"newobj@100,50:0->newobj@100,150:1", "newobj@200,50:0->newobj@100,150:0"}},
        {"a point fed by more stands between",
         {{0}, {0, 1}, {0}},
         3,
         {"newobj@100,50:0->newobj@100,150:0", "newobj@100,50:0->newobj@100,150:1",
          "newobj@100,50:0->newobj@100,150:2", "newobj@200,50:0->newobj@100,150:1"}},
        {"the point fed by more stands aside",
         {{0}, {0}, {0, 1}},
         2,
         {"newobj@100,50:0->newobj@100,150:0", "newobj@100,50:0->newobj@100,150:1",
          "newobj@200,50:0->newobj@100,150:1"}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        for (t_jbox *b : boxes_of(p))
            jpatcher_deleteobj(p, b);
        t_jbox *sources[2] = {obj("t b", 100, 50), obj("t b", 200, 50)};
        std::vector<t_jbox *> chosen;
        for (size_t i = 0; i < k.fed.size(); ++i) {
            if (k.fed[i].empty())
                continue;
            t_jbox *b = obj("t b", 100 + 50 * static_cast<double>(i), 150);
            for (int s : k.fed[i])
                connect(sources[s], b);
            chosen.push_back(b);
        }
        if (!v)
            show();
        select(chosen);
        menu_encapsulate(pc);
        ASSERT_EQ(holders().size(), 1u);
        EXPECT_EQ(jbox_numinlets(holders()[0]), k.inlets);
        EXPECT_EQ(cords(p), k.outer);
    }
}

// Inside outlets feeding the same outside inlet share one outlet; a cord
// into a second inlet keeps its port, its inlet box above that inlet.
TEST_F(Encapsulation, PortsKeepTheirNumbersAndOutletsFedAlikeShareOne)
{
    t_jbox *s = obj("t i", 100, 50), *add = obj("+ 1", 100, 150), *two = obj("t b", 200, 150);
    t_jbox *d = obj("print out", 100, 300);
    connect(p, s, 0, add, 1);
    connect(add, d);
    connect(two, d);
    t_rect at = {0, 0, 0, 0};
    ASSERT_EQ(jbox_ioplacement(add, nullptr, 1, &at, nullptr, 0), 0);
    ASSERT_GT(at.x, 0);
    show();
    select({add, two});
    menu_encapsulate(pc);
    ASSERT_EQ(holders().size(), 1u);
    t_jbox *h = holders()[0];
    EXPECT_EQ(jbox_numinlets(h), 1);
    EXPECT_EQ(jbox_numoutlets(h), 1) << "one outlet for both";
    EXPECT_EQ(cords(p), (std::vector<std::string>{"newobj@100,150:0->newobj@100,300:0",
                                                  "newobj@100,50:0->newobj@100,150:0"}));
    // Across: the inlet less the patcher's inset; the outlet at the mean of
    // its two boxes, 60 below their span.
    const double inset = p->inletinset;
    char in[64], out[64];
    std::snprintf(in, sizeof in, "inlet@%g,40:0->newobj@50,100:1", 50 + at.x - inset);
    std::snprintf(out, sizeof out, "outlet@%g,181:0", 100 - inset);
    EXPECT_EQ(cords(inside(h)),
              (std::vector<std::string>{in, std::string("newobj@150,100:0->") + out,
                                        std::string("newobj@50,100:0->") + out}));
}

TEST_F(Encapsulation, ASelectionWithoutOutsideCordsMakesABoxWithoutPorts)
{
    t_jbox *a = obj("t b", 100, 100), *b = obj("t b", 100, 200);
    connect(a, b);
    show();
    select({a, b});
    const std::string before = saved();
    menu_encapsulate(pc);
    ASSERT_EQ(holders().size(), 1u);
    t_jbox *h = holders()[0];
    EXPECT_EQ(boxes_of(p).size(), 1u);
    EXPECT_EQ(jbox_numinlets(h), 0);
    EXPECT_EQ(jbox_numoutlets(h), 0);
    EXPECT_EQ(cords(inside(h)), std::vector<std::string>{"newobj@50,100:0->newobj@50,200:0"});
    ASSERT_EQ(jpatchercontroller_undo(controller()), 0);
    EXPECT_EQ(saved(), before);
}

// A port box of this patcher connected to the selection stays outside and
// feeds the new box instead.
TEST_F(Encapsulation, AConnectedPortBoxStaysOutside)
{
    t_jbox *in = port("inlet", 100, 50), *a = obj("t b", 100, 150);
    t_jbox *out = port("outlet", 100, 250);
    connect(in, a);
    connect(a, out);
    show();
    select({in, a, out});
    menu_encapsulate(pc);
    ASSERT_EQ(holders().size(), 1u);
    EXPECT_EQ(boxes_of(p).size(), 3u);
    EXPECT_EQ(cords(p), (std::vector<std::string>{"inlet@100,50:0->newobj@100,150:0",
                                                  "newobj@100,150:0->outlet@100,250:0"}));
}

// Nothing to take: the patcher and the undo history stay as they were.
TEST_F(Encapsulation, WhatChangesNothing)
{
    t_jbox *a = obj("t b", 100, 100), *b = obj("t b", 100, 200);
    connect(a, b);
    struct Case {
        const char *what;
        bool unlock;
        std::vector<t_jbox *> selected;
        void (*command)(PatcherComponent *);
    };
    const std::vector<Case> cases = {
        {"encapsulating nothing selected", true, {}, menu_encapsulate},
        {"de-encapsulating nothing selected", true, {}, menu_deencapsulate},
        {"de-encapsulating boxes that hold no patcher", true, {a, b}, menu_deencapsulate},
        {"encapsulating in a locked view", false, {a, b}, menu_encapsulate},
        {"de-encapsulating in a locked view", false, {a}, menu_deencapsulate},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        if (v)
            object_free(v);
        show(k.unlock);
        std::vector<atom> sel(k.selected.size());
        for (size_t i = 0; i < sel.size(); ++i)
            atom_setobj(&sel[i], k.selected[i]);
        pc->setSelectedBoxes(static_cast<t_atom_long>(sel.size()), sel.data());
        const std::string before = saved();
        k.command(pc);
        EXPECT_EQ(saved(), before);
        EXPECT_EQ(jpatchercontroller_canundo(controller()), 0);
    }
    object_free(v);
    v = nullptr;
}

// Of the selected boxes only those holding a patcher are opened out; the
// others stay where they are.
TEST_F(Encapsulation, OnlyTheSelectedPatcherBoxesAreOpenedOut)
{
    t_jbox *a = obj("t b", 100, 100), *other = obj("t b", 300, 100);
    show();
    select({a});
    menu_encapsulate(pc);
    ASSERT_EQ(holders().size(), 1u);
    select({holders()[0], other});
    menu_deencapsulate(pc);
    EXPECT_TRUE(holders().empty());
    EXPECT_EQ(layout(p), "newobj@100,100 newobj@300,100 |");
}

// A port box that would lie outside the canvas is still made, with a word.
TEST_F(Encapsulation, APortBoxOffTheCanvasIsMadeWithAWarning)
{
    t_jbox *a = obj("t b", 100, 0), *b = obj("t b", 100, 40);
    connect(a, b);
    show();
    select({b});
    tyxtest::rows();
    menu_encapsulate(pc);
    EXPECT_TRUE(tyxtest::posted(tyxtest::ERROR, "something is wrong")) << "60 above y 40";
    ASSERT_EQ(holders().size(), 1u);
    EXPECT_EQ(jbox_numinlets(holders()[0]), 1);
}

} // namespace
