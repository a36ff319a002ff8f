// The expr box: its inlets as the text types its inputs, what it sends for
// what arrives where, storing errors, lists spread over the inlets, the text
// made from its atoms, assistance, a chain of boxes, and evaluation that
// allocates nothing.
#include "expr_fixture.h"
#include "kernel/messages/inout_internal.h"
#include "support/failpoints.h"
#include "support/recorder.h"

using namespace tyxtest;

namespace {

class ExprBox : public KernelTest {};

// Ties a box made from text to a recorder on its outlet. The outlet is connected only when the box
// exists, so a text that is refused can still be held here and tested as a false box.
struct Made {
    Box box;
    Recorder out;
    explicit Made(const char *text) : box(c_expr_new, "expr", text)
    {
        if (box)
            outlet_add(outlet_nth(box.get(), 0), out.object());
    }
    void *inlet(int n) const { return inlet_nth(box.get(), n); }
};

// The selector an extra inlet turns its message into, or "" for none.
std::string inlet_kind(void *box, int n)
{
    auto *in = static_cast<inlet *>(inlet_nth(box, n));
    if (!in)
        return "";
    // An inlet without a selector reads "any", which keeps it apart from a missing inlet.
    return std::string(in->i_selector ? in->i_selector->s_name : "any");
}

TEST_F(ExprBox, InletsFollowTheInputsUpToTheHighestOne)
{
    // The highest input number sets how many inlets there are, and a number the text skips gets an
    // int inlet. "$i1 + $i3" therefore has two extra inlets, the first of them for the unused
    // second input.
    struct {
        const char *text;
        std::vector<std::string> inlets; // the extra inlets' accepted messages
    } cases[] = {
        {"1 + 2", {}},
        {"$i1 * 2", {}},
        {"$i1 + $f2", {"float"}},
        {"$i1 + $i3", {"int", "int"}},
        {"$f2 + $s3[0]", {"float", "symbol"}},
        {"$i9", {"int", "int", "int", "int", "int", "int", "int", "int"}},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.text);
        Made m(c.text);
        ASSERT_TRUE(m.box);
        // The left inlet is there even for "1 + 2", so the count is one more than the listed
        // extras.
        EXPECT_EQ(inlet_count(m.box.get()), t_atom_long(c.inlets.size() + 1));
        for (size_t i = 0; i < c.inlets.size(); ++i)
            EXPECT_EQ(inlet_kind(m.box.get(), int(i + 1)), c.inlets[i]) << i + 1;
        EXPECT_EQ(outlet_count(m.box.get()), 1);
        EXPECT_TRUE(rows().empty());
    }
}

TEST_F(ExprBox, ASignalInputGetsNoInletAndIsReported)
{
    // The signal input is the third, yet only the left inlet and the int inlet filling the gap at
    // input 2 are made. The report counts from zero, so it names inlet 2.
    Made m("$i1 + $~3");
    ASSERT_TRUE(m.box);
    EXPECT_EQ(inlet_count(m.box.get()), 2);
    EXPECT_EQ(row_texts(), std::vector<std::string>{"bad type (14) inlet = 2\n"});
}

struct Exchange {
    const char *text;                               // the box's text
    std::vector<std::pair<int, const char *>> sent; // inlet, message
    std::vector<std::string> out;                   // what the outlet sends
    std::vector<std::string> reports;               // what the console shows
};

// Messages go out in the listed order, and a value for another input has to come before the left
// inlet triggers: 0.5 on the right, then 3 on the left, gives 3.5. "in1 5" sent to the left inlet
// stores 5 in the second input without any output, and "ft1 2.9" stores 2 in an integer input, so
// a following 1 gives 3. A symbol sent to "$i1" still evaluates but leaves the input at 0.
const Exchange k_exchanges[] = {
    {"$i1 + $f2", {{1, "0.5"}, {0, "3"}}, {"float 3.5"}, {}},
    {"$i1 / 2", {{0, "7"}}, {"int 3"}, {}},
    {"1 + 2", {{0, "bang"}}, {"int 3"}, {}},
    {"$i1", {{0, "2.7"}}, {"int 2"}, {}},
    {"$f1 * 2", {{0, "3"}}, {"float 6"}, {}},
    {"$i1 + $i3", {{1, "5"}, {2, "1"}, {0, "1"}}, {"int 2"}, {}},
    {"$i1 + $f2", {{0, "in1 5"}, {0, "1"}}, {"float 6"}, {}},
    {"$i1 + $i2", {{0, "ft1 2.9"}, {0, "1"}}, {"int 3"}, {}},
    {"$i1 + $s2[0]", {{0, "ft1 1.5"}}, {}, {"expr_flt: bad type for inlet 2"}},
    {"$i1 + $s2[0]", {{0, "in1 1"}}, {}, {"expr_integer: bad type for inlet 2"}},
    {"$i1 + $s2[0]", {{0, "sm1 3"}}, {}, {"list: inlet 2 expects a symbol"}},
    {"$i1 + $i2", {{0, "sm1 foo"}}, {}, {"expr: list: bad type for inlet 2"}},
    {"$i1 + $i2", {{0, "sm1"}}, {}, {}},
    {"$i1", {{0, "in9 1"}}, {}, {"expr_integer: inlet out of range 10"}},
    {"$i1", {{0, "ft9 1"}}, {}, {"expr_flt: inlet out of range 10"}},
    {"$i1", {{0, "sm9 x"}}, {}, {"list: inlet out of range 10"}},
    {"$s1[1] * 2", {{0, "set tab"}}, {}, {}},
    {"$s1[1] * 2", {{0, "set tab"}, {0, "bang"}}, {"int 12"}, {}},
    // "set" stores only a symbol: a number for an integer input is dropped
    {"$i1 * 2", {{0, "set 4"}, {0, "bang"}}, {"int 0"}, {}},
    {"$s1[-1]", {{0, "bang"}}, {}, {"no string for inlet 0"}},
    {"$s1[-1]", {{0, "symbol tab"}}, {}, {"bang: unrecognized result 7"}},
    {"$s1[2]", {{0, "symbol tab"}}, {"int 7"}, {}},
    {"$s2[$i1]", {{1, "symbol tab"}, {0, "1"}}, {"int 6"}, {}},
    {"$i1", {{0, "symbol tab"}}, {"int 0"}, {}},
    {"nosuch[$i1]", {{0, "1"}}, {}, {"no such table \"nosuch\""}},
    {"$f1 + 1", {{0, "symbol tab"}, {0, "set"}, {0, "bang"}}, {"float 1", "float 1"}, {}},
};

TEST_F(ExprBox, WhatArrivesIsStoredAndTheLeftInletEvaluates)
{
    // The table has to outlive the boxes that look it up by name. With these values "$s1[1] * 2"
    // is 6 * 2 = 12.
    FakeTable tab("tab", {5, 6, 7});
    for (const Exchange &c : k_exchanges) {
        SCOPED_TRACE(c.text);
        // A new box for each row starts with empty inputs, so values stored by one exchange cannot
        // reach the next.
        Made m(c.text);
        ASSERT_TRUE(m.box);
        for (auto &[n, msg] : c.sent)
            send_text(m.inlet(n), msg);
        EXPECT_EQ(m.out.log, c.out);
        // Reading the rows also takes them off the console, so the next exchange starts with none.
        EXPECT_EQ(row_texts(ERROR), c.reports);
    }
}

// The list 1 2 must store the 2 before the 1 evaluates. In the other order the first product would
// be 1 * 0, since an integer input starts at 0.
TEST_F(ExprBox, AListIsSpreadOverTheInletsBeforeTheLeftOneEvaluates)
{
    Made m("$i1 * $i2");
    Cord cord(m.box.get());
    atom l[2];
    atom_setlong(&l[0], 1);
    atom_setlong(&l[1], 2);
    outlet_list(cord.get(), nullptr, 2, l);
    EXPECT_EQ(m.out.log, std::vector<std::string>{"int 2"});
    // A list of one atom leaves the second input at its stored 2, so the result is 3 * 2 = 6.
    atom_setlong(&l[0], 3);
    outlet_list(cord.get(), nullptr, 1, l);
    EXPECT_EQ(m.out.log, (std::vector<std::string>{"int 2", "int 6"}));
}

TEST_F(ExprBox, AFailedEvaluationSendsNothingAndKeepsTheLastResult)
{
    FakeTable tab("tab", {5});
    // The second input is never set and counts as 0, so the good evaluation gives 5 + 0.
    Made m("$s1[0] + $i2");
    send_text(m.box.get(), "symbol tab");
    send_text(m.box.get(), "symbol nosuch");
    EXPECT_EQ(m.out.log, std::vector<std::string>{"int 5"});
    EXPECT_EQ(row_texts(), std::vector<std::string>{"no such table \"nosuch\""});
    // The box is read as its own struct to see the stored result, which the failed lookup must not
    // overwrite.
    EXPECT_EQ(value_text(static_cast<expr *>(m.box.get())->result), "5");
}

TEST_F(ExprBox, ABoxThatDoesNotParseIsNotMade)
{
    // The row for an empty text carries this recorder's name, while the parse errors carry "expr".
    // The recorder therefore has to exist before the first box is tried.
    Recorder being_made({"#B"});
    struct {
        const char *text;
        const char *report;
        const char *tag; // the console name of the row
    } cases[] = {
        {"", "missing an expression", "test_recorder"},
        {"1 +", "missing operand", "expr"},
        {"$i1 + $f1", "inlets can only have one type: $f1 ", "expr"},
        {"a ; b", "expr: ';' not implemented\n", "expr"},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.text);
        Box b(c_expr_new, "expr", c.text);
        EXPECT_FALSE(b);
        std::vector<ConsoleRow> got = console_takerows();
        // This stops the test when there is no row, because got[0] would then read past the end.
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].text, c.report);
        EXPECT_EQ(got[0].name, c.tag);
    }
}

TEST_F(ExprBox, AtomsBecomeTheExpressionText)
{
    // Each atom that is written is followed by one space, the last one too, and a float is written
    // with six decimals.
    atom av[8];
    atom_setsym(&av[0], gensym("$i1"));
    atom_setlong(&av[1], -3);
    atom_setfloat(&av[2], 2.5);
    av[3] = atom{};
    av[3].a_type = A_SEMI;
    av[4] = atom{};
    av[4].a_type = A_COMMA;
    av[5] = atom{};
    av[5].a_type = A_DOLLAR;
    av[6] = atom{}; // type 0: skipped
    av[7] = atom{};
    av[7].a_type = A_DEFSYM; // skipped too
    char text[256];
    argstostr(8, av, text, sizeof text);
    EXPECT_STREQ(text, "$i1 -3 2.500000 ; , $ ");
    EXPECT_TRUE(rows().empty());

    atom odd{};
    odd.a_type = A_GIMME;
    argstostr(1, &odd, text, sizeof text);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(row_texts(POST), std::vector<std::string>{"argstostr: wrong type 8"});

    // "$i1 -3 " is 7 characters and needs 8 bytes with its terminator, so the float is what no
    // longer fits.
    argstostr(3, av, text, 8);
    EXPECT_STREQ(text, "$i1 -3 ");
    EXPECT_EQ(row_texts(), std::vector<std::string>{"expr: args truncated"});
    // One byte less also drops the trailing space, and the string is still terminated.
    argstostr(3, av, text, 7);
    EXPECT_STREQ(text, "$i1 -3");
    EXPECT_EQ(row_texts(), std::vector<std::string>{"expr: args truncated"});
    // With size 0 there is no room even for a terminator, so only the report is checked and not
    // the text.
    argstostr(1, av, text, 0);
    EXPECT_EQ(row_texts(), std::vector<std::string>{"argstostr: bad size"});
}

TEST_F(ExprBox, ALongTextIsCutAndParsedAsFarAsItGoes)
{
    // "111 + " forty-two times and "111": 255 characters.
    std::string text = "111";
    // The full text has 3 + 200 * 6 = 1203 characters. The 255 that remain hold 43 terms, and 43 *
    // 111 = 4773.
    for (int i = 0; i < 200; ++i)
        text += " + 111";
    Made m(text.c_str());
    ASSERT_TRUE(m.box);
    send_text(m.box.get(), "bang");
    EXPECT_EQ(m.out.log, std::vector<std::string>{"int 4773"});
    EXPECT_EQ(row_texts(), std::vector<std::string>{"expr: args truncated"});
    // Cut after an operator, the text no longer parses.
    std::string shorter = text;
    // Dropping two characters at the front moves two more, " +", inside the cut, so the last
    // operator has nothing to its right.
    shorter.erase(0, 2);
    Made cut(shorter.c_str());
    EXPECT_FALSE(cut.box);
    EXPECT_EQ(row_texts(), (std::vector<std::string>{"expr: args truncated", "missing operand"}));
}

TEST_F(ExprBox, AssistanceAndColdInlets)
{
    Made m("$i1 + $f2");
    char text[256] = "";
    // The first number picks inlets (1) or outlets (2) and the second is an index from zero, while
    // the text counts inputs from one. The text names the three input kinds whatever kind this box
    // uses there: the second inlet below takes a float but is described the same way.
    object_method(m.box.get(), gensym("assist"), nullptr, intptr_t(1), intptr_t(0), text);
    EXPECT_STREQ(text, " Evaluate Expression, int $i1, float $f1, table $s1");
    object_method(m.box.get(), gensym("assist"), nullptr, intptr_t(1), intptr_t(1), text);
    EXPECT_STREQ(text, "int $i2, float $f2, table $s2");
    object_method(m.box.get(), gensym("assist"), nullptr, intptr_t(2), intptr_t(0), text);
    EXPECT_STREQ(text, " Expression Result");
    for (int n = 0; n < 2; ++n) {
        // Starting at 0 lets the left inlet pass whether the method writes 0 or writes nothing,
        // while the right inlet must be set to 1.
        char cold = 0;
        object_method(m.box.get(), gensym("inletinfo"), nullptr, intptr_t(n), &cold);
        EXPECT_EQ(cold, n ? 1 : 0) << n;
    }
}

TEST_F(ExprBox, AChainOfStagesAddsOneAtEachStage)
{
    // The boxes live on the heap, so growth of the vector does not move one that is already
    // connected.
    std::vector<std::unique_ptr<Box>> stages;
    for (int i = 0; i < 10; ++i) {
        stages.push_back(std::make_unique<Box>(c_expr_new, "expr", "$i1 + 1"));
        if (i)
            outlet_add(outlet_nth(stages[size_t(i - 1)]->get(), 0), stages.back()->get());
    }
    Recorder end;
    outlet_add(outlet_nth(stages.back()->get(), 0), end.object());
    send_text(stages[0]->get(), "5");
    // The first integer input cuts 2.5 to 2, and ten stages then give 12.
    send_text(stages[0]->get(), "2.5");
    EXPECT_EQ(end.log, (std::vector<std::string>{"int 15", "int 12"}));
}

TEST_F(ExprBox, EvaluatingAllocatesNothing)
{
    TYX_NEEDS_FAILPOINTS();
    FakeTable tab("tab", {1, 2, 3, 4});
    // With 3 on the left and 0.5 on the right the terms are 9 + 4 + 4 + 0.5 + 3.5 = 21. They cover
    // functions, table reads, a comparison and mixed types in one evaluation.
    Made m("pow($i1, 2) + tab[$i1 % 4] + size(tab[-1]) + $f2 * (1 < $i1) + max($i1, 3.5)");
    ASSERT_TRUE(m.box);
    send_text(m.inlet(1), "0.5");
    Cord cord(m.box.get());
    {
        // Every allocation from now on would fail: none is asked for.
        Failing f(site::alloc, 1, -1);
        for (int i = 0; i < 1000; ++i)
            outlet_int(cord.get(), 3);
        EXPECT_EQ(f.seen(), 0);
    }
    // A thousand outputs show that the evaluations really ran while allocation was set to fail.
    ASSERT_EQ(m.out.log.size(), 1000u);
    EXPECT_EQ(m.out.log.back(), "float 21");
}

} // namespace
