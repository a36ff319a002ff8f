// The start-up chain's part in the object palette: the view's palette hook,
// the palette's preference defined in the model's order of classes, and the
// documentation's class reference for the palette's hints.
#include <gtest/gtest.h>

#include "kernel/objects/obex_internal.h"
#include "shell/palettes/objectpalette_internal.h"
#include "support/start.h"
#include "tyx/atoms.h"
#include "tyx/dictionary.h"
#include "tyx/hashtab.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/preferences.h"
#include "tyx/symbols.h"
#include "view/patcherview/patcherview_insert.h"

TEST(ObjectPaletteStartup, TheChainRegistersThePaletteItsPreferenceAndItsReference)
{
    tyx_test_start();
    EXPECT_EQ(tyx::view::get_palette_hooks().objectpalette_startup, tyx::shell::objectpalette_open);
    EXPECT_NE(tyx::view::get_palette_hooks().navigatepalette_startup, nullptr)
        << "the navigator's entry is kept";

    t_atom_long n = 0;
    atom *av = nullptr;
    preferences_getatoms("objectpalette_bgcolor", &n, &av);
    ASSERT_EQ(n, 4) << "the preference is defined";
    EXPECT_NEAR(atom_getfloat(av + 3), 0.6, 1e-6) << "the default colour";
    sysmem_freeptr(av);

    hashtab *known = object_refpage_classinfo();
    ASSERT_NE(known, nullptr);
    symbol *name = gensym("objectpalette_probe");
    dictionary *d = dictionary_new();
    ASSERT_EQ(hashtab_store(known, name, d), 0);
    EXPECT_EQ(tyx::shell::palette_classinfo(name), d);
    hashtab_chuckkey(known, name);
    object_free(d);
}
