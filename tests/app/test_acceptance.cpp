// The whole system from outside, on every shipped example: without a
// display each prints exactly its rows and ends with status 0, by itself or
// on SIGINT; on a private X server each patcher's window opens where its
// file puts it, with its boxes framed and texted at their rectangles and its
// cords drawn along their paths, the "Tyx" console window lists the rows the
// headless run prints (as many, each as wide as its text), a click on a box
// changes nothing (the view is locked), every window carries the shipped
// menu bar, and "showdoc" of a fixture page opens the documentation window.
#include <gtest/gtest.h>

#include <juce_graphics/juce_graphics.h>

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/runtime.h"
#include "support/scratchdir.h"
#include "support/xgrab.h"
#include "support/xinput.h"
#include "support/xserver.h"

namespace {

namespace fs = std::filesystem;

// What each example prints without a display, as it does today, and whether
// it quits by itself. Every example of the folder must be here.
struct example {
    const char *file;
    const char *rows;
    bool quits;
};
const example k_examples[] = {
    {"counter.tyxpat", "0\n1\n2\n3\n", true},
    {"empty.tyxpat", "", false},
    {"expression.tyxpat", "13\n", true},
    // A bare selector prints with a blank after it.
    {"hello.tyxpat", "hello \n", true},
    {"loadbang.tyxpat", "bang\n", false},
};

// The box that ends the self-quitting examples, and the same box made inert,
// for a run that stays up to be looked at: its rectangle and cords remain.
const char *const k_quit = "if 1 then send tyx quit";
const char *const k_held = "if 0 then send tyx quit";

std::string read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

tyxtest::runtime_options options(const std::string &file, const std::string &display,
                                 const std::string &config)
{
    tyxtest::runtime_options o;
    o.program = TYX_TEST_RUNTIME;
    o.file = file;
    o.display = display;
    o.config = config;
    o.quiet_stderr = true;
    return o;
}

// Ends a run as its example ends: by itself, or on SIGINT once its rows are
// out and it catches the signal. The status, and why it failed to.
int end_run(tyxtest::runtime_child &c, const example &e, std::string *why)
{
    if (e.quits)
        return c.finish(0, 30000);
    if (!c.wait_output(e.rows, 30000))
        *why = "its rows never came";
    else if (!c.wait_catches(SIGINT, 30000))
        *why = "it never caught SIGINT";
    return c.finish(SIGINT);
}

// The patcher of a file as the test reads it: the window's rectangle (none
// when the file gives none), the boxes' rectangles and port counts, and the
// cords' ends.
struct box_rect {
    std::string id;
    double x, y, w, h;
    int inlets, outlets;
};
struct cord {
    std::string from, to;
    int outlet, inlet;
};
struct patcher_file {
    bool has_rect = false;
    double rect[4] = {0, 0, 0, 0};
    std::vector<box_rect> boxes;
    std::vector<cord> cords;
    const box_rect *box(const std::string &id) const
    {
        for (const box_rect &b : boxes)
            if (b.id == id)
                return &b;
        return nullptr;
    }
};

patcher_file read_patcher(const std::string &path)
{
    patcher_file f;
    juce::var p = juce::JSON::parse(juce::String(read_file(path)))["patcher"];
    if (auto *r = p["rect"].getArray(); r && r->size() == 4) {
        f.has_rect = true;
        for (int i = 0; i < 4; ++i)
            f.rect[i] = (*r)[i];
    }
    if (auto *boxes = p["boxes"].getArray())
        for (const juce::var &v : *boxes) {
            juce::var b = v["box"];
            auto *r = b["patching_rect"].getArray();
            if (!r || r->size() != 4)
                continue;
            // The classes of the examples have one inlet and one outlet
            // unless the file counts them.
            int in = b.hasProperty("numinlets") ? static_cast<int>(b["numinlets"]) : 1;
            int out = b.hasProperty("numoutlets") ? static_cast<int>(b["numoutlets"]) : 1;
            f.boxes.push_back(
                {b["id"].toString().toStdString(), (*r)[0], (*r)[1], (*r)[2], (*r)[3], in, out});
        }
    if (auto *lines = p["lines"].getArray())
        for (const juce::var &v : *lines) {
            juce::var l = v["patchline"];
            f.cords.push_back({l["source"][0].toString().toStdString(),
                               l["destination"][0].toString().toStdString(), l["source"][1],
                               l["destination"][1]});
        }
    return f;
}

int sum(uint32_t c) { return static_cast<int>((c >> 16 & 0xFF) + (c >> 8 & 0xFF) + (c & 0xFF)); }
bool dark(uint32_t c) { return sum(c) < 3 * 128; }
bool near_colour(uint32_t c, int r, int g, int b, int tolerance)
{
    return std::abs(static_cast<int>(c >> 16 & 0xFF) - r) <= tolerance &&
           std::abs(static_cast<int>(c >> 8 & 0xFF) - g) <= tolerance &&
           std::abs(static_cast<int>(c & 0xFF) - b) <= tolerance;
}

// The height of the menu bar at the top of a patcher's window: the rows
// down to the canvas's first white one at the right edge.
int bar_height(const tyxtest::ximage &im)
{
    int top = 0;
    while (top < im.height && top < 60 && im.at(im.width - 5, top) != 0xFFFFFFu)
        ++top;
    return top;
}

// Where a port's middle lies on the canvas: ports are spread from one inset
// of the box's left edge to one inset of its right, each 9 wide (the view's
// port geometry at zoom 1).
double port_x(const box_rect &b, int index, int count)
{
    const double inset = 5, width = 9;
    double span = b.w - 2 * inset - width;
    return b.x + inset + width / 2 + (count > 1 ? span * index / (count - 1) : 0);
}

// What the picture of the patcher's canvas (its origin at (0, top)) lacks:
// each box's border colour on both sides and text inside it, the canvas's
// white beside it, and each cord's dark pixels along its line between the
// boxes. Empty when all is there.
std::vector<std::string> patcher_faults(const tyxtest::ximage &im, int top, const patcher_file &f)
{
    std::vector<std::string> faults;
    auto at = [&](double x, double y) {
        return im.at(static_cast<int>(x), top + static_cast<int>(y));
    };
    auto in_box = [&](double x, double y) {
        for (const box_rect &b : f.boxes)
            if (x > b.x - 4 && x < b.x + b.w + 4 && y > b.y - 4 && y < b.y + b.h + 4)
                return true;
        return false;
    };
    for (const box_rect &b : f.boxes) {
        // The border, 3 wide in the default border colour (.8 .84 .71), down
        // most of the left side (a cord may cross it; the box may widen to
        // its text, so the right side is not where the file says).
        int border = 0, rows = 0;
        for (double y = b.y + 5; y < b.y + b.h - 5; ++y, ++rows)
            border += near_colour(at(b.x + 1, y), 204, 214, 181, 24);
        if (2 * border < rows)
            faults.push_back("no border at the side of " + b.id);
        int text = 0;
        for (double y = b.y + 4; y < b.y + b.h - 4; ++y)
            for (double x = b.x + 4; x < b.x + b.w - 4; ++x)
                text += dark(at(x, y));
        if (text < 5)
            faults.push_back("no text in " + b.id);
        if (!in_box(b.x - 6, b.y + b.h / 2) && at(b.x - 6, b.y + b.h / 2) != 0xFFFFFFu)
            faults.push_back("no white left of " + b.id);
    }
    for (const cord &c : f.cords) {
        const box_rect *from = f.box(c.from), *to = f.box(c.to);
        if (!from || !to)
            continue;
        double x0 = port_x(*from, c.outlet, from->outlets), y0 = from->y + from->h;
        double x1 = port_x(*to, c.inlet, to->inlets), y1 = to->y;
        for (double t : {0.3, 0.5, 0.7}) {
            double x = x0 + (x1 - x0) * t, y = y0 + (y1 - y0) * t;
            if (in_box(x, y))
                continue;
            bool on = false;
            for (int dy = -3; dy <= 3 && !on; ++dy)
                for (int dx = -3; dx <= 3 && !on; ++dx)
                    on = dark(at(x + dx, y + dy));
            if (!on)
                faults.push_back("no cord " + c.from + " to " + c.to + " at " +
                                 std::to_string(static_cast<int>(x)) + "," +
                                 std::to_string(static_cast<int>(y)));
        }
    }
    return faults;
}

// The console's rows shown in its window, as the width of each one's ink in
// the message column: the lines of text there below the menu bar of the
// given height and the column header.
std::vector<int> console_rows(const tyxtest::ximage &im, int bar)
{
    struct line {
        int first, last;                // rows
        int left = 1 << 30, right = -1; // columns
    };
    std::vector<line> lines;
    for (int y = bar; y < im.height - 30; ++y)
        for (int x = 54; x < im.width - 20; ++x) {
            if (!dark(im.at(x, y)))
                continue;
            // A glyph's thin middle may leave a row without ink: a line
            // begins only after a few rows with none.
            if (lines.empty() || y - lines.back().last > 3)
                lines.push_back({y, y});
            line &l = lines.back();
            l.last = y;
            l.left = std::min(l.left, x);
            l.right = std::max(l.right, x);
        }
    std::vector<int> widths;
    for (size_t i = 1; i < lines.size(); ++i) // past the header's "Message"
        widths.push_back(lines[i].right - lines[i].left + 1);
    return widths;
}

// The widths the rows' texts take in the console's font (the console's
// default, "Arial" at 12), each a couple of pixels more than its ink.
std::vector<int> text_widths(const std::string &rows)
{
    std::vector<int> widths;
    juce::Font font("Arial", 12.0f, juce::Font::plain);
    std::istringstream in(rows);
    for (std::string row; std::getline(in, row);)
        widths.push_back(juce::roundToInt(font.getStringWidthFloat(juce::String(row).trimEnd())));
    return widths;
}

// Each shown row is as wide as its text, within what its glyphs' side
// bearings leave out.
bool same_widths(const std::vector<int> &shown, const std::vector<int> &texts)
{
    if (shown.size() != texts.size())
        return false;
    for (size_t i = 0; i < shown.size(); ++i)
        if (std::abs(shown[i] - texts[i]) > 3)
            return false;
    return true;
}

// The menu titles along a window's bar: the runs of columns holding the
// titles' ink (pixels well off the bar's own colour, which its last column
// shows), as [first, last] pairs; runs closer than 6 columns are one title.
std::vector<std::pair<int, int>> bar_titles(const tyxtest::ximage &im, int bar)
{
    std::vector<std::pair<int, int>> titles;
    const uint32_t ground = im.at(im.width - 2, bar / 2);
    for (int x = 0; x < im.width - 2; ++x) {
        bool ink = false;
        for (int y = 2; y < bar - 2 && !ink; ++y)
            ink = std::abs(sum(im.at(x, y)) - sum(ground)) > 90;
        if (!ink)
            continue;
        if (!titles.empty() && x - titles.back().second < 6)
            titles.back().second = x;
        else
            titles.push_back({x, x});
    }
    return titles;
}

// The number of menus on the shipped menu bar of this edition.
size_t shipped_menus()
{
    juce::var d = juce::JSON::parse(
        juce::String(read_file(TYX_TEST_INTERFACES "/tyxinterface.json")))["interface"];
    juce::var bar = d["menubar"];
    auto *menus =
        (bar.hasProperty("menus_runtime") ? bar["menus_runtime"] : bar["menus"]).getArray();
    return menus ? static_cast<size_t>(menus->size()) : 0;
}

// A window whose title the test wants, once it is shown.
bool wait_named(tyxtest::xgrab &g, const std::function<bool(const std::string &)> &wanted,
                tyxtest::xwindow *out)
{
    return tyxtest::wait_window(
        g, [&](const tyxtest::xwindow &w) { return wanted(g.name(w.id)); }, out);
}
bool wait_named(tyxtest::xgrab &g, const std::string &name, tyxtest::xwindow *out)
{
    return wait_named(
        g, [&](const std::string &n) { return n == name; }, out);
}

// Two bars show the same titles: as many, each at the same place within a
// couple of columns (grey titles and black ones shade their edges apart).
bool same_titles(const std::vector<std::pair<int, int>> &a,
                 const std::vector<std::pair<int, int>> &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::abs(a[i].first - b[i].first) > 2 || std::abs(a[i].second - b[i].second) > 2)
            return false;
    return true;
}

// The window's picture once the condition holds of it, at most 30 s: the
// window paints after it shows, and a loaded machine paints late.
bool wait_picture(tyxtest::xgrab &g, const tyxtest::xwindow &w, tyxtest::ximage *im,
                  const std::function<bool(const tyxtest::ximage &)> &done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < end) {
        if (g.grab(w.id, im) && done(*im))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return g.grab(w.id, im) && done(*im);
}

// A run ended as it should: by itself or by its signal, not killed, with
// status 0.
void expect_clean_end(const tyxtest::runtime_child &run, int status)
{
    EXPECT_FALSE(run.killed()) << "it had to be killed";
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// The runs on a private X server without a window manager, where the
// windows lie where the program puts them.
class AcceptanceOnDisplay : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (x_.display.empty())
            GTEST_SKIP() << "no X server to run against";
        atoms_ = std::make_unique<tyxtest::wmatoms>(x_.display);
        grab_ = std::make_unique<tyxtest::xgrab>(x_.display);
        ASSERT_TRUE(grab_->ok());
    }
    tyxtest::xserver x_;
    std::unique_ptr<tyxtest::wmatoms> atoms_;
    std::unique_ptr<tyxtest::xgrab> grab_;
    ScratchDir scratch;
};

} // namespace

TEST(Acceptance, EveryExampleHasItsRowsHere)
{
    std::set<std::string> shipped, listed;
    for (const auto &e : fs::directory_iterator(TYX_TEST_EXAMPLES))
        if (e.path().extension() == ".tyxpat")
            shipped.insert(e.path().filename().string());
    for (const example &e : k_examples)
        listed.insert(e.file);
    EXPECT_EQ(shipped, listed);
}

// All the examples side by side, each with a preferences folder of its own.
TEST(Acceptance, WithoutADisplayEachExamplePrintsItsRowsAndEndsWithStatusZero)
{
    ScratchDir scratch;
    std::vector<std::unique_ptr<tyxtest::runtime_child>> runs;
    for (const example &e : k_examples)
        runs.push_back(std::make_unique<tyxtest::runtime_child>(
            options(std::string(TYX_TEST_EXAMPLES "/") + e.file, "", scratch.mkdir(e.file))));
    for (size_t i = 0; i < runs.size(); ++i) {
        const example &e = k_examples[i];
        SCOPED_TRACE(e.file);
        ASSERT_TRUE(runs[i]->started());
        std::string why;
        int status = end_run(*runs[i], e, &why);
        EXPECT_EQ(why, "");
        EXPECT_EQ(runs[i]->output(), e.rows);
        expect_clean_end(*runs[i], status);
    }
}

// Each example on the display: the ones that quit do so with status 0; a
// copy of each whose quit box is made inert stays up to be looked at, its
// patcher window and the console window it opens at start-up (with a fresh
// preferences folder) probed, then stopped by SIGINT with status 0.
TEST_F(AcceptanceOnDisplay, EachExampleShowsItsPatcherItsRowsAndTheMenuBar)
{
    tyxtest::xgrab &g = *grab_;
    tyxtest::xinput input(x_.display);
    ASSERT_TRUE(input.ok());
    const size_t menus = shipped_menus();
    ASSERT_GT(menus, 0u);
    // The self-quitting ones, side by side: they end by themselves.
    std::vector<std::pair<const example *, std::unique_ptr<tyxtest::runtime_child>>> quitting;
    for (const example &e : k_examples)
        if (e.quits)
            quitting.emplace_back(&e, std::make_unique<tyxtest::runtime_child>(options(
                                          std::string(TYX_TEST_EXAMPLES "/") + e.file, x_.display,
                                          scratch.mkdir(std::string("quits-") + e.file))));
    for (auto &[e, run] : quitting) {
        SCOPED_TRACE(std::string("quitting ") + e->file);
        int status = run->finish(0, 30000);
        expect_clean_end(*run, status);
    }
    for (const example &e : k_examples) {
        SCOPED_TRACE(e.file);
        std::string file = std::string(TYX_TEST_EXAMPLES "/") + e.file;
        if (e.quits) {
            std::string text = read_file(file);
            size_t at = text.find(k_quit);
            ASSERT_NE(at, std::string::npos) << "no quit box";
            text.replace(at, std::string(k_quit).size(), k_held);
            file = scratch.mkdir(std::string("held-") + e.file + ".d") + "/" + e.file;
            std::ofstream(file) << text;
        }
        const patcher_file patcher = read_patcher(file);
        const std::string title = fs::path(e.file).stem().string();
        tyxtest::runtime_child run(options(file, x_.display, scratch.mkdir(title + "-prefs")));
        ASSERT_TRUE(run.started());
        tyxtest::xwindow pw, cw;
        bool patcher_shown = wait_named(g, title, &pw);
        bool console_shown = wait_named(g, "Tyx", &cw);
        tyxtest::ximage pim, cim;
        int bar = 0;
        std::vector<std::string> faults{"never painted"};
        bool painted = patcher_shown && wait_picture(g, pw, &pim, [&](const tyxtest::ximage &im) {
                           bar = bar_height(im);
                           faults = patcher_faults(im, bar, patcher);
                           return bar > 0 && bar < 60 && faults.empty();
                       });
        const std::vector<int> texts = text_widths(e.rows);
        std::vector<int> rows;
        bool listed = console_shown && wait_picture(g, cw, &cim, [&](const tyxtest::ximage &im) {
                          rows = console_rows(im, bar);
                          return same_widths(rows, texts);
                      });
        // Locked: a click on a box neither selects nor edits it, so its
        // pixels stay as they were (a second is long enough for a repaint).
        size_t changed = 0;
        if (painted && !patcher.boxes.empty()) {
            const box_rect &b = patcher.boxes.back();
            input.move(pw.x + static_cast<int>(b.x + b.w / 2),
                       pw.y + bar + static_cast<int>(b.y + b.h / 2));
            input.button(true);
            input.button(false);
            input.sync();
            std::this_thread::sleep_for(std::chrono::seconds(1));
            tyxtest::ximage after;
            if (!g.grab(pw.id, &after))
                changed = 1;
            for (int y = static_cast<int>(b.y) - 4; y < b.y + b.h + 4; ++y)
                for (int xx = static_cast<int>(b.x) - 4; xx < b.x + b.w + 4; ++xx)
                    changed += pim.at(xx, bar + y) != after.at(xx, bar + y);
        }
        int status = run.finish(SIGINT);
        ASSERT_TRUE(patcher_shown) << "no window \"" << title << "\"";
        ASSERT_TRUE(console_shown) << "no window \"Tyx\"";
        EXPECT_TRUE(painted) << ::testing::PrintToString(faults);
        // The canvas where the file puts it, at its size.
        if (patcher.has_rect) {
            EXPECT_EQ(pw.x, static_cast<int>(patcher.rect[0]));
            EXPECT_EQ(pw.y + bar, static_cast<int>(patcher.rect[1]));
            EXPECT_EQ(pw.width, static_cast<int>(patcher.rect[2]));
        }
        EXPECT_EQ(changed, 0u) << "pixels of the clicked box changed";
        EXPECT_TRUE(listed) << ::testing::PrintToString(rows) << " wide rows shown for "
                            << ::testing::PrintToString(texts) << " wide rows\n"
                            << e.rows;
        // The same bar on both windows: the shipped menus' titles, at the
        // same places.
        std::vector<std::pair<int, int>> on_patcher = bar_titles(pim, bar);
        EXPECT_EQ(on_patcher.size(), menus);
        EXPECT_TRUE(same_titles(bar_titles(cim, bar), on_patcher))
            << ::testing::PrintToString(bar_titles(cim, bar)) << " on the console, "
            << ::testing::PrintToString(on_patcher) << " on the patcher";
        expect_clean_end(run, status);
    }
}

// A patcher that sends "showdoc" with the full path of a fixture page at
// load: the documentation window opens on it, under the shipped menu bar,
// and the run still ends with status 0 on SIGINT.
TEST_F(AcceptanceOnDisplay, ShowdocOfAFixturePageOpensTheDocumentationWindow)
{
    tyxtest::xgrab &g = *grab_;
    const std::string page = TYX_TEST_DOCS "/refpages/tyx-ref/metro.tyxref.xml";
    // Below the windows it opens, so that none hides another.
    const std::string file = scratch.write(
        "showdoc.tyxpat",
        "{\"patcher\": {\"fileversion\": 1, \"rect\": [40.0, 620.0, 420.0, 100.0], \"boxes\": ["
        "{\"box\": {\"tyxclass\": \"newobj\", \"id\": \"obj-1\", \"text\": \"loadbang\", "
        "\"patching_rect\": [20.0, 20.0, 60.0, 22.0]}}, "
        "{\"box\": {\"tyxclass\": \"newobj\", \"id\": \"obj-2\", \"text\": \"if 1 then send tyx "
        "showdoc " +
            page +
            "\", \"patching_rect\": [20.0, 60.0, 320.0, 22.0]}}], \"lines\": ["
            "{\"patchline\": {\"source\": [\"obj-1\", 0], \"destination\": [\"obj-2\", 0]}}]}}");
    tyxtest::runtime_child run(options(file, x_.display, scratch.mkdir("prefs")));
    ASSERT_TRUE(run.started());
    tyxtest::xwindow pw, dw;
    bool patcher_shown = wait_named(g, "showdoc", &pw);
    // Titled with the page once it goes to it.
    bool doc_shown = wait_named(
        g,
        [](const std::string &n) {
            return n.rfind("Documentation", 0) == 0 &&
                   n.find("metro.tyxref.xml") != std::string::npos;
        },
        &dw);
    tyxtest::ximage pim, dim;
    int bar = 0;
    bool painted = patcher_shown && wait_picture(g, pw, &pim, [&](const tyxtest::ximage &im) {
                       bar = bar_height(im);
                       return bar > 0 && bar < 60;
                   });
    std::vector<std::pair<int, int>> on_patcher =
        painted ? bar_titles(pim, bar) : decltype(on_patcher){};
    bool same_bar =
        doc_shown && painted && wait_picture(g, dw, &dim, [&](const tyxtest::ximage &im) {
            return same_titles(bar_titles(im, bar), on_patcher);
        });
    int status = run.finish(SIGINT);
    ASSERT_TRUE(patcher_shown) << "no window \"showdoc\"";
    ASSERT_TRUE(doc_shown) << "no documentation window";
    EXPECT_EQ(on_patcher.size(), shipped_menus());
    EXPECT_TRUE(same_bar) << ::testing::PrintToString(bar_titles(dim, bar))
                          << " on the documentation window, "
                          << ::testing::PrintToString(on_patcher) << " on the patcher";
    expect_clean_end(run, status);
}
