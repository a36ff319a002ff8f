// The font map, the Extras menu and one-copy loading, the string lists, the
// file-usage messages and loading system libraries by name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "files/dialogs/extras_internal.h"
#include "files/dialogs/menus_internal.h"
#include "files/fileops/frameworks_internal.h"
#include "files/loading/prototypes_internal.h"
#include "loader_fixture.h"
#include "support/console.h"
#include "tyx/binbuf.h"
#include "tyx/fileusage.h"
#include "tyx/fontmap.h"
#include "tyx/hashtab.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/stringlists.h"
#include "tyx/symbols.h"

namespace {

TEST(FontMap, TheLoadMapReplacesTheSaveMapAppends)
{
    tyx_test_start();
    fontmap_init();
    char found = 9;
    EXPECT_EQ(fontmap_getmapping(gensym("Geneva"), &found), gensym("Geneva"));
    EXPECT_EQ(found, 0);
    fontmap_add(nullptr, gensym("Geneva"), gensym("Arial"));
    fontmap_add(nullptr, gensym("Geneva"), gensym("Helvetica"));
    fontmap_addgeneric(nullptr, gensym("Monaco"), gensym("Courier"));
    EXPECT_EQ(fontmap_getmapping(gensym("Geneva"), &found), gensym("Helvetica"));
    EXPECT_EQ(found, 1);
    EXPECT_EQ(fontmap_getmapping(gensym("Monaco"), &found), gensym("Courier"));

    fontmap_addsave(nullptr, gensym("Arial"), gensym("Geneva"));
    fontmap_addsavegeneric(nullptr, gensym("Arial"), gensym("Chicago"));
    EXPECT_EQ(fontmap_getsavemapping(gensym("Arial")), gensym("Geneva"));
    EXPECT_EQ(fontmap_getsavemapping(gensym("Times")), gensym("Times"));
    // The two maps are apart.
    EXPECT_EQ(fontmap_getmapping(gensym("Arial"), &found), gensym("Arial"));
    fontmap_init();
    EXPECT_EQ(fontmap_getmapping(gensym("Geneva"), &found), gensym("Geneva"));
}

TEST(StringLists, StringsByIndexFromOne)
{
    tyx_test_start();
    console_takerows();
    ASSERT_NE(rescopy(TYX_FOURCC('S', 'T', 'R', '#'), 4011), nullptr);
    EXPECT_EQ(rescopy(TYX_FOURCC('S', 'T', 'R', '#'), 4011),
              rescopy(TYX_FOURCC('S', 'T', 'R', '#'), 4011)); // copied once
    char buf[256];
    EXPECT_EQ(sysres_getstring(4011, 1, buf), 0);
    EXPECT_STREQ(buf, "Tyx");

    // A list of two: "first", "" and past the end.
    static const unsigned char block[] = {0, 2, 5, 'f', 'i', 'r', 's', 't', 0};
    sysres_addstring(block, 500);
    struct row {
        int16_t n;
        int16_t result;
        const char *text;
    } rows[] = {{0, 0, "first"}, {1, 0, "first"}, {2, 0, ""}, {3, -1, ""}};
    for (const row &r : rows) {
        std::strcpy(buf, "junk");
        EXPECT_EQ(sysres_getstring(500, r.n, buf), r.result) << r.n;
        EXPECT_STREQ(buf, r.text) << r.n;
    }
    EXPECT_EQ(sysres_getstring(501, 1, buf), -1);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(rescopy(TYX_FOURCC('S', 'T', 'R', '#'), 999), nullptr);
    EXPECT_TRUE(tyxtest::row_texts().empty());

    EXPECT_EQ(rescopy(TYX_FOURCC('T', 'E', 'X', 'T'), 5), nullptr);
    EXPECT_TRUE(
        tyxtest::posted(tyxtest::BUG, "rescopy is no longer supported (called with TEXT 5)"));
    EXPECT_EQ(resnamecopy(TYX_FOURCC('S', 'T', 'R', '#'), "names"), nullptr);
    EXPECT_TRUE(tyxtest::posted(tyxtest::BUG,
                                "resnamecopy is no longer supported (called with STR# names)"));
    residcopy();
}

std::string binbuf_string(t_binbuf *b)
{
    t_handle h = sysmem_newhandle(0);
    t_atom_long size = 0;
    EXPECT_EQ(binbuf_totext(b, h, &size), 0);
    std::string s(*h, static_cast<size_t>(size));
    sysmem_freehandle(h);
    return s;
}

TEST(FileUsage, EachCallAppendsOneMessageToTheGatherer)
{
    tyx_test_start();
    t_binbuf *b = binbuf_new();
    fileusage_makefolder(b, "media");
    EXPECT_EQ(binbuf_string(b), "#CX makefolder media;\r");
    fileusage_addfile(b, 1, "a b.wav", -3);
    fileusage_addfilename(b, 2, "c.txt");
    fileusage_addpathname(b, 0, "System:/x/y");
    fileusage_copyfolder(b, "lib", 1);
    EXPECT_EQ(binbuf_string(b), "#CX makefolder media;\r"
                                "#CX addfile 1 \"a b.wav\" -3;\r"
                                "#CX addfilename 2 c.txt;\r"
                                "#CX addpathname 0 System:/x/y;\r"
                                "#CX copyfolder lib 1;\r");
    object_free(b);
}

TEST(Frameworks, ASystemLibraryLoadsByNameAndAMissingOneFails)
{
    void *bundle = reinterpret_cast<void *>(1);
    EXPECT_EQ(LoadFrameworkBundle("NoSuchFrameworkAnywhere.framework", &bundle), -4960);
    EXPECT_EQ(bundle, nullptr);
    bundle = reinterpret_cast<void *>(1);
    EXPECT_EQ(LoadFrameworkBundle("../../tmp/evil", &bundle), -4960);
    EXPECT_EQ(bundle, nullptr);
    EXPECT_EQ(LoadFrameworkBundle("expat.framework", &bundle), 0);
    EXPECT_NE(bundle, nullptr);
    EXPECT_EQ(LoadFrameworkBundle("expat", nullptr), -4960);
}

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

TEST(OneCopy, TheClassIsKnownAmongTheBoxes)
{
    tyx_test_start();
    EXPECT_NE(class_findbyname(gensym("box"), gensym("onecopy")), nullptr);
}

} // namespace
