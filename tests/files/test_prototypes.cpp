// Object prototypes: the class folders gathered from the prototype folder, a
// ".tyxproto" file winning over a patcher file of its name in either folder
// order, prototypes read as dictionaries or binbufs, the list rescanned after
// a new file, and the message sink "#XXX".
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "files/fileops/fileformat_internal.h"
#include "files/loading/prototypes_internal.h"
#include "files/paths/path_internal.h"
#include "files_fixture.h"
#include "support/console.h"
#include "tyx/atoms.h"
#include "tyx/binbuf.h"
#include "tyx/dictionary.h"
#include "tyx/dispatch.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/path.h"
#include "tyx/symbols.h"

namespace {

// Copies exactly the number of characters binbuf_totext reports, so nothing here relies on a
// terminator, and makes the copy before the handle is freed. A failed conversion is recorded
// without stopping the test.
std::string binbuf_string(t_binbuf *b)
{
    t_handle h = sysmem_newhandle(0);
    t_atom_long size = 0;
    EXPECT_EQ(binbuf_totext(b, h, &size), 0);
    std::string s(*h, static_cast<size_t>(size));
    sysmem_freehandle(h);
    return s;
}

const char *kDict = "{ \"box\" : { \"tyxclass\" : \"toggle\" } }\n";

// Each test gets its own scratch tree of class folders, gathered as the prototype folder in SetUp.
// Files a test writes later are not in the lists until it calls prototype_updatelist.
class Prototypes : public ::testing::Test {
protected:
    void SetUp() override
    {
        tyx_test_start();
        // A patcher suffix that sorts after ".tyxproto".
        fileformat_add(gensym(".zzz"), gensym("TEXT"), 0, nullptr, nullptr);
        for (const char *cls : {"myclass", "rev", "other", "empty"})
            dir.mkdir(cls);
        // The two classes cover both sort orders: in "myclass" a.tyxproto sorts before a.zzz,
        // while in "rev" a.txt sorts before a.tyxproto, since 'x' comes before 'y'.
        dir.write("myclass/a.tyxproto", kDict);
        dir.write("myclass/a.zzz", "max v2;\n");
        dir.write("myclass/b.txt", "max v2;\n");
        // Has a suffix that is no prototype's, so "myclass" counts 2 names, a and b, from its four
        // files.
        dir.write("myclass/notes.unknown", "x");
        dir.write("rev/a.txt", "max v2;\n");
        dir.write("rev/a.tyxproto", kDict);
        dir.write("other/solo.tyxproto", kDict);
        folder = tyx::files::path_registerposix(dir.path());
        // Read before the gather below replaces it, so that TearDown can put it back.
        saved = tyx::files::prototype_folder();
        tyx::files::prototype_gatherfolder(folder);
        // Drops the rows posted during set-up; the sink test expects an empty console.
        console_takerows();
    }
    // Runs before the fixture's members are destroyed, so the earlier folder is gathered again
    // before `dir` goes.
    void TearDown() override { tyx::files::prototype_gatherfolder(saved); }

    // Gives the names in list order, or an empty vector when prototype_getlist fails. Failure and
    // an empty list look alike here, so tests that care about the result call prototype_getlist
    // themselves. The atom array belongs to the caller and is freed once the names are copied.
    std::vector<std::string> names(const char *cls)
    {
        t_atom_long n = 0;
        atom *av = nullptr;
        int16_t path = 0;
        std::vector<std::string> out;
        if (prototype_getlist(gensym(cls), &path, &n, &av) != 0)
            return out;
        for (t_atom_long i = 0; i < n; i++)
            out.push_back(atom_getsym(av + i)->s_name);
        sysmem_freeptr(av);
        return out;
    }

    ScratchDir dir;
    int16_t folder = 0;
    int16_t saved = 0;
};

TEST_F(Prototypes, ADictionaryFileWinsOverAPatcherFileInEitherOrder)
{
    EXPECT_EQ(names("myclass"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(names("rev"), (std::vector<std::string>{"a"}));
    for (const char *cls : {"myclass", "rev"}) {
        dictionary *d = nullptr;
        EXPECT_EQ(prototype_getdictionary(gensym(cls), gensym("a"), &d), 0) << cls;
        ASSERT_NE(d, nullptr) << cls;
        // Finding the key from kDict shows that the .tyxproto file was read, not the patcher of
        // the same name.
        EXPECT_NE(dictionary_hasentry(d, gensym("box")), 0);
        object_free(d);
    }
    EXPECT_EQ(prototype_count(gensym("myclass")), 2);
    EXPECT_EQ(prototype_contains(gensym("myclass"), gensym("b")), 1);
    EXPECT_EQ(prototype_contains(gensym("myclass"), gensym("notes")), 0);
    EXPECT_EQ(prototype_count(gensym("nosuchclass")), 0);
}

TEST_F(Prototypes, APatcherPrototypeIsABinbufNotADictionary)
{
    // A non-null start value, never dereferenced, shows that the failing call itself sets the
    // pointer to null.
    dictionary *d = reinterpret_cast<dictionary *>(1);
    EXPECT_EQ(prototype_getdictionary(gensym("myclass"), gensym("b"), &d), -1);
    EXPECT_EQ(d, nullptr);
    t_binbuf *b = nullptr;
    EXPECT_EQ(prototype_getbinbuf(gensym("myclass"), gensym("b"), &b), 0);
    ASSERT_NE(b, nullptr);
    // The file's "\n" comes back as "\r" in the binbuf's text.
    EXPECT_EQ(binbuf_string(b), "max v2;\r"); // a text patcher, read as text
    object_free(b);

    // A binary patcher is read as binary.
    t_binbuf *w = binbuf_new();
    binbuf_vinsert(w, "ss", gensym("max"), gensym("v3"));
    // With 0 the folder is only looked up, not made; `cls` holds its path id, which is where the
    // file is written next.
    int16_t cls = prototype_getpath(gensym("myclass"), 0);
    ASSERT_EQ(binbuf_write(w, "d.tyb", cls, 1), 0);
    object_free(w);
    prototype_updatelist(gensym("myclass"));
    // The old pointer was freed above; without the reset a failed call could still pass the null
    // check below.
    b = nullptr;
    EXPECT_EQ(prototype_getbinbuf(gensym("myclass"), gensym("d"), &b), 0);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(binbuf_string(b), "max v3;\r");
    object_free(b);
    b = nullptr;
    EXPECT_EQ(prototype_getbinbuf(gensym("myclass"), gensym("nothere"), &b), -1);
    EXPECT_EQ(prototype_getbinbuf(gensym("noclass"), gensym("b"), &b), -1);
    EXPECT_EQ(b, nullptr);
}

TEST_F(Prototypes, WithoutAClassTheFirstClassHoldingTheNameAnswers)
{
    dictionary *d = nullptr;
    // Only "other" holds "solo", so the answer must come from a search through the classes.
    EXPECT_EQ(prototype_getdictionary(nullptr, gensym("solo"), &d), 0);
    ASSERT_NE(d, nullptr);
    object_free(d);
    EXPECT_EQ(prototype_getdictionary(nullptr, gensym("nowhere"), &d), -1);
    // A class that is named but unknown gives an error; it does not fall back to searching the
    // others.
    EXPECT_EQ(prototype_getdictionary(gensym("noclass"), gensym("solo"), &d), -1);
}

TEST_F(Prototypes, AnEmptyClassFolderHasNoList)
{
    t_atom_long n = 0;
    atom *av = nullptr;
    int16_t path = 0;
    // A class folder without prototypes and a class that doesn't exist give the same -1.
    EXPECT_EQ(prototype_getlist(gensym("empty"), &path, &n, &av), -1);
    EXPECT_EQ(prototype_getlist(gensym("noclass"), &path, &n, &av), -1);
}

TEST_F(Prototypes, ANewFileCountsAfterTheListIsRescanned)
{
    dir.write("myclass/c.tyxproto", kDict);
    // Still 2 with the third file on disk: the count comes from the list, not from the folder.
    EXPECT_EQ(prototype_count(gensym("myclass")), 2);
    prototype_updatelist(gensym("myclass"));
    EXPECT_EQ(prototype_count(gensym("myclass")), 3);
    EXPECT_EQ(names("myclass"), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(Prototypes, AClassFolderIsMadeWhenAsked)
{
    EXPECT_EQ(prototype_getpath(gensym("fresh"), 0), 0);
    int16_t made = prototype_getpath(gensym("fresh"), 1);
    EXPECT_NE(made, 0);
    EXPECT_TRUE(tyx::files::posix_isdir(dir / "fresh"));
    // Asking again without the make flag gives the same id, so the new class is now known without
    // another gather.
    EXPECT_EQ(prototype_getpath(gensym("fresh"), 0), made);
    EXPECT_EQ(prototype_count(gensym("fresh")), 0);
    dir.write("fresh/p.tyxproto", kDict);
    prototype_updatelist(gensym("fresh"));
    EXPECT_EQ(prototype_count(gensym("fresh")), 1);
}

// The classes gathered stay listed until the process has ended: a leak
// checker run at the exit finds every list still reachable.
TEST_F(Prototypes, GatheredClassesStayListedWhileTheProcessEnds)
{
    // In this style the child process runs the test binary again, SetUp included, so it has a
    // scratch tree of its own. googletest restores the flag after the test.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The exit code carries the result: 0 if the count is 2, otherwise 1. std::exit runs the exit
    // handlers and static destructors but not the fixture's destructor, so the child deletes its
    // scratch folder by hand first. The empty pattern accepts whatever is printed to stderr.
    EXPECT_EXIT(
        {
            std::filesystem::remove_all(dir.path()); // the records are read already
            std::exit(prototype_count(gensym("myclass")) == 2 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(Prototypes, TheSinkSwallowsEveryMessage)
{
    object *sink = gensym("#XXX")->s_thing;
    ASSERT_NE(sink, nullptr);
    atom a;
    atom_setlong(&a, 3);
    // One made-up selector and one common one, "int": neither may leave a row in the console.
    typedmess(sink, gensym("anythingatall"), 1, &a);
    typedmess(sink, gensym("int"), 1, &a);
    EXPECT_TRUE(tyxtest::row_texts().empty());
}

TEST_F(Prototypes, AMalformedDictionaryIsReportedAndGivesNone)
{
    // The text stops after the colon, so "box" has no value and neither brace is closed.
    dir.write("other/bad.tyxproto", "{ \"box\" : ");
    prototype_updatelist(gensym("other"));
    dictionary *d = nullptr;
    EXPECT_NE(prototype_getdictionary(gensym("other"), gensym("bad"), &d), 0);
    EXPECT_EQ(d, nullptr);
    EXPECT_FALSE(tyxtest::rows_of_kind(tyxtest::ERROR).empty());
}

} // namespace
