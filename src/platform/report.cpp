// The report sink of the lowest layers.
#include "platform/report.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <locale.h>

namespace {

std::atomic<platform_reportsink> s_sink{nullptr};

// The C locale for the length of one formatting, whatever the process uses.
class CLocale {
public:
    CLocale()
    {
        static locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
        if (c)
            old_ = uselocale(c);
    }
    ~CLocale()
    {
        if (old_)
            uselocale(old_);
    }
    CLocale(const CLocale &) = delete;
    CLocale &operator=(const CLocale &) = delete;

private:
    locale_t old_ = locale_t(0);
};

// One write of the text and its line break, so that reports from several
// threads rarely interleave.
void to_stderr(const char *text)
{
    char line[PLATFORM_REPORT_BUFSIZE + 1];
    size_t n = std::strlen(text);
    std::memcpy(line, text, n);
    line[n++] = '\n';
    const char *p = line;
    while (n > 0) {
        ssize_t w = ::write(2, p, n);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return; // nowhere left to report to
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
}

} // namespace

platform_reportsink platform_setreportsink(platform_reportsink sink)
{
    return s_sink.exchange(sink);
}

void platform_report(int16_t kind, const char *fmt, ...)
{
    char buf[PLATFORM_REPORT_BUFSIZE];
    buf[0] = '\0';
    if (fmt) {
        va_list ap;
        va_start(ap, fmt);
        int r;
        {
            CLocale scope;
            r = std::vsnprintf(buf, sizeof buf, fmt, ap);
        }
        va_end(ap);
        if (r < 0)
            buf[0] = '\0';
    }
    if (platform_reportsink sink = s_sink.load())
        sink(kind, buf);
    else
        to_stderr(buf);
}
