// What a thread's sends share: the stack limit of the guard, and the
// protection of the records a send reads (routes, connection nodes, outlet
// records) against being freed under it.
//
// The guard is one comparison per send, of the stack position with the
// thread's limit, for two purposes: while no send runs on the thread the
// limit is the highest address, so the outermost send always takes the slow
// way in, where the thread becomes active and the real limit is put in
// place; inside, only a send that finds the stack short takes it again, and
// the chain is abandoned. The check runs at every level, so a loop is caught
// at the first send that finds the stack short, whatever the frames in
// between cost; nested sends count nothing and store nothing.
//
// Records that a send may still read are not freed while any thread is
// active: they wait in a graveyard, emptied when the last active scope of any
// thread ends (or at the next change made while none is active).
#pragma once

#include <cstdint>

struct dll;
struct outlet;
struct route;

namespace tyx::sending {

struct ThreadState {
    uintptr_t limit; // the highest address while no counted send runs here
    int32_t active;  // protection scopes open on this thread; read by others
    int32_t registered;
};


// Local-exec: the kernel is linked into programs only, never into a shared
// object, so each access is one instruction relative to the thread pointer.
extern __thread ThreadState t_state __attribute__((tls_model("local-exec")));

constexpr uintptr_t kIdle = UINTPTR_MAX;
// The limit while a chain that found the stack short, with no recovery point
// to unwind to, is being abandoned: no stack is above it, so every further
// send of the chain takes the slow way and delivers nothing.
constexpr uintptr_t kAbandoned = UINTPTR_MAX - 1;

// True inside a counted send of this thread.
inline bool sending() { return t_state.limit != kIdle; }

// The stack position of the caller.
inline uintptr_t stack_position()
{
#if defined(__x86_64__)
    uintptr_t sp;
    asm volatile("mov %%rsp, %0" : "=r"(sp));
    return sp;
#else
    return reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
#endif
}

// True when a send may go on the quick way: a send runs on this thread
// already and the stack is not short.
inline bool quick() { return stack_position() > t_state.limit; }

// A protection scope: while one is open on any thread, records that sends
// may read are not freed. Open around every walk of a route that is not
// nested in a counted send, and around a substitution.
class Scope {
public:
    Scope();
    ~Scope();
    Scope(const Scope &) = delete;
    Scope &operator=(const Scope &) = delete;
};

// The outermost counted send of a thread: a protection scope that also puts
// the thread's real stack limit in place; at its end the limit is the
// highest address again, also when it is left by an unwind.
class Outermost {
public:
    Outermost();
    ~Outermost();
    Outermost(const Outermost &) = delete;
    Outermost &operator=(const Outermost &) = delete;

private:
    Scope scope_;
};

// True when some thread has a scope open: a record unlinked now may still be
// read. Call after unlinking it.
bool any_active();
// The same for threads other than the caller.
bool others_active();

// Frees now, or when no scope is open any more. The caller holds the timer
// critical region. The node must be unlinked; the route no longer the
// outlet's; the outlet's record destroyed.
void retire(route *r);
void retire(dll *n);
void retire_outlet(outlet *o);

// Frees what waits, when no scope is open. Needs the timer region, which it
// only tries to enter: a busy region leaves the work to the next call.
void collect();

} // namespace tyx::sending
