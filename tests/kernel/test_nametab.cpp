// The class-name table: the classes a file answers to, in registration order
// and its own stripped name last; a class's file and help names; a class
// registered again; and the aliases a file's table entries give the class
// being installed.
#include "classes_fixture.h"
#include "kernel/objects/classes_internal.h"
#include "kernel/objects/install_internal.h"
#include "kernel/objects/nametab_internal.h"

using namespace classes_test;

namespace {

class NametabTest : public tyxtest::KernelTest {};

std::string filename_of(const char *cls)
{
    char out[NAMETAB_NAME_CHARS];
    nametab_filename(out, gensym(cls));
    return out;
}

} // namespace

TEST_F(NametabTest, AFileAnswersToItsClassesInOrderThenToItsOwnName)
{
    std::string a = unique_name("nt_a"), b = unique_name("nt_b"), file = unique_name("ntfoo");
    nametab_add(gensym(a.c_str()), gensym(file.c_str()), gensym(""));
    nametab_add(gensym(b.c_str()), gensym(file.c_str()), nullptr);
    std::string plugin = file + ".tyo";
    symbol *cls = nullptr;
    EXPECT_EQ(nametab_objectname(plugin.c_str(), &cls), 1);
    EXPECT_EQ(cls, gensym(a.c_str()));
    ASSERT_EQ(nametab_objectcount(plugin.c_str()), 3);
    struct {
        t_atom_long index;
        std::string name;
        t_atom_long result;
    } cases[] = {{0, a, 1}, {1, b, 1}, {2, file, 1}, {3, file, 0}, {-1, file, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.index);
        cls = nullptr;
        EXPECT_EQ(nametab_objectname_index(plugin.c_str(), c.index, &cls), c.result);
        EXPECT_EQ(cls, gensym(c.name.c_str()));
    }
}

TEST_F(NametabTest, AFileWithoutClassesIsItsNameWithoutSuffix)
{
    struct {
        const char *file, *name;
    } cases[] = {{"ntbar.tyo", "ntbar"},
                 {"ntbar.pat", "ntbar"},
                 {"ntbar.txt", "ntbar"},
                 {"ntbar", "ntbar"},
                 {"ntbar.tyxpat", "ntbar.tyxpat"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        symbol *cls = nullptr;
        EXPECT_EQ(nametab_objectname(c.file, &cls), 0);
        EXPECT_EQ(cls, gensym(c.name));
        EXPECT_EQ(nametab_objectcount(c.file), 1);
        EXPECT_EQ(nametab_objectname_index(c.file, 0, &cls), 0);
        EXPECT_EQ(cls, gensym(c.name));
    }
}

TEST_F(NametabTest, FileAndHelpNamesOfAClass)
{
    std::string cls = unique_name("nt_help"), other = unique_name("nt_nohelp");
    nametab_add(gensym(cls.c_str()), gensym("ntfile"), gensym("nthelpfile"));
    nametab_add(gensym(other.c_str()), gensym("ntfile"), gensym(""));
    char out[NAMETAB_NAME_CHARS];
    EXPECT_EQ(nametab_filename(out, gensym(cls.c_str())), 1);
    EXPECT_STREQ(out, "ntfile");
    EXPECT_EQ(nametab_helpname(out, gensym(cls.c_str())), 1);
    EXPECT_STREQ(out, "nthelpfile");
    EXPECT_EQ(nametab_helpname(out, gensym(other.c_str())), 1);
    EXPECT_STREQ(out, "ntfile") << "an empty help name is the file's";
    // A class with no entry is its own file, and has no help name.
    EXPECT_EQ(nametab_filename(out, gensym("nt_unknown")), 0);
    EXPECT_STREQ(out, "nt_unknown");
    EXPECT_EQ(nametab_helpname(out, gensym("nt_unknown")), 0);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(nametab_filename(nullptr, gensym("x")), 0);
    EXPECT_EQ(nametab_filename(out, nullptr), 0);
}

TEST_F(NametabTest, ARegisteredClassMovesToItsNewFileAndStaysInTheOldList)
{
    std::string cls = unique_name("nt_moved");
    std::string oldfile = unique_name("ntold"), newfile = unique_name("ntnew");
    nametab_add(gensym(cls.c_str()), gensym(oldfile.c_str()), nullptr);
    nametab_add(gensym(cls.c_str()), gensym(newfile.c_str()), nullptr);
    EXPECT_EQ(filename_of(cls.c_str()), newfile);
    symbol *first = nullptr;
    EXPECT_EQ(nametab_objectname(oldfile.c_str(), &first), 1);
    EXPECT_EQ(first, gensym(cls.c_str()));
    EXPECT_EQ(nametab_objectcount(newfile.c_str()), 2);
}

// A file's classes that are not loaded yet become aliases of the class its
// plug-in installs; one already loaded does not.
TEST_F(NametabTest, AFilesUnloadedClassesBecomeAliasesOfTheInstalledClass)
{
    std::string file = unique_name("ntmulti");
    std::string alias1 = unique_name("nt_one"), alias2 = unique_name("nt_two");
    std::string loaded = unique_name("nt_loaded");
    mclass *existing = class_new(loaded.c_str(), nullptr, nullptr, sizeof(object), nullptr, 0);
    ASSERT_EQ(class_register(gensym("box"), existing), 0);
    for (const std::string *n : {&alias1, &alias2, &loaded})
        nametab_add(gensym(n->c_str()), gensym(file.c_str()), nullptr);

    static messlist *holder = nullptr;
    holder = nullptr;
    messlist record{};
    c_setup(&record, gensym(file.c_str()), -3, gensym((file + ".tyo").c_str()));
    setup(&holder, TYX_METHOD(+[]() -> void * { return newobject(holder); }), nullptr,
          sizeof(object), nullptr, 0);
    mclass *c = c_install(nullptr);
    ASSERT_NE(c, nullptr);
    symbol *box = gensym("box");
    for (const std::string *n : {&alias1, &alias2}) {
        mclass *a = class_getifloaded(box, gensym(n->c_str()));
        ASSERT_NE(a, nullptr) << *n;
        EXPECT_TRUE(a->c_flags & CLASS_FLAG_ALIAS);
        EXPECT_EQ(a->c_messlist, c->c_messlist);
    }
    EXPECT_EQ(class_getifloaded(box, gensym(loaded.c_str())), existing);
}
