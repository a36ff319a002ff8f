// The if box: "if <condition> then <message> [else <message>]". The condition
// is an expression (expr_new); on every evaluation the then-message is sent
// when it is true, else the else-message. A message goes out of the left
// outlet, out of the right one when it starts with "out2", or to the object
// bound to a name when it starts with "send". The inputs are atoms, typed by
// the condition and by the messages' $i, $f and $s arguments; they are the
// messages' arguments $1 to $9 too.
#include <cstdio>
#include <cstring>
#include <mutex>
#include <utility>

#include "boxes/expr_internal.h"
#include "boxes/putback.h"
#include "patcher/builtins_internal.h"
#include "tyx/atoms.h"
#include "tyx/binbuf.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/expr.h"
#include "tyx/inout.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

namespace {

// Input types.
enum : char { IN_UNUSED = 0, IN_INT = 1, IN_FLOAT = 2, IN_SYM = 3, IN_SIGNAL = 4 };

// Where a message goes.
enum class msg_route { left, right, named };

struct ifthen {
    object ob;
    expr *cond;
    t_binbuf *then_msg;
    outlet *then_out;
    t_binbuf *else_msg;
    outlet *else_out;
    atom result;
    int16_t count; // the highest input the condition or the messages use
    char types[kExInputs];
    atom inputs[kExInputs];
};

symbol *sym(const char *name) { return gensym(name); }

bool is_symbol(const atom &a, symbol *s) { return a.a_type == A_SYM && a.a_w.w_sym == s; }

void *box_being_made()
{
    symbol *s = gensym("#B");
    return s ? s->s_thing : nullptr;
}

// Stores atoms into consecutive inputs from first on (an index from 0).
void ifthen_lst(ifthen *x, t_atom_long first, t_atom_long argc, const atom *argv)
{
    for (t_atom_long k = 0; argv && k < argc && first + k < kExInputs; ++k) {
        t_atom_long i = first + k;
        const atom &a = argv[k];
        char type = x->types[i];
        if (type == IN_UNUSED || type == a.a_type)
            x->inputs[i] = a;
        else if (type == IN_INT && a.a_type == A_FLOAT)
            atom_setlong(&x->inputs[i], tyx::numbers::float_to_long(a.a_w.w_float));
        else if (type == IN_FLOAT && a.a_type == A_LONG)
            atom_setfloat(&x->inputs[i], double(a.a_w.w_long));
        else
            object_error(x, "type conflict, %d, if %d, in %d", int(i), int(type), int(a.a_type));
    }
}

// The result's value word decides: any integer but 0, any float but +0.0,
// any symbol.
bool is_true(const atom &a)
{
    switch (a.a_type) {
    case A_LONG:
        return a.a_w.w_long != 0;
    case A_FLOAT: {
        uint32_t bits;
        std::memcpy(&bits, &a.a_w.w_float, sizeof bits);
        return bits != 0;
    }
    case A_SYM:
    case A_OBJ:
        return a.a_w.w_obj != nullptr;
    default:
        return false;
    }
}

void ifthen_bang(ifthen *x)
{
    atom r;
    if (!expr_eval(x->cond, x->count, x->inputs, &r))
        return;
    x->result = r;
    bool yes = is_true(r);
    t_binbuf *msg = yes ? x->then_msg : x->else_msg;
    outlet *out = yes ? x->then_out : x->else_out;
    if (!msg)
        return;
    // A symbol input that has received nothing yet stands for the empty symbol.
    atom args[kExInputs];
    for (int i = 0; i < kExInputs; ++i) {
        args[i] = x->inputs[i];
        if (args[i].a_type == A_SYM && !args[i].a_w.w_sym)
            args[i].a_w.w_sym = gensym("");
    }
    // No message is longer than the whole buffer, so the stack of the
    // evaluation stays small and needs no allocation.
    binbuf_eval_dynamic(msg, kExInputs, args, out, binbuf_countatoms(msg) + 1);
}

void ifthen_int(ifthen *x, t_atom_long n)
{
    switch (x->types[0]) {
    case IN_FLOAT:
        atom_setfloat(&x->inputs[0], double(n));
        break;
    case IN_SYM:
    case IN_SIGNAL:
        break;
    default:
        atom_setlong(&x->inputs[0], n);
        break;
    }
    ifthen_bang(x);
}

void ifthen_float(ifthen *x, double f)
{
    switch (x->types[0]) {
    case IN_INT:
        atom_setlong(&x->inputs[0], tyx::numbers::float_to_long(f));
        break;
    case IN_SYM:
    case IN_SIGNAL:
        break;
    default:
        atom_setfloat(&x->inputs[0], f);
        break;
    }
    ifthen_bang(x);
}

void ifthen_symbol(ifthen *x, symbol *, t_atom_long argc, atom *argv)
{
    ifthen_lst(x, 0, argc, argv);
    ifthen_bang(x);
}

void ifthen_set(ifthen *x, symbol *, t_atom_long argc, atom *argv) { ifthen_lst(x, 0, argc, argv); }

template <int N> void ifthen_in(ifthen *x, t_atom_long n)
{
    atom a;
    atom_setlong(&a, n);
    ifthen_lst(x, N, 1, &a);
}
template <int N> void ifthen_ft(ifthen *x, double f)
{
    atom a;
    atom_setfloat(&a, f);
    ifthen_lst(x, N, 1, &a);
}
template <int N> void ifthen_sm(ifthen *x, symbol *, t_atom_long argc, atom *argv)
{
    ifthen_lst(x, N, argc, argv);
}
void ifthen_ignore(ifthen *, double) {}

void ifthen_assist(ifthen *x, void *box, t_atom_long kind, t_atom_long index, char *text)
{
    if (!text)
        return;
    if (kind == 1)
        std::snprintf(text, 256, "int = $i%ld, float = $f%ld", long(index + 1), long(index + 1));
    else if (index == 0)
        std::strcpy(text, " Message Following \"then\" or \"else\"");
    else
        std::strcpy(text, " Message if \"out2\" Follows then or else");
}

void ifthen_inletinfo(void *x, void *box, t_atom_long index, char *flag)
{
    if (flag && index)
        *flag = 1;
}

void ifthen_free(ifthen *x)
{
    if (x->then_msg)
        freeobject(x->then_msg);
    if (x->else_msg)
        freeobject(x->else_msg);
    if (x->cond)
        freeobject(x->cond);
    x->then_msg = x->else_msg = nullptr;
    x->cond = nullptr;
}

template <int... N> void add_numbered(mclass *c, std::integer_sequence<int, N...>)
{
    char name[16];
    auto add = [&](method m, char a, char b, int n, int type) {
        std::snprintf(name, sizeof name, "%c%c%d", a, b, n + 1);
        class_addmethod(c, m, name, type, 0);
    };
    (add(TYX_METHOD(ifthen_in<N + 1>), 'i', 'n', N, A_LONG), ...);
    (add(TYX_METHOD(ifthen_ft<N + 1>), 'f', 't', N, A_FLOAT), ...);
    (add(TYX_METHOD(ifthen_sm<N + 1>), 's', 'm', N, A_GIMME), ...);
}

// The class, made on first use; the built-in classes' shut-down puts it back.
struct if_class_state {
    mclass *cls = nullptr;
    std::once_flag once{};
};
if_class_state s_ifbox;

mclass *if_class()
{
    std::call_once(s_ifbox.once, [] {
        mclass *c = class_new("if", TYX_METHOD(ifthen_new), TYX_METHOD(ifthen_free),
                              t_atom_long(sizeof(ifthen)), nullptr, A_GIMME, 0);
        if (!c)
            return;
        class_addmethod(c, TYX_METHOD(ifthen_int), "int", A_LONG, 0);
        class_addmethod(c, TYX_METHOD(ifthen_float), "float", A_FLOAT, 0);
        class_addmethod(c, TYX_METHOD(ifthen_bang), "bang", 0);
        class_addmethod(c, TYX_METHOD(ifthen_symbol), "symbol", A_GIMME, 0);
        class_addmethod(c, TYX_METHOD(ifthen_set), "set", A_GIMME, 0);
        add_numbered(c, std::make_integer_sequence<int, 8>{});
        // A number for input 10 is taken and dropped.
        class_addmethod(c, TYX_METHOD(ifthen_ignore), "in9", A_FLOAT, 0);
        class_addmethod(c, TYX_METHOD(ifthen_ignore), "ft9", A_FLOAT, 0);
        class_addmethod(c, TYX_METHOD(ifthen_assist), "assist", A_CANT, 0);
        class_addmethod(c, TYX_METHOD(ifthen_inletinfo), "inletinfo", A_CANT, 0);
        class_register(gensym("box"), c);
        s_ifbox.cls = c;
    });
    return s_ifbox.cls;
}

// The argument a "$i1", "$f2" or "$s3" word of a message stands for: the
// digit, and the type the letter gives; 0 for any other word.
int dollar_argument(const atom &a, char *type)
{
    if (a.a_type != A_SYM || !a.a_w.w_sym)
        return 0;
    const char *n = a.a_w.w_sym->s_name;
    if (n[0] != '$' || (n[1] != 'i' && n[1] != 'f' && n[1] != 's') || n[2] < '1' || n[2] > '9')
        return 0;
    *type = n[1] == 'i' ? IN_INT : n[1] == 'f' ? IN_FLOAT : IN_SYM;
    return n[2] - '0';
}

// A message made ready for sending: a "send" in front becomes a semicolon, so
// that the next word names the receiver; an "out2" in front is dropped; the
// $i, $f and $s words become the arguments of their digits.
t_binbuf *ifthen_initmsg(ifthen *x, t_atom_long argc, const atom *argv, msg_route *where)
{
    *where = msg_route::left;
    t_atom_long n = argc;
    auto *atoms = static_cast<atom *>(sysmem_newptr((n ? n : 1) * t_atom_long(sizeof(atom))));
    if (!atoms)
        return nullptr;
    t_atom_long k = 0;
    for (t_atom_long i = 0; i < argc; ++i) {
        atom a = argv[i];
        if (i == 0 && is_symbol(a, sym("send"))) {
            *where = msg_route::named;
            a = atom{};
            a.a_type = A_SEMI;
        } else if (i == 0 && is_symbol(a, sym("out2"))) {
            *where = msg_route::right;
            continue;
        } else {
            char type = IN_UNUSED;
            if (int digit = dollar_argument(a, &type)) {
                if (x->types[digit - 1] == IN_UNUSED)
                    x->types[digit - 1] = type;
                if (digit > x->count)
                    x->count = int16_t(digit);
                a = atom{};
                a.a_type = A_DOLLAR;
                a.a_w.w_long = digit;
            }
        }
        atoms[k++] = a;
    }
    t_binbuf *b = binbuf_new();
    if (b)
        binbuf_set(b, nullptr, int16_t(k > 32767 ? 32767 : k), atoms);
    sysmem_freeptr(atoms);
    return b;
}

} // namespace

extern "C" void *ifthen_new(symbol *, t_atom_long argc, atom *argv)
{
    symbol *s_then = sym("then"), *s_else = sym("else");
    t_atom_long then_at = -1;
    for (t_atom_long i = 0; argv && i < argc && then_at < 0; ++i)
        if (is_symbol(argv[i], s_then))
            then_at = i;
    if (then_at < 0) {
        object_error(box_being_made(), "if: missing then");
        return nullptr;
    }
    mclass *c = if_class();
    auto *x = c ? static_cast<ifthen *>(object_alloc(c)) : nullptr;
    if (!x)
        return nullptr;
    atom types[kExInputs] = {};
    x->cond = static_cast<expr *>(expr_new(then_at, argv, types));
    if (!x->cond) {
        freeobject(x);
        return nullptr;
    }
    x->count = 0;
    for (int i = 0; i < kExInputs; ++i) {
        x->types[i] = static_cast<char>(types[i].a_type);
        if (x->types[i] != IN_UNUSED)
            x->count = int16_t(i + 1);
    }
    t_atom_long else_at = -1;
    for (t_atom_long i = then_at + 1; i < argc && else_at < 0; ++i)
        if (is_symbol(argv[i], s_else))
            else_at = i;
    t_atom_long then_end = else_at < 0 ? argc : else_at;
    msg_route then_route = msg_route::left, else_route = msg_route::left;
    x->then_msg = ifthen_initmsg(x, then_end - then_at - 1, argv + then_at + 1, &then_route);
    if (else_at >= 0)
        x->else_msg = ifthen_initmsg(x, argc - else_at - 1, argv + else_at + 1, &else_route);
    if (!x->then_msg || (else_at >= 0 && !x->else_msg)) {
        object_error(box_being_made(), "out of memory");
        freeobject(x);
        return nullptr;
    }
    // Values to start with, once the messages have given the types of the
    // inputs the condition leaves alone.
    for (int i = 0; i < kExInputs; ++i) {
        x->inputs[i] = atom{};
        if (x->types[i] == IN_FLOAT) {
            atom_setfloat(&x->inputs[i], 0);
        } else if (x->types[i] == IN_SYM) {
            // No symbol yet. The pointer is cleared by name: not every
            // compiler clears more of the union than its first member, the
            // 32-bit integer, when the atom is.
            x->inputs[i].a_type = A_SYM;
            x->inputs[i].a_w.w_sym = nullptr;
        } else {
            atom_setlong(&x->inputs[i], 0);
        }
    }
    // Outlets, each at the head of the chain: the right one first, then the
    // left one unless no message goes out of an outlet.
    bool has_else = else_at >= 0;
    outlet *right = nullptr, *left = nullptr;
    if (then_route == msg_route::right || (has_else && else_route == msg_route::right))
        right = outlet_new(x, nullptr);
    bool all_named =
        then_route == msg_route::named && (!has_else || else_route == msg_route::named);
    if (!all_named)
        left = outlet_new(x, nullptr);
    auto outlet_for = [&](msg_route r) {
        return r == msg_route::named ? nullptr : r == msg_route::right ? right : left;
    };
    x->then_out = outlet_for(then_route);
    x->else_out = has_else ? outlet_for(else_route) : nullptr;
    // Inlets for inputs 2 up to the count, right to left.
    for (int i = x->count - 1; i >= 1; --i) {
        char sel[16];
        switch (x->types[i]) {
        case IN_FLOAT:
            floatin(x, int16_t(i));
            break;
        case IN_SYM:
            std::snprintf(sel, sizeof sel, "sm%d", i);
            inlet4(x, x, "symbol", sel);
            break;
        case IN_SIGNAL:
            break;
        default:
            intin(x, int16_t(i));
            break;
        }
    }
    return x;
}

void ifbox_putback() { tyx::putback(s_ifbox); }
