// The About window's object (class "sysabout" in "nobox") and its patcher.
#include "app/sysabout.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <string>

#include "app/application.h"
#include "app/sysinfo_internal.h"
#include "platform/putback.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dictionary.h"
#include "tyx/dispatch.h"
#include "tyx/obex.h"
#include "tyx/quit.h"
#include "tyx/registry.h"
#include "tyx/symbols.h"

namespace {

// Showing the window starts in sysabout_show, which checks for a display, registers the class when
// needed, then makes the About object or, if that object has lost its patcher, just a new patcher.
// The main display's rectangle becomes attribute text, the patcher maker turns that into a
// patcher, and sysabout_dress finishes it. Attachment ties the two: the patcher's "free" notice
// clears a_patcher, while freeing the About object frees its patcher too. The calls share s_about,
// which lasts until the quit task puts it back.
constexpr double kWidth = 570, kHeight = 486;

// The class, the one About object and what tests set; put back by a quit
// task of the class's run of the system.
struct sysabout_state {
    mclass *cls = nullptr;
    sysabout *instance = nullptr;
    int display = -1;                      // -1: ask the application
    sysabout_patchermaker maker = nullptr; // null: make_patcher
};
sysabout_state s_about;

bool have_display()
{
    return s_about.display < 0 ? !TyxApplication::headless() : s_about.display != 0;
}

// The main display's rectangle; a 1024 x 768 one when the toolkit knows none.
juce::Rectangle<double> main_display()
{
    // Asked without creating the message manager, so that a process which never started the
    // toolkit gets the fallback rectangle instead of starting it here.
    if (juce::MessageManager::getInstanceWithoutCreating()) {
        if (const auto *d = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
            return d->totalArea.toDouble();
    }
    return {0, 0, 1024, 768};
}

void send_long(object *x, const char *attr, t_atom_long v)
{
    atom a;
    atom_setlong(&a, v);
    object_method_typed(x, gensym(attr), 1, &a, nullptr);
}

void send_words(object *x, const char *sel, std::initializer_list<const char *> words)
{
    // Room for four words and no check in the loop: a caller passing more must enlarge this array.
    atom av[4];
    t_atom_long n = 0;
    for (const char *w : words)
        atom_setsym(&av[n++], gensym(w));
    object_method_typed(x, gensym(sel), n, av, nullptr);
}

// A "jpatcher" made from a dictionary of its attributes.
object *make_patcher(const char *attributes)
{
    // The text goes in as an argument, not as the format, so a percent sign in it stays plain
    // text.
    dictionary *attrs = dictionary_sprintf("%s", attributes);
    if (!attrs)
        return nullptr;
    atom a;
    atom_setobj(&a, attrs);
    auto *p = static_cast<object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 1, &a));
    // The dictionary is released here whether or not the patcher could be made.
    object_free(attrs);
    return p;
}


object *build_patcher(sysabout *x)
{
    juce::Rectangle<double> d = main_display();
    std::string attrs = sysabout_attributes(d.getX(), d.getY(), d.getWidth(), d.getHeight());
    object *p = (s_about.maker ? s_about.maker : make_patcher)(attrs.c_str());
    return p ? sysabout_dress(x, p) : nullptr;
}

void *sysabout_new()
{
    auto *x = static_cast<sysabout *>(object_alloc(s_about.cls));
    if (!x)
        return nullptr;
    x->a_patcher = nullptr;
    // Recorded before the patcher is built, because sysabout_show ignores what object_new returns
    // and looks here. If building fails the object stays, with a null a_patcher, and the next show
    // tries the patcher again.
    s_about.instance = x;
    x->a_patcher = build_patcher(x);
    return x;
}

void sysabout_free(sysabout *x)
{
    if (object *p = x->a_patcher) {
        // Detached and forgotten before it is freed, so that the patcher's own "free" notice does
        // not come back to an object that is going away.
        object_detach_byptr(x, p);
        x->a_patcher = nullptr;
        object_free(p);
    }
    if (s_about.instance == x)
        s_about.instance = nullptr;
}

void *sysabout_notify(sysabout *x, symbol *, symbol *msg, void *sender, void *)
{
    // The About object outlives its patcher. Clearing the pointer keeps sysabout_free from freeing
    // the patcher a second time and tells sysabout_show to build another.
    if (msg == gensym("free") && sender == x->a_patcher)
        x->a_patcher = nullptr;
    return nullptr;
}

// Enabled; the kernel's command-enabling runs the class's enabler of the
// command, should one be registered, for the rest.
t_atom_long sysabout_updatecommand(sysabout *x, symbol *s)
{
    object_commandenabled(x, s);
    return 1;
}

// The About window goes with the system, and the record is put back.
void putback(void *)
{
    // The object goes before the record is reset, since sysabout_free still reads and clears
    // s_about.instance.
    if (s_about.instance)
        object_free(s_about.instance);
    tyx::putback(s_about);
}

void make_class()
{
    // A class already made in this run is kept, so the quit task is installed once per run. After
    // a putback cls is null again, and the next show registers the class and installs the task
    // anew.
    if (s_about.cls)
        return;
    mclass *c = class_new("sysabout", TYX_METHOD(sysabout_new), TYX_METHOD(sysabout_free),
                          sizeof(sysabout), nullptr, 0);
    // cls stays null on failure: sysabout_show then gives up, and its next call tries again.
    if (!c)
        return;
    class_addmethod(c, TYX_METHOD(sysabout_notify), "notify", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(sysabout_updatecommand), "updatecommand", A_CANT, 0);
    class_register(gensym("nobox"), c);
    s_about.cls = c;
    quittask_install(TYX_METHOD(putback), nullptr);
}

} // namespace

std::string sysabout_attributes(double x, double y, double width, double height)
{
    char text[256];
    // Half the window's size is taken from the display's centre. For 1024 x 768 at 0, 0 that is
    // 512 - 285 = 227 and 384 - 243 = 141, giving "@defrect 227.000000 141.000000 570.000000
    // 486.000000". A display narrower than 570 gives a left edge outside it.
    std::snprintf(text, sizeof text,
                  "@defrect %.6f %.6f %.6f %.6f @presentation 0 @noedit 1 @toolbarid \"\"",
                  x + width / 2 - kWidth / 2, y + height / 2 - kHeight / 2, kWidth, kHeight);
    return text;
}

// Callers must keep the returned pointer rather than the one they passed, because registration
// below may replace it.
object *sysabout_dress(sysabout *x, object *p)
{
    send_long(p, "locked", 1);
    atom title;
    atom_setsym(&title, gensym(" "));
    object_method_typed(p, gensym("title"), 1, &title, nullptr);
    send_long(p, "noedit", 1);
    // Each message carries one flag; "exec" comes last, once they are all set.
    send_words(p, "window", {"flags", "nozoom"});
    send_words(p, "window", {"flags", "nominimize"});
    send_words(p, "window", {"flags", "nogrow"});
    send_words(p, "window", {"exec"});
    if (object_attach_byptr(x, p) != 0) {
        // Not registered: registered under a name of its own, then attached.
        p = static_cast<object *>(object_register(gensym("nobox"), symbol_unique(), p));
        object_attach_byptr(x, p);
    }
    const std::string &shortversion = sysinfo_current().shortversion;
    std::string version;
    // Without a short version the text stays empty, and the comment box is still made.
    if (!shortversion.empty())
        version.append("Version ").append(shortversion);
    newobject_sprintf(p,
                      "@tyxclass comment @patching_position 5 5 @fixwidth 1 @text \"%s\" "
                      "@fontname Arial @fontsize 11.6 @textcolor .8 .8 .8 1. @bgcolor 1. 1. 1. 0.",
                      version.c_str());
    newobject_sprintf(p, "@tyxclass fpic @patching_rect 0. 0. 570. 486. @pic tyx5about.png "
                         "@autofit 1");
    return p;
}

extern "C" void sysabout_show(void)
{
    if (!have_display())
        return;
    make_class();
    if (!s_about.cls)
        return;
    // An object with a live patcher falls through both branches, and its existing window is shown
    // again.
    if (!s_about.instance)
        object_new(gensym("nobox"), gensym("sysabout"));
    else if (!s_about.instance->a_patcher)
        s_about.instance->a_patcher = build_patcher(s_about.instance);
    if (!s_about.instance || !s_about.instance->a_patcher)
        return;
    object_method_typed(s_about.instance->a_patcher, gensym("vis"), 0, nullptr, nullptr);
    // The first view, which "vis" made, belongs to the About object.
    if (void *view = object_attr_getobj(s_about.instance->a_patcher, gensym("firstview")))
        object_attr_setobj(view, gensym("owner"), s_about.instance);
}

extern "C" void sysabout_post(const char *) {}

sysabout *sysabout_instance() { return s_about.instance; }

// Either value replaces the initial -1, so the application is not asked again until the record is
// put back.
void sysabout_setdisplay(bool on) { s_about.display = on ? 1 : 0; }

void sysabout_setpatchermaker(sysabout_patchermaker maker) { s_about.maker = maker; }
