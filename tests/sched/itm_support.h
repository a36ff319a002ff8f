// Shared fixture of the musical-time tests: the scheduler fixture with a
// transport of the test's own at 120 BPM in 4/4, stopped at 0 at logical time
// 0, and helpers that record what tick clocks and time values run.
#pragma once

#include <string>
#include <vector>

#include "sched/itm_internal.h"
#include "sched_support.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/itm.h"
#include "tyx/memory.h"
#include "tyx/registry.h"
#include "tyx/symbols.h"
#include "tyx/typedcalls.h"

namespace itmtest {

// What ran, in order: one name per run, with the transport's position then.
struct Run {
    std::string name;
    double ticks;
};

inline std::vector<Run> &runs()
{
    static std::vector<Run> r;
    return r;
}

class Transport : public schedtest::Sched {
protected:
    void SetUp() override
    {
        Sched::SetUp();
        runs().clear();
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string n = "itmtest_";
        n += info->test_suite_name();
        n += '_';
        n += info->name();
        name = gensym(n.c_str());
        x = itm_getnamed(name, 1);
        ASSERT_NE(x, nullptr);
    }
    void TearDown() override
    {
        if (x) {
            itm_pause(x);
            clock_unset(x->it_permclock);
        }
        Sched::TearDown();
    }

    // Starts the transport at the current logical time.
    void play() { itm_resume(x); }

    symbol *name = nullptr;
    t_itm *x = nullptr;
};

} // namespace itmtest
