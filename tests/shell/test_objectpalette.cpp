// The object palette without a display: its palette files and model read
// from a scratch folder on the search path, its handlers asked as the palette
// holder asks them, a recording object standing for the target view, and the
// typing search on a clock of the test's own.
#include <cstdint>
#include <string>
#include <vector>

#include "files/loading/prototypes_internal.h"
#include "files/paths/path_internal.h"
#include "shell/clue/clue_internal.h"
#include "shell/palettes/holder.h"
#include "shell/palettes/objectpalette_internal.h"
#include "shell/palettes/paletteboxes_internal.h"
#include "shell/palettes/palettefiles_internal.h"
#include "support/console.h"
#include "support/perstart.h"
#include "support/scratchdir.h"
#include "support/start.h"
#include "tyx/atomarray.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dictionary.h"
#include "tyx/dispatch.h"
#include "tyx/jbox.h"
#include "tyx/jpatcher.h"
#include "tyx/obex.h"
#include "tyx/path.h"
#include "tyx/preferences.h"
#include "tyx/symbols.h"

#include <gtest/gtest.h>

namespace {

using tyx::shell::t_objectpalette;
namespace palettes = tyx::shell::palettes;

symbol *S(const char *s) { return gensym(s); }

// ---- the target view: records what the palette asks it to make.

struct made_record {
    std::string message, tyxclass, prototypename, text;
};
std::vector<made_record> g_made;

struct fakeview {
    object ob;
};

void fakeview_newobjects(fakeview *, symbol *, t_atom_long argc, atom *argv)
{
    made_record r{"newobjects", "", ""};
    object *box = nullptr;
    auto *d = argc >= 1 && atomisdictionary(argv) ? static_cast<dictionary *>(atom_getobj(argv))
                                                  : nullptr;
    if (d && dictionary_getdictionary(d, S("box"), &box) == 0 && box) {
        symbol *s = nullptr;
        if (dictionary_getsym(reinterpret_cast<dictionary *>(box), S("tyxclass"), &s) == 0)
            r.tyxclass = s->s_name;
        if (dictionary_getsym(reinterpret_cast<dictionary *>(box), S("prototypename"), &s) == 0)
            r.prototypename = s->s_name;
        if (dictionary_getsym(reinterpret_cast<dictionary *>(box), S("text"), &s) == 0)
            r.text = s->s_name;
    }
    g_made.push_back(r);
}

void fakeview_prototype_binbuf(fakeview *, void *, symbol *name)
{
    g_made.push_back({"prototype_binbuf", "", name ? name->s_name : "", ""});
}

object *new_fakeview()
{
    static tyxtest::PerStart<mclass *> made;
    mclass *c = made.get([] {
        mclass *k =
            class_new("objectpalettetest_view", nullptr, nullptr, sizeof(fakeview), nullptr, 0);
        class_addmethod(k, TYX_METHOD(fakeview_newobjects), "newobjects", A_GIMME, 0);
        class_addmethod(k, TYX_METHOD(fakeview_prototype_binbuf), "prototype_binbuf", A_CANT, 0);
        class_register(S("nobox"), k);
        return k;
    });
    return static_cast<object *>(object_alloc(c));
}

// ---- palette files

std::string box_json(const std::string &action, const std::string &extra = "")
{
    return R"({"box": {"tyxclass": "fpic", "patching_rect": [0, 0, 40, 40], "pic": "generic.svg", )"
           R"("palette_action": ")" +
           action + "\"" + (extra.empty() ? "" : ", " + extra) + "}}";
}

std::string palette_json(const std::vector<std::string> &boxes)
{
    std::string s = R"({"patcher": {"boxes": [)";
    for (size_t i = 0; i < boxes.size(); ++i)
        s += (i ? ", " : "") + boxes[i];
    return s + "]}}";
}

uint32_t g_now = 5000;
uint32_t test_now() { return g_now; }
t_atom_long g_mods = 0;
t_atom_long test_mods() { return g_mods; }

class ObjectPalette : public ::testing::Test {
protected:
    void SetUp() override
    {
        tyx_test_start();
        g_made.clear();
        g_now = 5000;
        g_mods = 0;
        tyx::shell::objectpalette_setclock(test_now);
        tyx::shell::objectpalette_setmodifiers(test_mods);
        dir.mkdir("object-palettes");
        dir.mkdir("models");
        dir.mkdir("object-prototypes");
    }
    void TearDown() override
    {
        if (view)
            object_free(view);
        tyx::files::prototype_gatherfolder(0);
        tyx::shell::objectpalette_setclock(nullptr);
        tyx::shell::objectpalette_setmodifiers(nullptr);
    }

    void palette_file(const std::string &name, const std::vector<std::string> &boxes)
    {
        dir.write("object-palettes/" + name, palette_json(boxes));
    }

    // The palette made from the scratch folder's files.
    t_objectpalette *start(const t_rect *rect = nullptr)
    {
        path_addpath(tyx::files::path_registerposix(dir.path()), 1, 0);
        tyx::files::prototype_gatherfolder(
            tyx::files::path_registerposix(dir / "object-prototypes"));
        view = new_fakeview();
        object *palette = nullptr;
        t_rect zero = {0, 0, 0, 0};
        object *patcher = tyx::shell::objectpalette_startup(&palette, rect ? rect : &zero);
        EXPECT_NE(patcher, nullptr);
        x = reinterpret_cast<t_objectpalette *>(palette);
        return x;
    }

    atom ask(const char *selector, object *box, const atom *extra = nullptr)
    {
        return palettes::holder_ask(&x->ob, selector, view, nullptr, box, extra);
    }
    atom key(t_atom_long code, object *box)
    {
        atom k;
        atom_setlong(&k, code);
        return ask("keyaction", box, &k);
    }

    std::vector<std::string> actions(const char *category)
    {
        std::vector<std::string> out;
        tyx::shell::t_palettecategory *k =
            tyx::shell::palette_category_find(x, S(category), false, 0);
        for (t_atom_long i = 0, n = k ? linklist_getsize(k->entries) : 0; i < n; ++i)
            out.push_back(tyx::shell::palette_entry_action(
                              static_cast<dictionary *>(linklist_getindex(k->entries, i)))
                              ->s_name);
        return out;
    }
    std::vector<std::string> shown()
    {
        std::vector<std::string> out;
        for (t_atom_long i = 0, n = x->shown ? linklist_getsize(x->shown) : 0; i < n; ++i)
            out.push_back(
                tyx::shell::palette_box_sym(static_cast<object *>(linklist_getindex(x->shown, i)),
                                            "palette_action")
                    ->s_name);
        return out;
    }
    object *shown_box(const char *action)
    {
        for (t_atom_long i = 0, n = x->shown ? linklist_getsize(x->shown) : 0; i < n; ++i) {
            auto *b = static_cast<object *>(linklist_getindex(x->shown, i));
            if (tyx::shell::palette_box_sym(b, "palette_action") == S(action))
                return b;
        }
        return nullptr;
    }
    std::string action_of(const atom &a)
    {
        symbol *s = tyx::shell::palette_box_sym(palettes::answer_obj(a), "palette_action");
        return s ? s->s_name : "(none)";
    }

    ScratchDir dir;
    object *view = nullptr;
    t_objectpalette *x = nullptr;
};

// ---- the order of a category's entries

struct OrderCase {
    const char *name;
    // Entries in insertion order: action, then its marks in JSON.
    std::vector<std::pair<const char *, const char *>> entries;
    std::vector<std::string> expected;
};

void PrintTo(const OrderCase &c, std::ostream *os) { *os << c.name; }

class PaletteOrder : public ObjectPalette, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(PaletteOrder, EntriesSortByMarkThenNumberThenName)
{
    const OrderCase &c = GetParam();
    std::vector<std::string> boxes;
    for (const auto &e : c.entries)
        boxes.push_back(box_json(e.first, std::string(R"("palette_category": ["T"])") +
                                              (e.second[0] ? ", " : "") + e.second));
    palette_file("order.json", boxes);
    ASSERT_NE(start(), nullptr);
    EXPECT_EQ(actions("T"), c.expected);
    EXPECT_EQ(actions("All"), c.expected) << "All keeps the same order";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PaletteOrder,
    ::testing::Values(OrderCase{"names", {{"b", ""}, {"a", ""}}, {"a", "b"}},
                      OrderCase{"last_after_both",
                                {{"b", ""}, {"0last", R"("palette_order": "last")"}, {"a", ""}},
                                {"a", "b", "0last"}},
                      OrderCase{"first_before_last_inserted_after_it",
                                {{"a", R"("palette_order": "last")"},
                                 {"z", R"("palette_order": "first")"}},
                                {"z", "a"}},
                      OrderCase{"numbers",
                                {{"x", R"("palette_numerical_order": 3)"},
                                 {"y", R"("palette_numerical_order": 1)"}},
                                {"y", "x"}},
                      OrderCase{"a_number_before_entries_without",
                                {{"a", ""}, {"b", ""}, {"z", R"("palette_numerical_order": 2)"}},
                                {"z", "a", "b"}},
                      OrderCase{"equal_numbers_newest_first",
                                {{"p", R"("palette_numerical_order": 2)"},
                                 {"q", R"("palette_numerical_order": 2)"}},
                                {"q", "p"}}),
    [](const ::testing::TestParamInfo<OrderCase> &i) { return std::string(i.param.name); });

TEST_F(ObjectPalette, CategoriesComeInTheOrderOfTheirFirstMention)
{
    palette_file("a.json", {box_json("one", R"("palette_category": ["Math", "All", "Lists"])"),
                            box_json("two", R"("palette_category": ["MIDI", "Math"])")});
    ASSERT_NE(start(), nullptr);
    std::vector<std::string> names;
    for (t_atom_long i = 0, n = linklist_getsize(x->categories); i < n; ++i) {
        auto *k = static_cast<tyx::shell::t_palettecategory *>(linklist_getindex(x->categories, i));
        if (!(k->flags & tyx::shell::category_hidden))
            names.push_back(k->name->s_name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"All", "Recent", "Math", "Lists", "MIDI"}));
    EXPECT_EQ(actions("Math"), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(x->entrycount, 2);
    EXPECT_EQ(object_attr_getlong(x->tab, S("numtabs")), 5);
}

// ---- the grid

struct GridCase {
    t_atom_long n;
    t_atom_long columns;
    double pitch, icon;
    t_rect last; // the rectangle of the last icon
};

void PrintTo(const GridCase &c, std::ostream *os) { *os << c.n << " icons"; }

class PaletteGrid : public ::testing::TestWithParam<GridCase> {};

TEST_P(PaletteGrid, IconsFillRowsOfTheLargestPitchThatHoldsThem)
{
    const GridCase &c = GetParam();
    tyx::shell::palette_grid g = tyx::shell::palette_grid_for(c.n, 554, 256, 12, 40);
    EXPECT_EQ(g.columns, c.columns);
    EXPECT_DOUBLE_EQ(g.colpitch, c.pitch);
    EXPECT_DOUBLE_EQ(g.rowpitch, c.pitch);
    EXPECT_DOUBLE_EQ(g.iconsize, c.icon);
    t_rect r = tyx::shell::palette_icon_rect(g, c.n - 1, 12, 40);
    EXPECT_DOUBLE_EQ(r.x, c.last.x);
    EXPECT_DOUBLE_EQ(r.y, c.last.y);
    EXPECT_DOUBLE_EQ(r.width, c.last.width);
}

INSTANTIATE_TEST_SUITE_P(Cases, PaletteGrid,
                         ::testing::Values(
                             // 3 rows of 10 at 54.
                             GridCase{30, 10, 54, 42, {9 * 54 + 12, 2 * 54 + 40, 42, 42}},
                             // 1 row of 8 at 64.
                             GridCase{5, 8, 64, 52, {4 * 64 + 12, 40, 52, 52}},
                             GridCase{1, 8, 64, 52, {12, 40, 52, 52}}),
                         [](const ::testing::TestParamInfo<GridCase> &i) {
                             return "icons" + std::to_string(i.param.n);
                         });

TEST(PaletteGridLimits, NoIconsAndATinyPaletteStillGiveAGrid)
{
    tyx::shell::palette_grid g = tyx::shell::palette_grid_for(0, 554, 256, 12, 40);
    EXPECT_GT(g.colpitch, 0);
    // Narrower than one icon: the sides are taken as 10 pixels.
    g = tyx::shell::palette_grid_for(4, 0, 0, 12, 40);
    EXPECT_GE(g.columns, 1);
    EXPECT_GT(g.colpitch, 0);
    t_rect r = tyx::shell::palette_icon_rect(g, 3, 12, 40);
    EXPECT_GE(r.x, 12);
}

TEST_F(ObjectPalette, TheModelSetsTheRectangleAndTheMarginsAndAResizeLaysOutAgain)
{
    std::vector<std::string> boxes;
    for (int i = 0; i < 30; ++i)
        boxes.push_back(box_json("c" + std::to_string(100 + i)));
    palette_file("many.json", boxes);
    dir.write("models/palette-model.json",
              R"({"patcher": {"boxes": [
                {"box": {"tyxclass": "panel", "palette_size": 1, "patching_rect": [1, 2, 554, 256]}},
                {"box": {"tyxclass": "panel", "palette_icon_spacing": 1, "patching_rect": [12, 40, 5, 5]}},
                {"box": {"tyxclass": "panel", "palette_size": 1, "patching_rect": [9, 9, 9, 9]}}]}})");
    ASSERT_NE(start(), nullptr);
    EXPECT_DOUBLE_EQ(x->rect.x, 1);
    EXPECT_DOUBLE_EQ(x->rect.width, 554);
    EXPECT_EQ(x->grid.columns, 10);
    t_rect r = {0, 0, 0, 0};
    jbox_get_patching_rect(reinterpret_cast<t_jbox *>(shown_box("c129")), &r);
    EXPECT_DOUBLE_EQ(r.x, 9 * 54 + 12);
    EXPECT_DOUBLE_EQ(r.y, 2 * 54 + 40);
    EXPECT_DOUBLE_EQ(r.width, 42);

    atom size[2];
    atom_setfloat(size, 1000);
    atom_setfloat(size + 1, 400);
    object_method_typed(&x->ob, S("resizeaction"), 2, size, nullptr);
    EXPECT_DOUBLE_EQ(x->rect.width, 1000);
    EXPECT_EQ(x->grid.columns, 15);
    jbox_get_patching_rect(reinterpret_cast<t_jbox *>(x->tab), &r);
    EXPECT_DOUBLE_EQ(r.width, 1000 - 24);
    t_rect kept = {0, 0, 0, 0};
    object_method(&x->ob, S("getrect"), &kept);
    EXPECT_DOUBLE_EQ(kept.height, 400);
}

TEST_F(ObjectPalette, AGivenRectangleWinsOverTheModel)
{
    palette_file("a.json", {box_json("one")});
    t_rect given = {5, 6, 300, 200};
    ASSERT_NE(start(&given), nullptr);
    EXPECT_DOUBLE_EQ(x->rect.width, 300);
    EXPECT_DOUBLE_EQ(x->spacing.x, 12) << "the default margins";
}

// ---- bad input

TEST_F(ObjectPalette, BadFilesAreReportedAndAddNothing)
{
    dir.write("object-palettes/broken.json", "{\"patcher\": {\"boxes\": [");
    dir.write("object-palettes/noboxes.json", R"({"patcher": {"rect": [0, 0, 1, 1]}})");
    dir.write("object-palettes/array.json", "[1, 2, 3]");
    palette_file("good.json",
                 {box_json("kept"), R"({"box": {"tyxclass": "fpic", "pic": "x.svg"}})",
                  box_json("", ""), R"({"box": {"pic": "x.svg", "palette_action": 12}})"});
    dir.write("models/palette-model.json", "{{{ not json");
    tyxtest::rows();
    ASSERT_NE(start(), nullptr);
    EXPECT_EQ(actions("All"), (std::vector<std::string>{"kept"}));
    std::vector<std::string> errors = tyxtest::row_texts(tyxtest::ERROR);
    auto has = [&](const std::string &text) {
        for (const std::string &e : errors)
            if (e.find(text) != std::string::npos)
                return true;
        return false;
    };
    EXPECT_TRUE(has("objectpalette: can't read broken.json"));
    EXPECT_TRUE(has("objectpalette: noboxes.json holds no palette entries"));
    EXPECT_TRUE(has("objectpalette: can't read palette-model.json"));
    EXPECT_DOUBLE_EQ(x->rect.width, 554) << "the default rectangle";
}

TEST(PaletteReaders, AModelEntryWithoutANumericRectangleGivesTheDefault)
{
    tyx_test_start();
    dictionary *d = dictionary_sprintf("@x 1");
    dictionary *outer = dictionary_new();
    dictionary *patcher = dictionary_new();
    dictionary *box = dictionary_new();
    dictionary *element = dictionary_new();
    dictionary_appendsym(box, S("tyxclass"), S("panel"));
    dictionary_appendlong(box, S("palette_size"), 1);
    atom r[4];
    atom_setsym(r, S("wide"));
    atom_setlong(r + 1, 1);
    atom_setlong(r + 2, 2);
    atom_setlong(r + 3, 3);
    dictionary_appendatoms(box, S("patching_rect"), 4, r);
    dictionary_appenddictionary(element, S("box"), reinterpret_cast<object *>(box));
    atom e;
    atom_setobj(&e, element);
    dictionary_appendatoms(patcher, S("boxes"), 1, &e);
    dictionary_appenddictionary(outer, S("patcher"), reinterpret_cast<object *>(patcher));
    tyx::shell::palette_model m = tyx::shell::palette_model_read(outer);
    EXPECT_DOUBLE_EQ(m.rect.width, 554);
    EXPECT_DOUBLE_EQ(m.rect.height, 256);
    EXPECT_DOUBLE_EQ(tyx::shell::palette_model_read(nullptr).spacing.y, 40);
    object_free(outer);
    object_free(d);
}

// ---- choosing

TEST_F(ObjectPalette, AClickOnAnIconMakesItsClassAndClosesAClickOnTheTabForwards)
{
    palette_file("a.json", {box_json("unpack"), box_json("pack")});
    ASSERT_NE(start(), nullptr);
    EXPECT_EQ(palettes::answer_long(ask("clickaction", x->tab)), palettes::answer_forward);
    atom a = ask("clickaction", shown_box("unpack"));
    EXPECT_EQ(palettes::answer_long(a), palettes::answer_close);
    ASSERT_EQ(g_made.size(), 1u);
    EXPECT_EQ(g_made[0].message, "newobjects");
    EXPECT_EQ(g_made[0].tyxclass, "newobj") << "an object class: an object box";
    EXPECT_EQ(g_made[0].text, "unpack");
    EXPECT_EQ(actions("Recent"), (std::vector<std::string>{"unpack"}));
    // A double click does the same; the newest choice leads "Recent".
    ask("doubleclickaction", shown_box("pack"));
    EXPECT_EQ(actions("Recent"), (std::vector<std::string>{"pack", "unpack"}));
    ask("clickaction", shown_box("unpack"));
    EXPECT_EQ(actions("Recent"), (std::vector<std::string>{"unpack", "pack"}));
    // No box: nothing.
    EXPECT_EQ(palettes::answer_long(ask("clickaction", nullptr)), 0);
    EXPECT_EQ(g_made.size(), 3u);
}

// A class of user-interface boxes is made by name; any other action is the
// text of an object box, kept whole: it never becomes attribute words of the
// new box.
TEST_F(ObjectPalette, AnActionIsAUserInterfaceClassOrTheTextOfAnObjectBox)
{
    palette_file("a.json", {box_json("tab"), box_json("pack 0 0 @patching_rect 1 2 3 4")});
    ASSERT_NE(start(), nullptr);
    ASSERT_EQ(shown().size(), 2u);
    ask("clickaction", shown_box("tab"));
    ask("clickaction", shown_box("pack 0 0 @patching_rect 1 2 3 4"));
    ASSERT_EQ(g_made.size(), 2u);
    EXPECT_EQ(g_made[0].tyxclass, "tab");
    EXPECT_EQ(g_made[0].text, "");
    EXPECT_EQ(g_made[1].tyxclass, "newobj");
    EXPECT_EQ(g_made[1].text, "pack 0 0 @patching_rect 1 2 3 4");
}

TEST_F(ObjectPalette, CaptionsNameTheIconAndWriteItsHint)
{
    palette_file("a.json",
                 {box_json("pack", R"("palette_caption": "Pack It")"), box_json("unpack")});
    ASSERT_NE(start(), nullptr);
    EXPECT_EQ(palettes::answer_sym(ask("trackaction", shown_box("pack"))), S("Pack It"));
    EXPECT_EQ(tyx::shell::clue_last().heading, "Pack It");
    EXPECT_EQ(tyx::shell::clue_last().text,
              "No description available. Click to create an instance of the pack object");
    EXPECT_EQ(palettes::answer_sym(ask("caption", shown_box("unpack"))), S("unpack"));
    EXPECT_EQ(palettes::answer_sym(ask("trackaction", x->tab)), S(palettes::track_forward));
    EXPECT_EQ(palettes::answer_sym(ask("caption", nullptr)), nullptr);
}

// ---- keys

TEST_F(ObjectPalette, TypedLettersSearchTogetherWithinASecondAndAloneAfter)
{
    palette_file("a.json",
                 {box_json("each"), box_json("mean"), box_json("merge"), box_json("mouse")});
    ASSERT_NE(start(), nullptr);
    EXPECT_EQ(action_of(key('m', nullptr)), "mean");
    g_now += 999;
    EXPECT_EQ(action_of(key('e', nullptr)), "mean") << "\"me\"";
    EXPECT_EQ(std::string(x->typed), "me");
    g_now += 1001;
    EXPECT_EQ(action_of(key('e', nullptr)), "each") << "\"e\" alone";
    EXPECT_EQ(std::string(x->typed), "e");
    // Upper case is typed lower case; a letter no caption starts with finds
    // nothing.
    g_now += 5000;
    EXPECT_EQ(action_of(key('M', nullptr)), "mean");
    g_now += 5000;
    EXPECT_EQ(palettes::answer_obj(key('q', nullptr)), nullptr);
    // Any other key starts the typing again.
    g_now += 10;
    key(-10, nullptr);
    EXPECT_EQ(action_of(key('m', nullptr)), "mean");
    EXPECT_EQ(std::string(x->typed), "m");
}

TEST_F(ObjectPalette, TypingUnpHighlightsUnpackAndReturnMakesIt)
{
    palette_file("a.json", {box_json("pack"), box_json("unpack"), box_json("uzi")});
    ASSERT_NE(start(), nullptr);
    atom a{};
    for (char c : std::string("unp")) {
        a = key(c, nullptr);
        g_now += 100;
    }
    EXPECT_EQ(action_of(a), "unpack");
    EXPECT_EQ(palettes::answer_long(key(-4, palettes::answer_obj(a))), palettes::answer_close);
    ASSERT_EQ(g_made.size(), 1u);
    EXPECT_EQ(g_made[0].text, "unpack");
    // Return without a highlighted icon does nothing; Escape closes.
    EXPECT_EQ(palettes::answer_long(key(-4, nullptr)), 0);
    EXPECT_EQ(palettes::answer_long(key(-3, nullptr)), palettes::answer_close);
    EXPECT_EQ(g_made.size(), 1u);
}

struct MoveCase {
    const char *from; // null: no highlight
    t_atom_long key;
    const char *to;
};

TEST_F(ObjectPalette, ArrowsMoveInTheGridAndStopAtItsEdges)
{
    // 12 icons: 10 in the first row, 2 in the second.
    std::vector<std::string> boxes;
    for (int i = 0; i < 12; ++i)
        boxes.push_back(box_json("k" + std::to_string(10 + i)));
    palette_file("a.json", boxes);
    t_rect small = {0, 0, 554, 160};
    ASSERT_NE(start(&small), nullptr);
    ASSERT_EQ(x->grid.columns, 10) << "the grid this test walks";
    const MoveCase cases[] = {
        {"k10", -12, "k11"},  {"k21", -12, "k21"},   {"k10", -11, "k10"},   {"k11", -11, "k10"},
        {"k12", -9, "k12"},   {"k10", -10, "k20"},   {"k11", -10, "k21"},   {"k20", -10, "k20"},
        {"k21", -9, "k11"},   {nullptr, -12, "k10"}, {nullptr, -10, "k10"}, {nullptr, -11, "k21"},
        {nullptr, -9, "k21"},
    };
    for (const MoveCase &c : cases) {
        object *from = c.from ? shown_box(c.from) : nullptr;
        EXPECT_EQ(action_of(key(c.key, from)), c.to)
            << (c.from ? c.from : "none") << " key " << c.key;
    }
}

TEST_F(ObjectPalette, TabAndShiftTabStepThroughTheCategories)
{
    palette_file("a.json", {box_json("one", R"("palette_category": ["Math"])"),
                            box_json("two", R"("palette_category": ["Lists"])")});
    ASSERT_NE(start(), nullptr);
    EXPECT_EQ(x->current, S("All"));
    EXPECT_EQ(palettes::answer_long(key(-5, nullptr)), 0);
    EXPECT_EQ(x->current, S("Recent"));
    key(-5, nullptr);
    EXPECT_EQ(x->current, S("Math"));
    EXPECT_EQ(shown(), (std::vector<std::string>{"one"}));
    g_mods = 2; // Shift
    key(-5, nullptr);
    key(-5, nullptr);
    EXPECT_EQ(x->current, S("All"));
    key(-5, nullptr);
    EXPECT_EQ(x->current, S("Lists")) << "round the strip";
    EXPECT_EQ(shown(), (std::vector<std::string>{"two"}));
}

// ---- Recent

TEST_F(ObjectPalette, ShowRecentTwiceChangesNothingAndTheSecondCloseNothing)
{
    palette_file("a.json", {box_json("pack", R"("palette_category": ["Lists"])")});
    ASSERT_NE(start(), nullptr);
    object_method(x->tab, S("int"), static_cast<t_atom_long>(2));
    ASSERT_EQ(x->current, S("Lists"));
    ask("clickaction", shown_box("pack"));
    object_method(&x->ob, S("showrecent"));
    EXPECT_EQ(x->current, S("Recent"));
    EXPECT_EQ(shown(), (std::vector<std::string>{"pack"}));
    object_method(&x->ob, S("showrecent"));
    EXPECT_EQ(x->current, S("Recent"));
    EXPECT_EQ(x->saved, S("Lists"));
    object_method(&x->ob, S("invisaction"));
    EXPECT_EQ(x->current, S("Lists")) << "back to the category shown before";
    EXPECT_EQ(x->saved, nullptr);
    object_method(x->tab, S("int"), static_cast<t_atom_long>(0));
    object_method(&x->ob, S("invisaction"));
    EXPECT_EQ(x->current, S("All")) << "a later close does nothing";
}

// ---- prototypes

TEST_F(ObjectPalette, AClassWithThreePrototypesShowsThemAfterItsOwnIcon)
{
    palette_file("a.json", {box_json("toggle"), box_json("pack")});
    dir.mkdir("object-prototypes/toggle");
    const char *proto = R"({"boxes": [{"box": {"tyxclass": "toggle", "size": 3}}]})";
    for (const char *n : {"big", "red"})
        dir.write(std::string("object-prototypes/toggle/") + n + ".tyxproto", proto);
    dir.write("object-prototypes/toggle/text.txt", "max v2;\n");
    ASSERT_NE(start(), nullptr);
    object *toggle = shown_box("toggle");
    EXPECT_EQ(palettes::answer_long(ask("specialcount", toggle)), 3);
    EXPECT_EQ(palettes::answer_long(ask("specialcount", shown_box("pack"))), 0);

    EXPECT_EQ(palettes::answer_long(ask("specialclick", toggle)), 1);
    EXPECT_EQ(x->current, S("toggle"));
    EXPECT_EQ(x->protomode, 1);
    EXPECT_EQ(shown(), (std::vector<std::string>{"toggle", "big", "red", "text"}));
    EXPECT_EQ(object_attr_getlong(x->tab, S("activetab")), -1) << "no tab selected";
    EXPECT_EQ(palettes::answer_long(ask("specialcount", shown_box("big"))), 0)
        << "no badge in prototype mode";

    // A prototype makes its first box, named after it; a patcher prototype
    // goes as a binbuf.
    ask("clickaction", shown_box("red"));
    ask("clickaction", shown_box("text"));
    ASSERT_EQ(g_made.size(), 2u);
    EXPECT_EQ(g_made[0].message, "newobjects");
    EXPECT_EQ(g_made[0].tyxclass, "toggle");
    EXPECT_EQ(g_made[0].prototypename, "red");
    EXPECT_EQ(g_made[1].message, "prototype_binbuf");
    EXPECT_EQ(g_made[1].prototypename, "text");

    // Another tab leaves prototype mode.
    object_method(x->tab, S("int"), static_cast<t_atom_long>(0));
    EXPECT_EQ(x->current, S("All"));
    EXPECT_EQ(x->protomode, 0);
}

TEST_F(ObjectPalette, UpdatedPrototypesCountAgain)
{
    palette_file("a.json", {box_json("toggle")});
    dir.mkdir("object-prototypes/toggle");
    dir.write("object-prototypes/toggle/a.tyxproto", R"({"boxes": []})");
    ASSERT_NE(start(), nullptr);
    EXPECT_EQ(palettes::answer_long(ask("specialcount", shown_box("toggle"))), 1);
    dir.write("object-prototypes/toggle/b.tyxproto", R"({"boxes": []})");
    prototype_updatelist(S("toggle"));
    object_method(&x->ob, S("updateprototypes"), S("toggle"));
    EXPECT_EQ(palettes::answer_long(ask("specialcount", shown_box("toggle"))), 2);
    EXPECT_EQ(actions("toggle"), (std::vector<std::string>{"toggle", "a", "b"}));
    // An empty prototype makes nothing.
    ask("specialclick", shown_box("toggle"));
    ask("clickaction", shown_box("a"));
    EXPECT_TRUE(g_made.empty());
}

// The picture boxes: a file's icon by name, fitted; a prototype's preview
// lent to its box for the box's making, and still the entry's after it.
TEST_F(ObjectPalette, PictureBoxesShowTheIconOrTheLentPreview)
{
    tyx::shell::fpic_initclass();
    palette_file("a.json", {box_json("toggle")});
    dir.mkdir("object-prototypes/toggle");
    dir.write("object-prototypes/toggle/shot.tyxproto",
              R"({"boxes": [{"box": {"tyxclass": "toggle"}}], "preview_image": [1, 2, 3, 4]})");
    ASSERT_NE(start(), nullptr);
    tyx::shell::t_fpic *icon = tyx::shell::fpic_record(shown_box("toggle"));
    ASSERT_NE(icon, nullptr) << "a picture box";
    EXPECT_EQ(icon->pic, S("generic.svg"));
    EXPECT_EQ(icon->autofit, 1);
    t_rect r = {0, 0, 0, 0};
    jbox_get_patching_rect(reinterpret_cast<t_jbox *>(shown_box("toggle")), &r);
    EXPECT_DOUBLE_EQ(r.x, 12);
    EXPECT_DOUBLE_EQ(r.width, 52);

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        tyxtest::rows();
        ask("specialclick", shown_box("toggle"));
        ASSERT_EQ(shown(), (std::vector<std::string>{"toggle", "shot"}));
        tyx::shell::t_fpic *preview = tyx::shell::fpic_record(shown_box("shot"));
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(preview->datacount, 4) << "the box holds its own copy";
        dictionary *entry = static_cast<dictionary *>(linklist_getindex(
            tyx::shell::palette_category_find(x, S("toggle"), false, 0)->entries, 1));
        t_atom_long n = 0;
        atom *av = nullptr;
        ASSERT_EQ(dictionary_getatoms(entry, S("previewimagedata"), &n, &av), 0);
        EXPECT_EQ(n, 4) << "the entry keeps its preview";
        object_method(x->tab, S("int"), static_cast<t_atom_long>(0));
        ASSERT_EQ(x->current, S("All"));
    }
}

// ---- the preference and the holder's options

TEST_F(ObjectPalette, TheBackgroundPreferenceFollowsThePalette)
{
    atom c[4];
    for (int i = 0; i < 4; ++i)
        atom_setfloat(c + i, 0.25 * (i + 1));
    preferences_setatoms("objectpalette_bgcolor", 4, c);
    palette_file("a.json", {box_json("one")});
    ASSERT_NE(start(), nullptr);
    t_jrgba bg = {0, 0, 0, 0};
    jpatcher_get_bgcolor(x->patcher, &bg);
    EXPECT_DOUBLE_EQ(bg.red, 0.25) << "a palette made later takes the colour";
    EXPECT_DOUBLE_EQ(bg.alpha, 1.0);
    atom_setfloat(c, 0.5);
    preferences_setatoms("objectpalette_bgcolor", 4, c);
    jpatcher_get_bgcolor(x->patcher, &bg);
    EXPECT_DOUBLE_EQ(bg.red, 0.5);
    t_atom_long options = 0;
    object_method(&x->ob, S("holderoptions"), &options);
    EXPECT_EQ(options & palettes::holder_resizable, palettes::holder_resizable);
}

} // namespace
