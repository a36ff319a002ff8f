// String-list files: any text either becomes a list whose every string can
// be read back within its bounds, or is refused; a list read back formats as
// an assistance string without running a conversion that writes. The same
// text read from a file gives the same list.
// coverage: src/files/text/stringlistfiles.cpp src/files/text/stringlists.cpp
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "files/dialogs/extras_internal.h"
#include "files/text/stringlistfiles_internal.h"
#include "tyx/connection.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_start();
    if (size > 1 << 20)
        return 0;
    std::vector<char> text(data, data + size); // no terminator
    fuzz_writefile("strings.txt", data, size);
    static const std::string path = fuzz_scratch() + "/strings.txt";
    t_max_err fromfile = sysres_readfile(2, path.c_str());
    if (sysres_addtext(1, text.data(), text.size(), "fuzz") == 0) {
        if (fromfile != 0)
            __builtin_trap();
        char buf[256];
        for (int16_t n = 0; n < 64; n++) {
            if (sysres_getstring(1, n, buf) != 0)
                break;
            char again[256];
            if (std::strlen(buf) > 255 || sysres_getstring(2, n, again) != 0 ||
                std::strcmp(buf, again) != 0)
                __builtin_trap();
        }
        // Only the strings without conversions are formatted: the values a
        // plug-in passes belong to its own strings.
        if (sysres_getstring(1, 1, buf) == 0 && !std::strchr(buf, '%')) {
            char out[ASSIST_STRING_MAX];
            assist_string(1, 1, 0, 1, 1, out);
            if (std::strcmp(out, buf) != 0)
                __builtin_trap();
        }
    }
    console_takerows();
    return 0;
}
