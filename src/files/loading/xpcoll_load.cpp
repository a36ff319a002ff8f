// Loading a collective: its resource entries, then its patchers; and the
// plug-ins inside a collective, which are written out as bundles and loaded
// from there.
//
// A collective is a document, so the code of its plug-ins comes from outside.
// Such a plug-in is loaded only when the collective lies in the application's
// folder or the user agrees (or the setting says always). Its files are
// written into a fresh folder of the process's private temporary folder, each
// created new, never through a link, under a name that is one path component:
// entry names cannot lead out of that folder.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "files/fileops/fileops_internal.h"
#include "files/fileops/fileformat_internal.h"
#include "files/loading/loader_hooks.h"
#include "files/loading/loader_internal.h"
#include "files/loading/putback.h"
#include "files/paths/path_internal.h"
#include "files/paths/searchpath_internal.h"
#include "files/collectives/xpcoll_internal.h"
#include "platform/putback.h"
#include "tyx/dispatch.h"
#include "tyx/fileformat.h"
#include "tyx/loader.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

using namespace tyx::files;

namespace {

plugin_consent g_consent = CONSENT_ASK;

std::string idtext(t_fourcc t)
{
    char s[5];
    fileformat_typetostring(t, s);
    return s;
}

// The whole entry, read through a handle of its own.
bool read_entry(t_xpcoll *coll, xpcentry *e, std::string &bytes)
{
    t_filehandle f = nullptr;
    if (xpcoll_openentry(coll, e, &f) != 0)
        return false;
    t_handle h = nullptr;
    bool ok = sysfile_readtohandle(f, &h) == 0 && h;
    if (ok)
        bytes.assign(*h, size_t(sysmem_handlesize(h)));
    if (h)
        sysmem_freehandle(h);
    sysfile_close(f);
    return ok;
}

void load_patcher(t_xpcoll *coll, xpcentry *e)
{
    void *o = fileload_type(e->filename->s_name, coll->volume, e->type);
    // The client hears of every entry loaded, also of one that made nothing
    // (a text of messages to the options object makes no object).
    if (coll->callback) {
        coll->callback(coll->userdata, coll, o);
        return;
    }
    if (!o)
        return;
    // Single-application mode's no-close option is not part of this edition.
    static symbol *const s_frontcoll = gensym("frontcoll");
    if (zgetfn(o, s_frontcoll))
        object_method(o, s_frontcoll, coll, nullptr);
}

bool is_patcher(t_fourcc t)
{
    return t == TYX_TYPE_TEXT || t == TYX_TYPE_BINPATCHER || t == TYX_TYPE_JSON;
}

bool is_init(const xpcentry *e)
{
    return e->type == TYX_TYPE_TEXT && std::strncmp(e->name->s_name, "init*", 5) == 0;
}

// Whether the collective lies in the application's folder.
bool in_application(const t_xpcoll *coll)
{
    if (coll->path == kXpcollOpenHandle)
        return false;
    std::string folder;
    const std::string &app = specialfolders_get().appfolder;
    if (app.empty() || !folder_posix(coll->path, folder))
        return false;
    return folder == app || folder.rfind(app + "/", 0) == 0;
}

bool allowed(const t_xpcoll *coll, const char *plugin)
{
    if (in_application(coll) || g_consent == CONSENT_ALWAYS)
        return true;
    const char *name = coll->filename->s_name;
    if (g_consent == CONSENT_NEVER) {
        error("%s: plug-in in collective %s not loaded: plug-ins in documents are refused "
              "(\"collectiveplugins never\")",
              plugin, name);
        return false;
    }
    switch (tyx::loader::consent(name, plugin)) {
    case tyx::loader::consent_answer::given:
        return true;
    case tyx::loader::consent_answer::refused:
        error("%s: plug-in in collective %s not loaded: the user did not agree", plugin, name);
        return false;
    case tyx::loader::consent_answer::nobody:
        break;
    }
    error("%s: plug-in in collective %s not loaded: plug-ins in documents load only with the "
          "user's consent, and without a display no one can be asked; the message "
          "\"collectiveplugins always\" to tyx allows them",
          plugin, name);
    return false;
}

// A file created new in the folder, never through a link.
bool write_file(int dirfd, const std::string &name, const std::string &bytes)
{
    if (!name_issingle(name.c_str()))
        return false;
    int fd =
        openat(dirfd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t w = write(fd, bytes.data() + done, bytes.size() - done);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0) {
            close(fd);
            return false;
        }
        done += size_t(w);
    }
    return close(fd) == 0;
}

// A folder created new inside the folder, opened without following a link;
// -1 when it cannot be made.
int make_folder(int dirfd, const std::string &name)
{
    if (!name_issingle(name.c_str()) || mkdirat(dirfd, name.c_str(), 0700) != 0)
        return -1;
    return openat(dirfd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

struct bundle_files {
    std::string plist, executable, resource;
    bool has_resource = false;
    std::vector<std::pair<std::string, std::string>> resfiles; // name, bytes
};

// Writes the bundle into a fresh folder of the collectives' temporary folder;
// the fresh folder's id, 0 when anything could not be written.
int16_t write_bundle(const char *filename, const bundle_files &b)
{
    std::string root;
    int16_t temp = xpcoll_temppath();
    if (!temp || !folder_posix(temp, root))
        return 0;
    int rootfd = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (rootfd < 0)
        return 0;
    // Never an existing folder: each plug-in written gets one of its own.
    int freshfd = -1;
    char fresh[16] = "";
    for (int i = 1; i < 100000 && freshfd < 0; ++i) {
        std::snprintf(fresh, sizeof fresh, "p%d", i);
        freshfd = make_folder(rootfd, fresh);
        if (freshfd < 0 && errno != EEXIST)
            break;
    }
    close(rootfd);
    if (freshfd < 0)
        return 0;
    char base[TYX_FILENAME_CHARS];
    copy_name(base, filename, sizeof base);
    static const t_fourcc plugin[] = {TYX_TYPE_PLUGIN};
    fileformat_stripsuffix(base, plugin, 1);
    bool ok = false;
    int bundlefd = make_folder(freshfd, filename);
    int contentsfd = bundlefd >= 0 ? make_folder(bundlefd, "Contents") : -1;
    int linuxfd = contentsfd >= 0 ? make_folder(contentsfd, "Linux") : -1;
    if (linuxfd >= 0) {
        ok = write_file(linuxfd, std::string(base) + ".so", b.executable) &&
             write_file(contentsfd, "Info.plist", b.plist);
        if (ok && (b.has_resource || !b.resfiles.empty())) {
            int resfd = make_folder(contentsfd, "Resources");
            ok = resfd >= 0;
            if (ok && b.has_resource)
                ok = write_file(resfd, std::string(base) + ".rsrc", b.resource);
            for (size_t i = 0; ok && i < b.resfiles.size(); ++i)
                ok = write_file(resfd, b.resfiles[i].first, b.resfiles[i].second);
            if (resfd >= 0)
                close(resfd);
        }
    }
    for (int fd : {linuxfd, contentsfd, bundlefd, freshfd})
        if (fd >= 0)
            close(fd);
    root += '/';
    root += fresh;
    return ok ? path_registerposix(root) : 0;
}

} // namespace

namespace tyx::files {

plugin_consent xpcoll_pluginconsent(plugin_consent mode)
{
    plugin_consent was = g_consent;
    g_consent = mode;
    return was;
}

plugin_consent xpcoll_getpluginconsent() { return g_consent; }

} // namespace tyx::files

extern "C" {

void xpcoll_load(t_xpcoll *coll, int16_t argc, atom *argv)
{
    if (!coll)
        return;
    xpcoll_reference(coll);
    std::vector<xpcentry *> entries;
    t_atom_long n = linklist_getsize(coll->entries);
    for (t_atom_long i = 0; i < n; ++i)
        entries.push_back(static_cast<xpcentry *>(linklist_getindex(coll->entries, i)));
    // Resources go into the application's resource file, which this platform
    // does not have.
    for (xpcentry *e : entries) {
        if (e->type != TYX_FOURCC('r', 's', 'r', 'c'))
            continue;
        std::string bytes;
        if (!read_entry(coll, e, bytes))
            error("%s: can't read resource %s %ld", coll->filename->s_name,
                  idtext(e->rsrctype).c_str(), long(e->rsrcid));
        else
            error("%s: can't copy resource %s %ld", coll->filename->s_name,
                  idtext(e->rsrctype).c_str(), long(e->rsrcid));
    }
    coll->loading = 1;
    xpcoll_storeargs(coll, argc, argv);
    for (xpcentry *e : entries)
        if (is_init(e))
            load_patcher(coll, e);
    for (xpcentry *e : entries)
        if ((e->flags & XPCOLL_LOAD) && is_patcher(e->type) && !is_init(e))
            load_patcher(coll, e);
    coll->loading = 0;
    xpcoll_dereference(coll);
}

int16_t xpcoll_extload(const char *name, symbol *classname, int16_t path)
{
    t_xpcoll *coll = xpcoll_fromvolume(path);
    xpcentry *e = coll ? xpcoll_findentry(coll, name) : nullptr;
    if (!e)
        return -1;
    if (e->type == TYX_TYPE_PLUGINFILE) {
        std::string bytes;
        if (!read_entry(coll, e, bytes))
            return -1;
        return external_fragload(bytes.data(), t_ptr_size(bytes.size()), name, classname, path);
    }
    if (e->type != TYX_TYPE_PLUGIN)
        return -1;
    if (!name_issingle(name)) {
        error("%s: bad file name in collective", name);
        return -1;
    }
    if (!allowed(coll, name))
        return -1;
    char stripped[TYX_FILENAME_CHARS];
    copy_name(stripped, e->name->s_name, sizeof stripped);
    static const t_fourcc plugin[] = {TYX_TYPE_PLUGIN};
    fileformat_stripsuffix(stripped, plugin, 1);
    std::string base = stripped;
    bundle_files b;
    xpcentry *plist = xpcoll_findentry(coll, (base + "/plist").c_str());
    if (!plist || !read_entry(coll, plist, b.plist)) {
        error("%s: error opening Info.plist in collective", name);
        return -1;
    }
    if (xpcentry *res = xpcoll_findentry(coll, (base + "/resource").c_str())) {
        if (!read_entry(coll, res, b.resource)) {
            error("%s: error opening Resource file in collective", name);
            return -1;
        }
        b.has_resource = true;
    }
    if (xpcentry *exe = xpcoll_findentry(coll, (base + "/executable").c_str()))
        read_entry(coll, exe, b.executable);
    std::string prefix = base + "/resfile/";
    t_atom_long n = linklist_getsize(coll->entries);
    for (t_atom_long i = 0; i < n; ++i) {
        auto *r = static_cast<xpcentry *>(linklist_getindex(coll->entries, i));
        const char *at = r ? std::strstr(r->name->s_name, prefix.c_str()) : nullptr;
        if (!at)
            continue;
        // The name as written, after the prefix.
        std::string written = r->filename->s_name;
        size_t from = size_t(at - r->name->s_name) + prefix.size();
        std::string file = from <= written.size() ? written.substr(from) : "";
        std::string bytes;
        if (!name_issingle(file.c_str())) {
            error("%s: bad file name %s in collective", name, r->filename->s_name);
            return -1;
        }
        if (!read_entry(coll, r, bytes)) {
            error("%s: error opening Resource file in collective", name);
            return -1;
        }
        b.resfiles.emplace_back(file, bytes);
    }
    int16_t folder = write_bundle(name, b);
    if (!folder) {
        error("%s: can't write plug-in from collective %s", name, coll->filename->s_name);
        return -1;
    }
    return external_bundleload(nullptr, name, classname, folder);
}

} // extern "C"

void xpcollload_putback() { tyx::putback(g_consent); }
