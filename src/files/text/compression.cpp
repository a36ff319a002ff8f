// Compressed patcher text through zlib. The text is outside input (it comes
// from the clipboard), so unpacking stops at a limit.
#include <zlib.h>

#include <atomic>
#include <cstring>
#include <new>
#include <string>

#include "files/putback.h"
#include "files/text/binarydata_internal.h"
#include "files/text/compression_internal.h"
#include "tyx/post.h"

namespace {

const char kBegin[] = "----------begin_tyx5_patcher----------";
const char kEnd[] = "-----------end_tyx5_patcher-----------";
constexpr size_t kMarker = 38;
constexpr size_t kLine = 60;

// The largest text unpacked; the file layer's shut-down puts the default
// back.
constexpr t_atom_long kDefaultLimit = 128 * 1024 * 1024;
std::atomic<t_atom_long> s_limit{kDefaultLimit};

static_assert(sizeof(kBegin) - 1 == kMarker && sizeof(kEnd) - 1 == kMarker);

// The position of the begin line, or -1.
t_ptr_size find_begin(const char *text, t_ptr_size length)
{
    if (!text)
        return -1;
    for (t_ptr_size i = 0; i < length - (t_ptr_size)kMarker && text[i]; i++)
        if (text[i] == '-' && !strncmp(text + i, kBegin, kMarker))
            return i;
    return -1;
}

// The letters, the digits, the point and the plus sign.
bool is_code(char c) { return tyx::files::sixbit_value((unsigned char)c) != 255; }

bool set_handle(t_handle h, const std::string &s)
{
    if (s.size() >= 0x7FFFFFFF)
        return false;
    if (sysmem_resizehandle(h, (t_atom_long)s.size() + 1))
        return false;
    memcpy(*h, s.data(), s.size());
    (*h)[s.size()] = 0;
    return true;
}

} // namespace

extern "C" {

t_atom_long compression_setlimit(t_atom_long bytes, t_atom_long *old)
{
    t_atom_long was = s_limit.load();
    if (old)
        *old = was;
    if (bytes >= 0)
        s_limit.store(bytes);
    return s_limit.load();
}

t_atom_long compression_istextcompressedjson(const char *text, t_ptr_size length)
{
    return find_begin(text, length) >= 0 ? 1 : 0;
}

t_max_err compression_compressjson(const char *text, t_ptr_size length, t_handle h)
{
    if (!h || length < 0 || (!text && length > 0) || length > 0x3FFFFFFF)
        return -1;
    uLong bound = compressBound((uLong)length);
    std::string packed;
    try {
        packed.resize(bound);
    } catch (const std::bad_alloc &) {
        return -1;
    }
    z_stream z{};
    if (deflateInit2(&z, 9, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return -1;
    z.next_in = (Bytef *)(text ? text : "");
    z.avail_in = (uInt)length;
    z.next_out = (Bytef *)packed.data();
    z.avail_out = (uInt)packed.size();
    int r = deflate(&z, Z_FINISH);
    size_t used = packed.size() - z.avail_out;
    deflateEnd(&z);
    if (r != Z_STREAM_END)
        return -1;

    std::string code = std::to_string(used) + ".";
    tyx::files::sixbit_encode((const unsigned char *)packed.data(), used, code);
    // The handle is sized from the text itself.
    std::string out;
    out.reserve(code.size() + code.size() / kLine + 2 * kMarker + 8);
    out.append(kBegin).append("\r");
    for (size_t i = 0; i < code.size(); i += kLine)
        out.append(code, i, kLine).append("\r");
    out.append(kEnd).append("\r");
    return set_handle(h, out) ? 0 : -1;
}

t_max_err compression_decompressjson(const char *text, t_ptr_size length, t_handle h)
{
    if (!h)
        return -1;
    t_ptr_size begin = find_begin(text, length);
    if (begin < 0)
        return -1;
    std::string code;
    try {
        code.reserve((size_t)(length - begin));
    } catch (const std::bad_alloc &) {
        return -1;
    }
    // Every character of the code is kept, whatever the lines were wrapped
    // with; a hyphen starts the end line.
    for (t_ptr_size i = begin + (t_ptr_size)kMarker; i < length; i++) {
        char c = text[i];
        if (!c || c == '-')
            break;
        if (is_code(c))
            code += c;
    }

    // The byte count before the first point, then the groups.
    std::string packed;
    size_t dot = code.find('.');
    if (dot != std::string::npos) {
        unsigned long long want = 0;
        bool digits = dot > 0;
        for (size_t i = 0; i < dot && digits; i++) {
            if (code[i] < '0' || code[i] > '9' || want > (1ull << 40))
                digits = false;
            else
                want = want * 10 + (unsigned)(code[i] - '0');
        }
        const char *groups = code.data() + dot + 1;
        size_t ngroups = code.size() - dot - 1;
        // No more bytes than the groups can fill: the count is outside input.
        size_t room = ngroups * 6 / 8;
        if (digits && want > 0) {
            size_t n = want < room ? (size_t)want : room;
            packed.assign(n, '\0');
            tyx::files::sixbit_decode(groups, ngroups, (unsigned char *)packed.data(), n);
        }
    }

    // Whatever inflates before damage is kept; past the limit nothing is.
    t_atom_long limit = s_limit.load();
    std::string json;
    z_stream z{};
    if (inflateInit2(&z, 15) != Z_OK)
        return -1;
    z.next_in = (Bytef *)packed.data();
    z.avail_in = (uInt)packed.size();
    char buf[32768];
    bool over = false;
    for (;;) {
        z.next_out = (Bytef *)buf;
        z.avail_out = sizeof buf;
        int r = inflate(&z, Z_NO_FLUSH);
        size_t got = sizeof buf - z.avail_out;
        if ((t_atom_long)(json.size() + got) > limit || json.size() + got >= 0x7FFFFFF0) {
            over = true;
            break;
        }
        json.append(buf, got);
        if (r != Z_OK || got == 0)
            break;
    }
    inflateEnd(&z);
    if (over) {
        error("compressed patcher text unpacks to more than %ld bytes: not read", (long)limit);
        return -1;
    }
    return set_handle(h, json) ? 0 : -1;
}

} // extern "C"

void compression_putback() { s_limit.store(kDefaultLimit); }
