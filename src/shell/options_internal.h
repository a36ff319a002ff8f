// The application-options object: the one instance of the class "tyx",
// bound to the symbol tyx. Every application command is one of its
// messages; the message families live in their own files (options_*.cpp)
// and hand their method tables to the class here.
#pragma once

#include <cstdint>

#include "tyx/dispatch.h"
#include "tyx/types.h"

// The instance, fields in the order the attributes read them.
struct t_tyx {
    object t_ob;
    void *t_obex;                   // its own attributes: preferences defined on it
    object *t_activewindow;         // the active window object, or null
    t_atom_long t_eventinterval;    // main-loop event interval in ms; 2 at creation
    symbol *t_fontpanelfontname;    // what the font panel shows
    float t_fontpanelfontsize;      //
    char t_fontpanelfontface;       //
    double t_fontpanelfontcolor[4]; // red, green, blue, alpha
    t_atom_long t_quitting;         // 1 while a quit is under way
};

// One method of the class: selector, function, argument type codes (ending
// with 0) and whether its reference page documents it.
struct shell_method {
    const char *name;
    method fn;
    char types[8];
    bool doc;
};
struct shell_methods {
    const shell_method *list;
    size_t count;
};
template <size_t N> constexpr shell_methods shell_table(const shell_method (&t)[N])
{
    return {t, N};
}

// The method tables of the families.
shell_methods options_schedmethods();
shell_methods options_appmethods();
shell_methods options_debugmethods();
shell_methods options_filemethods();
shell_methods options_interfacemethods();
shell_methods options_commandmethods();
shell_methods options_servicemethods();

TYX_BEGIN_DECLS

// Start-up: the new-object receiver's names, the class, the instance bound
// to tyx and registered in "nobox", the newest-object binding. Once.
void m_obj_init(void);
void tyx_initclass(void);
t_tyx *tyx_new(void);

// Application entry points of the interface-option family.
void noloadbangdisable_set(t_atom_long value);
t_atom_long noloadbangdisable_get(void);

// Overdrive on or off: refused (nothing happens) for on while the message
// trace is on; otherwise the scheduler switches and the wanted-overdrive
// flag, which "checkpreempt" answers, takes the value.
void tyx_overdrive(object *x, t_atom_long on);

TYX_END_DECLS

// The object bound to tyx, or null before start-up.
t_tyx *options_object();

// Replies of getters: one message to the thing of the name, nothing when the
// name has nothing bound.
void options_replylong(symbol *name, t_atom_long v);
void options_replyfloat(symbol *name, double v);
void options_replylist(symbol *name, const t_atom_long *v, int n);

// One console line saying that a feature of the shell is not built yet.
void options_notyet(const char *feature);
// What "tinge" shows the boxes it finds with (the table windows register
// object_show); null, the default, shows nothing. Returns the one replaced.
using options_show_fn = void (*)(t_atom_long n, object **objs);
options_show_fn options_setshowobjects(options_show_fn fn);
// Shows the boxes of the objects with what was registered; nothing without it.
void options_showobjects(t_atom_long n, object **objs);

// The text editor window of the commands "newtext" ("runtime_newtext") and
// "openastext", which the table windows register. Unset, both say the text
// editor is not available.
struct options_texteditor {
    void (*newtext)();  // an empty shown editor
    void (*openfile)(); // the open dialog for text, then an editor
};
void options_settexteditor(const options_texteditor &editor);

// The watchpoints of the table windows, registered at their start-up: how
// many there are (the enabler of "removeallwiretaps"), a redraw of their
// badges and list (the trace switch turning), and remove-all. Unset: none,
// and nothing happens.
struct options_watchpoints {
    t_atom_long (*count)();
    void (*redraw)();
    void (*removeall)();
};
void options_setwatchpoints(const options_watchpoints &w);
const options_watchpoints &options_getwatchpoints();

// The calls up into the application that the shell makes through hooks the
// higher layers register at their start-up: the quit step and the About
// window. Unset, "quit" and "about" say they are not available yet.
struct options_hooks {
    void (*quit)();  // the quit step, on the calling thread
    void (*about)(); // shows the About window
};
void options_sethooks(const options_hooks &hooks);
const options_hooks &options_gethooks();

// The application state this object owns, read by other layers and tests.
struct options_state {
    char optionsdirty;  // set by "interval" and "optionsdirty"
    t_atom_long sleep;  // the scheduler sleep value
    double refreshms;   // the refresh period in ms (1000 / 30 at start)
    char refreshenable; // 1 at start
    char bpatcher;      // stored, read by nothing
    char wantoverdrive; // what "checkpreempt" answers
};
options_state &options_appstate();
void options_setsleep(t_atom_long ms);

// The interface options (defaults in options_interface.cpp).
struct options_interface {
    char autoboxedit_patching, autoboxedit_presentation;
    char selecttextonclick_patching, selecttextonclick_presentation;
    double fixwidthratio;
    double importfontscale;
    int16_t defaultpatcherwidth, defaultpatcherheight;
    char consoleinwindowsmenu_suppressed;
    char smartquotes;
    char pointervisible;
    char noloadbangdisable;
    char cantclosetoplevelpatchers;
};
options_interface &options_interfacestate();

// The loader switches of the file family.
struct options_files {
    char sortpatcherdictonsave;
    char dialogshowsfilelocation;
    t_atom_long pathcache; // read by nothing that changes it: 1
    char nocodefragments;  // 1
    char cfminstall;       // read by nothing
    char notypeinfo;
    char modifiers; // read by nothing
};
options_files &options_filestate();

// The snap-to-grid flag, whose address the interface layer binds to
// "g_tyx_snaptogrid".
char *options_snaptogridflag();

// The "notify" of the object: front-window and open-file bookkeeping.
void options_filesnotify(t_tyx *x, symbol *msg, void *sender);
// The patcher "openfilefront" keeps under the name, or null.
object *options_frontpatcher(symbol *name);
