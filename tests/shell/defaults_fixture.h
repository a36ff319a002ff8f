// The object defaults' tests: a box class "deftest" with one attribute that
// has an application-wide default, and the fixture that starts the system
// with the saved defaults read from a preferences folder of its own.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>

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

namespace defaults_test {

// A box class with one attribute that has an application-wide default.
struct deftest {
    // The header comes first because the allocated object is cast straight to this struct.
    object d_ob;
    void *d_obex;
    t_atom_long d_level;
    double d_color[4];
};

// The class is looked up by name among the boxes, so an instance can be made only after
// deftest_class has registered it. The level starts at 5, the same number as its declared default,
// while d_color is not set here.
inline void *deftest_new(symbol *, t_atom_long, atom *)
{
    auto *x =
        static_cast<deftest *>(object_alloc(class_findbyname(gensym("box"), gensym("deftest"))));
    if (!x)
        return nullptr;
    x->d_level = 5;
    return x;
}

inline mclass *deftest_class()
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
        // One number for each of the four components of the array.
        class_attr_addattr_parse(c, "color", "defaultname", gensym("float64"), 0, "0.1 0.2 0.3 1.");
        // Registration comes before the prototype is built, since deftest_new finds its class by
        // this name.
        class_register(gensym("box"), c);
        class_buildprototype(c);
        return c;
    });
}

class ObjectDefaults : public ::testing::Test {
protected:
    // As a member it is constructed before SetUp and destroyed after TearDown, so the folder
    // outlasts both the start and the shutdown of the system.
    tyxtest::PrefsFolder prefs;

    void SetUp() override
    {
        tyx_test_start();
        // The class needs a started system, and it is made before the saved defaults are restored,
        // so they are read with "deftest" already known. Taking the console rows last throws away
        // what the start printed, leaving a test only its own.
        deftest_class();
        defaults_restoresaved();
        console_takerows();
    }
    void TearDown() override { tyx_test_shutdown(); }

    static void *defs() { return defaults_getinstance(); }

    // Reads through the attribute, as other code would, and not from d_level directly.
    static t_atom_long level(void *x) { return object_attr_getlong(x, gensym("level")); }
};

} // namespace defaults_test
