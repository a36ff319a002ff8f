// Finding files by name: the fast cache and the walk of the search list give
// the same answers; the earlier folder wins with the duplicate warnings; type
// lists order the choice; suffixes are completed; collectives-only searching;
// and the cache follows folders that are removed or read again.
#include "search_fixture.h"

#include <filesystem>
#include <tuple>

#include "tyx/dispatch.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

using namespace tyx::files;
namespace fs = std::filesystem;

namespace {

constexpr t_fourcc JSON = TYX_TYPE_JSON, TEXT = TYX_TYPE_TEXT, TYXB = TYX_TYPE_BINPATCHER;

const std::string kBinaryPatcher("\x02\0\0\0p\x71tyx\0", 10);

struct answer {
    int16_t result = 1;
    std::string name;
    int16_t path = 0;
    t_fourcc type = 0;
    bool operator==(const answer &o) const
    {
        return std::tie(result, name, path, type) == std::tie(o.result, o.name, o.path, o.type);
    }
};

void PrintTo(const answer &a, std::ostream *os)
{
    *os << "{" << a.result << ", \"" << a.name << "\", " << a.path << ", " << std::hex << a.type
        << std::dec << "}";
}

class Locate : public SearchTree {
protected:
    void SetUp() override
    {
        SearchTree::SetUp();
        put("A/foo.tyxpat", "{}");
        put("A/a.txt", "from A");
        put("A/x.tyxpat", "{}");
        put("A/x.txt", "x");
        put("A/Mixed.txt", "m");
        put("A/.hidden.txt", "h");
        put("A/with space.txt", "s");
        put("A/50% #1?.txt", "u");
        folder("A/sub");
        put("B/a.txt", "from B");
        put("B/b-only.txt", "b");
        put("B/y.pat", kBinaryPatcher);
        put("B/t.pat", "plain text patcher");
        a = add("A", 0);
        b = add("B", 0);
        console_takerows();
    }
    // locatefile_extended through the cache only, or through the walk only.
    answer find(const char *name, std::vector<t_fourcc> types, bool walk)
    {
        answer r;
        char buf[TYX_PATH_CHARS];
        strcpy(buf, name);
        pathcache_fast *cache = nullptr;
        if (walk) {
            cache = path_setcache(nullptr);
            path_setslowsearch(true);
        }
        r.result = locatefile_extended(buf, &r.path, &r.type, types.data(), (int16_t)types.size());
        if (walk) {
            path_setcache(cache);
            path_setslowsearch(false);
        }
        r.name = buf;
        if (r.result)
            r.path = 0, r.type = 0;
        return r;
    }
    int16_t a = 0, b = 0;
};

TEST_F(Locate, TheCacheAndTheWalkGiveTheSameAnswers)
{
    const std::vector<t_fourcc> patchers{TYXB, TEXT, JSON};
    struct {
        const char *name;
        std::vector<t_fourcc> types;
        answer expected;
    } cases[] = {
        {"foo", patchers, {0, "foo.tyxpat", a, JSON}},
        {"Foo", patchers, {0, "foo.tyxpat", a, JSON}},
        {"FOO.TYXPAT", {}, {0, "foo.tyxpat", a, JSON}},
        {"a.txt", {}, {0, "a.txt", a, TEXT}},
        {"a", {TEXT}, {0, "a.txt", a, TEXT}},
        {"x", {JSON, TEXT}, {0, "x.tyxpat", a, JSON}},
        {"x", {TEXT, JSON}, {0, "x.txt", a, TEXT}},
        {"b-only.txt", {}, {0, "b-only.txt", b, TEXT}},
        {"mixed.txt", {}, {0, "Mixed.txt", a, TEXT}},
        {"sub", {}, {0, "sub", a, TYX_TYPE_FOLDER}},
        {"y", {TYXB}, {0, "y.pat", b, TYXB}},
        {"t", {TYXB, TEXT}, {0, "t.pat", b, TEXT}},
        {"b-only.txt", {JSON}, {1, "b-only.txt", 0, 0}},
        {"nothing-here", {}, {1, "nothing-here", 0, 0}},
        {"nothing", {TEXT, JSON}, {1, "nothing", 0, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        answer cached = find(c.name, c.types, false);
        answer walked = find(c.name, c.types, true);
        EXPECT_EQ(cached, c.expected);
        EXPECT_EQ(walked, c.expected);
    }
}

TEST_F(Locate, DuplicatesWarnEachTimeAndTheEarlierFolderWins)
{
    char where[TYX_PATH_CHARS];
    path_topathname(a, "a.txt", where);
    std::vector<tyxtest::Row> warning{
        {tyxtest::POST, "Warning: you have multiple files in your search path with the name a.txt"},
        {tyxtest::POST, std::string("  using this file: ") + where}};
    for (int i = 0; i < 2; i++) {
        EXPECT_EQ(find("a.txt", {}, false), (answer{0, "a.txt", a, TEXT}));
        EXPECT_EQ(tyxtest::rows(), warning);
    }
    // A single file of the name warns of nothing.
    EXPECT_EQ(find("b-only.txt", {}, false).result, 0);
    EXPECT_TRUE(tyxtest::rows().empty());
}

TEST_F(Locate, AnswersStayRightWhenFoldersLeaveOrAreReadAgain)
{
    // The earlier folder is read again after a change: it still wins.
    void *watch = pathwatch_object();
    object_method(watch, gensym("filechanged"), (void *)"", (void *)(intptr_t)a);
    EXPECT_EQ(find("a.txt", {}, false), (answer{0, "a.txt", a, TEXT}));
    EXPECT_EQ(tyxtest::rows().size(), 2u); // still a duplicate
    // The earlier folder leaves the search list: the later file answers, as
    // the walk finds it, without a warning.
    path_removepath(a);
    EXPECT_EQ(find("a.txt", {}, false), (answer{0, "a.txt", b, TEXT}));
    EXPECT_EQ(find("a.txt", {}, true), (answer{0, "a.txt", b, TEXT}));
    EXPECT_TRUE(tyxtest::rows().empty());
    EXPECT_EQ(find("foo", {JSON}, false).result, 1);
}

TEST_F(Locate, AFileDeletedOnDiskIsNotFoundAndLeavesTheCache)
{
    pathcache_fast *cache = path_getcache();
    t_atom_long before = pathcache_fast_getsize(cache);
    fs::remove(dir / "B/b-only.txt");
    EXPECT_EQ(find("b-only.txt", {}, false).result, 1);
    EXPECT_EQ(pathcache_fast_getsize(cache), before - 1);
    // The earlier of two files is deleted: the later one is found.
    fs::remove(dir / "A/a.txt");
    EXPECT_EQ(find("a.txt", {}, false), (answer{0, "a.txt", b, TEXT}));
    EXPECT_EQ(find("a", {TEXT}, false), (answer{0, "a.txt", b, TEXT}));
}

TEST_F(Locate, CollectivesOnlySearchingFindsNothingOnTheLists)
{
    path_setcollectiveexclusive(true);
    EXPECT_EQ(find("b-only.txt", {}, false).result, 1);
    EXPECT_TRUE(tyxtest::posted(tyxtest::ERROR, "b-only.txt: no such file in collective"));
    char name[TYX_PATH_CHARS] = "y.pat";
    int16_t path = 0, isbin = 0;
    EXPECT_EQ(locatefile(name, &path, &isbin), 1);
    EXPECT_TRUE(tyxtest::posted(tyxtest::ERROR, "y.pat: can't find in collective"));
}

TEST_F(Locate, PathNames)
{
    // An existing file by its full name.
    std::string full = dir / "B/b-only.txt";
    EXPECT_EQ(find(full.c_str(), {}, false), (answer{0, "b-only.txt", b, TEXT}));
    EXPECT_EQ(find(full.c_str(), {JSON}, false).result, 1);
    // A full name that names nothing is searched for by its last part in the
    // open collectives only, and the name comes back unchanged.
    std::string missing = dir / "nowhere/b-only.txt";
    EXPECT_EQ(find(missing.c_str(), {}, false), (answer{1, missing, 0, 0}));
    EXPECT_EQ(find(missing.c_str(), {}, true), (answer{1, missing, 0, 0}));
    // A folder by its name gives an empty name.
    std::string sub = dir / "A/sub";
    EXPECT_EQ(find(sub.c_str(), {}, false), (answer{0, "", folder("A/sub"), TYX_TYPE_FOLDER}));
}

TEST_F(Locate, TheOtherLookups)
{
    char name[TYX_PATH_CHARS] = "y.pat";
    int16_t path = 0, isbin = 0;
    ASSERT_EQ(locatefile(name, &path, &isbin), 0);
    EXPECT_EQ(path, b);
    EXPECT_EQ(isbin, 1);
    strcpy(name, "t.pat");
    ASSERT_EQ(locatefile(name, &path, &isbin), 0);
    EXPECT_EQ(isbin, 0);
    strcpy(name, "foo.tyxpat");
    EXPECT_EQ(locatefile(name, &path, &isbin), 1); // JSON is no type of this old call

    t_fourcc type = 0;
    strcpy(name, "x.txt");
    EXPECT_EQ(locatefilelist(name, &path, &type, nullptr, 0), 0);
    EXPECT_EQ(path, a);
    strcpy(name, "x.txt");
    EXPECT_EQ(locatefiletype(name, &path, JSON, 0), 1);
    EXPECT_EQ(locatefiletype(name, &path, TEXT, 0), 0);
    EXPECT_EQ(locatefiletype(name, &path, 0, TYX_FOURCC('t', 'y', 'x', '2')), 0);

    t_pathlink *only_b = pathlink_new(b, b, 0, 0);
    strcpy(name, "a.txt");
    EXPECT_EQ(locatefile_pathlist(only_b, name, &path, &type, nullptr, 0), 0);
    EXPECT_EQ(path, b);
    pathlink_free(only_b);

    char buf[TYX_PATH_CHARS];
    strcpy(name, "b-only.txt");
    ASSERT_EQ(locateanyfile(name, buf, &path), 0);
    EXPECT_STREQ(buf, "b-only.txt");
    EXPECT_EQ(path, b);

    ASSERT_EQ(path_tourl("with space.txt", buf), 0);
    std::string url = "file://" + dir / "A/with%20space.txt";
    EXPECT_EQ(buf, url);
    // A name holding what a URL reads as an escape, a fragment or a query keeps
    // naming its file.
    ASSERT_EQ(path_tourl("50% #1?.txt", buf), 0);
    EXPECT_EQ(buf, "file://" + dir / "A/50%25%20%231%3F.txt");
    EXPECT_EQ(path_tourl("nothing-here", buf), -1);

    // Suffix completion in one folder, and path_apply.
    strcpy(name, "x");
    std::vector<t_fourcc> types{JSON};
    ASSERT_EQ(path_extendedsearch(name, a, &type, types.data(), 1), 0);
    EXPECT_STREQ(name, "x.tyxpat");
    static std::string applied;
    path_apply([](const char *n, int16_t) { applied = n; }, "x", a, types.data(), 1);
    EXPECT_EQ(applied, "x.tyxpat");
    path_apply([](const char *n, int16_t) { applied = n; }, "zzz", a, types.data(), 1);
    EXPECT_EQ(applied, "zzz");
}

// The cache on its own, outside the search list.
class Cache : public SearchTree {};

TEST_F(Cache, FoldersGoInAsFoldersAndHiddenNamesStayOut)
{
    put("c/one.txt");
    put("c/.hidden");
    put("c/Two.TXT");
    folder("c/sub");
    int16_t c = folder("c");
    pathcache_fast *cache = pathcache_fast_new();
    ASSERT_NE(cache, nullptr);
    ASSERT_EQ(pathcache_fast_addfolder(cache, c), 0);
    EXPECT_EQ(pathcache_fast_getsize(cache), 3);
    char name[TYX_PATH_CHARS] = "SUB";
    int16_t path = 0;
    t_fourcc type = 0;
    ASSERT_EQ(pathcache_fast_locatefile(cache, name, &path, &type, nullptr, 0), 0);
    EXPECT_STREQ(name, "sub");
    EXPECT_EQ(str(type), "fold");
    strcpy(name, ".hidden");
    EXPECT_NE(pathcache_fast_locatefile(cache, name, &path, &type, nullptr, 0), 0);
    strcpy(name, "two");
    std::vector<t_fourcc> types{TEXT};
    ASSERT_EQ(pathcache_fast_locatefile(cache, name, &path, &type, types.data(), 1), 0);
    EXPECT_STREQ(name, "Two.TXT");
    EXPECT_EQ(pathcache_fast_addfile(cache, ".dot", c, TEXT), 0);
    EXPECT_EQ(pathcache_fast_getsize(cache), 3);

    pathcache_fast_removefolder(cache, c);
    EXPECT_EQ(pathcache_fast_getsize(cache), 0);
    pathcache_fast_addfolder(cache, c);
    pathcache_fast_clear(cache);
    EXPECT_EQ(pathcache_fast_getsize(cache), 0);
    // A path id no folder has: the tests before this one in the same
    // process may have given out any number of ids.
    int16_t unknown = folder("c/sub");
    char pathname[TYX_PATH_CHARS];
    while (path_topathname(++unknown, "", pathname) == 0)
        ;
    EXPECT_EQ(pathcache_fast_addfolder(cache, unknown), -1);
    object_free(cache);
}

TEST_F(Cache, RebuildingReportsTheOldCache)
{
    pathcache_fast *old = path_getcache();
    ASSERT_NE(old, nullptr);
    t_atom_long size = pathcache_fast_getsize(old);
    testing::internal::CaptureStdout();
    path_buildcache();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "error: s_pathcache_fast is already allocated!\n");
    ASSERT_NE(path_getcache(), nullptr);
    EXPECT_EQ(pathcache_fast_getsize(path_getcache()), size);
}

TEST(CacheUtilities, TextAndDates)
{
    tyx_test_start();
    char fcc[5];
    pathcache_getFCC_from_long(fcc, TYX_TYPE_JSON);
    EXPECT_STREQ(fcc, "JSON");
    EXPECT_EQ(pathcache_getlong_from_FCC("TEXT"), TYX_TYPE_TEXT);
    EXPECT_EQ(pathcache_getlong_from_FCC("ab"), TYX_FOURCC('a', 'b', 0, 0));

    uint32_t seconds = 0;
    ASSERT_EQ(pathcache_stringtodate("2001-09-09 01:46:40", &seconds), 0);
    EXPECT_EQ(seconds, 3082844800u);
    char text[32];
    pathcache_datetostring(seconds, text);
    EXPECT_STREQ(text, "2001-09-09 01:46:40");
    EXPECT_EQ(pathcache_stringtodate("not a date", &seconds), -1);

    EXPECT_STREQ(pathcache_getsuffix("foo.txt", "foo"), ".txt");
    EXPECT_EQ(pathcache_getsuffix("foo", "bar"), nullptr);
    char ws[] = " \t\n say \"hi\" \n\t";
    EXPECT_STREQ(pathcache_stripwhitespace(ws), "say 'hi'");
    char esc[32];
    pathcache_escape(esc, "50% of %d");
    EXPECT_STREQ(esc, "50#% of #%d");
}

} // namespace
