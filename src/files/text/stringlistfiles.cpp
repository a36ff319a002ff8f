// String-list files read into numbered string lists, and the assistance
// strings formatted from the lists.
#include "files/text/stringlistfiles_internal.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "files/text/stringlists_internal.h"
#include "files/putback.h"
#include "platform/putback.h"
#include "platform/regularfile.h"
#include "files/text/charset_internal.h"
#include "tyx/connection.h"
#include "tyx/post.h"

namespace {

constexpr size_t kMaxLength = 255;     // a length byte
constexpr size_t kMaxStrings = 32767;  // a 16-bit signed count
constexpr size_t kMaxFile = 16u << 20; // no string list is near this

// The blocks of the lists read from text, which the table of lists only
// points to.
std::mutex s_lock;
std::unordered_map<int16_t, std::unique_ptr<unsigned char[]>> &owned()
{
    static auto *m = new std::unordered_map<int16_t, std::unique_ptr<unsigned char[]>>;
    return *m; // outlives every user
}

// The length of the UTF-8 character starting at p (at most n bytes), or 0
// when the bytes there are not one.
size_t utf8_char(const unsigned char *p, size_t n)
{
    uint32_t cp;
    size_t len;
    return charset_utf8_decode(p, n, &cp, &len) ? len : 0;
}

} // namespace

extern "C" {

t_max_err sysres_addtext(int16_t listid, const char *text, size_t size, const char *filename)
{
    const char *name = filename ? filename : "";
    if (!text && size)
        return -1;
    std::vector<std::string> strings;
    const auto *p = reinterpret_cast<const unsigned char *>(text);
    size_t at = 0;
    while (at < size) {
        size_t end = at;
        while (end < size && p[end] != '\n')
            end++;
        size_t stop = end > at && p[end - 1] == '\r' ? end - 1 : end;
        size_t line = strings.size() + 1;
        if (strings.size() == kMaxStrings) {
            error("string list %s: more than %d strings", name, int(kMaxStrings));
            return -1;
        }
        std::string s;
        bool cut = false;
        for (size_t i = at; i < stop;) {
            size_t len = p[i] ? utf8_char(p + i, stop - i) : 0;
            if (len == 0) {
                error("string list %s: line %d is not UTF-8 text", name, int(line));
                return -1;
            }
            if (s.size() + len > kMaxLength)
                cut = true;
            else
                s.append(reinterpret_cast<const char *>(p + i), len);
            i += len;
        }
        if (cut)
            post("string list %s: line %d cut to %d bytes", name, int(line), int(kMaxLength));
        strings.push_back(std::move(s));
        at = end + 1;
    }
    size_t bytes = 2;
    for (const std::string &s : strings)
        bytes += 1 + s.size();
    std::unique_ptr<unsigned char[]> block(new unsigned char[bytes]);
    block[0] = static_cast<unsigned char>(strings.size() >> 8);
    block[1] = static_cast<unsigned char>(strings.size() & 0xFF);
    size_t w = 2;
    for (const std::string &s : strings) {
        block[w++] = static_cast<unsigned char>(s.size());
        std::memcpy(&block[w], s.data(), s.size());
        w += s.size();
    }
    std::lock_guard<std::mutex> lock(s_lock);
    sysres_addstring(block.get(), listid);
    owned()[listid] = std::move(block); // the one read before goes
    return 0;
}

t_max_err sysres_readfile(int16_t listid, const char *path)
{
    if (!path)
        return -1;
    // A regular file only: a FIFO in its place would wait for a writer.
    std::string text;
    if (!tyx::platform::read_regular(path, text, kMaxFile)) {
        error("string list %s: %s", path,
              errno == EFBIG ? "the file is too large"
              : errno == EIO ? "can't read the file"
                             : "can't open the file");
        return -1;
    }
    return sysres_addtext(listid, text.data(), text.size(), path);
}

void assist_string(int16_t id, t_atom_long kind, t_atom_long index, int16_t first_inlet,
                   int16_t first_outlet, char *text, ...)
{
    if (!text)
        return;
    text[0] = 0;
    char format[kMaxLength + 1];
    t_atom_long n = index + (kind == 1 ? first_inlet : first_outlet);
    if (n < 0 || n > INT16_MAX || sysres_getstring(id, int16_t(n), format) != 0)
        return;
    // The strings come from files: a conversion that writes through its
    // argument is shown as text instead.
    std::string safe;
    for (size_t i = 0; format[i]; i++) {
        safe += format[i];
        if (format[i] != '%')
            continue;
        size_t k = i + 1;
        while (format[k] && std::strchr("-+ #0123456789.*hlLqjzt'", format[k]))
            k++;
        if (format[k] == 'n')
            safe += '%';
        else if (format[k] == '%') {
            safe += '%';
            i = k;
        }
    }
    va_list ap;
    va_start(ap, text);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::vsnprintf(text, ASSIST_STRING_MAX, safe.c_str(), ap);
#pragma GCC diagnostic pop
    va_end(ap);
}

} // extern "C"

// The lists themselves went with the table of lists.
void stringlistfiles_putback()
{
    std::lock_guard<std::mutex> lock(s_lock);
    owned().clear();
}
