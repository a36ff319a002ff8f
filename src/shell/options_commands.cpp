// The application commands of the options object that the menus send: the
// ones that need no window, menu or dialog do their work here; those whose
// part of the shell is not built yet say so on the console; the rest do
// nothing in this edition.
#include "shell/options_internal.h"

#include <cstdio>
#include <string>

#include "kernel/console/console_internal.h"
#include "kernel/messages/msgstack_internal.h"
#include "platform/putback.h"
#include "sched/clocks_internal.h"
#include "shell/putback.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/dictionary.h"
#include "tyx/dispatch.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/keystate.h"
#include "tyx/typedcalls.h"
#include "tyx/classes.h"
#include "tyx/post.h"
#include "tyx/symbols.h"
#include "tyx/version.h"

namespace {

char s_snaptogrid = 0;

void tyx_nothinggimme(t_tyx *, symbol *, t_atom_long, atom *) {}
void tyx_nothinglong(t_tyx *, t_atom_long) {}
void tyx_nothingcant(t_tyx *) {}

// Each names the part that is not built yet.
#define NOTYET(fn, feature)                                                                        \
    void fn(t_tyx *, symbol *, t_atom_long, atom *) { options_notyet(feature); }
NOTYET(tyx_newtext, "the text editor")
NOTYET(tyx_open, "the open dialog")
NOTYET(tyx_midisetup, "the MIDI Setup window")
NOTYET(tyx_editor, "preference editors")
NOTYET(tyx_minimizeall, "minimizing windows")
NOTYET(tyx_bringalltofront, "bringing the application to the front")
NOTYET(tyx_preferences, "the preferences window")
NOTYET(tyx_definecommand, "key commands")
#undef NOTYET

t_max_err tyx_extra(t_tyx *, symbol *, t_atom_long, atom *, atom *)
{
    options_notyet("extras");
    return TYX_ERR_NONE;
}

t_max_err tyx_window(t_tyx *, symbol *, t_atom_long, atom *, atom *)
{
    options_notyet("the Windows menu");
    return TYX_ERR_NONE;
}

t_max_err tyx_lookupcommand(t_tyx *, symbol *, t_atom_long, atom *, atom *rv)
{
    if (rv)
        atom_setsym(rv, gensym(""));
    return TYX_ERR_NONE;
}

void tyx_newobjectlist(t_tyx *, t_atom_long) { options_notyet("menus"); }
void tyx_menuenumerator(t_tyx *, void *, void *) { options_notyet("menus"); }
void tyx_updatemenu(t_tyx *, void *) { options_notyet("menus"); }

void tyx_tyxwindow(t_tyx *, symbol *, t_atom_long, atom *) { jtyxwindow_show(); }

void tyx_closeall(t_tyx *, symbol *, t_atom_long, atom *)
{
    mclass *c = class_findbyname(gensym("nobox"), gensym("jwind"));
    if (!c || !class_mess(c, gensym("closeall")))
        return;
    // A class method: called with a null object, then its argument.
    reinterpret_cast<t_atom_long (*)(void *, t_atom_long)>(class_method(c, gensym("closeall")))(
        nullptr, 0);
}

// The enable answer for a command of this object: 1 enable, 0 disable, -1
// leave as it is; pointer-sized, as raw calls return it.
intptr_t tyx_updatecommand(t_tyx *, symbol *cmd)
{
    auto is = [cmd](const char *k) { return cmd == gensym(k); };
    if (is("tracestep") || is("tracecontinue") || is("traceabort"))
        return msg_debug_canstep() ? 1 : 0;
    if (is("tracepause"))
        return msg_debug_canpause() ? 1 : 0;
    if (is("traceenable") || is("tracedisable"))
        return 1;
    if (is("resume"))
        return sched_isstopped() ? 1 : 0;
    if (is("removeallwiretaps"))
        return 0; // no watchpoints in this edition
    return -1;
}

void tyx_snaptogrid(t_tyx *, t_atom_long v)
{
    if (static_cast<char>(v) == s_snaptogrid)
        return;
    s_snaptogrid = static_cast<char>(v);
    options_notyet("snapping patchers to the grid");
}

// The documentation window, made by its class name (the documentation's):
// with the page, the style (null for none) and whether a window of its own
// is wanted instead of the shared one.
void show_doc(symbol *page, symbol *style, t_atom_long newwindow)
{
    object_new(gensym("nobox"), gensym("docwindow"), page, style, newwindow);
}

void tyx_showdoc(t_tyx *, symbol *s, t_atom_long argc, atom *argv)
{
    if (argc < 1 || !argv) {
        error("tyx showdoc needs URL/filename and optional style arg");
        return;
    }
    symbol *page = atom_gettype(argv) == A_SYM ? atom_getsym(argv) : gensym("");
    symbol *style = argc > 1 && atom_gettype(argv + 1) == A_SYM ? atom_getsym(argv + 1) : nullptr;
    bool own = s == gensym("opendoc") || OptionKeyDown();
    show_doc(page, style, own ? 1 : 0);
}

// The documentation's own pages: the vignettes and the tutorial indexes,
// named after the message.
void tyx_docpage(t_tyx *, symbol *s, t_atom_long, atom *)
{
    bool tutorial = s == gensym("tyxindex") || s == gensym("vroindex") || s == gensym("kroindex");
    std::string page = std::string(s->s_name) + "." + (tutorial ? "tyxtut" : "tyxvig") + ".xml";
    show_doc(gensym(page.c_str()), nullptr, OptionKeyDown() ? 1 : 0);
}

// The version page of the maker's web site.
void tyx_doctesting(t_tyx *, symbol *, t_atom_long, atom *)
{
    auto v = static_cast<unsigned>(tyxversion());
    char url[256];
    std::snprintf(url, sizeof url, "%s/version/version_%u_%u_%u.html", TYX_MAKER_SITE,
                  (v >> 8) & 15, (v >> 4) & 15, v & 15);
    show_doc(gensym(url), nullptr, OptionKeyDown() ? 1 : 0);
}

// A web-page window: a locked patcher holding one web-page box that fills
// it and follows its size.
void tyx_openweb(t_tyx *, symbol *, t_atom_long argc, atom *argv)
{
    if (argc < 1 || !argv) {
        error("tyx showweb needs URL/filename");
        return;
    }
    symbol *url = atom_gettype(argv) == A_SYM ? atom_getsym(argv) : gensym("");
    t_atom_long ac = 0;
    atom *av = nullptr;
    atom_setparse(&ac, &av,
                  "@defrect 50.0 50.0 600.0 700.0 @title \"Web Page\" "
                  "@bgcolor 1.0 1.0 1.0 1.0 @presentation 0");
    dictionary *d = dictionary_new();
    if (d && av)
        attr_args_dictionary(d, static_cast<int16_t>(ac), av);
    sysmem_freeptr(av);
    if (!d)
        return;
    atom a;
    atom_setobj(&a, d);
    auto *patcher =
        static_cast<object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 1, &a));
    object_free(d);
    if (!patcher)
        return;
    object_attr_setlong(patcher, gensym("locked"), 1);
    // The address is set as the box's attribute rather than written into its
    // text, so that one holding spaces or "@" stays one address.
    if (void *box = newobject_sprintf(patcher, "@tyxclass jweb @patching_rect 0.0 0.0 600.0 700.0 "
                                               "@scrollbars 1 @autosize 1"))
        object_attr_setsym(box, gensym("url"), url);
    object_method(patcher, gensym("vis"));
}

const shell_method k_methods[] = {
    {"newpatcher", TYX_METHOD(tyx_nothinggimme), {A_GIMME}, false},
    {"newjpatcher", TYX_METHOD(tyx_nothinggimme), {A_GIMME}, false},
    {"newtable", TYX_METHOD(tyx_nothinggimme), {A_GIMME}, false},
    {"newtimeline", TYX_METHOD(tyx_nothinggimme), {A_GIMME}, false},
    {"template", TYX_METHOD(tyx_nothinggimme), {A_GIMME}, false},
    {"runtime_newtext", TYX_METHOD(tyx_newtext), {A_GIMME}, false},
    {"newtext", TYX_METHOD(tyx_newtext), {A_GIMME}, false},
    {"newfromclipboard", TYX_METHOD(tyx_nothinggimme), {A_GIMME}, false},
    {"open", TYX_METHOD(tyx_open), {A_GIMME}, false},
    {"openastext", TYX_METHOD(tyx_newtext), {A_GIMME}, false},
    {"jopen", TYX_METHOD(tyx_open), {A_GIMME}, false},
    {"openrecent", TYX_METHOD(tyx_nothinggimme), {A_GIMME}, false},
    {"midisetup", TYX_METHOD(tyx_midisetup), {A_GIMME}, false},
    {"newobjectlist", TYX_METHOD(tyx_newobjectlist), {A_LONG}, false},
    {"editor", TYX_METHOD(tyx_editor), {A_GIMME}, false},
    {"traceenable", TYX_METHOD(tyx_nothinggimme), {A_GIMME}, false},
    {"tracedisable", TYX_METHOD(tyx_nothinggimme), {A_GIMME}, false},
    {"tracestep", TYX_METHOD(tyx_nothinggimme), {A_GIMME}, false},
    {"tracecontinue", TYX_METHOD(tyx_nothinggimme), {A_GIMME}, false},
    {"traceabort", TYX_METHOD(tyx_nothinggimme), {A_GIMME}, false},
    {"tracepause", TYX_METHOD(tyx_nothinggimme), {A_GIMME}, false},
    {"traceautostep", TYX_METHOD(tyx_nothinglong), {A_LONG}, false},
    {"extra", TYX_METHOD(tyx_extra), {A_GIMMEBACK}, false},
    {"hidesubs", TYX_METHOD(tyx_nothinggimme), {A_GIMME}, false},
    {"showfloatinspector", TYX_METHOD(tyx_nothinggimme), {A_GIMME}, false},
    {"hidefloatinspector", TYX_METHOD(tyx_nothinggimme), {A_GIMME}, false},
    {"tyxwindow", TYX_METHOD(tyx_tyxwindow), {A_GIMME}, false},
    {"window", TYX_METHOD(tyx_window), {A_GIMMEBACK}, false},
    {"closeall", TYX_METHOD(tyx_closeall), {A_GIMME}, false},
    {"cascade", TYX_METHOD(tyx_nothinggimme), {A_GIMME}, false},
    {"tilehorizontally", TYX_METHOD(tyx_nothinggimme), {A_GIMME}, false},
    {"tilevertically", TYX_METHOD(tyx_nothinggimme), {A_GIMME}, false},
    {"minimizeall", TYX_METHOD(tyx_minimizeall), {A_GIMME}, false},
    {"restoreall", TYX_METHOD(tyx_nothinggimme), {A_GIMME}, false},
    {"bringalltofront", TYX_METHOD(tyx_bringalltofront), {A_GIMME}, false},
    {"listrecent", TYX_METHOD(tyx_menuenumerator), {A_CANT}, false},
    {"listtemplates", TYX_METHOD(tyx_menuenumerator), {A_CANT}, false},
    {"listcolors", TYX_METHOD(tyx_menuenumerator), {A_CANT}, false},
    {"listfonts", TYX_METHOD(tyx_nothingcant), {A_CANT}, false},
    {"listeditors", TYX_METHOD(tyx_menuenumerator), {A_CANT}, false},
    {"listwindows", TYX_METHOD(tyx_menuenumerator), {A_CANT}, false},
    {"listextras", TYX_METHOD(tyx_menuenumerator), {A_CANT}, false},
    {"listclippings", TYX_METHOD(tyx_menuenumerator), {A_CANT}, false},
    {"updatecommand", TYX_METHOD(tyx_updatecommand), {A_CANT}, false},
    {"updatemenu", TYX_METHOD(tyx_updatemenu), {A_CANT}, false},
    {"snaptogrid", TYX_METHOD(tyx_snaptogrid), {A_LONG}, false},
    {"preferences", TYX_METHOD(tyx_preferences), {A_GIMME}, false},
    {"debugpanel", TYX_METHOD(tyx_nothinggimme), {A_GIMME}, false},
    {"filepreferences", TYX_METHOD(tyx_nothinggimme), {A_GIMME}, false},
    {"defaults", TYX_METHOD(tyx_nothinggimme), {A_GIMME}, false},
    {"showdoc", TYX_METHOD(tyx_showdoc), {A_GIMME}, false},
    {"opendoc", TYX_METHOD(tyx_showdoc), {A_GIMME}, false},
    {"openweb", TYX_METHOD(tyx_openweb), {A_GIMME}, false},
    {"docintro", TYX_METHOD(tyx_docpage), {A_GIMME}, false},
    {"docnew", TYX_METHOD(tyx_docpage), {A_GIMME}, false},
    {"doctesting", TYX_METHOD(tyx_doctesting), {A_GIMME}, false},
    {"shortcuts", TYX_METHOD(tyx_docpage), {A_GIMME}, false},
    {"keycommands", TYX_METHOD(tyx_docpage), {A_GIMME}, false},
    {"tyxindex", TYX_METHOD(tyx_docpage), {A_GIMME}, false},
    {"vroindex", TYX_METHOD(tyx_docpage), {A_GIMME}, false},
    {"kroindex", TYX_METHOD(tyx_docpage), {A_GIMME}, false},
    {"definecommand", TYX_METHOD(tyx_definecommand), {A_GIMME}, false},
    {"lookupcommand", TYX_METHOD(tyx_lookupcommand), {A_GIMMEBACK}, false},
    {"removeallwiretaps", TYX_METHOD(tyx_nothinggimme), {A_GIMME}, false},
    {"listskinfiles", TYX_METHOD(tyx_nothingcant), {A_CANT}, false},
    // Accepted, and nothing in this edition.
    {"newfilebrowser", TYX_METHOD(tyx_nothinggimme), {A_GIMME}, false},
    {"showdebugger", TYX_METHOD(tyx_nothinggimme), {A_GIMME}, false},
    {"showmatrixprobe", TYX_METHOD(tyx_nothinggimme), {A_GIMME}, false},
    {"showwiretaps", TYX_METHOD(tyx_nothinggimme), {A_GIMME}, false},
    {"showclue", TYX_METHOD(tyx_nothinggimme), {A_GIMME}, false},
    {"refgen", TYX_METHOD(tyx_nothinggimme), {A_GIMME}, false},
    {"ref_generate", TYX_METHOD(tyx_nothinggimme), {A_GIMME}, false},
};

} // namespace

shell_methods options_commandmethods() { return shell_table(k_methods); }

void optionscommands_putback() { tyx::putback(s_snaptogrid); }
