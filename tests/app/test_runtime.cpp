// TyxRuntime from outside: started on the example patcher, without a display
// (it mirrors the console) or with one (the main loop prints the console),
// it shows the console lines on standard output, and SIGINT or SIGTERM ends it
// with exit status 0.
#include "files/collectives/xpcoll_internal.h"
#include "files/paths/path_internal.h"
#include "support/start.h"
#include "tyx/collective.h"
#include "tyx/fileformat.h"
#include "xserver.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

struct run_result {
    std::string output;
    int status = -1;
};

// Starts the program headless, waits until its output holds `until` (at most
// 30 s), sends the signal, and collects the rest of the output and the status
// (a program that does not end within 20 s of the signal is killed).
run_result run_app(int sig, const std::string &until, const std::string &display,
                   const char *file = TYX_TEST_EMPTY, const std::string &program = TYX_TEST_RUNTIME)
{
    run_result r;
    int out[2];
    if (pipe(out) != 0)
        return r;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        if (display.empty())
            unsetenv("DISPLAY");
        else
            setenv("DISPLAY", display.c_str(), 1);
        execl(program.c_str(), program.c_str(), file, static_cast<char *>(nullptr));
        _exit(127);
    }
    close(out[1]);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    bool signalled = false, killed = false;
    char buf[4096];
    for (;;) {
        if (!signalled && r.output.find(until) != std::string::npos) {
            kill(pid, sig);
            signalled = true;
            deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        }
        // Never wait forever: not started in time, or not ended after the signal.
        if (!killed && std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            signalled = killed = true;
        }
        struct pollfd p = {out[0], POLLIN, 0};
        if (poll(&p, 1, 100) > 0) {
            ssize_t n = read(out[0], buf, sizeof buf);
            if (n <= 0)
                break;
            r.output.append(buf, size_t(n));
        }
    }
    close(out[0]);
    waitpid(pid, &r.status, 0);
    return r;
}

run_result run_headless(int sig, const std::string &until) { return run_app(sig, until, ""); }


// What loading the example prints: the patcher it became (with no patcher
// view to show it in, the patcher says what it holds; cords are not made
// yet, so it holds none).
const char *const k_loaded = "empty.tyxpat: 0 boxes, 0 lines (no patcher view yet)\n";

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

TEST(Runtime, HeadlessRunMirrorsTheConsoleAndQuitsOnSigint)
{
    run_result r = run_headless(SIGINT, k_loaded);
    EXPECT_NE(r.output.find(k_loaded), std::string::npos) << r.output;
    ASSERT_TRUE(WIFEXITED(r.status)) << "status " << r.status << "\n" << r.output;
    EXPECT_EQ(WEXITSTATUS(r.status), 0) << r.output;
}

TEST(Runtime, SigtermQuitsTooWithStatusZero)
{
    run_result r = run_headless(SIGTERM, k_loaded);
    ASSERT_TRUE(WIFEXITED(r.status)) << "status " << r.status << "\n" << r.output;
    EXPECT_EQ(WEXITSTATUS(r.status), 0) << r.output;
}

TEST(Runtime, WithADisplayTheConsoleStillReachesStandardOutput)
{
    tyxtest::xserver x;
    if (x.display.empty())
        GTEST_SKIP() << "no X server to run against";
    run_result r = run_app(SIGINT, k_loaded, x.display);
    EXPECT_NE(r.output.find(k_loaded), std::string::npos) << r.output;
    ASSERT_TRUE(WIFEXITED(r.status)) << "status " << r.status << "\n" << r.output;
    EXPECT_EQ(WEXITSTATUS(r.status), 0) << r.output;
}

// A patcher given on the command line is loaded through the real loader: its
// abstraction is found beside it and loaded with its arguments, a class that
// nothing provides is reported, a box naming the patcher itself is refused
// while the patcher still loads (the box is left a placeholder), and the cord
// from the abstraction, which has no outlet, is refused.
TEST(Runtime, ThePatcherOnTheCommandLineLoadsWithItsAbstraction)
{
    const std::string loaded = "uses_abstraction.tyxpat: 2 boxes, 0 lines (no patcher view yet)\n";
    run_result r = run_app(SIGINT, loaded, "", TYX_TEST_APP_DATA "/uses_abstraction.tyxpat");
    const char *const rows[] = {
        "runtime_missing_class: No such object\n",
        "patcher attempting to load itself: ",
        "perhaps you have mistakenly named a patcher file the same name as an object it contains. "
        "this is not permitted.\n",
        "jpatchline_new: index out of range\n",
        "jpatchline_plugin: box missing outlet number 1\n",
        "uses_abstraction.tyxpat: 2 boxes, 0 lines (no patcher view yet)\n"};
    size_t at = 0;
    for (const char *row : rows) {
        size_t found = r.output.find(row, at);
        EXPECT_NE(found, std::string::npos) << row << "\n" << r.output;
        if (found != std::string::npos)
            at = found;
    }
    EXPECT_NE(r.output.find("/uses_abstraction.tyxpat\n"), std::string::npos) << r.output;
    ASSERT_TRUE(WIFEXITED(r.status)) << "status " << r.status << "\n" << r.output;
    EXPECT_EQ(WEXITSTATUS(r.status), 0) << r.output;
}

// A patcher that prints on load: its loadbang reaches the print box when the
// load is over, and the row shows on standard output, headless.
TEST(Runtime, APatcherPrintsOnLoadHeadless)
{
    const std::string loaded = "loadbang.tyxpat: 2 boxes, 1 lines (no patcher view yet)\n";
    run_result r = run_app(SIGINT, loaded, "", TYX_TEST_EXAMPLES "/loadbang.tyxpat");
    size_t bang = r.output.find("bang\n");
    EXPECT_NE(bang, std::string::npos) << r.output;
    EXPECT_LT(bang, r.output.find(loaded)) << "the loadbang comes as the load ends\n" << r.output;
    ASSERT_TRUE(WIFEXITED(r.status)) << "status " << r.status << "\n" << r.output;
    EXPECT_EQ(WEXITSTATUS(r.status), 0) << r.output;
}

// Boxes of classes that do not exist load as placeholders, named in the
// console, and a cord between them connects to the ports they grow; a cord
// that finds neither of its boxes is left out.
TEST(Runtime, UnknownClassesLoadAsPlaceholdersThatKeepTheirCords)
{
    const std::string loaded = "placeholders.tyxpat: 2 boxes, 1 lines (no patcher view yet)\n";
    run_result r = run_app(SIGINT, loaded, "", TYX_TEST_APP_DATA "/placeholders.tyxpat");
    size_t at = 0;
    for (const char *row : {"unheard_of_dial: no such object\n",
                            "unheard_of_meter: no such object\n", loaded.c_str()}) {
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
    run_result r = run_app(SIGINT, k_loaded, "", TYX_TEST_EMPTY,
                           (copy / "Contents/Linux/TyxRuntime").string());
    fs::remove_all(templ);
    EXPECT_NE(r.output.find("Info.plist: mismatched tag at line 1\n"), std::string::npos)
        << r.output;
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
