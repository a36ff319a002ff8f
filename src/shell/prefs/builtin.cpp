// The built-in preferences of the `tyx` class and their defaults. A
// preference whose name is also a message of the object reads the
// variable the message writes and sets it through that message, so that a
// message, a file restore and an attribute set agree and keep the message's
// range; the on/off options share the char the options messages write.
#include "shell/prefs/prefs_internal.h"

#include "kernel/attributes/attr_internal.h"
#include "graphics/text/switches_internal.h"
#include "kernel/console/console_internal.h"
#include "patcher/jpatcher_internal.h"
#include "platform/putback.h"
#include "sched/clocks_internal.h"
#include "sched/systimer_internal.h"
#include "shell/menus/interface_internal.h"
#include "shell/options_internal.h"
#include "shell/windows/jwind_internal.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/dispatch.h"
#include "tyx/symbols.h"

using tyx::prefs::option_binding;

namespace {

// The variables of the preferences no other part keeps; the shell's
// shut-down puts them back.
struct builtin_state {
    float default_fontsize = 12;
    symbol *system_fontname = nullptr; // "Arial" once the defaults ran
    symbol *fallback_fontname = nullptr;
    symbol *twobytesourcemode = nullptr;
    char nativetextrendering = 0;
    double maxcharheight = 0;
    char allwindowsactive = 0, autofixwidth = 1, segpatchcords = 0, assistance = 1;
    char layoutbubbles = 1, filebrowseratstartup = 0, floatdisplaycorrection = 1;
    char helpinlockedpatchers = 0, autocompletion = 1, probeenable = 0;
    char gridsnapdefault = 0, gridshowdefault = 0, politeautocompletion = 0;
    char savewatchpoints = 0, disableschedstop = 0, checkencoding = 1, fixwidthonfontchange = 1;
    bool settingdefaults = false; // while preferences_defaults runs
};
builtin_state g_builtin;

using getter = t_max_err (*)(void *, void *, t_atom_long *, atom **);
using setter = t_max_err (*)(void *, void *, t_atom_long, atom *);

t_max_err one(atom a, t_atom_long *count, atom **atoms)
{
    if (tyx::attrs::result_array(1, count, atoms) != 0 || *count < 1)
        return TYX_ERR_OUT_OF_MEMORY;
    **atoms = a;
    return TYX_ERR_NONE;
}

t_max_err one_float(double v, t_atom_long *count, atom **atoms)
{
    atom a;
    atom_setfloat(&a, v);
    return one(a, count, atoms);
}

t_max_err one_sym(symbol *s, t_atom_long *count, atom **atoms)
{
    atom a;
    atom_setsym(&a, s ? s : gensym(""));
    return one(a, count, atoms);
}

// The first value handed to the object's message of that name.
void forward(void *x, const char *message, const atom *a)
{
    atom copy = *a;
    typedmess(static_cast<object *>(x), gensym(message), 1, &copy);
}

// The system and fallback font names: every window is refreshed after a
// change; handing the names to the drawing layer waits for the drawing
// layer, until then only the name is kept.

t_max_err fontsize_get(void *, void *, t_atom_long *c, atom **a)
{
    return one_float(g_builtin.default_fontsize, c, a);
}
t_max_err fontsize_set(void *, void *, t_atom_long c, atom *a)
{
    if (c > 0 && a)
        g_builtin.default_fontsize = static_cast<float>(atom_getfloat(a));
    return TYX_ERR_NONE;
}

t_max_err sysfont_get(void *, void *, t_atom_long *c, atom **a)
{
    return one_sym(g_builtin.system_fontname, c, a);
}
t_max_err sysfont_set(void *, void *, t_atom_long c, atom *a)
{
    if (c < 1 || !a)
        return TYX_ERR_NONE;
    g_builtin.system_fontname = atom_getsym(a);
    tyx_refreshall();
    return TYX_ERR_NONE;
}

t_max_err fallbackfont_get(void *, void *, t_atom_long *c, atom **a)
{
    return one_sym(g_builtin.fallback_fontname, c, a);
}
t_max_err fallbackfont_set(void *, void *, t_atom_long c, atom *a)
{
    if (c < 1 || !a)
        return TYX_ERR_NONE;
    g_builtin.fallback_fontname = atom_getsym(a);
    tyx_refreshall();
    return TYX_ERR_NONE;
}

t_max_err twobyte_get(void *, void *, t_atom_long *c, atom **a)
{
    return one_sym(g_builtin.twobytesourcemode, c, a);
}
t_max_err twobyte_set(void *, void *, t_atom_long c, atom *a)
{
    if (c > 0 && a)
        g_builtin.twobytesourcemode = atom_getsym(a);
    return TYX_ERR_NONE;
}

t_max_err native_get(void *, void *, t_atom_long *c, atom **a)
{
    atom v;
    atom_setlong(&v, g_builtin.nativetextrendering);
    return one(v, c, a);
}
t_max_err native_set(void *, void *, t_atom_long c, atom *a)
{
    if (c > 0 && a)
        g_builtin.nativetextrendering = atom_getlong(a) ? 1 : 0;
    jgraphics_setnativetextrendering(g_builtin.nativetextrendering);
    return TYX_ERR_NONE;
}

t_max_err maxchar_get(void *, void *, t_atom_long *c, atom **a)
{
    return one_float(static_cast<double>(static_cast<t_atom_long>(g_builtin.maxcharheight)), c, a);
}
t_max_err maxchar_set(void *, void *, t_atom_long c, atom *a)
{
    if (c > 0 && a)
        g_builtin.maxcharheight = atom_getfloat(a);
    jgraphics_setmaxcharheightforsubpixelantialiasing(static_cast<float>(g_builtin.maxcharheight));
    return TYX_ERR_NONE;
}

t_max_err grid_get(void *, void *, t_atom_long *c, atom **a)
{
    double gx = 0, gy = 0;
    jpatcher_getdefaultgridsize(&gx, &gy);
    if (tyx::attrs::result_array(2, c, a) != 0 || *c < 2)
        return TYX_ERR_OUT_OF_MEMORY;
    atom_setfloat(*a, gx);
    atom_setfloat(*a + 1, gy);
    return TYX_ERR_NONE;
}
t_max_err grid_set(void *, void *, t_atom_long c, atom *a)
{
    if (c >= 2 && a)
        jpatcher_setdefaultgridsize(atom_getfloat(a), atom_getfloat(a + 1));
    return TYX_ERR_NONE;
}

t_max_err fixwidth_get(void *, void *, t_atom_long *c, atom **a)
{
    return one_float(options_interfacestate().fixwidthratio, c, a);
}
t_max_err fixwidth_set(void *, void *, t_atom_long c, atom *a)
{
    if (c > 0 && a)
        options_interfacestate().fixwidthratio = static_cast<float>(atom_getfloat(a));
    return TYX_ERR_NONE;
}

// The refresh rate in Hz, as the "refreshrate" message takes it.
t_max_err refresh_get(void *, void *, t_atom_long *c, atom **a)
{
    double ms = options_appstate().refreshms;
    return one_float(ms != 0 ? 1000.0 / ms : 0.0, c, a);
}
t_max_err refresh_set(void *x, void *, t_atom_long c, atom *a)
{
    if (c > 0 && a) {
        atom hz;
        atom_setfloat(&hz, static_cast<float>(atom_getfloat(a)));
        forward(x, "refreshrate", &hz);
    }
    return TYX_ERR_NONE;
}

t_max_err sleep_get(void *, void *, t_atom_long *c, atom **a)
{
    return one_float(static_cast<double>(options_appstate().sleep), c, a);
}
t_max_err sleep_set(void *x, void *, t_atom_long c, atom *a)
{
    if (c > 0 && a) {
        atom v;
        atom_setlong(&v, static_cast<t_atom_long>(atom_getfloat(a)));
        forward(x, "setsleep", &v);
    }
    return TYX_ERR_NONE;
}

t_max_err interval_get(void *, void *, t_atom_long *c, atom **a)
{
    return one_float(systimer_getinterval(), c, a);
}
t_max_err interval_set(void *x, void *, t_atom_long c, atom *a)
{
    if (c > 0 && a) {
        atom v;
        atom_setfloat(&v, atom_getfloat(a));
        forward(x, "interval", &v);
    }
    return TYX_ERR_NONE;
}

t_max_err event_get(void *x, void *, t_atom_long *c, atom **a)
{
    return one_float(static_cast<double>(object_attr_getlong(x, gensym("eventinterval"))), c, a);
}
t_max_err event_set(void *x, void *, t_atom_long c, atom *a)
{
    if (c > 0 && a) {
        atom v;
        atom_setlong(&v, static_cast<t_atom_long>(atom_getfloat(a)));
        forward(x, "seteventinterval", &v);
    }
    return TYX_ERR_NONE;
}

t_max_err slop_get(void *, void *, t_atom_long *c, atom **a)
{
    return one_float(sched_setslop(-1, nullptr), c, a);
}
t_max_err slop_set(void *x, void *, t_atom_long c, atom *a)
{
    if (c > 0 && a) {
        atom v;
        atom_setfloat(&v, static_cast<float>(atom_getfloat(a)));
        forward(x, "setslop", &v);
    }
    return TYX_ERR_NONE;
}

t_max_err poll_get(void *, void *, t_atom_long *c, atom **a)
{
    return one_float(static_cast<double>(sched_setpollthrottle(-1, nullptr)), c, a);
}
t_max_err poll_set(void *x, void *, t_atom_long c, atom *a)
{
    if (c > 0 && a) {
        atom v;
        atom_setlong(&v, static_cast<t_atom_long>(atom_getfloat(a)));
        forward(x, "setpollthrottle", &v);
    }
    return TYX_ERR_NONE;
}

t_max_err queue_get(void *, void *, t_atom_long *c, atom **a)
{
    return one_float(static_cast<double>(sched_setqueuethrottle(-1, nullptr)), c, a);
}
t_max_err queue_set(void *x, void *, t_atom_long c, atom *a)
{
    if (c > 0 && a) {
        atom v;
        atom_setlong(&v, static_cast<t_atom_long>(atom_getfloat(a)));
        forward(x, "setqueuethrottle", &v);
    }
    return TYX_ERR_NONE;
}

// Overdrive: what was asked for last ("checkpreempt" answers it too); a
// switch the scheduler refuses while the debugger holds execution leaves it.
t_max_err overdrive_get(void *, void *, t_atom_long *c, atom **a)
{
    atom v;
    atom_setlong(&v, options_appstate().wantoverdrive);
    return one(v, c, a);
}
t_max_err overdrive_set(void *x, void *, t_atom_long c, atom *a)
{
    if (c > 0 && a)
        tyx_overdrive(static_cast<object *>(x), static_cast<char>(atom_getlong(a)));
    return TYX_ERR_NONE;
}

// Clicks bring windows to the front only while the preference is off.
void activelock_changed(void *, t_atom_long on) { jwind_setactivelock(on); }

void define(mclass *c, const char *name, const char *type, const char *style, const char *label,
            const char *category, getter get, setter set, t_atom_long flags = 0)
{
    preferences_class_define(c, name, type, label, style, category, 0, TYX_METHOD(get),
                             TYX_METHOD(set), flags);
}

void option(mclass *c, const char *name, const char *label, const char *category, char *var,
            void (*notifier)(void *, t_atom_long) = nullptr, t_atom_long flags = 0)
{
    option_binding b;
    b.c = var;
    b.notifier = notifier;
    tyx::prefs::define_option(c, name, label, category, b, flags);
}

} // namespace

namespace tyx::prefs {

bool setting_defaults() { return g_builtin.settingdefaults; }

void builtin_putback() { tyx::putback(g_builtin); }

} // namespace tyx::prefs

extern "C" void preferences_tyxclass(mclass *c)
{
    if (!c)
        return;
    builtin_state &b = g_builtin;
    options_interface &iface = options_interfacestate();
    options_state &app = options_appstate();

    preferences_class_define(c, "default_fontname", "symbol", "Default Font", "font", "Font", 0,
                             nullptr, nullptr, 0);
    define(c, "default_fontsize", "float32", "enum", "Default Font Size", "Font", fontsize_get,
           fontsize_set);
    class_attr_addattr_parse(c, "default_fontsize", "enumvals", gensym("atom"), 0,
                             "8 9 10 11 12 13 14 16 18 20 24 30 36 48 64 72");
    define(c, "system_fontname", "symbol", "font", "System Font", "Font", sysfont_get, sysfont_set);
    class_attr_addattr_parse(c, "system_fontname", "nofontpanel", gensym("long"), 0, "1");
    define(c, "fallback_fontname", "symbol", "font", "Fallback Font", "Font", fallbackfont_get,
           fallbackfont_set);
    class_attr_addattr_parse(c, "fallback_fontname", "nofontpanel", gensym("long"), 0, "1");
    class_attr_addattr_parse(c, "fallback_fontname", "clearitem", gensym("long"), 0, "1");
    preferences_class_define(c, "export_dpi", "long", "Export Image Resolution (DPI)", "enum",
                             "Interface", 0, nullptr, nullptr, 0);
    class_attr_addattr_parse(c, "export_dpi", "enumvals", gensym("atom"), 0, "72 96 150 300");
    define(c, "twobytesourcemode", "symbol", "enum", "Two Byte Comment Import Encoding", "Font",
           twobyte_get, twobyte_set);
    class_attr_addattr_parse(c, "twobytesourcemode", "enumvals", gensym("atom"), 0,
                             "Autodetect Shift-JIS Macroman");

    define(c, "overdrive", "char", "onoff", "Overdrive", "Scheduler", overdrive_get, overdrive_set);
    option(c, "allwindowsactive", "All Windows Active", "Interface", &b.allwindowsactive,
           activelock_changed);
    option(c, "autofixwidth", "Auto Fix Width", "Font", &b.autofixwidth);
    option(c, "segpatchcords", "Segmented Patch Cords", "Patching", &b.segpatchcords);
    option(c, "assistance", "Assistance Bubbles", "Assistance", &b.assistance);
    option(c, "layoutbubbles", "Layout Bubbles", "Assistance", &b.layoutbubbles);
    {
        option_binding startup;
        startup.i = &g_tyx_startupwind;
        tyx::prefs::define_option(c, "tyxatstartup", "Tyx Window at Startup", "Windows", startup,
                                  PREFERENCES_FLAG_INVISIBLE);
    }
    option(c, "filebrowseratstartup", "File Browser at Startup", "Browser", &b.filebrowseratstartup,
           nullptr, PREFERENCES_FLAG_INVISIBLE);
    option(c, "floatdisplaycorrection", "Float Display Correction", "Interface",
           &b.floatdisplaycorrection);
    option(c, "helpinlockedpatchers", "Help In Locked Patchers", "Assistance",
           &b.helpinlockedpatchers);
    option(c, "savedialogshowsfilelocation", "Save Dialog Shows File Location", "Interface",
           &options_filestate().dialogshowsfilelocation);
    option(c, "autocompletion", "Object Box Autocompletion", "Patching", &b.autocompletion);
    option(c, "autoboxedit_patching", "Typing Automatically Edits Selected Box (patching mode)",
           "Patching", &iface.autoboxedit_patching);
    option(c, "autoboxedit_presentation",
           "Typing Automatically Edits Selected Box (presentation mode)", "Patching",
           &iface.autoboxedit_presentation);
    option(c, "selecttextonclick_patching", "Edit Box on Click (patching mode)", "Patching",
           &iface.selecttextonclick_patching);
    option(c, "selecttextonclick_presentation", "Edit Box on Click (presentation mode)", "Patching",
           &iface.selecttextonclick_presentation);
    option(c, "probeenable", "Probing", "Debugging", &b.probeenable,
           [](void *, t_atom_long on) { probe_enable(on); });
    option(c, "gridsnapdefault", "Snap to Grid (default for new patchers)", "Patching",
           &b.gridsnapdefault);
    option(c, "gridshowdefault", "Show Grid (default for new patchers)", "Patching",
           &b.gridshowdefault);
    option(c, "politeautocompletion", "Polite Autocompletion", "Patching", &b.politeautocompletion);
    option(c, "savewatchpoints", "Save Watchpoints in Patcher", "Debugging", &b.savewatchpoints);
    option(c, "disableschedstop", "Disable Scheduler Stopping", "Debugging", &b.disableschedstop);
    option(c, "checkencoding", "Attempt Text Encoding Conversion", "Font", &b.checkencoding);
    option(c, "fixwidthonfontchange", "Fix Width on Font Change", "Font", &b.fixwidthonfontchange);

    define(c, "nativetextrendering", "char", "onoff", "Native Text Rendering", "Font", native_get,
           native_set);
    define(c, "maxcharheightforsubpixelantialiasing", "float32", "",
           "Max Font Size for Native Subpixel Antialiasing", "Font", maxchar_get, maxchar_set);
    define(c, "gridsizedefault", "float64", "", "Grid Size (default for new patchers)", "Patching",
           grid_get, grid_set);
    define(c, "fixwidthratio", "float64", "", "Fix Width Ratio", "Patching", fixwidth_get,
           fixwidth_set);
    define(c, "refreshrate", "float64", "", "Refresh Rate (Hz)", "Scheduler", refresh_get,
           refresh_set);
    option(c, "enablerefresh", "Enable Refresh", "Scheduler", &app.refreshenable);
    define(c, "setsleep", "float64", "", "Sleep Interval (ms)", "Scheduler", sleep_get, sleep_set,
           PREFERENCES_FLAG_INVISIBLE | PREFERENCES_FLAG_NOSAVE);
    define(c, "setinterval", "float64", "", "Scheduler Interval (ms)", "Scheduler", interval_get,
           interval_set);
    define(c, "seteventinterval", "float64", "", "Event Interval (ms)", "Scheduler", event_get,
           event_set);
    define(c, "setslop", "float64", "", "Scheduler Slop (ms)", "Scheduler", slop_get, slop_set);
    define(c, "setpollthrottle", "float64", "", "Poll Throttle", "Scheduler", poll_get, poll_set);
    define(c, "setqueuethrottle", "float64", "", "Queue Throttle", "Scheduler", queue_get,
           queue_set);
    tyx::prefs::add_inspector_methods(c);
}

extern "C" void preferences_defaults(void)
{
    void *x = options_object();
    if (!x)
        return;
    g_builtin.settingdefaults = true;
    object_attr_setsym(x, gensym("default_fontname"), gensym("Arial"));
    object_attr_setfloat(x, gensym("default_fontsize"), 12);
    object_attr_setsym(x, gensym("system_fontname"), gensym("Arial"));
    object_attr_setsym(x, gensym("fallback_fontname"), gensym(""));
    object_attr_setlong(x, gensym("export_dpi"), 72);
    object_attr_setsym(x, gensym("twobytesourcemode"), gensym("Autodetect"));
    g_builtin.settingdefaults = false;
}
