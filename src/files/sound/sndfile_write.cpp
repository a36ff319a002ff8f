// Writing sound-file headers in front of sample data: AIFF and AIFC
// (big-endian), WAVE (little-endian, the extensible form above two channels)
// and NeXT/Sun.
#include <cstring>
#include <string>

#include "files/sound/sndfile_internal.h"
#include "tyx/sysfile.h"

namespace {

// Builds a sound-file header as bytes in memory, then hands it to an open file in a single write.
// sndfile_writeheader picks aiff, wave or next from the file type, and the chosen function appends
// its fields to one bytes object in file order. The sizes inside the header are worked out from
// datasize, so the length of the sample data must be known by then.
constexpr t_fourcc code(const char (&c)[5])
{
    // The casts to unsigned char keep a byte above 0x7F from sign-extending over its neighbours.
    // "AIFF" becomes 0x41494646.
    return ((t_fourcc)(unsigned char)c[0] << 24) | ((t_fourcc)(unsigned char)c[1] << 16) |
           ((t_fourcc)(unsigned char)c[2] << 8) | (t_fourcc)(unsigned char)c[3];
}

struct bytes {
    std::string b;
    // Codes go out big-endian even in a WAVE header: the first character sits in the top byte and
    // must come first in the file.
    void id(t_fourcc v) { be32(v); }
    void be32(uint32_t v)
    {
        for (int s = 24; s >= 0; s -= 8)
            b += (char)(v >> s);
    }
    void be16(uint32_t v)
    {
        b += (char)(v >> 8);
        b += (char)v;
    }
    void le32(uint32_t v)
    {
        for (int s = 0; s < 32; s += 8)
            b += (char)(v >> s);
    }
    void le16(uint32_t v)
    {
        b += (char)v;
        b += (char)(v >> 8);
    }
    void raw(const unsigned char *p, size_t n) { b.append((const char *)p, n); }
};

uint32_t u(t_atom_long v) { return (uint32_t)v; }

// Data size over frame size; no frames when either count is 0.
uint32_t frames(t_atom_long size, t_atom_long nchans, t_atom_long sampsize)
{
    // The product is taken in 64 bits, and the division drops a partial frame: 1003 bytes of
    // two-channel, 2-byte samples give 250.
    int64_t frame = (int64_t)nchans * sampsize;
    return frame ? (uint32_t)((int64_t)size / frame) : 0;
}

void aiff(bytes &o, t_atom_long size, t_atom_long nchans, t_atom_long sampsize, t_atom_long sr,
          t_fourcc comp)
{
    bool plain = comp == code("NONE");
    unsigned char rate[10];
    sndfile_ext80_write(sr, rate);
    o.id(code("FORM"));
    // The size leaves out the 8 bytes of FORM and itself: 46 is 4 for the type, 26 for COMM and 16
    // for the start of SSND. AIFC adds 12 for FVER and 6 for the compression type and name. A
    // change to the fields below must change these sums.
    o.be32(u(size) + (plain ? 46u : 64u));
    o.id(plain ? code("AIFF") : code("AIFC"));
    if (!plain) {
        o.id(code("FVER"));
        o.be32(4);
        o.be32(0xA2805140u);
    }
    o.id(code("COMM"));
    o.be32(plain ? 18 : 24);
    o.be16(u(nchans));
    o.be32(frames(size, nchans, sampsize));
    o.be16(plain ? u(sampsize) * 8 : 16);
    o.raw(rate, 10);
    if (!plain) {
        t_fourcc t = comp == code("ALAW")   ? code("alaw")
                     : comp == code("FL32") ? code("fl32")
                     : comp == code("FL64") ? code("fl64")
                     : comp == code("ULAW") ? code("ulaw")
                                            : comp;
        o.id(t);
        o.b += '\0'; // an empty name and its pad byte
        o.b += '\0';
    }
    o.id(code("SSND"));
    // The extra 8 bytes are the two zero words before the samples.
    o.be32(u(size) + 8);
    o.be32(0);
    o.be32(0);
}

void wave(bytes &o, t_atom_long size, t_atom_long nchans, t_atom_long sampsize, t_atom_long sr,
          t_fourcc comp)
{
    bool ext = nchans > 2;
    uint32_t bits = u(sampsize) * 8;
    uint32_t byterate = u(sr) * u(nchans) * u(sampsize);
    uint32_t align = u(nchans) * u(sampsize);
    bool isfloat = comp == code("FL32") || comp == code("FL64");
    uint32_t tag = isfloat ? 3 : comp == code("ALAW") ? 6 : comp == code("ULAW") ? 7 : 1;
    o.id(code("RIFF"));
    o.le32(u(size) + (ext ? 64u : 40u));
    o.id(code("WAVE"));
    o.id(code("fmt "));
    o.le32(ext ? 44 : 20);
    o.le16(ext ? 0xFFFE : tag);
    o.le16(u(nchans));
    o.le32(u(sr));
    o.le32(byterate);
    o.le16(align);
    o.le16(bits);
    if (!ext) {
        o.le16(0);
        o.le16(0);
    } else {
        o.le16(24);
        o.le16(0);
        o.le16(bits); // valid bits per sample
        o.le16(0);
        // One bit per channel, so 3 channels give 7. Shifting a 32-bit value by 32 is undefined,
        // hence the separate case.
        o.le32(nchans >= 32 ? 0xFFFFFFFFu : (1u << nchans) - 1);
        const unsigned char guid[16] = {(unsigned char)tag,
                                        0,
                                        0,
                                        0,
                                        0x00,
                                        0x00,
                                        0x10,
                                        0x00,
                                        0x80,
                                        0x00,
                                        0x00,
                                        0xAA,
                                        0x00,
                                        0x38,
                                        0x9B,
                                        0x71};
        o.raw(guid, 16);
    }
    o.id(code("data"));
    o.le32(u(size));
}

void next(bytes &o, t_atom_long size, t_atom_long nchans, t_atom_long sampsize, t_atom_long sr,
          t_fourcc comp)
{
    // The compression type is tested before the sample size, so 4-byte floats get 6, not the 5 of
    // 4-byte integers.
    uint32_t enc = comp == code("FL64")   ? 7
                   : comp == code("ULAW") ? 1
                   : comp == code("FL32") ? 6
                   : sampsize == 3        ? 4
                   : sampsize == 4        ? 5
                   : sampsize == 1        ? 2
                                          : 3;
    o.id(code(".snd"));
    // Offset of the sample data: the six 32-bit fields written here.
    o.be32(24);
    o.be32(u(size));
    o.be32(enc);
    o.be32(u(sr));
    o.be32(u(nchans));
}

} // namespace

extern "C" {

void sndfile_ext80_write(t_atom_long value, unsigned char out[10])
{
    memset(out, 0, 10);
    // Zero has no set bit, so the search for the highest one below would run past bit 0.
    if (value == 0)
        return;
    uint64_t m = value < 0 ? (uint64_t)(-(int64_t)value) : (uint64_t)value;
    int e = 63;
    while (!(m >> e))
        e--;
    // The exponent is biased by 16383 and the mantissa keeps its leading 1 in bit 63. For 44100
    // the highest bit is 15, so the bytes are 40 0E AC 44 and six zeros.
    uint32_t ex = (uint32_t)(e + 16383) | (value < 0 ? 0x8000u : 0);
    m <<= (63 - e);
    out[0] = (unsigned char)(ex >> 8);
    out[1] = (unsigned char)ex;
    for (int i = 0; i < 8; i++)
        out[2 + i] = (unsigned char)(m >> (56 - 8 * i));
}

t_max_err sndfile_writeheader(t_filehandle f, t_fourcc type, t_atom_long datasize,
                              t_atom_long nchans, t_atom_long sampsize, t_atom_long sr,
                              t_fourcc comptype)
{
    bytes o;
    if (type == code("AIFF"))
        aiff(o, datasize, nchans, sampsize, sr, comptype);
    else if (type == code("WAVE"))
        wave(o, datasize, nchans, sampsize, sr, comptype);
    else if (type == code("ULAW"))
        next(o, datasize, nchans, sampsize, sr, comptype);
    else
        return -1;
    if (!f)
        return -1;
    t_ptr_size n = (t_ptr_size)o.b.size();
    sysfile_write(f, &n, o.b.data());
    return 0;
}

} // extern "C"
