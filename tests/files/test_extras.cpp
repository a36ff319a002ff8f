// The font map and one-copy loading, the string lists, the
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
#include "support/console.h"
#include "support/start.h"
#include "tyx/classes.h"
#include "tyx/fileformat.h"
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

TEST(OneCopy, TheClassIsKnownAmongTheBoxes)
{
    tyx_test_start();
    EXPECT_NE(class_findbyname(gensym("box"), gensym("onecopy")), nullptr);
}

} // namespace
