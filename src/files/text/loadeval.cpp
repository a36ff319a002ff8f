// A patcher file's messages evaluated as a load: the loaded object, and the
// objects made beside it that nothing took, freed.
#include "files/text/loadeval.h"

#include "files/text/construction_internal.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "files/putback.h"
#include "kernel/objects/hooks.h"
#include "platform/putback.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

namespace tyx::files {

namespace {

// The watches of the loads in progress, innermost first, their count, and
// whether the free hook is added; the file layer's shut-down puts them back
// (the kernel's drops the hook). Objects may be freed on any thread, so the
// free hook takes the lock too, when a watch is there at all.
struct loadeval_state {
    LoadEval *watches = nullptr;
    std::atomic<int> count{0};
    std::once_flag hooked;
};
loadeval_state s_loadevals;
std::mutex s_lock;

void forget_freed(object *x) { LoadEval::forget(x); }

bool in_a_box(object *o)
{
    static symbol *const s_box = gensym("#B");
    void *box = nullptr;
    return object_obex_lookup(o, s_box, &box) == 0 && box;
}

} // namespace

LoadEval::LoadEval(bool construction_only)
    : observer_{sent, this, construction_only ? construction_allow : nullptr}
{
    std::call_once(s_loadevals.hooked, [] { freeobject_addhook(forget_freed); });
    std::lock_guard<std::mutex> lock(s_lock);
    outer_ = s_loadevals.watches;
    s_loadevals.watches = this;
    s_loadevals.count.fetch_add(1, std::memory_order_release);
}

LoadEval::~LoadEval()
{
    std::lock_guard<std::mutex> lock(s_lock);
    for (LoadEval **w = &s_loadevals.watches; *w; w = &(*w)->outer_) {
        if (*w == this) {
            *w = outer_;
            break;
        }
    }
    s_loadevals.count.fetch_sub(1, std::memory_order_release);
}

void LoadEval::sent(void *context, object *receiver, void *result)
{
    auto *self = static_cast<LoadEval *>(context);
    static symbol *const s_newobj = gensym("#N");
    bool made = receiver && receiver == s_newobj->s_thing;
    std::lock_guard<std::mutex> lock(s_lock);
    if (made) {
        self->last_ = result;
        if (result)
            self->made_.push_back(static_cast<object *>(result));
    } else if (receiver &&
               std::find(self->made_.begin(), self->made_.end(), receiver) != self->made_.end()) {
        // A message to an object this load made (the boxes and the "pop" of
        // a patcher in the old text form) keeps that object the loaded one.
        self->last_ = receiver;
    } else {
        self->last_ = nullptr;
    }
}

void *LoadEval::finish()
{
    // One at a time, the watch still in place: freeing one object may free
    // another of the list, which is then forgotten.
    for (;;) {
        object *o = nullptr;
        {
            std::lock_guard<std::mutex> lock(s_lock);
            if (made_.empty())
                break;
            o = made_.front();
            made_.erase(made_.begin());
            made_.erase(std::remove(made_.begin(), made_.end(), o), made_.end());
            if (o == last_)
                continue;
        }
        if (!in_a_box(o))
            object_free(o);
    }
    std::lock_guard<std::mutex> lock(s_lock);
    return last_;
}

void LoadEval::spare(object *x)
{
    std::lock_guard<std::mutex> lock(s_lock);
    made_.erase(std::remove(made_.begin(), made_.end(), x), made_.end());
    if (last_ == x)
        last_ = nullptr;
}

void LoadEval::forget(object *x)
{
    if (s_loadevals.count.load(std::memory_order_acquire) == 0)
        return;
    std::lock_guard<std::mutex> lock(s_lock);
    for (LoadEval *w = s_loadevals.watches; w; w = w->outer_) {
        w->made_.erase(std::remove(w->made_.begin(), w->made_.end(), x), w->made_.end());
        if (w->last_ == x)
            w->last_ = nullptr;
    }
}

} // namespace tyx::files

void loadeval_putback()
{
    std::lock_guard<std::mutex> lock(tyx::files::s_lock);
    tyx::putback(tyx::files::s_loadevals);
}
