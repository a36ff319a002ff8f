// The older interface's short entry points: a new object through the
// new-object receiver, the absent external clock, the stored window flag,
// and the old error report.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classes_fixture.h"
#include "kernel/messages/dispatch_internal.h"
#include "kernel/objects/oldinterface_internal.h"
#include "tyx/atoms.h"

using namespace classes_test;

namespace {

class OldInterface : public tyxtest::KernelTest {};

struct receiver {
    object ob;
};

std::vector<std::string> g_made;
object g_thing{};

// The receiver calls the constructors it holds without itself.
void *make_thing(symbol *s, t_atom_long argc, atom *argv)
{
    std::string text = s->s_name;
    for (t_atom_long i = 0; i < argc; i++) {
        text.push_back(' ');
        text.append(std::to_string(atom_getlong(&argv[i])));
    }
    g_made.push_back(text);
    return &g_thing;
}

} // namespace

TEST_F(OldInterface, NewInstanceGoesThroughTheNewObjectReceiver)
{
    mclass *c = class_new("oi_receiver", nullptr, nullptr, sizeof(receiver), nullptr, 0);
    class_addmethod(c, reinterpret_cast<method>(make_thing), "oi_thing", A_GIMME, 0);
    object *r = make_instance(c);
    symbol *n = gensym("#N");
    object *saved = n->s_thing;
    void *newest = g_tyx_newest; // what other tests made stays reachable

    n->s_thing = nullptr;
    atom av[2] = {L(3), L(4)};
    EXPECT_EQ(newinstance(gensym("oi_thing"), 2, av), nullptr);

    n->s_thing = r;
    EXPECT_EQ(newinstance(gensym("oi_thing"), 2, av), &g_thing);
    EXPECT_EQ(g_made, (std::vector<std::string>{"oi_thing 3 4"}));
    EXPECT_EQ(g_tyx_newest, &g_thing);
    n->s_thing = saved;
    g_tyx_newest = newest;
    object_free(r);
    class_free(c);
    console_takerows();
}

TEST_F(OldInterface, StubsAndStoredFlags)
{
    EXPECT_EQ(getexttime(), 0);
    EXPECT_EQ(clock_getextfmt(), 0);
    wind_noworrymove(1);
    EXPECT_EQ(wind_noworrymove_get(), 1);
    wind_noworrymove(0);
    EXPECT_EQ(wind_noworrymove_get(), 0);
}

TEST_F(OldInterface, ExternalErrorsPostTheMarkThenTheMessage)
{
    exterror("%s has %d %s", "box", 3, "inlets");
    EXPECT_EQ(tyxtest::row_texts(),
              (std::vector<std::string>{"\u2022 external object error:", "box has 3 inlets"}));
}
