// Short entry points of the older interface: a new object by class name
// through the new-object receiver, the absent external clock, and the old
// error report.
#include "kernel/objects/oldinterface_internal.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

#include "kernel/objects/putback.h"
#include "platform/putback.h"
#include "tyx/dispatch.h"
#include "tyx/symbols.h"

namespace {
std::atomic<int16_t> s_noworrymove{0};
} // namespace

extern "C" {

void *newinstance(symbol *classname, int16_t argc, atom *argv)
{
    void *receiver = gensym("#N")->s_thing;
    if (!receiver || !classname)
        return nullptr;
    return typedmess(receiver, classname, argc, argv);
}

t_atom_long getexttime(void) { return 0; }
int16_t clock_getextfmt(void) { return 0; }

void wind_noworrymove(int16_t flag) { s_noworrymove.store(flag, std::memory_order_relaxed); }
int16_t wind_noworrymove_get(void) { return s_noworrymove.load(std::memory_order_relaxed); }

void exterror(const char *fmt, ...)
{
    // The old mark before the line is a bullet, kept as the character.
    post("\u2022 external object error:");
    if (!fmt)
        return;
    char text[2048];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    post("%s", text);
}

} // extern "C"

void oldinterface_putback(void) { tyx::putback(s_noworrymove); }
