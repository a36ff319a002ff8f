// seq's files: Standard MIDI Files written and read back within a
// millisecond, files read that are refused (with the sequence kept), tempo
// and running status, headerless track files, the text form, and the file
// names a box takes.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "files/dialogs/dialogs_internal.h"
#include "seq_fixture.h"
#include "support/scratchdir.h"
#include "tyx/fileformat.h"
#include "tyx/path.h"

namespace {

using boxtest::Box;
using boxtest::ev;
using boxtest::events_of;
using boxtest::fill;
using boxtest::Log;
using boxtest::seq_of;
using Bytes = std::vector<uint8_t>;
using Texts = std::vector<std::string>;

class SeqFiles : public boxtest::BoxesTest {
protected:
    ScratchDir dir;

    void send_name(Box &b, const char *selector, const std::string &name)
    {
        std::vector<atom> av(1);
        atom_setsym(&av[0], gensym(name.c_str()));
        outlet_anything(b.feeder(0), gensym(selector), 1, av.data());
    }
    std::string write_file(const std::string &name, const Bytes &bytes)
    {
        return dir.write(name, std::string(bytes.begin(), bytes.end()));
    }
    static Bytes file_bytes(const std::string &path)
    {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
};

// A format 0 (or other) file of one track with the given division.
Bytes smf(const Bytes &track, unsigned division = 96, unsigned format = 0)
{
    Bytes b = {'M',
               'T',
               'h',
               'd',
               0,
               0,
               0,
               6,
               0,
               uint8_t(format),
               0,
               1,
               uint8_t(division >> 8),
               uint8_t(division),
               'M',
               'T',
               'r',
               'k',
               0,
               0,
               0,
               uint8_t(track.size())};
    b.insert(b.end(), track.begin(), track.end());
    return b;
}

// The times from the start of every event that is not a filler, with bytes.
std::vector<std::pair<long, std::string>> timeline(Box &b)
{
    std::vector<std::pair<long, std::string>> out;
    long t = 0;
    for (const boxtest::msevent &e : tyx::seq::store_events(seq_of(b))) {
        t += e.delta;
        if (e.b[0] != tyx::seq::kFiller)
            out.push_back({t, boxtest::cat(int(e.b[0]), " ", int(e.b[1]), " ", int(e.b[2]), " ",
                                           int(e.b[3]))});
    }
    return out;
}

TEST_F(SeqFiles, AWrittenFileReadsBackWithinAMillisecond)
{
    Box s("seq");
    std::vector<boxtest::msevent> events = {
        ev(0, 144, 60, 100),   ev(1, 128, 60, 0),      ev(7, 192, 5),
        ev(333, 176, 7, 99),   ev(1000, 240, 1, 2, 3), ev(0, 4, 5, 6, 7),
        ev(0, 8, 247),         ev(65535, 254),         ev(65535, 254),
        ev(68930, 224, 0, 64), ev(59999, 144, 61, 1),  ev(60001, 144, 62, 1)};
    for (int i = 0; i < 40; ++i)
        events.push_back(ev(13 + i * 7, 144, 40 + i, 1));
    fill(s, events);
    const std::string path = dir / "round.mid";
    send_name(s, "write", path);
    EXPECT_EQ(tyxtest::row_texts(tyxtest::POST), (Texts{"writing: round.mid"}));

    Box back("seq");
    send_name(back, "read", path);
    EXPECT_EQ(tyxtest::row_texts(tyxtest::POST), (Texts{"reading: round.mid"}));
    auto want = timeline(s), got = timeline(back);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].second, want[i].second);
        EXPECT_NEAR(got[i].first, want[i].first, 1);
    }
    // The layout: header, 960 ticks a quarter, no tempo, end of track, the
    // track's length written last.
    Bytes bytes = file_bytes(path);
    ASSERT_GT(bytes.size(), 25u);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 14),
              (Bytes{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 960 >> 8, 960 & 0xFF}));
    EXPECT_EQ(Bytes(bytes.end() - 3, bytes.end()), (Bytes{0xFF, 0x2F, 0x00}));
    const size_t length =
        size_t(bytes[18]) << 24 | size_t(bytes[19]) << 16 | size_t(bytes[20]) << 8 | bytes[21];
    EXPECT_EQ(length, bytes.size() - 22);
}

TEST_F(SeqFiles, SystemExclusiveRunsAreWrittenOnePacketAnEvent)
{
    Box s("seq");
    fill(s, {ev(0, 240, 1, 2, 3), ev(0, 4, 5, 6, 7), ev(0, 8, 247)});
    const std::string path = dir / "sysex.mid";
    send_name(s, "write", path);
    Bytes bytes = file_bytes(path);
    EXPECT_EQ(
        Bytes(bytes.begin() + 22, bytes.end()),
        (Bytes{0, 240, 3, 1, 2, 3, 0, 247, 4, 4, 5, 6, 7, 0, 247, 2, 8, 247, 0, 0xFF, 0x2F, 0}));
}

TEST_F(SeqFiles, StatusesATrackCannotHoldAreLeftOutWithTheirTimeKept)
{
    // A timing clock byte written as a message would read back as a meta
    // event swallowing the events after it.
    Box s("seq");
    fill(s, {ev(100, 144, 60, 1), ev(50, 0xF8), ev(50, 0xFE, 0, 0), ev(100, 144, 61, 1)});
    const std::string path = dir / "clock.mid";
    send_name(s, "write", path);
    Box back("seq");
    send_name(back, "read", path);
    auto got = timeline(back);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].second, "144 61 1 0");
    EXPECT_NEAR(got[1].first, 300, 1);
}

TEST_F(SeqFiles, TempoAndRunningStatusAreRead)
{
    struct Case {
        const char *what;
        Bytes track;
        Log events;
    };
    const Case cases[] = {
        // 96 ticks at 120 beats a minute: half a second.
        {"default tempo",
         {0, 0x90, 60, 100, 96, 62, 90, 0, 0xFF, 0x2F, 0},
         {"0: 144 60 100 0", "500: 144 62 90 0", "0: 254 0 0 0"}},
        // A quarter of a second: 60 beats a minute, 96 ticks a second.
        {"tempo 60",
         {0, 0xFF, 0x51, 3, 0x0F, 0x42, 0x40, 96, 0x90, 60, 100},
         {"0: 254 0 0 0", "1000: 144 60 100 0"}},
        // A tempo of 0, or one too short to read, is passed over.
        {"tempo 0", {0, 0xFF, 0x51, 3, 0, 0, 0, 96, 0xC0, 5}, {"0: 254 0 0 0", "500: 192 5 0 0"}},
        {"short tempo",
         {0, 0xFF, 0x51, 2, 0x0F, 0x42, 96, 0xC0, 5},
         {"0: 254 0 0 0", "500: 192 5 0 0"}},
        // A file that ends between events without its end of track.
        {"no end", {0, 0x90, 60, 100}, {"0: 144 60 100 0"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Box s("seq");
        send_name(s, "read", write_file("t.mid", smf(c.track)));
        EXPECT_EQ(tyxtest::row_texts(tyxtest::ERROR), Texts{});
        EXPECT_EQ(events_of(s), c.events);
    }
}

TEST_F(SeqFiles, AFileThatLiesOrIsCutShortLeavesTheSequenceAsItWas)
{
    struct Case {
        const char *what;
        Bytes file;
        int kind;
        const char *text;
    };
    const Case cases[] = {
        {"not a header",
         {'M', 'T', 'h', 'x', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96},
         tyxtest::POST,
         "f.mid: bad midi file"},
        {"short header", {'M', 'T', 'h', 'd', 0, 0}, tyxtest::ERROR, "f.mid: bad midi file"},
        {"header length",
         {'M', 'T', 'h', 'd', 0, 0, 0, 7, 0, 0, 0, 1, 0, 96, 0, 0, 0, 0, 0, 0, 0, 0},
         tyxtest::ERROR,
         "f.mid: bad midi file"},
        {"format 1", smf({0, 0x90, 60, 100}, 96, 1), tyxtest::ERROR,
         "f.mid: sorry, I take single-track files only"},
        {"cut in a message", smf({0, 0x90, 60}), tyxtest::ERROR, "f.mid: bad midi file"},
        {"cut in a delta", smf({0, 0x90, 60, 1, 0x81}), tyxtest::ERROR, "f.mid: bad midi file"},
        {"data before a status", smf({0, 60, 100}), tyxtest::ERROR, "f.mid: bad midi file"},
        {"sysex past the end", smf({0, 0xF0, 20, 1, 2}), tyxtest::ERROR, "f.mid: bad midi file"},
        {"status in sysex", smf({0, 0xF0, 3, 1, 0x90, 0xF7}), tyxtest::ERROR,
         "f.mid: bad midi file"},
        {"meta past the end", smf({0, 0xFF, 0x01, 9, 'a'}), tyxtest::ERROR, "f.mid: bad midi file"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Box s("seq");
        fill(s, {ev(5, 144, 1, 2)});
        console_takerows();
        send_name(s, "read", write_file("f.mid", c.file));
        bool found = false;
        for (const ConsoleRow &r : console_takerows())
            found = found || (r.kind == c.kind && r.text == c.text);
        EXPECT_TRUE(found);
        EXPECT_EQ(events_of(s), (Log{"5: 144 1 2 0"}));
    }
}

// A variable-length number may take any number of bytes: leading groups of
// no value are read through, and a value past 28 bits is held at the
// largest four bytes give (its time kept in fillers).
TEST_F(SeqFiles, AVariableLengthNumberOfAnyLengthIsRead)
{
    Box s("seq");
    send_name(s, "read", write_file("f.mid", smf({0x80, 0x80, 0x80, 0x80, 0x60, 0x90, 60, 1})));
    EXPECT_EQ(events_of(s), (Log{"500: 144 60 1 0"})) << "96 ticks at 192 a second";
    send_name(s, "read",
              write_file("f.mid", smf({0x81, 0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 60, 1})));
    std::vector<std::pair<long, std::string>> t = timeline(s);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].first, long(0x0FFFFFFFLL * 1000 / 192)) << "the largest 28-bit delta";
}

// A system-exclusive message a file continues in a packet of its own is
// played, written and printed with only the bytes it holds: the slot its
// first packet left in an event of four is no byte of it.
TEST_F(SeqFiles, AContinuedSystemExclusiveMessageKeepsOnlyItsBytes)
{
    Box s("seq");
    send_name(s, "read",
              write_file("f.mid", smf({0, 0xF0, 2, 1, 2, 0, 0xF7, 2, 3, 0xF7, 0, 0xFF, 0x2F, 0})));
    const std::string path = dir / "again.mid";
    send_name(s, "write", path);
    Bytes bytes = file_bytes(path);
    EXPECT_EQ(Bytes(bytes.begin() + 22, bytes.end()),
              (Bytes{0, 240, 2, 1, 2, 0, 247, 2, 3, 247, 0, 0xFF, 0x2F, 0}));
    console_takerows();
    outlet_anything(s.feeder(0), gensym("print"), 0, nullptr);
    std::vector<std::string> printed;
    for (const ConsoleRow &r : console_takerows())
        printed.push_back(r.text);
    EXPECT_EQ(printed, (Texts{"midiseq:", "(0) 240 1 2 ", "(0)-> 3 247 ", "(0)-> "}));
}

TEST_F(SeqFiles, AHeaderlessTrackFileIsReadAt96TicksAQuarter)
{
    Box s("seq");
    const Bytes track = {0, 0x90, 60, 100, 96, 0x80, 60, 0, 0x83, 0x00, 0x90, 61, 1};
    ASSERT_EQ(tyx::seq::smf_read(seq_of(s), track.data(), track.size(), true, "n8n9"), 0);
    EXPECT_EQ(events_of(s), (Log{"0: 144 60 100 0", "500: 128 60 0 0", "2000: 144 61 1 0"}));
}

TEST_F(SeqFiles, TheTextFormReadsItsExampleAndRoundTrips)
{
    Box s("seq");
    send_name(s, "read", dir.write("two.txt", "0 144 60 100;\n500 128 60 0;\n"));
    EXPECT_EQ(events_of(s), (Log{"0: 144 60 100 0", "500: 128 60 0 0"}));

    fill(s, {ev(10, 144, 60, 100), ev(0, 192, 5), ev(65535, 254), ev(4465, 240, 1, 2, 3),
             ev(0, 4, 5, 6, 7), ev(0, 247), ev(3, 0xF8)});
    t_binbuf *b = binbuf_new();
    tyx::seq::text_write(seq_of(s), b);
    Box back("seq");
    EXPECT_EQ(tyx::seq::text_read(seq_of(back), b, "mem"), 0);
    freeobject(b);
    EXPECT_EQ(events_of(back), events_of(s));
}

TEST_F(SeqFiles, TheSaveDialogWritesTheTextForm)
{
    static std::string s_folder;
    s_folder = dir.path();
    using namespace tyx::files;
    auto previous = dialog_setpresenter([](dialog_request &r, dialog_answer &a) {
        for (int i = 0; r.client && i < r.client->nkinds; ++i)
            if (r.client->kinds[i].type == TYX_FOURCC('T', 'E', 'X', 'T'))
                r.client->chosen = i;
        a.posix = s_folder;
        a.name = "saved.txt";
        return true;
    });
    Box s("seq");
    fill(s, {ev(10, 144, 60, 100), ev(20, 128, 60, 0)});
    s.send("write");
    dialog_setpresenter(previous);
    Bytes text = file_bytes(dir / "saved.txt");
    std::string t(text.begin(), text.end());
    EXPECT_NE(t.find("10 144 60 100;"), std::string::npos) << t;
    EXPECT_NE(t.find("30 128 60 0;"), std::string::npos) << t;
}

TEST_F(SeqFiles, AMalformedTextIsRefusedWithTheSequenceKept)
{
    const char *const texts[] = {
        "0 144 60;",                 // a semicolon in the wrong place
        "0 144 60 100 5;",           // no semicolon after the event
        "0 254 1 2;",                // a filler's status
        "0 240 1 2 3; 5 144 1 2 3;", // a status inside a run
        "0 240 1;",                  // a run cut short
        "x 144 60 100;",             // not a time
        "0 300 1 2;",                // not a byte
        "0 144 60.5 100;",           // not an integer
    };
    for (const char *text : texts) {
        SCOPED_TRACE(text);
        Box s("seq");
        fill(s, {ev(5, 144, 1, 2)});
        console_takerows();
        send_name(s, "read", dir.write("bad.txt", text));
        EXPECT_TRUE(
            tyxtest::has_row(console_takerows(), tyxtest::ERROR, "bad MIDI file (truncated)"));
        EXPECT_EQ(events_of(s), (Log{"5: 144 1 2 0"}));
    }
    // The text may end after a time without a first value: read quietly.
    Box s("seq");
    send_name(s, "read", dir.write("end.txt", "0 144 60 100; 20"));
    EXPECT_EQ(tyxtest::row_texts(tyxtest::ERROR), Texts{});
    EXPECT_EQ(events_of(s), (Log{"0: 144 60 100 0"}));
}

TEST_F(SeqFiles, AFileNameIsABareNameOrAnAbsolutePath)
{
    int16_t folder = 0;
    char name[TYX_PATH_CHARS];
    ASSERT_EQ(path_frompotentialpathname((dir.path() + "/x").c_str(), &folder, name), 0);
    path_setdefault(folder, 0);
    dir.mkdir("sub");
    Box s("seq");
    fill(s, {ev(0, 144, 60, 100)});
    for (const char *bad : {"../up.mid", "sub/in.mid", "/tmp/../etc/x.mid", "..", "sub/.."}) {
        SCOPED_TRACE(bad);
        send_name(s, "write", bad);
        EXPECT_EQ(tyxtest::row_texts(tyxtest::ERROR),
                  (Texts{std::string(bad) + ": a file name or an absolute path is needed"}));
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "sub/in.mid"));
    EXPECT_FALSE(
        std::filesystem::exists(std::filesystem::path(dir.path()).parent_path() / "up.mid"));
    send_name(s, "write", "bare.mid");
    EXPECT_TRUE(std::filesystem::exists(dir / "bare.mid"));
    // Read back by its bare name, through the search path's default folder.
    // The end of the track comes back as a filler.
    Box back("seq bare.mid");
    EXPECT_EQ(events_of(back), (Log{"0: 144 60 100 0", "0: 254 0 0 0"}));
}

TEST_F(SeqFiles, AFileOfAnotherTypeIsNoSequence)
{
    Box s("seq");
    fill(s, {ev(5, 144, 1, 2)});
    dir.write("patch.tyxpat", "{}");
    send_name(s, "read", dir / "patch.tyxpat");
    EXPECT_EQ(events_of(s), (Log{"5: 144 1 2 0"}));
}

} // namespace
