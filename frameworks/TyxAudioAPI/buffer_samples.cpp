// Sample bytes of a sound file into floats, for buffer~'s "read".
#include <cstring>

#include "buffer_internal.h"

namespace tyxaudio {

namespace {

constexpr uint32_t code(const char (&c)[5])
{
    return uint32_t(uint8_t(c[0])) << 24 | uint32_t(uint8_t(c[1])) << 16 |
           uint32_t(uint8_t(c[2])) << 8 | uint32_t(uint8_t(c[3]));
}

// The unsigned value of n bytes, the first being the most significant when
// big.
uint64_t word(const unsigned char *p, int32_t n, bool big)
{
    uint64_t v = 0;
    for (int32_t i = 0; i < n; i++)
        v = v << 8 | p[big ? i : n - 1 - i];
    return v;
}

} // namespace

int64_t buffer_decode(const unsigned char *bytes, size_t count, int32_t sampsize, uint32_t comptype,
                      bool bigendian, float *out)
{
    if (comptype == code("NONE") && sampsize >= 1 && sampsize <= 4) {
        const int bits = 8 * sampsize;
        const double scale = 1.0 / double(uint64_t(1) << (bits - 1));
        for (size_t i = 0; i < count; i++) {
            uint64_t u = word(bytes + i * size_t(sampsize), sampsize, bigendian);
            // Sign-extended from its top bit.
            int64_t v = int64_t(u << (64 - bits)) >> (64 - bits);
            out[i] = float(double(v) * scale);
        }
        return int64_t(count);
    }
    if (comptype == code("UNSN") && sampsize == 1) {
        for (size_t i = 0; i < count; i++)
            out[i] = float((int32_t(bytes[i]) - 128) / 128.0);
        return int64_t(count);
    }
    if (comptype == code("FL32") && sampsize == 4) {
        for (size_t i = 0; i < count; i++) {
            auto u = uint32_t(word(bytes + i * 4, 4, bigendian));
            std::memcpy(&out[i], &u, 4);
        }
        return int64_t(count);
    }
    if (comptype == code("FL64") && sampsize == 8) {
        for (size_t i = 0; i < count; i++) {
            uint64_t u = word(bytes + i * 8, 8, bigendian);
            double d;
            std::memcpy(&d, &u, 8);
            // A double out of float range is that float's infinity, not a
            // conversion the language leaves undefined.
            out[i] = d > 3.4028234663852886e38    ? __builtin_inff()
                     : d < -3.4028234663852886e38 ? -__builtin_inff()
                                                  : float(d);
        }
        return int64_t(count);
    }
    return -1;
}

} // namespace tyxaudio
