/* Deferral: a call (receiver, function, selector, atoms) either made at once or
 * packaged into a record and handed to the main thread's queues. Each variant
 * returns the record, or null when the call ran at once. The function is
 * called as fn(receiver, selector, argc, argv).
 *
 *  defer         at once unless a timer-level flag is raised and the caller is
 *                not the main thread; then at the head of the queue
 *  defer_front   always queued at the head
 *  defer_low     always queued at the tail
 *  defer_medium  as defer_low while a timer-level flag is raised, else as defer
 *  defer_sys_low always queued on the system queue
 *
 * Unless the selector is "idlepriority", the receiver owns the record: freeing
 * the receiver drops it. A record whose receiver no longer exists is never
 * called.
 */
#ifndef TYX_DEFER_H
#define TYX_DEFER_H

#include "tyx/types.h"

TYX_BEGIN_DECLS

typedef void (*defer_fn)(void *receiver, struct symbol *sel, int16_t argc, struct atom *argv);

void *defer(void *receiver, method fn, struct symbol *sel, int16_t argc, struct atom *argv);
void *defer_front(void *receiver, method fn, struct symbol *sel, int16_t argc, struct atom *argv);
void *defer_low(void *receiver, method fn, struct symbol *sel, int16_t argc, struct atom *argv);
void *defer_medium(void *receiver, method fn, struct symbol *sel, int16_t argc, struct atom *argv);
void *defer_sys_low(void *receiver, method fn, struct symbol *sel, int16_t argc, struct atom *argv);

TYX_END_DECLS

#endif
