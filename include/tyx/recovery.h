/* Error recovery: per-thread recovery points for fatal message-passing errors.
 *
 * Each thread that runs scheduler work registers once with sysexception_set.
 * Code that runs a step which may have to be abandoned (a tick step, a poll
 * pass, a key event) runs it through sysexception_call, which arms the
 * thread's recovery point for the step. A stack overflow in message passing
 * calls sysexception_restore with a handler: every frame below the armed
 * point is abandoned, the handler runs, and sysexception_call returns the
 * handler's value so that the arming code goes on with its next step.
 *
 * Inside the kernel the unwinding is a C++ exception of its own type, so C++
 * frames in between run their destructors; code between a recovery point and
 * a send must neither swallow every exception (catch (...)) nor be noexcept.
 */
#ifndef TYX_RECOVERY_H
#define TYX_RECOVERY_H

#include "tyx/types.h"

TYX_BEGIN_DECLS

/* One record per registered thread, never removed. */
typedef struct sysexception {
    uint32_t se_threadid; /* the thread's task id (systhread_taskid) */
    int32_t se_depth;     /* recovery points of this thread now armed */
    int16_t se_main;      /* 1 for the main thread */
    int16_t se_armed;     /* the value of the last arming */
} sysexception;

typedef void (*sysexception_handler)(sysexception *record);

/* Registers the calling thread once; a thread that has a record keeps it. */
void sysexception_set(int16_t mainmark);
/* Records the arming value for the calling thread; returns 0. A function
 * cannot return a second time, so the point itself is armed by
 * sysexception_call. */
t_ptr_size sysexception_save(t_atom_long value);
/* Unwinds the calling thread to its innermost armed point with the handler
 * (1 when null). Without a record or an armed point it posts "no matching
 * exception" and returns. */
void sysexception_restore(sysexception_handler handler);

TYX_END_DECLS

#endif
