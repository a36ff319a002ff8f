// The data boxes: int and float hold a number, accum adds and multiplies
// into one, bag keeps a collection of integers, abs sends magnitudes, random
// draws integers in a range and change passes a number only when it differs
// from the one before, reporting crossings of zero. Messages arrive in the
// left inlet unless a right inlet is named; the right inlets store.
#include "boxes/databoxes_internal.h"

#include <cmath>
#include <cstdint>

#include "boxes/boxsupport_internal.h"
#include "boxes/putback.h"
#include "patcher/builtins_internal.h"
#include "tyx/atoms.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/inout.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/post.h"
#include "tyx/preset.h"
#include "tyx/symbols.h"

using namespace tyx::boxes;

namespace {

// The classes, made at start-up; the built-in classes' shut-down puts them
// back.
struct databox_classes {
    mclass *int_class = nullptr;
    mclass *float_class = nullptr;
    // The integer and the float variant of accum are two classes, both named "accum";
    // accumulate_new picks one by the type of the first argument.
    mclass *iaccum_class = nullptr;
    mclass *faccum_class = nullptr;
    mclass *bag_class = nullptr;
    mclass *abs_class = nullptr;
    mclass *random_class = nullptr;
    mclass *change_class = nullptr;
};
databox_classes s_databoxes;

using int_fn = void *(*)(void *, intptr_t);

const char *const kBadSend = "missing or incorrect arguments to send";

// Calls the thing's own "int" method, as a direct call (a thing without one
// is reported by the lookup and gets the method that does nothing).
void call_int(object *thing, t_atom_long n)
{
    reinterpret_cast<int_fn>(getfn(thing, sym_int()))(thing, n);
}

// The receiver that int's and float's send names in its first atom, or null
// (a missing or non-symbol name is reported, an unbound one is not).
object *send_target(void *x, t_atom_long argc, atom *argv)
{
    if (argc < 1 || argv[0].a_type != A_SYM) {
        object_error(x, "%s", kBadSend);
        return nullptr;
    }
    return argv[0].a_w.w_sym->s_thing;
}

// The assistance of int and float.
void number_assist(void *, void *, t_atom_long io, t_atom_long index, char *text)
{
    if (io == ASSIST_OUTLET)
        assist_text(text, " Value");
    else if (index == 0)
        assist_text(text, " bang Outputs Value, int Sets and Outputs Value");
    else
        assist_text(text, " Set Value Without Output");
}

// ---- int

struct intbox {
    object ob;
    t_atom_long value;
};

void int_bang(intbox *x) { outlet_int(x->ob.o_outlet, x->value); }

void int_int(intbox *x, t_atom_long n)
{
    // Stored before it goes out: a patch that leads the output back into this box finds the new
    // value already there.
    x->value = n;
    outlet_int(x->ob.o_outlet, n);
}

void int_float(intbox *x, double f) { int_int(x, truncate(f)); }

void int_set(intbox *x, t_atom_long n) { x->value = n; }

// A preset box's store: recalled, the value goes out again.
void int_preset(intbox *x) { preset_int(&x->ob, x->value); }

// Sends to a named receiver instead of the outlet. With 7 stored, "send foo" delivers 7 and "send
// foo 5" stores and delivers 5. A second atom that is not an int is ignored, so "send foo 5.5"
// delivers the stored value. An unbound name returns before anything is stored.
void int_send(intbox *x, symbol *, t_atom_long argc, atom *argv)
{
    object *thing = send_target(x, argc, argv);
    if (!thing)
        return;
    if (argc > 1 && argv[1].a_type == A_LONG)
        x->value = argv[1].a_w.w_long;
    call_int(thing, x->value);
}

mclass *int_setup()
{
    mclass *c =
        class_new("int", TYX_METHOD(integer_new), nullptr, sizeof(intbox), nullptr, A_DEFLONG, 0);
    if (!c)
        return nullptr;
    class_addmethod(c, TYX_METHOD(int_bang), "bang", 0);
    class_addmethod(c, TYX_METHOD(int_int), "int", A_LONG, 0);
    class_addmethod(c, TYX_METHOD(int_float), "float", A_FLOAT, 0);
    class_addmethod(c, TYX_METHOD(int_set), "in1", A_LONG, 0);
    class_addmethod(c, TYX_METHOD(int_set), "set", A_LONG, 0);
    class_addmethod(c, TYX_METHOD(int_preset), "preset", 0);
    class_addmethod(c, TYX_METHOD(int_send), "send", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(number_assist), "assist", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(stdinletinfo), "inletinfo", A_CANT, 0);
    register_box_class(c);
    return c;
}

// ---- float

struct floatbox {
    object ob;
    double value;
};

void float_bang(floatbox *x) { outlet_float(x->ob.o_outlet, x->value); }

void float_float(floatbox *x, double f)
{
    x->value = f;
    outlet_float(x->ob.o_outlet, f);
}

void float_int(floatbox *x, t_atom_long n) { float_float(x, double(n)); }

void float_set(floatbox *x, double f) { x->value = f; }

void float_send(floatbox *x, symbol *, t_atom_long argc, atom *argv)
{
    object *thing = send_target(x, argc, argv);
    if (!thing)
        return;
    // A float or an int may replace the value here, unlike in int_send. The int goes through a
    // 32-bit float, so 16777217 is stored as 16777216.
    if (argc > 1 && argv[1].a_type == A_FLOAT)
        x->value = argv[1].a_w.w_float;
    else if (argc > 1 && argv[1].a_type == A_LONG)
        x->value = float(argv[1].a_w.w_long);
    // The cast in call_int passes its number as an integer, which would not do for a float; the
    // value goes as an atom through typedmess instead.
    atom a;
    atom_setfloat(&a, x->value);
    typedmess(thing, sym_float(), 1, &a);
}

mclass *float_setup()
{
    mclass *c =
        class_new("float", TYX_METHOD(real_new), nullptr, sizeof(floatbox), nullptr, A_DEFFLOAT, 0);
    if (!c)
        return nullptr;
    class_addmethod(c, TYX_METHOD(float_bang), "bang", 0);
    class_addmethod(c, TYX_METHOD(float_int), "int", A_LONG, 0);
    class_addmethod(c, TYX_METHOD(float_float), "float", A_FLOAT, 0);
    class_addmethod(c, TYX_METHOD(float_set), "in1", A_FLOAT, 0);
    class_addmethod(c, TYX_METHOD(float_set), "set", A_FLOAT, 0);
    class_addmethod(c, TYX_METHOD(float_send), "send", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(number_assist), "assist", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(stdinletinfo), "inletinfo", A_CANT, 0);
    register_box_class(c);
    return c;
}

// ---- accum

struct accum {
    object ob;
    outlet *out;
    inlet *in1;
    inlet *in2;
    // A double in the integer variant too, so fractions survive between messages: 3 times 0.5 is
    // kept as 1.5 and goes out as 2; adding 1 then gives 2.5, which goes out as 3.
    double value;
};

// The integer variant's output: rounded half away from zero.
t_atom_long rounded(double v) { return truncate(v >= 0 ? v + 0.5 : v - 0.5); }

void iaccum_bang(accum *x) { outlet_int(x->out, rounded(x->value)); }
void iaccum_int(accum *x, t_atom_long n)
{
    x->value = double(n);
    iaccum_bang(x);
}
// The fraction is kept: 2.4 sends 2 but leaves 2.4 stored for the adding and multiplying that
// follow.
void iaccum_float(accum *x, double f)
{
    x->value = f;
    iaccum_bang(x);
}
void iaccum_set(accum *x, t_atom_long n) { x->value = double(n); }
void iaccum_add(accum *x, t_atom_long n) { x->value += double(n); }

void faccum_bang(accum *x) { outlet_float(x->out, x->value); }
void faccum_int(accum *x, t_atom_long n)
{
    // Passes through a 32-bit float, so whole numbers beyond 16777216 may be rounded.
    x->value = double(float(n));
    faccum_bang(x);
}
void faccum_float(accum *x, double f)
{
    x->value = f;
    faccum_bang(x);
}
void faccum_set(accum *x, double f) { x->value = f; }
void faccum_add(accum *x, double f) { x->value += f; }

// Shared by both variants and silent, like the adding: the product is seen at the next bang.
void accum_mul(accum *x, double f) { x->value *= f; }

void accum_assist(void *, void *, t_atom_long io, t_atom_long index, char *text)
{
    if (io == ASSIST_OUTLET)
        assist_text(text, " Accumulator Output");
    else if (index == 0)
        assist_text(text, " int Sets and Outputs Value, bang Outputs Value");
    else if (index == 1)
        assist_text(text, " Add Input to Current Value");
    else
        assist_text(text, " Multiplies Current Value by Input");
}

// Adds what the two variants share and registers the class. The callers add their own messages
// first, so registration is the last step of either set-up.
void accum_common(mclass *c)
{
    class_addmethod(c, TYX_METHOD(accum_mul), "in2", A_FLOAT, 0);
    class_addmethod(c, TYX_METHOD(accum_assist), "assist", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(stdinletinfo), "inletinfo", A_CANT, 0);
    register_box_class(c);
}

mclass *iaccum_setup()
{
    mclass *c =
        class_new("accum", TYX_METHOD(accumulate_new), nullptr, sizeof(accum), nullptr, A_GIMME, 0);
    if (!c)
        return nullptr;
    class_addmethod(c, TYX_METHOD(iaccum_bang), "bang", 0);
    class_addmethod(c, TYX_METHOD(iaccum_int), "int", A_LONG, 0);
    class_addmethod(c, TYX_METHOD(iaccum_float), "float", A_FLOAT, 0);
    class_addmethod(c, TYX_METHOD(iaccum_set), "set", A_LONG, 0);
    class_addmethod(c, TYX_METHOD(iaccum_add), "in1", A_LONG, 0);
    accum_common(c);
    return c;
}

// Same name, struct and constructor as the integer class; here "set" and "in1" are declared with
// A_FLOAT, so fractions reach the sum.
mclass *faccum_setup()
{
    mclass *c =
        class_new("accum", TYX_METHOD(accumulate_new), nullptr, sizeof(accum), nullptr, A_GIMME, 0);
    if (!c)
        return nullptr;
    class_addmethod(c, TYX_METHOD(faccum_bang), "bang", 0);
    class_addmethod(c, TYX_METHOD(faccum_int), "int", A_LONG, 0);
    class_addmethod(c, TYX_METHOD(faccum_float), "float", A_FLOAT, 0);
    class_addmethod(c, TYX_METHOD(faccum_set), "set", A_FLOAT, 0);
    class_addmethod(c, TYX_METHOD(faccum_add), "in1", A_FLOAT, 0);
    accum_common(c);
    return c;
}

// ---- bag

struct bagnode {
    t_atom_long value;
    bagnode *prev;
    bagnode *next;
};

struct bag {
    object ob;
    t_atom_long mode; // 0 deletes, anything else adds
    bagnode *first;   // the newest
    int16_t dups;
};

// The search runs from the newest value, so of several equal ones the one added last is found, and
// bag_int deletes that one.
bagnode *bag_find(bag *x, t_atom_long n)
{
    for (bagnode *p = x->first; p; p = p->next)
        if (p->value == n)
            return p;
    return nullptr;
}

// A node without prev is the first, so x->first must move on with it. The node is freed here:
// callers read its value beforehand and do not use p afterwards.
void bag_unlink(bag *x, bagnode *p)
{
    if (p->prev)
        p->prev->next = p->next;
    else
        x->first = p->next;
    if (p->next)
        p->next->prev = p->prev;
    sysmem_freeptr(p);
}

// Walks the whole list, since no count is stored.
t_atom_long bag_count(bag *x)
{
    t_atom_long n = 0;
    for (bagnode *p = x->first; p; p = p->next)
        ++n;
    return n;
}

void bag_int(bag *x, t_atom_long n)
{
    // Deletes at most one node: with 5 held twice, a 5 leaves the other in place. A number that is
    // not in the bag is ignored.
    if (x->mode == 0) {
        if (bagnode *p = bag_find(x, n))
            bag_unlink(x, p);
        return;
    }
    // Without duplicates allowed, adding a number that is already there changes nothing, not even
    // its place in the order.
    if (!x->dups && bag_find(x, n))
        return;
    auto *p = static_cast<bagnode *>(sysmem_newptr(sizeof(bagnode)));
    // Without memory the number is dropped and the list stays as it was.
    if (!p)
        return;
    p->value = n;
    p->prev = nullptr;
    p->next = x->first;
    if (x->first)
        x->first->prev = p;
    x->first = p;
}

void bag_float(bag *x, double f) { bag_int(x, truncate(f)); }

// The mode stays until the next number in the right inlet, so a single 1 there makes the numbers
// that follow be added.
void bag_in1(bag *x, t_atom_long n) { x->mode = n; }

// Sends every value, newest first, to fn. The values are copied first: a
// receiver may add or delete values, or free the bag, while they go out.
template <class F> void bag_each(bag *x, F &&fn)
{
    SendCopy<t_atom_long, 64> values(size_t(bag_count(x)));
    size_t i = 0;
    // The bound on i keeps the copying within the room the copy has, and i then counts what was
    // really copied.
    for (bagnode *p = x->first; p && i < values.size(); p = p->next)
        values.data()[i++] = p->value;
    // From here on only the copy is read, not x. A false from fn ends the sending.
    for (size_t k = 0; k < i; ++k)
        if (!fn(values.data()[k]))
            return;
}

void bag_bang(bag *x)
{
    // The watch has to stand before the first send, and the outlet is fetched now so that x is not
    // read after a receiver has freed it. A null from outlet_int ends the dump too.
    tyx::inout::Watch alive(x);
    outlet *out = x->ob.o_outlet;
    bag_each(x, [&](t_atom_long v) { return outlet_int(out, v) != nullptr && alive.alive(); });
}

// Removes and sends the oldest value: after 1, 2 and 3 are added the list runs 3, 2, 1, and cut
// sends 1. An empty bag sends nothing.
void bag_cut(bag *x)
{
    bagnode *p = x->first;
    if (!p)
        return;
    while (p->next)
        p = p->next;
    // The value is copied out because bag_unlink frees the node. The node goes before the send, so
    // a cut that comes back through the patch takes the next value.
    t_atom_long v = p->value;
    bag_unlink(x, p);
    outlet_int(x->ob.o_outlet, v);
}

void bag_clear(bag *x)
{
    while (x->first)
        bag_unlink(x, x->first);
}

void bag_length(bag *x) { outlet_int(x->ob.o_outlet, bag_count(x)); }

// "send foo" delivers each value, newest first, and "send foo length" delivers only the count.
// Another second atom does nothing, and an unbound name returns without a report.
void bag_send(bag *x, symbol *, t_atom_long argc, atom *argv)
{
    static symbol *const s_length = gensym("length");
    if (argc < 1 || argv[0].a_type != A_SYM) {
        object_error(x, "%s", kBadSend);
        return;
    }
    symbol *name = argv[0].a_w.w_sym;
    if (!name->s_thing)
        return;
    if (argc == 1) {
        // The thing is looked for again for each value: a receiver may
        // unbind the name meanwhile.
        bag_each(x, [&](t_atom_long v) {
            // The bag itself may go meanwhile: the symbol is held in a local and bag_each reads
            // only its copy, so no Watch is needed.
            if (object *thing = name->s_thing) {
                call_int(thing, v);
                return true;
            }
            return false;
        });
    } else if (argv[1].a_type == A_SYM && argv[1].a_w.w_sym == s_length) {
        call_int(name->s_thing, bag_count(x));
    }
}

// The nodes are blocks of their own, apart from the box, and would leak if they were not freed
// here.
void bag_free(bag *x) { bag_clear(x); }

void bag_assist(void *, void *, t_atom_long io, t_atom_long index, char *text)
{
    if (io == ASSIST_OUTLET)
        assist_text(text, " Output for Items When bang is Received");
    else if (index == 0)
        assist_text(text, " list Adds Items, bang Dumps Items");
    else
        assist_text(text, " Item Value in List");
}

mclass *bag_setup()
{
    mclass *c = class_new("bag", TYX_METHOD(bag_new), TYX_METHOD(bag_free), sizeof(bag), nullptr,
                          A_DEFSYM, 0);
    if (!c)
        return nullptr;
    class_addmethod(c, TYX_METHOD(bag_int), "int", A_LONG, 0);
    class_addmethod(c, TYX_METHOD(bag_float), "float", A_FLOAT, 0);
    class_addmethod(c, TYX_METHOD(bag_in1), "in1", A_LONG, 0);
    class_addmethod(c, TYX_METHOD(bag_bang), "bang", 0);
    class_addmethod(c, TYX_METHOD(bag_cut), "cut", 0);
    class_addmethod(c, TYX_METHOD(bag_clear), "clear", 0);
    class_addmethod(c, TYX_METHOD(bag_length), "length", 0);
    class_addmethod(c, TYX_METHOD(bag_send), "send", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(bag_assist), "assist", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(stdinletinfo), "inletinfo", A_CANT, 0);
    register_box_class(c);
    return c;
}

// ---- abs

struct absval {
    object ob;
    // Fixed at creation together with the type of the outlet; the two must agree, since the mode
    // decides which outlet call is made.
    int16_t mode; // 1 integer, 2 float
    outlet *out;
};

enum { ABS_INT = 1, ABS_FLOAT = 2 };

// |n| in 32 bits: the smallest value stays itself.
t_atom_long int_magnitude(t_atom_long n)
{
    // For -5 the cast gives 4294967291, and 0 minus that wraps round to 5. Unsigned wrapping is
    // defined by the language, while negating the smallest signed value is not.
    return n < 0 ? static_cast<t_atom_long>(0u - static_cast<uint32_t>(n)) : n;
}

void abs_int(absval *x, t_atom_long n)
{
    if (x->mode == ABS_FLOAT)
        outlet_float(x->out, std::fabs(double(float(n))));
    else
        outlet_int(x->out, int_magnitude(n));
}

// In integer mode the fraction goes first: -2.7 becomes -2 and sends 2.
void abs_float(absval *x, double f)
{
    if (x->mode == ABS_FLOAT)
        outlet_float(x->out, std::fabs(f));
    else
        outlet_int(x->out, int_magnitude(truncate(f)));
}

void abs_assist(void *, void *, t_atom_long io, t_atom_long, char *text)
{
    assist_text(text,
                io == ASSIST_OUTLET ? " Absolute Value of Input" : " Input for Absolute Value");
}

mclass *abs_setup()
{
    mclass *c =
        class_new("abs", TYX_METHOD(absval_new), nullptr, sizeof(absval), nullptr, A_GIMME, 0);
    if (!c)
        return nullptr;
    class_addmethod(c, TYX_METHOD(abs_int), "int", A_LONG, 0);
    class_addmethod(c, TYX_METHOD(abs_float), "float", A_FLOAT, 0);
    class_addmethod(c, TYX_METHOD(abs_assist), "assist", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(stdinletinfo), "inletinfo", A_CANT, 0);
    register_box_class(c);
    return c;
}

// ---- random

struct randombox {
    object ob;
    t_atom_long range;
    t_atom_long state;
    t_atom_long table[TYX_RANDOM_TABLESIZE];
    t_atom_long last;
};

void random_bang(randombox *x)
{
    t_atom_long d = ran1s(&x->state, x->table, &x->last);
    t_atom_long r;
    // Small ranges are scaled: a remainder from 0 to 32766 is multiplied by the range and divided
    // by 32768. With range 10, 16384 gives 163840 >> 15 = 5 and the largest, 32766, gives 327660
    // >> 15 = 9, so 10 itself is not reached. The largest product, 32766 times 32766, is
    // 1073610756 and fits 32 bits. Larger ranges take the plain remainder.
    if (x->range > 32766)
        r = d % x->range;
    else
        r = (x->range * (d % 32767)) >> 15;
    outlet_int(x->ob.o_outlet, r);
}

// Anything below 2 becomes 1, with which a bang can only send 0. The range is thus never zero or
// negative.
void random_in1(randombox *x, t_atom_long n) { x->range = n < 2 ? 1 : n; }

// A given seed makes the run repeatable: 5 sets the state to -5 and clears the last draw, so the
// same numbers follow each time. -2147483648 has no positive counterpart in 32 bits, so its state
// is 2147483647.
void random_seed(randombox *x, t_atom_long n)
{
    // The mask keeps the tick count within 31 bits, so its negation fits. The number drawn then
    // replaces n and is used below like a seed that was given.
    if (n == 0) {
        // A seed from the time: one draw from a state made of a tick count
        // that no other call gets.
        x->state = -static_cast<t_atom_long>(UniqueTickCount() & 0x7fffffffu);
        x->last = 0;
        n = ran1s(&x->state, x->table, &x->last);
    }
    // Minus the seed, and no last draw: the next draw refills the table.
    x->state = n == INT32_MIN ? INT32_MAX : -n;
    x->last = 0;
}

void random_assist(void *, void *, t_atom_long io, t_atom_long index, char *text)
{
    if (io == ASSIST_OUTLET)
        assist_text(text, " Random Number Output");
    else if (index == 0)
        assist_text(text, " Causes Random Number Output");
    else
        assist_text(text, " Set the Random Number Range");
}

mclass *random_setup()
{
    mclass *c = class_new("random", TYX_METHOD(random_new), nullptr, sizeof(randombox), nullptr,
                          A_DEFLONG, A_DEFLONG, 0);
    if (!c)
        return nullptr;
    class_addmethod(c, TYX_METHOD(random_bang), "bang", 0);
    class_addmethod(c, TYX_METHOD(random_in1), "in1", A_LONG, 0);
    class_addmethod(c, TYX_METHOD(random_seed), "seed", A_LONG, 0);
    class_addmethod(c, TYX_METHOD(random_assist), "assist", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(stdinletinfo), "inletinfo", A_CANT, 0);
    register_box_class(c);
    return c;
}

// ---- change

struct change {
    object ob;
    char mode;        // 0 pass, 1 "-", 2 "+"
    char lastnonzero; // the stored value is not 0
    char isfloat;     // float input is taken as a float
    atom value;
    outlet *left;
    outlet *middle;
    outlet *right;
};

enum { CHANGE_PASS = 0, CHANGE_FALLS = 1, CHANGE_RISES = 2 };

// Ints are narrowed as well, so 16777216 and 16777217 count as the same number.
float as_float32(const atom &a)
{
    return a.a_type == A_FLOAT ? a.a_w.w_float : float(a.a_w.w_long);
}

// Used by change_new and by the "mode" message. A missing, unknown or non-symbol argument means
// passing, so "mode" alone goes back to sending the numbers themselves.
char mode_of(t_atom_long argc, const atom *argv)
{
    static symbol *const s_plus = gensym("+");
    static symbol *const s_minus = gensym("-");
    if (argc < 1 || argv[0].a_type != A_SYM)
        return CHANGE_PASS;
    if (argv[0].a_w.w_sym == s_plus)
        return CHANGE_RISES;
    if (argv[0].a_w.w_sym == s_minus)
        return CHANGE_FALLS;
    return CHANGE_PASS;
}

// The new value arrives as an atom (an int, or a float when floats are
// kept as floats); both are compared as 32-bit floats.
void change_value(change *x, const atom &v)
{
    float now = as_float32(v), before = as_float32(x->value);
    int direction = now > before ? 1 : now < before ? -1 : 0; // a NaN is equal
    if (direction == 0)
        return;
    // The value and the zero flag are stored before anything is sent, so input fed back from an
    // outlet is compared with the new number.
    x->value = v;
    bool nonzero = now != 0.0f;
    bool wasnonzero = x->lastnonzero != 0;
    x->lastnonzero = nonzero ? 1 : 0;
    // The zero crossings go out before the left outlet: from 0 to 3 the middle one sends 1 and the
    // left one then 3; from 3 to 0 the right one sends 1 and the left one then 0. The first send
    // may free the box, hence the watch.
    tyx::inout::Watch alive(x);
    if (wasnonzero && !nonzero)
        outlet_int(x->right, 1);
    else if (!wasnonzero && nonzero)
        outlet_int(x->middle, 1);
    if (!alive.alive())
        return;
    // v is sent rather than x->value, which fed-back input may have replaced by now. In the other
    // two modes the left outlet reports only a direction: with "+", going from 1 to 4 sends 1 and
    // from 4 to 1 nothing; with "-", going from 4 to 1 sends -1.
    if (x->mode == CHANGE_PASS) {
        if (v.a_type == A_FLOAT)
            outlet_float(x->left, v.a_w.w_float);
        else
            outlet_int(x->left, v.a_w.w_long);
    } else if (x->mode == CHANGE_RISES && direction > 0) {
        outlet_int(x->left, 1);
    } else if (x->mode == CHANGE_FALLS && direction < 0) {
        outlet_int(x->left, -1);
    }
}

void change_int(change *x, t_atom_long n)
{
    atom a;
    atom_setlong(&a, n);
    change_value(x, a);
}

void change_float(change *x, double f)
{
    atom a;
    // Without a float argument at creation the fraction goes before the comparison: 1.2 and then
    // 1.9 both become 1, and the second is not passed.
    if (x->isfloat)
        atom_setfloat(&a, f);
    else
        atom_setlong(&a, truncate(f));
    change_value(x, a);
}

void change_set(change *x, symbol *, t_atom_long argc, atom *argv)
{
    if (argc >= 1 && (argv[0].a_type == A_LONG || argv[0].a_type == A_FLOAT))
        x->value = argv[0];
}

void change_mode(change *x, symbol *, t_atom_long argc, atom *argv)
{
    x->mode = mode_of(argc, argv);
}

void change_assist(void *, void *, t_atom_long io, t_atom_long index, char *text)
{
    if (io == ASSIST_INLET)
        assist_text(text, " Repeated to Output if Number Changes");
    else if (index == 0)
        assist_text(text, " Number if it Changes");
    else if (index == 1)
        assist_text(text, " 1 for Logical Transition from 0 to Non-Zero");
    else
        assist_text(text, " 1 for Logical Transition from Non-Zero to 0");
}

mclass *change_setup()
{
    mclass *c =
        class_new("change", TYX_METHOD(change_new), nullptr, sizeof(change), nullptr, A_GIMME, 0);
    if (!c)
        return nullptr;
    class_addmethod(c, TYX_METHOD(change_int), "int", A_LONG, 0);
    class_addmethod(c, TYX_METHOD(change_float), "float", A_FLOAT, 0);
    class_addmethod(c, TYX_METHOD(change_set), "set", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(change_mode), "mode", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(change_assist), "assist", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(stdinletinfo), "inletinfo", A_CANT, 0);
    register_box_class(c);
    return c;
}

const registry_entry k_entries[] = {
    {"i", TYX_METHOD(integer_new), {A_DEFLONG, 0}},
    {"int", TYX_METHOD(integer_new), {A_DEFLONG, 0}},
    {"f", TYX_METHOD(real_new), {A_DEFFLOAT, 0}},
    {"float", TYX_METHOD(real_new), {A_DEFFLOAT, 0}},
    {"change", TYX_METHOD(change_new), {A_GIMME, 0}},
    {"random", TYX_METHOD(random_new), {A_DEFLONG, A_DEFLONG, 0}},
    {"abs", TYX_METHOD(absval_new), {A_GIMME, 0}},
    {"accum", TYX_METHOD(accumulate_new), {A_GIMME, 0}},
    {"bag", TYX_METHOD(bag_new), {A_DEFSYM, 0}},
};

} // namespace

extern "C" {

void *integer_new(t_atom_long n)
{
    auto *x = static_cast<intbox *>(new_box(&s_databoxes.int_class, int_setup));
    if (!x)
        return nullptr;
    x->value = n;
    intout(x);
    // The right inlet turns an int into "in1", which int_set stores without output.
    intin(x, 1);
    return finish_box(x, 1, 2);
}

void *real_new(double f)
{
    auto *x = static_cast<floatbox *>(new_box(&s_databoxes.float_class, float_setup));
    if (!x)
        return nullptr;
    x->value = f;
    floatout(x);
    inlet4(x, x, "float", "in1");
    return finish_box(x, 1, 2);
}

void *iaccum_new(t_atom_long n)
{
    auto *x = static_cast<accum *>(new_box(&s_databoxes.iaccum_class, iaccum_setup));
    if (!x)
        return nullptr;
    x->value = double(float(n));
    x->out = intout(x);
    // The inlets are made from right to left, in2 before in1, so the multiplying inlet ends up
    // rightmost.
    x->in2 = inlet4(x, x, "float", "in2");
    x->in1 = intin(x, 1);
    return finish_box(x, 1, 3);
}

void *faccum_new(double f)
{
    auto *x = static_cast<accum *>(new_box(&s_databoxes.faccum_class, faccum_setup));
    if (!x)
        return nullptr;
    x->value = f;
    x->out = floatout(x);
    x->in2 = inlet4(x, x, "float", "in2");
    x->in1 = inlet4(x, x, "float", "in1");
    return finish_box(x, 1, 3);
}

// The type of the first argument settles the variant for the life of the box: none gives an
// integer one at 0, 3 an integer one and 3.0 a float one. A symbol is reported and no box is made.
void *accumulate_new(symbol *, t_atom_long argc, atom *argv)
{
    if (argc < 1 || !argv)
        return iaccum_new(0);
    if (argv[0].a_type == A_LONG)
        return iaccum_new(argv[0].a_w.w_long);
    if (argv[0].a_type == A_FLOAT)
        return faccum_new(argv[0].a_w.w_float);
    error("accum: bad input arg");
    return nullptr;
}

void *bag_new(symbol *dups)
{
    auto *x = static_cast<bag *>(new_box(&s_databoxes.bag_class, bag_setup));
    if (!x)
        return nullptr;
    // 0 means deleting, so a new bag takes in nothing until the right inlet gets a nonzero number.
    x->mode = 0;
    x->first = nullptr;
    // Any word as argument allows duplicates; its spelling is not looked at.
    x->dups = (dups && dups->s_name[0]) ? 1 : 0;
    intout(x);
    intin(x, 1);
    return finish_box(x, 1, 2);
}

void *absval_new(symbol *, t_atom_long argc, atom *argv)
{
    auto *x = static_cast<absval *>(new_box(&s_databoxes.abs_class, abs_setup));
    if (!x)
        return nullptr;
    // Only the type of the first argument counts, not its value: 0.0 makes a float box, while an
    // int or no argument makes an integer one.
    bool floating = argc > 0 && argv && argv[0].a_type == A_FLOAT;
    x->mode = floating ? ABS_FLOAT : ABS_INT;
    x->out = floating ? floatout(x) : intout(x);
    return finish_box(x, 1, 1);
}

void *random_new(t_atom_long range, t_atom_long seed)
{
    auto *x = static_cast<randombox *>(new_box(&s_databoxes.random_class, random_setup));
    if (!x)
        return nullptr;
    // A missing range arrives as 0 and becomes 1. A missing seed arrives as 0 too, which
    // random_seed takes as a request for one from the time.
    x->range = range <= 0 ? 1 : range;
    random_seed(x, seed);
    intout(x);
    intin(x, 1);
    return finish_box(x, 1, 2);
}

void *change_new(symbol *, t_atom_long argc, atom *argv)
{
    auto *x = static_cast<change *>(new_box(&s_databoxes.change_class, change_setup));
    if (!x)
        return nullptr;
    // The outlets are made from right to left as well. The left one gets no type, since it sends
    // ints or floats depending on the input.
    x->right = intout(x);
    x->middle = intout(x);
    x->left = outlet_new(x, nullptr);
    atom_setlong(&x->value, 0);
    x->isfloat = 0;
    x->mode = CHANGE_PASS;
    // With argc at 0 the tests below do not read a null argv.
    if (!argv)
        argc = 0;
    // A leading number is used up, so the mode may follow it or stand alone: "0.0 +" starts at 0,
    // keeps floats as floats and reports rises.
    if (argc > 0 && (argv[0].a_type == A_LONG || argv[0].a_type == A_FLOAT)) {
        x->value = argv[0];
        x->isfloat = argv[0].a_type == A_FLOAT ? 1 : 0;
        --argc;
        ++argv;
    }
    // Taken from the starting value, so a box made with 5 reports the crossing when its first
    // input is 0.
    x->lastnonzero = as_float32(x->value) != 0.0f ? 1 : 0;
    if (argc > 0 && argv[0].a_type == A_SYM)
        x->mode = mode_of(argc, argv);
    return finish_box(x, 3, 1);
}

} // extern "C"

namespace tyx::boxes {

const registry_entry *databoxes_registry_entries(size_t *count)
{
    if (count)
        *count = sizeof k_entries / sizeof k_entries[0];
    return k_entries;
}

} // namespace tyx::boxes

void databoxes_putback() { tyx::putback(s_databoxes); }
