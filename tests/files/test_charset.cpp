// Character sets: conversion, encoding guesses, UTF-8 validity and stepping,
// and bad input that must be refused without harm.
#include <gtest/gtest.h>

#include <string>

#include "files/text/charset_internal.h"
#include "files_fixture.h"
#include "support/fixture.h"
#include "tyx/charset.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

using tyxtest::ERROR;
using tyxtest::row_texts;

namespace {

// Folds the result code and the converted bytes into one string, so that a single comparison
// checks both. The class adds no state of its own.
class Charset : public tyxtest::KernelTest {
protected:
    // The converted bytes, or "<error N>".
    static std::string convert(const char *from, const std::string &in, const char *to)
    {
        char *out = nullptr;
        t_ptr_size n = 0;
        t_max_err r =
            charset_convert(gensym(from), in.data(), (t_ptr_size)in.size(), gensym(to), &out, &n);
        // On failure the output is neither read nor freed; the code itself becomes the answer, so
        // -1 gives "<error -1>".
        if (r)
            return "<error " + std::to_string(r) + ">";
        // Built from the returned length, not as a C string: UTF-16 output holds NULs inside, and
        // the closing NUL that the call adds has to show up in the comparison.
        std::string s(out, (size_t)n);
        // The caller owns the converted buffer, so it is released once its bytes are copied.
        sysmem_freeptr(out);
        return s;
    }
};

TEST_F(Charset, Conversions)
{
    using S = std::string;
    // Texts with NULs inside carry an explicit length, because a string made from the bare literal
    // would end at the first one. In the first row Mac Roman 8E is U+00E9, which is C3 A9 in
    // UTF-8, and the NUL already in the input becomes the third byte. Plain "utf-16" comes out
    // big-endian without a byte order mark: "A" is 00 41, and one NUL byte follows.
    struct {
        const char *from;
        S in;
        const char *to;
        S out; // with the NUL that charset_convert adds when missing
    } cases[] = {
        {"macroman", S("\x8E\0", 2), "utf-8", S("\xC3\xA9\0", 3)},
        {"macroman", "caf\x8E", "utf-8", S("caf\xC3\xA9\0", 6)},
        {"utf-8", "\xC3\xA9", "macroman", S("\x8E\0", 2)},
        {"utf-8", "A\xC3\xA9", "utf-16le", S("A\0\xE9\0", 4)}, // ends in a zero byte already
        {"utf-8", "A", "utf-16", S("\0A\0", 3)},
        {"utf-16be", S("\0A\0B", 4), "utf-8", S("AB\0", 3)},
        {"iso-8859-1", "\xE9", "utf-8", S("\xC3\xA9\0", 3)},
        {"shift_jis", "\x82\xA0", "utf-8", S("\xE3\x81\x82\0", 4)},
        {"ms-ansi", "\x80", "utf-8", S("\xE2\x82\xAC\0", 4)},
        {"us-ascii", "abc", "utf-8", S("abc\0", 4)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(convert(c.from, c.in, c.to), c.out) << c.from << " -> " << c.to;
    EXPECT_TRUE(row_texts(ERROR).empty());
}

TEST_F(Charset, RefusedConversions)
{
    // An unknown set name fails before any text is converted, which is why its message differs
    // from the one for bad bytes below.
    EXPECT_EQ(convert("klingon", "abc", "utf-8"), "<error -1>");
    EXPECT_EQ(row_texts(ERROR),
              std::vector<std::string>{
                  "charset: could not create new converter (bad or no character set supplied)"});
    // bytes that are not UTF-8, and a character Mac Roman lacks
    EXPECT_EQ(convert("utf-8", "\xFF\xFE", "macroman"), "<error -1>");
    // E2 82 is the start of a three-byte sequence whose last byte is absent.
    EXPECT_EQ(convert("utf-8", "\xE2\x82", "utf-16le"), "<error -1>") << "cut sequence";
    // This one is well-formed UTF-8 for U+4E00; it fails because the target set has no such
    // character.
    EXPECT_EQ(convert("utf-8", "\xE4\xB8\x80", "macroman"), "<error -1>");
    std::vector<std::string> e = row_texts(ERROR);
    // Reading the rows also takes them, so the message checked earlier is gone and just the three
    // later failures count here.
    ASSERT_EQ(e.size(), 3u);
    for (const auto &t : e)
        EXPECT_EQ(t, "charset: error -1 converting character encodings");
    // a failed conversion leaves the shared converter usable
    EXPECT_EQ(convert("utf-8", "ok", "macroman"), std::string("ok\0", 3));

    // Both outputs start with junk values, so the checks below prove that a refused call resets
    // them to null and 0.
    char *out = (char *)1;
    t_ptr_size n = 5;
    EXPECT_EQ(charset_convert(gensym("utf-8"), "x", 0, gensym("macroman"), &out, &n), -1);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(charset_convert(nullptr, "x", 1, gensym("macroman"), &out, &n), -1);
    EXPECT_STREQ(charset_encoding_sym2enc(gensym("macroman")), "MACINTOSH");
    EXPECT_EQ(charset_encoding_checkvalid(gensym("utf-16le")), gensym("utf-16le"));
    // Set names are matched with their case: the upper-case spelling is not known here, though
    // "utf-8" is accepted elsewhere.
    EXPECT_EQ(charset_encoding_checkvalid(gensym("UTF-8")), nullptr);
}

TEST_F(Charset, MacRomanTextsAndSymbols)
{
    t_ptr_size n = 0;
    // A length of 0 means that the text runs to its NUL. The returned count includes the closing
    // NUL, hence 3 for the two bytes C3 A9.
    char *u = charset_macromantoutf8("\x8E", 0, &n); // length plus its NUL
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(std::string(u, (size_t)n), std::string("\xC3\xA9\0", 3));
    char *r = charset_utf8tomacroman(u, 0, &n);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(std::string(r, (size_t)n), std::string("\x8E\0", 2));
    sysmem_freeptr(u);
    sysmem_freeptr(r);

    // Symbols are unique per name, so comparing pointers compares names. Pure ASCII is the same in
    // both sets and gives back the same symbol.
    EXPECT_EQ(charset_macromantoutf8_sym(gensym("plain")), gensym("plain"));
    EXPECT_EQ(charset_macromantoutf8_sym(gensym("caf\x8E")), gensym("caf\xC3\xA9"));
    EXPECT_EQ(charset_utf8tomacroman_sym(gensym("caf\xC3\xA9")), gensym("caf\x8E"));
    EXPECT_EQ(charset_utf8tomacroman_sym(gensym("bad\xFF")), gensym("bad\xFF")) << "not UTF-8";
    EXPECT_EQ(charset_utf8tomacroman_sym(gensym("\xE4\xB8\x80")), gensym("\xE4\xB8\x80"))
        << "unconvertible: unchanged";
    // Takes whatever the unconvertible names posted, so that no rows are left over from this test.
    row_texts(ERROR);
}

TEST_F(Charset, Utf8Validity)
{
    using S = std::string;
    struct {
        S bytes;
        t_ptr_size count; // 0: up to the NUL
        // The two answers are independent: "ab", NUL, "c" is all ASCII and yet not valid, because
        // the NUL comes before the last counted byte.
        int valid, ascii;
    } cases[] = {
        {"\xC3\x28", 2, 0, 0},
        {"\xE0\xA0\x80", 3, 1, 0},
        {"plain", 0, 1, 1},
        {"plain", 5, 1, 1},
        {S("ab\0c", 4), 4, 0, 1}, // a NUL before the last byte
        {S("abc\0", 4), 4, 1, 1}, // the NUL at the end is allowed
        {"\xC3", 1, 0, 0},        // cut by the count
        {"\xC3\xA9", 1, 0, 0},
        {"\xC3", 0, 0, 0},     // cut by the NUL
        {"\xC0\x80", 2, 0, 0}, // no lead byte
        {"\xF5\x80\x80\x80", 4, 0, 0},
        {"\xF0\x9F\x98\x80", 4, 1, 0},
        {"\xED\xA0\x80", 3, 1, 0}, // a surrogate form is accepted
        {"a\x80", 2, 0, 0},
    };
    for (const auto &c : cases) {
        // Starts at a value that is neither answer, so a call that leaves it unset fails the
        // check.
        t_atom_long ascii = -1;
        // The rows with count 0 rely on the NUL that c_str() puts after the bytes.
        EXPECT_EQ(charset_isvalidutf8(c.bytes.c_str(), c.count, &ascii), c.valid) << c.bytes;
        EXPECT_EQ(ascii, c.ascii) << c.bytes;
    }
    // A null text is simply not valid, and the ASCII answer may be left out.
    EXPECT_EQ(charset_isvalidutf8(nullptr, 0, nullptr), 0);
}

TEST_F(Charset, GuessingEncodings)
{
    using S = std::string;
    // Sixty bytes without a byte order mark: the zero is the second byte of each pair here and the
    // first in the next text, which is what tells the two byte orders apart.
    S alternating;
    for (int i = 0; i < 30; i++)
        alternating += S("A\0", 2);
    S be;
    for (int i = 0; i < 30; i++)
        be += S("\0A", 2);
    // In the last two rows the order of the pairs decides: 8E 00 stands before the double zero and
    // counts as UTF-16, while 41 00 after it is not reached.
    struct {
        S bytes;
        const char *enc;
    } cases[] = {
        {"plain text", "utf-8"},
        {"caf\xC3\xA9", "utf-8"},
        {S("\xFF\xFE\x41\x00", 4), "utf-16le"},
        {S("\xFE\xFF\x00\x41", 4), "utf-16be"},
        {alternating, "utf-16le"},
        {be, "utf-16be"},
        {"caf\x8E and more", "macroman"},
        {"\x8E", "macroman"},
        {S("\x8E\x8E\x8E", 3),
         "macroman"}, // an odd count: the last pair is never read past the end
        {S("\x8E\0\0\0A\0", 6), "utf-16le"},
        {S("\x8E\x8E\0\0A\0", 6), "macroman"}, // two zeros stop the scan
    };
    for (const auto &c : cases)
        EXPECT_STREQ(
            charset_whichencoding(c.bytes.data(), (t_ptr_size)c.bytes.size(), nullptr)->s_name,
            c.enc)
            << c.bytes;
}

TEST_F(Charset, CountingAndStepping)
{
    // The literal is split because "B" is a hex digit and would otherwise be taken into the \x80
    // escape. The text is 1 + 3 + 1 = 5 bytes and 3 characters.
    char text[] = "A\xE0\xA0\x80"
                  "B";
    t_ptr_size bytes = 0;
    EXPECT_EQ(charset_utf8_count(text, &bytes), 3);
    EXPECT_EQ(bytes, 5);
    t_ptr_size off = 0;
    // Two characters forward are 1 + 3 = 4 bytes, which lands on the "B".
    EXPECT_EQ(charset_utf8_offset(text, 2, &off), text + 4);
    EXPECT_EQ(off, 4);
    EXPECT_EQ(charset_utf8_offset(text, 10, &off), text + 5) << "stops at the NUL";

    char four[] = "x\xF0\x9F\x98\x80";
    char *end = four + strlen(four);
    // Stepping back from the NUL skips the three continuation bytes to the lead byte F0 at index
    // 1, so the byte offset is negative.
    EXPECT_EQ(charset_utf8_offset(end, -1, &off), four + 1);
    EXPECT_EQ(off, -4);
    EXPECT_EQ(charset_utf8_offset(end, -2, &off), four);

    // a sequence cut by the NUL is never read past it
    char cut[] = "a\xF0\x9F";
    // The "a" counts one and the cut sequence F0 9F counts one as a whole, over 3 bytes.
    EXPECT_EQ(charset_utf8_count(cut, &bytes), 2);
    EXPECT_EQ(bytes, 3);
    EXPECT_EQ(charset_utf8_offset(cut, 5, &off), cut + 3);
    EXPECT_EQ(charset_utf8_count("\x80\xFF", &bytes), 2) << "stray bytes count one each";
}

TEST_F(Charset, Utf16)
{
    t_ptr_size n = 0;
    uint16_t *u = charset_utf8tounicode("A\xC3\xA9\xF0\x9F\x98\x80", &n);
    ASSERT_NE(u, nullptr);
    // U+1F600 lies above FFFF and takes two units: F600 remains after subtracting 10000, giving
    // D800 + 3D and DC00 + 200. The closing zero at u[4] is not counted.
    ASSERT_EQ(n, 4);
    EXPECT_EQ(u[0], 'A');
    EXPECT_EQ(u[1], 0xE9);
    EXPECT_EQ(u[2], 0xD83D);
    EXPECT_EQ(u[3], 0xDE00);
    EXPECT_EQ(u[4], 0);
    char *back = charset_unicodetoutf8(u, 0, &n);
    EXPECT_STREQ(back, "A\xC3\xA9\xF0\x9F\x98\x80");
    EXPECT_EQ(n, 4) << "the count of units converted";
    sysmem_freeptr(back);
    sysmem_freeptr(u);

    u = charset_utf8tounicode("bad\xFFx\xC3\xA9", &n);
    ASSERT_EQ(n, 7);
    // Once a text is found not to be UTF-8, it is taken byte by byte: 7 bytes give 7 units, and
    // even the well-formed C3 A9 at the end turns into two stars.
    EXPECT_EQ(u[3], '*');
    EXPECT_EQ(u[5], '*');
    EXPECT_EQ(u[6], '*');
    sysmem_freeptr(u);
    u = charset_utf8tounicode("again\xFF", &n);
    sysmem_freeptr(u);
    EXPECT_EQ(row_texts(ERROR),
              std::vector<std::string>{"Attempting to convert non UTF-8 characters"})
        << "reported once";

    // A null text still gives an allocated, empty result that has to be freed.
    u = charset_utf8tounicode(nullptr, &n);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(u[0], 0);
    sysmem_freeptr(u);

    const uint16_t lone[] = {'a', 0xD800, 'b', 0};
    // Length 0 reads up to the zero unit. The lone surrogate D800 has no partner and becomes
    // U+FFFD, which is EF BF BD.
    back = charset_unicodetoutf8(lone, 0, &n);
    EXPECT_STREQ(back, "a\xEF\xBF\xBD"
                       "b");
    sysmem_freeptr(back);
    back = charset_unicodetoutf8(lone, 1, &n);
    EXPECT_STREQ(back, "a");
    sysmem_freeptr(back);
}

TEST_F(Charset, ConverterObjects)
{
    t_charset_converter *cv = charset_converter_new(gensym("macroman"), gensym("utf-8"));
    ASSERT_NE(cv, nullptr);
    char *out = nullptr;
    t_ptr_size n = 0;
    ASSERT_EQ(charset_converter_convert(cv, "\x8E", 1, &out, &n), 0);
    // Unlike charset_convert, the converter object adds no closing NUL: the count is 2, not 3.
    EXPECT_EQ(std::string(out, (size_t)n), "\xC3\xA9");
    sysmem_freeptr(out);
    // Here a length of 0 is refused instead of meaning "up to the NUL".
    EXPECT_EQ(charset_converter_convert(cv, "\x8E", 0, &out, &n), -1);
    EXPECT_EQ(charset_converter_convert(cv, nullptr, 1, &out, &n), -1);
    object_free(cv);

    EXPECT_EQ(charset_converter_new(gensym("utf-8"), nullptr), nullptr);
    row_texts(ERROR);
    void *z = nullptr; // object_new reads 16 raw words
    // The two set names and fourteen null pointers make up the 16 words. They are passed as
    // pointers because a bare 0 would be an int.
    void *byname = object_new(gensym("nobox"), gensym("charset_converter"), gensym("utf-8"),
                              gensym("utf-16le"), z, z, z, z, z, z, z, z, z, z, z, z, z, z);
    ASSERT_NE(byname, nullptr);
    object_free(byname);
}

} // namespace
