// Brings the subsystems up once per test process through the application's
// own start-up chain, less the steps that need the whole application (the
// plug-in interface hand-over, the MIDI manager, the timer thread, the
// start-up folders and the platform's event handlers; see app/startup.cpp).
#pragma once

#include <mutex>

#include "app/startup_internal.h"

inline void tyx_test_start()
{
    static std::once_flag once;
    std::call_once(once, tyx_startup_subsystems);
}
