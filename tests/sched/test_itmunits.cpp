// Time units: conversions at a tempo, bars.beats.units both ways, and the
// table of values read from atoms and written back as atoms.
#include <cmath>
#include <cstdio>
#include <string>

#include "itm_support.h"

namespace {

using itmtest::Transport;

// The atoms of a text, freed with the holder.
struct Atoms {
    // Starting from 0 and null leaves atom_setparse to provide the array; from then on this holder
    // owns it.
    t_atom_long n = 0;
    atom *v = nullptr;
    explicit Atoms(const char *text) { atom_setparse(&n, &v, text); }
    ~Atoms()
    {
        if (v)
            sysmem_freeptr(v);
    }
};

// Joins the atoms with single spaces, so the tables can hold plain strings. %g prints a whole
// float without a point: a long 500 and a float 500.0 both read "500", so the tables compare
// values and not atom types. No atoms give an empty string.
std::string text_of(t_atom_long n, const atom *av)
{
    std::string s;
    for (t_atom_long i = 0; i < n; i++) {
        char buf[64];
        if (atom_gettype(av + i) == A_LONG)
            std::snprintf(buf, sizeof buf, "%d", static_cast<int>(atom_getlong(av + i)));
        else if (atom_gettype(av + i) == A_FLOAT)
            std::snprintf(buf, sizeof buf, "%g", static_cast<double>(atom_getfloat(av + i)));
        else
            std::snprintf(buf, sizeof buf, "%s", atom_getsym(av + i)->s_name);
        if (i)
            s += ' ';
        s += buf;
    }
    return s;
}

TEST_F(Transport, ConvertsMsTicksAndSamplesAtItsTempo)
{
    // These figures fix the starting state: 480 ticks last 500 ms, which is 120 quarters a minute,
    // and 500 ms are 22050 samples at 44100.
    EXPECT_DOUBLE_EQ(itm_mstoticks(x, 1000), 960);
    EXPECT_DOUBLE_EQ(itm_tickstoms(x, 480), 500);
    EXPECT_DOUBLE_EQ(itm_mstosamps(x, 1000), 44100);
    EXPECT_DOUBLE_EQ(itm_sampstoms(x, 22050), 500);
    EXPECT_DOUBLE_EQ(itm_tickstosamps(x, 480), 22050);
    EXPECT_DOUBLE_EQ(itm_sampstoticks(x, 22050), 480);
    EXPECT_DOUBLE_EQ(itm_tickstosamps(x, 0), 0);
    // A sample rate of 0 must give 0 instead of a division by zero. The rate is put back before
    // the tempo changes.
    object_attr_setlong(x, gensym("sr"), 0);
    EXPECT_DOUBLE_EQ(itm_sampstoticks(x, 100), 0);
    EXPECT_DOUBLE_EQ(itm_sampstoms(x, 100), 0);
    object_attr_setlong(x, gensym("sr"), 44100);
    object_attr_setfloat(x, gensym("tempo"), 60);
    // At 60 a quarter lasts 1000 ms, so the same time now holds 480 ticks and not 960.
    EXPECT_DOUBLE_EQ(itm_mstoticks(x, 1000), 480);
}

TEST_F(Transport, TheMsTickConversionsCount480PerQuarterWhateverTheResolution)
{
    itm_setresolution(960);
    // Still 960, as at a resolution of 480: this conversion ignores the setting.
    EXPECT_DOUBLE_EQ(itm_mstoticks(x, 1000), 960);
    // Ticks to samples does follow the resolution: 960 ticks are now one quarter, 500 ms or 22050
    // samples, where 480 per quarter would give 44100.
    EXPECT_DOUBLE_EQ(itm_tickstosamps(x, 960), 22050);
    // The call names no transport, so the value is put back by hand. The checks above are EXPECT,
    // which do not leave the test, so this line is reached even when they fail.
    itm_setresolution(480);
}

TEST_F(Transport, BarsBeatsUnitsBothWays)
{
    // Starts at -1 so that the expected 0 proves the call wrote it.
    double t = -1;
    itm_barbeatunitstoticks(x, 1, 1, 0, &t, 1);
    EXPECT_DOUBLE_EQ(t, 0);
    itm_barbeatunitstoticks(x, 2, 1, 0, &t, 1);
    EXPECT_DOUBLE_EQ(t, 1920);
    // A last argument of 0 means a length and not a position: bars and beats count from 0, so
    // 1.0.0 is one whole bar. With 1, the same tick is 2.1.0.
    itm_barbeatunitstoticks(x, 1, 0, 0, &t, 0);
    EXPECT_DOUBLE_EQ(t, 1920);
    itm_barbeatunitstoticks(x, 3, 2, 120, &t, 1);
    EXPECT_DOUBLE_EQ(t, 2 * 1920 + 480 + 120);

    t_atom_long bars = 0, beats = 0;
    double units = 0;
    itm_tickstobarbeatunits(x, 2 * 1920 + 480 + 120, &bars, &beats, &units, 1);
    EXPECT_EQ(bars, 3);
    EXPECT_EQ(beats, 2);
    EXPECT_DOUBLE_EQ(units, 120);
    itm_tickstobarbeatunits(x, 1920, &bars, &beats, &units, 0);
    EXPECT_EQ(bars, 1);
    EXPECT_EQ(beats, 0);
    EXPECT_DOUBLE_EQ(units, 0);
    // Before 0 the beats count down from the bar's end.
    itm_tickstobarbeatunits(x, -1920, &bars, &beats, &units, 0);
    EXPECT_EQ(bars, -1);
    EXPECT_EQ(beats, 4);
    // Four beats of 480 below 0 make -1920, so the pair just read converts back to its own tick.
    itm_barbeatunitstoticks(x, -1, 4, 0, &t, 0);
    EXPECT_DOUBLE_EQ(t, -1920);
    // Three-four bars are three beats long.
    itm_settimesignature(x, 3, 4);
    itm_barbeatunitstoticks(x, 2, 1, 0, &t, 1);
    EXPECT_DOUBLE_EQ(t, 1440);
    // One bar of 1440, two beats of 480 and 10 units, which counted from 1 is 2.3.10.
    itm_tickstobarbeatunits(x, 1440 + 960 + 10, &bars, &beats, &units, 1);
    EXPECT_EQ(bars, 2);
    EXPECT_EQ(beats, 3);
    EXPECT_DOUBLE_EQ(units, 10);
}

TEST_F(Transport, RelativeBarsCountFromTheBarOriginAfterASeek)
{
    itm_seek(x, 0, 960); // the origin moves to 1.3.0
    double t = -1;
    // A seek into the middle of a bar leaves the bar lines where they were: bar 2 still starts at
    // 1920, not at 960 + 1920.
    itm_barbeatunitstoticks(x, 1, 3, 0, &t, 1);
    EXPECT_DOUBLE_EQ(t, 960);
    itm_barbeatunitstoticks(x, 2, 1, 0, &t, 1);
    EXPECT_DOUBLE_EQ(t, 1920);
    t_atom_long bars = 0, beats = 0;
    double units = 0;
    itm_tickstobarbeatunits(x, 1920 + 480, &bars, &beats, &units, 1);
    EXPECT_EQ(bars, 2);
    EXPECT_EQ(beats, 2);
    // With the bar count reset the seek position starts bar 2.
    object_attr_setchar(x, gensym("resetbarcount"), 1);
    itm_seek(x, 960, 1000);
    // Bars counted from tick 0 would put 1000 at 1.3.40.
    itm_tickstobarbeatunits(x, 1000, &bars, &beats, &units, 1);
    EXPECT_EQ(bars, 2);
    EXPECT_EQ(beats, 1);
    EXPECT_DOUBLE_EQ(units, 0);
}

// The rows show the flag bits at work: 1 counts bars and beats from 1, 2 asks for ticks and 4 for
// ms. 5 joins 1 and 4, so 2.1.0 becomes 1920 ticks and then 2000 ms. 0x4000 raises -5 to 0.
struct ParseCase {
    const char *text;
    t_atom_long flags;
    double ticks; // NAN: not checked
    double ms;    // NAN: not checked
    // The unit itm_parse reports, which can differ from the one written: "1.5 seconds" with flags
    // 0 reports ms, and an unknown name after two numbers reports bars.beats.units.
    const char *unit;
    // True when the value was read as bars, beats and units. A single number, as in "7 bbu", is
    // plain ticks and gives false although its unit is bbu.
    bool bbu;
};

// Some rows worked out: 8nt is two thirds of 240, so 160. 0:01:30.250 is 90250 ms, at 0.96 ticks
// each 86640. Short lists fill from the right: "1 30" is minutes and seconds, "3 120" beats and
// units. A fourth number in hh:mm:ss is milliseconds.
const ParseCase k_parse[] = {
    {"1000", 0, 960, 1000, "ms", false},
    {"1000", 2, 1000, NAN, "ticks", false},
    {"4n", 0, 480, NAN, "notevalues", false},
    {"4n", 4, NAN, 500, "ms", false},
    {"8nt", 2, 160, NAN, "ticks", false},
    {"4x5n", 0, 0, NAN, "notevalues", false},
    {"1:00:00.0", 0, NAN, 3600000, "hh:mm:ss", false},
    {"0:01:30.250", 2, 86640, NAN, "ticks", false},
    {"1.1.0", 1, 0, NAN, "bbu", true},
    {"2.1.0", 1, 1920, NAN, "bbu", true},
    {"1.0.0", 0, 1920, NAN, "bbu", true},
    {"2.1.0", 5, NAN, 2000, "ms", true},
    {"xyz", 0, 0, NAN, "bbu", false},
    {"2 hz", 4, NAN, 500, "hz", false},
    {"0 hz", 4, NAN, 0, "hz", false},
    {"2 hz", 2, 480, 500, "hz", false},
    {"1.5 seconds", 2, 1440, 1500, "seconds", false},
    {"1.5 seconds", 0, NAN, 1500, "ms", false},
    {"480 ticks", 4, NAN, 500, "ms", false},
    {"480 ticks", 0, 480, NAN, "ticks", false},
    {"44100 samples", 0, NAN, 1000, "samples", false},
    {"250 ms", 2, 240, 250, "ms", false},
    {"7 bbu", 2, 7, NAN, "bbu", false},
    {"7 bbu", 4, NAN, 0, "ms", false},
    {"8n notevalues", 0, 240, NAN, "notevalues", false},
    {"1 30 hh:mm:ss", 0, NAN, 90000, "hh:mm:ss", false},
    {"1 2 3 4 hh:mm:ss", 0, NAN, 3723004, "hh:mm:ss", false},
    {"1 2 3", 4, NAN, 3723000, "hh:mm:ss", false},
    {"2 1 0", 1, 1920, NAN, "bars.beats.units", true},
    {"1 1 0 bbu", 1, 0, NAN, "bbu", true},
    {"3 120", 0, 3 * 480 + 120, NAN, "bars.beats.units", true},
    {"1 2 nonsense", 0, 2880, NAN, "bars.beats.units", true},
    {"-5", 0x4000, 0, 0, "ms", false},
    {"-5", 0, NAN, -5, "ms", false},
};

TEST_F(Transport, ParsesTheTableOfValues)
{
    for (const ParseCase &c : k_parse) {
        // The flags belong in the trace because one text occurs in several rows with different
        // flags.
        std::string trace = c.text;
        trace += " flags ";
        trace += std::to_string(c.flags);
        SCOPED_TRACE(trace);
        Atoms a(c.text);
        // Values no row expects, so a result left unwritten cannot pass for an expected 0. The 9
        // in bbu likewise counts as true and fails a row expecting false.
        double ticks = -99, ms = -99;
        symbol *unit = nullptr;
        t_atom_long triple[3] = {9, 9, 9}, bbu = 9;
        ASSERT_EQ(itm_parse(x, a.n, a.v, c.flags, &ticks, &ms, &unit, triple, &bbu), 0);
        // NAN compares unequal to everything, so an unchecked column has to be skipped, not
        // compared.
        if (!std::isnan(c.ticks)) {
            EXPECT_NEAR(ticks, c.ticks, 1e-6);
        }
        if (!std::isnan(c.ms)) {
            EXPECT_NEAR(ms, c.ms, 1e-6);
        }
        ASSERT_TRUE(unit);
        EXPECT_STREQ(unit->s_name, c.unit);
        EXPECT_EQ(bbu != 0, c.bbu);
    }
}

TEST_F(Transport, ParsingNothingFailsAndReportsTheTriple)
{
    double ticks = 0;
    EXPECT_EQ(itm_parse(x, 0, nullptr, 0, &ticks, nullptr, nullptr, nullptr, nullptr), -1);
    Atoms a("3.2.100");
    t_atom_long triple[3] = {0, 0, 0}, bbu = 0;
    // Null is accepted for results the caller does not want, here ms and unit. The triple holds
    // the numbers as written, still counted from 1.
    ASSERT_EQ(itm_parse(x, a.n, a.v, 1, &ticks, nullptr, nullptr, triple, &bbu), 0);
    EXPECT_EQ(triple[0], 3);
    EXPECT_EQ(triple[1], 2);
    EXPECT_EQ(triple[2], 100);
    EXPECT_EQ(bbu, 1);
}

struct FormatCase {
    // The unit decides which of the two is used: 500 ms with 480 ticks gives "500" for ms and "480
    // ticks" for ticks.
    double ms, ticks;
    t_atom_long flags;
    const char *unit;
    const char *text;
};

// Flag 1 counts from 1 and 0x1000 leaves the unit name off. 250 ticks match no note value and give
// 0. A dotted 128th is 22.5 ticks, matched here by 22. Fractions of a unit or millisecond are
// dropped: 30.7 becomes 30.
const FormatCase k_format[] = {
    {125, 240, 0, "notevalues", "8n notevalues"},
    {0, 250, 0, "notevalues", "0 notevalues"},
    {0, 22, 0, "notevalues", "128nd notevalues"},
    {3723004.5, 0, 0, "hh:mm:ss", "1 2 3 4 hh:mm:ss"},
    {0, 1920, 1, "bbu", "2 1 0 bbu"},
    {0, 1920, 0, "bars.beats.units", "1 0 0 bars.beats.units"},
    {0, 1920 + 480 + 30.7, 0x1001, "bbu", "2 2 30"},
    {500, 0, 0, "hz", "2 hz"},
    {1500, 0, 0, "seconds", "1.5 seconds"},
    {1000, 0, 0, "samples", "44100 samples"},
    {500, 480, 0x1000, "ms", "500"},
    {500, 480, 0, "ticks", "480 ticks"},
};

TEST_F(Transport, FormatsTheTableOfValues)
{
    for (const FormatCase &c : k_format) {
        SCOPED_TRACE(c.text);
        t_atom_long n = 0;
        atom *av = nullptr;
        ASSERT_EQ(itm_format(x, c.ms, c.ticks, c.flags, gensym(c.unit), &n, &av), 0);
        EXPECT_EQ(text_of(n, av), c.text);
        // Given a null pointer and a count of 0, itm_format allocates the array and the caller has
        // to free it.
        sysmem_freeptr(av);
    }
    // Into the caller's array, at most its count.
    atom mine[2];
    atom *p = mine;
    // n goes in as the room available and comes back as the number written. "2 1 0 bbu" is cut to
    // its first two atoms, and p still points at mine, so nothing is freed.
    t_atom_long n = 2;
    ASSERT_EQ(itm_format(x, 0, 1920, 1, gensym("bbu"), &n, &p), 0);
    EXPECT_EQ(p, mine);
    EXPECT_EQ(text_of(n, p), "2 1");
    n = 0;
    atom *none = nullptr;
    EXPECT_EQ(itm_format(x, 1, 1, 0, gensym("furlongs"), &n, &none), -1);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(none, nullptr);
}

TEST_F(Transport, WhatIsFormattedReadsBackTheSame)
{
    for (const char *u : {"ms", "ticks", "hh:mm:ss", "bbu", "bars.beats.units", "notevalues", "hz",
                          "samples", "seconds"}) {
        SCOPED_TRACE(u);
        t_atom_long n = 0;
        atom *av = nullptr;
        // Both calls must use the same flag. Flag 1 writes 480 ticks as 1 2 0 in bbu; read with 0
        // that would be 1920 + 960 = 2880.
        ASSERT_EQ(itm_format(x, 500, 480, 1, gensym(u), &n, &av), 0);
        double ticks = 0, ms = 0;
        symbol *unit = nullptr;
        ASSERT_EQ(itm_parse(x, n, av, 1, &ticks, &ms, &unit, nullptr, nullptr), 0);
        // Only the side that the unit itself expresses is compared: ms for fixed units, ticks for
        // the rest.
        if (itm_isunitfixed(unit))
            EXPECT_NEAR(ms, 500, 1e-3);
        else
            EXPECT_NEAR(ticks, 480, 1e-3);
        sysmem_freeptr(av);
    }
}

TEST(TimeUnits, FixedUnitsKeepTheirLengthAtAnyTempo)
{
    for (const char *u : {"ms", "hz", "hh:mm:ss", "samples", "seconds"})
        EXPECT_EQ(itm_isunitfixed(gensym(u)), 1) << u;
    // An unknown name counts as not fixed, and so does null below.
    for (const char *u : {"ticks", "bbu", "bars.beats.units", "notevalues", "furlongs"})
        EXPECT_EQ(itm_isunitfixed(gensym(u)), 0) << u;
    EXPECT_EQ(itm_isunitfixed(nullptr), 0);
}

} // namespace
