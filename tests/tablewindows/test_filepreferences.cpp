// The File Preferences window without a display: the window object and its
// viewer over the file layer's search-path slots, with the viewer's table
// made without a peer in a stand-in view (as the console's tests do), so
// that rows can be selected.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dataview/jdataview_internal.h"
#include "files/paths/searchpath_internal.h"
#include "support/console.h"
#include "support/scratchdir.h"
#include "tablewindows/console_fixture.h"
#include "tablewindows/filepreferences_internal.h"
#include "tablewindows/jed_internal.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/jbox.h"
#include "tyx/jdataview.h"
#include "tyx/obex.h"
#include "tyx/path.h"
#include "tyx/symbols.h"

namespace {

using namespace tyx::tablewindows;
using twtest::S;

class FilePreferences : public testing::Test {
protected:
    void SetUp() override
    {
        tyx_test_start();
        juce::MessageManager::getInstance();
        // Two slots: the read-only pair the window starts with.
        slot(1, dir.mkdir("one"), "first");
        slot(2, dir.mkdir("two"), "second");
        filepreferences_show();
        ASSERT_NE(filepreferences_viewer(), nullptr);
        // Attaching sends a message to the viewer, which exists only once the window has been
        // shown, hence the assertion first.
        attach();
        // Qualified, since a plain rows() here would be the fixture's own count of the viewer's
        // rows.
        tyxtest::rows();
    }
    void TearDown() override { detach(); }
    void attach()
    {
        pv = twtest::new_pv();
        object_method(filepreferences_viewer(), S("newpatcherview"), pv);
        ASSERT_NE(pv->contained, nullptr);
        pv->contained->setBounds(0, 0, 500, 300);
    }
    void detach()
    {
        if (pv && filepreferences_viewer())
            object_method(filepreferences_viewer(), S("freepatcherview"), pv);
        if (pv)
            object_free(pv);
        pv = nullptr;
    }
    // Writes slot n, counted from 1. The default flags of 1 equal what a ticked "recursive" cell
    // stores.
    static void slot(int16_t n, const std::string &folder, const char *label, long flags = 1)
    {
        path_setprefstring(PATH_LIST_SEARCH, n, S(folder.c_str()), flags, S(label));
    }
    // Asked for on each call and not kept, because a pointer held from before the window was
    // closed would belong to the old viewer.
    static object *dv()
    {
        return static_cast<object *>(object_attr_getobj(filepreferences_viewer(), S("dv")));
    }
    // Takes a row's position; the cell calls want the row's id, so the position goes through
    // jdataview_id2row first. The buffer starts empty, so a cell that writes nothing reads as "".
    static std::string text(const char *column, t_atom_long row)
    {
        char buf[512] = "";
        jdataview_getcelltext(dv(), S(column), jdataview_id2row(dv(), row), buf, sizeof buf);
        return buf;
    }
    static t_atom_long rows() { return jdataview_getnumrows(dv()); }
    // Selects through the first view on the table's model, so it works only between attach() and
    // detach().
    void select(t_atom_long position)
    {
        tyx::dataview::first_view(tyx::dataview::model_of(dv()))->select_row(position);
    }
    static t_atom_long enabled(const char *cmd)
    {
        return object_commandenabled(filepreferences_get(), S(cmd));
    }
    // Sends the command straight to the window object without asking whether it is enabled; tests
    // that care call enabled() first.
    static void command(const char *cmd)
    {
        atom rv;
        atom_setlong(&rv, 0);
        object_method_typed(filepreferences_get(), S(cmd), 0, nullptr, &rv);
    }
    // Resolves the folder to a path id and looks that id up in the search list. A folder that does
    // not resolve also counts as not searched, so a false result tells something only after the
    // same folder has given true.
    static bool searched(const std::string &folder)
    {
        int16_t id = 0;
        char name[TYX_FILENAME_CHARS] = "";
        if (path_frompathname((folder + "/").c_str(), &id, name) != 0)
            return false;
        return path_inlist(tyx::files::pathlist_first(tyx::files::LIST_SEARCH), id) != 0;
    }

    ScratchDir dir;
    twtest::standin_pv *pv = nullptr;
};

TEST_F(FilePreferences, AddpathAddsANumberedSlotWithNoFolderAndARow)
{
    ASSERT_EQ(rows(), 2);
    EXPECT_EQ(text("slot", 0), "1");
    EXPECT_EQ(text("name", 1), "second");
    EXPECT_EQ(text("path", 1), dir / "two");
    EXPECT_EQ(enabled("addpath"), 1);
    command("addpath");
    // Two rows make the new slot number 3, and the label is built from that number: "userpath_3".
    ASSERT_EQ(rows(), 3);
    symbol *label = nullptr, *folder = nullptr;
    path_getpreflabel(PATH_LIST_SEARCH, 3, &label);
    path_getprefstring(PATH_LIST_SEARCH, 3, &folder);
    EXPECT_EQ(label, S("userpath_3"));
    EXPECT_EQ(folder, S("<none>"));
    EXPECT_EQ(path_getprefflags(PATH_LIST_SEARCH, 3, nullptr), 1);
    EXPECT_EQ(text("name", 2), "userpath_3");
    EXPECT_EQ(text("path", 2), "");
}

TEST_F(FilePreferences, RemovepathIsRefusedOnReadOnlySlotsAndClearsTheLastOrEmptiesAMiddleOne)
{
    EXPECT_EQ(enabled("removepath"), 0); // nothing selected
    EXPECT_EQ(enabled("revealinfinder"), 0);
    select(1);
    EXPECT_EQ(enabled("removepath"), 0); // slot 2
    EXPECT_EQ(enabled("revealinfinder"), 1);
    std::string three = dir.mkdir("three"), four = dir.mkdir("four");
    slot(3, three, "third");
    slot(4, four, "fourth");
    // The two slots were written straight through the path call, and the table already has their
    // rows.
    ASSERT_EQ(rows(), 4);
    select(2);
    ASSERT_EQ(enabled("removepath"), 1);
    command("removepath");
    EXPECT_EQ(rows(), 4);
    // Row 2 is slot 3 with slot 4 behind it, so the row and its label stay and only the folder
    // goes; slot 4 keeps its number.
    EXPECT_EQ(text("path", 2), "");
    EXPECT_EQ(text("name", 2), "third");
    select(3);
    command("removepath");
    // Slot 4 is the last one, so here the whole slot is cleared and its row goes, from 4 rows to
    // 3.
    EXPECT_EQ(rows(), 3);
    symbol *label = nullptr;
    path_getpreflabel(PATH_LIST_SEARCH, 4, &label);
    EXPECT_EQ(label, S("<none>"));
}

TEST_F(FilePreferences, EditsOfTheCellsReachTheSlotsAndTheSearchPath)
{
    std::string three = dir.mkdir("three"), other = dir.mkdir("other");
    // Flags start at 0, so that the 1 read back at the end can only come from the edit of the
    // "recursive" cell.
    slot(3, "<none>", "third", 0);
    ASSERT_EQ(rows(), 3);
    // One row id serves for all the edits below; they change the row's cells and not the row.
    void *row3 = jdataview_id2row(dv(), 2);
    // Read-only slots take no edits.
    atom a;
    atom_setsym(&a, S("renamed"));
    jdataview_setcellvalue(dv(), S("name"), jdataview_id2row(dv(), 0), 1, &a);
    EXPECT_EQ(text("name", 0), "first");
    jdataview_setcellvalue(dv(), S("name"), row3, 1, &a);
    EXPECT_EQ(text("name", 2), "renamed");
    atom_setsym(&a, S(three.c_str()));
    jdataview_setcellvalue(dv(), S("path"), row3, 1, &a);
    EXPECT_EQ(text("path", 2), three);
    EXPECT_TRUE(searched(three));
    // The same folder again changes nothing in the search path.
    jdataview_setcellvalue(dv(), S("path"), row3, 1, &a);
    EXPECT_TRUE(searched(three));
    atom_setsym(&a, S(other.c_str()));
    jdataview_setcellvalue(dv(), S("path"), row3, 1, &a);
    // A new folder replaces the old one in the search path too, instead of being added beside it.
    EXPECT_FALSE(searched(three));
    EXPECT_TRUE(searched(other));
    // The cell is a yes or no: 5 is stored as flag 1 and reads back as 1.
    atom_setlong(&a, 5);
    jdataview_setcellvalue(dv(), S("recursive"), row3, 1, &a);
    EXPECT_EQ(path_getprefflags(PATH_LIST_SEARCH, 3, nullptr), 1);
    t_atom_long n = 0;
    atom v;
    jdataview_getcellvalue(dv(), S("recursive"), row3, &n, &v);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(atom_getlong(&v), 1);
}

TEST_F(FilePreferences, RowsFollowTheSlotsAsTheFileLayerChangesThem)
{
    for (const char *name : {"f3", "f4", "f5"})
        slot(static_cast<int16_t>(name[1] - '0'), dir.mkdir(name), "more");
    EXPECT_EQ(rows(), 5);
    // Cleared from the end, 5 and then 4, so an emptied slot has no filled one behind it and both
    // rows go.
    slot(5, "<none>", "<none>", 0);
    slot(4, "<none>", "<none>", 0);
    EXPECT_EQ(rows(), 3);
}

TEST_F(FilePreferences, ListpathsShowsTheSearchPathInAPathListEditor)
{
    path_addnamed(PATH_LIST_SEARCH, (dir / "one").c_str(), 0);
    command("listpaths");
    t_jed *found = jed_latest();
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found->title->s_name, "Path List");
    EXPECT_NE(jed_text(found).find(dir / "one"), std::string::npos) << jed_text(found);
    // Text put in by the command itself does not count as an unsaved edit.
    EXPECT_EQ(found->dirty, 0);
}

TEST_F(FilePreferences, ClosingAndShowingAgainMakesANewPatcherAtTheSavedRectangle)
{
    // Before the patcher is freed, because detach() has to reach the viewer that made the table.
    detach();
    object *patcher = jbox_get_patcher(reinterpret_cast<t_jbox *>(filepreferences_viewer()));
    ASSERT_NE(patcher, nullptr);
    // Freeing the patcher takes the viewer box with it, and the window must then report no viewer
    // instead of a stale pointer.
    object_free(patcher);
    EXPECT_EQ(filepreferences_viewer(), nullptr);
    filepreferences_update(); // nothing to bring in line
    filepreferences_show();
    ASSERT_NE(filepreferences_viewer(), nullptr);
    object *again = jbox_get_patcher(reinterpret_cast<t_jbox *>(filepreferences_viewer()));
    ASSERT_NE(again, nullptr);
    double r[4] = {0, 0, 0, 0};
    object_attr_getdouble_array(again, S("defrect"), 4, r);
    EXPECT_EQ(std::vector<double>(r, r + 4), (std::vector<double>{200, 100, 585, 380}));
    attach();
    // The slots outlived the window, so the new table shows the same two rows.
    EXPECT_EQ(rows(), 2);
}

} // namespace
