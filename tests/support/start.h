// Brings the subsystems up through the application's own start-up chain, less
// the steps that need the whole application (the plug-in interface
// hand-over, the MIDI manager, the timer thread, the start-up folders and the
// platform's event handlers; see app/startup.cpp).
//
// Each test finds the system as start-up leaves it, as it would in a process
// of its own: the first call in a test shuts down whatever an earlier test
// used (every subsystem puts its state back) and starts the system again;
// later calls in the same test do nothing. The console sink does not drain
// the posts unless the test lets it.
#pragma once

#include <gtest/gtest.h>

#include "app/startup_internal.h"
#include "shell/console/sink_internal.h"

inline void tyx_test_start()
{
    static const ::testing::TestInfo *s_started_for = nullptr;
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (startup_up() && test != s_started_for)
        tyx_shutdown();
    s_started_for = test;
    if (!startup_up()) {
        tyx_startup_subsystems();
        // Tests read the kernel's console queue themselves (support/console.h);
        // the console sink's own tests and the black-box runner let the sink
        // drain it.
        tyx::console::sink_listen(false);
    }
}

// The system a program's last test started is shut down when the program's
// tests end, as the application shuts down at its end: what start-up made
// (the shared checkerboard, for one) is freed before the toolkit's leak
// check runs.
struct tyx_test_shutdown_at_end : ::testing::Environment {
    void TearDown() override
    {
        if (startup_up())
            tyx_shutdown();
    }
};

inline ::testing::Environment *const g_tyx_test_shutdown_at_end =
    ::testing::AddGlobalTestEnvironment(new tyx_test_shutdown_at_end);
