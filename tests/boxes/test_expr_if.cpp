// The if box: then and else, out2 and send, the outlets and inlets those make,
// inputs typed by the condition and by the messages, set and symbol, type
// conflicts, what counts as true, failures to make it, and sending that
// allocates nothing.
#include <cstring>

#include "expr_fixture.h"
#include "support/failpoints.h"
#include "support/recorder.h"

using namespace tyxtest;

namespace {

class IfBox : public KernelTest {};

// The box's arguments: its text without the leading "if ".
const char *args_of(const char *text) { return std::strncmp(text, "if ", 3) ? text : text + 3; }

// An if box with a recorder on each of its outlets (left first).
struct Made {
    Box box;
    Recorder left, right;
    explicit Made(const char *text) : box(ifthen_new, "if", args_of(text))
    {
        if (!box)
            return;
        if (outlet *o = outlet_nth(box.get(), 0))
            outlet_add(o, left.object());
        if (outlet *o = outlet_nth(box.get(), 1))
            outlet_add(o, right.object());
    }
    void *inlet(int n) const { return inlet_nth(box.get(), n); }
};

TEST_F(IfBox, OutletsAndInletsFollowTheMessagesAndTheInputs)
{
    struct {
        const char *text;
        int inlets, outlets;
    } cases[] = {
        {"if $i1 > 5 then bang else 0", 1, 1},
        {"if $i1 then send foo $i1", 1, 0},
        {"if $i1 then send foo else send bar", 1, 0},
        {"if $i1 then send foo else 1", 1, 1},
        {"if $i1 then out2 $i1", 1, 2},
        {"if $i1 then bang else out2 bang", 1, 2},
        {"if $i1 then send foo else out2 1", 1, 2},
        {"if $i1 then", 1, 1},
        {"if $i1 + $f3 then bang", 3, 1},
        {"if $i1 then $i4", 4, 1},
        {"if $i1 then $i12", 1, 1},
        {"if $~2 + $i3 then bang", 2, 1},
        {"if 1 then bang", 1, 1},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.text);
        Box b(ifthen_new, "if", args_of(c.text));
        ASSERT_TRUE(b);
        EXPECT_EQ(inlet_count(b.get()), c.inlets);
        EXPECT_EQ(outlet_count(b.get()), c.outlets);
        EXPECT_TRUE(rows().empty());
    }
}

struct Exchange {
    const char *text;
    std::vector<std::pair<int, const char *>> sent; // inlet, message
    std::vector<std::string> left, right;
};

const Exchange k_exchanges[] = {
    {"if $i1 > 5 then bang else 0", {{0, "6"}, {0, "5"}}, {"bang", "int 0"}, {}},
    {"if $i1 then out2 $i1", {{0, "4"}, {0, "0"}}, {}, {"int 4"}},
    {"if $i1 then bang else out2 $i1 7", {{0, "0"}, {0, "2"}}, {"bang"}, {"list 0 7"}},
    {"if $i1 then", {{0, "1"}, {0, "0"}}, {}, {}},
    {"if $f1 > 0.5 then $f1", {{0, "0.7"}, {0, "1"}, {0, "0.2"}}, {"float 0.7", "float 1"}, {}},
    {"if $i1 > 0 then $i1", {{0, "2.9"}}, {"int 2"}, {}},
    {"if $i1 == $i2 then bang", {{0, "set 3 4"}, {0, "bang"}, {0, "set 4 4"}}, {}, {}},
    {"if $i1 == $i2 then bang", {{0, "set 4 4"}, {0, "bang"}}, {"bang"}, {}},
    {"if $i1 == $i2 then bang", {{1, "7"}, {0, "7"}}, {"bang"}, {}},
    {"if $i1 < $f2 then $f2", {{1, "2.5"}, {0, "2"}}, {"float 2.5"}, {}},
    {"if $i1 < $f2 then $f2", {{0, "ft1 2.5"}, {0, "in1 3"}, {0, "2"}}, {"float 3"}, {}},
    {"if $i1 < $i2 then $i2", {{0, "ft1 2.9"}, {0, "1"}}, {"int 2"}, {}},
    {"if $i1 then $i1 $f2 foo", {{0, "5"}}, {"list 5 0 foo"}, {}},
    {"if $i1 then set $i1", {{0, "5"}}, {"set 5"}, {}},
    {"if $i1 then $i12 $s3", {{0, "3"}}, {"list 3 "}, {}},
    {"if $i1 > $i2 then out2 $i1 else $s4", {{0, "bang"}}, {""}, {}},
    {"if 1 then bang", {{0, "in9 1"}, {0, "ft9 1"}, {0, "bang"}}, {"bang"}, {}},
    {"if $i1 then $i1 else $i1", {{0, "symbol 4"}}, {"int 4"}, {}},
    {"if $i1 + $s2[0] then bang", {{0, "symbol 1 pos"}, {0, "1"}}, {"bang", "bang"}, {}},
};

TEST_F(IfBox, TheConditionChoosesTheMessageThatGoesOut)
{
    FakeTable pos("pos", {1});
    for (const Exchange &c : k_exchanges) {
        SCOPED_TRACE(c.text);
        Made m(c.text);
        ASSERT_TRUE(m.box);
        for (auto &[n, msg] : c.sent)
            send_text(m.inlet(n), msg);
        EXPECT_EQ(m.left.log, c.left);
        EXPECT_EQ(m.right.log, c.right);
        EXPECT_TRUE(rows().empty());
    }
}

TEST_F(IfBox, SendReachesTheObjectBoundToTheName)
{
    Recorder foo({"foo"}), bar({"bar"});
    Made m("if $i1 > 2 then send foo $i1 hit else send bar miss $i1");
    ASSERT_TRUE(m.box);
    send_text(m.box.get(), "3");
    send_text(m.box.get(), "1");
    EXPECT_EQ(foo.log, std::vector<std::string>{"list 3 hit"});
    EXPECT_EQ(bar.log, std::vector<std::string>{"miss 1"});
    EXPECT_TRUE(m.left.log.empty());
}

TEST_F(IfBox, AnyNonZeroValueWordIsTrue)
{
    FakeTable t("truth", {0, 3});
    struct {
        const char *text;
        bool yes;
    } cases[] = {
        {"if 0 then bang", false},        {"if 2 then bang", true},
        {"if 0. then bang", false},       {"if -0. then bang", true},
        {"if 0.1 then bang", true},       {"if truth[-1] then bang", true},
        {"if truth[0] then bang", false}, {"if sqrt(-1.) then bang", true},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.text);
        Made m(c.text);
        ASSERT_TRUE(m.box);
        send_text(m.box.get(), "bang");
        EXPECT_EQ(m.left.log.size(), c.yes ? 1u : 0u);
    }
}

TEST_F(IfBox, ASymbolAtTheSecondInletNamesTheTableOfInputTwo)
{
    FakeTable foo("foo", {2});
    Made m("if $s2[0] > 1 then bang");
    ASSERT_TRUE(m.box);
    send_text(m.inlet(1), "symbol foo");
    send_text(m.box.get(), "bang");
    EXPECT_EQ(m.left.log, std::vector<std::string>{"bang"});
}

TEST_F(IfBox, AnAtomOfAnotherTypeIsAConflict)
{
    Made m("if $i1 + $s2[0] then bang");
    ASSERT_TRUE(m.box);
    send_text(m.box.get(), "set 1 2");
    send_text(m.box.get(), "in1 5");
    send_text(m.box.get(), "sm1 foo");
    EXPECT_EQ(row_texts(), (std::vector<std::string>{"type conflict, 1, if 3, in 1",
                                                     "type conflict, 1, if 3, in 1"}));
    send_text(m.box.get(), "symbol x");
    EXPECT_EQ(row_texts(),
              (std::vector<std::string>{"type conflict, 0, if 1, in 3", "no such table \"foo\""}));
    // A failed evaluation sends nothing: input 2 names no table.
    send_text(m.box.get(), "bang");
    EXPECT_TRUE(m.left.log.empty());
    EXPECT_EQ(row_texts(), std::vector<std::string>{"no such table \"foo\""});
}

TEST_F(IfBox, ABoxWithoutThenOrWithABadConditionIsNotMade)
{
    Recorder being_made({"#B"});
    struct {
        const char *text;
        std::vector<std::string> rows;
    } cases[] = {
        {"if 1 > 0 else 2", {"if: missing then"}},
        {"if ", {"if: missing then"}},
        {"if 1 + then bang", {"missing operand", "bad expression 1 + "}},
        {"if then bang", {"missing operation", "bad expression "}},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.text);
        Box b(ifthen_new, "if", args_of(c.text));
        EXPECT_FALSE(b);
        EXPECT_EQ(row_texts(), c.rows);
    }
}

TEST_F(IfBox, AssistanceAndColdInlets)
{
    Made m("if $i1 + $f2 then out2 bang");
    char text[256] = "";
    object_method(m.box.get(), gensym("assist"), nullptr, intptr_t(1), intptr_t(1), text);
    EXPECT_STREQ(text, "int = $i2, float = $f2");
    object_method(m.box.get(), gensym("assist"), nullptr, intptr_t(2), intptr_t(0), text);
    EXPECT_STREQ(text, " Message Following \"then\" or \"else\"");
    object_method(m.box.get(), gensym("assist"), nullptr, intptr_t(2), intptr_t(1), text);
    EXPECT_STREQ(text, " Message if \"out2\" Follows then or else");
    char cold = 0;
    object_method(m.box.get(), gensym("inletinfo"), nullptr, intptr_t(1), &cold);
    EXPECT_EQ(cold, 1);
}

TEST_F(IfBox, SendingAllocatesNothing)
{
    TYX_NEEDS_FAILPOINTS();
    Recorder far({"far_receiver"});
    Made m("if $i1 % 2 then $i1 $f2 else send far_receiver $i1");
    ASSERT_TRUE(m.box);
    send_text(m.inlet(1), "0.5");
    Cord cord(m.box.get());
    {
        Failing f(site::alloc, 1, -1);
        for (int i = 0; i < 1000; ++i)
            outlet_int(cord.get(), i);
        EXPECT_EQ(f.seen(), 0);
    }
    ASSERT_EQ(m.left.log.size(), 500u);
    ASSERT_EQ(far.log.size(), 500u);
    EXPECT_EQ(m.left.log.back(), "list 999 0.5");
    EXPECT_EQ(far.log.back(), "int 998");
}

} // namespace
