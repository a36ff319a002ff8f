// Alerts and advisories. Each call formats its text, builds the alert and
// hands it to the presenter; ouchstring goes through post_alert, whose owner
// (the scheduler) hands an alert raised on the timer thread to the main
// thread. A formatted text is the message: it is never a format again.
#include "kernel/console/alerts_internal.h"

#include <atomic>
#include <cstdarg>
#include <cstring>

#include "kernel/atoms/strutil_internal.h"
#include "kernel/objects/hooks.h"
#include "kernel/objects/putback.h"
#include "platform/putback.h"
#include "tyx/dispatch.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

namespace {

// Every text handed to an alert: 255 characters and the null.
constexpr size_t kAlertText = 256;

// What the layers above registered and the one-shot "no cancel" flag; the
// kernel's shut-down puts it back.
struct alert_state {
    std::atomic<alert_presenter> presenter{nullptr};
    std::atomic<alert_ignorecancelfun> ignorecancel{nullptr};
    // Set by wind_nocancel, cleared by the next advise.
    std::atomic<char> advise_nocancel{0};
};
alert_state s_alerts;

void cut(char *dst, const char *src) { strncpy_zero(dst, src ? src : "", kAlertText); }

int16_t present(const alert_request &r)
{
    alert_presenter p = s_alerts.presenter.load(std::memory_order_acquire);
    return p ? p(&r) : alert_console(&r);
}

// The question of advise and of a window without a platform window: three
// choices, Yes (first), Cancel, No (second) on screen, or two without cancel.
int16_t caution(const char *text, const char *first, const char *second)
{
    alert_request r{};
    r.kind = ALERT_CAUTION;
    r.message = text;
    r.explanation = "";
    r.defaultresult = ADVISE_FIRST;
    if (s_alerts.advise_nocancel.exchange(0)) {
        r.count = 2;
        r.buttons[0] = {first, ADVISE_FIRST, nullptr};
        r.buttons[1] = {second, ADVISE_SECOND, nullptr};
        r.cancelresult = 0;
    } else {
        r.count = 3;
        r.buttons[0] = {first, ADVISE_FIRST, nullptr};
        r.buttons[1] = {"Cancel", ADVISE_CANCEL, nullptr};
        r.buttons[2] = {second, ADVISE_SECOND, nullptr};
        r.cancelresult = ADVISE_CANCEL;
    }
    return alert_ask(&r);
}

} // namespace

alert_presenter alert_setpresenter(alert_presenter p)
{
    return s_alerts.presenter.exchange(p, std::memory_order_acq_rel);
}

void alert_setignorecancel(alert_ignorecancelfun f)
{
    s_alerts.ignorecancel.store(f, std::memory_order_release);
}

int16_t alert_ask(const alert_request *r)
{
    if (!r)
        return 0;
    // The stop key must not stop the scheduler while the user answers.
    alert_ignorecancelfun ignore = s_alerts.ignorecancel.load(std::memory_order_acquire);
    int previous = ignore ? ignore(1) : 0;
    int16_t answer = present(*r);
    if (ignore)
        ignore(previous);
    return answer;
}

int16_t alert_console(const alert_request *r)
{
    if (!r)
        return 0;
    if (r->explanation && r->explanation[0])
        error("%s %s", r->message ? r->message : "", r->explanation);
    else
        error("%s", r->message ? r->message : "");
    return r->defaultresult;
}

extern "C" {

int16_t advise_explain(const char *message, const char *explanation, const char *defaultbutton,
                       const char *cancelbutton, const char *otherbutton)
{
    char msg[kAlertText], expl[kAlertText], def[kAlertText], can[kAlertText], oth[kAlertText];
    cut(msg, message);
    cut(expl, explanation);
    cut(def, defaultbutton ? defaultbutton : "OK");
    alert_request r{};
    r.kind = ALERT_NOTE;
    r.message = msg;
    r.explanation = expl;
    r.buttons[r.count++] = {def, 1, nullptr};
    r.defaultresult = 1;
    if (cancelbutton) {
        cut(can, cancelbutton[0] ? cancelbutton : "Cancel");
        r.buttons[r.count++] = {can, 2, nullptr};
        r.cancelresult = 2;
    }
    if (otherbutton) {
        cut(oth, otherbutton);
        r.buttons[r.count++] = {oth, 3, nullptr};
    }
    return present(r);
}

void ouchstring(const char *fmt, ...)
{
    char text[kAlertText];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf_zero(text, sizeof text, fmt ? fmt : "", ap);
    va_end(ap);
    post_alert(text);
}

int16_t advise(const char *fmt, ...)
{
    char text[kAlertText];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf_zero(text, sizeof text, fmt ? fmt : "", ap);
    va_end(ap);
    return caution(text, "Yes", "No");
}

void wind_nocancel(void) { s_alerts.advise_nocancel.store(1); }

int16_t wind_advise(void *window, const char *fmt, ...)
{
    char text[kAlertText];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf_zero(text, sizeof text, fmt ? fmt : "", ap);
    va_end(ap);
    void *syswind = nullptr;
    if (window && object_getmethod(window, gensym("getsyswind")))
        syswind = object_method(window, gensym("getsyswind"));
    if (!syswind)
        return caution(text, "Save", "Don't Save");
    alert_request r{};
    r.kind = ALERT_SHEET;
    r.message = text;
    r.explanation = "";
    r.count = 3;
    r.buttons[0] = {"Save", ADVISE_FIRST, "sS"};
    r.buttons[1] = {"Cancel", ADVISE_CANCEL, "cC."};
    r.buttons[2] = {"Don't Save", ADVISE_SECOND, "dD"};
    r.defaultresult = ADVISE_FIRST;
    r.cancelresult = ADVISE_CANCEL;
    r.window = syswind;
    return present(r);
}

void memouch(void) { ouchstring("Out of memory"); }

void readerror(const char *name) { error("%s: read failed", name ? name : ""); }

} // extern "C"

void alerts_putback(void) { tyx::putback(s_alerts); }
