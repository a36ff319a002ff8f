// pvar: a box of its own patcher reached by scripting name, whose outlets it
// mirrors; connecting when the name comes into use (through the patcher's
// low-priority queue) or at the load, following renames and "setname",
// letting go of a box that is freed, and leaving its patcher's list.
#include "objectbox_fixture.h"

#include "kernel/messages/lockout_internal.h"
#include "sched/qelem_internal.h"
#include "support/console.h"
#include "support/perstart.h"

using namespace patchertest;

namespace {

struct probe {
    object ob;
    int index;
    std::vector<std::string> *log;
};

void probe_int(probe *x, t_atom_long n)
{
    std::string line = std::to_string(x->index);
    line += ": ";
    line += std::to_string(n);
    x->log->push_back(line);
}

class Pvar : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        p = empty_patcher();
    }
    void TearDown() override
    {
        object_free(p);
        for (probe *x : probes)
            freeobject(x);
        PatcherTest::TearDown();
    }

    // Every outlet of the box's object, recorded with its number.
    void listen(t_jbox *b)
    {
        static tyxtest::PerStart<mclass *> made; // a class of each run of the system
        mclass *c = made.get([] {
            mclass *k = class_new("pv_probe", nullptr, nullptr, sizeof(probe), nullptr, 0);
            class_addmethod(k, TYX_METHOD(probe_int), "int", A_LONG, 0);
            return k;
        });
        for (t_atom_long k = 0; k < outlet_count(b->b_object); ++k) {
            auto *x = static_cast<probe *>(object_alloc(c));
            x->index = static_cast<int>(k);
            x->log = &log;
            probes.push_back(x);
            outlet_add(outlet_nth(b->b_object, k), x);
        }
    }

    std::vector<std::string> take()
    {
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }

    t_atom_long pvars() const { return p->pvars ? linklist_getsize(p->pvars) : 0; }

    t_jpatcher *p = nullptr;
    std::vector<std::string> log;
    std::vector<probe *> probes;
};

void send_int(t_jbox *b, t_atom_long n)
{
    atom a;
    atom_setlong(&a, n);
    typedmess(b->b_object, S("int"), 1, &a);
}

void send_list(t_jbox *b, t_atom_long x, t_atom_long y)
{
    atom a[2];
    atom_setlong(a, x);
    atom_setlong(a + 1, y);
    typedmess(b->b_object, S("list"), 2, a);
}

std::string assist(t_jbox *b, t_atom_long io, t_atom_long index)
{
    char text[512] = "";
    object_method(b->b_object, S("assist"), nullptr, reinterpret_cast<void *>(intptr_t(io)),
                  reinterpret_cast<void *>(intptr_t(index)), text);
    return text;
}

} // namespace

// Made before the box of its name, a pvar waits; the name coming into use
// connects it once the low-priority queue runs. Then what it receives goes
// to the box, and each outlet of the box also leaves through the pvar's
// outlet of that number, as far as both have outlets.
TEST_F(Pvar, APvarMadeBeforeItsBoxConnectsWhenTheNameComesIntoUse)
{
    t_jbox *pv = object_box(p, "pvar later 3");
    ASSERT_NE(pv, nullptr);
    EXPECT_EQ(jbox_numoutlets(pv), 3);
    listen(pv);
    EXPECT_EQ(pvars(), 1);
    t_jbox *target = object_box(p, "unpack 0 0", "@varname later");
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(assist(pv, 1, 0), "Messages for Object later (Disconnected)");
    send_list(pv, 4, 5);
    EXPECT_TRUE(take().empty()) << "not connected yet: the list goes to the box alone";
    sched_dequeue();
    EXPECT_EQ(assist(pv, 1, 0), "Messages for Object later (Connected)");
    EXPECT_EQ(assist(pv, 2, 1), "Object later (Connected) output 2 (In Use)");
    EXPECT_EQ(assist(pv, 2, 2), "Object later (Connected) output 3 (Not In Use)");
    send_list(pv, 6, 7);
    EXPECT_EQ(take(), (std::vector<std::string>{"1: 7", "0: 6"}));
    EXPECT_TRUE(tyxtest::rows().empty());
}

// At the load a waiting pvar looks its box up itself.
TEST_F(Pvar, AtTheLoadAWaitingPvarLooksItsBoxUp)
{
    t_jbox *pv = object_box(p, "pvar atload");
    listen(pv);
    t_jbox *target = object_box(p, "+ 1", "@varname atload");
    ASSERT_NE(target, nullptr);
    object_method(pv->b_object, S("loadbang"));
    send_int(pv, 1);
    EXPECT_EQ(take(), std::vector<std::string>{"0: 2"});
    sched_dequeue(); // the queued connection again: still once
    send_int(pv, 2);
    EXPECT_EQ(take(), std::vector<std::string>{"0: 3"});
}

// A rename of its box lets it go; "setname" follows another name; a box
// that is freed lets go at once, before the queue runs.
TEST_F(Pvar, RenamesSetnameAndAFreedBox)
{
    t_jbox *a = object_box(p, "+ 10", "@varname first");
    t_jbox *b = object_box(p, "+ 20", "@varname second");
    t_jbox *pv = object_box(p, "pvar first");
    listen(pv);
    send_int(pv, 1);
    EXPECT_EQ(take(), std::vector<std::string>{"0: 11"}) << "found at once";

    object_attr_setsym(a, S("varname"), S("renamed"));
    sched_dequeue();
    send_int(pv, 1);
    EXPECT_TRUE(take().empty());
    typedmess(a->b_object, S("bang"), 0, nullptr);
    EXPECT_TRUE(take().empty()) << "no longer mirrored";

    atom name;
    atom_setsym(&name, S("second"));
    typedmess(pv->b_object, S("setname"), 1, &name);
    send_int(pv, 2);
    EXPECT_EQ(take(), std::vector<std::string>{"0: 22"});

    jpatcher_deleteobj(p, b);
    send_int(pv, 3);
    EXPECT_TRUE(take().empty());
    sched_dequeue();
    t_jbox *again = object_box(p, "+ 30", "@varname second");
    ASSERT_NE(again, nullptr);
    sched_dequeue();
    send_int(pv, 4);
    EXPECT_EQ(take(), std::vector<std::string>{"0: 34"});
    EXPECT_TRUE(tyxtest::rows().empty());
}

// A pvar withdraws from its patcher's list when it goes, with outlets or
// without; a negative count is refused and makes none.
TEST_F(Pvar, OutletCountsAndWithdrawing)
{
    t_jbox *none = object_box(p, "pvar zero 0");
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(jbox_numoutlets(none), 0);
    t_jbox *bad = object_box(p, "pvar negative -2");
    ASSERT_NE(bad, nullptr);
    EXPECT_EQ(jbox_numoutlets(bad), 0);
    auto rows = tyxtest::rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text, "pvar: bad outlet count argument");
    t_jbox *counted = object_box(p, "pvar 2");
    EXPECT_EQ(jbox_numoutlets(counted), 2) << "a count first";
    EXPECT_EQ(pvars(), 3);
    jpatcher_deleteobj(p, none);
    jpatcher_deleteobj(p, bad);
    EXPECT_EQ(pvars(), 1);
}

// With the kernel's debug flag on, pvar says when it connects and lets go.
TEST_F(Pvar, TheDebugFlagShowsConnections)
{
    int16_t was = g_tyx_kerneldebug;
    g_tyx_kerneldebug = 1;
    object_box(p, "+ 1", "@varname traced");
    t_jbox *pv = object_box(p, "pvar traced");
    ASSERT_NE(pv, nullptr);
    jpatcher_deleteobj(p, pv);
    g_tyx_kerneldebug = was;
    std::vector<std::string> texts;
    for (const tyxtest::Row &r : tyxtest::rows())
        if (r.text.find("traced") != std::string::npos)
            texts.push_back(r.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"pvar_connect traced", "disconnect traced"}));
}
