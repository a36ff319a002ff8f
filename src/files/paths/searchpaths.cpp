// The search lists at start-up, folders added to and removed from them by id
// or by name, and folders found on them by name (such as the start-up folders
// "extensions" and "init").
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "files/paths/path_internal.h"
#include "files/paths/searchpath_internal.h"
#include "files/putback.h"
#include "platform/putback.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

namespace tyx::files {

namespace {

// The search settings and what the application registered; the file layer's
// shut-down puts them back.
struct searchpaths_state {
    bool exclusive = false;
    bool slow = false;
    bool single = false;
    bool buildlater = false; // start-up's folders wait for the search list's first use
    singlecheck_fun singlecheck = nullptr;
};
searchpaths_state s_searchpaths;

// Not a resource file: this platform has no resource forks.
int16_t g_prefresfile = -1;

t_pathlink **list_of_kind(t_atom_long kind)
{
    switch (kind) {
    case PATH_LIST_SEARCH:
        return pathlist_head(LIST_SEARCH);
    case PATH_LIST_HELP:
        return pathlist_head(LIST_HELP);
    case PATH_LIST_STARTUP:
    case PATH_LIST_STARTUP2:
        return pathlist_head(LIST_STARTUP);
    default:
        return nullptr;
    }
}

// The folder a path name names (a folder, not a package); 0 when none.
int16_t folder_of_name(const char *pathname)
{
    int16_t id = 0;
    char file[TYX_FILENAME_CHARS];
    if (!pathname || path_frompathname(pathname, &id, file) || file[0])
        return 0;
    return id;
}

bool last_name_is(int16_t path, const char *name)
{
    char last[TYX_FILENAME_CHARS];
    int16_t parent = 0;
    return path_getname(path, last, &parent) == 0 && strcmp(last, name) == 0;
}

// The folder `root` or one of its direct subfolders on the search list.
bool named_near(t_pathlink *list, int16_t root, const char *name, int16_t *path)
{
    if (!root)
        return false;
    if (last_name_is(root, name)) {
        *path = root;
        return true;
    }
    // A folder of that name right inside the root is found on the disk, so
    // that a system folder is found before start-up has walked the search
    // list, and in a bundle's own support folder, which no list holds.
    int16_t id = 0;
    if (path_getpath(root, name, &id) == 0) {
        *path = id;
        return true;
    }
    for (t_pathlink *n = list; n; n = n->next)
        if (n->parent == root && last_name_is(n->path, name)) {
            *path = n->path;
            return true;
        }
    return false;
}

void bind(const char *name, void *address) { gensym(name)->s_thing = (object *)address; }

} // namespace

void path_setcollectiveexclusive(bool on) { s_searchpaths.exclusive = on; }
bool path_collectiveexclusive() { return s_searchpaths.exclusive; }
void path_setslowsearch(bool on) { s_searchpaths.slow = on; }
void path_setsearchlater(bool on) { s_searchpaths.buildlater = on; }
bool path_slowsearch() { return s_searchpaths.slow; }
void path_setsinglecheck(singlecheck_fun check) { s_searchpaths.singlecheck = check; }
bool path_singleapp() { return s_searchpaths.single; }
void path_readsinglemode()
{
    s_searchpaths.single = s_searchpaths.singlecheck && s_searchpaths.singlecheck();
}

void searchlists_init()
{
    pathwatch_init();
    int16_t app = path_getapppath();
    if (app) {
        path_setdefault(app, 0);
        auto build = [](int16_t path, int16_t recursive, const char *skip) {
            if (s_searchpaths.buildlater)
                pathlist_buildlater(path, recursive, skip);
            else
                pathlist_build(pathlist_head(LIST_SEARCH), path, recursive, skip);
        };
        if (!s_searchpaths.single)
            build(path_getsupportpath(), 1, "images");
        if (!path_isroot(app))
            build(app, s_searchpaths.single ? 0 : 1, nullptr);
        // The application bundle's own support folder, which holds the
        // plug-ins shipped inside it: they are found wherever the bundle is
        // copied or moved, without the folders that stood beside it.
        const std::string &contents = specialfolders_get().contents;
        if (!s_searchpaths.single && !contents.empty() && posix_isdir(contents + "/support"))
            build(path_registerposix(contents + "/support"), 1, nullptr);
        if (s_searchpaths.single) {
            int16_t contents = path_contentspath();
            build(contents, 1, nullptr);
            pathlist_build(pathlist_head(LIST_SUPPORT), contents, 1, nullptr);
        }
        pathlist_readahead();
    }
    bind("__pathlist_search__", pathlist_slot(LIST_SEARCH)); // built at its first use
    bind("__pathlist_startup__", pathlist_head(LIST_STARTUP));
    bind("__pathlist_help__", pathlist_head(LIST_HELP));
    bind("__pathlist_default__", pathlist_head(LIST_DEFAULT));
    bind("__pref_resfile__", &g_prefresfile);
}

} // namespace tyx::files

using namespace tyx::files;

extern "C" {

int16_t path_addpath(int16_t path, int16_t recursive, int16_t slot)
{
    if (path >= 0)
        return -1;
    pathlist_build(pathlist_head(LIST_SEARCH), path, recursive, nullptr);
    if (slot) {
        char abs[TYX_PATH_CHARS];
        if (path_topathname(path, nullptr, abs) == 0)
            path_setprefstring(PATH_LIST_SEARCH, slot, gensym(abs), recursive ? 1 : 0,
                               gensym("<none>"));
    }
    return 0;
}

int16_t path_addnamed(t_atom_long kind, const char *pathname, int16_t recursive)
{
    t_pathlink **list = kind == PATH_LIST_STARTUP2 ? nullptr : list_of_kind(kind);
    int16_t id = list ? folder_of_name(pathname) : 0;
    if (!id)
        return -1;
    pathlist_build(list, id, recursive, nullptr);
    return 0;
}

int16_t path_makefromsymbol(t_atom_long list, symbol *s, int16_t recursive)
{
    t_pathlink **l = list_of_kind(list);
    if (!l || !s)
        return -1;
    // Links are not resolved here: the name must be the folder itself.
    std::string posix;
    struct stat st;
    if (!pathname_toposix(s->s_name, posix) || lstat(posix.c_str(), &st) != 0 ||
        !S_ISDIR(st.st_mode))
        return -1;
    int16_t id = folder_of_name(s->s_name);
    if (!id)
        return -1;
    pathlist_build(l, id, recursive, nullptr);
    return 0;
}

int16_t path_removepath(int16_t key)
{
    pathlist_removeif(
        pathlist_head(LIST_SEARCH),
        [](const t_pathlink *n, void *k) { return n->key == *static_cast<int16_t *>(k); }, &key);
    return 0;
}

int16_t path_removenamed(t_atom_long kind, const char *pathname)
{
    t_pathlink **list = list_of_kind(kind);
    int16_t id = list ? folder_of_name(pathname) : 0;
    if (!id)
        return -1;
    pathlist_removeif(
        list, [](const t_pathlink *n, void *k) { return n->key == *static_cast<int16_t *>(k); },
        &id);
    return 0;
}

int16_t path_sysnameinpath(const char *name, int16_t *path)
{
    if (!name || !name[0])
        return -1;
    // The well-known folders are asked first, each on the disk before the
    // list: a folder start-up's waiting builds would put right inside one of
    // them has its name there, and the disk has just said none has it. So the
    // list as it stands answers for them, and a system folder is found
    // without walking every search folder.
    t_pathlink *list = *pathlist_slot(LIST_SEARCH);
    int16_t found = 0, support = 0;
    bool hit = named_near(list, path_getapppath(), name, &found);
    if (!hit && path_contentspath() && path_getpath(path_contentspath(), "support", &support) == 0)
        hit = named_near(list, support, name, &found);
    if (!hit && !path_singleapp())
        hit = named_near(list, path_getsupportpath(), name, &found);
    // Any folder of the list: while start-up's folders wait and none of them
    // has this name, the list as it stands gives the answer the whole list
    // would.
    if (!hit && pathlist_searchwaiting() && pathlist_waitingmayhold(name))
        list = pathlist_first(LIST_SEARCH);
    for (t_pathlink *n = list; !hit && n; n = n->next)
        if (last_name_is(n->path, name)) {
            found = n->path;
            hit = true;
        }
    if (!hit)
        return -1;
    if (path)
        *path = found;
    return 0;
}

int16_t path_nameinpath(const char *name, int16_t key, int16_t *path)
{
    if (!name)
        return -1;
    for (t_pathlink *n = pathlist_first(LIST_SEARCH); n; n = n->next)
        if ((n->path == key || n->parent == key) && last_name_is(n->path, name)) {
            if (path)
                *path = n->path;
            return 0;
        }
    return -1;
}

int16_t nameinpath(const char *name, int16_t *path)
{
    if (!name)
        return -1;
    for (t_pathlink *n = pathlist_first(LIST_SEARCH); n; n = n->next)
        if (last_name_is(n->path, name)) {
            if (path)
                *path = n->path;
            return 0;
        }
    return -1;
}

void path_printnamed(const char *name)
{
    int16_t id = 0;
    char buf[TYX_PATH_CHARS];
    if (path_sysnameinpath(name, &id) == 0 && path_topathname(id, nullptr, buf) == 0)
        post(" %s", buf);
    else
        post(" <no named path>");
}

} // extern "C"

void searchpaths_putback() { tyx::putback(tyx::files::s_searchpaths); }
