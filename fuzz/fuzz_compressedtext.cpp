// Compressed patcher text: any bytes unpacked under a small limit. What they
// unpack to, packed again, unpacks to the same text.
// coverage: src/files/text/compression.cpp
#include <cstdint>
#include <cstring>
#include <string>

#include "files/text/compression_internal.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_start();
    if (size > 1 << 20)
        return 0;
    compression_setlimit(1 << 20, nullptr);
    const char *text = reinterpret_cast<const char *>(data);
    t_atom_long is = compression_istextcompressedjson(text, (t_ptr_size)size);
    t_handle h = sysmem_newhandle(0);
    t_max_err r = compression_decompressjson(text, (t_ptr_size)size, h);
    if (r == 0 && !is)
        __builtin_trap(); // unpacked without its begin line
    if (r == 0) {
        t_atom_long n = sysmem_handlesize(h);
        if (n < 1 || (*h)[n - 1] != 0)
            __builtin_trap();
        std::string json(*h, (size_t)n - 1);
        t_handle packed = sysmem_newhandle(0);
        t_handle back = sysmem_newhandle(0);
        if (compression_compressjson(json.data(), (t_ptr_size)json.size(), packed) != 0)
            __builtin_trap();
        t_atom_long pn = sysmem_handlesize(packed);
        if (compression_decompressjson(*packed, pn, back) != 0 ||
            std::string(*back, (size_t)sysmem_handlesize(back) - 1) != json)
            __builtin_trap();
        sysmem_freehandle(packed);
        sysmem_freehandle(back);
    }
    sysmem_freehandle(h);
    console_takerows();
    return 0;
}
