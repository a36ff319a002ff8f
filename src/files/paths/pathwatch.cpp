// The search list follows the disk: the one "path_watch" object hears from the
// watchers of the search folders that a folder changed, and the list and the
// fast cache are brought up to date.
#include <set>

#include "files/paths/pathcache_internal.h"
#include "files/paths/path_internal.h"
#include "files/paths/searchpath_internal.h"
#include "files/putback.h"
#include "platform/putback.h"
#include "tyx/classes.h"
#include "tyx/fileformat.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

namespace tyx::files {

namespace {

struct path_watch {
    object ob;
};

// The class and the one object that hears of changes in the search list's
// folders, made at start-up; the file layer's shut-down puts them back.
struct pathwatch_state {
    mclass *cls = nullptr;
    void *watch = nullptr;
};
pathwatch_state s_pathwatch;

// The folder and every folder whose parent chain leads to it.
std::set<int16_t> subtree(int16_t root)
{
    std::set<int16_t> below{root};
    for (bool grew = true; grew;) {
        grew = false;
        for (t_pathlink *n = pathlist_first(LIST_SEARCH); n; n = n->next)
            if (!below.count(n->path) && below.count(n->parent)) {
                below.insert(n->path);
                grew = true;
            }
    }
    return below;
}

bool in_set(const t_pathlink *n, void *set)
{
    return static_cast<std::set<int16_t> *>(set)->count(n->path) != 0;
}

bool is_marked(const t_pathlink *n, void *) { return n->mark != 0; }

// The walk of a rescan: every subfolder gets a node or has its node unmarked,
// and the walk goes into every one of them.
void rescan(int16_t folder, int16_t key)
{
    t_pathlink **list = pathlist_head(LIST_SEARCH);
    void *state = path_openfolder(folder);
    if (!state)
        return;
    char name[TYX_FILENAME_CHARS];
    t_fourcc type = 0;
    while (path_foldernextfile(state, &type, name, 0)) {
        if (type != TYX_TYPE_FOLDER || name[0] == '.')
            continue;
        int16_t sub = 0;
        if (path_getpath(folder, name, &sub))
            continue;
        if (t_pathlink *old = pathlist_find(*list, sub)) {
            old->mark = 0;
        } else if (t_pathlink *node = pathlink_new(sub, key, folder, 1)) {
            if (!pathlist_append(list, node))
                pathlink_free(node);
        }
        rescan(sub, key);
    }
    path_closefolder(state);
}

void filechanged(path_watch *, const char *name, t_atom_long id)
{
    (void)name; // a folder's watcher names no file
    int16_t path = static_cast<int16_t>(id);
    t_pathlink **list = pathlist_head(LIST_SEARCH);
    t_pathlink *node = pathlist_find(*list, path);
    if (!node)
        return;
    pathobject rec;
    if (!path_indexlookup(path, rec)) {
        std::set<int16_t> gone = subtree(path);
        pathlist_removeif(list, in_set, &gone);
        return;
    }
    if (node->recursive) {
        for (t_pathlink *n = *list; n; n = n->next)
            n->mark = 0;
        std::set<int16_t> below = subtree(path);
        for (t_pathlink *n = *list; n; n = n->next)
            if (below.count(n->path))
                n->mark = 1;
        rescan(path, node->key);
        node->mark = 0;
        pathlist_removeif(list, is_marked, nullptr);
    }
    if (pathcache_fast *cache = path_getcache()) {
        pathcache_fast_removefolder(cache, path);
        pathcache_fast_addfolder(cache, path);
    }
}

} // namespace

void pathwatch_init()
{
    if (s_pathwatch.watch)
        return;
    if (!s_pathwatch.cls) {
        s_pathwatch.cls = class_new("path_watch", nullptr, nullptr, sizeof(path_watch), nullptr, 0);
        if (!s_pathwatch.cls)
            return;
        class_addmethod(s_pathwatch.cls, (method)filechanged, "filechanged", A_CANT);
        class_register(gensym("nobox"), s_pathwatch.cls);
    }
    s_pathwatch.watch = object_alloc(s_pathwatch.cls);
}

void *pathwatch_object() { return s_pathwatch.watch; }

} // namespace tyx::files

void pathwatch_putback()
{
    using namespace tyx::files;
    if (s_pathwatch.watch)
        object_free(s_pathwatch.watch);
    tyx::putback(s_pathwatch);
}
