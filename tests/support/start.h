// Brings the kernel up once per test process, in start-up order, for tests that
// need symbols, heaps and classes. Each subsystem adds its own start-up call here.
#pragma once

#include <mutex>

#include "tyx/critical.h"
#include "tyx/memory.h"
#include "tyx/symbols.h"
#include "tyx/threads.h"

inline void tyx_test_start()
{
    static std::once_flag once;
    std::call_once(once, [] {
        systhread_init();
        critical_init();
        mess_init();
        utils_init();
    });
}
