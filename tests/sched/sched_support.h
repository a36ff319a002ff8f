// Shared fixture of the scheduler tests: the kernel started once, the
// scheduler put back to its defaults before every test, the tick and the poll
// driven directly with the timer's time as the injected clock.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "sched/clocks_internal.h"
#include "sched/qelem_internal.h"
#include "sched/systimer_internal.h"
#include "support/console.h"
#include "support/perstart.h"
#include "support/start.h"
#include "tyx/classes.h"
#include "tyx/clocks.h"
#include "tyx/defer.h"
#include "tyx/obex.h"
#include "tyx/qelem.h"
#include "tyx/schedule.h"
#include "tyx/systimer.h"
#include "tyx/threads.h"

namespace schedtest {

using tyxtest::posted;

// A small object class for owners and receivers.
inline mclass *owner_class()
{
    static tyxtest::PerStart<mclass *> made;
    mclass *c = made.get([] {
        mclass *k = class_new("schedtest_owner", nullptr, nullptr, sizeof(object), nullptr, 0);
        return k;
    });
    return c;
}

inline object *new_owner() { return static_cast<object *>(object_alloc(owner_class())); }

class Sched : public ::testing::Test {
protected:
    void SetUp() override
    {
        tyx_test_start();
        sched_setoverdrive(0, nullptr);
        systimer_stop();
        sched_setcmdperiod(0);
        sched_stop(); // drops whatever a previous test left set
        sched_restart();
        sched_setpollthrottle(20, nullptr);
        sched_setqueuethrottle(10, nullptr);
        sched_setslop(25, nullptr);
        scheduler_set(nullptr);
        systimer_settime(0);
        scheduler_settime(nullptr, 0);
        drain_queue();
        console_takerows();
    }

    void TearDown() override
    {
        sched_setoverdrive(0, nullptr);
        systimer_stop();
        drain_queue();
    }

    // A tick with overdrive off at timer time t: the logical time follows the
    // timer, then the scheduler polls.
    static void poll_at(double t)
    {
        systimer_settime(t);
        sched_poll();
    }

    static void drain_queue()
    {
        t_atom_long old = 0;
        sched_setqueuethrottle(10000, &old);
        sched_dequeue();
        sched_setqueuethrottle(old, nullptr);
    }
};

// Runs fn on a thread of its own and waits for it.
template <class F> void on_thread(F fn)
{
    std::thread t(fn);
    t.join();
}

} // namespace schedtest
