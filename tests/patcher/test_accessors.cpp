// The accessors read what a loaded patcher file holds through the attributes
// of its patcher, boxes and cords; flags are bytes, and every rectangle,
// point and colour travels in single precision; values of the wrong shape
// and null arguments give -1 and leave the output; the locked edition's
// setters change nothing; the JSON files of dictionaries.
#include <fcntl.h>
#include <sys/stat.h>

#include <functional>

#include "patcher/accessors_internal.h"
#include "queries_fixture.h"
#include "support/scratchdir.h"
#include "tyx/dictionary.h"
#include "tyx/helpfiles.h"
#include "tyx/jpatchline.h"
#include "tyx/patcherview.h"
#include "tyx/textfield.h"

using namespace patchertest;

namespace {

// The tests reach the loaded patcher through arranged, the box with id "obj-n" through box(n), and
// a cord through line(source box, outlet, destination box, inlet), with boxes counted from 1 and
// ports from 0.
class Accessors : public ArrangedTest {};

// A null symbol prints as "null", so a failed lookup shows in the message instead of crashing, and
// stays distinct from the empty symbol, which prints as "".
std::string S_(symbol *s) { return s ? s->s_name : "null"; }

// Any non-zero result becomes "error"; otherwise the rectangle's text is returned. The -1 values
// mean that a getter which returns 0 without writing still fails the comparison.
std::string rect_text(t_max_err (*get)(t_jbox *, t_rect *), t_jbox *b)
{
    t_rect r = {-1, -1, -1, -1};
    t_max_err err = get(b, &r);
    return err ? "error" : text_of(r);
}

float F(double v) { return static_cast<float>(v); }

} // namespace

TEST_F(Accessors, ALoadedFileAnswersThroughThem)
{
    object *p = &arranged->ob;
    t_jpatchline *bent = line(1, 0, 5, 0);
    t_jpatchline *hidden = line(2, 0, 5, 1);
    // Both cords are asserted before the table because its rows take the address of their members
    // when they run.
    ASSERT_NE(bent, nullptr);
    ASSERT_NE(hidden, nullptr);
    // This view sits on a second patcher, so that the "no view" row still finds none on the loaded
    // one.
    fakeview *presenting = add_view(empty_patcher());
    presenting->presentation = 1;
    struct Case {
        const char *what;
        // Each getter is wrapped so that numbers, ids, colours and rectangles are all compared as
        // text in one loop. The lambdas capture by reference and run in that loop, so whatever
        // they use must live until it ends.
        std::function<std::string()> got;
        std::string want;
    } cases[] = {
        {"title", [&] { return S_(jpatcher_get_title(p)); }, "arranged"},
        {"name", [&] { return S_(jpatcher_get_name(p)); }, "arranged"},
        {"filename", [&] { return S_(jpatcher_get_filename(p)); }, "arranged.tyxpat"},
        {"tyxclass", [&] { return S_(jpatcher_get_tyxclass(p)); }, "jpatcher"},
        {"parentclass", [&] { return S_(jpatcher_get_parentclass(p)); }, ""},
        {"count", [&] { return std::to_string(jpatcher_get_count(p)); }, "5"},
        {"first box: the background one", [&] { return id_of(jpatcher_get_firstobject(p)); },
         "obj-4"},
        {"last box: the front-most", [&] { return id_of(jpatcher_get_lastobject(p)); }, "obj-1"},
        {"first cord: the first written",
         [&] { return std::to_string(jpatcher_get_firstline(p) == &bent->ob); }, "1"},
        {"no view", [&] { return id_of(jpatcher_get_firstview(p)); }, "null"},
        {"rect",
         [&] {
             // The rectangle starts unset and is read only after the getter has returned 0; a
             // failure gives the text "error" and never touches it.
             t_rect r;
             return jpatcher_get_rect(p, &r) ? "error" : text_of(r);
         },
         "10 20 500 400"},
        {"gridsize",
         [&] {
             double x = 0, y = 0;
             return jpatcher_get_gridsize(p, &x, &y) ? "error" : text_of({x, y});
         },
         "12 8"},
        {"bgcolor, single precision",
         [&] {
             // The file's 0.1, 0.2 and 0.3 have no exact float, so the wanted text is narrowed
             // with F as well; the alpha of 1 is exact and needs no narrowing.
             t_jrgba c;
             return jpatcher_get_bgcolor(p, &c) ? "error" : text_of(c);
         },
         text_of({F(0.1), F(0.2), F(0.3), 1})},
        {"fileversion", [&] { return std::to_string(jpatcher_get_fileversion(p)); }, "1"},
        {"locked", [&] { return std::to_string(jpatcher_get_locked(p)); }, "1"},
        {"dirty", [&] { return std::to_string(jpatcher_get_dirty(p)); }, "0"},
        {"noedit", [&] { return std::to_string(jpatcher_get_noedit(p)); }, "0"},
        {"top level: no box", [&] { return id_of(jpatcher_get_box(p)); }, "null"},
        {"no parent", [&] { return id_of(jpatcher_get_parentpatcher(p)); }, "null"},
        {"its own top", [&] { return std::to_string(jpatcher_get_toppatcher(p) == p); }, "1"},
        {"box id", [&] { return S_(jbox_get_id(box(1))); }, "obj-1"},
        {"box varname", [&] { return S_(jbox_get_varname(box(5))); }, "end"},
        {"box class: its object's", [&] { return S_(jbox_get_tyxclass(box(1))); }, "pcobj"},
        {"box patcher", [&] { return std::to_string(jbox_get_patcher(box(1)) == p); }, "1"},
        {"held object", [&] { return std::to_string(jbox_get_object(box(1)) == box(1)->b_object); },
         "1"},
        {"hidden", [&] { return std::to_string(jbox_get_hidden(box(3))); }, "1"},
        {"background", [&] { return std::to_string(jbox_get_background(box(4))); }, "1"},
        {"presentation", [&] { return std::to_string(jbox_get_presentation(box(5))); }, "1"},
        {"drawfirstin", [&] { return std::to_string(jbox_get_drawfirstin(box(1))); }, "1"},
        {"no outline attribute", [&] { return std::to_string(jbox_get_outline(box(1))); }, "0"},
        {"no text field", [&] { return id_of(jbox_get_textfield(box(1))); }, "null"},
        {"next of the front-most", [&] { return id_of(jbox_get_nextobject(box(1))); }, "null"},
        {"before the front-most", [&] { return id_of(jbox_get_prevobject(box(1))); }, "obj-2"},
        {"patching rect", [&] { return rect_text(jbox_get_patching_rect, box(2)); }, "80 50 60 20"},
        {"presentation rect", [&] { return rect_text(jbox_get_presentation_rect, box(5)); },
         "5 5 40 20"},
        {"rect for no view",
         [&] {
             // A null view is no error here: the answer is the patching rectangle, 40 200 40 20,
             // although this box is in the presentation and has another rectangle there.
             t_rect r;
             return jbox_get_rect_for_view(box(5), nullptr, &r) ? "e" : text_of(r);
         },
         "40 200 40 20"},
        {"rect for a presentation view",
         [&] {
             // Same box, but the view has its presentation flag set, so the answer is the
             // presentation rectangle. The view belongs to another patcher, which does not matter
             // to the result.
             t_rect r;
             return jbox_get_rect_for_view(box(5), &presenting->ob, &r) ? "e" : text_of(r);
         },
         "5 5 40 20"},
        {"rect by name",
         [&] {
             t_rect r;
             return jbox_get_rect_for_sym(box(4), S("patching_rect"), &r) ? "e" : text_of(r);
         },
         "300 100 80 80"},
        {"patching position",
         [&] {
             // The position is the first half of the patching rectangle 40 200 40 20, as the null
             // view's row shows it.
             t_pt q;
             return jbox_get_patching_position(box(5), &q) ? "e" : text_of({q.x, q.y});
         },
         "40 200"},
        {"patching size",
         [&] {
             t_size s;
             return jbox_get_patching_size(box(1), &s) ? "e" : text_of({s.width, s.height});
         },
         "60 20"},
        {"cord source", [&] { return id_of(jpatchline_get_box1(&bent->ob)); }, "obj-1"},
        {"cord outlet", [&] { return std::to_string(jpatchline_get_outletnum(&hidden->ob)); }, "0"},
        {"cord destination", [&] { return id_of(jpatchline_get_box2(&hidden->ob)); }, "obj-5"},
        {"cord inlet", [&] { return std::to_string(jpatchline_get_inletnum(&hidden->ob)); }, "1"},
        {"bend points", [&] { return std::to_string(jpatchline_get_nummidpoints(&bent->ob)); },
         "2"},
        {"pending", [&] { return std::to_string(jpatchline_get_pending(&bent->ob)); }, "0"},
        {"hidden cord", [&] { return std::to_string(jpatchline_get_hidden(&hidden->ob)); }, "1"},
        {"next cord",
         [&] { return std::to_string(jpatchline_get_nextline(&bent->ob) == &hidden->ob); }, "1"},
        // The outlet of two on a box 60 wide sits 5 to 14 along its bottom
        // edge; the inlet of two on a box 40 wide likewise on its top edge.
        {"start point",
         [&] {
             // The outlet's middle is 9.5 along the box, halfway between 5 and 14, so an x of 49.5
             // stands for a left edge at 40.
             double x = 0, y = 0;
             return jpatchline_get_startpoint(&bent->ob, &x, &y) ? "e" : text_of({x, y});
         },
         "49.5 59"},
        {"end point",
         [&] {
             // Box 5 has the patching rectangle 40 200 40 20. The middle of its inlet is 40 + 9.5
             // = 49.5, and the top edge gives the y of 200.
             double x = 0, y = 0;
             return jpatchline_get_endpoint(&bent->ob, &x, &y) ? "e" : text_of({x, y});
         },
         "49.5 200"},
    };
    // The row's label goes into the failure message, since the compared texts alone would not tell
    // which accessor was wrong.
    for (const Case &c : cases)
        EXPECT_EQ(c.got(), c.want) << c.what;
    // The second patcher was made for this test alone, so it is freed here, after the last row
    // that needs its view.
    object_free(presenting->patcher);
}

// Setters reach the attribute setters: the box's rectangles, names and flags
// change and are announced; the locked edition keeps "locked" and "dirty".
TEST_F(Accessors, SettersGoThroughTheAttributes)
{
    add_view(arranged);
    object *p = &arranged->ob;
    // The file loads with locked 1 and dirty 0, so each setter is given the opposite value; one
    // that took effect would show in the checks below.
    jpatcher_set_locked(p, 0);
    jpatcher_set_dirty(p, 1);
    EXPECT_EQ(jpatcher_get_locked(p), 1);
    EXPECT_EQ(jpatcher_get_dirty(p), 0);
    jpatcher_set_title(p, S("renamed"));
    EXPECT_EQ(jpatcher_get_title(p), S("renamed"));
    // The fractions are cut off and not rounded: 20.7 becomes 20, where rounding would give 21.
    EXPECT_EQ(jpatcher_set_gridsize(p, 20.7, 30.2), 0);
    EXPECT_EQ(doubles(p, "gridsize", 2), (std::vector<double>{20, 30})) << "whole numbers";
    EXPECT_EQ(jpatcher_set_gridsize(nullptr, 1, 1), -1);

    t_jbox *b = box(2);
    // Earlier announcements are dropped so that the list checked below holds only what
    // jbox_set_rect causes.
    heard().clear();
    const t_rect r = {1, 2, 30, 40};
    EXPECT_EQ(jbox_set_rect(b, &r), 0);
    EXPECT_EQ(rect_of(b, "patching_rect"), (std::vector<double>{1, 2, 30, 40}));
    EXPECT_EQ(rect_of(b, "presentation_rect"), (std::vector<double>{1, 2, 30, 40}))
        << "both rectangles";
    // One call announces twice, once for each rectangle, and the presentation rectangle comes
    // first. A listener that reads both must allow for this order.
    EXPECT_EQ(heard_about(b, "boxnotify"),
              (std::vector<std::string>{"presentation_rect", "patching_rect"}));
    const t_pt at = {7, 8};
    const t_size size = {50, 60};
    // Position and size are set apart, and together they replace all four values of both
    // rectangles: 1 2 30 40 ends as 7 8 50 60.
    EXPECT_EQ(jbox_set_position(b, &at), 0);
    EXPECT_EQ(jbox_set_size(b, &size), 0);
    EXPECT_EQ(rect_of(b, "patching_rect"), (std::vector<double>{7, 8, 50, 60}));
    EXPECT_EQ(rect_of(b, "presentation_rect"), (std::vector<double>{7, 8, 50, 60}));

    // The name asked for is not always the name given: "front" comes back with "[1]" added. Code
    // that needs the final name has to read it back after setting it.
    jbox_set_varname(b, S("front"));
    EXPECT_EQ(jbox_get_varname(b), S("front[1]")) << "made unique by the setter";
    jbox_set_hidden(b, 5);
    EXPECT_EQ(jbox_get_hidden(b), 1) << "the setter keeps 0 or 1";
    jbox_set_background(b, 1);
    EXPECT_EQ(jbox_get_background(b), 1);
    // The two are box 4, which the file already puts in the background, and the box just changed.
    EXPECT_EQ(jpatcher_getbgcount(arranged), 2) << "in the background group";

    // A plain byte: a value above 255 keeps its low byte, and -1 reads back
    // sign-extended.
    t_jpatchline *l = line(1, 1, 2, 0);
    ASSERT_NE(l, nullptr);
    // 0x101 is 257, which is 256 + 1, so the low byte is 1.
    jpatchline_set_straightstart(&l->ob, static_cast<char>(0x101));
    EXPECT_EQ(jpatchline_get_straightstart(&l->ob), 1);
    jpatchline_set_straightend(&l->ob, static_cast<char>(-1));
    EXPECT_EQ(jpatchline_get_straightend(&l->ob), -1);
    // 12.5 has an exact float, so it can be compared directly even if it is narrowed on the way.
    jpatchline_set_straightthresh(&l->ob, 12.5);
    EXPECT_EQ(jpatchline_get_straightthresh(&l->ob), 12.5);
    jpatchline_set_hidden(&l->ob, 1);
    EXPECT_EQ(jpatchline_get_hidden(&l->ob), 1);
}

// Whatever passes through an attribute is a float on the way.
TEST_F(Accessors, ValuesTravelInSinglePrecision)
{
    // None of these four has an exact binary form, so narrowing to float changes every one of them
    // and a path that kept doubles would be noticed.
    const t_jrgba tenth = {0.1, 0.7, 1.0 / 3, 0.9};
    t_jpatchline *l = line(1, 1, 2, 0);
    ASSERT_NE(l, nullptr);
    t_jrgba got = {};
    EXPECT_EQ(jpatchline_set_color(&l->ob, &tenth), 0);
    EXPECT_EQ(jpatchline_get_color(&l->ob, &got), 0);
    EXPECT_EQ(text_of(got), text_of({F(0.1), F(0.7), F(1.0 / 3), F(0.9)}));
    // A direct comparison of doubles, which does not depend on how many digits the text shows: the
    // float nearest to 0.1 is not the double 0.1.
    EXPECT_NE(got.red, 0.1);

    // The same for a rectangle: each of the four numbers has a fraction that a float can only
    // approximate.
    const t_rect r = {10.1, 20.2, 30.3, 40.4};
    EXPECT_EQ(jbox_set_patching_rect(box(1), &r), 0);
    t_rect back = {};
    EXPECT_EQ(jbox_get_patching_rect(box(1), &back), 0);
    EXPECT_EQ(text_of(back), text_of({F(10.1), F(20.2), F(30.3), F(40.4)}));

    jpatcher_set_gridsize(&arranged->ob, 3, 4);
    // The general point getter reads an attribute of two values into x and y; the small whole
    // numbers 3 and 4 survive the float unchanged.
    t_pt grid = {};
    EXPECT_EQ(object_attr_getpt(arranged, S("gridsize"), &grid), 0);
    EXPECT_EQ(text_of({grid.x, grid.y}), "3 4");
}

// A value of another shape, a missing attribute or a null argument gives -1
// and leaves the output as it was.
TEST_F(Accessors, WrongShapesAndNullsGiveMinusOne)
{
    // One output variable serves all the failing calls and is compared once after them, so a write
    // by any of them shows against the marker.
    const t_jrgba marker = {9, 9, 9, 9};
    t_jrgba c = marker;
    EXPECT_EQ(object_attr_getcolor(arranged, S("gridsize"), &c), -1) << "two values, not four";
    EXPECT_EQ(object_attr_getcolor(arranged, S("title"), &c), -1) << "a symbol";
    // Only a non-zero result is asked for here, not -1, so the exact code for a missing attribute
    // is left open.
    EXPECT_NE(object_attr_getcolor(arranged, S("no_such_attribute"), &c), 0);
    EXPECT_EQ(object_attr_getcolor(nullptr, S("bgcolor"), &c), -1);
    EXPECT_EQ(object_attr_getcolor(arranged, nullptr, &c), -1);
    EXPECT_EQ(object_attr_getcolor(arranged, S("bgcolor"), nullptr), -1);
    EXPECT_EQ(text_of(c), text_of(marker));
    t_pt q = {5, 5};
    // "rect" holds four values and a point takes two. The call fails as a whole; the first two
    // values are not copied.
    EXPECT_EQ(object_attr_getpt(arranged, S("rect"), &q), -1);
    EXPECT_EQ(text_of({q.x, q.y}), "5 5");
    EXPECT_EQ(object_attr_setcolor(arranged, S("bgcolor"), nullptr), -1);
    EXPECT_EQ(jpatcher_get_gridsize(nullptr, nullptr, nullptr), -1);
    // With one output null the other is still filled: the grid's width of 12 arrives without its
    // height. Only the object is required.
    double gx = 0;
    EXPECT_EQ(jpatcher_get_gridsize(&arranged->ob, &gx, nullptr), 0) << "either output may be null";
    EXPECT_EQ(gx, 12);

    // These two stay at 3 through every failing call below and are compared at the end.
    double x = 3, y = 3;
    EXPECT_EQ(jpatchline_get_startpoint(nullptr, &x, &y), -1);
    EXPECT_EQ(textfield_get_textmargins(nullptr, &x, &y, nullptr, nullptr), -1);
    EXPECT_EQ(textfield_get_textmargins(&arranged->ob, &x, &y, nullptr, nullptr), -1)
        << "no such attribute";
    EXPECT_EQ(textfield_set_textmargins(nullptr, 1, 2, 3, 4), -1);
    EXPECT_EQ(text_of({x, y}), "3 3");

    // The single-value getters answer what the kernel does for a missing
    // attribute or object.
    EXPECT_EQ(jpatcher_get_count(nullptr), 0);
    EXPECT_EQ(jbox_get_textfield(nullptr), nullptr);
    EXPECT_EQ(patcherview_get_patcher(nullptr), nullptr);
    EXPECT_EQ(patcherview_get_zoomfactor(nullptr), 0);
}

// The text field's accessors on the stand-in text field.
TEST_F(Accessors, ATextFieldsColourIsItsBoxs)
{
    // The class is made before the box text names it. Its flag gives the box a text field, which
    // box(1) of the loaded file lacks.
    box_class("ac_text", boxflag_textfield);
    t_jbox *b = box_from(p, "@tyxclass ac_text @text \"abc\" @patching_rect 0 0 100 20");
    ASSERT_NE(b, nullptr);
    object *tf = jbox_get_textfield(b);
    ASSERT_NE(tf, nullptr);
    const t_jrgba red = {1, 0, 0, 1};
    // The colour is set on the field and then read from both ends, from the field itself and
    // through the box's "textcolor".
    EXPECT_EQ(textfield_set_textcolor(tf, &red), 0);
    t_jrgba got = {};
    EXPECT_EQ(textfield_get_textcolor(tf, &got), 0);
    EXPECT_EQ(text_of(got), "1 0 0 1");
    EXPECT_EQ(object_attr_getcolor(b, S("textcolor"), &got), 0) << "the box shows its field's";
    EXPECT_EQ(text_of(got), "1 0 0 1");
}

// Dictionaries read from and written to JSON files: a parse error is posted
// with the file name and the reader's words; an array is no dictionary and no
// error; a truncated text is an error too.
TEST_F(Accessors, DictionaryFiles)
{
    int16_t folder = data_folder();
    dictionary *d = nullptr;
    ASSERT_EQ(dictionary_read("arranged.tyxpat", folder, &d), 0);
    ASSERT_NE(d, nullptr);
    // The test frees only the outer dictionary; the inner one is looked up in it, never freed by
    // itself, and not used after d is gone.
    object *inner = nullptr;
    EXPECT_EQ(dictionary_getdictionary(d, S("patcher"), &inner), 0);

    ScratchDir scratch;
    int16_t out = 0;
    char name[TYX_PATH_CHARS] = "";
    // Turns the scratch directory's path into the folder number that the dictionary calls take
    // beside a file name.
    ASSERT_EQ(path_frompathname(scratch.path().c_str(), &out, name), 0);
    EXPECT_EQ(dictionary_write(d, "copy.json", out), 0);
    object_free(d);
    // Cleared before each read, so that a non-null pointer afterwards proves that this read stored
    // a dictionary.
    d = nullptr;
    ASSERT_EQ(dictionary_read("copy.json", out, &d), 0);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(dictionary_getdictionary(d, S("patcher"), &inner), 0) << "read back";
    object_free(d);
    // Written again, shorter, over the same file: nothing of the longer text
    // is left after it.
    d = dictionary_new();
    // A single entry makes a text much shorter than the patcher written before it, so leftover
    // characters at the end would break the later read.
    dictionary_appendlong(d, S("short"), 1);
    EXPECT_EQ(dictionary_write(d, "copy.json", out), 0);
    // The same dictionary written again leaves the file as it is, date and
    // all; a changed one rewrites it.
    const std::string copy = scratch.path() + "/copy.json";
    // utimensat takes the access time first and the modification time second. Both are set to a
    // fixed time well in the past, so a rewrite is seen at once without waiting for the clock to
    // move on.
    const timespec old[2] = {{946684800, 0}, {946684800, 0}};
    // Tells whether the modification time differs from the one planted. It uses EXPECT because
    // googletest's ASSERT macros return without a value, which a lambda returning bool does not
    // allow.
    auto written_since = [&] {
        struct stat st = {};
        EXPECT_EQ(stat(copy.c_str(), &st), 0);
        return st.st_mtim.tv_sec != old[1].tv_sec;
    };
    ASSERT_EQ(utimensat(AT_FDCWD, copy.c_str(), old, 0), 0);
    EXPECT_EQ(dictionary_write(d, "copy.json", out), 0);
    EXPECT_FALSE(written_since());
    dictionary_appendlong(d, S("more"), 2);
    EXPECT_EQ(dictionary_write(d, "copy.json", out), 0);
    EXPECT_TRUE(written_since());
    // Taking the entry out again makes this text shorter than the one on disk, so the read below
    // also checks that a shrinking rewrite leaves valid JSON with the one entry "short".
    dictionary_deleteentry(d, S("more"));
    EXPECT_EQ(dictionary_write(d, "copy.json", out), 0);
    object_free(d);
    d = nullptr;
    ASSERT_EQ(dictionary_read("copy.json", out, &d), 0) << "a valid file";
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(dictionary_getentrycount(d), 1);
    object_free(d);

    struct Case {
        const char *text;
        bool error; // a console row and a non-zero result
    } cases[] = {
        {"[1, 2, 3]", false}, {"[\"one\", [\"two\"], {\"three\": \"four\"}]", false},
        {"{\"a\": ", true},   {"{\"a\" 1}", true},
        {"", true},
    };
    for (const Case &c : cases) {
        scratch.write("case.json", c.text);
        // Empties the console first, so the rows counted below come from this read alone.
        console_takerows();
        d = nullptr;
        t_max_err err = dictionary_read("case.json", out, &d);
        auto rows = tyxtest::rows();
        // The output stays null in all the cases, for arrays, which return 0, as well as for
        // errors. A zero result is therefore no proof of a dictionary, and callers must test the
        // pointer too.
        EXPECT_EQ(d, nullptr) << c.text;
        EXPECT_EQ(err != 0, c.error) << c.text;
        // An ASSERT, because the block below indexes rows[0] and must not run on an empty list.
        ASSERT_EQ(rows.size(), c.error ? 1u : 0u) << c.text;
        if (c.error) {
            // rfind with position 0 matches only at the start, so this checks the beginning of the
            // row. The parser's own words after the line break are left open.
            EXPECT_EQ(rows[0].text.rfind("dictionary_read error in case.json:\n", 0), 0u)
                << rows[0].text;
        }
    }
    EXPECT_NE(dictionary_read("no such file.json", out, &d), 0);
    EXPECT_EQ(dictionary_read("case.json", out, nullptr), -1);

    // An array is no dictionary: it goes with the strings it holds. Read
    // often, so that a leak of them shows in the run's leak check.
    scratch.write("strings.json", "[\"one\", [\"two\"], \"three\"]");
    // Each pass returns 0 and a null pointer, so the caller has nothing to free and the reader
    // must release the array itself.
    for (int i = 0; i < 64; ++i) {
        d = nullptr;
        EXPECT_EQ(dictionary_read("strings.json", out, &d), 0);
        EXPECT_EQ(d, nullptr);
    }
}

namespace {

// The object header has to be the first member, because the allocated object is cast to this type
// and its header is what gets bound to the symbol.
struct browser {
    object ob;
};

// The method receives no pointer to the running test, so what it hears goes into one list shared
// by the whole program; a test clears it before use.
std::vector<std::string> &browsed()
{
    static std::vector<std::string> v;
    return v;
}

// Adds one entry for each atom received, so a query split at its spaces would show up as extra
// entries. The arguments are taken to be symbols and are not checked.
void browser_open(browser *, symbol *, t_atom_long argc, atom *argv)
{
    for (t_atom_long i = 0; i < argc; ++i)
        browsed().push_back(atom_getsym(argv + i)->s_name);
}

} // namespace

// A query goes to the options object's file browser with the text as one
// symbol, whatever quotes or settings it holds.
TEST_F(Accessors, AQueryIsOneSymbolWhateverItHolds)
{
    static tyxtest::PerStart<mclass *> made_k;
    mclass *k = made_k.get([] {
        mclass *m = class_new("ac_options", nullptr, nullptr, sizeof(browser), nullptr, 0);
        class_addmethod(m, TYX_METHOD(browser_open), "newfilebrowser", A_GIMME, 0);
        class_register(S("nobox"), m);
        return m;
    });
    auto *fake = static_cast<browser *>(object_alloc(k));
    object *options = S("tyx")->s_thing;
    S("tyx")->s_thing = &fake->ob;
    browsed().clear();
    // The text holds a double quote, something that looks like a setting, a semicolon and a
    // percent sign, each of which could change the message if the text were parsed or used as a
    // format.
    classname_openquery("pa\" @default_query other; 100%_s");
    S("tyx")->s_thing = options;
    object_free(fake);
    // Exactly two symbols are expected, the setting's name and the whole query. The words "ezquery
    // text contains" are put in front, and the text follows unchanged.
    EXPECT_EQ(browsed(),
              (std::vector<std::string>{
                  "@default_query", "ezquery text contains pa\" @default_query other; 100%_s"}));
    // Nothing is compared for these two; they only have to return, the second one with a null
    // name.
    classname_openhelp("pack");
    classname_openrefpage(nullptr);
}
