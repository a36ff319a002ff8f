// The debug-value registry: values published by format, replaced by the
// next publication, read back; the dictionaries' count published on it.
#include <gtest/gtest.h>

#include "boxes/debugvalues_internal.h"
#include "support/start.h"
#include "tyx/dictionary.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

namespace {

TEST(DebugValues, EachLetterOfTheFormatTakesOneValueAndAnUnknownOneEndsThem)
{
    tyx_test_start();
    symbol *name = gensym("debugvalues_test");
    EXPECT_FALSE(tyx::boxes::debugvalue_get(name, nullptr));
    // A name that was not published gives back the caller's default, here -7.
    EXPECT_EQ(tyx::boxes::debugvalue_getlong(name, -7), -7);
    // The "x" stops the reading, so the 9 and the last "l" are dropped and three values remain.
    // The casts matter: variable arguments are not converted to the type the format expects.
    tyxdebug_setformat(name, "lfsxl", static_cast<t_atom_long>(42), 2.5, gensym("two"),
                       static_cast<t_atom_long>(9));
    std::vector<atom> v;
    ASSERT_TRUE(tyx::boxes::debugvalue_get(name, &v));
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(atom_getlong(&v[0]), 42);
    EXPECT_DOUBLE_EQ(atom_getfloat(&v[1]), 2.5);
    EXPECT_EQ(atom_getsym(&v[2]), gensym("two"));
    tyxdebug_setformat(name, "l", static_cast<t_atom_long>(1));
    EXPECT_EQ(tyx::boxes::debugvalue_getlong(name, 0), 1);
    // A null name or a null format publishes nothing; the 1 from before stays readable.
    tyxdebug_setformat(nullptr, "l", static_cast<t_atom_long>(1)); // nothing
    tyxdebug_setformat(name, nullptr);
    EXPECT_EQ(tyx::boxes::debugvalue_getlong(name, 0), 1);
}

TEST(DebugValues, TheDictionariesPublishTheirCount)
{
    tyx_test_start();
    symbol *name = gensym("dictionary_instances");
    // The test compares with the count found at the start, since other dictionaries may exist in
    // the process. The default of -1 would show that no count was published.
    t_atom_long before = tyx::boxes::debugvalue_getlong(name, -1);
    ASSERT_GE(before, 0);
    dictionary *d = dictionary_new();
    EXPECT_EQ(tyx::boxes::debugvalue_getlong(name, -1), before + 1);
    object_free(d);
    EXPECT_EQ(tyx::boxes::debugvalue_getlong(name, -1), before);
}

} // namespace
