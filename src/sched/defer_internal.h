// The deferred-call record and its start-up step.
#pragma once

#include "tyx/defer.h"

TYX_BEGIN_DECLS

struct qelem;

typedef struct _defer {
    object d_ob;
    void *d_receiver;
    struct symbol *d_sel;
    method d_fn;
    int16_t d_argc;
    struct atom *d_argv; // own copy, or null
    void *d_qelem;       // the qelem, or for defer_sys_low the sysqelem object
    int16_t d_idle;      // 1 when the selector was "idlepriority"
    int16_t d_sys;       // 1 when d_qelem is a system queue element
} t_defer;

void defer_init(void);
void defer_free(t_defer *x);

TYX_END_DECLS
