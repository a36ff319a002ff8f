/* Queue elements: a function with one argument that runs once on the main
 * thread after it is set; setting it again before it runs does nothing. The
 * main-loop tick runs the low-priority queue (sched_dequeue, at most
 * "queuethrottle" elements) and the system queue (sysqelem_dequeue, at most 10
 * elements, no more often than every 33.3 ms of timer time).
 */
#ifndef TYX_QELEM_H
#define TYX_QELEM_H

#include "tyx/types.h"

TYX_BEGIN_DECLS

typedef struct qelem {
    struct qelem *q_next;   /* queue link */
    void *q_arg;            /* passed to the function */
    method q_fn;            /* called as fn(arg) */
    int16_t q_set;          /* 1 while the element waits in the queue */
    struct object *q_owner; /* owning object, or null */
} qelem;

qelem *qelem_new(void *arg, method fn);
void qelem_set(qelem *q);
void qelem_front(qelem *q);
void qelem_unset(qelem *q);
void qelem_free(qelem *q);

TYX_END_DECLS

#endif
