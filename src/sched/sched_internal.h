// State the scheduler's files share: logical time, flags, the global clock
// list, and small helpers. Plain bytes and words that several threads read
// without locks are reached through relaxed atomic references.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "sched/qelem_internal.h"
#include "tyx/clocks.h"
#include "tyx/qelem.h"
#include "tyx/schedule.h"

struct sched_midi;

namespace tyx::sched {

template <typename T> inline T load(T &v)
{
    return std::atomic_ref<T>(v).load(std::memory_order_relaxed);
}
template <typename T> inline void store(T &v, T x)
{
    std::atomic_ref<T>(v).store(x, std::memory_order_relaxed);
}

// The takeover record holds the global logical time.
t_sched_takeover &takeover();
inline double logical_time() { return load(takeover().to_logicaltime); }
inline void set_logical_time(double t) { store(takeover().to_logicaltime, t); }

// Scheduler flags (one byte each).
char &overdrive_flag();
inline bool overdrive() { return load(overdrive_flag()) != 0; }
char &inqueue_flag();

// The head of the global clock list; guarded by the clock region.
t_clock *&global_head();

// The MIDI manager's hooks (sched/sysmidi.h), null while none is registered.
const ::sched_midi *midi();

// Class helpers: the class of an object, and whether a block is a live object.
struct mclass *class_of(void *x);
bool is_object(void *x);
// Whether a packaged call may still reach its receiver: none, or one that lives.
inline bool receiver_live(void *r) { return !r || is_object(r); }

// A clock that fires a scheduled call (its argument is the call's record).
bool is_schedule_clock(const t_clock *c);
// A queue element that carries a deferred call (its argument is the record).
bool is_defer_qelem(const qelem *q);

// A system queue element that carries a deferred call.
bool is_defer_sysqelem(const sysqelem *s);
// Marks the waiting system-queue calls of a freed receiver as gone.
void sysqelem_forget_receiver(void *x);
// Sets the time of the system queue's last service (tests start from 0).
void sysqelem_settimes(double last);

// Marks the repeaters of a freed receiver so that they end at their next run.
void spawn_forget_receiver(void *receiver);

// The receiver a waiting call gets when its own receiver was freed: not an
// object, so the call is skipped.
void *defer_gone_receiver();

// The records the scheduler packages calls in (clocks, deferred and scheduled
// calls, repeaters, scheduler objects) are objects of private classes with no
// constructor and no methods, made on first use.
struct RecordClass {
    std::once_flag once;
    struct mclass *cls = nullptr;
};
// Makes the class once, running `first` once right after it (whether or not
// the class could be made), then an object of it; null when either fails.
// `tiny` gives the two-word header: no inlets, outlets or extension.
void *record_alloc(RecordClass &rc, const char *name, method freefn, t_atom_long size, bool tiny,
                   void (*first)() = nullptr);
template <typename T> T *record_new(RecordClass &rc, const char *name, method freefn, bool tiny,
                                    void (*first)() = nullptr)
{
    return static_cast<T *>(
        record_alloc(rc, name, freefn, static_cast<t_atom_long>(sizeof(T)), tiny, first));
}

// A record's own copy of a call's atoms; without memory the call goes ahead
// with none.
void args_copy(int16_t argc, const atom *argv, int16_t &outc, atom *&outv);
void args_free(atom *&argv);

// Calls through the stored pointer types with the real signatures.
inline void call1(method fn, void *a) { reinterpret_cast<void (*)(void *)>(fn)(a); }

// The first timer-level flag, published in the takeover record.
char *timerlevel_flag();

// Registers the scheduler's hooks into the kernel (kernelhooks.cpp); once.
void register_kernel_hooks();

} // namespace tyx::sched
