// Console posting: format into a bounded buffer on the caller's stack and hand
// the text to the console sink. A formatted text is never used as a format
// again: everything below passes it on as data ("%s" or the sink's text).
#include "tyx/post.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "kernel/console/alerts_internal.h"
#include "kernel/objects/hooks.h"
#include "kernel/objects/putback.h"
#include "platform/putback.h"
#include "platform/report.h"
#include "tyx/atoms.h"
#include "tyx/console.h"
#include "tyx/dispatch.h"
#include "tyx/obex.h"
#include "tyx/lockout.h"
#include "tyx/strutil.h"
#include "tyx/symbols.h"
#include "kernel/atoms/atoms_internal.h"
#include "kernel/console/console_internal.h"
#include "kernel/console/post_internal.h"
#include "kernel/atoms/strutil_internal.h"

namespace {

// Error subscribers, newest first; an object may appear more than once.
struct Subscriber {
    void *object;
    Subscriber *next;
};

// What posting keeps; the kernel's shut-down puts it back.
struct post_state {
    // The patcher model shows obtrusive errors at the box; it registers its
    // two functions at its start-up step. Without them an obtrusive error is
    // an ordinary one. Both are set together under the lock and read together.
    post_patcherfun patcher_of = nullptr; // guarded by s_obtrusivelock
    post_obtrusivefun show = nullptr;     // guarded by s_obtrusivelock
    std::atomic<int32_t> errorcount{0};
    Subscriber *subscribers = nullptr; // guarded by s_sublock
    std::atomic<int> subcount{0};
    std::atomic<post_alertfun> alert{nullptr};
};
post_state s_post;
std::mutex s_obtrusivelock;
std::mutex s_sublock;

// The writer of cpost, set up on its first call.
using writer_fn = ssize_t (*)(int, const void *, size_t);
std::atomic<writer_fn> s_writer{nullptr};
std::once_flag s_writer_once;

void write_all(writer_fn w, const char *text, size_t len)
{
    while (len > 0) {
        ssize_t n = w(1, text, len);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        text += n;
        len -= static_cast<size_t>(n);
    }
}

// The text is data: the sink, the mirror and the subscribers get it as text,
// so a '%' in a name shows as itself.
void post_text(void *x, int16_t kind, const char *text)
{
    object_poststring(x, kind, 7, text);
    if (kind == POST_KIND_ERROR) {
        error_dispatch(x, text);
        s_post.errorcount.fetch_add(1, std::memory_order_relaxed);
    }
}

void vpost_kind(void *x, int16_t kind, const char *fmt, va_list ap)
{
    char buf[TYX_POST_BUFSIZE];
    vsnprintf_zero(buf, sizeof buf, fmt ? fmt : "", ap);
    post_text(x, kind, buf);
}

// What the platform and the bottom of the kernel report reaches the console
// as if posted without an object.
static_assert(PLATFORM_REPORT_POST == POST_KIND_POST && PLATFORM_REPORT_ERROR == POST_KIND_ERROR &&
              PLATFORM_REPORT_WARNING == POST_KIND_WARNING && PLATFORM_REPORT_BUG == POST_KIND_BUG);
static_assert(PLATFORM_REPORT_BUFSIZE == TYX_POST_BUFSIZE);

void report_to_console(int16_t kind, const char *text)
{
    post_text(nullptr, kind, text ? text : "");
}


// An error posted while this thread is already handing an error to the
// subscribers is shown but not dispatched again: a subscriber whose error
// handling itself fails would otherwise recurse without end.
thread_local bool t_dispatching = false;

constexpr int kMaxDispatchAtoms = 256;

} // namespace

extern "C" {

void object_post(void *x, const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    vpost_kind(x, POST_KIND_POST, fmt, ap);
    va_end(ap);
}

void object_error(void *x, const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    vpost_kind(x, POST_KIND_ERROR, fmt, ap);
    va_end(ap);
}

void object_warn(void *x, const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    vpost_kind(x, POST_KIND_WARNING, fmt, ap);
    va_end(ap);
}

void object_bug(void *x, const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    vpost_kind(x, POST_KIND_BUG, fmt, ap);
    va_end(ap);
}

void post(const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    vpost_kind(nullptr, POST_KIND_POST, fmt, ap);
    va_end(ap);
}

void error(const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    vpost_kind(nullptr, POST_KIND_ERROR, fmt, ap);
    va_end(ap);
}

void warn(const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    vpost_kind(nullptr, POST_KIND_WARNING, fmt, ap);
    va_end(ap);
}

void bug(const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    vpost_kind(nullptr, POST_KIND_BUG, fmt, ap);
    va_end(ap);
}

void object_error_obtrusive(void *x, const char *fmt, ...)
{
    post_patcherfun patcher_of;
    post_obtrusivefun show;
    {
        std::lock_guard<std::mutex> g(s_obtrusivelock);
        patcher_of = s_post.patcher_of;
        show = s_post.show;
    }
    void *patcher = nullptr;
    if (patcher_of && show) {
        patcher = patcher_of(x);
        if (!patcher && x) {
            void *box = nullptr;
            symbol *key = gensym("#B");
            if (key && object_obex_lookup(x, key, &box) == 0 && box)
                patcher = patcher_of(box);
        }
    }
    va_list ap;
    va_start(ap, fmt);
    if (patcher) {
        char buf[TYX_POST_BUFSIZE];
        vsnprintf_zero(buf, sizeof buf, fmt ? fmt : "", ap);
        show(patcher, x, buf); // the text, not a format
    } else {
        vpost_kind(x, POST_KIND_ERROR, fmt, ap);
    }
    va_end(ap);
}

void cpost_init(void)
{
    std::call_once(s_writer_once, [] { s_writer.store(&::write); });
}

void cpost(const char *fmt, ...)
{
    char buf[TYX_POST_BUFSIZE];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf_zero(buf, sizeof buf, fmt ? fmt : "", ap);
    va_end(ap);
    cpost_init();
    write_all(s_writer.load(), buf, std::strlen(buf));
}

void poststring(const char *s) { object_poststring(nullptr, POST_KIND_POST, 7, s ? s : ""); }

void postatom(const atom *a)
{
    if (!a)
        return;
    char buf[TYX_POST_BUFSIZE];
    buf[0] = '\0';
    appendatom_bounded(a, buf, sizeof buf);
    if (buf[0])
        object_poststring(nullptr, POST_KIND_POST, 7, buf);
}

void postlong(t_atom_long n) { post("%ld", static_cast<long>(n)); }

void xsetpost(void) { poststring("\n"); }

void post_displayrecent(void *) { bug("post_displayrecent: needs to be updated"); }

t_atom_long errorcount_get(void) { return s_post.errorcount.load(std::memory_order_relaxed); }

void errorcount_set(t_atom_long n) { s_post.errorcount.store(n, std::memory_order_relaxed); }

void debug_printf(const char *fmt, ...)
{
    char buf[256];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf_zero(buf, sizeof buf, fmt ? fmt : "", ap);
    va_end(ap);
    std::fprintf(stderr, "%s\n", buf);
}

void post_shownew(void) { jtyxwindow_show(); }

void post_show(void) { jtyxwindow_show(); }

void post_mayshow(void)
{
    if (g_tyx_startupwind)
        jtyxwindow_show();
}

void post_init(void) { platform_setreportsink(report_to_console); }

void post_putback(void)
{
    platform_setreportsink(nullptr);
    {
        std::lock_guard<std::mutex> g(s_sublock);
        while (Subscriber *node = s_post.subscribers) {
            s_post.subscribers = node->next;
            delete node;
        }
    }
    std::lock_guard<std::mutex> g(s_obtrusivelock);
    tyx::putback(s_post);
}

void error_subscribe(void *x)
{
    Subscriber *node = new Subscriber{x, nullptr};
    std::lock_guard<std::mutex> g(s_sublock);
    node->next = s_post.subscribers;
    s_post.subscribers = node;
    s_post.subcount.fetch_add(1);
}

void error_unsubscribe(void *x)
{
    Subscriber *gone = nullptr;
    {
        std::lock_guard<std::mutex> g(s_sublock);
        for (Subscriber **p = &s_post.subscribers; *p; p = &(*p)->next) {
            if ((*p)->object == x) {
                gone = *p;
                *p = gone->next;
                s_post.subcount.fetch_sub(1);
                break;
            }
        }
    }
    delete gone;
}

void error_dispatch(void *x, const char *text)
{
    if (s_post.subcount.load() == 0 || t_dispatching)
        return;
    t_dispatching = true;

    atom av[kMaxDispatchAtoms];
    t_atom_long ac = 0;
    if (x) {
        char name[TYX_POST_BUFSIZE];
        symbol *postname = console_objectname(x);
        snprintf_zero(name, sizeof name,
                      "%s:", (postname && postname->s_name) ? postname->s_name : "");
        atom_setsym(&av[0], gensym(name));
        ac = 1;
    }
    t_atom_long parsed = 0;
    text_toatoms_bounded(text ? text : "", kMaxDispatchAtoms - ac, &parsed, av + ac);
    ac += parsed;

    // The subscribers are taken under the lock and sent without it, so that a
    // subscriber may unsubscribe (or post) while it handles the error.
    void *targets[64];
    void **list = targets;
    int n = 0;
    {
        std::lock_guard<std::mutex> g(s_sublock);
        int total = 0;
        for (Subscriber *s = s_post.subscribers; s; s = s->next)
            ++total;
        if (total > 64)
            list = new void *[static_cast<size_t>(total)];
        for (Subscriber *s = s_post.subscribers; s; s = s->next)
            list[n++] = s->object;
    }
    symbol *sel = gensym("error");
    int16_t saved = lockout_set(1);
    for (int i = 0; i < n; ++i) {
        // A subscriber that an earlier one's handling freed (and so
        // unsubscribed) is passed over.
        bool still = false;
        {
            std::lock_guard<std::mutex> g(s_sublock);
            for (Subscriber *s = s_post.subscribers; s && !still; s = s->next)
                still = s->object == list[i];
        }
        if (still)
            typedmess(list[i], sel, static_cast<int16_t>(ac), av);
    }
    lockout_set(saved);
    if (list != targets)
        delete[] list;
    t_dispatching = false;
}

} // extern "C"

post_alertfun post_setalert(post_alertfun alert)
{
    return s_post.alert.exchange(alert, std::memory_order_acq_rel);
}

void post_alert(const char *text)
{
    if (post_alertfun alert = s_post.alert.load(std::memory_order_acquire)) {
        alert(text);
    } else {
        advise_explain(text ? text : "", "", "OK", nullptr, nullptr);
    }
}

void post_setobtrusive(post_patcherfun patcher_of, post_obtrusivefun show)
{
    std::lock_guard<std::mutex> g(s_obtrusivelock);
    s_post.patcher_of = patcher_of;
    s_post.show = show;
}
