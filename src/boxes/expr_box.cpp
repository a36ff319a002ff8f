// The expr box: an expression of up to nine inputs, evaluated on every
// message to its left inlet and sent as an int or a float; and expr_new and
// expr_eval, the same expressions for plug-ins, without a box.
#include <cstdio>
#include <cstring>
#include <mutex>
#include <utility>

#include "boxes/expr_internal.h"
#include "boxes/putback.h"
#include "patcher/builtins_internal.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/expr.h"
#include "tyx/inout.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

namespace {

// The size of the expression text made from a box's atoms.
constexpr t_atom_long kTextSize = 256;

// The box being made, which tags the errors of a constructor that fails
// before it has an object of its own.
void *box_being_made()
{
    symbol *s = gensym("#B");
    return s ? s->s_thing : nullptr;
}

void expr_free(expr *x)
{
    if (x->nodes) {
        sysmem_freeptr(x->nodes);
        x->nodes = nullptr;
    }
    x->program = nullptr;
}

void expr_int(expr *x, t_atom_long n)
{
    // Stores into the first input, then evaluates. When the first input takes no number or is not
    // used, the value is dropped without an error and the box still evaluates with what it holds.
    expr_integer(x, n, 0);
    expr_bang(x);
}

void expr_float(expr *x, double f)
{
    expr_flt(x, 0, f);
    expr_bang(x);
}

void expr_symbol(expr *x, symbol *, t_atom_long argc, atom *argv)
{
    expr_lst(x, 0, argc, argv);
    expr_bang(x);
}

// Leaves out the bang, so the new value waits for the next evaluation.
void expr_set(expr *x, symbol *, t_atom_long argc, atom *argv) { expr_lst(x, 0, argc, argv); }

// "in1" ... "in9", "ft1" ... "ft9", "sm1" ... "sm9": input N + 1.
template <int N> void expr_in(expr *x, t_atom_long n) { expr_integer(x, n, N); }
template <int N> void expr_ft(expr *x, double f) { expr_flt(x, N, f); }
template <int N> void expr_sm(expr *x, symbol *, t_atom_long argc, atom *argv)
{
    expr_lst(x, N, argc, argv);
}

void expr_assist(expr *x, void *box, t_atom_long kind, t_atom_long index, char *text)
{
    if (!text)
        return;
    if (kind == 1) {
        if (index == 0)
            std::strcpy(text, " Evaluate Expression, int $i1, float $f1, table $s1");
        else
            std::snprintf(text, 256, "int $i%ld, float $f%ld, table $s%ld", long(index + 1),
                          long(index + 1), long(index + 1));
    } else {
        std::strcpy(text, " Expression Result");
    }
}

// Every inlet but the left one only stores.
void expr_inletinfo(void *x, void *box, t_atom_long index, char *flag)
{
    if (flag && index)
        *flag = 1;
}

// Names and inputs are numbered one apart: for N = 0 the name is "in1" and expr_in<1> stores into
// inputs[1], which the expression calls $i2. The right inlets made in c_expr_new send these
// messages.
template <int... N> void add_numbered(mclass *c, std::integer_sequence<int, N...>)
{
    char name[16];
    auto add = [&](method m, char a, char b, int n, int type) {
        std::snprintf(name, sizeof name, "%c%c%d", a, b, n + 1);
        class_addmethod(c, m, name, type, 0);
    };
    (add(TYX_METHOD(expr_in<N + 1>), 'i', 'n', N, A_LONG), ...);
    (add(TYX_METHOD(expr_ft<N + 1>), 'f', 't', N, A_FLOAT), ...);
    (add(TYX_METHOD(expr_sm<N + 1>), 's', 'm', N, A_GIMME), ...);
}

// The class, made on first use; the built-in classes' shut-down puts it back.
struct expr_class_state {
    mclass *cls = nullptr;
    // Kept with the pointer so that both go back together: with only the pointer cleared,
    // call_once would not run again and expr_class would return null from then on.
    std::once_flag once{};
};
expr_class_state s_exprbox;

// An input's type as the atom type expr_new reports for it; -1 for a kind
// no input has.
int input_atomtype(int32_t kind)
{
    switch (kind) {
    case EX_END:
        return A_NOTHING;
    case EX_IIN:
        return A_LONG;
    case EX_FIN:
        return A_FLOAT;
    case EX_SIN:
        return A_SYM;
    case EX_VIN:
        return A_OBJ;
    default:
        return -1;
    }
}

// An atom into an input when its type fits the input's; otherwise the input
// keeps its value.
void atoex(const atom &a, ex_ex &slot)
{
    // No conversion is made here: an int for a float input is ignored, while expr_integer would
    // convert it. v_word is cleared first so that a value narrower than the word leaves no old
    // bits beside it.
    if (slot.kind == EX_IIN && a.a_type == A_LONG) {
        slot.v_word = 0;
        slot.v_int = a.a_w.w_long;
    } else if (slot.kind == EX_FIN && a.a_type == A_FLOAT) {
        slot.v_word = 0;
        slot.v_flt = a.a_w.w_float;
    } else if (slot.kind == EX_SIN && a.a_type == A_SYM) {
        slot.v_word = 0;
        slot.v_sym = a.a_w.w_sym;
    }
}

void extoa(const ex_ex &e, atom *a)
{
    *a = atom{};
    switch (e.kind) {
    case EX_INT:
    case EX_IIN:
        a->a_type = A_LONG;
        a->a_w.w_long = e.v_int;
        break;
    case EX_FLOAT:
    case EX_FIN:
        a->a_type = A_FLOAT;
        a->a_w.w_float = e.v_flt;
        break;
    case EX_SYM:
    case EX_SIN:
        a->a_type = A_SYM;
        a->a_w.w_sym = e.v_sym;
        break;
    case EX_END:
        break;
    default:
        post("extoa: unknown expr type %ld", static_cast<long>(e.kind));
        a->a_type = A_LONG;
        break;
    }
}

} // namespace

mclass *expr_class()
{
    // call_once lets c_expr_new, expr_new and expr_eval ask for the class from different threads
    // and still have it built once.
    std::call_once(s_exprbox.once, [] {
        mclass *c = class_new("expr", TYX_METHOD(c_expr_new), TYX_METHOD(expr_free),
                              t_atom_long(sizeof(expr)), nullptr, A_GIMME, 0);
        if (!c)
            return;
        class_addmethod(c, TYX_METHOD(expr_int), "int", A_LONG, 0);
        class_addmethod(c, TYX_METHOD(expr_float), "float", A_FLOAT, 0);
        class_addmethod(c, TYX_METHOD(expr_bang), "bang", 0);
        class_addmethod(c, TYX_METHOD(expr_symbol), "symbol", A_GIMME, 0);
        class_addmethod(c, TYX_METHOD(expr_set), "set", A_GIMME, 0);
        add_numbered(c, std::make_integer_sequence<int, 9>{});
        class_addmethod(c, TYX_METHOD(expr_assist), "assist", A_CANT, 0);
        class_addmethod(c, TYX_METHOD(expr_inletinfo), "inletinfo", A_CANT, 0);
        class_register(gensym("box"), c);
        s_exprbox.cls = c;
    });
    return s_exprbox.cls;
}

// Turns the atoms back into the text that ex_new parses: the symbols $i1 and + and the integer 5
// become "$i1 + 5 ".
void argstostr(t_atom_long argc, const atom *argv, char *text, t_atom_long size)
{
    if (size <= 0 || !text) {
        error("argstostr: bad size");
        return;
    }
    text[0] = 0;
    // One character is kept back for the closing 0: a size of 256 leaves room for 255.
    size_t used = 0, room = static_cast<size_t>(size - 1);
    bool cut = false;
    for (t_atom_long i = 0; argv && i < argc && !cut; ++i) {
        const atom &a = argv[i];
        char piece[64];
        const char *add = piece;
        size_t n;
        switch (a.a_type) {
        case A_LONG:
        case A_DEFLONG:
            std::snprintf(piece, sizeof piece, "%ld ", static_cast<long>(a.a_w.w_long));
            break;
        case A_FLOAT:
        case A_DEFFLOAT:
            std::snprintf(piece, sizeof piece, "%f ", static_cast<double>(a.a_w.w_float));
            break;
        case A_SYM:
            add = (a.a_w.w_sym && a.a_w.w_sym->s_name) ? a.a_w.w_sym->s_name : "";
            break;
        case A_SEMI:
            add = "; ";
            break;
        case A_COMMA:
            add = ", ";
            break;
        case A_DOLLAR:
            add = "$ ";
            break;
        case A_NOTHING:
        case A_DEFSYM:
            continue;
        default:
            post("argstostr: wrong type %ld", static_cast<long>(a.a_type));
            continue;
        }
        // A symbol's name is followed by a blank of its own.
        for (int part = 0; part < (a.a_type == A_SYM ? 2 : 1) && !cut; ++part) {
            const char *s = part ? " " : add;
            n = std::strlen(s);
            // With a room of 10 and 8 characters used, "123 " is cut to "12", and cut ends both
            // loops, so the text can stop inside a number. used never passes room, which keeps the
            // unsigned subtraction from wrapping.
            if (n > room - used) {
                n = room - used;
                cut = true;
            }
            std::memcpy(text + used, s, n);
            used += n;
        }
    }
    text[used] = 0;
    if (cut)
        error("expr: args truncated");
}

// The value comes before the input here, while expr_flt and expr_lst take the input first. The
// compiler can accept swapped arguments without an error, as numbers convert.
void expr_integer(expr *x, t_atom_long value, t_atom_long i)
{
    if (i < 0 || i >= kExInputs) {
        object_error(x, "expr_integer: inlet out of range %d", int(i + 1));
        return;
    }
    ex_ex &slot = x->inputs[i];
    if (slot.kind == EX_IIN) {
        slot.v_word = 0;
        slot.v_int = value;
    } else if (slot.kind == EX_FIN) {
        slot.v_word = 0;
        slot.v_flt = static_cast<float>(value);
    } else if (i > 0 && slot.kind != EX_END) {
        // Input 1 (i = 0) and unused inputs stay silent: the left inlet takes numbers and symbols
        // alike just to evaluate, and an inlet that only fills a gap has no input to store into.
        object_error(x, "expr_integer: bad type for inlet %d", int(i + 1));
    }
}

void expr_flt(expr *x, t_atom_long i, double value)
{
    if (i < 0 || i >= kExInputs) {
        object_error(x, "expr_flt: inlet out of range %d", int(i + 1));
        return;
    }
    ex_ex &slot = x->inputs[i];
    // The slot's kind is left as the parser set it and only the value is converted, so a float
    // sent to $i1 becomes a long.
    if (slot.kind == EX_FIN) {
        slot.v_word = 0;
        slot.v_flt = ex_narrow(value);
    } else if (slot.kind == EX_IIN) {
        slot.v_word = 0;
        slot.v_int = tyx::numbers::float_to_long(value);
    } else if (i > 0 && slot.kind != EX_END) {
        object_error(x, "expr_flt: bad type for inlet %d", int(i + 1));
    }
}

void expr_lst(expr *x, t_atom_long i, t_atom_long argc, const atom *argv)
{
    if (i < 0 || i >= kExInputs) {
        object_error(x, "list: inlet out of range %d", int(i + 1));
        return;
    }
    if (argc <= 0 || !argv)
        return;
    ex_ex &slot = x->inputs[i];
    // Only the first atom is used: "symbol foo bar" stores foo. A number in its place is an error
    // even for input 1.
    if (slot.kind == EX_SIN) {
        if (argv[0].a_type == A_SYM) {
            slot.v_word = 0;
            slot.v_sym = argv[0].a_w.w_sym;
        } else {
            object_error(x, "list: inlet %d expects a symbol", int(i + 1));
        }
    } else if (i > 0 && slot.kind != EX_END) {
        object_error(x, "expr: list: bad type for inlet %d", int(i + 1));
    }
}

void expr_bang(expr *x)
{
    if (x->program) {
        // An integer expression: its value goes out without a result record.
        t_atom_long v = ex_runprogram(x);
        // The result is stored before it is sent: the outlet can lead back into this box, and then
        // the inner evaluation's result has to stay the last one.
        ex_setint(&x->result, v);
        // An object made by expr_new is given no outlet.
        if (x->out)
            outlet_int(x->out, v);
        return;
    }
    ex_ex r;
    // A failed evaluation sends nothing and leaves the last result in place.
    if (!ex_value(x, &r))
        return;
    x->result = r;
    switch (r.kind) {
    case EX_INT:
        if (x->out)
            outlet_int(x->out, r.v_int);
        break;
    case EX_FLOAT:
        if (x->out)
            outlet_float(x->out, r.v_flt);
        break;
    // Only numbers can leave the box; a symbol or other result is stored but reported as an error.
    default:
        object_error(x, "bang: unrecognized result %ld", static_cast<long>(r.kind));
        break;
    }
}

extern "C" {

void *c_expr_new(symbol *, t_atom_long argc, atom *argv)
{
    if (argc <= 0 || !argv) {
        object_error(box_being_made(), "missing an expression");
        return nullptr;
    }
    mclass *c = expr_class();
    auto *x = c ? static_cast<expr *>(object_alloc(c)) : nullptr;
    if (!x)
        return nullptr;
    char text[kTextSize];
    argstostr(argc, argv, text, kTextSize);
    // Cleared before parsing, so that inputs the text does not name count as unused in the loops
    // below.
    for (ex_ex &slot : x->inputs)
        slot = ex_ex{};
    if (ex_new(x, text)) {
        freeobject(x);
        return nullptr;
    }
    // For "$i1 + $f3" highest is 3: input 3 gets a float inlet, and the unused input 2 falls to
    // the default case and gets an int inlet that only fills the gap.
    int highest = 0;
    for (int i = 0; i < kExInputs; ++i)
        if (x->inputs[i].kind != EX_END)
            highest = i + 1;
    // Right to left, each at the head of the chain: input 2 ends up second,
    // and the inlets run without gaps up to the highest input used.
    for (int i = highest - 1; i >= 1; --i) {
        char sel[16];
        switch (x->inputs[i].kind) {
        case EX_FIN:
            floatin(x, int16_t(i));
            break;
        case EX_SIN:
            // The number in the selector is the index into inputs, so "sm1" reaches expr_sm<1> and
            // with it $s2.
            std::snprintf(sel, sizeof sel, "sm%d", i);
            inlet4(x, x, "symbol", sel);
            break;
        case EX_VIN:
            object_error(x, "bad type (%lx) inlet = %d\n", static_cast<unsigned long>(EX_VIN), i);
            break;
        default:
            intin(x, int16_t(i));
            break;
        }
    }
    x->out = outlet_new(x, nullptr);
    return x;
}

void *expr_new(t_atom_long argc, atom *argv, atom *types)
{
    mclass *c = expr_class();
    auto *x = c ? static_cast<expr *>(object_alloc(c)) : nullptr;
    if (!x)
        return nullptr;
    char text[kTextSize];
    argstostr(argc, argv, text, kTextSize);
    for (ex_ex &slot : x->inputs)
        slot = ex_ex{};
    if (ex_new(x, text)) {
        post("bad expression %s", text);
        freeobject(x);
        return nullptr;
    }
    // Walks every input, used or not, so types must have room for kExInputs atoms; unused ones are
    // marked A_NOTHING. Only a_type is written. On a bad kind the entries before it are already
    // filled in.
    for (int i = 0; i < kExInputs; ++i) {
        int type = input_atomtype(x->inputs[i].kind);
        if (type < 0) {
            post("expr: bad type (%lx) inlet = %d", static_cast<unsigned long>(x->inputs[i].kind),
                 i);
            freeobject(x);
            return nullptr;
        }
        if (types)
            types[i].a_type = static_cast<int16_t>(type);
    }
    return x;
}

t_atom_long expr_eval(void *o, t_atom_long argc, atom *argv, atom *result)
{
    auto *x = static_cast<expr *>(o);
    // The magic number is tested before object_class is asked, and the class test keeps out other
    // kinds of objects. A null or foreign object gives 0, the same as a failed evaluation.
    if (!x || x->ob.o_magic != TYX_OBJECT_MAGIC || object_class(x) != expr_class()) {
        post("invalid object for expr_eval");
        return 0;
    }
    for (t_atom_long i = 0; i < kExInputs; ++i) {
        // For "$i1 + $f2" and one argument, input 2 becomes 0.0. An argument of the wrong type is
        // different: atoex leaves the input's earlier value in place.
        if (argv && i < argc)
            atoex(argv[i], x->inputs[i]);
        else
            x->inputs[i].v_word = 0; // a missing input is 0 of its own type
    }
    ex_ex r;
    // Evaluates from the nodes and not from program. On failure neither x->result nor the caller's
    // atom is written here.
    if (!ex_eval(x, x->nodes, &r))
        return 0;
    x->result = r;
    if (result)
        extoa(r, result);
    return 1;
}

} // extern "C"

const tyx::boxes::registry_entry *expr_registry_entries(int *count)
{
    // Static, so the returned pointer stays good after the call.
    static const tyx::boxes::registry_entry entries[] = {
        {"expr", TYX_METHOD(c_expr_new), {A_GIMME, 0}},
        {"if", TYX_METHOD(ifthen_new), {A_GIMME, 0}},
    };
    if (count)
        *count = static_cast<int>(sizeof entries / sizeof entries[0]);
    return entries;
}

// Puts back the class pointer and the once flag in one step.
void exprbox_putback() { tyx::putback(s_exprbox); }
