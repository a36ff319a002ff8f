// The model's work across rows, without a table: sorting by value, by text
// (with the column's case rule), by the client's own comparison or not at
// all; finding a row by its typed start; the column widths a table saves
// and the model restores.
#include "table_client.h"
#include "tyx/dictionary.h"

using namespace dvtest;

namespace {

class SortTest : public DataViewTest {
protected:
    void SetUp() override
    {
        DataViewTest::SetUp();
        cells().clear();
        asking() = false;
        last_sortrecord() = nullptr;
        tcl = table_client_new();
        made.push_back(tcl);
        jdataview_setclient(dv, tcl);
    }
    object *column(const char *name) { return jdataview_addcolumn(dv, S(name), nullptr, 0); }
    object *tcl = nullptr;
};

// Each case: the texts, the column's set-up, the direction, the order after.
struct sort_case {
    const char *what;
    std::vector<std::string> texts;
    bool numeric, casesensitive, sortable;
    t_atom_long forward;
    const char *order;
};

TEST_F(SortTest, RowsSortByValueOrByTextWithTheColumnsCaseRule)
{
    const sort_case cases[] = {
        {"backward text", {"b", "a", "b2"}, false, false, true, 0, "r2 r0 r1"},
        {"forward text", {"b", "a", "b2"}, false, false, true, 1, "r1 r0 r2"},
        {"case-insensitive", {"Banana", "apple"}, false, false, true, 1, "r1 r0"},
        {"case-sensitive", {"apple", "Banana"}, false, true, true, 1, "r1 r0"},
        {"numbers by value", {"10", "9", "100"}, true, false, true, 1, "r1 r0 r2"},
        {"numbers backward", {"10", "9", "100"}, true, false, true, 0, "r2 r0 r1"},
        {"texts of numbers", {"10", "9", "100"}, false, false, true, 1, "r0 r2 r1"},
        {"unsortable", {"b", "a"}, false, false, false, 1, "r0 r1"},
        // A backward sort keeps equal rows in their order; a forward
        // numeric one puts a row ahead of an equal one before it.
        {"equal texts back", {"x", "x", "a"}, false, false, true, 0, "r0 r1 r2"},
        {"equal values forward", {"5", "5"}, true, false, true, 1, "r1 r0"},
    };
    for (const sort_case &c : cases) {
        jdataview_clear(dv);
        object *col = jdataview_getnamedcolumn(dv, S("t"));
        if (col)
            jdataview_deletecolumn(dv, col);
        col = column("t");
        jcolumn_setnumeric(col, c.numeric);
        jcolumn_setcasesensitive(col, c.casesensitive);
        jcolumn_setsortable(col, c.sortable);
        fill(dv, "t", c.texts);
        column_of(col)->sortdirection = 7;
        jdataview_sort(dv, S("t"), c.forward);
        EXPECT_EQ(order(dv), c.order) << c.what;
        // The direction is stored, except by an unsortable column.
        EXPECT_EQ(column_of(col)->sortdirection, c.sortable ? c.forward : 7) << c.what;
    }
    // A name no column has changes nothing.
    jdataview_sort(dv, S("nothing"), 1);
    EXPECT_EQ(order(dv), "r1 r0");
}

TEST_F(SortTest, ACustomSortIsTheClientsComparisonUnlessItOverridesTheSort)
{
    object *col = column("n");
    fill(dv, "n", {"1", "3", "2"});
    take_log();
    // A comparison the client lacks: nothing sorted, no "sortdata", the
    // direction stored.
    jcolumn_setcustomsort(col, S("nosuchmethod"));
    jdataview_sort(dv, S("n"), 0);
    EXPECT_EQ(order(dv), "r0 r1 r2");
    EXPECT_TRUE(take_log().empty());
    EXPECT_EQ(column_of(col)->sortdirection, 0);

    jcolumn_setcustomsort(col, S("bigfirst"));
    jdataview_sort(dv, S("n"), 1);
    EXPECT_EQ(order(dv), "r1 r2 r0");
    EXPECT_EQ(take_log(), (std::vector<std::string>{"sortdata n forward"}));

    // With the override the client orders its rows itself.
    jcolumn_setoverridesort(col, 1);
    jdataview_sort(dv, S("n"), 0);
    EXPECT_EQ(order(dv), "r1 r2 r0");
    EXPECT_EQ(take_log(), (std::vector<std::string>{"sortdata n back"}));
    EXPECT_EQ(column_of(col)->sortdirection, 0);
}

TEST_F(SortTest, SortColumnAndResortTellTheViewsAndTheSortColumnIsTheFirstViews)
{
    EXPECT_EQ(jdataview_getsortcolumn(dv), 0) << "without a view";
    recording_view *v = shown();
    object *col = column("n");
    take_log();
    jdataview_sortcolumn(dv, S("n"), 0);
    EXPECT_EQ(column_of(col)->sortdirection, 0);
    jdataview_sortcolumn(dv, S("n"), 5);
    EXPECT_EQ(column_of(col)->sortdirection, 1);
    jdataview_sortcolumn(dv, S("nothing"), 1);
    jdataview_resort(dv);
    EXPECT_EQ(take_log(),
              (std::vector<std::string>{"A sortcolumn (data)", "A sortcolumn (data)", "A resort"}));
    v->sortid = 42;
    EXPECT_EQ(jdataview_getsortcolumn(dv), 42);
}

// ---- type-ahead

class TypeAheadTest : public SortTest {
protected:
    void SetUp() override
    {
        SortTest::SetUp();
        search = column("name");
        jdataview_setsearchcolumn(dv, search);
    }
    // The row the typing selects ("" for none), as the client hears it.
    std::string type(const char *text)
    {
        take_log();
        jdataview_keynavigate(dv, const_cast<char *>(text));
        for (const std::string &line : take_log())
            if (line.rfind("selected name ", 0) == 0)
                return line.substr(14);
        return "";
    }
    object *search = nullptr;
};

TEST_F(TypeAheadTest, TheLongestTypedPrefixWinsAndABetweenLetterFindsTheNextEntry)
{
    fill(dv, "name", {"apple", "banana", "bar"});
    EXPECT_EQ(type("b"), "r1");
    EXPECT_EQ(type("ba"), "r1") << "the first entry with the longest prefix";
    EXPECT_EQ(type("bar"), "r2");
    EXPECT_EQ(type("BAN"), "r1") << "without regard to case";
    EXPECT_EQ(type(""), "");
    jdataview_clear(dv);
    cells().clear();
    fill(dv, "name", {"apple", "banana", "dog"});
    EXPECT_EQ(type("c"), "r2") << "the first entry at or after the typed letter";
    // Before every entry: the first row; after every entry: the last.
    EXPECT_EQ(type(""), "");
    EXPECT_EQ(type("0"), "r0");
    EXPECT_EQ(type("z"), "r2");
    EXPECT_EQ(type(""), "");
}

TEST_F(TypeAheadTest, TheCacheHoldsThirtyOneCharactersAndLastsUntilTheTextIsEmpty)
{
    std::string longtext(31, 'x');
    fill(dv, "name", {longtext + "a", longtext + "b", "y"});
    // Both match on their 31 characters; the first stays the best.
    EXPECT_EQ(type((longtext + "b").c_str()), "r0");
    EXPECT_EQ(type(""), "");
    // The cache is made once per sequence: one request per row.
    asking() = true;
    type("x");
    type("xx");
    int asked = 0;
    jdataview_keynavigate(dv, const_cast<char *>("xxx"));
    for (const std::string &line : take_log())
        asked += line.rfind("ask ", 0) == 0;
    EXPECT_EQ(asked, 0) << "within a sequence no cell is asked again";
    // A row taken out while the user types is no longer chosen.
    jdataview_deleterow(dv, R(0));
    EXPECT_EQ(type(longtext.c_str()), "");
    // A text longer than any buffer plays its first part only.
    std::string endless(5000, 'y');
    EXPECT_EQ(type(""), "");
    EXPECT_EQ(type(endless.c_str()), "r2");
    type("");
}

TEST_F(TypeAheadTest, WithoutASearchColumnOrRowsNothingIsSelected)
{
    EXPECT_EQ(type("a"), "") << "no rows";
    EXPECT_EQ(model()->typeahead, nullptr);
    fill(dv, "name", {"apple"});
    jdataview_setsearchcolumn(dv, nullptr);
    EXPECT_EQ(type("a"), "");
    jdataview_setsearchcolumn(dv, search);
    EXPECT_EQ(type("q"), "r0") << "a single entry is the answer either side";
    EXPECT_NE(model()->typeahead, nullptr);
    // Freeing the model frees the cache with it (the leak checker sees).
}

// ---- column widths

TEST_F(SortTest, WidthsAreSavedByTheFirstViewAndRestoredThroughTheColumns)
{
    for (const char *name : {"a", "b", "c", "d"})
        column(name);
    dictionary *d = nullptr;
    jdataview_savecolumnwidths(dv, &d);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(dictionary_getentrycount(d), 0) << "without a view";
    object_free(d);

    recording_view *v = shown();
    v->widths = {{"a", 60}, {"b", 0}, {"c", 70}, {"d", 80}};
    jdataview_savecolumnwidths(dv, &d);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(dictionary_getentrycount(d), 4);
    take_log();
    dictionary_appendlong(d, S("nocolumn"), 5);
    jdataview_restorecolumnwidths(dv, d);
    object_free(d);
    EXPECT_EQ(jcolumn_getwidth(jdataview_getnamedcolumn(dv, S("a"))), 60);
    EXPECT_EQ(jcolumn_getvisible(jdataview_getnamedcolumn(dv, S("b"))), 0);
    EXPECT_EQ(jcolumn_getwidth(jdataview_getnamedcolumn(dv, S("d"))), 80);
    EXPECT_EQ(take_log(),
              (std::vector<std::string>{"A columnwidthchanged a", "A visibilitychanged b",
                                        "A columnwidthchanged c", "A columnwidthchanged d"}));
}

} // namespace
