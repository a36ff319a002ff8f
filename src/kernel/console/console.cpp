// The console sink: rows queued from any thread under one lock, drained by the
// main loop (or a test). Until the console window exists the queue is the list
// of posts that wait for it.
#include "tyx/console.h"

#include <sys/uio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

#include "kernel/console/console_internal.h"
#include "kernel/console/consolecapture.h"
#include "kernel/objects/putback.h"
#include "platform/putback.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/symbols.h"


int32_t g_tyx_mirrortoconsole = 0;
int32_t g_tyx_startupwind = 0;

namespace {

struct Row {
    void *object;
    std::string name;
    std::string text;
    int16_t kind;
    int16_t flags;
    char mirrored;
};

std::mutex s_lock;
// The queue and what the application registered; the kernel's shut-down puts
// it back.
struct console_state {
    std::deque<Row> rows;    // guarded by s_lock
    t_atom_long dropped = 0; // guarded by s_lock: rows refused since the last drain
    // How many waiting rows name each object, so that an object freed while
    // its rows wait is forgotten by them (guarded by s_lock); the count of
    // entries is read without the lock by every free.
    std::unordered_map<void *, t_atom_long> objects;
    std::atomic<size_t> objectcount{0};
    std::atomic<void (*)(void)> drainrequest{nullptr};
    std::atomic<void (*)(void)> showwindow{nullptr};
};
console_state s_console;

// Writes the whole text and one line break with one call where the system
// allows, so that lines mirrored from several threads rarely interleave.
void mirror_line(const char *text, size_t len)
{
    char nl = '\n';
    struct iovec iov[2] = {{const_cast<char *>(text), len}, {&nl, 1}};
    int n = 2;
    struct iovec *v = iov;
    while (n > 0) {
        ssize_t w = ::writev(1, v, n);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return; // nowhere to report a failing standard output
        }
        size_t done = static_cast<size_t>(w);
        while (n > 0 && done >= v->iov_len) {
            done -= v->iov_len;
            ++v;
            --n;
        }
        if (n > 0) {
            v->iov_base = static_cast<char *>(v->iov_base) + done;
            v->iov_len -= done;
        }
    }
}

bool is_valid_object(void *x) { return x && static_cast<object *>(x)->o_magic == TYX_OBJECT_MAGIC; }

// The console name of an object: its "postname" answer when that is a
// non-empty symbol, else its class name.
const char *object_name(void *x)
{
    if (!is_valid_object(x))
        return "";
    static std::atomic<symbol *> s_postname{nullptr};
    symbol *sel = s_postname.load(std::memory_order_relaxed);
    if (!sel) {
        sel = gensym("postname");
        s_postname.store(sel, std::memory_order_relaxed);
    }
    method m = sel ? zgetfn(x, sel) : nullptr;
    if (m) {
        symbol *s = nullptr;
        reinterpret_cast<void *(*)(void *, symbol **)>(m)(x, &s);
        if (s && s->s_name && s->s_name[0])
            return s->s_name;
    }
    symbol *c = object_classname(x);
    return (c && c->s_name) ? c->s_name : "";
}

} // namespace

extern "C" symbol *console_objectname(void *x) { return gensym(object_name(x)); }

extern "C" void object_poststring(void *x, int16_t kind, int16_t flags, const char *text)
{
    if (!text)
        text = "";
    size_t len = std::strlen(text);
    // The text goes out as it is: never as a format. The row remembers that
    // it was written, so that it is written once whatever the flag is when
    // it drains.
    const char mirrored = __atomic_load_n(&g_tyx_mirrortoconsole, __ATOMIC_RELAXED) ? 1 : 0;
    if (mirrored)
        mirror_line(text, len);

    // The name is taken before the lock: asking an object may post.
    std::string name = object_name(x);
    bool was_empty = false;
    {
        std::lock_guard<std::mutex> g(s_lock);
        if (s_console.rows.size() >= CONSOLE_MAXROWS) {
            ++s_console.dropped;
            return;
        }
        was_empty = s_console.rows.empty();
        s_console.rows.push_back(
            Row{x, std::move(name), std::string(text, len), kind, flags, mirrored});
        if (x && ++s_console.objects[x] == 1)
            s_console.objectcount.store(s_console.objects.size(), std::memory_order_release);
    }
    if (was_empty) {
        if (auto request = s_console.drainrequest.load())
            request();
    }
}

extern "C" t_atom_long console_drain(console_drainfun fun, void *arg)
{
    std::deque<Row> rows;
    t_atom_long dropped;
    {
        std::lock_guard<std::mutex> g(s_lock);
        rows.swap(s_console.rows);
        dropped = s_console.dropped;
        s_console.dropped = 0;
        s_console.objects.clear();
        s_console.objectcount.store(0, std::memory_order_release);
    }
    t_atom_long n = 0;
    for (const Row &r : rows) {
        console_row cr{r.object, r.name.c_str(), r.text.c_str(), r.kind, r.flags, r.mirrored};
        if (fun)
            fun(arg, &cr);
        ++n;
    }
    if (dropped > 0) {
        char msg[160];
        std::snprintf(
            msg, sizeof msg,
            "Too many lines (> %ld) were posted to the Tyx Window at once; output truncated.",
            static_cast<long>(CONSOLE_MAXROWS));
        console_row cr{nullptr, "", msg, 1, 7, 0};
        if (fun)
            fun(arg, &cr);
        ++n;
    }
    return n;
}

extern "C" void console_forgetobject(void *x)
{
    if (!x || s_console.objectcount.load(std::memory_order_acquire) == 0)
        return;
    std::lock_guard<std::mutex> g(s_lock);
    auto it = s_console.objects.find(x);
    if (it == s_console.objects.end())
        return;
    t_atom_long left = it->second;
    for (auto r = s_console.rows.rbegin(); r != s_console.rows.rend() && left > 0; ++r) {
        if (r->object == x) {
            r->object = nullptr;
            --left;
        }
    }
    s_console.objects.erase(it);
    s_console.objectcount.store(s_console.objects.size(), std::memory_order_release);
}

extern "C" t_atom_long console_pending(void)
{
    std::lock_guard<std::mutex> g(s_lock);
    return static_cast<t_atom_long>(s_console.rows.size());
}

extern "C" void console_setdrainrequest(void (*request)(void))
{
    s_console.drainrequest.store(request);
}

extern "C" void console_setshowwindow(void (*show)(void)) { s_console.showwindow.store(show); }

extern "C" void jtyxwindow_show(void)
{
    if (auto show = s_console.showwindow.load())
        show();
}

extern "C" void console_setmirror(t_atom_long on)
{
    // The flag is a byte: 256 turns mirroring off, 300 stores 44.
    __atomic_store_n(&g_tyx_mirrortoconsole, on & 0xFF, __ATOMIC_RELAXED);
}

extern "C" t_atom_long console_getmirror(void)
{
    return __atomic_load_n(&g_tyx_mirrortoconsole, __ATOMIC_RELAXED);
}

void console_putback(void)
{
    __atomic_store_n(&g_tyx_mirrortoconsole, 0, __ATOMIC_RELAXED);
    __atomic_store_n(&g_tyx_startupwind, 0, __ATOMIC_RELAXED);
    std::lock_guard<std::mutex> g(s_lock);
    tyx::putback(s_console);
}

std::vector<ConsoleRow> console_takerows()
{
    std::vector<ConsoleRow> out;
    console_drain(
        [](void *arg, const console_row *r) {
            static_cast<std::vector<ConsoleRow> *>(arg)->push_back(
                ConsoleRow{r->kind, r->name, r->text, r->object, r->flags});
        },
        &out);
    return out;
}
