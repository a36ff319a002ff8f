// The audio framework TyxAudioAPI, loaded the first time something needs it
// rather than at start-up: most patchers have no signal object, and the
// framework's load (with the C++ runtime it binds) was a tenth of a launch.
//
// Until it loads, what it would have made at start-up is stood in for:
// - the class "dsp" waits in "nobox" as a pending class whose set-up loads
//   the framework and runs its dsp_init, so every class query sees it where
//   it was;
// - the thing of "dsp" is a stand-in of that class's name that loads the
//   framework at its first message and hands the message to the real one;
// - the thing of "dsp_setpreprocess" keeps each registration (the
//   transports make theirs at start-up) and gives them to the framework's
//   own once it loads.
// The plug-in loader asks before opening a bundle, so a bundle linking the
// framework finds the application's copy loaded rather than a second one.
#include "handover/bundleneeds_internal.h"
#include "handover/handover_internal.h"
#include "kernel/objects/classes_internal.h"

#include "platform/putback.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/obex.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

namespace {

using preprocess_fn = void (*)(void (*)(void *), void *);

struct audio_state {
    std::string executable; // where the framework is, once found
    bool interface = false; // the interface framework it needs is loaded
    void *handle = nullptr;
    bool armed = false;       // the start-up step ran: the stand-ins wait
    bool initialized = false; // its dsp_init ran
    bool loading = false;
    mclass *standin_class = nullptr;
    object *standin = nullptr;
    // The registrations made before the framework loaded, in their order.
    std::vector<std::pair<void (*)(void *), void *>> preprocess;
};
audio_state s_audio;
// Loads come from the main thread and, through the stand-in of
// "dsp_setpreprocess", from whatever thread makes a transport.
std::recursive_mutex s_audio_lock;
// The framework once loaded and started, read without the lock: signal
// routines ask for it while they hold the kernel's critical region, which
// the framework's shut-down takes too.
std::atomic<void *> s_ready{nullptr};

symbol *sym_dsp()
{
    static symbol *const s = gensym("dsp");
    return s;
}
symbol *sym_setpreprocess()
{
    static symbol *const s = gensym("dsp_setpreprocess");
    return s;
}

// The framework's own "dsp_setpreprocess" once it has published it, else null.
preprocess_fn framework_setpreprocess();

bool load_now()
{
    if (s_audio.handle)
        return true;
    if (s_audio.executable.empty() || !s_audio.interface)
        return false;
    // Its dependency on the interface framework's soname matches the copy
    // loaded; signal bundles' dependency on its own soname matches it.
    s_audio.handle = dlopen(s_audio.executable.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!s_audio.handle) {
        const char *why = dlerror();
        // Once the system stands the reason can be said; it is not tried again.
        if (s_audio.armed)
            error("plug-in interface: %s did not load (%s): signal objects cannot load",
                  HANDOVER_AUDIO_FRAMEWORK, why ? why : "unknown reason");
        s_audio.executable.clear();
    }
    return s_audio.handle != nullptr;
}

// The framework's own start-up step, then what the stand-ins kept.
void init_now()
{
    if (s_audio.initialized || !s_audio.handle)
        return;
    s_audio.initialized = true;
    if (auto init = reinterpret_cast<void (*)()>(dlsym(s_audio.handle, "dsp_init")))
        init();
    auto kept = std::move(s_audio.preprocess);
    s_audio.preprocess.clear();
    if (preprocess_fn setpre = framework_setpreprocess())
        for (auto &[fn, arg] : kept)
            setpre(fn, arg);
    s_ready.store(s_audio.handle, std::memory_order_release);
}

// The set-up the pending "dsp" waits on.
void audio_setup()
{
    std::lock_guard<std::recursive_mutex> hold(s_audio_lock);
    if (s_audio.loading)
        return;
    s_audio.loading = true;
    if (load_now())
        init_now();
    s_audio.loading = false;
}

// Every message to the stand-in: the framework comes up (binding its own
// object to "dsp"), which gets the message.
void standin_anything(object *x, symbol *s, t_atom_long argc, atom *argv)
{
    handover_audioframework();
    object *real = sym_dsp()->s_thing;
    if (real && real != x)
        typedmess(real, s, int16_t(argc), argv);
}

void unbind_standins()
{
    if (s_audio.standin) {
        if (sym_dsp()->s_thing == s_audio.standin)
            sym_dsp()->s_thing = nullptr;
        object_free(s_audio.standin);
    }
    if (s_audio.standin_class)
        class_free(s_audio.standin_class);
    s_audio.standin = nullptr;
    s_audio.standin_class = nullptr;
    object *ours = reinterpret_cast<object *>(reinterpret_cast<void *>(&handover_setpreprocess));
    if (sym_setpreprocess()->s_thing == ours)
        sym_setpreprocess()->s_thing = nullptr;
    s_audio.preprocess.clear();
    s_audio.armed = false;
}

void bind_standins()
{
    sym_setpreprocess()->s_thing =
        reinterpret_cast<object *>(reinterpret_cast<void *>(&handover_setpreprocess));
    if (!sym_dsp()->s_thing) {
        // Its class is the real one's name and is never registered: class
        // queries meet the pending class instead.
        s_audio.standin_class = class_new("dsp", nullptr, nullptr, sizeof(object), nullptr, 0);
        if (s_audio.standin_class) {
            class_addmethod(s_audio.standin_class, TYX_METHOD(standin_anything), "anything",
                            A_GIMME, 0);
            s_audio.standin = static_cast<object *>(object_alloc(s_audio.standin_class));
        }
        if (s_audio.standin)
            sym_dsp()->s_thing = s_audio.standin;
    }
}

preprocess_fn framework_setpreprocess()
{
    object *published = sym_setpreprocess()->s_thing;
    auto setpre = reinterpret_cast<preprocess_fn>(reinterpret_cast<void *>(published));
    return published && setpre != handover_setpreprocess ? setpre : nullptr;
}

} // namespace

extern "C" void handover_setpreprocess(void (*fn)(void *), void *arg)
{
    if (!fn)
        return;
    std::lock_guard<std::recursive_mutex> hold(s_audio_lock);
    if (s_audio.initialized) {
        if (preprocess_fn setpre = framework_setpreprocess())
            setpre(fn, arg);
        return;
    }
    for (auto &[f, a] : s_audio.preprocess)
        if (f == fn && a == arg)
            return; // a pair registered twice counts once
    s_audio.preprocess.emplace_back(fn, arg);
}

void handover_findaudio(const std::string &executable)
{
    std::lock_guard<std::recursive_mutex> hold(s_audio_lock);
    handover_releaseaudio();
    s_audio.interface = true;
    s_audio.executable = executable;
}

void handover_interfaceloaded()
{
    std::lock_guard<std::recursive_mutex> hold(s_audio_lock);
    s_audio.interface = true;
}

bool handover_loadaudio(const std::string &executable)
{
    std::lock_guard<std::recursive_mutex> hold(s_audio_lock);
    bool interface = s_audio.interface;
    handover_releaseaudio();
    if (!interface)
        return false;
    s_audio.interface = true;
    s_audio.executable = executable;
    return load_now();
}

void handover_releaseaudio()
{
    std::lock_guard<std::recursive_mutex> hold(s_audio_lock);
    s_ready.store(nullptr, std::memory_order_release);
    // The audio framework needs the interface framework: it goes first.
    if (s_audio.handle)
        dlclose(s_audio.handle);
    s_audio.handle = nullptr;
    s_audio.executable.clear();
    s_audio.interface = false;
    s_audio.initialized = false;
}

void *handover_audioframework()
{
    if (void *ready = s_ready.load(std::memory_order_acquire))
        return ready;
    bool armed = false;
    {
        std::lock_guard<std::recursive_mutex> hold(s_audio_lock);
        if (s_audio.handle || s_audio.executable.empty())
            return s_audio.handle;
        armed = s_audio.armed;
        if (!armed)
            load_now();
    }
    // Outside the lock: a class lookup on another thread takes the kernel's
    // set-up lock first, then this one.
    if (armed)
        tyx::classes::class_setup_now(audio_setup); // fills the pending "dsp"
    std::lock_guard<std::recursive_mutex> hold(s_audio_lock);
    return s_audio.handle;
}

bool handover_audioloaded()
{
    std::lock_guard<std::recursive_mutex> hold(s_audio_lock);
    return s_audio.handle != nullptr;
}

void handover_bundleopening(const char *executable)
{
    if (handover_audioloaded() || !executable)
        return;
    if (tyx::handover::elf_file_needs(executable, HANDOVER_AUDIO_EXECUTABLE))
        handover_audioframework();
}

void handover_dspinit()
{
    {
        std::lock_guard<std::recursive_mutex> hold(s_audio_lock);
        if (s_audio.handle) {
            init_now();
            return;
        }
        if (s_audio.executable.empty() || s_audio.armed)
            return;
        s_audio.armed = true;
        bind_standins();
    }
    tyx::classes::class_register_pending(gensym("nobox"), sym_dsp(), audio_setup);
}

void handover_dspshutdown()
{
    void (*shutdown)() = nullptr;
    {
        std::lock_guard<std::recursive_mutex> hold(s_audio_lock);
        if (s_audio.handle)
            shutdown = reinterpret_cast<void (*)()>(dlsym(s_audio.handle, "dsp_shutdown"));
    }
    // Outside the lock: the framework's shut-down frees objects, which takes
    // the critical region, inside which signal routines take this lock.
    if (shutdown)
        shutdown();
    std::lock_guard<std::recursive_mutex> hold(s_audio_lock);
    unbind_standins();
    s_audio.initialized = false;
}
