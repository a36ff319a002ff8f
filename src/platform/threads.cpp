// Threads, mutexes, conditions, keys and task stacks over POSIX threads.
#include "tyx/threads.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

// The top of the main thread's stack as the system set it up (the C
// library's own record).
extern "C" void *__libc_stack_end;

#include "platform/mutexrec.h"
#include "platform/report.h"
#include "platform/threads_internal.h"
#include "platform/stacklimit.h"

static_assert(sizeof(pthread_t) <= sizeof(systhread), "a thread handle must fit a pointer");
static_assert(sizeof(pthread_key_t) == sizeof(systhread_key), "key size");

namespace {

// Room left below the stack limit for the frames that run between two checks
// of the guard (four nesting levels of message passing plus whatever the last
// receiver does). 64-bit frames, and sanitizer frames even more, are far
// larger than the 32-bit frames a 20 KB margin was sized for.
constexpr uintptr_t kStackMargin = 64 * 1024;

std::atomic<pthread_t> g_main_thread{};
std::atomic<bool> g_main_recorded{false};
std::atomic<pthread_t> g_timer_thread{};
std::atomic<bool> g_timer_recorded{false};

// Locks taken and not yet released through this layer, counted per thread
// (the count of the process is their sum); nothing reads them, and a count
// of the thread's own costs no bus traffic.
__thread int32_t t_open_locks __attribute__((tls_model("initial-exec"))) = 0;
std::atomic<uint32_t> g_next_taskid{1};

thread_local uint32_t t_taskid = 0;
thread_local uintptr_t t_stack_limit = 0; // 0: not computed yet

// The lowest stack address this thread may reach before the guard fires.
// Computed from the real extent of the thread's stack, so that the answer
// does not depend on how deep the computing call happens to be.
// The main thread's stack: it grows down from the top the system gave the
// process, up to the stack size limit. Asking the thread library would make it
// read the whole memory map of the process, a good part of a millisecond at
// start-up.
bool main_stack(void *&low, size_t &size)
{
    if (getpid() != static_cast<pid_t>(syscall(SYS_gettid)))
        return false;
    rlimit rl{};
    if (getrlimit(RLIMIT_STACK, &rl) != 0 || rl.rlim_cur == RLIM_INFINITY || rl.rlim_cur == 0)
        return false;
    auto top = reinterpret_cast<uintptr_t>(__libc_stack_end);
    if (top < rl.rlim_cur)
        return false;
    low = reinterpret_cast<void *>(top - rl.rlim_cur);
    size = rl.rlim_cur;
    return true;
}

uintptr_t compute_stack_limit()
{
    void *low = nullptr;
    size_t size = 0;
    if (!main_stack(low, size)) {
        pthread_attr_t attr;
        if (pthread_getattr_np(pthread_self(), &attr) == 0) {
            pthread_attr_getstack(&attr, &low, &size);
            pthread_attr_destroy(&attr);
        }
    }
    auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    auto base = reinterpret_cast<uintptr_t>(low);
    if (size == 0 || here < base || here > base + size) {
        // Unknown extent: assume a default 8 MB stack below this frame.
        size = 8u << 20;
        base = here > size ? here - size : 0;
    }
    uintptr_t margin = kStackMargin;
    if (margin > size / 4)
        margin = size / 4; // tiny stacks still leave most of themselves usable
    return base + margin;
}

uintptr_t stack_limit()
{
    if (!t_stack_limit)
        t_stack_limit = compute_stack_limit();
    return t_stack_limit;
}

} // namespace

uintptr_t platform_stacklimit() { return stack_limit(); }

namespace {

struct StartBlock {
    void *(*fn)(void *);
    void *arg;
};

void *thread_start(void *p)
{
    StartBlock b = *static_cast<StartBlock *>(p);
    std::free(p);
    return b.fn(b.arg);
}

pthread_t to_pthread(systhread t)
{
    pthread_t p{};
    std::memcpy(&p, &t, sizeof p);
    return p;
}

systhread from_pthread(pthread_t p)
{
    systhread t = nullptr;
    std::memcpy(&t, &p, sizeof p);
    return t;
}

bool is_recorded(const std::atomic<bool> &flag, const std::atomic<pthread_t> &who)
{
    return flag.load(std::memory_order_acquire) &&
           pthread_equal(who.load(std::memory_order_relaxed), pthread_self());
}

} // namespace

extern "C" {

t_max_err systhread_create(void *(*fn)(void *), void *arg, t_ptr_size, t_atom_long, t_atom_long,
                           systhread *out)
{
    auto *b = static_cast<StartBlock *>(std::malloc(sizeof(StartBlock)));
    if (!b)
        return -1;
    b->fn = fn;
    b->arg = arg;
    pthread_t t;
    int err = pthread_create(&t, nullptr, thread_start, b);
    if (err) {
        std::free(b);
        return err;
    }
    if (out)
        *out = from_pthread(t);
    return 0;
}

t_max_err systhread_terminate(systhread) { return 0; }

t_max_err systhread_join(systhread thread, void **result)
{
    if (!thread)
        return -1;
    void *r = nullptr;
    int err = pthread_join(to_pthread(thread), &r);
    if (!err && result)
        *result = r;
    return err;
}

void systhread_sleep(t_atom_long n)
{
    if (n == 0)
        return;
    int64_t us = n > 0 ? int64_t(n) * 1000 : -int64_t(n);
    timespec ts{time_t(us / 1000000), long(us % 1000000) * 1000};
    while (nanosleep(&ts, &ts) == -1 && errno == EINTR) {
    }
}

void systhread_exit(void *result) { pthread_exit(result); }

systhread systhread_self(void) { return from_pthread(pthread_self()); }

int systhread_ismainthread(void) { return is_recorded(g_main_recorded, g_main_thread); }

int systhread_istimerthread(void) { return is_recorded(g_timer_recorded, g_timer_thread); }

void systhread_init(void)
{
    g_main_thread.store(pthread_self(), std::memory_order_relaxed);
    g_main_recorded.store(true, std::memory_order_release);
    stack_limit();
}

void systhread_timerstacksetup(void)
{
    if (systhread_istimerthread())
        return;
    g_timer_thread.store(pthread_self(), std::memory_order_relaxed);
    g_timer_recorded.store(true, std::memory_order_release);
    stack_limit();
}

// Every thread is compared with its own limit: worker and driver stacks lie
// elsewhere in memory than the main stack, so one thread's limit says nothing
// about another's.
int systhread_stackcheck(void)
{
    auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    return here < stack_limit();
}

uint32_t systhread_taskid(void)
{
    if (!t_taskid)
        t_taskid = g_next_taskid.fetch_add(1, std::memory_order_relaxed);
    return t_taskid;
}

// ---- mutexes

t_max_err systhread_mutex_new(systhread_mutex *out, t_atom_long flags)
{
    if (!out)
        return -1;
    auto *m = static_cast<systhread_mutex_rec *>(std::malloc(sizeof(systhread_mutex_rec)));
    if (!m)
        return TYX_ERR_OUT_OF_MEMORY;
    // Most mutexes are plain (every list makes one at its first lock): the
    // static initializer gives the same mutex without building attributes.
    if (!(flags & (SYSTHREAD_MUTEX_RECURSIVE | SYSTHREAD_MUTEX_ERRORCHECK))) {
        m->m = PTHREAD_MUTEX_INITIALIZER;
        *out = m;
        return 0;
    }
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    if (flags & SYSTHREAD_MUTEX_RECURSIVE)
        pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    else if (flags & SYSTHREAD_MUTEX_ERRORCHECK)
        pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_ERRORCHECK);
    int err = pthread_mutex_init(&m->m, &attr);
    pthread_mutexattr_destroy(&attr);
    if (err) {
        std::free(m);
        *out = nullptr;
        return err;
    }
    *out = m;
    return 0;
}

t_max_err systhread_mutex_free(systhread_mutex m)
{
    if (!m)
        return -1;
    int err = pthread_mutex_destroy(&m->m);
    std::free(m);
    return err;
}

t_max_err systhread_mutex_lock(systhread_mutex m)
{
    if (!m)
        return -1;
    int err = pthread_mutex_lock(&m->m);
    if (!err)
        ++t_open_locks;
    return err;
}

t_max_err systhread_mutex_unlock(systhread_mutex m)
{
    if (!m)
        return -1;
    int err = pthread_mutex_unlock(&m->m);
    if (!err)
        --t_open_locks;
    return err;
}

t_max_err systhread_mutex_trylock(systhread_mutex m)
{
    if (!m)
        return -1;
    int err = pthread_mutex_trylock(&m->m);
    if (!err)
        ++t_open_locks;
    return err;
}

// Two threads may race to make the same mutex: the loser frees its copy.
t_max_err systhread_mutex_newlock(systhread_mutex *pm, t_atom_long flags)
{
    if (!pm)
        return -1;
    systhread_mutex cur = __atomic_load_n(pm, __ATOMIC_ACQUIRE);
    if (!cur) {
        systhread_mutex made = nullptr;
        t_max_err err = systhread_mutex_new(&made, flags);
        if (err)
            return err;
        if (__atomic_compare_exchange_n(pm, &cur, made, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE))
            cur = made;
        else
            systhread_mutex_free(made);
    }
    return systhread_mutex_lock(cur);
}

// ---- conditions

t_max_err systhread_cond_new(systhread_cond *out, t_atom_long)
{
    if (!out)
        return -1;
    auto *c = static_cast<systhread_cond_rec *>(std::calloc(1, sizeof(systhread_cond_rec)));
    if (!c)
        return TYX_ERR_OUT_OF_MEMORY;
    int err = pthread_cond_init(&c->c, nullptr);
    if (err) {
        std::free(c);
        *out = nullptr;
        return err;
    }
    *out = c;
    return 0;
}

t_max_err systhread_cond_free(systhread_cond c)
{
    if (c) {
        pthread_cond_destroy(&c->c);
        std::free(c);
    }
    return 0;
}

t_max_err systhread_cond_wait(systhread_cond c, systhread_mutex m)
{
    if (!c || !m)
        return -1;
    return pthread_cond_wait(&c->c, &m->m);
}

t_max_err systhread_cond_signal(systhread_cond c) { return c ? pthread_cond_signal(&c->c) : -1; }

t_max_err systhread_cond_broadcast(systhread_cond c)
{
    return c ? pthread_cond_broadcast(&c->c) : -1;
}

// ---- keys

t_max_err systhread_key_create(systhread_key *key, void (*destructor)(void *))
{
    if (destructor) {
        platform_report(PLATFORM_REPORT_ERROR, "systhread_key_create: destructor must be NULL!");
        return -1;
    }
    if (!key)
        return -1;
    pthread_key_t k;
    int err = pthread_key_create(&k, nullptr);
    if (!err)
        *key = k;
    return err;
}

t_max_err systhread_key_delete(systhread_key key) { return pthread_key_delete(key); }

void *systhread_getspecific(systhread_key key) { return pthread_getspecific(key); }

t_max_err systhread_setspecific(systhread_key key, const void *value)
{
    return pthread_setspecific(key, value);
}

// ---- task stacks

threadstack *threadstack_new(t_atom_long capacity)
{
    auto *s = static_cast<threadstack *>(std::calloc(1, sizeof(threadstack)));
    if (!s)
        return nullptr;
    s->slots = s->inline_slots;
    s->capacity = 8;
    if (capacity > 8) {
        auto *big = static_cast<uint32_t *>(std::calloc(size_t(capacity), sizeof(uint32_t)));
        if (big) {
            s->slots = big;
            s->capacity = uint32_t(capacity);
        }
    }
    return s;
}

// Full stacks double instead of writing past their end: a feedback loop
// through one proxy enters it far more often than the first capacity allows.
void threadstack_push(threadstack *s)
{
    if (!s)
        return;
    if (s->count == s->capacity) {
        uint32_t cap = s->capacity * 2;
        auto *big = static_cast<uint32_t *>(std::malloc(cap * sizeof(uint32_t)));
        if (!big)
            return; // out of memory: this entry is not recorded
        std::memcpy(big, s->slots, s->count * sizeof(uint32_t));
        if (s->slots != s->inline_slots)
            std::free(s->slots);
        s->slots = big;
        s->capacity = cap;
    }
    s->slots[s->count++] = systhread_taskid();
}

void threadstack_pop(threadstack *s)
{
    if (!s || s->count == 0)
        return;
    uint32_t id = systhread_taskid();
    for (uint32_t i = s->count; i-- > 0;) {
        if (s->slots[i] == id) {
            std::memmove(s->slots + i, s->slots + i + 1, (s->count - i - 1) * sizeof(uint32_t));
            s->count--;
            return;
        }
    }
}

t_atom_long threadstack_top(threadstack *s, uint32_t *id)
{
    if (!s || s->count == 0)
        return 0;
    if (id)
        *id = s->slots[s->count - 1];
    return t_atom_long(s->count);
}

t_atom_long threadstack_stack(threadstack *s, uint32_t **slots)
{
    if (!s || s->count == 0)
        return 0;
    if (slots)
        *slots = s->slots;
    return t_atom_long(s->count);
}

void threadstack_free(threadstack *s)
{
    if (!s)
        return;
    if (s->slots != s->inline_slots)
        std::free(s->slots);
    std::free(s);
}

} // extern "C"
