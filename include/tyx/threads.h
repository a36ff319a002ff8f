/* Threads, mutexes, conditions and thread-local keys.
 *
 * A thin layer over POSIX threads. The main thread and the timer thread are
 * recorded so that code can ask where it runs.
 */
#ifndef TYX_THREADS_H
#define TYX_THREADS_H

#include "tyx/types.h"

TYX_BEGIN_DECLS

typedef void *systhread; /* a POSIX thread handle */
typedef struct systhread_mutex_rec *systhread_mutex;
typedef struct systhread_cond_rec *systhread_cond;
typedef unsigned int systhread_key;

/* Mutex flags. */
enum { SYSTHREAD_MUTEX_NORMAL = 0, SYSTHREAD_MUTEX_ERRORCHECK = 1, SYSTHREAD_MUTEX_RECURSIVE = 2 };

/* Threads. systhread_create ignores the three words between the argument and
 * the out-pointer (stack size, priority, flags). */
t_max_err systhread_create(void *(*fn)(void *), void *arg, t_ptr_size stacksize,
                           t_atom_long priority, t_atom_long flags, systhread *out);
t_max_err systhread_terminate(systhread thread);
t_max_err systhread_join(systhread thread, void **result);
void systhread_sleep(t_atom_long n); /* n > 0: milliseconds; n <= 0: -n microseconds */
void systhread_exit(void *result);
systhread systhread_self(void);
int systhread_ismainthread(void);
int systhread_istimerthread(void);

/* Mutexes. */
t_max_err systhread_mutex_new(systhread_mutex *out, t_atom_long flags);
t_max_err systhread_mutex_free(systhread_mutex m);
t_max_err systhread_mutex_lock(systhread_mutex m);
t_max_err systhread_mutex_unlock(systhread_mutex m);
t_max_err systhread_mutex_trylock(systhread_mutex m);
t_max_err systhread_mutex_newlock(systhread_mutex *m, t_atom_long flags);

/* Conditions. */
t_max_err systhread_cond_new(systhread_cond *out, t_atom_long flags);
t_max_err systhread_cond_free(systhread_cond c);
t_max_err systhread_cond_wait(systhread_cond c, systhread_mutex m);
t_max_err systhread_cond_signal(systhread_cond c);
t_max_err systhread_cond_broadcast(systhread_cond c);

/* Thread-local keys; destructors are refused. */
t_max_err systhread_key_create(systhread_key *key, void (*destructor)(void *));
t_max_err systhread_key_delete(systhread_key key);
void *systhread_getspecific(systhread_key key);
t_max_err systhread_setspecific(systhread_key key, const void *value);

TYX_END_DECLS

#endif
