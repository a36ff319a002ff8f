// Worker pools: tasks whose N workers run at once, N - 1 on the threads of a
// pool and the last on the calling thread. Slot j of a pool always serves
// worker j; its thread starts on first use and is kept. A pool serves one
// task at a time: the test for a running task and the claim of the pool are
// made together under the pool mutex, so two callers can never share it.

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <cstddef>
#include <mutex>

#include "platform/putback.h"
#include "sched/putback.h"
#include "sched/sysparallel_internal.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/post.h"
#include "tyx/symbols.h"
#include "tyx/systimer.h"
#include "tyx/threads.h"

namespace {

// Runs the workers of a task in parallel and returns when they are done. sysparallel_task_execute
// picks a pool by priority, claims it, hands all workers but the last to slots by setting state to
// 1, runs the last itself and waits until busy is back to 0. On the other side slot_main runs the
// worker it was given, then counts busy down. Both sides take a slot's mutex before the pool's;
// reversing that on one side could deadlock.
struct pool;

// The mutex guards worker and state, and the slot's thread holds it all through a run.
struct slot {
    systhread thread = nullptr; // null until started
    systhread_mutex mutex = nullptr;
    systhread_cond cond = nullptr;
    t_sysparallel_worker *worker = nullptr;
    // Anything but 1 makes the thread wait, so a used slot goes from 2 straight back to 1.
    int state = 0; // 0 idle, 1 run, 2 done
    pool *owner = nullptr;
};

struct pool {
    slot slots[SYSPARALLEL_MAX_WORKERS];
    int32_t busy = 0; // workers handed to slots and not yet done
    systhread_mutex mutex = nullptr;
    systhread_cond cond = nullptr;
    // Set for the whole of an execute, as busy alone does not count the workers run on the calling
    // thread.
    bool claimed = false; // a task is running here
    bool high = false;
};

// The pools and their threads are the process's: made on first use and kept
// across restarts, each thread waiting for whatever task comes next.
pool g_pools[3]; // low, medium, high
// Kept apart from s_parallel: if the scheduler's shut-down reset it, make_pools would overwrite
// the mutexes that live slot threads are using.
std::once_flag g_pools_made;

// The classes, made on first use, and the thread maker tests set; the
// scheduler's shut-down puts them back.
struct sysparallel_state {
    std::once_flag made;
    mclass *task_class = nullptr;
    mclass *worker_class = nullptr;
    tyx::sched::sysparallel_threadcreatefn create = systhread_create;
};
sysparallel_state s_parallel;

// The scheduling policy the high pool's threads copy, read once.
std::once_flag g_policy_once;
int g_policy = SCHED_OTHER;
sched_param g_param{};
bool g_policy_read = false;


// Copies the policy of the thread that first executes a high-priority task. If that fails,
// g_policy_read stays false and the slot threads keep the policy they started with.
void read_policy()
{
    std::call_once(g_policy_once, [] {
        int err = pthread_getschedparam(pthread_self(), &g_policy, &g_param);
        if (err)
            post("get_threadpolicy() time constraint failed. %d", err);
        else
            g_policy_read = true;
    });
}

void *slot_main(void *arg)
{
    auto *s = static_cast<slot *>(arg);
    if (s->owner->high && g_policy_read) {
        if (int err = pthread_setschedparam(pthread_self(), g_policy, &g_param))
            post("set_threadpolicy() time constraint failed. %d", err);
    }
    pool *p = s->owner;
    systhread_mutex_lock(s->mutex);
    for (;;) {
        // State is tested before waiting, so a run set before this thread got the mutex is not
        // missed, and a stray wake-up only tests again.
        if (s->state == 1) {
            sysparallel_worker_execute(s->worker);
            s->state = 2;
            systhread_mutex_lock(p->mutex);
            p->busy--;
            systhread_cond_broadcast(p->cond);
            systhread_mutex_unlock(p->mutex);
        } else {
            systhread_cond_wait(s->cond, s->mutex);
        }
    }
    return nullptr;
}

void make_pools()
{
    for (int i = 0; i < 3; i++) {
        pool &p = g_pools[i];
        p.high = i == 2;
        systhread_mutex_new(&p.mutex, 0);
        systhread_cond_new(&p.cond, 0);
        for (slot &s : p.slots) {
            systhread_mutex_new(&s.mutex, 0);
            systhread_cond_new(&s.cond, 0);
            s.owner = &p;
        }
    }
}

void task_cancel_message(t_sysparallel_task *x) { sysparallel_task_cancel(x); }
void task_execute_message(t_sysparallel_task *x) { sysparallel_task_execute(x); }
void worker_execute_message(t_sysparallel_worker *x) { sysparallel_worker_execute(x); }

void make_classes()
{
    const auto off = [](size_t o) { return static_cast<t_atom_long>(o); };
    mclass *t = class_new("sysparallel_task", nullptr, TYX_METHOD(sysparallel_task_free),
                          sizeof(t_sysparallel_task), nullptr, 0);
    if (t) {
        class_obexoffset_set(t, off(offsetof(t_sysparallel_task, t_obex)));
        class_addmethod(t, TYX_METHOD(task_execute_message), "execute", 0);
        class_addmethod(t, TYX_METHOD(task_cancel_message), "cancel", 0);
        class_addmethod(t, TYX_METHOD(sysparallel_task_workerproc), "workerproc", A_CANT, 0);
        class_addmethod(t, TYX_METHOD(sysparallel_task_data), "data", A_CANT, 0);
        class_addattr(t, attr_offset_new("priority", gensym("char"), 0, nullptr, nullptr,
                                         off(offsetof(t_sysparallel_task, priority))));
        class_addattr(t, attr_offset_new("benchmark", gensym("char"), 0, nullptr, nullptr,
                                         off(offsetof(t_sysparallel_task, benchmark))));
        class_addattr(t, attr_offset_new("iteration", gensym("long"), 0, nullptr, nullptr,
                                         off(offsetof(t_sysparallel_task, iteration))));
        class_addattr(t, attr_offset_new("begintime", gensym("float64"), 0, nullptr, nullptr,
                                         off(offsetof(t_sysparallel_task, begintime))));
        class_addattr(t, attr_offset_new("endtime", gensym("float64"), 0, nullptr, nullptr,
                                         off(offsetof(t_sysparallel_task, endtime))));
        class_register(gensym("nobox"), t);
    }
    mclass *w = class_new("sysparallel_worker", nullptr, TYX_METHOD(sysparallel_worker_free),
                          sizeof(t_sysparallel_worker), nullptr, 0);
    if (w) {
        class_obexoffset_set(w, off(offsetof(t_sysparallel_worker, w_obex)));
        class_addmethod(w, TYX_METHOD(worker_execute_message), "execute", 0);
        class_addattr(w, attr_offset_new("id", gensym("long"), 0, nullptr, nullptr,
                                         off(offsetof(t_sysparallel_worker, id))));
        class_addattr(w, attr_offset_new("begintime", gensym("float64"), 0, nullptr, nullptr,
                                         off(offsetof(t_sysparallel_worker, begintime))));
        class_addattr(w, attr_offset_new("endtime", gensym("float64"), 0, nullptr, nullptr,
                                         off(offsetof(t_sysparallel_worker, endtime))));
        class_register(gensym("nobox"), w);
    }
    // Stored even when null: the constructors then return null, and call_once does not try again
    // until shut-down puts the flag back.
    s_parallel.task_class = t;
    s_parallel.worker_class = w;
}

void ensure_made()
{
    std::call_once(s_parallel.made, make_classes);
    std::call_once(g_pools_made, make_pools);
}

pool &pool_for(t_sysparallel_task *x)
{
    if (x->priority == SYSPARALLEL_PRIORITY_MEDIUM)
        return g_pools[1];
    if (x->priority == SYSPARALLEL_PRIORITY_HIGH) {
        read_policy();
        return g_pools[2];
    }
    return g_pools[0];
}

} // namespace

namespace tyx::sched {

sysparallel_threadcreatefn sysparallel_setthreadcreate(sysparallel_threadcreatefn fn)
{
    sysparallel_threadcreatefn old = s_parallel.create;
    // Null brings back systhread_create. The change touches only slots with no thread yet, as
    // threads already started are kept.
    s_parallel.create = fn ? fn : systhread_create;
    return old;
}

} // namespace tyx::sched

extern "C" {

t_atom_long sysparallel_processorcount(void)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    // The affinity mask comes first because it counts the processors this process may use: pinned
    // to 4 of 16, it gives 4. The online count is the fallback, and the result is at least 1.
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        int n = CPU_COUNT(&set);
        if (n > 0)
            return n;
    }
    long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? static_cast<t_atom_long>(n) : 1;
}

t_sysparallel_task *sysparallel_task_new(void *data, method workerproc, t_atom_long workercount)
{
    ensure_made();
    if (!workerproc || !s_parallel.task_class)
        return nullptr;
    // 0 means one worker per processor, and a negative count stands for its size: -4 gives 4.
    // Beyond 63 either way, as with 70 or -70, the maximum is used.
    if (workercount == 0)
        workercount = sysparallel_processorcount();
    if (workercount > 63 || workercount < -63)
        workercount = SYSPARALLEL_MAX_WORKERS;
    if (workercount < 0)
        workercount = -workercount;
    auto *x = static_cast<t_sysparallel_task *>(object_alloc(s_parallel.task_class));
    if (!x)
        return nullptr;
    x->data = data;
    x->workerproc = workerproc;
    x->workercount = workercount;
    // Allocated cleared and at full size, so that sysparallel_task_free can scan every entry, also
    // when a worker below fails and the half-built task is freed.
    x->workers = static_cast<t_sysparallel_worker **>(
        sysmem_newptrclear(SYSPARALLEL_MAX_WORKERS * sizeof(t_sysparallel_worker *)));
    if (!x->workers) {
        object_free(x);
        return nullptr;
    }
    for (int32_t i = 0; i < workercount; i++) {
        t_sysparallel_worker *w = sysparallel_worker_new(data, workerproc, x);
        if (!w) {
            object_free(x);
            return nullptr;
        }
        w->id = i;
        x->workers[i] = w;
    }
    return x;
}

// The worker points at its task but is not entered in the task's array; sysparallel_task_new does
// that and replaces the id of 0.
t_sysparallel_worker *sysparallel_worker_new(void *data, method workerproc,
                                             t_sysparallel_task *task)
{
    ensure_made();
    if (!workerproc || !task || !s_parallel.worker_class)
        return nullptr;
    auto *w = static_cast<t_sysparallel_worker *>(object_alloc(s_parallel.worker_class));
    if (!w)
        return nullptr;
    w->data = data;
    w->workerproc = workerproc;
    w->task = task;
    w->id = 0;
    w->begintime = 0;
    w->endtime = 0;
    return w;
}

// Returns once all workers are done, or -1 at once when the pool is taken. A worker that executes
// another task of the same priority thus gets -1 instead of a deadlock.
t_max_err sysparallel_task_execute(t_sysparallel_task *x)
{
    if (!x || !x->workers || x->workercount < 1)
        return -1;
    pool &p = pool_for(x);
    const int32_t n = x->workercount;

    systhread_mutex_lock(p.mutex);
    if (p.claimed || p.busy != 0) {
        systhread_mutex_unlock(p.mutex);
        return -1;
    }
    p.claimed = true;
    systhread_mutex_unlock(p.mutex);

    if (x->benchmark)
        x->begintime = systimer_gettime();
    // Workers whose slot thread could not start run here, after our own.
    int32_t unstarted[SYSPARALLEL_MAX_WORKERS];
    int32_t nunstarted = 0;
    // With 4 workers, 0 to 2 go to slots 0 to 2 and worker 3 runs on this thread.
    for (int32_t j = 0; j < n - 1; j++) {
        slot &s = p.slots[j];
        systhread_mutex_lock(s.mutex);
        // Started while the slot mutex is held, so the new thread blocks until its worker and
        // state are set. A failed start leaves thread null and is tried again on the next execute.
        if (!s.thread && s_parallel.create(slot_main, &s, 0, 0, 0, &s.thread) != 0)
            s.thread = nullptr;
        if (!s.thread) {
            systhread_mutex_unlock(s.mutex);
            unstarted[nunstarted++] = j;
            continue;
        }
        // Counted before the slot mutex is released; otherwise the slot thread could finish and
        // count down first.
        systhread_mutex_lock(p.mutex);
        p.busy++;
        systhread_mutex_unlock(p.mutex);
        s.worker = x->workers[j];
        s.state = 1;
        systhread_mutex_unlock(s.mutex);
        systhread_cond_signal(s.cond);
    }
    sysparallel_worker_execute(x->workers[n - 1]);
    for (int32_t k = 0; k < nunstarted; k++)
        sysparallel_worker_execute(x->workers[unstarted[k]]);

    systhread_mutex_lock(p.mutex);
    // Tested in a loop because each finishing worker broadcasts, not just the last. The claim is
    // dropped under the same lock, with busy at 0.
    while (p.busy > 0)
        systhread_cond_wait(p.cond, p.mutex);
    p.claimed = false;
    systhread_mutex_unlock(p.mutex);
    if (x->benchmark)
        x->endtime = systimer_gettime();
    return 0;
}

// Runs on slot threads and on the caller alike. A worker without a procedure still counts as done
// and returns 0; times are taken only when its task has benchmark set.
t_max_err sysparallel_worker_execute(t_sysparallel_worker *x)
{
    if (!x)
        return -1;
    const bool bench = x->task && x->task->benchmark;
    if (bench)
        x->begintime = systimer_gettime();
    if (x->workerproc)
        reinterpret_cast<void (*)(t_sysparallel_worker *)>(x->workerproc)(x);
    if (bench)
        x->endtime = systimer_gettime();
    return 0;
}

// Only sets a flag. Execute does not look at it, so a running worker stops early only if its
// procedure reads the flag.
t_max_err sysparallel_task_cancel(t_sysparallel_task *x)
{
    if (x)
        x->cancel = 1;
    return 0;
}

// Each worker holds its own copy of the pointer, so all have to be updated. No lock is taken, so
// call this between runs.
void sysparallel_task_data(t_sysparallel_task *x, void *data)
{
    if (!x)
        return;
    x->data = data;
    for (int32_t i = 0; x->workers && i < x->workercount; i++)
        if (x->workers[i])
            x->workers[i]->data = data;
}

void sysparallel_task_workerproc(t_sysparallel_task *x, method workerproc)
{
    if (!x)
        return;
    x->workerproc = workerproc;
    for (int32_t i = 0; x->workers && i < x->workercount; i++)
        if (x->workers[i])
            x->workers[i]->workerproc = workerproc;
}

// The class's free function: the workers and their array go with the task.
void sysparallel_task_free(t_sysparallel_task *x)
{
    if (!x || !x->workers)
        return;
    for (int32_t i = 0; i < SYSPARALLEL_MAX_WORKERS; i++)
        if (x->workers[i])
            object_free(x->workers[i]);
    sysmem_freeptr(x->workers);
    x->workers = nullptr;
}

void sysparallel_worker_free(t_sysparallel_worker *) {}

// The times are those of the last run with benchmark set. A missing worker adds nothing to the sum
// but still counts in the divisor; three workers taking 10, 14 and 12 average 12.
void sysparallel_task_benchprint(t_sysparallel_task *x)
{
    if (!x)
        return;
    post("SYSPARALLEL BENCH");
    post("PROCESSOR COUNT: %d", static_cast<int>(sysparallel_processorcount()));
    post("WORKER COUNT: %d", static_cast<int>(x->workercount));
    post("TOTAL TASK TIME:  %f", x->endtime - x->begintime);
    double sum = 0;
    for (int32_t i = 0; i < x->workercount; i++) {
        t_sysparallel_worker *w = x->workers ? x->workers[i] : nullptr;
        if (!w) {
            post("error trying to print worker[%d]", static_cast<int>(i));
            continue;
        }
        const double t = w->endtime - w->begintime;
        sum += t;
        post("WORKER[%d] TIME:  %f", static_cast<int>(i), t);
    }
    post("AVERAGE WORKER TIME: %f", x->workercount ? sum / x->workercount : 0.0);
}

} // extern "C"

// Forgets the classes and the thread maker, while the pools and their threads stay for the next
// start.
void sysparallel_putback() { tyx::putback(s_parallel); }
