// The parameter attributes of an object: the value clipped into the object
// range, the host value clipped, stepped from zero and handed on, parameter
// mode and the names it links, the parameter messages and the path of boxes.
#include "param_fixture.h"

using namespace paramtest;

namespace {

// One row of the table below. A single expected number serves both checks, because the object and
// its "valueof" attribute have to agree.
struct ValueCase {
    const char *what;
    int type;
    double given;
    double stored; // the object's value and "valueof" after
};

// gtest finds this by argument lookup when it prints a parameter. Without it the struct would be
// shown as raw bytes.
void PrintTo(const ValueCase &c, std::ostream *os) { *os << c.what; }

class Values : public ParamTest, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(Values, TheValueIsClippedIntoTheObjectRangeAndReachesTheObject)
{
    object *o = tester();
    enable(o);
    // Three names limit an enum value to the indexes 0 to 2. The int and float rows are given them
    // too, but are held by the object's own range.
    set_atoms(valueof(o), "parameter_enum", syms({"a", "b", "c"}));
    set(valueof(o), "parameter_type", GetParam().type);
    set(o, "valueof", GetParam().given);
    EXPECT_EQ(param_tester_value(o), GetParam().stored);
    EXPECT_EQ(get(o, "valueof"), GetParam().stored);
}

// The object range runs from 0 to 127, so 130.7 ends at 127 and -5 at 0. Int and enum values are
// floored, not rounded: 64.9 gives 64 and 1.6 gives 1, while a float keeps its fraction. An enum
// value of 7 stops at the last index, 2.
INSTANTIATE_TEST_SUITE_P(Parameter, Values,
                         ::testing::Values(ValueCase{"int_above", PARAM_TYPE_INT, 130.7, 127},
                                           ValueCase{"int_below", PARAM_TYPE_INT, -5, 0},
                                           ValueCase{"int_floored", PARAM_TYPE_INT, 64.9, 64},
                                           ValueCase{"float_kept", PARAM_TYPE_FLOAT, 64.5, 64.5},
                                           ValueCase{"enum_floored", PARAM_TYPE_ENUM, 1.6, 1},
                                           ValueCase{"enum_above", PARAM_TYPE_ENUM, 7, 2}),
                         [](const auto &info) { return info.param.what; });

// Two results are kept because the host value and the object's value can differ: each has its own
// range, and the type may floor one and not the other. A steps value of 0 means no grid.
struct HostCase {
    const char *what;
    int type;
    double lmin, lmax;
    int steps;
    double given;
    double lval;  // the host value after
    double value; // the object's value after
};

void PrintTo(const HostCase &c, std::ostream *os) { *os << c.what; }

class HostValues : public ParamTest, public ::testing::WithParamInterface<HostCase> {};

TEST_P(HostValues, TheHostValueIsClippedSteppedFromZeroAndHandedToTheObject)
{
    const HostCase &c = GetParam();
    object *o = tester();
    enable(o);
    // The names, type, range and steps are all set before parameter_lval, so that the value meets
    // the complete settings when it is clipped and stepped.
    set_atoms(valueof(o), "parameter_enum", syms({"a", "b", "c"}));
    set(valueof(o), "parameter_type", c.type);
    set(valueof(o), "parameter_lmin", c.lmin);
    set(valueof(o), "parameter_lmax", c.lmax);
    set(valueof(o), "parameter_steps", c.steps);
    set(valueof(o), "parameter_lval", c.given);
    // The record holds the host value and the tester holds what was handed on. The comparison
    // allows for the last bits of rounding in the step arithmetic.
    EXPECT_DOUBLE_EQ(rec(o)->lval, c.lval);
    EXPECT_DOUBLE_EQ(param_tester_value(o), c.value);
}

// Four steps over a width of 10 are 2.5 apart, and 6.3 falls back to 2 * 2.5 = 5. With the range 1
// to 11 the answer is again 5, where a grid from the bottom would give 1 + 5 = 6. In the last row
// the host value stays at 200 while the object, limited to its own range, gets 127.
INSTANTIATE_TEST_SUITE_P(
    Parameter, HostValues,
    ::testing::Values(HostCase{"steps_of_two_and_a_half", PARAM_TYPE_FLOAT, 0, 10, 4, 6.3, 5, 5},
                      // The grid counts from zero, not from the bottom of the range.
                      HostCase{"grid_from_zero", PARAM_TYPE_FLOAT, 1, 11, 4, 6.3, 5, 5},
                      HostCase{"continuous", PARAM_TYPE_FLOAT, 0, 10, 0, 6.25, 6.25, 6.25},
                      HostCase{"clipped_above", PARAM_TYPE_FLOAT, 0, 10, 0, 12, 10, 10},
                      HostCase{"clipped_below", PARAM_TYPE_FLOAT, 2, 10, 0, -3, 2, 2},
                      HostCase{"enum_takes_no_steps", PARAM_TYPE_ENUM, 0, 2, 4, 1.5, 1.5, 1},
                      // A range of no width holds one value, its bottom.
                      HostCase{"no_width", PARAM_TYPE_FLOAT, 3, 3, 0, 8, 3, 3},
                      HostCase{"no_width_outside_the_object_range", PARAM_TYPE_FLOAT, 200, 200, 0,
                               8, 200, 127}),
    [](const auto &info) { return info.param.what; });

TEST_F(ParamTest, WithoutAnOwnerTheValuesAreNothing)
{
    object *o = tester();
    enable(o);
    // The record is fetched and listened to while parameter mode is on, so that the notification
    // of its end is caught in the log.
    t_param_object *r = rec(o);
    listen(r);
    enable(o, false);
    free_box(o); // not registered: the record goes with its owner
    EXPECT_EQ(log.back(), "free");

    object *q = tester();
    enable(q);
    // Runs the waiting registration. This is the only difference in setup that makes the second
    // record outlive its box.
    settle();
    // Kept in a local because the box, and with it the object that leads to the record, is gone
    // after the next line.
    t_param_object *kept = rec(q);
    free_box(q); // registered: a placeholder without owner
    set(kept, "parameter_lval", 5);
    set(kept, "parameter_mval", 5);
    // The 9 is a marker: a count of 0 afterwards shows that the getter wrote it, and so that it
    // succeeds with no atoms instead of failing.
    t_atom_long n = 9;
    atom *av = nullptr;
    EXPECT_EQ(object_attr_getvalueof(kept, S("parameter_lval"), &n, &av), 0);
    EXPECT_EQ(n, 0);
    n = 9;
    EXPECT_EQ(object_attr_getvalueof(kept, S("parameter_mval"), &n, &av), 0);
    EXPECT_EQ(n, 0);
    // The attempt to set 5 above had no effect on a record without an owner.
    EXPECT_EQ(kept->lval, 0);
}

TEST_F(ParamTest, SwitchingParameterModeOnNamesTheBoxAndLinksTheLongName)
{
    // Two boxes of the same class, so that the second has to be given a numbered name,
    // "param_tester[1]".
    object *a = tester();
    object *b = tester();
    // Outside parameter mode the attribute does not exist, so fetching it gives null.
    EXPECT_FALSE(valueof(a));
    EXPECT_EQ(object_attr_getlong(a, S("parameter_enable")), 0);
    enable(a);
    enable(b);
    ASSERT_TRUE(valueof(a));
    EXPECT_EQ(object_attr_getlong(a, S("parameter_enable")), 1);
    EXPECT_EQ(object_attr_getsym(valueof(a), S("parameter_name")), S("param_tester"));
    EXPECT_EQ(object_attr_getsym(valueof(b), S("parameter_name")), S("param_tester[1]"));
    // The long name already follows the scripting name here, before any registration has run.
    EXPECT_EQ(rec(b)->longname, S("param_tester[1]"));
    settle();
    // Checked only after the queue has run. The order counts from 0, so the second box has 1.
    EXPECT_EQ(rec(b)->order, 1);

    // Linked, a new long name gives way to the scripting name; unlinked it
    // stands, and linking again takes the scripting name back.
    object_attr_setsym(valueof(a), S("parameter_longname"), S("cutoff"));
    EXPECT_EQ(rec(a)->longname, S("param_tester"));
    set(valueof(a), "parameter_linknames", 0);
    object_attr_setsym(valueof(a), S("parameter_longname"), S("cutoff"));
    EXPECT_EQ(rec(a)->longname, S("cutoff"));
    // Renaming the box while the names are unlinked must leave "cutoff" alone; the new name shows
    // only once they are linked again.
    object_attr_setsym(valueof(a), S("parameter_name"), S("filter"));
    EXPECT_EQ(rec(a)->longname, S("cutoff"));
    set(valueof(a), "parameter_linknames", 1);
    EXPECT_EQ(rec(a)->longname, S("filter"));

    // Off: no "valueof", and the record a placeholder.
    enable(a, false);
    EXPECT_FALSE(valueof(a));
    // The record can still be reached from the object after the mode goes off; it is marked bogus,
    // not removed.
    EXPECT_EQ(rec(a)->bogus, 1);
    EXPECT_EQ(object_attr_getlong(a, S("parameter_enable")), 0);
}

TEST_F(ParamTest, ABoxSavesItsParameterSettingsAndABoxMadeFromThemHasThem)
{
    object *o = tester();
    enable(o);
    // Fetched once and used for all the settings that follow, while the value itself is set on the
    // object.
    void *a = valueof(o);
    set_atoms(a, "parameter_enum", syms({"low", "high"}));
    set(a, "parameter_type", PARAM_TYPE_INT);
    set(a, "parameter_mmin", -10);
    set(a, "parameter_mmax", 10);
    object_attr_setsym(a, S("parameter_shortname"), S("lvl"));
    object_attr_setsym(a, S("parameter_units"), S("dB"));
    object_attr_setsym(a, S("parameter_info"), S("the level"));
    set(a, "parameter_steps", 4);
    set(a, "parameter_scalemode", PARAM_SCALE_EXPONENTIAL);
    set(a, "parameter_scaleval", 2.5);
    set(a, "parameter_initial_enable", 1);
    set(a, "parameter_initial", 3);
    set(o, "valueof", 7);
    // The registration has to run before saving, so that the saved box is a fully registered
    // parameter.
    settle();
    dictionary *saved = dictionary_new();
    jbox_appendtodictionary(tyx::parameter::owner_box(o), saved);
    // The mode and the value among the object's attributes, the settings
    // among those of "valueof".
    dictionary *own = nullptr;
    // The inner dictionary belongs to saved, so it is not freed here and must not be used once
    // saved is gone.
    dictionary_getdictionary(saved, S("saved_object_attributes"),
                             reinterpret_cast<object **>(&own));
    ASSERT_TRUE(own);
    // Both variables start at values other than the expected ones, so a missing key fails the
    // checks below.
    t_atom_long mode = 0;
    double value = 0;
    dictionary_getlong(own, S("parameter_enable"), &mode);
    dictionary_getfloat(own, S("valueof"), &value);
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(value, 7);


    // A second patcher has no names in use yet, so the copy can keep "param_tester" and have order
    // 0 although the first box still exists.
    t_jpatcher *q = patchertest::empty_patcher();
    atom d, made;
    atom_setobj(&d, saved);
    // Cleared first so that a box that could not be made reads as null in the check below, not as
    // a leftover value.
    atom_setobj(&made, nullptr);
    jpatcher_newobject(q, S("newobject"), 1, &d, &made);
    object_free(saved);
    auto *copy = static_cast<t_jbox *>(atom_getobj(&made));
    ASSERT_TRUE(copy && copy->b_object);
    // The copy registers through the same queue, and its order and table name are read below.
    settle();
    t_param_object *from = rec(o), *to = rec(copy->b_object);
    ASSERT_TRUE(to);
    EXPECT_EQ(to->enabled, 1);
    EXPECT_EQ(to->longname, S("param_tester"));
    EXPECT_EQ(to->order, 0);
    EXPECT_EQ(to->type, from->type);
    EXPECT_EQ(to->enum_count, 2);
    EXPECT_EQ(to->mmin, from->mmin);
    EXPECT_EQ(to->mmax, from->mmax);
    EXPECT_EQ(to->shortname, S("lvl"));
    EXPECT_EQ(to->units, S("dB"));
    EXPECT_EQ(to->info, S("the level"));
    EXPECT_EQ(to->steps, 4);
    EXPECT_EQ(to->scalemode, PARAM_SCALE_EXPONENTIAL);
    EXPECT_EQ(to->scaleval, 2.5);
    EXPECT_EQ(to->initial_enable, 1);
    EXPECT_EQ(to->initial, 3);
    // The copy belongs to the table of its own patcher, not to that of the box it was saved from.
    EXPECT_EQ(to->tablename, param_object_patcher_to_hashtab_name(&q->ob));
    object_free(q);
}

TEST_F(ParamTest, TheParameterMessagesReadAndSetTheAttributesOfValueof)
{
    object *o = tester();
    atom av[1];
    atom_setsym(av, S("vol"));
    object_method_typed(o, S("parameter_shortname"), 1, av, nullptr);
    // The object has a record even with the mode off, which is why this can be read; the message
    // simply changed nothing.
    EXPECT_EQ(rec(o)->shortname, S("")); // nothing outside parameter mode
    enable(o);
    // Empties the console so that the rows compared below come only from the messages sent after
    // this line.
    console_takerows();
    object_method_typed(o, S("getparameter_type"), 0, nullptr, nullptr);
    object_method_typed(o, S("parameter_shortname"), 1, av, nullptr);
    object_method_typed(o, S("getparameter_shortname"), 0, nullptr, nullptr);
    // A bare get and a get of an unknown name post nothing, which is why only two rows are
    // expected from five messages.
    object_method_typed(o, S("get"), 1, av, nullptr);
    object_method_typed(o, S("getnothing_such"), 0, nullptr, nullptr);
    EXPECT_EQ(tyxtest::row_texts(),
              (std::vector<std::string>{"parameter_type: 0", "parameter_shortname: vol"}));
    EXPECT_EQ(rec(o)->shortname, S("vol"));
}

TEST_F(ParamTest, GetnamesPostsEveryNameOfTheTable)
{
    object *a = named("osc");
    named("vol");
    object_method_typed(a, S("getnames"), 0, nullptr, nullptr);
    // The names come from the table, and the boxes enter it only when the queue runs.
    EXPECT_TRUE(tyxtest::row_texts().empty()); // not registered yet
    settle();
    object_method_typed(a, S("getnames"), 0, nullptr, nullptr);
    std::vector<std::string> rows = tyxtest::row_texts();
    // The order in which the table is walked is not fixed. Sorting puts the rows in order of their
    // numbers, but either name may have number 0, so both pairings are accepted.
    std::sort(rows.begin(), rows.end());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE((rows == std::vector<std::string>{"name 0: osc", "name 1: vol"}) ||
                (rows == std::vector<std::string>{"name 0: vol", "name 1: osc"}));
}

TEST_F(ParamTest, ThePathJoinsTheBoxIdsFromTheOutermostPatcher)
{
    t_jbox *holder = patchertest::object_box(p, "p inner");
    ASSERT_TRUE(holder && jpatcher_is_patcher(holder->b_object));
    // The cast is valid only because the line above has checked that the box holds a patcher.
    auto *inner = reinterpret_cast<t_jpatcher *>(holder->b_object);
    object *o = tester(inner);
    enable(o);
    t_jbox *own = tyx::parameter::owner_box(o);
    std::string expected = std::string(holder->b_id->s_name) + "::" + own->b_id->s_name;
    // The path is right before the registration has run, so it depends on the boxes alone.
    EXPECT_EQ(object_attr_getsym(valueof(o), S("parameter_path"))->s_name, expected);
    settle();
    // The record registers in the table of the outermost patcher.
    EXPECT_EQ(rec(o)->tablename, param_object_patcher_to_hashtab_name(&p->ob));
    // The parameter sits in the inner patcher, but only the outermost one is given a hub.
    EXPECT_TRUE(hub());
    EXPECT_FALSE(hub(inner));
}

TEST_F(ParamTest, AnObjectThatCannotCarryAnExtensionGetsNoRecord)
{
    mclass *c = class_new("param_test_tiny", nullptr, nullptr, sizeof(short_object), nullptr, 0);
    // Marks the class as tiny before an object is made from it, so its object is one that cannot
    // carry the extension.
    c->c_tiny = 1;
    void *x = object_alloc(c);
    EXPECT_EQ(object_parameter_init(static_cast<object *>(x)), -1);
    // The refusal also posts an error that begins with the class name, besides answering -1.
    EXPECT_EQ(
        tyxtest::row_texts(tyxtest::ERROR),
        (std::vector<std::string>{"param_test_tiny: missing obex! cannot install parameter"}));
    // The object goes before its class, which must still exist while the object is being freed.
    object_free(x);
    class_free(c);
}

} // namespace
