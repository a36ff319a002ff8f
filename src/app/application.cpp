// The application class.
#include "app/application.h"

#include "app/alertwindows.h"
#include "app/filedialogs.h"
#include "app/instance.h"
#include "app/appobject.h"
#include "app/commandline.h"
#include "app/display.h"
#include "app/quit_internal.h"
#include "app/quitsignals.h"
#include "app/sysabout.h"
#include "view/bpatchercomponent.h"
#include "app/startup_internal.h"
#include "files/fileops/filewatcher_internal.h"
#include "files/loading/loader_hooks.h"
#include "files/paths/searchpath_internal.h"
#include "app/consoleout.h"
#include "kernel/console/console_internal.h"
#include "kernel/objects/putback.h"
#include "patcher/patcher_hooks.h"
#include "sched/clocks_internal.h"
#include "sched/recovery_internal.h"
#include "shell/menus/sysmenu_internal.h"
#include "shell/options_internal.h"
#include "tyx/clocks.h"
#include "tyx/console.h"
#include "tyx/dispatch.h"
#include "tyx/obex.h"
#include "tyx/recovery.h"
#include "tyx/startup.h"
#include "tyx/symbols.h"
#include "tyx/tick.h"
#include "view/view_internal.h"

#include <cstdio>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// The menus' command handler the shell registered, run by the one below.
tyx::shell::sysmenu_command_fn s_menucommand = nullptr;

// A command chosen in a menu runs under the main thread's recovery point,
// as a key's does.
t_atom_long recovered_menucommand(uint32_t id)
{
    t_atom_long r = -1;
    if (s_menucommand)
        app_recovered([&r, id] { r = s_menucommand(id); });
    return r;
}

// The process ends after its shut-down, which has saved what the user keeps,
// closed the devices and freed the patchers: the rows posted meanwhile reach
// standard output, and a sanitizer build's leak check looks at what is left
// (all of it still reachable from where the system keeps it). The toolkit's
// own shut-down would free windows and objects the system still holds.
[[noreturn]] void end_process(int status)
{
    consoleout_finish();
    std::fflush(nullptr);
#if defined(__SANITIZE_ADDRESS__)
    __lsan_do_leak_check();
#endif
    _exit(status);
}

bool s_headless = false;
// This run handed its file to the run of the desktop and ends at once.
bool s_handedover = false;
} // namespace

bool TyxApplication::headless() { return s_headless; }

void TyxApplication::initialise(const juce::String &commandLine)
{
    // Without a display nothing can show the console: every line goes to
    // standard output as it is posted.
    s_headless = !display_available();
    // One application per desktop: a later run hands its file to the first
    // and ends with its answer. Headless runs stay on their own.
    int status = 0;
    if (!s_headless && instance_handover(commandLine.toStdString(), &status)) {
        s_handedover = true;
        setApplicationReturnValue(status);
        quit();
        return;
    }
    if (s_headless)
        console_setmirror(1);
    else {
        alert_setpresenter(alertwindow_present);             // headless, alerts stay console lines
        tyx::files::dialog_setpresenter(filedialog_present); // headless, dialogs are cancelled
        // The user is asked before a plug-in of a document's collective
        // loads; headless it is refused with a line that says how to allow it.
        tyx::loader::set_consent(tyx::loader::consent_alert);
    }
    // Patchers show in views only where there is a display.
    tyx::view::set_views_shown(!s_headless);
    quitsignals_install(app_requestquit);
    // A patcher's load sequence runs once per tick of the main loop.
    tyx::patcher::set_serialno(serialno);
    // Start-up's search folders are walked at the first search by name.
    tyx::files::path_setsearchlater(true);

    tyx_startup();
    // The embedded patcher box shows its contents through the toolkit.
    tyx::view::bpatchercomponent_register();
    consoleout_register();
    s_menucommand = tyx::shell::sysmenu_setcommandhandler(recovered_menucommand);
    options_hooks hooks = options_gethooks();
    hooks.about = [] { sysabout_show(); };
    options_sethooks(hooks);
    tyxapplication_initclass();
    auto *app =
        static_cast<tyxapplication *>(object_new(gensym("nobox"), gensym("tyxapplication")));
    tyxapplication_setupeventtimer(app);
    // A patcher loaded during start-up (the collective of single-application
    // mode) that quit did so before the application object existed: the
    // decided quit is carried out now.
    if (app && wind_quitting())
        tyxapplication_quit(app, 1);
    processCommandLine(commandLine);
    // Later runs' files come from here on.
    instance_serve();
}

void TyxApplication::shutdown()
{
    if (s_handedover)
        return;
    instance_close();
    quitsignals_remove();
    tyxapplication_destroyeventtimer(app_object());
    // The process ends after this shut-down: nothing starts again in it.
    kernel_setprocessending();
    // The folder notices are closed beside the shut-down's steps, since the
    // system takes its time to put their watches away.
    tyx::files::filewatcher_processending();
    tyx_shutdown();
    end_process(getApplicationReturnValue());
}

void TyxApplication::eventCallback(const std::function<void()> &handleKey)
{
    app_keyevent(handleKey);
}

void app_recovered(const std::function<void()> &work)
{
    // Without a recovery record ("no matching exception" has been posted) the
    // work runs without a point.
    if (!sysexception_currentthreadbuf()) {
        work();
        return;
    }
    t_ptr_size r = sysexception_call(
        0, [](void *f) { (*static_cast<const std::function<void()> *>(f))(); },
        const_cast<std::function<void()> *>(&work));
    // A handler carried by the unwind (the stack guard's abort) has run at
    // the point already; one without a handler still aborts here.
    if (r == 1)
        sched_abort();
}

void app_keyevent(const std::function<void()> &handleKey) { app_recovered(handleKey); }

const juce::String TyxApplication::getApplicationName() { return "TyxRuntime"; }

const juce::String TyxApplication::getApplicationVersion() { return TYX_VERSION_TEXT; }

void TyxApplication::systemRequestedQuit() { app_requestquit(); }

void TyxApplication::processCommandLine(const juce::String &commandLine)
{
    // What the file's load sets going (its loadbangs) runs under the recovery
    // point like any event, so that a loop in it ends at the stack guard.
    const std::string text = commandLine.toStdString();
    app_recovered([&text] { commandline_process(text); });
}

void app_requestquit()
{
    if (object *options = gensym("tyx")->s_thing) {
        object_method(options, gensym("quit"));
        return;
    }
    // Before start-up binds the options object its "quit" is done here: the
    // quit step, deferred to the main thread.
    quit_request();
}
