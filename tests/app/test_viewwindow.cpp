// TyxRuntime on a private X server: the patcher on the command line opens
// in a window that shows its background, with the shipped toolbar its
// "toolbarid" names along the bottom, and the program still quits on SIGINT
// with status 0.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sstream>
#include <thread>
#include <vector>

#include "support/xgrab.h"
#include "support/runtime.h"
#include "support/xinput.h"
#include "support/xserver.h"

namespace {

// A preferences folder of the run's own in which the console window stays
// closed at start-up, so that the patcher's window is the only one.
struct quiet_prefs {
    std::filesystem::path folder;
    quiet_prefs()
    {
        char name[] = "/tmp/tyxviewwindowXXXXXX";
        if (mkdtemp(name)) {
            folder = name;
            std::filesystem::create_directories(folder / "Tyx Folder");
            std::ofstream(folder / "Tyx Folder" / "tyxpreferences.tyxpref")
                << "{\"preferences\": {\"tyxatstartup\": 0}}";
        }
    }
    ~quiet_prefs()
    {
        std::error_code e;
        if (!folder.empty())
            std::filesystem::remove_all(folder, e);
    }
};

// The program started on a display with the file.
std::unique_ptr<tyxtest::runtime_child> start_on(const std::string &display, const char *file)
{
    static quiet_prefs prefs;
    tyxtest::runtime_options o;
    o.program = TYX_TEST_RUNTIME;
    o.file = file;
    o.display = display;
    o.config = prefs.folder.string();
    o.quiet_stderr = true;
    return std::make_unique<tyxtest::runtime_child>(o);
}

// The program's first window at least 100 pixels each way, within 30 s.
bool wait_window(tyxtest::xgrab &g, tyxtest::xwindow *out)
{
    return tyxtest::wait_window(
        g, [](const tyxtest::xwindow &) { return true; }, out);
}

TEST(ViewWindow, ThePatcherOnTheCommandLineOpensInAWindowShowingItsBackground)
{
    tyxtest::xserver x;
    if (x.display.empty())
        GTEST_SKIP() << "no X server to run against";
    tyxtest::wmatoms atoms(x.display);
    tyxtest::xgrab g(x.display);
    ASSERT_TRUE(g.ok());
    auto child = start_on(x.display, TYX_TEST_EXAMPLES "/loadbang.tyxpat");
    ASSERT_TRUE(child->started());
    tyxtest::xwindow w;
    bool found = wait_window(g, &w);
    // The window has painted once the patcher's white shows at its bottom
    // middle, below the menu bar.
    tyxtest::ximage im;
    uint32_t bottom = 0;
    for (int i = 0; found && i < 100 && bottom != 0xFFFFFF; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (g.grab(w.id, &im))
            bottom = im.at(im.width / 2, im.height - 10);
    }
    int status = child->finish(SIGINT);
    ASSERT_TRUE(found) << "no window";
    EXPECT_EQ(bottom, 0xFFFFFFu);
    EXPECT_EQ(im.at(im.width / 2, im.height / 2), 0xFFFFFFu);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// The window's picture once the patcher's white shows at its bottom middle
// (below the menu bar), some time later for what paints after, and the
// first row of the canvas in it.
bool painted(tyxtest::xgrab &g, const tyxtest::xwindow &w, tyxtest::ximage *im, int *top,
             int settle_ms = 300)
{
    uint32_t bottom = 0;
    for (int i = 0; i < 100 && bottom != 0xFFFFFF; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (g.grab(w.id, im))
            bottom = im->at(im->width / 2, im->height - 10);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(settle_ms));
    if (bottom != 0xFFFFFF || !g.grab(w.id, im))
        return false;
    *top = 0;
    while (*top < im->height && im->at(im->width - 5, *top) != 0xFFFFFFu)
        ++*top;
    return *top < 60;
}

// Both object boxes of the example drawn at their rectangles: a frame on
// each box's edge, text pixels inside its text rectangle, the background
// beside it.
TEST(ViewWindow, TheBoxesOfThePatcherAreFramedAndTextedAtTheirPlaces)
{
    tyxtest::xserver x;
    if (x.display.empty())
        GTEST_SKIP() << "no X server to run against";
    tyxtest::wmatoms atoms(x.display);
    tyxtest::xgrab g(x.display);
    ASSERT_TRUE(g.ok());
    auto child = start_on(x.display, TYX_TEST_EXAMPLES "/loadbang.tyxpat");
    ASSERT_TRUE(child->started());
    tyxtest::xwindow w;
    bool found = wait_window(g, &w);
    tyxtest::ximage im;
    int top = 0;
    // The patcher's canvas begins below the menu bar, at the first white
    // row at the right edge.
    bool shown = found && painted(g, w, &im, &top);
    int status = child->finish(SIGINT);
    ASSERT_TRUE(found) << "no window";
    ASSERT_TRUE(shown) << "no patcher below the menu bar";
    auto dark = [&](int x, int y) {
        uint32_t c = im.at(x, top + y);
        return ((c >> 16 & 0xFF) + (c >> 8 & 0xFF) + (c & 0xFF)) < 3 * 160;
    };
    // Each box at (20, y) sized 80 x 22: its text inside its text
    // rectangle, a port on its edge, white beside it.
    for (int y : {20, 60}) {
        int text = 0;
        for (int yy = y + 4; yy < y + 19; ++yy)
            for (int xx = 24; xx < 96; ++xx)
                text += dark(xx, yy);
        EXPECT_GT(text, 40) << "the text of the box at " << y;
        bool port = false;
        for (int xx = 25; xx < 34; ++xx)
            port = port || dark(xx, y + 1) || dark(xx, y + 20);
        EXPECT_TRUE(port) << "a port on the edge of the box at " << y;
        EXPECT_EQ(im.at(10, top + y + 11), 0xFFFFFFu) << "beside the box at " << y;
        EXPECT_EQ(im.at(110, top + y + 11), 0xFFFFFFu) << "beside the box at " << y;
    }
    ASSERT_TRUE(WIFEXITED(status)) << status;
}

bool dark(const tyxtest::ximage &im, int x, int y)
{
    uint32_t c = im.at(x, y);
    return ((c >> 16 & 0xFF) + (c >> 8 & 0xFF) + (c & 0xFF)) < 3 * 160;
}

// The cord of the example from the outlet of the upper box (bottom edge at
// 42) to the inlet of the lower (top edge at 60): on every row between them
// a dark pixel near the boxes' left ports, and none far right of it.
TEST(ViewWindow, TheCordBetweenTheBoxesIsDrawnAlongItsPath)
{
    tyxtest::xserver x;
    if (x.display.empty())
        GTEST_SKIP() << "no X server to run against";
    tyxtest::wmatoms atoms(x.display);
    tyxtest::xgrab g(x.display);
    ASSERT_TRUE(g.ok());
    auto child = start_on(x.display, TYX_TEST_EXAMPLES "/loadbang.tyxpat");
    ASSERT_TRUE(child->started());
    tyxtest::xwindow w;
    bool found = wait_window(g, &w);
    tyxtest::ximage im;
    int top = 0;
    bool shown = found && painted(g, w, &im, &top);
    int status = child->finish(SIGINT);
    ASSERT_TRUE(shown) << "no patcher painted";
    int rows = 0;
    for (int y = 45; y < 58; ++y) {
        bool on = false;
        for (int xx = 18; xx < 34; ++xx)
            on = on || dark(im, xx, top + y);
        rows += on;
        EXPECT_EQ(im.at(60, top + y), 0xFFFFFFu) << "off the cord at " << y;
        EXPECT_EQ(im.at(10, top + y), 0xFFFFFFu) << "off the cord at " << y;
    }
    EXPECT_EQ(rows, 13) << "the cord on every row between the boxes";
    ASSERT_TRUE(WIFEXITED(status)) << status;
}

// A key typed into the patcher's window after a click on its canvas: the
// patcher's key box hears it pressed once ("97") and its keyup box released
// once (97 + 1000).
TEST(ViewWindow, AKeyTypedIntoTheWindowReachesTheKeyAndKeyupBoxes)
{
    tyxtest::xserver x;
    if (x.display.empty())
        GTEST_SKIP() << "no X server to run against";
    tyxtest::wmatoms atoms(x.display);
    tyxtest::xgrab g(x.display);
    tyxtest::xinput input(x.display);
    ASSERT_TRUE(g.ok());
    ASSERT_TRUE(input.ok());
    char folder[] = "/tmp/tyxkeysXXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    std::string file = std::string(folder) + "/keys.tyxpat";
    auto boxjson = [](const char *id, const char *text, int y) {
        return std::string("{\"box\": {\"tyxclass\": \"newobj\", \"id\": \"") + id +
               "\", \"text\": \"" + text + "\", \"patching_rect\": [20.0, " + std::to_string(y) +
               ".0, 80.0, 22.0]}}";
    };
    auto linejson = [](const char *from, const char *to) {
        return std::string("{\"patchline\": {\"source\": [\"") + from +
               "\", 0], \"destination\": [\"" + to + "\", 0]}}";
    };
    std::ofstream(file) << "{\"patcher\": {\"fileversion\": 1, \"rect\": [0.0, 0.0, 400.0, "
                           "300.0], \"boxes\": ["
                        << boxjson("obj-1", "key", 20) << ", " << boxjson("obj-2", "print", 60)
                        << ", " << boxjson("obj-3", "keyup", 100) << ", "
                        << boxjson("obj-4", "+ 1000", 140) << "], \"lines\": ["
                        << linejson("obj-1", "obj-2") << ", " << linejson("obj-3", "obj-4") << ", "
                        << linejson("obj-4", "obj-2") << "]}}";
    auto child = start_on(x.display, file.c_str());
    ASSERT_TRUE(child->started());
    tyxtest::xwindow w;
    bool found = wait_window(g, &w);
    tyxtest::ximage im;
    int top = 0;
    bool shown = found && painted(g, w, &im, &top);
    // The rows of the output with the key's code in them.
    auto rows97 = [&child] {
        child->read(0);
        std::istringstream in(child->output());
        std::vector<std::string> out;
        for (std::string row; std::getline(in, row);)
            if (row.find("97") != std::string::npos)
                out.push_back(row);
        return out;
    };
    // Until the condition holds, at most the time given.
    auto wait = [](const std::function<bool()> &done, int ms) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!done() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return done();
    };
    if (shown) {
        // Clicked until the server gives the window the keys.
        input.move(w.x + 250, w.y + top + 200);
        for (int i = 0; i < 10 && input.focus() != w.id; ++i) {
            input.button(true);
            input.button(false);
            wait([&] { return input.focus() == w.id; }, 2000);
        }
        input.key(0x61, true);
        wait([&] { return !rows97().empty(); }, 20000);
        input.key(0x61, false);
        wait([&] { return rows97().size() >= 2; }, 20000);
    }
    int status = child->finish(SIGINT);
    const std::string text = child->output();
    std::error_code e;
    std::filesystem::remove_all(folder, e);
    ASSERT_TRUE(shown) << "no patcher painted";
    std::vector<std::string> lines;
    std::istringstream rows(text);
    for (std::string row; std::getline(rows, row);)
        if (row.find("97") != std::string::npos)
            lines.push_back(row);
    EXPECT_EQ(lines, (std::vector<std::string>{"97", "1097"})) << text;
    ASSERT_TRUE(WIFEXITED(status)) << status;
}

// The two demonstration tables of a patcher, each inside its box: the
// cells' own colours where the tables put them ("jdatatest" row one's first
// cell, "fcb"'s first cell of its second row), the patcher's white beside.
TEST(ViewWindow, ThePatchersDemonstrationTablesShowInsideTheirBoxes)
{
    tyxtest::xserver x;
    if (x.display.empty())
        GTEST_SKIP() << "no X server to run against";
    tyxtest::wmatoms atoms(x.display);
    tyxtest::xgrab g(x.display);
    ASSERT_TRUE(g.ok());
    auto child = start_on(x.display, TYX_TEST_APP_DATA "/demo_tables.tyxpat");
    ASSERT_TRUE(child->started());
    tyxtest::xwindow w;
    bool found = wait_window(g, &w);
    tyxtest::ximage im;
    int top = 0;
    // The tables paint after their deferred set-up.
    bool shown = found && painted(g, w, &im, &top, 800);
    int status = child->finish(SIGINT);
    ASSERT_TRUE(found) << "no window";
    ASSERT_TRUE(shown) << "no patcher below the menu bar";
    auto grey = [&](int px, int py) { return static_cast<int>(im.at(px, top + py) & 0xFF); };
    // Inside each table, one pixel in from its box's edge.
    EXPECT_NEAR(grey(20 + 11, 20 + 50), 198, 3) << std::hex << im.at(31, top + 70);
    EXPECT_NEAR(grey(360 + 4, 20 + 50), 204, 3) << std::hex << im.at(364, top + 70);
    EXPECT_EQ(im.at(10, top + 150), 0xFFFFFFu) << "beside the tables";
    EXPECT_EQ(im.at(350, top + 150), 0xFFFFFFu) << "between the tables";
    ASSERT_TRUE(WIFEXITED(status)) << status;
}

// A patcher naming the shipped toolbar "tyxwindow": the toolbar's grey
// along the window's bottom, with the icons' glyphs in its three buttons
// at the left and none at the right.
TEST(ViewWindow, ThePatchersToolbarShowsAlongTheBottomWithItsIcons)
{
    tyxtest::xserver x;
    if (x.display.empty())
        GTEST_SKIP() << "no X server to run against";
    char folder[] = "/tmp/tyxtoolbarXXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string file = std::string(folder) + "/toolbar.tyxpat";
    std::ofstream(file) << R"({"patcher": {"fileversion": 1, "rect": [40, 40, 300, 200],
        "toolbarid": "tyxwindow", "toolbarvisible": 1, "boxes": [], "lines": []}})";
    tyxtest::wmatoms atoms(x.display);
    tyxtest::xgrab g(x.display);
    ASSERT_TRUE(g.ok());
    auto child = start_on(x.display, file.c_str());
    ASSERT_TRUE(child->started());
    tyxtest::xwindow w;
    bool found = wait_window(g, &w);
    auto grey = [](uint32_t c) {
        int r = c >> 16 & 0xFF, gr = c >> 8 & 0xFF, b = c & 0xFF;
        return r == gr && gr == b && r > 120 && r < 240;
    };
    tyxtest::ximage im;
    bool toolbar = false;
    for (int i = 0; found && i < 100 && !toolbar; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (g.grab(w.id, &im))
            toolbar = grey(im.at(im.width - 10, im.height - 13));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    g.grab(w.id, &im);
    int status = child->finish(SIGINT);
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(found) << "no window";
    ASSERT_TRUE(toolbar) << "no toolbar's grey at the bottom";
    EXPECT_EQ(im.at(im.width / 2, im.height - 40), 0xFFFFFFu) << "the patcher above it";
    // The view enables none of the console's commands, so the icons are
    // faded: a glyph's pixel is one well darker than the toolbar's grey.
    auto sum = [](uint32_t c) {
        return static_cast<int>((c >> 16 & 0xFF) + (c >> 8 & 0xFF) + (c & 0xFF));
    };
    const int background = sum(im.at(im.width - 10, im.height - 13));
    auto glyphs = [&](int x0, int x1) {
        int n = 0;
        for (int y = im.height - 24; y < im.height - 2; ++y)
            for (int xx = x0; xx < x1; ++xx)
                n += sum(im.at(xx, y)) < background - 3 * 20;
        return n;
    };
    for (int button = 0; button < 3; ++button)
        EXPECT_GT(glyphs(26 * button + 2, 26 * button + 24), 10) << "the icon of button " << button;
    EXPECT_EQ(glyphs(im.width - 60, im.width - 2), 0) << "no button at the right";
    // The first is the shipped "clear.png", a cross corner to corner, not
    // the icon's name written across the middle.
    auto dark_near = [&](int cx, int cy) {
        for (int y = cy - 1; y <= cy + 1; ++y)
            for (int xx = cx - 1; xx <= cx + 1; ++xx) {
                uint32_t c = im.at(xx, y);
                if (sum(c) < background - 3 * 20)
                    return true;
            }
        return false;
    };
    const int top = im.height - 26;
    EXPECT_TRUE(dark_near(2 + 6, top + 2 + 6)) << "the cross's upper left arm";
    EXPECT_TRUE(dark_near(2 + 16, top + 2 + 6)) << "its upper right arm";
    EXPECT_FALSE(dark_near(2 + 11, top + 2 + 2)) << "nothing at its top middle";
    ASSERT_TRUE(WIFEXITED(status)) << status;
}

} // namespace
