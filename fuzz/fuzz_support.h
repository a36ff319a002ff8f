// What every harness needs: the kernel and the file layer started once, and
// the console's rows dropped so that they do not pile up between inputs.
#pragma once

#include <mutex>

#include "files/fileops/fileformat_internal.h"
#include "files/paths/path_internal.h"
#include "files/text/charset_internal.h"
#include "kernel/console/consolecapture.h"
#include "kernel/memory/memory_internal.h"
#include "kernel/objects/obex_internal.h"
#include "kernel/symbols/symbols_internal.h"
#include "platform/critical_internal.h"
#include "platform/threads_internal.h"
#include "tyx/charset.h"
#include "tyx/critical.h"
#include "tyx/fileformat.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/path.h"
#include "tyx/symbols.h"
#include "tyx/threads.h"

inline void fuzz_start()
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
        charset_init();
    });
    console_takerows();
}
