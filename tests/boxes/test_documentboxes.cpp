// picture, active and opened: an old picture's words turned round once the
// last is set; active's 1 and 0; opened reporting the documents the
// application does not open itself (by type, every box that accepts it) and
// loading the patcher it names, looked up among the old patcher types only.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "boxes/documentboxes_internal.h"
#include "files/loading/loader_internal.h"
#include "objectbox_fixture.h"
#include "patcher/cords/patcher_cords.h"
#include "sched/qelem_internal.h"
#include "support/console.h"
#include "tyx/fileformat.h"
#include "tyx/memory.h"
#include "support/scratchdir.h"
#include "tyx/path.h"

using namespace patchertest;

namespace {

class DocumentBoxes : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        p = empty_patcher();
        console_takerows();
    }
    void TearDown() override
    {
        object_free(p);
        PatcherTest::TearDown();
    }
    // A box whose outlets each go to a print of the tag and outlet number.
    t_jbox *printed(const char *text, const char *tag, int outlets)
    {
        t_jbox *b = object_box(p, text);
        for (int i = 0; i < outlets && b; ++i) {
            std::string name = std::string("print ") + tag + std::to_string(i);
            t_jbox *pr = object_box(p, name.c_str());
            jpatcher_connectobj(p, b, i, pr, 0, 0, 0, 0);
        }
        return b;
    }
    int16_t folder_id()
    {
        int16_t id = 0;
        char name[TYX_PATH_CHARS];
        path_frompathname(folder.c_str(), &id, name);
        return id;
    }
    void write(const std::string &name, const std::string &text)
    {
        std::ofstream(folder + "/" + name) << text;
    }
    t_jpatcher *p = nullptr;
    // A folder of this test's own: tests run side by side in processes of
    // their own, and one's tear-down must not empty another's folder.
    ScratchDir dir;
    std::string folder = dir.path();
};

TEST_F(DocumentBoxes, APictureTurnsEveryWordRoundWhenItsLastIsSet)
{
    auto *pic = static_cast<object *>(qpicture_new());
    ASSERT_NE(pic, nullptr);
    object_method(pic, S("replace"), reinterpret_cast<void *>(3));
    atom av[4];
    atom_setlong(av, 0);
    atom_setlong(av + 1, 0x01020304);
    atom_setlong(av + 2, 0x0A0B0C0D);
    atom_setlong(av + 3, 0x11223344);
    object_method_typed(pic, S("set"), 4, av, nullptr);
    t_handle h = nullptr;
    t_atom_long words = 0;
    object_method(pic, S("getpictdata"), &h, &words);
    ASSERT_EQ(words, 3);
    auto *w = reinterpret_cast<uint32_t *>(*h);
    EXPECT_EQ(w[0], 0x04030201u);
    EXPECT_EQ(w[1], 0x0D0C0B0Au);
    EXPECT_EQ(w[2], 0x44332211u);
    // A further set of the last word turns all three round again.
    atom_setlong(av, 2);
    atom_setlong(av + 1, 0x11223344);
    object_method_typed(pic, S("set"), 2, av, nullptr);
    EXPECT_EQ(w[0], 0x01020304u);
    EXPECT_EQ(w[2], 0x44332211u);
    EXPECT_EQ(gensym("#K")->s_thing, pic);
    gensym("#K")->s_thing = nullptr;
    object_free(pic);
}

TEST_F(DocumentBoxes, ActiveSendsOneOrZero)
{
    t_jbox *b = printed("active", "a", 1);
    ASSERT_NE(b, nullptr);
    for (t_atom_long n : {5, 0, -1})
        object_method(b->b_object, S("int"), reinterpret_cast<void *>(static_cast<intptr_t>(n)));
    EXPECT_EQ(tyxtest::row_texts(), (std::vector<std::string>{"1", "0", "1"}));
}

TEST_F(DocumentBoxes, ADocumentTheApplicationDoesNotOpenIsReportedByEveryBoxThatTakesItsType)
{
    ASSERT_NE(printed("opened", "any", 3), nullptr);
    ASSERT_NE(printed("opened TEXT", "text", 3), nullptr);
    ASSERT_NE(printed("opened JSON", "json", 3), nullptr);
    write("notes.txt", "these are notes, no patcher\n");
    console_takerows();
    dropload("notes.txt", folder_id());
    sched_dequeue();
    std::vector<std::string> rows = tyxtest::row_texts(0);
    char full[TYX_PATH_CHARS];
    ASSERT_EQ(path_topathname(folder_id(), "notes.txt", full), 0);
    std::string path = std::string("symbol ") + full;
    // Right to left: type, file name, path name; the newest box first; the
    // box of another type says nothing.
    std::vector<std::string> expected = {"symbol TEXT", "symbol notes.txt", path,
                                         "symbol TEXT", "symbol notes.txt", path};
    EXPECT_EQ(rows, expected);
}

TEST_F(DocumentBoxes, TheNamedPatcherIsLoadedFoundAmongTheOldTypesOnly)
{
    write("handler.txt", "#N vpatcher 20 74 620 474;\n#P newex 20 20 60 196617 loadbang;\n"
                         "#P newex 20 60 60 196617 print handler;\n#P connect 1 0 0 0;\n#P pop;\n");
    write("jsonhandler.tyxpat",
          "{\"patcher\": {\"fileversion\": 1, \"boxes\": [], \"lines\": []}}");
    path_setdefault(folder_id(), 0);
    ASSERT_NE(object_box(p, "opened TEXT handler.txt"), nullptr);
    ASSERT_NE(object_box(p, "opened TEXT jsonhandler.tyxpat"), nullptr);
    console_takerows();
    EXPECT_EQ(opened_load("doc.txt", folder_id(), TYX_FOURCC('T', 'E', 'X', 'T')), 1);
    sched_dequeue();
    std::vector<ConsoleRow> rows = console_takerows();
    EXPECT_TRUE(tyxtest::has_row(rows, 1, "can't open jsonhandler.tyxpat"));
    EXPECT_TRUE(tyxtest::has_row(rows, 0, "bang"));
    // A document of a type no box takes: nobody.
    EXPECT_EQ(opened_load("doc.aif", folder_id(), TYX_FOURCC('A', 'I', 'F', 'F')), 0);
}

} // namespace
