// buffer~'s conversion of a sound file's sample bytes into floats, on any
// bytes: the first byte picks the sample size (its low 4 bits), the type
// and the byte order, the rest are the samples. Every float written must
// land inside the output, whatever the type and size.
// coverage: frameworks/TyxAudioAPI/buffer_samples.cpp
#include <cstddef>
#include <cstdint>
#include <vector>

#include "../frameworks/TyxAudioAPI/buffer_internal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    static const uint32_t types[] = {0x4E4F4E45 /* NONE */, 0x554E534E /* UNSN */,
                                     0x464C3332 /* FL32 */, 0x464C3634 /* FL64 */,
                                     0x756C6177 /* ulaw */};
    const int32_t sampsize = data[0] & 15;
    const uint32_t type = types[(data[0] >> 4) % 5];
    const bool big = data[0] & 0x80;
    const uint8_t *bytes = data + 1;
    size_t n = size - 1;
    size_t count = sampsize > 0 ? n / size_t(sampsize) : 0;
    std::vector<float> out(count);
    int64_t got = tyxaudio::buffer_decode(bytes, count, sampsize, type, big, out.data());
    if (got >= 0 && size_t(got) != count)
        __builtin_trap();
    return 0;
}
