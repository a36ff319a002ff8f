// The MIDI manager with the loopback driver (and two small drivers of the
// test's own): ports made, set up, deleted and listed by message, the
// preference files written and read back, the input queue at its limit and
// past it, and the MIDI boxes on ports with channel offsets.
#include "boxes/boxes_fixture.h"
#include "boxes/midi/sysmidi_internal.h"
#include "sched/sysmidi.h"
#include "support/console.h"
#include "tyx/clocks.h"
#include "tyx/path.h"
#include "tyx/textprefs.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>


using namespace boxtest;
using tyxtest::Row;

namespace {

// ---- drivers of the test's own

// "fixeddriver": one input port "fixed" and one output port "fixedout" that
// it will not delete (the input) or has no way to delete (the output), and
// no port creation.
struct fixeddriver {
    // The driver record comes first, so a pointer to the whole object is also a pointer to its
    // t_mididriver.
    t_mididriver d;
};
// Counts setup calls on the driver that never declares itself usable; it is expected to stay at 0.
int g_lazy_setups = 0;

// The usable byte set here is what makes the manager keep the driver and go on to its setup.
void fixed_info(fixeddriver *x) { x->d.d_usable = 1; }
void fixed_setup(fixeddriver *x, void *)
{
    // The 1 makes an input port and the 0 below an output port. The 7 is the driver's own number
    // for the port, and it appears again in the line that listinfo prints for "fixed".
    sysmidi_createport(sysmidi_uniqueid(), 7, gensym("fixed"), x, 1, MIDIPORT_ENABLED);
    sysmidi_createport(sysmidi_uniqueid(), 8, gensym("fixedout"), x, 0, MIDIPORT_ENABLED);
}
// Refuses by writing 0 to the answer, which gives the error "cannot be deleted". The class has no
// deleteoutport method at all, so the output port gives a different error, "driver doesn't delete
// ports".
void fixed_refuse(fixeddriver *, t_midiportinfo *, t_atom_long, int16_t *answer) { *answer = 0; }
void fixed_nothing(fixeddriver *) {}
void lazy_info(fixeddriver *) {} // leaves the usable byte at 0
void lazy_setup(fixeddriver *, void *) { ++g_lazy_setups; }

// Declared ahead because the two functions need each other: driver_class registers this
// constructor, and the constructor asks driver_class for the class to allocate.
template <bool Lazy> void *testdriver_new(symbol *, t_atom_long, atom *);

// Looks the class up before making it. SetUp runs this for each test and the constructor for each
// object, so after the first call the registered class is returned and never made twice. The lazy
// and the fixed driver differ only in constructor, info and setup.
mclass *driver_class(const char *name, bool lazy)
{
    mclass *c = class_findbyname(gensym("nobox"), gensym(name));
    if (c)
        return c;
    c = class_new(name, lazy ? TYX_METHOD(testdriver_new<true>) : TYX_METHOD(testdriver_new<false>),
                  nullptr, sizeof(fixeddriver), nullptr, A_GIMME, 0);
    class_addmethod(c, lazy ? TYX_METHOD(lazy_info) : TYX_METHOD(fixed_info), "mididriverinfo",
                    A_CANT, 0);
    class_addmethod(c, lazy ? TYX_METHOD(lazy_setup) : TYX_METHOD(fixed_setup), "setup", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(fixed_nothing), "openports", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(fixed_nothing), "stop", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(fixed_refuse), "deleteinport", A_CANT, 0);
    class_register(gensym("nobox"), c);
    return c;
}

// Lazy is a template parameter so that each class gets a constructor of its own that already knows
// which driver to make; the arguments passed in are ignored.
template <bool Lazy> void *testdriver_new(symbol *, t_atom_long, atom *)
{
    auto *x = static_cast<fixeddriver *>(
        object_alloc(driver_class(Lazy ? "lazydriver" : "fixeddriver", Lazy)));
    // This name is what the manager prints as the port's driver, as in "fixed (fixeddriver)".
    x->d.d_name = gensym(Lazy ? "lazydriver" : "fixeddriver");
    return x;
}

// ---- the fixture

int16_t prefs_folder()
{
    int16_t folder = 0;
    preferences_path(nullptr, 1, &folder);
    return folder;
}

// Called before the manager starts, so that no saved setting is read in, and again after it stops.
// The files may well not exist, so the results are ignored.
void forget_prefs()
{
    for (const char *f : {"midi@loopback.txt", "midi@fixeddriver.txt"})
        path_deletefile(f, prefs_folder());
}

// CTest runs these tests side by side, and each writes and deletes the same
// preference files: each test process keeps them in a settings folder of its
// own, beside the shared one.
struct OwnConfig {
    // Built from the process id: with no XDG_CONFIG_HOME set, process 4321 uses /tmp/midi-4321.
    std::string folder;
    OwnConfig()
    {
        const char *shared = getenv("XDG_CONFIG_HOME");
        folder = std::string(shared ? shared : "/tmp") + "/midi-" + std::to_string(getpid());
        std::filesystem::create_directories(folder);
        // The final 1 overwrites an existing value, so preference paths looked up from here on
        // lead to the private folder. The old value was already copied into the folder name above.
        setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    }
    ~OwnConfig()
    {
        // The overload with an error code does not throw, which matters in a destructor that runs
        // as the process ends.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

const std::string &own_config()
{
    // Built on the first call and destroyed at process exit, so all tests run in one process share
    // one folder.
    static const OwnConfig own;
    return own.folder;
}

class Midi : public BoxesTest {
protected:
    void SetUp() override
    {
        // Has to come first, so that the base set-up already finds the private folder in the
        // environment.
        own_config();
        BoxesTest::SetUp();
        driver_class("fixeddriver", false);
        driver_class("lazydriver", true);
        forget_prefs();
        start();
    }
    void TearDown() override
    {
        // The manager stops before the files are deleted: the preferences test reads its settings
        // back right after this call, so deleting them earlier could leave a file behind for the
        // next test.
        sysmidi_stop();
        forget_prefs();
        console_takerows();
        std::error_code ignored;
        // Empties the folder but keeps the folder itself, since it is created only once per
        // process.
        for (const auto &e : std::filesystem::directory_iterator(own_config(), ignored))
            std::filesystem::remove_all(e.path(), ignored);
    }
    // Kept apart from SetUp so that a test can stop the manager and start it again with its
    // preference files still in place.
    void start()
    {
        // The order matters: "loopback" becomes the first input port and "fixed" the second, and
        // the tests rely on this for indexes, letters and channel offsets.
        const char *names[] = {"loopback", "fixeddriver", "lazydriver"};
        sysmidi_setbuiltins(names, 3);
        sysmidi_init();
    }

    // A message to the manager, written as text.
    static void tell(const char *text)
    {
        // The first atom names the message and the others are its arguments, as in "deleteinport
        // b".
        std::vector<atom> av = parse(text);
        typedmess(sysmidi_getinstance(), av[0].a_w.w_sym, int16_t(av.size() - 1), av.data() + 1);
    }
    static t_midiportinfo *in(const char *name) { return sysmidi_nametoport(gensym(name), 1); }
    // Queues bytes as input of the named port with time 0 and a last argument of 1. Packets queued
    // this way are read at the present time.
    static void inject(const char *port, std::vector<unsigned char> bytes)
    {
        sysmidi_enqbigpacket(in(port), bytes.data(), 0, t_atom_long(bytes.size()), 1);
    }
    // Every queued packet through the dispatcher, as the scheduler's poll
    // hands them on.
    static void pump()
    {
        // Receiving returns 0 for each packet and something else once the queue is empty, which
        // ends the loop. Boxes hear nothing of queued input until this runs.
        t_midiportinfo *p = nullptr;
        unsigned char *data = nullptr;
        double when = 0;
        int32_t len = 0;
        while (sysmidi_rcvpacket(&p, &data, &when, &len) == 0)
            sched_mididispatch(p, data, when, len);
    }
    // Gives the errors and warnings in order and leaves ordinary posts out. Reading takes the rows
    // away, so a second call returns only what was reported since.
    static std::vector<std::string> error_texts()
    {
        std::vector<std::string> out;
        for (const Row &r : tyxtest::rows())
            if (r.kind == tyxtest::ERROR || r.kind == tyxtest::WARNING)
                out.push_back(r.text);
        return out;
    }
};

// ---- the manager

TEST_F(Midi, DriversAreKeptOnlyWhenTheySayTheyAreUsable)
{
    EXPECT_TRUE(sysmidi_usingdriver());
    EXPECT_EQ(g_lazy_setups, 0) << "an unusable driver is freed and sent nothing else";
    // The driver's two ports and the loopback's make two inputs and two outputs, and two inputs of
    // 16 channels each give the 32 below.
    EXPECT_EQ(sysmidi_numinports(), 2); // loopback, fixed
    EXPECT_EQ(sysmidi_numoutports(), 2);
    EXPECT_EQ(sysmidi_inchans(), 32);
    // Indexes count from 0, so 1 is the second input port.
    EXPECT_STREQ(sysmidi_indextoname(1, 1)->s_name, "fixed");
    EXPECT_EQ(sysmidi_data1toport(0, 1), in("loopback"));
}

TEST_F(Midi, AutosetupGivesLettersAndBlocksOfSixteen)
{
    // The new port is made after the two from start-up, so it comes third in the setup.
    tell("createinport b loopback");
    tell("autosetup");
    // Ports are lettered in order and the offset is 16 times the letter's number less one: b is
    // third, so 3 and (3 - 1) * 16 = 32.
    struct {
        const char *name;
        int abbrev, offset;
    } cases[] = {{"loopback", 1, 0}, {"fixed", 2, 16}, {"b", 3, 32}};
    for (auto &c : cases) {
        t_midiportinfo *p = in(c.name);
        ASSERT_TRUE(p) << c.name;
        EXPECT_EQ(p->p_abbrev, c.abbrev) << c.name;
        EXPECT_EQ(p->p_chanoffset, c.offset) << c.name;
    }
    EXPECT_EQ(sysmidi_inchans(), 48);
    int16_t abbrev = 0, found = 0;
    // Here "c" is a letter and not a name: it is the letter of the port called "b". The found flag
    // tells such a match from the fallback to the first port, which also returns a valid id.
    EXPECT_EQ(sysmidi_parseport(gensym("c"), 1, &abbrev, &found), in("b")->p_id);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(sysmidi_parseport(gensym("nosuch"), 1, &abbrev, &found), in("loopback")->p_id)
        << "an unknown name gives the first port";
    EXPECT_EQ(found, 0);
    console_takerows();
    sysmidi_listinfo();
    std::vector<Row> rows = tyxtest::rows();
    // Seven rows are a heading with three inputs and a heading with two outputs, so the second
    // heading is row 4. The line for "fixed" gives its position, name, driver, letter, the
    // driver's number, the port id and the channel offset.
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[0].text, "input ports");
    EXPECT_EQ(rows[2].text,
              " 2 -- fixed (fixeddriver) b 7 " + std::to_string(in("fixed")->p_id) + " 16");
    EXPECT_EQ(rows[4].text, "output ports");
}

TEST_F(Midi, PortMessagesReportWhatTheyCannotDo)
{
    // Each message must give exactly one error. A create message without a driver name falls back
    // to "alsamidi", which is not among the drivers started here.
    struct {
        const char *message;
        const char *error;
    } cases[] = {
        {"createinport", "sysmidi: createinport: missing arguments"},
        {"createinport 5", "sysmidi: createinport: bad arguments"},
        {"createinport loopback loopback", "sysmidi: createinport: port loopback already exists"},
        {"createinport x", "sysmidi: createinport: no driver alsamidi"},
        {"createoutport x nosuch", "sysmidi: createoutport: no driver nosuch"},
        {"createinport x fixeddriver",
         "sysmidi: createinport: fixeddriver does not support dynamic port creation"},
        {"deleteinport", "sysmidi: deleteinport: missing arguments"},
        {"deleteinport nosuch", "sysmidi: deleteinport: no port nosuch"},
        {"deleteinport fixed", "sysmidi: deleteinport: port fixed cannot be deleted"},
        {"deleteoutport fixedout", "sysmidi: deleteoutport: driver doesn't delete ports"},
        {"inportinfo nosuch r", "sysmidi: inportinfo: no port nosuch"},
        {"driver 5", "sysmidi_driver: bad message"},
    };
    for (auto &c : cases) {
        // Clears what the case before left, since the comparison is with the complete list of
        // errors.
        console_takerows();
        tell(c.message);
        EXPECT_EQ(error_texts(), std::vector<std::string>{c.error}) << c.message;
    }
    EXPECT_EQ(sysmidi_numinports(), 2) << "nothing was made or deleted";
    EXPECT_EQ(sysmidi_numoutports(), 2);
}

TEST_F(Midi, PortInfoGoesToTheNamedReceiver)
{
    // The receiver must exist under its name before the message is sent. In the reply, 2 and 16
    // are the letter number and channel offset that autosetup gave "fixed".
    Named r("midiinfo_receiver");
    tell("autosetup");
    tell("inportinfo fixed midiinfo_receiver");
    EXPECT_EQ(r.log, Log{cat("0: infolist fixed fixeddriver ", in("fixed")->p_id, " 2 16 1 0")});
}

TEST_F(Midi, PreferencesComeBackAndRecreatePorts)
{
    tell("createinport extra loopback");
    tell("autosetup");
    // Autosetup has just given this port offset 32, so 48 and the disabled state can only come
    // back from the file, not from a fresh setup.
    tell("portoffset innum extra 48");
    tell("portenable extra 0");
    sysmidi_stop();
    std::string text;
    // The text arrives through a callback with a length, and the string to fill travels as the
    // untyped last argument, because a lambda used as a plain function pointer cannot capture it.
    tyx::files::textpreferences_readtext(
        "midi@loopback.txt",
        [](void *out, const char *t, t_atom_long n) {
            static_cast<std::string *>(out)->assign(t, size_t(n));
        },
        &text);
    EXPECT_NE(text.find("#SM createinport extra loopback;"), std::string::npos) << text;
    // Started again without forgetting the files, which is the point of the test.
    start();
    EXPECT_EQ(error_texts(), std::vector<std::string>{}) << "every line is one the manager knows";
    t_midiportinfo *p = in("extra");
    ASSERT_TRUE(p) << "the port was made again";
    EXPECT_EQ(p->p_abbrev, 3);
    EXPECT_EQ(p->p_chanoffset, 48);
    EXPECT_EQ(p->p_enabled, 0);
    EXPECT_EQ(p->p_recreate, 1);
    EXPECT_EQ(in("loopback")->p_abbrev, 1);
}

TEST_F(Midi, PreferenceLinesThatAreNoSettingsAreRefused)
{
    // Eight lines: the first seven are refused, each for itself, and the last is still applied, so
    // a bad line does not stop the reading. A "$1" in place of a number is refused as well.
    const char text[] = "tyx quit;\n#N notein;\n#SM autosetup;\n#SM createport innum x;\n"
                        "#MD stop;\nnosuch 1 2;\n#SM portoffset innum loopback $1;\n"
                        "#SM portabbrev innum loopback 5;\n";
    // The text is passed directly and the file name serves for the error messages. The length
    // leaves out the array's closing null.
    tyx::midi::prefs_apply(sysmidi_getinstance(), in("loopback")->p_driver, "midi@loopback.txt",
                           text, t_atom_long(sizeof text - 1));
    std::vector<std::string> e = error_texts();
    EXPECT_EQ(e.size(), 7u);
    // A search from the end limited to position 0 can match only at the start, so this checks that
    // each error begins with the file name and a line number.
    for (const std::string &s : e)
        EXPECT_EQ(s.rfind("midi@loopback.txt: line ", 0), 0u) << s;
    EXPECT_EQ(in("loopback")->p_abbrev, 5) << "the one setting among them is applied";
    // Had autosetup run, "fixed" would have become 2.
    EXPECT_EQ(in("fixed")->p_abbrev, 0) << "autosetup is no setting of the file";
    EXPECT_EQ(sysmidi_numinports(), 2);
}

// ---- the input queue

TEST_F(Midi, TheRingAtItsLimitAndPastIt)
{
    // Packets of the longest kind, numbered, until the ring refuses one.
    std::vector<unsigned char> bytes(SYSMIDI_MAXPACKET);
    // Holds both the number of packets taken and the number of the next one. The refused packet is
    // not counted, so its number is used again by the first packet of the second phase.
    int accepted = 0;
    while (tyx::midi::dropped_packets() == 0) {
        bytes[0] = 0x90;
        // The packet's number is split over two data bytes of 7 bits each, as MIDI data bytes stay
        // below 128. Packet 300 is stored as 44 and 2, and reads back as 44 | (2 << 7) = 300.
        bytes[1] = static_cast<unsigned char>(accepted & 0x7F);
        bytes[2] = static_cast<unsigned char>((accepted >> 7) & 0x7F);
        sysmidi_enqbigpacket(in("loopback"), bytes.data(), 5.0, t_atom_long(bytes.size()), 0);
        if (tyx::midi::dropped_packets() == 0)
            ++accepted;
        // Ends the test if the ring never refuses a packet, which would otherwise loop for ever.
        ASSERT_LT(accepted, 1000);
    }
    // The number of longest packets that fit by size alone, each with its header and 8 further
    // bytes. One fewer is accepted by the check.
    const int room = int(kMidiRingLimit / (kMidiHeaderSize + 8 + SYSMIDI_MAXPACKET));
    EXPECT_GE(accepted, room - 1);
    t_midiportinfo *p = nullptr;
    unsigned char *data = nullptr;
    double when = 0;
    int32_t len = 0;
    // Then numbered packets in and out across the wrap, three rings' worth.
    int read = 0, next = accepted;
    // Each round takes one packet out before it puts one in, so the ring stays as full as it can
    // be while its start and end move round.
    for (int round = 0; round < 3 * accepted; round++) {
        ASSERT_EQ(sysmidi_rcvpacket(&p, &data, &when, &len), 0);
        EXPECT_EQ(p, in("loopback"));
        EXPECT_EQ(len, SYSMIDI_MAXPACKET);
        EXPECT_EQ(when, 5.0);
        EXPECT_EQ(data[1] | (data[2] << 7), read) << "packets come out whole and in order";
        ++read;
        bytes[1] = static_cast<unsigned char>(next & 0x7F);
        bytes[2] = static_cast<unsigned char>((next >> 7) & 0x7F);
        sysmidi_enqbigpacket(in("loopback"), bytes.data(), 5.0, t_atom_long(bytes.size()), 0);
        ++next;
    }
    // The 1 is the refusal that ended the filling loop; the rounds since must have added none.
    EXPECT_EQ(tyx::midi::dropped_packets(), 1) << "a packet that fits is never refused";
    // EXPECT_EQ evaluates its arguments once, so the counter moves on by one for each packet
    // drained.
    while (sysmidi_rcvpacket(&p, &data, &when, &len) == 0)
        EXPECT_EQ(data[1] | (data[2] << 7), read++);
    // Equal counters mean that every packet accepted has come out again.
    EXPECT_EQ(read, next);
    EXPECT_EQ(error_texts(),
              std::vector<std::string>{"sysmidi: MIDI input queue full, 1 packets lost"})
        << "reported once, when the reader has caught up";
    EXPECT_EQ(sysmidi_rcvpacket(&p, &data, &when, &len), -1);
    EXPECT_EQ(error_texts(), std::vector<std::string>{});
}

TEST_F(Midi, PacketsGetTheirTimeAndLongOnesComeInPieces)
{
    Box sysex("sysexin");
    // A system exclusive message: 0xF0 first, 0xF7 last, and data bytes below 128 between them.
    std::vector<unsigned char> msg(1000, 0x11);
    msg.front() = 0xF0;
    msg.back() = 0xF7;
    sysmidi_enqbigpacket(in("loopback"), msg.data(), 0, t_atom_long(msg.size()), 1);
    t_midiportinfo *p = nullptr;
    unsigned char *data = nullptr;
    double when = -1, now = 0;
    int32_t len = 0;
    std::vector<int32_t> pieces;
    std::vector<unsigned char> whole;
    // The time is read before the loop and compared exactly, so the clock must stand still while
    // the packets are read.
    clock_getftime(&now);
    while (sysmidi_rcvpacket(&p, &data, &when, &len) == 0) {
        EXPECT_EQ(when, now) << "a packet without time is read at the present time";
        pieces.push_back(len);
        whole.insert(whole.end(), data, data + len);
        sched_mididispatch(p, data, when, len);
    }
    // No piece is longer than 256 bytes: 3 * 256 = 768, and 1000 - 768 = 232 are left for the
    // last.
    EXPECT_EQ(pieces, (std::vector<int32_t>{256, 256, 256, 232}));
    EXPECT_EQ(whole, msg);
    Log got = sysex.take();
    ASSERT_EQ(got.size(), 1000u) << "the sysexin box hears every byte of the message";
    // The box sends one int per byte, so the ends of the log are 0xF0 as 240 and 0xF7 as 247.
    EXPECT_EQ(got.front(), "0: int 240");
    EXPECT_EQ(got.back(), "0: int 247");
}

TEST_F(Midi, APortThatGoesTakesItsQueuedInputWithIt)
{
    tell("createinport b loopback");
    tell("autosetup");
    Box note("notein b");
    inject("b", {0x90, 60, 100});
    // The port is deleted while its packet still waits in the queue. Pumping before this line
    // would deliver the note and test nothing.
    tell("deleteinport b");
    pump();
    EXPECT_EQ(note.take(), Log{}) << "the packet of the port that went reaches no box";
    inject("loopback", {0x90, 62, 100});
    pump();
    // Outlets fire from right to left: channel, velocity, then pitch.
    EXPECT_EQ(note.take(), (Log{"2: int 1", "1: int 100", "0: int 62"}))
        << "the box now hears the first port";
}

// ---- the boxes on ports with channel offsets

TEST_F(Midi, ChannelBoxesFollowTheSystemWideNumbering)
{
    // The port is needed on both sides: channel 35 must exist as an output for noteout and as an
    // input for the note to come back on.
    tell("createinport second loopback");
    tell("createoutport second loopback");
    tell("autosetup");
    // Ports: loopback (a, channels 1-16), fixed (b, 17-32), second (c, 33-48).
    ASSERT_EQ(in("second")->p_chanoffset, 32);
    // System-wide channel 35 is offset 32 plus channel 3 of port c, so "notein" reports 35 while
    // "notein c 3" hears the same note and needs no channel outlet. Values above 127 are held at
    // 127, as 300 and 200 show. An empty log means that the input box must stay silent, because
    // port, channel or controller differ.
    struct {
        const char *out;                                 // the output box
        std::vector<std::pair<const char *, int>> sends; // message, inlet
        const char *in;                                  // the input box
        Log heard;
    } cases[] = {
        {"noteout 35", {{"100", 1}, {"60", 0}}, "notein", {"2: int 35", "1: int 100", "0: int 60"}},
        {"noteout 3", {{"300", 0}}, "notein c 3", {}}, // channel 3 of a, not of c
        {"noteout 35", {{"300", 0}}, "notein c 3", {"1: int 0", "0: int 127"}},
        {"noteout 35", {{"64", 0}}, "notein 35", {"1: int 0", "0: int 64"}},
        {"bendout", {{"64", 0}}, "bendin", {"1: int 1", "0: int 64"}},
        {"ctlout", {{"200", 1}, {"5", 0}}, "ctlin", {"2: int 1", "1: int 127", "0: int 5"}},
        {"ctlout", {{"9", 0}}, "ctlin 1", {"1: int 1", "0: int 9"}},
        {"ctlout 7 2", {{"9", 0}}, "ctlin 7 1", {}},
        {"pgmout 34", {{"1", 0}}, "pgmin", {"1: int 34", "0: int 1"}},
        {"polyout 5", {{"80", 0}}, "polyin 5", {"1: int 1", "0: int 80"}},
        {"touchout 2", {{"70", 0}}, "touchin", {"1: int 2", "0: int 70"}},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(std::string(c.out) + " -> " + c.in);
        // New boxes for each case, so that a velocity or controller number stored by an earlier
        // case cannot carry over.
        Box out(c.out), inbox(c.in);
        ASSERT_TRUE(out && inbox);
        // The order of the sends counts: the other inlets only store a value, and inlet 0 sends
        // the message out.
        for (auto &[message, inlet] : c.sends)
            out.send(message, inlet);
        pump();
        EXPECT_EQ(inbox.take(), c.heard);
    }
}

TEST_F(Midi, StreamBoxesSeeTheirPartOfTheInput)
{
    Box raw("midiin"), rt("rtin"), other("midiin 1"), out("midiout");
    out.send("144 60 100"); // three one-byte sends, one message back
    // 0xF8 is a real-time byte. It shows up only at rtin, as 248, and the log of midiin must not
    // contain it.
    inject("loopback", {0xF8});
    pump();
    EXPECT_EQ(raw.take(), (Log{"0: int 144", "0: int 60", "0: int 100"}));
    EXPECT_EQ(rt.take(), Log{"0: int 248"});
    EXPECT_EQ(other.take(), Log{}) << "no port is at channel offset 16";
    // Once disabled, the box must stay silent for the program change that follows.
    raw.send("enable 0");
    inject("loopback", {0xC0, 1});
    pump();
    EXPECT_EQ(raw.take(), Log{});
}

TEST_F(Midi, FiltersAndFormats)
{
    // Status bytes carry the channel less one: 144 is a note on channel 1, 145 on channel 2, and
    // 194 = 192 + 2 a program change on channel 3. Stripnote drops 60 because the velocity is
    // still 0. Sustain holds the note-off of 60, which comes out behind that of 62 though it was
    // sent first; after clear, nothing is left to release.
    struct {
        const char *box;
        std::vector<std::pair<const char *, int>> sends;
        Log out;
    } cases[] = {
        // midiformat has no inlet of the object itself: the fixture's inlet
        // n + 1 (the kernel's inlet_nth) is its inlet n.
        {"midiformat", {{"list 60 100", 1}}, {"0: int 144", "0: int 60", "0: int 100"}},
        {"midiformat", {{"2", 7}, {"list 60 100", 1}}, {"0: int 145", "0: int 60", "0: int 100"}},
        {"midiformat 3", {{"7", 4}}, {"0: int 194", "0: int 7"}},
        {"midiformat", {{"list 60", 1}}, {}},
        {"midiparse", {{"192", 0}, {"5", 0}}, {"6: int 1", "3: int 5"}},
        {"midiparse", {{"224", 0}, {"1", 0}, {"64", 0}}, {"6: int 1", "5: int 64"}},
        {"midiparse", {{"60", 0}}, {}},
        {"stripnote", {{"60", 0}, {"64", 1}, {"61", 0}}, {"1: int 64", "0: int 61"}},
        {"sustain 0 1",
         {{"100", 1}, {"60", 0}, {"0", 1}, {"60", 0}, {"62", 0}, {"0", 2}},
         {"1: int 100", "0: int 60", "1: int 0", "0: int 62", "1: int 0", "0: int 60"}},
        {"sustain 0 1", {{"60", 0}, {"clear", 0}, {"0", 2}}, {}},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.box);
        Box b(c.box);
        ASSERT_TRUE(b);
        // All messages go to one box in the order listed, since running status, stored velocities
        // and held notes depend on what came before.
        for (auto &[message, inlet] : c.sends)
            b.send(message, inlet);
        EXPECT_EQ(b.take(), c.out);
    }
    Box f("midiformat");
    EXPECT_EQ(f.inletinfo(6), 1);
    EXPECT_EQ(f.inletinfo(5), 0);
    EXPECT_EQ(f.assist(1, 5), " Pitch Bend");
}

} // namespace
