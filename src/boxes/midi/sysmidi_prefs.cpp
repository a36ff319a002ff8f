// The MIDI preference files: "midi@<driver>.txt" in the preferences folder,
// one per driver, written at shut-down and read when the driver is kept. A
// file holds settings, not a program: its lines are lexed and each must be
// one the manager writes (a port's creation, abbreviation, offset and
// enabling for "#SM", the driver selection for "tyx midi"), or a line of the
// driver's own for "#MD"; any other line is refused with a warning.
#include <cstring>
#include <string>

#include "boxes/midi/sysmidi_internal.h"
#include "patcher/builtins_internal.h"
#include "tyx/atoms.h"
#include "tyx/binbuf.h"
#include "tyx/dispatch.h"
#include "tyx/linklist.h"
#include "tyx/post.h"
#include "tyx/symbols.h"
#include "tyx/textprefs.h"

namespace {

// The manager's settings a file may hold.
const char *const k_settings[] = {"createinport", "createoutport", "portabbrev",
                                  "portoffset",   "portenable",    "abbrev",
                                  "offset",       "enable",        "outenable"};

// The driver messages of the manager's own protocol: a file line for "#MD"
// never reaches them.
const char *const k_protocol[] = {"mididriverinfo", "setup",        "openports",    "stop",
                                  "setupdialog",    "saveprefs",    "portenable",   "createinport",
                                  "createoutport",  "deleteinport", "deleteoutport"};

template <size_t N> bool listed(const char *const (&names)[N], symbol *s)
{
    for (const char *n : names)
        if (s == gensym(n))
            return true;
    return false;
}

// A driver's name as a file name: nothing that leaves the preferences folder.
std::string prefs_name(t_mididriver *d)
{
    if (!d || !d->d_name)
        return {};
    const char *n = d->d_name->s_name;
    if (!n[0] || n[0] == '.' || std::strchr(n, '/')) {
        error("sysmidi: %s: no preference file for this driver name", n);
        return {};
    }
    return std::string("midi@") + n + ".txt";
}

struct reading {
    t_sysmidi *x;
    t_mididriver *d;
    const char *label;
};

void refuse(const reading &r, t_atom_long line, const char *why)
{
    object_warn(nullptr, "%s: line %ld: %s, ignored", r.label, static_cast<long>(line), why);
}

void apply_line(void *arg, t_atom_long line, int argc, atom *argv)
{
    const reading &r = *static_cast<reading *>(arg);
    for (int i = 0; i < argc; i++)
        if (argv[i].a_type != A_LONG && argv[i].a_type != A_FLOAT && argv[i].a_type != A_SYM) {
            refuse(r, line, "not a MIDI setting");
            return;
        }
    if (argc < 2 || argv[0].a_type != A_SYM || argv[1].a_type != A_SYM) {
        refuse(r, line, "not a MIDI setting");
        return;
    }
    symbol *to = argv[0].a_w.w_sym, *sel = argv[1].a_w.w_sym;
    const int16_t rest = int16_t(argc - 2);
    if (to == gensym("tyx")) {
        // "tyx midi driverselect ...": the manager's driver selection.
        if (sel == gensym("midi") && argc >= 3 && argv[2].a_type == A_SYM &&
            argv[2].a_w.w_sym == gensym("driverselect")) {
            typedmess(r.x, gensym("driverselect"), int16_t(argc - 3), argv + 3);
            return;
        }
        refuse(r, line, "not a MIDI setting");
        return;
    }
    if (to == gensym("#SM")) {
        if (!listed(k_settings, sel)) {
            refuse(r, line, "not a setting of the MIDI manager");
            return;
        }
        typedmess(r.x, sel, rest, argv + 2);
        return;
    }
    if (to == gensym("#MD")) {
        if (!r.d || listed(k_protocol, sel) || !zgetfn(r.d, sel)) {
            refuse(r, line, "not a setting of the driver");
            return;
        }
        typedmess(r.d, sel, rest, argv + 2);
        return;
    }
    refuse(r, line, "not a MIDI setting");
}

struct whole_file {
    reading r;
};

void apply_text(void *arg, const char *text, t_atom_long length)
{
    auto *w = static_cast<whole_file *>(arg);
    tyx::midi::prefs_apply(w->r.x, w->r.d, w->r.label, text, length);
}

// Binds "#MD" to the driver while its lines are read or written.
struct BindDriver {
    symbol *md = gensym("#MD");
    object *saved;
    explicit BindDriver(t_mididriver *d) : saved(md->s_thing) { md->s_thing = &d->d_ob; }
    ~BindDriver() { md->s_thing = saved; }
};

void add_port_lines(t_binbuf *b, linklist *ports, t_mididriver *d, bool input)
{
    symbol *sm = gensym("#SM"), *list = gensym(input ? "innum" : "outnum");
    const t_atom_long n = linklist_getsize(ports);
    for (t_atom_long i = 0; i < n; i++) {
        auto *p = static_cast<t_midiportinfo *>(linklist_getindex(ports, i));
        if (!p || p->p_driver != d || !p->p_saved)
            continue;
        // A port the driver made on request comes back by the same request.
        if (p->p_recreate)
            textpreferences_addraw(b, "ssss", sm, gensym(input ? "createinport" : "createoutport"),
                                   p->p_name, d->d_name);
        textpreferences_addraw(b, "ssssl", sm, gensym("portabbrev"), list, p->p_name,
                               t_atom_long(p->p_abbrev));
        textpreferences_addraw(b, "ssssl", sm, gensym("portoffset"), list, p->p_name,
                               t_atom_long(p->p_chanoffset));
        textpreferences_addraw(b, "sssll", sm, gensym("portenable"), p->p_name,
                               t_atom_long(p->p_enabled), t_atom_long(input ? 0 : 1));
    }
}

} // namespace

namespace tyx::midi {

void prefs_apply(t_sysmidi *x, t_mididriver *d, const char *label, const char *text,
                 t_atom_long length)
{
    reading r{x, d, label ? label : ""};
    tyx::files::textpreferences_lex(r.label, text, length, apply_line, &r);
}

void prefs_read(t_sysmidi *x, t_mididriver *d)
{
    std::string file = prefs_name(d);
    if (file.empty())
        return;
    BindDriver bind(d);
    whole_file w{{x, d, file.c_str()}};
    if (tyx::files::textpreferences_readtext(file.c_str(), apply_text, &w) == 0)
        return;
    // The default driver reads the settings file of the whole application
    // when it has none of its own yet.
    if (std::strcmp(d->d_name->s_name, "alsamidi") == 0) {
        w.r.label = "tyxmidiprefs.txt";
        tyx::files::textpreferences_readtext("tyxmidiprefs.txt", apply_text, &w);
    }
}

void prefs_write(t_sysmidi *x, t_mididriver *d)
{
    std::string file = prefs_name(d);
    int16_t folder = 0;
    if (file.empty() || preferences_path(nullptr, 1, &folder) != 0)
        return;
    t_binbuf *b = textpreferences_open();
    if (!b)
        return;
    textpreferences_add(b, "sss", gensym("midi"), gensym("driverselect"), gensym(""));
    add_port_lines(b, x->inports, d, true);
    add_port_lines(b, x->outports, d, false);
    {
        BindDriver bind(d);
        if (zgetfn(d, gensym("saveprefs")))
            object_method(d, gensym("saveprefs"), gensym("#MD"), b);
    }
    if (textpreferences_close(b, file.c_str(), folder) != 0)
        error("sysmidi: can't write %s", file.c_str());
}

} // namespace tyx::midi
