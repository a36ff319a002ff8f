// A box's ports: those of the object it holds, the order of a subpatcher's
// ports after the port boxes inside, the order an outlet calls its
// connections in, whether a connection may be made; and where a box stands
// in its patcher's list.
#include "patcher/patcher_fixture.h"
#include "support/perstart.h"

using namespace patchertest;

namespace {

// ---- a port box of the kind that makes a subpatcher's inlets: an inlet on
// the patcher object that passes straight to the box's own outlet

struct portbox {
    t_jbox b;
    void *port;
};

void *portbox_new(symbol *s, t_atom_long argc, atom *argv)
{
    auto *x = static_cast<portbox *>(object_alloc(class_findbyname(S("box"), s)));
    if (jbox_new(&x->b, boxflag_fixwidth, argc, argv) != 0) {
        object_free(x);
        return nullptr;
    }
    x->b.b_object = &x->b.b_ob;
    outlet *out = outlet_new(x, nullptr);
    auto *in = inlet4(x->b.b_patcher, out, nullptr, nullptr);
    inlet_chain(in);
    x->port = in;
    auto *p = reinterpret_cast<t_jpatcher *>(x->b.b_patcher);
    if (p && p->box)
        jbox_inlet(reinterpret_cast<t_jbox *>(p->box), in);
    jbox_ready(&x->b);
    return x;
}

void portbox_free(portbox *x) { jbox_free(&x->b); }

void port_class()
{
    static tyxtest::PerStart<bool> made;
    made.get([] {
        // The real port boxes, when they exist, answer the same way.
        if (class_findbyname(S("box"), S("inlet")))
            return true;
        mclass *c = class_new("inlet", TYX_METHOD(portbox_new), TYX_METHOD(portbox_free),
                              sizeof(portbox), nullptr, A_GIMME, 0);
        c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
        jbox_initclass(c, boxflag_fixwidth);
        class_addattr(c, attr_offset_new("inlet", S("object"), 0x302, nullptr, nullptr,
                                         offsetof(portbox, port)));
        class_register(S("box"), c);
        return true;
    });
}

class BoxPorts : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        box_class("bp_box", 0);
        port_class();
        p = empty_patcher();
    }
    void TearDown() override
    {
        object_free(p);
        PatcherTest::TearDown();
    }

    t_jbox *box_at(double x, double y, int extra_inlets, int outlets)
    {
        std::string text = "@tyxclass bp_box @patching_rect " + std::to_string(x) + " " +
                           std::to_string(y) + " 60 20";
        t_jbox *b = box_from(p, text.c_str());
        tobj *o = tobj_new(extra_inlets, outlets);
        object_obex_store(o, S("#B"), b);
        hold(b, &o->ob);
        return b;
    }

    t_jpatcher *p = nullptr;
};

std::vector<void *> receivers(outlet *out)
{
    std::vector<void *> r;
    for (dll *n = out->o_connections; n; n = n->d_next)
        r.push_back(n->d_receiver);
    return r;
}

} // namespace

// A box shows the held object's leftmost inlet as its inlet 0, then the
// object's inlet records; its outlets are the object's.
TEST_F(BoxPorts, TheHeldObjectsPortsAreTheBoxs)
{
    t_jbox *b = box_at(0, 0, 2, 3);
    EXPECT_EQ(b->b_drawfirstin, 1);
    EXPECT_EQ(jbox_numinlets(b), 3);
    EXPECT_EQ(jbox_numoutlets(b), 3);
    EXPECT_EQ(object_attr_getlong(b, S("numinlets")), 3);
    EXPECT_EQ(jbox_getinlet(b, 0), b->b_object);
    inlet *second = b->b_object->o_inlet->i_next;
    EXPECT_EQ(jbox_getinlet(b, 2), second);
    EXPECT_EQ(jbox_getinlet(b, 3), nullptr);
    EXPECT_EQ(jbox_getinletindex(b, second), 2);
    EXPECT_EQ(jbox_getoutlet(b, 0), b->b_object->o_outlet);
    EXPECT_EQ(jbox_getoutletindex(b, b->b_object->o_outlet), 1);
    EXPECT_EQ(jbox_getoutlet(b, 3), nullptr);

    // An object with no extra inlets keeps its extension where an inlet would
    // be: that is no port.
    t_jbox *plain = box_at(0, 0, 0, 0);
    EXPECT_EQ(jbox_numinlets(plain), 1);
    EXPECT_EQ(jbox_getinlet(plain, 1), nullptr);
}

TEST_F(BoxPorts, OutletTypesFollowTheOutlets)
{
    t_jbox *b = box_from(p, "@tyxclass bp_box");
    hold(b, &tobj_new(0, 2, "signal")->ob);
    t_atom_long n = 0;
    atom *av = nullptr;
    ASSERT_EQ(object_attr_getvalueof(b, S("outlettype"), &n, &av), 0);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(atom_getsym(av), S("signal"));
    sysmem_freeptr(av);
    t_jbox *any = box_at(0, 0, 0, 1);
    EXPECT_EQ(jbox_outlettype(any, 0), S("")) << "an outlet of no type";
}

// The rightmost destination is called first; at one x the lower one; equal
// places keep their order.
TEST_F(BoxPorts, AnOutletCallsItsConnectionsRightToLeft)
{
    t_jbox *source = box_at(0, 0, 0, 1);
    t_jbox *left = box_at(100, 50, 0, 0);
    t_jbox *right = box_at(300, 50, 1, 0);
    t_jbox *high = box_at(200, 40, 0, 0);
    t_jbox *low = box_at(200, 90, 0, 0);
    auto *out = static_cast<outlet *>(jbox_getoutlet(source, 0));
    void *rightinlet = jbox_getinlet(right, 1); // 300 plus its inlet's place
    for (void *r : {static_cast<void *>(left->b_object), rightinlet,
                    static_cast<void *>(high->b_object), static_cast<void *>(low->b_object)})
        ASSERT_EQ(outlet_add(out, r), 0);
    jbox_sort_outlet(source, out);
    EXPECT_EQ(receivers(out),
              (std::vector<void *>{rightinlet, low->b_object, high->b_object, left->b_object}));

    // Two destinations in one place keep the order they had.
    t_jbox *a = box_at(500, 0, 0, 0);
    t_jbox *b = box_at(500, 0, 0, 0);
    auto *second = static_cast<outlet *>(jbox_getoutlet(box_at(0, 0, 0, 1), 0));
    outlet_add(second, a->b_object);
    outlet_add(second, b->b_object); // newest first: b, a
    jbox_sort_outlet(source, second);
    EXPECT_EQ(receivers(second), (std::vector<void *>{b->b_object, a->b_object}));
}

// A subpatcher's inlets are ordered by the places of its inlet boxes; moving
// one moves its inlet, freeing one takes its inlet away.
TEST_F(BoxPorts, SubpatcherPortsFollowThePortBoxes)
{
    t_jbox *holder = box_from(p, "@tyxclass bp_box @patching_rect 0 0 100 20");
    t_jpatcher *sub = empty_patcher();
    sub->box = &holder->b_ob;
    reinterpret_cast<tbox *>(holder)->held = &sub->ob;
    holder->b_object = &sub->ob;
    jbox_io(holder);

    t_jbox *at200 = box_from(sub, "@tyxclass inlet @patching_rect 200 0 20 20");
    t_jbox *at50 = box_from(sub, "@tyxclass inlet @patching_rect 50 0 20 20");
    t_jbox *at120 = box_from(sub, "@tyxclass inlet @patching_rect 120 0 20 20");
    auto port = [](t_jbox *b) { return object_attr_getobj(b, S("inlet")); };
    auto order = [&] {
        std::vector<void *> v;
        for (t_atom_long i = 0; i < jbox_numinlets(holder); ++i)
            v.push_back(jbox_getinlet(holder, i));
        return v;
    };
    EXPECT_EQ(order(), (std::vector<void *>{port(at50), port(at120), port(at200)}));
    EXPECT_EQ(jbox_getinletindex(holder, port(at120)), 2);

    add_view(p);
    object_attr_setparse(at200, S("patching_position"), "10 0");
    EXPECT_EQ(order(), (std::vector<void *>{port(at200), port(at50), port(at120)}));
    EXPECT_EQ(heard_about(holder, "boxnotify"), std::vector<std::string>{"inletoutlet"});

    object_free(at50);
    EXPECT_EQ(order(), (std::vector<void *>{port(at200), port(at120)}));
    EXPECT_EQ(jbox_numinlets(holder), 2);
}

TEST_F(BoxPorts, WhetherAnOutletMayBeConnected)
{
    t_jbox *from = box_at(0, 0, 0, 2);
    t_jbox *to = box_at(0, 50, 1, 0);
    t_jbox *closed = box_at(0, 90, 0, 0);
    struct Case {
        t_jbox *in, *out;
        t_atom_long outlet, inlet, allowed;
    } cases[] = {
        {to, from, 0, 0, -1},  {to, from, 1, 1, -1},     {to, from, 2, 0, 0},
        {to, from, 0, 2, 0},   {to, from, -1, -1, 0},    {to, from, 0, -1, -1},
        {to, from, -1, 1, -1}, {from, from, 0, 0, 0},    {closed, from, 0, 0, -1},
        {from, to, 0, 0, 0},   {nullptr, from, 0, 0, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(jbox_outletcanconnecttoinlet(c.in, c.out, c.outlet, c.inlet), c.allowed)
            << c.outlet << " to " << c.inlet;
}

// The background group stays at the back; moves are announced.
TEST_F(BoxPorts, StackingKeepsTheBackgroundBehind)
{
    t_jbox *a = box_from(p, "@tyxclass bp_box");
    t_jbox *b = box_from(p, "@tyxclass bp_box");
    t_jbox *c = box_from(p, "@tyxclass bp_box");
    EXPECT_EQ(boxes_of(p), (std::vector<t_jbox *>{c, b, a}));
    object_attr_setlong(a, S("background"), 1);
    EXPECT_EQ(boxes_of(p), (std::vector<t_jbox *>{a, c, b}));
    EXPECT_EQ(jpatcher_getbgcount(p), 1);
    EXPECT_EQ(jpatcher_getfgcount(p), 2);
    jbox_sendtoback(b);
    EXPECT_EQ(boxes_of(p), (std::vector<t_jbox *>{a, b, c})) << "just in front of the background";
    jbox_bringtofront(a);
    EXPECT_EQ(boxes_of(p), (std::vector<t_jbox *>{a, b, c})) << "the front of the background";
    EXPECT_EQ(jbox_canmoveforward(a), 0);
    EXPECT_EQ(jbox_canmovebackward(b), 0);
    EXPECT_EQ(jbox_canmoveforward(b), 1);
    jbox_bringforward(b);
    EXPECT_EQ(boxes_of(p), (std::vector<t_jbox *>{a, c, b}));
    jbox_orderbefore(b, c);
    EXPECT_EQ(boxes_of(p), (std::vector<t_jbox *>{a, b, c}));
    jbox_orderafter(b, c);
    EXPECT_EQ(boxes_of(p), (std::vector<t_jbox *>{a, c, b}));

    add_view(p);
    jbox_sendbackward(c);
    EXPECT_EQ(heard_about(c, "boxnotify"), std::vector<std::string>{"zorder"})
        << "announced even when nothing moves";
    t_jpatcher *other = empty_patcher();
    t_jbox *elsewhere = box_from(other, "@tyxclass bp_box");
    EXPECT_EQ(jbox_orderafter(b, elsewhere), -1);
    object_free(other);

    // A box dictionary can ask to stand right behind a box or at the front.
    t_jbox *d = box_from(p, "@tyxclass bp_box @orderbefore obj-2");
    EXPECT_EQ(boxes_of(p), (std::vector<t_jbox *>{a, c, d, b}));
    t_jbox *e = box_from(p, "@tyxclass bp_box @orderfront 1");
    EXPECT_EQ(boxes_of(p).back(), e);
}

// Many redraw requests before the patcher's sweep give one notification.
TEST_F(BoxPorts, RedrawsAreCoalesced)
{
    t_jbox *b = box_from(p, "@tyxclass bp_box");
    add_view(p);
    jbox_redraw(b);
    jbox_redraw(b);
    EXPECT_EQ(b->b_redrawstate, 2);
    jpatcher_redrawsweep(p);
    jpatcher_redrawsweep(p);
    EXPECT_EQ(heard_about(b, "boxnotify"), std::vector<std::string>{"redraw"});
    EXPECT_EQ(b->b_redrawstate, 0);
}
