// The value box: one value shared by every box of a name, stored silently
// and sent on "bang", kept in the name's binding object, which goes with the
// last box; names bound to something else are refused; and a value of any
// length, beyond the old 4095 atoms.
#include <sstream>

#include "boxes/boxes_fixture.h"
#include "boxes/through_internal.h"
#include "support/console.h"

using namespace boxtest;

namespace {

class ValueBox : public BoxesTest {};

TEST_F(ValueBox, BoxesOfANameShareOneValue)
{
    Box a("value vshare 1 2");
    {
        Box b("v vshare 3");
        a.send("bang");
        b.send("bang");
        EXPECT_EQ(a.take(), Log{"0: int 3"}) << "the later box's arguments replace the value";
        EXPECT_EQ(b.take(), Log{"0: int 3"});
        b.send("9");
        EXPECT_EQ(a.take(), Log{}) << "storing sends nothing, to no box";
        EXPECT_EQ(b.take(), Log{});
        a.send("bang");
        EXPECT_EQ(a.take(), Log{"0: int 9"});
    }
    // The binding stays while a box of the name is left.
    symbol *name = gensym("vshare");
    ASSERT_NE(name->s_thing, nullptr);
    EXPECT_EQ(object_class(name->s_thing), through_getclass());
    EXPECT_STREQ(object_classname(name->s_thing)->s_name, "through");
    a.send("bang");
    EXPECT_EQ(a.take(), Log{"0: int 9"});
}

TEST_F(ValueBox, WhatIsStoredIsWhatBangSends)
{
    const struct {
        const char *store;
        const char *sends;
    } k[] = {
        {"7", "0: int 7"},          {"2.5", "0: float 2.5"}, {"symbol bar", "0: symbol bar"},
        {"1 2 3", "0: list 1 2 3"}, {"list 4", "0: int 4"},  {"list 1.5 x", "0: list 1.5 x"},
        {"foo 1 2", "0: foo 1 2"},  {"foo", "0: foo"},       {"list x 1", "0: x 1"},
    };
    Box b("value vstore");
    b.send("bang");
    EXPECT_EQ(b.take(), Log{}) << "an empty value sends nothing";
    for (const auto &c : k) {
        SCOPED_TRACE(c.store);
        b.send(c.store);
        EXPECT_EQ(b.take(), Log{});
        b.send("bang");
        EXPECT_EQ(b.take(), Log{c.sends});
    }
}

TEST_F(ValueBox, LastBoxFreesTheBindingAndClearsTheName)
{
    symbol *name = gensym("vgone");
    {
        Box a("value vgone 5"), b("value vgone");
        ASSERT_NE(name->s_thing, nullptr);
    }
    EXPECT_EQ(name->s_thing, nullptr);
    Box c("value vgone");
    c.send("bang");
    EXPECT_EQ(c.take(), Log{}) << "a new binding starts empty";
}

TEST_F(ValueBox, RefusesAMissingNameAndANameBoundToSomethingElse)
{
    for (const char *text : {"value", "value 3", "v 2.5 x"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(make_box(text), nullptr);
        EXPECT_EQ(tyxtest::rows(), (std::vector<tyxtest::Row>{
                                       {tyxtest::ERROR, "value: new: missing or bad arguments"}}));
    }
    Named other("vtaken");
    EXPECT_EQ(make_box("value vtaken 1"), nullptr);
    EXPECT_EQ(tyxtest::rows(),
              (std::vector<tyxtest::Row>{{tyxtest::ERROR, "value: vtaken: already exists"}}));
    EXPECT_EQ(gensym("vtaken")->s_thing, other.object()) << "the other binding is kept";
}

// What is sent to the name reaches the binding's outlet, not the value.
TEST_F(ValueBox, MessagesToTheNameLeaveTheValueAlone)
{
    Box v("value vapart 4"), i("i 8");
    i.send("send vapart");
    v.send("bang");
    EXPECT_EQ(v.take(), Log{"0: int 4"});
}

// Far more atoms than a 16-bit byte count could size: all are kept and sent.
TEST_F(ValueBox, KeepsAValueOfAnyLength)
{
    Box b("value vlong");
    const int16_t n = 6000;
    std::vector<atom> av(static_cast<size_t>(n));
    for (int16_t k = 0; k < n; ++k)
        atom_setlong(&av[size_t(k)], k);
    outlet_list(b.feeder(0), ps_list, n, av.data());
    b.send("bang");
    Log out = b.take();
    ASSERT_EQ(out.size(), 1u);
    std::istringstream words(out[0]);
    std::string w, last;
    int count = -2; // the outlet index and "list"
    while (words >> w) {
        last = w;
        ++count;
    }
    EXPECT_EQ(count, n);
    EXPECT_EQ(last, "5999");
    b.send("1");
    b.send("bang");
    EXPECT_EQ(b.take(), Log{"0: int 1"}) << "and shrinks again";
}

TEST_F(ValueBox, Assistance)
{
    Box b("value vhelp");
    EXPECT_EQ(b.assist(1, 0), "int or float Sets Value, bang Causes Output");
    EXPECT_EQ(b.assist(2, 0), "Value Shared by All value vhelp Objects");
    EXPECT_EQ(b.inletinfo(0), Box::kUntouched);
}

} // namespace
