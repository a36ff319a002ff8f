// follow: a played pitch matched against the score notes ahead, skipped
// notes waiting a window of score time to be played late, the octave flag,
// stepping with "next", recording, and the score played through the pitch
// parser.
#include "seq_fixture.h"
#include "support/scratchdir.h"

namespace {

using boxtest::Box;
using boxtest::ev;
using boxtest::events_of;
using boxtest::fill;
using boxtest::Log;
using boxtest::play_for;
using Texts = std::vector<std::string>;

class Follow : public boxtest::BoxesTest {};

// A score of note-ons `gap` ms apart, each followed at once by its note-off
// (which is no score note).
void score(Box &f, std::initializer_list<int> pitches, int gap)
{
    std::vector<boxtest::msevent> events;
    bool first = true;
    for (int p : pitches) {
        events.push_back(ev(first ? 0 : gap, 144, p, 64));
        events.push_back(ev(0, 144, p, 0));
        first = false;
    }
    fill(f, events);
}

struct Step {
    const char *send;
    Log out;
};

void run_steps(Box &f, std::initializer_list<Step> steps)
{
    for (const Step &s : steps) {
        SCOPED_TRACE(s.send);
        f.send(s.send);
        EXPECT_EQ(f.take(), s.out);
    }
}

TEST_F(Follow, TheExampleScoreFollowsSkippedAndLateNotes)
{
    Box f("follow");
    score(f, {60, 62, 64, 65, 67}, 100);
    run_steps(f, {
                     {"follow 0", {"0: int 0"}},
                     {"60", {"0: int 1"}},
                     // 62 is passed over and waits.
                     {"64", {"0: int 2", "0: int 3"}},
                     // The late 62 is absorbed.
                     {"62", {}},
                     // A pitch nowhere ahead changes nothing.
                     {"70", {}},
                     {"65", {"0: int 4"}},
                 });
}

TEST_F(Follow, ASkippedNoteExpiresAfterTheWindow)
{
    Box f("follow");
    score(f, {60, 62, 64, 65, 67}, 200);
    // 62 at 200 is 200 ms before the match at 400: not within 150, so it is
    // searched for ahead, where it is not.
    run_steps(f, {{"follow 0", {"0: int 0"}},
                  {"60", {"0: int 1"}},
                  {"64", {"0: int 2", "0: int 3"}},
                  {"62", {}},
                  {"65", {"0: int 4"}}});
}

TEST_F(Follow, WithSkipZeroANoteTooFarAheadIsNotMatched)
{
    Box f("follow 0 150");
    // The file argument is not a symbol.
    EXPECT_EQ(tyxtest::row_texts(tyxtest::ERROR), (Texts{"bad filename"}));
    Box g("follow none.txt 0 150");
    EXPECT_EQ(tyxtest::row_texts(tyxtest::ERROR), (Texts{"couldn't read none.txt"}));
    score(g, {60, 61, 62, 63}, 100);
    // 63 lies 200 ms after 61, the first note passed over: beyond the window.
    run_steps(g, {{"follow 0", {"0: int 0"}},
                  {"60", {"0: int 1"}},
                  {"63", {}},
                  // 62 lies 100 ms after 61: within it.
                  {"62", {"0: int 2", "0: int 3"}}});
}

TEST_F(Follow, CreationArgumentsOfTheWrongKindArePostedAndTheBoxIsMade)
{
    // A score file found but not read is no score either.
    ScratchDir dir;
    const std::string bad = dir.write("bad.txt", "0 144;");
    Box unread(("follow " + bad).c_str());
    ASSERT_TRUE(unread);
    EXPECT_EQ(tyxtest::row_texts(tyxtest::ERROR),
              (Texts{"bad MIDI file (truncated)", "couldn't read " + bad}));

    Box f("follow -o none.txt x y");
    ASSERT_TRUE(f);
    EXPECT_EQ(tyxtest::row_texts(tyxtest::ERROR),
              (Texts{"couldn't read none.txt", "third arg needs an integer",
                     "fourth arg needs an integer"}));
}

TEST_F(Follow, TheOctaveFlagMatchesAnOctaveAwayEitherWay)
{
    for (const char *played : {"72", "48"}) {
        SCOPED_TRACE(played);
        Box f("follow -o");
        score(f, {60, 62}, 100);
        run_steps(f, {{"follow 0", {"0: int 0"}}, {played, {"0: int 1"}}});
        Box plain("follow");
        score(plain, {60, 62}, 100);
        run_steps(plain, {{"follow 0", {"0: int 0"}}, {played, {}}});
    }
}

TEST_F(Follow, NextStepsThroughTheScoreSendingItsPitches)
{
    Box f("follow");
    score(f, {60, 62}, 100);
    run_steps(f, {{"next", {}}});
    EXPECT_EQ(tyxtest::row_texts(tyxtest::ERROR), (Texts{"next: need to turn on follow"}));
    run_steps(f, {{"follow 0", {"0: int 0"}},
                  {"next", {"1: int 60", "0: int 1"}},
                  {"next", {"1: int 62", "0: int 2"}},
                  {"next", {"0: int 2"}}});
    EXPECT_EQ(tyxtest::row_texts(tyxtest::POST), (Texts{"end of score"}));
    // Following past the end posts that the score has ended, once.
    run_steps(f, {{"follow 5", {"0: int 2"}}});
    EXPECT_EQ(tyxtest::row_texts(tyxtest::POST), (Texts{"still end of score"}));
}

TEST_F(Follow, RecordingStoresNoteOnsOfThePitchesPlayed)
{
    Box f("follow");
    f.send("record").send("60");
    boxtest::run_ms(120);
    f.send("62.7").send("stop");
    EXPECT_EQ(events_of(f), (Log{"0: 144 60 60 0", "120: 144 62 60 0"}));
}

TEST_F(Follow, PlayingTheScoreSendsThePitchesOfItsNoteOns)
{
    Box f("follow");
    score(f, {60, 62}, 100);
    f.send("follow 0");
    f.take();
    f.send("start");
    EXPECT_EQ(play_for(f, 150),
              (Log{"1: 1: int 60", "1: 1: int 60", "100: 1: int 62", "100: 1: int 62"}));
    // Playing ended following: a pitch is no longer matched.
    run_steps(f, {{"62", {}}});
}

TEST_F(Follow, Assistance)
{
    Box f("follow");
    EXPECT_EQ(f.assist(1, 0), " MIDI Pitch Input, Many Other Messages");
    EXPECT_EQ(f.assist(2, 0), " Number of Note In Score");
    EXPECT_EQ(f.assist(2, 1), " MIDI Pitch Output");
}

} // namespace
