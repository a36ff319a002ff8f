// The text lexer: a table of tokens under the current and the old rules,
// positions, separators, long tokens and the number conversions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/start.h"
#include "tyx/atoms.h"
#include "tyx/lexer.h"
#include "tyx/symbols.h"

namespace {

// The atoms of a text as "type:value" strings.
std::vector<std::string> lex(const std::string &text)
{
    static char buf[TYX_LEXER_BUFSIZE];
    std::vector<std::string> out;
    const char *p = text.data();
    t_atom_long pos = 0;
    atom a;
    while (readatom(buf, &p, &pos, static_cast<t_atom_long>(text.size()), &a)) {
        std::string v;
        switch (a.a_type) {
        case A_LONG: v = "L" + std::to_string(a.a_w.w_long); break;
        case A_FLOAT: v = "F" + std::to_string(a.a_w.w_float); break;
        case A_SYM: v = "S" + std::string(a.a_w.w_sym->s_name); break;
        case A_SEMI: v = ";"; break;
        case A_COMMA: v = ","; break;
        case A_DOLLAR: v = "$" + std::to_string(a.a_w.w_long); break;
        case A_DOLLSYM: v = "D" + std::string(a.a_w.w_sym->s_name); break;
        default: v = "?"; break;
        }
        out.push_back(v);
    }
    EXPECT_EQ(pos, static_cast<t_atom_long>(text.size())) << text;
    return out;
}

using V = std::vector<std::string>;

struct Case {
    const char *text;
    V want;
};

class Lexer : public ::testing::Test {
protected:
    void SetUp() override { tyx_test_start(); }
    void TearDown() override { cmdlex_setoldreadatom(0); }
};

}  // namespace

TEST_F(Lexer, CurrentRules)
{
    const Case cases[] = {
        // numbers
        {"5 -5 007", {"L5", "L-5", "L7"}},
        {"0x1F 0x1f 0x10", {"L31", "L31", "L16"}},
        {"5. .5 -.5 1.25", {"F5.000000", "F0.500000", "F-0.500000", "F1.250000"}},
        {"-0x1F 0x +5 1e5 5f 1.2.3 - . 00x1 0x1g", {"S-0x1F", "S0x", "S+5", "S1e5", "S5f", "S1.2.3", "S-", "S.", "S00x1", "S0x1g"}},
        {"-.", {"F0.000000"}},
        // out-of-range integers saturate; hexadecimal keeps its 32-bit pattern
        {"2147483647 2147483648 -2147483648 -99999999999", {"L2147483647", "L2147483647", "L-2147483648", "L-2147483648"}},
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
        {"\"a;b\"", {"Sa", ";", "Sb"}},  // cut at ";", which abandons the quotation
        {"\xD4" "ab\xD5", {"S\xD4" "ab\xD5"}},
        {"\xD4" "a b\"", {"Sa b"}},
        {"x\xD5y", {"Sxy"}},                   // a closing mark with nothing open
        {"\xD5 x \xD5", {"Sx"}},                // a lone closing mark is no token, and no end
        {"\xD4;x", {";", "Sx"}},                // an opening mark cut at once by ";"
        {"\"a \xD4 b\"", {"Sa \xD4 b"}},
        {"\"12\"", {"S\"12\""}},
        {"\"\"", {"S\"\""}},
        {"\"5\" 5", {"S\"5\"", "L5"}},
        {"ab\";", {"Sab ", ";"}},            // open quotation right before ";"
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
    EXPECT_EQ(a.a_type, 77);  // nothing stored
}

TEST_F(Lexer, LengthBoundsTheTextWithoutATerminator)
{
    char buf[TYX_LEXER_BUFSIZE];
    const char text[] = {'1', '2', ' ', '3', '4'};  // no NUL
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

TEST_F(Lexer, NulByteEndsTheTokenText)
{
    // A token's text ends at a NUL byte for the dollar and number tests too,
    // as it does for the symbol made of it.
    const char text[] = {'$', '1', '\0', 'x', ' ', '1', '2', '\0', 'y', ' ', 'a', '\0', 'b'};
    EXPECT_EQ(lex(std::string(text, sizeof text)), (V{"$1", "L12", "Sa"}));
}
