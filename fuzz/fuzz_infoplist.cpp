// Info.plist reading: any bytes either give the top-level texts, or a
// refusal with a reason and nothing kept; the same bytes give the same answer.
// coverage: src/app/infoplist.cpp
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/infoplist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    const char *text = reinterpret_cast<const char *>(data);
    infoplist_strings first, second;
    std::string why1, why2;
    bool ok = infoplist_parse(text, size, first, why1);
    if (ok != why1.empty())
        std::abort();
    if (!ok && !first.empty())
        std::abort();
    bool again = infoplist_parse(text, size, second, why2);
    if (again != ok || second != first || why2 != why1)
        std::abort();
    return 0;
}
