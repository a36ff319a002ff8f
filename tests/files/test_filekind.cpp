// File kinds: the kinds of the built-in registry entries, kinds defined with
// a parent and a folder name, the answers for folders and unknown files, and
// the type codes of a kind.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "files/fileops/filekind_internal.h"
#include "files/fileops/fileformat_internal.h"
#include "files/paths/path_internal.h"
#include "files_fixture.h"
#include "support/console.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/fileformat.h"
#include "tyx/memory.h"
#include "tyx/symbols.h"

using namespace tyx::files;
namespace fs = std::filesystem;

namespace {

// Checks which kind the registry gives a file, folder or package, and how definitions and added
// suffix/type pairs change that answer. Each test puts real items into a scratch folder and looks
// them up by file name plus the path id of their folder, so suffix, contents and folder name can
// all play a part. Definitions act on shared registry state: a later lookup sees every earlier
// define or add of its test, so the order of the steps matters. Properties, type codes and the
// console dump then show the same state from other sides.
class FileKind : public ::testing::Test {
protected:
    void SetUp() override
    {
        tyx_test_start();
        ASSERT_FALSE(dir.path().empty());
        // Takes the rows posted so far, so that a test reading the console later starts from its
        // own output.
        console_takerows();
    }
    // Returns the id of the folder, not of the file, so one id serves all files put into the same
    // folder. The folders are made before the write because the file is created inside them.
    int16_t put(const std::string &folder, const std::string &name, const std::string &bytes)
    {
        fs::create_directories(dir / folder);
        dir.write(folder + "/" + name, bytes);
        return path_registerposix(dir / folder);
    }
    // Checks the error code and hands back the stored name separately, because a failing lookup
    // can still store a name, as "folder" and "file" do with -1. If nothing was stored the text
    // "<null>" makes the caller's comparison fail instead of reading through a null pointer.
    std::string kind(const std::string &name, int16_t path, t_max_err expect = 0)
    {
        symbol *s = nullptr;
        EXPECT_EQ(filekind_getname(name.c_str(), path, &s), expect) << name;
        return s ? s->s_name : "<null>";
    }
    // Builds the argument list of a definition: the kind's name in the first atom, then the
    // attribute names and values in the order given. Defining a name again changes the existing
    // kind.
    void define(const char *name, std::initializer_list<atom> rest)
    {
        std::vector<atom> av(1);
        atom_setsym(&av[0], gensym(name));
        av.insert(av.end(), rest);
        EXPECT_EQ(filekind_define(nullptr, gensym("definekind"), (t_atom_long)av.size(), av.data()),
                  0);
    }
    static atom S(const char *s)
    {
        atom a;
        atom_setsym(&a, gensym(s));
        return a;
    }
    static atom L(t_atom_long v)
    {
        atom a;
        atom_setlong(&a, v);
        return a;
    }
    ScratchDir dir;
};

TEST_F(FileKind, KindsOfTheRegistrysFiles)
{
    int16_t f = put("files", "p.tyxpat", "{}");
    put("files", "h.help", "plain help text");
    // The length 5 is passed because the bytes contain zeros; built from the bare literal the
    // string would end after its first byte.
    put("files", "b.help", std::string("\x02\0\0\0p", 5));
    put("files", "t.TXT", "text");
    put("files", "c.tyf", "ty@c");
    put("files", "unknown.zzz", "?");
    // A folder with the .tyo suffix and this inner layout is a package, so it gets a real kind and
    // 0, unlike the plain folder made next.
    fs::create_directories(dir / "files/plug.tyo/Contents/Linux");
    fs::create_directories(dir / "files/folder");
    EXPECT_EQ(kind("p.tyxpat", f), "patcher");
    EXPECT_EQ(kind("h.help", f), "helpfile"); // sniffed as text
    EXPECT_EQ(kind("b.help", f), "helpfile"); // sniffed as a binary patcher
    EXPECT_EQ(kind("t.TXT", f), "textfile");
    EXPECT_EQ(kind("c.tyf", f), "collective");
    EXPECT_EQ(kind("plug.tyo", f), "object");
    // These three return -1 yet still store a general name. A missing file gets the same answer as
    // an existing one with an unknown suffix.
    EXPECT_EQ(kind("folder", f, -1), "folder");
    EXPECT_EQ(kind("unknown.zzz", f, -1), "file");
    EXPECT_EQ(kind("missing.zzz", f, -1), "file");

    symbol *type = nullptr, *suffix = nullptr;
    // The suffix comes back as the registry spells it, .txt, although the file is named with .TXT.
    EXPECT_EQ(filekind_gettypeandsuffix("t.TXT", f, &type, &suffix), 0);
    EXPECT_EQ(type, gensym("TEXT"));
    EXPECT_EQ(suffix, gensym(".txt"));
}

TEST_F(FileKind, AChildKindIsKnownByTheNameOfItsFolder)
{
    define("xyzzyhelp",
           {S("@parent"), S("helpfile"), S("@folder"), S("xyzzy-docs"), S("@showextension"), L(1)});
    int16_t docs = put("lib/xyzzy-docs", "thing.tyxhelp", "{}");
    // Same file name and contents as in docs, so only the name of the folder can make the two
    // answers differ.
    int16_t elsewhere = put("lib/other", "thing.tyxhelp", "{}");
    EXPECT_EQ(kind("thing.tyxhelp", docs), "xyzzyhelp");
    EXPECT_EQ(kind("thing.tyxhelp", elsewhere), "helpfile");
    // Patchers have no such child: the folder name means nothing to them.
    int16_t pat = put("lib/xyzzy-docs", "p.tyxpat", "{}");
    EXPECT_EQ(kind("p.tyxpat", pat), "patcher");

    // A zero count with a null pointer asks for an allocated result, which the caller must free.
    t_atom_long count = 0;
    atom *av = nullptr;
    ASSERT_EQ(filekind_getproperty(gensym("xyzzyhelp"), gensym("parent"), &count, &av), 0);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(atom_getsym(av), gensym("helpfile"));
    sysmem_freeptr(av);
    atom one;
    // A count of 1 with a pointer to a local atom makes the getter write there instead, so nothing
    // is freed after this call or the ones that follow.
    count = 1;
    av = &one;
    ASSERT_EQ(filekind_getproperty(gensym("xyzzyhelp"), gensym("showextension"), &count, &av), 0);
    EXPECT_EQ(atom_getlong(&one), 1);
    ASSERT_EQ(filekind_getproperty(gensym("xyzzyhelp"), gensym("definedfoldername"), &count, &av),
              0);
    EXPECT_EQ(atom_getsym(&one), gensym("xyzzy-docs"));
    EXPECT_EQ(filekind_getproperty(gensym("nokind"), gensym("name"), &count, &av), -1);
    EXPECT_EQ(filekind_getproperty(gensym("xyzzyhelp"), gensym("nothing"), &count, &av), -1);
    // The computed attributes are read only: setting one writes nothing.
    t_filekind *self = nullptr;
    ASSERT_EQ(filekind_namelookup(gensym("xyzzyhelp"), &self), 0);
    for (const char *readonly : {"parent", "definedpath"}) {
        atom other;
        atom_setsym(&other, gensym("patcher"));
        EXPECT_NE(object_attr_setvalueof(self, gensym(readonly), 1, &other), 0) << readonly;
    }
    // Reads the parent again through the getter, since a refused write must also leave the old
    // value in place.
    count = 1;
    av = &one;
    ASSERT_EQ(filekind_getproperty(gensym("xyzzyhelp"), gensym("parent"), &count, &av), 0);
    EXPECT_EQ(atom_getsym(&one), gensym("helpfile"));
    EXPECT_EQ(object_classname(self), gensym("filekind"));

    // A new parent takes the kind from the old one.
    define("xyzzyhelp", {S("@parent"), S("patcher")});
    EXPECT_EQ(kind("thing.tyxhelp", docs), "helpfile");
    t_filekind *helpfile = nullptr, *patcher = nullptr;
    ASSERT_EQ(filekind_namelookup(gensym("helpfile"), &helpfile), 0);
    ASSERT_EQ(filekind_namelookup(gensym("patcher"), &patcher), 0);
    // Checks both ends of the move: the kind must leave the old parent's list as well as enter the
    // new one, or it would answer for both.
    EXPECT_EQ(linklist_getsize(helpfile->children), 0);
    EXPECT_EQ(linklist_getsize(patcher->children), 1);
    // The second definition gave no folder, so the one from the first, xyzzy-docs, still holds.
    // That is why p.tyxpat in that folder now has the child kind.
    EXPECT_EQ(kind("p.tyxpat", pat), "xyzzyhelp");
    define("xyzzyhelp", {S("@parent"), S("patcher")}); // once only
    EXPECT_EQ(linklist_getsize(patcher->children), 1);
    define("", {});
}

TEST_F(FileKind, TypeCodesOfAKindAndTheFirstClaimOfAPair)
{
    t_atom_long count = 0;
    t_fourcc *types = nullptr;
    char allocated = 0;
    // With a null pointer going in, the function allocates the array and says so through
    // allocated, and the caller frees it.
    ASSERT_EQ(filekind_getfiletypes(gensym("patcher"), &count, &types, &allocated), 0);
    ASSERT_EQ(count, 4);
    EXPECT_EQ(allocated, 1);
    // The list is not reduced to distinct codes: the same code stands in the first two places, and
    // the order is part of the result.
    EXPECT_EQ(types[0], TYX_TYPE_BINPATCHER);
    EXPECT_EQ(types[1], TYX_TYPE_BINPATCHER);
    EXPECT_EQ(types[2], TYX_TYPE_TEXT);
    EXPECT_EQ(types[3], TYX_TYPE_JSON);
    sysmem_freeptr(types);
    EXPECT_EQ(filekind_getfiletypes(gensym("nokind"), &count, &types, &allocated), -1);

    // A pair already claimed stays with its first kind; a new one is added.
    EXPECT_EQ(filekind_add(gensym("otherkind"), gensym(".pat"), gensym("TEXT"), nullptr), 0);
    fileformat_add(gensym(".xyzzy"), gensym("XYZZ"), 0, nullptr, gensym("otherkind"));
    ASSERT_EQ(filekind_getfiletypes(gensym("otherkind"), &count, &types, &allocated), 0);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(types[0], TYX_FOURCC('X', 'Y', 'Z', 'Z'));
    sysmem_freeptr(types);
    int16_t f = put("k", "a.pat", "text");
    put("k", "b.xyzzy", "?");
    EXPECT_EQ(kind("a.pat", f), "patcher");
    EXPECT_EQ(kind("b.xyzzy", f), "otherkind");

    console_takerows();
    filekind_dump();
    auto posts = tyxtest::row_texts(tyxtest::POST);
    // Guards the fixed indexes below: row 0 is the heading, so row 10 is the tenth mapping.
    ASSERT_GE(posts.size(), 13u);
    EXPECT_EQ(posts[0], "current kind mappings:");
    EXPECT_EQ(posts[1], " suff_.txt/type_TEXT -> textfile");
    EXPECT_EQ(posts[10], " suff_.tyxpat/type_JSON -> patcher");
    // The pair added in this test comes last, so the dump follows the order in which pairs were
    // added.
    EXPECT_EQ(posts.back(), " suff_.xyzzy/type_XYZZ -> otherkind");
}

} // namespace
