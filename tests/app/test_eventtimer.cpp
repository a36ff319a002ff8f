// The main-loop timer and the application object: the period taken from
// "eventinterval", re-installation when that attribute changes, ticks on the
// toolkit's message loop, and nested "run" loops ended by "quit".
#include "app/activation.h"
#include "app/appobject.h"
#include "kernel/messages/lockout_internal.h"
#include "support/console.h"
#include "support/perstart.h"
#include "support/start.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/obex.h"
#include "tyx/recovery.h"
#include "tyx/symbols.h"
#include "tyx/tick.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <juce_events/juce_events.h>

namespace {

// An attribute stand-in: answers "getname" with its name.
struct named {
    object n_ob;
    symbol *n_name;
};

mclass *named_class()
{
    static tyxtest::PerStart<mclass *> made;
    mclass *c = made.get([] {
        mclass *k = class_new("tyxtest_named", nullptr, nullptr, sizeof(named), nullptr, 0);
        class_addmethod(k,
                        reinterpret_cast<method>(reinterpret_cast<void (*)()>(
                            +[](named *x) -> void * { return x->n_name; })),
                        "getname", A_CANT, 0);
        class_register(gensym("nobox"), k);
        return k;
    });
    return c;
}

named *make_named(const char *name)
{
    auto *x = static_cast<named *>(object_alloc(named_class()));
    x->n_name = gensym(name);
    return x;
}

struct EventTimerTest : testing::Test {
    juce::ScopedJuceInitialiser_GUI toolkit;
    tyxapplication *app = nullptr;

    void SetUp() override
    {
        tyx_test_start();
        sysexception_set(1);
        tyxapplication_initclass();
        app = static_cast<tyxapplication *>(object_new(gensym("nobox"), gensym("tyxapplication")));
        ASSERT_NE(app, nullptr);
    }
    void TearDown() override
    {
        app_seteventinterval_standin(2);
        set_interval(2);
        object_free(app);
    }
    // The options object's "eventinterval", which the timer follows.
    static void set_interval(t_atom_long ms)
    {
        object_attr_setlong(gensym("tyx")->s_thing, gensym("eventinterval"), ms);
    }
    // Runs the message loop for ms milliseconds; returns how many ticks ran.
    t_atom_long run_for(int ms)
    {
        t_atom_long start = serialno();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(ms);
        return serialno() - start;
    }
};

} // namespace

TEST(EventTimer, PeriodIsTheIntervalAndAtLeastOneMillisecond)
{
    struct {
        t_atom_long interval;
        int period;
    } cases[] = {
        {-7, 1}, {0, 1}, {1, 1}, {2, 2}, {50, 50},
    };
    for (const auto &c : cases)
        EXPECT_EQ(app_timerperiod(c.interval), c.period) << c.interval;
}

TEST_F(EventTimerTest, ZeroIntervalTicksEveryMillisecond)
{
    set_interval(0);
    tyxapplication_setupeventtimer(app);
    EXPECT_EQ(app_timer_period(app), 1);
    EXPECT_GE(run_for(300), 10);
}

TEST_F(EventTimerTest, FirstFireComesAfterOneMillisecondThenThePeriod)
{
    set_interval(1500);
    tyxapplication_setupeventtimer(app);
    EXPECT_EQ(run_for(500), 1) << "one tick, soon after installation";
    EXPECT_EQ(run_for(300), 0) << "the next waits for the period";
}

TEST_F(EventTimerTest, NewEventintervalReinstallsTheTimerAndOnlyThen)
{
    // A stand-in without the attribute in place of the options object: the
    // interval is then the stand-in value.
    object *real = gensym("tyx")->s_thing;
    object *options = &make_named("tyx")->n_ob;
    gensym("tyx")->s_thing = options;
    named *interval = make_named("eventinterval");
    named *other = make_named("overdrive");
    symbol *modified = gensym("attr_modified");

    app_seteventinterval_standin(300);
    tyxapplication_setupeventtimer(app);
    int installs = app_timer_installs();

    app_seteventinterval_standin(5);
    tyxapplication_notify(app, gensym("tyx"), modified, &other->n_ob, interval);  // another sender
    tyxapplication_notify(app, gensym("tyx"), gensym("free"), options, interval); // another message
    tyxapplication_notify(app, gensym("tyx"), modified, options, other); // another attribute
    EXPECT_EQ(app_timer_installs(), installs);
    EXPECT_EQ(app_timer_period(app), 300);

    tyxapplication_notify(app, gensym("tyx"), modified, options, interval);
    EXPECT_EQ(app_timer_installs(), installs + 1);
    EXPECT_EQ(app_timer_period(app), 5);
    EXPECT_GE(run_for(200), 5);

    gensym("tyx")->s_thing = real;
    object_free(options);
    object_free(interval);
    object_free(other);
}

// The options object's "seteventinterval" reaches the timer: the attribute
// announces its change and the application object installs a new timer.
TEST_F(EventTimerTest, SeteventintervalToTheOptionsObjectReinstallsTheTimer)
{
    tyxapplication_setupeventtimer(app);
    int installs = app_timer_installs();
    atom a;
    atom_setlong(&a, 7);
    typedmess(gensym("tyx")->s_thing, gensym("seteventinterval"), 1, &a);
    EXPECT_EQ(app_eventinterval(), 7);
    EXPECT_EQ(app_timer_installs(), installs + 1);
    EXPECT_EQ(app_timer_period(app), 7);
    atom_setlong(&a, 0);
    typedmess(gensym("tyx")->s_thing, gensym("seteventinterval"), 1, &a);
    EXPECT_EQ(app_timer_installs(), installs + 1) << "0 is out of range: nothing changes";
}

TEST_F(EventTimerTest, QuitEndsTheInnermostRunAndNotTheApplication)
{
    juce::MessageManager::callAsync([this] { tyxapplication_quit(app, 1); });
    EXPECT_EQ(tyxapplication_run(app), 0);
    EXPECT_EQ(app->a_depth, 0);
    EXPECT_FALSE(juce::MessageManager::getInstance()->hasStopMessageBeenSent());
    // With no loop running, a zero flag does nothing.
    tyxapplication_quit(app, 0);
    EXPECT_EQ(app->a_depth, 0);
    EXPECT_FALSE(juce::MessageManager::getInstance()->hasStopMessageBeenSent());
}

TEST_F(EventTimerTest, TheApplicationObjectIsBoundToItsName)
{
    EXPECT_EQ(gensym("tyxapplication")->s_thing, &app->a_ob);
    EXPECT_EQ(app_object(), app);
}

namespace {

// The scheduler's activation rows, which it posts while the kernel debugs.
std::vector<std::string> activation_rows()
{
    std::vector<std::string> out;
    for (const std::string &r : tyxtest::row_texts())
        if (r == "sched_suspend" || r == "sched_resume")
            out.push_back(r);
    return out;
}

} // namespace

TEST(Activation, EachChangeActsOnceAndARunStartsInactive)
{
    tyx_test_start();
    EXPECT_FALSE(app_isactive());
    console_takerows();
    int16_t debug = g_tyx_kerneldebug;
    g_tyx_kerneldebug = 1;
    app_setactive(false); // inactive already: nothing
    app_setactive(true);
    app_setactive(true);
    app_setactive(false);
    app_setactive(false);
    g_tyx_kerneldebug = debug;
    EXPECT_EQ(activation_rows(), (std::vector<std::string>{"sched_resume", "sched_suspend"}));
    // The timer takes the toolkit's answer: whether one of the program's
    // windows holds the focus (never, without a display).
    app_pollactivation();
    EXPECT_EQ(app_isactive(), juce::Process::isForegroundProcess());
    app_setactive(false);
}
