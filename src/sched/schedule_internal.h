// The scheduled-call record and the destructors and current scheduler of
// the schedule layer.
#pragma once

#include "tyx/schedule.h"

TYX_BEGIN_DECLS

typedef struct _schedule {
    short_object s_ob;
    void *s_receiver;
    struct symbol *s_sel;
    method s_fn;
    int16_t s_argc;
    struct atom *s_argv;
    struct clock *s_clock; // fires the call; its owner is the receiver
} t_schedule;

void schedule_free(t_schedule *x);

void spawn_free(t_spawn *x);

t_scheduler *scheduler_get(void);
void scheduler_free(t_scheduler *x);

TYX_END_DECLS
