// The data view model and its views: a new model's settings, what each row
// function, setter and request tells the views and in which order, making
// and removing a view, the first view's queries, the redraw queue element
// (from any thread), the deferred cell edit, and freeing a model with work
// still pending.
#include <atomic>
#include <functional>
#include <thread>

#include "dataview_fixture.h"
#include "tyx/preferences.h"

using namespace dvtest;

namespace {

using Lines = std::vector<std::string>;

TEST_F(DataViewTest, ANewModelHasTheDefaultLook)
{
    EXPECT_EQ(jdataview_getheight(dv), 18);
    EXPECT_EQ(jdataview_getcolumnheaderheight(dv), 22);
    EXPECT_EQ(jdataview_getfontsize(dv), 14);
    EXPECT_EQ(jdataview_getfontname(dv), preferences_getsym("system_fontname"));
    EXPECT_EQ(jdataview_getfontname(dv), S("Arial"));
    EXPECT_EQ(jdataview_getdrawgrid(dv), 1);
    EXPECT_EQ(jdataview_getkeyfocusable(dv), 1);
    EXPECT_EQ(jdataview_getusesystemfont(dv), 1);
    EXPECT_EQ(jdataview_getinset(dv), 1);
    EXPECT_EQ(jdataview_getcanselectmultiple(dv), 0);
    t_jrgba c1, c2;
    jdataview_getrowcolor1(dv, &c1);
    jdataview_getrowcolor2(dv, &c2);
    // With components between 0 and 1, a sum of 4 is reached only if all four are 1, so this one
    // line checks for opaque white.
    EXPECT_EQ(c1.red + c1.green + c1.blue + c1.alpha, 4);
    EXPECT_DOUBLE_EQ(c2.red, 0.95);
    EXPECT_DOUBLE_EQ(c2.blue, 0.95);
    EXPECT_EQ(c2.alpha, 1);
    t_jrgba border = {9, 9, 9, 9};
    // The return value says whether a colour is set. The nines in the struct show whether the
    // getter wrote to it: here it returns 0 and writes nothing, while after
    // jdataview_setbordercolor it returns 1 and fills the struct.
    EXPECT_EQ(jdataview_getbordercolor(dv, &border), 0);
    EXPECT_EQ(border.red, 9) << "left alone while no border colour is set";
    EXPECT_EQ(jdataview_getnumrows(dv), 0);
    EXPECT_EQ(jdataview_getnumcolumns(dv), 0);
    EXPECT_EQ(jdataview_getclient(dv), cl);
    EXPECT_EQ(object_classname(dv), S("jdataview"));
}

TEST_F(DataViewTest, EveryRowFunctionTellsEveryViewInOrder)
{
    shown();
    shown();
    jdataview_addrow(dv, R(0));
    void *two[] = {R(1), R(2)};
    jdataview_addrows(dv, 2, two);
    jdataview_deleterow(dv, R(9)); // not held: told all the same
    jdataview_deleterow(dv, R(1));
    // No count is passed: the list ends at its null entry, so this call takes out R(0) alone. The
    // call after it, with a null list, tells the views nothing, which is why the log has five
    // numrowschanged pairs before showrow and not six.
    void *zt[] = {R(0), nullptr};
    jdataview_deleteztrows(dv, zt);
    jdataview_deleteztrows(dv, nullptr);
    jdataview_showrow(dv, R(2));
    // R(0) and R(1) are gone by now, so R(2) is at position 0. The views get showrow with the row
    // itself but rowenabled with numbers.
    jdataview_enablerow(dv, R(2), 0);
    jdataview_clear(dv);
    EXPECT_EQ(take_log(),
              (Lines{"A numrowschanged", "B numrowschanged", "A numrowschanged", "B numrowschanged",
                     "A numrowschanged", "B numrowschanged", "A numrowschanged", "B numrowschanged",
                     "A numrowschanged", "B numrowschanged", "A showrow r2", "B showrow r2",
                     "A rowenabled 0 0 0", "B rowenabled 0 0 0", "A numrowschanged",
                     "B numrowschanged"}));
    EXPECT_EQ(jdataview_getnumrows(dv), 0);
}

TEST_F(DataViewTest, RowsAreFoundByPositionAndPositionsByRow)
{
    void *three[] = {R(4), R(5), R(6)};
    jdataview_addrows(dv, 3, three);
    jdataview_addrow(dv, R(5)); // held already: refused
    EXPECT_EQ(jdataview_getnumrows(dv), 3);
    // An id is the row's current position, counted from 0: R(4), R(5) and R(6) are at 0, 1 and 2.
    // The refused second R(5) takes no position, or R(6) would no longer be the last. An id must
    // not be kept across a deletion, since the rows behind it move up.
    EXPECT_EQ(jdataview_row2id(dv, R(6)), 2);
    EXPECT_EQ(jdataview_row2id(dv, R(7)), -1);
    EXPECT_EQ(jdataview_row2id(dv, nullptr), -1);
    // The two lookups fail differently: an unknown or null row gives -1, and a position outside 0
    // to 2 gives null.
    EXPECT_EQ(jdataview_id2row(dv, 1), R(5));
    EXPECT_EQ(jdataview_id2row(dv, 3), nullptr);
    EXPECT_EQ(jdataview_id2row(dv, -1), nullptr);
}

TEST_F(DataViewTest, ANewViewIsToldTheStateAloneThenSetUpLater)
{
    recording_view *a = shown();
    // This setter tells the views already there nothing, so A has no line for it. B hears the
    // value when it is made, ahead of its patchervis.
    jdataview_setusecharheightfont(dv, 1);
    // A hears this at once, and the model keeps it: the same "scrollbars 0 1" closes the list of
    // state given to B, which did not exist at the time of the call.
    jdataview_setscrollvisible(dv, 0, 1);
    object *pv = new_pv();
    made.push_back(pv);
    jdataview_patchervis(dv, pv);
    EXPECT_EQ(take_log(),
              (Lines{"A scrollbars 0 1", "B usecharheight", "B patchervis",
                     "pv setcontainedcomponent B box", "B rowheightchanged", "B fontnamechanged",
                     "B fontsizechanged", "B canselectchanged", "B update", "B keyfocuschanged",
                     "B borderchanged", "B scrollbars 0 1"}));
    EXPECT_EQ(views().back()->pv, pv);
    // The last part of the set-up waits in the scheduler, so deferredinit appears only after this
    // dequeue and not during jdataview_patchervis.
    sched_dequeue();
    EXPECT_EQ(take_log(), (Lines{"B deferredinit"}));
    EXPECT_EQ(first_view(model()), a);
}

TEST_F(DataViewTest, WithoutAMakerNoViewIsMade)
{
    // The maker is set without naming a model, so it is not a setting of dv. With none,
    // jdataview_patchervis adds nothing to the model and queues no set-up.
    set_observer_maker(nullptr);
    object *pv = new_pv();
    made.push_back(pv);
    jdataview_patchervis(dv, pv);
    sched_dequeue();
    EXPECT_TRUE(take_log().empty());
    EXPECT_EQ(first_view(model()), nullptr);
}

TEST_F(DataViewTest, AViewLeavesWithItsPatcherViewAndHearsNothingMore)
{
    recording_view *a = shown();
    shown();
    object *other = new_pv();
    made.push_back(other);
    jdataview_patcherinvis(dv, other); // no view there: nothing
    // A view is found by its patcher view, so A leaves and B stays. The row added next is
    // therefore heard by B alone.
    jdataview_patcherinvis(dv, a->pv);
    jdataview_addrow(dv, R(0));
    EXPECT_EQ(take_log(), (Lines{"A patcherinvis", "B numrowschanged"}));
    // The first view is the oldest one still attached. Once A has left, B takes over that role,
    // and with it the queries that the first view answers.
    EXPECT_EQ(first_view(model()), views()[1].get());
}

TEST_F(DataViewTest, AViewThatLeavesBeforeItsDeferredSetUpIsNotSetUp)
{
    object *pv = new_pv();
    made.push_back(pv);
    jdataview_patchervis(dv, pv);
    jdataview_patcherinvis(dv, pv);
    // Drops the lines of the view's arrival and departure, so that whatever is logged after this
    // point can come only from the deferred set-up.
    take_log();
    sched_dequeue();
    EXPECT_TRUE(take_log().empty());
}

TEST_F(DataViewTest, SettersTellTheViewsWhatATableShows)
{
    shown();
    t_jrgba c = {0.1, 0.2, 0.3, 1};
    // The cases run in order on one model and their values stay, since the getters below read them
    // back. Setting the same font name twice tells the views twice: the setter does not compare
    // with the old value. In the last case neither column x nor R(1) is in the model, so both
    // reach the view as -1, followed by the 1 for enabled.
    const struct {
        const char *what;
        std::function<void()> set;
        const char *told; // null: nothing
    } cases[] = {
        {"height", [&] { jdataview_setheight(dv, 21); }, "rowheightchanged"},
        {"header height", [&] { jdataview_setcolumnheaderheight(dv, 30); }, nullptr},
        {"row colour 1", [&] { jdataview_setrowcolor1(dv, &c); }, "rowcolorchanged"},
        {"row colour 2", [&] { jdataview_setrowcolor2(dv, &c); }, "rowcolorchanged"},
        {"selection colour", [&] { jdataview_setselectcolor(dv, &c); }, "rowcolorchanged"},
        {"custom selection", [&] { jdataview_setcustomselectcolor(dv, 1); }, nullptr},
        {"gradient", [&] { jdataview_setusegradient(dv, 1); }, nullptr},
        {"select multiple", [&] { jdataview_setcanselectmultiple(dv, 1); }, "canselectchanged"},
        {"autosize right", [&] { jdataview_setautosizeright(dv, 1); }, nullptr},
        {"autosize bottom", [&] { jdataview_setautosizebottom(dv, 1); }, nullptr},
        {"right column", [&] { jdataview_setautosizerightcolumn(dv, 5); }, nullptr},
        {"border", [&] { jdataview_setborderthickness(dv, 2); }, "borderchanged"},
        {"border colour", [&] { jdataview_setbordercolor(dv, &c); }, "borderchanged"},
        {"key focus", [&] { jdataview_setkeyfocusable(dv, 0); }, "keyfocuschanged"},
        {"delete key", [&] { jdataview_setenabledeletekey(dv, 3); }, nullptr},
        {"grid", [&] { jdataview_setdrawgrid(dv, 0); }, nullptr},
        {"row inset", [&] { jdataview_setrowinset(dv, 2, 3); }, nullptr},
        {"drag", [&] { jdataview_setdragenabled(dv, 1); }, nullptr},
        {"font name", [&] { jdataview_setfontname(dv, S("Mono")); }, "fontnamechanged"},
        {"same font name", [&] { jdataview_setfontname(dv, S("Mono")); }, "fontnamechanged"},
        {"font size", [&] { jdataview_setfontsize(dv, 11.5); }, "fontsizechanged"},
        {"system font", [&] { jdataview_setusesystemfont(dv, 0); }, nullptr},
        {"char height", [&] { jdataview_setusecharheightfont(dv, 1); }, nullptr},
        {"header hint", [&] { jdataview_setcolumnheadercluemsg(dv, S("hh")); }, nullptr},
        {"override focus", [&] { jdataview_setoverridefocus(dv, 1); }, nullptr},
        {"inset", [&] { jdataview_setinset(dv, 4); }, nullptr},
        {"auto height", [&] { jdataview_setautoheight(dv, 0); }, "autoheightchanged"},
        {"can copy", [&] { jdataview_setcancopy(dv, 1); }, "cancopychanged"},
        {"can paste", [&] { jdataview_setcanpaste(dv, 1); }, "canpastechanged"},
        {"cell enabled", [&] { jdataview_enablecell(dv, S("x"), R(1), 1); }, "cellenabled -1 -1 1"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        k.set();
        // A case with a null told leaves this list empty, and it is compared all the same, so a
        // silent setter that begins to tell the views fails here.
        Lines expected;
        if (k.told)
            expected.push_back(std::string("A ") + k.told);
        EXPECT_EQ(take_log(), expected);
    }
    // And each getter answers what was stored.
    EXPECT_EQ(jdataview_getheight(dv), 21);
    EXPECT_EQ(jdataview_getcolumnheaderheight(dv), 30);
    t_jrgba got;
    jdataview_getselectcolor(dv, &got);
    EXPECT_EQ(got.green, 0.2);
    EXPECT_EQ(jdataview_getbordercolor(dv, &got), 1);
    EXPECT_EQ(got.blue, 0.3);
    EXPECT_EQ(jdataview_getautosizerightcolumn(dv), 1) << "stored as 0 or 1";
    EXPECT_EQ(jdataview_getenabledeletekey(dv), 1);
    t_atom_long top = 0, bottom = 0;
    jdataview_getrowinset(dv, &top, &bottom);
    // Both insets in one number: 2 * 10 + 3 is 23, while swapped values would give 32.
    EXPECT_EQ(top * 10 + bottom, 23);
    EXPECT_EQ(jdataview_getfontname(dv), S("Mono"));
    EXPECT_EQ(jdataview_getfontsize(dv), 11.5);
    EXPECT_EQ(jdataview_getinset(dv), 4);
    EXPECT_EQ(jdataview_getcolumnheadercluemsg(dv), S("hh"));
    EXPECT_EQ(jdataview_getcancopy(dv) + jdataview_getcanpaste(dv), 2);
}

TEST_F(DataViewTest, TheModelsTwoMethodsTellTheViews)
{
    shown();
    // These two go by method name, not through a jdataview function. The first reaches the view
    // under another name, showallcolumns; the second passes on the name it is given, together with
    // the data pointer.
    object_method(dv, S("showhidden"));
    int data = 0;
    object_method(dv, S("notifycomponents"), S("update"), &data);
    EXPECT_EQ(take_log(), (Lines{"A showallcolumns", "A update (data)"}));
}

TEST_F(DataViewTest, ThreeRedrawsInOneTickAreOneCellsChangedPerView)
{
    shown();
    shown();
    jdataview_addrow(dv, R(0));
    take_log();
    // The three requests differ in kind, and the last has a null row, yet they share one queue
    // element. The views therefore hear a cellschanged that names no row or cell.
    jdataview_redrawrow(dv, R(0));
    jdataview_redrawcell(dv, S("name"), R(0));
    jdataview_redrawrow(dv, nullptr);
    EXPECT_TRUE(take_log().empty()) << "nothing until the tick";
    sched_dequeue();
    EXPECT_EQ(take_log(), (Lines{"A cellschanged", "B cellschanged"}));
    // A second tick with no new request must be silent, which shows that the element is cleared
    // when it is served.
    sched_dequeue();
    EXPECT_TRUE(take_log().empty());
}

TEST_F(DataViewTest, RedrawsFromAnotherThreadOnlySetTheQueueElement)
{
    shown();
    shown();
    // The flag is written by the other thread while this one polls it, so it has to be atomic.
    std::atomic<bool> done{false};
    std::thread other([&] {
        for (int i = 0; i < 2000; ++i) {
            // The model has no rows or columns here; a redraw request sets the element whether or
            // not its cell exists.
            jdataview_redrawcell(dv, S("name"), R(i % 4));
            jdataview_redrawrow(dv, R(0));
        }
        done = true;
    });
    int ticks = 0;
    while (!done.load()) {
        sched_dequeue();
        ++ticks;
    }
    other.join();
    // A request made after the loop's last tick is still waiting when the thread ends. This
    // dequeue serves it, and it accounts for the + 1 in the bound below.
    sched_dequeue();
    Lines heard = take_log();
    ASSERT_FALSE(heard.empty());
    // The views are told from the dequeue on this thread, A and then B each time, so the log is
    // made of whole pairs even while requests keep arriving.
    ASSERT_EQ(heard.size() % 2, 0u);
    for (size_t i = 0; i < heard.size(); i += 2) {
        EXPECT_EQ(heard[i], "A cellschanged");
        EXPECT_EQ(heard[i + 1], "B cellschanged");
    }
    // How many ticks find a request depends on timing, so there is only an upper bound. With 10
    // ticks in the loop, the 4000 requests may give at most 11 pairs.
    EXPECT_LE(heard.size() / 2, static_cast<size_t>(ticks + 1)) << "at most one per tick";
}

TEST_F(DataViewTest, SelectingACellTellsTheViewsThenTheClient)
{
    shown();
    jdataview_addcolumn(dv, S("name"), nullptr, 0);
    t_atom_long id = jdataview_colname2id(dv, S("name"));
    jdataview_addrow(dv, R(0));
    jdataview_addrow(dv, R(1));
    take_log();
    // The views get the row's position and the column's id, as numbers; the client, told last,
    // gets the column name and the row itself.
    jdataview_selectcell(dv, S("name"), R(1));
    // A row never added is at -1, a name that is no column has id -1; both
    // still reach the views and the client.
    jdataview_selectcell(dv, S("nocolumn"), R(7));
    std::string i = std::to_string(id);
    EXPECT_EQ(take_log(), (Lines{"A selectcell 1 " + i, "client selected name r1",
                                 "A selectcell -1 -1", "client selected nocolumn r7"}));
}

TEST_F(DataViewTest, SelectingACellInAViewSelectsItsRowThere)
{
    recording_view *a = shown();
    recording_view *b = shown();
    jdataview_addcolumn(dv, S("name"), nullptr, 0);
    jdataview_addrow(dv, R(0));
    jdataview_addrow(dv, R(1));
    take_log();
    std::string i = std::to_string(jdataview_colname2id(dv, S("name")));
    // The row is selected in the view of the given patcher view only, and first. The cell
    // selection that follows goes to both views and then to the client.
    jdataview_selectcellinview(dv, b->pv, S("name"), R(1));
    EXPECT_EQ(take_log(), (Lines{"B selectrow 1", "A selectcell 1 " + i, "B selectcell 1 " + i,
                                 "client selected name r1"}));
    // A view without a table is passed over when scrolling to a cell, so B alone scrolls.
    a->table = false;
    jdataview_forcecellvisible(dv, S("name"), R(0));
    EXPECT_EQ(take_log(), (Lines{"B scrollto 0 " + i}));
}

TEST_F(DataViewTest, ACellEditOpensThreeHundredMillisecondsLaterWhereTheRowIsThen)
{
    shown();
    jdataview_addcolumn(dv, S("name"), nullptr, 0);
    for (int r = 0; r < 3; ++r)
        jdataview_addrow(dv, R(r));
    take_log();
    // The pending edit keeps the row, not its position. R(2) is at 2 now, but R(0) is deleted
    // during the wait, so the edit opens at position 1.
    jdataview_editcell(dv, S("name"), R(2));
    run(299);
    EXPECT_TRUE(take_log().empty());
    jdataview_deleterow(dv, R(0));
    run(1);
    std::string i = std::to_string(jdataview_colname2id(dv, S("name")));
    EXPECT_EQ(take_log(), (Lines{"A numrowschanged", "A editcell 1 " + i}));
}

TEST_F(DataViewTest, WithoutAViewTheFirstViewsQueriesAnswerNothing)
{
    EXPECT_EQ(jdataview_selectedrowcount(dv), 0);
    EXPECT_EQ(jdataview_getallrows(dv), nullptr);
    EXPECT_EQ(jdataview_getselectedrows(dv), nullptr);
    EXPECT_EQ(jdataview_iscelltextselected(dv, 1), 0);
    double v[4] = {-1, -1, -1, -1};
    EXPECT_EQ(jdataview_getvertscrollvalues(dv, v, v + 1, v + 2, v + 3), -1);
    EXPECT_EQ(jdataview_gethorizscrollvalues(dv, v, v + 1, v + 2, v + 3), -1);
    EXPECT_EQ(v[0] + v[1] + v[2] + v[3], -4) << "nothing written";
    // Commands meant for the first view do nothing without one, and jdataview_applytoselectedrows
    // does not call the client either.
    jdataview_selectall(dv);
    jdataview_cellcopy(dv);
    jdataview_deleteselectedrows(dv);
    jdataview_applytoselectedrows(dv, S("apply"), 0);
    jdataview_sethorizscrollvalues(dv, 1, 2);
    EXPECT_TRUE(take_log().empty());
}

TEST_F(DataViewTest, TheFirstViewAnswersSelectionAndScrollingAndEveryViewScrolls)
{
    recording_view *a = shown();
    recording_view *b = shown();
    for (int r = 0; r < 4; ++r)
        jdataview_addrow(dv, R(r));
    take_log();
    a->selection = {R(1), R(3)};
    // The two selections differ in size, so a count of 2 can come only from A.
    b->selection = {R(0)};
    EXPECT_EQ(jdataview_selectedrowcount(dv), 2);
    // The array ends with a null entry, here at index 2 after two rows, and belongs to the caller,
    // who frees it with sysmem_freeptr. The same goes for jdataview_getallrows.
    void **sel = jdataview_getselectedrows(dv);
    ASSERT_NE(sel, nullptr);
    EXPECT_EQ(sel[0], R(1));
    EXPECT_EQ(sel[2], nullptr);
    sysmem_freeptr(sel);
    void **all = jdataview_getallrows(dv);
    EXPECT_EQ(all[3], R(3));
    sysmem_freeptr(all);
    EXPECT_EQ(jdataview_iscelltextselected(dv, 5), 7);
    jdataview_selectall(dv);
    jdataview_selectnone(dv);
    jdataview_cellcut(dv);
    jdataview_cellcopy(dv);
    jdataview_cellpaste(dv);
    jdataview_cellclear(dv);
    EXPECT_EQ(take_log(), (Lines{"A celltextmenu 1", "A selectall", "A selectnone", "A cellcut",
                                 "A cellcopy", "A cellpaste", "A cellclear"}));
    double v[4];
    EXPECT_EQ(jdataview_gethorizscrollvalues(dv, v, v + 1, v + 2, v + 3), 0);
    EXPECT_EQ(v[1] + v[3], 120);
    EXPECT_EQ(jdataview_getvertscrollvalues(dv, v, v + 1, v + 2, v + 3), 0);
    EXPECT_EQ(v[1] + v[3], 240);
    a->table = false; // a first view without bars
    // The query does not move on to B, which still has a table: if the first view cannot answer,
    // the result is -1. The range setters below do reach B and skip A, while setscrollvisible goes
    // to both.
    EXPECT_EQ(jdataview_getvertscrollvalues(dv, v, v + 1, v + 2, v + 3), -1);
    jdataview_sethorizscrollvalues(dv, 5, 10);
    jdataview_setvertscrollvalues(dv, 1, 2);
    jdataview_setscrollvisible(dv, 1, 0);
    EXPECT_EQ(take_log(),
              (Lines{"B hrange 5 10", "B vrange 1 2", "A scrollbars 1 0", "B scrollbars 1 0"}));
}

TEST_F(DataViewTest, DeletingTheSelectedRowsIsOneChangeAndClearsTheSelection)
{
    recording_view *a = shown();
    shown();
    jdataview_addcolumn(dv, S("name"), nullptr, 0);
    jdataview_addcolumn_hidden(dv, S("secret"), nullptr, 0);
    for (int r = 0; r < 4; ++r)
        jdataview_addrow(dv, R(r));
    // The selection belongs to the view, not to the model, so the test sets it there directly.
    a->selection = {R(1), R(3)};
    take_log();
    // With 0 the client is called once per selected row, without a column. With 1 it is called for
    // each column of each row, hidden ones included: 2 rows by 2 columns make 4 calls, finishing
    // one row before the next.
    jdataview_applytoselectedrows(dv, S("apply"), 0);
    jdataview_applytoselectedrows(dv, S("apply"), 1);
    EXPECT_EQ(take_log(),
              (Lines{"client apply r1", "client apply r3", "client apply name r1",
                     "client apply secret r1", "client apply name r3", "client apply secret r3"}));
    // Both rows go in a single change, so each view hears one numrowschanged, and then the first
    // view's selection is cleared. R(0) and R(2) remain, which moves R(2) from position 2 to 1.
    jdataview_deleteselectedrows(dv);
    EXPECT_EQ(take_log(), (Lines{"A numrowschanged", "B numrowschanged", "A selectnone"}));
    EXPECT_EQ(jdataview_getnumrows(dv), 2);
    EXPECT_EQ(jdataview_id2row(dv, 1), R(2));
    // Unlike jdataview_deleterow with a row not held, an empty selection sends no numrowschanged.
    jdataview_deleteselectedrows(dv); // nothing selected now
    EXPECT_TRUE(take_log().empty());
}

TEST_F(DataViewTest, FreeingAModelLetsGoOfItsViewsAndNothingPendingRunsAfter)
{
    shown();
    jdataview_addcolumn(dv, S("name"), nullptr, 0);
    jdataview_addrow(dv, R(0));
    object *pv = new_pv();
    made.push_back(pv);
    jdataview_patchervis(dv, pv); // its deferred set-up is pending
    jdataview_editcell(dv, S("name"), R(0));
    jdataview_redrawrow(dv, R(0));
    // The change is left open on purpose: this is what makes the free send wantfree. All views
    // hear wantfree before any hears modelfreed.
    jdataview_begincellchange(dv, S("name"), R(0));
    take_log();
    object_free(dv);
    dv = nullptr;
    EXPECT_EQ(take_log(), (Lines{"A wantfree", "B wantfree", "A modelfreed", "B modelfreed"}));
    // 400 ms is well past the 300 ms delay of the cell edit, so an edit that outlived its model
    // would show up here.
    run(400);
    EXPECT_TRUE(take_log().empty()) << "no set-up, no edit, no redraw after the free";
}

TEST_F(DataViewTest, FreeingAModelOutsideACellChangeSendsNoWantFree)
{
    shown();
    jdataview_addcolumn(dv, S("name"), nullptr, 0);
    jdataview_begincellchange(dv, S("name"), R(0));
    // Ending the change before the free is the one thing that keeps wantfree out of the log.
    jdataview_endcellchange(dv, S("name"), R(0));
    take_log();
    object_free(dv);
    dv = nullptr;
    EXPECT_EQ(take_log(), (Lines{"A modelfreed"}));
}

TEST_F(DataViewTest, NullAndForeignModelsAreTakenSilently)
{
    // A real object of another class is tried as well as null, because a null check alone would
    // let it through. Getters fall back to 0, -1 or null, as their kind of result requires.
    object *foreign = cl; // not a model
    for (object *x : {static_cast<object *>(nullptr), foreign}) {
        jdataview_addrow(x, R(0));
        jdataview_setheight(x, 40);
        jdataview_redrawrow(x, R(0));
        jdataview_patchervis(x, nullptr);
        jdataview_editcell(x, S("a"), R(0));
        EXPECT_EQ(jdataview_getnumrows(x), 0);
        EXPECT_EQ(jdataview_row2id(x, R(0)), -1);
        EXPECT_EQ(jdataview_addcolumn(x, S("a"), nullptr, 0), nullptr);
        EXPECT_EQ(jdataview_getfontname(x), nullptr);
    }
    // A redraw request has no effect before a tick, so one is run in case a request was queued for
    // either object.
    sched_dequeue();
    EXPECT_TRUE(take_log().empty());
    EXPECT_TRUE(tyxtest::rows().empty());
}

} // namespace
