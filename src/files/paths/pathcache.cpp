// The fast file-name cache. Every file of a search folder gets a file entry
// in the list of its base key (its name in lower case, less a suffix of its
// own type), and the first entry of each full key (the whole name in lower
// case) is found directly by that key.
//
// Entries keep search-list order: a folder's files go after those of earlier
// search folders and before those of later ones, so a folder that is read
// again after a change keeps its place. When an entry goes, the next entry
// of its full key takes its place, so a name left in a later folder is still
// found. The cache then answers as a walk of the search list does.
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "files/fileops/fileformat_internal.h"
#include "files/fileops/fileops_internal.h"
#include "files/paths/pathcache_internal.h"
#include "files/paths/path_internal.h"
#include "files/paths/searchpath_internal.h"
#include "files/putback.h"
#include "platform/putback.h"
#include "tyx/classes.h"
#include "tyx/fileformat.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

using namespace tyx::files;

namespace {

constexpr t_atom_long kSlots = 101;
constexpr size_t kNameChars = 511;

// The classes and the path layer's cache, made at start-up; the file layer's
// shut-down puts them back.
struct pathcache_state {
    mclass *cacheclass = nullptr;
    mclass *nameclass = nullptr;
    mclass *fileclass = nullptr;
    pathcache_fast *cache = nullptr; // the path layer's cache
    bool cachelater = false;         // to be built at its first use
    bool allowed = true;             // building is allowed
};
pathcache_state s_pathcache;

void filename_entry_free(filename_entry *x)
{
    if (x->files)
        object_free(x->files);
    x->files = nullptr;
}

void classes_init()
{
    if (s_pathcache.cacheclass)
        return;
    s_pathcache.fileclass =
        class_new("file_entry", nullptr, nullptr, sizeof(file_entry), nullptr, A_CANT);
    s_pathcache.nameclass = class_new("filename_entry", nullptr, (method)filename_entry_free,
                                      sizeof(filename_entry), nullptr, A_CANT);
    s_pathcache.cacheclass =
        class_new("pathcache_fast", (method)pathcache_fast_new, (method)pathcache_fast_free,
                  sizeof(pathcache_fast), nullptr, A_CANT);
    symbol *nobox = gensym("nobox");
    for (mclass *c : {s_pathcache.fileclass, s_pathcache.nameclass, s_pathcache.cacheclass})
        if (c)
            class_register(nobox, c);
}

std::string cut(const char *name)
{
    std::string s = name ? name : "";
    if (s.size() > kNameChars)
        s.resize(kNameChars);
    return s;
}

symbol *full_key(const std::string &name) { return gensym(name_casefold(name).c_str()); }

// The name in lower case less its suffix when that is registered for one of
// the types.
symbol *base_key(const std::string &name, const t_fourcc *types, int16_t ntypes)
{
    char suffix[TYX_FILENAME_CHARS];
    fileformat_typesuffix(name.c_str(), suffix, types, ntypes);
    size_t n = strlen(suffix);
    std::string base = n && n < name.size() ? name.substr(0, name.size() - n) : name;
    return full_key(base);
}

filename_entry *name_entry(pathcache_fast *c, symbol *basekey)
{
    void *v = nullptr;
    return hashtab_lookup(c->names, basekey, &v) == 0 ? static_cast<filename_entry *>(v) : nullptr;
}

file_entry *first_of(pathcache_fast *c, symbol *fullkey)
{
    void *v = nullptr;
    return hashtab_lookup(c->fullnames, fullkey, &v) == 0 ? static_cast<file_entry *>(v) : nullptr;
}

std::vector<file_entry *> entries_of(filename_entry *ne)
{
    std::vector<file_entry *> out;
    if (!ne || !ne->files)
        return out;
    t_atom_long n = linklist_getsize(ne->files);
    for (t_atom_long i = 0; i < n; i++)
        out.push_back(static_cast<file_entry *>(linklist_getindex(ne->files, i)));
    return out;
}

// After the entries of a full key changed: the first one in search order
// stands for the key, marked when another one shares it.
void restore_key(pathcache_fast *c, filename_entry *ne, symbol *fullkey)
{
    file_entry *head = nullptr;
    int count = 0;
    for (file_entry *e : entries_of(ne))
        if (e->fullkey == fullkey) {
            e->flags &= ~FILE_ENTRY_DUPLICATE;
            if (!head)
                head = e;
            count++;
        }
    if (!head) {
        hashtab_chuckkey(c->fullnames, fullkey);
        return;
    }
    if (count > 1)
        head->flags |= FILE_ENTRY_DUPLICATE;
    hashtab_store(c->fullnames, fullkey, head);
}

// Takes entries out of their name entry (freeing them), keeps the full keys
// right, and drops a name entry left empty.
void remove_entries(pathcache_fast *c, filename_entry *ne, const std::vector<file_entry *> &gone)
{
    if (gone.empty())
        return;
    std::vector<symbol *> keys;
    for (file_entry *e : gone) {
        keys.push_back(e->fullkey);
        t_atom_long i = linklist_objptr2index(ne->files, e);
        if (i >= 0)
            linklist_deleteindex(ne->files, i);
    }
    for (symbol *k : keys)
        restore_key(c, ne, k);
    if (linklist_getsize(ne->files) == 0)
        hashtab_delete(c->names, ne->basekey);
}

t_max_err add_ranked(pathcache_fast *c, const char *name, int16_t path, t_fourcc type, int32_t rank)
{
    if (!c || !name || !name[0])
        return -1;
    if (name[0] == '.')
        return 0;
    std::string n = cut(name);
    symbol *fk = full_key(n);
    symbol *bk = base_key(n, &type, 1);
    auto *e = static_cast<file_entry *>(object_alloc(s_pathcache.fileclass));
    if (!e)
        return -1;
    e->type = type;
    e->name = gensym(n.c_str());
    e->fullkey = fk;
    e->path = path;
    e->stale = 0;
    e->flags = 0;
    e->basekey = bk;
    e->rank = rank;
    filename_entry *ne = name_entry(c, bk);
    if (!ne) {
        ne = static_cast<filename_entry *>(object_alloc(s_pathcache.nameclass));
        if (ne) {
            ne->basekey = bk;
            ne->files = linklist_new();
        }
        if (!ne || !ne->files || hashtab_store(c->names, bk, ne)) {
            if (ne)
                object_free(ne);
            object_free(e);
            return -1;
        }
    }
    // After every entry of an earlier or the same folder.
    file_entry *before = nullptr;
    for (file_entry *o : entries_of(ne))
        if (o->rank > rank) {
            before = o;
            break;
        }
    bool placed = before ? linklist_insertbeforeobjptr(ne->files, e, before) != nullptr
                         : linklist_append(ne->files, e) >= 0;
    if (!placed) {
        object_free(e);
        return -1;
    }
    file_entry *head = first_of(c, fk);
    if (!head)
        return hashtab_store(c->fullnames, fk, e);
    if (e->rank < head->rank && head->basekey == bk)
        restore_key(c, ne, fk); // a folder read again before later ones
    else
        head->flags |= FILE_ENTRY_DUPLICATE;
    return 0;
}

// The file's information read again: its type, or false when it is gone.
bool reread(file_entry *e)
{
    t_fileinfo info;
    if (path_extendedfileinfo(e->name->s_name, e->path, &info, nullptr, 0, 1)) {
        e->stale = 1;
        return false;
    }
    e->type = info.type;
    return true;
}

int type_index(t_fourcc t, const t_fourcc *types, int16_t ntypes)
{
    for (int16_t i = 0; i < ntypes; i++)
        if (types[i] == t)
            return i;
    return -1;
}

} // namespace

namespace tyx::files {

pathcache_fast *path_setcache(pathcache_fast *cache)
{
    pathcache_fast *old = s_pathcache.cache;
    s_pathcache.cache = cache;
    s_pathcache.cachelater = false;
    path_searchchanged();
    return old;
}

pathcache_fast *path_builtcache() { return s_pathcache.cache; }

} // namespace tyx::files

extern "C" {

pathcache_fast *path_getcache(void)
{
    if (s_pathcache.cachelater && !s_pathcache.cache) [[unlikely]] {
        s_pathcache.cachelater = false;
        pathlist_head(LIST_SEARCH); // its folders first
        path_buildcache();
    }
    return s_pathcache.cache;
}

void path_buildcache(void)
{
    if (!s_pathcache.allowed)
        return;
    if (pathlist_searchwaiting()) {
        // Built with the search list, at the first use of either.
        s_pathcache.cachelater = true;
        return;
    }
    if (s_pathcache.cache) {
        printf("error: s_pathcache_fast is already allocated!\n");
        fflush(stdout);
        object_free(s_pathcache.cache);
        s_pathcache.cache = nullptr;
    }
    pathcache_fast *c = pathcache_fast_new();
    if (!c)
        return;
    for (t_pathlink *n = pathlist_first(LIST_SEARCH); n; n = n->next)
        pathcache_fast_addfolder(c, n->path);
    s_pathcache.cache = c;
    path_searchchanged();
}

pathcache_fast *pathcache_fast_new(void)
{
    classes_init();
    if (!s_pathcache.cacheclass)
        return nullptr;
    auto *c = static_cast<pathcache_fast *>(object_alloc(s_pathcache.cacheclass));
    if (!c)
        return nullptr;
    c->names = hashtab_new(kSlots);
    c->fullnames = hashtab_new(kSlots);
    if (!c->names || !c->fullnames) {
        object_free(c);
        return nullptr;
    }
    hashtab_flags(c->names, OBJ_FLAG_SILENT);
    hashtab_flags(c->fullnames, OBJ_FLAG_REF | OBJ_FLAG_SILENT);
    return c;
}

void pathcache_fast_free(pathcache_fast *cache)
{
    if (!cache)
        return;
    if (cache->fullnames)
        object_free(cache->fullnames);
    if (cache->names)
        object_free(cache->names);
    cache->fullnames = nullptr;
    cache->names = nullptr;
}

void pathcache_fast_clear(pathcache_fast *cache)
{
    if (!cache)
        return;
    hashtab_clear(cache->fullnames);
    hashtab_clear(cache->names);
    path_searchchanged();
}

t_atom_long pathcache_fast_getsize(pathcache_fast *cache)
{
    return cache ? hashtab_getsize(cache->fullnames) : 0;
}

t_max_err pathcache_fast_addfile(pathcache_fast *cache, const char *name, int16_t path,
                                 t_fourcc type)
{
    path_searchchanged();
    return add_ranked(cache, name, path, type, pathlist_searchrank(path));
}

t_max_err pathcache_fast_addfolder(pathcache_fast *cache, int16_t path)
{
    if (!cache)
        return -1;
    path_searchchanged();
    void *state = path_openfolder(path);
    if (!state)
        return -1;
    int32_t rank = pathlist_searchrank(path);
    char name[TYX_FILENAME_CHARS];
    t_fourcc type = 0;
    t_max_err r = 0;
    while (!r && path_foldernextfile(state, &type, name, PATH_FOLDER_SNIFF))
        r = add_ranked(cache, name, path, type, rank);
    path_closefolder(state);
    return r;
}

t_max_err pathcache_fast_removefolder(pathcache_fast *cache, int16_t path)
{
    if (!cache)
        return -1;
    path_searchchanged();
    t_atom_long count = 0;
    symbol **keys = nullptr;
    if (hashtab_getkeys(cache->names, &count, &keys) != 0)
        return -1;
    for (t_atom_long i = 0; i < count; i++) {
        filename_entry *ne = name_entry(cache, keys[i]);
        std::vector<file_entry *> gone;
        for (file_entry *e : entries_of(ne))
            if (e->path == path)
                gone.push_back(e);
        if (ne)
            remove_entries(cache, ne, gone);
    }
    if (keys)
        sysmem_freeptr(keys);
    return 0;
}

int16_t pathcache_fast_locatefile(pathcache_fast *cache, char *name, int16_t *path, t_fourcc *type,
                                  const t_fourcc *types, int16_t ntypes)
{
    if (!cache || !name || !name[0])
        return 1;
    if (ntypes < 0 || !types)
        ntypes = 0;
    std::string n = cut(name);
    symbol *fk = full_key(n);
    symbol *bk = base_key(n, types, ntypes);
    file_entry *chosen = nullptr;
    if (bk != fk || ntypes == 0) {
        // The whole name: its first file that can still be read.
        while (file_entry *e = first_of(cache, fk)) {
            if (reread(e)) {
                chosen = e;
                break;
            }
            filename_entry *ne = name_entry(cache, e->basekey);
            if (!ne) {
                hashtab_chuckkey(cache->fullnames, fk);
                break;
            }
            remove_entries(cache, ne, {e});
        }
    } else {
        filename_entry *ne = name_entry(cache, bk);
        if (!ne)
            return 1;
        std::vector<file_entry *> stale;
        int best = INT_MAX;
        for (file_entry *e : entries_of(ne)) {
            if (!reread(e)) {
                stale.push_back(e);
                continue;
            }
            int at = type_index(e->type, types, ntypes);
            if (at < 0)
                continue;
            if (e->fullkey == fk) {
                chosen = e;
                break;
            }
            if (at < best) {
                best = at;
                chosen = e;
            }
        }
        if (chosen && chosen->stale)
            chosen = nullptr;
        // The chosen entry stays: it was read just now.
        remove_entries(cache, ne, stale);
    }
    if (!chosen)
        return 1;
    if (chosen->flags & FILE_ENTRY_DUPLICATE) {
        char where[TYX_PATH_CHARS];
        if (path_topathname(chosen->path, chosen->name->s_name, where) != 0)
            where[0] = 0;
        post("Warning: you have multiple files in your search path with the name %s",
             chosen->name->s_name);
        post("  using this file: %s", where);
    }
    size_t len = strlen(chosen->name->s_name);
    if (len >= TYX_PATH_CHARS)
        len = TYX_PATH_CHARS - 1;
    memcpy(name, chosen->name->s_name, len);
    name[len] = 0;
    if (path)
        *path = chosen->path;
    if (type)
        *type = chosen->type;
    return 0;
}

} // extern "C"

void pathcache_putback()
{
    if (s_pathcache.cache)
        object_free(s_pathcache.cache);
    tyx::putback(s_pathcache);
}
