// The interface-option messages of the options object: menu bar and mouse
// pointer, fonts, box editing options, console mirroring, the default size
// of new patchers, the symbol context and the keyed options of "setoption".
// A message writes its variable directly, without the notification that a
// change of the preference of the same name makes.
#include "shell/options_internal.h"

#include "files/dialogs/extras_internal.h"
#include "files/paths/searchpath_internal.h"
#include "graphics/text/fontinfo_internal.h"
#include "kernel/console/console_internal.h"
#include "kernel/console/post_internal.h"
#include "shell/menus/interface_internal.h"
#include "shell/menus/menubar_internal.h"
#include "shell/putback.h"
#include "shell/services/boxcolor_internal.h"
#include "shell/services/obsolete_internal.h"
#include "shell/services/shortcut_internal.h"
#include "shell/fontpanel/fontpanel_internal.h"
#include "shell/windows/jwind_internal.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/defer.h"
#include "tyx/dispatch.h"
#include "tyx/path.h"
#include "tyx/symbols.h"

using namespace tyx::files;

namespace {

// The interface settings as the process begins with them, and as the shell's
// shut-down puts them back.
const options_interface k_iface = {0, 0, 0, 0, 1.0, 1.0, 600, 400, 0, 0, 1, 0, 0};
// The working copy that the messages below change; k_iface stays constant as the source for
// optionsinterface_putback.
options_interface s_iface = k_iface;

// Handlers for messages that are accepted without effect, one for each parameter list that
// k_methods needs.
void tyx_nothingsym(t_tyx *, symbol *) {}
void tyx_nothinglong(t_tyx *, t_atom_long) {}
void tyx_nothing4(t_tyx *, t_atom_long, t_atom_long, t_atom_long, t_atom_long) {}
void tyx_nothingfloat(t_tyx *, double) {}

// The menu bar of every window, where there is a display.
void tyx_hidemenubar(t_tyx *)
{
    // The state is asked first, so hiding a menu bar that is already hidden changes nothing;
    // showing it works the same way.
    if (tyx::shell::menubar_visible())
        tyx::shell::menubar_setvisible(false);
}
void tyx_showmenubar(t_tyx *)
{
    if (!tyx::shell::menubar_visible())
        tyx::shell::menubar_setvisible(true);
}

// The setting is stored the other way round: "tyxinwmenu 1" sets suppressed to 0, and "tyxinwmenu
// 0" sets it to 1.
void tyx_tyxinwmenu(t_tyx *, t_atom_long v) { s_iface.consoleinwindowsmenu_suppressed = v == 0; }

// The parameters are unused; they are there because defer calls a function of this shape.
void refresh_windows(void *, symbol *, int16_t, atom *) { tyx_refreshall(); }

// Goes through defer instead of refreshing directly, so that the windows are refreshed on the main
// thread even when the message arrives on another one.
void tyx_refresh(t_tyx *) { defer(nullptr, TYX_METHOD(refresh_windows), nullptr, 0, nullptr); }

void tyx_setcontext(t_tyx *, t_atom_long v) { utils_setcontext(v); }
void tyx_usecontext(t_tyx *, t_atom_long v) { utils_usecontext(v); }

void tyx_midi(t_tyx *, symbol *, t_atom_long argc, atom *argv)
{
    // Passes a message on to the MIDI manager: the first atom becomes the message name and the
    // rest its arguments. "midi foo 1 2" sends foo with two atoms. Without a manager, or without a
    // symbol in front, it is dropped silently.
    object *manager = gensym("#SM")->s_thing;
    if (!manager || argc < 1 || argv[0].a_type != A_SYM)
        return;
    typedmess(manager, argv[0].a_w.w_sym, static_cast<int16_t>(argc - 1), argv + 1);
}

void tyx_macsmartquotes(t_tyx *, t_atom_long v) { s_iface.smartquotes = v != 0; }

void tyx_fontmap(t_tyx *x, symbol *font, symbol *to) { fontmap_add(x, font, to); }
void tyx_genericfontmap(t_tyx *x, symbol *font, symbol *to) { fontmap_addgeneric(x, font, to); }
void tyx_savefontmap(t_tyx *x, symbol *font, symbol *to) { fontmap_addsave(x, font, to); }
void tyx_genericsavefontmap(t_tyx *x, symbol *font, symbol *to)
{
    fontmap_addsavegeneric(x, font, to);
}
void tyx_fontinfo(t_tyx *x, t_atom_long number, symbol *name) { fontinfo_add(x, number, name); }

// The pointer calls are counted by nobody: hiding twice then showing once
// shows the pointer again.
void tyx_hidecursor(t_tyx *)
{
    // Already hidden, so a repeated message posts no second notice.
    if (!s_iface.pointervisible)
        return;
    options_notyet("hiding the mouse pointer");
    // The flag follows the request even though only a notice is posted, and that is what lets a
    // later "showcursor" see a change.
    s_iface.pointervisible = 0;
}

void tyx_showcursor(t_tyx *)
{
    if (s_iface.pointervisible)
        return;
    options_notyet("showing the mouse pointer");
    s_iface.pointervisible = 1;
}

// x in the high half of the packed point, y in the low half.
void tyx_movecursor(t_tyx *, t_atom_long x, t_atom_long y)
{
    // Both values are cut to 16 bits before they are joined. With x 100 and y 50 the result is 100
    // * 65536 + 50 = 6553650. Without the mask a y of -1 would set the upper bits as well and
    // overwrite x. The arithmetic is unsigned, so a large x can be shifted into the top bit
    // without trouble.
    auto packed = (static_cast<uint32_t>(x) & 0xFFFFu) << 16 | (static_cast<uint32_t>(y) & 0xFFFFu);
    movecursor(static_cast<t_atom_long>(packed));
}

void tyx_shortcut(t_tyx *, symbol *, t_atom_long argc, atom *argv)
{
    // The first atom is passed separately and the count covers only those after it: three atoms
    // give a count of 2. With fewer than two atoms there would be nothing to pair with the first,
    // and the message is ignored.
    if (argc >= 2)
        shortcut_addentry(argv, static_cast<int16_t>(argc - 1), argv + 1);
}

// The mirror setting is held by the console and not in s_iface, so optionsinterface_putback does
// not reset it.
void tyx_setmirrortoconsole(t_tyx *, t_atom_long v) { console_setmirror(static_cast<char>(v)); }
void tyx_getmirrortoconsole(t_tyx *, symbol *s) { options_replylong(s, console_getmirror()); }

// "autoboxedit" and "autoboxedit_patching" both lead here, so the short name changes the patching
// setting only and leaves the presentation one alone. The two "get" names are paired in the same
// way.
void tyx_autoboxedit_patching(t_tyx *, t_atom_long v)
{
    s_iface.autoboxedit_patching = static_cast<char>(v);
}
void tyx_autoboxedit_presentation(t_tyx *, t_atom_long v)
{
    s_iface.autoboxedit_presentation = static_cast<char>(v);
}
void tyx_selecttextonclick_patching(t_tyx *, t_atom_long v)
{
    s_iface.selecttextonclick_patching = static_cast<char>(v);
}
void tyx_selecttextonclick_presentation(t_tyx *, t_atom_long v)
{
    s_iface.selecttextonclick_presentation = static_cast<char>(v);
}
void tyx_getautoboxedit_patching(t_tyx *, symbol *s)
{
    options_replylong(s, s_iface.autoboxedit_patching);
}
void tyx_getautoboxedit_presentation(t_tyx *, symbol *s)
{
    options_replylong(s, s_iface.autoboxedit_presentation);
}
void tyx_getselecttextonclick_patching(t_tyx *, symbol *s)
{
    options_replylong(s, s_iface.selecttextonclick_patching);
}
void tyx_getselecttextonclick_presentation(t_tyx *, symbol *s)
{
    options_replylong(s, s_iface.selecttextonclick_presentation);
}

void tyx_fixwidthratio(t_tyx *, double v) { s_iface.fixwidthratio = v; }
void tyx_getfixwidthratio(t_tyx *, symbol *s) { options_replyfloat(s, s_iface.fixwidthratio); }
// "importfontscale" is accepted without effect, so the value reported here is not changed by that
// message.
void tyx_getimportfontscale(t_tyx *, symbol *s) { options_replyfloat(s, s_iface.importfontscale); }

void tyx_setdefaultpatcherwidth(t_tyx *, t_atom_long v)
{
    // Only widths above 100 are taken: 101 is stored, while 100, zero and negative numbers leave
    // the former width in place without an error.
    if (v > 100)
        s_iface.defaultpatcherwidth = static_cast<int16_t>(v);
}
void tyx_getdefaultpatcherwidth(t_tyx *, symbol *s)
{
    options_replylong(s, s_iface.defaultpatcherwidth);
}
void tyx_setdefaultpatcherheight(t_tyx *, t_atom_long v)
{
    // The same lower limit as for the width, tested independently, so one of the two can be
    // accepted while the other is refused.
    if (v > 100)
        s_iface.defaultpatcherheight = static_cast<int16_t>(v);
}
void tyx_getdefaultpatcherheight(t_tyx *, symbol *s)
{
    options_replylong(s, s_iface.defaultpatcherheight);
}

void tyx_favoritefont(t_tyx *, symbol *name) { fontpanel_addfavorite(name); }

// Returned directly to calling code and not through a reply symbol. It is a string literal, so it
// stays valid and must not be freed or written to.
const char *tyx_getpattr_separator(t_tyx *) { return "::"; }

// A preference attribute of the object, or, when the class was built
// without it, the change the attribute's setter makes.
void set_preference(t_tyx *x, const char *name, char v, void (*without)(t_tyx *, char))
{
    // The attribute is looked up first because an object class built without it has nothing to
    // set. The fallback is a plain function pointer, so the lambdas passed below can capture
    // nothing and are handed the object as a parameter.
    if (object_attr_get(x, gensym(name)))
        object_attr_setchar(x, gensym(name), v);
    else
        without(x, v);
}

void tyx_setoption(t_tyx *x, symbol *, t_atom_long argc, atom *argv)
{
    // A key and a value are both required. Atoms after the second are not read.
    if (argc < 2 || argv[0].a_type != A_SYM)
        return;
    symbol *key = argv[0].a_w.w_sym;
    t_atom_long v = atom_getlong(argv + 1);
    // Compares with the one symbol of that spelling. The keys are tried in turn and the first
    // match ends the chain; an unknown key falls through without an error.
    auto is = [key](const char *k) { return key == gensym(k); };
    if (is("cantclosetoplevelpatchers")) {
        s_iface.cantclosetoplevelpatchers = static_cast<char>(v);
    } else if (is("usesearchpath")) {
        // Only a nonzero value acts, by adding the application's path. Sending 0 afterwards does
        // not take it away again.
        if (v)
            path_addpath(path_getapppath(), 1, 0);
    } else if (is("noloadbangdisable")) {
        // Uses the same setter that code outside this file calls, so both routes change the one
        // field that noloadbangdisable_get reads.
        noloadbangdisable_set(v);
    } else if (is("searchformissingfiles")) {
        // The sense is inverted: "searchformissingfiles 0" makes collectives exclusive, and any
        // other value lifts that.
        path_setcollectiveexclusive(v == 0);
    } else if (is("overdrive")) {
        // The fallback passes the object header inside the options object, which is what
        // tyx_overdrive takes.
        set_preference(x, "overdrive", static_cast<char>(v),
                       [](t_tyx *o, char on) { tyx_overdrive(&o->t_ob, on); });
    } else if (is("tyxwindowvisible")) {
        // The key and the attribute have different names here: "tyxwindowvisible" sets the
        // preference "tyxatstartup".
        set_preference(x, "tyxatstartup", static_cast<char>(v),
                       [](t_tyx *, char on) { g_tyx_startupwind = on; });
        // Runs after the setting is made, whether through the attribute or the global, and for
        // zero as well as nonzero.
        post_mayshow();
    } else if (is("allwindowsactive")) {
        set_preference(x, "allwindowsactive", static_cast<char>(v),
                       [](t_tyx *, char on) { jwind_setactivelock(on); });
    }
}

// Index, red, green, blue and the save flag, each required: the kernel
// refuses a message that lacks one or gives a non-number, so a wrong
// message or a damaged line of the colour file changes nothing.
void tyx_boxcolor(t_tyx *, t_atom_long index, t_atom_long red, t_atom_long green, t_atom_long blue,
                  t_atom_long save)
{
    // The typed arguments are packed back into a list, because boxcolor_message takes a count and
    // atoms. The order is fixed: index, red, green, blue, save. So "boxcolor 3 255 0 0 1" arrives
    // as those five numbers unchanged.
    atom av[5];
    const t_atom_long v[5] = {index, red, green, blue, save};
    for (int i = 0; i < 5; ++i)
        atom_setlong(av + i, v[i]);
    tyx::shell::boxcolor_message(5, av);
}

void tyx_getboxcolor(t_tyx *, t_atom_long index, symbol *name)
{
    tyx::shell::boxcolor_reply(index, name);
}

// "pupdate" shares its function with "movecursor" but is declared with A_LONG, so it requires both
// coordinates. The argument kinds of a row have to stay in step with the parameters of its
// function.
const shell_method k_methods[] = {
    {"hidemenubar", TYX_METHOD(tyx_hidemenubar), {}, true},
    {"showmenubar", TYX_METHOD(tyx_showmenubar), {}, true},
    {"tyxinwmenu", TYX_METHOD(tyx_tyxinwmenu), {A_LONG}, true},
    {"refresh", TYX_METHOD(tyx_refresh), {}, true},
    {"setcontext", TYX_METHOD(tyx_setcontext), {A_LONG}, false},
    {"usecontext", TYX_METHOD(tyx_usecontext), {A_LONG}, false},
    {"midi", TYX_METHOD(tyx_midi), {A_GIMME}, true},
    {"settyxwindowsize", TYX_METHOD(tyx_nothing4), {A_LONG, A_LONG, A_LONG, A_LONG}, false},
    {"setfinderwindowsize", TYX_METHOD(tyx_nothing4), {A_LONG, A_LONG, A_LONG, A_LONG}, false},
    {"setcollwindowsize", TYX_METHOD(tyx_nothing4), {A_LONG, A_LONG, A_LONG, A_LONG}, false},
    {"macsmartquotes", TYX_METHOD(tyx_macsmartquotes), {A_LONG}, false},
    {"fontmap", TYX_METHOD(tyx_fontmap), {A_SYM, A_SYM}, false},
    {"genericfontmap", TYX_METHOD(tyx_genericfontmap), {A_SYM, A_SYM}, false},
    {"savefontmap", TYX_METHOD(tyx_savefontmap), {A_SYM, A_SYM}, false},
    {"genericsavefontmap", TYX_METHOD(tyx_genericsavefontmap), {A_SYM, A_SYM}, false},
    {"fontinfo", TYX_METHOD(tyx_fontinfo), {A_LONG, A_SYM}, false},
    {"fontinfomake", TYX_METHOD(tyx_nothingsym), {A_SYM}, false},
    {"fontinfomakecode", TYX_METHOD(tyx_nothingsym), {A_SYM}, false},
    {"hidecursor", TYX_METHOD(tyx_hidecursor), {}, true},
    {"showcursor", TYX_METHOD(tyx_showcursor), {}, true},
    {"movecursor", TYX_METHOD(tyx_movecursor), {A_DEFLONG, A_DEFLONG}, false},
    {"pupdate", TYX_METHOD(tyx_movecursor), {A_LONG, A_LONG}, true},
    {"shortcut", TYX_METHOD(tyx_shortcut), {A_GIMME}, false},
    {"setfloattyxwindow", TYX_METHOD(tyx_nothinglong), {A_LONG}, false},
    {"getfloattyxwindow", TYX_METHOD(tyx_nothingsym), {A_SYM}, false},
    {"setmirrortoconsole", TYX_METHOD(tyx_setmirrortoconsole), {A_LONG}, false},
    {"getmirrortoconsole", TYX_METHOD(tyx_getmirrortoconsole), {A_SYM}, false},
    {"autoboxedit", TYX_METHOD(tyx_autoboxedit_patching), {A_LONG}, false},
    {"autoboxedit_patching", TYX_METHOD(tyx_autoboxedit_patching), {A_LONG}, false},
    {"autoboxedit_presentation", TYX_METHOD(tyx_autoboxedit_presentation), {A_LONG}, false},
    {"selecttextonclick_patching", TYX_METHOD(tyx_selecttextonclick_patching), {A_LONG}, false},
    {"selecttextonclick_presentation",
     TYX_METHOD(tyx_selecttextonclick_presentation),
     {A_LONG},
     false},
    {"getautoboxedit", TYX_METHOD(tyx_getautoboxedit_patching), {A_SYM}, false},
    {"getautoboxedit_patching", TYX_METHOD(tyx_getautoboxedit_patching), {A_SYM}, false},
    {"getautoboxedit_presentation", TYX_METHOD(tyx_getautoboxedit_presentation), {A_SYM}, false},
    {"getselecttextonclick_patching",
     TYX_METHOD(tyx_getselecttextonclick_patching),
     {A_SYM},
     false},
    {"getselecttextonclick_presentation",
     TYX_METHOD(tyx_getselecttextonclick_presentation),
     {A_SYM},
     false},
    {"fixwidthratio", TYX_METHOD(tyx_fixwidthratio), {A_FLOAT}, true},
    {"getfixwidthratio", TYX_METHOD(tyx_getfixwidthratio), {A_SYM}, true},
    {"importfontscale", TYX_METHOD(tyx_nothingfloat), {A_FLOAT}, false},
    {"getimportfontscale", TYX_METHOD(tyx_getimportfontscale), {A_SYM}, false},
    {"setdefaultpatcherwidth", TYX_METHOD(tyx_setdefaultpatcherwidth), {A_LONG}, true},
    {"getdefaultpatcherwidth", TYX_METHOD(tyx_getdefaultpatcherwidth), {A_SYM}, true},
    {"setdefaultpatcherheight", TYX_METHOD(tyx_setdefaultpatcherheight), {A_LONG}, true},
    {"getdefaultpatcherheight", TYX_METHOD(tyx_getdefaultpatcherheight), {A_SYM}, true},
    {"favoritefont", TYX_METHOD(tyx_favoritefont), {A_SYM}, false},
    {"getpattr_separator", TYX_METHOD(tyx_getpattr_separator), {A_CANT}, false},
    {"setoption", TYX_METHOD(tyx_setoption), {A_GIMME}, false},
    {"boxcolor", TYX_METHOD(tyx_boxcolor), {A_LONG, A_LONG, A_LONG, A_LONG, A_LONG}, false},
    {"getboxcolor", TYX_METHOD(tyx_getboxcolor), {A_LONG, A_SYM}, false},
};

} // namespace

shell_methods options_interfacemethods() { return shell_table(k_methods); }

// A reference to the live settings, so writes through it take effect at once and a later reset is
// visible to whoever holds it.
options_interface &options_interfacestate() { return s_iface; }

// Has C linkage, like the getter below, so that it can be called from C code. The value is
// narrowed to the char the field holds.
extern "C" void noloadbangdisable_set(t_atom_long value)
{
    s_iface.noloadbangdisable = static_cast<char>(value);
}

extern "C" t_atom_long noloadbangdisable_get(void) { return s_iface.noloadbangdisable; }

// Resets only what s_iface holds. The menu bar, font maps, console mirror and shortcuts are
// changed through calls to other modules and are not touched here.
void optionsinterface_putback() { s_iface = k_iface; }
