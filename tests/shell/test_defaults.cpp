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
#include "patcher/editing/controller_internal.h"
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

#include "shell/defaults_fixture.h"

using namespace defaults_test;

namespace {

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
    tyx_test_shutdown();
    EXPECT_FALSE(prefs.exists(DEFAULTS_FILENAME)) << "nothing changed, nothing written";
    tyx_test_start();
    deftest_class();
    defaults_restoresaved();
    object_attr_setlong(defs(), gensym("deftest_level"), 8);
    tyx_test_shutdown();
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
    tyx_test_shutdown();
    EXPECT_EQ(prefs.read(DEFAULTS_FILENAME).find("deftest_level"), std::string::npos);
    tyx_test_start();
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

// A box whose "level" has an application-wide default of 5.
struct defbox {
    t_jbox b;
    t_atom_long level;
};

void *defbox_new(symbol *s, t_atom_long argc, atom *argv)
{
    auto *x = static_cast<defbox *>(object_alloc(class_findbyname(gensym("box"), s)));
    if (!x)
        return nullptr;
    x->level = 5;
    if (jbox_new(&x->b, 0, argc, argv) != 0) {
        object_free(x);
        return nullptr;
    }
    jbox_ready(&x->b);
    return x;
}

void defbox_free(defbox *x) { jbox_free(&x->b); }

void defbox_class()
{
    static tyxtest::PerStart<bool> made;
    made.get([] {
        mclass *c = class_new("defbox", TYX_METHOD(defbox_new), TYX_METHOD(defbox_free),
                              sizeof(defbox), nullptr, A_GIMME, 0);
        c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
        jbox_initclass(c, 0);
        class_addattr(c, attr_offset_new("level", gensym("long"), 0, nullptr, nullptr,
                                         offsetof(defbox, level)));
        class_attr_addattr_parse(c, "level", "defaultname", gensym("long"), 0, "5");
        class_register(gensym("box"), c);
        class_buildprototype(c);
        return true;
    });
}

// "setdefaults" puts the boxes' values that differ from their defaults
// back, as one step that undo takes back whole; a box at its defaults and
// an atom that is no box of the patcher change nothing.
TEST_F(ObjectDefaults, SetDefaultsPutsTheBoxesBackAtTheirDefaultsInOneUndoableStep)
{
    defbox_class();
    auto *p =
        static_cast<object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
    ASSERT_NE(p, nullptr);
    auto *a =
        static_cast<object *>(newobject_sprintf(p, "@tyxclass defbox @patching_rect 0 0 20 20"));
    auto *b =
        static_cast<object *>(newobject_sprintf(p, "@tyxclass defbox @patching_rect 0 40 20 20"));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    object_attr_setlong(a, gensym("level"), 9);
    auto *c = static_cast<t_jpatchercontroller *>(object_attr_getobj(p, gensym("controller")));
    ASSERT_NE(c, nullptr);
    atom boxes[3];
    atom_setobj(boxes, a);
    atom_setobj(boxes + 1, b);
    atom_setobj(boxes + 2, p); // no box of the patcher
    EXPECT_EQ(jpatchercontroller_setdefaults(c, 3, boxes), 0);
    EXPECT_EQ(object_attr_getlong(a, gensym("level")), 5);
    EXPECT_EQ(object_attr_getlong(b, gensym("level")), 5);
    ASSERT_EQ(jpatchercontroller_undo(c), 0);
    EXPECT_EQ(object_attr_getlong(a, gensym("level")), 9);
    EXPECT_EQ(object_attr_getlong(b, gensym("level")), 5);
    object_free(p);
}

} // namespace
