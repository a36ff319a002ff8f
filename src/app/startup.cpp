// The start-up chain tyx_startup and the shut-down chain tyx_shutdown. Each is
// one table, in the order the subsystems must come up and go down. A step
// whose subsystem is not part of the application yet does nothing; its
// subsystem fills it in. The chains have no failure exit: every step reports
// its own problems and the chain goes on.
#include "app/startup.h"

#include "tyx/charset.h"
#include "tyx/clocks.h"
#include "tyx/critical.h"
#include "tyx/defer.h"
#include "tyx/fileformat.h"
#include "tyx/handover.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/path.h"
#include "tyx/post.h"
#include "tyx/proxy.h"
#include "tyx/recovery.h"
#include "tyx/startup.h"
#include "tyx/symbols.h"
#include "tyx/threads.h"

namespace {

t_atom_long s_plug_audio, s_plug_midi, s_plug_extra;
bool s_started = false;
bool s_shut = false;

// A step of a subsystem that is not part of the application yet.
void later() {}

const startup_step k_startup[] = {
    {"path_getappfileref", [] { path_getappfileref(); }},
    {"gestalt_register", later},  // no Gestalt registry on this platform
    {"machoglue_init", machoglue_init},
    {"plug_setoptions", [] { plug_setoptions(1, 1, 0); }},
    {"sysinfo_acquire", later},
    {"systhread_init", systhread_init},
    {"critical_new", critical_init},  // the timer region, then the clock region
    {"mess_init", mess_init},
    {"utils_init", utils_init},
    {"obex_init", obex_init},
    {"m_obj_init", later},
    {"msg_stack_init", later},
    {"obj2_init", later},
    {"sysinfo_getappname", later},
    {"fileformat_init", fileformat_init},
    {"path_init", path_init},
    {"get_tyxversion", later},
    {"xpcoll_init", later},
    {"fontinfo_init", later},
    {"fontmap_init", later},
    {"proxy_init", proxy_init},
    {"sched_init", sched_init},
    {"fileutils_init", later},
    {"boxcolor_init", later},
    {"charset_init", charset_init},
    {"xmltree_init", later},
    {"jpatcher_api_init", later},
    {"preferences_startup", later},
    {"onecopy_init", later},
    {"key_initclass", later},
    {"keyup_initclass", later},
    {"itm_initclass", later},
    {"startup_load extensions", later},
    {"startup_load init", later},
    {"path_buildcache", later},
    {"defaults_startup", later},
    {"sched_midiinit", [] { sched_midiinit(1); }},
    {"sched_start", sched_start},
    {"defer_init", defer_init},
    {"sysmenu_init", later},
    {"interface_init", later},
    {"prototype_init5", later},
    {"post_init", post_init},
    {"bitwrap_init", later},
    {"internals_initclass", later},
    {"globalsymbol_initclass", later},
    {"sysexception_set", [] { sysexception_set(1); }},
    {"single_open", later},  // only in single-application mode
    {"path_setdefault", later},
    {"EventStartHack", later},
    {"kernel_init", later},  // no Apple events on this platform
    {"sleep value", later},  // the options object's sleep value, 2
    {"showclue", later},
    {"app_setup", later},
};

const startup_step k_shutdown[] = {
    {"obex_shutdown", obex_shutdown},
    {"preferences_shutdown", later},
    {"defaults_shutdown", later},
    {"swatches_shutdown", later},
    {"fontpanel_shutdown", later},
    {"fileutils_saveprefs", later},
    {"path_saveprefpaths", later},
    {"recent_save", later},
    {"sched_close", sched_close},
    {"jwind_close_temporaries", later},
    {"path_deletetempfiles", path_deletetempfiles},
    {"quittask_exec", later},
    {"sysinfo_shutdown", later},  // does nothing
    {"xpcoll_close", later},
    {"bitwrap_quit", later},
    {"UnloadScrap", later},
    {"machoglue_close", machoglue_close},
    // The process then ends by the toolkit's normal return, which uses none of
    // the subsystems released above.
};

} // namespace

startup_table startup_chain()
{
    return {k_startup, sizeof k_startup / sizeof k_startup[0]};
}

startup_table shutdown_chain()
{
    return {k_shutdown, sizeof k_shutdown / sizeof k_shutdown[0]};
}

void startup_run(startup_table t)
{
    for (size_t i = 0; i < t.count; i++)
        t.steps[i].run();
}

extern "C" void tyx_startup(void)
{
    if (s_started)
        return;
    s_started = true;
    startup_run(startup_chain());
}

extern "C" void tyx_shutdown(void)
{
    if (s_shut)
        return;
    s_shut = true;
    startup_run(shutdown_chain());
}

extern "C" void plug_setoptions(t_atom_long audio, t_atom_long midi, t_atom_long extra)
{
    s_plug_audio = audio;
    s_plug_midi = midi;
    s_plug_extra = extra;
}

extern "C" void plug_getoptions(t_atom_long *audio, t_atom_long *midi, t_atom_long *extra)
{
    if (audio)
        *audio = s_plug_audio;
    if (midi)
        *midi = s_plug_midi;
    if (extra)
        *extra = s_plug_extra;
}

extern "C" void plug_init(void) {}

extern "C" void plug_free(void) {}
