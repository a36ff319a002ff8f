// The parameter method wrappers: the class's method always, the hooks and
// the default post actions only in parameter mode, and registration that
// never replaces a method a class has.
#include "param_fixture.h"

#include "parameter/parammethods_internal.h"
#include "tyx/typedcalls.h"

using namespace paramtest;

namespace {

// Messages sent to instances of a class built for the test pass through the parameter method
// wrappers, and each function that runs writes a line into a shared log, so the order of the lines
// is the order of the calls. A hooked instance borrows that log from the fixture by pointer, and
// its object header stays first because the block from object_alloc is cast to this type. Further
// down, tester objects replace the logging class, and what counts is the value they end with. Both
// kinds are driven with parameter mode on and off.
struct hooked {
    object ob;
    std::vector<std::string> *log;
};

// "%g" drops trailing zeros, so 2.5 is written "2.5" and 2.0 would be "2"; the expected log lines
// depend on this form.
std::string num(double v)
{
    char b[32];
    std::snprintf(b, sizeof b, "%g", v);
    return b;
}

// These log the argument as it reaches them, after a pre hook has had its turn. Their parameters
// must match the types given at registration: A_LONG arrives as t_atom_long, A_FLOAT as double.
void hooked_int(hooked *x, t_atom_long n) { x->log->push_back("int " + std::to_string(n)); }
void hooked_float(hooked *x, double f) { x->log->push_back("float " + num(f)); }
void hooked_bang(hooked *x) { x->log->push_back("bang"); }
void hooked_plain(hooked *x, t_atom_long n) { x->log->push_back("plain " + std::to_string(n)); }

// The pre hook doubles what the class's method receives.
t_max_err hooked_int_pre(hooked *x, t_atom_long *n)
{
    // Logged before the doubling, so the line shows the number as sent: 5 gives "pre 5", and the
    // method then writes "int 10".
    x->log->push_back("pre " + std::to_string(*n));
    *n *= 2;
    return 0;
}

// Takes the address of the argument once the class's method has returned, and leaves the number as
// it is.
t_max_err hooked_float_post(hooked *x, double *f)
{
    x->log->push_back("post " + num(*f));
    return 0;
}

// A class with "int" pre-hooked, "float" post-hooked, "bang" plain through
// the wrapper, and "plain" installed as it is.
class Wrappers : public ParamTest {
protected:
    // The methods go in before class_parameter_init, and the instance is made from the finished
    // class. Its log pointer is set before any message is sent, since each method writes through
    // it.
    void SetUp() override
    {
        ParamTest::SetUp();
        c = class_new("param_test_hooked", nullptr, nullptr, sizeof(hooked), nullptr, 0);
        class_parameter_addmethod(c, TYX_METHOD(hooked_int), "int", PARAM_METHOD_PRE,
                                  TYX_METHOD(hooked_int_pre), A_LONG);
        class_parameter_addmethod(c, TYX_METHOD(hooked_float), "float", PARAM_METHOD_POST,
                                  TYX_METHOD(hooked_float_post), A_FLOAT);
        // Without a hook flag no hook is passed, so the argument types, if there are any, come
        // straight after the flags.
        class_parameter_addmethod(c, TYX_METHOD(hooked_bang), "bang", 0);
        class_parameter_addmethod(c, TYX_METHOD(hooked_plain), "plain", PARAM_METHOD_PLAIN, A_LONG);
        class_parameter_init(c);
        x = static_cast<hooked *>(object_alloc(c));
        x->log = &log;
        object_parameter_init(&x->ob);
    }
    // The reverse of SetUp: the instance goes while its class still exists, and the class while
    // the fixture's system still runs.
    void TearDown() override
    {
        object_free(x);
        class_free(c);
        ParamTest::TearDown();
    }
    mclass *c = nullptr;
    hooked *x = nullptr;
};

struct HookCase {
    const char *what;
    // Whether parameter mode is on when the messages are sent.
    bool on;
    // The whole log in order, so a hook that runs too often, too late or not at all fails the
    // case.
    std::vector<std::string> heard;
};

void PrintTo(const HookCase &c, std::ostream *os) { *os << c.what; }

class Hooks : public Wrappers, public ::testing::WithParamInterface<HookCase> {};

TEST_P(Hooks, TheHooksRunOnlyInParameterMode)
{
    enable(&x->ob, GetParam().on);
    object_method_long(&x->ob, S("int"), 5, nullptr);
    object_method_float(&x->ob, S("float"), 2.5, nullptr);
    object_method_typed(&x->ob, S("bang"), 0, nullptr, nullptr);
    EXPECT_EQ(log, GetParam().heard);
}

// With the mode on, 5 is logged by the pre hook, doubled, and reaches the method as 10; the
// float's post line follows the method's own. "bang" has no hook and reads the same in both cases.
INSTANTIATE_TEST_SUITE_P(
    Parameter, Hooks,
    ::testing::Values(HookCase{"off", false, {"int 5", "float 2.5", "bang"}},
                      HookCase{"on", true, {"pre 5", "int 10", "float 2.5", "post 2.5", "bang"}}),
    [](const auto &info) { return info.param.what; });

TEST_F(Wrappers, AFunctionInstalledAsItIsIsCalledWithNoWrapper)
{
    enable(&x->ob);
    object_method_long(&x->ob, S("plain"), 3, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"plain 3"}));
    method real = nullptr, pre = nullptr, post = nullptr;
    parameter_get_methods(&x->ob, S("plain"), 1, &real, &pre, &post);
    // A method installed as it is leaves no entry to look up, so all three pointers come back
    // null.
    EXPECT_FALSE(real || pre || post);
    parameter_get_methods(&x->ob, S("int"), 0, &real, &pre, &post);
    EXPECT_EQ(real, TYX_METHOD(hooked_int));
    EXPECT_FALSE(pre || post); // hooks only when asked for in parameter mode
    parameter_get_methods(&x->ob, S("int"), 1, &real, &pre, &post);
    EXPECT_EQ(pre, TYX_METHOD(hooked_int_pre));
}

TEST_F(Wrappers, RegistrationNeverReplacesAMethodTheClassHas)
{
    EXPECT_EQ(class_parameter_addmethod(nullptr, TYX_METHOD(hooked_int), "int", 0, A_LONG),
              TYX_ERR_INVALID_PTR);
    // "int" again, plain: the wrapper with its pre hook stays.
    EXPECT_EQ(
        class_parameter_addmethod(c, TYX_METHOD(hooked_plain), "int", PARAM_METHOD_PLAIN, A_LONG),
        0);
    // Parameter mode is on so that the surviving pre hook shows: 4 is logged and doubled to 8. Had
    // the second registration won, the log would hold "plain 4".
    enable(&x->ob);
    object_method_long(&x->ob, S("int"), 4, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"pre 4", "int 8"}));
}

TEST_F(Wrappers, TheDefaultWrappersGoBySelectorName)
{
    EXPECT_EQ(class_parameter_get_override_method_for_name("int"),
              TYX_METHOD(parameter_default_int));
    EXPECT_EQ(class_parameter_get_override_method_for_name("float"),
              TYX_METHOD(parameter_default_float));
    EXPECT_EQ(class_parameter_get_override_method_for_name("bang"),
              TYX_METHOD(parameter_default_bang));
    EXPECT_EQ(class_parameter_get_override_method_for_name("getvalueof"),
              TYX_METHOD(parameter_default_getvalueof));
    EXPECT_EQ(class_parameter_get_override_method_for_name("setvalueof"),
              TYX_METHOD(parameter_default_setvalueof));
    // "list" is answered with the wrapper for anything, not with one of its own.
    EXPECT_EQ(class_parameter_get_override_method_for_name("list"),
              TYX_METHOD(parameter_default_anything));
}

// The test class: its value follows what it receives only in parameter
// mode, clipped by the default post actions.
struct TesterCase {
    const char *what;
    bool on;
    int type;
    const char *selector;
    double sent;
    // What the tester holds afterwards; it starts from 1, so 1 means the message left it alone.
    double value;
};

void PrintTo(const TesterCase &c, std::ostream *os) { *os << c.what; }

class TesterValues : public ParamTest, public ::testing::WithParamInterface<TesterCase> {};

TEST_P(TesterValues, TheDefaultPostActionsKeepTheValueInStep)
{
    const TesterCase &t = GetParam();
    object *o = tester();
    enable(o);
    set(valueof(o), "parameter_type", t.type);
    set(o, "valueof", 1);
    // The type and the starting value are set with the mode on, and only then is the case's own
    // mode chosen.
    enable(o, t.on);
    if (std::string(t.selector) == "int")
        object_method_long(o, S("int"), static_cast<t_atom_long>(t.sent), nullptr);
    else
        object_method_float(o, S("float"), static_cast<float>(t.sent), nullptr);
    EXPECT_EQ(param_tester_value(o), t.value);
    if (t.on) {
        EXPECT_EQ(get(o, "valueof"), t.value);
    }
}

// Under the int type 200.5 is clipped to 127, while 20.25 under the float type keeps its fraction.
// Both numbers are exact as float, so the cast on the way loses nothing and the values can be
// compared for equality.
INSTANTIATE_TEST_SUITE_P(
    Parameter, TesterValues,
    ::testing::Values(TesterCase{"int_on", true, PARAM_TYPE_FLOAT, "int", 5, 5},
                      TesterCase{"int_off", false, PARAM_TYPE_FLOAT, "int", 5, 1},
                      TesterCase{"float_clipped_as_int", true, PARAM_TYPE_INT, "float", 200.5, 127},
                      TesterCase{"float_off", false, PARAM_TYPE_INT, "float", 200.5, 1},
                      TesterCase{"float_kept", true, PARAM_TYPE_FLOAT, "float", 20.25, 20.25}),
    [](const auto &info) { return info.param.what; });

TEST_F(ParamTest, TheFloatPostActionWritesTheClippedValueBackIntoTheArgument)
{
    object *o = tester();
    enable(o);
    set(valueof(o), "parameter_type", PARAM_TYPE_INT);
    double f = 200.5;
    // Called directly, without a message, so that the change to the caller's own variable can be
    // seen.
    parameter_default_float_post(o, &f);
    EXPECT_EQ(f, 127);
    // The lower end: -3 comes back as 0.
    t_atom_long n = -3;
    parameter_default_int_post(o, &n);
    EXPECT_EQ(n, 0);
}

} // namespace
