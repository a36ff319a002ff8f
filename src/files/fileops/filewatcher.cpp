// File watchers. A file is polled: its clock sets its queue element every
// 1500 ms and the element, on the main thread, compares the file's date with
// the last one seen. A folder waits for notices: from the folder-watcher
// extension when the application folder has one, else from one inotify
// instance read by one thread. A notice only gets the clock set (the
// extension's on whatever thread it comes, the system's by way of the main
// thread); the same comparison on the main thread decides whether the owner
// is told, so a notice that leaves the folder's date as it was tells nothing.
#include "files/fileops/filewatcher_internal.h"

#include <dlfcn.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "files/fileops/fileops_internal.h"
#include "files/paths/path_internal.h"
#include "files/paths/searchpath_internal.h"
#include "files/putback.h"
#include "kernel/objects/putback.h"
#include "platform/putback.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/obex.h"
#include "tyx/path.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

namespace {

struct t_filewatcher {
    short_object ob;
    void *owner;
    int16_t path;
    char name[256]; // empty: the folder itself
    uint32_t lastdate;
    void *clock;
    void *qelem;
    int16_t watching;
    int subscription; // the inotify watch descriptor, 0 when none
    void *extension;  // the extension's instance watching the folder, or null
    bool noticed;     // a system notice waits for the main thread
};

// What the application registered and the class, made on first use; the file
// layer's shut-down puts them back. The system's notices and their thread
// stay for the process.
struct filewatcher_state {
    const tyx::files::watcher_timing *timing = nullptr;
    mclass *cls = nullptr;
    std::once_flag class_once{};
};
filewatcher_state s_watchers;

bool is_collective(int16_t path) { return path > 0; }

// ---- the extension

struct extension_state {
    std::mutex m;
    bool looked = false;
    bool available = false;
    void *handle = nullptr;
};

extension_state &extension()
{
    static extension_state s;
    return s;
}

// The bundle "Orvanta/extensions/dravenote.tyo" of the application folder:
// its executable must export "dravenote_initclass", which registers the class
// "dravenote" and answers 0.
bool extension_available()
{
    extension_state &e = extension();
    std::lock_guard<std::mutex> g(e.m);
    if (e.looked)
        return e.available;
    e.looked = true;
    const std::string &app = tyx::files::specialfolders_get().appfolder;
    if (app.empty())
        return false;
    std::string exe = app + "/Orvanta/extensions/dravenote.tyo/Contents/Linux/dravenote.so";
    if (access(exe.c_str(), F_OK) != 0)
        return false;
    void *h = dlopen(exe.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h)
        return false;
    using initfun = t_atom_long (*)();
    auto init = reinterpret_cast<initfun>(dlsym(h, "dravenote_initclass"));
    if (init && init() == 0) {
        e.handle = h;
        e.available = true;
    } else {
        dlclose(h);
    }
    return e.available;
}

// ---- inotify

// One instance for the process, one thread reading it. The thread never
// calls out while it holds the mutex: it marks the watchers of the folder and
// then sets one queue element, whose function, on the main thread, sets each
// marked watcher's clock. A watcher being stopped takes itself out under the
// same mutex, so nothing touches it afterwards.
struct notices {
    std::mutex m;
    int fd = -1;
    int wake = -1;
    std::thread reader;
    void *qelem = nullptr; // made with the first subscription, kept for the run
    std::map<int, std::vector<t_filewatcher *>> bywd;
    bool ending = false; // the process is ending: the reader closes the instance

    ~notices()
    {
        if (reader.joinable()) {
            uint64_t one = 1;
            ssize_t r = write(wake, &one, sizeof one);
            (void)r;
            reader.join();
        }
        if (fd >= 0)
            close(fd);
        if (wake >= 0)
            close(wake);
    }

    void run()
    {
        alignas(inotify_event) char buf[16384];
        for (;;) {
            pollfd p[2] = {{fd, POLLIN, 0}, {wake, POLLIN, 0}};
            if (poll(p, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
                return;
            }
            if (p[1].revents) {
                close_ending();
                return;
            }
            ssize_t n = read(fd, buf, sizeof buf);
            if (n <= 0)
                continue;
            bool any = false;
            {
                std::lock_guard<std::mutex> g(m);
                for (ssize_t at = 0; at < n;) {
                    auto *ev = reinterpret_cast<const inotify_event *>(buf + at);
                    at += static_cast<ssize_t>(sizeof(inotify_event) + ev->len);
                    auto it = bywd.find(ev->wd);
                    if (it == bywd.end())
                        continue;
                    for (t_filewatcher *w : it->second)
                        w->noticed = any = true;
                    if (ev->mask & IN_IGNORED) // the folder went: the watch with it
                        bywd.erase(it);
                }
            }
            if (any && s_watchers.timing && qelem)
                s_watchers.timing->qelem_set(qelem);
        }
    }

    // Closing an instance waits for the system to put its watches away (a
    // clock tick and more), so when the process is ending the reader closes
    // it, while the shut-down goes on, rather than the exit.
    void close_ending()
    {
        int gone = -1;
        {
            std::lock_guard<std::mutex> g(m);
            if (!ending)
                return;
            gone = fd;
            fd = -1;
            bywd.clear();
        }
        if (gone >= 0)
            close(gone);
    }

    void end()
    {
        std::lock_guard<std::mutex> g(m);
        if (ending || fd < 0 || !reader.joinable())
            return;
        ending = true;
        uint64_t one = 1;
        ssize_t r = write(wake, &one, sizeof one);
        (void)r;
    }

    // On the main thread: the clocks of the marked watchers, at once.
    static void deliver(notices *self)
    {
        std::lock_guard<std::mutex> g(self->m);
        for (auto &entry : self->bywd)
            for (t_filewatcher *w : entry.second)
                if (w->noticed) {
                    w->noticed = false;
                    if (s_watchers.timing && w->clock)
                        s_watchers.timing->clock_delay(w->clock, 0);
                }
    }

    // 0, or the error of the subscription.
    int subscribe(t_filewatcher *w, const std::string &posix)
    {
        std::lock_guard<std::mutex> g(m);
        if (ending)
            return 0; // nothing is told any more
        if (fd < 0) {
            fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
            if (fd < 0)
                return errno;
            wake = eventfd(0, EFD_CLOEXEC);
            if (wake < 0) {
                int e = errno;
                close(fd);
                fd = -1;
                return e;
            }
        }
        if (!qelem && s_watchers.timing)
            qelem = s_watchers.timing->qelem_new(this, reinterpret_cast<method>(deliver));
        if (!reader.joinable())
            reader = std::thread([this] { run(); });
        const uint32_t mask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB |
                              IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
        int wd = inotify_add_watch(fd, posix.c_str(), mask);
        if (wd < 0)
            return errno;
        bywd[wd].push_back(w);
        w->subscription = wd;
        w->noticed = false;
        return 0;
    }

    void unsubscribe(t_filewatcher *w)
    {
        std::lock_guard<std::mutex> g(m);
        int wd = w->subscription;
        w->subscription = 0;
        w->noticed = false;
        auto it = bywd.find(wd);
        if (it == bywd.end())
            return;
        auto &list = it->second;
        list.erase(std::remove(list.begin(), list.end(), w), list.end());
        if (list.empty()) {
            // Each removal wakes the reader with the watch's last event. When
            // the process is ending its watches go with the instance, and the
            // reader is not woken once for each.
            if (!ending && !kernel_processending())
                inotify_rm_watch(fd, wd);
            bywd.erase(it);
        }
    }

    // The watchers of a folder that the file layer changed itself (on the
    // main thread).
    void folder(int16_t path)
    {
        std::lock_guard<std::mutex> g(m);
        for (auto &entry : bywd)
            for (t_filewatcher *w : entry.second)
                if (w->path == path && s_watchers.timing && w->clock)
                    s_watchers.timing->clock_delay(w->clock, 0);
    }

    int count()
    {
        std::lock_guard<std::mutex> g(m);
        return static_cast<int>(bywd.size());
    }
};

notices &system_notices()
{
    static notices n;
    return n;
}

// ---- the watcher

// The item's date, 0 when it cannot be read.
uint32_t item_date(const t_filewatcher *w)
{
    uint32_t d = 0;
    int16_t err =
        w->name[0] ? path_getfilemoddate(w->name, w->path, &d) : path_getmoddate(w->path, &d);
    return err ? 0 : d;
}

// The queue element's function, on the main thread.
void check(t_filewatcher *w)
{
    if (is_collective(w->path))
        return;
    if (w->watching && w->name[0] && s_watchers.timing)
        s_watchers.timing->clock_delay(w->clock, tyx::files::kWatchPeriod);
    uint32_t d = item_date(w);
    if (d > w->lastdate) {
        w->lastdate = d;
        if (w->owner)
            object_method(w->owner, gensym("filechanged"), w->name, static_cast<intptr_t>(w->path));
    }
}

// The clock's function: the check runs on the main thread.
void tick(t_filewatcher *w)
{
    if (s_watchers.timing && w->qelem)
        s_watchers.timing->qelem_set(w->qelem);
}

void extension_notice(void *watcher)
{
    auto *w = static_cast<t_filewatcher *>(watcher);
    if (s_watchers.timing && w->clock)
        s_watchers.timing->clock_delay(w->clock, 0);
}

void make_class()
{
    s_watchers.cls = class_new("filewatcher", nullptr, reinterpret_cast<method>(filewatcher_free),
                               static_cast<t_atom_long>(sizeof(t_filewatcher)), nullptr, 0);
    if (s_watchers.cls)
        s_watchers.cls->c_tiny = 1;
}

std::string pathname_of(const t_filewatcher *w)
{
    char buf[TYX_PATH_CHARS] = {};
    if (path_topathname(w->path, w->name, buf) != 0)
        return w->name;
    return buf;
}

void *search_watcher(int16_t path, void *owner)
{
    void *w = filewatcher_new(owner, path, "");
    if (w)
        filewatcher_start(w);
    return w;
}

} // namespace

namespace tyx::files {

void filewatcher_settiming(const watcher_timing *timing) { s_watchers.timing = timing; }

void filewatcher_init() { pathlist_setwatchermaker(search_watcher); }

void filewatcher_folderchanged(int16_t path) { system_notices().folder(path); }

void filewatcher_processending() { system_notices().end(); }

int filewatcher_subscriptions() { return system_notices().count(); }

void filewatcher_forgetextension()
{
    extension_state &e = extension();
    std::lock_guard<std::mutex> g(e.m);
    e.looked = false;
    e.available = false; // a class once registered stays; its code stays loaded
}

} // namespace tyx::files

extern "C" {

void *filewatcher_new(void *owner, int16_t path, const char *name)
{
    std::call_once(s_watchers.class_once, make_class);
    if (!s_watchers.cls)
        return nullptr;
    extension_available(); // the first watcher looks for the extension
    auto *w = static_cast<t_filewatcher *>(object_alloc(s_watchers.cls));
    if (!w)
        return nullptr;
    w->owner = owner;
    w->path = path;
    w->name[0] = '\0';
    w->lastdate = 0;
    w->watching = 0;
    w->subscription = 0;
    w->extension = nullptr;
    w->noticed = false;
    std::string posix;
    int16_t sub = 0;
    if (name && name[0]) {
        // A folder (not a package) inside the path is watched as a folder.
        if (!is_collective(path) && tyx::files::child_posix(path, name, posix) &&
            tyx::files::posix_isdir(posix) && !tyx::files::posix_ispackage(posix, nullptr) &&
            path_getpath(path, name, &sub) == 0) {
            w->path = sub;
        } else {
            std::strncpy(w->name, name, sizeof w->name - 1);
            w->name[sizeof w->name - 1] = '\0';
        }
    }
    w->clock = s_watchers.timing ? s_watchers.timing->clock_new(w, reinterpret_cast<method>(tick))
                                 : nullptr;
    w->qelem = s_watchers.timing ? s_watchers.timing->qelem_new(w, reinterpret_cast<method>(check))
                                 : nullptr;
    return w;
}

void filewatcher_start(void *x)
{
    auto *w = static_cast<t_filewatcher *>(x);
    if (!w || is_collective(w->path))
        return;
    if (w->watching || w->extension)
        filewatcher_stop(w);
    uint32_t d = 0;
    int16_t err =
        w->name[0] ? path_getfilemoddate(w->name, w->path, &d) : path_getmoddate(w->path, &d);
    if (err) {
        post("filewatcher_start: file [%s] doesn't appear to exist", pathname_of(w).c_str());
        return;
    }
    w->lastdate = d;
    std::string posix;
    if (!tyx::files::child_posix(w->path, w->name, posix)) {
        if (w->name[0])
            error("filewatcher: %s: can't find file", w->name);
        else
            error("filewatcher: %s: can't reference file, error %d", pathname_of(w).c_str(),
                  ENOENT);
        return;
    }
    if (w->name[0]) {
        w->watching = 1;
        if (s_watchers.timing && w->clock)
            s_watchers.timing->clock_delay(w->clock, 0);
        return;
    }
    if (extension_available()) {
        w->extension = object_new(gensym("nobox"), gensym("dravenote"));
        if (w->extension) {
            object_method(w->extension, gensym("setcallback"), w,
                          reinterpret_cast<void *>(extension_notice));
            object_method(w->extension, gensym("setpath"), static_cast<intptr_t>(w->path));
            return;
        }
    }
    int e = system_notices().subscribe(w, posix);
    if (e)
        error("filewatcher: %s: can't subscribe to file, error %d", pathname_of(w).c_str(), e);
    w->watching = 1;
}

void filewatcher_stop(void *x)
{
    auto *w = static_cast<t_filewatcher *>(x);
    if (!w)
        return;
    if (w->extension) {
        object_free(w->extension);
        w->extension = nullptr;
    }
    if (w->subscription)
        system_notices().unsubscribe(w);
    w->watching = 0;
    if (s_watchers.timing) {
        if (w->clock)
            s_watchers.timing->clock_unset(w->clock);
        if (w->qelem)
            s_watchers.timing->qelem_unset(w->qelem);
    }
}

void filewatcher_free(void *x)
{
    auto *w = static_cast<t_filewatcher *>(x);
    if (!w)
        return;
    filewatcher_stop(w);
    if (w->clock) {
        object_free(w->clock);
        w->clock = nullptr;
    }
    if (w->qelem && s_watchers.timing) {
        s_watchers.timing->qelem_free(w->qelem);
        w->qelem = nullptr;
    }
}

} // extern "C"

// The extension is looked for again after the next start, so that its class,
// gone with the others, is registered anew.
void filewatcher_putback()
{
    tyx::files::filewatcher_forgetextension();
    tyx::putback(s_watchers);
}
