// The stream boxes: midiin, sysexin and rtin send every byte of the packets
// the dispatcher gives their kind (everything but real time, system
// exclusive, real time) from one port; midiout sends bytes to a port; tcin's
// name is known but it makes no box.
#include "boxes/boxsupport_internal.h"
#include "boxes/midi/midiboxes_internal.h"
#include "boxes/midi/sysmidi_internal.h"
#include "boxes/putback.h"
#include "patcher/builtins_internal.h"
#include "tyx/atoms.h"
#include "tyx/classes.h"
#include "tyx/inout.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

using namespace tyx::boxes;
using namespace tyx::midi;

namespace {

// The values index k_stream, the class slots and the setup table in stream_inner, so all of them
// must keep this order. STREAMKINDS is the size, not a kind.
enum streamkind { MIDIIN, SYSEXIN, RTIN, STREAMKINDS };

// The classes, made with their first box; the built-in classes' shut-down
// puts them back.
struct midistream_classes {
    mclass *stream[STREAMKINDS] = {};
    mclass *midiout = nullptr;
};
midistream_classes s_midistream;

// ---- midiin, sysexin, rtin

struct streamclass {
    const char *name;
    sched_midilist list;
    bool critical; // linked inside the timer region
    const char *outlet;
};

const streamclass k_stream[STREAMKINDS] = {
    {"midiin", MIDILIST_RAW, true, " Raw MIDI Messages"},
    {"sysexin", MIDILIST_SYSEX, false, " System-Exclusive Messages"},
    {"rtin", MIDILIST_REALTIME, false, " Incoming MIDI Clock Messages"},
};

// One layout serves all three classes; what differs between them is reached through kind.
struct t_midiin {
    object ob;
    outlet *out;
    char enabled;
    t_midiportinfo *port; // null when no port has the channel offset asked for
    // The link is part of the box itself, so it must leave its list before the box's memory goes.
    midibox_link link;
    int16_t portnumber;
    // The letter of a port chosen by name, or 0; midiin_inportdeleted uses it to look for a
    // replacement.
    char abbrev;
    int16_t bynumber;
    const streamclass *kind;
};

// Called by the dispatcher's walk for each box in the list, so this filter on the port decides
// which boxes speak. The parameters must match the function type that the queue's iterate casts
// to, since nothing checks them at the call.
void midiin_input1(t_midiin *x, t_midiportinfo *port, unsigned char *bytes, int32_t count)
{
    if (!x->enabled || port != x->port)
        return;
    // The bytes lie in the queue only until the next packet: copied, they
    // also outlive a receiver that frees this box.
    SendCopy<unsigned char, SYSMIDI_MAXPACKET> copy(bytes, size_t(count > 0 ? count : 0));
    tyx::inout::Watch watch(x);
    // Each byte goes out as its own int from 0 to 255. The watch is asked before every byte, and
    // the loop ends as soon as a receiver has freed the box.
    for (size_t i = 0; i < copy.size() && watch.alive(); i++)
        outlet_int(x->out, copy.data()[i]);
}

// The comparison comes before the narrowing to char, where a value such as 256 would turn into 0.
void midiin_enable(t_midiin *x, t_atom_long v) { x->enabled = char(v != 0); }

// The 1 asks for input ports. An unknown name, or an id without a port, leaves the box on its
// current port. Port and letter change together, so a later replacement follows the latest choice
// made by name.
void midiin_choose(t_midiin *x, symbol *name)
{
    int16_t abbrev = 0, found = 0;
    int16_t id = sysmidi_parseport(name, 1, &abbrev, &found);
    if (!found)
        return;
    if (t_midiportinfo *p = sysmidi_idtoport(id, 1)) {
        x->port = p;
        x->abbrev = char(abbrev);
    }
}

void midiin_port(t_midiin *x, symbol *s) { midiin_choose(x, s); }
// The message name itself is taken as the port name, so a bare name works like port followed by
// that name. Arguments are ignored.
void midiin_anything(t_midiin *x, symbol *s, t_atom_long, atom *) { midiin_choose(x, s); }

void midiin_dblclick(t_midiin *x)
{
    // The dialog works on a copy, so the box keeps its port unless the dialog succeeds and leaves
    // a port in p.
    t_midiportinfo *p = x->port;
    if (sysmidi_inputdialog(&p, 0) && p)
        x->port = p;
}

// Boxes on other ports are left alone. A box on the deleted one first tries the port its letter
// now finds, then the first input port, and must not keep the old pointer in either case.
void midiin_inportdeleted(t_midiin *x, t_midiportinfo *gone)
{
    if (x->port != gone)
        return;
    t_midiportinfo *p = x->abbrev ? sysmidi_abbrevtoport(x->abbrev, 1) : nullptr;
    x->port = p ? p : sysmidi_indextoport(0, 1);
}

void midiin_assist(t_midiin *x, void *, t_atom_long io, t_atom_long, char *text)
{
    if (io == ASSIST_INLET)
        assist_text(text, " port Message Sets MIDI Input Port/Device");
    else
        assist_text(text, "%s", x->kind->outlet);
}

// Taking the link out also moves a running walk past it, so a box may be freed while a packet is
// being handed round. A link that was never put in the list does no harm here. The list is found
// through kind, which must therefore be set early.
void midiin_free(t_midiin *x) { midi_unlinkbox(midi_boxlist(x->kind->list), &x->link); }

mclass *stream_setup(streamkind k)
{
    mclass *c = class_new(k_stream[k].name, nullptr, TYX_METHOD(midiin_free), sizeof(t_midiin),
                          nullptr, A_GIMME, 0);
    if (!c)
        return nullptr;
    class_addmethod(c, TYX_METHOD(midiin_input1), "input1", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(midiin_enable), "enable", A_LONG, 0);
    class_addmethod(c, TYX_METHOD(midiin_port), "port", A_SYM, 0);
    class_addmethod(c, TYX_METHOD(midiin_anything), "anything", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(midiin_dblclick), "dblclick", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(midiin_inportdeleted), "inportdeleted", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(midiin_assist), "assist", A_CANT, 0);
    register_box_class(c);
    return c;
}

// Gives each kind a setup function without parameters, the form the setup table below holds.
template <streamkind K> mclass *stream_setup_of() { return stream_setup(K); }

// A port named in the box text, else the input port at channel offset 16 x
// the first number.
template <streamkind K> void *stream_inner(const midiargs &a)
{
    static mclass *(*const setups[STREAMKINDS])() = {
        stream_setup_of<MIDIIN>, stream_setup_of<SYSEXIN>, stream_setup_of<RTIN>};
    auto *x = static_cast<t_midiin *>(new_box(&s_midistream.stream[K], setups[K]));
    if (!x)
        return nullptr;
    sysmidi_openports();
    x->kind = &k_stream[K];
    // A first number of 2 asks for the port at channel offset 32.
    x->port = a.found ? sysmidi_idtoport(a.portid, 1) : sysmidi_offsettoport(16 * a.n1, 1);
    x->bynumber = a.found ? 0 : 1;
    x->enabled = 1;
    x->portnumber = int16_t(a.n1);
    x->abbrev = char(a.abbrev);
    x->out = intout(x);
    void *made = finish_box(x, 1, 1);
    // Linked last, when every field is set and finish_box has succeeded, because from here on the
    // dispatcher can call midiin_input1. The list and its locking come from the kind's row.
    if (made)
        midi_linkbox(midi_boxlist(k_stream[K].list), &x->link, &x->ob, k_stream[K].critical);
    return made;
}

// ---- midiout

struct t_midiout {
    object ob;
    // May be null, in which case nothing is sent.
    t_midiportinfo *port;
    int16_t enabled;
    int16_t abbrev;
    midibox_link link;
};

// The int, float and list messages all send through here, so the enabled flag and the null port
// need testing in this one place.
void midiout_int(t_midiout *x, t_atom_long v)
{
    if (x->enabled && x->port)
        sysmidi_sendbytes(x->port, 1, v, 0, 0);
}

void midiout_float(t_midiout *x, double f) { midiout_int(x, truncate(f)); }

// The list 144 60 100 goes out as three single bytes in that order. Atoms that are not longs are
// passed over.
void midiout_list(t_midiout *x, symbol *, t_atom_long argc, atom *argv)
{
    for (t_atom_long i = 0; i < argc; i++)
        if (argv[i].a_type == A_LONG)
            midiout_int(x, argv[i].a_w.w_long);
}

void midiout_enable(t_midiout *x, t_atom_long v) { x->enabled = int16_t(v != 0); }

// Works like midiin_choose, with 0 asking for output ports.
void midiout_choose(t_midiout *x, symbol *name)
{
    int16_t abbrev = 0, found = 0;
    int16_t id = sysmidi_parseport(name, 0, &abbrev, &found);
    if (!found)
        return;
    if (t_midiportinfo *p = sysmidi_idtoport(id, 0)) {
        x->port = p;
        x->abbrev = abbrev;
    }
}

void midiout_port(t_midiout *x, symbol *s) { midiout_choose(x, s); }
void midiout_anything(t_midiout *x, symbol *s, t_atom_long, atom *) { midiout_choose(x, s); }

void midiout_dblclick(t_midiout *x)
{
    // A copy again, so a cancelled dialog leaves the port unchanged.
    t_midiportinfo *p = x->port;
    if (sysmidi_outputdialog(&p, 0) && p)
        x->port = p;
}

void midiout_info(t_midiout *)
{
    if (sysmidi_hasdriver())
        sysmidi_listinfo();
}

// The output side of midiin_inportdeleted: the port with the same letter, else the first output
// port.
void midiout_outportdeleted(t_midiout *x, t_midiportinfo *gone)
{
    if (x->port != gone)
        return;
    t_midiportinfo *p = x->abbrev ? sysmidi_abbrevtoport(x->abbrev, 0) : nullptr;
    x->port = p ? p : sysmidi_indextoport(0, 0);
}

void midiout_assist(t_midiout *, void *, t_atom_long io, t_atom_long, char *text)
{
    // The box has no outlets, so only the inlet has a text.
    if (io == ASSIST_INLET)
        assist_text(text, " Raw MIDI Messages");
}

void midiout_free(t_midiout *x) { midi_unlinkbox(midi_outboxlist(), &x->link); }

mclass *midiout_setup()
{
    mclass *c = class_new("midiout", nullptr, TYX_METHOD(midiout_free), sizeof(t_midiout), nullptr,
                          A_GIMME, 0);
    if (!c)
        return nullptr;
    class_addmethod(c, TYX_METHOD(midiout_int), "int", A_LONG, 0);
    class_addmethod(c, TYX_METHOD(midiout_float), "float", A_FLOAT, 0);
    class_addmethod(c, TYX_METHOD(midiout_list), "list", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(midiout_enable), "enable", A_LONG, 0);
    class_addmethod(c, TYX_METHOD(midiout_port), "port", A_SYM, 0);
    class_addmethod(c, TYX_METHOD(midiout_anything), "anything", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(midiout_dblclick), "dblclick", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(midiout_info), "info", 0);
    class_addmethod(c, TYX_METHOD(midiout_outportdeleted), "outportdeleted", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(midiout_assist), "assist", A_CANT, 0);
    register_box_class(c);
    return c;
}

// The port of the id the box text gave (for a name no port has, the first
// port's), else the output port at channel offset 0.
void *midiout_inner(const midiargs &a)
{
    auto *x = static_cast<t_midiout *>(new_box(&s_midistream.midiout, midiout_setup));
    if (!x)
        return nullptr;
    // Done before the look-ups below, as in stream_inner.
    sysmidi_openports();
    x->port = a.portid ? sysmidi_idtoport(a.portid, 0) : sysmidi_offsettoport(0, 0);
    x->enabled = 1;
    x->abbrev = a.abbrev;
    void *made = finish_box(x, 0, 1);
    // Output boxes have a list of their own, apart from the lists that incoming packets are handed
    // to.
    if (made)
        midi_linkbox(midi_outboxlist(), &x->link, &x->ob, false);
    return made;
}

// tcin reads its arguments like every MIDI box, and makes nothing.
void *tcin_inner(const midiargs &) { return nullptr; }

} // namespace

extern "C" {

void *midiin_new(symbol *s, t_atom_long argc, atom *argv)
{
    // The second template argument is 1 for the input boxes and tcin and 0 for midiout, like the
    // direction flag of the port look-ups.
    return midibox_new<stream_inner<MIDIIN>, 1>(s, argc, argv);
}
void *sysexin_new(symbol *s, t_atom_long argc, atom *argv)
{
    return midibox_new<stream_inner<SYSEXIN>, 1>(s, argc, argv);
}
void *rtin_new(symbol *s, t_atom_long argc, atom *argv)
{
    return midibox_new<stream_inner<RTIN>, 1>(s, argc, argv);
}
void *midiout_new(symbol *s, t_atom_long argc, atom *argv)
{
    return midibox_new<midiout_inner, 0>(s, argc, argv);
}
void *tcin_new(symbol *s, t_atom_long argc, atom *argv)
{
    return midibox_new<tcin_inner, 1>(s, argc, argv);
}

} // extern "C"

namespace {

// Every constructor takes the raw argument list, so each entry has A_GIMME as its only type.
const registry_entry k_entries[] = {
    {"midiin", TYX_METHOD(midiin_new), {A_GIMME, 0}},
    {"sysexin", TYX_METHOD(sysexin_new), {A_GIMME, 0}},
    {"rtin", TYX_METHOD(rtin_new), {A_GIMME, 0}},
    {"midiout", TYX_METHOD(midiout_new), {A_GIMME, 0}},
    {"tcin", TYX_METHOD(tcin_new), {A_GIMME, 0}},
};

} // namespace

namespace tyx::boxes {

const registry_entry *midistream_registry_entries(size_t *count)
{
    if (count)
        *count = sizeof k_entries / sizeof k_entries[0];
    return k_entries;
}

} // namespace tyx::boxes

void midistream_putback() { tyx::putback(s_midistream); }
