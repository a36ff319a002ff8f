// Reading the format of a sound file. Every reader walks the file's chunks
// forwards only: sizes are unsigned, a chunk that claims to run past the end
// of the file ends the walk, and a chunk kept for the caller is read only
// inside its own bytes.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "files/fileops/fileops_internal.h"
#include "files/paths/typelist_internal.h"
#include "files/sound/sndfile_internal.h"
#include "tyx/memory.h"
#include "tyx/path.h"
#include "tyx/post.h"
#include "tyx/sysfile.h"

namespace {

// Packs four characters with the first in the highest byte, the same order be32 gives to bytes
// read from a file, so a chunk id can be compared directly: "FORM" becomes 0x464F524D. The
// parameter type counts the closing zero, so only literals of exactly four characters compile.
constexpr t_fourcc code(const char (&c)[5])
{
    return ((t_fourcc)(unsigned char)c[0] << 24) | ((t_fourcc)(unsigned char)c[1] << 16) |
           ((t_fourcc)(unsigned char)c[2] << 8) | (t_fourcc)(unsigned char)c[3];
}

// Each byte is widened to unsigned before its shift, so a top byte of 0x80 or more never reaches a
// sign bit. The result does not depend on the host's byte order.
uint32_t be32(const unsigned char *p)
{
    return ((uint32_t)p[0] << 24) | ((uint32_t)p[1] << 16) | ((uint32_t)p[2] << 8) | p[3];
}
uint16_t be16(const unsigned char *p) { return (uint16_t)((p[0] << 8) | p[1]); }
uint32_t le32(const unsigned char *p)
{
    return ((uint32_t)p[3] << 24) | ((uint32_t)p[2] << 16) | ((uint32_t)p[1] << 8) | p[0];
}
uint16_t le16(const unsigned char *p) { return (uint16_t)((p[1] << 8) | p[0]); }

// File sizes are unsigned 32-bit or wider while the record's fields are signed. A larger value
// stops at 0x7FFFFFFF instead of turning negative.
int32_t clamp32(uint64_t v) { return v > 0x7FFFFFFF ? 0x7FFFFFFF : (int32_t)v; }

// Reads from a file, never past its end and never backwards.
struct walker {
    t_filehandle f;
    // pos never exceeds eof. The bounds tests rely on this, since eof - pos would otherwise wrap
    // to a huge number.
    uint64_t pos = 0, eof = 0;

    explicit walker(t_filehandle h) : f(h)
    {
        t_ptr_size e = 0;
        sysfile_geteof(f, &e);
        eof = e > 0 ? (uint64_t)e : 0;
        // The handle may arrive at any position, so it is rewound to agree with pos.
        sysfile_setpos(f, SYSFILE_FROMSTART, 0);
    }
    // Exactly n bytes, or false.
    bool read(void *buf, uint64_t n)
    {
        // Comparing with what is left, not pos + n with eof, cannot overflow for any claimed size.
        if (n > eof - pos)
            return false;
        t_ptr_size got = (t_ptr_size)n;
        if (n && (sysfile_read(f, &got, buf) || (uint64_t)got != n))
            return false;
        pos += n;
        return true;
    }
    // Moves on by n bytes; false (at the end) when they are not all there.
    bool skip(uint64_t n)
    {
        bool inside = n <= eof - pos;
        // A skip that is too long lands on the end, so the next test for a chunk header fails and
        // the reader's loop stops.
        pos = inside ? pos + n : eof;
        sysfile_setpos(f, SYSFILE_FROMSTART, (t_ptr_size)pos);
        return inside;
    }
    bool more(uint64_t n) const { return eof - pos >= n; }
};

void start_values(t_sndfileinfo *info, int32_t bigendian)
{
    info->sr = 0;
    info->sampsize = 0;
    info->nchans = 0;
    info->length = 0;
    info->offset = 0;
    // Uncompressed samples are assumed until a format chunk says otherwise. The zero sample size
    // and channel count make finish refuse a file in which no format was found.
    info->comptype = code("NONE");
    info->bigendian = bigendian;
}

// A copy of a chunk kept for the caller: the header and the N bytes after it
// in a block of at least `least` bytes.
unsigned char *keep_chunk(walker &w, const unsigned char head[8], uint32_t n, uint32_t least)
{
    // Tested before allocating, so a size larger than the rest of the file never causes a large
    // allocation.
    if (!w.more(n))
        return nullptr;
    // The sum is made in 64 bits because n + 8 could wrap in 32. With n = 20 and least = 28 the
    // block has 28 bytes; with n = 4 it still has 28, the tail being zero.
    uint64_t size = (uint64_t)n + 8 > least ? (uint64_t)n + 8 : least;
    if (size > 0x7FFFFFFF)
        return nullptr;
    auto *b = static_cast<unsigned char *>(sysmem_newptrclear((t_atom_long)size));
    if (!b)
        return nullptr;
    memcpy(b, head, 8);
    if (!w.read(b + 8, n)) {
        sysmem_freeptr(b);
        return nullptr;
    }
    // Chunks start on even offsets, so an odd body is followed by one pad byte that its size does
    // not count.
    if (n & 1)
        w.skip(1);
    return b;
}

template <typename T> void put_host(unsigned char *p, T v) { memcpy(p, &v, sizeof v); }

// The marker chunk in host order, marker by marker while each lies inside it.
void mark_tohost(unsigned char *b, uint32_t n)
{
    uint64_t end = (uint64_t)n + 8;
    put_host<uint32_t>(b + 4, be32(b + 4));
    uint16_t count = be16(b + 8);
    put_host<uint16_t>(b + 8, count);
    // Markers begin after the 8-byte header and the 2-byte count.
    uint64_t at = 10;
    for (uint16_t i = 0; i < count; i++) {
        // The name's length byte is the seventh byte of a marker, so seven bytes must lie inside
        // the chunk before it can be read.
        if (at + 7 > end)
            break;
        // Id, position, length byte and name, rounded up to even: a name of 4 characters gives 11,
        // so the next marker starts 12 bytes on.
        uint64_t size = 2 + 4 + 1 + (uint64_t)b[at + 6];
        size += size & 1;
        if (at + size > end)
            break;
        put_host<uint16_t>(b + at, be16(b + at));
        put_host<uint32_t>(b + at + 2, be32(b + at + 2));
        at += size;
    }
}

void inst_tohost(unsigned char *b)
{
    put_host<uint32_t>(b + 4, be32(b + 4));
    // Offsets count from the chunk header, so these are body offsets 6 to 12. The caller's minimum
    // block of 28 bytes keeps them in range for a short chunk.
    for (int o : {14, 16, 18, 20})
        put_host<uint16_t>(b + o, be16(b + o));
}

bool read_aiff(walker &w, t_sndfileinfo *info)
{
    start_values(info, 1);
    // start_values leaves these two alone. They must be null before the walk, because a replaced
    // block and a failed read are both freed through them.
    info->inst = info->mark = nullptr;
    unsigned char head[8];
    while (w.more(4)) {
        if (!w.read(head, 4))
            break;
        t_fourcc id = be32(head);
        // FORM is handled before a size is read, since its contents are the chunks themselves:
        // only its size and form type are consumed, and the loop goes on inside it.
        if (id == code("FORM")) {
            unsigned char t[8];
            if (!w.read(t, 8))
                return false;
            t_fourcc form = be32(t + 4);
            if (form != code("AIFF") && form != code("AIFC"))
                return false;
            continue;
        }
        if (!w.read(head + 4, 4))
            break;
        uint32_t n = be32(head + 4);
        if (id == code("COMM")) {
            // Room for the header and 24 body bytes, zeroed so that fields missing from a short
            // chunk read as zero.
            unsigned char c[32] = {};
            memcpy(c, head, 8);
            uint32_t body = n < 24 ? n : 24;
            if (!w.read(c + 8, body))
                return false;
            w.skip(n - body);
            int16_t ch = (int16_t)be16(c + 8);
            info->nchans = ch > 0 ? ch : 0;
            uint16_t bits = be16(c + 14);
            info->sampsize = bits / 8;
            info->sr = sndfile_ext80_read(c + 16);
            info->comptype = code("NONE");
            // The type occupies body bytes 18 to 21, hence at least 22. A plain AIFF chunk of 18
            // bytes keeps the values set above.
            if (n >= 22) { // the type stands whole in the chunk
                t_fourcc t = be32(c + 26);
                // Maps the file's type to the reported one. A size of -1 keeps the one from the
                // bit depth; others override it. "sowt" is reported as plain "NONE" with 2-byte
                // samples and bigendian 0, so the flag alone tells its byte order.
                struct {
                    t_fourcc in, out;
                    int32_t size;
                    int32_t big;
                } const k[] = {
                    {code("NONE"), code("NONE"), -1, 1}, {code("sowt"), code("NONE"), 2, 0},
                    {code("IN24"), code("NONE"), 3, 1},  {code("in24"), code("NONE"), 3, 1},
                    {code("IN32"), code("NONE"), 4, 1},  {code("in32"), code("NONE"), 4, 1},
                    {code("FL32"), code("FL32"), 4, 1},  {code("fl32"), code("FL32"), 4, 1},
                    {code("FL64"), code("FL64"), 8, 1},  {code("fl64"), code("FL64"), 8, 1},
                    {code("ULAW"), code("ULAW"), 1, 1},  {code("ulaw"), code("ULAW"), 1, 1},
                    {code("ALAW"), code("ALAW"), 1, 1},  {code("alaw"), code("ALAW"), 1, 1},
                };
                bool known = false;
                for (const auto &e : k) {
                    if (e.in != t)
                        continue;
                    known = true;
                    info->comptype = e.out;
                    if (e.size > 0)
                        info->sampsize = e.size;
                    info->bigendian = e.big;
                    break;
                }
                if (!known) {
                    info->comptype = t;
                    error("Unsupported AIFF format");
                }
            }
        } else if (id == code("SSND")) {
            // Eight bytes stand between the chunk header and the samples and are not counted as
            // sound: a size of 1008 gives a length of 1000.
            if (n < 8 || !w.skip(8))
                return false;
            info->length = clamp32(n - 8);
            info->offset = clamp32(w.pos);
            uint64_t rest = (uint64_t)(n - 8) + (n & 1);
            // The result is ignored on purpose of the walk: sample data cut short ends the loop
            // but keeps the format already read.
            w.skip(rest);
        } else if (id == code("MARK")) {
            unsigned char *b = keep_chunk(w, head, n, 272);
            if (!b)
                return false;
            mark_tohost(b, n);
            // A repeated chunk replaces the earlier one, whose block would otherwise be lost.
            if (info->mark)
                sysmem_freeptr(info->mark);
            info->mark = b;
        } else if (id == code("INST")) {
            unsigned char *b = keep_chunk(w, head, n, 28);
            if (!b)
                return false;
            inst_tohost(b);
            if (info->inst)
                sysmem_freeptr(info->inst);
            info->inst = b;
        } else {
            w.skip((uint64_t)n + (n & 1));
        }
    }
    return true;
}

// The SubFormat identifiers as a little-endian file stores them.
const unsigned char kGuidTail[12] = {0x00, 0x00, 0x10, 0x00, 0x80, 0x00,
                                     0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

int subformat_of(const unsigned char *g)
{
    // The first pass takes the bytes as stored, the second with the leading fields reversed: 00 00
    // 00 03 becomes 03 00 00 00 and yields 3. Zero means neither order matched a handled format.
    for (int pass = 0; pass < 2; pass++) {
        unsigned char id[16];
        memcpy(id, g, 16);
        if (pass == 1) { // the first three fields the other way round
            std::swap(id[0], id[3]);
            std::swap(id[1], id[2]);
            std::swap(id[4], id[5]);
            std::swap(id[6], id[7]);
        }
        // {0000000X-0000-0010-8000-00AA00389B71}
        if (id[1] || id[2] || id[3] || memcmp(id + 4, kGuidTail, 12) != 0)
            continue;
        if (id[0] == 1 || id[0] == 3 || id[0] == 6 || id[0] == 7)
            return id[0];
    }
    return 0;
}

bool read_wave(walker &w, t_sndfileinfo *info)
{
    start_values(info, 0);
    unsigned char head[8];
    while (w.more(8)) {
        if (!w.read(head, 8))
            break;
        t_fourcc id = be32(head);
        uint32_t n = le32(head + 4);
        if (id == code("RIFF")) {
            unsigned char t[4];
            if (!w.read(t, 4) || be32(t) != code("WAVE"))
                return false;
        } else if (id == code("fmt ")) {
            // The buffer holds the header and at most 44 body bytes, so a larger chunk is refused
            // before it is read.
            if ((uint64_t)n + 8 > 52)
                return false;
            unsigned char c[52] = {};
            memcpy(c, head, 8);
            if (!w.read(c + 8, n))
                return false;
            uint16_t tag = le16(c + 8);
            info->nchans = le16(c + 10);
            info->sr = clamp32(le32(c + 12));
            info->sampsize = le16(c + 22) / 8;
            if (tag == 0xFFFE) {
                // The extensible body as written here: SubFormat at body offset 28.
                tag = n >= 44 ? (uint16_t)subformat_of(c + 36) : 0;
                if (!tag) {
                    info->comptype = code("????");
                    // The walk continues so that a later data chunk can still fill in length and
                    // offset.
                    continue;
                }
            }
            switch (tag) {
            case 1:
                // One-byte integer samples in WAVE are unsigned, so they get a code of their own.
                info->comptype = info->sampsize == 1 ? code("UNSN") : code("NONE");
                break;
            case 3:
                info->comptype = info->sampsize == 8 ? code("FL64") : code("FL32");
                break;
            case 6:
                info->comptype = code("ALAW");
                break;
            case 7:
                info->comptype = code("ULAW");
                break;
            default:
                error("wave_parse: unknown WAVE_FORMAT_EXTENSIBLE SubFormat");
                info->comptype = code("????");
                break;
            }
        } else if (id == code("data")) {
            info->length = clamp32(n);
            info->offset = clamp32(w.pos);
            w.skip((uint64_t)n + (n & 1));
        } else {
            w.skip(n);
        }
    }
    return true;
}

bool read_next(walker &w, t_sndfileinfo *info)
{
    start_values(info, 1);
    unsigned char h[24];
    if (!w.read(h, 24) || be32(h) != code(".snd"))
        return false;
    uint32_t offset = be32(h + 4), size = be32(h + 8);
    // Must precede the subtraction below, which would wrap for an offset beyond the end.
    if (offset > w.eof)
        return false;
    info->offset = clamp32(offset);
    // All bits set means the size was not recorded, so everything after the header counts: 1028
    // bytes with offset 28 give 1000.
    info->length = size == 0xFFFFFFFFu ? clamp32(w.eof - offset) : clamp32(size);
    info->sr = clamp32(be32(h + 16));
    info->nchans = clamp32(be32(h + 20));
    // Bytes per sample indexed by encoding; entry 0 is a filler. An encoding outside 1 to 7 gets
    // size 0, which finish turns into a failure.
    const int32_t sizes[] = {0, 1, 1, 2, 3, 4, 4, 8};
    uint32_t enc = be32(h + 12);
    info->sampsize = enc >= 1 && enc <= 7 ? sizes[enc] : 0;
    info->comptype = enc == 1   ? code("ULAW")
                     : enc == 6 ? code("FL32")
                     : enc == 7 ? code("FL64")
                                : code("NONE");
    return true;
}

// Sound Designer II keeps its format in resources, which files on this
// platform do not have: the defaults stand.
bool read_sd2(walker &w, t_sndfileinfo *info, const char *name, int16_t path)
{
    start_values(info, 1);
    // The whole file is taken as samples from offset 0: 88200 bytes make 44100 mono frames.
    info->length = clamp32(w.eof);
    info->sampsize = 2;
    info->sr = 44100;
    info->nchans = 1;
    int16_t ref = 0;
    if (name && path_openresfile(name, path, &ref, PATH_PERM_READ) == 0) {
        error("sfgetinfo: warning %s does not appear to have valid SD2 resources. assuming %d "
              "channel, %f hz sampling rate",
              name, (int)info->nchans, (double)info->sr);
    }
    return true;
}

bool run_reader(t_filehandle f, t_fourcc type, t_sndfileinfo *info, const char *name, int16_t path,
                bool &known)
{
    walker w(f);
    // Separates a type with no reader from a file that its reader could not read; soundfile_info
    // reports only the latter.
    known = true;
    info->filetype = type;
    if (type == code("AIFF") || type == code("AIFC")) {
        bool ok = read_aiff(w, info);
        // Checked here because finish would refuse the same values without freeing the blocks. On
        // success the blocks stay in the record for the caller to free.
        if (!ok || !info->sampsize || !info->nchans) {
            // Nothing the caller could use: the blocks go with the failure.
            if (info->inst)
                sysmem_freeptr(info->inst);
            if (info->mark)
                sysmem_freeptr(info->mark);
            info->inst = info->mark = nullptr;
            return false;
        }
        return true;
    }
    if (type == code("WAVE") || type == code(".WAV"))
        return read_wave(w, info);
    if (type == code("NxTS") || type == code("ULAW"))
        return read_next(w, info);
    if (type == code("Sd2f"))
        return read_sd2(w, info, name, path);
    known = false;
    return false;
}

t_max_err finish(t_sndfileinfo *info, const char *name, bool ok)
{
    if (!ok || info->sampsize <= 0 || info->nchans <= 0)
        return -1;
    // Multiplied in 64 bits, since a header can claim up to 0x7FFFFFFF channels of 8 bytes.
    int64_t frame = (int64_t)info->sampsize * info->nchans;
    if (frame > 0x7FFFFFFF)
        return -1; // no frame of that size fits the record: a damaged header
    info->framesize = (int32_t)frame;
    // An incomplete last frame is dropped: 1003 bytes at 4 per frame give 250 frames.
    info->frames = info->framesize ? info->length / info->framesize : 0;
    snprintf(info->name, sizeof info->name, "%s", name ? name : "");
    return 0;
}

} // namespace

extern "C" {

// Converts an 80-bit extended float, in which AIFF stores its sample rate, to a whole number
// within 32-bit range.
t_atom_long sndfile_ext80_read(const unsigned char in[10])
{
    bool neg = in[0] & 0x80;
    int e = ((in[0] & 0x7F) << 8) | in[1];
    uint32_t hi = be32(in + 2), lo = be32(in + 6);
    double v;
    if (e == 0 && hi == 0 && lo == 0)
        v = 0;
    else if (e == 0x7FFF)
        v = 1.0;
    else
        v = std::ldexp((double)hi, e - 16414) + std::ldexp((double)lo, e - 16446);
    if (neg)
        v = -v;
    // Also catches the infinity that ldexp gives for a very large exponent.
    if (!(v < 2147483647.0))
        return 0x7FFFFFFF;
    if (!(v > -2147483648.0))
        return INT32_MIN;
    return (t_atom_long)std::trunc(v);
}

t_max_err soundfile_info_fromfile(t_filehandle f, t_fourcc type, t_sndfileinfo *info,
                                  const char *name)
{
    if (!f || !info)
        return -1;
    bool known = false;
    // The handle stays open and belongs to the caller; its position is wherever the walk ended.
    // The type must be given, as 0 matches no reader.
    bool ok = run_reader(f, type, info, name, 0, known);
    return finish(info, name, ok && known);
}

t_max_err soundfile_info(const char *name, int16_t path, t_fourcc type, t_sndfileinfo *info)
{
    if (!name || !info)
        return -1;
    if (!type) {
        int16_t e = getfiletype(name, path, &type);
        if (e)
            return e;
    }
    t_filehandle f = nullptr;
    int16_t e = path_opensysfile(name, path, &f, PATH_PERM_READ);
    // A null handle counts as a failure even when the open call reported no error.
    if (e || !f)
        return e ? e : -1;
    bool known = false;
    bool ok = run_reader(f, type, info, name, path, known);
    // finish works only on the record, so the file can be closed before the result is judged.
    sysfile_close(f);
    t_max_err r = finish(info, name, ok && known);
    if (r && known)
        error("sfgetinfo: %s is not a sound file it can read (short or damaged header)", name);
    return r;
}

int16_t sndfile_info(const char *name, int16_t path, t_fourcc type, t_sndfileinfo *info)
{
    return (int16_t)soundfile_info(name, path, type, info);
}

} // extern "C"
