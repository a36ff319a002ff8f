// The object defaults: entries registered from class prototypes, the saved
// file holding only changed values, "defaultvaluechanged" reaching only the
// boxes still at the old default, and the queries of the lower layers.
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>

#include "files/paths/path_internal.h"
#include "kernel/dictionaries/dictionary_internal.h"
#include "patcher/jpatcher_internal.h"
#include "shell/defaults/defaults_internal.h"
#include "support/console.h"
#include "support/perstart.h"
#include "support/prefsfolder.h"
#include "support/start.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dictionary.h"
#include "tyx/jbox.h"
#include "tyx/jpatcher.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

namespace {

// A box class with one attribute that has an application-wide default.
struct deftest {
    object d_ob;
    void *d_obex;
    t_atom_long d_level;
    double d_color[4];
};

void *deftest_new(symbol *, t_atom_long, atom *)
{
    auto *x =
        static_cast<deftest *>(object_alloc(class_findbyname(gensym("box"), gensym("deftest"))));
    if (!x)
        return nullptr;
    x->d_level = 5;
    return x;
}

mclass *deftest_class()
{
    static tyxtest::PerStart<mclass *> made;
    return made.get([] {
        mclass *c = class_new("deftest", TYX_METHOD(deftest_new), nullptr, sizeof(deftest), nullptr,
                              A_GIMME, 0);
        class_obexoffset_set(c, offsetof(deftest, d_obex));
        class_addattr(c, attr_offset_new("level", gensym("long"), 0, nullptr, nullptr,
                                         offsetof(deftest, d_level)));
        class_attr_addattr_parse(c, "level", "label", gensym("symbol"), 0, "Level");
        class_attr_addattr_parse(c, "level", "defaultname", gensym("long"), 0, "5");
        class_addattr(c, attr_offset_array_new("color", gensym("float64"), 4, 0, nullptr, nullptr,
                                               0, offsetof(deftest, d_color)));
        class_attr_addattr_parse(c, "color", "defaultname", gensym("float64"), 0, "0.1 0.2 0.3 1.");
        class_register(gensym("box"), c);
        class_buildprototype(c);
        return c;
    });
}

class ObjectDefaults : public ::testing::Test {
protected:
    tyxtest::PrefsFolder prefs;

    void SetUp() override
    {
        tyx_test_start();
        deftest_class();
        defaults_restoresaved();
        console_takerows();
    }
    void TearDown() override { tyx_shutdown(); }

    static void *defs() { return defaults_getinstance(); }

    static t_atom_long level(void *x) { return object_attr_getlong(x, gensym("level")); }
};

TEST_F(ObjectDefaults, AClassAttributeWithADefaultNameBecomesAnEntry)
{
    atom a;
    ASSERT_EQ(defaults_getatom(gensym("deftest"), gensym("level"), &a), 0);
    EXPECT_EQ(atom_getlong(&a), 5);
    EXPECT_EQ(defaults_getatom(gensym("deftest"), gensym("absent"), &a), -1);
    EXPECT_EQ(gensym("defs")->s_thing, defs());
    t_atom_long count = 0;
    atom *atoms = nullptr;
    ASSERT_EQ(object_attr_attr_getvalueof(defs(), gensym("deftest_level"), gensym("label"), &count,
                                          &atoms),
              0);
    EXPECT_STREQ(atom_getsym(atoms)->s_name, "Level (deftest)");
    sysmem_freeptr(atoms);
    // New boxes' dictionaries are completed from the entries.
    atom value;
    EXPECT_EQ(defaults_getatom(gensym("newex"), gensym("level"), &value), -1);
}

TEST_F(ObjectDefaults, OnlyChangedValuesAreSavedAndOnlyAfterAChange)
{
    tyx_shutdown();
    EXPECT_FALSE(prefs.exists(DEFAULTS_FILENAME)) << "nothing changed, nothing written";
    tyx_test_start();
    deftest_class();
    defaults_restoresaved();
    object_attr_setlong(defs(), gensym("deftest_level"), 8);
    tyx_shutdown();
    std::string file = prefs.read(DEFAULTS_FILENAME);
    EXPECT_NE(file.find("\"deftest_level\""), std::string::npos) << file;
    EXPECT_EQ(file.find("deftest_color"), std::string::npos) << file;

    // The next run takes the changed value, also for a class that registers
    // after the file was read.
    tyx_test_start();
    defaults_restoresaved();
    deftest_class();
    atom a;
    ASSERT_EQ(defaults_getatom(gensym("deftest"), gensym("level"), &a), 0);
    EXPECT_EQ(atom_getlong(&a), 8);
    // Back at the factory value, nothing is written for it.
    object_method(defs(), gensym("defaultdefaults"));
    ASSERT_EQ(defaults_getatom(gensym("deftest"), gensym("level"), &a), 0);
    EXPECT_EQ(atom_getlong(&a), 5);
    tyx_shutdown();
    EXPECT_EQ(prefs.read(DEFAULTS_FILENAME).find("deftest_level"), std::string::npos);
    tyx_test_start();
}

TEST_F(ObjectDefaults, ANewDefaultReachesOnlyTheBoxesStillAtTheOldOne)
{
    dictionary *d = dictionary_new();
    atom pa;
    atom_setobj(&pa, d);
    auto *p =
        static_cast<t_jpatcher *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 1, &pa));
    object_free(d);
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 3; i++)
        newobject_sprintf(p, "@tyxclass newobj @text deftest @patching_rect 0 0 60 20");
    ASSERT_EQ(jpatcher_getcount(p), 3);
    void *o[3];
    for (int i = 0; i < 3; i++)
        o[i] = jpatcher_getnthobject(p, i)->b_object;
    object_attr_setlong(o[2], gensym("level"), 3);

    object_attr_setlong(defs(), gensym("deftest_level"), 8);
    EXPECT_EQ(level(o[0]), 8);
    EXPECT_EQ(level(o[1]), 8);
    EXPECT_EQ(level(o[2]), 3);
    EXPECT_EQ(defaults_comparevalue(o[0], gensym("level")), 1);
    EXPECT_EQ(defaults_comparevalue(o[2], gensym("level")), 0);
    object_free(p);
}

TEST_F(ObjectDefaults, AColourComparesAtSinglePrecision)
{
    deftest *x = static_cast<deftest *>(deftest_new(gensym("deftest"), 0, nullptr));
    t_jrgba stored = {static_cast<float>(0.1), static_cast<float>(0.2), static_cast<float>(0.3), 1};
    t_jrgba computed = {0.1, 0.2, 0.3, 1};
    EXPECT_EQ(defaults_comparecolor(x, gensym("color"), &stored), 1);
    EXPECT_EQ(defaults_comparecolor(x, gensym("color"), &computed), 0);
    object_free(x);
}

// Definition files add entries; an element without "class" or "attr", or
// one that is no object, adds nothing; a file that is no JSON is passed over.
TEST_F(ObjectDefaults, DefinitionFilesAddEntries)
{
    std::filesystem::path dir = prefs.home / "default-definitions";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "mine.tyxdefines")
        << "{ \"definitions\": [ { \"default\": [0.5, 0.5, 0.5, 1.0], \"class\": \"newobj\", "
           "\"attr\": \"bgcolor\", \"label\": \"Background\" }, { \"default\": 3, \"class\": "
           "\"deftest\" }, 7, { \"class\": \"deftest\", \"attr\": \"width\" } ] }";
    std::ofstream(dir / "broken.tyxdefines") << "{ \"definitions\": [ ";
    defaults_readdefinitions(tyx::files::path_registerposix(dir));
    atom a;
    // Found as "newex" too, as new boxes' dictionaries ask.
    ASSERT_EQ(defaults_getatom(gensym("newex"), gensym("bgcolor"), &a), 0);
    EXPECT_FLOAT_EQ(atom_getfloat(&a), 0.5);
    ASSERT_EQ(defaults_getatom(gensym("deftest"), gensym("width"), &a), 0);
    EXPECT_EQ(atom_getlong(&a), 0); // no "default": 0
    EXPECT_EQ(object_attr_get(defs(), gensym("deftest_")), nullptr);
    EXPECT_TRUE(tyxtest::rows_of_kind(tyxtest::ERROR).empty());
}

} // namespace
