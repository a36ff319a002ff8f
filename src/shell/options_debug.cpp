// The debugging and information messages of the options object: reports of
// the running system posted to the console, and a few diagnostic switches.
#include "shell/options_internal.h"

#include "files/collectives/xpcoll_internal.h"
#include "files/fileops/fileformat_internal.h"
#include "files/fileops/filekind_internal.h"
#include "files/paths/searchpath_internal.h"
#include "kernel/messages/lockout_internal.h"
#include "kernel/objects/categories_internal.h"
#include "kernel/objects/classes_internal.h"
#include "kernel/symbols/symbols_internal.h"
#include "sched/qelem_internal.h"
#include "tyx/classes.h"
#include "tyx/keystate.h"
#include "tyx/memory.h"
#include "tyx/path.h"
#include "tyx/post.h"
#include "tyx/symbols.h"
#include "tyx/systimer.h"
#include "tyx/windows.h"

#include <cstring>
#include <string>

using namespace tyx::files;

namespace {

// No debugger is broken into: the flag and the line are what the message
// changes.
void tyx_debug(t_tyx *, t_atom_long v)
{
    // The number itself is stored, narrowed to 16 bits, so "debug 2" leaves 2 in the flag. The
    // posted line tells only zero from nonzero.
    g_tyx_kerneldebug = static_cast<int16_t>(v);
    post(v ? "turning on debugging" : "turning off debugging");
}

// The cast fits the total to "%ld": long is only 32 bits wide on some 64-bit platforms.
void tyx_size(t_tyx *) { post("%ld symbols in memory", static_cast<long>(symtab_total())); }

void tyx_paths(t_tyx *)
{
    // The startup folders are printed by name, while the other four sections start from the first
    // entry of a path list. Each heading is posted unconditionally, so an empty section still
    // shows its heading.
    post("-- startup paths:");
    path_printnamed("tyx-startup");
    post("-- search paths:");
    path_printlist(pathlist_first(LIST_SEARCH));
    post("-- help paths:");
    path_printlist(pathlist_first(LIST_HELP));
    post("-- action paths:");
    path_printlist(pathlist_first(LIST_ACTION));
    post("-- current default paths:");
    path_printlist(pathlist_first(LIST_DEFAULT));
}

void tyx_externs(t_tyx *)
{
    post("Installed external objects:");
    t_atom_long count = 0;
    symbol **names = nullptr;
    // On failure, or with no array handed back, only the heading has been posted.
    if (class_namespace_getclassnames(gensym("box"), &count, &names) != 0 || !names)
        return;
    for (t_atom_long i = 0; i < count; i++) {
        mclass *c = class_findbyname(gensym("box"), names[i]);
        // The sign of the path number picks the line. Below zero it is a folder that can be turned
        // into a name, above zero the class came from a collective. Zero, which a class not found
        // by name also gets, prints nothing.
        int16_t path = c ? class_getpath(c) : 0;
        if (path < 0) {
            char folder[TYX_PATH_CHARS];
            // With no file name passed, the folder alone is written. A folder that cannot be named
            // skips this one class; the loop goes on, so the array is still freed below.
            if (path_topathname(path, nullptr, folder) != 0)
                continue;
            // Exactly one slash stands between folder and name: "/ext" and "/ext/" both give
            // "/ext/foo" for a class foo. The test for an empty string must come first, as back()
            // of an empty string is undefined.
            std::string line = folder;
            if (line.empty() || line.back() != '/')
                line += '/';
            post(" %s%s", line.c_str(), names[i]->s_name);
        } else if (path > 0) {
            post(" %s (installed from a collective)", names[i]->s_name);
        }
    }
    // The array was allocated by the call that filled it and is released here; the symbols it
    // points to are not freed.
    sysmem_freeptr(names);
}

// Shared by "printthreads", "debugbreak", "flange" and "crash": the messages are accepted and
// nothing happens.
void tyx_nothing(t_tyx *) {}

void tyx_printqueue(t_tyx *) { sched_printqueue(); }

void tyx_printsymvalue(t_tyx *, symbol *s)
{
    // The symbol's thing is shown as a bare address, in hexadecimal and then in decimal. It is
    // never followed, so the symbol may be bound to anything. A null symbol or an unbound one
    // prints 0.
    auto v = reinterpret_cast<uintptr_t>(s ? s->s_thing : nullptr);
    post("%s value %lx (%ld)", s ? s->s_name : "", static_cast<unsigned long>(v),
         static_cast<long>(v));
}

// Kept in the settings that options_files.cpp owns, so optionsfiles_putback resets it along with
// the rest of them.
void tyx_notypeinfo(t_tyx *, t_atom_long v) { options_filestate().notypeinfo = v != 0; }

void tyx_oblist(t_tyx *x, symbol *category, symbol *classname, symbol *more)
{
    finder_symaddclass(x, category, classname, more);
}
void tyx_findertest(t_tyx *) { finder_test(); }

void tyx_pathtest(t_tyx *x, symbol *s, t_atom_long n) { path_test(x, s, n); }

void tyx_portenforce(t_tyx *, t_atom_long)
{
    // Posts the four modifier keys as they are while the message is being handled; the number sent
    // with it is not looked at.
    post("cmd %d shift %d option %d ctrl %d", CmdKeyDown(), ShiftKeyDown(), OptionKeyDown(),
         CtrlKeyDown());
}

// Like "notypeinfo", this writes through the reference to the file settings, and any nonzero
// number counts as on.
void tyx_modifiers(t_tyx *, t_atom_long v) { options_filestate().modifiers = v != 0; }

void tyx_dumpxpcolls(t_tyx *, t_atom_long v) { xpcoll_setdebug(v); }

// The MIDI manager is bound to "#SM"; without one there is nothing to list.
void tyx_midilist(t_tyx *)
{
    // Only the presence of a bound object is tested. With one, the user is told that the list is
    // not available yet; without one, nothing is posted.
    if (gensym("#SM")->s_thing)
        options_notyet("the MIDI port list");
}

void tyx_formats(t_tyx *) { fileformat_printlist(); }
void tyx_dumpkinds(t_tyx *) { filekind_dump(); }

// The date month, day, year at midnight, in the platform's seconds.
void tyx_goto(t_tyx *, t_atom_long month, t_atom_long day, t_atom_long year)
{
    // The empty braces zero the fields not set below; without them the time of day would be
    // whatever the stack held. "goto 3 14 2024" sets month 3, day 14 and year 2024, and the
    // seconds are posted in hexadecimal.
    t_datetime d = {};
    d.year = year;
    d.month = month;
    d.day = day;
    post("%lx", static_cast<unsigned long>(systime_datetoseconds(&d)));
}

// The answer is returned to the calling code and not posted, unlike the other reports here.
t_atom_long tyx_within_freeobject(t_tyx *) { return within_freeobject(); }

// The floats arrive as separate double parameters, not as a list of atoms, so each count needs a
// function of its own. "test2floats 1 2" posts "f1=1.000000, f2=2.000000"; swapped or garbled
// values would show at once.
void tyx_test2floats(t_tyx *, double a, double b) { post("f1=%f, f2=%f", a, b); }
void tyx_test3floats(t_tyx *, double a, double b, double c)
{
    post("f1=%f, f2=%f, f3=%f", a, b, c);
}
void tyx_test4floats(t_tyx *, double a, double b, double c, double d)
{
    post("f1=%f, f2=%f, f3=%f, f4=%f", a, b, c, d);
}
void tyx_test5floats(t_tyx *, double a, double b, double c, double d, double e)
{
    post("f1=%f, f2=%f, f3=%f, f4=%f, f5=%f", a, b, c, d, e);
}

void tyx_testdialog(t_tyx *, symbol *message, symbol *initial)
{
    // Starts as null so that the test below can tell whether the dialog handed back a text. The
    // result is posted in either case.
    char *text = nullptr;
    t_atom_long result =
        jdialog_showtext(message ? message->s_name : "", initial ? initial->s_name : "", 0, &text);
    post("result is %ld", static_cast<long>(result));
    if (text)
        post("and text is %s", text);
}

void tyx_setencrypt(t_tyx *, symbol *, symbol *) {}

// The argument kinds of a row stand in the order of the function's parameters after the object:
// "goto" has three A_LONG for month, day and year. Change a function's parameters and its row
// together.
const shell_method k_methods[] = {
    {"debug", TYX_METHOD(tyx_debug), {A_DEFLONG}, true},
    {"size", TYX_METHOD(tyx_size), {}, true},
    {"paths", TYX_METHOD(tyx_paths), {}, true},
    {"externs", TYX_METHOD(tyx_externs), {}, true},
    {"printthreads", TYX_METHOD(tyx_nothing), {}, false},
    {"printqueue", TYX_METHOD(tyx_printqueue), {}, false},
    {"printsymvalue", TYX_METHOD(tyx_printsymvalue), {A_SYM}, false},
    {"notypeinfo", TYX_METHOD(tyx_notypeinfo), {A_LONG}, true},
    {"oblist", TYX_METHOD(tyx_oblist), {A_SYM, A_SYM, A_DEFSYM}, false},
    {"findertest", TYX_METHOD(tyx_findertest), {}, false},
    {"pathtest", TYX_METHOD(tyx_pathtest), {A_DEFSYM, A_DEFLONG}, false},
    {"portenforce", TYX_METHOD(tyx_portenforce), {A_LONG}, false},
    {"modifiers", TYX_METHOD(tyx_modifiers), {A_LONG}, false},
    {"dumpxpcolls", TYX_METHOD(tyx_dumpxpcolls), {A_LONG}, false},
    {"midilist", TYX_METHOD(tyx_midilist), {}, false},
    {"formats", TYX_METHOD(tyx_formats), {}, false},
    {"dumpkinds", TYX_METHOD(tyx_dumpkinds), {}, false},
    {"goto", TYX_METHOD(tyx_goto), {A_LONG, A_LONG, A_LONG}, false},
    {"within_freeobject", TYX_METHOD(tyx_within_freeobject), {A_CANT}, false},
    {"test2floats", TYX_METHOD(tyx_test2floats), {A_FLOAT, A_FLOAT}, false},
    {"test3floats", TYX_METHOD(tyx_test3floats), {A_FLOAT, A_FLOAT, A_FLOAT}, false},
    {"test4floats", TYX_METHOD(tyx_test4floats), {A_FLOAT, A_FLOAT, A_FLOAT, A_FLOAT}, false},
    {"test5floats",
     TYX_METHOD(tyx_test5floats),
     {A_FLOAT, A_FLOAT, A_FLOAT, A_FLOAT, A_FLOAT},
     false},
    {"testdialog", TYX_METHOD(tyx_testdialog), {A_SYM, A_SYM}, false},
    {"debugbreak", TYX_METHOD(tyx_nothing), {}, false},
    {"flange", TYX_METHOD(tyx_nothing), {}, false},
    {"crash", TYX_METHOD(tyx_nothing), {}, false},
    {"setencrypt", TYX_METHOD(tyx_setencrypt), {A_SYM, A_DEFSYM}, false},
};

} // namespace

// The table has static storage, so a result that refers to its rows stays valid after the call.
shell_methods options_debugmethods() { return shell_table(k_methods); }
