// The kernel with what the file layer registers into it: a plug-in's suffix
// cut from a class name by the file kinds ("fileformat_init"), and the
// loader's stack of the files being loaded, which classes a plug-in installs
// take their file's name and folder from.
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/classes_fixture.h"
#include "kernel/objects/classes_hooks.h"
#include "kernel/objects/classes_internal.h"
#include "kernel/objects/hooks.h"
#include "kernel/objects/install_internal.h"
#include "kernel/objects/nametab_internal.h"
#include "support/fixture.h"
#include "tyx/atoms.h"

using namespace classes_test;

namespace {

using ClassesTest = tyxtest::KernelTest;
using InstallTest = tyxtest::KernelTest;
using NametabTest = tyxtest::KernelTest;

struct thing {
    object ob;
};

// A class of the older install interface.
struct oldthing {
    object ob;
    t_atom_long n;
};

messlist *g_thing_class = nullptr;

void *thing_new(t_atom_long n)
{
    auto *x = static_cast<oldthing *>(newobject(g_thing_class));
    if (x)
        x->n = n;
    return x;
}

int16_t strip_dot_x(char *name)
{
    char *dot = std::strrchr(name, '.');
    if (!dot || std::strcmp(dot, ".x") != 0)
        return 0;
    *dot = '\0';
    return 1;
}

} // namespace

TEST_F(ClassesTest, APluginFileNameFindsItsClass)
{
    std::string name = unique_name("MixedCase");
    mclass *c = class_new(name.c_str(), nullptr, nullptr, sizeof(thing), nullptr, 0);
    ASSERT_EQ(class_register(gensym("box"), c), 0);
    std::string lower = name;
    for (char &ch : lower)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    symbol *box = gensym("box");
    EXPECT_EQ(class_getifloaded(box, gensym((name + ".tyo").c_str())), c);
    EXPECT_EQ(class_getifloaded_casefree(box, gensym((lower + ".tyo").c_str())), c);
}

// The plug-in suffix is cut by whatever the file-type registry registered:
// without it a file name finds no class.
TEST_F(ClassesTest, PluginSuffixIsCutByTheRegisteredRegistry)
{
    std::string name = unique_name("suffixed");
    mclass *c = class_new(name.c_str(), nullptr, nullptr, sizeof(thing), nullptr, 0);
    ASSERT_EQ(class_register(gensym("box"), c), 0);
    symbol *box = gensym("box");
    auto previous = tyx::hooks::set_strip_plugin_suffix(nullptr);
    ASSERT_NE(previous, nullptr); // the file layer's, registered at fileformat_init
    EXPECT_EQ(class_getifloaded(box, gensym((name + ".tyo").c_str())), nullptr);
    tyx::hooks::set_strip_plugin_suffix(strip_dot_x);
    EXPECT_EQ(class_getifloaded(box, gensym((name + ".x").c_str())), c);
    EXPECT_EQ(class_getifloaded(box, gensym((name + ".tyo").c_str())), nullptr);
    EXPECT_EQ(tyx::hooks::set_strip_plugin_suffix(previous), strip_dot_x);
    EXPECT_EQ(class_getifloaded(box, gensym((name + ".tyo").c_str())), c);
}

// A class loaded from a plug-in file: its path id, its file's name (without
// suffix) as an alias, the loading file seen by classes the plug-in registers
// itself, and the name it was asked for.
TEST_F(InstallTest, APluginsClassIsAlsoRegisteredUnderItsFilesName)
{
    std::string cls = unique_name("install_real"), file = unique_name("install_file");
    std::string asked = unique_name("install_asked");
    std::string newstyle = unique_name("install_newstyle");
    static messlist *holder;
    holder = nullptr;
    messlist record{};
    c_setup(&record, gensym(cls.c_str()), -7, gensym((file + ".tyo").c_str()));
    symbol *loading = nullptr;
    int16_t path = 0;
    EXPECT_TRUE(tyx::hooks::loading_file(&loading, &path)) << "the loader registered the stack";
    EXPECT_EQ(loading, gensym((file + ".tyo").c_str()));
    EXPECT_EQ(path, -7);
    setup(&holder, TYX_METHOD(thing_new), nullptr, sizeof(oldthing), nullptr, 0);
    // A class of the new interface that the plug-in registers meanwhile.
    mclass *other = class_new(newstyle.c_str(), nullptr, nullptr, sizeof(object), nullptr, 0);
    ASSERT_EQ(class_register(gensym("box"), other), 0);
    EXPECT_EQ(other->c_filename, gensym(file.c_str()));
    EXPECT_EQ(class_getpath(other), -7);
    check_alias(gensym((asked + ".tyo").c_str()), gensym(cls.c_str()));
    mclass *c = c_install(nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(class_getpath(c), -7);
    EXPECT_TRUE(c->c_flags & CLASS_FLAG_BOX);
    EXPECT_EQ(c->c_filename, gensym(file.c_str()));
    symbol *box = gensym("box");
    for (const std::string &n : {file, asked}) {
        mclass *a = class_getifloaded(box, gensym(n.c_str()));
        ASSERT_NE(a, nullptr) << n;
        EXPECT_TRUE(a->c_flags & CLASS_FLAG_ALIAS) << n;
        EXPECT_EQ(a->c_newmess, c->c_newmess) << n;
    }
    EXPECT_FALSE(tyx::hooks::loading_file(&loading, &path));
}

TEST_F(InstallTest, CheckAliasAddsOnlyANameThatDiffersWithoutItsSuffix)
{
    struct {
        const char *asked;
        bool alias;
    } cases[] = {{"ca_same", false},
                 {"ca_same.tyo", false},
                 {nullptr, false},
                 {"ca_other", true},
                 {"ca_other2.tyo", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.asked ? c.asked : "(null)");
        std::string cls = unique_name("ca_same");
        static messlist *holder;
        holder = nullptr;
        messlist record{};
        c_setup(&record, gensym(cls.c_str()), 0, nullptr);
        setup(&holder, TYX_METHOD(thing_new), nullptr, sizeof(oldthing), nullptr, 0);
        // The class's own name stands for "ca_same".
        std::string asked = c.asked ? c.asked : "";
        if (asked.rfind("ca_same", 0) == 0)
            asked = cls + asked.substr(7);
        check_alias(c.asked ? gensym(asked.c_str()) : nullptr, gensym(cls.c_str()));
        t_atom_long before = 0;
        symbol **names = nullptr;
        class_namespace_getclassnames(gensym("box"), &before, &names);
        sysmem_freeptr(names);
        ASSERT_NE(c_install(nullptr), nullptr);
        t_atom_long after = 0;
        class_namespace_getclassnames(gensym("box"), &after, &names);
        sysmem_freeptr(names);
        EXPECT_EQ(after - before, c.alias ? 2 : 1);
    }
}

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
