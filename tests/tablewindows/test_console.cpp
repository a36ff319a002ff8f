// The console window's rows, colours, commands, font and column widths,
// headless, with the real viewer and data view.
#include <cmath>
#include <fstream>
#include <sstream>
#include <thread>

#include "console_fixture.h"
#include "shell/fontpanel/fontpanel_internal.h"
#include "support/console.h"
#include "support/prefsfolder.h"
#include "support/scratchdir.h"
#include "tyx/dictionary.h"
#include "tyx/path.h"
#include "tyx/preferences.h"
#include "tyx/reveal.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/memory.h"

using namespace twtest;
using tyx::tablewindows::console_command;
using tyx::tablewindows::viewer_text;

namespace {

// Passes the parity of the position, as the table does for its alternate rows. The colour starts
// with alpha 0, so one that is never filled in fails the alpha check of expect_rgba.
t_jrgba colour_at(object *dv, t_atom_long i)
{
    t_jrgba c{0, 0, 0, 0};
    jdataview_getrowcolor(dv, jdataview_id2row(dv, i), i % 2, &c);
    return c;
}

// The shade divides red, green and blue but not alpha: 0.75 at shade 1.07 is expected as about
// 0.701, while alpha stays 1.
void expect_rgba(t_jrgba c, double r, double g, double b, double shade)
{
    EXPECT_NEAR(c.red, r / shade, 1e-6);
    EXPECT_NEAR(c.green, g / shade, 1e-6);
    EXPECT_NEAR(c.blue, b / shade, 1e-6);
    EXPECT_NEAR(c.alpha, 1, 1e-6);
}

} // namespace

TEST_F(ConsoleTest, RowsTakeTheColourOfTheirKindShadedOnOddPositions)
{
    // The kinds are laid out so that 1 and 3 fall on odd positions and 2 on an even one, and kind
    // 0 comes on both.
    for (int kind : {0, 1, 2, 3, 0, 0})
        post(kind, "row");
    drain();
    ASSERT_EQ(jdataview_getnumrows(dv), 6);
    expect_rgba(colour_at(dv, 0), 1, 1, 1, 1);          // brgba
    expect_rgba(colour_at(dv, 1), 1, 0.75, 0.74, 1.07); // frgba3, shaded
    expect_rgba(colour_at(dv, 2), 1, 0.87, 0.70, 1);    // frgba4
    expect_rgba(colour_at(dv, 3), 0.76, 0.87, 1, 1.07); // frgba5, shaded
    expect_rgba(colour_at(dv, 4), 1, 1, 1, 1);          // brgba again
    // Plain rows are not divided on odd positions but take a second colour: 0.96 here, where
    // shading white would give 1 / 1.07, about 0.935.
    expect_rgba(colour_at(dv, 5), 0.96, 0.96, 0.96, 1); // frgba, unshaded
}

TEST_F(ConsoleTest, PostsReachTheDataViewInBatchesOf128)
{
    // The counting maker is in place only while this second view is attached, so the viewer's own
    // table stays the real component and later views are made as before.
    auto old = tyx::dataview::set_observer_maker(make_counting);
    standin_pv *counter = new_pv();
    jdataview_patchervis(dv, &counter->ob);
    tyx::dataview::set_observer_maker(old);
    // Drops whatever was recorded while the view was being attached, so that only the posts below
    // count.
    counts().clear();
    for (int i = 0; i < 300; i++)
        post(0, ("post " + std::to_string(i)).c_str());
    drain();
    // One drain takes all 300 posts but tells the views after each batch: 128, then 256, then the
    // remaining 44 for 300.
    EXPECT_EQ(counts(), (std::vector<t_atom_long>{128, 256, 300}));
    EXPECT_EQ(text_at(299), "post 299");
    // Ends the counting view, which deletes itself, before the patcher view it was attached for is
    // freed.
    jdataview_patcherinvis(dv, &counter->ob);
    object_free(counter);
}

TEST_F(ConsoleTest, CopyJoinsNameAndTextAndAnEmptyNameGivesTheText)
{
    object *d = static_cast<object *>(object_new(S("nobox"), S("dictionary")));
    post(0, "hello", d);
    post(0, "plain");
    drain();
    object *p = static_cast<object *>(object_new(S("nobox"), S("jpatcher")));
    ASSERT_NE(p, nullptr);
    post(0, "from the patcher", p);
    drain();
    // The patcher class's name shows as "patcher".
    void *rows[] = {row_at(0), row_at(1), row_at(2), nullptr};
    // The row list ends at the null pointer, not at a count. The second row was posted without an
    // object, so it has no "name: " before its text.
    EXPECT_EQ(viewer_text(nullptr, rows), "dictionary: hello\nplain\npatcher: from the patcher\n");
    object_free(p);
    // Nothing is selected yet, and copy works on the selection.
    EXPECT_FALSE(enabled("copy"));
    table()->select_all();
    EXPECT_TRUE(enabled("copy"));
    EXPECT_TRUE(enabled("clr"));
    EXPECT_EQ(console_command(console, S("copy")), 1);
    object_free(d);
}

TEST_F(ConsoleTest, RevealNeedsOneRowWhoseObjectStillExists)
{
    object *d = static_cast<object *>(object_new(S("nobox"), S("dictionary")));
    post(0, "one", d);
    post(0, "two", d);
    drain();
    table()->select_all();
    // Both rows name the same object, yet two selected rows are enough to disable reveal: it is
    // the rows that are counted.
    EXPECT_FALSE(enabled("reveal"));
    EXPECT_FALSE(enabled("dialog"));
    // Replaces the selection of both rows with this one; were it added to, reveal would stay
    // disabled.
    table()->select_row(0);
    EXPECT_TRUE(enabled("reveal"));
    object_free(d);
    // Freed: the row keeps its name and text, and points at nothing.
    EXPECT_FALSE(enabled("reveal"));
    EXPECT_EQ(text_at(0), "one");
    void *rows[] = {row_at(0), nullptr};
    EXPECT_EQ(viewer_text(nullptr, rows), "dictionary: one\n");
    // These two do not depend on the selected row's object, so they stay enabled after it is
    // freed.
    EXPECT_TRUE(enabled("sortbytime"));
    EXPECT_TRUE(enabled("tyxclearall"));
}

TEST_F(ConsoleTest, ClearRemovesTheSelectedRowsAndClearAllEveryRow)
{
    for (const char *t : {"a", "b", "c"})
        post(0, t);
    drain();
    table()->select_row(1);
    // Removes only the selected "b", so "c" moves up from position 2 to 1.
    EXPECT_EQ(console_command(console, S("clr")), 1);
    ASSERT_EQ(jdataview_getnumrows(dv), 2);
    EXPECT_EQ(text_at(1), "c");
    // The sink keeps its own count of rows, so it is checked beside the table's: the two must
    // agree after each removal.
    EXPECT_EQ(tyx::console::sink_rowcount(), 2u);
    console_command(console, S("tyxclearall"));
    EXPECT_EQ(jdataview_getnumrows(dv), 0);
    EXPECT_EQ(tyx::console::sink_rowcount(), 0u);
    // Rows made afterwards still arrive.
    post(0, "d");
    drain();
    EXPECT_EQ(text_at(0), "d");
}

TEST_F(ConsoleTest, ALongMessageIsCopiedCutAt511Characters)
{
    std::string text(600, 'x');
    post(0, text.c_str());
    drain();
    void *rows[] = {row_at(0), nullptr};
    // The cut applies to the message alone; the newline that ends each row is still added, giving
    // 512 characters in all.
    EXPECT_EQ(viewer_text(nullptr, rows), std::string(511, 'x') + "\n");
}

TEST_F(ConsoleTest, SortByTimeRestoresPostingOrder)
{
    // Posting order b, a, c is neither the sorted order nor its reverse, so the last check cannot
    // pass by the sort being left in place or turned round.
    for (const char *t : {"b", "a", "c"})
        post(0, t);
    drain();
    jdataview_sort(dv, S("message"), 1);
    EXPECT_EQ(text_at(0) + text_at(1) + text_at(2), "abc");
    console_command(console, S("sortbytime"));
    EXPECT_EQ(text_at(0) + text_at(1) + text_at(2), "bac");
}

TEST_F(ConsoleTest, TheFontSizeOfZeroKeepsTheSize)
{
    preferences_setlong("tyxwindow_fontsize", 15);
    EXPECT_EQ(preferences_getlong("tyxwindow_fontsize"), 15);
    // Zero is not stored: the 15 set above is still read back.
    preferences_setlong("tyxwindow_fontsize", 0);
    EXPECT_EQ(preferences_getlong("tyxwindow_fontsize"), 15);
    preferences_setsym("tyxwindow_fontname", S("Courier"));
    EXPECT_EQ(preferences_getsym("tyxwindow_fontname"), S("Courier"));
    // The open window keeps its font until the font is set on it.
    EXPECT_EQ(jdataview_getfontsize(dv), 12);
    // A null name and a size of 0 name no font of their own, so the window takes the name and size
    // held in the preferences.
    tyx::tablewindows::console_setfont(console, nullptr, 0);
    EXPECT_EQ(jdataview_getfontsize(dv), 15);
    EXPECT_EQ(jdataview_getfontname(dv), S("Courier"));
}

TEST_F(ConsoleTest, SaveToWritesTheRowsAsText)
{
    ScratchDir dir;
    int16_t folder = 0;
    char name[TYX_PATH_CHARS] = "";
    // A file made in the scratch folder gives path_frompathname a full path to split; only the
    // folder number it yields is used below. The stream is a temporary, so the file is closed by
    // the end of the line.
    std::ofstream(dir.path() + "/x").put('?');
    ASSERT_EQ(path_frompathname((dir.path() + "/x").c_str(), &folder, name), 0);
    // With no rows posted there is nothing to save, and that is returned as an error, not as an
    // empty file reported as success.
    EXPECT_NE(tyx::tablewindows::console_saveto(console, "empty.txt", folder), 0);
    post(1, "broken");
    post(0, "fine");
    drain();
    ASSERT_EQ(tyx::tablewindows::console_saveto(console, "console.txt", folder), 0);
    std::ifstream in(dir.path() + "/console.txt");
    std::stringstream got;
    got << in.rdbuf();
    EXPECT_EQ(got.str(), "broken\nfine\n");
}

TEST_F(ConsoleTest, ObjectTingeTakesAtMost256Objects)
{
    std::vector<object *> objs(300, console);
    tyx::tablewindows::object_tinge(&pv->ob, 300, objs.data());
    EXPECT_EQ(pv->tinged, 256);
    tyx::tablewindows::object_tinge(&pv->ob, 256, objs.data());
    EXPECT_EQ(pv->tinged, 256);
    // Reset so that the 256 left by the call before is not taken for this call's result.
    pv->tinged = 0;
    tyx::tablewindows::object_tinge(&pv->ob, 0, objs.data());
    EXPECT_EQ(pv->tinged, 0);
}

TEST_F(ConsoleTest, FourThreadsPostingReachTheTableOnceEachInOrder)
{
    constexpr int kEach = 2000;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; t++)
        threads.emplace_back([t] {
            // Each text carries its thread and its number, such as "2 17", so the rows alone show
            // what was lost, repeated or out of order.
            for (int i = 0; i < kEach; i++)
                object_poststring(nullptr, 0, 7,
                                  (std::to_string(t) + " " + std::to_string(i)).c_str());
        });
    // The window drains while they post.
    for (int i = 0; i < 50; i++)
        drain();
    for (auto &th : threads)
        th.join();
    // Only after every thread has been joined is nothing more on its way, so this drain picks up
    // all that the earlier ones missed.
    drain();
    ASSERT_EQ(jdataview_getnumrows(dv), 4 * kEach);
    int next[4] = {0, 0, 0, 0};
    for (t_atom_long i = 0; i < 4 * kEach; i++) {
        int t = -1, n = -1;
        // Asserted, not expected: a text that does not parse would leave t at -1, which must not
        // index next.
        ASSERT_EQ(std::sscanf(text_at(i).c_str(), "%d %d", &t, &n), 2);
        ASSERT_TRUE(t >= 0 && t < 4);
        // Order is checked within each thread, while the threads may interleave freely. After "2
        // 16" the next row of thread 2 must be "2 17"; with the total of 8000 this rules out both
        // gaps and repeats.
        EXPECT_EQ(n, next[t]++);
    }
}

TEST_F(ConsoleTest, ColumnWidthsAreReadFromADictionaryAndBadTextIsRefused)
{
    dictionary *d = nullptr;
    const char good[] = "{\"object\": 80, \"message\": 300, \"order\": 0}";
    // The length is passed without the literal's terminator. On success the dictionary belongs to
    // the caller, who frees it once the widths are restored.
    ASSERT_EQ(tyx::tablewindows::console_readwidths(good, sizeof good - 1, &d), 0);
    ASSERT_NE(d, nullptr);
    jdataview_restorecolumnwidths(dv, d);
    object_free(d);
    EXPECT_EQ(jcolumn_getwidth(jdataview_getnamedcolumn(dv, S("object"))), 80);
    // In turn: no text, an array, an object that breaks off, and a bare number. The last is a
    // value but still no dictionary.
    for (const char *bad : {"", "[1, 2]", "{\"object\": ", "12"}) {
        // A marker that is never followed: starting from non-null, the check below proves that a
        // refusal itself sets the pointer to null.
        d = reinterpret_cast<dictionary *>(1);
        EXPECT_NE(tyx::tablewindows::console_readwidths(bad, std::strlen(bad), &d), 0) << bad;
        EXPECT_EQ(d, nullptr);
    }
}

TEST_F(ConsoleTest, TheTypesOfTheSavedFileAreText)
{
    t_atom_long n = 0;
    t_fourcc *types = nullptr;
    // The list is allocated for the caller, who frees it with sysmem_freeptr.
    object_method(console, S("gettypelist"), &n, &types);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(types[0], static_cast<t_fourcc>(0x54455854));
    sysmem_freeptr(types);
    char ext[16] = "";
    object_method(console, S("getdefext"), ext);
    EXPECT_STREQ(ext, ".txt");
}

// The column-width file of the preferences folder, read when the console is
// made: widths restored when it is shown, written back at quit; a file that
// is no dictionary is reported and the widths stay the defaults.
TEST(ConsoleWidthsFile, IsRestoredWhenShownAndWrittenAtQuit)
{
    // The fixture is not used here because its SetUp shows the console at once, while the width
    // file has to be written before the console is made.
    tyxtest::PrefsFolder prefs;
    tyx_test_start();
    prefs.write("tyxwindow.tyxpref", "{\"object\": 120, \"message\": 300, \"order\": 0}");
    juce::MessageManager::getInstance();
    tyx::tablewindows::console_show();
    object *dv = tyx::tablewindows::viewer_dataview();
    ASSERT_NE(dv, nullptr);
    EXPECT_EQ(jcolumn_getwidth(jdataview_getnamedcolumn(dv, S("object"))), 120);
    EXPECT_EQ(tyxtest::rows(), std::vector<tyxtest::Row>{});
    // Emptied after it was read, so that an "object" entry found below can only have been written
    // by the shutdown.
    prefs.write("tyxwindow.tyxpref", "");
    EXPECT_EQ(tyx::tablewindows::console_shutdown(), 1);
    EXPECT_EQ(tyx::tablewindows::console_get(), nullptr);
    EXPECT_NE(prefs.read("tyxwindow.tyxpref").find("\"object\""), std::string::npos);
    // A second shutdown finds no console and returns 0, where the first returned 1.
    EXPECT_EQ(tyx::tablewindows::console_shutdown(), 0);
}

TEST(ConsoleWidthsFile, ThatIsNoDictionaryIsReportedAndIgnored)
{
    tyxtest::PrefsFolder prefs;
    tyx_test_start();
    prefs.write("tyxwindow.tyxpref", "[120, 300");
    juce::MessageManager::getInstance();
    tyx::tablewindows::console_show();
    object *dv = tyx::tablewindows::viewer_dataview();
    ASSERT_NE(dv, nullptr);
    // The 120 in the file is not picked up in part: the column keeps its default of 50.
    EXPECT_EQ(jcolumn_getwidth(jdataview_getnamedcolumn(dv, S("object"))), 50);
    EXPECT_EQ(tyxtest::rows(),
              (std::vector<tyxtest::Row>{
                  {1, "tyxwindow.tyxpref: not a dictionary of column widths; the console's "
                      "column widths are the defaults"}}));
}

TEST_F(ConsoleTest, TheFontPanelsChoiceReachesTheTable)
{
    // Only records the choice on the console; the fontinfochanged message after it makes the
    // console read it, so the two calls keep this order.
    fontpanel_clientwindow_setfontinfo(console, S("Courier"), 18, 0);
    object_method(console, S("fontinfochanged"));
    EXPECT_EQ(jdataview_getfontname(dv), S("Courier"));
    EXPECT_EQ(jdataview_getfontsize(dv), 18);
    EXPECT_EQ(preferences_getlong("tyxwindow_fontsize"), 18);
}

TEST_F(ConsoleTest, DroppedPathsThatNameNoFileAreSkipped)
{
    atom av[3];
    // Three items that give no file: a path that does not exist, a number where a symbol belongs,
    // and an empty symbol. Each is passed over without a row in the console.
    atom_setsym(av, S("/no/such/folder/none.tyxpat"));
    atom_setlong(av + 1, 3);
    atom_setsym(av + 2, S(""));
    object_method(console, S("dropfiles"), static_cast<t_atom_long>(3), av);
    EXPECT_EQ(tyxtest::rows(), std::vector<tyxtest::Row>{});
}

TEST_F(ConsoleTest, AnObjectOutsideAPatcherCannotBeRevealed)
{
    object *d = static_cast<object *>(object_new(S("nobox"), S("dictionary")));
    EXPECT_EQ(object_reveal(nullptr, 1), nullptr);
    EXPECT_EQ(object_reveal(d, 1), nullptr);
    EXPECT_EQ(object_inspect(1, &d), 0);
    object_show(1, &d); // nothing to show, nothing done
    object_show(0, nullptr);
    post(0, "from a dictionary", d);
    drain();
    table()->select_row(0);
    // The command is enabled because the object still exists; whether it sits in a patcher is not
    // asked. Running it therefore returns 1 although nothing gets revealed.
    EXPECT_TRUE(enabled("reveal"));
    EXPECT_EQ(console_command(console, S("reveal")), 1);
    t_atom_long n = 0;
    atom *boxes = nullptr;
    // No box was selected by the reveal, so reading the attribute gives an error. The atoms are
    // freed only if some were handed out.
    EXPECT_NE(object_attr_getvalueof(console, S("selectedboxes"), &n, &boxes), 0);
    if (boxes)
        sysmem_freeptr(boxes);
    object_free(d);
}
