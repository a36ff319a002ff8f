// Quit tasks. A task may be installed from any thread (the file I/O layer
// installs its end from whichever thread starts it), so the list has a lock;
// it is released while a task runs, so that a task may install another.
#include "sched/quittasks_internal.h"

#include "tyx/attr.h"

#include <mutex>

#include "sched/putback.h"
#include "tyx/classes.h"
#include "tyx/memory.h"
#include "tyx/symbols.h"

namespace {

struct quittask {
    quittask *next;
    method fn;
    void *arg;
};

std::mutex s_lock;
quittask *s_head = nullptr; // newest first, guarded by s_lock

void remove_first(method fn, bool byarg, void *arg)
{
    quittask *gone = nullptr;
    {
        std::lock_guard<std::mutex> g(s_lock);
        for (quittask **p = &s_head; *p; p = &(*p)->next) {
            if ((*p)->fn == fn && (!byarg || (*p)->arg == arg)) {
                gone = *p;
                *p = gone->next;
                break;
            }
        }
    }
    sysmem_freeptr(gone);
}

} // namespace

extern "C" {

void quittask_install(method fn, void *arg)
{
    auto *t = static_cast<quittask *>(sysmem_newptr(sizeof(quittask)));
    if (!t)
        return;
    t->fn = fn;
    t->arg = arg;
    std::lock_guard<std::mutex> g(s_lock);
    t->next = s_head;
    s_head = t;
}

void quittask_remove(method fn) { remove_first(fn, false, nullptr); }

void quittask_remove2(method fn, void *arg) { remove_first(fn, true, arg); }

void quittask_exec(void)
{
    for (;;) {
        quittask *t;
        {
            std::lock_guard<std::mutex> g(s_lock);
            t = s_head;
            if (!t)
                return;
            s_head = t->next;
        }
        if (t->fn)
            reinterpret_cast<void (*)(void *)>(t->fn)(t->arg);
        sysmem_freeptr(t);
    }
}

t_atom_long quittask_count(void)
{
    std::lock_guard<std::mutex> g(s_lock);
    t_atom_long n = 0;
    for (quittask *t = s_head; t; t = t->next)
        ++n;
    return n;
}

void wind_clean(void *window)
{
    if (!window)
        return;
    auto *patcher = static_cast<object *>(object_attr_getobj(window, gensym("patcher")));
    if (patcher && object_classname(patcher) == gensym("jpatcher"))
        object_attr_setlong(patcher, gensym("dirty"), 0);
}

void wind_allclean(void)
{
    mclass *c = class_findbyname(gensym("nobox"), gensym("jwind"));
    if (!c || !class_mess(c, gensym("iterate")))
        return;
    using visit_fn = t_atom_long (*)(void *assoc, void *arg, void *window);
    visit_fn visit = [](void *, void *, void *window) -> t_atom_long {
        wind_clean(window);
        return 0;
    };
    reinterpret_cast<void *(*)(void *, visit_fn, void *)>(class_method(c, gensym("iterate")))(
        nullptr, visit, nullptr);
}

} // extern "C"

// Tasks installed after the quit tasks ran (or removed from running) go
// without running.
void quittasks_putback()
{
    quittask *left;
    {
        std::lock_guard<std::mutex> g(s_lock);
        left = s_head;
        s_head = nullptr;
    }
    while (quittask *t = left) {
        left = t->next;
        sysmem_freeptr(t);
    }
}
