// Bounded text routines and C-locale classification. Every routine here
// leaves a terminated text in the caller's buffer and never writes past it.
#include "tyx/strutil.h"

#include <locale.h>

#include <cstdio>
#include <cstring>
#include <string.h>

#include "kernel/atoms/strutil_internal.h"
#include "tyx/memory.h"

namespace {

// Number texts are always those of the C locale: formatting switches the
// calling thread to it for the call and back.
locale_t c_locale()
{
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

// Holds the calling thread in the C locale for one block; other threads keep theirs. uselocale
// returns the previous setting, which is non-null even for a thread that never chose one, so a
// null old means that no switch took place and there is nothing to restore.
struct CLocaleScope {
    locale_t old;
    CLocaleScope() : old(c_locale() ? uselocale(c_locale()) : static_cast<locale_t>(nullptr)) {}
    ~CLocaleScope()
    {
        if (old)
            uselocale(old);
    }
};

bool has_space(const char *s)
{
    for (; *s; ++s)
        if (tyx_isspace(static_cast<unsigned char>(*s)))
            return true;
    return false;
}

} // namespace

extern "C" {

char *strncpy_zero(char *dst, const char *src, t_atom_long size)
{
    if (size < 1 || !dst)
        return nullptr;
    if (!src)
        src = "";
    // At most size - 1 bytes of src are examined, so it needs no terminator within that range.
    // Size 4 with "abcdef" stores "abc".
    size_t n = ::strnlen(src, static_cast<size_t>(size) - 1);
    std::memmove(dst, src, n);
    dst[n] = '\0';
    return dst;
}

char *strncat_zero(char *dst, const char *src, t_atom_long size)
{
    if (size <= 0 || !dst)
        return nullptr;
    size_t cap = static_cast<size_t>(size);
    size_t cur = ::strnlen(dst, cap);
    // A full buffer, or one with no terminator within size bytes, gives null and is left
    // untouched. With size 8 and "abc" in dst, cur is 3 and up to 4 more characters fit before the
    // terminator.
    if (cur >= cap - 1)
        return nullptr;
    if (!src)
        src = "";
    size_t n = ::strnlen(src, cap - 1 - cur);
    std::memmove(dst + cur, src, n);
    dst[cur + n] = '\0';
    return dst;
}

int vsnprintf_zero(char *buf, size_t size, const char *fmt, va_list ap)
{
    if (size == 0 || !buf)
        return 0;
    if (!fmt) {
        buf[0] = '\0';
        return 0;
    }
    int r;
    {
        CLocaleScope scope;
        r = std::vsnprintf(buf, size, fmt, ap);
    }
    if (r < 0)
        buf[0] = '\0';
    buf[size - 1] = '\0';
    // The result is the length the whole text needs, not what was stored: size or more means it
    // was cut, and a negative value means formatting failed and the buffer is empty.
    return r;
}

int snprintf_zero(char *buf, size_t size, const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    int r = vsnprintf_zero(buf, size, fmt, ap);
    va_end(ap);
    return r;
}

char *newstr(const char *s)
{
    if (!s)
        s = "";
    size_t n = std::strlen(s);
    // The block size passed on is n + 1, which has to stay a positive 32-bit value.
    if (n >= 0x7FFFFFFF)
        return nullptr;
    char *p = static_cast<char *>(sysmem_newptr(static_cast<t_atom_long>(n + 1)));
    if (p)
        std::memcpy(p, s, n + 1);
    return p;
}

void freestring(char *s)
{
    if (s)
        sysmem_freeptr(s);
}

void setmem(void *p, t_atom_long count, int value)
{
    if (p && count > 0)
        std::memset(p, value, static_cast<size_t>(count));
}

char *ptoccpy(char *dst, const unsigned char *pstr)
{
    if (!dst)
        return nullptr;
    if (!pstr) {
        dst[0] = '\0';
        return dst;
    }
    // The length is taken before the move, because converting in place (dst the same as pstr)
    // overwrites the length byte. dst needs room for up to 256 bytes.
    size_t n = pstr[0];
    std::memmove(dst, pstr + 1, n);
    dst[n] = '\0';
    return dst;
}

unsigned char *ctopcpy(unsigned char *dst, const char *src)
{
    if (!dst)
        return nullptr;
    size_t n = src ? ::strnlen(src, 255) : 0;
    std::memmove(dst + 1, src ? src : "", n);
    // Stored after the move: when dst and src are the same buffer, writing the length first would
    // destroy the first character.
    dst[0] = static_cast<unsigned char>(n);
    return dst;
}

void pstrcpy(const unsigned char *src, unsigned char *dst)
{
    // The extra byte is the length byte itself.
    if (src && dst)
        std::memmove(dst, src, static_cast<size_t>(src[0]) + 1);
}

int tyx_isspace(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

int tyx_isdigit(int c) { return c >= '0' && c <= '9'; }

int tyx_isalpha(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

int tyx_isalnum(int c) { return tyx_isalpha(c) || tyx_isdigit(c); }

int tyx_isprint(int c) { return c >= 0x20 && c < 0x7F; }

int tyx_tolower(int c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

int tyx_toupper(int c) { return (c >= 'a' && c <= 'z') ? c - ('a' - 'A') : c; }

void lower_string(char *s)
{
    for (; s && *s; ++s)
        *s = static_cast<char>(tyx_tolower(static_cast<unsigned char>(*s)));
}

void upper_string(char *s)
{
    for (; s && *s; ++s)
        *s = static_cast<char>(tyx_toupper(static_cast<unsigned char>(*s)));
}

int16_t stringcasecmp(const char *a, const char *b)
{
    if (!a)
        a = "";
    if (!b)
        b = "";
    for (;; ++a, ++b) {
        // A text that is a prefix of the other sorts first, so "ab" against "abc" gives -1. A null
        // argument compares as an empty text.
        if (!*a)
            return *b ? -1 : 0;
        if (!*b)
            return 1;
        int ca = tyx_tolower(static_cast<unsigned char>(*a));
        int cb = tyx_tolower(static_cast<unsigned char>(*b));
        // The difference is narrowed to a signed byte before its sign is read, so bytes far apart
        // can change order: 'a' (97) against 0xE9 (233) is -136, which becomes 120 and gives 1.
        // Bytes from 0x80 up therefore do not follow plain unsigned order.
        if (ca != cb)
            return static_cast<int8_t>(static_cast<uint8_t>(ca - cb)) < 0 ? -1 : 1;
    }
}

const char *quotestring(const char *s)
{
    thread_local char buf[2048];
    // The caller may get its own pointer back, so the result must not be freed or assumed to be a
    // separate copy.
    if (!s || !has_space(s))
        return s;
    size_t n = std::strlen(s);
    // Two quotes and the terminator take 3 bytes, so 2045 characters is the longest text that is
    // quoted.
    if (n > sizeof buf - 3)
        return s; // the quotes would not fit: left as it is
    buf[0] = '"';
    std::memcpy(buf + 1, s, n);
    buf[n + 1] = '"';
    buf[n + 2] = '\0';
    return buf;
}

void quotestring_copy_bounded(const char *src, char *dst, size_t dstsize, int escape)
{
    if (!dst || dstsize == 0)
        return;
    if (!src)
        src = "";
    bool space = has_space(src);
    dst[0] = '\0';
    long long size = static_cast<long long>(dstsize > 0x7FFFFFFF ? 0x7FFFFFFF : dstsize);
    t_atom_long sz = static_cast<t_atom_long>(size);
    // Each append cuts to the room left and does nothing once the buffer is full, so the closing
    // quote is the first thing lost. With dstsize 6, the source "a b c" leaves an opening quote
    // followed by "a b " and no closing quote.
    if (!escape) {
        if (space)
            strncat_zero(dst, "\"", sz);
        strncat_zero(dst, src, sz);
        if (space)
            strncat_zero(dst, "\"", sz);
        return;
    }
    // With white space, each end gets a plain quote plus a backslash and quote, three characters a
    // side. Quotes already inside the source are copied unchanged.
    strncat_zero(dst, space ? "\"\\\"" : "\"", sz);
    strncat_zero(dst, src, sz);
    strncat_zero(dst, space ? "\\\"\"" : "\"", sz);
}

void quotestring_copy(const char *src, char *dst, int escape)
{
    size_t n = src ? std::strlen(src) : 0;
    // Up to three characters on each side and the terminator make the 7.
    quotestring_copy_bounded(src, dst, n + 7, escape);
}

void truncate_zeros(char *s)
{
    if (!s || !*s)
        return;
    size_t n = std::strlen(s);
    // Zeros go whether or not there is a point: "0.500" becomes "0.5" and "1.0" becomes "1.", but
    // "100" becomes "1". Stopping at n = 1 keeps "000" as "0".
    while (n > 1 && s[n - 1] == '0')
        s[--n] = '\0';
}

void debracket(char *s)
{
    if (!s)
        return;
    // Only the opening bracket is tested; the last character goes whatever it is. "[[a]]" becomes
    // "[a]" and then "a", while "[ab" becomes "a".
    while (s[0] == '[') {
        size_t n = std::strlen(s);
        // A lone bracket has no last character to drop, and n - 2 would wrap around.
        if (n < 2) {
            s[0] = '\0';
            return;
        }
        std::memmove(s, s + 1, n - 2);
        s[n - 2] = '\0';
    }
}

const char *OSTypeString(t_fourcc code)
{
    // The next call on the same thread overwrites the result. 0x54455854 gives "TEXT"; a zero byte
    // in the code ends the text early.
    thread_local char buf[5];
    buf[0] = static_cast<char>((code >> 24) & 0xFF);
    buf[1] = static_cast<char>((code >> 16) & 0xFF);
    buf[2] = static_cast<char>((code >> 8) & 0xFF);
    buf[3] = static_cast<char>(code & 0xFF);
    buf[4] = '\0';
    return buf;
}

} // extern "C"
