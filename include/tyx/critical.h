/* Critical regions: recursive mutexes that guard the scheduler.
 *
 * Two global regions exist: the timer region, held while clocks run and around
 * connecting, disconnecting and freeing objects, and the clock region, held
 * only while a clock list changes; start-up makes both. A null region or -1 names the timer region
 * in every operation. Lock order: the timer region before the clock region.
 */
#ifndef TYX_CRITICAL_H
#define TYX_CRITICAL_H

#include "tyx/threads.h"

TYX_BEGIN_DECLS

typedef systhread_mutex critical;

t_max_err critical_new(critical *out);
void critical_enter(critical region);
void critical_exit(critical region);
t_max_err critical_tryenter(critical region); /* 0 when entered */
void critical_free(critical region);

TYX_END_DECLS

#endif
