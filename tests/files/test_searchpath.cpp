// The search path lists: builds of folders and subfolders, duplicates, the
// skipped folder name, removal, the watcher's notices, named folders, the
// user's path slots and the options object's messages.
#include "search_fixture.h"

#include "files/paths/foldernames_internal.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "tyx/atoms.h"
#include "tyx/dispatch.h"
#include "tyx/linklist.h"
#include "tyx/obex.h"
#include "tyx/memory.h"
#include "tyx/symbols.h"

using namespace tyx::files;
namespace fs = std::filesystem;

namespace {

using names = std::vector<std::string>;

class SearchPath : public SearchTree {};

// Counts the watchers the search list asks for.
int s_watchers = 0;
std::set<int16_t> s_watched;
void *count_watcher(int16_t path, void *owner)
{
    EXPECT_EQ(owner, pathwatch_object());
    s_watchers++;
    s_watched.insert(path);
    return nullptr;
}

TEST_F(SearchPath, StartUpListsAndTheirSymbols)
{
    int16_t app = path_getapppath();
    ASSERT_LT(app, 0);
    EXPECT_EQ(path_getdefault(), app);
    EXPECT_EQ(path_listcount(pathlist_first(LIST_DEFAULT)), 1);
    // Without an "Orvanta" folder the support folder is the application
    // folder, so the search list begins there.
    ASSERT_NE(pathlist_first(LIST_SEARCH), nullptr);
    EXPECT_EQ(pathlist_first(LIST_SEARCH)->path, path_getsupportpath());
    EXPECT_EQ(gensym("__pathlist_search__")->s_thing, (object *)pathlist_head(LIST_SEARCH));
    EXPECT_EQ(gensym("__pathlist_default__")->s_thing, (object *)pathlist_head(LIST_DEFAULT));
    EXPECT_EQ(gensym("__pathlist_startup__")->s_thing, (object *)pathlist_head(LIST_STARTUP));
    EXPECT_EQ(gensym("__pathlist_help__")->s_thing, (object *)pathlist_head(LIST_HELP));
    EXPECT_NE(gensym("__pref_resfile__")->s_thing, nullptr);
    EXPECT_NE(path_getcache(), nullptr);
}

bool s_built_ran = false;

TEST_F(SearchPath, FoldersBuiltLaterJoinAtTheListsFirstUseAndThenTheWaitingCallsRun)
{
    folder("later/sub");
    int16_t later = folder("later");
    roots.push_back(later);
    s_built_ran = false;
    pathlist_buildlater(later, 1, nullptr);
    EXPECT_TRUE(pathlist_searchwaiting());
    pathlist_whenbuilt([] { s_built_ran = true; });
    EXPECT_FALSE(s_built_ran);
    EXPECT_EQ(below(*pathlist_slot(LIST_SEARCH)), names{}) << "nothing walked yet";
    EXPECT_EQ(below(pathlist_first(LIST_SEARCH)), (names{"later", "later/sub"}));
    EXPECT_FALSE(pathlist_searchwaiting());
    EXPECT_TRUE(s_built_ran);
    s_built_ran = false;
    pathlist_whenbuilt([] { s_built_ran = true; });
    EXPECT_TRUE(s_built_ran) << "nothing waits: at once";
}

// A restart finds nothing of the run before waiting for the search list's
// first use: neither its folders nor the calls that were to run after them.
TEST_F(SearchPath, FoldersWaitingForTheListsFirstUseGoWithTheShutDown)
{
    int16_t later = folder("later");
    s_built_ran = false;
    pathlist_buildlater(later, 1, nullptr);
    pathlist_whenbuilt([] { s_built_ran = true; });
    ASSERT_TRUE(pathlist_searchwaiting());
    tyx_test_shutdown();
    tyx_test_startup();
    EXPECT_FALSE(pathlist_searchwaiting());
    EXPECT_EQ(below(pathlist_first(LIST_SEARCH)), names{});
    EXPECT_FALSE(s_built_ran);
}

TEST_F(SearchPath, BuildsSubfoldersDepthFirstInListingOrder)
{
    folder("root/b");
    folder("root/A");
    folder("root/a/deep/deeper");
    folder("root/.git/objects");
    folder("root/x.tyo/Contents/Linux"); // a package is no folder here
    folder("root/images");
    put("root/file.txt");
    int16_t root = add("root");
    EXPECT_EQ(below(pathlist_first(LIST_SEARCH)),
              (names{"root", "root/A", "root/a", "root/a/deep", "root/a/deep/deeper", "root/b",
                     "root/images"}));
    for (t_pathlink *n = pathlist_first(LIST_SEARCH); n; n = n->next) {
        if (n->key != root)
            continue;
        EXPECT_EQ(n->recursive, 1);
        if (n->path == root)
            EXPECT_EQ(n->parent, 0);
        else
            EXPECT_NE(n->parent, 0);
    }
    // Not recursive: the folder alone.
    folder("flat/sub");
    add("flat", 0);
    EXPECT_EQ(path_inlist(pathlist_first(LIST_SEARCH), folder("flat")), 1);
    EXPECT_EQ(path_inlist(pathlist_first(LIST_SEARCH), folder("flat/sub")), 0);
}

TEST_F(SearchPath, TheSkippedNameIsLeftOutAtAnyDepth)
{
    folder("support/images/icons");
    folder("support/help/images");
    folder("support/help/other");
    folder("support/Images"); // names compare bytewise
    int16_t support = folder("support");
    pathlist_build(pathlist_head(LIST_SEARCH), support, 1, "images");
    roots.push_back(support);
    EXPECT_EQ(below(pathlist_first(LIST_SEARCH)),
              (names{"support", "support/help", "support/help/other", "support/Images"}));
}

TEST_F(SearchPath, ADuplicateFolderChangesNothingAndGetsNoSecondWatcher)
{
    watcher_maker old = pathlist_setwatchermaker(count_watcher);
    s_watchers = 0;
    s_watched.clear();
    folder("dup/one/two");
    int16_t dup = add("dup");
    EXPECT_EQ(s_watchers, 3);
    names first = below(pathlist_first(LIST_SEARCH));
    int16_t count = path_listcount(pathlist_first(LIST_SEARCH));
    path_addpath(dup, 1, 0);
    path_addpath(folder("dup/one"), 1, 0);
    path_addsearchpath(folder("dup/one/two"), dup);
    path_addnamed(PATH_LIST_SEARCH, (dir / "dup").c_str(), 1);
    EXPECT_EQ(s_watchers, 3);
    EXPECT_EQ(s_watched.size(), 3u);
    EXPECT_EQ(path_listcount(pathlist_first(LIST_SEARCH)), count);
    EXPECT_EQ(below(pathlist_first(LIST_SEARCH)), first);
    pathlist_setwatchermaker(old);
}

TEST_F(SearchPath, RemovingByKeyRemovesTheWholeBuild)
{
    folder("one/a/b");
    folder("two/c");
    int16_t one = add("one");
    add("two");
    path_removepath(one);
    EXPECT_EQ(below(pathlist_first(LIST_SEARCH)), (names{"two", "two/c"}));
    EXPECT_EQ(path_removenamed(PATH_LIST_SEARCH, (dir / "two").c_str()), 0);
    EXPECT_TRUE(below(pathlist_first(LIST_SEARCH)).empty());
    EXPECT_EQ(path_removenamed(PATH_LIST_SEARCH, (dir / "none").c_str()), -1);
    // A node added on its own takes the key of the list's first folder.
    int16_t lone = folder("lone");
    path_addsearchpath(lone, 0);
    t_pathlink *n = pathlist_find(pathlist_first(LIST_SEARCH), lone);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->key, pathlist_first(LIST_SEARCH)->path);
    EXPECT_EQ(n->recursive, 0);
    pathlist_removeif(
        pathlist_head(LIST_SEARCH),
        [](const t_pathlink *x, void *p) { return x->path == *(int16_t *)p; }, &lone);
}

TEST_F(SearchPath, WatcherNoticesFollowTheDisk)
{
    folder("watched/gone/under");
    folder("watched/stays");
    int16_t root = add("watched");
    int16_t gone = folder("watched/gone");
    void *watch = pathwatch_object();
    ASSERT_NE(watch, nullptr);

    // A folder deleted on disk leaves the list with everything below it.
    fs::remove_all(dir / "watched/gone");
    object_method(watch, gensym("filechanged"), (void *)"", (void *)(intptr_t)gone);
    EXPECT_EQ(below(pathlist_first(LIST_SEARCH)), (names{"watched", "watched/stays"}));

    // A new subfolder shows up when the folder's watcher fires, at any depth;
    // a removed one goes, and its files leave the cache.
    folder("watched/new/newer");
    put("watched/new/newer/fresh-xyzzy.txt");
    fs::remove_all(dir / "watched/stays");
    put("watched/top-xyzzy.txt");
    object_method(watch, gensym("filechanged"), (void *)"", (void *)(intptr_t)root);
    EXPECT_EQ(below(pathlist_first(LIST_SEARCH)),
              (names{"watched", "watched/new", "watched/new/newer"}));
    char name[TYX_PATH_CHARS] = "fresh-xyzzy.txt";
    int16_t path = 0;
    t_fourcc type = 0;
    EXPECT_EQ(pathcache_fast_locatefile(path_getcache(), name, &path, &type, nullptr, 0), 0);
    EXPECT_EQ(path, folder("watched/new/newer"));
    strcpy(name, "top-xyzzy.txt");
    EXPECT_EQ(pathcache_fast_locatefile(path_getcache(), name, &path, &type, nullptr, 0), 0);
    EXPECT_EQ(path, root);
    // A notice for a folder that is on no list changes nothing.
    object_method(watch, gensym("filechanged"), (void *)"", (void *)(intptr_t)folder("elsewhere"));
    EXPECT_EQ(below(pathlist_first(LIST_SEARCH)).size(), 3u);
}

TEST_F(SearchPath, ListQueries)
{
    folder("q/r");
    int16_t q = add("q");
    int16_t r = folder("q/r");
    t_pathlink *list = pathlist_first(LIST_SEARCH);
    int16_t at = 0, n = 0;
    std::vector<int16_t> walked;
    while (path_getnext(list, &at) == 0) {
        walked.push_back(at);
        ASSERT_LT(++n, 10000);
    }
    EXPECT_EQ((int16_t)walked.size(), path_listcount(list));
    EXPECT_EQ(walked[walked.size() - 2], q);
    EXPECT_EQ(walked.back(), r);
    at = folder("notlisted");
    EXPECT_EQ(path_getnext(list, &at), -1);

    t_handle h = path_tobuffer(list);
    ASSERT_NE(h, nullptr);
    std::string text(*h, (size_t)sysmem_handlesize(h));
    sysmem_freehandle(h);
    char qname[TYX_PATH_CHARS], rname[TYX_PATH_CHARS];
    path_topathname(q, nullptr, qname);
    path_topathname(r, nullptr, rname);
    std::string tail = std::string(qname) + "\n" + rname + "\n";
    tail.push_back('\0');
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    path_printlist(list);
    auto posts = tyxtest::row_texts(tyxtest::POST);
    ASSERT_EQ((int16_t)posts.size(), path_listcount(list));
    EXPECT_EQ(posts.back(), std::string(" ") + rname);
}

TEST_F(SearchPath, NamedFolders)
{
    folder("named/xyzzy-startup/inner");
    folder("named/other");
    int16_t key = add("named");
    int16_t named = folder("named/xyzzy-startup");
    int16_t id = 0;
    ASSERT_EQ(path_sysnameinpath("xyzzy-startup", &id), 0);
    EXPECT_EQ(id, named);
    EXPECT_EQ(nameinpath("inner", &id), 0);
    EXPECT_EQ(id, folder("named/xyzzy-startup/inner"));
    EXPECT_EQ(path_nameinpath("xyzzy-startup", key, &id), 0);
    EXPECT_EQ(path_nameinpath("inner", key, &id), -1); // its parent is not the key
    EXPECT_EQ(path_sysnameinpath("no-such-xyzzy", &id), -1);
    path_printnamed("no-such-xyzzy");
    EXPECT_TRUE(tyxtest::posted(tyxtest::POST, " <no named path>"));
    char abs[TYX_PATH_CHARS];
    path_topathname(named, nullptr, abs);
    path_printnamed("xyzzy-startup");
    EXPECT_TRUE(tyxtest::posted(tyxtest::POST, std::string(" ") + abs));
}

// The search list as the application's start-up leaves it: empty, `root`
// waiting for the list's first use and the file cache to be made with it;
// with `ahead`, the names under it being read meanwhile.
void wait_for_first_use(int16_t root, bool ahead = false)
{
    pathlist_head(LIST_SEARCH);
    pathlist_clear(pathlist_slot(LIST_SEARCH));
    if (pathcache_fast *old = path_setcache(nullptr))
        object_free(old);
    pathlist_buildlater(root, 1, nullptr);
    if (ahead)
        pathlist_readahead();
    path_buildcache();
}

// Folders and files looked up by name while start-up's folders wait: a name
// nothing under them has is answered at once and the list still waits; any
// other is answered by the walk. Either way the answer is the one the built
// list gives, whether the names were read by the look-up or ahead of it by
// the reader's threads; a second root joining the wait while they read is
// read by the look-up.
TEST_F(SearchPath, LookUpsWhileStartUpFoldersWaitGiveTheBuiltListsAnswers)
{
    folder("waits/a/deep/xyzzy-defs");
    put("waits/a/deep/Xyzzy-Thing.tyxpat");
    put("waits/b/xyzzy-plain.txt");
    folder("waits/.hidden/xyzzy-hidden");
    folder("elsewhere/xyzzy-linked");
    fs::create_directory_symlink(dir / "elsewhere", dir / "waits/b/link");
    fs::create_directory_symlink(dir / "waits", dir / "waits/a/deep/loop");
    folder("joins/xyzzy-joined");
    for (int i = 0; i < 40; ++i) // enough folders for the threads to share
        folder("waits/many/f" + std::to_string(i) + "/g");
    int16_t waits = folder("waits");
    int16_t joins = folder("joins");
    // A folder right inside the application folder is found there on the
    // disk: a name a waiting folder also holds deep down is no reason to walk.
    char app[TYX_PATH_CHARS];
    ASSERT_EQ(path_topotentialname(path_getapppath(), nullptr, app, 0), 0);
    std::string posixapp;
    ASSERT_TRUE(pathname_toposix(app, posixapp));
    std::string nearname = "xyzzy-near-" + std::to_string(getpid());
    folder("waits/a/deep/" + nearname);
    fs::path nearfolder = fs::path(posixapp) / nearname;
    fs::create_directory(nearfolder);
    struct removed {
        fs::path p;
        ~removed() { fs::remove(p); }
    } gone{nearfolder};
    const struct {
        const char *name;
        bool file, walks;
    } cases[] = {
        {"xyzzy-defs", false, true},
        {"xyzzy-linked", false, true},
        {"xyzzy-hidden", false, false},
        {"xyzzy-none", false, false},
        {"a", false, true},
        {"xyzzy-thing.tyxpat", true, true},
        {"XYZZY-PLAIN.TXT", true, true},
        {"xyzzy-plain", true, true},
        {"xyzzy-none.tyxpat", true, false},
        {"xyzzy-hidden", true, false},
        {"xyzzy-joined", false, true},
        {"g", false, true},
        {nearname.c_str(), false, false},
    };
    auto look = [](const char *name, bool file, int16_t *path) {
        *path = 0;
        if (!file)
            return static_cast<int>(path_sysnameinpath(name, path));
        char buf[TYX_PATH_CHARS];
        snprintf(buf, sizeof buf, "%s", name);
        t_fourcc type = 0;
        return static_cast<int>(locatefile_extended(buf, path, &type, nullptr, 0));
    };
    for (bool ahead : {false, true})
        for (const auto &c : cases) {
            wait_for_first_use(waits, ahead);
            pathlist_buildlater(joins, 1, nullptr);
            int16_t path = 0;
            int result = look(c.name, c.file, &path);
            EXPECT_EQ(pathlist_searchwaiting(), !c.walks) << c.name << " ahead " << ahead;
            wait_for_first_use(waits);
            pathlist_buildlater(joins, 1, nullptr);
            pathlist_head(LIST_SEARCH);
            ASSERT_NE(path_getcache(), nullptr);
            int16_t built = 0;
            EXPECT_EQ(result, look(c.name, c.file, &built)) << c.name << " ahead " << ahead;
            EXPECT_EQ(path, built) << c.name << " ahead " << ahead;
        }
    EXPECT_EQ(look("xyzzy-defs", false, &waits), 0) << "found at all";
    EXPECT_EQ(look("xyzzy-thing.tyxpat", true, &waits), 0) << "found at all";
    int16_t found = 0;
    ASSERT_EQ(look(nearname.c_str(), false, &found), 0);
    EXPECT_EQ(found, tyx::files::path_registerposix(nearfolder.string()))
        << "the application folder's own, before the search list's";
}

// The reader's threads read what one read does: the same folder names and
// items, links followed once (a loop back to the root included), a name
// not in ASCII noted; abandoned at once, it stops and hands over nothing.
TEST_F(SearchPath, TheNamesReadAheadAreTheNamesReadAtOnce)
{
    for (int i = 0; i < 30; ++i)
        put("tree/d" + std::to_string(i) + "/e/File" + std::to_string(i) + ".txt");
    put("tree/.hidden/secret.txt");
    put("flat/Top.txt");
    put("flat/sub/below.txt");
    put("other/caf\xc3\xa9/x.txt");
    fs::create_directory_symlink(dir / "tree", dir / "tree/d3/e/loop");
    fs::create_directory_symlink(dir / "other", dir / "tree/d4/other");
    std::vector<std::pair<std::string, bool>> roots = {{dir / "tree", true}, {dir / "flat", false}};
    auto sorted = [](folder_names &f) {
        std::sort(f.items.begin(), f.items.end());
        f.items.erase(std::unique(f.items.begin(), f.items.end()), f.items.end());
        return std::set<std::string>(f.names.begin(), f.names.end());
    };
    folder_names once;
    for (const auto &[root, recursive] : roots)
        foldernames_read(root, recursive, once);
    foldernames_reader reader;
    ASSERT_TRUE(reader.start(roots));
    folder_names ahead;
    reader.finish(ahead);
    EXPECT_FALSE(reader.running());
    // The threads hand their items over sorted, each once.
    EXPECT_TRUE(ahead.sorted);
    EXPECT_TRUE(std::is_sorted(ahead.items.begin(), ahead.items.end()));
    EXPECT_EQ(std::adjacent_find(ahead.items.begin(), ahead.items.end()), ahead.items.end());
    EXPECT_EQ(sorted(ahead), sorted(once));
    EXPECT_EQ(ahead.items, once.items);
    EXPECT_TRUE(once.unicode);
    EXPECT_EQ(ahead.unicode, once.unicode);
    EXPECT_TRUE(once.names.count("e") && once.names.count("other"));
    EXPECT_TRUE(once.names.count("loop")) << "a link back to a folder read already";
    EXPECT_FALSE(once.names.count("sub")) << "a flat root's subfolders are items only";
    EXPECT_TRUE(std::binary_search(once.items.begin(), once.items.end(), "file7.txt"));
    EXPECT_FALSE(std::binary_search(once.items.begin(), once.items.end(), "secret.txt"));

    ASSERT_TRUE(reader.start(roots));
    reader.abandon();
    EXPECT_FALSE(reader.running());
    folder_names none;
    reader.finish(none);
    EXPECT_TRUE(none.items.empty() && none.names.empty());
}

TEST_F(SearchPath, PathSlots)
{
    symbol *none = gensym("<none>");
    EXPECT_EQ(path_getprefsize(PATH_LIST_SEARCH), 1);
    symbol *s = nullptr;
    EXPECT_EQ(path_getprefstring(PATH_LIST_SEARCH, 1, &s), 0);
    EXPECT_EQ(s, none);

    path_setprefstring(PATH_LIST_SEARCH, 1, gensym("/home/me/patches"), 1, gensym("mine"));
    path_setprefstring(PATH_LIST_SEARCH, 3, gensym("Disk:\\shared\\lib"), 0, nullptr); // style only
    EXPECT_EQ(path_getprefsize(PATH_LIST_SEARCH), 3);
    struct {
        int16_t slot;
        const char *folder;
        int16_t result;
    } reads[] = {
        {1, "/home/me/patches", 0}, {-4, "/home/me/patches", 0}, // below 1 reads slot 1
        {2, "<none>", 1},           {3, "Disk:/shared/lib", 0},
        {99, "<none>", 1}, // above the array reads the last slot
    };
    for (const auto &r : reads) {
        EXPECT_EQ(path_getprefstring(PATH_LIST_SEARCH, r.slot, &s), r.result) << r.slot;
        EXPECT_STREQ(s->s_name, r.folder) << r.slot;
    }
    symbol *label = nullptr;
    t_atom_long flags = 0;
    EXPECT_EQ(path_getpreflabel(PATH_LIST_SEARCH, 1, &label), gensym("mine"));
    EXPECT_EQ(path_getprefflags(PATH_LIST_SEARCH, 1, &flags), 1);
    EXPECT_EQ(path_getpreflabel(PATH_LIST_SEARCH, 3, &label), none);

    // -1 takes the first empty slot, then, with all 16 taken, a new one
    // after 10 more.
    path_setprefstring(PATH_LIST_SEARCH, -1, gensym("/two"), 0, nullptr);
    EXPECT_EQ(path_getprefstring(PATH_LIST_SEARCH, 2, &s), 0);
    EXPECT_STREQ(s->s_name, "/two");
    for (int i = 4; i <= 16; i++)
        path_setprefstring(PATH_LIST_SEARCH, (int16_t)i, gensym("/f"), 0, nullptr);
    EXPECT_EQ(path_getprefsize(PATH_LIST_SEARCH), 16);
    path_setprefstring(PATH_LIST_SEARCH, -1, gensym("/late"), 0, nullptr);
    EXPECT_EQ(path_getprefsize(PATH_LIST_SEARCH), 26);
    EXPECT_EQ(path_getprefstring(PATH_LIST_SEARCH, 26, &s), 0);
    EXPECT_STREQ(s->s_name, "/late");

    // The help and start-up names; a plain name stays a name.
    path_setprefstring(PATH_LIST_HELP, 0, gensym("/docs/help"), 0, nullptr);
    EXPECT_EQ(path_getprefstring(PATH_LIST_HELP, 0, &s), 0);
    EXPECT_STREQ(s->s_name, "/docs/help");
    EXPECT_EQ(path_getprefstring(PATH_LIST_STARTUP, 0, &s), 0);
    EXPECT_STREQ(s->s_name, "tyx-startup");
    EXPECT_EQ(path_getprefsize(PATH_LIST_HELP), 1);
}

int s_refreshes = 0;

TEST_F(SearchPath, OptionsMessages)
{
    filepreferences_fun old = path_setfilepreferencesupdate([] { s_refreshes++; });
    folder("msg/sub");
    folder("flatmsg/sub");
    int16_t msg = folder("msg"), flat = folder("flatmsg");
    roots.push_back(msg);
    roots.push_back(flat);
    atom av[3];
    atom_setlong(&av[0], 2);
    atom_setsym(&av[1], gensym((dir / "msg").c_str()));
    atom_setsym(&av[2], gensym("label"));
    path_setsearchpath(nullptr, gensym("setsearchpath"), 3, av);
    EXPECT_EQ(path_inlist(pathlist_first(LIST_SEARCH), folder("msg/sub")), 1);
    symbol *s = nullptr;
    t_atom_long flags = 0;
    path_getprefstring(PATH_LIST_SEARCH, 2, &s);
    EXPECT_EQ(s->s_name, dir / "msg");
    EXPECT_EQ(path_getprefflags(PATH_LIST_SEARCH, 2, &flags), 1);
    EXPECT_EQ(s_refreshes, 1); // slots above 1 refresh the window

    atom_setlong(&av[0], 1);
    atom_setsym(&av[1], gensym((dir / "flatmsg").c_str()));
    path_setsearchpath(nullptr, gensym("setsearchpath_nonrecursive"), 2, av);
    EXPECT_EQ(path_inlist(pathlist_first(LIST_SEARCH), flat), 1);
    EXPECT_EQ(path_inlist(pathlist_first(LIST_SEARCH), folder("flatmsg/sub")), 0);
    EXPECT_EQ(path_getprefflags(PATH_LIST_SEARCH, 1, &flags), 0);
    EXPECT_EQ(s_refreshes, 1);

    path_sethelppath(nullptr, gensym((dir / "msg").c_str()));
    EXPECT_EQ(path_inlist(pathlist_first(LIST_HELP), folder("msg/sub")), 1);

    path_test(nullptr, gensym("no-such-file"), 0);
    EXPECT_TRUE(tyxtest::posted(tyxtest::POST, "result is -1"));
    path_setfilepreferencesupdate(old);

    // The application folder's name, with a final separator, as a message.
    symbol *receiver = gensym("xyzzy-apppath-receiver");
    linklist *l = linklist_new();
    receiver->s_thing = (object *)l;
    console_takerows();
    path_sendapppath(nullptr, receiver);
    char app[TYX_PATH_CHARS];
    path_topathname(path_getapppath(), nullptr, app);
    EXPECT_TRUE(
        tyxtest::posted(tyxtest::ERROR, std::string("doesn't understand \"") + app + "/\""));
    receiver->s_thing = nullptr;
    object_free(l);
}

TEST_F(SearchPath, TheDefaultList)
{
    int16_t app = path_getapppath();
    int16_t other = folder("default/sub");
    ASSERT_EQ(path_setdefault(folder("default"), 1), 0);
    EXPECT_EQ(path_getdefault(), folder("default"));
    EXPECT_EQ(path_listcount(pathlist_first(LIST_DEFAULT)), 2);
    EXPECT_EQ(path_setdefault(5, 0), -1); // no folder-table id: nothing changes
    EXPECT_EQ(path_getdefault(), folder("default"));
    t_pathlink *copy = pathlink_new(other, other, 0, 0);
    t_pathlink *list = copy;
    path_setdefaultlist(list);
    pathlink_free(copy);
    EXPECT_EQ(path_getdefault(), other);
    path_restoredefault(app);
    EXPECT_EQ(path_getdefault(), app);
    EXPECT_EQ(path_listcount(pathlist_first(LIST_DEFAULT)), 1);
}

TEST_F(SearchPath, ARecursiveBuildOfTheRootIsRefused)
{
    int16_t root = tyx::files::path_registerposix("/");
    int16_t before = path_listcount(pathlist_first(LIST_SEARCH));
    path_addpath(root, 1, 0);
    EXPECT_TRUE(tyxtest::posted(tyxtest::ERROR, "cannot build search path from root directory"));
    EXPECT_EQ(path_listcount(pathlist_first(LIST_SEARCH)), before);
}

} // namespace
