// Queue elements of the idle queue, owners, the main-loop dequeues and the
// system queue elements.
#pragma once

#include "tyx/qelem.h"

TYX_BEGIN_DECLS

// System queue elements: objects of the class "sysqelem".
typedef struct sysqelem {
    object s_ob;
    void *s_spare1; // stored, not used
    void *s_spare2; // stored, not used
    method s_fn;    // called as fn(data, element)
    void *s_data;
    int32_t s_set;
} sysqelem;

void qelem_idleset(qelem *q);
void qelem_idlefront(qelem *q);
void qelem_idleunset(qelem *q);
void qelem_idlefree(qelem *q);
void qelem_setowner(qelem *q, struct object *owner);

// Runs the low-priority queue; main thread, from the tick.
void sched_dequeue(void);
// Posts each element of the low-priority queue (index from 0, address);
// answers the count.
t_atom_long sched_printqueue(void);
// Removes the queued elements owned by x; from freeobject.
void sched_purgeqelems(struct object *x);
// The same, told whether the owner's class asks for its elements to go (its
// purge flag), for a caller that has read it already.
void sched_purgeqelems_as(struct object *x, bool purge);

void sysqelem_initclass(void);
sysqelem *sysqelem_new(void *data, method fn, void *spare1, void *spare2);
void sysqelem_set(sysqelem *x);
void sysqelem_unset(sysqelem *x);
void sysqelem_dequeue(void);
// The refresh period the system queue keeps between services (30 Hz at
// start); the options object's "refreshrate" sets it.
void sysqelem_setflushinterval(double ms);
double sysqelem_getflushinterval(void);

TYX_END_DECLS
