// The start-up chain tyx_startup and the shut-down chain tyx_shutdown. Each is
// one table, in the order the subsystems must come up and go down. A step
// whose subsystem is not part of the application yet does nothing; its
// subsystem fills it in. The chains have no failure exit: every step reports
// its own problems and the chain goes on.
//
// A step marked STARTUP_APPLICATION runs only in the application: it reaches
// outside the process (the framework, the machine's MIDI ports and start-up
// folders, the platform's event handlers) or starts a thread that runs the
// scheduler behind the caller's back. tyx_startup_subsystems, which test
// programs use, passes over those steps and runs every other in order.
#include "app/startup_internal.h"

#include "files/dialogs/fileiobinding.h"
#include "app/quit_internal.h"
#include "app/sysinfo_internal.h"

#include "boxes/classregistry_internal.h"
#include "boxes/debugvalues_internal.h"
#include "boxes/keyboxes_internal.h"
#include "boxes/menubar_internal.h"
#include "boxes/midi/sysmidi_internal.h"
#include "boxes/operators_internal.h"
#include "boxes/through_internal.h"
#include "boxes/putback.h"
#include "kernel/dictionaries/dictionary_internal.h"
#include "dataview/dataview_internal.h"
#include "dataview/putback.h"
#include "files/dialogs/putback.h"
#include "files/loading/putback.h"
#include "files/putback.h"
#include "files/text/charset_internal.h"
#include "graphics/text/fontinfo_internal.h"
#include "patcher/patcher_hooks.h"
#include "tyx/preferences.h"
#include "files/dialogs/dialogs_internal.h"
#include "files/dialogs/extras_internal.h"
#include "files/fileops/fileformat_internal.h"
#include "files/loading/loader_internal.h"
#include "files/fileops/obfile_internal.h"
#include "files/paths/path_internal.h"
#include "files/paths/pathcache_internal.h"
#include "files/loading/prototypes_internal.h"
#include "files/paths/searchpath_internal.h"
#include "files/text/textprefs_internal.h"
#include "files/collectives/xpcoll_internal.h"
#include "files/xml/xmltree_internal.h"
#include "graphics/bitwrap/bitwrap_internal.h"
#include "graphics/putback.h"
#include "graphics/sketch/sketch_internal.h"
#include "handover/handover_internal.h"
#include "kernel/objects/putback.h"
#include "kernel/symbols/globalsymbol_internal.h"
#include "kernel/memory/memory_internal.h"
#include "kernel/messages/msgstack_internal.h"
#include "kernel/objects/obex_internal.h"
#include "kernel/console/post_internal.h"
#include "kernel/messages/proxy_internal.h"
#include "kernel/symbols/symbols_internal.h"
#include "parameter/parameter_internal.h"
#include "parameter/putback.h"
#include "parameter/windows/paramwindows_internal.h"
#include "docs/docs_internal.h"
#include "docs/putback.h"
#include "tablewindows/tablewindows_internal.h"
#include "view/clue_internal.h"
#include "view/colour/colourselector_internal.h"
#include "view/patcherview/patcherview_insert.h"
#include "view/putback.h"
#include "view/view_internal.h"
#include "patcher/jpatcher_internal.h"
#include "patcher/putback.h"
#include "platform/audiodevice.h"
#include "platform/critical_internal.h"
#include "platform/putback.h"
#include "platform/threads_internal.h"
#include "sched/clocks_internal.h"
#include "sched/defer_internal.h"
#include "sched/itm_internal.h"
#include "sched/putback.h"
#include "sched/quittasks_internal.h"
#include "shell/defaults/defaults_internal.h"
#include "shell/options_internal.h"
#include "shell/palettes/objectpalette_internal.h"
#include "shell/console/sink_internal.h"
#include "shell/menus/custombar_internal.h"
#include "shell/menus/interface_internal.h"
#include "shell/menus/menubar_internal.h"
#include "shell/menus/sysmenu_internal.h"
#include "shell/prefs/prefs_internal.h"
#include "shell/putback.h"
#include "shell/services/boxcolor_internal.h"
#include "shell/services/desktop_internal.h"
#include "shell/services/keystate_internal.h"
#include "shell/services/localize_internal.h"
#include "shell/services/obsolete_internal.h"
#include "shell/fontpanel/fontpanel_internal.h"
#include "shell/windows/jwind_internal.h"
#include "boxes/controlboxes_internal.h"
#include "tyx/dispatch.h"
#include "tyx/jbox.h"
#include "tyx/recovery.h"
#include "tyx/refpage.h"
#include "tyx/symbols.h"

namespace {

// What the chains keep while the system is up; the shut-down puts it back.
struct chain_state {
    t_atom_long plug_audio = 0, plug_midi = 0, plug_extra = 0;
    unsigned started = 0; // the places (startup_where bits) whose steps have run
};
chain_state s_chain;
// Starts of the system in this process; kept across shut-downs.
unsigned s_starts = 0;

// A step of a subsystem that is not part of the application yet.
void later() {}

const startup_step k_startup[] = {
    {"path_getappfileref", [] { path_getappfileref(); }},
    {"gestalt_register", later}, // no Gestalt registry on this platform
    // The framework is the application bundle's (or the system's): another
    // process must not hand its functions to it.
    {"machoglue_init", machoglue_init, STARTUP_APPLICATION},
    {"plug_setoptions", [] { plug_setoptions(1, 1, 0); }},
    {"sysinfo_acquire", sysinfo_acquire},
    {"systhread_init", systhread_init},
    {"critical_new", critical_init}, // the timer region, then the clock region
    {"mess_init", mess_init},
    {"utils_init", utils_init},
    // The object system's start-up makes the drawing objects' classes, the
    // parameter system's classes and the file object's class with it.
    {"obex_init",
     [] {
         obex_init();
         sketch_init();
         parameter_init();
         obfile_init();
     }},
    // The new-object receiver "#N" (with the load-time queue and the object
    // box it hands to the patcher model and the loader), then the options
    // object; its "quit" reaches the quit step through a hook.
    {"m_obj_init",
     [] {
         qnew_init();
         // The kernel's dictionaries publish their count on the built-in
         // classes' debug-value registry.
         dictionary_setdebugpublish(tyxdebug_setformat);
         options_hooks hooks = options_gethooks();
         hooks.quit = wind_quit;
         options_sethooks(hooks);
         m_obj_init();
         // Class prototypes built from here on register their defaults.
         defaults_init();
         // The keyboard state (the scheduler's stop key; command and shift
         // hold back the loadbangs of a patcher being loaded) and the
         // pointer, from the desktop where there is one.
         tyx::shell::keystate_init();
         tyx::shell::obsolete_init();
         tyx::shell::clipboard_desktop_init();
         tyx::boxes::set_loadbang_keysdown(tyx::shell::keystate_holdsloadbang);
     }},
    {"msg_stack_init", msg_stack_init},
    {"obj2_init", obj2_init},
    {"sysinfo_getappname", sysinfo_getappname},
    {"fileformat_init", fileformat_init},
    // Path set-up reads single-application mode; the file I/O thread reaches
    // files from here on.
    {"path_init",
     [] {
         tyx::files::path_setsinglecheck([] { return single_check() != 0; });
         watcher_bind();
         path_init();
         single_setmode(tyx::files::path_singleapp());
         fileio_bind();
     }},
    {"get_tyxversion", get_tyxversion},
    // The loader's hooks into the kernel come up with the collectives, whose
    // volumes it loads from.
    {"xpcoll_init",
     [] {
         loader_init();
         xpcoll_init();
     }},
    // The legacy font tables, which the patcher model's old font messages
    // read and whose encoding preference is the shell's.
    {"fontinfo_init",
     [] {
         fontinfo_init();
         fontinfo_setcheckencoding(
             []() -> t_atom_long { return preferences_getchar("checkencoding"); });
         tyx::patcher::set_legacy_fonts(
             {[](t_atom_long n) { return fontinfo_getname(static_cast<short>(n)); },
              [](double size) { return fontinfo_getsize(static_cast<short>(size)); }});
     }},
    {"fontmap_init", fontmap_init},
    {"proxy_init", proxy_init},
    // The scheduler's set-up, and the MIDI manager's entry points into its
    // poll (the manager itself starts later, at its own step).
    {"sched_init",
     [] {
         sched_init();
         sysmidi_bindscheduler();
         // The machine's audio output, which the audio framework's real-time
         // mode runs on where a device opens.
         gensym("__audiodevice")->s_thing =
             reinterpret_cast<object *>(const_cast<t_sched_audiodevice *>(audiodevice_record()));
     }},
    {"fileutils_init", fileutils_init}, // dialog folders, from their preference file
    {"boxcolor_init", tyx::shell::boxcolor_init},
    {"charset_init", charset_init},
    {"xmltree_init", xmltree_init},
    // The patcher model's classes (with the view's, the data views', the
    // documentation's and the parameter windows', which they register first
    // into the model), then the
    // interface strings its undo names and texts are looked up in.
    {"jpatcher_api_init",
     [] {
         view_init();
         dataview_init();
         docs_init();
         // A box's hint shows its class's reference, which only the
         // documentation knows.
         tyx::view::set_class_reference(object_refpage_get_class_info_fromclassname);
         // The object palette, made by a view on first use; its hints show
         // the class's reference too.
         tyx::shell::objectpalette_setclassinfo(object_refpage_get_class_info_fromclassname);
         {
             tyx::view::palette_hooks palettes = tyx::view::get_palette_hooks();
             palettes.objectpalette_startup = tyx::shell::objectpalette_open;
             tyx::view::set_palette_hooks(&palettes);
         }
         tyx::tablewindows::tablewindows_init();
         tyx::parameter::paramwindows_init();
         // The object palette's preference, defined in the model's order
         // of classes.
         tyx::shell::palettes_init();
         jpatcher_api_init();
         localize_init();
     }},
    // The user's preferences file is the application's: a test program reads
    // and writes its own.
    {"preferences_startup", preferences_startup, STARTUP_APPLICATION},
    {"onecopy_init", onecopy_init},
    {"key_initclass", key_initclass},
    {"keyup_initclass", keyup_initclass},
    // The audio framework's object bound to "dsp" and its pre-process
    // registration, which the global transport made next uses (stand-ins
    // until the framework is first needed); a signal bundle the loader
    // opens has it loaded first.
    {"dsp_init",
     [] {
         handover_dspinit();
         tyx::files::set_bundle_opening(handover_bundleopening);
     }},
    {"itm_initclass", itm_initclass},
    // The machine's start-up folders: plug-ins and patchers of the user's.
    {"startup_load extensions", later, STARTUP_APPLICATION},
    {"startup_load init", later, STARTUP_APPLICATION},
    {"path_buildcache", path_buildcache},
    {"defaults_startup", defaults_startup},
    // The saved values are the user's, in the application's preferences
    // folder.
    {"defaults_startup saved values", defaults_restoresaved, STARTUP_APPLICATION},
    // The MIDI manager takes the machine's MIDI ports.
    // TYX_MIDIDRIVERS names the driver classes in place of the default one.
    {"sched_midiinit",
     [] {
         sysmidi_builtinsfromenvironment();
         sched_midiinit(1);
     },
     STARTUP_APPLICATION},
    // The timer thread runs clocks on its own; a test drives the polls itself.
    {"sched_start", sched_start, STARTUP_APPLICATION},
    {"defer_init", defer_init},
    // The system menus, and what the interface's commands register into the
    // layers below and the options object.
    {"sysmenu_init",
     [] {
         sysmenu_init();
         tyx::shell::interface_bind();
     }},
    // The interface file and the menus of the windows are the
    // application's.
    {"interface_init",
     [] {
         tyx::shell::sysmenu_toolkit_install();
         interface_init();
     },
     STARTUP_APPLICATION},
    {"prototype_init5", prototype_init5},
    // Posting's report sink, then the console sink that drains the posts.
    {"post_init",
     [] {
         post_init();
         tyx::console::sink_init();
     }},
    // What the hand-over, which ran before the console, found wrong.
    {"machoglue_report", machoglue_report, STARTUP_APPLICATION},
    {"bitwrap_init", bitwrap_init},
    // The menubar box builds its menus in the shell's, and a binding's
    // double-click shows its boxes in the shell's popup menu.
    {"internals_initclass",
     [] {
         menubar_initclass();
         static const tyx::boxes::menubar_shell shell = {
             tyx::shell::custombar_begin,     tyx::shell::custombar_additem,
             tyx::shell::custombar_end,       tyx::shell::custombar_stop,
             tyx::shell::custombar_itemstate, tyx::shell::custombar_targetowner};
         tyx::boxes::set_menubar_shell(&shell);
         // Showing a box brings its patcher's window up; the highlight of
         // the box comes with the console window's object_show.
         tyx::boxes::set_through_menu({tyx::shell::sysmenu_popuptexts, [](object *box) {
                                           object *p = reinterpret_cast<t_jbox *>(box)->b_patcher;
                                           if (p && zgetfn(p, gensym("front")))
                                               object_method(p, gensym("front"));
                                       }});
     }},
    {"globalsymbol_initclass", globalsymbol_initclass},
    {"sysexception_set", [] { sysexception_set(1); }},
    {"single_open", single_open, STARTUP_APPLICATION}, // the collective inside the bundle
    {"path_setdefault", [] { path_setdefault(path_getapppath(), 0); }},
    // The platform's event queue and event handlers are the application's.
    {"EventStartHack", EventStartHack, STARTUP_APPLICATION},
    // The open-documents events of this platform are later runs' requests,
    // read once the main loop runs (app/instance.cpp); in single-application
    // mode the bundle's collective is then loaded.
    {"kernel_init", single_checkappforfiles, STARTUP_APPLICATION},
    {"sleep value", [] { options_setsleep(2); }},
    // The clue window, when it was open at the last quit (in this edition
    // "showclue" opens nothing).
    {"showclue",
     [] {
         if (preferences_getchar("cluewindow_startup"))
             if (object *options = gensym("tyx")->s_thing)
                 typedmess(options, gensym("showclue"), 0, nullptr);
     },
     STARTUP_APPLICATION},
    // The console window, when it was open at the last quit (where there is
    // a display).
    {"post_mayshow", post_mayshow, STARTUP_APPLICATION},
    // No application event handler to install: commands and font choices come
    // through the toolkit's menus and the font panel, and the activation is
    // asked of the toolkit at each tick (app/activation.h).
    {"app_setup", [] {}, STARTUP_APPLICATION},
};

// A shut-down step that only puts its subsystem's state back, for a start
// again in this process.
constexpr startup_step putback_step(const char *name, void (*run)())
{
    return {name, run, STARTUP_ANY_PROCESS, SHUTDOWN_FOR_RESTART};
}

const startup_step k_shutdown[] = {
    {"obex_shutdown",
     [] {
         obex_shutdown();
         parameter_free();
     }},
    {"preferences_shutdown", preferences_shutdown}, // when its start-up step ran
    {"defaults_shutdown", defaults_shutdown},       // when the saved values were read
    // Written only when the palette changed, into the preferences folder
    // (a test program's own).
    {"swatches_shutdown", tyx::view::swatches_shutdown},
    // The font lists are the user's, in the application's preferences folder.
    {"fontpanel_shutdown", fontpanel_shutdown, STARTUP_APPLICATION},
    {"fileutils_saveprefs", fileutils_saveprefs},
    {"path_saveprefpaths", path_saveprefpaths}, // the slots are not kept on disk
    {"recent_save", recent_save},
    {"sched_close", sched_close},
    {"jwind_close_temporaries", jwind_close_temporaries},
    {"path_deletetempfiles", path_deletetempfiles},
    {"quittask_exec", quittask_exec}, // among them the end of the file I/O thread
    {"sysinfo_shutdown", sysinfo_shutdown},
    {"xpcoll_close", later},
    {"bitwrap_quit", bitwrap_quit},
    {"UnloadScrap", later},
    // Each subsystem puts its state back, the top layer first, so that the
    // system can start again in this process. The shell lets go of what it
    // opened, then every patcher still open goes (its boxes with it) before
    // the built-in classes and the layers below put their state back.
    // The console window's column widths are the user's; then the console
    // goes, before the sink it shows.
    // When the process ends after the shut-down the put-backs are passed
    // over: the patchers still go (their objects see "free" and close what
    // they hold) and signal processing stops, and what is left goes with
    // the process.
    {"jtyxwindow_shutdown", [] { tyx::tablewindows::console_shutdown(); }, STARTUP_APPLICATION},
    putback_step("tablewindows_shutdown", tyx::tablewindows::tablewindows_putback),
    putback_step("options_shutdown", options_shutdown),
    {"jpatcher_freeall", jpatcher_freeall},
    // The parameter records left as placeholders once the patchers are gone,
    // then the parameter system's classes, before those of the boxes.
    putback_step("parameter_shutdown", parameter_shutdown),
    // The parameter windows' classes, once no hub or host holds a window.
    putback_step("paramwindows_shutdown", tyx::parameter::paramwindows_shutdown),
    // The patcher view's classes, once no box holds a text field.
    putback_step("view_shutdown", view_shutdown),
    // The data views' classes, once no client box holds a model.
    putback_step("dataview_shutdown", dataview_shutdown),
    // The web-page box's classes, once no web-page box is left.
    putback_step("docs_shutdown", docs_shutdown),
    // The audio framework's chains stop and its records go back, once the
    // patchers' signal objects have left them.
    {"dsp_shutdown", handover_dspshutdown},
    putback_step("boxes_shutdown", boxes_shutdown),
    putback_step("jpatcher_api_shutdown", jpatcher_api_shutdown),
    putback_step("graphics_shutdown", graphics_shutdown),
    putback_step("dialogs_shutdown", dialogs_shutdown),
    putback_step("loader_shutdown", loader_shutdown),
    putback_step("files_shutdown", files_shutdown),
    putback_step("sched_shutdown", sched_shutdown),
    putback_step("kernel_shutdown", kernel_shutdown),
    {"machoglue_close", machoglue_close},
    // A test process returns to its caller; the application ends the process
    // here (app/application.cpp), so that the toolkit's own shut-down, which
    // would free what the put-backs left, never runs.
};

} // namespace

startup_table startup_chain() { return {k_startup, sizeof k_startup / sizeof k_startup[0]}; }

startup_table shutdown_chain() { return {k_shutdown, sizeof k_shutdown / sizeof k_shutdown[0]}; }

void startup_run(startup_table t, unsigned where, bool process_ends)
{
    for (size_t i = 0; i < t.count; i++)
        if ((t.steps[i].where & where) &&
            !(process_ends && t.steps[i].need == SHUTDOWN_FOR_RESTART))
            t.steps[i].run();
}

namespace {

// Runs the start-up steps of the places not yet started, so that each step
// runs once from a start to the next shut-down whichever of the two entries
// came first.
void start(unsigned where)
{
    unsigned todo = where & ~s_chain.started;
    if (!todo)
        return;
    if (!s_chain.started)
        ++s_starts;
    s_chain.started |= todo;
    startup_run(startup_chain(), todo);
}

} // namespace

extern "C" void tyx_startup(void) { start(STARTUP_EVERYWHERE); }

extern "C" void tyx_startup_subsystems(void) { start(STARTUP_ANY_PROCESS); }

extern "C" void tyx_shutdown(void)
{
    if (!s_chain.started)
        return;
    // A shut-down step of the application alone (the user's files) is passed
    // over where only the subsystems came up.
    startup_run(shutdown_chain(), s_chain.started, kernel_processending() != 0);
    quit_reset();
    single_putback();
    tyx::putback(s_chain);
}

bool startup_up() { return s_chain.started != 0; }

unsigned startup_count() { return s_starts; }

extern "C" void plug_setoptions(t_atom_long audio, t_atom_long midi, t_atom_long extra)
{
    s_chain.plug_audio = audio;
    s_chain.plug_midi = midi;
    s_chain.plug_extra = extra;
}

extern "C" void plug_getoptions(t_atom_long *audio, t_atom_long *midi, t_atom_long *extra)
{
    if (audio)
        *audio = s_chain.plug_audio;
    if (midi)
        *midi = s_chain.plug_midi;
    if (extra)
        *extra = s_chain.plug_extra;
}

extern "C" void plug_init(void) {}

extern "C" void plug_free(void) {}
