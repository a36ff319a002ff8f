// The common symbols table: version, fixed order, and the shared entries.
#include <gtest/gtest.h>

#include "kernel/symbols/commonsyms_internal.h"
#include "kernel/symbols/commonsyms_names.h"
#include "kernel/symbols/symbols_internal.h"
#include "support/start.h"
#include "tyx/commonsyms.h"
#include "tyx/symbols.h"

namespace {

// Compares the shared symbol table, read by 1-based position, with what gensym returns for the
// same names. Pointer equality is the point: a table entry and a looked-up name must be one
// object, not two symbols with equal text. The fixture starts the kernel first, because the test
// bodies read the table straight away.
class CommonSymbols : public ::testing::Test {
protected:
    void SetUp() override { tyx_test_start(); }
};

TEST_F(CommonSymbols, OneTableVersion500)
{
    common_symbols_table *t = common_symbols_gettable();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(common_symbols_gettable(), t);
    EXPECT_EQ(_common_symbols, t);
    EXPECT_EQ(t->version, 500);
}

TEST_F(CommonSymbols, EntriesByPosition)
{
    struct Case {
        int k;
        const char *name;
    };
    // The positions reach from the first entry to 1454, so a name inserted or dropped in between
    // shifts the later ones and fails here.
    const Case cases[] = {
        {1, "_preset"},   {2, "abbrev"},        {50, "applyif"}, {51, "args"}, {125, "<default>"},
        {161, ","},       {162, "-"},           {163, ";"},      {164, " "},   {270, "delete"},
        {571, "polygon"}, {812, "tyx"},         {921, ""},       {1045, "#N"}, {1452, "zorder"},
        {1453, "zzz"},    {1454, "Sans Serif"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TYX_COMMON_SYMBOL(c.k), gensym(c.name)) << c.k;
    EXPECT_EQ(TYX_COMMON_SYMBOL(921), ps_);
}

TEST_F(CommonSymbols, RepeatedNamesShareOneSymbol)
{
    const int pairs[][2] = {{269, 270}, {569, 781}, {644, 646}};
    for (const auto &p : pairs)
        EXPECT_EQ(TYX_COMMON_SYMBOL(p[0]), TYX_COMMON_SYMBOL(p[1])) << p[0];
    EXPECT_STREQ(TYX_COMMON_SYMBOL(569)->s_name, "lines");
    EXPECT_STREQ(TYX_COMMON_SYMBOL(646)->s_name, "insert");

    // Apart from those three, every name occurs once.
    for (int k = 1; k <= TYX_COMMON_SYMBOLS_COUNT; ++k) {
        symbol *s = TYX_COMMON_SYMBOL(k);
        // The name list counts from 0, so position 1 is held against element 0.
        ASSERT_EQ(s, gensym(kCommonSymbolNames[k - 1])) << k;
        int seen = 0;
        for (int j = 1; j <= TYX_COMMON_SYMBOLS_COUNT; ++j)
            seen += TYX_COMMON_SYMBOL(j) == s;
        // The inner loop also meets k itself, so a lone name is seen once and 269 or 270 twice.
        bool shared = k == 269 || k == 270 || k == 569 || k == 781 || k == 644 || k == 646;
        EXPECT_EQ(seen, shared ? 2 : 1) << k << " " << s->s_name;
    }
}

} // namespace
