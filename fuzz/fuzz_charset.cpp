// Text of an unknown character set, as files bring it: the first byte picks
// one of the encodings the system names, the rest is the text. Its encoding
// is guessed and the text converted from it and from the one picked to
// UTF-8; whatever converts is valid UTF-8, counts as many characters as its
// offsets step through, goes to UTF-16 and back unchanged and, when Mac Roman
// holds it, to Mac Roman and back unchanged.
// coverage: src/files/text/charset.cpp
#include <cstdint>
#include <cstring>
#include <string>

#include "files/text/charset_internal.h"
#include "fuzz_support.h"
#include "tyx/charset.h"

namespace {

void check_utf8(const std::string &text)
{
    if (!charset_isvalidutf8(text.c_str(), 0, nullptr))
        __builtin_trap();
    t_ptr_size bytes = 0;
    t_ptr_size n = charset_utf8_count(text.c_str(), &bytes);
    if (bytes != t_ptr_size(std::strlen(text.c_str())))
        __builtin_trap();
    t_ptr_size offset = 0;
    char *end = charset_utf8_offset(const_cast<char *>(text.c_str()), n, &offset);
    if (offset != bytes || end != text.c_str() + bytes)
        __builtin_trap(); // n characters step to the end
    t_ptr_size wide = 0;
    if (uint16_t *u = charset_utf8tounicode(text.c_str(), &wide)) {
        t_ptr_size back = 0;
        char *again = charset_unicodetoutf8(u, wide, &back);
        if (!again || std::string(again, back) != text.c_str())
            __builtin_trap();
        sysmem_freeptr(again);
        sysmem_freeptr(u);
    }
    t_ptr_size roman = 0;
    if (char *r =
            charset_utf8tomacroman(text.c_str(), t_ptr_size(std::strlen(text.c_str())), &roman)) {
        t_ptr_size back = 0;
        char *again = charset_macromantoutf8(r, roman, &back);
        // Characters Mac Roman lacks do not come back; the rest do.
        if (again && !std::memchr(r, '?', roman) && std::string(again, back) != text.c_str())
            __builtin_trap();
        if (again)
            sysmem_freeptr(again);
        sysmem_freeptr(r);
    }
}

void convert(symbol *from, const char *text, size_t size)
{
    char *out = nullptr;
    t_ptr_size n = 0;
    if (charset_convert(from, text, t_ptr_size(size), gensym("utf-8"), &out, &n) == 0 && out) {
        std::string converted(out, n);
        if (converted.find('\0') == std::string::npos)
            check_utf8(converted);
    }
    if (out)
        sysmem_freeptr(out);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_start();
    if (size < 1 || size > 1 << 16)
        return 0;
    static const char *const kEncodings[] = {"utf-8",      "utf-16",    "utf-16be", "utf-16le",
                                             "iso-8859-1", "us-ascii",  "macroman", "ms-ansi",
                                             "shift_jis",  "nosuchcode"};
    symbol *picked = gensym(kEncodings[data[0] % 10]);
    // With a count of 0 a text ends at its zero byte: the copy has one.
    std::string body(reinterpret_cast<const char *>(data + 1), size - 1);
    t_atom_long ascii = 0;
    symbol *guessed = charset_whichencoding(body.c_str(), t_ptr_size(body.size()), &ascii);
    convert(guessed, body.c_str(), body.size());
    convert(picked, body.c_str(), body.size());
    charset_encoding_checkvalid(picked);
    console_takerows();
    return 0;
}
