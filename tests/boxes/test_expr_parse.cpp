// Expression text into nodes: the prefix trees that precedence and grouping
// give, numbers and inputs as the lexer reads them, every lexer and parser
// error as one table, the diagnostic printer, long texts, and parsing with
// allocations failing.
#include "expr_fixture.h"
#include "support/failpoints.h"

using namespace tyxtest;

namespace {

class ExprParse : public KernelTest {};

struct TreeCase {
    const char *text;
    const char *tree;
};

const TreeCase k_trees[] = {
    {"$i1 * 2 + $f2", "+ * $i1 2 $f2"},
    {"10 - 4 - 3", "- - 10 4 3"},
    {"1 < 2 < 3", "< < 1 2 3"},
    {"1 + 2 * 3", "+ 1 * 2 3"},
    {"(1 + 2) * 3", "* + 1 2 3"},
    {"[1 + 2] * 3", "* + 1 2 3"},
    {"-1", "neg 1"},
    {"-(-1)", "neg neg 1"},
    {"2 - -3", "- 2 neg 3"},
    {"-2 * 3", "* neg 2 3"},
    {"(4) - 1", "- 4 1"},
    {"!1 + ~2", "+ ! 1 ~ 2"},
    {"1 || 2 && 3", "|| 1 && 2 3"},
    {"1 | 2 ^ 3 & 4", "| 1 ^ 2 & 3 4"},
    {"1 == 2 != 3", "!= == 1 2 3"},
    {"1 << 2 >> 3", ">> << 1 2 3"},
    {"1 + 2 << 3", "<< + 1 2 3"},
    {"1 < 2 == 3 > 4", "== < 1 2 > 3 4"},
    {"8 % 3 / 2 * 5", "* / % 8 3 2 5"},
    {"pow(2, 10)", "pow() 2 10"},
    {"max(1 + 2, -3)", "max() + 1 2 neg 3"},
    {"min(max(1, 2), 3)", "min() max() 1 2 3"},
    {"Sum(\"tab\", 1, 3)", "Sum() \"tab\" 1 3"},
    {"sum(\"$s2\")", "sum() \"$s2\""},
    {"t[1] - 2", "- t[] 1 2"},
    {"t[$i1 + 1]", "t[] + $i1 1"},
    {"$s1[3]", "$s1[] 3"},
    {"sin(1) - 1", "- sin() 1 1"},
    {"$~1 + 1", "+ $~1 1"},
};

TEST_F(ExprParse, PrecedenceGroupingAndUnaryMinusGiveThePrefixTree)
{
    for (const TreeCase &c : k_trees) {
        SCOPED_TRACE(c.text);
        ExprPtr x = new_expr();
        ASSERT_EQ(ex_new(x.get(), c.text), 0) << ::testing::PrintToString(rows());
        EXPECT_EQ(prefix(x.get()), c.tree);
        EXPECT_TRUE(rows().empty());
    }
}

struct NumberCase {
    const char *text;
    const char *tree;
};

TEST_F(ExprParse, NumbersAreIntegersOrFloatsAndNeverNegative)
{
    const NumberCase cases[] = {
        {"0x1F", "31"},       {"0X1f", "31"},
        {".5", "0.5f"},       {"1.", "1f"},
        {"2.25", "2.25f"},    {"007", "7"},
        {"0xFFFFFFFF", "-1"}, {"4294967297", "1"},
        {"0x", "0"},          {"3.14159", "3.14159f"},
        {".", "0f"},
    };
    for (const NumberCase &c : cases) {
        SCOPED_TRACE(c.text);
        ExprPtr x = new_expr();
        ASSERT_EQ(ex_new(x.get(), c.text), 0);
        EXPECT_EQ(prefix(x.get()), c.tree);
    }
}

TEST_F(ExprParse, TheTextRecordsTheTypeOfEveryInputItNames)
{
    ExprPtr x = new_expr();
    ASSERT_EQ(ex_new(x.get(), "$i1 + $F3 + $S5[0] + size(\"$s6\") + $I9"), 0);
    const int32_t expected[9] = {EX_IIN, 0, EX_FIN, 0, EX_SIN, EX_SIN, 0, 0, EX_IIN};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(x->inputs[i].kind, expected[i]) << "input " << i + 1;
    ExprPtr v = new_expr();
    ASSERT_EQ(ex_new(v.get(), "$~2 * 2"), 0);
    EXPECT_EQ(v->inputs[1].kind, EX_VIN);
}

struct ErrorCase {
    const char *text;
    int kind;
    const char *message;
    bool tagged; // tagged with the expression, else an untagged error
};

// Every error stops the parse with one message.
const ErrorCase k_errors[] = {
    // lexer
    {"1.2.3", ERROR, "expr: syntax error 1.2.3", false},
    {"1e5 + 1", ERROR, "expr: syntax error 1e5 + 1", false},
    {"0x1.5", ERROR, "expr: syntax error 0x1.5", false},
    {"$i0", ERROR, "inlet out of range: $i0", true},
    {"1 + $i10", ERROR, "inlet out of range: $i10", true},
    {"$i1 + $f1", ERROR, "inlets can only have one type: $f1", true},
    {"$x1", ERROR, "syntax error $x1", true},
    {"$i", ERROR, "syntax error $i", true},
    {"$i1.5", ERROR, "syntax error $i1.5", true},
    {"a = 1", ERROR, " =", true},
    {"a;b", ERROR, "expr: ';' not implemented\n", true},
    {"1 @ 2", ERROR, "syntax error @ 2", true},
    {"{1}", ERROR, "syntax error {1}", true},
    {"sum(\"\")", ERROR, "empty symbol: \"\")", true},
    {"sum(\"", ERROR, "empty symbol: \"", true},
    {"sum(\"1\")", ERROR, "bad symbol name: 1\")", true},
    {"sum(\"$i1\")", ERROR, "bad symbol name: $i1\")", true},
    {"sum(\"tab)", ERROR, "missing '\"'", true},
    // matcher
    {"(1 + 2", ERROR, "open parenthesis not matched", true},
    {"t[1", ERROR, "open bracket not matched", true},
    {"(1]", ERROR, "parenthesis or brackets not matched", true},
    {"[1)", ERROR, "parenthesis or brackets not matched", true},
    {"sin 1", ERROR, "bad string \"sin\"", true},
    {"x", ERROR, "bad string \"x\"", true},
    {"foo(1)", ERROR, "function foo not found", true},
    {"Sin(1)", ERROR, "function Sin not found", true},
    // parser
    {"pow(2)", ERROR, "function \"pow\" needs 2 arguments", true},
    {"sin(1, 2)", ERROR, "function \"sin\" needs 1 arguments", true},
    {"sin()", ERROR, "missing argument", true},
    {"()", ERROR, "empty \"()\"", true},
    {"t[]", ERROR, "empty \"[]\"", true},
    {"1 2", ERROR, "missing operation", true},
    {"", ERROR, "missing operation", true},
    {"1 +", ERROR, "missing operand", true},
    {"- - 1", ERROR, "missing operand", true},
    {"* 2 3", ERROR, "missing operand", true},
    {"* 2", ERROR, "not a uniary operator", true},
    {"! 2 3", ERROR, "missing operand", true},
    // a unary operator after an operand would take two operands in the tree
    {"2 ! 3", ERROR, "ex_parse: unary operator should be first", true},
    {"1 + 2 ~ 3", ERROR, "ex_parse: unary operator should be first", true},
    {"0x1F | ~3 & 0!0.5 ^ 33 >> 2", ERROR, "ex_parse: unary operator should be first", true},
    {"\"tab\"", ERROR, "symbols allowed for functions only", true},
    {"$s1", ERROR, "tables need left bracket", true},
    {"$s1 + 1", ERROR, "tables need left bracket", true},
};

TEST_F(ExprParse, EveryLexerAndParserErrorHasItsMessage)
{
    for (const ErrorCase &c : k_errors) {
        SCOPED_TRACE(c.text);
        ExprPtr x = new_expr();
        EXPECT_EQ(ex_new(x.get(), c.text), 1);
        EXPECT_EQ(x->nodes, nullptr);
        std::vector<ConsoleRow> got = console_takerows();
        ASSERT_EQ(got.size(), 1u) << (got.empty() ? "" : got[1].text);
        EXPECT_EQ(got[0].kind, c.kind);
        EXPECT_EQ(got[0].text, c.message);
        EXPECT_EQ(got[0].name, c.tagged ? "expr" : "");
    }
}

TEST_F(ExprParse, AnIllegalCommaPrintsTheTokensFromIt)
{
    struct {
        const char *text;
        std::vector<std::string> printed;
    } cases[] = {
        {"1, 2", {"illegal comma", ",", "2 ", "\n"}},
        {"max(, 1)", {"illegal comma", ",", "1 ", "\n"}},
        {"max(1, 2,)", {"illegal comma", ",", "\n"}},
        {"(1, 2) + 1", {"illegal comma", ",", "2 ", "\n"}},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.text);
        ExprPtr x = new_expr();
        EXPECT_EQ(ex_new(x.get(), c.text), 1);
        EXPECT_EQ(row_texts(), c.printed);
    }
}

TEST_F(ExprParse, ThePrinterShowsEachKindOfToken)
{
    ExprPtr x = new_expr();
    ex_ex t[12] = {};
    ex_setint(&t[0], 7);
    ex_setfloat(&t[1], 1.5f);
    t[2].kind = EX_OP;
    t[2].v_int = OP_SL;
    ex_setsym(&t[3], gensym("tab"));
    t[3].kind = EX_TABLE;
    t[4].kind = EX_FUNC;
    t[4].v_func = find_func("sqrt");
    ex_setsym(&t[5], gensym("q"));
    t[6].kind = EX_IIN;
    t[6].v_index = 2;
    t[7].kind = EX_SYMIN;
    t[7].v_index = 1;
    t[8].kind = EX_PAREN;
    t[9].kind = EX_OP;
    t[9].v_int = 0x99;
    t[10].kind = 12;
    ex_print(x.get(), t);
    std::vector<std::string> want = {"7 ",
                                     "1.500000 ",
                                     "<<",
                                     "tab ",
                                     "\"tab\" ",
                                     "sqrt ",
                                     "\"q\" ",
                                     "$i2 ",
                                     "\"$s1\" ",
                                     "(",
                                     "ex_print: bad op 0x99",
                                     "ex_print: bad type 0xc",
                                     "\n"};
    EXPECT_EQ(row_texts(), want);
}

TEST_F(ExprParse, ATextOfManyTokensGrowsTheTokenArray)
{
    std::string text = "1";
    for (int i = 0; i < 200; ++i)
        text += "+1";
    ExprPtr x = new_expr();
    ASSERT_EQ(ex_new(x.get(), text.c_str()), 0);
    ex_ex r{};
    ASSERT_NE(ex_eval(x.get(), x->nodes, &r), nullptr);
    EXPECT_EQ(value_text(r), "201");
}

TEST_F(ExprParse, AFailedAllocationIsReportedAndLeavesNothingBehind)
{
    TYX_NEEDS_FAILPOINTS();
    // Names, a growing token array, interned names and the node list.
    std::string text = "sqrt(t[size(\"a_name_never_seen\")] + 1)";
    for (int i = 0; i < 120; ++i)
        text += " + neverseen" + std::to_string(i) + "[0]";
    long allocations = each_allocation_failing([&](long n) {
        ExprPtr x = new_expr();
        int r;
        long failed;
        {
            Failing f(site::alloc, n);
            r = ex_new(x.get(), text.c_str());
            failed = f.failed();
        }
        std::vector<std::string> texts = row_texts();
        if (failed) {
            EXPECT_EQ(r, 1) << n;
            EXPECT_EQ(x->nodes, nullptr);
            EXPECT_FALSE(texts.empty()) << n;
        } else {
            EXPECT_EQ(r, 0) << n << ::testing::PrintToString(texts);
        }
        return failed > 0;
    });
    EXPECT_GT(allocations, 3);
}

TEST_F(ExprParse, TheLexerReadsNothingWithoutAText)
{
    ExprPtr x = new_expr();
    set_tokens(nullptr);
    ex_ex t;
    t.kind = EX_INT;
    EXPECT_EQ(getoken(x.get(), &t), 0);
    EXPECT_EQ(t.kind, EX_END);
    EXPECT_EQ(row_texts(), std::vector<std::string>{"getoken: expression string not set\n"});
}

} // namespace
