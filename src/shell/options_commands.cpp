// The application commands of the options object that the menus send:
// opening files, the Windows menu, the enumerators that fill the menus'
// lists, the enable answer of the options object, key commands and the
// preferences window; those whose part of the shell is not built yet say so
// on the console; the rest do nothing in this edition.
#include "shell/options_internal.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "files/dialogs/dialogs_internal.h"
#include "files/dialogs/extras_internal.h"
#include "files/loading/prototypes_internal.h"
#include "files/text/textprefs_internal.h"
#include "kernel/console/console_internal.h"
#include "kernel/messages/msgstack_internal.h"
#include "platform/putback.h"
#include "sched/clocks_internal.h"
#include "shell/menus/interface_internal.h"
#include "shell/menus/sysmenu_internal.h"
#include "shell/prefs/prefs_internal.h"
#include "shell/putback.h"
#include "shell/services/trace_internal.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/dictionary.h"
#include "tyx/dispatch.h"
#include "tyx/keystate.h"
#include "tyx/typedcalls.h"
#include "tyx/classes.h"
#include "tyx/hashtab.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/path.h"
#include "tyx/post.h"
#include "tyx/symbols.h"
#include "tyx/traversal.h"
#include "tyx/version.h"

using namespace tyx::shell;

namespace {

// The menus' commands' state: the snap-to-grid flag, the table of key
// commands (context, then key, to a record of atoms; a later definition
// replaces the record), and the clippings' folder and table.
struct commands_state {
    // Also reachable from outside through the pointer options_snaptogridflag gives.
    char snaptogrid = 0;
    // tyx_lookupcommand hands out pointers into these records, so one stays good only until its
    // key is defined again or the table is put back.
    std::map<symbol *, std::map<symbol *, std::vector<atom>>> keycommands;
    // Set at the first listing whether or not the folder is found, so the search is made once.
    bool clippingslooked = false;
    // 0 stands for no folder.
    int16_t clippings = 0;
    // Owned here: freed and made anew at each listing, and freed for good in
    // optionscommands_putback.
    hashtab *clippingstable = nullptr;
};
commands_state s_cmds;

symbol *sym(const char *s) { return gensym(s); }

void tyx_nothinggimme(t_tyx *, symbol *, t_atom_long, atom *) {}

// Empty until options_setwatchpoints is called, so each use tests the pointer it needs. It is kept
// outside s_cmds, and optionscommands_putback does not touch it.
options_watchpoints s_watchpoints{};

void tyx_removeallwiretaps(t_tyx *, symbol *, t_atom_long, atom *)
{
    if (auto removeall = s_watchpoints.removeall)
        removeall();
}

void tyx_nothinglong(t_tyx *, t_atom_long) {}
void tyx_nothingcant(t_tyx *) {}

options_texteditor s_texteditor{};

void tyx_newtext(t_tyx *, symbol *, t_atom_long, atom *)
{
    // The two editor hooks are tested separately, so an editor may supply one without the other.
    // Without this one the console shows "the text editor: not available yet".
    if (s_texteditor.newtext)
        s_texteditor.newtext();
    else
        options_notyet("the text editor");
}

void tyx_openastext(t_tyx *, symbol *, t_atom_long, atom *)
{
    if (s_texteditor.openfile)
        s_texteditor.openfile();
    else
        options_notyet("the text editor");
}

// The MIDI manager opens its set-up window.
void tyx_midisetup(t_tyx *, symbol *, t_atom_long, atom *)
{
    if (object *manager = gensym("#SM")->s_thing)
        object_method(manager, gensym("open"));
}

// The id of an entry chosen from an enumerated list: the second argument.
t_atom_long chosen_id(t_atom_long argc, atom *argv)
{
    // Arguments (3, 12) give 12; a message with fewer than two arguments gives 0.
    return argc >= 2 && argv ? atom_getlong(argv + 1) : 0;
}

void tyx_open(t_tyx *, symbol *, t_atom_long, atom *) { menuload(); }

void tyx_openrecent(t_tyx *, symbol *, t_atom_long argc, atom *argv)
{
    // The id travels as a number inside a pointer, not as an address; the step through intptr_t
    // keeps its value.
    recent_fromcmd(reinterpret_cast<void *>(static_cast<intptr_t>(chosen_id(argc, argv))));
}

void tyx_editor(t_tyx *, symbol *, t_atom_long argc, atom *argv)
{
    prefeditors_fromcmd(chosen_id(argc, argv));
}

// Filed as A_GIMMEBACK, hence the error result and the extra atom for an answer, which is left
// unwritten here.
t_max_err tyx_extra(t_tyx *, symbol *, t_atom_long argc, atom *argv, atom *)
{
    extras_fromcmd(reinterpret_cast<void *>(static_cast<intptr_t>(chosen_id(argc, argv))));
    return TYX_ERR_NONE;
}

t_max_err tyx_window(t_tyx *, symbol *, t_atom_long argc, atom *argv, atom *)
{
    interface_selectwindow_fromcmd(chosen_id(argc, argv));
    return TYX_ERR_NONE;
}

// The walk's data pointer carries the selector, so one callback serves both minimizing and
// bringing to front.
t_atom_long send_each(object *, void *data, object *window)
{
    send_plain(window, static_cast<symbol *>(data));
    return 0;
}

void tyx_minimizeall(t_tyx *, symbol *, t_atom_long, atom *)
{
    windowlist_traverse(send_each, sym("minimize"));
}

void tyx_bringalltofront(t_tyx *, symbol *, t_atom_long, atom *)
{
    windowlist_traverse(send_each, sym("bringtofront"));
}

// The preferences window: the inspector of the data views on this object,
// made by class name (nothing while that class does not exist).
void tyx_preferences(t_tyx *x, symbol *, t_atom_long, atom *)
{
    object_new(sym("nobox"), sym("singleinspector"), x);
}

void tyx_newobjectlist(t_tyx *, t_atom_long v)
{
    // Any non-zero value becomes 1, so the narrowing to 16 bits cannot turn a large one into 0.
    jmenu_command_setstate(sym("newobjectlist"), static_cast<int16_t>(v != 0));
}

void tyx_listrecent(t_tyx *, void *menu, void *command) { recent_enumerate(menu, command); }
void tyx_listtemplates(t_tyx *, void *menu, void *command) { templates_enumerate(menu, command); }
void tyx_listextras(t_tyx *, void *menu, void *command) { extras_enumerate(menu, command); }
void tyx_listeditors(t_tyx *, void *menu, void *command) { prefeditors_enumerate(menu, command); }

void tyx_listwindows(t_tyx *, void *menu, void *command)
{
    // Filed as A_CANT with untyped pointers, so the casts are unchecked: the caller must pass the
    // menu first and the command second.
    interface_listwindows(static_cast<t_jmenu *>(menu), static_cast<_jcommand *>(command));
}

// The colour list: 17 entries without text, each showing one of the menu
// icons 143 to 159.
void tyx_listcolors(t_tyx *, void *menu, void *command)
{
    auto *m = static_cast<t_jmenu *>(menu);
    auto *c = static_cast<_jcommand *>(command);
    // The old entries go first; otherwise each refresh would add another 17.
    jmenu_clearcommands(m, c);
    for (int16_t icon = 143; icon <= 159; ++icon) {
        t_jmenuitem *e = nullptr;
        jmenu_addenum2(m, c, "", &e);
        // The entry is reset to null on each pass and tested here, so a failed add skips only its
        // own icon.
        if (e && m)
            sysmenu_seticon(m->sysmenu, e->index, icon);
    }
}

void tyx_listclippings(t_tyx *, void *menu, void *command)
{
    auto *m = static_cast<t_jmenu *>(menu);
    auto *c = static_cast<_jcommand *>(command);
    // Remembered before the flag is set, because the end of the function needs it again to start
    // the folder watch only once.
    bool first = !s_cmds.clippingslooked;
    if (first) {
        s_cmds.clippingslooked = true;
        // A failed search overrides whatever was written to the folder id, so the test below sees
        // 0.
        if (path_sysnameinpath("clippings", &s_cmds.clippings) != 0)
            s_cmds.clippings = 0;
    }
    // Without a folder the menu is left as it is, and later calls stop here too without searching
    // again.
    if (!s_cmds.clippings)
        return;
    // The symbol still points at the old table from here until it is bound to the new one below,
    // so nothing may look the table up by name in between.
    if (s_cmds.clippingstable)
        object_free(s_cmds.clippingstable);
    s_cmds.clippingstable = hashtab_new(0);
    sym("__clippings_hashtab__")->s_thing = reinterpret_cast<object *>(s_cmds.clippingstable);
    jmenu_enumerate_path(m, c, s_cmds.clippings, 3, nullptr, 1, s_cmds.clippingstable);
    // Reached with first set only if the very first search found the folder; repeating it at each
    // listing would ask for the same watch again.
    if (first)
        jcommand_watchpath(c, s_cmds.clippings, 0);
}

void tyx_updatemenu(t_tyx *, void *menu)
{
    // The top window is asked for at each call, so the menu follows whichever window is in front
    // at that moment.
    interface_setmenus_forwindow(interface_gettopwindow(), menu);
}

void tyx_tyxwindow(t_tyx *, symbol *, t_atom_long, atom *) { jtyxwindow_show(); }

void tyx_closeall(t_tyx *, symbol *, t_atom_long, atom *)
{
    mclass *c = class_findbyname(gensym("nobox"), gensym("jwind"));
    // Does nothing when the window class is not registered or has no "closeall". The method is
    // called through a raw pointer, so the cast below must match its real parameters.
    if (!c || !class_mess(c, gensym("closeall")))
        return;
    // A class method: called with a null object, then its argument.
    reinterpret_cast<t_atom_long (*)(void *, t_atom_long)>(class_method(c, gensym("closeall")))(
        nullptr, 0);
}

// The check state of a command named like a long attribute of the object.
void follow_attribute(t_tyx *x, symbol *cmd)
{
    // Commands without an attribute of the same name stop here and keep their check state.
    if (!object_attr_get(x, cmd))
        return;
    t_atom_long count = 0;
    atom *atoms = nullptr;
    if (object_attr_getvalueof(x, cmd, &count, &atoms) != 0 || !atoms)
        return;
    // Only a first value of type long counts: 5 checks the command, 0 unchecks it, and a float or
    // symbol leaves it alone.
    if (count > 0 && atoms[0].a_type == A_LONG)
        jmenu_command_setstate(cmd, static_cast<int16_t>(atoms[0].a_w.w_long != 0));
    // The atoms were handed over by object_attr_getvalueof, so they are released here once the
    // state is set.
    sysmem_freeptr(atoms);
}

// The enable answer for a command of this object: 1 enable, 0 disable, -1
// leave as it is; pointer-sized, as raw calls return it.
intptr_t tyx_updatecommand(t_tyx *x, symbol *cmd)
{
    // Compares symbol pointers, which is enough because gensym gives the same symbol for the same
    // name.
    auto is = [cmd](const char *k) { return cmd == gensym(k); };
    // There is no return here: the list is marked stale, then the command goes on to the end and
    // answers -1.
    if (is("openrecent"))
        jmenu_command_invalidate(cmd, nullptr, nullptr);
    if (is("tracestep") || is("tracecontinue") || is("traceabort"))
        return msg_debug_canstep() ? 1 : 0;
    if (is("tracepause"))
        return msg_debug_canpause() ? 1 : 0;
    if (is("traceenable") || is("tracedisable")) {
        // Both commands take their inverted look from the same trace flag and stay enabled whether
        // tracing is on or off.
        jmenu_command_invert(cmd, trace_get().trace ? 1 : 0);
        return 1;
    }
    // Resuming makes sense only while the scheduler is stopped, so the command is disabled the
    // rest of the time.
    if (is("resume"))
        return sched_isstopped() ? 1 : 0;
    if (is("removeallwiretaps")) {
        auto count = options_getwatchpoints().count;
        // Disabled both when no watchpoint hooks are set and when the count is 0; a count of 3
        // answers 1.
        return count && count() > 0 ? 1 : 0;
    }
    // Commands not named above get only their check mark brought up to date, and -1 leaves their
    // enabling as it was.
    follow_attribute(x, cmd);
    return -1;
}

t_atom_long notify_snap(void *patcher, void *)
{
    static symbol *const s_notify = gensym("snaptogrid_notify");
    // Patchers without this method are passed over, so the message is sent only where it is
    // understood.
    if (zgetfn(patcher, s_notify))
        object_method(patcher, s_notify);
    return 0;
}

void tyx_snaptogrid(t_tyx *, t_atom_long v)
{
    // Sending the current value again stops here, so the patchers are not all notified for
    // nothing.
    if (static_cast<char>(v) == s_cmds.snaptogrid)
        return;
    // Stored before the patchers are told, so one that reads the flag while handling the notice
    // finds the new value.
    s_cmds.snaptogrid = static_cast<char>(v);
    jmenu_command_setstate(sym("snaptogrid"), static_cast<int16_t>(v != 0));
    patcher_eachdo(notify_snap, nullptr);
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
    // A second argument that is not a symbol is treated like a missing one: the style is null.
    symbol *style = argc > 1 && atom_gettype(argv + 1) == A_SYM ? atom_getsym(argv + 1) : nullptr;
    // Two messages share this method and s tells them apart: "opendoc" asks for a window of its
    // own each time, "showdoc" only with the option key down.
    bool own = s == gensym("opendoc") || OptionKeyDown();
    show_doc(page, style, own ? 1 : 0);
}

// The documentation's own pages: the vignettes and the tutorial indexes,
// named after the message.
void tyx_docpage(t_tyx *, symbol *s, t_atom_long, atom *)
{
    // The message name becomes the file name: "tyxindex" gives "tyxindex.tyxtut.xml" and "docnew"
    // gives "docnew.tyxvig.xml". A new index message must be added to this test as well as to the
    // method table, or it gets the vignette ending.
    bool tutorial = s == gensym("tyxindex") || s == gensym("vroindex") || s == gensym("kroindex");
    std::string page = std::string(s->s_name) + "." + (tutorial ? "tyxtut" : "tyxvig") + ".xml";
    show_doc(gensym(page.c_str()), nullptr, OptionKeyDown() ? 1 : 0);
}

// The version page of the maker's web site.
void tyx_doctesting(t_tyx *, symbol *, t_atom_long, atom *)
{
    auto v = static_cast<unsigned>(tyxversion());
    char url[256];
    // Each version part is four bits, so 0x823 gives "version_8_2_3.html". Bits above the lowest
    // twelve are dropped, and no part can exceed 15.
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
    // Freed only after the dictionary has been filled from the atoms, and before the null test so
    // that the failure path releases them too.
    sysmem_freeptr(av);
    if (!d)
        return;
    atom a;
    atom_setobj(&a, d);
    auto *patcher =
        static_cast<object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 1, &a));
    // Also placed ahead of the test, so the dictionary is released whether or not a patcher was
    // made.
    object_free(d);
    if (!patcher)
        return;
    object_attr_setlong(patcher, gensym("locked"), 1);
    // The address is set as the box's attribute rather than written into its
    // text, so that one holding spaces or "@" stays one address.
    if (void *box = newobject_sprintf(patcher, "@tyxclass jweb @patching_rect 0.0 0.0 600.0 700.0 "
                                               "@scrollbars 1 @autosize 1"))
        object_attr_setsym(box, gensym("url"), url);
    // Sent last, so the box and its address are in place before the window shows. If the box could
    // not be made, the window is still shown without it.
    object_method(patcher, gensym("vis"));
}

// A key atom as a symbol: a symbol, or the text of a number.
symbol *key_symbol(const atom *a)
{
    if (a->a_type == A_SYM)
        return a->a_w.w_sym;
    // The number 65 and the symbol "65" end up as the same key, so a command can be defined with
    // one and looked up with the other.
    return gensym(atom_string(a));
}

void tyx_definecommand(t_tyx *, symbol *, t_atom_long argc, atom *argv)
{
    // Key, context and selector are all required; a shorter message defines nothing.
    if (argc < 3 || !argv)
        return;
    symbol *key = key_symbol(argv);
    symbol *context = key_symbol(argv + 1);
    // The record: the number of arguments after the selector, 0, the
    // selector, the arguments.
    t_atom_long rest = argc - 2;
    // For key, context, "foo", 1, 2, argc is 5 and rest is 3, so the record has 5 atoms: 2, 0,
    // "foo", 1, 2.
    std::vector<atom> rec(static_cast<size_t>(rest + 2));
    atom_setlong(&rec[0], rest - 1);
    atom_setlong(&rec[1], 0);
    for (t_atom_long i = 0; i < rest; ++i)
        rec[static_cast<size_t>(2 + i)] = argv[2 + i];
    // The message gives the key first, but the table is indexed by context first. Both levels are
    // created on demand.
    s_cmds.keycommands[context][key] = std::move(rec);
}

t_max_err tyx_lookupcommand(t_tyx *, symbol *, t_atom_long argc, atom *argv, atom *rv)
{
    if (!rv)
        return TYX_ERR_NONE;
    // Set before any test, so each early return below leaves this symbol as the answer for "not
    // found".
    atom_setsym(rv, gensym(""));
    if (argc < 2 || !argv || s_cmds.keycommands.empty())
        return TYX_ERR_NONE;
    // The order differs from "definecommand": here the context comes first and the key second.
    // Using find rather than the index operator keeps a failed lookup from adding empty contexts.
    auto c = s_cmds.keycommands.find(key_symbol(argv));
    if (c == s_cmds.keycommands.end())
        return TYX_ERR_NONE;
    auto k = c->second.find(key_symbol(argv + 1));
    // The answer is the address of the record's first atom, carried in an object atom though it is
    // not an object. The table keeps ownership, so the receiver must not free it or send it
    // messages.
    if (k != c->second.end() && !k->second.empty())
        atom_setobj(rv, k->second.data());
    return TYX_ERR_NONE;
}

// No entry is marked as documented, so the whole table stays out of the reference pages. Several
// names may share one handler, which then tells them apart by the selector, as tyx_showdoc and
// tyx_docpage do. A_CANT entries are called raw, without argument checks, so their callers must
// know the exact parameters.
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
    {"openastext", TYX_METHOD(tyx_openastext), {A_GIMME}, false},
    {"jopen", TYX_METHOD(tyx_open), {A_GIMME}, false},
    {"openrecent", TYX_METHOD(tyx_openrecent), {A_GIMME}, false},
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
    {"listrecent", TYX_METHOD(tyx_listrecent), {A_CANT}, false},
    {"listtemplates", TYX_METHOD(tyx_listtemplates), {A_CANT}, false},
    {"listcolors", TYX_METHOD(tyx_listcolors), {A_CANT}, false},
    {"listfonts", TYX_METHOD(tyx_nothingcant), {A_CANT}, false},
    {"listeditors", TYX_METHOD(tyx_listeditors), {A_CANT}, false},
    {"listwindows", TYX_METHOD(tyx_listwindows), {A_CANT}, false},
    {"listextras", TYX_METHOD(tyx_listextras), {A_CANT}, false},
    {"listclippings", TYX_METHOD(tyx_listclippings), {A_CANT}, false},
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
    {"removeallwiretaps", TYX_METHOD(tyx_removeallwiretaps), {A_GIMME}, false},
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

// Copies the whole record, so both hooks are replaced together; passing an empty one brings the
// console note back.
void options_settexteditor(const options_texteditor &editor) { s_texteditor = editor; }

void options_setwatchpoints(const options_watchpoints &w) { s_watchpoints = w; }

// Refers to the live record, so a caller that keeps the reference sees hooks set later.
const options_watchpoints &options_getwatchpoints() { return s_watchpoints; }

shell_methods options_commandmethods() { return shell_table(k_methods); }

// Writing through this pointer changes only the flag. The command's check mark and the notice to
// the patchers come from tyx_snaptogrid.
char *options_snaptogridflag() { return &s_cmds.snaptogrid; }

void optionscommands_putback()
{
    if (s_cmds.clippingstable) {
        // The name is unbound only if it still points at this table, so a binding made by someone
        // else survives.
        if (gensym("__clippings_hashtab__")->s_thing ==
            reinterpret_cast<object *>(s_cmds.clippingstable))
            gensym("__clippings_hashtab__")->s_thing = nullptr;
        object_free(s_cmds.clippingstable);
    }
    // Comes last, because s_cmds holds the owning pointer to the clippings table, which must be
    // freed before the record is put back.
    tyx::putback(s_cmds);
}
