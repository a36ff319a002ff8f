// Evaluation: the operators' type rules, division by zero and by -1, the
// functions, table reads and the table functions through a small table
// object, the checksum's outside object, evaluation errors, and expr_new and
// expr_eval as plug-ins use them.
#include <cmath>
#include <cstring>

#include "expr_fixture.h"
#include "support/perstart.h"
#include "support/recorder.h"
#include "tyx/expr.h"

using namespace tyxtest;

namespace {

class ExprEval : public KernelTest {};

// The expected value is text that also shows the kind: "3" is an integer, "3f" a float and "sym t"
// a symbol.
struct ValueCase {
    const char *text;
    const char *value;
};

// I with I stays integer; an F makes the arithmetic and the comparisons float.
const ValueCase k_operators[] = {
    {"7 / 2", "3"},
    {"7 / 2.", "3.5f"},
    {"-7 / 2", "-3"},
    {"-7 % 3", "-1"},
    {"7 % -3", "1"},
    {"7 % 2.5", "1"},
    {"7.9 % 2", "1"},
    {"2 + 3", "5"},
    {"2 + 0.5", "2.5f"},
    {"2 - 0.5", "1.5f"},
    {"3 * 0.5", "1.5f"},
    {"2147483647 + 1", "-2147483648"},
    {"0x7FFFFFFF * 2", "-2"},
    {"0 - 2147483647 - 2", "2147483647"},
    {"1 < 2", "1"},
    {"1 < 2.", "1f"},
    {"2. <= 1", "0f"},
    {"3 > 2", "1"},
    {"3 >= 3", "1"},
    {"3 == 3.", "1f"},
    {"3 != 3", "0"},
    {"0.5 && 1", "0"},
    {"1.5 && 1", "1"},
    {"0.5 || 0", "0"},
    {"0 || 2", "1"},
    {"!0.5", "0"},
    {"!0.", "1"},
    {"!0", "1"},
    {"!7", "0"},
    {"~1.7", "-2"},
    {"~0", "-1"},
    {"-2.5", "-2.5f"},
    {"-(0x80000000)", "-2147483648"},
    {"6 & 3", "2"},
    {"6 | 3", "7"},
    {"6 ^ 3", "5"},
    {"6.9 & 3.9", "2"},
    {"1 << 33", "2"},
    {"1 << 31", "-2147483648"},
    {"-8 >> 1", "-4"},
    {"-1 >> 40", "-1"},
    {"1.9 << 2.9", "4"},
    {"1 << -1", "-2147483648"},
    // integer and float division by zero: reported where the divisor came
    // from an integer's side, divided by 1
    {"5 / 0", "5"},
    {"5 / 0.", "5f"},
    {"5. / 0", "5f"},
    {"5. / 0.", "5f"},
    {"5 % 0", "0"},
    {"5 % 0.5", "0"},
    // the one quotient a 32-bit division cannot hold
    {"(0 - 2147483647 - 1) / -1", "-2147483648"},
    {"(0 - 2147483647 - 1) % -1", "0"},
    {"7 / -1", "-7"},
    {"7 % -1", "0"},
};

TEST_F(ExprEval, OperatorsFollowTheTypeTable)
{
    // Some rows show where a float is cut to an integer. "7.9 % 2" becomes 7 % 2 = 1, and "0.5 &&
    // 1" is 0 because 0.5 becomes 0, but "!0.5" tests the float itself and is 0 as well. Shift
    // counts keep their low five bits: "1 << 33" shifts by 1 and gives 2, and "1 << -1" shifts by
    // 31.
    for (const ValueCase &c : k_operators) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(evaluate(c.text), c.value);
        // The division cases leave reports here. They are dropped, since another test checks when
        // a report is due.
        console_takerows();
    }
}

// An expression of integers alone runs compiled: the value and the console
// rows are the node walk's for every input, overflow and division by zero
// included. A float, a symbol, a function or a table leaves it to
// the walk.
TEST_F(ExprEval, AnIntegerExpressionRunsCompiledAsTheNodeWalkRunsIt)
{
    const char *compiled[] = {"$i1 + 1",
                              "$i1 - $i2 * 3",
                              "($i1 << $i2) / $i3",
                              "$i1 % $i2",
                              "-$i1 + ~$i2 - !$i3",
                              "$i1 == $i2 || $i3 >= 4",
                              "$i1 >> 1 & 255 ^ $i2",
                              "7 / 2",
                              "$i1",
                              "(($i1 + 1) * ($i2 - 1)) / (($i3 + 2) % 5 + 1)"};
    // The rows are chosen for their edges: zero divisors, negative values, sums that overflow and
    // a shift count above 31. For 9, 33, 7 the third expression is (9 << 1) / 7 = 2. The smallest
    // integer is written as a difference because its digits alone do not fit a 32-bit int.
    const t_atom_long inputs[][3] = {
        {0, 0, 0}, {5, 2, 1}, {-7, 3, -1}, {2147483647, 1, 0}, {-2147483647 - 1, -1, 2},
        {9, 33, 7}};
    for (const char *text : compiled) {
        SCOPED_TRACE(text);
        ExprPtr x = new_expr();
        ASSERT_EQ(ex_new(x.get(), text), 0);
        // A null program means the expression is left to the node walk, so this makes sure the
        // comparison below has two different ways to compare.
        EXPECT_NE(x->program, nullptr);
        for (const auto &in : inputs) {
            for (int i = 0; i < 3; ++i)
                expr_integer(x.get(), in[i], i);
            ex_ex walked{}, ran{};
            // Being handed the node list, ex_eval walks it even though a program exists. ex_value
            // gets only the expression and is the side under test.
            ASSERT_NE(ex_eval(x.get(), x->nodes, &walked), nullptr);
            // Taking the rows here empties the console, so the rows read after the second run
            // belong to that run alone.
            std::vector<Row> walk_rows = tyxtest::rows();
            ASSERT_TRUE(ex_value(x.get(), &ran));
            EXPECT_EQ(value_text(ran), value_text(walked)) << in[0] << " " << in[1] << " " << in[2];
            EXPECT_EQ(tyxtest::rows(), walk_rows);
        }
    }
    // One text for each thing that prevents compiling: a float constant, a float input, a function
    // and a table read. "abs($i1)" shows that a function is enough even when its argument is an
    // integer.
    for (const char *text : {"$i1 + 1.5", "$f1 + 1", "abs($i1)", "$s2[$i1] + 1"}) {
        SCOPED_TRACE(text);
        ExprPtr x = new_expr();
        ASSERT_EQ(ex_new(x.get(), text), 0);
        EXPECT_EQ(x->program, nullptr);
    }
    console_takerows();
}

TEST_F(ExprEval, DivisionByZeroIsReportedOnlyForAnIntegerDividend)
{
    // For "/" the type of the left operand decides: "5 / 0." reports and "5. / 0" does not. "%"
    // first cuts both sides to integers, so "5. % 0.9" becomes 5 % 0 and reports in spite of its
    // float dividend.
    struct {
        const char *text;
        bool reported;
    } cases[] = {{"5 / 0", true},    {"5 / 0.", true},  {"5. / 0", false},
                 {"5. / 0.", false}, {"5 % 0", true},   {"5 % 0.5", true},
                 {"5. % 0.9", true}, {"5 / -1", false}, {"5 % -1", false}};
    for (auto &c : cases) {
        SCOPED_TRACE(c.text);
        evaluate(c.text);
        std::vector<std::string> want;
        if (c.reported)
            want.push_back("divide by zero detected");
        EXPECT_EQ(row_texts(), want);
    }
}

TEST_F(ExprEval, FloatComparisonsWithNaNAreFalseButInequality)
{
    // sqrt(-1.) gives NaN, which by IEEE rules is unequal even to itself. The comparison results
    // are floats because an operand is one.
    EXPECT_EQ(evaluate("sqrt(-1.) == sqrt(-1.)"), "0f");
    EXPECT_EQ(evaluate("sqrt(-1.) != sqrt(-1.)"), "1f");
    EXPECT_EQ(evaluate("sqrt(-1.) < 1"), "0f");
    // Converting NaN to an integer is undefined in C++, so the 0 has to be a deliberate result of
    // int().
    EXPECT_EQ(evaluate("int(sqrt(-1.))"), "0");
}

// On a tie min and max return their first argument with its kind, so "min(2, 2.)" is 2 and
// "max(2., 2)" is 2f. pow of two integers gives an integer: 2 to the -1 is cut from 0.5 to 0, and
// 10 to the 20 stops at the largest integer. fact wraps at 32 bits instead: 13! is 6227020800,
// less 4294967296 leaves 1932053504, and 34! holds 32 factors of two and so wraps to 0. Note that
// fact(0) is 0 here.
const ValueCase k_functions[] = {
    {"min(2, 2.)", "2"},
    {"min(3, 2.5)", "2.5f"},
    {"max(1, 1.5)", "1.5f"},
    {"max(2., 2)", "2f"},
    {"max(-3, -4)", "-3"},
    {"int(2.9)", "2"},
    {"int(-2.9)", "-2"},
    {"int(7)", "7"},
    {"float(3)", "3f"},
    {"pow(2, 10)", "1024"},
    {"pow(2, 0.5)", "1.414214f"},
    {"pow(2, -1)", "0"},
    {"pow(10, 20)", "2147483647"},
    {"sqrt(16)", "4f"},
    {"sqrt(2.)", "1.414214f"},
    {"exp(0)", "1f"},
    {"log10(1000)", "3f"},
    {"ln(1)", "0f"},
    {"log(1.)", "0f"},
    {"sin(0)", "0f"},
    {"cos(0.)", "1f"},
    {"tan(0)", "0f"},
    {"asin(1)", "1.570796f"},
    {"acos(1)", "0f"},
    {"atan(1)", "0.7853982f"},
    {"atan2(1, -1)", "2.356194f"},
    {"atan2(-1, -1)", "-2.356194f"},
    {"sinh(0)", "0f"},
    {"cosh(0)", "1f"},
    {"tanh(0)", "0f"},
    {"fact(0)", "0"},
    {"fact(1)", "1"},
    {"fact(5)", "120"},
    {"fact(5.9)", "120"},
    {"fact(13)", "1932053504"},
    {"fact(34)", "0"},
    {"fact(2147483647)", "0"},
    {"fact(-3)", "0"},
    {"fact(0-2147483647-1)", "0"},
    {"abs(-3.5)", "3.5f"},
    {"abs(-3)", "3"},
    {"abs(0x80000000)", "-2147483648"},
    {"bitfill(3)", "127"},
    {"bitfill(2)", "0"},
    {"bitfill(3.9)", "127"},
};

TEST_F(ExprEval, FunctionsGiveTheirValuesAndKinds)
{
    for (const ValueCase &c : k_functions) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(evaluate(c.text), c.value);
        console_takerows();
    }
}

TEST_F(ExprEval, TheFunctionTableHasItsThirtyOneEntriesInOrder)
{
    int n = 0;
    const ex_funcentry *f = ex_functions(&n);
    // The loop below indexes names by n, so a different count must stop the test first.
    ASSERT_EQ(n, 31);
    const char *names[] = {"min",   "max",  "int",  "float", "pow",   "sqrt",     "exp",    "log10",
                           "ln",    "log",  "sin",  "cos",   "tan",   "asin",     "acos",   "atan",
                           "atan2", "sinh", "cosh", "tanh",  "fact",  "random",   "abs",    "size",
                           "sum",   "Sum",  "avg",  "Avg",   "store", "checksum", "bitfill"};
    for (int i = 0; i < n; ++i)
        EXPECT_STREQ(f[i].name, names[i]);
    // A lookup returns the entry inside the same table and minds upper and lower case: "sum" is
    // entry 24 and "Sum" entry 25.
    EXPECT_EQ(find_func("Sum"), &f[25]);
    EXPECT_EQ(find_func("SUM"), nullptr);
}

// The lower bound can come up and the upper one cannot. When both bounds are the same value, as in
// the last check, that value is the result.
TEST_F(ExprEval, RandomStaysBetweenItsBoundsAsSixteenBitValues)
{
    for (int i = 0; i < 200; ++i) {
        ExprPtr x = new_expr();
        ASSERT_EQ(ex_new(x.get(), "random(10, 20)"), 0);
        ex_ex r{};
        ASSERT_NE(ex_eval(x.get(), x->nodes, &r), nullptr);
        ASSERT_EQ(r.kind, EX_INT);
        EXPECT_GE(r.v_int, 10);
        EXPECT_LT(r.v_int, 20);
    }
    // 65546 is 10 as a 16-bit value.
    EXPECT_EQ(evaluate("random(65546, 10)"), "10");
}

// The fixture object is built anew for each test, so what a store writes into the table does not
// reach another test.
class ExprTables : public ExprEval {
protected:
    FakeTable t{"t", {10, 20, 30, 40}};
};

// An index past the end wraps: t[5] reads element 5 % 4 = 1. A negative one reads the first
// element, except -1, which gives the table's symbol. A fractional index blends two neighbours and
// cuts the result: t[0.25] is 10 + 0.25 * 10 = 12.5, read as 12. t[3.5] has no next element and
// stays 40, while t[4.5] wraps to 0.5 and gives 15.
const ValueCase k_table_reads[] = {
    {"t[1]", "20"},
    {"t[5]", "20"},
    {"t[0]", "10"},
    {"t[-1]", "sym t"},
    {"t[-3]", "10"},
    {"t[1.5]", "25"},
    {"t[0.25]", "12"},
    {"t[3.5]", "40"},
    {"t[4.5]", "15"},
    {"t[-0.5]", "10"},
    {"t[1] + t[2]", "50"},
    {"t[t[0] - 9]", "20"},
    {"sum(\"t\")", "100"},
    {"sum(t[-1])", "100"},
    {"Sum(\"t\", 1, 3)", "50"},
    {"Sum(\"t\", -5, 99)", "100"},
    {"Sum(\"t\", 2, -1)", "70"},
    {"Sum(\"t\", 3, 1)", "0"},
    {"Avg(\"t\", 1, 3)", "25"},
    {"Avg(\"t\", 0, 8)", "12"},
    {"Avg(\"t\", 2, 2)", "0"},
    {"Avg(\"t\", 0 - 2147483647, 2147483647)", "0"},
    {"avg(\"t\")", "25"},
    {"size(\"t\")", "4"},
    {"size(\"nosuch\")", "0"},
    {"sum(\"nosuch\")", "0"},
    {"avg(\"nosuch\")", "0"},
    {"Sum(\"nosuch\", 0, 2)", "0"},
};

// Sum and Avg leave out their end index: from 1 to 3 adds 20 + 30. Sum with an end of -1 runs
// through the last element, 30 + 40 = 70. Avg divides by the width that was asked for, not by the
// elements found: 0 to 8 gives 100 / 8 = 12.
TEST_F(ExprTables, ReadsIndexWrapAndInterpolate)
{
    for (const ValueCase &c : k_table_reads) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(evaluate(c.text), c.value);
        // The functions give 0 for an unknown table without a report, unlike a read such as
        // nosuch[0], which fails and reports.
        EXPECT_TRUE(rows().empty());
    }
}

TEST_F(ExprTables, StoreWritesAnElementAndTellsTheTable)
{
    // The index wraps as in a read, so 6 writes element 6 % 4 = 2, and the value of the call is
    // the number stored.
    EXPECT_EQ(evaluate("store(\"t\", 6, 7)"), "7");
    EXPECT_EQ(t.values(), (std::vector<t_atom_long>{10, 20, 7, 40}));
    EXPECT_EQ(t.changes, 1);
    // Index -2 writes the first element. The left operand is evaluated first, so t[0] already
    // reads the new 5 and the sum is 10.
    EXPECT_EQ(evaluate("store(\"t\", -2, 5) + t[0]"), "10");
    EXPECT_EQ(t.values()[0], 5);
    // With no such table the call still gives its third argument, and the change count comes only
    // from the two real writes.
    EXPECT_EQ(evaluate("store(\"nosuch\", 0, 3)"), "3");
    EXPECT_EQ(t.changes, 2);
}

TEST_F(ExprTables, TheInputsNameTablesBySymbol)
{
    ExprPtr x = new_expr();
    // The quoted "$s1" also stands for the input's symbol. With table t and index 2 the sum is 30
    // + 4 = 34.
    ASSERT_EQ(ex_new(x.get(), "$s1[$i2] + size(\"$s1\")"), 0);
    ex_ex r{};
    EXPECT_EQ(ex_eval(x.get(), x->nodes, &r), nullptr);
    EXPECT_EQ(row_texts(), std::vector<std::string>{"no string for inlet 0"});
    // The inputs are set directly in the object. The nodes refer to them by number, so the same
    // parsed expression now succeeds.
    x->inputs[0].v_sym = gensym("t");
    x->inputs[1].v_int = 2;
    ASSERT_NE(ex_eval(x.get(), x->nodes, &r), nullptr);
    EXPECT_EQ(value_text(r), "34");
}

struct FailCase {
    const char *text;
    const char *value;   // what the evaluation gives, or "fails"
    const char *message; // the one report
};

// A failed table read or an unknown node ends the whole evaluation. A function that refuses its
// arguments reports, gives 0 and lets the rest go on, as "store(\"t\", 1, 2.5) + 1" shows with its
// 1. In "t[t[-1]]" the inner read gives a symbol, which cannot be an index.
const FailCase k_table_errors[] = {
    {"nosuch[0]", "fails", "no such table \"nosuch\""},
    {"1 + nosuch[0]", "fails", "no such table \"nosuch\""},
    {"t[t[-1]]", "fails", "bad argument for table \"t\""},
    {"sum(3)", "0", "sum: need a table name"},
    {"size(1.5)", "0", "size: need a table name"},
    {"avg(t[0])", "0", "avg: need a table name"},
    {"Sum(1, 0, 1)", "0", "Sum: need a table name"},
    {"Avg(2, 0, 1)", "0", "Avg: need a table name"},
    {"store(3, 0, 1)", "0", "store: need a table name"},
    {"Sum(\"t\", 0.5, 2)", "0", "Sum: boundries have to be int values"},
    {"Avg(\"t\", 0, 2.)", "0", "Avg: boundries have to be int values"},
    {"store(\"t\", 1., 2)", "0", "store: arguments have to be integer"},
    {"store(\"t\", 1, 2.5) + 1", "1", "store: arguments have to be integer"},
    {"checksum(1, 2, 3)", "0", "checksum: no current object"},
    {"$~1 + 1", "fails", "ex_eval: unexpected type 20"},
    {"1 ) 2", "fails", "ex_eval: bad op 0xe001a"},
};

TEST_F(ExprTables, EvaluationErrorsReportAndFailOrGiveZero)
{
    for (const FailCase &c : k_table_errors) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(evaluate(c.text), c.value);
        std::vector<ConsoleRow> got = console_takerows();
        // Exactly one row is wanted, so a failure deep in an expression must not be reported again
        // by the operators around it.
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].kind, ERROR);
        EXPECT_EQ(got[0].text, c.message);
        EXPECT_EQ(got[0].name, "expr");
    }
    // The refused store calls must have left the elements alone.
    EXPECT_EQ(t.values(), (std::vector<t_atom_long>{10, 20, 30, 40}));
}

TEST_F(ExprTables, ATableWithoutElementsReadsZero)
{
    FakeTable empty("emptytab", {});
    // Wrapping an index by a length of 0 would divide by zero, so an empty table needs its own
    // path. Even index -1 then gives 0 and not the table's symbol.
    EXPECT_EQ(evaluate("emptytab[3] + size(\"emptytab\") + sum(\"emptytab\")"), "0");
    EXPECT_EQ(evaluate("emptytab[-1]"), "0");
    EXPECT_TRUE(rows().empty());
}

// ---- the checksum's outside object

struct sx_obj {
    // This must stay the first member: the symbol is bound to its address, and the method receives
    // that same address as a whole sx_obj.
    object ob;
    int calls;
};

// The three arguments land in separate decimal digits, so a swapped order would show. The added
// 0x300 lies above the low 8 bits and shows that the caller keeps only those. The result goes out
// through sum, not through the return value.
void *sx_checksum(sx_obj *x, intptr_t a, intptr_t b, intptr_t c, t_atom_long *sum)
{
    ++x->calls;
    *sum = t_atom_long(a * 100 + b * 10 + c + 0x300);
    return nullptr;
}

TEST_F(ExprEval, ChecksumAsksTheObjectBoundToItsNameAtEveryCall)
{
    static tyxtest::PerStart<mclass *> made;
    mclass *c = made.get([] {
        mclass *k = class_new("test_sxformat", nullptr, nullptr, sizeof(sx_obj), nullptr, 0);
        class_addmethod(k, TYX_METHOD(sx_checksum), "checksum", A_CANT, 0);
        return k;
    });
    auto *o = static_cast<sx_obj *>(object_alloc(c));
    symbol *name = gensym("__sxformat__");
    name->s_thing = &o->ob;
    // 0x300 + 123 = 891; its low 8 bits are 123.
    EXPECT_EQ(evaluate("checksum(1, 2, 3.9)"), "123");
    // The second call returns 0x300 + 1, which is kept as 1, so the sum is 123 + 1 = 124.
    EXPECT_EQ(evaluate("checksum(1, 2, 3) + checksum(0, 0, 1)"), "124");
    // One call from the first expression and two from the second: no result is reused, even for
    // equal arguments.
    EXPECT_EQ(o->calls, 3);
    // The symbol must let go of the object before it is freed, or the next checksum would call
    // into freed memory.
    name->s_thing = nullptr;
    freeobject(o);
    EXPECT_EQ(evaluate("checksum(1, 2, 3)"), "0");
    EXPECT_EQ(row_texts(), std::vector<std::string>{"checksum: no current object"});
}

TEST_F(ExprEval, BothOperandsAreEvaluatedWithoutShortCircuit)
{
    FakeTable t("sc", {1, 2});
    // The left side already decides the result, yet the store on the right still runs. The table
    // contents at the end prove it for both operators.
    EXPECT_EQ(evaluate("0 && store(\"sc\", 0, 9)"), "0");
    EXPECT_EQ(evaluate("1 || store(\"sc\", 1, 8)"), "1");
    EXPECT_EQ(t.values(), (std::vector<t_atom_long>{9, 8}));
}

TEST_F(ExprEval, ANullNodeListFailsSilently)
{
    ExprPtr x = new_expr();
    ex_ex r{};
    // Unlike the other failures, this one returns null without a console row.
    EXPECT_EQ(ex_eval(x.get(), nullptr, &r), nullptr);
    EXPECT_TRUE(rows().empty());
}

// ---- expr_new and expr_eval

atom make_long(t_atom_long n)
{
    atom a{};
    atom_setlong(&a, n);
    return a;
}
atom make_float(double f)
{
    atom a{};
    atom_setfloat(&a, f);
    return a;
}

TEST_F(ExprEval, ExprNewReportsTheInputTypes)
{
    Atoms a("$i1 + $f3 + $s4[0] + $~6");
    atom types[9];
    // Filling the types with 99 first shows that expr_new writes the unused slots too.
    for (atom &t : types)
        t.a_type = 99;
    void *x = expr_new(a.argc, a.argv, types);
    ASSERT_NE(x, nullptr);
    // Slot n holds the type of input n + 1, and a number the text does not use gives 0.
    const int16_t want[9] = {A_LONG, 0, A_FLOAT, A_SYM, 0, A_OBJ, 0, 0, 0};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(types[i].a_type, want[i]) << i;
    freeobject(x);
}

TEST_F(ExprEval, ExprNewPostsABadExpressionAndMakesNothing)
{
    Atoms a("1 +");
    atom types[9];
    EXPECT_EQ(expr_new(a.argc, a.argv, types), nullptr);
    std::vector<ConsoleRow> got = console_takerows();
    // The parser's reason comes first and the post with the expression after it. The text in the
    // post is built from atoms, hence its trailing space.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].text, "missing operand");
    EXPECT_EQ(got[1].kind, POST);
    EXPECT_EQ(got[1].text, "bad expression 1 + ");
}

TEST_F(ExprEval, ExprEvalTakesAtomsThatFitTheirInputs)
{
    Atoms a("$i1 * 10 + $f2");
    atom types[9];
    void *x = expr_new(a.argc, a.argv, types);
    ASSERT_NE(x, nullptr);
    atom in[2] = {make_long(3), make_float(0.5)};
    atom r{};
    // The return value is 1 for a result and 0 for a failure. Here it is 3 * 10 + 0.5 = 30.5.
    ASSERT_EQ(expr_eval(x, 2, in, &r), 1);
    EXPECT_EQ(r.a_type, A_FLOAT);
    EXPECT_FLOAT_EQ(r.a_w.w_float, 30.5f);
    // A float for $i1 and a long for $f2 leave both inputs as they were.
    atom wrong[2] = {make_float(9.5), make_long(7)};
    ASSERT_EQ(expr_eval(x, 2, wrong, &r), 1);
    EXPECT_FLOAT_EQ(r.a_w.w_float, 30.5f);
    // Missing atoms are 0, and the inputs keep taking their own type after.
    ASSERT_EQ(expr_eval(x, 0, nullptr, &r), 1);
    EXPECT_FLOAT_EQ(r.a_w.w_float, 0.0f);
    atom again[2] = {make_long(1), make_float(0.25)};
    ASSERT_EQ(expr_eval(x, 2, again, &r), 1);
    EXPECT_FLOAT_EQ(r.a_w.w_float, 10.25f);
    freeobject(x);

    // A symbol input left out stays a symbol input: a long given later is
    // not taken for a table name.
    FakeTable t("fit", {6, 7});
    Atoms tab("$s1[1]");
    x = expr_new(tab.argc, tab.argv, types);
    ASSERT_NE(x, nullptr);
    // A cleared symbol input names no table, so the read fails and reports. The long in the next
    // call changes nothing, which makes two equal rows.
    EXPECT_EQ(expr_eval(x, 0, nullptr, &r), 0);
    atom number = make_long(5);
    EXPECT_EQ(expr_eval(x, 1, &number, &r), 0);
    EXPECT_EQ(row_texts(), std::vector<std::string>(2, "no string for inlet 0"));
    atom name{};
    atom_setsym(&name, gensym("fit"));
    // The input still takes a symbol after both failures and reads element 1, which is 7.
    ASSERT_EQ(expr_eval(x, 1, &name, &r), 1);
    EXPECT_EQ(r.a_w.w_long, 7);
    freeobject(x);
}

TEST_F(ExprEval, ExprEvalGivesIntegersSymbolsAndFailures)
{
    FakeTable t("pt", {4, 5});
    Atoms ints("$i1 / 2");
    atom types[9];
    void *x = expr_new(ints.argc, ints.argv, types);
    atom in = make_long(7), r{};
    ASSERT_EQ(expr_eval(x, 1, &in, &r), 1);
    EXPECT_EQ(r.a_type, A_LONG);
    EXPECT_EQ(r.a_w.w_long, 3);
    freeobject(x);

    // Index -1 makes the symbol itself the result, and here it comes back as a symbol atom. The
    // box has no such way out and reports it as an unrecognized result.
    Atoms sym("$s1[-1]");
    x = expr_new(sym.argc, sym.argv, types);
    atom name{};
    atom_setsym(&name, gensym("pt"));
    ASSERT_EQ(expr_eval(x, 1, &name, &r), 1);
    EXPECT_EQ(r.a_type, A_SYM);
    EXPECT_EQ(r.a_w.w_sym, gensym("pt"));
    atom_setsym(&name, gensym("nosuch"));
    // The table is looked up even for index -1, so an unknown name fails and is not simply handed
    // back.
    EXPECT_EQ(expr_eval(x, 1, &name, &r), 0);
    EXPECT_EQ(row_texts(), std::vector<std::string>{"no such table \"nosuch\""});
    freeobject(x);

    // Anything but an expression is refused, with the reason.
    Recorder other;
    // A live object of another class and a null pointer are refused with the same row, so the
    // argument is checked before it is used as an expression.
    EXPECT_EQ(expr_eval(other.object(), 1, &in, &r), 0);
    EXPECT_EQ(expr_eval(nullptr, 1, &in, &r), 0);
    EXPECT_EQ(row_texts(), std::vector<std::string>(2, "invalid object for expr_eval"));
}

} // namespace
