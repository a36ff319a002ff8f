// Path ids and path names: the well-known folders, folders by name, and the
// conversions between path ids and absolute path names (Volume:/a/b).
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "files/fileops/fileops_internal.h"
#include "files/paths/path_internal.h"
#include "files/paths/searchpath_internal.h"
#include "files/putback.h"
#include "platform/putback.h"
#include "tyx/charset.h"
#include "tyx/memory.h"
#include "tyx/path.h"
#include "tyx/symbols.h"

namespace tyx::files {

namespace {

// The well-known folders' ids, found at start-up; the file layer's shut-down
// puts them back.
struct path_state {
    bool started = false;
    // In both ids 0 means that there is no such folder.
    int16_t apppath = 0;
    int16_t supportpath = 0;
    std::atomic<int16_t> contentspath{0}; // found on first use, from any thread
};
path_state s_paths;

// stat follows links, so a link to a folder passes as a folder.
bool stat_path(const std::string &p, struct stat &st) { return stat(p.c_str(), &st) == 0; }

// An empty folder gives the name alone, and the root "/" gets no second slash.
std::string join(const std::string &folder, const std::string &name)
{
    if (folder.empty() || folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

// Parent id and form-C name of an existing item, links at its end resolved;
// a folder that is no package gives its own id and an empty name.
bool split_item(const std::string &posix, int16_t *id, char *filename)
{
    fileref ref;
    if (!fileref_fromposix(posix, ref))
        return false;
    // The empty name is how callers recognise a folder; a package is named inside its parent like
    // a file. Both outputs are written after the last check that can fail, so a failure leaves
    // them untouched.
    if ((ref.flags & fileref::DIRECTORY) && !fileref_ispackage(ref)) {
        int16_t got = path_registerposix(ref.posix);
        if (!got)
            return false;
        if (id)
            *id = got;
        if (filename)
            filename[0] = 0;
        return true;
    }
    int16_t parent = fileref_parent(ref);
    if (!parent)
        return false;
    if (id)
        *id = parent;
    copy_name(filename, fileref_name(ref)->s_name, TYX_FILENAME_CHARS);
    return true;
}

} // namespace

// Cuts at a byte count, which can fall inside a UTF-8 character. cap must be at least 1, because
// cap - 1 is unsigned and would wrap at 0.
void copy_name(char *dst, const std::string &s, size_t cap)
{
    if (!dst)
        return;
    size_t n = s.size() < cap - 1 ? s.size() : cap - 1;
    memcpy(dst, s.data(), n);
    dst[n] = 0;
}

// Without a name the answer is the folder's recorded path, with no look at the disk. With one,
// fs_resolve decides whether there is an answer and how it is spelled.
bool child_posix(int16_t path, const char *name, std::string &out)
{
    pathobject rec;
    if (!path_indexlookup(path, rec))
        return false;
    if (!name || !name[0]) {
        out = rec.posix;
        return true;
    }
    return fs_resolve(join(rec.posix, name), out);
}

// Accepts each form path_nameconform reads. Relative and support names work once
// nameconform_setfolders has been given their folders; before that they fail here.
bool pathname_toposix(const char *pathname, std::string &posix)
{
    if (!pathname || !pathname[0])
        return false;
    char buf[TYX_PATH_CHARS];
    if (path_nameconform(pathname, buf, PATH_STYLE_SLASH, PATH_TYPE_PATH) != 0 || buf[0] != '/')
        return false;
    posix = buf;
    return true;
}

} // namespace tyx::files

using namespace tyx::files;

extern "C" {

int16_t path_getapppath(void) { return s_paths.apppath; }

int16_t path_getsupportpath(void) { return s_paths.supportpath; }

int16_t path_contentspath(void)
{
    if (int16_t id = s_paths.contentspath.load())
        return id;
    const specialfolders &sf = specialfolders_get();
    if (sf.contents.empty())
        return 0;
    // Two threads may both get here on first use; each registers the same folder and stores the id
    // it got. A failed registration stores 0, so the next call tries again.
    int16_t id = path_registerposix(sf.contents);
    s_paths.contentspath.store(id);
    return id;
}

int16_t path_getappresourcespath(int16_t *id)
{
    const specialfolders &sf = specialfolders_get();
    if (sf.bundle.empty() || sf.resources.empty())
        return -1;
    int16_t got = path_registerposix(sf.resources);
    if (!got)
        return -1;
    if (id)
        *id = got;
    return 0;
}

int16_t path_getpath_pack(int16_t path, const char *name, int16_t *id, int16_t checkpackage)
{
    std::string p;
    // An empty name must be refused here, since child_posix would answer it with the folder
    // itself.
    if (!name || !name[0] || !child_posix(path, name, p))
        return -1;
    struct stat st;
    if (!stat_path(p, st) || !S_ISDIR(st.st_mode))
        return -1;
    // A package is a folder on disk, so it passes the test above and is turned away only when the
    // caller asks for that.
    if (checkpackage && posix_ispackage(p, nullptr))
        return -1;
    int16_t got = path_registerposix(p);
    if (!got)
        return -1;
    if (id)
        *id = got;
    return 0;
}

// Packages are accepted as folders here.
int16_t path_getpath(int16_t path, const char *name, int16_t *id)
{
    return path_getpath_pack(path, name, id, 0);
}

int16_t path_getname(int16_t path, char *name, int16_t *parent)
{
    pathobject rec;
    if (!path_indexlookup(path, rec))
        return -1;
    std::string last = posix_lastname(rec.posix);
    if (last.empty()) { // the volume root: it is named after the volume
        char buf[TYX_PATH_CHARS];
        // The absolute form of "/" is the boot volume's name and ":/", so cutting "Disk:/" at the
        // colon leaves "Disk". The root has no parent, which is reported as 0.
        path_nameconform("/", buf, PATH_STYLE_SLASH, PATH_TYPE_ABSOLUTE);
        std::string v = buf;
        copy_name(name, v.substr(0, v.find(':')), TYX_FILENAME_CHARS);
        if (parent)
            *parent = 0;
        return 0;
    }
    copy_name(name, name_nfc(last), TYX_FILENAME_CHARS);
    // The parent is registered only on request. If that fails the call returns -1, although name
    // has already been filled in.
    if (parent) {
        int16_t got = path_registerposix(posix_parent(rec.posix));
        if (!got)
            return -1;
        *parent = got;
    }
    return 0;
}

int16_t path_fromfsref(const t_fsref *ref)
{
    if (!ref)
        return 0;
    return path_registerposix(ref->path);
}

// Unlike path_fromfsref, which registers the path itself, this splits the item into parent id and
// name.
int16_t pathname_fromfsref(int16_t *id, char *name, const t_fsref *ref)
{
    if (!ref || !ref->path[0])
        return -1;
    return split_item(ref->path, id, name) ? 0 : -1;
}

// Builds the absolute name from the folder's name and the given one: "Disk:/a" and "b" give
// "Disk:/a/b". buf is emptied first, so it holds no stale text after a failure.
int16_t path_topotentialname(int16_t path, const char *name, char *buf, int16_t check)
{
    if (!buf)
        return -1;
    buf[0] = 0;
    pathobject rec;
    if (!path_indexlookup(path, rec))
        return -1;
    // This is a test of existence alone: the resolved path is dropped, and the result keeps the
    // caller's spelling.
    if (check && name && name[0]) {
        std::string found;
        if (!fs_resolve(join(rec.posix, name), found))
            return -1;
    }
    std::string abs = posix_toabsname(rec.posix);
    if (abs.empty())
        return -1;
    char tmp[TYX_PATH_CHARS];
    if (name && name[0])
        path_concat(tmp, abs.c_str(), name, '/');
    else
        copy_name(tmp, abs, sizeof tmp);
    return path_nameconform(tmp, buf, PATH_STYLE_SLASH, PATH_TYPE_ABSOLUTE) ? -1 : 0;
}

int16_t path_topathname(int16_t path, const char *name, char *buf)
{
    return path_topotentialname(path, name, buf, 1);
}

// Gives the slash path without the boot volume's name, and the item need not exist. The caller
// owns the returned text and releases it with sysmem_freeptr.
int16_t path_topotentialunicodename(int16_t path, const char *name, uint16_t **utf16,
                                    t_atom_long *length)
{
    if (utf16)
        *utf16 = nullptr;
    if (length)
        *length = 0;
    char abs[TYX_PATH_CHARS], posix[TYX_PATH_CHARS];
    if (path_topotentialname(path, name, abs, 0) ||
        path_nameconform(abs, posix, PATH_STYLE_SLASH, PATH_TYPE_PATH))
        return -1;
    t_ptr_size n = 0;
    uint16_t *u = charset_utf8tounicode(posix, &n);
    if (!u)
        return -1;
    // A caller may ask for the length alone; the text is then released here.
    if (utf16)
        *utf16 = u;
    else
        sysmem_freeptr(u);
    if (length)
        *length = (t_atom_long)n;
    return 0;
}

// The item must exist. For a folder that is no package, id is the folder itself and filename is
// empty; for anything else, id is the parent.
int16_t path_frompathname(const char *pathname, int16_t *id, char *filename)
{
    std::string posix, found;
    if (!pathname_toposix(pathname, posix) || !fs_resolve(posix, found))
        return -1;
    return split_item(found, id, filename) ? 0 : -1;
}

// An existing item is answered as path_frompathname does. Otherwise only the last component may be
// missing: "Disk:/a/new" needs "Disk:/a" to exist.
int16_t path_frompotentialpathname(const char *pathname, int16_t *id, char *filename)
{
    if (!pathname || !pathname[0])
        return -1;
    if (path_frompathname(pathname, id, filename) == 0)
        return 0;
    char folder[TYX_PATH_CHARS], last[TYX_PATH_CHARS];
    path_splitnames(pathname, folder, last);
    // Without a separator to split at there is no folder to look in, so a bare new name fails.
    if (!last[0])
        return -1;
    int16_t fid = 0;
    char fname[TYX_FILENAME_CHARS];
    // "Vol:" alone is the volume root; "." (of "./x") and nothing (of ":x")
    // are the relative prefix cut from its separator.
    size_t n = strlen(folder);
    if (n && folder[n - 1] == ':' && n < sizeof folder - 1) {
        folder[n] = '/';
        folder[n + 1] = 0;
    } else if ((n == 1 && folder[0] == '.') || (n == 0 && pathname[0] == ':')) {
        // A lone "." would be read as a volume name and an empty text is refused, so both are
        // spelled out as the application folder.
        strcpy(folder, "./");
    }
    // A name in fname means the place is a file or a package, which cannot serve as the folder
    // here.
    if (path_frompathname(folder, &fid, fname) != 0 || fname[0])
        return -1;
    if (id)
        *id = fid;
    // Nothing on disk supplies the spelling of a new item, so the caller's is brought to form C.
    copy_name(filename, name_nfc(last), TYX_FILENAME_CHARS);
    return 0;
}

int16_t path_fromunicodepathname(const uint16_t *utf16, int16_t *id, char *filename,
                                 int16_t mustexist)
{
    if (!utf16)
        return -1;
    t_ptr_size n = 0;
    char *text = charset_unicodetoutf8(utf16, 0, &n);
    if (!text)
        return -1;
    int16_t r = mustexist ? path_frompathname(text, id, filename)
                          : path_frompotentialpathname(text, id, filename);
    // The result has been copied into filename by now, so the converted text can go whichever way
    // the lookup ended.
    sysmem_freeptr(text);
    return r;
}

// Also answers 1 when the id is unknown or its folder can't be resolved, so 1 does not prove that
// the folder is the root. Links are followed before the comparison.
int16_t path_isroot(int16_t path)
{
    pathobject rec;
    if (!path_indexlookup(path, rec))
        return 1;
    char real[PATH_MAX];
    if (!realpath(rec.posix.c_str(), real))
        return 1;
    return strcmp(real, "/") == 0 ? 1 : 0;
}

// Returns a status, not an id: 0 when the application folder is known, -1 otherwise.
int16_t path_getappfileref(void) { return specialfolders_get().appfolder.empty() ? -1 : 0; }

// The order matters: the boot volume's name is set before any name is conformed, the path table is
// allocated before folders are registered, and single mode is read before it is asked about.
// Further calls do nothing.
void path_init(void)
{
    if (s_paths.started)
        return;
    s_paths.started = true;
    gensym("<none>");
    nameconform_setbootname(TYX_BOOT_VOLUME_NAME);
    s_paths.supportpath = 0;
    pathtable_alloc();
    const specialfolders &sf = specialfolders_get();
    // Without an application folder both ids stay 0 and no folder names are set, but the search
    // lists are still set up.
    if (sf.appfolder.empty()) {
        searchlists_init();
        return;
    }
    s_paths.apppath = path_registerposix(sf.appfolder);
    path_readsinglemode();
    std::string support = join(sf.appfolder, "Orvanta");
    struct stat st;
    if (path_singleapp())
        s_paths.supportpath = 0; // never looked up in single-application mode
    else if (stat_path(support, st) && S_ISDIR(st.st_mode))
        s_paths.supportpath = path_registerposix(support);
    else
        s_paths.supportpath = s_paths.apppath;
    path_contentspath();
    pathobject app, sup;
    std::string appabs, supabs;
    if (path_indexlookup(s_paths.apppath, app))
        appabs = posix_toabsname(app.posix);
    // In single-application mode the id is 0 and supabs stays empty, so support names cannot be
    // made absolute.
    if (s_paths.supportpath && path_indexlookup(s_paths.supportpath, sup))
        supabs = posix_toabsname(sup.posix);
    nameconform_setfolders(appabs.c_str(), supabs.c_str());
    path_setdefaultid(s_paths.apppath);
    path_setexistingfile(nullptr, 0);
    searchlists_init();
}

// Describes a folder as its parent's id and its own name; for the volume root the parent id is 0.
int16_t path_foldergetspec_obsolete(int16_t path, t_fsspec *spec)
{
    if (!spec)
        return -1;
    char name[TYX_FILENAME_CHARS];
    int16_t parent = 0;
    if (path_getname(path, name, &parent))
        return -1;
    spec->vrefnum = -1;
    spec->parid = parent;
    copy_name(spec->name, name, sizeof spec->name);
    return 0;
}

int16_t path_tospec_obsolete(int16_t path, const char *name, t_fsspec *spec)
{
    if (!spec)
        return -1;
    if (!name || !name[0])
        return path_foldergetspec_obsolete(path, spec);
    std::string p;
    if (!child_posix(path, name, p))
        return -1;
    pathobject rec;
    if (!path_indexlookup(path, rec))
        return -1;
    spec->vrefnum = -1;
    // An id of 0 is replaced by that of the record the lookup found, so the spec names a definite
    // folder.
    spec->parid = path ? path : rec.id;
    copy_name(spec->name, name_nfc(posix_lastname(p)), sizeof spec->name);
    return 0;
}

// Reads parid and name; vrefnum is ignored. An empty name stands for the folder parid itself.
int16_t path_translate_obsolete(const t_fsspec *spec, int16_t *path, char *name)
{
    if (!spec)
        return -1;
    std::string p;
    if (!child_posix(spec->parid, spec->name, p))
        return -1;
    return split_item(p, path, name) ? 0 : -1;
}

} // extern "C"

void path_putback()
{
    path_setexistingfile(nullptr, 0);
    // started is among these fields, so putting them back lets path_init do its work again. The
    // names held for path_nameconform are not touched here.
    tyx::putback(tyx::files::s_paths);
}
