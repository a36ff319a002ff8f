// Plug-in bundles: X.tyo/Contents/Linux/X.so with its Info.plist, loaded with
// dlopen and entered through its exported "main", which defines its class
// inside an install the loader opens and finishes around it.
//
// A file that failed to load goes into a cache keyed by its full path name;
// each entry made queues, at the back of the low-priority queue, a call that
// empties the cache. So a plug-in that fails is reported once, and tried
// again only after the main loop has run its queue.
#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <string>

#include "files/collectives/xpcoll_internal.h"
#include "platform/regularfile.h"
#include "files/fileops/fileops_internal.h"
#include "files/loading/loader_internal.h"
#include "files/loading/putback.h"
#include "files/paths/path_internal.h"
#include "kernel/console/post_internal.h"
#include "kernel/objects/hooks.h"
#include "kernel/objects/install_internal.h"
#include "platform/putback.h"
#include "tyx/fileformat.h"
#include "tyx/hashtab.h"
#include "tyx/linklist.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/path.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

using namespace tyx::files;

char g_tyx_nocfmload = 1;

namespace {

// The bundles that failed to load since the last idle moment; the loader's
// shut-down puts it back.
struct failed_bundles {
    hashtab *table = nullptr; // full path name -> 1
};
failed_bundles s_failed;

struct bundle_hooks {
    bundle_opening_fn opening = nullptr;
};
bundle_hooks s_bundle_hooks;

void forget_failures(void *, symbol *, int16_t, atom *)
{
    if (s_failed.table)
        hashtab_clear(s_failed.table);
}

void note_failure(symbol *full)
{
    if (!full)
        return;
    if (!s_failed.table) {
        s_failed.table = hashtab_new(0);
        if (!s_failed.table)
            return;
        hashtab_flags(s_failed.table, OBJ_FLAG_DATA);
    }
    hashtab_storeflags(s_failed.table, full, reinterpret_cast<void *>(intptr_t(1)), OBJ_FLAG_DATA);
    kernel_deferlow(nullptr, reinterpret_cast<method>(forget_failures), nullptr, 0, nullptr);
}

bool failed_before(symbol *full)
{
    void *v = nullptr;
    return s_failed.table && full && hashtab_lookup(s_failed.table, full, &v) == 0 && v;
}

// The full path name of the file, as the cache's key.
symbol *full_name(const char *name, int16_t path)
{
    char buf[TYX_PATH_CHARS];
    if (path_topathname(path, name, buf) != 0)
        return gensym(name);
    return gensym(buf);
}

// The "main" the bundle's own image exports: the handle's lookup also
// searches the libraries the bundle needs, whose "main" is not its entry.
void *own_main(void *handle)
{
    void *fn = dlsym(handle, "main");
    if (!fn)
        return nullptr;
    struct link_map *map = nullptr;
    Dl_info info;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || !map || !dladdr(fn, &info))
        return nullptr;
    return info.dli_fbase == reinterpret_cast<void *>(map->l_addr) ||
                   (map->l_name && info.dli_fname && !std::strcmp(map->l_name, info.dli_fname))
               ? fn
               : nullptr;
}

// Runs the bundle's "main" inside an install of the class; the thing of "#I"
// is the class's symbol meanwhile.
void run_main(void *handle, void *entry, const char *name, symbol *classname, int16_t path)
{
    static symbol *const s_loading = gensym("#I");
    symbol *cls = classname ? classname : gensym(name);
    auto *record = static_cast<messlist *>(sysmem_newptrclear(sizeof(messlist)));
    if (!record)
        return;
    record->m_sym = cls;
    object *was = s_loading->s_thing;
    s_loading->s_thing = reinterpret_cast<object *>(cls);
    c_setup(record, cls, path, gensym(name));
    reinterpret_cast<int (*)(void *)>(entry)(handle);
    check_alias(classname, install_classname());
    c_install(nullptr);
    s_loading->s_thing = was;
    sysmem_freeptr(record);
}

} // namespace

extern "C" {

int16_t external_load(const char *name, int16_t path, symbol *classname)
{
    if (!name || !name[0])
        return -1;
    if (xpcoll_fromvolume(path))
        return xpcoll_extload(name, classname, path) == 0 ? 0 : -1;
    char suffix[TYX_FILENAME_CHARS] = "";
    t_fourcc type = 0;
    if (fileformat_ispkg(name, path, suffix, &type)) {
        if (type == TYX_TYPE_PLUGIN || !std::strcmp(suffix, ".tyo"))
            return external_bundleload(nullptr, name, classname, path);
        return -1;
    }
    // A plain file: the resource fork of an old code-fragment plug-in, which
    // this platform does not have.
    error("%s: unknown external object type", name);
    return -1;
}

int16_t external_bundleload(void *image, const char *name, symbol *classname, int16_t path)
{
    const char *cls = classname ? classname->s_name : (name ? name : "");
    if (image) {
        error("can't load extern %s from memory", name ? name : "");
        return -1;
    }
    if (!name)
        return -1;
    symbol *full = full_name(name, path);
    if (failed_before(full))
        return -1;
    t_fsref ref;
    if (path_tofsref(path, name, &ref) != 0) {
        note_failure(full);
        return -1;
    }
    int16_t exepath = 0;
    char exename[TYX_FILENAME_CHARS];
    std::string exe;
    if (path_getbundleexecutable(path, name, &exepath, exename) != 0 ||
        !child_posix(exepath, exename, exe)) {
        error("%s: unable to create object bundle", cls);
        note_failure(full);
        return -1;
    }
    // Code is loaded only by its absolute name, never through the library
    // search (the working folder, LD_LIBRARY_PATH).
    if (exe.empty() || exe[0] != '/') {
        error("%s: unable to load object bundle executable", cls);
        error(" %s is not an absolute path name", exe.c_str());
        note_failure(full);
        return -1;
    }
    // The loader opens the file itself: a FIFO in its place would wait.
    if (!tyx::platform::is_regular(exe.c_str())) {
        error("%s: unable to load object bundle executable", cls);
        error(" %s is not a regular file", exe.c_str());
        note_failure(full);
        return -1;
    }
    if (s_bundle_hooks.opening)
        s_bundle_hooks.opening(exe.c_str());
    stderr_capture capture;
    bool capturing = stderr_capture_begin(capture);
    void *handle = dlopen(exe.c_str(), RTLD_NOW | RTLD_LOCAL);
    const char *err = handle ? nullptr : dlerror();
    std::string why = err ? err : "";
    std::vector<std::string> said;
    if (capturing)
        said = stderr_capture_end(capture);
    if (!handle) {
        error("%s: unable to load object bundle executable", cls);
        if (!why.empty())
            error(" %s", why.c_str());
        for (const std::string &line : said)
            error(" %s", line.c_str());
        note_failure(full);
        return -1;
    }
    void *entry = own_main(handle);
    if (!entry) {
        error("%s: unable to load extern, object has no 'main' function", cls);
        dlclose(handle);
        note_failure(full);
        return -1;
    }
    // Code the system runs is never loaded unseen (a start-up folder's plug-in
    // included): one line names it.
    post("plug-in %s", exe.c_str());
    // The bundle stays loaded for the life of the process.
    run_main(handle, entry, name, classname, path);
    return 0;
}

int16_t external_fragload(const void *image, t_ptr_size size, const char *name, symbol *classname,
                          int16_t path)
{
    (void)image;
    (void)size;
    if (g_tyx_nocfmload) {
        char full[TYX_PATH_CHARS];
        const char *shown = name ? name : "";
        if (path <= 0 && name && path_topathname(path, name, full) == 0)
            shown = full;
        error("%s: loading old CFM externals disabled", shown);
        return -1;
    }
    error("can't fragload %s (missing %s), err %d", classname ? classname->s_name : "",
          "code fragments", -1);
    return -1;
}

void external_close(int16_t resfile) { (void)resfile; }

void Install(void) {}

void newobject_reset(void) {}

t_atom_long force_install(const char *name)
{
    (void)name;
    bug("force_install: no longer supported");
    return 0;
}

t_atom_long resource_install(const char *name)
{
    static const t_fourcc plugins[] = {TYX_TYPE_PLUGIN, TYX_TYPE_PLUGINFILE};
    char buf[TYX_PATH_CHARS];
    int16_t path = 0;
    t_fourcc type = 0;
    copy_name(buf, name ? name : "", sizeof buf);
    if (!name || locatefile_extended(buf, &path, &type, plugins, 2) != 0) {
        error("can't find %s to install", name ? name : "");
        return 0;
    }
    // Code fragments do not exist on this platform.
    error("can't fragload %s, err %d", buf, -1);
    return 0;
}

} // extern "C"

bundle_opening_fn tyx::files::set_bundle_opening(bundle_opening_fn fn)
{
    bundle_opening_fn was = s_bundle_hooks.opening;
    s_bundle_hooks.opening = fn;
    return was;
}

void bundleload_putback()
{
    tyx::putback(s_bundle_hooks);
    g_tyx_nocfmload = 1;
    if (s_failed.table)
        object_free(s_failed.table);
    tyx::putback(s_failed);
}
