// Dates in the user's locale, with strftime under the locale the
// environment names (LC_ALL, LC_TIME, LANG), in the local time zone (TZ).
// The medium date is the locale's date form with the full year, the short
// time its time form without seconds.
#include "shell/services/dateformat_internal.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <locale.h>
#include <langinfo.h>
#include <string>

#include "platform/putback.h"

namespace {

time_t system_now() { return time(nullptr); }

// The clock of "today"; the shell's shut-down puts it back.
struct dateformat_record {
    std::atomic<tyx::shell::now_fn> now{system_now};
};
dateformat_record s_dateformat;

time_t as_utc(const t_datetime *d)
{
    struct tm tm = {};
    tm.tm_year = d->year - 1900;
    tm.tm_mon = d->month - 1;
    tm.tm_mday = d->day;
    tm.tm_hour = d->hour;
    tm.tm_min = d->minute;
    tm.tm_sec = d->second + d->spare / 1000;
    return timegm(&tm);
}

bool same_day(const struct tm &a, const struct tm &b)
{
    return a.tm_year == b.tm_year && a.tm_mon == b.tm_mon && a.tm_mday == b.tm_mday;
}

// The locale's time form without its seconds ("%H:%M:%S" is "%H:%M").
std::string short_time(const char *form)
{
    std::string f = form && form[0] ? form : "%H:%M:%S";
    if (f == "%r" || f == "%T")
        f = f == "%r" ? "%I:%M:%S %p" : "%H:%M:%S";
    for (const char *seconds : {":%S", ".%S", "%S"}) {
        size_t at = f.find(seconds);
        if (at != std::string::npos) {
            f.erase(at, std::strlen(seconds));
            break;
        }
    }
    return f;
}

// The locale's date form with the year in full.
std::string medium_date(const char *form)
{
    std::string f = form && form[0] ? form : "%m/%d/%y";
    if (f == "%D")
        f = "%m/%d/%y";
    size_t at = f.find("%y");
    if (at != std::string::npos)
        f.replace(at, 2, "%Y");
    return f;
}

// Cuts the text to at most room bytes at the start of a character.
void copy_cut(const std::string &s, char *out, size_t size)
{
    size_t n = s.size() < size - 1 ? s.size() : size - 1;
    while (n > 0 && n < s.size() && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80)
        --n;
    std::memcpy(out, s.data(), n);
    out[n] = '\0';
}

} // namespace

namespace tyx::shell {

now_fn dateformat_setnow(now_fn fn)
{
    return s_dateformat.now.exchange(fn ? fn : system_now, std::memory_order_acq_rel);
}

int dateformat_relativeday(const t_datetime *d)
{
    time_t t = as_utc(d);
    time_t now = s_dateformat.now.load(std::memory_order_acquire)();
    struct tm when = {}, today = {};
    if (!localtime_r(&t, &when) || !localtime_r(&now, &today))
        return -1;
    if (same_day(when, today))
        return 0;
    // The calendar day before today: noon of today's date, one day back.
    struct tm before = today;
    before.tm_mday -= 1;
    before.tm_hour = 12;
    before.tm_min = before.tm_sec = 0;
    before.tm_isdst = -1;
    time_t b = mktime(&before);
    struct tm yesterday = {};
    if (b != static_cast<time_t>(-1) && localtime_r(&b, &yesterday) && same_day(when, yesterday))
        return 1;
    return -1;
}

void dateformat_putback() { tyx::putback(s_dateformat); }

} // namespace tyx::shell

extern "C" {

void sysdateformat_strftimetodatetime(const char *text, t_datetime *d)
{
    if (!d)
        return;
    int v[6] = {0, 0, 0, 0, 0, 0};
    if (text)
        std::sscanf(text, "%d-%d-%d %d:%d:%d", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
    d->year = v[0];
    d->month = v[1];
    d->day = v[2];
    d->hour = v[3];
    d->minute = v[4];
    d->second = v[5];
    d->spare = 0;
}

void sysdateformat_formatdatetime(const t_datetime *d, t_atom_long flags, t_atom_long, char *text,
                                  t_atom_long size)
{
    if (!text || size <= 0)
        return;
    text[0] = '\0';
    if (!d)
        return;
    int relative = (flags & SYSDATEFORMAT_RELATIVE) ? tyx::shell::dateformat_relativeday(d) : -1;
    time_t t = as_utc(d);
    struct tm local = {};
    if (!localtime_r(&t, &local))
        return;
    // The user's locale for this thread only.
    locale_t user = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(0));
    if (!user)
        user = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    locale_t old = user ? uselocale(user) : static_cast<locale_t>(0);
    std::string form = short_time(nl_langinfo(T_FMT));
    if (relative < 0)
        form = medium_date(nl_langinfo(D_FMT)) + " " + form;
    char buf[256] = {};
    size_t n = strftime(buf, sizeof buf, form.c_str(), &local);
    if (user) {
        uselocale(old);
        freelocale(user);
    }
    std::string out(buf, n);
    if (relative == 0)
        out = "Today " + out;
    else if (relative == 1)
        out = "Yesterday " + out;
    copy_cut(out, text, static_cast<size_t>(size));
}

} // extern "C"
