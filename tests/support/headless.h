// The headless runner of the black-box tests: a patcher file loaded through
// the loader (whose outermost load runs the load-time queue), after the
// files it is loaded together with, if any; a span of logical time run in
// steps of one millisecond (each step a tick: the low-priority queue, then
// the clocks); the patchers freed, the main one first; and every console
// row the console sink made of what was posted from the first load on, as
// "kind<TAB>object<TAB>text", the object column being the console's name
// of the posting object. The folder
// of the main file is where the abstractions its boxes name are found.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "boxes/midi/sysmidi_internal.h"
#include "files/loading/loader_internal.h"
#include "kernel/console/consolecapture.h"
#include "patcher/patcher_hooks.h"
#include "sched/clocks_internal.h"
#include "sched/qelem_internal.h"
#include "sched/systimer_internal.h"
#include "shell/console/sink_internal.h"
#include "shell/prefs/prefs_internal.h"
#include "support/prefsfolder.h"
#include "support/start.h"
#include "tyx/atoms.h"
#include "tyx/dispatch.h"
#include "tyx/jpatcher.h"
#include "tyx/obex.h"
#include "tyx/path.h"
#include "tyx/symbols.h"
#include "tyx/qelem.h"

namespace tyxtest {

inline const char *row_kind(int kind)
{
    switch (kind) {
    case 0:
        return "post";
    case 1:
        return "error";
    case 2:
        return "warning";
    default:
        return "bug";
    }
}

// The rows the console sink made of what was posted, taken out of it; with
// a time (milliseconds of the run, "" for none), each row begins with it.
inline void take_formatted(std::vector<std::string> &out, const std::string &time = "")
{
    tyx::console::sink_drain();
    for (const tyx::console::Row &r : tyx::console::sink_rows())
        out.push_back((time.empty() ? std::string() : time + "\t") + row_kind(r.kind) + "\t" +
                      r.name + "\t" + r.text);
    tyx::console::sink_clear();
}

inline t_atom_long &headless_serial()
{
    static t_atom_long serial = 1;
    return serial;
}

// Loads one file, or says it found none.
inline void *load_headless(const std::string &file, std::vector<std::string> &rows)
{
    char name[TYX_PATH_CHARS] = "";
    int16_t folder = 0;
    if (path_frompathname(file.c_str(), &folder, name) == 0)
        return lowload(name, folder, 0, nullptr, 0);
    rows.push_back("runner\t\tno such file: " + file);
    return nullptr;
}

// An edit sent to the main patcher's editing controller at a step (0: right
// after the load): its selector and its arguments as words, each a number
// or a symbol ('' the empty symbol). The runner posts its result as a row
// "edit<TAB><TAB>selector result" (a name for "topundoname" and
// "topredoname").
struct EditMessage {
    double ms;
    std::vector<std::string> words;
};

inline atom edit_word(const std::string &w)
{
    atom a;
    char *end = nullptr;
    long v = std::strtol(w.c_str(), &end, 10);
    if (!w.empty() && end && *end == 0) {
        atom_setlong(&a, v);
        return a;
    }
    double f = std::strtod(w.c_str(), &end);
    if (!w.empty() && end && *end == 0) {
        atom_setfloat(&a, f);
        return a;
    }
    atom_setsym(&a, gensym(w == "''" ? "" : w.c_str()));
    return a;
}

inline void send_edit(void *patcher, const EditMessage &e, std::vector<std::string> &rows,
                      const std::string &time)
{
    object *c = patcher ? jpatcher_get_controller(static_cast<object *>(patcher)) : nullptr;
    if (!c || e.words.empty())
        return;
    const std::string &sel = e.words[0];
    std::string result;
    if (sel == "topundoname" || sel == "topredoname") {
        auto *name = static_cast<const char *>(object_method(c, gensym(sel.c_str())));
        result = name ? std::string("\"") + name + "\"" : "none";
    } else if (sel == "undo" || sel == "redo" || sel == "canundo" || sel == "canredo" ||
               sel == "endtransaction" || sel == "canceltransaction") {
        result = std::to_string(
            static_cast<long>(reinterpret_cast<intptr_t>(object_method(c, gensym(sel.c_str())))));
    } else if (sel == "begintransaction") {
        const char *name = e.words.size() > 1 ? e.words[1].c_str() : "";
        result = std::to_string(static_cast<long>(
            reinterpret_cast<intptr_t>(object_method(c, gensym(sel.c_str()), name))));
    } else {
        std::vector<atom> args;
        for (size_t i = 1; i < e.words.size(); ++i)
            args.push_back(edit_word(e.words[i]));
        atom rv;
        atom_setlong(&rv, 0);
        object_method_typed(c, gensym(sel.c_str()), static_cast<t_atom_long>(args.size()),
                            args.data(), &rv);
        result = std::to_string(static_cast<long>(atom_getlong(&rv)));
    }
    rows.push_back((time.empty() ? std::string() : time + "\t") + "edit\t\t" + sel + " " + result);
}

// MIDI input handed to the loopback driver's input port at a step.
struct MidiInput {
    double ms;
    std::vector<unsigned char> bytes;
};

// The rows of one run of the file for ms milliseconds of logical time, the
// files of together loaded before it. With midi set, the MIDI manager runs
// with the loopback driver around the run, and each input is queued on its
// input port "loopback" at the start of its step; with times, each row
// begins with the millisecond of the run it was posted in (0 for the load).
inline std::vector<std::string>
run_headless(const std::string &file, double ms, const std::vector<std::string> &together = {},
             bool midi = false, const std::vector<MidiInput> &inputs = {}, bool times = false,
             const std::vector<EditMessage> &edits = {})
{
    auto at = [times](double t) { return times ? std::to_string(long(t)) : std::string(); };
    tyx_test_start();
    if (midi) {
        const char *loopback = "loopback";
        sysmidi_setbuiltins(&loopback, 1);
        sysmidi_init();
    }
    std::vector<std::string> rows;
    console_takerows(); // nothing from before the load
    tyx::console::sink_keeprows(true);
    tyx::console::sink_listen(true);
    auto *previous = tyx::patcher::set_serialno([] { return headless_serial(); });
    ++headless_serial();
    char name[TYX_PATH_CHARS] = "";
    int16_t folder = 0;
    if (path_frompathname(file.c_str(), &folder, name) == 0)
        path_setdefault(folder, 0);
    std::vector<void *> others;
    for (const std::string &f : together)
        if (void *p = load_headless(f, rows))
            others.push_back(p);
    void *patcher = load_headless(file, rows);
    take_formatted(rows, at(0));
    for (const EditMessage &e : edits)
        if (e.ms == 0) {
            send_edit(patcher, e, rows, at(0));
            take_formatted(rows, at(0));
        }
    double start = systimer_gettimertime();
    for (double t = 1; t <= ms; t += 1) {
        ++headless_serial();
        systimer_settime(start + t);
        for (const MidiInput &in : inputs)
            if (in.ms == t)
                if (t_midiportinfo *p = sysmidi_nametoport(gensym("loopback"), 1))
                    sysmidi_enqbigpacket(p, in.bytes.data(), 0, t_atom_long(in.bytes.size()), 1);
        for (const EditMessage &e : edits)
            if (e.ms == t) {
                send_edit(patcher, e, rows, at(t));
                take_formatted(rows, at(t));
            }
        sched_dequeue();
        sysqelem_dequeue();
        sched_poll();
        take_formatted(rows, at(t));
    }
    if (patcher)
        object_free(patcher);
    for (void *p : others)
        object_free(p);
    sched_dequeue();
    if (midi)
        sysmidi_stop();
    take_formatted(rows, at(ms));
    tyx::console::sink_listen(false);
    tyx::console::sink_keeprows(false);
    tyx::patcher::set_serialno(previous);
    return rows;
}

// A black-box case: NAME.tyxpat beside NAME.rows, the rows it must print.
// A line "#ms N" in the rows file sets the span of logical time (0 without
// it); each line "#with FILE" names a file (from the rows file's folder) to
// load before it, together with it; a line "#then FILE" names the patcher of
// a second run (see run_headless_twice); "#midi" runs the case with the MIDI
// manager and its loopback driver, and "#in T B1 B2 ..." queues the bytes on
// the loopback input port at the step of T ms; "#edit T SELECTOR WORDS..."
// sends an edit to the main patcher's controller at the step of T ms (see
// EditMessage); a line "#times" makes each row begin with the millisecond of
// the run it was posted in; "#plugins" marks a case that needs the shipped
// plug-in bundles and both frameworks, run by the audio tests' runner
// (tests/audio) rather than the boxes' one; other lines starting with "#" are
// comments.
struct BlackBoxCase {
    double ms = 0;
    bool times = false;
    bool plugins = false;
    std::vector<std::string> together;
    std::string then; // the patcher of a second run, or empty
    bool midi = false;
    std::vector<MidiInput> inputs;
    std::vector<EditMessage> edits;
    std::vector<std::string> rows;
};

// The folder of a file name, with its final "/".
inline std::string folder_of(const std::string &file)
{
    size_t slash = file.rfind('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

inline BlackBoxCase read_rows(const std::string &file)
{
    BlackBoxCase c;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("#ms ", 0) == 0) {
            c.ms = std::stod(line.substr(4));
        } else if (line == "#times") {
            c.times = true;
        } else if (line == "#plugins") {
            c.plugins = true;
        } else if (line.rfind("#with ", 0) == 0) {
            c.together.push_back(folder_of(file) + line.substr(6));
        } else if (line.rfind("#then ", 0) == 0) {
            c.then = folder_of(file) + line.substr(6);
        } else if (line == "#midi") {
            c.midi = true;
        } else if (line.rfind("#in ", 0) == 0) {
            std::istringstream words(line.substr(4));
            MidiInput in;
            int byte = 0;
            words >> in.ms;
            while (words >> byte)
                in.bytes.push_back(static_cast<unsigned char>(byte));
            c.inputs.push_back(in);
        } else if (line.rfind("#edit ", 0) == 0) {
            std::istringstream words(line.substr(6));
            EditMessage e;
            words >> e.ms;
            std::string w;
            while (words >> w)
                e.words.push_back(w);
            c.edits.push_back(e);
        } else if (!line.empty() && line[0] != '#')
            c.rows.push_back(line);
    }
    return c;
}

// Two runs of the system in a row with a preferences folder of their own:
// the first runs file and shuts down (what it set is written), the second
// starts again (and reads it) and runs then. The rows of both runs.
inline std::vector<std::string> run_headless_twice(const std::string &file, double ms,
                                                   const std::vector<std::string> &together,
                                                   const std::string &then)
{
    PrefsFolder prefs;
    tyx_test_start();
    tyx_test_shutdown(); // a first run of this folder's own
    tyx_test_start();
    preferences_startup();
    std::vector<std::string> rows = run_headless(file, ms, together);
    tyx_test_shutdown();
    tyx_test_start();
    preferences_startup();
    std::vector<std::string> more = run_headless(then, ms);
    rows.insert(rows.end(), more.begin(), more.end());
    tyx_test_shutdown(); // its preferences written while the folder is there
    return rows;
}

} // namespace tyxtest
