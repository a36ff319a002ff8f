// MIDI messages as numbers and back, and note filters: midiformat makes the
// bytes of channel messages, midiparse reads them back (running status
// included), stripnote drops note-offs, sustain holds note-offs while the
// sustain is on.
#include "boxes/boxsupport_internal.h"
#include "boxes/midi/midiboxes_internal.h"
#include "boxes/putback.h"
#include "patcher/builtins_internal.h"
#include "tyx/atoms.h"
#include "tyx/classes.h"
#include "tyx/inout.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

using namespace tyx::boxes;

namespace {

// The classes, made with their first box; the built-in classes' shut-down
// puts them back.
struct midifilters_classes {
    mclass *midiformat = nullptr;
    mclass *midiparse = nullptr;
    mclass *stripnote = nullptr;
    mclass *sustain = nullptr;
};
// Each constructor below passes the address of its slot together with the matching setup function
// to new_box.
midifilters_classes s_midifilters;

// ---- midiformat

struct t_midiformat {
    object ob;
    outlet *out;
    // The status bytes: poly pressure, note on, control change, program
    // change, channel pressure, pitch bend.
    t_atom_long poly, note, control, program, pressure, bend;
};

// Sets all six status bytes at once, so the send methods only pick one and never work out a
// channel. Channels count from 1, and channel 10 gives index 9 and a note-on status of 153.
void format_channel(t_midiformat *x, t_atom_long channel)
{
    // The remainder of a negative number is negative in C++, so 16 is added and the remainder
    // taken again to keep the index in 0 to 15. Channel 17 wraps to index 0, channel 0 to 15 and
    // channel -3 to 12.
    const t_atom_long index = (((channel - 1) % 16) + 16) % 16;
    x->poly = 160 + index;
    x->note = 144 + index;
    x->control = 176 + index;
    x->program = 192 + index;
    x->pressure = 208 + index;
    x->bend = 224 + index;
}

// A float atom truncated toward zero, any other kind but a long as 0.
t_atom_long atom_number(const atom &a)
{
    if (a.a_type == A_LONG)
        return a.a_w.w_long;
    if (a.a_type == A_FLOAT)
        return truncate(a.a_w.w_float);
    return 0;
}

// Sends a three-byte message as three separate ints, status first. A receiver may free the box
// while it handles a byte, so the watch is asked before each further byte and the rest of the
// message is dropped once the box is gone.
void send3(t_midiformat *x, t_atom_long a, t_atom_long b, t_atom_long c)
{
    tyx::inout::Watch watch(x);
    outlet *o = x->out;
    // The outlet is read once, before anything is sent, so x itself is not touched between the
    // sends.
    outlet_int(o, a);
    if (watch.alive())
        outlet_int(o, b);
    if (watch.alive())
        outlet_int(o, c);
}

// The two-byte form of send3, for program change and channel pressure, which carry one data byte.
void send2(t_midiformat *x, t_atom_long a, t_atom_long b)
{
    tyx::inout::Watch watch(x);
    outlet *o = x->out;
    outlet_int(o, a);
    if (watch.alive())
        outlet_int(o, b);
}

// Shared by the three list inlets, which differ only in the status byte they pass. A list of fewer
// than two atoms sends nothing, and atoms after the second are ignored.
void pair(t_midiformat *x, t_atom_long status, t_atom_long argc, atom *argv)
{
    if (argc < 2 || !argv)
        return;
    send3(x, status, atom_number(argv[0]), atom_number(argv[1]));
}

void midiformat_in1(t_midiformat *x, symbol *, t_atom_long argc, atom *argv)
{
    pair(x, x->note, argc, argv);
}
void midiformat_in2(t_midiformat *x, symbol *, t_atom_long argc, atom *argv)
{
    pair(x, x->poly, argc, argv);
}
void midiformat_in3(t_midiformat *x, symbol *, t_atom_long argc, atom *argv)
{
    pair(x, x->control, argc, argv);
}
void midiformat_in4(t_midiformat *x, t_atom_long v) { send2(x, x->program, v); }
void midiformat_in5(t_midiformat *x, t_atom_long v) { send2(x, x->pressure, v); }
void midiformat_in6(t_midiformat *x, t_atom_long v)
{
    // The inlet takes only the most significant seven bits, which go out last; the byte before
    // them is derived. Up to 65 it is 0, so the centre value 64 sends 0 and 64. Above that it
    // rises by two per step, so 66 sends 4 and 66, and 127 sends 126 and 127, close to the top of
    // the 14-bit range.
    send3(x, x->bend, v <= 65 ? 0 : 2 * v - 128, v);
}
void midiformat_in7(t_midiformat *x, t_atom_long v) { format_channel(x, v); }

// Index 6 is the channel inlet, the one inlet that stores a value and sends nothing, so it alone
// is marked cold.
void midiformat_inletinfo(t_midiformat *, void *, t_atom_long index, char *cold)
{
    *cold = index == 6 ? 1 : 0;
}

void midiformat_assist(t_midiformat *, void *, t_atom_long io, t_atom_long index, char *text)
{
    // In inlet order from the left, matching in1 to in7.
    static const char *const inlets[] = {" Note-on or Note-off (list: Pitch, Velocity)",
                                         " Poly Key Pressure (list: Key, Value)",
                                         " Control Change (list: Controller Number, Value)",
                                         " Program Change",
                                         " After Touch",
                                         " Pitch Bend",
                                         " Set MIDI Channel"};
    if (io == ASSIST_OUTLET)
        assist_text(text, " MIDI Message Output");
    else if (index >= 0 && index < 7)
        assist_text(text, "%s", inlets[index]);
}

mclass *midiformat_setup()
{
    mclass *c =
        class_new("midiformat", nullptr, nullptr, sizeof(t_midiformat), nullptr, A_DEFLONG, 0);
    if (!c)
        return nullptr;
    c->c_noinlet = 1; // the box makes all seven inlets itself
    // The first three inlets need two numbers and so take a whole list, while in4 to in7 take a
    // single int.
    class_addmethod(c, TYX_METHOD(midiformat_in1), "in1", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(midiformat_in2), "in2", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(midiformat_in3), "in3", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(midiformat_in4), "in4", A_LONG, 0);
    class_addmethod(c, TYX_METHOD(midiformat_in5), "in5", A_LONG, 0);
    class_addmethod(c, TYX_METHOD(midiformat_in6), "in6", A_LONG, 0);
    class_addmethod(c, TYX_METHOD(midiformat_in7), "in7", A_LONG, 0);
    class_addmethod(c, TYX_METHOD(midiformat_inletinfo), "inletinfo", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(midiformat_assist), "assist", A_CANT, 0);
    register_box_class(c);
    return c;
}

// ---- midiparse

struct t_midiparse {
    object ob;
    // Declared from left to right, the order midiparse_assist uses too.
    outlet *note, *poly, *control, *program, *aftertouch, *bend, *channel;
    // The whole status byte is kept after a message is complete, so data bytes that follow without
    // a new status are read as another message of the same kind.
    t_atom_long status; // -1: none yet
    t_atom_long first;  // the pending data byte, -1: none
};

// The channel goes out before the list, so a receiver already knows the channel when the pitch or
// controller arrives. If handling the channel frees the box, the list is not sent.
void parse_pair(t_midiparse *x, outlet *o, t_atom_long channel, t_atom_long a, t_atom_long b)
{
    tyx::inout::Watch watch(x);
    outlet_int(x->channel, channel);
    if (!watch.alive())
        return;
    atom av[2];
    atom_setlong(&av[0], a);
    atom_setlong(&av[1], b);
    outlet_list(o, nullptr, 2, av);
}

// The one-value form of parse_pair, with the same order and the same check.
void parse_one(t_midiparse *x, outlet *o, t_atom_long channel, t_atom_long v)
{
    tyx::inout::Watch watch(x);
    outlet_int(x->channel, channel);
    if (watch.alive())
        outlet_int(o, v);
}

// Takes one byte per call and sends once a message is complete. The bytes 144, 60, 100 send
// channel 1 and then the list 60 100; a following 62, 90 sends the list 62 90 under the same
// status.
void midiparse_int(t_midiparse *x, t_atom_long b)
{
    if (b >= 128) {
        x->status = b;
        return;
    }
    // Data bytes that come before any status have no meaning yet and are ignored.
    if (x->status < 0)
        return;
    // The masks bring both numbers into byte range, since an int inlet can deliver values outside
    // it. The low half of the status is the channel counted from 0, so 1 is added: 153 gives
    // channel 10.
    const t_atom_long data = b & 127;
    const t_atom_long status = x->status & 0xFF;
    const t_atom_long channel = (status % 16) + 1;
    switch (status & 0xF0) {
    case 0x80:
    case 0x90:
    case 0xA0:
    case 0xB0:
    case 0xE0:
        // These kinds carry two data bytes. The first is only parked here, and the second one
        // completes the message.
        if (x->first < 0) {
            x->first = data;
            return;
        }
        {
            const t_atom_long first = x->first;
            // Emptied before anything is sent, because a receiver may feed bytes back into this
            // box during the send. They then start a new pair instead of completing this one
            // again.
            x->first = -1;
            switch (status & 0xF0) {
            // A note-off leaves as a note with velocity 0, and its release velocity is dropped:
            // 128, 60, 64 sends the list 60 0.
            case 0x80:
                parse_pair(x, x->note, channel, first, 0);
                break;
            case 0x90:
                parse_pair(x, x->note, channel, first, data);
                break;
            case 0xA0:
                parse_pair(x, x->poly, channel, first, data);
                break;
            case 0xB0:
                parse_pair(x, x->control, channel, first, data);
                break;
            // The parked byte is the less significant half and is not used, so 224, 0, 64 sends
            // 64.
            default: // the bend's most significant seven bits
                parse_one(x, x->bend, channel, data);
                break;
            }
        }
        break;
    // Program change and channel pressure have a single data byte, so they are sent at once and
    // never touch the parked one.
    case 0xC0:
        parse_one(x, x->program, channel, data);
        break;
    case 0xD0:
        parse_one(x, x->aftertouch, channel, data);
        break;
    default: // system messages: their data bytes are not read
        break;
    }
}

void midiparse_float(t_midiparse *x, double f) { midiparse_int(x, truncate(f)); }

// Forgets the status and any half-read pair, so data bytes are ignored until the next status byte.
void midiparse_bang(t_midiparse *x)
{
    x->status = -1;
    x->first = -1;
}

void midiparse_assist(t_midiparse *, void *, t_atom_long io, t_atom_long index, char *text)
{
    static const char *const outlets[] = {"Note-on and Note-off (list: Pitch, Velocity)",
                                          "Poly Key Pressure (list: Key, Value)",
                                          "Control Change (list: Controller Number, Value)",
                                          "Program Change",
                                          "Aftertouch",
                                          "Pitch Bend",
                                          "MIDI Channel"};
    if (io == ASSIST_INLET)
        assist_text(text, " MIDI Message Input");
    else if (index >= 0 && index < 7)
        assist_text(text, "%s", outlets[index]);
}

mclass *midiparse_setup()
{
    mclass *c = class_new("midiparse", nullptr, nullptr, sizeof(t_midiparse), nullptr, 0);
    if (!c)
        return nullptr;
    class_addmethod(c, TYX_METHOD(midiparse_int), "int", A_LONG, 0);
    class_addmethod(c, TYX_METHOD(midiparse_float), "float", A_FLOAT, 0);
    class_addmethod(c, TYX_METHOD(midiparse_bang), "bang", 0);
    class_addmethod(c, TYX_METHOD(midiparse_assist), "assist", A_CANT, 0);
    register_box_class(c);
    return c;
}

// ---- stripnote

struct t_stripnote {
    object ob;
    // The latest velocity from the right inlet. Zero marks the coming pitches as note-offs, which
    // are dropped.
    t_atom_long velocity;
    outlet *velout;
    outlet *pitchout;
};

// The velocity leaves first and the pitch last, so a receiver that acts on the pitch already holds
// its velocity.
void stripnote_int(t_stripnote *x, t_atom_long pitch)
{
    if (!x->velocity)
        return;
    tyx::inout::Watch watch(x);
    outlet_int(x->velout, x->velocity);
    if (watch.alive())
        outlet_int(x->pitchout, pitch);
}

void stripnote_float(t_stripnote *x, double f)
{
    if (x->velocity)
        outlet_int(x->pitchout, truncate(f));
}

// Only stores the value, so the velocity has to arrive before the pitch it belongs to.
void stripnote_in1(t_stripnote *x, t_atom_long v) { x->velocity = v; }

void stripnote_assist(t_stripnote *, void *, t_atom_long io, t_atom_long index, char *text)
{
    if (io == ASSIST_INLET)
        assist_text(text, index == 0 ? " Pitch (from notein Left Outlet)"
                                     : " Velocity (from notein Velocity Outlet)");
    else
        assist_text(text, index == 0 ? " Pitch" : " Velocity if Note-on Message");
}

mclass *stripnote_setup()
{
    mclass *c = class_new("stripnote", nullptr, nullptr, sizeof(t_stripnote), nullptr, 0);
    if (!c)
        return nullptr;
    class_addmethod(c, TYX_METHOD(stripnote_int), "int", A_LONG, 0);
    class_addmethod(c, TYX_METHOD(stripnote_float), "float", A_FLOAT, 0);
    class_addmethod(c, TYX_METHOD(stripnote_in1), "in1", A_LONG, 0);
    class_addmethod(c, TYX_METHOD(stdinletinfo), "inletinfo", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(stripnote_assist), "assist", A_CANT, 0);
    register_box_class(c);
    return c;
}

// ---- sustain

struct held {
    t_atom_long pitch;
    held *next;
};

struct t_sustain {
    object ob;
    t_atom_long velocity;
    // Any nonzero value means the sustain is on.
    t_atom_long state;
    outlet *velout;
    outlet *pitchout;
    held *chain; // newest first
};

// Drops the nodes without sending their pitches. The next pointer is read before its node is
// freed.
void chain_free(held *h)
{
    while (h) {
        held *next = h->next;
        sysmem_freeptr(h);
        h = next;
    }
}

// Note-ons always pass, and note-offs pass while the sustain is off. With the sustain on and
// velocity 0, pitch 60 is put at the head of the chain and nothing is sent. The same pitch held
// twice makes two nodes and later two note-offs.
void sustain_int(t_sustain *x, t_atom_long pitch)
{
    if (x->velocity || !x->state) {
        tyx::inout::Watch watch(x);
        outlet_int(x->velout, x->velocity);
        if (watch.alive())
            outlet_int(x->pitchout, pitch);
        return;
    }
    auto *h = static_cast<held *>(sysmem_newptr(sizeof(held)));
    // If there is no memory for a node, the note-off is neither held nor sent.
    if (!h)
        return;
    h->pitch = pitch;
    h->next = x->chain;
    x->chain = h;
}

void sustain_float(t_sustain *x, double f) { sustain_int(x, truncate(f)); }
void sustain_in1(t_sustain *x, t_atom_long v) { x->velocity = v; }

void sustain_in2(t_sustain *x, t_atom_long v)
{
    // Stored before the release below, so a note-off fed back during it passes straight through,
    // unless a receiver has turned the sustain on again. Turning the sustain on sends nothing.
    x->state = v;
    if (v)
        return;
    // The held pitches leave the box before they are sent: what their
    // receivers send back in is held anew.
    held *h = x->chain;
    x->chain = nullptr;
    tyx::inout::Watch watch(x);
    // Sends from the newest to the oldest: 60, 64, 67 held in that order come out as 67, 64, 60.
    // The loop runs to the end even when the box is freed on the way, because the detached nodes
    // are out of reach of sustain_clear and would otherwise leak.
    while (h) {
        held *next = h->next;
        if (watch.alive()) {
            // A literal 0, since the stored velocity may by now belong to a later note-on.
            outlet_int(x->velout, 0);
            if (watch.alive())
                outlet_int(x->pitchout, h->pitch);
        }
        sysmem_freeptr(h);
        h = next;
    }
}

// Serves both as the clear message and as the class's free routine. After a clear the box lives
// on, so the chain must be left empty and not pointing at freed nodes.
void sustain_clear(t_sustain *x)
{
    chain_free(x->chain);
    x->chain = nullptr;
}

void sustain_assist(t_sustain *, void *, t_atom_long io, t_atom_long index, char *text)
{
    static const char *const inlets[] = {" Pitch", " Velocity", " Sustain On = 1, Off = 0"};
    if (io == ASSIST_INLET && index >= 0 && index < 3)
        assist_text(text, "%s", inlets[index]);
    else if (io == ASSIST_OUTLET)
        assist_text(text, index == 0 ? " Pitch" : " Velocity");
}

mclass *sustain_setup()
{
    mclass *c = class_new("sustain", nullptr, TYX_METHOD(sustain_clear), sizeof(t_sustain), nullptr,
                          A_DEFLONG, A_DEFLONG, 0);
    if (!c)
        return nullptr;
    class_addmethod(c, TYX_METHOD(sustain_int), "int", A_LONG, 0);
    class_addmethod(c, TYX_METHOD(sustain_float), "float", A_FLOAT, 0);
    class_addmethod(c, TYX_METHOD(sustain_in1), "in1", A_LONG, 0);
    class_addmethod(c, TYX_METHOD(sustain_in2), "in2", A_LONG, 0);
    class_addmethod(c, TYX_METHOD(sustain_clear), "clear", 0);
    class_addmethod(c, TYX_METHOD(stdinletinfo), "inletinfo", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(sustain_assist), "assist", A_CANT, 0);
    register_box_class(c);
    return c;
}

} // namespace

extern "C" {

void *midiformat_new(t_atom_long channel)
{
    auto *x = static_cast<t_midiformat *>(new_box(&s_midifilters.midiformat, midiformat_setup));
    if (!x)
        return nullptr;
    // An argument of 0 stands for channel 1; passed on as it is, format_channel would wrap it to
    // channel 16.
    format_channel(x, channel == 0 ? 1 : channel);
    // Inlets are made from right to left, so the channel inlet comes first and the note inlet
    // last.
    intin(x, 7);
    intin(x, 6);
    intin(x, 5);
    intin(x, 4);
    inlet4(x, x, "list", "in3");
    inlet4(x, x, "list", "in2");
    inlet4(x, x, "list", "in1");
    x->out = intout(x);
    // The counts are outlets, then inlets, and must follow the calls above when either changes.
    return finish_box(x, 1, 7);
}

void *midiparse_new(void)
{
    auto *x = static_cast<t_midiparse *>(new_box(&s_midifilters.midiparse, midiparse_setup));
    if (!x)
        return nullptr;
    // Outlets too are made from right to left, which puts the note outlet leftmost.
    x->channel = intout(x);
    x->bend = intout(x);
    x->aftertouch = intout(x);
    x->program = intout(x);
    x->control = listout(x);
    x->poly = listout(x);
    x->note = listout(x);
    // Both start at -1 because 0 is a valid data byte and would look like a parked one.
    x->status = -1;
    x->first = -1;
    return finish_box(x, 7, 1);
}

void *stripnote_new(void)
{
    auto *x = static_cast<t_stripnote *>(new_box(&s_midifilters.stripnote, stripnote_setup));
    if (!x)
        return nullptr;
    // Pitches are dropped until a first nonzero velocity arrives.
    x->velocity = 0;
    x->velout = intout(x);
    x->pitchout = intout(x);
    intin(x, 1);
    return finish_box(x, 2, 2);
}

void *sustain_new(t_atom_long velocity, t_atom_long state)
{
    auto *x = static_cast<t_sustain *>(new_box(&s_midifilters.sustain, sustain_setup));
    if (!x)
        return nullptr;
    x->velocity = velocity;
    x->state = state;
    // Must be null before the first note-off is held, since the chain is walked until a null link.
    x->chain = nullptr;
    x->velout = intout(x);
    x->pitchout = intout(x);
    intin(x, 2);
    intin(x, 1);
    return finish_box(x, 2, 3);
}

} // extern "C"

namespace {

// The type list of each entry ends with 0 and must agree with the parameters of its constructor,
// as must the table with the four classes above.
const registry_entry k_entries[] = {
    {"midiformat", TYX_METHOD(midiformat_new), {A_DEFLONG, 0}},
    {"midiparse", TYX_METHOD(midiparse_new), {0}},
    {"stripnote", TYX_METHOD(stripnote_new), {0}},
    {"sustain", TYX_METHOD(sustain_new), {A_DEFLONG, A_DEFLONG, 0}},
};

} // namespace

namespace tyx::boxes {

const registry_entry *midifilters_registry_entries(size_t *count)
{
    // The count is optional; the table is returned either way.
    if (count)
        *count = sizeof k_entries / sizeof k_entries[0];
    return k_entries;
}

} // namespace tyx::boxes

void midifilters_putback() { tyx::putback(s_midifilters); }
