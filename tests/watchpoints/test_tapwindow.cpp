// The Watchpoints window without a display: its owner, patcher and viewer
// made at the first showing and kept, one row per watchpoint in id order,
// the cells, the two menus and what their items do (the queued removal
// among them, also when the cord goes first), the saved column widths read
// back, the preference "tapwindow_rect" and the symbol's thing.
#include "watchpoints/watchpoints_fixture.h"

#include <fstream>

#include "tablewindows/jed_internal.h"
#include "tyx/jdataview.h"
#include "tyx/path.h"
#include "tyx/preferences.h"

using namespace wptest;

namespace {

// Drives the Watchpoints window through the same data view calls that serve its cells and menus,
// so no display or mouse is needed. Each helper looks the viewer and data view up afresh, so none
// holds a pointer from a window that has since been freed. The order matters: a test calls
// tapcontroller_show() before it reads rows, cells, menus or widths, but write_widths() before the
// showing that is to read the file. Row pointers belong to one watchpoint and must not be used
// after it is removed.
class TapWindow : public Watchpoints {
protected:
    object *viewer() const { return tapcontroller_viewer(); }
    object *dv() const { return tapviewer_dataview(viewer()); }
    void *row(t_atom_long n) const { return tapviewer_row(viewer(), n); }
    t_wiretap *row_tap(t_atom_long n) const { return tapdisplay_wiretap(row(n)); }
    // size is the whole buffer, terminator included. The buffer starts zeroed, so a cell that
    // writes nothing reads as an empty string.
    std::string cell(const char *column, void *r, t_atom_long size = 256) const
    {
        std::vector<char> text(static_cast<size_t>(size), '\0');
        jdataview_getcelltext(dv(), S(column), r, text.data(), size);
        return text.data();
    }
    // The two vectors run in parallel: enabled[i] is the state of items[i].
    struct menu {
        std::vector<std::string> items;
        std::vector<int> enabled;
    };
    // n goes in as the capacity of items and comes back as the number filled in; a column without
    // a menu must bring it back as 0.
    menu menu_of(const char *column, void *r) const
    {
        atom items[16];
        t_atom_long n = 16;
        char *on = nullptr;
        jdataview_getcellmenu(dv(), S(column), r, &n, items, &on);
        menu m;
        for (t_atom_long i = 0; i < n; i++) {
            m.items.push_back(atom_getsym(items + i)->s_name);
            // Without an array of flags, every item counts as enabled.
            m.enabled.push_back(on ? on[i] : 1);
        }
        // The flags are allocated for the caller, who has to free them; the items live on the
        // stack here.
        if (on)
            sysmem_freeptr(on);
        return m;
    }
    // Picks a menu item by handing its index, counted from 0, to the cell as a new value. The
    // index is passed on unchecked, so tests can also send values that no item has.
    void choose(const char *column, void *r, t_atom_long item) const
    {
        atom a = L(item);
        jdataview_setcellvalue(dv(), S(column), r, 1, &a);
    }
    // Returns void because the ASSERT macros need it. A failed one leaves only this helper, and
    // the calling test runs on.
    void write_widths(const std::string &text) const
    {
        int16_t folder = 0;
        ASSERT_EQ(preferences_path(nullptr, 1, &folder), 0);
        char path[1024] = "";
        ASSERT_EQ(path_topathname(folder, "", path), 0);
        std::string file = path;
        // A path with a volume name in front is cut to start at its first slash, so "Disk:/prefs"
        // becomes "/prefs", which the standard file stream can open.
        if (file.rfind(':') != std::string::npos && file.find('/') != std::string::npos)
            file = file.substr(file.find('/'));
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // a showing can read the file.
        std::ofstream(file + "/tapwindow.tyxpref") << text;
    }
    // Gives -1 for a column that does not exist and 0 for a hidden one, whatever width that column
    // holds.
    t_atom_long width(const char *column) const
    {
        object *c = jdataview_getnamedcolumn(dv(), S(column));
        if (!c)
            return -1;
        return jcolumn_getvisible(c) ? jcolumn_getwidth(c) : 0;
    }
};

} // namespace

TEST_F(TapWindow, OneWindowWhoseRowsFollowTheWatchpointsInIdOrder)
{
    t_jpatchline *l2 = connect(p, "t b", "t b");
    // The higher id is added first, so rows in order of creation would fail the checks below: id 2
    // on l has to come out as row 0 and id 5 on l2 as row 1.
    jpatchline_addwiretap(l2, 5, 1);
    jpatchline_addwiretap(l, 2, 1);
    tapcontroller_show();
    object *patcher = tapcontroller_patcher();
    ASSERT_NE(patcher, nullptr);
    ASSERT_NE(dv(), nullptr);
    EXPECT_EQ(jpatcher_get_title(patcher), S("Watchpoints"));
    EXPECT_EQ(object_attr_getlong(patcher, S("locked")), 1);
    ASSERT_EQ(tapviewer_numrows(viewer()), 2);
    EXPECT_EQ(row_tap(0), tap(l));
    EXPECT_EQ(row_tap(1), tap(l2));
    EXPECT_EQ(jdataview_getnumcolumns(dv()), 7);
    tapcontroller_show();
    EXPECT_EQ(tapcontroller_patcher(), patcher) << "the second showing brings the same one";
    // Made while the window is open: the last row. Removed: its row goes.
    t_jpatchline *l3 = connect(p, "t b", "t b");
    add(l3);
    ASSERT_EQ(tapviewer_numrows(viewer()), 3);
    EXPECT_EQ(row_tap(2), tap(l3));
    EXPECT_EQ(jdataview_getnumrows(dv()), 3);
    // This takes out the middle row of three. The viewer's own list and the data view's count are
    // both checked, as the two must stay in step.
    jpatchline_removewiretap(l2);
    EXPECT_EQ(tapviewer_numrows(viewer()), 2);
    EXPECT_EQ(jdataview_getnumrows(dv()), 2);
    // Reached through the thing of its symbol, too.
    auto show = reinterpret_cast<void (*)()>(S("tapcontroller_show")->s_thing);
    ASSERT_NE(show, nullptr);
    show();
    EXPECT_EQ(tapcontroller_patcher(), patcher);
}

TEST_F(TapWindow, TheCellsShowSenderPatcherValueCountAndHistory)
{
    t_wiretap *w = add(l);
    tapcontroller_show();
    void *r = row(0);
    ASSERT_NE(r, nullptr);
    // After 1, 2, 3 and 4 the value cell holds the latest message, 4, and the history cell the
    // earlier ones, newest first.
    for (t_atom_long i = 1; i <= 4; i++)
        outlet_int(out(), i);
    EXPECT_EQ(cell("classname", r), w->senderclass->s_name);
    EXPECT_EQ(cell("classname", r), "trigger");
    EXPECT_EQ(cell("patchername", r), jpatcher_get_title(p)->s_name);
    EXPECT_EQ(cell("value", r), "4");
    EXPECT_EQ(cell("count", r), "4");
    EXPECT_EQ(cell("history", r), "3 2 1");
    atom v[1];
    t_atom_long n = 1;
    jdataview_getcellvalue(dv(), S("action"), r, &n, v);
    ASSERT_EQ(n, 1);
    // The action cell's value is the index of its menu item, here 1 for "watch".
    EXPECT_EQ(atom_getlong(v), 1);
    n = 1;
    jdataview_getcellvalue(dv(), S("value"), r, &n, v);
    // A column that has only text hands back no atoms.
    EXPECT_EQ(n, 0);
    // A last message longer than the cell's buffer is cut to its size - 1.
    std::vector<atom> many;
    for (int i = 0; i < 100; i++)
        many.push_back(L(1000 + i));
    outlet_list(out(), nullptr, static_cast<int16_t>(many.size()), many.data());
    const std::string whole = cell("value", r, 2048);
    ASSERT_GT(whole.size(), 100u);
    const std::string cut = cell("value", r, 16);
    EXPECT_EQ(cut.size(), 15u);
    EXPECT_EQ(cut, whole.substr(0, 15));
}

TEST_F(TapWindow, TheNumberMenuEnablesByTheHistoryAndItsItemsAct)
{
    t_wiretap *w = add(l);
    tapcontroller_show();
    void *r = row(0);
    menu m = menu_of("number", r);
    EXPECT_EQ(m.items, (std::vector<std::string>{"Remove Watchpoint", "Show in Patcher",
                                                 "Reset Count", "-", "Disable History",
                                                 "Clear History", "Open History in Text Window"}));
    // The separator at index 3 is disabled as well; the last two items need something recorded.
    EXPECT_EQ(m.enabled, (std::vector<int>{1, 1, 1, 0, 1, 0, 0})) << "an empty history";
    outlet_anything(out(), S("foo"), 0, nullptr);
    outlet_int(out(), 2);
    EXPECT_EQ(menu_of("number", r).enabled, (std::vector<int>{1, 1, 1, 0, 1, 1, 1}));
    EXPECT_EQ(menu_of("action", r).items,
              (std::vector<std::string>{"none", "watch", "break", "break/watch"}));
    EXPECT_TRUE(menu_of("value", r).items.empty());

    choose("number", r, 6); // open the history in a text editor
    t_jed *ed = jed_latest();
    ASSERT_NE(ed, nullptr);
    // The text window runs from oldest to newest and includes the latest message, unlike the
    // history cell.
    EXPECT_EQ(jed_text(ed), "foo 2");
    EXPECT_EQ(std::string(object_attr_getsym(ed, S("title"))->s_name),
              std::string("Wiretap History (") + w->senderclass->s_name + ")");
    // Resetting the count leaves the history alone: it still holds two entries further down.
    choose("number", r, 2);
    EXPECT_EQ(wiretap_getcount(w), 0);
    choose("number", r, 4);
    EXPECT_EQ(menu_of("number", r).items[4], "Enable History");
    outlet_int(out(), 3);
    EXPECT_EQ(wiretap_historycount(w), 2) << "not recorded while off";
    EXPECT_EQ(wiretap_getcount(w), 1);
    // Recording is switched on again first, then item 5 empties the history.
    choose("number", r, 4);
    choose("number", r, 5);
    EXPECT_EQ(wiretap_historycount(w), 0);
    choose("number", r, 3);
    choose("number", r, 42);
    choose("number", r, -1);
    EXPECT_EQ(wiretap_count(), 1) << "the separator and values out of range do nothing";
}

TEST_F(TapWindow, TheActionMenuSetsTheModeAndWatchRecords)
{
    // Mode 0 neither counts nor records, so the first message below leaves the count at 0.
    jpatchline_addwiretap(l, 0, 0);
    t_wiretap *w = tap(l);
    tapcontroller_show();
    void *r = row(0);
    outlet_int(out(), 1);
    EXPECT_EQ(wiretap_getcount(w), 0);
    choose("action", r, 1);
    EXPECT_EQ(w->mode, 1);
    outlet_int(out(), 2);
    EXPECT_EQ(wiretap_getcount(w), 1);
    choose("action", r, 3);
    // The menu index is the mode itself: 1 is watch, 2 is break and 3 is both. Messages are
    // counted only while watch is part of it, so the count stays at 1 once mode 2 is set.
    EXPECT_EQ(object_attr_getlong(w, S("flags")), 3);
    choose("action", r, 9);
    EXPECT_EQ(w->mode, 3) << "out of range leaves it";
    choose("action", r, 2);
    outlet_int(out(), 3);
    EXPECT_EQ(wiretap_getcount(w), 1) << "break only";
}

// "Remove Watchpoint" waits for the queue; the row goes with the watchpoint.
TEST_F(TapWindow, RemoveWatchpointRunsFromTheQueue)
{
    add(l);
    tapcontroller_show();
    choose("number", row(0), 0);
    EXPECT_NE(tap(l), nullptr) << "not before the queue runs";
    EXPECT_EQ(tapviewer_numrows(viewer()), 1);
    run_queues();
    EXPECT_EQ(tap(l), nullptr);
    EXPECT_EQ(tapviewer_numrows(viewer()), 0);
    EXPECT_EQ(jdataview_getnumrows(dv()), 0);
}

// The cord, or its whole patcher, goes before the queued call runs: the call
// is dropped with the watchpoint and touches nothing.
TEST_F(TapWindow, ARemovalQueuedForAWatchpointThatWentFirstDoesNothing)
{
    t_jpatchline *l2 = connect(p, "t b", "t b");
    add(l);
    add(l2);
    tapcontroller_show();
    choose("number", row(0), 0);
    choose("number", row(1), 0);
    // Freeing the cord takes its watchpoint and row 0 at once, so l2 moves up from row 1 to row 0.
    object_free(l);
    // The fixture's pointer would otherwise dangle.
    l = nullptr;
    EXPECT_EQ(tapviewer_numrows(viewer()), 1);
    object *other = new_patcher();
    t_jpatchline *l3 = connect(other, "t b", "t b");
    add(l3);
    // Row 1 is now l3, behind l2. Its removal is queued too, and then its whole patcher goes.
    choose("number", row(1), 0);
    object_free(other);
    EXPECT_EQ(tapviewer_numrows(viewer()), 1);
    run_queues();
    EXPECT_EQ(tap(l2), nullptr) << "the one whose cord stayed is removed";
    EXPECT_EQ(wiretap_count(), 0);
    EXPECT_EQ(tapviewer_numrows(viewer()), 0);
}

TEST_F(TapWindow, SavedColumnWidthsAreRestoredAndABadFileLeavesTheDefaults)
{
    write_widths("{ \"value\" : 120, \"count\" : 0 }");
    tapcontroller_show();
    EXPECT_EQ(width("value"), 120);
    EXPECT_EQ(width("count"), 0) << "a width of 0 hides the column";
    // The file does not name this column, so it keeps its default.
    EXPECT_EQ(width("history"), 100);
    // Showing an open window again only brings it forward. The patcher has to go for the next
    // showing to build a new one and read the file again.
    object_free(tapcontroller_patcher());
    EXPECT_EQ(tapcontroller_get(), nullptr) << "the owner goes with its patcher";

    write_widths("this is no dictionary");
    // Takes away the rows so far, so that a report found below comes from this showing.
    console_takerows();
    tapcontroller_show();
    ASSERT_NE(dv(), nullptr);
    // The defaults are back, not the 120 and 0 of the first file.
    EXPECT_EQ(width("value"), 75);
    EXPECT_EQ(width("count"), 60);
    bool reported = false;
    for (const std::string &t : tyxtest::row_texts())
        reported |= t.find("tapwindow.tyxpref") != std::string::npos;
    EXPECT_TRUE(reported);
}

// Four numbers set the next window's rectangle; fewer keep it.
TEST_F(TapWindow, TheRectanglePreferenceTakesFourNumbers)
{
    object *options = S("tyx")->s_thing;
    ASSERT_NE(options, nullptr);
    // The attribute allocates the atoms when given a null pointer and a count of 0; they are freed
    // here once turned into text.
    auto read = [&]() {
        t_atom_long n = 0;
        atom *a = nullptr;
        object_attr_getvalueof(options, S("tapwindow_rect"), &n, &a);
        std::string s = text_of(n, a);
        if (a)
            sysmem_freeptr(a);
        return s;
    };
    EXPECT_EQ(read(), "300. 100. 380. 400.");
    atom two[2] = {L(1), L(2)};
    object_attr_setvalueof(options, S("tapwindow_rect"), 2, two);
    EXPECT_EQ(read(), "300. 100. 380. 400.");
    atom four[4] = {L(10), F(20.5), L(500), L(300)};
    object_attr_setvalueof(options, S("tapwindow_rect"), 4, four);
    EXPECT_EQ(read(), "10. 20.5 500. 300.");
    // One symbol rejects the whole list: the first number stays 10 and does not become 1.
    atom bad[4] = {L(1), Y("x"), L(3), L(4)};
    object_attr_setvalueof(options, S("tapwindow_rect"), 4, bad);
    EXPECT_EQ(tapwindow_rect()[0], 10);
    tapcontroller_show();
    t_rect r;
    ASSERT_EQ(jpatcher_get_rect(tapcontroller_patcher(), &r), 0);
    // The last two numbers are width and height, taken up when the window is made.
    EXPECT_EQ(r.width, 500);
    EXPECT_EQ(r.height, 300);
}
