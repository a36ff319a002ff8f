// The application class.
#include "app/application.h"

#include "app/alertwindows.h"
#include "app/filedialogs.h"
#include "app/appobject.h"
#include "app/commandline.h"
#include "app/display.h"
#include "app/quit_internal.h"
#include "app/quitsignals.h"
#include "app/sysabout.h"
#include "app/startup_internal.h"
#include "files/paths/searchpath_internal.h"
#include "kernel/console/console_internal.h"
#include "patcher/patcher_hooks.h"
#include "sched/clocks_internal.h"
#include "sched/recovery_internal.h"
#include "shell/options_internal.h"
#include "tyx/clocks.h"
#include "tyx/console.h"
#include "tyx/dispatch.h"
#include "tyx/obex.h"
#include "tyx/recovery.h"
#include "tyx/startup.h"
#include "tyx/symbols.h"
#include "tyx/tick.h"

namespace {
bool s_headless = false;
}

bool TyxApplication::headless() { return s_headless; }

void TyxApplication::initialise(const juce::String &commandLine)
{
    // Without a display nothing can show the console: every line goes to
    // standard output as it is posted.
    s_headless = !display_available();
    if (s_headless)
        console_setmirror(1);
    else {
        alert_setpresenter(alertwindow_present);             // headless, alerts stay console lines
        tyx::files::dialog_setpresenter(filedialog_present); // headless, dialogs are cancelled
    }
    quitsignals_install(app_requestquit);
    // A patcher's load sequence runs once per tick of the main loop.
    tyx::patcher::set_serialno(serialno);
    // Start-up's search folders are walked at the first search by name.
    tyx::files::path_setsearchlater(true);

    tyx_startup();
    options_hooks hooks = options_gethooks();
    hooks.about = [] { sysabout_show(); };
    options_sethooks(hooks);
    tyxapplication_initclass();
    auto *app =
        static_cast<tyxapplication *>(object_new(gensym("nobox"), gensym("tyxapplication")));
    tyxapplication_setupeventtimer(app);
    processCommandLine(commandLine);
}

void TyxApplication::shutdown()
{
    quitsignals_remove();
    tyxapplication_destroyeventtimer(app_object());
    tyx_shutdown();
}

void TyxApplication::eventCallback(const std::function<void()> &handleKey)
{
    app_keyevent(handleKey);
}

void app_keyevent(const std::function<void()> &handleKey)
{
    // Without a recovery record ("no matching exception" has been posted) the
    // key is handled without a point.
    if (!sysexception_currentthreadbuf()) {
        handleKey();
        return;
    }
    t_ptr_size r = sysexception_call(
        0, [](void *f) { (*static_cast<const std::function<void()> *>(f))(); },
        const_cast<std::function<void()> *>(&handleKey));
    // A handler carried by the unwind (the stack guard's abort) has run at
    // the point already; one without a handler still aborts here.
    if (r == 1)
        sched_abort();
}

const juce::String TyxApplication::getApplicationName() { return "TyxRuntime"; }

const juce::String TyxApplication::getApplicationVersion() { return TYX_VERSION_TEXT; }

bool TyxApplication::moreThanOneInstanceAllowed() { return true; }

void TyxApplication::anotherInstanceStarted(const juce::String &commandLine)
{
    processCommandLine(commandLine);
}

void TyxApplication::systemRequestedQuit() { app_requestquit(); }

void TyxApplication::processCommandLine(const juce::String &commandLine)
{
    commandline_process(commandLine.toStdString());
}

void app_requestquit()
{
    if (object *options = gensym("tyx")->s_thing) {
        object_method(options, gensym("quit"));
        return;
    }
    // Until the options object exists its "quit" is done here: the quit step,
    // deferred to the main thread.
    quit_request();
}
