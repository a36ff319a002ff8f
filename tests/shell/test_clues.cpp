// The hint store without a display: the hint file's shapes and the start-up
// flag of the clue window after a close by the user or at quit (its boxes,
// which show their texts through the patcher view's text field, are the
// view's tests: tests/view/test_cluewindow.cpp).
#include "shell_fixture.h"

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

std::vector<double> rect_of(object *box)
{
    t_rect r = {0, 0, 0, 0};
    jbox_get_patching_rect(reinterpret_cast<t_jbox *>(box), &r);
    return {r.x, r.y, r.width, r.height};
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

// The shipped hints are read when first asked for, and a table added before
// that still replaces the shipped one of its class, as when the file was
// read at start-up.
TEST_F(Clues, TheShippedHintsAnswerTheFirstQuestionAndGiveWayToATableAddedFirst)
{
    // The shipped folder in the search list, as the application's own is.
    int16_t folder = 0;
    char leaf[TYX_FILENAME_CHARS];
    std::string interfaces = std::string(TYX_TEST_EXAMPLES) + "/../resources/interfaces";
    ASSERT_EQ(path_frompathname(interfaces.c_str(), &folder, leaf), 0);
    path_addsearchpath(folder, 0);
    ASSERT_EQ(read(R"({"clues": [{"class": "objectpalette",
        "elements": [{"id": "tab", "head": "Mine", "text": "added first"}]}]})"),
              0);
    EXPECT_EQ(message("objectpalette", "tab"),
              std::make_pair(std::string("Mine"), std::string("added first")));
    EXPECT_EQ(message("objectpalette", "protobutton").first, "(unchanged)");
    EXPECT_EQ(message("jdataview", "columnheader").first.rfind("(unchanged)", 0),
              std::string::npos);
    EXPECT_NE(tyx::patcher::clue_message(gensym("jpatcher"), gensym("allowmodwarning")), nullptr);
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
