// The columns of a model: ids from one counter of the run, a new column's
// values, where a column goes in the list, finding columns by name, id and
// display index, every setter's rule for telling the views, visibility, and
// deleting a column (which no longer answers type-ahead or the return key).
#include <functional>

#include "dataview_fixture.h"

using namespace dvtest;

namespace {

using Lines = std::vector<std::string>;

// Lists names by display index, not by order of addition. Once a view is shown, the result can
// therefore follow that view's column order.
std::vector<std::string> column_names(object *dv)
{
    std::vector<std::string> out;
    for (t_atom_long i = 0; i < jdataview_getnumcolumns(dv); ++i)
        out.push_back(sym_name(jcolumn_getname(jdataview_getnthcolumn(dv, i))));
    return out;
}

// The ids run 1, 2, 3 although the second column belongs to another model and the first is deleted
// before the third is made. An id kept by a caller can thus go stale but never point to a
// different column.
TEST_F(DataViewTest, ColumnIdsComeFromOneCounterAcrossModelsAndAreNeverReused)
{
    object *a = jdataview_addcolumn(dv, S("a"), nullptr, 0);
    object *other = jdataview_new();
    object *b = jdataview_addcolumn(other, S("b"), nullptr, 0);
    jdataview_deletecolumn(dv, a);
    object *c = jdataview_addcolumn(dv, S("c"), nullptr, 0);
    // Reading from a after its deletion works because deleting takes a column out of the model
    // without freeing it. The value 1 holds only if no column was made earlier in the run.
    EXPECT_EQ(jcolumn_getid(a), 1) << "the first column of the run";
    EXPECT_EQ(jcolumn_getid(b), 2);
    EXPECT_EQ(jcolumn_getid(c), 3);
    EXPECT_EQ(jdataview_column2id(dv, c), 3);
    EXPECT_EQ(jdataview_id2column(other, 2), b);
    EXPECT_EQ(jdataview_id2colname(dv, 3), S("c"));
    // Failed lookups differ by kind: those that return a column or a name give null, while the one
    // that returns an id gives -1.
    EXPECT_EQ(jdataview_id2column(dv, 1), nullptr) << "deleted";
    EXPECT_EQ(jdataview_id2colname(dv, 99), nullptr);
    EXPECT_EQ(jdataview_colname2id(dv, S("nope")), -1);
    object_free(other);
}

// Pins the starting values other tests lean on: the width of 50 is also the minimum, the maximum
// is 100, and the column is visible.
TEST_F(DataViewTest, ANewColumnHasTheDefaultWidthsAndFlags)
{
    object *c = jdataview_addcolumn(dv, S("a"), nullptr, 0);
    EXPECT_EQ(object_classname(c), S("jcolumn"));
    EXPECT_EQ(jcolumn_getwidth(c), 50);
    EXPECT_EQ(jcolumn_getminwidth(c), 50);
    EXPECT_EQ(jcolumn_getmaxwidth(c), 100);
    EXPECT_EQ(jcolumn_getsortable(c), 1);
    EXPECT_EQ(jcolumn_getdraggable(c), 1);
    EXPECT_EQ(jcolumn_gethideable(c), 0);
    EXPECT_EQ(jcolumn_getvisible(c), 1);
    EXPECT_EQ(jcolumn_getlabel(c), S(""));
    EXPECT_EQ(jcolumn_getautosize(c), 0);
    EXPECT_EQ(reinterpret_cast<t_jcolumn *>(c)->sortdirection, 1);
    EXPECT_EQ(jcolumn_getname(c), S("a"));
    EXPECT_EQ(jcolumn_getinsertbefore(c), nullptr);
}

// "b" names "a" as the column to go ahead of, so the list becomes b, a. "c" names a column that
// doesn't exist and goes to the end. Being hidden changes the message sent to the views but not
// the indexing: "c" still counts as index 2, and 3 and -1 are out of range.
TEST_F(DataViewTest, AddingAColumnTellsTheViewsAndPlacesItAheadOfTheNamedOne)
{
    shown();
    jdataview_addcolumn(dv, S("a"), nullptr, 0);
    jdataview_addcolumn(dv, S("b"), S("a"), 0);
    jdataview_addcolumn_hidden(dv, S("c"), S("nothere"), 0);
    EXPECT_EQ(take_log(), (Lines{"A columnadded a", "A columnadded b", "A columnadded_hidden c"}));
    EXPECT_EQ(column_names(dv), (Lines{"b", "a", "c"}));
    EXPECT_EQ(jcolumn_getvisible(jdataview_getnamedcolumn(dv, S("c"))), 0);
    EXPECT_EQ(jcolumn_getinsertbefore(jdataview_getnamedcolumn(dv, S("b"))), S("a"));
    EXPECT_EQ(jdataview_getnthcolumn(dv, 3), nullptr);
    EXPECT_EQ(jdataview_getnthcolumn(dv, -1), nullptr);
}

// Indexes follow the list of addition until a table reports an order of its own. With the ids of
// c, a, b in the view, index 0 moves from "a" to "c", so an index must not be kept across a
// reorder.
TEST_F(DataViewTest, TheNthColumnFollowsTheFirstTablesOrderWhenItHasOne)
{
    jdataview_addcolumn(dv, S("a"), nullptr, 0);
    jdataview_addcolumn(dv, S("b"), nullptr, 0);
    jdataview_addcolumn(dv, S("c"), nullptr, 0);
    EXPECT_EQ(column_names(dv), (Lines{"a", "b", "c"})) << "no view: the order of addition";
    recording_view *v = shown();
    EXPECT_EQ(column_names(dv), (Lines{"a", "b", "c"})) << "a table with no ids: the list";
    v->order = {jdataview_colname2id(dv, S("c")), jdataview_colname2id(dv, S("a")),
                jdataview_colname2id(dv, S("b"))};
    EXPECT_EQ(column_names(dv), (Lines{"c", "a", "b"}));
}

// Duplicate names are accepted, and the name then leads to the newest column; the older one is
// reachable by index. Deleting the older one must not drop the name, which by then belongs to the
// newer.
TEST_F(DataViewTest, ASecondColumnOfTheSameNameIsTheOneFoundByName)
{
    object *first = jdataview_addcolumn(dv, S("a"), nullptr, 0);
    object *second = jdataview_addcolumn(dv, S("a"), nullptr, 0);
    EXPECT_EQ(jdataview_getnumcolumns(dv), 2);
    EXPECT_EQ(jdataview_getnamedcolumn(dv, S("a")), second);
    EXPECT_EQ(jdataview_getnthcolumn(dv, 0), first);
    // Deleting the older one leaves the newer found.
    jdataview_deletecolumn(dv, first);
    EXPECT_EQ(jdataview_getnamedcolumn(dv, S("a")), second);
    EXPECT_EQ(jdataview_getnumcolumns(dv), 1);
}

// Some setters stay silent when the value doesn't change, and others are silent even when it does,
// such as numeric, custom sort and indent. The update call sends whatever name it is given.
TEST_F(DataViewTest, ColumnSettersTellTheViewsOnlyOfAChange)
{
    shown();
    object *c = jdataview_addcolumn(dv, S("a"), nullptr, 0);
    take_log();
    // The cases share one column and run in order, so each builds on the last: "same maximum" is a
    // repeat only because 500 was set just before, and "hide again" relies on "hide". Moving a row
    // can change what it should expect.
    const struct {
        const char *what;
        std::function<void()> set;
        const char *told; // null: nothing
    } cases[] = {
        {"same width", [&] { jcolumn_setwidth(c, 50); }, nullptr},
        {"width past the maximum", [&] { jcolumn_setwidth(c, 400); }, "columnwidthchanged a"},
        {"maximum", [&] { jcolumn_setmaxwidth(c, 500); }, "columnminmaxchanged a"},
        {"same maximum", [&] { jcolumn_setmaxwidth(c, 500); }, nullptr},
        {"minimum", [&] { jcolumn_setminwidth(c, 10); }, "columnminmaxchanged a"},
        {"label", [&] { jcolumn_setlabel(c, S("Name")); }, "columnnamechanged a"},
        {"same label", [&] { jcolumn_setlabel(c, S("Name")); }, nullptr},
        {"sortable", [&] { jcolumn_setsortable(c, 0); }, "sortablechanged a"},
        {"draggable", [&] { jcolumn_setdraggable(c, 0); }, "draggablechanged a"},
        {"hideable", [&] { jcolumn_sethideable(c, 1); }, "hideablechanged a"},
        {"show a shown column", [&] { jcolumn_setvisible(c, 1); }, nullptr},
        {"hide", [&] { jcolumn_setvisible(c, 0); }, "visibilitychanged a"},
        {"hide again", [&] { jcolumn_setvisible(c, 0); }, nullptr},
        {"a value neither 0 nor 1", [&] { jcolumn_setvisible(c, 2); }, nullptr},
        {"show", [&] { jcolumn_setvisible(c, 1); }, "visibilitychanged a"},
        {"numeric", [&] { jcolumn_setnumeric(c, 1); }, nullptr},
        {"custom sort", [&] { jcolumn_setcustomsort(c, S("cmp")); }, nullptr},
        {"override sort", [&] { jcolumn_setoverridesort(c, 1); }, nullptr},
        {"custom paint", [&] { jcolumn_setcustompaint(c, S("paint")); }, nullptr},
        {"initially sorted", [&] { jcolumn_setinitiallysorted(c, 1); }, nullptr},
        {"reference", [&] { jcolumn_setreference(c, R(3)); }, nullptr},
        {"indent", [&] { jcolumn_setindentspacing(c, 4); }, nullptr},
        {"update", [&] { jcolumn_update(c, S("columnwidthchanged")); }, "columnwidthchanged a"},
        {"update with a name of its own", [&] { jcolumn_update(c, S("mine")); }, "mine a"},
    };
    for (const auto &k : cases) {
        // Adds the case's label to any failure, since all cases fail on the same line.
        SCOPED_TRACE(k.what);
        k.set();
        Lines expected;
        if (k.told)
            expected.push_back(std::string("A ") + k.told);
        // take_log also empties the record, so a stray message is blamed on the case that caused
        // it. A null told leaves expected empty.
        EXPECT_EQ(take_log(), expected);
    }
    // The width was set to 400 while the maximum was still 100 and was stored as given, so code
    // that needs the limits has to apply them itself.
    EXPECT_EQ(jcolumn_getwidth(c), 400) << "not held to the limits";
    EXPECT_EQ(jcolumn_getmaxwidth(c), 500);
    EXPECT_EQ(jcolumn_getminwidth(c), 10);
    EXPECT_EQ(jcolumn_getlabel(c), S("Name"));
    // The flags are 0 or 1, so a sum of 0 means both are off; the sum of 2 further down means both
    // are on.
    EXPECT_EQ(jcolumn_getsortable(c) + jcolumn_getdraggable(c), 0);
    EXPECT_EQ(jcolumn_getreference(c), R(3));
    EXPECT_EQ(jcolumn_getindentspacing(c), 4);
    EXPECT_EQ(jcolumn_getcustomsort(c), S("cmp"));
    EXPECT_EQ(jcolumn_getoverridesort(c) + jcolumn_getinitiallysorted(c), 2);
}

// Setting a check box changes three things together: the component, the numeric flag and the value
// message, where "toggle" replaces "v". The begin message is left alone. Undoing it with null
// clears all three and doesn't bring "v" back.
TEST_F(DataViewTest, ACheckBoxColumnIsNumericWithItsValueMessage)
{
    object *c = jdataview_addcolumn(dv, S("on"), nullptr, 0);
    jcolumn_setvaluemsg(c, S("v"), S("b"), S("e"));
    jcolumn_setcheckbox(c, S("toggle"));
    EXPECT_EQ(jcolumn_getcomponent(c), 1);
    EXPECT_EQ(jcolumn_getnumeric(c), 1);
    EXPECT_EQ(jcolumn_getvaluemsg(c), S("toggle"));
    EXPECT_EQ(jcolumn_getbeginchangemsg(c), S("b"));
    jcolumn_setcheckbox(c, nullptr);
    EXPECT_EQ(jcolumn_getcomponent(c), 0);
    EXPECT_EQ(jcolumn_getnumeric(c), 0);
    EXPECT_EQ(jcolumn_getvaluemsg(c), nullptr);
}

// The model keeps its search and return key columns apart from the column list, so deletion must
// clear those as well. Otherwise a key press could still lead to a column that is no longer in the
// model.
TEST_F(DataViewTest, ADeletedColumnLeavesTheModelAndItsSearchAndReturnKeyRoles)
{
    shown();
    object *a = jdataview_addcolumn(dv, S("a"), nullptr, 0);
    object *b = jdataview_addcolumn(dv, S("b"), nullptr, 0);
    jdataview_setsearchcolumn(dv, a);
    jdataview_setreturnkeycolumn(dv, a);
    take_log();
    jdataview_deletecolumn(dv, a);
    EXPECT_EQ(take_log(), (Lines{"A columndeleted a"}));
    EXPECT_EQ(jdataview_getsearchcolumn(dv), nullptr) << "type-ahead no longer reaches it";
    EXPECT_EQ(jdataview_getreturnkeycolumn(dv), nullptr);
    EXPECT_EQ(jdataview_getnamedcolumn(dv, S("a")), nullptr);
    EXPECT_EQ(jdataview_getnumcolumns(dv), 1);
    EXPECT_EQ(column_names(dv), (Lines{"b"}));
    // Still readable by whoever held it; out of the model, it tells nobody.
    EXPECT_EQ(jcolumn_getname(a), S("a"));
    // The same change on a column in the model would send columnwidthchanged. Here the value is
    // stored, and the log checked at the end stays empty.
    jcolumn_setwidth(a, 70);
    EXPECT_EQ(jcolumn_getwidth(a), 70);
    // Deleting it again, or a column of another model, does nothing.
    jdataview_deletecolumn(dv, a);
    // b gets a role in dv so that the delete through the other model has something to spoil: b
    // must keep that role and no view may be told.
    jdataview_setsearchcolumn(dv, b);
    object *other = jdataview_new();
    jdataview_deletecolumn(other, b);
    object_free(other);
    EXPECT_EQ(jdataview_getsearchcolumn(dv), b);
    EXPECT_TRUE(take_log().empty());
}

// A deleted column may be freed by its holder or left for the model. Freeing a must also remove it
// from what the model still has to free, or freeing dv would free it a second time.
TEST_F(DataViewTest, ADeletedColumnFreedByItsHolderLeavesTheModelToo)
{
    object *a = jdataview_addcolumn(dv, S("a"), nullptr, 0);
    object *b = jdataview_addcolumn(dv, S("b"), nullptr, 0);
    jdataview_deletecolumn(dv, a);
    jdataview_deletecolumn(dv, b);
    object_free(a); // the holder's own free; b goes with the model
    object_free(dv);
    // The model is already gone, so the fixture must not be left with a pointer to it.
    dv = nullptr;
}

// Only the delete of an unknown name posts an error; the one that finds its column posts nothing.
// The other two calls stay quiet as well: an unknown name counts as visible, and a null dictionary
// adds no column and gives 0.
TEST_F(DataViewTest, DeletingAColumnByANameNoColumnHasIsReported)
{
    jdataview_addcolumn(dv, S("a"), nullptr, 0);
    jdataview_colname_delete(dv, S("zz"));
    EXPECT_EQ(tyxtest::rows(),
              (std::vector<tyxtest::Row>{{tyxtest::ERROR, "jdataview: no column zz to delete"}}));
    jdataview_colname_delete(dv, S("a"));
    EXPECT_EQ(jdataview_getnumcolumns(dv), 0);
    EXPECT_TRUE(tyxtest::rows().empty());
    EXPECT_EQ(jdataview_colname_getvisible(dv, S("a")), 1);
    EXPECT_EQ(jdataview_addcolumnfromdictionary(dv, nullptr), 0);
}

// Null and wrong objects are tolerated: no name gives no column, a null column has id 0, and
// asking a model for a column name gives null. The last call has no result to check; it only has
// to return.
TEST_F(DataViewTest, AColumnWithoutANameIsNotMade)
{
    EXPECT_EQ(jdataview_addcolumn(dv, nullptr, nullptr, 0), nullptr);
    EXPECT_EQ(jdataview_getnumcolumns(dv), 0);
    EXPECT_EQ(jcolumn_getid(nullptr), 0);
    EXPECT_EQ(jcolumn_getname(dv), nullptr) << "a model is no column";
    jcolumn_setwidth(nullptr, 5);
}

} // namespace
