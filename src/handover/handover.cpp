// The plug-in interface hand-over: find the TyxAPI framework, load it, announce
// the ABI version, then hand every interface function the application has to
// its setter, group after group; then find the audio framework TyxAudioAPI,
// which reaches the application through TyxAPI (audio.cpp loads it). The hand-over itself posts
// nothing (it runs before the console): what went wrong (no framework, one
// that does not load, setters it lacks) is kept and said in one warning by
// machoglue_report, later in start-up.
#include "handover/handover_internal.h"
#include "handover/setters_internal.h"

#include "platform/appbundle.h"
#include "platform/putback.h"
#include "tyx/handover.h"
#include "tyx/post.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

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

// What the hand-over found, for machoglue_report.
struct handover_outcome {
    bool tried = false;   // a hand-over ran
    std::string missing;  // the framework that was not found, else empty
    std::string unloaded; // why its executable did not load, else empty
    int skipped = 0;      // functions whose setter the framework lacks
    bool reported = false;
};
handover_outcome s_outcome;
// The framework's setters while a hand-over runs its groups, else null.
const tyx::handover::setter_index *s_setters = nullptr;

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

// A file or folder only its owner may change, the owner being root or the
// user running the application: code from a shared folder anyone may write
// into is not loaded.
bool trusted(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && (st.st_uid == 0 || st.st_uid == geteuid()) &&
           !(st.st_mode & (S_IWGRP | S_IWOTH));
}

void release()
{
    handover_releaseaudio();
    if (s_machoglue_bundle.handle)
        dlclose(s_machoglue_bundle.handle);
    s_machoglue_bundle = framework_ref{};
}

void run_groups()
{
    s_outcome.tried = true;
    if (auto abi_set = reinterpret_cast<void (*)(int)>(dlsym(s_machoglue_bundle.handle, "abi_set")))
        abi_set(HANDOVER_ABI_VERSION);
    tyx::handover::setter_index setters(s_machoglue_bundle.handle);
    s_setters = setters.read() ? &setters : nullptr;
    for (auto group : handover_groupfuns)
        group();
    s_setters = nullptr;
}

} // namespace

std::string machoglue_get(const char *name)
{
    std::string bundle = s_folders.set ? s_folders.bundle : platform_app_frameworks();
    std::string system = s_folders.set ? s_folders.system : HANDOVER_SYSTEM_FRAMEWORKS;
    for (int which = 0; which < 2; which++) {
        const std::string &folder = which ? system : bundle;
        if (folder.empty())
            continue;
        std::string candidate = folder + "/" + name;
        if (!is_folder(candidate))
            continue;
        // The system folder is outside the application: it and the framework
        // in it must be safe from other users.
        if (which == 1 && (!trusted(folder) || !trusted(candidate)))
            continue;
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
    tyx::putback(s_outcome);
    auto slash = executable.rfind('/');
    s_machoglue_bundle.folder =
        slash == std::string::npos ? std::string() : executable.substr(0, slash);
    // Local: plug-ins reach the framework through their own dependency on its
    // soname, which matches this loaded copy; nothing else should see its names.
    s_machoglue_bundle.handle = dlopen(executable.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!s_machoglue_bundle.handle)
        return false;
    run_groups();
    handover_interfaceloaded();
    return true;
}

void *handover_framework() { return s_machoglue_bundle.handle; }

extern "C" void handover_rungroup(const handover_group *g)
{
    void *fw = s_machoglue_bundle.handle;
    if (!fw || !g)
        return;
    char setter[256] = "fset_";
    for (int i = 0; i < g->count; i++) {
        const handover_entry &e = g->entries[i];
        void *found = nullptr;
        if (s_setters) {
            found = s_setters->find(e.name);
        } else if (std::strlen(e.name) < sizeof setter - 5) {
            std::strcpy(setter + 5, e.name);
            found = dlsym(fw, setter);
        }
        auto set = reinterpret_cast<void (*)(void *)>(found);
        if (set && e.fn)
            set(reinterpret_cast<void *>(e.fn));
        else if (e.fn)
            s_outcome.skipped++;
    }
}

extern "C" void machoglue_init(void)
{
    release();
    tyx::putback(s_outcome);
    s_outcome.tried = true;
    std::string folder = machoglue_get(HANDOVER_FRAMEWORK);
    if (folder.empty()) {
        s_outcome.missing = HANDOVER_FRAMEWORK;
        return;
    }
    s_machoglue_bundle.folder = folder;
    s_machoglue_bundle.handle =
        dlopen((folder + "/" + HANDOVER_EXECUTABLE).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!s_machoglue_bundle.handle) {
        // The framework did not load: keep its folder, hand nothing over.
        const char *why = dlerror();
        s_outcome.unloaded = why ? why : "unknown reason";
        return;
    }
    run_groups();
    // The audio framework is found now and loaded when first needed.
    std::string audio = machoglue_get(HANDOVER_AUDIO_FRAMEWORK);
    if (!audio.empty())
        handover_findaudio(audio + "/" + HANDOVER_AUDIO_EXECUTABLE);
}

extern "C" void machoglue_report(void)
{
    if (!s_outcome.tried || s_outcome.reported)
        return;
    s_outcome.reported = true;
    if (!s_outcome.missing.empty())
        error("plug-in interface: %s not found: plug-ins cannot load", s_outcome.missing.c_str());
    else if (!s_outcome.unloaded.empty())
        error("plug-in interface: %s did not load (%s): plug-ins cannot load", HANDOVER_FRAMEWORK,
              s_outcome.unloaded.c_str());
    else if (s_outcome.skipped)
        error("plug-in interface: %s has no setter for %d of the application's functions: "
              "plug-ins calling them get 0",
              HANDOVER_FRAMEWORK, s_outcome.skipped);
}

extern "C" void machoglue_close(void)
{
    release();
    tyx::putback(s_folders);
    tyx::putback(s_outcome);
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
