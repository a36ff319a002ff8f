// The clue window's boxes, which show their texts through the patcher
// view's text field: the last hint in a window made after it, the window's
// patcher, its boxes' fonts and colours, and the preferences that recolour
// them. Without a display.
#include "patcher/editing/undo_internal.h"
#include "patcher/jpatcher_internal.h"
#include "shell/clue/clue_internal.h"
#include "support/console.h"
#include "support/scratchdir.h"
#include "support/start.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"
#include "tyx/jbox.h"
#include "tyx/path.h"
#include "tyx/preferences.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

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
