// The application messages of the options object: quitting through the quit
// step, marking windows clean, the version and edition probes with their
// forwarding forms, and the small-block counters.
#include "shell/options_internal.h"

#include "kernel/memory/memory_internal.h"
#include "sched/clocks_internal.h"
#include "sched/quittasks_internal.h"
#include "tyx/defer.h"
#include "tyx/dispatch.h"
#include "tyx/symbols.h"
#include "tyx/threads.h"
#include "tyx/version.h"

namespace {

// Answers the application messages of the options object, mostly by passing them to hooks, the
// scheduler or the shared application state. Quit and about go through hooks the application
// registers and fall back to a console note when none is set. The "system" and "runtime" messages
// are filters: when their first argument fits, forward sends the rest back to the same object as a
// new message. tyx_initclass reads the table at the end to file the methods.
void run_quit(void *, symbol *, int16_t, atom *)
{
    if (void (*quit)() = options_gethooks().quit)
        quit();
    else
        options_notyet("quit");
}

void tyx_quit(t_tyx *, symbol *, t_atom_long, atom *)
{
    // The quit hook is read when run_quit runs, not when the message arrives.
    defer(nullptr, TYX_METHOD(run_quit), nullptr, 0, nullptr);
}

// At once on the main thread; from another thread the quit step, which asks
// windows to close, is handed to the main thread instead.
void tyx_quitnow(t_tyx *, symbol *, t_atom_long, atom *)
{
    if (systhread_ismainthread())
        run_quit(nullptr, nullptr, 0, nullptr);
    else
        defer_low(nullptr, TYX_METHOD(run_quit), nullptr, 0, nullptr);
}

void tyx_clean(t_tyx *) { wind_allclean(); }

void tyx_getversion(t_tyx *, symbol *s) { options_replylong(s, tyxversion()); }

// Sends the second atom as a selector with the atoms after it to the object.
void forward(t_tyx *x, t_atom_long argc, atom *argv)
{
    // Both callers have checked that argc is at least 2 and argv[1] is a symbol. For "system
    // macintosh foo 1 2", argc is 4, so "foo" is sent with 2 atoms.
    typedmess(&x->t_ob, argv[1].a_w.w_sym, static_cast<int16_t>(argc - 2), argv + 2);
}

void tyx_system(t_tyx *x, symbol *, t_atom_long argc, atom *argv)
{
    if (argc >= 2 && argv[0].a_type == A_SYM && argv[0].a_w.w_sym == gensym("macintosh") &&
        argv[1].a_type == A_SYM)
        forward(x, argc, argv);
}

void tyx_getsystem(t_tyx *, symbol *s)
{
    // The answer is the selector itself, without arguments, and is the same name tyx_system tests
    // for.
    if (s && s->s_thing)
        typedmess(s->s_thing, gensym("macintosh"), 0, nullptr);
}

void tyx_runtime(t_tyx *x, symbol *, t_atom_long argc, atom *argv)
{
    // Passes for any non-zero number; with 0 the message is dropped silently.
    if (argc >= 2 && argv[0].a_type == A_LONG && argv[0].a_w.w_long != 0 && argv[1].a_type == A_SYM)
        forward(x, argc, argv);
}

void tyx_getruntime(t_tyx *, symbol *s) { options_replylong(s, 1); }

void tyx_nothing(t_tyx *) {}
void tyx_nothinglong(t_tyx *, t_atom_long) {}
void tyx_nothinggimme(t_tyx *, symbol *, t_atom_long, atom *) {}

// Narrowed to a char, so 256 would be stored as 0.
void tyx_bpatcher(t_tyx *, t_atom_long v) { options_appstate().bpatcher = static_cast<char>(v); }

void tyx_counter(t_tyx *) { utils_report(); }
void tyx_reset(t_tyx *) { utils_resetcount(); }

void tyx_about(t_tyx *, symbol *, t_atom_long, atom *)
{
    if (void (*about)() = options_gethooks().about)
        about();
    else
        options_notyet("about");
}

void tyx_resume(t_tyx *, symbol *, t_atom_long, atom *) { sched_restart(); }

void tyx_optionsdirty(t_tyx *) { options_appstate().optionsdirty = 1; }

// Type slots left out of the braces are zero, which ends the argument list when add_table passes
// all seven on. The last field picks the methods that mark_documented takes out of the
// undocumented ones. Each handler's parameters must fit its types, as TYX_METHOD hides a mismatch
// from the compiler.
const shell_method k_methods[] = {
    {"quit", TYX_METHOD(tyx_quit), {A_GIMME}, true},
    {"quitnow", TYX_METHOD(tyx_quitnow), {A_GIMME}, false},
    {"clean", TYX_METHOD(tyx_clean), {}, true},
    {"getversion", TYX_METHOD(tyx_getversion), {A_SYM}, true},
    {"system", TYX_METHOD(tyx_system), {A_GIMME}, true},
    {"getsystem", TYX_METHOD(tyx_getsystem), {A_SYM}, true},
    {"runtime", TYX_METHOD(tyx_runtime), {A_GIMME}, true},
    {"getruntime", TYX_METHOD(tyx_getruntime), {A_SYM}, true},
    {"v2", TYX_METHOD(tyx_nothing), {}, false},
    {"int", TYX_METHOD(tyx_nothinglong), {A_LONG}, false},
    {"bpatcher", TYX_METHOD(tyx_bpatcher), {A_LONG}, false},
    {"counter", TYX_METHOD(tyx_counter), {}, false},
    {"reset", TYX_METHOD(tyx_reset), {}, false},
    {"about", TYX_METHOD(tyx_about), {A_GIMME}, false},
    {"resume", TYX_METHOD(tyx_resume), {A_GIMME}, false},
    {"install", TYX_METHOD(tyx_nothinggimme), {A_GIMME}, false},
    {"optionsdirty", TYX_METHOD(tyx_optionsdirty), {}, false},
};

} // namespace

shell_methods options_appmethods() { return shell_table(k_methods); }
