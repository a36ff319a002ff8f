// A bundle's needed libraries read from its bytes: any bytes give an answer
// without reading outside them, and the same bytes give the same answer.
// coverage: src/handover/bundleneeds.cpp
#include <cstdint>
#include <cstdlib>

#include "handover/bundleneeds_internal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    bool audio = tyx::handover::elf_image_needs(data, size, "libTyxAudioAPI.so.1");
    if (audio != tyx::handover::elf_image_needs(data, size, "libTyxAudioAPI.so.1"))
        std::abort();
    tyx::handover::elf_image_needs(data, size, "libc.so.6");
    return 0;
}
