// For the harnesses that load patchers: every subsystem below the application
// started once, as a test program starts them, with the options object bound
// to "tyx" kept from the messages that reach outside the process (quitting,
// opening files by name, search folders, loading the audio extension) or
// change how every later line reads (the symbol context). A patcher's
// messages to "tyx" reach it through a filter that drops those and hands back
// no result.
#pragma once

#include "app/startup_internal.h"
#include "fuzz_support.h"
#include "tyx/atoms.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"

// Whether a message to the options object is one the harnesses leave out.
inline bool fuzz_options_leftout(symbol *sel, t_atom_long argc, const atom *argv)
{
    static const char *const kOut[] = {
        "quit",
        "quitnow",
        "openfile",
        "openfilefront",
        "setsearchpath",
        "setsearchpath_nonrecursive",
        "sethelppath",
        "dspstatus",
        "setmirrortoconsole",
        "usecontext",
        "setcontext",
        "externs",
        // The browser, device files beside patchers, the colour file.
        "launchbrowser",
        "launch_browser",
        "htmlref",
        "html_ref",
        "makeamp",
        "boxcolor",
    };
    for (const char *name : kOut)
        if (sel == gensym(name))
            return true;
    // The application folder searched with its subfolders.
    return sel == gensym("setoption") && argc > 0 && argv[0].a_type == A_SYM &&
           argv[0].a_w.w_sym == gensym("usesearchpath");
}

namespace fuzz_detail {

inline object *&options_object()
{
    static object *o = nullptr;
    return o;
}

inline void *filter_anything(object *, symbol *s, t_atom_long argc, atom *argv)
{
    if (argc <= 256 && !fuzz_options_leftout(s, argc, argv))
        typedmess(options_object(), s, static_cast<int16_t>(argc), argv);
    return nullptr;
}

} // namespace fuzz_detail

inline void fuzz_start_world()
{
    static std::once_flag once;
    std::call_once(once, [] {
        tyx_startup_subsystems();
        fuzz_detail::options_object() = gensym("tyx")->s_thing;
        mclass *c = class_new("fuzz_tyx_filter", nullptr, nullptr, sizeof(object), nullptr, 0);
        class_addmethod(c, TYX_METHOD(fuzz_detail::filter_anything), "anything", A_GIMME, 0);
        gensym("tyx")->s_thing = static_cast<object *>(object_alloc(c));
    });
    console_takerows();
}
