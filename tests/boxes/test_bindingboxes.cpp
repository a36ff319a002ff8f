// send, receive and grab: the binding object of a name, which lives from its
// first member to its last; what a send passes and to whom; renaming a
// receive, also while a message is on its way; names another kind of object
// holds; the messages a preset box collects through a send; and grab's
// substitution of another box's outlets.
#include "boxes/boxes_fixture.h"

#include <memory>

#include "boxes/through_internal.h"
#include "support/console.h"
#include "support/perstart.h"
#include "tyx/binbuf.h"

using namespace boxtest;

namespace {

class Bindings : public BoxesTest {};

through *binding_of(const char *name)
{
    object *thing = gensym(name)->s_thing;
    return thing && object_class(thing) == through_getclass() ? reinterpret_cast<through *>(thing)
                                                              : nullptr;
}

t_atom_long members_of(const char *name)
{
    through *b = binding_of(name);
    return b ? b->members : 0;
}

// An object whose "int" sends a message to another object: what a box
// behind a receive does when it renames a receive.
struct renamer {
    object ob;
    void *target;
    symbol *to;
};

void renamer_int(renamer *x, t_atom_long)
{
    atom a;
    atom_setsym(&a, x->to);
    typedmess(x->target, gensym("set"), 1, &a);
}

renamer *renamer_new(void *target, const char *to)
{
    static tyxtest::PerStart<mclass *> made; // a class of each run of the system
    mclass *c = made.get([] {
        mclass *k = class_new("bind_renamer", nullptr, nullptr, sizeof(renamer), nullptr, 0);
        class_addmethod(k, TYX_METHOD(renamer_int), "int", A_LONG, 0);
        return k;
    });
    auto *x = static_cast<renamer *>(object_alloc(c));
    x->target = target;
    x->to = gensym(to);
    return x;
}

} // namespace

// The binding is made with the first member of its name and freed with the
// last, whatever kind each member is; the name's thing goes with it.
TEST_F(Bindings, TheBindingLivesFromTheFirstMemberToTheLast)
{
    const char *name = "bind_life";
    auto r = std::make_unique<Box>("r bind_life");
    ASSERT_TRUE(*r);
    through *b = binding_of(name);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->members, 1);
    EXPECT_EQ(outlet_connected(b->out, outlet_nth(r->get(), 0)), 1)
        << "the receive's outlet hangs straight on the binding's";
    auto s = std::make_unique<Box>("s bind_life");
    auto v = std::make_unique<Box>("v bind_life");
    EXPECT_EQ(binding_of(name), b) << "one binding a name";
    EXPECT_EQ(b->members, 3);
    r.reset();
    EXPECT_EQ(members_of(name), 2);
    v.reset();
    EXPECT_EQ(members_of(name), 1);
    s.reset();
    EXPECT_EQ(gensym(name)->s_thing, nullptr);

    // A "set" that moves the last receive away frees it too.
    Box last("r bind_life");
    last.send("set bind_elsewhere");
    EXPECT_EQ(gensym(name)->s_thing, nullptr);
    EXPECT_EQ(members_of("bind_elsewhere"), 1);
    EXPECT_TRUE(tyxtest::rows().empty());
}

// Every kind of message a send takes reaches every receive of its name
// unchanged; a value of the same name is a separate thing.
TEST_F(Bindings, EveryReceiveHearsWhatASendPasses)
{
    Box first("r bind_pass");
    Box second("receive bind_pass");
    Box v("v bind_pass 9");
    Box s("s bind_pass");
    const struct {
        const char *in;
        const char *out;
    } cases[] = {{"bang", "0: bang"},         {"3", "0: int 3"},
                 {"1.5", "0: float 1.5"},     {"1 2 3", "0: list 1 2 3"},
                 {"list a b", "0: list a b"}, {"hello world", "0: hello world"}};
    for (const auto &c : cases) {
        s.send(c.in);
        EXPECT_EQ(first.take(), Log{c.out}) << c.in;
        EXPECT_EQ(second.take(), Log{c.out}) << c.in;
    }
    v.send("bang");
    EXPECT_EQ(v.take(), Log{"0: int 9"}) << "the value is not what was sent";
    EXPECT_TRUE(first.take().empty()) << "a value is not heard by receives";
}

// A send to a name nothing receives passes nothing and says nothing.
TEST_F(Bindings, ASendNothingReceivesIsSilent)
{
    Box s("s bind_nobody");
    s.send("5").send("bang").send("a b c");
    EXPECT_TRUE(tyxtest::rows().empty());
    EXPECT_EQ(members_of("bind_nobody"), 1);
}

// A receive made without a name has an inlet, and "set" binds, moves and
// unbinds it.
TEST_F(Bindings, SetBindsMovesAndUnbinds)
{
    Box r("r");
    EXPECT_EQ(inlet_count(r.get()), 1);
    Box named("r bind_set_a");
    EXPECT_EQ(inlet_count(named.get()), 0) << "a named receive has no inlet";
    Box sa("s bind_set_a");
    Box sb("s bind_set_b");

    r.send("set bind_set_a");
    sa.send("1");
    EXPECT_EQ(r.take(), Log{"0: int 1"});
    EXPECT_EQ(members_of("bind_set_a"), 3);
    r.send("set bind_set_a");
    EXPECT_EQ(members_of("bind_set_a"), 3) << "the same name changes nothing";
    r.send("set bind_set_b");
    sa.send("2");
    sb.send("3");
    EXPECT_EQ(r.take(), Log{"0: int 3"});
    EXPECT_EQ(members_of("bind_set_a"), 2);
    r.send("set");
    sb.send("4");
    EXPECT_TRUE(r.take().empty());
    EXPECT_EQ(members_of("bind_set_b"), 1);
    EXPECT_EQ(r.assist(1, 0), "set Changes Receive Source (currently not assigned)");
    EXPECT_EQ(named.assist(1, 0), "set Changes Receive Source (currently bind_set_a)");
    EXPECT_EQ(named.assist(2, 0), "Message Received from send bind_set_a");
    EXPECT_EQ(sa.assist(1, 0), "Message to Send to receive bind_set_a");
}

// A receive renamed by what its name's message sets off: the message still
// reaches the receives it has not reached, and not the renamed one, which
// hears its new name from then on. When the renamed receive was the last
// member, the binding goes in the middle of its own send.
TEST_F(Bindings, ARenameWhileAMessageIsOnItsWay)
{
    Box later("r bind_flight");   // the older connection: heard second
    Box earlier("r bind_flight"); // the newest: heard first
    renamer *r = renamer_new(later.get(), "bind_flight_b");
    ASSERT_EQ(outlet_add(outlet_nth(earlier.get(), 0), r), 0);
    Box s("s bind_flight");
    Box sb("s bind_flight_b");
    s.send("1");
    EXPECT_EQ(earlier.take(), Log{"0: int 1"});
    EXPECT_TRUE(later.take().empty()) << "renamed before the message reached it";
    sb.send("2");
    EXPECT_EQ(later.take(), Log{"0: int 2"});
    s.send("3");
    EXPECT_TRUE(later.take().empty());

    Box alone("r bind_flight_last");
    renamer *self = renamer_new(alone.get(), "bind_flight_elsewhere");
    ASSERT_EQ(outlet_add(outlet_nth(alone.get(), 0), self), 0);
    // What another box sends to the name (int's "send") goes to the binding
    // itself: no send box holds it.
    typedmess(gensym("bind_flight_last")->s_thing, gensym("int"), 1,
              std::vector<atom>{[] {
                  atom a;
                  atom_setlong(&a, 5);
                  return a;
              }()}
                  .data());
    EXPECT_EQ(alone.take(), Log{"0: int 5"});
    EXPECT_EQ(gensym("bind_flight_last")->s_thing, nullptr);
    EXPECT_EQ(members_of("bind_flight_elsewhere"), 1);
    freeobject(self);
    freeobject(r);
}

// A name another kind of object holds is refused by every binding box, and a
// receive asked to move there keeps its binding.
TEST_F(Bindings, ANameOfAnotherKindIsRefused)
{
    Named other("bind_taken");
    struct {
        const char *text;
        const char *error;
    } cases[] = {{"s bind_taken", "bind_taken: already exists"},
                 {"r bind_taken", "bind_taken: already exists"},
                 {"v bind_taken", "value: bind_taken: already exists"}};
    for (const auto &c : cases) {
        Box b(c.text);
        EXPECT_FALSE(b) << c.text;
        using Rows = std::vector<tyxtest::Row>;
        EXPECT_EQ(tyxtest::rows(), (Rows{{tyxtest::ERROR, c.error}})) << c.text;
    }
    EXPECT_EQ(gensym("bind_taken")->s_thing, other.object());
    Box r("r bind_kept");
    r.send("set bind_taken");
    using Rows = std::vector<tyxtest::Row>;
    EXPECT_EQ(tyxtest::rows(), (Rows{{tyxtest::ERROR, "bind_taken: already exists"}}));
    EXPECT_EQ(members_of("bind_kept"), 1);
}

// A binding name that is not a symbol is a console error, not a box.
TEST_F(Bindings, ANameThatIsNoSymbolIsAnError)
{
    struct {
        const char *text;
        const char *error;
    } cases[] = {{"s 5", "bad arguments for message \"s\""},
                 {"receive 1.5", "bad arguments for message \"receive\""},
                 {"value 3", "value: new: missing or bad arguments"},
                 {"v", "value: new: missing or bad arguments"}};
    for (const auto &c : cases) {
        Box b(c.text);
        EXPECT_FALSE(b) << c.text;
        auto rows = tyxtest::rows();
        ASSERT_EQ(rows.size(), 1u) << c.text;
        EXPECT_NE(rows[0].text.find(c.error), std::string::npos) << rows[0].text;
    }
    Box r("r bind_nosym");
    r.send("set 5");
    EXPECT_EQ(tyxtest::rows().size(), 1u);
    EXPECT_EQ(members_of("bind_nosym"), 1) << "the binding stays";
}

// While a preset box collects, what the boxes behind the receives put in go
// into the collecting binbuf as the send's messages, at most 256 atoms each;
// with nothing collecting they are dropped.
TEST_F(Bindings, APresetCollectsThroughTheSend)
{
    Box r("r bind_preset");
    std::string elements = "pack";
    for (int i = 0; i < 300; ++i) {
        elements += ' ';
        elements += std::to_string(i);
    }
    Box small("pack 1 2");
    Box big(elements.c_str());
    ASSERT_EQ(outlet_add(outlet_nth(r.get(), 0), small.get()), 0);
    ASSERT_EQ(outlet_add(outlet_nth(r.get(), 0), big.get()), 0);
    Box s("s bind_preset");

    t_binbuf *collecting = binbuf_new();
    symbol *preset = gensym("_preset");
    preset->s_thing = reinterpret_cast<object *>(collecting);
    object_method(s.get(), gensym("preset"));
    EXPECT_EQ(preset->s_thing, reinterpret_cast<object *>(collecting));
    std::vector<std::vector<atom>> lines(1);
    t_atom_long type = 0, value = 0;
    atom a;
    while (binbuf_getatom(collecting, &type, &value, &a) == 0) {
        if (a.a_type == A_SEMI)
            lines.emplace_back();
        else
            lines.back().push_back(a);
    }
    if (lines.back().empty())
        lines.pop_back();
    ASSERT_EQ(lines.size(), 2u);
    for (const auto &line : lines) {
        ASSERT_GE(line.size(), 3u);
        EXPECT_EQ(atom_getobj(&line[0]), s.get());
        EXPECT_EQ(atom_getsym(&line[1]), gensym("send"));
        EXPECT_EQ(atom_getsym(&line[2]), gensym("list"));
    }
    EXPECT_EQ(lines[0].size(), 256u) << "the long one is cut";
    EXPECT_EQ(lines[1].size(), 5u);
    EXPECT_EQ(atom_getlong(&lines[1][3]), 1);
    preset->s_thing = nullptr;
    freeobject(collecting);

    object_method(s.get(), gensym("preset"));
    EXPECT_EQ(preset->s_thing, nullptr);
    EXPECT_TRUE(tyxtest::rows().empty());
}

// grab sends into the box on its rightmost outlet, whose output comes out of
// grab's result outlets instead of its own; without result outlets the box
// keeps its own; with a name it reaches the boxes behind the receives of it.
TEST_F(Bindings, GrabCatchesAnotherBoxsOutput)
{
    Box g("grab 2");
    Box pk("pack 0 0");
    ASSERT_EQ(outlet_count(g.get()), 3);
    ASSERT_EQ(outlet_add(outlet_nth(g.get(), 2), pk.get()), 0);
    g.send("5");
    // The probe on the rightmost outlet is a box connected there too: it
    // gets the message as well.
    EXPECT_EQ(g.take(), (Log{"0: list 5 0", "2: int 5"}));
    EXPECT_TRUE(pk.take().empty());
    pk.send("6");
    EXPECT_EQ(pk.take(), Log{"0: list 6 0"}) << "its own outlets are back";

    Box none("grab -1");
    Box plus("+ 1");
    ASSERT_EQ(outlet_count(none.get()), 1);
    ASSERT_EQ(outlet_add(outlet_nth(none.get(), 0), plus.get()), 0);
    none.send("2");
    EXPECT_EQ(plus.take(), Log{"0: int 3"});

    Box r("r bind_grab");
    Box behind("+ 10");
    ASSERT_EQ(outlet_add(outlet_nth(r.get(), 0), behind.get()), 0);
    Box named("grab 1 bind_grab");
    ASSERT_EQ(outlet_count(named.get()), 1);
    named.send("4");
    EXPECT_EQ(named.take(), Log{"0: int 14"});
    EXPECT_TRUE(behind.take().empty());
    EXPECT_EQ(r.take(), Log{"0: int 4"}) << "the probe behind the receive is such a box too";

    // A name bound to a box itself reaches that box.
    gensym("bind_grab_box")->s_thing = static_cast<object *>(plus.get());
    Box direct("grab 1 bind_grab_box");
    direct.send("7");
    EXPECT_EQ(direct.take(), Log{"0: int 8"});
    EXPECT_TRUE(plus.take().empty());
    gensym("bind_grab_box")->s_thing = nullptr;

    Box unbound("grab 1 bind_grab_nobody");
    unbound.send("4");
    EXPECT_TRUE(unbound.take().empty());
    EXPECT_EQ(g.assist(1, 0), "Message to Send to Object");
    EXPECT_EQ(g.assist(2, 1), "Result of Remote Message");
    EXPECT_EQ(g.assist(2, 2), "Connect to Object That Will Receive Message");
    EXPECT_TRUE(tyxtest::rows().empty());
}
