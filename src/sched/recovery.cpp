// Per-thread recovery points and the report after a stack overflow.
//
// A recovery point is a C++ catch frame around one step of the arming code;
// sysexception_restore throws an exception of a type nobody else catches, so
// every frame between the send that found the stack short and the step is
// abandoned with its destructors run, and the step's caller goes on.
#include "tyx/recovery.h"

#include <atomic>
#include <mutex>

#include "kernel/console/alerts_internal.h"
#include "kernel/console/post_internal.h"
#include "kernel/messages/lockout_internal.h"
#include "platform/threads_internal.h"
#include "sched/clocks_internal.h"
#include "sched/putback.h"
#include "sched/recovery_internal.h"
#include "sched/sched_internal.h"
#include "tyx/clocks.h"
#include "tyx/lockout.h"
#include "tyx/post.h"
#include "tyx/threads.h"

struct object *g_tyx_overflow_owner = nullptr;

namespace {

// Not derived from std::exception, so that handlers for ordinary errors
// never take it for one of theirs.
struct RecoveryUnwind {
    intptr_t value; // the handler, or 1 for none
};

// Records live until the process ends, across restarts (a thread keeps its
// record); the list only grows and is walked by nobody but its owner threads,
// each of which keeps its own record at hand.
struct RecordNode {
    sysexception rec;
    RecordNode *next;
};
std::mutex g_records_mutex;
RecordNode *g_records = nullptr;

thread_local sysexception *t_record = nullptr;

struct DepthGuard {
    sysexception *r;
    explicit DepthGuard(sysexception *rec) : r(rec) { ++r->se_depth; }
    ~DepthGuard() { --r->se_depth; }
    DepthGuard(const DepthGuard &) = delete;
    DepthGuard &operator=(const DepthGuard &) = delete;
};

bool callable(intptr_t v) { return v != 0 && v != -1 && v != 1; }

} // namespace

extern "C" {

void sysexception_set(int16_t mainmark)
{
    if (t_record)
        return;
    tyx::sched::register_kernel_hooks(); // the stack guard's handler unwinds to the record
    auto *node = new RecordNode{};
    node->rec.se_threadid = systhread_taskid();
    node->rec.se_main = mainmark;
    {
        std::lock_guard<std::mutex> lock(g_records_mutex);
        node->next = g_records;
        g_records = node;
    }
    t_record = &node->rec;
}

t_ptr_size sysexception_save(t_atom_long value)
{
    sysexception *r = t_record;
    if (!r) {
        if (g_tyx_kerneldebug)
            bug("attempt to save an unset exception");
        return 0;
    }
    if (r->se_main && value == 1)
        return 0;
    r->se_armed = int16_t(value);
    return 0;
}

t_ptr_size sysexception_call(t_atom_long value, void (*step)(void *), void *arg)
{
    sysexception *r = t_record;
    if (!r && g_tyx_kerneldebug)
        bug("attempt to save an unset exception");
    if (!r || (r->se_main && value == 1)) {
        step(arg);
        return 0;
    }
    r->se_armed = int16_t(value);
    intptr_t reached = 0;
    try {
        DepthGuard depth(r);
        step(arg);
        return 0;
    } catch (const RecoveryUnwind &u) {
        reached = u.value;
    }
    // Only real functions are called: 1 stands for "no handler" and must not
    // be jumped to.
    if (callable(reached))
        reinterpret_cast<sysexception_handler>(reached)(r);
    return t_ptr_size(reached);
}

void sysexception_restore(sysexception_handler handler)
{
    sysexception *r = t_record;
    if (!r || r->se_depth == 0) {
        bug("no matching exception");
        return;
    }
    intptr_t v = handler ? reinterpret_cast<intptr_t>(handler) : 1;
    throw RecoveryUnwind{v};
}

sysexception *sysexception_currentthreadbuf(void)
{
    if (!t_record)
        bug("no matching exception");
    return t_record;
}

void stackouch(void)
{
    object *owner = __atomic_exchange_n(&g_tyx_overflow_owner, nullptr, __ATOMIC_ACQ_REL);
    if (owner) {
        object_error(owner, "this object was involved in a stack overflow");
        advise_explain("Stack overflow.",
                       "Objects are probably connected in a loop. Choose Resume to restart the "
                       "scheduler.",
                       "OK", nullptr, nullptr);
    } else {
        ouchstring("Stack overflow. Choose Resume to restart the scheduler");
    }
    sched_stop();
}

void stackouch_forget(struct object *x)
{
    // Every freed object asks: most are not the owner, which a plain read
    // tells without a locked exchange.
    if (__atomic_load_n(&g_tyx_overflow_owner, __ATOMIC_ACQUIRE) != x)
        return;
    object *expected = x;
    __atomic_compare_exchange_n(&g_tyx_overflow_owner, &expected, nullptr, false, __ATOMIC_ACQ_REL,
                                __ATOMIC_ACQUIRE);
}

} // extern "C"

// The box of the last overflow goes with the run that reported it.
void recovery_putback() { __atomic_store_n(&g_tyx_overflow_owner, nullptr, __ATOMIC_RELEASE); }
