// The quit step. Windows are asked to close through the window class's
// "closeall"; one that refuses (its user chose Cancel when asked to save)
// abandons the quit. The application object then ends the innermost nested
// loop, or asks the toolkit to quit, which runs the shut-down chain.
#include "app/quit_internal.h"

#include "kernel/console/alerts_internal.h"
#include "kernel/messages/msgstack_internal.h"
#include "kernel/objects/classes_internal.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/defer.h"
#include "tyx/dispatch.h"
#include "tyx/symbols.h"

namespace {

bool s_inside = false; // the quit step is running
bool s_quit = false;   // the quit flag

// The options object's "quitting", set through the attribute so that its
// change is announced.
void options_setquitting(t_atom_long v)
{
    if (object *options = gensym("tyx")->s_thing)
        object_attr_setlong(options, gensym("quitting"), v);
}

// Asks every window to close; true when one refused. Nothing to ask while
// the window class does not exist (it is the window layer's, never looked
// for on disk: a quit would walk the search folders).
bool windows_refuse()
{
    mclass *c = class_getifloaded(gensym("nobox"), gensym("jwind"));
    if (!c || !class_mess(c, gensym("closeall")))
        return false;
    // A class method: called with a null object, then its argument.
    auto closeall =
        reinterpret_cast<t_atom_long (*)(void *, t_atom_long)>(class_method(c, gensym("closeall")));
    return closeall(nullptr, 0) != 0;
}

void quit_deferred(void *, symbol *, int16_t, atom *) { wind_quit(); }

} // namespace

extern "C" void wind_quit(void)
{
    if (s_inside)
        return;
    s_inside = true;
    if (msg_debug_holdsexecution()) {
        advise_explain("Quitting is not possible now",
                       "Before you can quit, you need to finish debugging", "OK", nullptr, nullptr);
    } else {
        options_setquitting(1);
        if (windows_refuse()) {
            options_setquitting(0);
        } else {
            s_quit = true;
            if (object *app = gensym("tyxapplication")->s_thing)
                object_method(app, gensym("quit"), static_cast<intptr_t>(1));
        }
    }
    s_inside = false;
}

extern "C" t_atom_long wind_quitting(void) { return s_quit ? 1 : 0; }

void quit_request()
{
    defer(nullptr, reinterpret_cast<method>(quit_deferred), nullptr, 0, nullptr);
}

void quit_reset() { s_quit = false; }
