// The two-operand boxes: results of both variants, the right-inlet rules of
// "/" and "%", wrapping and shifts, comparisons with NaN, list spreading,
// refusals, class set-up and assistance.
#include <cmath>
#include <cstddef>

#include "boxes/boxes_fixture.h"
#include "kernel/objects/nametab_internal.h"
#include "support/console.h"
#include "support/perstart.h"
#include "tyx/attr.h"
#include "tyx/hashtab.h"

using namespace boxtest;

namespace {

class Operators : public BoxesTest {};

struct OpCase {
    const char *box;   // box text
    const char *right; // into the right inlet first, or null
    const char *left;  // into the left inlet
    const char *out;   // what comes out
};

const OpCase k_results[] = {
    // arithmetic, integer variant: 32-bit, wrapping, truncated division
    {"+ 3", nullptr, "4", "0: int 7"},
    {"+ 2147483647", nullptr, "1", "0: int -2147483648"},
    {"- 2", nullptr, "-2147483647", "0: int 2147483647"},
    {"* 65536", nullptr, "65536", "0: int 0"},
    {"* -3", nullptr, "7", "0: int -21"},
    {"/ 2", nullptr, "-7", "0: int -3"},
    {"/", nullptr, "7", "0: int 7"},
    {"/ 0", nullptr, "7", "0: int 7"},
    {"/ 5", "0", "7", "0: int 7"},
    {"/ -1", nullptr, "-2147483648", "0: int -2147483648"},
    {"/ -1", nullptr, "5", "0: int -5"},
    {"% 3", nullptr, "-7", "0: int -1"},
    {"% -3", nullptr, "7", "0: int 1"},
    {"%", nullptr, "9", "0: int 0"},
    {"% 0", nullptr, "-5", "0: int 0"},
    {"% 4", "0", "9", "0: int 0"},
    {"% -1", nullptr, "-2147483648", "0: int 0"},
    // a float into the integer variant is truncated toward zero
    {"- 2", nullptr, "9.9", "0: int 7"},
    {"+ 0", nullptr, "-2.9", "0: int -2"},
    // a symbol argument makes the integer variant with 0 on the right
    {"+ foo", nullptr, "5", "0: int 5"},
    // the float variant
    {"- 2.5", nullptr, "10", "0: float 7.5"},
    {"+ 1.5", nullptr, "1", "0: float 2.5"},
    {"* 0.5", nullptr, "3", "0: float 1.5"},
    {"/ 4.", nullptr, "3", "0: float 0.75"},
    {"/ 0.", nullptr, "3", "0: float inf"},
    {"/ 0.", nullptr, "-3", "0: float -inf"},
    {"/ 0.", nullptr, "0", "0: float nan"},
    {"/ 2.", "0", "3", "0: float inf"},
    {"/ 2.", "0.5", "3", "0: float 6"},
    {"% 2.5", nullptr, "7", "0: float 2"},
    {"% 2.5", nullptr, "-7", "0: float -2"},
    {"% 0.", nullptr, "5", "0: float nan"},
    // shifts by the right operand modulo 32, right shifts arithmetic
    {"<< 1", nullptr, "-1", "0: int -2"},
    {"<< 33", nullptr, "1", "0: int 2"},
    {"<< 31", nullptr, "1", "0: int -2147483648"},
    {"<< -1", nullptr, "1", "0: int -2147483648"},
    {"<< 32", nullptr, "5", "0: int 5"},
    {">> 1", nullptr, "-3", "0: int -2"},
    {">> 33", nullptr, "8", "0: int 4"},
    {">> 31", nullptr, "-2147483648", "0: int -1"},
    // bits and truth values
    {"& 6", nullptr, "3", "0: int 2"},
    {"| 6", nullptr, "3", "0: int 7"},
    {"&& 2", nullptr, "3", "0: int 1"},
    {"&& 0", nullptr, "3", "0: int 0"},
    {"|| 0", nullptr, "0", "0: int 0"},
    {"|| 0", nullptr, "-1", "0: int 1"},
    // comparisons send 1 or 0 in both variants
    {"> 2", nullptr, "3", "0: int 1"},
    {"> 3", nullptr, "3", "0: int 0"},
    {">= 3", nullptr, "3", "0: int 1"},
    {"< 3", nullptr, "-4", "0: int 1"},
    {"<= 3", nullptr, "4", "0: int 0"},
    {"== 3", nullptr, "3", "0: int 1"},
    {"!= 3", nullptr, "3", "0: int 0"},
    {"> 2.5", nullptr, "3", "0: int 1"},
    {"<= 2.5", nullptr, "2.5", "0: int 1"},
    {"== 0.1", nullptr, "0.1", "0: int 1"},
    {"!= 0.5", nullptr, "0.25", "0: int 1"},
};

TEST_F(Operators, ResultsOfEveryOperatorAndVariant)
{
    for (const OpCase &c : k_results) {
        SCOPED_TRACE(std::string(c.box) + " right " + (c.right ? c.right : "-") + " left " +
                     c.left);
        Box b(c.box);
        ASSERT_TRUE(b);
        if (c.right)
            b.send(c.right, 1);
        EXPECT_EQ(b.take(), Log{}) << "the right inlet is cold";
        b.send(c.left);
        EXPECT_EQ(b.take(), Log{c.out});
    }
}

// A comparison with a NaN operand holds for "!=" only.
TEST_F(Operators, FloatComparisonsWithNaN)
{
    const struct {
        const char *op;
        const char *when_nan;
    } k[] = {{">", "0: int 0"},  {">=", "0: int 0"}, {"<", "0: int 0"},
             {"<=", "0: int 0"}, {"==", "0: int 0"}, {"!=", "0: int 1"}};
    for (const auto &c : k) {
        SCOPED_TRACE(c.op);
        Box b((std::string(c.op) + " 0.5").c_str());
        b.send_float(NAN, 1).send("1.");
        EXPECT_EQ(b.take(), Log{c.when_nan}) << "NaN on the right";
        b.send("0.5", 1).send_float(NAN);
        EXPECT_EQ(b.take(), Log{c.when_nan}) << "NaN on the left";
    }
}

TEST_F(Operators, SetStoresSilentlyAndBangComputes)
{
    Box i("- 1");
    i.send("set 10");
    EXPECT_EQ(i.take(), Log{});
    i.send("bang").send("3", 1).send("bang");
    EXPECT_EQ(i.take(), (Log{"0: int 9", "0: int 7"}));

    Box f("* 2.");
    f.send("set 1.25").send("bang");
    EXPECT_EQ(f.take(), Log{"0: float 2.5"});
    f.send("set 3").send("bang");
    EXPECT_EQ(f.take(), Log{"0: float 6"}) << "an int set into the float variant";
}

// A list is spread by the kernel: the second number to the right inlet
// first, then the first to the left, which computes in one step.
TEST_F(Operators, ListsSpreadOverBothInlets)
{
    Box b("- 1");
    b.send("10 4");
    EXPECT_EQ(b.take(), Log{"0: int 6"});
    b.send("list 20");
    EXPECT_EQ(b.take(), Log{"0: int 16"}) << "a one-number list is that number";
    Box d("/ 2");
    d.send("9 0");
    EXPECT_EQ(d.take(), Log{"0: int 9"}) << "0 through the list keeps division by 1";
}

TEST_F(Operators, BitAndTruthOperatorsRefuseAFloatArgument)
{
    for (const char *text : {"& 1.5", "| 0.5", "&& 2.", "|| 1.5", "<< 2.", ">> 1.5"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(make_box(text), nullptr);
        EXPECT_EQ(tyxtest::rows(), (std::vector<tyxtest::Row>{{tyxtest::ERROR, "int only"}}));
    }
}

TEST_F(Operators, BothVariantsAreNamedLikeTheOperatorAndTheRightInletIsCold)
{
    for (const char *text : {"+ 1", "+ 1.5", "% 2", "% 2.5", ">> 1", "!= 0.5"}) {
        SCOPED_TRACE(text);
        Box b(text);
        std::string op(text, std::strchr(text, ' '));
        EXPECT_EQ(b.classname(), op);
        EXPECT_EQ(inlet_count(b.get()), 2);
        EXPECT_EQ(outlet_count(b.get()), 1);
        EXPECT_EQ(b.inletinfo(0), Box::kUntouched);
        EXPECT_EQ(b.inletinfo(1), 1);
    }
    Box f("+ 1.5"), i("+ 1");
    EXPECT_NE(object_class(f.get()), object_class(i.get()));
    // Made at start-up and registered among the boxes under the operator's name.
    EXPECT_EQ(class_findbyname(gensym("box"), gensym("+")), object_class(i.get()));
}

// The float variants of "+", "-", "*" and "/" send through a float outlet,
// the others (the float "%" too) through an int outlet.
TEST_F(Operators, OutletTypes)
{
    const struct {
        const char *box;
        const char *type;
    } k[] = {{"+ 1.", "float"}, {"/ 1.", "float"}, {"% 1.", "int"},
             {"< 1.", "int"},   {"+ 1", "int"},    {"<< 1", "int"}};
    for (const auto &c : k) {
        SCOPED_TRACE(c.box);
        Box b(c.box);
        EXPECT_STREQ(outlet_nth(b.get(), 0)->o_type->s_name, c.type);
    }
}

// ---- assistance and the operator name from the box text

struct fake_field {
    object ob;
    const char *text;
};
void *field_getptr(fake_field *x) { return const_cast<char *>(x->text); }

struct fake_box {
    object ob;
    void *field;
};

mclass *field_class()
{
    static tyxtest::PerStart<mclass *> made;
    mclass *c = made.get([] {
        mclass *k = class_new("test_textfield", nullptr, nullptr, sizeof(fake_field), nullptr, 0);
        class_addmethod(k, TYX_METHOD(field_getptr), "getptr", A_CANT, 0);
        return k;
    });
    return c;
}

mclass *box_class()
{
    static tyxtest::PerStart<mclass *> made;
    mclass *c = made.get([] {
        mclass *k = class_new("test_box", nullptr, nullptr, sizeof(fake_box), nullptr, 0);
        class_addattr(k, attr_offset_new("textfield", gensym("object"), 0, nullptr, nullptr,
                                         offsetof(fake_box, field)));
        return k;
    });
    return c;
}

TEST_F(Operators, AssistanceNamesTheOperatorAsWrittenInTheBox)
{
    Box b("+ 1");
    EXPECT_EQ(b.assist(1, 0), "Set Left Operand, Trigger the Calculation");
    EXPECT_EQ(b.assist(1, 1), "Set Right Operand");
    EXPECT_EQ(b.assist(1, 2), "");
    EXPECT_EQ(b.assist(2, 0), "Result") << "in no box";
    char name[256] = "x";
    EXPECT_EQ(binop_opname(b.get(), name), -1);

    auto *field = static_cast<fake_field *>(object_alloc(field_class()));
    auto *box = static_cast<fake_box *>(object_alloc(box_class()));
    box->field = field;
    object_obex_store(b.get(), gensym("#B"), box);
    field->text = "";
    EXPECT_EQ(binop_opname(b.get(), name), -1) << "a box without text";
    EXPECT_EQ(b.assist(2, 0), "Result");
    field->text = "plus 1 2";
    EXPECT_EQ(binop_opname(b.get(), name), 0);
    EXPECT_STREQ(name, "plus");
    EXPECT_EQ(b.assist(2, 0), "Result = Left plus Right");
    hashtab_chuckkey(object_obex_get(b.get()), gensym("#B"));
    freeobject(box);
    freeobject(field);
}

TEST_F(Operators, FileNames)
{
    const struct {
        const char *op, *file;
    } k[] = {{"+", "plus"},        {"-", "minus"},          {"*", "times"},    {"/", "div"},
             {">", "greaterthan"}, {">=", "greaterthaneq"}, {"<", "lessthan"}, {"<=", "lessthaneq"},
             {"==", "equals"},     {"!=", "notequals"},     {"&", "bitand"},   {"|", "bitor"},
             {"&&", "logand"},     {"||", "logor"},         {"%", "modulo"},   {"<<", "shiftleft"},
             {">>", "shiftright"}};
    char out[NAMETAB_NAME_CHARS];
    for (const auto &c : k) {
        SCOPED_TRACE(c.op);
        EXPECT_STREQ(tyx::boxes::operator_filename(c.op), c.file);
        // Entered in the class-name table at start-up, the file name serving
        // as the help name too.
        EXPECT_EQ(nametab_filename(out, gensym(c.op)), 1);
        EXPECT_STREQ(out, c.file);
        EXPECT_EQ(nametab_helpname(out, gensym(c.op)), 1);
        EXPECT_STREQ(out, c.file);
    }
    EXPECT_EQ(tyx::boxes::operator_filename("+="), nullptr);
}

} // namespace
