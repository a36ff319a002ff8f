// Queue elements and the low-priority queue the tick runs on the main thread.
// One plain mutex guards the queue; it is released around each element's
// function so that the function may set, unset or free elements (itself
// included) and defer more work.

#include <atomic>
#include <mutex>
#include <vector>

#include "platform/putback.h"
#include "sched/clocks_internal.h"
#include "sched/defer_internal.h"
#include "sched/putback.h"
#include "sched/qelem_internal.h"
#include "sched/sched_internal.h"
#include "tyx/classes.h"
#include "tyx/defer.h"
#include "tyx/lockout.h"
#include "tyx/memory.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

using namespace tyx::sched;

namespace {

// The queue, its length and whether the first element was made; the
// scheduler's shut-down puts them back.
struct queue_state {
    // The head stub: its next field is the first element. The tail points at
    // the last element, or at the stub when the queue is empty.
    qelem stub = {};
    qelem *tail = &stub;
    // How many elements are queued, changed under the mutex and read without
    // it by the check every freed object makes.
    std::atomic<int> queued{0};
    // How many of them are deferred calls, which name a receiver: a freed
    // object that owns no elements needs the queue walked only while some
    // are queued.
    std::atomic<int> defers{0};
    std::once_flag first_qelem;
};
queue_state s_queue;
std::mutex g_queue_mutex;

// The counts of an element joining or leaving the queue; the mutex held.
void count_in(const qelem *q)
{
    s_queue.queued.fetch_add(1, std::memory_order_relaxed);
    if (is_defer_qelem(q))
        s_queue.defers.fetch_add(1, std::memory_order_relaxed);
}

void count_out(const qelem *q)
{
    s_queue.queued.fetch_sub(1, std::memory_order_relaxed);
    if (is_defer_qelem(q))
        s_queue.defers.fetch_sub(1, std::memory_order_relaxed);
}

void count_none()
{
    s_queue.queued.store(0, std::memory_order_relaxed);
    s_queue.defers.store(0, std::memory_order_relaxed);
}

// Both unlinks need the mutex held.
void unlink_locked(qelem *q)
{
    for (qelem *prev = &s_queue.stub; prev->q_next; prev = prev->q_next) {
        if (prev->q_next == q) {
            prev->q_next = q->q_next;
            if (s_queue.tail == q) {
                s_queue.tail = prev;
            }
            q->q_next = nullptr;
            count_out(q);
            return;
        }
    }
}

void append_locked(qelem *q)
{
    q->q_next = nullptr;
    s_queue.tail->q_next = q;
    s_queue.tail = q;
    count_in(q);
}

struct QueueLock {
    int16_t lock;
    QueueLock() : lock(lockout_set(1)) { g_queue_mutex.lock(); }
    ~QueueLock()
    {
        g_queue_mutex.unlock();
        lockout_set(lock);
    }
};

} // namespace

extern "C" {

qelem *qelem_new(void *arg, method fn)
{
    std::call_once(s_queue.first_qelem, [] {
        register_kernel_hooks(); // an element must never outlive its owner
        std::lock_guard<std::mutex> g(g_queue_mutex);
        s_queue.stub.q_next = nullptr;
        s_queue.tail = &s_queue.stub;
        count_none();
        gensym("qelem_setowner")->s_thing =
            reinterpret_cast<object *>(reinterpret_cast<void *>(&qelem_setowner));
    });
    qelem *q = static_cast<qelem *>(sysmem_newptrclear(static_cast<t_atom_long>(sizeof(qelem))));
    if (!q) {
        return nullptr;
    }
    q->q_arg = arg;
    q->q_fn = fn;
    return q;
}

void qelem_set(qelem *q)
{
    if (!q) {
        return;
    }
    QueueLock l;
    if (!q->q_set) {
        q->q_set = 1;
        append_locked(q);
    }
}

void qelem_front(qelem *q)
{
    if (!q) {
        return;
    }
    QueueLock l;
    if (q->q_set) {
        unlink_locked(q);
    }
    q->q_set = 1;
    q->q_next = s_queue.stub.q_next;
    s_queue.stub.q_next = q;
    if (s_queue.tail == &s_queue.stub) {
        s_queue.tail = q;
    }
    count_in(q);
}

void qelem_unset(qelem *q)
{
    if (!q) {
        return;
    }
    QueueLock l;
    if (q->q_set) {
        q->q_set = 0;
        unlink_locked(q);
    }
}

void qelem_free(qelem *q)
{
    if (!q) {
        return;
    }
    qelem_unset(q);
    sysmem_freeptr(q);
}

void qelem_idleset(qelem *q) { qelem_set(q); }
void qelem_idlefront(qelem *q) { qelem_front(q); }
void qelem_idleunset(qelem *q) { qelem_unset(q); }
void qelem_idlefree(qelem *q) { qelem_free(q); }

void qelem_setowner(qelem *q, object *owner)
{
    if (!q) {
        return;
    }
    q->q_owner = owner;
    if (owner) {
        sched_purge_set(owner);
    }
}

void sched_dequeue(void)
{
    const int16_t n = static_cast<int16_t>(sched_setqueuethrottle(-1, nullptr));
    store(inqueue_flag(), char(1));
    struct Done {
        ~Done() { store(inqueue_flag(), char(0)); }
    } done;
    evnum_incr();
    int16_t lock = lockout_set(1);
    std::unique_lock<std::mutex> g(g_queue_mutex);
    int k = 0;
    for (qelem *q = s_queue.stub.q_next; q && k < n; q = q->q_next) {
        k++;
    }
    for (int i = 0; i < k; i++) {
        qelem *q = s_queue.stub.q_next;
        if (!q) {
            break;
        }
        q->q_set = 0;
        s_queue.stub.q_next = q->q_next;
        if (s_queue.tail == q) {
            s_queue.tail = &s_queue.stub;
        }
        q->q_next = nullptr;
        count_out(q);
        method fn = q->q_fn;
        void *arg = q->q_arg;
        g.unlock();
        lockout_set(lock);
        // Reacquire also when an unwind leaves through the call.
        struct Relock {
            std::unique_lock<std::mutex> &g;
            ~Relock() { g.lock(); }
        } relock{g};
        if (fn) {
            call1(fn, arg);
        }
        lockout_set(1);
    }
    g.unlock();
    lockout_set(lock);
}

void sched_purgeqelems(object *x)
{
    if (x)
        sched_purgeqelems_as(x, sched_purge_get(x) != 0);
}

void sched_purgeqelems_as(object *x, bool purge)
{
    qelem *dropped = nullptr;
    if (purge ? s_queue.queued.load(std::memory_order_acquire) > 0
              : s_queue.defers.load(std::memory_order_acquire) > 0) {
        QueueLock l;
        for (qelem *prev = &s_queue.stub; prev->q_next;) {
            qelem *q = prev->q_next;
            if (purge && q->q_owner == x) {
                prev->q_next = q->q_next;
                if (s_queue.tail == q) {
                    s_queue.tail = prev;
                }
                q->q_set = 0;
                q->q_next = dropped;
                dropped = q;
                count_out(q);
                continue;
            }
            // A waiting call without owner ("idlepriority") for this receiver
            // stays queued but is skipped when it runs: its receiver is gone.
            if (is_defer_qelem(q)) {
                t_defer *d = static_cast<t_defer *>(q->q_arg);
                if (d->d_receiver == x) {
                    d->d_receiver = defer_gone_receiver();
                }
            }
            prev = q;
        }
    }
    sysqelem_forget_receiver(x);
    spawn_forget_receiver(x);
    // Records are freed with the mutex released: freeing them unsets their
    // elements, which takes it again.
    while (dropped) {
        qelem *q = dropped;
        dropped = q->q_next;
        q->q_next = nullptr;
        if (is_defer_qelem(q)) {
            freeobject(q->q_arg); // frees the element too
        }
    }
}

t_atom_long sched_printqueue(void)
{
    // Copied under the lock, posted after it: posting may defer work.
    std::vector<void *> items;
    {
        QueueLock lock;
        for (qelem *q = s_queue.stub.q_next; q; q = q->q_next)
            items.push_back(q);
    }
    for (size_t i = 0; i < items.size(); i++)
        post("%ld: %lx", static_cast<long>(i), reinterpret_cast<unsigned long>(items[i]));
    return static_cast<t_atom_long>(items.size());
}

} // extern "C"

// Calls still waiting at shut-down are dropped: the deferred ones with their
// records, which the scheduler owns; other elements stay their owners',
// unset.
void qelem_putback()
{
    qelem *waiting = nullptr;
    {
        QueueLock l;
        waiting = s_queue.stub.q_next;
        s_queue.stub.q_next = nullptr;
        s_queue.tail = &s_queue.stub;
        count_none();
    }
    while (qelem *q = waiting) {
        waiting = q->q_next;
        q->q_next = nullptr;
        q->q_set = 0;
        if (is_defer_qelem(q))
            freeobject(static_cast<object *>(q->q_arg)); // frees the element too
    }
    std::lock_guard<std::mutex> g(g_queue_mutex);
    tyx::putback(s_queue);
}
