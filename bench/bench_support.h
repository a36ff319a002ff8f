// Start-up shared by the benches: each brings up what it measures once per
// process, in start-up order.
#pragma once

#include <mutex>

#include "kernel/memory/memory_internal.h"
#include "kernel/objects/obex_internal.h"
#include "kernel/symbols/symbols_internal.h"
#include "platform/critical_internal.h"
#include "platform/threads_internal.h"
#include "sched/clocks_internal.h"
#include "sched/defer_internal.h"
#include "tyx/clocks.h"
#include "tyx/critical.h"
#include "tyx/defer.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"
#include "tyx/threads.h"

// Threads, critical regions, symbols, heaps and objects.
inline void bench_start()
{
    static std::once_flag once;
    std::call_once(once, [] {
        systhread_init();
        critical_init();
        mess_init();
        utils_init();
        obex_init();
    });
}

// The kernel above and the scheduler with its deferred calls.
inline void bench_start_sched()
{
    static std::once_flag once;
    std::call_once(once, [] {
        bench_start();
        sched_init();
        defer_init();
    });
}
