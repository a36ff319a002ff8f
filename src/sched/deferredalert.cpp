// Alerts raised while timer-level code runs. Alerts show on the main thread
// only: an alert raised with a timer-level flag up waits in one buffer and is
// shown by a deferred call; while one waits, further ones are dropped.
#include "sched/deferredalert_internal.h"

#include <mutex>

#include "kernel/console/alerts_internal.h"
#include "platform/putback.h"
#include "sched/putback.h"
#include "sched/systimer_internal.h"
#include "tyx/defer.h"
#include "tyx/strutil.h"
#include "tyx/threads.h"

namespace {

// The one alert that waits, guarded by s_lock; the scheduler's shut-down
// puts it back.
struct waiting_alert {
    bool pending = false;
    char text[256] = "";
};
waiting_alert s_waiting;
std::mutex s_lock;

void show(const char *text) { advise_explain(text, "", "OK", nullptr, nullptr); }

void show_deferred(void *, symbol *, int16_t, atom *)
{
    char text[sizeof s_waiting.text];
    {
        std::lock_guard<std::mutex> g(s_lock);
        strncpy_zero(text, s_waiting.text, sizeof text);
    }
    // The text is shown as text: a percent sign in it is no format.
    show(text);
    std::lock_guard<std::mutex> g(s_lock);
    s_waiting.pending = false;
    s_waiting.text[0] = 0;
}

} // namespace

void deferredalert_raise(const char *text)
{
    if (!systimer_attimerlevel()) {
        show(text ? text : "");
        return;
    }
    {
        std::lock_guard<std::mutex> g(s_lock);
        if (s_waiting.pending)
            return;
        s_waiting.pending = true;
        strncpy_zero(s_waiting.text, text ? text : "", sizeof s_waiting.text);
    }
    void *d = defer(nullptr, reinterpret_cast<method>(show_deferred), nullptr, 0, nullptr);
    // Off the main thread a null answer means nothing was queued: the buffer
    // must not stay taken, or every later alert would be dropped.
    if (!d && !systhread_ismainthread()) {
        std::lock_guard<std::mutex> g(s_lock);
        s_waiting.pending = false;
        s_waiting.text[0] = 0;
    }
}

int deferredalert_pending()
{
    std::lock_guard<std::mutex> g(s_lock);
    return s_waiting.pending ? 1 : 0;
}

void deferredalert_putback()
{
    std::lock_guard<std::mutex> g(s_lock);
    tyx::putback(s_waiting);
}
