// What the layers above the kernel register into it, each at its own start-up
// step: the kernel never calls up into them otherwise. Each hook says what the
// kernel does while nothing is registered. The class and dispatch hooks are in
// classes_hooks.h; the heaps' timer-level query is utils_settimerlevelquery
// (kernel/memory/memory_internal.h); reports of the bottom layers go to
// platform/report.h.
#pragma once

#include "tyx/types.h"

// ---- freeing an object (freeobject.cpp)

// Runs at every freeing of an object, inside the timer critical region with
// the lockout flag raised, after the object's free function has run and its
// extension is gone, before its inlets and outlets go; hooks run in the order
// they were added. Adding a hook that is already there does nothing. The
// scheduler adds the purge of the object's clocks and queue elements.
// Unregistered: nothing more is done. Fails (-1) once 8 hooks are in.
using freeobject_hook = void (*)(object *x);
t_max_err freeobject_addhook(freeobject_hook hook);

// ---- the outlets' stack guard (outlet_send.cpp)

// Called on the sending thread when a send finds the thread's stack nearly
// used up, with the object whose outlet was sending; the send delivers
// nothing. The handler may leave by unwinding to a recovery point. The
// scheduler registers the one that abandons the step and reports.
// Unregistered: the send delivers nothing and nothing is reported.
using outlet_overflowhandler = void (*)(object *owner);
// Returns the handler it replaces.
outlet_overflowhandler outlet_setoverflowhandler(outlet_overflowhandler handler);

// ---- posting a symbol's name later (postlater.cpp: error_sym, post_sym)

// Hands the posting call to the main thread at medium priority; the
// scheduler registers defer_medium. Unregistered: the text is posted at once.
using post_deferfun = void *(*)(void *x, method fn, symbol *s, int16_t argc, atom *argv);
// Returns the deferral it replaces.
post_deferfun post_setdeferral(post_deferfun defer);

// ---- the modal alert (post.cpp: post_alert)

// Raising an alert with an OK button from any thread (ouchstring formats and
// comes here): the scheduler registers the function that shows it at once, or
// hands it to the main thread while timer-level code runs. post_alert gives
// every layer one way to raise an alert. Unregistered: shown at once
// (advise_explain; without a presenter that is an error line).
using post_alertfun = void (*)(const char *text);
// Returns the alert it replaces.
post_alertfun post_setalert(post_alertfun alert);
void post_alert(const char *text);

// ---- obtrusive errors (post.cpp: object_error_obtrusive)

// The patcher model: the patcher a box lies in (null for none), and showing an
// error text at the object's box in that patcher. Unregistered (either one
// null): an obtrusive error is an ordinary object_error.
using post_patcherfun = void *(*)(void *box);
using post_obtrusivefun = void (*)(void *patcher, void *x, const char *text);
void post_setobtrusive(post_patcherfun patcher_of, post_obtrusivefun show);

// ---- buffers of atoms (atom_setbinbuf and the calls built on it)

// The file layer, when it makes its buffer class: with out null, the number of
// atoms the buffer holds; otherwise reads at most capacity of them, in order,
// into out and answers how many it read. Unregistered: a buffer holds nothing.
using binbuf_atoms_reader = t_atom_long (*)(void *buf, t_atom_long capacity, atom *out);
// Returns the reader it replaces.
binbuf_atoms_reader binbuf_setatomsreader(binbuf_atoms_reader reader);

// ---- deferral to the low-priority queue (deferhook.cpp)

// Appends the call to the tail of the main thread's low-priority queue, as
// defer_low does; the scheduler registers defer_low at sched_init. The file
// layer's plug-in loader forgets its failed files this way once the main loop
// next runs its queue. Unregistered: the call runs at once.
using kernel_deferfun = void *(*)(void *x, method fn, symbol *s, int16_t argc, atom *argv);
// Returns the deferral it replaces.
kernel_deferfun kernel_setdeferlow(kernel_deferfun defer);
void *kernel_deferlow(void *x, method fn, symbol *s, int16_t argc, atom *argv);
