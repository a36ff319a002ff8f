// TyxRuntime on a private X server with a text file on the command line: the
// file opens in a text editor window showing its text; typed keys edit it,
// and Ctrl+S saves it back as UTF-8. A patcher that asks for MIDI Setup
// opens its window listing the loopback driver's ports.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "support/xgrab.h"
#include "support/xinput.h"
#include "support/xserver.h"

namespace {

// A folder of the run's own: its preferences (the console window closed at
// start-up, so that the editor's window is the only one) and the text file.
struct run_folder {
    std::filesystem::path folder;
    run_folder()
    {
        char name[] = "/tmp/tyxjedwindowXXXXXX";
        if (mkdtemp(name)) {
            folder = name;
            std::filesystem::create_directories(folder / "Tyx Folder");
            std::ofstream(folder / "Tyx Folder" / "tyxpreferences.tyxpref")
                << "{\"preferences\": {\"tyxatstartup\": 0}}";
        }
    }
    ~run_folder()
    {
        std::error_code e;
        if (!folder.empty())
            std::filesystem::remove_all(folder, e);
    }
};

std::string bytes_of(const std::filesystem::path &file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

pid_t start_on(const std::string &display, const run_folder &run, const std::string &file)
{
    pid_t pid = fork();
    if (pid == 0) {
        setenv("DISPLAY", display.c_str(), 1);
        setenv("XDG_CONFIG_HOME", run.folder.c_str(), 1);
        setenv("TYX_MIDIDRIVERS", "loopback", 1);
        unsetenv("XDG_RUNTIME_DIR");
        freopen("/dev/null", "w", stdout);
        freopen("/dev/null", "w", stderr);
        execl(TYX_TEST_RUNTIME, TYX_TEST_RUNTIME, file.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    return pid;
}

bool wait_window(tyxtest::xgrab &g, tyxtest::xwindow *out)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        for (const tyxtest::xwindow &w : g.shown(100)) {
            *out = w;
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

int stop(pid_t pid)
{
    kill(pid, SIGINT);
    int status = -1;
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return status;
}

bool dark(uint32_t c) { return ((c >> 16 & 0xFF) + (c >> 8 & 0xFF) + (c & 0xFF)) < 3 * 128; }

TEST(JedWindow, ATextFileOpensInAnEditorThatTypesAndSaves)
{
    tyxtest::xserver x;
    if (x.display.empty())
        GTEST_SKIP() << "no X server to run against";
    tyxtest::wmatoms atoms(x.display);
    tyxtest::xgrab g(x.display);
    tyxtest::xinput in(x.display);
    ASSERT_TRUE(g.ok());
    ASSERT_TRUE(in.ok());
    run_folder run;
    const std::filesystem::path notes = run.folder / "notes.txt";
    std::ofstream(notes) << "HHHHHHHH HHHHHHHH\n";
    pid_t pid = start_on(x.display, run, notes.string());
    ASSERT_GT(pid, 0);
    tyxtest::xwindow w;
    bool found = wait_window(g, &w);
    // The text shows as dark pixels near the top left of the white page.
    tyxtest::ximage im;
    int inked = 0;
    for (int i = 0; found && i < 100 && inked < 20; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        inked = 0;
        if (g.grab(w.id, &im))
            for (int yy = 0; yy < std::min(im.height, 120); ++yy)
                for (int xx = 0; xx < std::min(im.width, 200); ++xx)
                    inked += dark(im.at(xx, yy));
    }
    std::string saved;
    if (found) {
        // Focus follows the pointer on a display without a window manager.
        in.move(w.x + w.width / 2, w.y + w.height / 2);
        in.button(true);
        in.button(false);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        in.key(0xffe3, true); // Control: everything, then typed over
        in.tap('a');
        in.key(0xffe3, false);
        for (unsigned long k : {0x6fUL, 0x6bUL, 0xff0dUL, 0x64UL, 0x6fUL, 0x6eUL, 0x65UL})
            in.tap(k);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        in.key(0xffe3, true);
        in.tap('s');
        in.key(0xffe3, false);
        for (int i = 0; i < 50 && saved.find("done") == std::string::npos; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            saved = bytes_of(notes);
        }
    }
    // The key releases and the save's last repaint are handled before quitting.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    int status = stop(pid);
    ASSERT_TRUE(found) << "no window";
    EXPECT_GT(inked, 20) << "no text in the window";
    EXPECT_EQ(saved, "ok\ndone");
    ASSERT_TRUE(WIFEXITED(status)) << status;
}

// Whether the image holds a run of 40 pixels of the colour, each channel
// within 1 of it (a table row's background between its cells' texts).
bool has_row_of(const tyxtest::ximage &im, uint32_t colour)
{
    auto near = [colour](uint32_t c) {
        for (int shift : {0, 8, 16}) {
            int d = static_cast<int>(c >> shift & 0xFF) - static_cast<int>(colour >> shift & 0xFF);
            if (d < -1 || d > 1)
                return false;
        }
        return true;
    };
    for (int y = 0; y < im.height; ++y) {
        int run = 0;
        for (int x = 0; x < im.width; ++x) {
            run = near(im.at(x, y)) ? run + 1 : 0;
            if (run >= 40)
                return true;
        }
    }
    return false;
}

TEST(JedWindow, MidiSetupListsTheLoopbackPortsInItsStripes)
{
    tyxtest::xserver x;
    if (x.display.empty())
        GTEST_SKIP() << "no X server to run against";
    tyxtest::wmatoms atoms(x.display);
    tyxtest::xgrab g(x.display);
    ASSERT_TRUE(g.ok());
    run_folder run;
    const std::filesystem::path patcher = run.folder / "setup.tyxpat";
    std::ofstream(patcher) << R"({"patcher": {"fileversion": 1, "boxes": [
        {"box": {"tyxclass": "newobj", "id": "obj-1", "text": "loadbang",
                 "patching_rect": [20.0, 20.0, 80.0, 22.0]}},
        {"box": {"tyxclass": "newobj", "id": "obj-2", "text": "if 1 then send tyx midisetup",
                 "patching_rect": [20.0, 60.0, 120.0, 22.0]}}],
        "lines": [{"patchline": {"source": ["obj-1", 0], "destination": ["obj-2", 0]}}]}})";
    pid_t pid = start_on(x.display, run, patcher.string());
    ASSERT_GT(pid, 0);
    // The input rows' stripes (.96 .97 .835 and .99 .99 .878) in a window of
    // their own.
    bool input = false, output = false;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!(input && output) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        for (const tyxtest::xwindow &w : g.shown(100)) {
            tyxtest::ximage im;
            if (!g.grab(w.id, &im))
                continue;
            input = input || has_row_of(im, 0xF5F7D5) || has_row_of(im, 0xFCFCE0);
            output = output || has_row_of(im, 0xE6F2EF) || has_row_of(im, 0xEEFFFF);
        }
    }
    int status = stop(pid);
    EXPECT_TRUE(input) << "no input port row";
    EXPECT_TRUE(output) << "no output port row";
    ASSERT_TRUE(WIFEXITED(status)) << status;
}

} // namespace
