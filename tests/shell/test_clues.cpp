// The hint store without a display: the hint file's shapes, the last hint
// and its background, the clue window's patcher and boxes, its preferences,
// and the start-up flag after a close by the user or at quit.
#include "shell_fixture.h"

#include "patcher/editing/undo_internal.h"
#include "patcher/jpatcher_internal.h"
#include "patcher/patcher_hooks.h"
#include "shell/clue/clue_internal.h"
#include "support/scratchdir.h"
#include "tyx/attr.h"
#include "tyx/jbox.h"
#include "tyx/path.h"
#include "tyx/preferences.h"

#include <cstdlib>

using namespace shelltest;

namespace {

class Clues : public ::testing::Test {
protected:
    void SetUp() override
    {
        unsetenv("DISPLAY");
        tyx_test_start();
        tyxtest::rows();
    }
    // Reads a hint file of the given text from a scratch folder.
    t_atom_long read(const std::string &json)
    {
        dir.write("tyxclues.json", json);
        int16_t folder = 0;
        char leaf[TYX_FILENAME_CHARS];
        path_frompathname(dir.path().c_str(), &folder, leaf);
        return jclue_interface_fromfile("tyxclues.json", folder);
    }
    std::pair<std::string, std::string> message(const char *cls, const char *element)
    {
        const char *head = "(unchanged)", *text = "(unchanged)";
        jclue_getmessage(cls, element, &head, &text);
        return {head, text};
    }
    ScratchDir dir;
};

std::string box_text(object *box)
{
    object *tf = jbox_get_textfield(reinterpret_cast<t_jbox *>(box));
    char *text = nullptr;
    t_atom_long size = 0;
    if (tf)
        object_method(tf, gensym("gettextptr"), &text, &size);
    return text ? text : "";
}

std::vector<double> rect_of(object *box)
{
    t_rect r = {0, 0, 0, 0};
    jbox_get_patching_rect(reinterpret_cast<t_jbox *>(box), &r);
    return {r.x, r.y, r.width, r.height};
}

std::vector<double> colour(object *o, const char *attr)
{
    double v[4] = {0, 0, 0, 0};
    object_attr_getdouble_array(o, gensym(attr), 4, v);
    return std::vector<double>(v, v + 4);
}

} // namespace

TEST_F(Clues, TheShapesOfTheHintFile)
{
    ASSERT_EQ(read(R"({"clues": [
        {"class": "a", "elements": [
            {"id": "one", "head": "One", "text": "the first"},
            {"head": "no id", "text": "skipped"},
            "not a dictionary",
            {"id": "two", "text": "no heading"}]},
        12,
        {"class": "b", "elements": [{"id": "old", "head": "Old", "text": "replaced"}]},
        {"class": "b", "elements": [{"id": "new", "head": "New", "text": "kept"}]},
        {"elements": [{"id": "orphan", "text": "a class without a name"}]}]})"),
              0);
    EXPECT_EQ(message("a", "one"), std::make_pair(std::string("One"), std::string("the first")));
    EXPECT_EQ(message("a", "two"), std::make_pair(std::string(""), std::string("no heading")));
    EXPECT_EQ(message("b", "new"), std::make_pair(std::string("New"), std::string("kept")));
    EXPECT_EQ(message("b", "old").first, "(unchanged)") << "a class given twice keeps its last";
    EXPECT_EQ(message("a", "nothere").first, "(unchanged)");
    EXPECT_EQ(message("nosuch", "one").first, "(unchanged)");
    EXPECT_EQ(jclue_interface_fromfile("missing.json", 0), -1);
}

TEST_F(Clues, TheShippedFileHoldsTheClassesTheSystemAsksFor)
{
    int16_t folder = 0;
    char leaf[TYX_FILENAME_CHARS];
    std::string interfaces = std::string(TYX_TEST_EXAMPLES) + "/../resources/interfaces";
    ASSERT_EQ(path_frompathname(interfaces.c_str(), &folder, leaf), 0);
    EXPECT_EQ(jclue_interface_fromfile("tyxclues.json", folder), 0);
    for (const char *cls : {"commands", "jpatcher", "jdataview", "tyxwindow"}) {
        SCOPED_TRACE(cls);
        const char *element = std::string(cls) == "jpatcher"    ? "allowmodwarning"
                              : std::string(cls) == "jdataview" ? "columnheader"
                              : std::string(cls) == "commands"  ? "open"
                                                                : "clear";
        EXPECT_NE(message(cls, element).second, "(unchanged)");
    }
    // The patcher model's warning text comes from it.
    EXPECT_NE(tyx::patcher::clue_message(gensym("jpatcher"), gensym("allowmodwarning")), nullptr);
    EXPECT_TRUE(tyxtest::rows().empty());
}

TEST_F(Clues, OnlyTheLastHintIsKeptAndClearKeepsItsBackground)
{
    ASSERT_EQ(
        read(R"({"clues": [{"class": "c", "elements": [{"id": "e", "head": "H", "text": "T"}]}]})"),
        0);
    jclue_writetext(1, "user heading", "user text");
    jclue_writemessage("c", "nosuch");
    EXPECT_EQ(tyx::shell::clue_last().heading, "user heading") << "an unknown hint changes nothing";
    jclue_clear();
    EXPECT_EQ(tyx::shell::clue_last().text, "");
    EXPECT_EQ(tyx::shell::clue_last().user, 1) << "the annotation background stays";
    jclue_writemessage("c", "e");
    EXPECT_EQ(tyx::shell::clue_last().heading, "H");
    EXPECT_EQ(tyx::shell::clue_last().user, 0) << "a hint of the file is a system text";
    // The very copy written again is kept as it is.
    std::string last = tyx::shell::clue_last().text;
    jclue_writetext(-1, "again", "and again");
    jclue_writetext(-1, "last", "the last one");
    // A window made afterwards shows the last.
    jclue_show();
    object *heading = tyx::shell::clue_headingbox(), *text = tyx::shell::clue_textbox();
    ASSERT_NE(heading, nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(box_text(heading), "last");
    EXPECT_EQ(box_text(text), "the last one");
}

TEST_F(Clues, TheWindowIsAFloatingPatcherWithABoldHeading)
{
    jclue_writetext(0, "Heading", "Text");
    jclue_show();
    object *p = tyx::shell::clue_patcher();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(object_attr_getsym(p, gensym("title")), gensym("Clue"));
    EXPECT_EQ(object_attr_getchar(p, gensym("enablehscroll")), 0);
    EXPECT_EQ(object_attr_getchar(p, gensym("enablevscroll")), 0);
    // The "window flags float" and "window exec" wait for its first view.
    auto *kept = reinterpret_cast<t_jpatcher *>(p)->vismessages;
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(jundo_commandgroup_getsize(reinterpret_cast<t_jundo_commandgroup *>(kept)), 2);
    object *heading = tyx::shell::clue_headingbox(), *text = tyx::shell::clue_textbox();
    EXPECT_EQ(object_classname(heading), gensym("comment"));
    EXPECT_EQ(rect_of(heading), (std::vector<double>{0, 0, 140, 18}));
    EXPECT_EQ(rect_of(text), (std::vector<double>{0, 20, 140, 282}));
    EXPECT_EQ(object_attr_getlong(heading, gensym("fontface")), 1);
    EXPECT_EQ(object_attr_getlong(text, gensym("fontface")), 0);
    EXPECT_NEAR(object_attr_getfloat(text, gensym("fontsize")), 12.76, 1e-4);
    EXPECT_EQ(colour(heading, "bgcolor"), (std::vector<double>{1, 1, 1, 0}));
    EXPECT_EQ(colour(text, "textcolor"), (std::vector<double>{0, 0, 0, 1}));

    // The background follows the user flag; the preferences recolour it.
    auto sys = colour(p, "bgcolor");
    EXPECT_NEAR(sys[2], 206 / 255.0, 1e-4);
    jclue_writetext(1, "Note", "a user text");
    EXPECT_NEAR(colour(p, "bgcolor")[1], 227 / 255.0, 1e-4);
    atom c[4];
    for (int i = 0; i < 4; i++)
        atom_setfloat(c + i, i == 3 ? 1 : 0.5);
    preferences_setatoms("cluewindow_anncolor", 4, c);
    EXPECT_NEAR(colour(p, "bgcolor")[0], 0.5, 1e-4);
    preferences_setatoms("cluewindow_textcolor", 4, c);
    EXPECT_NEAR(colour(heading, "textcolor")[0], 0.5, 1e-4);
    EXPECT_NEAR(colour(text, "textcolor")[0], 0.5, 1e-4);
    EXPECT_TRUE(tyxtest::rows().empty());
}

TEST_F(Clues, ClosedByTheUserTheWindowStaysClosedButAtQuitItStaysOpen)
{
    EXPECT_EQ(preferences_getchar("cluewindow_startup"), 0);
    jclue_show();
    EXPECT_EQ(preferences_getchar("cluewindow_startup"), 1);
    object_free(tyx::shell::clue_patcher());
    EXPECT_EQ(tyx::shell::clue_instance(), nullptr);
    EXPECT_EQ(preferences_getchar("cluewindow_startup"), 0);

    jclue_show();
    object *options = gensym("tyx")->s_thing;
    object_attr_setlong(options, gensym("quitting"), 1);
    object_free(tyx::shell::clue_patcher());
    object_attr_setlong(options, gensym("quitting"), 0);
    EXPECT_EQ(tyx::shell::clue_instance(), nullptr);
    EXPECT_EQ(preferences_getchar("cluewindow_startup"), 1);

    // The rectangle preference: the default until a window gives its own.
    t_atom_long n = 0;
    atom *av = nullptr;
    preferences_getatoms("cluewindow_rect", &n, &av);
    ASSERT_EQ(n, 4);
    EXPECT_EQ(atom_getfloat(av + 2), 140);
    sysmem_freeptr(av);
    atom r[4];
    for (int i = 0; i < 4; i++)
        atom_setfloat(r + i, 10 * (i + 1));
    preferences_setatoms("cluewindow_rect", 4, r);
    jclue_show();
    EXPECT_EQ(rect_of(tyx::shell::clue_textbox()), (std::vector<double>{0, 20, 30, 22}));
}
