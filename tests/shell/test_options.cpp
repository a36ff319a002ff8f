// The options object: its binding, its attributes and the reference marks of
// its methods; the scheduler settings with their ranges and replies; the
// version and edition probes and their forwarding forms.
#include "shell_fixture.h"

#include "kernel/messages/msgstack_internal.h"
#include "sched/clocks_internal.h"
#include "sched/qelem_internal.h"
#include "sched/systimer_internal.h"
#include "tyx/attr.h"
#include "tyx/binbuf.h"
#include "tyx/clocks.h"
#include "tyx/memory.h"
#include "tyx/registry.h"
#include "tyx/version.h"

#include <cmath>
#include <cstring>

using namespace shelltest;

TEST_F(Options, IsBoundToTyxRegisteredAndStartsWithItsValues)
{
    // gensym gives one symbol per spelling, so these tests compare names as pointers and never
    // compare their letters.
    EXPECT_EQ(object_classname(x), gensym("tyx"));
    EXPECT_NE(class_findbyname(gensym("nobox"), gensym("tyx")), nullptr);
    symbol *ns = nullptr, *name = nullptr;
    // This is the lookup in reverse: it starts from the object's pointer and fills in the
    // namespace and the name. A result of 0 means the object was found.
    EXPECT_EQ(object_findregisteredbyptr(&ns, &name, x), 0) << "registered, so others can attach";
    EXPECT_EQ(ns, gensym("nobox"));
    EXPECT_EQ(object_attr_getlong(x, gensym("quitting")), 0);
    EXPECT_EQ(object_attr_getobj(x, gensym("activewindow")), nullptr);
    EXPECT_EQ(options_appstate().sleep, 2) << "the start-up chain's sleep value";
    // The eventinterval attribute starts at 2 (tests may have moved it since).
    t_tyx *fresh = tyx_new();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(object_attr_getlong(fresh, gensym("eventinterval")), 2);
    object_free(fresh);
}

TEST_F(Options, OwnAttributesAreInvisibleAndTheColourTakesThreeOrFourNumbers)
{
    for (const char *a : {"activewindow", "fontpanelfontname", "fontpanelfontsize",
                          "fontpanelfontface", "fontpanelfontcolor", "quitting", "eventinterval"}) {
        t_atom_long n = 0;
        // The query points v at memory that the test then owns, so each pass frees it once the
        // value has been read.
        atom *v = nullptr;
        ASSERT_EQ(object_attr_attr_getvalueof(x, gensym(a), gensym("invisible"), &n, &v), 0) << a;
        EXPECT_EQ(n, 1) << a;
        EXPECT_EQ(atom_getlong(v), 1) << a;
        sysmem_freeptr(v);
    }
    // Flag 512: the user cannot set them by message; code can.
    send("fontpanelfontcolor", {F(0.5), F(0.25), F(1), F(1)});
    // The stored colour should still read 0 in its first place. Had the message been taken, c[0]
    // would be 0.5.
    double c[4] = {};
    object_attr_getdouble_array(x, gensym("fontpanelfontcolor"), 4, c);
    EXPECT_DOUBLE_EQ(c[0], 0) << "refused";
    // Reading the rows also takes them away, so whatever the refused message posted does not
    // linger.
    tyxtest::rows();
    std::vector<atom> rgb = {F(0.5), F(0.25), F(1)};
    object_attr_setvalueof(x, gensym("fontpanelfontcolor"), 3, rgb.data());
    // Three numbers went in and four come back, because the setter fills the fourth with 1.
    EXPECT_EQ(object_attr_getdouble_array(x, gensym("fontpanelfontcolor"), 4, c), 4);
    EXPECT_DOUBLE_EQ(c[0], 0.5);
    EXPECT_DOUBLE_EQ(c[1], 0.25);
    EXPECT_DOUBLE_EQ(c[2], 1);
    EXPECT_DOUBLE_EQ(c[3], 1) << "a missing alpha is opaque";
    object_attr_setobj(x, gensym("activewindow"), r);
    EXPECT_EQ(object_attr_getobj(x, gensym("activewindow")), r);
    // A count of zero clears the attribute, which then reads as null again.
    object_attr_setvalueof(x, gensym("activewindow"), 0, nullptr);
    EXPECT_EQ(object_attr_getobj(x, gensym("activewindow")), nullptr);
}

// The sticky property files every method undocumented; the documented ones
// carry their own 0, and "dspstatus", added after, carries none.
TEST_F(Options, MethodsCarryTheirReferenceMarks)
{
    mclass *c = object_class(x);
    struct {
        const char *sel;
        // Absent and 0 are different answers: "quit" must carry the property with the value 0,
        // while "dspstatus" must not carry it at all. That is why -1 is tested by looking for the
        // attribute and not by reading its value.
        int undocumented; // -1: no property
    } cases[] = {
        {"quit", 0},    {"interval", 0},  {"openfile", 0}, {"hidecursor", 0}, {"debug", 0},
        {"quitnow", 1}, {"setoption", 1}, {"takedump", 1}, {"dspstatus", -1},
    };
    for (const auto &k : cases) {
        void *mo = class_getmethod_object(c, gensym(k.sel));
        ASSERT_NE(mo, nullptr) << k.sel;
        if (k.undocumented < 0) {
            EXPECT_EQ(object_attr_get(mo, gensym("undocumented")), nullptr) << k.sel;
        } else {
            ASSERT_NE(object_attr_get(mo, gensym("undocumented")), nullptr) << k.sel;
            EXPECT_EQ(object_attr_getlong(mo, gensym("undocumented")), k.undocumented) << k.sel;
        }
    }
}

TEST_F(Options, AnUnknownSelectorIsReportedByTheDispatch)
{
    send("nosuchmessage");
    auto rows = tyxtest::rows();
    // back() on an empty vector is undefined, so the test has to stop here if nothing was posted.
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.back().kind, tyxtest::ERROR);
    EXPECT_NE(rows.back().text.find("nosuchmessage"), std::string::npos);
    // A getter without its receiver's name, or with a number for it, answers
    // nobody.
    got.clear();
    // The three malformed messages are a getter with no name, a getter with a number as the name,
    // and an interval given as a symbol. Each posts one row in sending order, so said[0] belongs
    // to the first and said[2] to the interval.
    send("getsleep");
    send("getsleep", {L(3)});
    send("interval", {S("fast")});
    EXPECT_TRUE(got.empty());
    auto said = tyxtest::row_texts();
    ASSERT_EQ(said.size(), 3u) << "each is reported";
    EXPECT_NE(said[0].find("\"getsleep\""), std::string::npos) << said[0];
    EXPECT_NE(said[2].find("\"interval\""), std::string::npos) << said[2];
}

namespace {

// The scheduler settings, put back after each test.
class Settings : public Options {
protected:
    void SetUp() override
    {
        Options::SetUp();
        interval = systimer_getinterval();
        // A call with -1 serves as a read: its result is kept as the current value and handed back
        // to the same function in TearDown. The two throttles are read the same way.
        slop = sched_setslop(-1, nullptr);
        poll = sched_setpollthrottle(-1, nullptr);
        queue = sched_setqueuethrottle(-1, nullptr);
        event = object_attr_getlong(x, gensym("eventinterval"));
        // Starting from 0 lets a test tell that its own message raised the flag.
        options_appstate().optionsdirty = 0;
    }
    // The scheduler values live outside the fixture, so without this they would carry over into
    // later tests. The base TearDown comes last because eventinterval is still set through x. The
    // sleep value is not among them; a test that changes it must put it back itself.
    void TearDown() override
    {
        systimer_setinterval(interval);
        sched_setslop(slop, nullptr);
        sched_setpollthrottle(poll, nullptr);
        sched_setqueuethrottle(queue, nullptr);
        object_attr_setlong(x, gensym("eventinterval"), event);
        Options::TearDown();
    }
    double interval, slop;
    t_atom_long poll, queue, event;
};

} // namespace

// Each setter applies a value in its range and ignores one outside it; its
// getter replies with the value in force.
TEST_F(Settings, SettersKeepTheirRangesAndGettersReplyWithTheValueInForce)
{
    // The rows sit on the edges of each range. An interval of 1 or 20 is applied, while 0.5 and
    // 20.5 are not. Slop, both throttles and the event interval start at 1, but sleep also takes
    // 0. For example, interval 20.5 leaves the preset 7 in force, so sendinterval replies float 7.
    struct {
        const char *setter;
        atom value;
        const char *getter;
        Reply reply; // what the getter answers after the setter
    } cases[] = {
        {"interval", F(1), "sendinterval", {"float", {"1"}}},
        {"interval", F(20), "sendinterval", {"float", {"20"}}},
        {"interval", F(0.5), "sendinterval", {"float", {"7"}}},
        {"interval", F(20.5), "sendinterval", {"float", {"7"}}},
        {"setslop", F(0.9), "getslop", {"float", {"7"}}},
        {"setslop", F(1), "getslop", {"float", {"1"}}},
        {"setpollthrottle", L(0), "getpollthrottle", {"int", {"7"}}},
        {"setpollthrottle", L(1), "getpollthrottle", {"int", {"1"}}},
        {"setqueuethrottle", L(0), "getqueuethrottle", {"int", {"7"}}},
        {"setqueuethrottle", L(1), "getqueuethrottle", {"int", {"1"}}},
        {"seteventinterval", L(0), "geteventinterval", {"int", {"7"}}},
        {"seteventinterval", L(1), "geteventinterval", {"int", {"1"}}},
        {"setsleep", L(-1), "getsleep", {"int", {"7"}}},
        {"setsleep", L(0), "getsleep", {"int", {"0"}}},
    };
    for (const auto &k : cases) {
        // The trace adds the setter and its value to any failure in this pass, since all rows
        // share the same checks.
        SCOPED_TRACE(std::string(k.setter) + " " + atom_text(k.value));
        // Every setting starts at 7, so an ignored value shows as 7.
        systimer_setinterval(7);
        sched_setslop(7, nullptr);
        sched_setpollthrottle(7, nullptr);
        sched_setqueuethrottle(7, nullptr);
        object_attr_setlong(x, gensym("eventinterval"), 7);
        options_setsleep(7);
        send(k.setter, {k.value});
        // Comparing the whole vector also catches a getter that replies twice or not at all.
        EXPECT_EQ(ask(k.getter), std::vector<Reply>{k.reply});
    }
    EXPECT_TRUE(tyxtest::rows().empty()) << "out-of-range values are ignored without a word";
    // The Settings fixture does not save the sleep value, so the start value is put back here.
    options_setsleep(2);
}

TEST_F(Settings, OnlyAnAppliedIntervalMarksTheOptionsDirty)
{
    // The refused value has to come first: once the flag is 1, a wrongly marked refusal could no
    // longer be seen.
    send("interval", {F(0.5)});
    EXPECT_EQ(options_appstate().optionsdirty, 0);
    send("interval", {F(20)});
    EXPECT_EQ(options_appstate().optionsdirty, 1);
}

TEST_F(Settings, RefreshRateIsStoredAsAPeriodAndZeroIsIgnored)
{
    // This is a copy of the whole state, assigned back at the end through the reference that
    // options_appstate() returns.
    options_state saved = options_appstate();
    EXPECT_EQ(ask("getrefreshrate"), (std::vector<Reply>{{"float", {"30"}}}));
    // The period is 1000 divided by the rate, so a rate of 0 has no period and the earlier 30
    // stays.
    send("refreshrate", {F(0)});
    EXPECT_EQ(ask("getrefreshrate"), (std::vector<Reply>{{"float", {"30"}}}));
    send("refreshrate", {F(50)});
    // 1000 / 50 gives 20 ms. The same period must reach the system queue, not just the options
    // state.
    EXPECT_DOUBLE_EQ(options_appstate().refreshms, 20);
    EXPECT_DOUBLE_EQ(sysqelem_getflushinterval(), 20) << "the system queue's period";
    send("refreshrate", {F(30)});
    // 256 is nonzero but its low byte is 0, so the setting reads as off. A plain test for nonzero
    // would have given 1.
    send("enablerefresh", {L(256 + 0)});
    EXPECT_EQ(ask("getenablerefresh"), (std::vector<Reply>{{"int", {"0"}}})) << "the low byte";
    options_appstate() = saved;
}

// A getter whose name has nothing bound sends nothing and says nothing.
TEST_F(Options, GettersSendNothingToAnUnboundName)
{
    const char *getters[] = {
        "checkpreempt",
        "sendinterval",
        "getsleep",
        "geteventinterval",
        "getslop",
        "getpollthrottle",
        "getqueuethrottle",
        "getrefreshrate",
        "getenablerefresh",
        "getversion",
        "getsystem",
        "getruntime",
        "getmirrortoconsole",
        "getautoboxedit",
        "getfixwidthratio",
        "getimportfontscale",
        "getdefaultpatcherwidth",
        "getdefaultpatcherheight",
        "getsetdlgtofilepath",
        "getenablepathcache",
        "getselecttextonclick_presentation",
    };
    for (const char *g : getters) {
        got.clear();
        // No object is bound to this name. Unlike a getter with no name or with a number, which is
        // reported, this case stays silent.
        send(g, {S("shelltest_nobody")});
        EXPECT_TRUE(got.empty()) << g;
    }
    // An unknown selector would have posted an error, so the empty console also shows that every
    // getter in the list exists.
    EXPECT_TRUE(tyxtest::rows().empty());
    // The same getters do answer a bound name.
    for (const char *g : getters)
        EXPECT_EQ(ask(g).size(), 1u) << g;
}

TEST_F(Options, ForwardingFormsSendTheRestOnlyForThisPlatformAndEdition)
{
    std::string version = std::to_string(tyxversion());
    // The first argument is a condition and the rest is a message for the object itself. With
    // "macintosh getversion" and the reply name, the condition holds and getversion runs with that
    // name. Nothing is sent when the condition fails, when nothing follows it, or when a number
    // stands where the selector should be.
    struct {
        std::vector<atom> args;
        const char *sel;
        std::vector<Reply> replies;
    } cases[] = {
        {{S("macintosh"), S("getversion"), S(kReply)}, "system", {{"int", {version}}}},
        {{S("windows"), S("getversion"), S(kReply)}, "system", {}},
        {{S("macintosh")}, "system", {}},
        {{S("macintosh"), L(3)}, "system", {}},
        {{L(1), S("getruntime"), S(kReply)}, "runtime", {{"int", {"1"}}}},
        {{L(0), S("getruntime"), S(kReply)}, "runtime", {}},
        {{S("x"), S("getruntime"), S(kReply)}, "runtime", {}},
    };
    for (auto &k : cases) {
        got.clear();
        send(k.sel, k.args);
        EXPECT_EQ(got, k.replies) << k.sel << " " << atom_text(k.args[0]);
    }
    // The platform's name arrives as the selector of the reply, with no arguments.
    EXPECT_EQ(ask("getsystem"), (std::vector<Reply>{{"macintosh", {}}}));
}

// Overdrive is refused while the debugger holds execution; "checkpreempt"
// answers what was asked for last.
TEST_F(Options, PreemptSwitchesOverdriveUnlessExecutionIsHeld)
{
    // If overdrive were already on, the refused message below could not be told from an applied
    // one.
    ASSERT_EQ(sched_getoverdrive(), 0);
    msg_debug_setholdsexecution(1);
    send("preempt", {L(1)});
    msg_debug_setholdsexecution(0);
    EXPECT_EQ(sched_getoverdrive(), 0);
    EXPECT_EQ(ask("checkpreempt"), (std::vector<Reply>{{"int", {"0"}}}));

    send("preempt", {L(1)});
    EXPECT_EQ(sched_getoverdrive(), 1);
    EXPECT_EQ(ask("checkpreempt"), (std::vector<Reply>{{"int", {"1"}}}));
    // "setoption" reaches the same switch as "preempt", and this also leaves overdrive off for
    // later tests.
    send("setoption", {S("overdrive"), L(0)});
    EXPECT_EQ(sched_getoverdrive(), 0);
    EXPECT_EQ(ask("checkpreempt"), (std::vector<Reply>{{"int", {"0"}}}));
}

TEST_F(Options, SetMovesTheTimerTimeAndTakedumpListsPendingClocks)
{
    // The timer's time outlasts the message, so it is read first and put back once the check is
    // done.
    double before = systimer_gettimertime();
    send("set", {F(1234.5)});
    EXPECT_DOUBLE_EQ(systimer_gettimertime(), 1234.5);
    systimer_settime(before);

    // The unary plus turns the captureless lambda into a plain function pointer. The function is
    // empty because the clock only has to be pending, not to fire.
    t_clock *c = clock_new(nullptr, TYX_METHOD(+[](void *) {}));
    clock_fdelay(c, 500);
    send("takedump");
    auto texts = tyxtest::row_texts();
    // One heading row and at least one clock are needed. Other clocks may be pending too, so the
    // loop searches for this one instead of expecting a fixed row.
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[0].rfind("time ", 0), 0u) << texts[0];
    bool listed = false;
    for (size_t i = 1; i < texts.size(); i++)
        listed |= texts[i].find(": t ") == 3 && texts[i].find("  500") != std::string::npos;
    EXPECT_TRUE(listed) << texts.back();
    clock_free(c);
}

// A message box whose text begins with a semicolon and tyx, and each line of
// a text preference file, reach the object through the binbuf evaluation.
TEST_F(Options, LinesAddressedToTyxReachTheObject)
{
    // The semicolons split the text into three messages, each naming tyx as its receiver. The
    // first stores 9, the second sends it to the reply name, and the third must be reported.
    const std::string text = "; tyx setsleep 9; tyx getsleep shelltest_reply; tyx nosuchmessage";
    t_binbuf *b = binbuf_new();
    t_handle h = sysmem_newhandle(static_cast<t_atom_long>(text.size()));
    // A handle is a pointer to the data pointer, hence *h. No closing zero is copied; binbuf_text
    // gets the length instead.
    std::memcpy(*h, text.data(), text.size());
    ASSERT_EQ(binbuf_text(b, h, static_cast<t_atom_long>(text.size())), 0);
    sysmem_freehandle(h);
    got.clear();
    binbuf_eval(b, 0, nullptr, nullptr);
    freeobject(b);
    EXPECT_EQ(got, (std::vector<Reply>{{"int", {"9"}}}));
    EXPECT_EQ(tyxtest::row_texts(tyxtest::ERROR).size(), 1u) << "the unknown one is reported";
    options_setsleep(2);
}

TEST_F(Options, DspstatusAsksTheAudioObjectBoundToDsp)
{
    gensym("dsp")->s_thing = &r->r_ob;
    got.clear();
    send("dspstatus");
    // The binding is removed at once, because the second half of the test needs "dsp" to be
    // unbound.
    gensym("dsp")->s_thing = nullptr;
    EXPECT_EQ(got, (std::vector<Reply>{{"status", {}}}));
    // Without the audio extension nothing answers, and nothing is left made.
    send("dspstatus");
    EXPECT_EQ(gensym("dsp")->s_thing, nullptr);
    EXPECT_TRUE(tyxtest::rows().empty());
}
