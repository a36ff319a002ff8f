// The file I/O thread: a ring of request slots, filled by any thread and
// emptied in order by one thread that carries each request out on the file.
//
// A slot goes queued (1) -> taken (2) -> done (0). A request is refused when
// the slot it would take is not done yet: with the ring nearly full and the
// oldest request still being carried out, the next slot is that one, and
// taking it would lose the request in flight while both reported success.
#include "sched/asyncfile_internal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <mutex>

#include "platform/putback.h"
#include "sched/putback.h"
#include "sched/quittasks_internal.h"
#include "tyx/memory.h"
#include "tyx/post.h"
#include "tyx/threads.h"

namespace {

constexpr int kSlots = ASYNCFILE_QUEUE_SLOTS;
constexpr t_max_err kEndOfFile = -39; // the file layer's code for a short read

enum { FREE = 0, QUEUED = 1, TAKEN = 2 };

struct slot {
    int state = FREE;
    uint64_t serial = 0; // which request holds the slot, for its waiter
    t_asyncfile_params *block = nullptr;
};

// The I/O thread may still wait on these when the process exits, so they are
// never destroyed (destroying a condition with a waiter blocks).
std::mutex &s_lock = *new std::mutex;
std::condition_variable &s_work = *new std::condition_variable; // a request was queued
std::condition_variable &s_done = *new std::condition_variable; // a request is done

t_max_err platform_start(void *(*fn)(void *), void *arg, void **thread);

// The ring, the thread and what the layers above set; the scheduler's
// shut-down ends the thread and puts them back.
struct asyncfile_state {
    slot ring[kSlots];   // guarded by s_lock
    int read = 0;        // the oldest queued slot, guarded by s_lock
    int count = 0;       // requests queued, guarded by s_lock
    uint64_t serial = 0; // guarded by s_lock
    bool end = false;    // no request but the end is taken; guarded by s_lock
    std::once_flag startonce;
    void *thread = nullptr;
    std::atomic<bool> running{false}; // the thread exists and has not ended
    std::atomic<const asyncfile_fileops *> ops{nullptr};
    std::atomic<asyncfile_threadstarter> starter{platform_start};
};
asyncfile_state s_async;

bool ended()
{
    std::lock_guard<std::mutex> g(s_lock);
    return s_async.end;
}

t_max_err platform_start(void *(*fn)(void *), void *arg, void **thread)
{
    systhread t = nullptr;
    t_max_err e = systhread_create(fn, arg, 0, 0, 0, &t);
    *thread = t;
    return e;
}

int descriptor(t_asyncfile *h)
{
    const asyncfile_fileops *ops = s_async.ops.load(std::memory_order_acquire);
    if (!h || !h->file || !ops || !ops->descriptor)
        return -1;
    return ops->descriptor(h->file);
}

// Reads or writes the whole count at the position, past interruptions; the
// count moved comes back. The pages are dropped from the cache afterwards.
t_max_err transfer(int fd, bool write, t_asyncfile_params *p)
{
    if (p->requested < 0 || p->position < 0 || (p->requested > 0 && !p->buffer)) {
        p->requested = 0;
        return -1;
    }
    auto *buf = static_cast<char *>(p->buffer);
    size_t want = static_cast<size_t>(p->requested), moved = 0;
    off_t at = p->position;
    t_max_err result = 0;
    while (moved < want) {
        ssize_t n = write ? pwrite(fd, buf + moved, want - moved, at + off_t(moved))
                          : pread(fd, buf + moved, want - moved, at + off_t(moved));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            result = -1;
            break;
        }
        if (n == 0) {
            result = write ? -1 : kEndOfFile;
            break;
        }
        moved += size_t(n);
    }
    if (moved > 0) {
        if (write)
            fdatasync(fd);
        posix_fadvise(fd, at, off_t(moved), POSIX_FADV_DONTNEED);
    }
    p->requested = int32_t(moved);
    return result;
}

void carry_out(t_asyncfile_params *p)
{
    t_asyncfile *h = p->file;
    int fd = descriptor(h);
    switch (p->kind) {
    case ASYNCFILE_READ:
    case ASYNCFILE_WRITE:
        if (fd < 0) {
            p->result = -1;
            break;
        }
        p->result = transfer(fd, p->kind == ASYNCFILE_WRITE, p);
        p->actual = p->requested;
        break;
    case ASYNCFILE_CLOSE:
        if (!h || !h->file) {
            p->result = -1;
            break;
        }
        {
            const asyncfile_fileops *ops = s_async.ops.load(std::memory_order_acquire);
            p->result = ops && ops->close ? ops->close(h->file) : -1;
            // The file layer's handle is gone whatever close answered: the
            // descriptor is released even when close reports an error.
            h->file = nullptr;
        }
        break;
    case ASYNCFILE_GETEOF: {
        struct stat st;
        if (fd < 0 || fstat(fd, &st) != 0 || st.st_size > INT32_MAX) {
            p->result = -1;
            break;
        }
        p->position = int32_t(st.st_size);
        p->result = 0;
        break;
    }
    case ASYNCFILE_SETEOF:
        p->result = (fd >= 0 && p->position >= 0 && ftruncate(fd, p->position) == 0) ? 0 : -1;
        break;
    default:
        p->result = -1;
        break;
    }
}

void *io_thread(void *)
{
    for (;;) {
        slot *s;
        t_asyncfile_params *p;
        {
            std::unique_lock<std::mutex> g(s_lock);
            s_work.wait(g, [] { return s_async.count > 0; });
            s = &s_async.ring[s_async.read];
            s_async.read = (s_async.read + 1) % kSlots;
            s->state = TAKEN;
            --s_async.count;
            p = s->block;
        }
        bool end = p && p->kind == ASYNCFILE_END;
        if (p && !end)
            carry_out(p);
        if (p && end)
            p->result = 0;
        if (p && p->completion)
            p->completion(p);
        {
            std::lock_guard<std::mutex> g(s_lock);
            s->state = FREE;
        }
        s_done.notify_all();
        if (end)
            return nullptr;
    }
}

// Queues the request; -1 when it is refused. With the wait flag, returns when
// the request is done.
t_max_err queue(t_asyncfile_params *p)
{
    if (!p)
        return -1;
    // Read now: once queued, the block may be done and gone (a completion
    // function may free it).
    const bool wait = (p->flags & ASYNCFILE_WAIT) != 0;
    slot *s;
    uint64_t serial;
    {
        std::lock_guard<std::mutex> g(s_lock);
        // Checked under the lock, so that no request lands behind the end
        // request, where nothing would carry it out.
        if (s_async.end && p->kind != ASYNCFILE_END)
            return -1;
        // Without a thread nothing would carry the request out, and a caller
        // waiting for it would wait forever.
        if (!s_async.running.load())
            return -1;
        if (s_async.count >= kSlots)
            return -1;
        s = &s_async.ring[(s_async.read + s_async.count) % kSlots];
        if (s->state != FREE)
            return -1;
        ++s_async.count;
        s->state = QUEUED;
        s->block = p;
        s->serial = serial = ++s_async.serial;
    }
    s_work.notify_one();
    if (wait) {
        std::unique_lock<std::mutex> g(s_lock);
        s_done.wait(g, [&] { return s->serial != serial || s->state == FREE; });
    }
    return 0;
}

// A request the caller waits for, made on the caller's stack.
t_max_err request_and_wait(t_asyncfile *h, int32_t kind, int32_t position, t_max_err *result,
                           int32_t *outposition)
{
    t_asyncfile_params p;
    std::memset(&p, 0, sizeof p);
    p.file = h;
    p.kind = kind;
    p.flags = ASYNCFILE_WAIT;
    p.position = position;
    if (queue(&p))
        return -1;
    if (outposition)
        *outposition = p.position;
    *result = p.result;
    return 0;
}

void start()
{
    void *t = nullptr;
    t_max_err e = s_async.starter.load()(io_thread, nullptr, &t);
    if (e) {
        error("asyncfile thread could not be created: %d", int(e));
        return;
    }
    s_async.thread = t;
    s_async.running.store(true);
    quittask_install(reinterpret_cast<method>(asyncfile_terminate), nullptr);
}

} // namespace

void asyncfile_setfileops(const asyncfile_fileops *ops)
{
    s_async.ops.store(ops, std::memory_order_release);
}

int asyncfile_queued()
{
    std::lock_guard<std::mutex> g(s_lock);
    return s_async.count;
}

void asyncfile_setthreadstarter(asyncfile_threadstarter starter)
{
    s_async.starter.store(starter ? starter : platform_start);
}

extern "C" {

void asyncfile_init(void) { std::call_once(s_async.startonce, start); }

void asyncfile_terminate(void *)
{
    {
        std::lock_guard<std::mutex> g(s_lock);
        s_async.end = true;
    }
    t_asyncfile_params p;
    std::memset(&p, 0, sizeof p);
    p.kind = ASYNCFILE_END;
    p.flags = ASYNCFILE_WAIT;
    if (queue(&p) == 0) {
        {
            std::lock_guard<std::mutex> g(s_lock);
            s_async.running.store(false);
        }
        systhread_join(static_cast<systhread>(s_async.thread), nullptr);
        s_async.thread = nullptr;
    }
}

t_max_err asyncfile_create(const char *name, int16_t path, int16_t permission, t_fourcc type,
                           t_asyncfile **handle, t_atom_long value)
{
    asyncfile_init();
    if (!handle)
        return -1;
    *handle = nullptr;
    const asyncfile_fileops *ops = s_async.ops.load(std::memory_order_acquire);
    if (!ops)
        return -1;
    auto *h = static_cast<t_asyncfile *>(sysmem_newptrclear(sizeof(t_asyncfile)));
    if (!h)
        return -1;
    h->value = value;
    h->permission = permission;
    t_filehandle f = nullptr;
    int16_t err = (permission == 2 || permission == 3) ? ops->create(name, path, type, &f)
                                                       : ops->open(name, path, permission, &f);
    h->file = err ? nullptr : f;
    *handle = h;
    return err;
}

t_max_err asyncfile_close(t_asyncfile *handle)
{
    if (!handle)
        return 0;
    if (handle->file) {
        t_max_err result = 0;
        // A full ring frees up as the thread works: the close waits its turn.
        while (request_and_wait(handle, ASYNCFILE_CLOSE, 0, &result, nullptr) != 0) {
            if (!s_async.running.load() || ended()) {
                // No thread to close it: close it here, so nothing stays open.
                const asyncfile_fileops *ops = s_async.ops.load(std::memory_order_acquire);
                if (handle->file && ops && ops->close)
                    ops->close(handle->file);
                handle->file = nullptr;
                break;
            }
            systhread_sleep(5);
        }
    }
    sysmem_freeptr(handle);
    return 0;
}

t_max_err asyncfile_read(t_asyncfile_params *params)
{
    if (!params)
        return -1;
    params->kind = ASYNCFILE_READ;
    return queue(params);
}

t_max_err asyncfile_write(t_asyncfile_params *params)
{
    if (!params)
        return -1;
    params->kind = ASYNCFILE_WRITE;
    return queue(params);
}

t_max_err asyncfile_geteof(t_asyncfile *handle, t_atom_long *length)
{
    t_max_err result = -1;
    int32_t position = 0;
    if (request_and_wait(handle, ASYNCFILE_GETEOF, 0, &result, &position))
        return -1;
    if (length)
        *length = position;
    return result;
}

t_max_err asyncfile_seteof(t_asyncfile *handle, t_atom_long length)
{
    t_max_err result = -1;
    if (request_and_wait(handle, ASYNCFILE_SETEOF, length, &result, nullptr))
        return -1;
    return result;
}

asyncfile_callback asyncfile_callback_new(asyncfile_callback fn) { return fn; }

void asyncfile_callback_free(asyncfile_callback) {}

t_asyncfile_params *asyncfile_params_new(void)
{
    return static_cast<t_asyncfile_params *>(sysmem_newptrclear(sizeof(t_asyncfile_params)));
}

void asyncfile_params_free(t_asyncfile_params *params) { sysmem_freeptr(params); }

void asyncfile_params_default(t_asyncfile_params *params)
{
    if (params)
        std::memset(params, 0, sizeof *params);
}

} // extern "C"

// The quit task has ended the thread unless it was removed; it ends here
// then, and nothing queued is left behind.
void asyncfile_putback()
{
    if (s_async.running.load())
        asyncfile_terminate(nullptr);
    std::lock_guard<std::mutex> g(s_lock);
    tyx::putback(s_async);
}
