// The channel-message boxes: notein, ctlin, polyin, pgmin, touchin and bendin
// turn the messages the dispatcher hands them into numbers; noteout, ctlout,
// polyout, pgmout, touchout and bendout make messages of numbers and send them
// to a port. Each kind shares one record and one set of methods with its
// fellows and differs in the constants of its table. Channels are numbered
// system-wide: channel n of the port at channel offset k is k + n.
#include "boxes/boxsupport_internal.h"
#include "boxes/midi/midiboxes_internal.h"
#include "boxes/midi/sysmidi_internal.h"
#include "boxes/putback.h"
#include "patcher/builtins_internal.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/inout.h"
#include "tyx/obex.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

using namespace tyx::boxes;
using namespace tyx::midi;

namespace {

// These values index k_in, the class slots and the setups table in stdin_new, so all of them must
// keep this order. INKINDS stays last because it is their size.
enum inkind { NOTEIN, CTLIN, POLYIN, PGMIN, TOUCHIN, BENDIN, INKINDS };
// The same holds for k_out, the out slots and the setups table in stdout_setup.
enum outkind { NOTEOUT, CTLOUT, POLYOUT, PGMOUT, TOUCHOUT, BENDOUT, OUTKINDS };

// The classes, made with their first box; the built-in classes' shut-down
// puts them back.
struct midichannel_classes {
    mclass *in[INKINDS] = {};
    mclass *out[OUTKINDS] = {};
};
midichannel_classes s_midichannel;

// ---- input boxes

struct inclass {
    const char *name;
    // The dispatcher list that stdin_new links the box into and stdin_free takes it out of.
    sched_midilist list;
    // Decides which method in_setup registers. Bend has it false: its amount arrives as a single
    // value.
    bool two; // "input2": two data bytes
    const char *main, *second;
};

// Rows stand in the order of inkind. A null second name belongs to the kinds that never get a
// second outlet.
const inclass k_in[INKINDS] = {
    {"notein", MIDILIST_NOTE, true, " Pitch", " Velocity"},
    {"ctlin", MIDILIST_CONTROL, true, " Controller Value", " Controller Number"},
    {"polyin", MIDILIST_POLY, true, " Key Pressure", " Key Number"},
    {"pgmin", MIDILIST_PROGRAM, false, " Program Change", nullptr},
    {"touchin", MIDILIST_PRESSURE, false, " After Touch", nullptr},
    {"bendin", MIDILIST_BEND, false, " Pitch Bend Amount", nullptr},
};

struct t_stdin {
    object ob;
    t_midiportinfo *port; // null: every port
    // With a port chosen at creation this includes the port's channel offset, so it is not simply
    // the number typed into the box.
    t_atom_long channel;  // 0: every channel
    // Null where the box has no such outlet: chan on a box fixed to one channel, second on a box
    // made for one controller or key and on the single-value kinds.
    outlet *main, *second, *chan;
    midibox_link link;
    char enabled;
    // The port's abbreviation, or 0; stdin_inportdeleted uses it to find a replacement.
    char abbrev;
    // Set for ctlin and polyin, whose first data byte is the controller or key number and whose
    // second is the value for the main outlet.
    char valuefirst;
    t_atom_long match; // -1: every controller or key
    const inclass *kind;
};

// The channel a message came on, as the box sees it, if the box hears it:
// a box with a port hears only that port, on the port's channels 1-16.
bool in_hears(t_stdin *x, t_midiportinfo *port, int32_t &channel)
{
    if (!x->enabled)
        return false;
    if (x->port) {
        if (port != x->port)
            return false;
        // Changes the caller's variable: system channel 35 on a port with offset 32 becomes 3.
        // Without a port the number stays system-wide.
        channel -= x->port->p_chanoffset;
    }
    return true;
}

// The box's channel test when it has no channel outlet. With a port the
// stored channel holds the port's offset, which the message's channel has
// lost; without one both are system-wide.
bool channel_is(t_stdin *x, int32_t channel)
{
    // A box made for channel 3 on a port with offset 32 stores 35, and ((35 - 1) % 16) + 1 gives 3
    // again.
    if (x->port)
        return channel == ((x->channel - 1) % 16) + 1;
    return channel == x->channel;
}

void stdin_input1(t_stdin *x, t_midiportinfo *port, int32_t value, int32_t channel)
{
    if (!in_hears(x, port, channel))
        return;
    // The channel goes out before the value, so whatever the main outlet sets off already has it.
    // A box without this outlet filters by channel instead.
    if (x->chan)
        outlet_int(x->chan, channel);
    else if (!channel_is(x, channel))
        return;
    // Programs count from 1 in the boxes and from 0 in the message: byte 0 comes out as 1, byte
    // 127 as 128. stdout_int does the reverse for pgmout.
    outlet_int(x->main, x->kind == &k_in[PGMIN] ? value + 1 : value);
}

void stdin_input2(t_stdin *x, t_midiportinfo *port, int32_t d1, int32_t d2, int32_t channel)
{
    if (!in_hears(x, port, channel))
        return;
    // A box tied to one number drops the others before anything goes out, then sends only the
    // value. With match 7, the bytes 7 and 100 give 100, while 10 and 100 give nothing.
    if (x->match >= 0) {
        if (d1 != x->match)
            return;
        if (x->chan)
            outlet_int(x->chan, channel);
        else if (!channel_is(x, channel))
            return;
        outlet_int(x->main, d2);
        return;
    }
    if (x->chan)
        outlet_int(x->chan, channel);
    else if (!channel_is(x, channel))
        return;
    // What the second outlet sets off may delete the box, so x->main is read only while the watch
    // reports it alive.
    tyx::inout::Watch watch(x);
    // For notein, bytes 60 and 100 send velocity 100 here, then pitch 60 from the main outlet. For
    // ctlin, bytes 7 and 100 send controller 7 here, then value 100.
    outlet_int(x->second, x->valuefirst ? d1 : d2);
    if (watch.alive())
        outlet_int(x->main, x->valuefirst ? d2 : d1);
}

void in_choose(t_stdin *x, symbol *name)
{
    int16_t abbrev = 0, found = 0;
    int16_t id = sysmidi_parseport(name, 1, &abbrev, &found);
    // An unknown name leaves the box on the port it had.
    if (!found)
        return;
    if (t_midiportinfo *p = sysmidi_idtoport(id, 1)) {
        // x->channel can keep its old offset, since channel_is reduces it to 1-16 whenever there
        // is a port.
        x->port = p;
        x->abbrev = char(abbrev);
    }
}

void stdin_port(t_stdin *x, symbol *s) { in_choose(x, s); }
// The message's own name is taken as the port, so a bare port name works like "port" with that
// name; further atoms are ignored.
void stdin_anything(t_stdin *x, symbol *s, t_atom_long, atom *) { in_choose(x, s); }
void stdin_enable(t_stdin *x, t_atom_long v) { x->enabled = char(v != 0); }
void stdin_set(t_stdin *x, t_atom_long v) { x->match = v; }

void stdin_dblclick(t_stdin *x)
{
    // The dialog works on a copy, so the box keeps its port when the call returns 0.
    t_midiportinfo *p = x->port;
    if (sysmidi_inputdialog(&p, 1))
        x->port = p;
}

void stdin_inportdeleted(t_stdin *x, t_midiportinfo *gone)
{
    // Boxes on another port, or on none, are not affected.
    if (x->port != gone)
        return;
    // The port now found under the same abbreviation is preferred; failing that, the first input
    // port is taken.
    t_midiportinfo *p = x->abbrev ? sysmidi_abbrevtoport(x->abbrev, 1) : nullptr;
    x->port = p ? p : sysmidi_indextoport(0, 1);
}

void stdin_assist(t_stdin *x, void *, t_atom_long io, t_atom_long index, char *text)
{
    if (io == ASSIST_INLET) {
        assist_text(text, " port Message Sets MIDI Input Port/Device");
        return;
    }
    // Outlets are counted from the left. A box without a second outlet has its channel outlet at
    // index 1, hence the test of x->second.
    if (index == 0)
        assist_text(text, "%s", x->kind->main);
    else if (index == 1 && x->second)
        assist_text(text, "%s", x->kind->second);
    else
        assist_text(text, " MIDI Channel");
}

// The list holds a link that lies inside the box, so it must be taken out before the box's memory
// goes.
void stdin_free(t_stdin *x) { midi_unlinkbox(midi_boxlist(x->kind->list), &x->link); }

mclass *in_setup(inkind k)
{
    mclass *c = class_new(k_in[k].name, nullptr, TYX_METHOD(stdin_free), sizeof(t_stdin), nullptr,
                          A_GIMME, 0);
    if (!c)
        return nullptr;
    // The two methods take different arguments, so the row's flag must agree with what the
    // dispatcher passes to boxes on that row's list.
    if (k_in[k].two)
        class_addmethod(c, TYX_METHOD(stdin_input2), "input2", A_CANT, 0);
    else
        class_addmethod(c, TYX_METHOD(stdin_input1), "input1", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(stdin_port), "port", A_SYM, 0);
    class_addmethod(c, TYX_METHOD(stdin_anything), "anything", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(stdin_enable), "enable", A_LONG, 0);
    class_addmethod(c, TYX_METHOD(stdin_dblclick), "dblclick", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(stdin_inportdeleted), "inportdeleted", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(stdin_assist), "assist", A_CANT, 0);
    // Only ctlin can change its number later; polyin keeps the one it was made with.
    if (k == CTLIN)
        class_addmethod(c, TYX_METHOD(stdin_set), "set", A_LONG, 0);
    register_box_class(c);
    return c;
}

// Turns each kind into a function without arguments, the form the setups table holds.
template <inkind K> mclass *in_setup_of() { return in_setup(K); }

void *stdin_new(inkind k, int16_t portid, t_atom_long channel, int16_t abbrev, int16_t found,
                bool second, t_atom_long match)
{
    static mclass *(*const setups[INKINDS])() = {
        in_setup_of<NOTEIN>, in_setup_of<CTLIN>,   in_setup_of<POLYIN>,
        in_setup_of<PGMIN>,  in_setup_of<TOUCHIN>, in_setup_of<BENDIN>,
    };
    auto *x = static_cast<t_stdin *>(new_box(&s_midichannel.in[k], setups[k]));
    if (!x)
        return nullptr;
    sysmidi_openports();
    x->kind = &k_in[k];
    t_midiportinfo *port = found ? sysmidi_idtoport(portid, 1) : nullptr;
    const t_atom_long chans = sysmidi_inchans();
    // On a port with offset 32, channel 3 is stored as ((3 - 1) % 16) + 32 + 1 = 35. A number
    // outside 1 to chans becomes 0, every channel.
    if (port)
        channel =
            channel >= 1 && channel <= chans ? ((channel - 1) % 16) + port->p_chanoffset + 1 : 0;
    x->port = port;
    x->channel = channel;
    // Without a port, a channel above the system's count also means every channel.
    const bool all = channel <= 0 || channel > chans;
    // Outlets are made from right to left: main comes last and is index 0 in stdin_assist.
    x->chan = all ? intout(x) : nullptr;
    x->second = second ? intout(x) : nullptr;
    x->main = intout(x);
    x->enabled = 1;
    x->match = match;
    x->valuefirst = (k == CTLIN || k == POLYIN) ? 1 : 0;
    x->abbrev = char(abbrev);
    // The first count must equal the outlets made above: 3 for a notein on every channel, 1 for a
    // ctlin with both controller and channel given.
    void *made = finish_box(x, 1 + (all ? 1 : 0) + (second ? 1 : 0), 1);
    // Linked last, so that the dispatcher meets only a box whose fields and outlets are complete.
    if (made)
        midi_linkbox(midi_boxlist(k_in[k].list), &x->link, &x->ob, true);
    return made;
}

// notein, pgmin, touchin, bendin: the first number is the channel.
template <inkind K> void *in_inner(const midiargs &a)
{
    // Only notein gets a second outlet here; -1 turns number matching off.
    return stdin_new(K, a.portid, a.n1, a.abbrev, a.found, K == NOTEIN, -1);
}

// ctlin, polyin: a controller or key number (128 meaning 0), then the
// channel; without a number in 0-127 the box hears every one of them.
template <inkind K> void *match_inner(const midiargs &a)
{
    t_atom_long n = a.n1 == 128 ? 0 : a.n1;
    // The count tells a missing number from a typed 0, as n1 is 0 in both cases. "ctlin 7 2" hears
    // controller 7 on channel 2; "ctlin 200 2" hears every controller on channel 2 and has the
    // number outlet.
    const bool match = a.count > 0 && n >= 0 && n <= 127;
    return stdin_new(K, a.portid, a.n2, a.abbrev, a.found, !match, match ? n : -1);
}

// ---- output boxes

struct outclass {
    const char *name;
    // The status byte for channel 1; stdout_chan adds 0-15 to it.
    unsigned char base;
    // True where the value from the left inlet is the last byte of the message and the stored data
    // byte goes before it.
    bool swap;
    // Bytes in the message, status included.
    unsigned char count;
    bool three; // three inlets: value, data, channel
    const char *main, *data;
};

// Rows stand in the order of outkind. bendout swaps although it has no data inlet: its data stays
// 0, so a value of 64 goes out as 224, 0, 64.
const outclass k_out[OUTKINDS] = {
    {"noteout", 144, false, 3, true, " Pitch", " Velocity (0 for Note-off)"},
    {"ctlout", 176, true, 3, true, " Controller Value", " Controller Number"},
    {"polyout", 160, true, 3, true, " Key Pressure", " Key Number"},
    {"pgmout", 192, false, 2, false, " Program Change", nullptr},
    {"touchout", 208, false, 2, false, " After Touch", nullptr},
    {"bendout", 224, true, 3, false, " Pitch Bend Amount", nullptr},
};

struct t_stdout {
    object ob;
    // The finished status byte for the current channel; stdout_chan recomputes it on each change.
    int16_t status;
    int16_t data;
    t_midiportinfo *port;
    int16_t named; // the port no longer follows the channel
    // System-wide, so it can be above 16.
    int16_t channel;
    char enabled;
    unsigned char base;
    unsigned char count;
    char swap;
    char abbrev;
    midibox_link link;
    const outclass *kind;
};


t_atom_long clip7(t_atom_long v) { return v > 127 ? 127 : v < 0 ? 0 : v; }

// The output port whose block of 16 holds the channel.
t_midiportinfo *port_of_channel(t_atom_long channel)
{
    // Channels 1-16 give offset 0, 17-32 give 16, and channel 35 gives 32.
    return sysmidi_offsettoport(((channel - 1) / 16) * 16, 0);
}

void stdout_chan(t_stdout *x, t_atom_long channel)
{
    const t_atom_long chans = sysmidi_outchans();
    // Out-of-range channels are moved to the nearest end rather than refused: with 32 channels, 0
    // becomes 1 and 40 becomes 32.
    if (channel < 2)
        channel = 1;
    if (channel >= chans)
        channel = chans;
    x->channel = int16_t(channel);
    // For noteout, channel 35 gives 144 + 2 = 146, the third channel of its port.
    x->status = int16_t(x->base + ((channel - 1) % 16));
    // A box with a named port stays there, and the channel then only selects one of that port's
    // 16.
    if (!x->named)
        x->port = port_of_channel(channel);
}

void stdout_int(t_stdout *x, t_atom_long v)
{
    if (!x->enabled)
        return;
    // Must come before the clipping: program 128 becomes 127, and 0 becomes -1, which is clipped
    // to 0.
    if (x->kind == &k_out[PGMOUT])
        v -= 1;
    v = clip7(v);
    // Tried again at each value while there is no port, so a port that appears later is picked up.
    // If there is still none, the value is dropped.
    if (!x->port)
        x->port = port_of_channel(x->channel);
    if (!x->port)
        return;
    // With data 100, noteout sends 60 as 144, 60, 100. With data 7, ctlout sends 100 as 176, 7,
    // 100.
    if (x->swap)
        sysmidi_sendbytes(x->port, x->count, x->status, x->data, v);
    else
        sysmidi_sendbytes(x->port, x->count, x->status, v, x->data);
}

void stdout_float(t_stdout *x, double f) { stdout_int(x, truncate(f)); }

void stdout_in1(t_stdout *x, t_atom_long v)
{
    // This inlet is the data byte on three-inlet boxes and the channel on the others. Nothing is
    // sent; the new setting counts from the next value in the left inlet.
    if (x->kind->three)
        x->data = int16_t(clip7(v));
    else
        stdout_chan(x, v);
}

void stdout_in2(t_stdout *x, t_atom_long v)
{
    if (x->kind->three)
        stdout_chan(x, v);
}

// A disabled box still takes channel, data and port changes; only stdout_int checks this.
void stdout_enable(t_stdout *x, t_atom_long v) { x->enabled = char(v != 0); }

void out_choose(t_stdout *x, symbol *name)
{
    int16_t abbrev = 0, found = 0;
    int16_t id = sysmidi_parseport(name, 0, &abbrev, &found);
    if (!found)
        return;
    if (t_midiportinfo *p = sysmidi_idtoport(id, 0)) {
        x->port = p;
        // From here on stdout_chan leaves the port alone.
        x->named = 1;
        x->abbrev = char(abbrev);
    }
}

void stdout_port(t_stdout *x, symbol *s) { out_choose(x, s); }
void stdout_anything(t_stdout *x, symbol *s, t_atom_long, atom *) { out_choose(x, s); }

void stdout_dblclick(t_stdout *x)
{
    t_midiportinfo *p = x->port;
    if (!sysmidi_outputdialog(&p, 1))
        return;
    x->port = p;
    // If the dialog leaves no port, the box follows its channel again, and the call below finds
    // the port for the stored channel.
    x->named = p ? 1 : 0;
    if (!p)
        stdout_chan(x, x->channel);
}

void stdout_outportdeleted(t_stdout *x, t_midiportinfo *gone)
{
    if (x->port != gone)
        return;
    t_midiportinfo *p = x->abbrev ? sysmidi_abbrevtoport(x->abbrev, 0) : nullptr;
    // named stays as it was, so a box that follows its channel chooses by channel again at the
    // next channel number.
    x->port = p ? p : sysmidi_indextoport(0, 0);
}

void stdout_assist(t_stdout *x, void *, t_atom_long io, t_atom_long index, char *text)
{
    if (io != ASSIST_INLET)
        return;
    if (index == 0)
        assist_text(text, "%s", x->kind->main);
    else if (index == 1 && x->kind->three)
        assist_text(text, "%s", x->kind->data);
    else
        assist_text(text, " MIDI Channel");
}

void stdout_free(t_stdout *x) { midi_unlinkbox(midi_outboxlist(), &x->link); }

mclass *out_setup(outkind k)
{
    mclass *c = class_new(k_out[k].name, nullptr, TYX_METHOD(stdout_free), sizeof(t_stdout),
                          nullptr, A_GIMME, 0);
    if (!c)
        return nullptr;
    class_addmethod(c, TYX_METHOD(stdout_int), "int", A_LONG, 0);
    class_addmethod(c, TYX_METHOD(stdout_float), "float", A_FLOAT, 0);
    class_addmethod(c, TYX_METHOD(stdout_in1), "in1", A_LONG, 0);
    class_addmethod(c, TYX_METHOD(stdout_in2), "in2", A_LONG, 0);
    class_addmethod(c, TYX_METHOD(stdout_enable), "enable", A_LONG, 0);
    class_addmethod(c, TYX_METHOD(stdout_port), "port", A_SYM, 0);
    class_addmethod(c, TYX_METHOD(stdout_anything), "anything", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(stdout_dblclick), "dblclick", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(stdout_outportdeleted), "outportdeleted", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(stdinletinfo), "inletinfo", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(stdout_assist), "assist", A_CANT, 0);
    register_box_class(c);
    return c;
}

template <outkind K> mclass *out_setup_of() { return out_setup(K); }

void *stdout_setup(outkind k, int16_t portid, t_atom_long channel, int16_t abbrev, int16_t found,
                   t_atom_long data)
{
    static mclass *(*const setups[OUTKINDS])() = {
        out_setup_of<NOTEOUT>, out_setup_of<CTLOUT>,   out_setup_of<POLYOUT>,
        out_setup_of<PGMOUT>,  out_setup_of<TOUCHOUT>, out_setup_of<BENDOUT>,
    };
    auto *x = static_cast<t_stdout *>(new_box(&s_midichannel.out[k], setups[k]));
    if (!x)
        return nullptr;
    sysmidi_openports();
    const outclass &kc = k_out[k];
    x->kind = &kc;
    x->named = found;
    // A named port whose id gives none leaves this null; stdout_int then looks for a port by
    // channel.
    x->port = found ? sysmidi_idtoport(portid, 0) : nullptr;
    x->enabled = 1;
    x->base = kc.base;
    x->swap = kc.swap ? 1 : 0;
    x->count = kc.count;
    x->data = 0;
    if (kc.three) {
        // Inlets too are made from right to left: 2 is the channel, 1 the data byte.
        intin(x, 2);
        intin(x, 1);
    } else {
        intin(x, 1);
    }
    // Needs base and named to be set already, as it derives the status and perhaps the port from
    // them. A missing channel arrives as 0 and becomes 1.
    stdout_chan(x, channel);
    x->abbrev = char(abbrev);
    // Only these two take their data byte from the arguments; noteout starts with velocity 0 until
    // its middle inlet gets one.
    if (k == CTLOUT || k == POLYOUT)
        x->data = int16_t(clip7(data));
    void *made = finish_box(x, 0, kc.three ? 3 : 2);
    if (made)
        midi_linkbox(midi_outboxlist(), &x->link, &x->ob, false);
    return made;
}

template <outkind K> void *out_inner(const midiargs &a)
{
    return stdout_setup(K, a.portid, a.n1, a.abbrev, a.found, 0);
}

// ctlout and polyout: the controller or key number, then the channel; ctlout
// without numbers sends on controller 1.
template <outkind K> void *data_inner(const midiargs &a)
{
    // "ctlout" alone means controller 1 on channel 1, "ctlout 7 3" controller 7 on channel 3.
    // polyout without numbers starts at key 0.
    t_atom_long data = K == CTLOUT && a.count == 0 ? 1 : a.n1;
    return stdout_setup(K, a.portid, a.n2, a.abbrev, a.found, data);
}

} // namespace

extern "C" {

void *notein_new(symbol *s, t_atom_long argc, atom *argv)
{
    // The 1 makes getmidiargs look up the port name among the input ports; the output boxes below
    // pass 0.
    return midibox_new<in_inner<NOTEIN>, 1>(s, argc, argv);
}
void *ctlin_new(symbol *s, t_atom_long argc, atom *argv)
{
    return midibox_new<match_inner<CTLIN>, 1>(s, argc, argv);
}
void *polyin_new(symbol *s, t_atom_long argc, atom *argv)
{
    return midibox_new<match_inner<POLYIN>, 1>(s, argc, argv);
}
void *pgmin_new(symbol *s, t_atom_long argc, atom *argv)
{
    return midibox_new<in_inner<PGMIN>, 1>(s, argc, argv);
}
void *touchin_new(symbol *s, t_atom_long argc, atom *argv)
{
    return midibox_new<in_inner<TOUCHIN>, 1>(s, argc, argv);
}
void *bendin_new(symbol *s, t_atom_long argc, atom *argv)
{
    return midibox_new<in_inner<BENDIN>, 1>(s, argc, argv);
}
void *noteout_new(symbol *s, t_atom_long argc, atom *argv)
{
    return midibox_new<out_inner<NOTEOUT>, 0>(s, argc, argv);
}
void *ctlout_new(symbol *s, t_atom_long argc, atom *argv)
{
    return midibox_new<data_inner<CTLOUT>, 0>(s, argc, argv);
}
void *polyout_new(symbol *s, t_atom_long argc, atom *argv)
{
    return midibox_new<data_inner<POLYOUT>, 0>(s, argc, argv);
}
void *pgmout_new(symbol *s, t_atom_long argc, atom *argv)
{
    return midibox_new<out_inner<PGMOUT>, 0>(s, argc, argv);
}
void *touchout_new(symbol *s, t_atom_long argc, atom *argv)
{
    return midibox_new<out_inner<TOUCHOUT>, 0>(s, argc, argv);
}
void *bendout_new(symbol *s, t_atom_long argc, atom *argv)
{
    return midibox_new<out_inner<BENDOUT>, 0>(s, argc, argv);
}

} // extern "C"

namespace {

// A_GIMME hands each constructor its atoms unparsed, which getmidiargs needs in order to tell a
// port from a number.
const registry_entry k_entries[] = {
    {"notein", TYX_METHOD(notein_new), {A_GIMME, 0}},
    {"ctlin", TYX_METHOD(ctlin_new), {A_GIMME, 0}},
    {"polyin", TYX_METHOD(polyin_new), {A_GIMME, 0}},
    {"pgmin", TYX_METHOD(pgmin_new), {A_GIMME, 0}},
    {"touchin", TYX_METHOD(touchin_new), {A_GIMME, 0}},
    {"bendin", TYX_METHOD(bendin_new), {A_GIMME, 0}},
    {"noteout", TYX_METHOD(noteout_new), {A_GIMME, 0}},
    {"ctlout", TYX_METHOD(ctlout_new), {A_GIMME, 0}},
    {"polyout", TYX_METHOD(polyout_new), {A_GIMME, 0}},
    {"pgmout", TYX_METHOD(pgmout_new), {A_GIMME, 0}},
    {"touchout", TYX_METHOD(touchout_new), {A_GIMME, 0}},
    {"bendout", TYX_METHOD(bendout_new), {A_GIMME, 0}},
};

} // namespace

namespace tyx::boxes {

// The table is static and stays this file's own; count may be null.
const registry_entry *midichannel_registry_entries(size_t *count)
{
    if (count)
        *count = sizeof k_entries / sizeof k_entries[0];
    return k_entries;
}

} // namespace tyx::boxes

void midichannel_putback() { tyx::putback(s_midichannel); }
