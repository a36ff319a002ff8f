// The start-up chain hands the documentation's class reference to the
// patcher view, whose box hints show it: what the documentation knows of a
// class by name reaches the view, and a class it does not know gives none.
#include <gtest/gtest.h>

#include "kernel/objects/obex_internal.h"
#include "support/start.h"
#include "tyx/dictionary.h"
#include "tyx/hashtab.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"
#include "view/clue_internal.h"

TEST(ClassReference, TheViewAsksTheDocumentationForAClassReference)
{
    tyx_test_start();
    hashtab *known = object_refpage_classinfo();
    ASSERT_NE(known, nullptr);
    symbol *name = gensym("classreference_probe");
    dictionary *d = dictionary_new();
    ASSERT_EQ(hashtab_store(known, name, d), 0);
    EXPECT_EQ(tyx::view::clue_class_reference(name), d);
    EXPECT_EQ(tyx::view::clue_class_reference(gensym("classreference_unknown")), nullptr);
    EXPECT_EQ(tyx::view::clue_class_reference(nullptr), nullptr);
    hashtab_chuckkey(known, name);
    object_free(d);
}
