// A patcher file's messages evaluated as a load: the loaded object, and the
// objects made beside it that nothing took, freed.
#include "files/text/loadeval.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "kernel/objects/hooks.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

namespace tyx::files {

namespace {

// The watches of the loads in progress, innermost first. Objects may be
// freed on any thread, so the free hook takes the lock too, when a watch is
// there at all.
std::mutex s_lock;
LoadEval *s_watches = nullptr;
std::atomic<int> s_count{0};

void forget_freed(object *x) { LoadEval::forget(x); }

bool in_a_box(object *o)
{
    static symbol *const s_box = gensym("#B");
    void *box = nullptr;
    return object_obex_lookup(o, s_box, &box) == 0 && box;
}

} // namespace

LoadEval::LoadEval() : observer_{sent, this}
{
    static std::once_flag once;
    std::call_once(once, [] { freeobject_addhook(forget_freed); });
    std::lock_guard<std::mutex> lock(s_lock);
    outer_ = s_watches;
    s_watches = this;
    s_count.fetch_add(1, std::memory_order_release);
}

LoadEval::~LoadEval()
{
    std::lock_guard<std::mutex> lock(s_lock);
    for (LoadEval **w = &s_watches; *w; w = &(*w)->outer_) {
        if (*w == this) {
            *w = outer_;
            break;
        }
    }
    s_count.fetch_sub(1, std::memory_order_release);
}

void LoadEval::sent(void *context, object *receiver, void *result)
{
    auto *self = static_cast<LoadEval *>(context);
    static symbol *const s_newobj = gensym("#N");
    bool made = receiver && receiver == s_newobj->s_thing;
    std::lock_guard<std::mutex> lock(s_lock);
    self->last_ = made ? result : nullptr;
    if (made && result)
        self->made_.push_back(static_cast<object *>(result));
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

void LoadEval::forget(object *x)
{
    if (s_count.load(std::memory_order_acquire) == 0)
        return;
    std::lock_guard<std::mutex> lock(s_lock);
    for (LoadEval *w = s_watches; w; w = w->outer_) {
        w->made_.erase(std::remove(w->made_.begin(), w->made_.end(), x), w->made_.end());
        if (w->last_ == x)
            w->last_ = nullptr;
    }
}

} // namespace tyx::files
