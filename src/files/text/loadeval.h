// A patcher file's messages evaluated as a load: which object the load made,
// and the objects it made that nothing took.
#pragma once

#include "kernel/messages/eval_internal.h"

#include <vector>

namespace tyx::files {

// Watches one evaluation (pass observer() to it). The loaded object is the
// result of the last message when that message went to the new-object
// receiver, whose methods make objects and return them; a message to any
// other receiver may reach a method that returns nothing, so it gives no
// object. Every other object made through the new-object receiver at this
// level that no box took (none is named "#B" in its extension) is freed by
// finish. An object freed meanwhile is forgotten. Main thread only.
class LoadEval {
public:
    // With construction_only, the evaluation's messages reach only the
    // receivers that build patchers (construction_internal.h).
    explicit LoadEval(bool construction_only = false);
    ~LoadEval();
    LoadEval(const LoadEval &) = delete;
    LoadEval &operator=(const LoadEval &) = delete;

    const eval_observer *observer() const { return &observer_; }
    // After the evaluation: frees what nothing took and returns the loaded
    // object, or null. A watch left without it (an evaluation abandoned by
    // the stack guard) frees nothing.
    void *finish();

    // x is not freed by finish (the patcher an evaluation builds into).
    void spare(object *x);

    // The free hook's part: forgets x in every watch.
    static void forget(object *x);

private:
    static void sent(void *context, object *receiver, void *result);

    eval_observer observer_;
    std::vector<object *> made_; // in the order made
    void *last_ = nullptr;
    LoadEval *outer_ = nullptr;
};

} // namespace tyx::files
