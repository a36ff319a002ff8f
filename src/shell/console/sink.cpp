// The console sink: drain scheduling at the console's rate, the drain that
// assembles rows from the queued entries by their flags, and the kept rows
// with weak handles on their objects.
#include "shell/console/sink_internal.h"

#include <algorithm>
#include <memory>
#include <atomic>
#include <mutex>
#include <unordered_map>

#include "kernel/messages/msgstack_internal.h"
#include "kernel/objects/hooks.h"
#include "platform/putback.h"
#include "sched/clocks_internal.h"
#include "sched/qelem_internal.h"
#include "tyx/clocks.h"
#include "tyx/obex.h"
#include "tyx/post.h"
#include "tyx/qelem.h"
#include "tyx/sysfile.h"

using namespace tyx::console;

namespace {

// The sink's state; the shell's shut-down puts it back.
struct sink_state {
    qelem *drain = nullptr;
    sysqelem *sysdrain = nullptr; // serviced even while the debugger holds the scheduler
    t_clock *rate = nullptr;
    double nextdrain = 0; // guarded by s_lock
    bool armed = false;   // guarded by s_lock
    std::atomic<bool> listening{false};
    std::atomic<echo_fn> echo{nullptr};

    // The main thread's: the kept rows, the row the last end-row step made,
    // the line buffer and the owner of its text.
    bool keep = false;
    std::vector<std::unique_ptr<Row>> rows;
    row_listener listener{};
    long current = -1;
    std::string line;
    void *owner = nullptr;
    std::string ownername;
    int ownerkind = 0;

    // The weak handles of the objects kept rows name, both ways (guarded by
    // s_weaklock): a free takes its object out, so that a handle never
    // finds a freed object nor another object made at its address. The
    // count is read without the lock by every free.
    std::unordered_map<void *, uint64_t> handles;
    std::unordered_map<uint64_t, void *> objects;
    uint64_t nexthandle = 1;
    std::atomic<size_t> weakcount{0};
};
sink_state g_sink;
std::mutex s_lock;
std::mutex s_weaklock;

uint64_t handle_for(void *x)
{
    if (!x)
        return 0;
    std::lock_guard<std::mutex> g(s_weaklock);
    auto it = g_sink.handles.find(x);
    if (it != g_sink.handles.end())
        return it->second;
    uint64_t h = g_sink.nexthandle++;
    g_sink.handles[x] = h;
    g_sink.objects[h] = x;
    g_sink.weakcount.store(g_sink.handles.size(), std::memory_order_release);
    return h;
}

// Handles no kept row names any more.
void weak_sweep()
{
    std::unordered_map<uint64_t, bool> used;
    for (const auto &r : g_sink.rows)
        if (r->handle)
            used[r->handle] = true;
    std::lock_guard<std::mutex> g(s_weaklock);
    for (auto it = g_sink.objects.begin(); it != g_sink.objects.end();) {
        if (used.count(it->first)) {
            ++it;
            continue;
        }
        g_sink.handles.erase(it->second);
        it = g_sink.objects.erase(it);
    }
    g_sink.weakcount.store(g_sink.handles.size(), std::memory_order_release);
}

void forget_object(object *x)
{
    if (g_sink.weakcount.load(std::memory_order_acquire) == 0)
        return;
    std::lock_guard<std::mutex> g(s_weaklock);
    auto it = g_sink.handles.find(x);
    if (it == g_sink.handles.end())
        return;
    g_sink.objects.erase(it->second);
    g_sink.handles.erase(it);
    g_sink.weakcount.store(g_sink.handles.size(), std::memory_order_release);
}

// A new row, or -1 when rows are not kept (it is then discarded).
long add_row(void *object, const std::string &name, const std::string &text, int kind)
{
    if (!g_sink.keep)
        return -1;
    auto r = std::make_unique<Row>();
    r->handle = handle_for(object);
    r->name = name;
    r->text = text;
    r->kind = kind;
    r->order = static_cast<long>(g_sink.rows.size());
    g_sink.rows.push_back(std::move(r));
    if (g_sink.listener.added)
        g_sink.listener.added(g_sink.rows.back().get());
    return static_cast<long>(g_sink.rows.size()) - 1;
}

void append_to_row(long row, const std::string &text)
{
    if (row < 0 || static_cast<size_t>(row) >= g_sink.rows.size())
        return;
    Row &r = *g_sink.rows[static_cast<size_t>(row)];
    r.text += " " + text;
    if (g_sink.listener.changed)
        g_sink.listener.changed(&r);
}

// Tells the listener of the rows at the positions (sorted), then frees them.
void remove_positions(const std::vector<size_t> &gone)
{
    if (gone.empty())
        return;
    if (g_sink.listener.removing) {
        std::vector<const Row *> rows;
        rows.reserve(gone.size());
        for (size_t i : gone)
            rows.push_back(g_sink.rows[i].get());
        g_sink.listener.removing(rows.data(), rows.size());
    }
    for (auto it = gone.rbegin(); it != gone.rend(); ++it)
        g_sink.rows.erase(g_sink.rows.begin() + static_cast<long>(*it));
    // The row the next end-row step would extend may be gone.
    g_sink.current = -1;
    weak_sweep();
}

void reset_owner()
{
    g_sink.owner = nullptr;
    g_sink.ownername.clear();
    g_sink.ownerkind = 0;
}

// New row: the buffered text is written out and the current row forgotten.
void finish_line()
{
    if (!g_sink.line.empty()) {
        if (g_sink.current >= 0)
            append_to_row(g_sink.current, g_sink.line);
        else
            add_row(g_sink.owner, g_sink.ownername, g_sink.line, g_sink.ownerkind);
        g_sink.line.clear();
    }
    g_sink.current = -1;
    reset_owner();
}

void take_entry(void *, const console_row *e)
{
    if (echo_fn echo = g_sink.echo.load(std::memory_order_acquire))
        echo(e);
    if ((e->flags & 1) || ((e->flags & 8) && e->object != g_sink.owner))
        finish_line();
    if (e->flags & 2) {
        std::string &line = g_sink.line;
        if (!line.empty() && line.size() < kLineChars)
            line += ' ';
        line.append(e->text ? e->text : "");
        if (line.size() > kLineChars)
            line.resize(kLineChars);
        g_sink.owner = e->object;
        g_sink.ownername = e->name ? e->name : "";
        g_sink.ownerkind = e->kind;
    }
    if ((e->flags & 4) && !g_sink.line.empty()) {
        if (g_sink.current >= 0)
            append_to_row(g_sink.current, g_sink.line);
        else
            g_sink.current = add_row(g_sink.owner, g_sink.ownername, g_sink.line, g_sink.ownerkind);
        g_sink.line.clear();
    }
}

// What a post into an empty queue asks for (any thread). While the debugger
// holds the scheduler only the system queue element is serviced. Otherwise a
// drain is asked for at once when the last was asked for 200 ms ago or
// more, else the rate clock is armed once for the rest of the interval. The
// decision is taken under the lock; the queue element and the clock, which
// take locks of their own, are set after it.
void request()
{
    sink_state &s = g_sink;
    if (msg_debug_holdsexecution()) {
        if (s.sysdrain)
            sysqelem_set(s.sysdrain);
        return;
    }
    bool now_drain = false;
    double delay = -1;
    {
        std::lock_guard<std::mutex> g(s_lock);
        double now = clock_getlogicaltime();
        if (now >= s.nextdrain) {
            s.nextdrain = now + kDrainInterval;
            now_drain = true;
        } else if (!s.armed) {
            s.armed = true;
            delay = s.nextdrain - now;
        }
    }
    if (now_drain && s.drain)
        qelem_set(s.drain);
    else if (delay >= 0 && s.rate)
        clock_fdelay(s.rate, delay);
}

// The rate clock: a drain now, and the next not before 200 ms on. The drain
// that finds the queue empty disarms the clock.
void rate_tick(void *)
{
    {
        std::lock_guard<std::mutex> g(s_lock);
        g_sink.nextdrain = clock_getlogicaltime() + kDrainInterval;
    }
    if (g_sink.drain)
        qelem_set(g_sink.drain);
}

void drain_fn(void *) { sink_drain(); }
void sysdrain_fn(void *, void *) { sink_drain(); }

std::vector<size_t> chosen(const std::vector<size_t> &positions)
{
    std::vector<size_t> out;
    if (positions.empty()) {
        for (size_t i = 0; i < g_sink.rows.size(); i++)
            out.push_back(i);
        return out;
    }
    for (size_t p : positions)
        if (p < g_sink.rows.size())
            out.push_back(p);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

} // namespace

namespace tyx::console {

void *Row::object() const
{
    if (!handle)
        return nullptr;
    std::lock_guard<std::mutex> g(s_weaklock);
    auto it = g_sink.objects.find(handle);
    return it == g_sink.objects.end() ? nullptr : it->second;
}

void sink_drain()
{
    // The kernel's queue holds at most 10000 entries and hands them over in
    // one piece, so that one run never takes more.
    console_drain(take_entry, nullptr);
    if (g_sink.listener.drained)
        g_sink.listener.drained();
    {
        std::lock_guard<std::mutex> g(s_lock);
        g_sink.armed = false;
    }
    // An entry that came in while the clock was still armed asked for
    // nothing: ask for it now.
    if (g_sink.listening.load() && console_pending() > 0)
        request();
}

void sink_init()
{
    sink_state &s = g_sink;
    if (!s.drain)
        s.drain = qelem_new(nullptr, TYX_METHOD(drain_fn));
    if (!s.sysdrain)
        s.sysdrain = sysqelem_new(nullptr, TYX_METHOD(sysdrain_fn), nullptr, nullptr);
    if (!s.rate)
        s.rate = clock_new(nullptr, TYX_METHOD(rate_tick));
    freeobject_addhook(forget_object);
    sink_listen(true);
}

void sink_putback()
{
    sink_state &s = g_sink;
    // What waits reaches the echo before the sink goes.
    if (s.listening.load())
        sink_drain();
    sink_listen(false);
    if (s.drain)
        qelem_free(s.drain);
    if (s.rate)
        clock_free(s.rate);
    if (s.sysdrain)
        object_free(s.sysdrain);
    sink_keeprows(false);
    {
        std::lock_guard<std::mutex> g(s_weaklock);
        s.handles.clear();
        s.objects.clear();
    }
    std::lock_guard<std::mutex> g(s_lock);
    tyx::putback(s);
}

void sink_listen(bool on)
{
    g_sink.listening.store(on);
    console_setdrainrequest(on ? request : nullptr);
    if (on && console_pending() > 0)
        request();
}

bool sink_listening() { return g_sink.listening.load(); }

void sink_setecho(echo_fn echo) { g_sink.echo.store(echo, std::memory_order_release); }

void sink_keeprows(bool on)
{
    g_sink.keep = on;
    if (!on) {
        remove_positions(chosen({}));
        g_sink.current = -1;
    }
}

size_t sink_rowcount() { return g_sink.rows.size(); }

std::vector<Row> sink_rows()
{
    std::vector<Row> out;
    out.reserve(g_sink.rows.size());
    for (const auto &r : g_sink.rows)
        out.push_back(*r);
    return out;
}

const Row *sink_row(size_t position)
{
    return position < g_sink.rows.size() ? g_sink.rows[position].get() : nullptr;
}

void sink_setlistener(row_listener listener) { g_sink.listener = listener; }

void sink_remove(const std::vector<const Row *> &rows)
{
    std::unordered_map<const Row *, bool> wanted;
    for (const Row *r : rows)
        wanted[r] = true;
    std::vector<size_t> gone;
    for (size_t i = 0; i < g_sink.rows.size(); i++)
        if (wanted.count(g_sink.rows[i].get()))
            gone.push_back(i);
    remove_positions(gone);
}

std::string sink_copytext(const std::vector<size_t> &positions)
{
    std::string out;
    for (size_t i : chosen(positions)) {
        const Row &r = *g_sink.rows[i];
        if (!r.name.empty())
            out += r.name + ": ";
        out += r.text;
        out += '\n';
    }
    return out;
}

void sink_clear(const std::vector<size_t> &positions) { remove_positions(chosen(positions)); }

int sink_saveto(const char *name, int16_t folder)
{
    if (g_sink.rows.empty() || !name || !name[0])
        return -1;
    std::string text = sink_copytext();
    t_filehandle f = nullptr;
    int16_t err = path_createsysfile(name, folder, 0x54455854 /* TEXT */, &f);
    if (err || !f) {
        error("error %d writing %s", static_cast<int>(err ? err : -1), name);
        return err ? err : -1;
    }
    t_ptr_size count = text.size();
    t_max_err werr = sysfile_write(f, &count, text.data());
    if (!werr)
        werr = sysfile_seteof(f, text.size());
    sysfile_close(f);
    if (werr) {
        error("error %d writing %s", static_cast<int>(werr), name);
        return werr;
    }
    return 0;
}

bool sink_armed()
{
    std::lock_guard<std::mutex> g(s_lock);
    return g_sink.armed;
}

double sink_nextdrain()
{
    std::lock_guard<std::mutex> g(s_lock);
    return g_sink.nextdrain;
}

} // namespace tyx::console

extern "C" void post_getpos(int16_t *x, int16_t *y)
{
    if (x)
        *x = 0;
    if (y)
        *y = 0;
}
