// TyxRuntime from outside: started on an example patcher, without a display
// (it mirrors the console) or with one (the main loop prints the console),
// it shows the console lines on standard output, and SIGINT or SIGTERM ends it
// with exit status 0, a second signal during the shut-down included. Files
// it cannot open are reported, a FIFO among them, and a loop started by the
// loaded patcher ends at the stack guard.
#include "files/collectives/xpcoll_internal.h"
#include "files/paths/path_internal.h"
#include "support/start.h"
#include "tyx/collective.h"
#include "tyx/fileformat.h"
#include "support/runtime.h"
#include "support/xserver.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

struct run_result {
    std::string output;
    int status = -1;
};

// The example that prints "bang" once loaded and then does nothing.
const char *const k_loadbang = TYX_TEST_EXAMPLES "/loadbang.tyxpat";
const char *const k_ready = "bang\n";

// The MIDI driver classes the program is started with: the loopback driver,
// so that what it prints does not depend on the machine's MIDI devices; null
// for the application's own choice.
const char *g_mididrivers = "loopback";
// The sequencer library's settings file, when not the machine's own.
const char *g_alsaconfig = nullptr;

// Starts the program headless, waits until its output holds `until` (at most
// 30 s), sends the signal (a second time again_ms later, when given), and
// collects the rest of the output and the status (a program that does not
// end within 20 s of the signal, or prints more than a megabyte, is killed).
run_result run_app(int sig, const std::string &until, const std::string &display,
                   const char *file = k_loadbang, const std::string &program = TYX_TEST_RUNTIME,
                   int again_ms = -1)
{
    tyxtest::runtime_options o;
    o.program = program;
    o.file = file;
    o.display = display;
    o.mididrivers = g_mididrivers;
    o.alsaconfig = g_alsaconfig;
    tyxtest::runtime_child child(o);
    run_result r;
    if (!child.started())
        return r;
    // Never wait forever: one not started in time is killed.
    bool ready = child.wait_output(until, 30000);
    r.status = child.finish(ready ? sig : SIGKILL, 20000, again_ms);
    r.output = child.output();
    return r;
}

run_result run_headless(int sig, const std::string &until) { return run_app(sig, until, ""); }

// How often text occurs in the output.
size_t count_of(const std::string &output, const std::string &text)
{
    size_t n = 0;
    for (size_t at = output.find(text); at != std::string::npos; at = output.find(text, at + 1))
        ++n;
    return n;
}

// A fresh folder under /tmp, removed with its contents at the end.
struct scratch_folder {
    std::filesystem::path path;
    scratch_folder()
    {
        char templ[] = "/tmp/tyxtest-XXXXXX";
        if (mkdtemp(templ))
            path = templ;
    }
    ~scratch_folder()
    {
        if (!path.empty())
            std::filesystem::remove_all(path);
    }
};

} // namespace

// The examples a newcomer runs end by themselves: each loadbang turns
// mirroring on through the options object, prints and sends "quit" to it, all
// from one trigger, and the program exits with status 0 with no signal.
TEST(Runtime, TheExamplesPrintAndQuitByThemselvesHeadless)
{
    const struct {
        const char *file;
        const char *rows;
    } cases[] = {
        // A bare selector prints with a blank after it.
        {"hello.tyxpat", "hello \n"},
        {"counter.tyxpat", "0\n1\n2\n3\n"},
        {"expression.tyxpat", "13\n"},
    };
    for (const auto &c : cases) {
        const std::string file = std::string(TYX_TEST_EXAMPLES "/") + c.file;
        // Signal 0 sends nothing: the run only waits (20 s at most) for the end.
        run_result r = run_app(0, "", "", file.c_str());
        EXPECT_NE(r.output.find(c.rows), std::string::npos) << c.file << "\n" << r.output;
        ASSERT_TRUE(WIFEXITED(r.status)) << c.file << " status " << r.status << "\n" << r.output;
        EXPECT_EQ(WEXITSTATUS(r.status), 0) << c.file << "\n" << r.output;
    }
}

// Settings persist across runs: a first run sets the scheduler slop through
// the options object and quits (the preferences file is written in its
// configuration folder); a second run reads it back.
TEST(Runtime, ASettingMadeInOneRunIsReadInTheNext)
{
    scratch_folder config;
    const char *old = std::getenv("XDG_CONFIG_HOME");
    std::string saved = old ? old : "";
    setenv("XDG_CONFIG_HOME", config.path.c_str(), 1);
    run_result first = run_app(0, "", "", TYX_TEST_APP_DATA "/prefs_setslop_quit.tyxpat");
    run_result second = run_app(0, "", "", TYX_TEST_APP_DATA "/prefs_getslop_quit.tyxpat");
    if (old)
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
    ASSERT_TRUE(WIFEXITED(first.status)) << first.output;
    EXPECT_EQ(WEXITSTATUS(first.status), 0) << first.output;
    ASSERT_TRUE(WIFEXITED(second.status)) << second.output;
    EXPECT_NE(second.output.find("7.000000\n"), std::string::npos) << second.output;
}

TEST(Runtime, HeadlessRunMirrorsTheConsoleAndQuitsOnSigint)
{
    run_result r = run_headless(SIGINT, k_ready);
    EXPECT_NE(r.output.find(k_ready), std::string::npos) << r.output;
    ASSERT_TRUE(WIFEXITED(r.status)) << "status " << r.status << "\n" << r.output;
    EXPECT_EQ(WEXITSTATUS(r.status), 0) << r.output;
}

TEST(Runtime, SigtermQuitsTooWithStatusZero)
{
    run_result r = run_headless(SIGTERM, k_ready);
    ASSERT_TRUE(WIFEXITED(r.status)) << "status " << r.status << "\n" << r.output;
    EXPECT_EQ(WEXITSTATUS(r.status), 0) << r.output;
}

// Two SIGINTs 10 ms apart, as a time limit sends them (to the program, then
// to its process group): the second comes while the program shuts down and
// must not end it. The race is lost now and then only, so it is run often.
TEST(Runtime, ASecondSignalDuringTheShutDownDoesNotEndIt)
{
    for (int run = 0; run < 25; ++run) {
        run_result r = run_app(SIGINT, k_ready, "", k_loadbang, TYX_TEST_RUNTIME, 10);
        ASSERT_TRUE(WIFEXITED(r.status)) << "run " << run << " status " << r.status << "\n"
                                         << r.output;
        ASSERT_EQ(WEXITSTATUS(r.status), 0) << "run " << run << "\n" << r.output;
    }
}

// The configuration folder of a run, for as long as the object lives: its
// preferences file holds the given text when one is given.
struct config_folder {
    scratch_folder folder;
    std::string saved;
    bool had = false;
    explicit config_folder(const std::string &prefs = "")
    {
        const char *old = std::getenv("XDG_CONFIG_HOME");
        had = old != nullptr;
        saved = old ? old : "";
        if (!prefs.empty()) {
            std::filesystem::create_directories(folder.path / "Tyx Folder");
            std::ofstream(folder.path / "Tyx Folder" / "tyxpreferences.tyxpref") << prefs;
        }
        setenv("XDG_CONFIG_HOME", folder.path.c_str(), 1);
    }
    ~config_folder()
    {
        if (had)
            setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }
    std::string file(const char *name) const
    {
        std::ifstream in(folder.path / "Tyx Folder" / name);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

// With the console window kept closed, a run with a display still prints
// the console's rows on standard output.
TEST(Runtime, WithTheConsoleWindowClosedTheConsoleStillReachesStandardOutput)
{
    tyxtest::xserver x;
    if (x.display.empty())
        GTEST_SKIP() << "no X server to run against";
    config_folder config("{\"preferences\": {\"tyxatstartup\": 0}}");
    run_result r = run_app(SIGINT, k_ready, x.display);
    EXPECT_NE(r.output.find(k_ready), std::string::npos) << r.output;
    ASSERT_TRUE(WIFEXITED(r.status)) << "status " << r.status << "\n" << r.output;
    EXPECT_EQ(WEXITSTATUS(r.status), 0) << r.output;
}

// The shut-down at the process's end passes over the put-backs, not what
// objects must see: the patchers still go, so a "freebang" box bangs (its
// trigger prints "freed"), and that row reaches standard output before the
// process ends, headless and (the console window kept closed) with the main
// loop printing the console.
TEST(Runtime, APatcherStillOpenIsFreedAtTheQuitAndItsLastRowIsPrinted)
{
    const char *file = TYX_TEST_APP_DATA "/freebang_at_quit.tyxpat";
    tyxtest::xserver x;
    config_folder config("{\"preferences\": {\"tyxatstartup\": 0}}");
    std::vector<std::string> displays = {""};
    if (!x.display.empty())
        displays.push_back(x.display);
    for (const std::string &display : displays) {
        run_result r = run_app(SIGINT, "ready", display, file);
        ASSERT_TRUE(WIFEXITED(r.status)) << "status " << r.status << "\n" << r.output;
        EXPECT_EQ(WEXITSTATUS(r.status), 0) << r.output;
        EXPECT_EQ(count_of(r.output, "freed"), 1u) << "display '" << display << "'\n" << r.output;
    }
}

// The console window opens at start-up by default: its rows leave standard
// output (unless mirroring is on). Quit with it open, it opens again at the
// next start, with its rectangle and column widths kept in the folder.
TEST(Runtime, TheConsoleWindowTakesItsRowsAndOpensAgainAfterAQuitWithItOpen)
{
    tyxtest::xserver x;
    if (x.display.empty())
        GTEST_SKIP() << "no X server to run against";
    config_folder config;
    for (int run = 0; run < 2; run++) {
        SCOPED_TRACE(run);
        run_result r =
            run_app(0, "", x.display, TYX_TEST_APP_DATA "/console_quiet_loud_quit.tyxpat");
        ASSERT_TRUE(WIFEXITED(r.status)) << "status " << r.status << "\n" << r.output;
        EXPECT_EQ(WEXITSTATUS(r.status), 0) << r.output;
        EXPECT_NE(r.output.find("loud"), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("quiet"), std::string::npos) << r.output;
        std::string prefs = config.file("tyxpreferences.tyxpref");
        EXPECT_NE(prefs.find("\"tyxatstartup\" : 1"), std::string::npos) << prefs;
        EXPECT_NE(prefs.find("\"tyxwindow_rect\""), std::string::npos) << prefs;
        EXPECT_NE(config.file("tyxwindow.tyxpref").find("\"message\""), std::string::npos);
    }
}

// A patcher given on the command line is loaded through the real loader: its
// abstraction is found beside it and loaded with its arguments, a class that
// nothing provides is reported, a box naming the patcher itself is refused
// while the patcher still loads (the box is left a placeholder), and the cord
// from the abstraction, which has no outlet, is refused. Nothing else is
// printed of the loaded patcher.
TEST(Runtime, ThePatcherOnTheCommandLineLoadsWithItsAbstraction)
{
    const std::string last = "jpatchline_plugin: box missing outlet number 1\n";
    run_result r = run_app(SIGINT, last, "", TYX_TEST_APP_DATA "/uses_abstraction.tyxpat");
    const char *const rows[] = {
        "runtime_missing_class: No such object\n", "patcher attempting to load itself: ",
        "perhaps you have mistakenly named a patcher file the same name as an object it contains. "
        "this is not permitted.\n",
        "jpatchline_new: index out of range\n", last.c_str()};
    size_t at = 0;
    for (const char *row : rows) {
        size_t found = r.output.find(row, at);
        EXPECT_NE(found, std::string::npos) << row << "\n" << r.output;
        if (found != std::string::npos)
            at = found;
    }
    EXPECT_NE(r.output.find("/uses_abstraction.tyxpat\n"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("boxes,"), std::string::npos) << r.output;
    ASSERT_TRUE(WIFEXITED(r.status)) << "status " << r.status << "\n" << r.output;
    EXPECT_EQ(WEXITSTATUS(r.status), 0) << r.output;
}

// A patcher that prints on load: its loadbang reaches the print box when the
// load is over, and the row shows on standard output, headless; nothing else
// is printed.
TEST(Runtime, APatcherPrintsOnLoadHeadless)
{
    run_result r = run_app(SIGINT, k_ready, "", k_loadbang);
    EXPECT_EQ(r.output, k_ready);
    ASSERT_TRUE(WIFEXITED(r.status)) << "status " << r.status << "\n" << r.output;
    EXPECT_EQ(WEXITSTATUS(r.status), 0) << r.output;
}

// The MIDI manager runs in the application: with the loopback driver a note
// that noteout sends comes back into notein; with the default driver on a
// machine without a sequencer device that is said in one line and the
// patcher runs;
// a sequencer that fails otherwise (here the library's settings cannot be
// read) is said in one line, and the patcher runs.
TEST(Runtime, MidiRunsWithTheLoopbackDriverAndWithoutADevice)
{
    const std::string note = "62\n";
    run_result r = run_app(SIGINT, note, "", TYX_TEST_APP_DATA "/loopback_note.tyxpat");
    EXPECT_EQ(r.output, note);
    ASSERT_TRUE(WIFEXITED(r.status)) << "status " << r.status << "\n" << r.output;
    EXPECT_EQ(WEXITSTATUS(r.status), 0) << r.output;
    g_mididrivers = nullptr;
    g_alsaconfig = TYX_TEST_APP_DATA "/unreadable_alsa.conf";
    r = run_app(SIGINT, k_ready, "", k_loadbang);
    g_alsaconfig = nullptr;
    const bool device = access("/dev/snd/seq", F_OK) == 0;
    run_result without = device ? run_result{} : run_app(SIGINT, k_ready, "", k_loadbang);
    g_mididrivers = "loopback";
    EXPECT_EQ(r.output, "alsamidi: no MIDI sequencer (Invalid argument): no MIDI ports\n" +
                            std::string(k_ready));
    ASSERT_TRUE(WIFEXITED(r.status)) << "status " << r.status << "\n" << r.output;
    EXPECT_EQ(WEXITSTATUS(r.status), 0) << r.output;
    if (device)
        GTEST_SKIP() << "this machine has a sequencer device: the run without one was not tried";
    EXPECT_EQ(without.output, "alsamidi: no MIDI sequencer device (/dev/snd/seq): no MIDI ports\n" +
                                  std::string(k_ready));
    ASSERT_TRUE(WIFEXITED(without.status)) << "status " << without.status << "\n" << without.output;
    EXPECT_EQ(WEXITSTATUS(without.status), 0) << without.output;
}

// The shipped bundles come with the application: a patcher naming plenk
// finds it along the search path from the application's folder, loads it by
// absolute path (said in one line) and runs it.
TEST(Runtime, AShippedPlugInIsFoundBesideTheApplication)
{
    run_result r = run_app(SIGINT, "50.000000\n", "", TYX_TEST_APP_DATA "/shipped_plenk.tyxpat");
    EXPECT_NE(r.output.find("plug-in /"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("/plenk.tyo/Contents/Linux/plenk.so\n"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("\n50.000000\n"), std::string::npos) << r.output;
    ASSERT_TRUE(WIFEXITED(r.status)) << "status " << r.status << "\n" << r.output;
    EXPECT_EQ(WEXITSTATUS(r.status), 0) << r.output;
}

// Boxes of classes that do not exist load as placeholders, named in the
// console, and a cord between them connects to the ports they grow; a cord
// that finds neither of its boxes is left out.
TEST(Runtime, UnknownClassesLoadAsPlaceholdersThatKeepTheirCords)
{
    const std::string last = "unheard_of_meter: no such object\n";
    run_result r = run_app(SIGINT, last, "", TYX_TEST_APP_DATA "/placeholders.tyxpat");
    size_t at = 0;
    for (const char *row : {"unheard_of_dial: no such object\n", last.c_str()}) {
        size_t found = r.output.find(row, at);
        EXPECT_NE(found, std::string::npos) << row << "\n" << r.output;
        if (found != std::string::npos)
            at = found;
    }
    EXPECT_EQ(r.output.find("jpatchline"), std::string::npos) << r.output;
    ASSERT_TRUE(WIFEXITED(r.status)) << "status " << r.status << "\n" << r.output;
    EXPECT_EQ(WEXITSTATUS(r.status), 0) << r.output;
}

// A copy of the application bundle whose Info.plist is broken: the program
// says so on its console and runs on with the names and version it has
// without one.
TEST(Runtime, ABrokenInfoPlistIsReportedOnTheConsole)
{
    namespace fs = std::filesystem;
    fs::path app = fs::canonical(TYX_TEST_RUNTIME).parent_path().parent_path().parent_path();
    ASSERT_EQ(app.extension(), ".app") << app;
    char templ[] = "/tmp/tyxtest-XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    fs::path copy = fs::path(templ) / "TyxRuntime.app";
    fs::copy(app, copy, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    {
        std::ofstream plist(copy / "Contents/Info.plist", std::ios::trunc);
        plist << "<plist><dict><key>CFBundleVersion</key><string>4.6</dict></plist>\n";
    }
    run_result r =
        run_app(SIGINT, k_ready, "", k_loadbang, (copy / "Contents/Linux/TyxRuntime").string());
    fs::remove_all(templ);
    EXPECT_NE(r.output.find("Info.plist: mismatched tag at line 1\n"), std::string::npos)
        << r.output;
    ASSERT_TRUE(WIFEXITED(r.status)) << "status " << r.status << "\n" << r.output;
    EXPECT_EQ(WEXITSTATUS(r.status), 0) << r.output;
}

// A row is written to standard output once: a row mirrored as it was posted
// is not written again when it drains after mirroring was turned off, and a
// row posted after that reaches standard output as it drains.
TEST(Runtime, ARowMirroredAsPostedIsWrittenOnce)
{
    scratch_folder dir;
    ASSERT_FALSE(dir.path.empty());
    std::ofstream(dir.path / "mirror.tyxpat")
        << "{\"patcher\": {\"fileversion\": 1, \"boxes\": ["
           "{\"box\": {\"tyxclass\": \"newobj\", \"id\": \"lb\", \"text\": \"loadbang\"}}, "
           "{\"box\": {\"tyxclass\": \"newobj\", \"id\": \"t\", \"text\": \"t b b b b\"}}, "
           "{\"box\": {\"tyxclass\": \"newobj\", \"id\": \"before\", \"text\": \"print\"}}, "
           "{\"box\": {\"tyxclass\": \"newobj\", \"id\": \"off\", "
           "\"text\": \"if 1 then send tyx setmirrortoconsole 0\"}}, "
           "{\"box\": {\"tyxclass\": \"newobj\", \"id\": \"after\", \"text\": \"t after\"}}, "
           "{\"box\": {\"tyxclass\": \"newobj\", \"id\": \"pa\", \"text\": \"print\"}}, "
           "{\"box\": {\"tyxclass\": \"newobj\", \"id\": \"quit\", "
           "\"text\": \"if 1 then send tyx quit\"}}], \"lines\": ["
           "{\"patchline\": {\"source\": [\"lb\", 0], \"destination\": [\"t\", 0]}}, "
           "{\"patchline\": {\"source\": [\"t\", 3], \"destination\": [\"before\", 0]}}, "
           "{\"patchline\": {\"source\": [\"t\", 2], \"destination\": [\"off\", 0]}}, "
           "{\"patchline\": {\"source\": [\"t\", 1], \"destination\": [\"after\", 0]}}, "
           "{\"patchline\": {\"source\": [\"after\", 0], \"destination\": [\"pa\", 0]}}, "
           "{\"patchline\": {\"source\": [\"t\", 0], \"destination\": [\"quit\", 0]}}]}}";
    run_result r = run_app(0, "", "", (dir.path / "mirror.tyxpat").c_str());
    ASSERT_TRUE(WIFEXITED(r.status)) << "status " << r.status << "\n" << r.output;
    EXPECT_EQ(count_of(r.output, "bang\n"), 1u) << r.output;
    EXPECT_EQ(count_of(r.output, "after \n"), 1u) << r.output; // a bare selector
}

// The audio framework waits until first needed, yet "dsp" answers from the
// start: a patcher with no signal object asks it for its status, and the
// options object's "dspstatus" asks too.
TEST(Runtime, DspAnswersBeforeAnySignalObjectIsMade)
{
    scratch_folder dir;
    ASSERT_FALSE(dir.path.empty());
    std::ofstream(dir.path / "status.tyxpat")
        << "{\"patcher\": {\"fileversion\": 1, \"boxes\": ["
           "{\"box\": {\"tyxclass\": \"newobj\", \"id\": \"lb\", \"text\": \"loadbang\"}}, "
           "{\"box\": {\"tyxclass\": \"newobj\", \"id\": \"t\", \"text\": \"t b b b\"}}, "
           "{\"box\": {\"tyxclass\": \"newobj\", \"id\": \"st\", "
           "\"text\": \"if 1 then send dsp status\"}}, "
           "{\"box\": {\"tyxclass\": \"newobj\", \"id\": \"opt\", "
           "\"text\": \"if 1 then send tyx dspstatus\"}}, "
           "{\"box\": {\"tyxclass\": \"newobj\", \"id\": \"quit\", "
           "\"text\": \"if 1 then send tyx quit\"}}], \"lines\": ["
           "{\"patchline\": {\"source\": [\"lb\", 0], \"destination\": [\"t\", 0]}}, "
           "{\"patchline\": {\"source\": [\"t\", 2], \"destination\": [\"st\", 0]}}, "
           "{\"patchline\": {\"source\": [\"t\", 1], \"destination\": [\"opt\", 0]}}, "
           "{\"patchline\": {\"source\": [\"t\", 0], \"destination\": [\"quit\", 0]}}]}}";
    run_result r = run_app(0, "", "", (dir.path / "status.tyxpat").c_str());
    ASSERT_TRUE(WIFEXITED(r.status)) << "status " << r.status << "\n" << r.output;
    EXPECT_EQ(WEXITSTATUS(r.status), 0) << r.output;
    EXPECT_EQ(count_of(r.output, "dsp: off\n"), 2u) << r.output;
    EXPECT_EQ(r.output.find("No such object"), std::string::npos) << r.output;
}

// A copy of the application bundle moved away from the build runs every
// shipped plug-in, each loaded from inside the copy (the frameworks found
// by paths relative to it), and the examples.
TEST(Runtime, AMovedApplicationRunsItsPlugInsAndTheExamples)
{
    namespace fs = std::filesystem;
    fs::path app = fs::canonical(TYX_TEST_RUNTIME).parent_path().parent_path().parent_path();
    scratch_folder moved, work;
    ASSERT_FALSE(moved.path.empty() || work.path.empty());
    fs::path copy = moved.path / "TyxRuntime.app";
    fs::copy(app, copy, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    const char *const classes[] = {"plenk",    "cycle~",  "drisk~",    "pink~",
                                   "minimum~", "wendle~", "universal", "buffer~"};
    std::string boxes, lines;
    auto box = [&boxes](const std::string &id, const std::string &text) {
        boxes += (boxes.empty() ? "" : ", ") +
                 std::string("{\"box\": {\"tyxclass\": \"newobj\", ") + "\"id\": \"" + id +
                 "\", \"text\": \"" + text + "\", \"patching_rect\": [0.0, 0.0, 60.0, 22.0]}}";
    };
    auto cord = [&lines](const std::string &from, int outlet, const std::string &to) {
        lines += (lines.empty() ? "" : ", ") + std::string("{\"patchline\": {\"source\": [\"") +
                 from + "\", " + std::to_string(outlet) + "], \"destination\": [\"" + to +
                 "\", 0]}}";
    };
    box("lb", "loadbang");
    box("t", "t b 63.5");
    box("pr", "print mapped");
    box("quit", "if 1 then send tyx quit");
    for (const char *c : classes)
        box(c, std::string(c) + (std::string(c) == "plenk" ? " 0 127 0 1" : " sound"));
    cord("lb", 0, "t");
    cord("t", 1, "plenk");
    cord("plenk", 0, "pr");
    cord("t", 0, "quit");
    std::ofstream(work.path / "plugins.tyxpat") << "{\"patcher\": {\"fileversion\": 1, \"boxes\": ["
                                                << boxes << "], \"lines\": [" << lines << "]}}";
    const std::string program = (copy / "Contents/Linux/TyxRuntime").string();
    run_result r = run_app(0, "", "", (work.path / "plugins.tyxpat").c_str(), program);
    ASSERT_TRUE(WIFEXITED(r.status)) << "status " << r.status << "\n" << r.output;
    EXPECT_EQ(WEXITSTATUS(r.status), 0) << r.output;
    for (const char *c : classes) {
        const std::string bundle = (copy / "Contents/support/plugins").string() + "/" + c +
                                   ".tyo/Contents/Linux/" + c + ".so";
        EXPECT_EQ(count_of(r.output, "plug-in " + bundle + "\n"), 1u) << c << "\n" << r.output;
    }
    EXPECT_EQ(r.output.find("No such object"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("0.500000\n"), std::string::npos) << r.output;
    r = run_app(0, "", "", TYX_TEST_EXAMPLES "/hello.tyxpat", program);
    EXPECT_NE(r.output.find("hello \n"), std::string::npos) << r.output;
    ASSERT_TRUE(WIFEXITED(r.status)) << "status " << r.status << "\n" << r.output;
    EXPECT_EQ(WEXITSTATUS(r.status), 0) << r.output;
}

// A copy of the application bundle that holds a collective of its own name
// runs in single-application mode: it opens the collective at start-up and
// loads it, so the patcher inside prints and quits by itself (the quit it
// asks for during start-up is carried out once the application object exists).
TEST(Runtime, ASingleApplicationBundleOpensAndLoadsItsOwnCollective)
{
    namespace fs = std::filesystem;
    tyx_test_start();
    fs::path app = fs::canonical(TYX_TEST_RUNTIME).parent_path().parent_path().parent_path();
    char templ[] = "/tmp/tyxtest-XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    fs::path copy = fs::path(templ) / "TyxRuntime.app";
    fs::copy(app, copy, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    int16_t contents = tyx::files::path_registerposix((copy / "Contents").string());
    int16_t examples = tyx::files::path_registerposix(TYX_TEST_EXAMPLES);
    t_xpcoll *coll = nullptr;
    ASSERT_EQ(xpcoll_beginwrite("TyxRuntime.tyf", contents, &coll), 0);
    ASSERT_EQ(xpcoll_addfile(coll, "hello.tyxpat", examples, nullptr, TYX_TYPE_JSON, XPCOLL_LOAD),
              0);
    ASSERT_EQ(xpcoll_endwrite(coll), 0);
    run_result r =
        run_app(0, "", "", TYX_TEST_EMPTY, (copy / "Contents/Linux/TyxRuntime").string());
    fs::remove_all(templ);
    EXPECT_NE(r.output.find("hello \n"), std::string::npos) << r.output;
    ASSERT_TRUE(WIFEXITED(r.status)) << "status " << r.status << "\n" << r.output;
    EXPECT_EQ(WEXITSTATUS(r.status), 0) << r.output;
}

// A file named on the command line that cannot be opened is reported in the
// loader's words, with the path as given, and the run goes on until it is
// stopped: a file that is not there, a folder, a link to nothing, a link to
// itself, and a FIFO, which must not hold the program while it opens it.
TEST(Runtime, AFileThatCannotBeOpenedIsReported)
{
    namespace fs = std::filesystem;
    scratch_folder dir;
    ASSERT_FALSE(dir.path.empty());
    fs::create_directory(dir.path / "folder.tyxpat");
    fs::create_symlink(dir.path / "nothing.tyxpat", dir.path / "dangling.tyxpat");
    fs::create_symlink(dir.path / "looping.tyxpat", dir.path / "looping.tyxpat");
    ASSERT_EQ(mkfifo((dir.path / "fifo.tyxpat").c_str(), 0600), 0);
    const struct {
        const char *file;
        std::string row;
    } cases[] = {
        {"missing.tyxpat", "error 2 opening " + (dir.path / "missing.tyxpat").string()},
        {"folder.tyxpat", "error 21 opening " + (dir.path / "folder.tyxpat").string()},
        {"dangling.tyxpat", "error 2 opening " + (dir.path / "dangling.tyxpat").string()},
        {"looping.tyxpat", "error 40 opening " + (dir.path / "looping.tyxpat").string()},
        // Refused by the loader, which names the file alone.
        {"fifo.tyxpat", "error 22 opening fifo.tyxpat"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const std::string row = "can't load patcher: " + c.row + "\n";
        const std::string file = (dir.path / c.file).string();
        run_result r = run_app(SIGINT, row, "", file.c_str());
        EXPECT_EQ(count_of(r.output, row), 1u) << r.output;
        ASSERT_TRUE(WIFEXITED(r.status)) << "status " << r.status << "\n" << r.output;
        EXPECT_EQ(WEXITSTATUS(r.status), 0) << r.output;
    }
}

// Every file a patcher names is refused at once when it is a FIFO (one with
// no writer would hold the program in its open), with the line its reader
// gives a file it cannot open: an abstraction, a class name whose file has
// no suffix to tell its kind (its content is looked at), an embedded
// patcher, the sequencer's MIDI and text files, and a patcher the options
// object opens. The patcher quits by itself once it has asked for each.
TEST(Runtime, AFifoAPatcherNamesIsRefusedAtOnce)
{
    scratch_folder dir;
    ASSERT_FALSE(dir.path.empty());
    for (const char *f : {"fifo_abs.tyxpat", "fifo_plain", "fifo_bp.tyxpat", "fifo_seq.mid",
                          "fifo_seq.txt", "fifo_open.tyxpat"})
        ASSERT_EQ(mkfifo((dir.path / f).c_str(), 0600), 0) << f;
    auto box = [](const std::string &id, const std::string &text) {
        return "{\"box\": {\"tyxclass\": \"newobj\", \"id\": \"" + id + "\", \"text\": \"" + text +
               "\", \"patching_rect\": [0.0, 0.0, 100.0, 22.0]}}";
    };
    auto cord = [](const std::string &from, int outlet, const std::string &to) {
        return "{\"patchline\": {\"source\": [\"" + from + "\", " + std::to_string(outlet) +
               "], \"destination\": [\"" + to + "\", 0]}}";
    };
    const std::string patcher =
        "{\"patcher\": {\"fileversion\": 1, \"boxes\": [" + box("lb", "loadbang") + ", " +
        box("t", "t b b") + ", " + box("abs", "fifo_abs") + ", " + box("plain", "fifo_plain") +
        ", {\"box\": {\"tyxclass\": \"bpatcher\", \"id\": \"bp\", \"name\": \"fifo_bp.tyxpat\", "
        "\"patching_rect\": [0.0, 0.0, 100.0, 100.0]}}, " +
        box("mid", "seq fifo_seq.mid") + ", " + box("txt", "seq fifo_seq.txt") + ", " +
        box("open", "if 1 then send tyx openfile opened fifo_open.tyxpat") + ", " +
        box("quit", "if 1 then send tyx quit") + "], \"lines\": [" + cord("lb", 0, "t") + ", " +
        cord("t", 1, "open") + ", " + cord("t", 0, "quit") + "]}}";
    std::ofstream(dir.path / "fifos.tyxpat") << patcher;
    const std::string file = (dir.path / "fifos.tyxpat").string();
    // Signal 0 sends nothing: the run waits for the patcher's own quit.
    run_result r = run_app(0, "", "", file.c_str());
    ASSERT_TRUE(WIFEXITED(r.status)) << "status " << r.status << "\n" << r.output;
    EXPECT_EQ(WEXITSTATUS(r.status), 0) << r.output;
    for (const char *row :
         {"can't load patcher: error 22 opening fifo_abs.tyxpat\n", "fifo_plain: No such object\n",
          "can't load patcher: error 22 opening fifo_bp.tyxpat\n",
          "bpatcher: error loading patcher fifo_bp.tyxpat\n", "fifo_seq.mid: can't open\n",
          "fifo_seq.txt: can't load, error 22\n",
          "can't load patcher: error 22 opening fifo_open.tyxpat\n"})
        EXPECT_EQ(count_of(r.output, row), 1u) << row << r.output;
}

// A loadbang into [t b b] whose outlets both feed its own inlet: the loop runs
// inside the load of the file on the command line and ends at the stack
// guard with one report, and the program still quits when asked.
TEST(Runtime, ALoopStartedByTheLoadEndsWithOneReport)
{
    const std::string report = "this object was involved in a stack overflow\n";
    run_result r = run_app(SIGINT, report, "", TYX_TEST_APP_DATA "/loop.tyxpat");
    EXPECT_EQ(count_of(r.output, report), 1u) << r.output.substr(0, 2000);
    EXPECT_EQ(count_of(r.output, "Stack overflow."), 1u) << r.output.substr(0, 2000);
    EXPECT_EQ(r.output.find("no matching exception"), std::string::npos)
        << r.output.substr(0, 2000);
    ASSERT_TRUE(WIFEXITED(r.status)) << "status " << r.status;
    EXPECT_EQ(WEXITSTATUS(r.status), 0);
}
