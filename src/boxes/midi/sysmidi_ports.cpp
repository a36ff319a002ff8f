// The MIDI manager's port table: ports created and deleted by the drivers,
// found by name, id, abbreviation, channel offset, reference and position,
// set up by the manager's messages, listed, and sent to. Port names are
// symbols, unique within their list and compared by identity.
#include <cstring>
#include <vector>

#include "boxes/midi/sysmidi_internal.h"
#include "patcher/builtins_internal.h"
#include "tyx/atoms.h"
#include "tyx/classes.h"
#include "tyx/defer.h"
#include "tyx/dispatch.h"
#include "tyx/linklist.h"
#include "tyx/memory.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

using namespace tyx::midi;

namespace {

// The three hooks start null, and each use below tests its hook first, so the table works the same
// with no window registered.
tyx::midi::setup_window s_setupwindow{};

// Null before sysmidi_init and after sysmidi_stop, so the C calls below test it. sysmidi_init sets
// the instance before it tries the drivers, which lets a driver create ports while it is being
// made or set up.
t_sysmidi *manager() { return sysmidi_globals().instance; }

// Any nonzero isinput means the input list. The -1 of which_list would therefore pick the inputs
// too, and callers must reject it before they come here.
linklist *list_of(t_sysmidi *x, int16_t isinput) { return isinput ? x->inports : x->outports; }

t_midiportinfo *port_at(linklist *l, t_atom_long i)
{
    return static_cast<t_midiportinfo *>(linklist_getindex(l, i));
}

// The first port of the list for which the test holds.
template <class Test> t_midiportinfo *find_port(int16_t isinput, Test test)
{
    t_sysmidi *x = manager();
    if (!x)
        return nullptr;
    linklist *l = list_of(x, isinput);
    const t_atom_long n = linklist_getsize(l);
    // Ports are appended as they are created, so when several share an id, an abbreviation or an
    // offset, the oldest one is found.
    for (t_atom_long i = 0; i < n; i++)
        if (t_midiportinfo *p = port_at(l, i); p && test(p))
            return p;
    return nullptr;
}

// A method of a driver, called as the kernel calls by name: a driver without
// it is reported as not understanding.
template <class... Args> void call_driver(t_mididriver *d, const char *sel, Args... args)
{
    method m = getfn(d, gensym(sel));
    // The argument types are deduced from the call and become the signature the method is called
    // with. They must match what the driver's method takes: enable_port passes its old value as a
    // t_atom_long, and passing an int there would change the call.
    reinterpret_cast<void *(*)(t_mididriver *, Args...)>(m)(d, args...);
}

// Driver names are compared without regard to case, unlike port names, so "AlsaMidi" finds
// "alsamidi". The first driver in creation order wins; a null name or an unnamed driver never
// matches.
t_mididriver *driver_named(t_sysmidi *x, symbol *name)
{
    const t_atom_long n = linklist_getsize(x->drivers);
    for (t_atom_long i = 0; i < n; i++) {
        auto *d = static_cast<t_mididriver *>(linklist_getindex(x->drivers, i));
        if (d && d->d_name && name && strcasecmp(d->d_name->s_name, name->s_name) == 0)
            return d;
    }
    return nullptr;
}

// "innum" names the input list, "outnum" the output list; -1 for neither.
int16_t which_list(symbol *s)
{
    if (s == gensym("innum"))
        return 1;
    if (s == gensym("outnum"))
        return 0;
    return -1;
}

// Tells every built-in MIDI box that holds the port: input boxes are on the
// dispatcher's lists, output boxes on the manager's list of them.
void tell_boxes(t_midiportinfo *p, int16_t isinput)
{
    symbol *sel = gensym(isinput ? "inportdeleted" : "outportdeleted");
    auto tell = [&](midibox_link *head) {
        for (midibox_link *k = head, *next = nullptr; k; k = next) {
            // The next link is read before the box is called, so the walk does not depend on this
            // link once the handler has run.
            next = k->next;
            method m = egetfn(k->box, sel);
            reinterpret_cast<void (*)(object *, t_midiportinfo *)>(m)(k->box, p);
        }
    };
    if (isinput) {
        // A box may be on any of the dispatcher's lists, whatever kind of input it takes, so all
        // of them are walked.
        for (int l = 0; l < MIDILIST_COUNT; l++)
            tell(midi_boxlist(sched_midilist(l)));
    } else {
        tell(midi_outboxlist());
    }
}

// ---- the manager's messages

void sysmidi_autosetup(t_sysmidi *x)
{
    for (linklist *l : {x->inports, x->outports}) {
        const t_atom_long n = linklist_getsize(l);
        for (t_atom_long j = 0; j < n; j++) {
            t_midiportinfo *p = port_at(l, j);
            p->p_abbrev = int16_t(j + 1);
            p->p_chanoffset = int16_t(16 * j);
        }
    }
    if (s_setupwindow.invalidate)
        s_setupwindow.invalidate();
}

void sysmidi_revert(t_sysmidi *) { post("sysmidi: revert"); }

void sysmidi_systemsetup(t_sysmidi *x)
{
    const t_atom_long n = linklist_getsize(x->drivers);
    for (t_atom_long i = 0; i < n; i++)
        call_driver(static_cast<t_mididriver *>(linklist_getindex(x->drivers, i)), "setupdialog");
}

// Only gives sysmidi_setup the argument list that defer_low calls with; none of the arguments is
// used.
void setup_deferred(void *, symbol *, int16_t, atom *) { sysmidi_setup(); }

void sysmidi_open(t_sysmidi *)
{
    // The window is opened from the deferred queue rather than inside the "open" message itself.
    defer_low(nullptr, TYX_METHOD(setup_deferred), nullptr, 0, nullptr);
}

// The references of an old set-up dialog, which this edition never has.
void sysmidi_pclose(t_sysmidi *) {}

void sysmidi_driverselect(t_sysmidi *, symbol *, t_atom_long, atom *) {}

// abbrev and offset: by list and position; portabbrev and portoffset: by list
// and name.
template <bool Abbrev> void set_at(t_sysmidi *x, symbol *list, t_atom_long index, t_atom_long v)
{
    // An unknown list word or an empty driver list makes the message do nothing, without an error.
    // The index counts from 0, while sysmidi_listinfo prints positions from 1.
    int16_t isinput = which_list(list);
    if (!sysmidi_hasdriver() || isinput < 0)
        return;
    // Abbrev picks the field at compile time, so one body serves both messages. The value is cut
    // to 16 bits and not checked against other ports, so two ports can end up with the same
    // abbreviation or offset; the searches then return the first.
    if (t_midiportinfo *p = port_at(list_of(x, isinput), index))
        (Abbrev ? p->p_abbrev : p->p_chanoffset) = int16_t(v);
}

template <bool Abbrev> void set_named(t_sysmidi *, symbol *list, symbol *name, t_atom_long v)
{
    int16_t isinput = which_list(list);
    if (!sysmidi_hasdriver() || isinput < 0)
        return;
    if (t_midiportinfo *p = sysmidi_nametoport(name, isinput))
        (Abbrev ? p->p_abbrev : p->p_chanoffset) = int16_t(v);
}

// Shared end of the three enable messages. A null port, from a name or position that found
// nothing, is ignored without an error.
void enable_port(t_midiportinfo *p, t_atom_long v)
{
    if (!p)
        return;
    // The port already holds the new state when the driver is called, so the old one is passed
    // along; the driver can compare the two to see whether anything changed.
    const t_atom_long previous = p->p_enabled;
    // Reduced to 0 or 1 before it is narrowed to a char; a plain cast would turn 256 into 0 and
    // disable the port.
    p->p_enabled = char(v != 0);
    if (p->p_driver)
        call_driver(p->p_driver, "portenable", p, previous);
}

void sysmidi_portenable(t_sysmidi *, symbol *name, t_atom_long v, t_atom_long output)
{
    if (sysmidi_hasdriver())
        enable_port(sysmidi_nametoport(name, output == 1 ? 0 : 1), v);
}

void sysmidi_enable(t_sysmidi *x, t_atom_long index, t_atom_long v)
{
    if (sysmidi_hasdriver())
        enable_port(port_at(x->inports, index), v);
}

void sysmidi_outenable(t_sysmidi *x, t_atom_long index, t_atom_long v)
{
    if (sysmidi_hasdriver())
        enable_port(port_at(x->outports, index), v);
}

// Checks the request and hands it to a driver. Nothing here adds to the table: the port appears
// only if the driver's method calls sysmidi_createport.
void create_port(t_sysmidi *x, symbol *s, t_atom_long argc, atom *argv, int16_t isinput)
{
    if (!sysmidi_hasdriver())
        return;
    const char *sel = s->s_name;
    if (argc < 1 || !argv) {
        error("sysmidi: %s: missing arguments", sel);
        return;
    }
    if (argv[0].a_type != A_SYM) {
        error("sysmidi: %s: bad arguments", sel);
        return;
    }
    symbol *name = argv[0].a_w.w_sym;
    // Keeps names unique within the list, since sysmidi_nametoport could never reach a second port
    // of the same name. An input and an output may share one.
    if (sysmidi_nametoport(name, isinput)) {
        error("sysmidi: %s: port %s already exists", sel, name->s_name);
        return;
    }
    // The second atom names the driver; if it is missing or not a symbol, "alsamidi" is taken.
    symbol *drivername =
        argc > 1 && argv[1].a_type == A_SYM ? argv[1].a_w.w_sym : gensym("alsamidi");
    t_mididriver *d = driver_named(x, drivername);
    if (!d) {
        error("sysmidi: %s: no driver %s", sel, drivername->s_name);
        return;
    }
    // The driver is asked for a method with the manager's own selector, "createinport" or
    // "createoutport", so the names registered in ports_addmethods are also the names a driver
    // must use.
    if (!zgetfn(d, s)) {
        error("sysmidi: %s: %s does not support dynamic port creation", sel,
              d->d_name ? d->d_name->s_name : "");
        return;
    }
    // The driver gets the whole argument list, port name and driver name included, not just what
    // follows them.
    typedmess(d, s, int16_t(argc), argv);
    channels_update(x);
}

void sysmidi_createinport(t_sysmidi *x, symbol *s, t_atom_long argc, atom *argv)
{
    create_port(x, s, argc, argv, 1);
}

void sysmidi_createoutport(t_sysmidi *x, symbol *s, t_atom_long argc, atom *argv)
{
    create_port(x, s, argc, argv, 0);
}

// Deletion needs the driver's consent: its method of the same selector is called first, and the
// port is marked and swept only if that method answers nonzero.
void delete_port(t_sysmidi *, symbol *s, t_atom_long argc, atom *argv, int16_t isinput)
{
    if (!sysmidi_hasdriver())
        return;
    const char *sel = s->s_name;
    if (argc < 1 || !argv) {
        error("sysmidi: %s: missing arguments", sel);
        return;
    }
    if (argv[0].a_type != A_SYM) {
        error("sysmidi: %s: bad arguments", sel);
        return;
    }
    t_midiportinfo *p = sysmidi_nametoport(argv[0].a_w.w_sym, isinput);
    if (!p) {
        error("sysmidi: %s: no port %s", sel, argv[0].a_w.w_sym->s_name);
        return;
    }
    method m = p->p_driver ? zgetfn(p->p_driver, s) : nullptr;
    if (!m) {
        error("sysmidi: %s: driver doesn't delete ports", sel);
        return;
    }
    // Starts at 0, so a driver that leaves the answer untouched refuses the deletion.
    int16_t answer = 0;
    reinterpret_cast<void (*)(t_mididriver *, t_midiportinfo *, t_atom_long, int16_t *)>(m)(
        p->p_driver, p, isinput, &answer);
    if (!answer) {
        error("sysmidi: %s: port %s cannot be deleted", sel, p->p_name->s_name);
        return;
    }
    // The sweep takes every marked port of this list, not only this one. p is freed by it and must
    // not be used afterwards.
    p->p_deletemark = 1;
    sysmidi_deletemarked(isinput);
}

void sysmidi_deleteinport(t_sysmidi *x, symbol *s, t_atom_long argc, atom *argv)
{
    delete_port(x, s, argc, argv, 1);
}

void sysmidi_deleteoutport(t_sysmidi *x, symbol *s, t_atom_long argc, atom *argv)
{
    delete_port(x, s, argc, argv, 0);
}

// "driver": the selector's method of each driver that has it, called on the
// main thread with the remaining atoms.
void sysmidi_driver(t_sysmidi *x, symbol *, t_atom_long argc, atom *argv)
{
    if (argc < 1 || !argv)
        return;
    if (argv[0].a_type != A_SYM) {
        error("sysmidi_driver: bad message");
        return;
    }
    // Ports are opened before the driver hears the message; only the first call for a manager does
    // any work.
    sysmidi_openports();
    symbol *sel = argv[0].a_w.w_sym;
    const t_atom_long n = linklist_getsize(x->drivers);
    for (t_atom_long i = 0; i < n; i++) {
        void *d = linklist_getindex(x->drivers, i);
        // Drivers without the method are passed over silently, unlike in call_driver. The selector
        // atom is dropped: "driver foo 1 2" calls foo with the two atoms 1 and 2.
        if (method m = zgetfn(d, sel))
            defer(d, m, sel, int16_t(argc - 1), argv + 1);
    }
}

// Answers by sending "infolist" to whatever object is bound to the receiver symbol. An unknown
// port is reported even when nobody is listening; a receiver with nothing bound gets no answer and
// no error.
void port_info(symbol *sel, symbol *name, symbol *receiver, int16_t isinput)
{
    if (!sysmidi_hasdriver())
        return;
    t_midiportinfo *p = sysmidi_nametoport(name, isinput);
    if (!p) {
        error("sysmidi: %s: no port %s", sel->s_name, name->s_name);
        return;
    }
    object *to = receiver ? receiver->s_thing : nullptr;
    if (!to)
        return;
    atom av[7];
    atom_setsym(&av[0], p->p_name);
    // A port without a named driver sends an empty symbol, so the list keeps its seven atoms and
    // each value its position.
    atom_setsym(&av[1], p->p_driver && p->p_driver->d_name ? p->p_driver->d_name : gensym(""));
    atom_setlong(&av[2], p->p_id);
    atom_setlong(&av[3], p->p_abbrev);
    atom_setlong(&av[4], p->p_chanoffset);
    atom_setlong(&av[5], p->p_enabled);
    atom_setlong(&av[6], p->p_recreate);
    typedmess(to, gensym("infolist"), 7, av);
}

void sysmidi_inportinfo(t_sysmidi *, symbol *name, symbol *receiver)
{
    port_info(gensym("inportinfo"), name, receiver, 1);
}

void sysmidi_outportinfo(t_sysmidi *, symbol *name, symbol *receiver)
{
    port_info(gensym("outportinfo"), name, receiver, 0);
}

linklist *sysmidi_getinports(t_sysmidi *x) { return x->inports; }
linklist *sysmidi_getoutports(t_sysmidi *x) { return x->outports; }

} // namespace

namespace tyx::midi {

// The struct is copied, so the caller's own need not outlive the call. All three hooks are
// replaced together, and an empty struct unregisters the window.
void sysmidi_setsetupwindow(const setup_window &window) { s_setupwindow = window; }

void ports_addmethods(mclass *c)
{
    // The argument types listed, ended by 0, must agree with the C signature of each method. The
    // A_GIMME methods receive the selector as well, which create_port and delete_port use to find
    // the driver's method.
    class_addmethod(c, TYX_METHOD(sysmidi_autosetup), "autosetup", 0);
    class_addmethod(c, TYX_METHOD(sysmidi_revert), "revert", 0);
    class_addmethod(c, TYX_METHOD(sysmidi_systemsetup), "systemsetup", 0);
    class_addmethod(c, TYX_METHOD(sysmidi_open), "open", 0);
    class_addmethod(c, TYX_METHOD(sysmidi_pclose), "pclose", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(set_at<true>), "abbrev", A_SYM, A_LONG, A_LONG, 0);
    class_addmethod(c, TYX_METHOD(set_at<false>), "offset", A_SYM, A_LONG, A_LONG, 0);
    class_addmethod(c, TYX_METHOD(set_named<true>), "portabbrev", A_SYM, A_SYM, A_LONG, 0);
    class_addmethod(c, TYX_METHOD(set_named<false>), "portoffset", A_SYM, A_SYM, A_LONG, 0);
    class_addmethod(c, TYX_METHOD(sysmidi_portenable), "portenable", A_SYM, A_LONG, A_DEFLONG, 0);
    class_addmethod(c, TYX_METHOD(sysmidi_enable), "enable", A_LONG, A_LONG, 0);
    class_addmethod(c, TYX_METHOD(sysmidi_outenable), "outenable", A_LONG, A_LONG, 0);
    class_addmethod(c, TYX_METHOD(sysmidi_driverselect), "driverselect", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(sysmidi_createinport), "createinport", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(sysmidi_createoutport), "createoutport", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(sysmidi_deleteinport), "deleteinport", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(sysmidi_deleteoutport), "deleteoutport", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(sysmidi_driver), "driver", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(sysmidi_inportinfo), "inportinfo", A_SYM, A_SYM, 0);
    class_addmethod(c, TYX_METHOD(sysmidi_outportinfo), "outportinfo", A_SYM, A_SYM, 0);
    class_addmethod(c, TYX_METHOD(sysmidi_getinports), "getinports", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(sysmidi_getoutports), "getoutports", A_CANT, 0);
}

// Marks and sweeps without asking the drivers. It must run while the instance is still set,
// because sysmidi_deletemarked finds the lists through manager() and would otherwise do nothing;
// sysmidi_stop clears the instance only afterwards.
void ports_freeall(t_sysmidi *x)
{
    for (int16_t isinput : {int16_t(1), int16_t(0)}) {
        linklist *l = list_of(x, isinput);
        const t_atom_long n = linklist_getsize(l);
        for (t_atom_long i = 0; i < n; i++)
            port_at(l, i)->p_deletemark = 1;
        sysmidi_deletemarked(isinput);
    }
}

} // namespace tyx::midi

extern "C" {

t_midiportinfo *sysmidi_createport(int16_t id, t_atom_long drivervalue, symbol *name, void *driver,
                                   int16_t isinput, t_atom_long flags)
{
    t_sysmidi *x = manager();
    if (!x || !name)
        return nullptr;
    // The record belongs to the table from here on and is freed by sysmidi_deletemarked. It starts
    // cleared, so abbreviation and channel offset are 0 until autosetup or a message sets them.
    auto *p = static_cast<t_midiportinfo *>(sysmem_newptrclear(sizeof(t_midiportinfo)));
    if (!p)
        return nullptr;
    p->p_name = name;
    p->p_driver = static_cast<t_mididriver *>(driver);
    p->p_drivervalue = drivervalue;
    p->p_id = id;
    // Compared with 0 so that each field holds 0 or 1, whatever bit the flag occupies; a masked
    // high bit could be lost in the char.
    p->p_enabled = char((flags & MIDIPORT_ENABLED) != 0);
    p->p_recreate = char((flags & MIDIPORT_RECREATE) != 0);
    p->p_saved = char((flags & MIDIPORT_SAVED) != 0);
    p->p_parse6 = -1;
    // Appended only once it is filled in, so a search of the list does not meet a half-made port.
    linklist_append(list_of(x, isinput), p);
    // Keeps the channel count in step with the list: a third input port raises it from 32 to 48.
    channels_update(x);
    return p;
}

// Ids start at 1, which leaves 0 free to mean "no port" in sysmidi_abbrevtoid and
// sysmidi_parseport. Inputs and outputs draw from the same counter.
int16_t sysmidi_uniqueid(void) { return sysmidi_globals().nextid++; }

void sysmidi_deletemarked(int16_t isinput)
{
    t_sysmidi *x = manager();
    if (!x)
        return;
    linklist *l = list_of(x, isinput);
    std::vector<t_midiportinfo *> gone;
    // The index moves on only when a port stays. With A, B, C and B marked, removing B at index 1
    // brings C to index 1, and C is looked at next; a plain i++ would skip it.
    for (t_atom_long i = 0; i < linklist_getsize(l);) {
        t_midiportinfo *p = port_at(l, i);
        if (p && p->p_deletemark) {
            gone.push_back(p);
            // Takes the entry out of the list without freeing the record, which the boxes still
            // have to be told about.
            linklist_chuckindex(l, i);
        } else {
            i++;
        }
    }
    // Updated before the boxes are told, so a box that asks for the channel count in its handler
    // gets the new one.
    channels_update(x);
    // Every port goes out of the list before any box is told, so that no box
    // takes a port that is about to go as its replacement.
    for (t_midiportinfo *p : gone) {
        // Unread packets of the port are withdrawn while its record still exists; only input ports
        // have any in the ring.
        if (isinput)
            ring_forget(x, p);
        tell_boxes(p, isinput);
    }
    // Freed in a separate pass, so every departing record stays valid until all boxes have let go
    // of all of them.
    for (t_midiportinfo *p : gone) {
        if (s_setupwindow.portfreed)
            s_setupwindow.portfreed(p);
        sysmem_freeptr(p);
    }
}

t_midiportinfo *sysmidi_idtoport(int16_t id, int16_t isinput)
{
    return find_port(isinput, [&](t_midiportinfo *p) { return p->p_id == id; });
}

t_midiportinfo *sysmidi_data1toport(intptr_t reference, int16_t isinput)
{
    // sysmidi_createport leaves the reference at 0, so a search for 0 finds the first port whose
    // reference was never set.
    return find_port(isinput, [&](t_midiportinfo *p) { return p->p_reference == reference; });
}

symbol *sysmidi_indextoname(t_atom_long index, int16_t isinput)
{
    t_midiportinfo *p = sysmidi_indextoport(index, isinput);
    return p ? p->p_name : nullptr;
}

// The size is read again on each turn, so ports appended by fn are visited too. fn must not delete
// ports: the next one would slide into the freed position and be missed. The result is always 0;
// anything fn collects goes through arg.
t_atom_long sysmidi_iterate(void (*fn)(t_midiportinfo *, void *), void *arg, int16_t isinput)
{
    t_sysmidi *x = manager();
    if (!x || !fn)
        return 0;
    linklist *l = list_of(x, isinput);
    for (t_atom_long i = 0; i < linklist_getsize(l); i++)
        fn(port_at(l, i), arg);
    return 0;
}

t_atom_long sysmidi_numinports(void)
{
    t_sysmidi *x = manager();
    // Without a manager the answer is 1, in line with the 16 channels reported then; a running
    // manager with no ports answers 0.
    return x ? linklist_getsize(x->inports) : 1;
}

t_atom_long sysmidi_numoutports(void)
{
    t_sysmidi *x = manager();
    return x ? linklist_getsize(x->outports) : 1;
}

t_midiportinfo *sysmidi_indextoport(t_atom_long index, int16_t isinput)
{
    t_sysmidi *x = manager();
    return x && index >= 0 ? port_at(list_of(x, isinput), index) : nullptr;
}

t_midiportinfo *sysmidi_nametoport(symbol *name, int16_t isinput)
{
    return name ? find_port(isinput, [&](t_midiportinfo *p) { return p->p_name == name; })
                : nullptr;
}

t_midiportinfo *sysmidi_offsettoport(t_atom_long offset, int16_t isinput)
{
    // The offset must match exactly: 16 finds the port set to 16, while 17 finds nothing unless a
    // port has that offset itself.
    return find_port(isinput, [&](t_midiportinfo *p) { return p->p_chanoffset == offset; });
}

t_atom_long sysmidi_idtooffset(int16_t id, int16_t isinput)
{
    t_midiportinfo *p = sysmidi_idtoport(id, isinput);
    // An unknown id gives 0, which is also the offset of the first port after autosetup, so the
    // result alone does not tell whether the port exists.
    return p ? p->p_chanoffset : 0;
}

t_midiportinfo *sysmidi_abbrevtoport(int16_t abbrev, int16_t isinput)
{
    return find_port(isinput, [&](t_midiportinfo *p) { return p->p_abbrev == abbrev; });
}

int16_t sysmidi_abbrevtoid(int16_t abbrev, int16_t isinput)
{
    t_midiportinfo *p = sysmidi_abbrevtoport(abbrev, isinput);
    return p ? p->p_id : 0;
}

// Turns a port name or a single letter into an id. A full name wins over a letter, so a port
// actually called "b" hides the abbreviation b. Either result pointer may be null.
int16_t sysmidi_parseport(symbol *name, int16_t isinput, int16_t *abbrev, int16_t *found)
{
    int16_t a = 0, f = 0, id = 0;
    if (t_midiportinfo *p = sysmidi_nametoport(name, isinput)) {
        id = p->p_id;
        a = p->p_abbrev;
        f = 1;
    } else if (name && name->s_name[0] && !name->s_name[1]) {
        // In ASCII "a" is 97, so a gives 1 and b gives 2, the numbers autosetup hands out. The
        // unsigned cast keeps bytes above 127 from turning negative.
        int16_t letter = int16_t(static_cast<unsigned char>(name->s_name[0]) - 96);
        if (int16_t byletter = sysmidi_abbrevtoid(letter, isinput)) {
            id = byletter;
            a = letter;
            f = 1;
        }
    }
    // An unknown name falls back to the first port of the list, or to id 0 when there is none.
    // Only *found tells this apart from a real match.
    if (!f) {
        t_midiportinfo *first = sysmidi_indextoport(0, isinput);
        id = first ? first->p_id : 0;
    }
    if (abbrev)
        *abbrev = a;
    if (found)
        *found = f;
    return id;
}

t_atom_long sysmidi_inchans(void)
{
    t_sysmidi *x = manager();
    return x ? x->inchans : 16;
}

t_atom_long sysmidi_outchans(void)
{
    t_sysmidi *x = manager();
    return x ? x->outchans : 16;
}

void sysmidi_openports(void)
{
    t_sysmidi *x = manager();
    if (!x || x->portsopened)
        return;
    // Set before the drivers are called, so a driver that gets back here from its "openports"
    // method returns at once instead of starting a second round.
    x->portsopened = 1;
    const t_atom_long n = linklist_getsize(x->drivers);
    for (t_atom_long i = 0; i < n; i++)
        call_driver(static_cast<t_mididriver *>(linklist_getindex(x->drivers, i)), "openports");
    channels_update(x);
}

void sysmidi_sendbytes(t_midiportinfo *port, int16_t count, t_atom_long b1, t_atom_long b2,
                       t_atom_long b3)
{
    // Bytes for a missing port, or for a driver without a send function, are dropped silently.
    // p_enabled is not looked at here; drivers learn of it through "portenable".
    if (!manager() || !port || !port->p_driver || !port->p_driver->d_send)
        return;
    port->p_driver->d_send(port->p_driver, port, count, b1, b2, b3);
}

void sysmidi_listinfo(void)
{
    t_sysmidi *x = manager();
    if (!x)
        return;
    for (int16_t isinput : {int16_t(1), int16_t(0)}) {
        post(isinput ? "input ports" : "output ports");
        linklist *l = list_of(x, isinput);
        const t_atom_long n = linklist_getsize(l);
        for (t_atom_long i = 0; i < n; i++) {
            t_midiportinfo *p = port_at(l, i);
            // Only 1 to 26 have a letter: 3 + 96 is 99, "c". Everything else, including the 0 of a
            // port not set up yet, prints as "-".
            const char letter = p->p_abbrev > 0 && p->p_abbrev < 27 ? char(p->p_abbrev + 96) : '-';
            post(" %ld -- %s (%s) %c %ld %ld %ld", static_cast<long>(i + 1), p->p_name->s_name,
                 p->p_driver && p->p_driver->d_name ? p->p_driver->d_name->s_name : "", letter,
                 static_cast<long>(p->p_drivervalue), static_cast<long>(p->p_id),
                 static_cast<long>(p->p_chanoffset));
        }
    }
}

// The port menu and the MIDI Setup window wait for the popup menus and the
// windows of the application shell: until then a box's double-click changes
// nothing, and says so.
int16_t sysmidi_inputdialog(t_midiportinfo **, int16_t)
{
    post("sysmidi: the port menu is not available yet");
    // 0 means nothing was chosen; *port is left as it was.
    return 0;
}

int16_t sysmidi_outputdialog(t_midiportinfo **, int16_t)
{
    post("sysmidi: the port menu is not available yet");
    return 0;
}

void sysmidi_setup(void)
{
    if (s_setupwindow.show)
        s_setupwindow.show();
    else
        post("the MIDI Setup window: not available yet");
}

} // extern "C"
