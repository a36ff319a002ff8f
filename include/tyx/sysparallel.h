/* Worker pools: a task splits work into N workers that run the same function
 * at the same time, N - 1 of them on threads of a pool and the last on the
 * calling thread, which then waits for all. Three pools, chosen by the task's
 * priority (4 medium, 8 high, else low), each with up to 64 threads started on
 * demand and kept. The high pool's threads take the scheduling policy of the
 * thread that first runs a high-priority task. One task at a time runs on a
 * pool: executing another there meanwhile is refused.
 */
#ifndef TYX_SYSPARALLEL_H
#define TYX_SYSPARALLEL_H

#include "tyx/types.h"

TYX_BEGIN_DECLS

#define SYSPARALLEL_MAX_WORKERS 64

enum {
    SYSPARALLEL_PRIORITY_LOW = 0,
    SYSPARALLEL_PRIORITY_MEDIUM = 4,
    SYSPARALLEL_PRIORITY_HIGH = 8
};

struct sysparallel_task;

typedef struct sysparallel_worker {
    object w_ob;
    void *w_obex;
    void *data;                    /* the task's data */
    method workerproc;             /* called with the worker */
    struct sysparallel_task *task; /* */
    int32_t id;                    /* 0 to N - 1 */
    double begintime;              /* ms, when the task benchmarks */
    double endtime;
} t_sysparallel_worker;

typedef struct sysparallel_task {
    object t_ob;
    void *t_obex;
    void *data;                     /* passed to every worker */
    method workerproc;              /* called with each worker */
    int32_t workercount;            /* 1 to 64 */
    t_sysparallel_worker **workers; /* 64 entries, the first workercount set */
    char priority;                  /* 4 medium, 8 high, else low */
    char benchmark;                 /* nonzero: record times */
    int32_t iteration;              /* kept for the caller */
    double begintime;               /* ms */
    double endtime;
    int32_t cancel; /* set by "cancel" for the workers to look at */
} t_sysparallel_task;

t_atom_long sysparallel_processorcount(void);
/* Count 0 means the processor count; above 63 (or below -63) 64; a negative
 * count its absolute value. Null when the function is null. */
t_sysparallel_task *sysparallel_task_new(void *data, method workerproc, t_atom_long workercount);
/* 0, or -1 when another task is running on the pool. */
t_max_err sysparallel_task_execute(t_sysparallel_task *x);
t_max_err sysparallel_task_cancel(t_sysparallel_task *x);
void sysparallel_task_free(t_sysparallel_task *x);
void sysparallel_task_benchprint(t_sysparallel_task *x);
void sysparallel_task_data(t_sysparallel_task *x, void *data);
void sysparallel_task_workerproc(t_sysparallel_task *x, method workerproc);
t_sysparallel_worker *sysparallel_worker_new(void *data, method workerproc,
                                             t_sysparallel_task *task);
t_max_err sysparallel_worker_execute(t_sysparallel_worker *x);
void sysparallel_worker_free(t_sysparallel_worker *x);

TYX_END_DECLS

#endif
