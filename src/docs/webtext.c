/* Text work shared by the web-view program and the application. */
#include "docs/webtext.h"

#include <stdlib.h>
#include <string.h>

/* Recognises page-message addresses, replaces percent escapes, checks UTF-8 and converts 32-bit
   numbers, keeping no state between calls. The scheme test answers a pointer into the address
   itself and leaves the flag alone when neither scheme matches. webtext_unescape_but_slash builds
   on the unescaper and the UTF-8 check. */
const char *webtext_page_scheme(const char *address, int *flag)
{
    if (!address)
        return NULL;
    if (strncmp(address, "tyx:", 4) == 0) {
        *flag = 0;
        return address + 4;
    }
    if (strncmp(address, "tyxmessage:", 11) == 0) {
        *flag = 1;
        return address + 11;
    }
    return NULL;
}

static int hexdigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

size_t webtext_unescape(const char *text, size_t n, char *out, const char *keep, int *zero)
{
    size_t o = 0;
    if (zero)
        *zero = 0;
    for (size_t i = 0; i < n; i++) {
        /* Both digits must lie within n, so a "%4" at the end stays as text. */
        int hi = text[i] == '%' && i + 2 < n ? hexdigit(text[i + 1]) : -1;
        int lo = hi >= 0 ? hexdigit(text[i + 2]) : -1;
        char c = (char)(hi * 16 + lo);
        if (lo >= 0 && c == 0 && zero)
            *zero = 1;
        /* The zero test comes before strchr, which would otherwise find the terminator of keep. */
        if (lo >= 0 && c != 0 && !(keep && strchr(keep, c))) {
            out[o++] = c;
            /* Output is not scanned again: "%2541" gives "%41", not "A". */
            i += 2;
        } else {
            out[o++] = text[i];
        }
    }
    out[o] = 0;
    return o;
}

char *webtext_unescape_but_slash(const char *text)
{
    size_t n = strlen(text);
    char *out = malloc(n + 1);
    if (!out)
        return NULL;
    size_t o = webtext_unescape(text, n, out, "/", NULL);
    /* One bad byte, as from "%FF", brings back the whole text with all its escapes. */
    if (!webtext_is_utf8(out, o))
        memcpy(out, text, n + 1);
    return out;
}

int webtext_is_utf8(const char *text, size_t length)
{
    const unsigned char *s = (const unsigned char *)text;
    size_t i = 0;
    while (i < length) {
        unsigned c = s[i];
        size_t more;
        unsigned min;
        if (c < 0x80) {
            i++;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
            min = 0x80;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            min = 0x800;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            min = 0x10000;
        } else {
            return 0;
        }
        if (length - i <= more)
            return 0;
        /* The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07. E2 82 AC gives 2, then 0x82,
           then 0x20AC. */
        unsigned v = c & (0x3F >> more);
        for (size_t k = 1; k <= more; k++) {
            if ((s[i + k] & 0xC0) != 0x80)
                return 0;
            v = (v << 6) | (s[i + k] & 0x3F);
        }
        /* The minimum refuses overlong forms such as E0 80 80; surrogates and values past 0x10FFFF
           are refused too. */
        if (v < min || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF))
            return 0;
        i += more + 1;
    }
    return 1;
}

int webtext_get32(const unsigned char *p)
{
    unsigned v =
        (unsigned)p[0] | ((unsigned)p[1] << 8) | ((unsigned)p[2] << 16) | ((unsigned)p[3] << 24);
    return (int)v;
}

void webtext_put32(unsigned char *p, int value)
{
    unsigned v = (unsigned)value;
    p[0] = (unsigned char)(v & 0xFF);
    p[1] = (unsigned char)((v >> 8) & 0xFF);
    p[2] = (unsigned char)((v >> 16) & 0xFF);
    p[3] = (unsigned char)((v >> 24) & 0xFF);
}
