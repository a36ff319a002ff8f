// Finding a file by name: as a path name, in open collectives, along the
// default list, in the fast cache and along the search list, with the name's
// suffix completed from the acceptable types.
//
// A folder of a list is asked for the name as given; when no item has exactly
// that name, the first listed item whose name is the same without regard to
// case answers, so that a walk of the list finds what the cache finds.
#include <dirent.h>
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "files/fileops/fileformat_internal.h"
#include "files/fileops/fileops_internal.h"
#include "files/paths/pathcache_internal.h"
#include "files/paths/path_internal.h"
#include "files/paths/searchpath_internal.h"
#include "files/collectives/xpcoll_internal.h"
#include "tyx/fileformat.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

using namespace tyx::files;

namespace {

bool in_types(t_fourcc t, const t_fourcc *types, int16_t n)
{
    for (int16_t i = 0; types && i < n; i++)
        if (types[i] == t)
            return true;
    return false;
}

// Open collectives by name: the first that has an entry of that name and of
// a listed type.
bool collectives_find(char *name, int16_t *path, t_fourcc *type, const t_fourcc *types,
                      int16_t ntypes)
{
    int16_t volume = 0;
    t_fourcc t = 0;
    if (!name || xpcoll_filesearch(name, 0, &volume, &t, types, ntypes) != 0)
        return false;
    if (path)
        *path = volume;
    if (type)
        *type = t;
    return true;
}

bool is_ascii(const char *s)
{
    for (; *s; s++)
        if ((unsigned char)*s >= 0x80)
            return false;
    return true;
}

// The listed name of an item of the folder that has `name` without regard to
// case (the first in listing order when several have); false when none has.
bool listed_name(int16_t path, const char *name, std::string &listed)
{
    std::string folder;
    if (!folder_posix(path, folder))
        return false;
    DIR *d = opendir(folder.c_str());
    if (!d)
        return false;
    bool ascii = is_ascii(name);
    std::string want = ascii ? std::string() : name_casefold(name);
    bool found = false;
    while (struct dirent *e = readdir(d)) {
        bool same = ascii && is_ascii(e->d_name) ? strcasecmp(e->d_name, name) == 0
                                                 : name_casefold(name_nfc(e->d_name)) ==
                                                       (ascii ? name_casefold(name) : want);
        if (!same)
            continue;
        std::string n = name_nfc(e->d_name);
        if (!found || folderentry_less(n, listed))
            listed = n;
        found = true;
    }
    closedir(d);
    return found;
}

void copy_text(char *dst, const char *src)
{
    size_t n = strlen(src);
    if (n >= TYX_PATH_CHARS)
        n = TYX_PATH_CHARS - 1;
    memmove(dst, src, n);
    dst[n] = 0;
}

// The name taken as a path name in any accepted form: found when it names
// an existing item of an acceptable type (a folder gives an empty name).
bool found_as_pathname(char *name, int16_t *path, t_fourcc *type, const t_fourcc *types,
                       int16_t ntypes)
{
    int16_t id = 0;
    char file[TYX_FILENAME_CHARS];
    if (path_frompathname(name, &id, file))
        return false;
    t_fourcc t = TYX_TYPE_FOLDER;
    if (file[0]) {
        t_fileinfo info;
        if (path_extendedfileinfo(file, id, &info, types, ntypes, 1))
            return false;
        t = info.type;
    }
    if (ntypes > 0 && !in_types(t, types, ntypes))
        return false;
    if (path)
        *path = id;
    if (type)
        *type = t;
    copy_text(name, file);
    return true;
}

bool search_list(t_pathlink *list, char *name, int16_t *path, t_fourcc *type, const t_fourcc *types,
                 int16_t ntypes, t_fourcc creator, int16_t resolve)
{
    return path_searchfilelist(list, name, path, type, types, ntypes, creator, resolve) == 0;
}

// A list, then the list with suffixes completed.
bool search_completing(t_pathlink *list, char *name, int16_t *path, t_fourcc *type,
                       const t_fourcc *types, int16_t ntypes, int16_t resolve)
{
    return search_list(list, name, path, type, types, ntypes, 0, resolve) ||
           path_pathlistextendedsearch(list, name, path, type, types, ntypes, resolve) == 0;
}

// The names a completion tries, in type-list order: the name with each suffix
// registered for a listed type that may be put on a name. None when the name
// already ends in a suffix of a listed type.
std::vector<std::string> completions(const char *name, const t_fourcc *types, int16_t ntypes)
{
    std::vector<std::string> out;
    if (!name || !types || ntypes <= 0)
        return out;
    char has[TYX_FILENAME_CHARS];
    fileformat_typesuffix(name, has, types, ntypes);
    if (has[0])
        return out;
    for (int16_t i = 0; i < ntypes; i++) {
        symbol *suffixes[FILEFORMAT_MAXSUFFIXES];
        int16_t n = 0;
        fileformat_typetosuffix(types[i], suffixes, &n);
        for (int16_t k = 0; k < n; k++)
            if (fileformat_subok(suffixes[k])) {
                std::string c = name;
                c += suffixes[k]->s_name;
                if (c.size() < TYX_FILENAME_CHARS)
                    out.push_back(c);
            }
    }
    return out;
}

// Open collectives with the name's suffix completed from the suffixes of the
// listed types, when it has none of them yet.
bool collectives_findcompleted(char *name, int16_t *path, t_fourcc *type, const t_fourcc *types,
                               int16_t ntypes)
{
    if (!name || tyx::files::xpcoll_openlist().empty())
        return false;
    for (const std::string &c : completions(name, types, ntypes)) {
        char buf[TYX_PATH_CHARS];
        copy_text(buf, c.c_str());
        if (collectives_find(buf, path, type, types, ntypes)) {
            copy_text(name, buf);
            return true;
        }
    }
    return false;
}

} // namespace

extern "C" {

int16_t path_findfile(char *name, int16_t path, t_fourcc *type, const t_fourcc *types,
                      int16_t ntypes, t_fourcc creator, int16_t resolve, int16_t *outpath)
{
    (void)resolve; // links are transparent: there is no alias to resolve
    if (!name || !name_issingle(name))
        return -1;
    t_fileinfo info;
    std::string listed = name;
    if (path_extendedfileinfo(name, path, &info, types, ntypes, 1)) {
        if (!listed_name(path, name, listed) ||
            path_extendedfileinfo(listed.c_str(), path, &info, types, ntypes, 1))
            return -1;
    }
    // This platform keeps no creator codes: a file without one passes.
    if (creator && info.creator && info.creator != creator)
        return -1;
    if (ntypes > 0 && !in_types(info.type, types, ntypes))
        return -1;
    if (listed != name)
        copy_text(name, listed.c_str());
    if (type)
        *type = info.type;
    if (outpath)
        *outpath = path;
    return 0;
}

int16_t path_searchfilelist(t_pathlink *list, char *name, int16_t *path, t_fourcc *type,
                            const t_fourcc *types, int16_t ntypes, t_fourcc creator,
                            int16_t resolve)
{
    for (t_pathlink *n = list; n; n = n->next)
        if (path_findfile(name, n->path, type, types, ntypes, creator, resolve, path) == 0)
            return 0;
    return -1;
}

int16_t path_pathlistextendedsearch(t_pathlink *list, char *name, int16_t *path, t_fourcc *type,
                                    const t_fourcc *types, int16_t ntypes, int16_t resolve)
{
    for (const std::string &c : completions(name, types, ntypes)) {
        char buf[TYX_PATH_CHARS];
        copy_text(buf, c.c_str());
        if (path_searchfilelist(list, buf, path, type, types, ntypes, 0, resolve) == 0) {
            copy_text(name, buf);
            return 0;
        }
    }
    return -1;
}

int16_t path_extendedsearch(char *name, int16_t path, t_fourcc *type, const t_fourcc *types,
                            int16_t ntypes)
{
    for (const std::string &c : completions(name, types, ntypes)) {
        char buf[TYX_PATH_CHARS];
        copy_text(buf, c.c_str());
        if (path_findfile(buf, path, type, types, ntypes, 0, 1, nullptr) == 0) {
            copy_text(name, buf);
            return 0;
        }
    }
    return -1;
}

int16_t path_apply(path_applyfun fn, const char *name, int16_t path, const t_fourcc *types,
                   int16_t ntypes)
{
    if (!fn || !name)
        return -1;
    for (const std::string &c : completions(name, types, ntypes))
        if (path_exists(path, c.c_str())) {
            fn(c.c_str(), path);
            return 0;
        }
    fn(name, path);
    return 0;
}

int16_t locatefile_extended(char *name, int16_t *path, t_fourcc *type, const t_fourcc *types,
                            int16_t ntypes)
{
    if (!name || !name[0])
        return 1;
    if (ntypes < 0)
        ntypes = 0;
    char saved[TYX_PATH_CHARS];
    copy_text(saved, name);
    int16_t kind = 0;
    bool relative = path_nameisrelative(name, &kind) != 0;
    bool absolute = false;
    if (path_namehasseparators(name, nullptr)) {
        if (found_as_pathname(name, path, type, types, ntypes))
            return 0;
        if (!relative) {
            // Only the last component is searched from here on.
            char last[TYX_PATH_CHARS];
            path_namefrompathname(saved, last);
            copy_text(name, last);
            absolute = true;
        }
    }
    if (collectives_find(name, path, type, types, ntypes))
        return 0;
    if (!absolute) {
        if (ntypes > 0 && collectives_findcompleted(name, path, type, types, ntypes))
            return 0;
        if (path_collectiveexclusive()) {
            if (search_completing(pathlist_first(LIST_SUPPORT), name, path, type, types, ntypes, 1))
                return 0;
            error("%s: no such file in collective", name);
        } else {
            if (search_completing(pathlist_first(LIST_DEFAULT), name, path, type, types, ntypes, 1))
                return 0;
            // While start-up's folders wait to be walked, the search list holds
            // nothing else and none of them holds an item of this name, the
            // list has no answer: the walk and the file cache wait too.
            if (pathlist_searchwaiting() && !*pathlist_slot(LIST_SEARCH) && !path_builtcache() &&
                !pathlist_waitingmayholdfile(name)) {
                copy_text(name, saved);
                return 1;
            }
            if (pathcache_fast *cache = path_getcache())
                if (pathcache_fast_locatefile(cache, name, path, type, types, ntypes) == 0)
                    return 0;
            if (path_slowsearch() &&
                search_completing(pathlist_first(LIST_SEARCH), name, path, type, types, ntypes, 1))
                return 0;
        }
    }
    copy_text(name, saved);
    return 1;
}

int16_t locatefile(char *name, int16_t *path, int16_t *isbinpatcher)
{
    static const t_fourcc patchers[] = {TYX_TYPE_BINPATCHER, TYX_TYPE_TEXT};
    if (!name || !name[0])
        return 1;
    t_fourcc type = 0;
    bool found = collectives_find(name, path, &type, patchers, 2);
    if (!found && path_collectiveexclusive()) {
        error("%s: can't find in collective", name);
        return 1;
    }
    if (!found)
        found = search_list(pathlist_first(LIST_DEFAULT), name, path, &type, patchers, 2, 0, 1) ||
                search_list(pathlist_first(LIST_SEARCH), name, path, &type, patchers, 2, 0, 1);
    if (!found)
        return 1;
    if (isbinpatcher)
        *isbinpatcher = type == TYX_TYPE_BINPATCHER ? 1 : 0;
    return 0;
}

int16_t locatefile_pathlist(t_pathlink *list, char *name, int16_t *path, t_fourcc *type,
                            const t_fourcc *types, int16_t ntypes)
{
    if (!name || !name[0])
        return 1;
    if (path_namehasseparators(name, nullptr) && found_as_pathname(name, path, type, types, ntypes))
        return 0;
    if (collectives_find(name, path, type, types, ntypes))
        return 0;
    if (path_collectiveexclusive()) {
        error("%s: no such file in collective", name);
        return 1;
    }
    return search_list(list, name, path, type, types, ntypes, 0, 1) ? 0 : 1;
}

int16_t locatefilelist(char *name, int16_t *path, t_fourcc *type, const t_fourcc *types,
                       int16_t ntypes)
{
    if (!name || !name[0])
        return 1;
    return search_list(pathlist_first(LIST_DEFAULT), name, path, type, types, ntypes, 0, 0) ||
                   search_list(pathlist_first(LIST_SEARCH), name, path, type, types, ntypes, 0, 0)
               ? 0
               : 1;
}

int16_t locatefiletype(char *name, int16_t *path, t_fourcc type, t_fourcc creator)
{
    if (!name || !name[0])
        return 1;
    const t_fourcc *types = type ? &type : nullptr;
    int16_t ntypes = type ? 1 : 0;
    t_fourcc got = 0;
    if (collectives_find(name, path, &got, types, ntypes))
        return 0;
    if (path_collectiveexclusive())
        return 1;
    return search_list(pathlist_first(LIST_DEFAULT), name, path, &got, types, ntypes, creator, 1) ||
                   search_list(pathlist_first(LIST_SEARCH), name, path, &got, types, ntypes,
                               creator, 1)
               ? 0
               : 1;
}

int16_t locateanyfile(char *name, char *buf, int16_t *path)
{
    if (!name || !name[0])
        return 1;
    char work[TYX_PATH_CHARS];
    copy_text(work, name);
    bool found =
        path_namehasseparators(work, nullptr) && found_as_pathname(work, path, nullptr, nullptr, 0);
    if (!found) {
        char last[TYX_PATH_CHARS];
        path_namefrompathname(name, last);
        copy_text(work, last);
        found = search_list(pathlist_first(LIST_DEFAULT), work, path, nullptr, nullptr, 0, 0, 1) ||
                search_list(pathlist_first(LIST_SEARCH), work, path, nullptr, nullptr, 0, 0, 1);
    }
    if (!found)
        return 1;
    if (buf)
        copy_text(buf, work);
    return 0;
}

int16_t path_tourl(const char *name, char *buf)
{
    if (!name || !buf)
        return -1;
    buf[0] = 0;
    char work[TYX_PATH_CHARS];
    copy_text(work, name);
    int16_t path = 0;
    t_fourcc type = 0;
    char abs[TYX_PATH_CHARS], posix[TYX_PATH_CHARS];
    if (locatefile_extended(work, &path, &type, nullptr, 0) || path_topathname(path, work, abs) ||
        path_nameconform(abs, posix, PATH_STYLE_SLASH, PATH_TYPE_PATH))
        return -1;
    // Escape what a URL would read otherwise (an escape, a fragment, a query,
    // a space or a control); other bytes, UTF-8 among them, are kept as they are.
    std::string url = "file://";
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(posix); *p; p++) {
        if (*p <= ' ' || *p == 0x7f || strchr("\"#%<>?[\\]^`{|}", *p)) {
            char esc[4];
            snprintf(esc, sizeof esc, "%%%02X", *p);
            url += esc;
        } else {
            url += static_cast<char>(*p);
        }
    }
    copy_text(buf, url.c_str());
    return 0;
}

} // extern "C"
