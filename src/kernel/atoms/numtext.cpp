// Number reading for atoms and the lexer, independent of the process locale.
#include "kernel/atoms/numtext.h"

#include <locale.h>
#include <stdlib.h>

#include <cstdint>

namespace {

bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }

bool is_hexletter(unsigned char c) { return (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

int hex_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Steps p over leading white space and one sign; true for a minus.
bool skip_space_and_sign(const char *&p)
{
    while (is_space(*p))
        ++p;
    if (*p == '-' || *p == '+')
        return *p++ == '-';
    return false;
}

// Made on the first call and then kept for the life of the process; initialization of a local
// static is thread-safe, so threads that race here share one locale object.
locale_t c_locale()
{
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

} // namespace

t_atom_long numtext_long(const char *s, const char **end)
{
    const char *p = s;
    bool neg = skip_space_and_sign(p);
    if (*p < '0' || *p > '9') {
        *end = s;
        return 0;
    }
    int64_t v = 0;
    // 64 bits let the limit be 2147483648 after a minus, which INT32_MAX could not hold, so
    // INT32_MIN is reached exactly.
    const int64_t limit = neg ? -static_cast<int64_t>(INT32_MIN) : INT32_MAX;
    for (; *p >= '0' && *p <= '9'; ++p) {
        // Once v stands at the limit, further digits are consumed without being added, so *end
        // still passes the whole number. 2147483650 goes from 214748365 to 2147483650 and is cut
        // to 2147483647.
        if (v < limit)
            v = v * 10 + (*p - '0');
        if (v > limit)
            v = limit;
    }
    *end = p;
    return static_cast<t_atom_long>(neg ? -v : v);
}

t_atom_long numtext_hex(const char *s, const char **end)
{
    const char *p = s;
    bool neg = skip_space_and_sign(p);
    // The prefix is skipped only when a hex digit follows it: "0xg" reads as 0 and leaves *end at
    // the x.
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && hex_value(p[2]) >= 0)
        p += 2;
    if (hex_value(*p) < 0) {
        *end = s;
        return 0;
    }
    uint64_t v = 0;
    for (; hex_value(*p) >= 0; ++p) {
        v = v * 16 + static_cast<uint64_t>(hex_value(*p));
        if (v > 0xFFFFFFFFu)
            v = 0xFFFFFFFFu;
    }
    *end = p;
    uint32_t bits = static_cast<uint32_t>(v);
    // Negation is modulo 2^32, so "-1" becomes 0xFFFFFFFF and reads back as -1, while a saturated
    // text with a minus gives 1.
    if (neg)
        bits = 0u - bits;
    return static_cast<t_atom_long>(bits);
}

float numtext_float(const char *s, const char **end)
{
    char *e = nullptr;
    float f = strtof_l(s, &e, c_locale());
    *end = e ? e : s;
    // strtof_l leaves e at s when it converts nothing.
    return *end == s ? 0.0f : f;
}

numtext_kind numtext_token(const char *t, size_t n, bool *hex)
{
    enum class Hex { Off, Prefix, Digits };
    if (hex)
        *hex = false;
    if (!t || n == 0)
        return NUMTEXT_NONE;
    size_t i = t[0] == '-' ? 1 : 0;
    int points = 0;
    Hex state = Hex::Off;
    char prev = i ? '-' : '\0';
    // "0x1F" goes from Off to Prefix at the x and to Digits at the 1, ending as a long with *hex
    // set. The x counts only at index 1, so "-0x1F" is no number, and neither is "1e5", whose
    // letter comes without a prefix.
    for (size_t k = i; k < n; ++k) {
        unsigned char c = static_cast<unsigned char>(t[k]);
        if (c == '.')
            ++points;
        else if (c == 'x' && prev == '0' && k == 1)
            state = Hex::Prefix;
        else if (is_digit(c)) {
            if (state == Hex::Prefix)
                state = Hex::Digits;
        } else if (state != Hex::Off && is_hexletter(c))
            state = Hex::Digits;
        else
            return NUMTEXT_NONE;
        prev = static_cast<char>(c);
    }
    if (state == Hex::Prefix || points > 1 || (n == 1 && (t[0] == '-' || t[0] == '.')))
        return NUMTEXT_NONE;
    if (hex)
        *hex = state != Hex::Off;
    return points == 1 ? NUMTEXT_FLOAT : NUMTEXT_LONG;
}
