// seq recording and playing: complete messages stored with the time since
// the previous one (fillers for long silences), system exclusive in runs of
// four-byte events, playback at a rate or on external ticks, and the
// messages that edit the sequence.
#include "seq_fixture.h"
#include "support/perstart.h"
#include "tyx/dispatch.h"

namespace {

using boxtest::Box;
using boxtest::ev;
using boxtest::events_of;
using boxtest::fill;
using boxtest::jump_ms;
using boxtest::Log;
using boxtest::play_for;
using boxtest::printed;
using boxtest::run_ms;

// Records bytes into a seq or fills it with ready-made events, then runs test time forward and
// compares what is stored, printed or played. An event is a delta in milliseconds from the
// previous event plus up to four bytes, and a status of 254 marks a filler that only carries time.
// Most later tests build on those two rules, since changing a delta may split it into fillers and
// playback has to keep its place meanwhile. The last part lets a receiver act on the seq while it
// is still sending.
class Seq : public boxtest::BoxesTest {};

using Texts = std::vector<std::string>;

// Sends each byte as its own int message and runs no time in between, so the bytes of one call are
// recorded at the same moment.
void send_bytes(Box &b, std::initializer_list<int> bytes)
{
    for (int v : bytes)
        b.send(std::to_string(v).c_str());
}

TEST_F(Seq, RecordsCompleteMessagesWithTheTimeSinceThePreviousOne)
{
    Box s("seq");
    s.send("record");
    // The 254 is dropped as well: it leaves no event and doesn't disturb the note that follows.
    send_bytes(s, {62, 254, 144, 60, 100}); // a data byte before any status is ignored
    run_ms(100);
    send_bytes(s, {62, 90}); // running status
    run_ms(50);
    // Status 192 is complete after one data byte and 248 after none, so these three bytes make two
    // events, the second with delta 0.
    send_bytes(s, {192, 5, 248});
    s.send("stop");
    EXPECT_EQ(printed(s), (Texts{"midiseq:", "(0) 144 60 100", "(100) 144 62 90", "(50) 192 5",
                                 "(0) 248 0 0"}));
    // Bytes arriving while not recording are not stored.
    send_bytes(s, {144, 1, 2});
    EXPECT_EQ(events_of(s).size(), 4u);
}

TEST_F(Seq, ASilenceLongerThan65535msIsStoredAsFillers)
{
    struct Case {
        double silence;
        Texts printed;
    };
    // A delta holds at most 65535, and a filler is added only when the time passes that: 65536
    // becomes 65535 + 1, while 131070 is one filler and a full delta on the note. 200000 is 3 *
    // 65535 + 3395.
    const Case cases[] = {
        {65535, {"midiseq:", "(65535) 144 60 100"}},
        {65536, {"midiseq:", "(65535)-> ", "(1) 144 60 100"}},
        {131070, {"midiseq:", "(65535)-> ", "(65535) 144 60 100"}},
        {200000, {"midiseq:", "(65535)-> ", "(65535)-> ", "(65535)-> ", "(3395) 144 60 100"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.silence);
        Box s("seq");
        s.send("record");
        jump_ms(c.silence);
        send_bytes(s, {144, 60, 100});
        s.send("stop");
        EXPECT_EQ(printed(s), c.printed);
    }
    // Played back, the fillers only carry the time.
    Box s("seq");
    fill(s, {ev(65535, 254), ev(65535, 254), ev(65535, 254), ev(3395, 144, 60, 100)});
    s.send("bang");
    // One millisecond short of the sum of the four deltas, to show that no filler sends a byte or
    // ends playback early.
    jump_ms(200000 - 1);
    EXPECT_TRUE(s.take().empty());
    jump_ms(1);
    EXPECT_EQ(s.take(), (Log{"0: int 144", "0: int 60", "0: int 100", "1: bang"}));
}

TEST_F(Seq, AnEmptySequenceDoesNotStart)
{
    Box s("seq");
    s.send("start").send("bang");
    // Not even the closing bang comes out of the right outlet.
    EXPECT_TRUE(play_for(s, 10).empty());
}

TEST_F(Seq, PlaysAtTheRateGivenAndZeroDeltasLeaveTogether)
{
    struct Case {
        const char *start;
        Log out;
    };
    // Each line starts with the time in ms. 2048 halves the deltas, so 10 and 100 become 5 and 50
    // and the last event falls at 55; 512 doubles them to 20 and 200, ending at 220. The end bang
    // comes in the same millisecond as the last event.
    const Case cases[] = {
        {"start",
         {"10: 0: int 192", "10: 0: int 1", "10: 0: int 192", "10: 0: int 2", "110: 0: int 192",
          "110: 0: int 3", "110: 1: bang"}},
        {"start 2048",
         {"5: 0: int 192", "5: 0: int 1", "5: 0: int 192", "5: 0: int 2", "55: 0: int 192",
          "55: 0: int 3", "55: 1: bang"}},
        {"start 512",
         {"20: 0: int 192", "20: 0: int 1", "20: 0: int 192", "20: 0: int 2", "220: 0: int 192",
          "220: 0: int 3", "220: 1: bang"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.start);
        Box s("seq");
        fill(s, {ev(10, 192, 1), ev(0, 192, 2), ev(100, 192, 3)});
        s.send(c.start);
        EXPECT_EQ(play_for(s, 300), c.out);
    }
}

TEST_F(Seq, PlaysEachKindOfStatusWithItsLength)
{
    Box s("seq");
    // The surplus bytes show that the status alone decides the length: 144 and 0xF2 send two data
    // bytes, 200 and 0xF3 one, 0xF8 none, and 254 sends nothing, not even itself.
    fill(s, {ev(0, 144, 60, 100, 7), ev(0, 200, 9, 9), ev(0, 0xF2, 1, 2), ev(0, 0xF3, 4, 5),
             ev(0, 0xF8, 6, 7), ev(0, 254, 1, 2)});
    s.send("bang");
    EXPECT_EQ(play_for(s, 1),
              (Log{"1: 0: int 144", "1: 0: int 60", "1: 0: int 100", "1: 0: int 200", "1: 0: int 9",
                   "1: 0: int 242", "1: 0: int 1", "1: 0: int 2", "1: 0: int 243", "1: 0: int 4",
                   "1: 0: int 248", "1: 1: bang"}));
}

TEST_F(Seq, SystemExclusiveIsStoredInRunsOfFourBytesAndPlayedToIts247)
{
    Box s("seq");
    s.send("record");
    // Ten bytes from 240 to 247 fill two events of four and leave two bytes for a third.
    send_bytes(s, {240, 1, 2, 3, 4, 5, 6, 7, 8, 247, 62});
    s.send("stop");
    // The data byte after the run has no status of its own: ignored.
    EXPECT_EQ(printed(s), (Texts{"midiseq:", "(0) 240 1 2 3 ", "(0)-> 4 5 6 7 ", "(0)-> 8 247 "}));
    s.send("bang");
    // The expected bytes run on without a break, because the borders between stored events must
    // not show in the output.
    Log out;
    for (int v : {240, 1, 2, 3, 4, 5, 6, 7, 8, 247})
        out.push_back("1: 0: int " + std::to_string(v));
    out.push_back("1: 1: bang");
    EXPECT_EQ(play_for(s, 1), out);
}

TEST_F(Seq, AStatusInsideSystemExclusiveEndsTheRun)
{
    Box s("seq");
    s.send("record");
    send_bytes(s, {240, 1, 2, 144, 60, 100});
    EXPECT_EQ(tyxtest::row_texts(tyxtest::POST), (Texts{"unterminated sysex"}));
    // A 247 is added to the three bytes of the open run, and the 144 that broke it then starts an
    // ordinary event.
    EXPECT_EQ(events_of(s), (Log{"0: 240 1 2 247", "0: 144 60 100 0"}));
    // Stopped inside a run, the recording closes it.
    send_bytes(s, {240, 9});
    s.send("stop");
    EXPECT_EQ(tyxtest::row_texts(tyxtest::POST), (Texts{"incomplete sysex"}));
    EXPECT_EQ(events_of(s).back(), "0: 240 9 247 0");
}

TEST_F(Seq, StopInsideAPlayingRunSends247)
{
    Box s("seq");
    // The run is spread over three events 100 ms apart, so that stop arrives after the first four
    // bytes and before its 247.
    fill(s, {ev(0, 240, 1, 2, 3), ev(100, 4, 5, 6, 7), ev(100, 8, 247)});
    s.send("bang");
    EXPECT_EQ(play_for(s, 1).size(), 4u);
    console_takerows();
    s.send("stop");
    EXPECT_EQ(tyxtest::row_texts(tyxtest::POST), (Texts{"incomplete sysex"}));
    EXPECT_EQ(s.take(), (Log{"0: int 247"}));
    // 300 ms reaches beyond both remaining events, due at 100 and 200 ms, so silence shows that
    // playback really ended.
    EXPECT_TRUE(play_for(s, 300).empty());
}

// Ticks every `every` ms (alternating two lengths to keep the average), the
// times of the note-on statuses that come out.
std::vector<int> ticked_times(Box &s, std::initializer_list<int> every, int ms)
{
    std::vector<int> times;
    int t = 0, next = 0;
    auto it = every.begin();
    while (t < ms) {
        // The first tick is sent at time 0, before any time runs. With 21, 21, 20 the following
        // ones fall at 21, 42 and 62, and then the lengths start over.
        if (t == next) {
            s.send("tick");
            next += *it;
            if (++it == every.end())
                it = every.begin();
        }
        run_ms(1);
        ++t;
        // Counts status bytes only, so each note adds one time. As t has already been raised, a
        // note in the first millisecond is noted as 1.
        for (const std::string &o : s.take())
            if (o == "0: int 144")
                times.push_back(t);
    }
    return times;
}

TEST_F(Seq, ExternalTicksSetTheSpeed)
{
    struct Case {
        std::initializer_list<int> every;
        int spacing; // ms between the notes
        int tick;    // the first tick only marks time: the first note comes a tick late
    };
    // Ticks averaging 62/3, about 20.7 ms, play the 500 ms deltas at nearly their own length. At
    // 31/3, about 10.3 ms, they come twice as fast and the spacing halves to 250.
    const Case cases[] = {{{21, 21, 20}, 500, 21}, {{10, 11, 10}, 250, 10}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.spacing);
        Box s("seq");
        fill(s, {ev(0, 144, 60, 1), ev(500, 144, 61, 1), ev(500, 144, 62, 1)});
        s.send("start -1");
        EXPECT_TRUE(play_for(s, 100).empty()); // nothing until ticks come
        std::vector<int> times = ticked_times(s, c.every, 1300);
        ASSERT_EQ(times.size(), 3u);
        // The late first note shortens only the first gap, to about 479 or 240 ms. The tolerance
        // is a twentieth of the spacing in whole numbers, 25 or 12, since notes can fall only on
        // ticks.
        EXPECT_NEAR(times[1] - times[0], c.spacing - c.tick, c.spacing / 20);
        EXPECT_NEAR(times[2] - times[1], c.spacing, c.spacing / 20);
    }
}

TEST_F(Seq, DelaySetsTheFirstDeltaWithinSixteenBits)
{
    Box s("seq");
    s.send("delay 5");
    EXPECT_EQ(tyxtest::row_texts(tyxtest::WARNING), (Texts{"empty"}));
    fill(s, {ev(10, 144, 60, 1), ev(20, 144, 61, 1)});
    struct Case {
        const char *message;
        int first;
        bool refused;
    };
    // The rows share one box and depend on their order: the refused 65536 must leave the 65535 set
    // by the row before. A negative delay becomes 0 without an error.
    const Case cases[] = {
        {"delay 65535", 65535, false},
        {"delay 65536", 65535, true},
        {"delay -5", 0, false},
        {"delay 7", 7, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        s.send(c.message);
        EXPECT_EQ(tyxtest::row_texts(tyxtest::ERROR),
                  c.refused ? Texts{"delay limited to 65535"} : Texts{});
        EXPECT_EQ(events_of(s)[0], std::to_string(c.first) + ": 144 60 1 0");
    }
}

TEST_F(Seq, HookMultipliesEveryDeltaSplittingWhatPasses65535)
{
    struct Case {
        const char *message;
        Log events;
    };
    // 30000 * 3 is 90000, stored as 65535 + 24465, so the sequence grows by one event. A negative
    // factor brings the deltas down to 0, not below.
    const Case cases[] = {
        {"hook 2.", {"20: 144 60 1 0", "60000: 254 0 0 0", "0: 144 61 1 0"}},
        {"hook 0.5", {"5: 144 60 1 0", "15000: 254 0 0 0", "0: 144 61 1 0"}},
        {"hook 3.", {"30: 144 60 1 0", "65535: 254 0 0 0", "24465: 254 0 0 0", "0: 144 61 1 0"}},
        {"hook -1.", {"0: 144 60 1 0", "0: 254 0 0 0", "0: 144 61 1 0"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        // A new box for each row, because hook changes the stored deltas and a second factor would
        // multiply the first one's result.
        Box s("seq");
        fill(s, {ev(10, 144, 60, 1), ev(30000, 254), ev(0, 144, 61, 1)});
        s.send(c.message);
        EXPECT_EQ(events_of(s), c.events);
    }
}

TEST_F(Seq, HookWhilePlayingKeepsThePlaceInTheSequence)
{
    Box s("seq");
    // The 50000 is chosen so that doubling it passes 65535, the kind of delta that hook splits.
    // The place in the sequence must therefore hold even though events may be added while the
    // middle one is waited for.
    fill(s, {ev(0, 144, 60, 1), ev(50000, 144, 61, 1), ev(10, 144, 62, 1)});
    s.send("bang");
    EXPECT_EQ(play_for(s, 1).size(), 3u);
    s.send("hook 2.");
    // The event due next stays due when it was (50000 ms from the start, one
    // of which has run); the deltas after it double.
    jump_ms(49999);
    EXPECT_EQ(s.take(), (Log{"0: int 144", "0: int 61", "0: int 1"}));
    // The last delta is now 20 instead of 10: 19 ms stay silent, and the next one brings three
    // bytes and the end bang, four outputs in all.
    jump_ms(19);
    EXPECT_TRUE(s.take().empty());
    jump_ms(1);
    EXPECT_EQ(s.take().size(), 4u);
}

TEST_F(Seq, PrintShowsTheFirstSixteenEvents)
{
    Box s("seq");
    EXPECT_EQ(printed(s), (Texts{"no sequence"}));
    std::vector<boxtest::msevent> events;
    for (int i = 0; i < 20; ++i)
        events.push_back(ev(i, 144, 60 + i, 64));
    fill(s, events);
    Texts rows = printed(s);
    // One heading, sixteen events and the closing dots. With the heading at row 0, row 16 holds
    // the sixteenth event, whose delta is 15.
    ASSERT_EQ(rows.size(), 18u);
    EXPECT_EQ(rows[0], "midiseq:");
    EXPECT_EQ(rows[16], "(15) 144 75 64");
    EXPECT_EQ(rows[17], "...");
}

TEST_F(Seq, AppendRecordsAfterTheLastEvent)
{
    Box s("seq");
    std::vector<boxtest::msevent> events;
    for (int i = 0; i < 16; ++i)
        events.push_back(ev(1, 144, i, 1));
    fill(s, events);
    s.send("append");
    run_ms(30);
    send_bytes(s, {128, 5, 0});
    s.send("stop");
    Log got = events_of(s);
    ASSERT_EQ(got.size(), 17u);
    EXPECT_EQ(got[15], "1: 144 15 1 0");
    // The new delta is the 30 ms since append was sent, and the old last event at index 15 stays
    // as it was.
    EXPECT_EQ(got[16], "30: 128 5 0 0");
}

// A receiver of the seq's bytes that answers the first one with a message
// to the seq, or frees it.
struct Answerer {
    object ob;
    // Borrowed from the running test, which must outlive the playback that calls back through it.
    Box *box;
    symbol *answer;
    int seen;
};

void answerer_int(Answerer *a, t_atom_long)
{
    // Only the first byte is answered. Without this, a "bang" would restart the sequence at each
    // byte it causes and never come to an end.
    if (a->seen++)
        return;
    if (a->answer == gensym("free")) {
        // Frees the seq while it is still inside its own outlet call. The wrapper must then forget
        // the pointer, or it would go on using a box that is gone.
        freeobject(a->box->get());
        a->box->forget();
    } else {
        typedmess(static_cast<object *>(a->box->get()), a->answer, 0, nullptr);
    }
}

mclass *answerer_class()
{
    static tyxtest::PerStart<mclass *> made;
    return made.get([] {
        mclass *k = class_new("seqtest_answerer", nullptr, nullptr, sizeof(Answerer), nullptr, 0);
        class_addmethod(k, TYX_METHOD(answerer_int), "int", A_LONG, 0);
        return k;
    });
}

TEST_F(Seq, WhatPlaybackSendsMayStopRestartRefillOrFreeTheSequence)
{
    struct Case {
        const char *answer;
        size_t bytes; // what the probe sees: the first byte at least
    };
    // These are lower limits, not exact counts. For "free" the limit of 0 holds whatever happens,
    // so that row tests only that playback and the later time run get through.
    const Case cases[] = {{"stop", 1}, {"record", 1}, {"bang", 4}, {"append", 1}, {"free", 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        Box s("seq");
        fill(s, {ev(0, 144, 60, 1), ev(0, 144, 61, 1), ev(5, 144, 62, 1)});
        // The class has no constructor, so the fields are filled by hand, and this must be done
        // before the object is joined to the outlet and can receive a byte.
        auto *a = static_cast<Answerer *>(object_alloc(answerer_class()));
        a->box = &s;
        a->answer = gensym(c.answer);
        a->seen = 0;
        outlet_add(outlet_nth(s.get(), 0), a);
        s.send("bang");
        run_ms(1);
        Log first = s.take();
        EXPECT_GE(first.size(), c.bytes);
        if (c.bytes) {
            EXPECT_EQ(first[0], "0: int 144");
        }
        // Runs past the event at 5 ms, so that a clock left over from before the answer would get
        // its chance to fire while the receiver is still there.
        run_ms(20);
        freeobject(a);
    }
}

TEST_F(Seq, Assistance)
{
    Box s("seq");
    // The leading space belongs to the text and is compared with it.
    EXPECT_EQ(s.assist(1, 0), " MIDI Data In, Many Other Messages");
    EXPECT_EQ(s.assist(2, 0), " MIDI Data Out When Playing");
    EXPECT_EQ(s.assist(2, 1), " bang When Sequence Done");
}

} // namespace
