// What every harness needs: the kernel and the file layer started once, and
// the console's rows dropped so that they do not pile up between inputs; and
// for the harnesses that read files, a private folder to write them in.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>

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

// A folder of the process's own under TMPDIR (removed at exit), for the files
// a harness writes; its posix name. Folder ids are never given back, so a
// harness keeps its folders for the whole run instead of making new ones.
inline const std::string &fuzz_scratch()
{
    static const std::string folder = [] {
        const char *t = std::getenv("TMPDIR");
        std::string p = std::string(t && t[0] == '/' ? t : "/tmp") + "/tyxfuzz-XXXXXX";
        if (!mkdtemp(p.data()))
            std::abort();
        static std::string removed = p;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(removed, ignored);
        });
        return p;
    }();
    return folder;
}

// The path id of the scratch folder, or of a folder inside it (made when
// missing).
inline int16_t fuzz_scratchpath(const std::string &sub = "")
{
    std::string p = fuzz_scratch();
    if (!sub.empty()) {
        p += "/" + sub;
        std::error_code ignored;
        std::filesystem::create_directories(p, ignored);
    }
    return tyx::files::path_registerposix(p);
}

// Writes a file of the scratch folder (name relative to it) whole.
inline void fuzz_writefile(const std::string &name, const void *data, size_t size)
{
    std::ofstream out(fuzz_scratch() + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char *>(data), static_cast<std::streamsize>(size));
    if (!out)
        std::abort();
}
