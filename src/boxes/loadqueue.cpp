// The load-time queue: the objects (patchers) finished during a load, linked
// newest first through the objects themselves ("setnextloadbang",
// "getnextloadbang"), so that queueing allocates nothing. Running it turns
// the chain around and sends each object "loadbang", then "clean", oldest
// first: a subpatcher, finished before the patcher holding it, runs first.
//
// A run keeps the object it is at and the one after, so that an object freed
// while the queue runs (by what a loadbang does) is taken out of the part
// still to run and is sent nothing more. A load inside a loadbang queues and
// runs its own patchers then and there; what is queued during a run outside
// any load is dropped when the outermost run ends.
#include "boxes/loadqueue_internal.h"

#include "boxes/putback.h"
#include "patcher/builtins_internal.h"
#include "tyx/dispatch.h"
#include "tyx/symbols.h"

namespace {

struct Run {
    object *current; // being sent its messages; null once it is freed
    object *next;    // the rest of this run, in run order
    Run *outer;
};

// The queue and the runs under way; the built-in classes' shut-down puts them
// back.
struct loadqueue_state {
    object *head = nullptr; // the newest queued object
    Run *runs = nullptr;    // the innermost run first
};
loadqueue_state s_loadqueue;

symbol *s_set() { return gensym("setnextloadbang"); }
symbol *s_get() { return gensym("getnextloadbang"); }

object *next_of(object *o)
{
    object *n = nullptr;
    if (o && zgetfn(o, s_get()))
        object_method(o, s_get(), &n);
    return n;
}

void set_next(object *o, object *n)
{
    if (o && zgetfn(o, s_set()))
        object_method(o, s_set(), n);
}

void send(object *o, symbol *s)
{
    if (o && zgetfn(o, s))
        object_method(o, s);
}

// Unlinks x from the chain that starts at *first.
void unlink_from(object **first, object *x)
{
    if (!*first)
        return;
    if (*first == x) {
        *first = next_of(x);
        return;
    }
    for (object *prev = *first, *o = next_of(prev); o; prev = o, o = next_of(o)) {
        if (o == x) {
            set_next(prev, next_of(x));
            return;
        }
    }
}

void queue_patcher(object *p) { loadbang_queueobject(p); }
void unqueue_patcher(object *p) { loadbang_deleteobject(p); }

} // namespace

extern "C" {

void loadbang_queueobject(void *x)
{
    auto *o = static_cast<object *>(x);
    if (!o || o == s_loadqueue.head)
        return;
    set_next(o, s_loadqueue.head);
    s_loadqueue.head = o;
}

void loadbang_clearqueue(void)
{
    if (!s_loadqueue.runs)
        s_loadqueue.head = nullptr;
}

void loadbang_deleteobject(void *x)
{
    auto *o = static_cast<object *>(x);
    if (!o)
        return;
    unlink_from(&s_loadqueue.head, o);
    for (Run *r = s_loadqueue.runs; r; r = r->outer) {
        if (r->current == o)
            r->current = nullptr;
        unlink_from(&r->next, o);
    }
}

void loadbang_dequeue(void)
{
    static symbol *const s_loadbang = gensym("loadbang");
    static symbol *const s_clean = gensym("clean");
    object *first = nullptr;
    for (object *o = s_loadqueue.head; o;) {
        object *n = next_of(o);
        set_next(o, first);
        first = o;
        o = n;
    }
    s_loadqueue.head = nullptr;
    Run r{nullptr, first, s_loadqueue.runs};
    // The run is taken off the list however it ends: a stack overflow in a
    // loadbang unwinds through here to the thread's recovery point.
    struct Unlink {
        Run &r;
        ~Unlink()
        {
            s_loadqueue.runs = r.outer;
            if (!s_loadqueue.runs)
                s_loadqueue.head = nullptr;
        }
    } unlink{r};
    s_loadqueue.runs = &r;
    while (r.next) {
        r.current = r.next;
        r.next = next_of(r.current);
        send(r.current, s_loadbang);
        send(r.current, s_clean);
        r.current = nullptr;
    }
}

void loadqueue_register(void)
{
    tyx::patcher::set_loadqueue_add(queue_patcher);
    tyx::patcher::set_loadqueue_remove(unqueue_patcher);
    tyx::loader::set_loadqueue(loadbang_clearqueue, loadbang_dequeue);
}

} // extern "C"

void loadqueue_putback() { tyx::putback(s_loadqueue); }
