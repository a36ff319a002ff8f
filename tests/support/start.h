// Brings the kernel up once per test process, in start-up order, for tests that
// need symbols, heaps and classes. Each subsystem adds its own start-up call here.
#pragma once

#include <mutex>

#include "tyx/critical.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"
#include "tyx/threads.h"
#include "tyx/clocks.h"
#include "tyx/defer.h"
#include "tyx/charset.h"
#include "tyx/fileformat.h"
#include "tyx/path.h"
#include "tyx/post.h"
#include "tyx/proxy.h"

inline void tyx_test_start()
{
    static std::once_flag once;
    std::call_once(once, [] {
        path_getappfileref();
        systhread_init();
        critical_init();
        mess_init();
        utils_init();
        obex_init();
        fileformat_init();
        path_init();
        proxy_init();
        sched_init();
        charset_init();
        defer_init();
        post_init();
    });
}
