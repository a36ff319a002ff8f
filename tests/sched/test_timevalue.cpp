// Time values and time-valued attributes: values in any unit, scheduling on
// the transport or the scheduler, quantizing, rate limits, and the attribute
// with its companions.
#include <cmath>
#include <cstddef>

#include "itm_support.h"
#include "support/perstart.h"

namespace {

using itmtest::runs;
using itmtest::Transport;

// The object header has to stay first: object_alloc's result is cast to Owner, and &o->ob is
// passed on as the object itself. The class is sized by this struct and finds obex and delayms by
// offset.
struct Owner {
    object ob;
    void *obex;
    t_timeobject *tv;
    t_itm *x;
    float delayms; // the mirror of the value in ms
    t_atom_long allow;
    int reschedules;
};

void owner_free(Owner *o)
{
    // A bare owner has no time value, and a test that frees the value itself sets tv to null, so
    // that it isn't freed a second time here.
    if (o->tv)
        object_free(o->tv);
}

// Each run notes the transport position it happened at, so a test can check both how often the
// task ran and on which tick.
void owner_task(Owner *o) { runs().push_back({"task", itm_getticks(o->x)}); }

// The answer travels as a pointer-sized integer: 0 refuses the schedule, and 1 permits it.
void *owner_canschedule(Owner *o, symbol *) { return reinterpret_cast<void *>(intptr_t(o->allow)); }

void owner_reschedule(Owner *o, t_timeobject *) { o->reschedules++; }

mclass *owner_class()
{
    static tyxtest::PerStart<mclass *> made;
    mclass *c = made.get([] {
        mclass *k =
            class_new("itmtest_owner", nullptr, TYX_METHOD(owner_free), sizeof(Owner), nullptr, 0);
        class_obexoffset_set(k, offsetof(Owner, obex));
        class_addmethod(k, TYX_METHOD(owner_canschedule), "canschedule", A_CANT, 0);
        class_addmethod(k, TYX_METHOD(owner_reschedule), "reschedule", A_CANT, 0);
        // time_listen finds its target by attribute name, so the mirror field must be an attribute
        // and not just a member.
        class_addattr(k, attr_offset_new("delayms", gensym("float32"), 0, nullptr, nullptr,
                                         offsetof(Owner, delayms)));
        // This one call also brings the companions that the tests reach by name, such as
        // "lookahead", "transport" and "eventlist"; none of them is added by hand.
        class_time_addattr(k, "delaytime", "Delay Time",
                           TIME_FLAGS_LOOKAHEAD | TIME_FLAGS_TICKSINTERNAL | TIME_FLAGS_TRANSPORT |
                               TIME_FLAGS_EVENTLIST);
        return k;
    });
    return c;
}

class TimeValue : public Transport {
protected:
    void TearDown() override
    {
        // Freeing an owner also frees its time value, which refers to the fixture's transport, so
        // the owners go before the base class tears that transport down.
        for (Owner *o : owners)
            object_free(o);
        Transport::TearDown();
    }

    // An owner on the fixture's transport with a time value "delaytime".
    Owner *make(t_atom_long flags)
    {
        auto *o = static_cast<Owner *>(object_alloc(owner_class()));
        o->x = x;
        o->allow = 1;
        owners.push_back(o);
        // The transport is named before the time value exists, so the new value starts on x and
        // this change doesn't add to the owner's count of reschedules.
        object_attr_setsym(o, gensym("transport"), name);
        o->tv = time_new(&o->ob, gensym("delaytime"), TYX_METHOD(owner_task), flags);
        return o;
    }

    static void set(t_timeobject *tv, const char *text)
    {
        // Starting from zero and null leaves the array to atom_setparse; it belongs to this
        // function, which frees it once the value is set.
        t_atom_long n = 0;
        atom *av = nullptr;
        atom_setparse(&n, &av, text);
        time_setvalue(tv, nullptr, n, av);
        sysmem_freeptr(av);
    }

    std::vector<Owner *> owners;
};

TEST_F(TimeValue, ANoteValueFollowsTheTempo)
{
    Owner *o = make(TIME_FLAGS_TICKSONLY);
    EXPECT_EQ(time_getitm(o->tv), x);
    set(o->tv, "4n");
    // A quarter note is 480 ticks, and at 120 beats a minute a beat lasts 60000 / 120 = 500 ms.
    // Halving the tempo leaves the ticks alone and doubles the ms.
    EXPECT_DOUBLE_EQ(time_getticks(o->tv), 480);
    EXPECT_DOUBLE_EQ(time_getms(o->tv), 500);
    EXPECT_EQ(time_isfixedunit(o->tv), 0);
    object_attr_setfloat(x, gensym("tempo"), 60);
    EXPECT_DOUBLE_EQ(time_getms(o->tv), 1000);
}

TEST_F(TimeValue, FixedUnitsKeepTheirLength)
{
    Owner *o = make(TIME_FLAGS_TICKSONLY);
    // All four texts name the same length: 4 hz is a period of 1/4 s, and 11025 samples at 44100 a
    // second are also 250 ms.
    for (const char *text : {"250 ms", "4 hz", "11025 samples", "0.25 seconds"}) {
        SCOPED_TRACE(text);
        set(o->tv, text);
        EXPECT_EQ(time_isfixedunit(o->tv), 1);
        object_attr_setfloat(x, gensym("tempo"), 60);
        EXPECT_DOUBLE_EQ(time_getms(o->tv), 250);
        // Back to 120, so that the next text also sees the tempo really change while it is set.
        object_attr_setfloat(x, gensym("tempo"), 120);
    }
}

TEST_F(TimeValue, AFixedValueFiresOnTheSchedulerWhileTheTransportIsStopped)
{
    Owner *o = make(TIME_FLAGS_USECLOCK);
    set(o->tv, "100");
    time_schedule(o->tv, nullptr);
    poll_at(99);
    EXPECT_TRUE(runs().empty());
    poll_at(100);
    EXPECT_EQ(runs().size(), 1u);
    // This second schedule would be due at 200; polling on to 300 after the stop shows that it was
    // dropped.
    time_schedule(o->tv, nullptr);
    time_stop(o->tv);
    poll_at(300);
    EXPECT_EQ(runs().size(), 1u);
}

TEST_F(TimeValue, ATempoValueFiresOnTheTransport)
{
    Owner *o = make(TIME_FLAGS_USECLOCK | TIME_FLAGS_TICKSONLY);
    set(o->tv, "8n");
    time_schedule(o->tv, nullptr);
    poll_at(300);
    EXPECT_TRUE(runs().empty()); // stopped
    // The wait counts from here, not from time_schedule: an eighth note is 240 ticks, or 250 ms at
    // 120, so the task is due at 300 + 250.
    play();
    poll_at(300 + 249);
    EXPECT_TRUE(runs().empty());
    poll_at(300 + 250);
    ASSERT_EQ(runs().size(), 1u);
    EXPECT_DOUBLE_EQ(runs()[0].ticks, 240);
    time_now(o->tv, nullptr);
    poll_at(551);
    EXPECT_EQ(runs().size(), 2u);
}

TEST_F(TimeValue, QuantizesToTheNextPoint)
{
    Owner *o = make(TIME_FLAGS_USECLOCK | TIME_FLAGS_TICKSONLY);
    Owner *q = make(TIME_FLAGS_TICKSONLY);
    set(o->tv, "0");
    set(q->tv, "4n");
    play();
    itm_seek(x, 0, 100);
    // From tick 100 the next multiple of 480 is 480 itself, 380 ticks away. Without a quantum the
    // value "0" gives no delay.
    EXPECT_DOUBLE_EQ(time_calcquantize(o->tv, x, q->tv), 380);
    EXPECT_DOUBLE_EQ(time_calcquantize(o->tv, x, nullptr), 0);
    time_now(o->tv, q->tv);
    // ic_tick holds the absolute tick of the quantized point, not the distance to it.
    EXPECT_DOUBLE_EQ(o->tv->tv_tickclock->ic_tick, 480);
    EXPECT_EQ(o->tv->tv_tickclock->ic_interval, 480);
    // The end of a value goes to the nearer point (rounding up past 0.49 of
    // the way, and always up while the value is shorter than the quantum).
    set(o->tv, "700");
    // The value ends at 100 + 700 = 800, which is 1.67 quanta. The fraction is past 0.49, so the
    // end moves up to 960, and 960 - 100 = 860.
    EXPECT_DOUBLE_EQ(time_calcquantize(o->tv, x, q->tv), 860);
    set(o->tv, "600");
    // Here the end is 700, or 1.46 quanta, so it moves down to 480, and 480 - 100 = 380.
    EXPECT_DOUBLE_EQ(time_calcquantize(o->tv, x, q->tv), 380);
    set(o->tv, "100");
    // The end at 200 is only 0.42 of a quantum and would round down to 0, behind the current
    // position; a value shorter than 480 goes up instead.
    EXPECT_DOUBLE_EQ(time_calcquantize(o->tv, x, q->tv), 380);
}

TEST_F(TimeValue, APermanentBarPositionKeepsItsBarWhenTheSignatureChanges)
{
    Owner *o = make(TIME_FLAGS_USECLOCK | TIME_FLAGS_TICKSONLY | TIME_FLAGS_PERMANENT |
                    TIME_FLAGS_LOCATION);
    set(o->tv, "2.1.0");
    // Bar 2 starts after one full bar: 4 beats of 480 ticks are 1920, and 3 beats in 3/4 are 1440.
    // The pending clock has to move along with the value.
    EXPECT_DOUBLE_EQ(time_getticks(o->tv), 1920);
    EXPECT_TRUE(o->tv->tv_flags & TIME_FLAGS_BBUSOURCE);
    EXPECT_EQ(o->tv->tv_tickclock->ic_itm, x); // setting a permanent value schedules it
    itm_settimesignature(x, 3, 4);
    EXPECT_DOUBLE_EQ(time_getticks(o->tv), 1440);
    EXPECT_DOUBLE_EQ(o->tv->tv_tickclock->ic_tick, 1440);
    play();
    poll_at(1499);
    EXPECT_TRUE(runs().empty());
    // 1440 ticks are three beats of 500 ms.
    poll_at(1500);
    ASSERT_EQ(runs().size(), 1u);
    EXPECT_DOUBLE_EQ(runs()[0].ticks, 1440);
    // Once passed, a position no longer follows the signature.
    poll_at(2000);
    itm_settimesignature(x, 4, 4);
    EXPECT_DOUBLE_EQ(time_getticks(o->tv), 1440);
}

TEST_F(TimeValue, AskingTheOwnerCanRefuseTheSchedule)
{
    Owner *o = make(TIME_FLAGS_USECLOCK | TIME_FLAGS_TICKSONLY | TIME_FLAGS_PERMANENT |
                    TIME_FLAGS_CHECKSCHEDULE);
    // With the check flag the owner is asked first, and a refusal leaves the tick clock without a
    // transport. Nothing retries by itself in this test: the value is set again to schedule it.
    o->allow = 0;
    set(o->tv, "480");
    EXPECT_EQ(o->tv->tv_tickclock->ic_itm, nullptr);
    o->allow = 1;
    set(o->tv, "480");
    EXPECT_EQ(o->tv->tv_tickclock->ic_itm, x);
}

TEST_F(TimeValue, RateLimitingRunsAtOnceThenOnceAtTheEndOfTheLength)
{
    Owner *o = make(TIME_FLAGS_USECLOCK | TIME_FLAGS_TICKSINTERNAL);
    set(o->tv, "100");
    // Ten calls at 0, 10 and so on to 90 give two runs: the first call runs at once, and the other
    // nine merge into one run at 100.
    for (int t = 0; t < 100; t += 10) {
        poll_at(t);
        time_schedule_limit(o->tv, nullptr);
    }
    EXPECT_EQ(runs().size(), 1u);
    poll_at(99);
    EXPECT_EQ(runs().size(), 1u);
    poll_at(100);
    EXPECT_EQ(runs().size(), 2u);
    poll_at(400);
    EXPECT_EQ(runs().size(), 2u);
    // The next allowed time came from that last run: 200.
    time_schedule_limit(o->tv, nullptr);
    EXPECT_EQ(runs().size(), 3u);
}

TEST_F(TimeValue, RateLimitingInTicksOnARunningTransport)
{
    // 96 ticks at 120 beats a minute are 96 * 500 / 480 = 100 ms, so the calls fall as in the test
    // in ms, but the late run is placed by transport ticks.
    Owner *o = make(TIME_FLAGS_USECLOCK | TIME_FLAGS_TICKSINTERNAL | TIME_FLAGS_TICKSONLY);
    set(o->tv, "96");
    play();
    for (int t = 0; t < 100; t += 10) {
        poll_at(t);
        time_schedule_limit(o->tv, nullptr);
    }
    EXPECT_EQ(runs().size(), 1u);
    poll_at(100);
    ASSERT_EQ(runs().size(), 2u);
    EXPECT_DOUBLE_EQ(runs()[1].ticks, 96);
    poll_at(1000);
    EXPECT_EQ(runs().size(), 2u);
}

TEST_F(TimeValue, StoppingARateLimitedScheduleLetsTheNextOneThrough)
{
    Owner *o = make(TIME_FLAGS_USECLOCK | TIME_FLAGS_TICKSINTERNAL);
    set(o->tv, "100");
    time_schedule_limit(o->tv, nullptr); // runs
    poll_at(10);
    time_schedule_limit(o->tv, nullptr); // pending
    time_stop(o->tv);
    // The pending run was due at 100. Polling past it shows that the stop removed it, and the next
    // call must not be held back as if it were still waiting.
    poll_at(150);
    EXPECT_EQ(runs().size(), 1u);
    time_schedule_limit(o->tv, nullptr);
    EXPECT_EQ(runs().size(), 2u);
}

TEST_F(TimeValue, PhaseAndSlopeOnTheTransport)
{
    Owner *o = make(TIME_FLAGS_TICKSONLY);
    set(o->tv, "4n");
    // Neither start value can be a result here, so the zeros below prove that both outputs were
    // written.
    double phase = -1, slope = -1;
    time_getphase(o->tv, &phase, &slope);
    EXPECT_DOUBLE_EQ(phase, 0);
    EXPECT_DOUBLE_EQ(slope, 0); // stopped
    play();
    poll_at(250);
    time_getphase(o->tv, &phase, &slope);
    EXPECT_DOUBLE_EQ(phase, 0.5);
    // The slope is phase per sample: a quarter note of 500 ms spans 22050 samples at 44100 a
    // second.
    EXPECT_DOUBLE_EQ(slope, 1.0 / 22050);
    set(o->tv, "100 ms");
    // A fixed unit has no phase on the transport: phase is set to 0, while slope keeps what the
    // caller put in it.
    slope = 7;
    time_getphase(o->tv, &phase, &slope);
    EXPECT_DOUBLE_EQ(phase, 0);
    EXPECT_DOUBLE_EQ(slope, 7);
}

TEST_F(TimeValue, TheAttributeReadsAndWritesTheValueInItsUnit)
{
    Owner *o = make(TIME_FLAGS_TICKSONLY);
    ASSERT_EQ(object_attr_setparse(o, gensym("delaytime"), "8n"), 0);
    EXPECT_DOUBLE_EQ(time_getticks(o->tv), 240);
    t_atom_long n = 0;
    atom *av = nullptr;
    ASSERT_EQ(object_attr_getvalueof(o, gensym("delaytime"), &n, &av), 0);
    // The value reads back as a number and a unit. The note name is not kept: "8n" returns as 240
    // ticks, whereas "500 ms" keeps its unit.
    ASSERT_EQ(n, 2);
    EXPECT_EQ(atom_getsym(av + 1), gensym("ticks"));
    EXPECT_FLOAT_EQ(atom_getfloat(av), 240);
    sysmem_freeptr(av);
    ASSERT_EQ(object_attr_setparse(o, gensym("delaytime"), "500 ms"), 0);
    // Both are cleared again because av still points at the freed array, which the next call could
    // take for a buffer to fill.
    n = 0;
    av = nullptr;
    ASSERT_EQ(object_attr_getvalueof(o, gensym("delaytime"), &n, &av), 0);
    ASSERT_EQ(n, 2);
    EXPECT_FLOAT_EQ(atom_getfloat(av), 500);
    EXPECT_EQ(atom_getsym(av + 1), gensym("ms"));
    sysmem_freeptr(av);

    void *attr = object_attr_get(o, gensym("delaytime"));
    ASSERT_NE(attr, nullptr);
    EXPECT_EQ(object_attr_getsym(attr, gensym("style")), gensym("time"));
}

TEST_F(TimeValue, CompanionAttributesReachTheTimeValue)
{
    Owner *o = make(0);
    object_attr_setfloat(o, gensym("lookahead"), 5);
    // The lookahead is stored negated, and the attribute's getter turns the sign back.
    EXPECT_DOUBLE_EQ(o->tv->tv_lookahead, -5);
    EXPECT_FLOAT_EQ(object_attr_getfloat(o, gensym("lookahead")), 5);
    object_attr_setlong(o, gensym("defer"), 1);
    EXPECT_EQ(o->tv->tv_defer, 1);
    EXPECT_EQ(object_attr_getlong(o, gensym("defer")), 1);
    object_attr_setsym(o, gensym("eventlist"), gensym("chorus"));
    EXPECT_EQ(o->tv->tv_eventlist, gensym("chorus"));
    EXPECT_EQ(object_attr_getsym(o, gensym("eventlist")), gensym("chorus"));
    EXPECT_EQ(object_attr_getsym(o, gensym("transport")), name);

    // The global transport reads as "<default>"; a change asks for a reschedule.
    object_attr_setsym(o, gensym("transport"), gensym("<default>"));
    EXPECT_EQ(object_attr_getsym(o, gensym("transport")), gensym("<default>"));
    EXPECT_EQ(time_getitm(o->tv), itm_getglobal());
    EXPECT_EQ(o->reschedules, 1);
    object_attr_setsym(o, gensym("transport"), gensym("__masterclock__"));
    // The count stays at 1, as this name doesn't count as a change from the global transport.
    EXPECT_EQ(o->reschedules, 1);

    // Without a time value of that name the companions read 0.
    auto *bare = static_cast<Owner *>(object_alloc(owner_class()));
    // Listed like the others so that TearDown frees it, although it never gets a time value.
    owners.push_back(bare);
    EXPECT_FLOAT_EQ(object_attr_getfloat(bare, gensym("lookahead")), 0);
    EXPECT_EQ(object_attr_getsym(bare, gensym("eventlist")), gensym(""));
    EXPECT_EQ(object_attr_getsym(bare, gensym("transport")), gensym(""));
}

TEST_F(TimeValue, MirrorsTheMsValueIntoTheListenedAttribute)
{
    Owner *o = make(TIME_FLAGS_TICKSONLY);
    set(o->tv, "4n");
    time_listen(o->tv, gensym("delayms"), 0);
    EXPECT_TRUE(o->tv->tv_attached);
    // Listening writes the current value at once; after that a tempo change alone is enough to
    // update the mirror.
    EXPECT_FLOAT_EQ(o->delayms, 500);
    object_attr_setfloat(x, gensym("tempo"), 60);
    EXPECT_FLOAT_EQ(o->delayms, 1000);
    // A fixed unit with the no-attach flag stays off the transport.
    Owner *f = make(0);
    set(f->tv, "20");
    time_listen(f->tv, gensym("delayms"), TIME_FLAGS_LISTENTICKS);
    EXPECT_FALSE(f->tv->tv_attached);
    EXPECT_FLOAT_EQ(f->delayms, 20);
}

TEST_F(TimeValue, FindsItsValuesByName)
{
    Owner *o = make(0);
    EXPECT_EQ(time_getnamed(&o->ob, gensym("delaytime")), o->tv);
    EXPECT_EQ(time_getnamed(&o->ob, gensym("other")), nullptr);
    object_free(o->tv);
    // The owner would otherwise free the same value again in owner_free.
    o->tv = nullptr;
    EXPECT_EQ(time_getnamed(&o->ob, gensym("delaytime")), nullptr);
}

} // namespace
