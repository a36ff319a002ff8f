// Dates as text, with the time zone and the locale fixed and "now" set: the
// database form read, the medium date with the short time, and the words
// for today and yesterday at the edges of months and years.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "shell/services/dateformat_internal.h"

namespace {

time_t g_now = 0;
// Reads g_now at each call, so a test can move the time without installing the function again.
time_t fixed_now() { return g_now; }

time_t utc(int y, int mo, int d, int h, int mi)
{
    // struct tm counts years from 1900 and months from 0, so March 2024 is 124 and 2. timegm reads
    // the fields as UTC whatever TZ says, so a test may change the zone and still name the same
    // instant.
    struct tm tm = {};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    return timegm(&tm);
}

// Months count from 1 here, unlike in struct tm, and the fields after the minutes are zero.
t_datetime date(int y, int mo, int d, int h, int mi) { return t_datetime{y, mo, d, h, mi, 0, 0}; }

class Dates : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both variables are kept before the first one is changed; TearDown needs the values from
        // outside the test.
        keep("TZ", old_tz, had_tz);
        keep("LC_ALL", old_lc, had_lc);
        zone("UTC0");
        setenv("LC_ALL", "C", 1);
        tyx::shell::dateformat_setnow(fixed_now);
    }
    void TearDown() override
    {
        tyx::shell::dateformat_setnow(nullptr);
        restore("TZ", old_tz, had_tz);
        restore("LC_ALL", old_lc, had_lc);
        // The C library goes on using the zone it last read until tzset is called, so putting TZ
        // back is not enough.
        tzset();
    }
    static void zone(const char *tz)
    {
        setenv("TZ", tz, 1);
        tzset();
    }
    static void keep(const char *name, std::string &value, bool &had)
    {
        const char *v = getenv(name);
        // Kept apart from the value, as a variable set to nothing and one not set at all both give
        // an empty string, and restore has to tell them apart.
        had = v != nullptr;
        value = v ? v : "";
    }
    static void restore(const char *name, const std::string &value, bool had)
    {
        if (had)
            setenv(name, value.c_str(), 1);
        else
            unsetenv(name);
    }
    static std::string format(const t_datetime &d, t_atom_long flags, t_atom_long size = 64)
    {
        // The size passed on may be smaller than this array, to test the cut, but must not be
        // larger than its 64.
        char text[64] = {};
        sysdateformat_formatdatetime(&d, flags, 0, text, size);
        return text;
    }
    std::string old_tz, old_lc;
    bool had_tz = false, had_lc = false;
};

} // namespace

TEST(DateText, TheDatabaseFormReadsIntoTheFields)
{
    struct {
        const char *text;
        t_datetime want;
    } cases[] = {
        {"2009-09-05 14:03:07", {2009, 9, 5, 14, 3, 7, 0}},
        {"2009-09-05", {2009, 9, 5, 0, 0, 0, 0}},
        {"2009-09", {2009, 9, 0, 0, 0, 0, 0}},
        {"nonsense", {0, 0, 0, 0, 0, 0, 0}},
        {"", {0, 0, 0, 0, 0, 0, 0}},
    };
    for (auto &k : cases) {
        // Every field starts at 9, so a 0 in the result was written by the call. "2009-09" must
        // clear the day and the time, and "nonsense" all seven fields.
        t_datetime d = {9, 9, 9, 9, 9, 9, 9};
        sysdateformat_strftimetodatetime(k.text, &d);
        // The fields are compared as a row of seven int32_t starting at year, so the loop depends
        // on their order and type in t_datetime.
        const int32_t *got = &d.year, *want = &k.want.year;
        for (int i = 0; i < 7; i++)
            EXPECT_EQ(got[i], want[i]) << k.text << " field " << i;
    }
}

TEST_F(Dates, TodayAndYesterdayAtTheEdgesOfMonthsAndYears)
{
    // The calendar day counts, not the hours between: at 00:30 on 1 January, 23:59 the evening
    // before is yesterday after 31 minutes. 28 February is yesterday on 1 March in 2023 but not in
    // the leap year 2024. A day still to come gives -1, and so does the same date a year earlier.
    struct {
        time_t now;
        t_datetime when;
        int day; // 0 today, 1 yesterday, -1 neither
    } cases[] = {
        {utc(2024, 3, 1, 10, 0), date(2024, 3, 1, 0, 0), 0},
        {utc(2024, 3, 1, 10, 0), date(2024, 2, 29, 23, 59), 1},
        {utc(2024, 3, 1, 10, 0), date(2024, 2, 28, 12, 0), -1},
        {utc(2023, 3, 1, 10, 0), date(2023, 2, 28, 12, 0), 1},
        {utc(2100, 3, 1, 10, 0), date(2100, 2, 28, 12, 0), 1}, // 2100 is no leap year
        {utc(2024, 5, 1, 10, 0), date(2024, 4, 30, 1, 0), 1},
        {utc(2024, 5, 1, 10, 0), date(2024, 4, 29, 1, 0), -1},
        {utc(2025, 1, 1, 0, 30), date(2024, 12, 31, 23, 59), 1},
        {utc(2025, 1, 1, 0, 30), date(2024, 12, 30, 12, 0), -1},
        {utc(2025, 1, 1, 0, 30), date(2025, 1, 2, 0, 0), -1},
        {utc(2024, 3, 10, 10, 0), date(2024, 3, 9, 10, 0), 1},
        {utc(2024, 3, 10, 10, 0), date(2023, 3, 9, 10, 0), -1},
    };
    for (auto &k : cases) {
        g_now = k.now;
        const t_datetime &w = k.when;
        EXPECT_EQ(tyx::shell::dateformat_relativeday(&w), k.day)
            << w.year << "-" << w.month << "-" << w.day;
    }
}

TEST_F(Dates, TheLocalZoneDecidesTheDay)
{
    // 1 March 01:00 in a zone nine hours east is still 29 February in UTC.
    zone("JST-9");
    g_now = utc(2024, 3, 1, 1, 0); // 10:00 local
    // The fields are in UTC: 16:00 + 9 hours is 01:00 on 1 March, which is today, while 14:00 + 9
    // hours is 23:00 on 29 February, which is yesterday.
    t_datetime late = date(2024, 2, 29, 16, 0), early = date(2024, 2, 29, 14, 0);
    EXPECT_EQ(tyx::shell::dateformat_relativeday(&late), 0);
    EXPECT_EQ(format(late, SYSDATEFORMAT_RELATIVE), "Today 01:00");
    EXPECT_EQ(tyx::shell::dateformat_relativeday(&early), 1);
}

TEST_F(Dates, TheTextHoldsTheMediumDateAndTheShortTimeOrTheWord)
{
    g_now = utc(2024, 3, 1, 10, 0);
    EXPECT_EQ(format(date(2024, 3, 1, 9, 5), SYSDATEFORMAT_RELATIVE), "Today 09:05");
    EXPECT_EQ(format(date(2024, 2, 29, 23, 59), SYSDATEFORMAT_RELATIVE), "Yesterday 23:59");
    // Two days back there is no word for the day, so the date is written even with the relative
    // flag. Without the flag today's date is written out as well.
    EXPECT_EQ(format(date(2024, 2, 28, 12, 0), SYSDATEFORMAT_RELATIVE), "02/28/2024 12:00");
    EXPECT_EQ(format(date(2024, 3, 1, 9, 5), 0), "03/01/2024 09:05");
    EXPECT_EQ(format(date(2024, 2, 29, 23, 59), 0), "02/29/2024 23:59");
}

TEST_F(Dates, ASmallBufferCutsTheTextAndKeepsItTerminated)
{
    g_now = utc(2024, 3, 1, 10, 0);
    // The size counts the terminator: 8 leaves seven characters, and 1 leaves room for the
    // terminator alone.
    EXPECT_EQ(format(date(2024, 2, 29, 23, 59), SYSDATEFORMAT_RELATIVE, 8), "Yesterd");
    EXPECT_EQ(format(date(2024, 2, 29, 23, 59), SYSDATEFORMAT_RELATIVE, 1), "");
    // A buffer of its own, because the one in format() starts zeroed and would hide a stray
    // terminator. With size 0 not even that may be written.
    char untouched[4] = {'x', 'x', 'x', '\0'};
    t_datetime d = date(2024, 3, 1, 0, 0);
    sysdateformat_formatdatetime(&d, 0, 0, untouched, 0);
    EXPECT_STREQ(untouched, "xxx");
}
