// Thread records of start-up and the timer, the stack check, task ids and
// task stacks.
#pragma once

#include "tyx/threads.h"

TYX_BEGIN_DECLS

// Task stacks: the ids of the threads inside something, in order of entry.
// A stack grows past its first capacity instead of overrunning.
typedef struct threadstack {
    uint32_t capacity;
    uint32_t count;
    uint32_t *slots; // the inline slots, or a larger block once grown
    uint32_t inline_slots[8];
} threadstack;

// Records the calling thread as the main thread (start-up).
void systhread_init(void);
// Records the calling thread as the timer thread when it is not already the
// recorded one; each scheduler poll run off the main thread calls it.
void systhread_timerstacksetup(void);
// True when the calling thread's stack is nearly used up.
int systhread_stackcheck(void);
// The calling thread's task id: a small nonzero number, stable for the
// thread's life and never reused.
uint32_t systhread_taskid(void);

threadstack *threadstack_new(t_atom_long capacity);
void threadstack_push(threadstack *s);
void threadstack_pop(threadstack *s);
t_atom_long threadstack_top(threadstack *s, uint32_t *id);
t_atom_long threadstack_stack(threadstack *s, uint32_t **slots);
void threadstack_free(threadstack *s);

TYX_END_DECLS
