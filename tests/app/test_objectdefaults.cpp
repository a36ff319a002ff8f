// The object defaults across the layers that meet only in the whole system:
// a changed default reaches the objects of object boxes in a patcher that
// still hold the old one.
#include "shell/defaults_fixture.h"

using namespace defaults_test;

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
