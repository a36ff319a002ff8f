// The routing boxes: gate passes what enters its right inlet out of the
// chosen outlet, switch passes what enters the chosen inlet out of its one
// outlet, route sends the rest of a message out of the outlet whose argument
// matches its first element, messfilt does the same by selector, and select
// turns matching numbers or symbols into bangs. The rightmost outlet of
// route, messfilt and select passes on unchanged what matched nothing.
#include "boxes/routingboxes_internal.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "boxes/boxsupport_internal.h"
#include "boxes/putback.h"
#include "patcher/builtins_internal.h"
#include "tyx/atoms.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/inout.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/strutil.h"
#include "tyx/symbols.h"

using namespace tyx::boxes;

namespace {

// The classes, made at start-up; the built-in classes' shut-down puts them
// back.
struct routingbox_classes {
    // Each class pointer is handed by address to new_box along with its setup function; the
    // constructors do not read it themselves.
    mclass *gate_class = nullptr;
    mclass *switch_class = nullptr;
    mclass *route_class = nullptr;
    mclass *symroute_class = nullptr;
    mclass *select_class = nullptr;
    mclass *sel1_class = nullptr;
};
routingbox_classes s_routingboxes;

using Watch = tyx::inout::Watch;
using AtomCopy = SendCopy<atom, 32>;

// Expects lo to be no greater than hi. The gate and switch constructors use it to bring an opening
// argument between 0 and the number of outlets or inlets.
t_atom_long clamp(t_atom_long v, t_atom_long lo, t_atom_long hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

// Only inlet 0 is cold: the data inlets of gate and switch are hot.
void control_inletinfo(void *, void *, t_atom_long index, char *cold)
{
    if (cold)
        *cold = index == 0 ? 1 : 0;
}

// What route and messfilt send for a match: bang for nothing, a message when
// the first atom is a symbol, a number alone, a list of numbers; nothing
// when the first atom is of another type.
void send_rest(outlet *o, int16_t n, atom *av)
{
    // Only the first atom decides the form once there are two or more: "5 foo" leaves as a list,
    // "foo 5" as the message foo with the argument 5, a single 5 as an int, and no atoms at all as
    // a bang.
    if (n <= 0)
        outlet_bang(o);
    else if (av[0].a_type == A_SYM)
        outlet_anything(o, av[0].a_w.w_sym, int16_t(n - 1), av + 1);
    else if (n == 1 && av[0].a_type == A_LONG)
        outlet_int(o, av[0].a_w.w_long);
    else if (n == 1 && av[0].a_type == A_FLOAT)
        outlet_float(o, av[0].a_w.w_float);
    else if (av[0].a_type == A_LONG || av[0].a_type == A_FLOAT)
        outlet_list(o, sym_list(), n, av);
}

// An argument as assistance shows it: a long, a float with six decimals, a
// symbol's name; cut to the buffer.
void atom_text(const atom &a, char *text, size_t size)
{
    // The text lands in a buffer of the caller, which then builds its assistance line from it. An
    // atom of any other type gives an empty string, so the buffer can be printed in every case
    // where it has room for the null.
    if (a.a_type == A_LONG)
        snprintf_zero(text, size, "%ld", long(a.a_w.w_long));
    else if (a.a_type == A_FLOAT)
        snprintf_zero(text, size, "%f", double(a.a_w.w_float));
    else if (a.a_type == A_SYM)
        snprintf_zero(text, size, "%s", a.a_w.w_sym ? a.a_w.w_sym->s_name : "");
    else if (size > 0)
        text[0] = 0;
}

// ---- gate

struct gate {
    object ob;
    outlet **outs; // outs[0] the leftmost
    // The right inlet. It has no method behind it: messages pass straight to whichever outlet
    // gate_int has set as its destination, or nowhere when that is null.
    inlet *data;
    t_atom_long count;
    // Must agree with the destination of the data inlet, since gate_bang and the assistance report
    // this number and not the real connection. gate_int changes both together.
    t_atom_long open; // 1 to count, 0 when closed
};

// Zero closes the gate, and every other number opens some outlet: with four outlets, 3 opens the
// third, 9 is cut to the fourth and -2 opens the first.
void gate_int(gate *x, t_atom_long n)
{
    if (n == 0) {
        inlet_to(x->data, nullptr);
        x->open = 0;
        return;
    }
    t_atom_long k = n < 0 ? 1 : (n > x->count ? x->count : n);
    // Outlets are numbered from 1 for the user and from 0 in the array, so k is at least 1 here
    // and k - 1 is a valid index.
    inlet_to(x->data, x->outs[k - 1]);
    x->open = k;
}

// The fraction is dropped before the test for zero, so 0.7 closes the gate and 2.9 opens outlet 2.
void gate_float(gate *x, double f) { gate_int(x, truncate(f)); }

// Reports the open outlet's number, or 0 when closed, through the leftmost outlet whether or not
// that is the open one. The constructor makes at least one outlet, so outs[0] exists.
void gate_bang(gate *x) { outlet_int(x->outs[0], x->open); }

void gate_assist(gate *x, void *, t_atom_long io, t_atom_long index, char *text)
{
    if (io == ASSIST_INLET)
        assist_text(text, index == 0 ? " 0 Closes gate, Non-zero Opens Gate Outlet"
                                     : " Incoming Gated Messages");
    else
        assist_text(text, "Gate Output %d (Currently %s)", int(index + 1),
                    x->open == index + 1 ? "Open" : "Closed");
}

// Gives back only the array of pointers. The array is null when its allocation failed in gate_new,
// which also ends here through freeobject.
void gate_free(gate *x)
{
    if (x->outs)
        sysmem_freeptr(x->outs);
}

mclass *gate_setup()
{
    mclass *c = class_new("gate", TYX_METHOD(gate_new), TYX_METHOD(gate_free), sizeof(gate),
                          nullptr, A_DEFLONG, A_DEFLONG, 0);
    if (!c)
        return nullptr;
    class_addmethod(c, TYX_METHOD(gate_int), "int", A_LONG, 0);
    class_addmethod(c, TYX_METHOD(gate_float), "float", A_FLOAT, 0);
    class_addmethod(c, TYX_METHOD(gate_bang), "bang", 0);
    class_addmethod(c, TYX_METHOD(gate_assist), "assist", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(control_inletinfo), "inletinfo", A_CANT, 0);
    register_box_class(c);
    return c;
}

// ---- switch

struct switchbox {
    object ob;
    // Offset by one from the inlet numbers seen in the patcher, where inlet 0 takes the control
    // number: ins[0] is inlet 1, and open 1 means ins[0] too.
    inlet **ins;      // ins[0] is inlet 1, the leftmost data inlet
    t_atom_long open; // 1 to count, 0 when none is open
    t_atom_long count;
    outlet *out;
};

// The sign is ignored and the size is cut to the number of data inlets: with three of them, -2
// opens input 2 and 9 opens input 3. This differs from gate_int, where every negative number opens
// the first outlet.
void switch_int(switchbox *x, t_atom_long n)
{
    int64_t m = std::llabs(int64_t(n));
    t_atom_long k = m > x->count ? x->count : t_atom_long(m);
    if (k == x->open)
        return;
    // The old input is cut off before the new one is joined, so at most one inlet leads to the
    // outlet. Zero means no input on either side and must not be used as an index, hence both
    // tests.
    if (x->open)
        inlet_to(x->ins[x->open - 1], nullptr);
    if (k)
        inlet_to(x->ins[k - 1], x->out);
    x->open = k;
}

void switch_float(switchbox *x, double f) { switch_int(x, truncate(f)); }

void switch_bang(switchbox *x) { outlet_int(x->out, x->open); }

void switch_assist(switchbox *x, void *, t_atom_long io, t_atom_long index, char *text)
{
    if (io == ASSIST_OUTLET)
        assist_text(text, "Output if Open Input Receives Anything");
    else if (index == 0)
        assist_text(text, "0 Turns switch Off, Non-zero Selects Input");
    else
        assist_text(text, "Switch Input %d (Currently %s)", int(index),
                    x->open == index ? "Open" : "Closed");
}

void switch_free(switchbox *x)
{
    if (x->ins)
        sysmem_freeptr(x->ins);
}

mclass *switch_setup()
{
    mclass *c = class_new("switch", TYX_METHOD(switch_new), TYX_METHOD(switch_free),
                          sizeof(switchbox), nullptr, A_DEFLONG, A_DEFLONG, 0);
    if (!c)
        return nullptr;
    class_addmethod(c, TYX_METHOD(switch_int), "int", A_LONG, 0);
    class_addmethod(c, TYX_METHOD(switch_float), "float", A_FLOAT, 0);
    class_addmethod(c, TYX_METHOD(switch_bang), "bang", 0);
    class_addmethod(c, TYX_METHOD(switch_assist), "assist", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(control_inletinfo), "inletinfo", A_CANT, 0);
    register_box_class(c);
    return c;
}

// ---- route

struct routeslot {
    // A copy of the argument as typed. Its type matters: a number is matched by value, while the
    // symbols "int", "float" and "list" match a whole kind of message.
    atom arg;
    outlet *out;
};

struct routebox {
    object ob;
    // The rightmost outlet, beyond those of the entries. It is used only when no entry matched.
    outlet *reject;
    int16_t count;
    routeslot *entries; // in argument order
};

bool is_sym(const atom &a, symbol *s) { return a.a_type == A_SYM && a.a_w.w_sym == s; }

// Every matching entry fires, from left to right, not just the first. With the arguments "5 int
// 5", the input 5 sends a bang, then the number 5, then another bang. A float argument does not
// match here: 5 does not fire an entry of 5.0.
void route_int(routebox *x, t_atom_long n)
{
    // A send can run code that frees this box. The watch is asked after each send, before the loop
    // reads the count or the entries again, and a freed box is left at once.
    Watch alive(x);
    bool matched = false;
    for (int16_t k = 0; k < x->count; ++k) {
        const routeslot &e = x->entries[k];
        if (is_sym(e.arg, sym_int()))
            outlet_int(e.out, n);
        else if (e.arg.a_type == A_LONG && e.arg.a_w.w_long == n)
            outlet_bang(e.out);
        else
            continue;
        matched = true;
        if (!alive.alive())
            return;
    }
    if (!matched)
        outlet_int(x->reject, n);
}

void route_float(routebox *x, double f)
{
    Watch alive(x);
    bool matched = false;
    for (int16_t k = 0; k < x->count; ++k) {
        const routeslot &e = x->entries[k];
        // The entry "float" passes the value on, while an equal float argument gives a bang. The
        // incoming double is narrowed to the stored precision first, so that 0.1 matches an
        // argument typed as 0.1.
        if (is_sym(e.arg, sym_float()))
            outlet_float(e.out, f);
        else if (e.arg.a_type == A_FLOAT && e.arg.a_w.w_float == float(f))
            outlet_bang(e.out);
        else
            continue;
        matched = true;
        if (!alive.alive())
            return;
    }
    if (!matched)
        outlet_float(x->reject, f);
}

// Whether an entry other than "list" matches the first atom of a list.
bool list_match(const atom &entry, const atom &first)
{
    switch (entry.a_type) {
    case A_SYM:
        return first.a_type == A_SYM && first.a_w.w_sym == entry.a_w.w_sym;
    case A_LONG:
        if (first.a_type == A_LONG)
            return first.a_w.w_long == entry.a_w.w_long;
        return first.a_type == A_FLOAT && first.a_w.w_float == float(entry.a_w.w_long);
    case A_FLOAT:
        if (first.a_type == A_FLOAT)
            return first.a_w.w_float == entry.a_w.w_float;
        return first.a_type == A_LONG && float(first.a_w.w_long) == entry.a_w.w_float;
    default:
        return false;
    }
}

// The matched first element is consumed and the rest is sent: with the argument 5, the list "5 7"
// gives the int 7, "5 7 8" gives the list "7 8" and "5" alone gives a bang. The "list" entry and
// the last outlet send the list whole.
void route_list(routebox *x, symbol *, t_atom_long argc, atom *argv)
{
    if (argc <= 0 || !argv)
        return;
    // Several entries may send in turn, so they all read from this copy; what the first send sets
    // off cannot change the atoms the next one gets. An empty copy has no first atom to test and
    // ends the call.
    AtomCopy copy(argv, size_t(argc));
    if (!copy.size())
        return;
    atom *av = copy.data();
    int16_t n = int16_t(copy.size());
    bool number = av[0].a_type == A_LONG || av[0].a_type == A_FLOAT;
    Watch alive(x);
    bool matched = false;
    for (int16_t k = 0; k < x->count; ++k) {
        const routeslot &e = x->entries[k];
        if (is_sym(e.arg, sym_list())) {
            // The "list" entry accepts only lists that begin with a number. One that begins with a
            // symbol can still match another entry by that symbol, or else goes out whole at the
            // right.
            if (!number)
                continue;
            outlet_list(e.out, sym_list(), n, av);
        } else if (list_match(e.arg, av[0])) {
            send_rest(e.out, int16_t(n - 1), av + 1);
        } else {
            continue;
        }
        matched = true;
        if (!alive.alive())
            return;
    }
    if (!matched)
        outlet_list(x->reject, sym_list(), n, av);
}

// Here the selector is the first element, so it is matched against the symbol entries and only the
// arguments are sent: with the argument foo, "foo 1 2" leaves as the list "1 2" and "foo" alone as
// a bang. Number entries cannot match.
void route_anything(routebox *x, symbol *s, t_atom_long argc, atom *argv)
{
    AtomCopy copy(argv, argv && argc > 0 ? size_t(argc) : 0);
    atom *av = copy.data();
    int16_t n = int16_t(copy.size());
    Watch alive(x);
    bool matched = false;
    for (int16_t k = 0; k < x->count; ++k) {
        const routeslot &e = x->entries[k];
        if (!is_sym(e.arg, s))
            continue;
        send_rest(e.out, n, av);
        matched = true;
        if (!alive.alive())
            return;
    }
    if (matched)
        return;
    // A bang comes in through route_bang as a selector without arguments, and is turned back into
    // a real bang when nothing matched it.
    if (s == sym_bang() && n == 0)
        outlet_bang(x->reject);
    else
        outlet_anything(x->reject, s, n, av);
}

void route_bang(routebox *x) { route_anything(x, sym_bang(), 0, nullptr); }

void route_assist(routebox *x, void *, t_atom_long io, t_atom_long index, char *text)
{
    if (io == ASSIST_INLET) {
        assist_text(text, "Number or list to be Routed");
    } else if (index >= 0 && index < x->count) {
        char arg[kAssistSize];
        atom_text(x->entries[index].arg, arg, sizeof arg);
        assist_text(text, "Outputs if Input Matches %s", arg);
    } else {
        assist_text(text, "Input if Input Doesn't Match");
    }
}

void route_free(routebox *x)
{
    if (x->entries)
        sysmem_freeptr(x->entries);
}

mclass *route_setup()
{
    mclass *c = class_new("route", TYX_METHOD(route_new), TYX_METHOD(route_free), sizeof(routebox),
                          nullptr, A_GIMME, 0);
    if (!c)
        return nullptr;
    class_addmethod(c, TYX_METHOD(route_int), "int", A_LONG, 0);
    class_addmethod(c, TYX_METHOD(route_list), "list", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(route_float), "float", A_FLOAT, 0);
    class_addmethod(c, TYX_METHOD(route_anything), "anything", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(route_bang), "bang", 0);
    class_addmethod(c, TYX_METHOD(route_assist), "assist", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(stdinletinfo), "inletinfo", A_CANT, 0);
    register_box_class(c);
    return c;
}

// ---- messfilt

constexpr int16_t kSymrouteSlots = 10;

struct symroute {
    object ob;
    // The slots in use, 0 to kSymrouteSlots. The array is part of the struct, so this class needs
    // no allocation of its own and no free method.
    int16_t count;
    outlet *reject;
    struct {
        outlet *out;
        symbol *sel; // null for an argument that is no symbol
    } slots[kSymrouteSlots];
};

// Sends through every slot of the selector, right to left, what send does;
// false when no slot matched or the box was freed meanwhile.
template <class Send> bool symroute_each(symroute *x, symbol *s, Send &&send)
{
    Watch alive(x);
    bool matched = false;
    // Goes from the last slot to the first, the opposite of route's loop, so when two arguments
    // are the same symbol the right outlet sends first.
    for (int16_t k = x->count; k-- > 0;) {
        if (x->slots[k].sel != s)
            continue;
        matched = true;
        send(x->slots[k].out);
        // Answers true for a freed box as well, which keeps the caller from going on to x->reject,
        // a field of memory that may be gone.
        if (!alive.alive())
            return true;
    }
    return matched;
}

void symroute_int(symroute *x, t_atom_long n)
{
    auto send = [n](outlet *o) { outlet_int(o, n); };
    if (!symroute_each(x, sym_int(), send))
        send(x->reject);
}

void symroute_float(symroute *x, double f)
{
    auto send = [f](outlet *o) { outlet_float(o, f); };
    if (!symroute_each(x, sym_float(), send))
        send(x->reject);
}

void symroute_bang(symroute *x)
{
    auto send = [](outlet *o) { outlet_bang(o); };
    if (!symroute_each(x, sym_bang(), send))
        send(x->reject);
}

// The selector matched is "list" itself, so nothing is taken off: the list "1 2 3" leaves whole
// through a "list" outlet and through the last one alike.
void symroute_list(symroute *x, symbol *, t_atom_long argc, atom *argv)
{
    AtomCopy copy(argv, argv && argc > 0 ? size_t(argc) : 0);
    int16_t n = int16_t(copy.size());
    auto send = [&](outlet *o) { outlet_list(o, sym_list(), n, copy.data()); };
    if (!symroute_each(x, sym_list(), send))
        send(x->reject);
}

void symroute_anything(symroute *x, symbol *s, t_atom_long argc, atom *argv)
{
    AtomCopy copy(argv, argv && argc > 0 ? size_t(argc) : 0);
    int16_t n = int16_t(copy.size());
    // On a match the selector is dropped and send_rest picks the form of what remains; without one
    // the message leaves with its selector. For "foo 5", a foo outlet sends the int 5 and the last
    // outlet sends "foo 5".
    if (!symroute_each(x, s, [&](outlet *o) { send_rest(o, n, copy.data()); }))
        outlet_anything(x->reject, s, n, copy.data());
}

void symroute_assist(symroute *x, void *, t_atom_long io, t_atom_long index, char *text)
{
    if (io == ASSIST_INLET)
        assist_text(text, "Message to be Routed");
    else if (index >= 0 && index < x->count)
        assist_text(text, "Message Arguments if Message is %s",
                    x->slots[index].sel ? x->slots[index].sel->s_name : "");
    else
        assist_text(text, "Input Message if Message Doesn\u2019t Match");
}

mclass *symroute_setup()
{
    mclass *c = class_new("route", TYX_METHOD(symroute_new), nullptr, sizeof(symroute), nullptr,
                          A_GIMME, 0);
    if (!c)
        return nullptr;
    class_addmethod(c, TYX_METHOD(symroute_bang), "bang", 0);
    class_addmethod(c, TYX_METHOD(symroute_int), "int", A_LONG, 0);
    class_addmethod(c, TYX_METHOD(symroute_float), "float", A_FLOAT, 0);
    class_addmethod(c, TYX_METHOD(symroute_list), "list", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(symroute_anything), "anything", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(symroute_assist), "assist", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(stdinletinfo), "inletinfo", A_CANT, 0);
    register_box_class(c);
    return c;
}

// ---- select, several values

struct selectbox {
    object ob;
    outlet *reject;
    outlet **outs; // outs[k] for value k
    atom *values;
    // The length of both arrays. It stays 0 until both have been allocated, and values[k] belongs
    // to outs[k] throughout.
    t_atom_long count;
};

void select_match(selectbox *x, t_atom_long k) { outlet_bang(x->outs[k]); }

// Stops at the first equal value, unlike route, so a repeated argument never fires its second
// outlet for an int. Returning right after the bang also means x is not read again once other code
// has run.
void select_int(selectbox *x, t_atom_long n)
{
    for (t_atom_long k = 0; k < x->count; ++k)
        if (x->values[k].a_type == A_LONG && x->values[k].a_w.w_long == n)
            return select_match(x, k);
    outlet_int(x->reject, n);
}

// An integer argument matches by the truncated input, a float argument by the exact value, and the
// first in order wins: with the arguments "3 3.5", the input 3.5 fires the outlet of 3.
void select_float(selectbox *x, double f)
{
    t_atom_long n = truncate(f);
    for (t_atom_long k = 0; k < x->count; ++k) {
        const atom &v = x->values[k];
        if ((v.a_type == A_FLOAT && double(v.a_w.w_float) == f) ||
            (v.a_type == A_LONG && v.a_w.w_long == n))
            return select_match(x, k);
    }
    outlet_float(x->reject, f);
}

// Looks for the symbol among the values and sends the bang itself. The result only tells the
// caller whether the last outlet is still to be used, and after a true result the callers do not
// touch x.
bool select_symbol_match(selectbox *x, symbol *s)
{
    for (t_atom_long k = 0; k < x->count; ++k)
        if (is_sym(x->values[k], s)) {
            select_match(x, k);
            return true;
        }
    return false;
}

// The word "symbol" has already been taken off by the time this runs, so an unmatched symbol is
// sent on with that selector put back in front of it.
void select_symbol(selectbox *x, symbol *s)
{
    if (select_symbol_match(x, s))
        return;
    atom a;
    atom_setsym(&a, s);
    outlet_anything(x->reject, sym_symbol(), 1, &a);
}

void select_bang(selectbox *x) { select_symbol(x, sym_bang()); }

// Only the selector is compared. On a match its arguments are dropped and a bare bang is sent;
// otherwise they go on with it through the last outlet.
void select_anything(selectbox *x, symbol *s, t_atom_long argc, atom *argv)
{
    if (!select_symbol_match(x, s))
        outlet_anything(x->reject, s, int16_t(argc), argv);
}

void select_assist(selectbox *x, void *, t_atom_long io, t_atom_long index, char *text)
{
    if (io == ASSIST_INLET) {
        assist_text(text, "Number to be Tested");
    } else if (index >= 0 && index < x->count) {
        char value[kAssistSize];
        atom_text(x->values[index], value, sizeof value);
        assist_text(text, "bang if Input Matches %s", value);
    } else {
        assist_text(text, "Input if Input Doesn\u2019t Match");
    }
}

// Tests each array on its own, because select_new may get one allocation and miss the other before
// it frees the box.
void select_free(selectbox *x)
{
    if (x->outs)
        sysmem_freeptr(x->outs);
    if (x->values)
        sysmem_freeptr(x->values);
}

mclass *select_setup()
{
    mclass *c = class_new("select", TYX_METHOD(select_new), TYX_METHOD(select_free),
                          sizeof(selectbox), nullptr, A_GIMME, 0);
    if (!c)
        return nullptr;
    class_addmethod(c, TYX_METHOD(select_bang), "bang", 0);
    class_addmethod(c, TYX_METHOD(select_int), "int", A_LONG, 0);
    class_addmethod(c, TYX_METHOD(select_float), "float", A_FLOAT, 0);
    class_addmethod(c, TYX_METHOD(select_anything), "anything", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(select_symbol), "symbol", A_DEFSYM, 0);
    class_addmethod(c, TYX_METHOD(select_assist), "assist", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(stdinletinfo), "inletinfo", A_CANT, 0);
    register_box_class(c);
    return c;
}

// ---- select, single value

struct sel1 {
    // The match outlet has no field of its own: it is reached as ob.o_outlet, which relies on
    // sel1_new making it last, after the reject outlet.
    object ob;
    outlet *reject;
    t_atom_long value;
};

void sel1_int(sel1 *x, t_atom_long n)
{
    if (n == x->value)
        outlet_bang(x->ob.o_outlet);
    else
        outlet_int(x->reject, n);
}

// The input is truncated for the comparison, so 3.7 matches 3, but an unmatched float goes on with
// its fraction.
void sel1_float(sel1 *x, double f)
{
    if (truncate(f) == x->value)
        outlet_bang(x->ob.o_outlet);
    else
        outlet_float(x->reject, f);
}

// Reached from the right inlet, which sel1_new makes with intin. It only stores the number:
// nothing is sent until the left inlet gets one to test.
void sel1_in1(sel1 *x, t_atom_long n) { x->value = n; }

void sel1_anything(sel1 *x, symbol *s, t_atom_long argc, atom *argv)
{
    outlet_anything(x->reject, s, int16_t(argc), argv);
}

void sel1_assist(sel1 *x, void *, t_atom_long io, t_atom_long index, char *text)
{
    if (io == ASSIST_INLET)
        assist_text(text, index == 0 ? "Number to be Tested" : "Set Number to Match");
    else if (index == 0)
        assist_text(text, "bang if Input Matches %ld", long(x->value));
    else
        assist_text(text, "Input if Input Doesn't Match");
}

mclass *sel1_setup()
{
    mclass *c =
        class_new("select", TYX_METHOD(select_new), nullptr, sizeof(sel1), nullptr, A_GIMME, 0);
    if (!c)
        return nullptr;
    class_addmethod(c, TYX_METHOD(sel1_int), "int", A_LONG, 0);
    class_addmethod(c, TYX_METHOD(sel1_in1), "in1", A_LONG, 0);
    class_addmethod(c, TYX_METHOD(sel1_float), "float", A_FLOAT, 0);
    class_addmethod(c, TYX_METHOD(sel1_anything), "anything", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(sel1_assist), "assist", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(stdinletinfo), "inletinfo", A_CANT, 0);
    register_box_class(c);
    return c;
}

// True for exactly "#0" to "#9"; "#10" and "#a" are ordinary symbols. The tests run from left to
// right, so a shorter name stops at its null before anything beyond it is read.
bool is_placeholder(const atom &a)
{
    if (a.a_type != A_SYM || !a.a_w.w_sym)
        return false;
    const char *n = a.a_w.w_sym->s_name;
    return n[0] == '#' && n[1] >= '0' && n[1] <= '9' && n[2] == 0;
}

// The argument codes must fit the constructors' parameters: gate and switch take two longs, where
// a missing one arrives as 0, and the others take a symbol, a count and atoms. "select" and "sel"
// are two names for one constructor.
const registry_entry k_entries[] = {
    {"gate", TYX_METHOD(gate_new), {A_DEFLONG, A_DEFLONG, 0}},
    {"switch", TYX_METHOD(switch_new), {A_DEFLONG, A_DEFLONG, 0}},
    {"select", TYX_METHOD(select_new), {A_GIMME, 0}},
    {"sel", TYX_METHOD(select_new), {A_GIMME, 0}},
    {"messfilt", TYX_METHOD(symroute_new), {A_GIMME, 0}},
    {"route", TYX_METHOD(route_new), {A_GIMME, 0}},
};

} // namespace

extern "C" {

void *gate_new(t_atom_long n, t_atom_long open)
{
    // A missing or negative count gives one outlet and 250 gives 100, so the array is never empty
    // and outs[0] can be relied on.
    t_atom_long count = clamp(n, 1, 100);
    auto *x = static_cast<gate *>(new_box(&s_routingboxes.gate_class, gate_setup));
    if (!x)
        return nullptr;
    x->count = 0;
    x->open = 0;
    x->outs = static_cast<outlet **>(sysmem_newptr(t_atom_long(sizeof(outlet *)) * count));
    if (!x->outs) {
        // The count is still 0 and outs is null at this point, which is what gate_free needs to
        // see in a half-made box.
        freeobject(x);
        return nullptr;
    }
    x->count = count;
    // Outlets are made from right to left, so the last one made, outs[0], is the leftmost.
    for (t_atom_long k = count; k-- > 0;)
        x->outs[k] = outlet_new(x, nullptr);
    x->data = inlet4(x, nullptr, nullptr, nullptr);
    if (!finish_box(x, count, 2))
        return nullptr;
    // The argument is clamped first, so a negative one leaves the gate closed, while the same
    // number sent later as a message would open outlet 1.
    gate_int(x, clamp(open, 0, count));
    return x;
}

void *switch_new(t_atom_long n, t_atom_long open)
{
    // Two data inlets are the least: 0, 1 and negative numbers all give 2, and anything above 100
    // gives 100. The control inlet comes on top, hence count + 1 inlets below.
    t_atom_long count = n < 3 ? 2 : (n > 100 ? 100 : n);
    auto *x = static_cast<switchbox *>(new_box(&s_routingboxes.switch_class, switch_setup));
    if (!x)
        return nullptr;
    x->count = 0;
    x->open = 0;
    x->ins = static_cast<inlet **>(sysmem_newptr(t_atom_long(sizeof(inlet *)) * count));
    if (!x->ins) {
        freeobject(x);
        return nullptr;
    }
    x->count = count;
    for (t_atom_long k = count; k-- > 0;)
        x->ins[k] = inlet4(x, nullptr, nullptr, nullptr);
    x->out = outlet_new(x, nullptr);
    if (!finish_box(x, 1, count + 1))
        return nullptr;
    // A negative argument is clamped to 0 and leaves every input closed, unlike a negative
    // message, whose sign switch_int ignores. Runs last because it needs the inlets and the outlet
    // to exist.
    switch_int(x, clamp(open, 0, count));
    return x;
}

void *route_new(symbol *, t_atom_long argc, atom *argv)
{
    atom zero;
    atom_setlong(&zero, 0);
    if (argc <= 0 || !argv) {
        // Without arguments the box behaves as if 0 had been typed. Pointing at a local is enough,
        // as the loop below copies the atom into the entry.
        argv = &zero;
        argc = 1;
    }
    int16_t count = int16_t(argc > INT16_MAX ? INT16_MAX : argc);
    auto *x = static_cast<routebox *>(new_box(&s_routingboxes.route_class, route_setup));
    if (!x)
        return nullptr;
    x->count = 0;
    x->entries = static_cast<routeslot *>(sysmem_newptr(t_atom_long(sizeof(routeslot)) * count));
    if (!x->entries) {
        freeobject(x);
        return nullptr;
    }
    x->count = count;
    // The reject outlet is made before the others and so ends up rightmost; the loop then runs
    // down to 0, which puts the outlets in argument order from the left.
    x->reject = outlet_new(x, nullptr);
    for (int16_t k = count; k-- > 0;) {
        x->entries[k].arg = argv[k];
        x->entries[k].out = outlet_new(x, nullptr);
    }
    return finish_box(x, count + 1, 1);
}

void *symroute_new(symbol *, t_atom_long argc, atom *argv)
{
    auto *x = static_cast<symroute *>(new_box(&s_routingboxes.symroute_class, symroute_setup));
    if (!x)
        return nullptr;
    if (!argv || argc < 0)
        argc = 0;
    // Arguments past the tenth are ignored and get no outlet: twelve arguments make ten outlets
    // and the one for unmatched messages.
    x->count = int16_t(argc > kSymrouteSlots ? kSymrouteSlots : argc);
    x->reject = outlet_new(x, nullptr);
    for (int16_t k = x->count; k-- > 0;) {
        // An argument that is no symbol keeps its outlet, so the others stay in their places, but
        // the null selector matches no named message.
        x->slots[k].sel = argv[k].a_type == A_SYM ? argv[k].a_w.w_sym : nullptr;
        x->slots[k].out = outlet_new(x, nullptr);
    }
    return finish_box(x, x->count + 1, 1);
}

void *sel1_new(t_atom_long value)
{
    auto *x = static_cast<sel1 *>(new_box(&s_routingboxes.sel1_class, sel1_setup));
    if (!x)
        return nullptr;
    x->value = value;
    x->reject = outlet_new(x, nullptr);
    // Made after the reject outlet, so it is the leftmost and the one the sel1 methods find at
    // ob.o_outlet. Swapping the two lines would swap matches and misses.
    bangout(x);
    intin(x, 1);
    return finish_box(x, 2, 2);
}

// Chooses between two classes. No argument, a single integer or a single placeholder such as "#1"
// gives the one-value box with a right inlet to change the number; a single float or symbol, or
// several arguments, gives the box with fixed values.
void *select_new(symbol *, t_atom_long argc, atom *argv)
{
    if (argc <= 0 || !argv)
        return sel1_new(0);
    if (argc == 1 && argv[0].a_type == A_LONG)
        return sel1_new(argv[0].a_w.w_long);
    if (argc == 1 && is_placeholder(argv[0]))
        return sel1_new(0);
    auto *x = static_cast<selectbox *>(new_box(&s_routingboxes.select_class, select_setup));
    if (!x)
        return nullptr;
    x->count = 0;
    x->outs = static_cast<outlet **>(sysmem_newptr(t_atom_long(sizeof(outlet *)) * argc));
    x->values = static_cast<atom *>(sysmem_newptr(t_atom_long(sizeof(atom)) * argc));
    // Tested only after both allocations were tried, so both pointers are set, to memory or to
    // null, by the time select_free looks at them.
    if (!x->outs || !x->values) {
        freeobject(x);
        return nullptr;
    }
    x->count = argc;
    x->reject = outlet_new(x, nullptr);
    for (t_atom_long k = argc; k-- > 0;) {
        // The atoms are copied because the box keeps comparing against them long after the
        // caller's argument list has served its purpose.
        x->values[k] = argv[k];
        x->outs[k] = bangout(x);
    }
    return finish_box(x, argc + 1, 1);
}

} // extern "C"

namespace tyx::boxes {

// The table has static storage, so the pointer stays valid and must not be freed; a caller that
// does not want the length may pass null.
const registry_entry *routingboxes_registry_entries(size_t *count)
{
    if (count)
        *count = sizeof k_entries / sizeof k_entries[0];
    return k_entries;
}

} // namespace tyx::boxes

void routingboxes_putback() { tyx::putback(s_routingboxes); }
