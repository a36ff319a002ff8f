// The second run's request as the first reads it: any bytes decoded, whole
// and fed in pieces; a request read must write back to the same bytes, and
// the pieces must read as the whole does. A request read is walked as an
// open-documents event with a handler that opens nothing (its first 64
// files). The reply reader gets the same bytes.
// coverage: src/platform/instancechannel.cpp src/shell/services/sysiac.cpp
// coverage: src/platform/appleevent.cpp
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/appleevent.h"
#include "platform/instancechannel.h"
#include "shell/services/sysiac_internal.h"

using namespace tyx::platform;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_start();
    const char *bytes = reinterpret_cast<const char *>(data);
    std::vector<std::string> paths;
    size_t used = 0;
    std::string why;
    wire w = instance_decoderequest(bytes, size, &paths, &used, &why);
    if (w == wire::done) {
        if (used > size || paths.size() > kInstanceMaxPaths)
            __builtin_trap();
        for (const std::string &p : paths)
            if (p.size() > kInstanceMaxPath || p.find('\0') != std::string::npos)
                __builtin_trap();
        if (instance_encoderequest(paths) != std::string(bytes, used))
            __builtin_trap();
    } else if (w == wire::bad && why.empty()) {
        __builtin_trap(); // a refusal always says why
    }
    // A piece of the input reads as incomplete, or as the whole does.
    size_t cut = size ? static_cast<size_t>(data[0]) % (size + 1) : 0;
    std::vector<std::string> part;
    size_t partused = 0;
    wire pw = instance_decoderequest(bytes, cut, &part, &partused, &why);
    if (pw == wire::done && (w != wire::done || partused != used || part != paths))
        __builtin_trap();
    if (pw == wire::bad && w != wire::bad)
        __builtin_trap();
    if (w == wire::done) {
        if (paths.size() > 64)
            paths.resize(64);
        AppleEvent e = appleevent_opendocuments(paths), reply;
        sysiac_iterate(&e, &reply, 0, [](t_fsref *) { return true; });
    }
    int32_t error = 0;
    std::string text;
    if (instance_decodereply(bytes, size, &error, &text, &used, &why) == wire::done &&
        instance_encodereply(error, text) != std::string(bytes, used))
        __builtin_trap();
    return 0;
}
