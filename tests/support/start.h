// Brings the system up for a test. A program of a layer below the start-up
// library starts that layer and those below it only (support/layers.h, its
// layer named by TYX_TEST_LAYER); a program of the whole system starts it
// through the application's own chain, less the steps that need the whole
// application (the plug-in interface hand-over, the MIDI manager, the timer
// thread, the start-up folders and the platform's event handlers; see
// app/startup.cpp).
//
// Each test finds the system as start-up leaves it, as it would in a process
// of its own: the first call in a test shuts down whatever an earlier test
// used (every subsystem puts its state back) and starts the system again;
// later calls in the same test do nothing. The console sink does not drain
// the posts unless the test lets it.
#pragma once

#include <gtest/gtest.h>

#if defined(TYX_TEST_LAYER)
#include "support/layers.h"

#define TYXTEST_LAYER_OF_(name) TYXTEST_LAYER(name)
#define TYXTEST_LAYER_OF(name) TYXTEST_LAYER_OF_(name)
extern const tyxtest::layer TYXTEST_LAYER_OF(TYX_TEST_LAYER);

namespace tyxtest {
struct layer_state {
    bool up = false;
    unsigned starts = 0;
};
inline layer_state g_layer_state;
} // namespace tyxtest

// The system's start and shut-down, as a test that restarts it calls them.
inline void tyx_test_startup()
{
    if (tyxtest::g_layer_state.up)
        return;
    tyxtest::g_layer_state.up = true;
    ++tyxtest::g_layer_state.starts;
    tyxtest::layers_start(&TYXTEST_LAYER_OF(TYX_TEST_LAYER));
}

inline void tyx_test_shutdown()
{
    if (!tyxtest::g_layer_state.up)
        return;
    tyxtest::layers_shutdown(&TYXTEST_LAYER_OF(TYX_TEST_LAYER));
    tyxtest::g_layer_state.up = false;
}

// True from a start to the next shut-down; how many times it has started.
inline bool tyx_test_up() { return tyxtest::g_layer_state.up; }
inline unsigned tyx_test_starts() { return tyxtest::g_layer_state.starts; }
// What the tests of each layer expect of a freshly started system.
inline void tyx_test_ready() { tyxtest::layers_ready(&TYXTEST_LAYER_OF(TYX_TEST_LAYER)); }

#else
#include "app/startup_internal.h"
#include "shell/console/sink_internal.h"

inline void tyx_test_startup() { tyx_startup_subsystems(); }
inline void tyx_test_shutdown() { tyx_shutdown(); }
inline bool tyx_test_up() { return startup_up(); }
inline unsigned tyx_test_starts() { return startup_count(); }
// Tests read the kernel's console queue themselves (support/console.h); the
// console sink's own tests and the black-box runner let the sink drain it.
inline void tyx_test_ready() { tyx::console::sink_listen(false); }
#endif

inline void tyx_test_start()
{
    static const ::testing::TestInfo *s_started_for = nullptr;
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (tyx_test_up() && test != s_started_for)
        tyx_test_shutdown();
    s_started_for = test;
    if (!tyx_test_up()) {
        tyx_test_startup();
        tyx_test_ready();
    }
}

// The system a program's last test started is shut down when the program's
// tests end, as the application shuts down at its end: what start-up made
// (the shared checkerboard, for one) is freed before the toolkit's leak
// check runs.
struct tyx_test_shutdown_at_end : ::testing::Environment {
    void TearDown() override
    {
        if (tyx_test_up())
            tyx_test_shutdown();
    }
};

inline ::testing::Environment *const g_tyx_test_shutdown_at_end =
    ::testing::AddGlobalTestEnvironment(new tyx_test_shutdown_at_end);
