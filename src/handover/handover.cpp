// The plug-in interface hand-over: find the TyxAPI framework, load it, announce
// the ABI version, then hand every interface function the application has to
// its setter, group after group. Nothing here reports anything: a missing
// framework, abi_set or setter is skipped silently.
#include "handover/handover_internal.h"

#include "platform/appbundle.h"
#include "platform/putback.h"
#include "tyx/handover.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// The framework from the hand-over to shut-down: its folder (kept even when its
// executable did not load) and the loaded executable.
struct framework_ref {
    std::string folder;
    void *handle = nullptr;
};
framework_ref s_machoglue_bundle;

// Where to look for the framework when told (tests tell); the shut-down puts
// it back.
struct search_folders {
    bool set = false;
    std::string bundle;
    std::string system;
};
search_folders s_folders;

bool is_folder(const std::string &path)
{
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void release()
{
    if (s_machoglue_bundle.handle)
        dlclose(s_machoglue_bundle.handle);
    s_machoglue_bundle = framework_ref{};
}

void run_groups()
{
    if (auto abi_set = reinterpret_cast<void (*)(int)>(dlsym(s_machoglue_bundle.handle, "abi_set")))
        abi_set(HANDOVER_ABI_VERSION);
    for (auto group : handover_groupfuns)
        group();
}

} // namespace

std::string machoglue_get(const char *name)
{
    std::string bundle = s_folders.set ? s_folders.bundle : platform_app_frameworks();
    std::string system = s_folders.set ? s_folders.system : HANDOVER_SYSTEM_FRAMEWORKS;
    for (const std::string &folder : {bundle, system}) {
        if (folder.empty())
            continue;
        std::string candidate = folder + "/" + name;
        if (is_folder(candidate))
            return candidate;
    }
    return {};
}

void handover_setsearchfolders(const std::string &bundle, const std::string &system)
{
    s_folders.set = true;
    s_folders.bundle = bundle;
    s_folders.system = system;
}

bool handover_load(const std::string &executable)
{
    release();
    auto slash = executable.rfind('/');
    s_machoglue_bundle.folder =
        slash == std::string::npos ? std::string() : executable.substr(0, slash);
    // Local: plug-ins reach the framework through their own dependency on its
    // soname, which matches this loaded copy; nothing else should see its names.
    s_machoglue_bundle.handle = dlopen(executable.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!s_machoglue_bundle.handle)
        return false;
    run_groups();
    return true;
}

void *handover_framework() { return s_machoglue_bundle.handle; }

extern "C" void handover_rungroup(const handover_group *g)
{
    void *fw = s_machoglue_bundle.handle;
    if (!fw || !g)
        return;
    for (int i = 0; i < g->count; i++) {
        const handover_entry &e = g->entries[i];
        std::string setter = std::string("fset_") + e.name;
        auto set = reinterpret_cast<void (*)(void *)>(dlsym(fw, setter.c_str()));
        if (set && e.fn)
            set(reinterpret_cast<void *>(e.fn));
    }
}

extern "C" void machoglue_init(void)
{
    release();
    std::string folder = machoglue_get(HANDOVER_FRAMEWORK);
    if (folder.empty())
        return;
    s_machoglue_bundle.folder = folder;
    s_machoglue_bundle.handle =
        dlopen((folder + "/" + HANDOVER_EXECUTABLE).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!s_machoglue_bundle.handle) {
        dlerror(); // the framework did not load: keep its folder, hand nothing over
        return;
    }
    run_groups();
}

extern "C" void machoglue_close(void)
{
    release();
    tyx::putback(s_folders);
}

extern "C" char *GetCurrentlyExecutingBundleOfFunction(void *fn)
{
    Dl_info info;
    if (!fn || !dladdr(fn, &info) || !info.dli_fname)
        return nullptr;
    std::string path;
    Dl_info self;
    // The main program's name may be empty or relative: use its real path.
    if (dladdr(reinterpret_cast<void *>(&GetCurrentlyExecutingBundleOfFunction), &self) &&
        self.dli_fbase == info.dli_fbase) {
        path = platform_executable_path();
    } else {
        char buf[PATH_MAX];
        if (realpath(info.dli_fname, buf))
            path = buf;
    }
    // The bundle is the folder above the last "Contents" folder of the path, so
    // that a folder named Contents higher up does not cut the path short.
    auto at = path.rfind("/Contents/");
    if (at == std::string::npos || at == 0)
        return nullptr;
    std::string bundle = path.substr(0, at);
    if (!is_folder(bundle + "/Contents"))
        return nullptr;
    return strdup(bundle.c_str());
}

extern "C" void appbuilder_register(const char *, method) {}

extern "C" void appbuilder_keyword(symbol *, symbol *) {}
