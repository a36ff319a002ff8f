// The MIDI Setup window without a display, over the MIDI manager with the
// loopback driver: the rows, the cells read from and written to the port
// records, the manager's renumbering, closing and showing again, and a port
// deleted while the window is open.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "boxes/midi/sysmidi_internal.h"
#include "dataview/jdataview_internal.h"
#include "sched/qelem_internal.h"
#include "support/console.h"
#include "tablewindows/console_fixture.h"
#include "tablewindows/midisetup_internal.h"
#include "tyx/atoms.h"
#include "tyx/jdataview.h"
#include "tyx/obex.h"
#include "tyx/path.h"
#include "tyx/symbols.h"
#include "tyx/textprefs.h"

namespace {

using namespace tyx::tablewindows;
using twtest::S;

// The manager keeps its ports' settings, and the ports made on request, in
// a preference file that the next start reads: each test starts without it,
// in a settings folder of this process's own (CTest runs test programs side
// by side).
struct OwnConfig {
    // Points XDG_CONFIG_HOME at a folder named after the process id, so two test programs running
    // at once don't share a preference file. Without a value in the environment the folder goes
    // under /tmp.
    std::string folder;
    OwnConfig()
    {
        const char *shared = getenv("XDG_CONFIG_HOME");
        folder = std::string(shared ? shared : "/tmp") + "/midisetup-" + std::to_string(getpid());
        std::filesystem::create_directories(folder);
        setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    }
    ~OwnConfig()
    {
        // With an error code passed in, a failed removal is ignored and doesn't throw out of the
        // destructor.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

// The result of the deletion is not looked at, since having no such file is the normal case for a
// first test.
void forget_prefs()
{
    int16_t folder = 0;
    preferences_path(nullptr, 1, &folder);
    path_deletefile("midi@loopback.txt", folder);
}

class MidiSetup : public testing::Test {
protected:
    // The static object is built once, before the first SetUp, and lives until the process ends,
    // so the whole suite shares one folder.
    static void SetUpTestSuite() { static const OwnConfig own; }
    void SetUp() override
    {
        tyx_test_start();
        // The preference file has to go before sysmidi_init, which would otherwise bring back
        // ports kept by an earlier test. The loopback driver supplies one input and one output of
        // its own; with "b" and "c" each test starts with four ports.
        forget_prefs();
        juce::MessageManager::getInstance();
        const char *loopback = "loopback";
        sysmidi_setbuiltins(&loopback, 1);
        sysmidi_init();
        createport("createinport", "b");
        createport("createoutport", "c");
        tyxtest::rows();
    }
    void TearDown() override
    {
        // The window goes first, because its rows point at port records that belong to the
        // manager. The file is removed after the manager has stopped, so nothing it kept on the
        // way remains.
        midisetup_putback();
        sysmidi_stop();
        forget_prefs();
    }
    static void createport(const char *msg, const char *name)
    {
        atom a[2];
        atom_setsym(a, S(name));
        atom_setsym(a + 1, S("loopback"));
        typedmess(reinterpret_cast<object *>(sysmidi_getinstance()), S(msg), 2, a);
    }
    static object *dv()
    {
        // Null while no window is open, so a test calls midisetup_show before it uses the row and
        // cell helpers.
        t_deviceviewer *v = deviceviewer_get();
        return v ? v->dv : nullptr;
    }
    static std::vector<t_devdisplay *> rows()
    {
        std::vector<t_devdisplay *> out;
        for (t_atom_long i = 0; i < jdataview_getnumrows(dv()); i++)
            out.push_back(static_cast<t_devdisplay *>(jdataview_id2row(dv(), i)));
        return out;
    }
    static t_devdisplay *row(const char *name, bool input)
    {
        // The direction is needed besides the name, because "loopback" is both an input and an
        // output. Null means that no such row is listed, which the deletion test relies on.
        for (t_devdisplay *r : rows())
            if (r->port->p_name == S(name) && r->isinput == (input ? 1 : 0))
                return r;
        return nullptr;
    }
    static std::string text(const char *column, t_devdisplay *r)
    {
        char buf[64] = "";
        jdataview_getcelltext(dv(), S(column), r, buf, sizeof buf);
        return buf;
    }
    static t_atom_long value(const char *column, t_devdisplay *r)
    {
        atom a;
        // Two failures stay apart: a cell that gives no value returns -1, while one that reports a
        // value without writing it returns -99.
        atom_setlong(&a, -99);
        t_atom_long n = 0;
        jdataview_getcellvalue(dv(), S(column), r, &n, &a);
        return n == 1 ? atom_getlong(&a) : -1;
    }
    static void set(const char *column, t_devdisplay *r, t_atom_long v)
    {
        atom a;
        atom_setlong(&a, v);
        jdataview_setcellvalue(dv(), S(column), r, 1, &a);
    }
};

TEST_F(MidiSetup, ListsEveryPortInputsFirstWithItsCells)
{
    midisetup_show();
    ASSERT_NE(midisetup_get(), nullptr);
    ASSERT_NE(midisetup_get()->patcher, nullptr);
    ASSERT_NE(dv(), nullptr);
    std::vector<std::string> seen;
    for (t_devdisplay *r : rows())
        seen.push_back(text("kind", r) + " " + text("name", r));
    EXPECT_EQ(seen, (std::vector<std::string>{"input loopback", "input b", "output loopback",
                                              "output c"}));
    t_devdisplay *b = row("b", true);
    ASSERT_NE(b, nullptr);
    // The record is changed directly, with no message to the window. The cell must show it at
    // once, since cells are read from the port each time; an abbreviation of 0 is shown as "-".
    b->port->p_abbrev = 0;
    EXPECT_EQ(text("abbrev", b), "-");
    EXPECT_EQ(value("enable", b), b->port->p_enabled);
    EXPECT_EQ(value("name", b), -1); // no value
    // Row colours by direction and position.
    t_jrgba c;
    jdataview_getrowcolor(dv(), b, 1, &c);
    EXPECT_NEAR(c.blue, .835, 1e-6);
    jdataview_getrowcolor(dv(), row("c", false), 0, &c);
    EXPECT_NEAR(c.red, .933, 1e-6);
    // A second show brings the same window forward.
    t_midisetup *first = midisetup_get();
    midisetup_show();
    EXPECT_EQ(midisetup_get(), first);
}

TEST_F(MidiSetup, AutosetupLettersAndOffsetsShowInTheCells)
{
    midisetup_show();
    // Sent after the window is open, so the cells have to follow the manager's renumbering. Inputs
    // and outputs are counted separately: the second port of each direction gets "b" and offset
    // 16.
    typedmess(reinterpret_cast<object *>(sysmidi_getinstance()), S("autosetup"), 0, nullptr);
    struct {
        const char *name;
        bool input;
        const char *abbrev, *offset;
        t_atom_long offsetvalue;
    } cases[] = {{"loopback", true, "a", "0", 0},
                 {"b", true, "b", "16", 1},
                 {"loopback", false, "a", "0", 0},
                 {"c", false, "b", "16", 1}};
    for (const auto &k : cases) {
        t_devdisplay *r = row(k.name, k.input);
        ASSERT_NE(r, nullptr) << k.name;
        EXPECT_EQ(text("abbrev", r), k.abbrev) << k.name;
        EXPECT_EQ(text("offset", r), k.offset) << k.name;
        EXPECT_EQ(value("offset", r), k.offsetvalue) << k.name;
    }
}

TEST_F(MidiSetup, EditsWriteThePortRecordsAtOnce)
{
    midisetup_show();
    t_devdisplay *out = row("c", false);
    ASSERT_NE(out, nullptr);
    // Switched on first, so that writing 0 below is a real change whatever the port started with.
    out->port->p_enabled = 1;
    set("enable", out, 0);
    EXPECT_EQ(out->port->p_enabled, 0);
    EXPECT_EQ(value("enable", out), 0);
    set("offset", out, 3);
    // The cell's value counts steps of 16 channels, while the record holds the channels
    // themselves: 3 x 16 = 48, which is also the text shown.
    EXPECT_EQ(out->port->p_chanoffset, 48);
    EXPECT_EQ(text("offset", out), "48");
    set("abbrev", out, 0);
    EXPECT_EQ(out->port->p_abbrev, 0);
    EXPECT_EQ(text("abbrev", out), "-");
    set("abbrev", out, 26);
    // Letters count from 1, so 26 is the last one, and 0 stands for none.
    EXPECT_EQ(text("abbrev", out), "z");
}

TEST_F(MidiSetup, TheMenusOfAbbrevAndOffset)
{
    midisetup_show();
    t_devdisplay *r = row("b", true);
    std::vector<atom> items(64);
    // On the way in n is the room in the array, on the way out the number of items written, so it
    // is set again before each call.
    t_atom_long n = 64;
    char *enabled = nullptr;
    jdataview_getcellmenu(dv(), S("abbrev"), r, &n, items.data(), &enabled);
    // One entry for no letter and 26 letters. An item's position is the value the cell takes, so
    // item 26 is "z". The empty entry is "_" here, though the cell itself shows "-".
    ASSERT_EQ(n, 27);
    EXPECT_EQ(atom_getsym(&items[0]), S("_"));
    EXPECT_EQ(atom_getsym(&items[1]), S("a"));
    EXPECT_EQ(atom_getsym(&items[26]), S("z"));
    EXPECT_EQ(enabled, nullptr);
    n = 64;
    jdataview_getcellmenu(dv(), S("offset"), r, &n, items.data(), &enabled);
    // The items are multiples of 16 from 0 to 19 x 16 = 304, and again the position is the cell's
    // value.
    ASSERT_EQ(n, 20);
    EXPECT_EQ(atom_getlong(&items[3]), 48);
    EXPECT_EQ(atom_getlong(&items[19]), 304);
    // A caller with less room gets what fits.
    n = 5;
    jdataview_getcellmenu(dv(), S("abbrev"), r, &n, items.data(), &enabled);
    EXPECT_EQ(n, 5);
}

TEST_F(MidiSetup, APortKeptByThePreferencesIsShownInStyleTwo)
{
    // Both flags are set by hand before the window opens, so the styles don't depend on how the
    // ports were made.
    sysmidi_nametoport(S("b"), 1)->p_saved = 1;
    sysmidi_nametoport(S("c"), 0)->p_saved = 0;
    midisetup_show();
    for (const char *column : {"kind", "name", "abbrev", "offset"}) {
        t_atom_long style = -1, second = -1;
        jdataview_getcelltextstyle(dv(), S(column), row("b", true), &style, &second);
        EXPECT_EQ(style, 2) << column;
        jdataview_getcelltextstyle(dv(), S(column), row("c", false), &style, &second);
        EXPECT_EQ(style, 0) << column;
    }
}

TEST_F(MidiSetup, ClosingAndShowingAgainMakesANewWindowWithTheCurrentPorts)
{
    midisetup_show();
    ASSERT_EQ(rows().size(), 4u);
    // Freeing the patcher must take the setup object and the device viewer with it, and both
    // getters must then give null, or the next show would bring forward a window that is gone.
    object_free(midisetup_get()->patcher);
    EXPECT_EQ(midisetup_get(), nullptr);
    EXPECT_EQ(deviceviewer_get(), nullptr);
    // Made while no window is open, so the fifth row can come only from the new window reading the
    // manager's current ports.
    createport("createinport", "d");
    midisetup_show();
    ASSERT_NE(midisetup_get(), nullptr);
    EXPECT_EQ(rows().size(), 5u);
    EXPECT_NE(row("d", true), nullptr);
}

TEST_F(MidiSetup, APortDeletedWhileTheWindowIsOpenLeavesItsRowFirst)
{
    midisetup_show();
    ASSERT_NE(row("b", true), nullptr);
    atom a;
    atom_setsym(&a, S("b"));
    typedmess(reinterpret_cast<object *>(sysmidi_getinstance()), S("deleteinport"), 1, &a);
    EXPECT_EQ(sysmidi_nametoport(S("b"), 1), nullptr);
    EXPECT_EQ(row("b", true), nullptr);
    EXPECT_EQ(rows().size(), 3u);
    // Every remaining row still reads a live record (the sanitizer build
    // would see a freed one).
    for (t_devdisplay *r : rows())
        EXPECT_FALSE(text("name", r).empty());
    // The viewer keeps its own list of rows beside the data view's, and the deletion must shorten
    // both.
    EXPECT_EQ(deviceviewer_get()->rows->size(), 3u);
}

TEST_F(MidiSetup, TheManagersOpenShowsTheWindow)
{
    object_method(reinterpret_cast<object *>(sysmidi_getinstance()), S("open"));
    // No event loop runs in a test, so both queues are emptied by hand to carry out whatever
    // "open" put off before the window is looked for.
    sysqelem_dequeue();
    sched_dequeue();
    EXPECT_NE(midisetup_get(), nullptr);
}

} // namespace
