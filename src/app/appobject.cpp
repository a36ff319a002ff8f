// The application object "tyxapplication": nested run loops, the quit that
// ends them or the application, and the main-loop timer it owns.
#include "app/appobject.h"

#include "app/activation.h"
#include "app/mainlooptimer.h"
#include "app/tick_internal.h"
#include "platform/putback.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/obex.h"
#include "tyx/quit.h"
#include "tyx/registry.h"
#include "tyx/symbols.h"
#include "tyx/tick.h"

#include <juce_events/juce_events.h>

namespace {

// Methods are stored untyped; the kernel calls each with its declared arguments.
template <class F> method as_method(F f)
{
    return reinterpret_cast<method>(reinterpret_cast<void (*)()>(f));
}

// The class, the application object and the timer's counts; put back by a
// quit task of the class's run of the system.
struct appobject_state {
    mclass *cls = nullptr;
    tyxapplication *app = nullptr;
    t_atom_long interval_standin = 2; // what the options object starts with
    int installs = 0;
};
appobject_state s_appobject;

void *app_new() { return tyxapplication_new(); }

object *options_object() { return gensym("tyx")->s_thing; }

void app_free(tyxapplication *x)
{
    tyxapplication_destroyeventtimer(x);
    // Attached at creation: the options object must not tell a freed one.
    if (object *options = options_object())
        object_detach_byptr(x, options);
    if (s_appobject.app == x) {
        s_appobject.app = nullptr;
        gensym("tyxapplication")->s_thing = nullptr;
    }
}

// The application object goes with the system, and the record is put back.
void putback(void *)
{
    if (s_appobject.app)
        object_free(s_appobject.app);
    tyx::putback(s_appobject);
    app_forgetactivation();
}

} // namespace

extern "C" void tyxapplication_initclass(void)
{
    if (s_appobject.cls)
        return;
    mclass *c = class_new("tyxapplication", as_method(app_new), as_method(app_free),
                          sizeof(tyxapplication), nullptr, 0);
    if (!c)
        return;
    class_addmethod(c, as_method(tyxapplication_run), "run", A_CANT, 0);
    class_addmethod(c, as_method(tyxapplication_quit), "quit", A_CANT, 0);
    class_addmethod(c, as_method(tyxapplication_notify), "notify", A_CANT, 0);
    class_register(gensym("nobox"), c);
    s_appobject.cls = c;
    quittask_install(as_method(putback), nullptr);
}

extern "C" tyxapplication *tyxapplication_new(void)
{
    if (!s_appobject.cls)
        return nullptr;
    auto *x = static_cast<tyxapplication *>(object_alloc(s_appobject.cls));
    if (!x)
        return nullptr;
    x->a_depth = 0;
    x->a_timer = nullptr;
    s_appobject.app = x;
    gensym("tyxapplication")->s_thing = &x->a_ob;
    if (object *options = options_object())
        object_attach_byptr(x, options);
    return x;
}

extern "C" t_atom_long tyxapplication_run(tyxapplication *x)
{
    int32_t depth = ++x->a_depth;
    auto *mm = juce::MessageManager::getInstance();
    // Dispatches messages while the depth is the one this loop set (a "quit"
    // lowers it) and the message loop has not been told to stop.
    while (x->a_depth == depth && mm->runDispatchLoopUntil(10)) {
    }
    return 0;
}

extern "C" t_atom_long tyxapplication_quit(tyxapplication *x, int16_t flag)
{
    if (x->a_depth > 0) {
        --x->a_depth;
    } else if (flag) {
        if (auto *app = juce::JUCEApplicationBase::getInstance())
            app->quit();
        else
            juce::MessageManager::getInstance()->stopDispatchLoop();
    }
    return 0;
}

bool app_notify_is_eventinterval(symbol *msg, void *sender, void *options, symbol *attrname)
{
    return options && sender == options && msg == gensym("attr_modified") &&
           attrname == gensym("eventinterval");
}

extern "C" t_atom_long tyxapplication_notify(tyxapplication *x, symbol *, symbol *msg, void *sender,
                                             void *data)
{
    object *options = options_object();
    if (!options || sender != options || msg != gensym("attr_modified") || !data)
        return 0;
    auto *name = static_cast<symbol *>(object_method(data, gensym("getname")));
    if (app_notify_is_eventinterval(msg, sender, options, name))
        tyxapplication_setupeventtimer(x);
    return 0;
}

t_atom_long app_eventinterval()
{
    // The options object keeps the attribute; without it (or before it
    // exists) the stand-in holds the value it starts with.
    object *options = options_object();
    symbol *name = gensym("eventinterval");
    if (options && object_attr_get(options, name))
        return object_attr_getlong(options, name);
    return s_appobject.interval_standin;
}

void app_seteventinterval_standin(t_atom_long ms) { s_appobject.interval_standin = ms; }

int app_timerperiod(t_atom_long interval) { return interval <= 0 ? 1 : int(interval); }

extern "C" void tyxapplication_setupeventtimer(tyxapplication *x)
{
    if (!x)
        return;
    tyxapplication_destroyeventtimer(x);
    x->a_timer =
        new MainLoopTimer(app_timerperiod(app_eventinterval()), tyxapplication_eventtimerproc);
    ++s_appobject.installs;
}

extern "C" void tyxapplication_destroyeventtimer(tyxapplication *x)
{
    if (!x || !x->a_timer)
        return;
    delete static_cast<MainLoopTimer *>(x->a_timer);
    x->a_timer = nullptr;
}

extern "C" void tyxapplication_eventtimerproc(void)
{
    // No drawing port to keep on this platform.
    app_pollactivation();
    tyx_tick();
}

tyxapplication *app_object() { return s_appobject.app; }

int app_timer_period(const tyxapplication *x)
{
    return x && x->a_timer ? static_cast<const MainLoopTimer *>(x->a_timer)->period() : 0;
}

int app_timer_installs() { return s_appobject.installs; }
