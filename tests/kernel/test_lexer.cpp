// The text lexer: a table of tokens under the current and the old rules,
// positions, separators, long tokens and the number conversions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kernel/atoms/atoms_internal.h"
#include "kernel/atoms/lexer_internal.h"
#include "support/start.h"
#include "tyx/atoms.h"
#include "tyx/lexer.h"
#include "tyx/symbols.h"

namespace {

// An atom as a "type:value" string.
std::string describe(const atom &a)
{
    switch (a.a_type) {
    case A_LONG:
        return "L" + std::to_string(a.a_w.w_long);
    case A_FLOAT:
        return "F" + std::to_string(a.a_w.w_float);
    case A_SYM:
        return "S" + std::string(a.a_w.w_sym->s_name);
    case A_SEMI:
        return ";";
    case A_COMMA:
        return ",";
    case A_DOLLAR:
        return "$" + std::to_string(a.a_w.w_long);
    case A_DOLLSYM:
        return "D" + std::string(a.a_w.w_sym->s_name);
    default:
        return "?";
    }
}

using V = std::vector<std::string>;

// The atoms of a text read one by one with a token buffer of bufsize bytes.
V lex_bounded(const std::string &text, size_t bufsize)
{
    static char buf[TYX_LEXER_BUFSIZE];
    V out;
    const char *p = text.data();
    t_atom_long pos = 0;
    atom a;
    const auto len = static_cast<t_atom_long>(text.size());
    while (bufsize == TYX_LEXER_BUFSIZE ? readatom(buf, &p, &pos, len, &a)
                                        : readatom_bounded(buf, bufsize, &p, &pos, len, &a))
        out.push_back(describe(a));
    EXPECT_EQ(pos, len) << text;
    return out;
}

V lex(const std::string &text) { return lex_bounded(text, TYX_LEXER_BUFSIZE); }

// Atoms for a failure message, long texts cut to their ends and length.
std::string shorten(const V &v)
{
    std::string out;
    for (const std::string &x : v) {
        out += out.empty() ? "" : " | ";
        out += x.size() <= 24 ? x
                              : x.substr(0, 8) + "...(" + std::to_string(x.size()) + ")..." +
                                    x.substr(x.size() - 8);
    }
    return out;
}

struct Case {
    const char *text;
    V want;
};

class Lexer : public ::testing::Test {
protected:
    void SetUp() override { tyx_test_start(); }
    void TearDown() override { cmdlex_setoldreadatom(0); }
};

} // namespace

TEST_F(Lexer, CurrentRules)
{
    const Case cases[] = {
        // numbers
        {"5 -5 007", {"L5", "L-5", "L7"}},
        {"0x1F 0x1f 0x10", {"L31", "L31", "L16"}},
        {"5. .5 -.5 1.25", {"F5.000000", "F0.500000", "F-0.500000", "F1.250000"}},
        {"-0x1F 0x +5 1e5 5f 1.2.3 - . 00x1 0x1g",
         {"S-0x1F", "S0x", "S+5", "S1e5", "S5f", "S1.2.3", "S-", "S.", "S00x1", "S0x1g"}},
        {"-.", {"F0.000000"}},
        // out-of-range integers saturate; hexadecimal keeps its 32-bit pattern
        {"2147483647 2147483648 -2147483648 -99999999999",
         {"L2147483647", "L2147483647", "L-2147483648", "L-2147483648"}},
        {"0xFFFFFFFF 0x7FFFFFFF 0x123456789", {"L-1", "L2147483647", "L-1"}},
        // separators
        {"foo;bar", {"Sfoo", ";", "Sbar"}},
        {"a ,b", {"Sa", ",", "Sb"}},
        {" \t\r\n ;;, ", {";", ";", ","}},
        // quotes
        {"\"a b\"", {"Sa b"}},
        {"\"12\"", {"S12"}},
        {"\"\"", {"S"}},
        {"x\"a;b\"y", {"Sxa;by"}},
        {"\"$1\"", {"S$1"}},
        {"\"open to the end", {"Sopen to the end"}},
        // escapes
        {"\\;", {"S;"}},
        {"\\$1", {"S$1"}},
        {"a\\ b", {"Sa b"}},
        {"\\\"q\\\"", {"S\"q\""}},
        {"12\\3", {"L123"}},
        {"abc\\", {"Sabc"}},
        // dollar arguments
        {"$0 $1 $9", {"$0", "$1", "$9"}},
        {"$1-gain $10 $1-x", {"D1-gain", "D10", "D1-x"}},
        {"$12 $a $", {"S$12", "S$a", "S$"}},
        // bytes above 0x7F are never white space
        {"caf\xC3\xA9\xA0x", {"Scaf\xC3\xA9\xA0x"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(lex(c.text), c.want) << c.text;
}

TEST_F(Lexer, OldRules)
{
    EXPECT_EQ(cmdlex_setoldreadatom(1), 0);
    const Case cases[] = {
        {"\"ab\"", {"S\"ab\""}},
        {"\"a b\"", {"Sa b"}},
        {"\"a;b\"", {"Sa", ";", "Sb"}}, // cut at ";", which abandons the quotation
        {"\xD4"
         "ab\xD5",
         {"S\xD4"
          "ab\xD5"}},
        {"\xD4"
         "a b\"",
         {"Sa b"}},
        {"x\xD5y", {"Sxy"}},     // a closing mark with nothing open
        {"\xD5 x \xD5", {"Sx"}}, // a lone closing mark is no token, and no end
        {"\xD4;x", {";", "Sx"}}, // an opening mark cut at once by ";"
        {"\"a \xD4 b\"", {"Sa \xD4 b"}},
        {"\"12\"", {"S\"12\""}},
        {"\"\"", {"S\"\""}},
        {"\"5\" 5", {"S\"5\"", "L5"}},
        {"ab\";", {"Sab ", ";"}}, // open quotation right before ";"
        {"$1 $1-x", {"$1", "D1-x"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(lex(c.text), c.want) << c.text;
    EXPECT_EQ(cmdlex_setoldreadatom(0), 1);
    EXPECT_EQ(lex("\"ab\""), V{"Sab"});
}

TEST_F(Lexer, WhiteSpaceOnlyGivesNothingAndMovesToTheEnd)
{
    char buf[TYX_LEXER_BUFSIZE];
    const char *text = "  \t\n ";
    t_atom_long pos = 0;
    atom a = {};
    a.a_type = 77;
    EXPECT_EQ(readatom(buf, &text, &pos, 5, &a), 0);
    EXPECT_EQ(pos, 5);
    EXPECT_EQ(a.a_type, 77); // nothing stored
}

TEST_F(Lexer, LengthBoundsTheTextWithoutATerminator)
{
    char buf[TYX_LEXER_BUFSIZE];
    const char text[] = {'1', '2', ' ', '3', '4'}; // no NUL
    const char *p = text;
    t_atom_long pos = 0;
    atom a;
    ASSERT_EQ(readatom(buf, &p, &pos, 4, &a), 1);
    EXPECT_EQ(a.a_w.w_long, 12);
    ASSERT_EQ(readatom(buf, &p, &pos, 4, &a), 1);
    EXPECT_EQ(a.a_w.w_long, 3);
    EXPECT_EQ(readatom(buf, &p, &pos, 4, &a), 0);
}

TEST_F(Lexer, LongTokensAreCutAtTheBufferAndContinue)
{
    std::string plain(40000, 'a');
    V got = lex(plain);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].size(), 1u + 32767);
    EXPECT_EQ(got[1].size(), 1u + 7233);

    // Quoted and escaped runs stop at the buffer too, in both rule sets.
    std::string quoted = "\"" + std::string(40000, 'q') + "\"";
    std::string escaped;
    for (int i = 0; i < 40000; ++i)
        escaped += "\\e";
    for (int old = 0; old < 2; ++old) {
        cmdlex_setoldreadatom(old);
        for (const std::string &t : {quoted, escaped}) {
            V r = lex(t);
            ASSERT_GE(r.size(), 2u) << old;
            EXPECT_EQ(r[0].size(), 1u + 32767) << old;
        }
    }
    cmdlex_setoldreadatom(0);

    // A small buffer: the bounded form cuts there without writing past it.
    char small[8];
    std::memset(small, '#', sizeof small);
    const char *text = "abcdefghijkl";
    t_atom_long pos = 0;
    atom a;
    ASSERT_EQ(readatom_bounded(small, 5, &text, &pos, 12, &a), 1);
    EXPECT_EQ(std::string(a.a_w.w_sym->s_name), "abcd");
    EXPECT_EQ(small[5], '#');
    EXPECT_EQ(pos, 4);
}

TEST_F(Lexer, StrtoatomsCountsAndBounds)
{
    atom av[8];
    int16_t n = -1;
    strtoatoms("1 two 3.5 ; $2", &n, av);
    EXPECT_EQ(n, 5);
    EXPECT_EQ(av[4].a_type, A_DOLLAR);
    atom three[4];
    three[3].a_type = 99;
    t_atom_long m = 0;
    strtoatoms_bounded("a b c d e f", 3, &m, three);
    EXPECT_EQ(m, 3);
    EXPECT_EQ(three[3].a_type, 99);
}

// Reaching the length limit ends a token: what follows starts the next token,
// a double quote included, so the quotation it opens is the next token's and
// the cut token is not quoted. A quote that closes a quotation which reached
// the limit still closes it. The same through every entry, at the limit and
// one character either side.
TEST_F(Lexer, LimitEndsTheTokenAndTheRestStartsTheNext)
{
    struct Entry {
        const char *name;
        size_t limit;
        V (*lex)(const std::string &);
    } entries[] = {
        {"readatom", TYX_LEXER_BUFSIZE - 1, [](const std::string &t) { return lex(t); }},
        {"readatom_bounded", 7, [](const std::string &t) { return lex_bounded(t, 8); }},
        {"strtoatoms", TYX_LEXER_BUFSIZE - 1,
         [](const std::string &t) {
             atom av[8];
             int16_t n = 0;
             strtoatoms(t.c_str(), &n, av);
             V out;
             for (int16_t i = 0; i < n; ++i)
                 out.push_back(describe(av[i]));
             return out;
         }},
        {"text_toatoms", TYX_LEXER_BUFSIZE - 1,
         [](const std::string &t) {
             atom av[8];
             t_atom_long n = 0;
             EXPECT_EQ(text_toatoms(t.c_str(), &n, av), 0);
             V out;
             for (t_atom_long i = 0; i < n; ++i)
                 out.push_back(describe(av[i]));
             return out;
         }},
    };
    // The text is `open`, then `fill` repeated limit + `extra` times, then
    // `tail`; in `want`, % stands for `fill` repeated limit - 1 times.
    struct Case {
        const char *open;
        char fill;
        int extra;
        const char *tail;
        V want;
    } cases[] = {
        {"", 'A', -1, "\"b c\"", {"S%b", "Sc"}},   {"", 'A', 0, "\"b c\"", {"S%A", "Sb c"}},
        {"", 'A', 1, "\"b c\"", {"S%A", "SAb c"}}, {"", '0', -1, "\"12\"", {"S%1", "L2"}},
        {"", '0', 0, "\"12\"", {"L0", "S12"}},     {"", '0', 1, "\"12\"", {"L0", "S012"}},
        {"", 'A', 0, "\"\"", {"S%A", "S"}},        {"", 'A', 0, " \"b\"", {"S%A", "Sb"}},
        {"\"", 'A', -1, "\" x", {"S%", "Sx"}},     {"\"", 'A', 0, "\" x", {"S%A", "Sx"}},
        {"\"", 'A', 1, "\" x", {"S%A", "SA x"}},   {"\"", 'A', 0, "\"\"b c\"", {"S%A", "Sb c"}},
    };
    for (const Entry &e : entries) {
        for (const Case &c : cases) {
            std::string text = c.open + std::string(e.limit + c.extra, c.fill) + c.tail;
            V want;
            for (const std::string &w : c.want) {
                std::string x = w;
                if (size_t at = x.find('%'); at != std::string::npos)
                    x.replace(at, 1, std::string(e.limit - 1, c.fill));
                want.push_back(x);
            }
            V got = e.lex(text);
            EXPECT_TRUE(got == want) << e.name << ": " << c.open << c.fill << " x limit"
                                     << (c.extra < 0 ? "-1"
                                         : c.extra   ? "+1"
                                                     : "")
                                     << ", then " << c.tail << "\n  got:  " << shorten(got)
                                     << "\n  want: " << shorten(want);
        }
    }
}

TEST_F(Lexer, NulByteEndsTheTokenText)
{
    // A token's text ends at a NUL byte for the dollar and number tests too,
    // as it does for the symbol made of it.
    const char text[] = {'$', '1', '\0', 'x', ' ', '1', '2', '\0', 'y', ' ', 'a', '\0', 'b'};
    EXPECT_EQ(lex(std::string(text, sizeof text)), (V{"$1", "L12", "Sa"}));
}
