// Bounded text routines: terminated results that never pass their limits,
// C-locale number texts, case comparison, quoting and the small helpers.
#include <gtest/gtest.h>
#include <locale.h>

#include <cstring>
#include <string>

#include "kernel/atoms/strutil_internal.h"
#include "support/start.h"
#include "tyx/memory.h"
#include "tyx/strutil.h"

namespace {

// A buffer with guard bytes on both sides that must stay untouched.
struct Guarded {
    char bytes[64];
    // The text area starts 16 bytes in, which leaves 48 bytes for the text and the rear guard
    // together.
    char *buf() { return bytes + 16; }
    Guarded() { std::memset(bytes, '#', sizeof bytes); }
    // The argument counts the bytes from buf() on that a call may have changed. With 0 the whole
    // array must still hold '#'. It has to stay below 48, or the second loop has nothing left to
    // check.
    bool guards_intact(size_t used) const
    {
        for (size_t i = 0; i < 16; ++i)
            if (bytes[i] != '#')
                return false;
        for (size_t i = 16 + used; i < sizeof bytes; ++i)
            if (bytes[i] != '#')
                return false;
        return true;
    }
};

} // namespace

TEST(StrUtil, StrncpyZeroLimits)
{
    struct Case {
        const char *src;
        t_atom_long size;
        const char *want; // null: returns null and leaves the buffer alone
    } cases[] = {
        {"abcdef", 4, "abc"}, {"abcdef", 7, "abcdef"}, {"abcdef", 100, "abcdef"},
        {"abcdef", 1, ""},    {"abcdef", 0, nullptr},  {"abcdef", -3, nullptr},
        {"", 5, ""},
    };
    for (const Case &c : cases) {
        Guarded g;
        char *r = strncpy_zero(g.buf(), c.src, c.size);
        size_t limit = c.size > 0 ? static_cast<size_t>(c.size) : 0;
        if (!c.want) {
            EXPECT_EQ(r, nullptr) << c.size;
            EXPECT_TRUE(g.guards_intact(0)) << c.size;
        } else {
            EXPECT_EQ(r, g.buf());
            EXPECT_STREQ(g.buf(), c.want) << c.size;
            // The allowed span is the shorter of the limit and the text with its terminator.
            // "abcdef" with size 100 may touch 7 bytes, so padding the rest of the limit with
            // zeros would fail here.
            EXPECT_TRUE(g.guards_intact(std::min<size_t>(limit, std::strlen(c.src) + 1))) << c.size;
        }
    }
}

TEST(StrUtil, StrncatZeroLimits)
{
    struct Case {
        const char *start;
        const char *add;
        t_atom_long size;
        const char *want;
        // A cut append still gives a non-null result: "ab" + "cdef" in 5 bytes makes "abcd". Null
        // is expected when not one character could be added.
        bool null;
    } cases[] = {
        {"ab", "cdef", 5, "abcd", false},  {"ab", "cd", 10, "abcd", false},
        {"abcd", "x", 5, "abcd", true}, // already holds size - 1
        {"abcdef", "x", 5, nullptr, true}, {"ab", "x", 0, "ab", true},
    };
    for (const Case &c : cases) {
        Guarded g;
        std::strcpy(g.buf(), c.start);
        // The strcpy above has already overwritten guard bytes, so the start text counts as used
        // too: "abcdef" with size 5 allows 7 bytes, not 5.
        size_t used =
            std::max(std::strlen(c.start) + 1, static_cast<size_t>(c.size > 0 ? c.size : 0));
        char *r = strncat_zero(g.buf(), c.add, c.size);
        EXPECT_EQ(r == nullptr, c.null) << c.start << "+" << c.add;
        if (c.want)
            EXPECT_STREQ(g.buf(), c.want);
        else
            EXPECT_STREQ(g.buf(), c.start); // unchanged
        EXPECT_TRUE(g.guards_intact(used));
    }
}

TEST(StrUtil, SnprintfZeroTerminatesAndReportsTheFullLength)
{
    Guarded g;
    // The result is the length of the uncut "abcdef-42", 9, although 6 bytes hold only five
    // characters and the terminator.
    EXPECT_EQ(snprintf_zero(g.buf(), 6, "%s-%d", "abcdef", 42), 9);
    EXPECT_STREQ(g.buf(), "abcde");
    EXPECT_TRUE(g.guards_intact(6));
    Guarded z;
    // A size of 0 gives 0, where the standard snprintf would report 3.
    EXPECT_EQ(snprintf_zero(z.buf(), 0, "%s", "abc"), 0);
    EXPECT_TRUE(z.guards_intact(0));
}

TEST(StrUtil, NumberTextsIgnoreTheProcessLocale)
{
    // A locale with a decimal comma, when the system has one.
    const char *names[] = {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE", "C.UTF-8"};
    locale_t loc = nullptr;
    for (const char *n : names)
        if ((loc = newlocale(LC_ALL_MASK, n, static_cast<locale_t>(nullptr))))
            break;
    // uselocale changes the locale of this thread only and returns the one before. With none of
    // the names installed, the texts are checked under the locale already in force.
    locale_t old = loc ? uselocale(loc) : nullptr;
    char buf[32];
    snprintf_zero(buf, sizeof buf, "%f %.2f", 0.5, 1.25);
    // The old locale goes back before the new one is freed, because a locale must not be freed
    // while it is in use.
    if (old)
        uselocale(old);
    if (loc)
        freelocale(loc);
    EXPECT_STREQ(buf, "0.500000 1.25");
}

TEST(StrUtil, CaseFoldingAndComparison)
{
    struct Case {
        const char *a, *b;
        // Compared exactly, so the result has to be -1, 0 or 1 and not a byte difference.
        int want;
    } cases[] = {
        {"Abc", "aBC", 0}, {"ab", "abc", -1}, {"abc", "ab", 1},  {"", "", 0},
        {"a", "b", -1},    {"B", "a", 1},     {"\xE9", "a", -1}, // 0xE9 - 0x61 has its sign bit set
    };
    for (const Case &c : cases)
        EXPECT_EQ(stringcasecmp(c.a, c.b), c.want) << c.a << " vs " << c.b;

    char s[] = "MiXed \xC9t\xE9 1";
    lower_string(s);
    EXPECT_STREQ(s, "mixed \xC9t\xE9 1"); // bytes above 0x7F are not letters
    upper_string(s);
    EXPECT_STREQ(s, "MIXED \xC9T\xE9 1");
    EXPECT_FALSE(tyx_isspace(0xA0));
    EXPECT_FALSE(tyx_isalpha(0xE9));
    EXPECT_TRUE(tyx_isspace('\v'));
}

TEST(StrUtil, Quoting)
{
    const char *plain = "ab";
    // Pointers are compared: text that needs no quotes comes back as the argument itself, not as a
    // copy.
    EXPECT_EQ(quotestring(plain), plain);
    EXPECT_STREQ(quotestring("a b"), "\"a b\"");
    EXPECT_STREQ(quotestring("a\tb"), "\"a\tb\"");

    // The space calls for quotes. 2045 characters and two quotes make 2047, or 2048 bytes with the
    // terminator; with one character more the argument comes back instead.
    std::string longest(2045, 'x');
    longest[10] = ' ';
    EXPECT_EQ(std::strlen(quotestring(longest.c_str())), 2047u);
    std::string too_long(2046, 'x');
    too_long[10] = ' ';
    EXPECT_EQ(quotestring(too_long.c_str()), too_long.c_str()); // left unquoted

    struct Case {
        const char *src;
        // Nonzero puts quotes even around text without a space, and the quotes that a space calls
        // for are then kept inside, each behind a backslash.
        int escape;
        const char *want;
    } cases[] = {
        {"ab", 0, "ab"},
        {"a b", 0, "\"a b\""},
        {"ab", 1, "\"ab\""},
        {"a b", 1, "\"\\\"a b\\\"\""},
    };
    for (const Case &c : cases) {
        char buf[32];
        quotestring_copy(c.src, buf, c.escape);
        EXPECT_STREQ(buf, c.want) << c.src << " " << c.escape;
    }
    // Six bytes keep the first five characters of the escaped text (quote, backslash, quote, a,
    // space) and the terminator, so the closing quotes are lost.
    char small[6];
    quotestring_copy_bounded("a b c d", small, sizeof small, 1);
    EXPECT_STREQ(small, "\"\\\"a ");
}

TEST(StrUtil, SmallHelpers)
{
    struct Case {
        // Zeros go from the end whether or not there is a decimal point, so "10" becomes "1", but
        // the first character stays: "000" becomes "0".
        const char *in, *want;
    } zeros[] = {{"1.500", "1.5"}, {"2.000", "2."}, {"0", "0"},
                 {"000", "0"},     {"10", "1"},     {"", ""}};
    for (const Case &c : zeros) {
        char buf[16];
        std::strcpy(buf, c.in);
        truncate_zeros(buf);
        EXPECT_STREQ(buf, c.want) << c.in;
    }
    Case brackets[] = {{"[[abc]]", "abc"}, {"[a]b", "a]"}, {"abc", "abc"}, {"[", ""}, {"[]", ""}};
    for (const Case &c : brackets) {
        char buf[16];
        std::strcpy(buf, c.in);
        debracket(buf);
        EXPECT_STREQ(buf, c.want) << c.in;
    }
    EXPECT_STREQ(OSTypeString(0x54455854u), "TEXT");

    // The first byte holds the length, so 255 characters are the most that fit and the 300 are
    // cut.
    unsigned char p[256];
    std::string longname(300, 'n');
    ctopcpy(p, longname.c_str());
    EXPECT_EQ(p[0], 255);
    char c[300];
    ptoccpy(c, p);
    EXPECT_EQ(std::strlen(c), 255u);
    unsigned char q[256];
    pstrcpy(p, q);
    EXPECT_EQ(std::memcmp(p, q, 256), 0);

    char m[4] = {1, 2, 3, 4};
    setmem(m, 3, 9);
    EXPECT_EQ(m[2], 9);
    EXPECT_EQ(m[3], 4);
}

TEST(StrUtil, NewstrCopiesIntoAGuardedBlock)
{
    tyx_test_start();
    char *s = newstr("hello");
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s, "hello");
    // Five characters and the terminator.
    EXPECT_EQ(sysmem_ptrsize(s), 6);
    freestring(s);
}
