// The Extras and templates menus over a folder of patchers on the search
// list: an item opens its patcher (of object boxes, which this program has).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "files/dialogs/extras_internal.h"
#include "files/dialogs/menus_internal.h"
#include "files/loading/prototypes_internal.h"
#include "files/loader_fixture.h"
#include "support/console.h"
#include "tyx/hashtab.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

namespace {

// The shell's menus as far as the Extras menu uses them: each entry of the
// folder is an item; the table records the item's file.
struct menu_item {
    std::string name;
    int16_t path;
};
std::vector<menu_item *> g_items;
std::vector<std::string> g_calls;

void fake_enumerate(void *, void *, int16_t path, t_atom_long flags, method, t_atom_long typelist,
                    hashtab *table)
{
    g_calls.push_back("enumerate " + std::to_string(flags) + " " + std::to_string(typelist));
    void *state = path_openfolder(path);
    char name[TYX_FILENAME_CHARS];
    t_fourcc type = 0;
    while (state && path_foldernextfile(state, &type, name, 0)) {
        auto *item = new menu_item{name, path};
        g_items.push_back(item);
        hashtab_storeflags(table, reinterpret_cast<symbol *>(item), item, 1); // a reference
    }
    path_closefolder(state);
}

int16_t fake_getfile(hashtab *table, void *item, t_fourcc *type, char *name, int16_t *path)
{
    void *found = nullptr;
    if (hashtab_lookup(table, static_cast<symbol *>(item), &found) || !found)
        return -1;
    auto *i = static_cast<menu_item *>(found);
    *type = 0;
    std::strcpy(name, i->name.c_str());
    *path = i->path;
    return 0;
}

void fake_watchpath(void *, int16_t path) { g_calls.push_back("watch " + std::to_string(path)); }

const tyx::files::menu_services k_menus = {fake_enumerate, fake_getfile, nullptr, nullptr,
                                           fake_watchpath};

class Extras : public loader_test::LoaderTest {
protected:
    void SetUp() override
    {
        LoaderTest::SetUp();
        previous = tyx::files::menus_setservices(&k_menus);
        tyx::files::extras_forget();
        g_calls.clear();
    }
    void TearDown() override
    {
        tyx::files::menus_setservices(previous);
        tyx::files::extras_forget();
        for (menu_item *i : g_items)
            delete i;
        g_items.clear();
        LoaderTest::TearDown();
    }
    const tyx::files::menu_services *previous = nullptr;
};

TEST_F(Extras, WithoutAnExtrasFolderTheMenuStaysEmpty)
{
    extras_enumerate(nullptr, nullptr);
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(Extras, AnItemOpensItsPatcher)
{
    put("root/extras/tool.tyxpat", loader_test::patcher_json({"loadprobe tool"}));
    add("root");
    extras_enumerate(nullptr, nullptr);
    ASSERT_EQ(g_calls, (std::vector<std::string>{"enumerate 3 1"}));
    ASSERT_EQ(g_items.size(), 1u);
    console_takerows();
    extras_fromcmd(g_items[0]);
    auto texts = tyxtest::row_texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "loadprobe new tool"), texts.end());
    ASSERT_EQ(loader_test::probe_patchers().size(), 1u);
    object_free(loader_test::probe_patchers()[0]);
    // A second filling makes a new table: the old items are unknown to it.
    extras_enumerate(nullptr, nullptr);
    EXPECT_EQ(g_items.size(), 2u);
    console_takerows();
    extras_fromcmd(g_items[0]);
    EXPECT_TRUE(tyxtest::row_texts().empty());
}

TEST_F(Extras, TheTemplatesMenuListsTheFolderAndWatchesItOnce)
{
    put("troot/templates/t1.tyxpat", loader_test::patcher_json({}));
    add("troot");
    int16_t templates = 0;
    ASSERT_EQ(path_sysnameinpath("templates", &templates), 0);
    templates_enumerate(nullptr, nullptr);
    templates_enumerate(nullptr, nullptr);
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"enumerate 3 1", "watch " + std::to_string(templates),
                                        "enumerate 3 1"}));
    EXPECT_NE(tyx::files::templates_table(), nullptr);
    EXPECT_EQ(templates_load(nullptr), 0);
}

} // namespace
