// Character sets: conversions through iconv behind the class
// "charset_converter", UTF-8 checks, encoding guesses, UTF-16 and character
// counting. Bad input never crashes: every read stays inside the text given.
#include <cstring>
#include <iconv.h>
#include <mutex>
#include <string>

#include "files/putback.h"
#include "files/text/charset_internal.h"
#include "platform/putback.h"
#include "tyx/charset.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

// Converts text between character sets through iconv, and handles UTF-8 and UTF-16 with its own
// code where no converter is needed. A converter object wraps one iconv descriptor:
// charset_convert makes one for a single call, while the Mac Roman functions keep one per
// direction in s_charsets and take turns on it under a lock. The class behind these objects is
// made on first use by charset_init, and charset_putback undoes it all. Converted text comes back
// in a sysmem block that the caller frees.
struct _charset_converter {
    object ob;
    iconv_t cd;      // (iconv_t)-1 when not open
    const char *src; // converter names from the table below
    const char *dst;
};

namespace {

std::mutex g_initmutex;

struct encoding {
    const char *sym;
    const char *converter;
};

// glibc calls Mac Roman "MACINTOSH".
const encoding kEncodings[] = {
    {"utf-8", "UTF-8"},        {"utf-16", "UTF-16BE"},       {"utf-16be", "UTF-16BE"},
    {"utf-16le", "UTF-16LE"},  {"iso-8859-1", "ISO-8859-1"}, {"us-ascii", "US-ASCII"},
    {"macroman", "MACINTOSH"}, {"ms-ansi", "MS-ANSI"},       {"shift_jis", "SHIFT_JIS"},
};

// iconv_open reports failure with this same value, so one comparison covers both a failed open and
// a descriptor that was never opened.
const iconv_t kClosed = (iconv_t)-1;

void *converter_new(symbol *src, symbol *dst) { return charset_converter_new(src, dst); }

t_max_err converter_convert(t_charset_converter *x, const char *in, t_ptr_size n, char **out,
                            t_ptr_size *outn)
{
    return charset_converter_convert(x, in, n, out, outn);
}

// One shared converter for each direction of Mac Roman; a converter serves
// one caller at a time.
struct shared {
    std::mutex m;
    t_charset_converter *cv = nullptr;
    // Set before the first attempt, so a converter that could not be made is not tried again, and
    // its error not posted again, on every call.
    bool tried = false;
};

// The class and the shared converters, made on first use; the file layer's
// shut-down puts them back.
struct charset_state {
    mclass *cls = nullptr; // guarded by g_initmutex
    shared fromroman, toroman;
};
charset_state s_charsets;

// Returns null with *outn at 0 on failure; otherwise a new block that the caller frees.
char *shared_convert(shared &sh, const char *from, const char *to, const char *in, t_ptr_size n,
                     t_ptr_size *outn)
{
    if (outn)
        *outn = 0;
    if (!in)
        return nullptr;
    // The terminator is converted along with the text and counted: "abc" is passed on as 4 bytes.
    if (n <= 0)
        n = (t_ptr_size)strlen(in) + 1;
    // Held through the conversion as well as the creation, because an iconv descriptor carries
    // state between calls and cannot serve two threads at once.
    std::lock_guard<std::mutex> lock(sh.m);
    if (!sh.cv && !sh.tried) {
        sh.tried = true;
        sh.cv = charset_converter_new(gensym(from), gensym(to));
    }
    if (!sh.cv)
        return nullptr;
    char *out = nullptr;
    t_ptr_size got = 0;
    if (charset_converter_convert(sh.cv, in, n, &out, &got) || !out)
        return nullptr;
    if (outn)
        *outn = got;
    return out;
}

// ASCII bytes are the same in Mac Roman and UTF-8, so the symbol functions return such names
// without converting them.
bool all_ascii(const char *s)
{
    for (; *s; s++)
        if ((unsigned char)*s >= 0x80)
            return false;
    return true;
}

// The symbol for the converted name of `s`; `s` itself when it cannot be
// converted.
symbol *converted_sym(symbol *s, char *(*convert)(const char *, t_ptr_size, t_ptr_size *))
{
    char *t = convert(s->s_name, 0, nullptr);
    if (!t)
        return s;
    symbol *r = gensym(t);
    sysmem_freeptr(t);
    return r;
}

// On false, out may already hold the characters before the bad one, so the caller has to clear it
// before using it again.
bool utf8_to_utf16(const char *text, std::u16string &out)
{
    const auto *p = (const unsigned char *)text;
    size_t left = strlen(text);
    while (left) {
        uint32_t cp;
        size_t len;
        if (!charset_utf8_decode(p, left, &cp, &len))
            return false;
        if (cp >= 0x10000) {
            // Characters above U+FFFF become a surrogate pair: U+1F600 leaves 0xF600, whose upper
            // ten bits 0x3D give D83D and lower ten bits 0x200 give DE00.
            cp -= 0x10000;
            out += (char16_t)(0xD800 + (cp >> 10));
            out += (char16_t)(0xDC00 + (cp & 0x3FF));
        } else {
            out += (char16_t)cp;
        }
        p += len;
        left -= len;
    }
    return true;
}

// Writes the shortest form: U+00E9 is below 0x800 and becomes C3 A9. Surrogates are not tested
// here; charset_unicodetoutf8 replaces them before calling.
void append_utf8(std::string &out, uint32_t cp)
{
    if (cp < 0x80) {
        out += (char)cp;
    } else if (cp < 0x800) {
        out += (char)(0xC0 | (cp >> 6));
        out += (char)(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += (char)(0xE0 | (cp >> 12));
        out += (char)(0x80 | ((cp >> 6) & 0x3F));
        out += (char)(0x80 | (cp & 0x3F));
    } else {
        out += (char)(0xF0 | (cp >> 18));
        out += (char)(0x80 | ((cp >> 12) & 0x3F));
        out += (char)(0x80 | ((cp >> 6) & 0x3F));
        out += (char)(0x80 | (cp & 0x3F));
    }
}

// The length a lead byte announces. ASCII gives 1, but so do stray continuation bytes and C0, C1
// and F5 to FF, so a 1 for a byte of 0x80 or more means it cannot start a character.
size_t lead_length(unsigned char c)
{
    if (c >= 0xC2 && c <= 0xDF)
        return 2;
    if (c >= 0xE0 && c <= 0xEF)
        return 3;
    if (c >= 0xF0 && c <= 0xF4)
        return 4;
    return 1;
}

} // namespace

extern "C" {

void charset_init(void)
{
    std::lock_guard<std::mutex> lock(g_initmutex);
    if (s_charsets.cls)
        return;
    for (const auto &e : kEncodings)
        gensym(e.sym);
    gensym("convert");
    mclass *c = class_new("charset_converter", TYX_METHOD(converter_new),
                          TYX_METHOD(charset_converter_free),
                          (t_atom_long)sizeof(t_charset_converter), nullptr, A_CANT, 0);
    if (!c)
        return;
    class_addmethod(c, TYX_METHOD(converter_convert), "convert", A_CANT, 0);
    class_register(gensym("nobox"), c);
    // Stored only once the class is complete. If class_new fails this stays null, and the next
    // call tries again.
    s_charsets.cls = c;
}

const char *charset_encoding_sym2enc(symbol *encoding)
{
    if (!encoding)
        return nullptr;
    // The match is exact and case-sensitive: "utf-8" is found, "UTF-8" is not. The names returned
    // are static strings, so a converter can keep the pointers without owning them.
    for (const auto &e : kEncodings)
        if (!strcmp(encoding->s_name, e.sym))
            return e.converter;
    return nullptr;
}

symbol *charset_encoding_checkvalid(symbol *encoding)
{
    return charset_encoding_sym2enc(encoding) ? encoding : nullptr;
}

t_charset_converter *charset_converter_new(symbol *src, symbol *dst)
{
    if (!s_charsets.cls)
        charset_init();
    if (!s_charsets.cls)
        return nullptr;
    auto *x = (t_charset_converter *)object_alloc(s_charsets.cls);
    if (!x)
        return nullptr;
    // Must come before the first object_free below: the class's free function looks at cd and
    // would otherwise hand iconv_close an undefined descriptor.
    x->cd = kClosed;
    x->src = charset_encoding_sym2enc(src);
    x->dst = charset_encoding_sym2enc(dst);
    if (!x->src || !x->dst) {
        error("charset: could not create new converter (bad or no character set supplied)");
        object_free(x);
        return nullptr;
    }
    // iconv_open takes the target first and the source second, the reverse of this function's own
    // arguments.
    x->cd = iconv_open(x->dst, x->src);
    if (x->cd == kClosed) {
        error("charset: could not create new converter (error initializing converter)");
        object_free(x);
        return nullptr;
    }
    return x;
}

void charset_converter_free(t_charset_converter *x)
{
    if (x && x->cd != kClosed) {
        iconv_close(x->cd);
        // Marking the descriptor closed makes a second call harmless and lets the convert function
        // refuse the object.
        x->cd = kClosed;
    }
}

// Converts exactly inbytes bytes; an empty input is an error, not an empty result. *out and
// *outbytes are written only on success, so a caller that reads them after a failure must set them
// first.
t_max_err charset_converter_convert(t_charset_converter *x, const char *in, t_ptr_size inbytes,
                                    char **out, t_ptr_size *outbytes)
{
    if (!x || !in || inbytes <= 0 || !out || !outbytes || !x->src || !x->dst || x->cd == kClosed)
        return -1;
    // Keeps the fourfold buffer size below within a signed 32-bit count: 0x1FFFFFFF * 4 is
    // 0x7FFFFFFC.
    if (inbytes > 0x1FFFFFFF) {
        error("charset: memory error allocating temporary character buffer");
        return TYX_ERR_OUT_OF_MEMORY;
    }
    // Allows for growth, since the output size is not known beforehand: one Mac Roman byte can
    // take three bytes in UTF-8. Should the space still run out, iconv fails and the call returns
    // an error.
    t_atom_long cap = (t_atom_long)(inbytes * 4);
    char *work = (char *)sysmem_newptr(cap);
    if (!work) {
        error("charset: memory error allocating temporary character buffer");
        return TYX_ERR_OUT_OF_MEMORY;
    }
    char *ip = const_cast<char *>(in);
    size_t il = (size_t)inbytes;
    char *op = work;
    size_t ol = (size_t)cap;
    size_t r = iconv(x->cd, &ip, &il, &op, &ol);
    // iconv returns the number of characters it converted irreversibly, so a positive result is a
    // lossy conversion and is refused just like -1.
    if (r != 0) {
        int code =
            r == (size_t)-1 ? -1 : (int)r; // the call's own result, as the text has always shown
        iconv(x->cd, nullptr, nullptr, nullptr, nullptr); // a later call starts clean
        error("charset: error %d converting character encodings", code);
        sysmem_freeptr(work);
        return -1;
    }
    t_ptr_size n = (t_ptr_size)(op - work);
    // One zero byte past the counted output keeps C-string readers safe.
    char *result = (char *)sysmem_newptr((t_atom_long)n + 1);
    if (!result) {
        error("charset: memory error allocating output character buffer");
        sysmem_freeptr(work);
        return TYX_ERR_OUT_OF_MEMORY;
    }
    if (n)
        memcpy(result, work, (size_t)n);
    result[n] = 0;
    sysmem_freeptr(work);
    *out = result;
    *outbytes = n;
    return 0;
}

t_max_err charset_convert(symbol *src, const char *in, t_ptr_size inbytes, symbol *dst, char **out,
                          t_ptr_size *outbytes)
{
    // The outputs are cleared before the other checks, so every later failure leaves them null and
    // 0.
    if (!out || !outbytes)
        return -1;
    *out = nullptr;
    *outbytes = 0;
    if (!src || !dst || !in)
        return -1;
    if (!s_charsets.cls)
        charset_init();
    // object_new reads 16 raw words: all of them are given
    void *z = nullptr;
    auto *cv = (t_charset_converter *)object_new(gensym("nobox"), gensym("charset_converter"), src,
                                                 dst, z, z, z, z, z, z, z, z, z, z, z, z, z, z);
    if (!cv) {
        // object_new posts nothing for a missing class; the direct call reports why
        if (!class_findbyname(gensym("nobox"), gensym("charset_converter")))
            cv = charset_converter_new(src, dst);
        if (!cv)
            return -1;
    }
    t_max_err r = charset_converter_convert(cv, in, inbytes, out, outbytes);
    object_free(cv);
    // Makes the counted result end in a zero byte without doubling one already there. For Mac
    // Roman "abc" to UTF-8, a count of 3 gives *outbytes 4, and a count of 4, with the NUL
    // included, also gives 4.
    if (r == 0 && *out && (*outbytes == 0 || (*out)[*outbytes - 1] != 0)) {
        char *grown = (char *)sysmem_resizeptr(*out, (t_atom_long)*outbytes + 1);
        if (!grown) {
            sysmem_freeptr(*out);
            *out = nullptr;
            *outbytes = 0;
            return TYX_ERR_OUT_OF_MEMORY;
        }
        grown[*outbytes] = 0;
        *out = grown;
        *outbytes += 1;
    }
    return r;
}

char *charset_macromantoutf8(const char *in, t_ptr_size inbytes, t_ptr_size *outbytes)
{
    return shared_convert(s_charsets.fromroman, "macroman", "utf-8", in, inbytes, outbytes);
}

char *charset_utf8tomacroman(const char *in, t_ptr_size inbytes, t_ptr_size *outbytes)
{
    return shared_convert(s_charsets.toroman, "utf-8", "macroman", in, inbytes, outbytes);
}

symbol *charset_macromantoutf8_sym(symbol *s)
{
    if (!s || all_ascii(s->s_name))
        return s;
    return converted_sym(s, charset_macromantoutf8);
}

symbol *charset_utf8tomacroman_sym(symbol *s)
{
    // A name that is not valid UTF-8 is returned as it is; converting it would only fail and post
    // an error.
    if (!s || all_ascii(s->s_name) || !charset_isvalidutf8(s->s_name, 0, nullptr))
        return s;
    return converted_sym(s, charset_utf8tomacroman);
}

// Checks that each lead byte is followed by the right number of continuation bytes; the tests on
// the decoded value are in charset_utf8_decode. With bytes at 0 or less the text runs to its NUL.
// *allascii covers only the bytes read before the check stopped.
t_atom_long charset_isvalidutf8(const char *text, t_ptr_size bytes, t_atom_long *allascii)
{
    if (allascii)
        *allascii = 1;
    if (!text)
        return 0;
    const auto *p = (const unsigned char *)text;
    bool counted = bytes > 0;
    t_ptr_size i = 0;
    bool ascii = true, valid = true;
    for (;;) {
        if (counted ? i >= bytes : p[i] == 0)
            break;
        unsigned char c = p[i];
        // In counted text a NUL may stand only as the last byte. This is what makes ASCII text
        // stored as UTF-16 fail here, so that charset_whichencoding goes on to look at byte pairs.
        if (counted && c == 0 && i < bytes - 1) {
            valid = false;
            break;
        }
        if (c < 0x80) {
            i++;
            continue;
        }
        ascii = false;
        size_t len = lead_length(c);
        if (len == 1) {
            valid = false;
            break;
        }
        for (size_t k = 1; k < len; k++) {
            bool end = counted ? i + (t_ptr_size)k >= bytes : false;
            if (end || (p[i + k] & 0xC0) != 0x80) { // a NUL is no continuation byte
                valid = false;
                break;
            }
        }
        if (!valid)
            break;
        i += (t_ptr_size)len;
    }
    if (allascii)
        *allascii = ascii ? 1 : 0;
    return valid ? 1 : 0;
}

// Tries the strictest test first: valid UTF-8, then a byte order mark, then the zero bytes typical
// of UTF-16. Mac Roman is the answer when nothing else fits, since any byte sequence could be
// that.
symbol *charset_whichencoding(const char *text, t_ptr_size bytes, t_atom_long *allascii)
{
    if (charset_isvalidutf8(text, bytes, allascii))
        return gensym("utf-8");
    if (!text || bytes <= 1)
        return gensym("macroman");
    const auto *p = (const unsigned char *)text;
    if (p[0] == 0xFF && p[1] == 0xFE)
        return gensym("utf-16le");
    if (p[0] == 0xFE && p[1] == 0xFF)
        return gensym("utf-16be");
    // The scan stops when about a tenth of the text is left. Of 1000 bytes the last 100 are not
    // examined; for 60 bytes the tenth would be 6 and is raised to 10.
    t_ptr_size limit = (t_ptr_size)(bytes * 0.1);
    if (bytes > 40 && limit < 10)
        limit = 10;
    t_ptr_size remaining = bytes;
    // Pairs are read only while both bytes lie inside the text.
    while (remaining > limit && remaining >= 2) {
        unsigned char a = p[bytes - remaining], b = p[bytes - remaining + 1];
        // An ASCII letter in UTF-16 has one zero byte, first in big-endian order (00 61) and
        // second in little-endian (61 00). The first pair with exactly one zero decides; a pair of
        // two zeros ends the search.
        if (a == 0 && b != 0)
            return gensym("utf-16be");
        if (a != 0 && b == 0)
            return gensym("utf-16le");
        if (a == 0 && b == 0)
            break;
        remaining -= 2;
    }
    return gensym("macroman");
}

uint16_t *charset_utf8tounicode(const char *text, t_ptr_size *length)
{
    static std::once_flag warned;
    std::u16string u;
    // Null or empty text skips the decoding and yields a block with just the terminator.
    if (text && text[0] && !utf8_to_utf16(text, u)) {
        // One bad sequence makes every non-ASCII byte a star, including those of valid characters:
        // a good two-byte character becomes two stars. The copy is then pure ASCII, so the second
        // decoding cannot fail.
        std::string copy = text;
        for (char &c : copy)
            if ((unsigned char)c >= 0x80)
                c = '*';
        u.clear();
        utf8_to_utf16(copy.c_str(), u);
        // Posted once in the life of the process, however many bad texts follow.
        std::call_once(warned, [] { error("Attempting to convert non UTF-8 characters"); });
    }
    auto *out = (uint16_t *)sysmem_newptr((t_atom_long)((u.size() + 1) * sizeof(uint16_t)));
    if (!out) {
        if (length)
            *length = 0;
        return nullptr;
    }
    for (size_t i = 0; i < u.size(); i++)
        out[i] = (uint16_t)u[i];
    out[u.size()] = 0;
    // Counts 16-bit units without the terminator, so a character above U+FFFF counts as 2.
    if (length)
        *length = (t_ptr_size)u.size();
    return out;
}

char *charset_unicodetoutf8(const uint16_t *text, t_ptr_size length, t_ptr_size *outlength)
{
    if (outlength)
        *outlength = 0;
    t_ptr_size n = 0;
    if (text) {
        // A length of 0 or less means the text runs to its zero unit.
        if (length > 0)
            n = length;
        else
            while (text[n])
                n++;
    }
    std::string s;
    for (t_ptr_size i = 0; i < n; i++) {
        uint32_t cp = text[i];
        // The bound on i + 1 comes before the read of the next unit, so a high surrogate at the
        // very end falls through to the lone-surrogate case.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < n && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // Joins the pair again: D83D DE00 gives 0x10000 + 0xF400 + 0x200, which is U+1F600.
            // The extra step of i skips the low half.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            i++;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD; // a lone surrogate
        }
        append_utf8(s, cp);
    }
    char *out = (char *)sysmem_newptr((t_atom_long)s.size() + 1);
    if (!out)
        return nullptr;
    memcpy(out, s.data(), s.size());
    out[s.size()] = 0;
    if (outlength)
        *outlength = n;
    return out;
}

// Trusts the lead bytes and does not validate: C3 A9 61 is 2 characters in 3 bytes, and a stray
// continuation byte counts as one character. *bytes leaves out the NUL.
t_ptr_size charset_utf8_count(const char *text, t_ptr_size *bytes)
{
    t_ptr_size chars = 0, i = 0;
    if (text) {
        const auto *p = (const unsigned char *)text;
        while (p[i]) {
            size_t len = lead_length(p[i]);
            i++;
            // a cut sequence ends at the NUL, never past it
            for (size_t k = 1; k < len && p[i]; k++)
                i++;
            chars++;
        }
    }
    if (bytes)
        *bytes = i;
    return chars;
}

// Moves n characters forward, stopping at the NUL, or -n characters back. For a negative n, text
// must point into a longer string with at least that many characters before it, and *byteoffset
// comes out negative.
char *charset_utf8_offset(char *text, t_ptr_size n, t_ptr_size *byteoffset)
{
    if (byteoffset)
        *byteoffset = 0;
    if (!text)
        return text;
    auto *p = (unsigned char *)text;
    if (n >= 0) {
        for (t_ptr_size c = 0; c < n && *p; c++) {
            size_t len = lead_length(*p);
            p++;
            for (size_t k = 1; k < len && *p; k++)
                p++;
        }
    } else {
        for (t_ptr_size c = 0; c < -n; c++) {
            p--;
            // Continuation bytes are passed over until a lead byte: stepping back over C3 A9 meets
            // A9 first and stops on C3.
            while ((*p & 0xC0) == 0x80)
                p--;
        }
    }
    if (byteoffset)
        *byteoffset = (t_ptr_size)((char *)p - text);
    return (char *)p;
}

} // extern "C"

bool charset_utf8_decode(const unsigned char *p, size_t left, uint32_t *cp, size_t *len)
{
    if (!p || left == 0)
        return false;
    unsigned char c = p[0];
    if (c < 0x80) {
        *cp = c;
        *len = 1;
        return true;
    }
    size_t need;
    uint32_t v, min;
    // C0 and C1 are left out because they could only begin overlong forms, and bytes above F4
    // because they would pass U+10FFFF. need counts the continuation bytes, and min is the
    // smallest value that deserves this length.
    if (c >= 0xC2 && c <= 0xDF) {
        need = 1;
        v = c & 0x1F;
        min = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
        need = 2;
        v = c & 0x0F;
        min = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
        need = 3;
        v = c & 0x07;
        min = 0x10000;
    } else {
        return false;
    }
    // Must precede the loop, which reads need bytes beyond the first.
    if (left < need + 1)
        return false;
    for (size_t i = 1; i <= need; i++) {
        if ((p[i] & 0xC0) != 0x80)
            return false;
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        v = (v << 6) | (p[i] & 0x3F);
    }
    // Refuses what the byte pattern alone lets through: E0 80 AF decodes to 0x2F, below its
    // minimum of 0x800; ED A0 80 is the surrogate D800; F4 90 80 80 is 0x110000.
    if (v < min || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF))
        return false;
    *cp = v;
    *len = need + 1;
    return true;
}

void charset_putback()
{
    // The converters are freed while s_charsets still holds their pointers and their class; after
    // the reset nothing would refer to them.
    for (shared *sh : {&s_charsets.fromroman, &s_charsets.toroman})
        if (sh->cv)
            object_free(sh->cv);
    std::lock_guard<std::mutex> lock(g_initmutex);
    tyx::putback(s_charsets);
}
