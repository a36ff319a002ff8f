// A watch on an object that may free itself in answer to a call: what a box
// keeps on the stack while it sends several messages, so that it stops when a
// receiver frees it.
#pragma once

namespace tyx::inout {

// Kept on the stack around a call into an object that may free itself in
// answer (a box commonly does): afterwards it tells, without touching the
// object, whether the object still lives. freeobject marks the watches of
// the object it destroys, on the thread that destroys it.
class Watch {
public:
    explicit Watch(const void *x);
    ~Watch();
    bool alive() const { return !gone_; }
    Watch(const Watch &) = delete;
    Watch &operator=(const Watch &) = delete;

    // Step of freeobject: marks every watch of this thread on the object.
    static void mark_gone(const void *x);

private:
    const void *x_;
    Watch *next_;
    bool gone_ = false;
};

} // namespace tyx::inout
