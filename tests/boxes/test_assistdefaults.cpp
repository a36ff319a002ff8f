// Assistance texts of a box's ports (the object's own words after the
// box's description, or a line made from the description, the scripting
// name and the port's type) and per-patcher named defaults inherited by
// subpatchers.
#include "objectbox_fixture.h"
#include "patcher/windows/jassist_internal.h"
#include "patcher/values/nameddefaults_internal.h"
#include "support/console.h"
#include "support/perstart.h"
#include "tyx/inout.h"
#include "tyx/proxy.h"

using namespace patchertest;

namespace {

class AssistDefaults : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        p = empty_patcher();
        console_takerows();
    }
    void TearDown() override
    {
        object_free(p);
        PatcherTest::TearDown();
    }
    t_jpatcher *p = nullptr;
};

std::string assist(t_jbox *b, t_atom_long kind, t_atom_long index, char *flag = nullptr)
{
    char text[kAssistRoom] = "";
    assist_getstring(b, kind, index, text, flag);
    return text;
}

// A class without an assist method, "counter": bang, int, float, list, set
// and clear, an int outlet and a second inlet of any message.
struct plainbox {
    object ob;
    void *proxy;
};
void plain_nothing(plainbox *) {}
void plain_free(plainbox *x) { object_free(x->proxy); }
void *plain_new(symbol *, t_atom_long, atom *)
{
    static tyxtest::PerStart<mclass *> made;
    mclass *c = made.get([] {
        mclass *k = class_new("counter", TYX_METHOD(plain_new), TYX_METHOD(plain_free),
                              sizeof(plainbox), nullptr, A_GIMME, 0);
        for (const char *m : {"bang", "in1", "int", "float", "preset", "list", "set", "clear"})
            class_addmethod(k, TYX_METHOD(plain_nothing), m, 0);
        class_register(S("box"), k);
        return k;
    });
    auto *x = static_cast<plainbox *>(object_alloc(c));
    x->proxy = proxy_new(x, 1, nullptr);
    intout(x);
    return x;
}

TEST_F(AssistDefaults, TheAssistanceStringsOfABoxWithoutItsOwnAreMadeFromItsDescription)
{
    // "gate" has an assist method: prefix then its words.
    t_jbox *g = object_box(p, "gate 2");
    ASSERT_NE(g, nullptr);
    char flag = 7;
    std::string in0 = assist(g, 1, 0, &flag);
    EXPECT_EQ(in0.rfind("gate: ", 0), 0u) << in0;
    EXPECT_GT(in0.size(), 6u);
    EXPECT_NE(flag, 7);
    jbox_set_varname(g, S("knob"));
    EXPECT_EQ(assist(g, 1, 0).rfind("gate (knob): ", 0), 0u);

    // A box of a class with no assist method.
    object_free(plain_new(nullptr, 0, nullptr)); // the class, registered
    t_jbox *b = object_box(p, "counter");
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(object_classname(b->b_object), S("counter"));
    struct {
        const char *varname;
        t_atom_long kind, index;
        std::string text;
    } cases[] = {
        {"", 2, 0, "counter outlet 1 (int)"},
        {"", 1, 0, "counter inlet 1 (bang,int,float,list...)"},
        {"", 1, 1, "counter inlet 2 "},
        {"dial", 2, 0, "counter (dial) outlet 1 (int)"},
    };
    for (const auto &c : cases) {
        jbox_set_varname(b, S(c.varname));
        EXPECT_EQ(assist(b, c.kind, c.index), c.text);
    }
    // A subpatcher's patcher says nothing after its prefix.
    t_jbox *sub = object_box(p, "p inner");
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(assist(sub, 1, 0), "patcher - inner: ");
}

TEST_F(AssistDefaults, ANamedDefaultIsFoundFromEverySubpatcherUntilOneHasItsOwn)
{
    t_jbox *outer = object_box(p, "p a");
    ASSERT_NE(outer, nullptr);
    auto *a = reinterpret_cast<t_jpatcher *>(outer->b_object);
    t_jbox *inner = object_box(a, "p b");
    ASSERT_NE(inner, nullptr);
    auto *b = reinterpret_cast<t_jpatcher *>(inner->b_object);
    atom v[2];
    atom_setlong(v, 3);
    atom_setsym(v + 1, S("top"));
    ASSERT_EQ(patcher_setdefault(p, S("colour"), 2, v), 0);
    atom out[4];
    t_atom_long n = 0;
    ASSERT_EQ(patcher_getdefault(b, S("colour"), &n, out), 0);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(atom_getsym(out + 1), S("top"));
    // The middle patcher's own value hides the top's for it and inside it.
    atom mine;
    atom_setsym(&mine, S("middle"));
    ASSERT_EQ(patcher_setdefault(a, S("colour"), 1, &mine), 0);
    ASSERT_EQ(patcher_getdefault(b, S("colour"), &n, out), 0);
    EXPECT_EQ(atom_getsym(out), S("middle"));
    ASSERT_EQ(patcher_getdefault(p, S("colour"), &n, out), 0);
    EXPECT_EQ(n, 2);
    // The value for no patcher, for patchers with none of their own.
    atom any;
    atom_setlong(&any, 9);
    auto *none = reinterpret_cast<t_jpatcher *>(static_cast<intptr_t>(-1));
    ASSERT_EQ(patcher_setdefault(none, S("size"), 1, &any), 0);
    ASSERT_EQ(patcher_getdefault(b, S("size"), &n, out), 0);
    EXPECT_EQ(atom_getlong(out), 9);
    // A room too small for the value: refused, and no more than the room.
    EXPECT_EQ(patcher_getdefault_capacity(b, S("colour"), 0, &n, out), -1);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(patcher_removedefault(p, S("nevers")), -1);
    EXPECT_EQ(patcher_removedefault(a, S("colour")), 0);
    ASSERT_EQ(patcher_getdefault(b, S("colour"), &n, out), 0);
    EXPECT_EQ(atom_getsym(out + 1), S("top"));
    // A freed patcher's values go with it.
    patcher_setdefault(b, S("gone"), 1, &any);
    jpatcher_deleteobj(a, inner);
    EXPECT_EQ(patcher_removedefault(b, S("gone")), -1); // b only names the key here
}

} // namespace
