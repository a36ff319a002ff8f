// The inlet and outlet boxes of a subpatcher: the holding box's ports ordered
// by the port boxes' places, renumbered when one moves or goes with the
// cords at the holding box kept on their ports; messages through them; their
// numbers, labels, comments, assistance and what they save; the old text
// form's comment line; and subpatchers inside subpatchers.
#include "objectbox_fixture.h"

#include "kernel/objects/hooks.h"
#include "patcher/cords/patchcord_internal.h"
#include "patcher/cords/patcher_cords.h"
#include "patcher/modelboxes/portboxes_internal.h"
#include "support/console.h"
#include "support/perstart.h"

using namespace patchertest;

namespace {

// Records what reaches it, tagged.
struct probe {
    object ob;
    const char *tag;
    std::vector<std::string> *log;
};

void probe_int(probe *x, t_atom_long n)
{
    std::string line = x->tag;
    line += ' ';
    line += std::to_string(n);
    x->log->push_back(line);
}

probe *probe_new(const char *tag, std::vector<std::string> *log)
{
    static tyxtest::PerStart<mclass *> made; // a class of each run of the system
    mclass *c = made.get([] {
        mclass *k = class_new("pb_probe", nullptr, nullptr, sizeof(probe), nullptr, 0);
        class_addmethod(k, TYX_METHOD(probe_int), "int", A_LONG, 0);
        return k;
    });
    auto *x = static_cast<probe *>(object_alloc(c));
    x->tag = tag;
    x->log = log;
    return x;
}

class PortBoxes : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        p = empty_patcher();
        holder = object_box(p, "p sub");
        ASSERT_NE(holder, nullptr);
        sub = reinterpret_cast<t_jpatcher *>(holder->b_object);
        ASSERT_TRUE(jpatcher_is_patcher(sub));
        console_takerows(); // a new subpatcher says what it holds
    }
    void TearDown() override
    {
        object_free(p);
        for (probe *x : probes)
            freeobject(x);
        PatcherTest::TearDown();
    }

    t_jbox *port_box(t_jpatcher *in, const char *cls, double x, double width = 20)
    {
        std::string text = std::string("@tyxclass ") + cls + " @patching_rect " +
                           std::to_string(x) + " 0 " + std::to_string(width) + " 20";
        return box_from(in, text.c_str());
    }

    // What the box's outlet 0 sends, recorded under the tag.
    void listen(void *out, const char *tag)
    {
        probe *x = probe_new(tag, &log);
        probes.push_back(x);
        ASSERT_EQ(outlet_add(static_cast<outlet *>(out), x), 0);
    }

    std::vector<void *> inlets_of(t_jbox *b)
    {
        std::vector<void *> v;
        for (t_atom_long i = 0; i < jbox_numinlets(b); ++i)
            v.push_back(jbox_getinlet(b, i));
        return v;
    }

    t_jpatcher *p = nullptr;
    t_jbox *holder = nullptr;
    t_jpatcher *sub = nullptr;
    std::vector<std::string> log;
    std::vector<probe *> probes;
};

void *port_of(t_jbox *b, const char *which = "inlet") { return object_attr_getobj(b, S(which)); }

t_atom_long index_of(t_jbox *b)
{
    return static_cast<t_atom_long>(reinterpret_cast<intptr_t>(object_method(b, S("getindex"))));
}

std::string label_of(t_jbox *b)
{
    char text[32];
    jportbox_label(reinterpret_cast<t_jportbox *>(b), text);
    return text;
}

void bang(t_jbox *b) { typedmess(b->b_object, S("bang"), 0, nullptr); }

} // namespace

// Inlet boxes at x 200, 50 and 120 give the holding box three inlets in that
// order of places. Moving the one at 200 to 10 renumbers all three; each
// cord at the holding box stays on its port, so what came in through it
// still reaches the same inlet box.
TEST_F(PortBoxes, MovingAPortBoxRenumbersAndKeepsTheCords)
{
    t_jbox *at200 = port_box(sub, "inlet", 200);
    t_jbox *at50 = port_box(sub, "inlet", 50);
    t_jbox *at120 = port_box(sub, "inlet", 120);
    ASSERT_TRUE(at200 && at50 && at120);
    EXPECT_EQ(inlets_of(holder),
              (std::vector<void *>{port_of(at50), port_of(at120), port_of(at200)}));
    EXPECT_EQ(index_of(at50), 1);
    EXPECT_EQ(index_of(at120), 2);
    EXPECT_EQ(index_of(at200), 3);
    EXPECT_EQ(label_of(at200), "3");

    listen(jbox_getoutlet(at50, 0), "at50");
    listen(jbox_getoutlet(at120, 0), "at120");
    listen(jbox_getoutlet(at200, 0), "at200");
    t_jbox *one = object_box(p, "i 1");
    t_jbox *two = object_box(p, "i 2");
    t_jbox *three = object_box(p, "i 3");
    ASSERT_EQ(jpatcher_connectobj(p, one, 0, holder, 0, 0, 0, 0), 0);
    ASSERT_EQ(jpatcher_connectobj(p, two, 0, holder, 1, 0, 0, 0), 0);
    ASSERT_EQ(jpatcher_connectobj(p, three, 0, holder, 2, 0, 0, 0), 0);
    t_jpatchline *c1 = jpatcher_getpatchline(p, one, 0, holder, 0);
    t_jpatchline *c2 = jpatcher_getpatchline(p, two, 0, holder, 1);
    t_jpatchline *c3 = jpatcher_getpatchline(p, three, 0, holder, 2);
    ASSERT_TRUE(c1 && c2 && c3);
    for (t_jbox *b : {one, two, three})
        bang(b);
    EXPECT_EQ(log, (std::vector<std::string>{"at50 1", "at120 2", "at200 3"}));

    add_view(p);
    object_attr_setparse(at200, S("patching_position"), "10 0");
    EXPECT_EQ(inlets_of(holder),
              (std::vector<void *>{port_of(at200), port_of(at50), port_of(at120)}));
    EXPECT_EQ(index_of(at200), 1);
    EXPECT_EQ(index_of(at50), 2);
    EXPECT_EQ(index_of(at120), 3);
    EXPECT_EQ(c3->inletnum, 0);
    EXPECT_EQ(c1->inletnum, 1);
    EXPECT_EQ(c2->inletnum, 2);
    EXPECT_EQ(heard_about(holder, "boxnotify"), std::vector<std::string>{"inletoutlet"});
    log.clear();
    for (t_jbox *b : {one, two, three})
        bang(b);
    EXPECT_EQ(log, (std::vector<std::string>{"at50 1", "at120 2", "at200 3"}));
    EXPECT_EQ(tyxtest::rows(), std::vector<tyxtest::Row>{});
}

// Freeing an inlet box takes its inlet out of the holding box with the cords
// at it; the others renumber and keep theirs.
TEST_F(PortBoxes, FreeingAPortBoxTakesItsInletAndItsCords)
{
    t_jbox *left = port_box(sub, "inlet", 10);
    t_jbox *mid = port_box(sub, "inlet", 60);
    t_jbox *right = port_box(sub, "inlet", 110);
    listen(jbox_getoutlet(right, 0), "right");
    t_jbox *a = object_box(p, "i 1");
    t_jbox *b = object_box(p, "i 2");
    ASSERT_EQ(jpatcher_connectobj(p, a, 0, holder, 1, 0, 0, 0), 0);
    ASSERT_EQ(jpatcher_connectobj(p, b, 0, holder, 2, 0, 0, 0), 0);
    t_jpatchline *kept = jpatcher_getpatchline(p, b, 0, holder, 2);
    ASSERT_NE(kept, nullptr);
    jpatcher_deleteobj(sub, mid);
    EXPECT_EQ(jbox_numinlets(holder), 2);
    EXPECT_EQ(jpatcher_getpatchline(p, a, 0, holder, 1), nullptr) << "its cord went with it";
    EXPECT_EQ(p->lines ? linklist_getsize(p->lines) : 0, 1);
    EXPECT_EQ(kept->inletnum, 1);
    EXPECT_EQ(index_of(right), 2);
    bang(a);
    bang(b);
    EXPECT_EQ(log, std::vector<std::string>{"right 2"});
    jpatcher_deleteobj(sub, left);
    EXPECT_EQ(kept->inletnum, 0);
    EXPECT_EQ(tyxtest::rows(), std::vector<tyxtest::Row>{});
}

// A message into an outlet box leaves through the holding box's outlet of
// its place; two port boxes at one place: the one attached last comes first.
TEST_F(PortBoxes, OutletBoxesSendOutOfTheHoldingBox)
{
    t_jbox *right = port_box(sub, "outlet", 100);
    t_jbox *left = port_box(sub, "outlet", 30);
    ASSERT_EQ(jbox_numoutlets(holder), 2);
    EXPECT_EQ(jbox_getoutlet(holder, 0), port_of(left, "outlet"));
    listen(jbox_getoutlet(holder, 0), "out0");
    listen(jbox_getoutlet(holder, 1), "out1");
    t_jbox *src = object_box(sub, "i 7");
    ASSERT_EQ(jpatcher_connectobj(sub, src, 0, right, 0, 0, 0, 0), 0);
    bang(src);
    EXPECT_EQ(log, std::vector<std::string>{"out1 7"});
    EXPECT_EQ(index_of(right), 2);

    t_jbox *twin = port_box(sub, "outlet", 30);
    EXPECT_EQ(jbox_getoutlet(holder, 0), port_of(twin, "outlet"));
    EXPECT_EQ(index_of(left), 2);
    EXPECT_EQ(index_of(right), 3);
}

// The label, the comment as assistance, what is saved, the drawing
// parameters, and a port box in a patcher no box holds.
TEST_F(PortBoxes, LabelsCommentsAssistanceAndWhatIsSaved)
{
    t_jpatcher *top = empty_patcher();
    t_jbox *in = box_from(top, "@tyxclass inlet @comment level");
    t_jbox *out = box_from(top, "@tyxclass outlet @patching_rect 50 0 10 10");
    ASSERT_TRUE(in && out);
    EXPECT_EQ(rect_of(in, "patching_rect"), (std::vector<double>{0, 0, 25, 25}));
    EXPECT_EQ(index_of(in), 0);
    EXPECT_EQ(label_of(in), "i");
    EXPECT_EQ(label_of(out), "") << "narrower than 14";
    object_attr_setparse(out, S("patching_size"), "20 20");
    EXPECT_EQ(label_of(out), "o");

    auto assist = [](t_jbox *b) {
        char text[512] = "";
        object_method(b, S("assist"), nullptr, reinterpret_cast<void *>(intptr_t(1)), nullptr,
                      text);
        return std::string(text);
    };
    EXPECT_EQ(assist(in), "\"level\"");
    EXPECT_EQ(assist(out), "Sends Messages Out Patcher's Outlet");
    object_attr_setsym(in, S("comment"), S(""));
    EXPECT_EQ(assist(in), "Outputs Incoming Messages to Patcher");
    object_attr_setsym(out, S("comment"), S(std::string(600, 'x').c_str()));
    EXPECT_EQ(assist(out).size(), 511u) << "the quotes and the comment fit the room";
    EXPECT_EQ(object_attr_getsym(in, S("comment")), S(""));

    dictionary *d = dictionary_new();
    object_method(in, S("jsave"), d);
    const char *saved = nullptr;
    ASSERT_EQ(dictionary_getstring(d, S("comment"), &saved), 0) << "written even when empty";
    EXPECT_STREQ(saved, "");
    object_free(d);

    t_jboxdrawparams params{};
    params.d_inletheight = 3;
    object_method(in, S("getdrawparams"), nullptr, &params);
    EXPECT_EQ(params.d_cornersize, 16);
    EXPECT_EQ(params.d_bordersize, 0);
    EXPECT_EQ(params.d_inletheight, 3) << "the rest as the caller filled it";
    EXPECT_NE(port_of(in), nullptr);
    EXPECT_EQ(static_cast<void *>(top->ob.o_inlet), port_of(in))
        << "the port is the patcher's until a box holds it";
    object_free(top);
}

// "comlet" keeps its atoms for the next port box line of the old text form,
// which takes them once with its place as a square.
TEST_F(PortBoxes, TheOldTextCommentGoesToTheNextPortBoxOnly)
{
    atom words[2];
    atom_setsym(words, S("left"));
    atom_setsym(words + 1, S("input"));
    EXPECT_EQ(comlet_new(S("comlet"), 2, words), nullptr);
    atom place[3];
    atom_setlong(place, 10);
    atom_setlong(place + 1, 20);
    atom_setlong(place + 2, 15);
    mclass *c = class_findbyname(S("box"), S("inlet"));
    ASSERT_NE(c, nullptr);
    method stdargs = class_mess(c, S("stdargs"))->m_fun;
    dictionary *d = dictionary_new();
    stdargs(d, S("inlet"), reinterpret_cast<void *>(intptr_t(3)), place);
    const char *comment = nullptr;
    ASSERT_EQ(dictionary_getstring(d, S("comment"), &comment), 0);
    EXPECT_STREQ(comment, "left input");
    t_atom_long n = 0;
    atom *r = nullptr;
    ASSERT_EQ(dictionary_getatoms(d, S("patching_rect"), &n, &r), 0);
    ASSERT_EQ(n, 4);
    EXPECT_EQ(atom_getlong(r + 3), 15);
    object_free(d);
    EXPECT_EQ(S("g_inout_binlet")->s_thing, nullptr);
    d = dictionary_new();
    stdargs(d, S("inlet"), reinterpret_cast<void *>(intptr_t(3)), place);
    EXPECT_FALSE(dictionary_hasentry(d, S("comment")));
    object_free(d);
}

// A comment no port box line took is the patcher model's to free when the
// system shuts down (the kernel's shut-down only unbinds the name), and the
// run after finds none.
namespace {
object *s_untaken = nullptr;
bool s_untaken_freed = false;
} // namespace

TEST(OldTextComment, OneNoPortBoxTookGoesWithTheShutDown)
{
    tyx_test_start();
    atom words[1];
    atom_setsym(words, S("orphan"));
    EXPECT_EQ(comlet_new(S("comlet"), 1, words), nullptr);
    s_untaken = S("g_inout_binlet")->s_thing;
    ASSERT_NE(s_untaken, nullptr);
    s_untaken_freed = false;
    freeobject_addhook([](object *x) { s_untaken_freed = s_untaken_freed || x == s_untaken; });
    tyx_test_shutdown();
    EXPECT_TRUE(s_untaken_freed);
    tyx_test_startup();
    EXPECT_EQ(S("g_inout_binlet")->s_thing, nullptr);
}

// A patcher placed in a box tells its port boxes, not the subpatchers inside
// it: those stay in their own boxes, with their own ports.
TEST_F(PortBoxes, SubpatchersInsideKeepTheirOwnBoxes)
{
    t_jpatcher *q = empty_patcher();
    t_jbox *inner = object_box(q, "p inner");
    ASSERT_NE(inner, nullptr);
    auto *innerpatcher = reinterpret_cast<t_jpatcher *>(inner->b_object);
    port_box(innerpatcher, "inlet", 0);
    port_box(q, "inlet", 0);
    port_box(q, "inlet", 40);
    console_takerows();
    // q placed in a box of its own, as a loaded abstraction is.
    box_class("pb_holder", 0);
    t_jbox *h = box_from(p, "@tyxclass pb_holder");
    hold(h, &q->ob);
    EXPECT_EQ(q->box, &h->b_ob);
    EXPECT_EQ(innerpatcher->box, &inner->b_ob);
    EXPECT_EQ(jbox_numinlets(h), 2);
    EXPECT_EQ(jbox_numinlets(inner), 1);
    EXPECT_TRUE(tyxtest::rows().empty());
}
