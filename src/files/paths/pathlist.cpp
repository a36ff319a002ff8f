// The path lists: singly linked lists of folders in search order, built from a
// folder and its subfolders, never holding one folder twice. The search list
// also keeps a watcher per folder and the fast cache in step with its nodes.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "files/paths/foldernames_internal.h"
#include "files/paths/pathcache_internal.h"
#include "files/paths/path_internal.h"
#include "files/paths/searchpath_internal.h"
#include "files/putback.h"
#include "platform/putback.h"
#include "tyx/fileformat.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

namespace tyx::files {

namespace {

// The folders start-up puts on the search list, built at the list's first
// use: a run that looks for nothing by name never walks the application's
// folder, nor watches its folders.
struct later_build {
    int16_t path;
    int16_t recursive;
    std::string skip;
};

// The lists, the folders waiting for the search list's first use and what
// runs once they are built, the count of changes to what a search can find,
// and what the file watchers registered; the file layer's shut-down puts them
// back.
struct pathlist_state {
    t_pathlink *lists[LIST_ACTION + 1] = {};
    watcher_maker watchermaker = nullptr;
    std::atomic<uint64_t> searchgeneration{0};
    std::vector<later_build> later;
    std::vector<void (*)()> whenbuilt; // run once those builds are done
    // What is under the folders waiting, read once while the same builds
    // wait, and the reader reading it ahead: the first `readcount` builds.
    folder_names waiting;
    bool waitingscanned = false;
    foldernames_reader reader;
    size_t readcount = 0;
    bool puttingback = false; // the lists go whole, and the cache after them
};
pathlist_state s_pathlists;

bool is_search(t_pathlink **list) { return list == &s_pathlists.lists[LIST_SEARCH]; }

// The search list's side of a new node: its watcher and its files in the cache.
void search_added(t_pathlink *node)
{
    if (s_pathlists.watchermaker)
        node->watcher = s_pathlists.watchermaker(node->path, pathwatch_object());
    if (pathcache_fast *cache = path_builtcache())
        pathcache_fast_addfolder(cache, node->path);
    pathcache_addfolder(node->path); // the file database's call: nothing happens
}

void search_removed(t_pathlink *node)
{
    // Taking a folder out of the cache walks every name it holds; when the
    // lists are put back the cache goes whole after them.
    if (pathcache_fast *cache = s_pathlists.puttingback ? nullptr : path_builtcache())
        pathcache_fast_removefolder(cache, node->path);
    pathcache_removefolder(node->path);
}

// The walk of a recursive build: the plain subfolders of `folder`, depth first.
void walk(t_pathlink **list, int16_t folder, int16_t key, const char *skip)
{
    void *state = path_openfolder(folder);
    if (!state)
        return;
    char name[TYX_FILENAME_CHARS];
    t_fourcc type = 0;
    while (path_foldernextfile(state, &type, name, 0)) {
        if (type != TYX_TYPE_FOLDER || name[0] == '.' || (skip && !strcmp(name, skip)))
            continue;
        int16_t sub = 0;
        if (path_getpath(folder, name, &sub))
            continue;
        t_pathlink *node = pathlink_new(sub, key, folder, 1);
        if (!node)
            break;
        if (pathlist_append(list, node))
            walk(list, sub, key, skip);
        else
            pathlink_free(node);
    }
    path_closefolder(state);
}

// The folder of a build waiting, its last name noted as a folder's.
bool waiting_root(const later_build &b, std::string &root)
{
    if (!child_posix(b.path, "", root))
        return false;
    std::string last = posix_lastname(root);
    s_pathlists.waiting.names.insert(last);
    if (!foldernames_isascii(last.c_str()))
        s_pathlists.waiting.unicode = true;
    return true;
}

void scan_build(const later_build &b)
{
    std::string root;
    if (waiting_root(b, root))
        foldernames_read(root, b.recursive != 0, s_pathlists.waiting);
}

void scan_waiting()
{
    if (s_pathlists.waitingscanned)
        return;
    s_pathlists.waitingscanned = true;
    size_t done = 0;
    if (s_pathlists.reader.running()) {
        s_pathlists.reader.finish(s_pathlists.waiting);
        done = s_pathlists.readcount;
    }
    // Builds that joined the wait after the reader set out are read here.
    for (size_t i = done; i < s_pathlists.later.size(); ++i)
        scan_build(s_pathlists.later[i]);
}

void forget_waiting()
{
    s_pathlists.reader.abandon();
    s_pathlists.waiting = folder_names{};
    s_pathlists.waitingscanned = false;
}

} // namespace

bool pathlist_waitingmayhold(const char *name)
{
    if (s_pathlists.later.empty())
        return false;
    // A name the file system may spell in another Unicode form than the
    // path layer's is left to the walk.
    if (!name || !foldernames_isascii(name))
        return true;
    scan_waiting();
    return s_pathlists.waiting.unicode || s_pathlists.waiting.names.count(name) != 0;
}

bool pathlist_waitingmayholdfile(const char *name)
{
    if (s_pathlists.later.empty())
        return false;
    if (!name || !foldernames_isascii(name))
        return true;
    scan_waiting();
    if (s_pathlists.waiting.unicode)
        return true;
    // The file cache matches a name less any suffix, case folded: any item
    // whose name begins with the name's part before its first dot.
    // (The cache cuts long names: the stem is kept shorter than its cut.)
    std::string stem = foldernames_lower(name);
    stem.resize(std::min({stem.find('.'), stem.size(), size_t{255}}));
    foldernames_sort(s_pathlists.waiting);
    const std::vector<std::string> &items = s_pathlists.waiting.items;
    auto it = std::lower_bound(items.begin(), items.end(), stem);
    return it != items.end() && it->compare(0, stem.size(), stem) == 0;
}

void build_waiting()
{
    forget_waiting();
    std::vector<later_build> todo;
    todo.swap(s_pathlists.later);
    for (const later_build &b : todo)
        pathlist_build(&s_pathlists.lists[LIST_SEARCH], b.path, b.recursive,
                       b.skip.empty() ? nullptr : b.skip.c_str());
    std::vector<void (*)()> then;
    then.swap(s_pathlists.whenbuilt);
    for (void (*fn)() : then)
        fn();
}

t_pathlink **pathlist_head(pathlist_id which)
{
    if (which == LIST_SEARCH && !s_pathlists.later.empty()) [[unlikely]]
        build_waiting();
    return &s_pathlists.lists[which];
}

t_pathlink **pathlist_slot(pathlist_id which) { return &s_pathlists.lists[which]; }

void pathlist_buildlater(int16_t path, int16_t recursive, const char *skip)
{
    s_pathlists.later.push_back({path, recursive, skip ? skip : ""});
    if (s_pathlists.waitingscanned) // what was read stands: the new folder joins it
        scan_build(s_pathlists.later.back());
}

bool pathlist_searchwaiting() { return !s_pathlists.later.empty(); }

void pathlist_readahead()
{
    if (s_pathlists.waitingscanned || s_pathlists.reader.running() || s_pathlists.later.empty())
        return;
    std::vector<std::pair<std::string, bool>> roots;
    for (const later_build &b : s_pathlists.later) {
        std::string root;
        if (waiting_root(b, root))
            roots.emplace_back(std::move(root), b.recursive != 0);
    }
    // Without a thread the first look-up that needs them reads them itself.
    s_pathlists.readcount = s_pathlists.reader.start(roots) ? s_pathlists.later.size() : 0;
}

void pathlist_whenbuilt(void (*fn)())
{
    if (s_pathlists.later.empty())
        fn();
    else
        s_pathlists.whenbuilt.push_back(fn);
}

uint64_t path_searchgeneration()
{
    return s_pathlists.searchgeneration.load(std::memory_order_acquire);
}

void path_searchchanged() { s_pathlists.searchgeneration.fetch_add(1, std::memory_order_acq_rel); }

t_pathlink *pathlink_new(int16_t path, int16_t key, int16_t parent, int16_t recursive)
{
    auto *n = static_cast<t_pathlink *>(sysmem_newptrclear(sizeof(t_pathlink)));
    if (!n)
        return nullptr;
    n->path = path;
    n->key = key;
    n->parent = parent;
    n->recursive = recursive ? 1 : 0;
    return n;
}

void pathlink_free(t_pathlink *node)
{
    if (!node)
        return;
    if (node->watcher)
        object_free(node->watcher);
    sysmem_freeptr(node);
}

t_pathlink *pathlist_find(t_pathlink *list, int16_t path)
{
    for (t_pathlink *n = list; n; n = n->next)
        if (n->path == path)
            return n;
    return nullptr;
}

bool pathlist_append(t_pathlink **list, t_pathlink *node)
{
    if (!list || !node)
        return false;
    t_pathlink **at = list;
    while (*at) {
        if ((*at)->path == node->path)
            return false;
        at = &(*at)->next;
    }
    node->next = nullptr;
    *at = node;
    if (list != &s_pathlists.lists[LIST_DEFAULT])
        path_searchchanged();
    if (is_search(list))
        search_added(node);
    if (list == &s_pathlists.lists[LIST_DEFAULT])
        path_setdefaultid(s_pathlists.lists[LIST_DEFAULT]->path);
    return true;
}

void pathlist_build(t_pathlink **list, int16_t path, int16_t recursive, const char *skip)
{
    if (!list || path >= 0)
        return;
    if (recursive && path_isroot(path)) {
        error("cannot build search path from root directory");
        return;
    }
    t_pathlink *node = pathlink_new(path, path, 0, recursive);
    if (!node)
        return;
    if (!pathlist_append(list, node))
        pathlink_free(node);
    if (recursive)
        walk(list, path, path, skip);
}

void pathlist_removeif(t_pathlink **list, bool (*match)(const t_pathlink *, void *), void *data)
{
    if (!list)
        return;
    t_pathlink **at = list;
    while (*at) {
        t_pathlink *n = *at;
        if (!match(n, data)) {
            at = &n->next;
            continue;
        }
        *at = n->next;
        if (list != &s_pathlists.lists[LIST_DEFAULT])
            path_searchchanged();
        if (is_search(list))
            search_removed(n);
        pathlink_free(n);
    }
    if (list == &s_pathlists.lists[LIST_DEFAULT])
        path_setdefaultid(s_pathlists.lists[LIST_DEFAULT] ? s_pathlists.lists[LIST_DEFAULT]->path
                                                          : 0);
}

void pathlist_clear(t_pathlink **list)
{
    pathlist_removeif(
        list, [](const t_pathlink *, void *) { return true; }, nullptr);
}

int32_t pathlist_searchrank(int16_t path)
{
    int32_t i = 0;
    for (t_pathlink *n = pathlist_first(LIST_SEARCH); n; n = n->next, i++)
        if (n->path == path)
            return i;
    return INT32_MAX;
}

watcher_maker pathlist_setwatchermaker(watcher_maker maker)
{
    watcher_maker old = s_pathlists.watchermaker;
    s_pathlists.watchermaker = maker;
    return old;
}

} // namespace tyx::files

using namespace tyx::files;

extern "C" {

int16_t path_getnext(t_pathlink *list, int16_t *path)
{
    if (!path)
        return -1;
    if (*path == 0) {
        if (!list)
            return -1;
        *path = list->path;
        return 0;
    }
    t_pathlink *n = pathlist_find(list, *path);
    if (!n || !n->next)
        return -1;
    *path = n->next->path;
    return 0;
}

int16_t path_listcount(t_pathlink *list)
{
    int16_t n = 0;
    for (; list; list = list->next)
        n++;
    return n;
}

int16_t path_inlist(t_pathlink *list, int16_t path) { return pathlist_find(list, path) ? 1 : 0; }

t_handle path_tobuffer(t_pathlink *list)
{
    std::string text;
    for (t_pathlink *n = list; n; n = n->next) {
        char buf[TYX_PATH_CHARS];
        if (path_topathname(n->path, nullptr, buf) == 0) {
            text += buf;
            text += '\n';
        }
    }
    t_handle h = sysmem_newhandle(static_cast<t_atom_long>(text.size() + 1));
    if (!h)
        return nullptr;
    memcpy(*h, text.c_str(), text.size() + 1);
    return h;
}

void path_printlist(t_pathlink *list)
{
    for (t_pathlink *n = list; n; n = n->next) {
        char buf[TYX_PATH_CHARS];
        if (path_topathname(n->path, nullptr, buf) == 0)
            post(" %s", buf);
    }
}

int16_t path_setdefault(int16_t path, int16_t recursive)
{
    if (path >= 0)
        return -1;
    t_pathlink **list = pathlist_head(LIST_DEFAULT);
    pathlist_clear(list);
    pathlist_build(list, path, recursive, nullptr);
    return 0;
}

int16_t path_restoredefault(int16_t path) { return path_setdefault(path, 0); }

int16_t path_setdefaultlist(t_pathlink *list)
{
    t_pathlink **dst = pathlist_head(LIST_DEFAULT);
    if (list == *dst)
        return 0;
    pathlist_clear(dst);
    for (t_pathlink *n = list; n; n = n->next) {
        t_pathlink *copy = pathlink_new(n->path, n->key, n->parent, n->recursive);
        if (!copy)
            return -1;
        if (!pathlist_append(dst, copy))
            pathlink_free(copy);
    }
    return 0;
}

int16_t path_addsearchpath(int16_t path, int16_t parent)
{
    if (path >= 0)
        return -1;
    t_pathlink **list = pathlist_head(LIST_SEARCH);
    int16_t key = *list ? (*list)->path : path;
    t_pathlink *node = pathlink_new(path, key, parent, 0);
    if (!node)
        return -1;
    if (!pathlist_append(list, node))
        pathlink_free(node);
    return 0;
}

} // extern "C"

// Each list lets its nodes go, and the search list its watchers and cache
// entries with them.
void pathlist_putback()
{
    using namespace tyx::files;
    s_pathlists.reader.abandon();
    s_pathlists.puttingback = true;
    for (t_pathlink *&list : s_pathlists.lists)
        pathlist_clear(&list);
    tyx::putback(s_pathlists);
}
