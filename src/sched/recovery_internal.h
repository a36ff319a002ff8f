// Arming recovery points around a step, the thread's record, and the report
// after a stack overflow.
#pragma once

#include "tyx/recovery.h"

TYX_BEGIN_DECLS

// Arms the calling thread's point with value and runs step(arg). Returns 0
// when the step ends normally, or the handler value when an unwind reached
// this point (the handler, when a function, has then been called with the
// thread's record). On the main thread a value of 1 arms nothing: the step
// runs under the point the tick armed. Without a record the step runs
// without a point.
t_ptr_size sysexception_call(t_atom_long value, void (*step)(void *), void *arg);
// The calling thread's record, or null after posting "no matching exception".
sysexception *sysexception_currentthreadbuf(void);

// The box whose outlet was sending when the stack ran short; set by the stack
// guard, read and cleared by stackouch. Accessed atomically.
extern struct object *g_tyx_overflow_owner;
// The report after a stack overflow, run on the main thread: names the box,
// tells the user to choose Resume, and stops the scheduler.
void stackouch(void);
// Forgets the overflow owner when that object is being freed.
void stackouch_forget(struct object *x);

TYX_END_DECLS
