// Failure injection in tests: a site armed for the length of a scope, the
// skip of a test in a build without the checks, and an operation run with
// each of its allocations failing in turn.
#pragma once

#include <gtest/gtest.h>

#include "kernel/memory/failpoints.h"

namespace tyxtest {

using tyx::failpoints::site;

// Skips the test where the build has no failure injection.
#define TYX_NEEDS_FAILPOINTS()                                                                     \
    do {                                                                                           \
        if (!tyx::failpoints::kCompiledIn)                                                         \
            GTEST_SKIP() << "built without failure injection";                                     \
    } while (0)

// The nth call at the site from now on fails (and times - 1 after it; times
// < 0: every one from the nth on) until the scope ends.
class Failing {
public:
    Failing(site s, long nth, long times = 1) : s_(s) { tyx::failpoints::arm(s, nth, times); }
    ~Failing() { tyx::failpoints::disarm(s_); }
    Failing(const Failing &) = delete;
    Failing &operator=(const Failing &) = delete;
    long seen() const { return tyx::failpoints::seen(s_); }
    long failed() const { return tyx::failpoints::failed(s_); }

private:
    site s_;
};

// Runs op(n) for n = 1, 2, ... while op reports that its nth allocation
// failed: op arms the site with Failing(site::alloc, n) where the operation
// under test starts, checks the outcome and returns whether an allocation
// failed. The number of allocations the operation makes.
template <class Op> long each_allocation_failing(Op op)
{
    for (long n = 1; n < 100000; ++n)
        if (!op(n))
            return n - 1;
    ADD_FAILURE() << "an operation that never ends allocating";
    return -1;
}

} // namespace tyxtest
