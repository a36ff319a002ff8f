// Evaluation of the node list: constants, inputs, operators with the type
// rules of the language (32-bit integers that wrap, 32-bit floats), table
// reads and function calls. The walk is recursive; temporaries live on the
// stack, so evaluating allocates nothing.
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>

#include "boxes/expr_internal.h"
#include "patcher/builtins_internal.h"
#include "tyx/post.h"

namespace {

// Wrapping 32-bit arithmetic, defined for every operand.
t_atom_long wrap(uint32_t v) { return static_cast<t_atom_long>(v); }
uint32_t u(t_atom_long v) { return static_cast<uint32_t>(v); }

bool is_float(const ex_ex &e) { return e.kind == EX_FLOAT; }
bool is_value(const ex_ex &e) { return e.kind == EX_INT || e.kind == EX_FLOAT || e.kind == EX_SYM; }

void set_bool(ex_ex *r, bool v, bool as_float)
{
    if (as_float)
        ex_setfloat(r, v ? 1.0f : 0.0f);
    else
        ex_setint(r, v ? 1 : 0);
}

// The fixed numbers the operand type errors name, by operator.
int type_code(int32_t op)
{
    switch (op) {
    case OP_LOR:
        return 776;
    case OP_LAND:
        return 774;
    case OP_BOR:
        return 772;
    case OP_BXOR:
        return 770;
    case OP_BAND:
        return 768;
    case OP_NE:
        return 766;
    case OP_EQ:
        return 764;
    case OP_GE:
        return 762;
    case OP_GT:
        return 760;
    case OP_LE:
        return 758;
    case OP_LT:
        return 756;
    case OP_SR:
        return 754;
    case OP_SL:
        return 752;
    case OP_SUB:
        return 750;
    case OP_ADD:
        return 748;
    case OP_MUL:
        return 634;
    case OP_DIV:
        return 683;
    case OP_MOD:
        return 741;
    default:
        return 0;
    }
}

// The number a bad right operand names: "/" and "%" tell the left operand's type.
int right_code(int32_t op, const ex_ex &l)
{
    if (op == OP_DIV)
        return is_float(l) ? 678 : 658;
    if (op == OP_MOD)
        return is_float(l) ? 736 : 711;
    return type_code(op);
}

t_atom_long int_divide(expr *x, t_atom_long a, t_atom_long b)
{
    if (b == 0) {
        run_err(x, "divide by zero detected");
        b = 1;
    }
    // The one quotient a 32-bit division cannot hold wraps, as the others do.
    return b == -1 ? wrap(0u - u(a)) : a / b;
}

t_atom_long int_modulo(expr *x, t_atom_long a, t_atom_long b)
{
    if (b == 0) {
        run_err(x, "divide by zero detected");
        b = 1;
    }
    return b == -1 ? 0 : a % b;
}

// A binary operator on two integers (op one type_code knows).
t_atom_long int_binary(expr *x, int32_t op, t_atom_long a, t_atom_long b)
{
    switch (op) {
    case OP_ADD:
        return wrap(u(a) + u(b));
    case OP_SUB:
        return wrap(u(a) - u(b));
    case OP_MUL:
        return wrap(u(a) * u(b));
    case OP_DIV:
        return int_divide(x, a, b);
    case OP_MOD:
        return int_modulo(x, a, b);
    case OP_EQ:
        return a == b;
    case OP_NE:
        return a != b;
    case OP_LT:
        return a < b;
    case OP_LE:
        return a <= b;
    case OP_GT:
        return a > b;
    case OP_GE:
        return a >= b;
    case OP_LAND:
        return a != 0 && b != 0;
    case OP_LOR:
        return a != 0 || b != 0;
    case OP_BAND:
        return a & b;
    case OP_BOR:
        return a | b;
    case OP_BXOR:
        return a ^ b;
    case OP_SL:
        return wrap(u(a) << (u(b) & 31));
    case OP_SR:
        return a >> (u(b) & 31);
    default:
        return 0;
    }
}

// A unary operator on an integer.
t_atom_long int_unary(int32_t op, t_atom_long a)
{
    switch (op) {
    case OP_NEG:
        return wrap(0u - u(a));
    case OP_BNOT:
        return ~a;
    default: // OP_LNOT
        return a == 0;
    }
}

void divide(expr *x, const ex_ex &l, const ex_ex &r, ex_ex *out)
{
    if (!is_float(l) && !is_float(r)) {
        ex_setint(out, int_divide(x, ex_ival(l), ex_ival(r)));
        return;
    }
    float a = ex_fval(l), b = ex_fval(r);
    if (b == 0.0f) {
        if (!is_float(l))
            run_err(x, "divide by zero detected");
        b = 1.0f;
    }
    ex_setfloat(out, a / b);
}

void modulo(expr *x, const ex_ex &l, const ex_ex &r, ex_ex *out)
{
    ex_setint(out, int_modulo(x, ex_trunc(l), ex_trunc(r)));
}

bool binary(expr *x, int32_t op, const ex_ex &l, const ex_ex &r, ex_ex *out)
{
    if (!type_code(op)) {
        run_err(x, "ex_eval: bad op 0x%lx", static_cast<unsigned long>(op));
        return false;
    }
    if (!is_value(l)) {
        run_err(x, "ex_eval(%d): bad left type %ld", type_code(op), static_cast<long>(l.kind));
        return false;
    }
    if (!is_value(r)) {
        run_err(x, "ex_eval(%d): bad right type %ld", right_code(op, l), static_cast<long>(r.kind));
        return false;
    }
    if (!is_float(l) && !is_float(r)) {
        ex_setint(out, int_binary(x, op, ex_ival(l), ex_ival(r)));
        return true;
    }
    switch (op) {
    case OP_ADD:
        ex_setfloat(out, ex_fval(l) + ex_fval(r));
        break;
    case OP_SUB:
        ex_setfloat(out, ex_fval(l) - ex_fval(r));
        break;
    case OP_MUL:
        ex_setfloat(out, ex_fval(l) * ex_fval(r));
        break;
    case OP_DIV:
        divide(x, l, r, out);
        break;
    case OP_MOD:
        modulo(x, l, r, out);
        break;
    case OP_EQ:
        set_bool(out, ex_fval(l) == ex_fval(r), true);
        break;
    case OP_NE:
        set_bool(out, ex_fval(l) != ex_fval(r), true);
        break;
    case OP_LT:
        set_bool(out, ex_fval(l) < ex_fval(r), true);
        break;
    case OP_LE:
        set_bool(out, ex_fval(l) <= ex_fval(r), true);
        break;
    case OP_GT:
        set_bool(out, ex_fval(l) > ex_fval(r), true);
        break;
    case OP_GE:
        set_bool(out, ex_fval(l) >= ex_fval(r), true);
        break;
    default: // the rest take the integers the floats truncate to
        ex_setint(out, int_binary(x, op, ex_trunc(l), ex_trunc(r)));
        break;
    }
    return true;
}

void unary(int32_t op, const ex_ex &a, ex_ex *out)
{
    if (!is_float(a)) {
        ex_setint(out, int_unary(op, ex_ival(a)));
        return;
    }
    switch (op) {
    case OP_NEG:
        ex_setfloat(out, -a.v_flt);
        break;
    case OP_BNOT:
        ex_setint(out, ~ex_trunc(a));
        break;
    default: // OP_LNOT: a float is tested as it is, 0.5 being true
        ex_setint(out, is_float(a) ? a.v_flt == 0.0f : ex_ival(a) == 0);
        break;
    }
}

const ex_ex *eval_op(expr *x, const ex_ex *node, ex_ex *out)
{
    int32_t op = node->v_int;
    bool one = op == OP_NEG || op == OP_BNOT || op == OP_LNOT;
    if (one) {
        if (node[1].kind == EX_END) {
            run_err(x, "ex_eval: not enough nodes 1\n");
            return nullptr;
        }
        ex_ex a;
        const ex_ex *next = ex_eval(x, node + 1, &a);
        if (!next)
            return nullptr;
        unary(op, a, out);
        return next;
    }
    if (node[1].kind == EX_END) {
        run_err(x, "ex_eval: not enough nodes 2\n");
        return nullptr;
    }
    ex_ex l, r;
    const ex_ex *next = ex_eval(x, node + 1, &l);
    if (!next)
        return nullptr;
    if (next->kind == EX_END) {
        run_err(x, "ex_eval: not enough nodes 2\n");
        return nullptr;
    }
    next = ex_eval(x, next, &r);
    if (!next)
        return nullptr;
    return binary(x, op, l, r, out) ? next : nullptr;
}

const ex_ex *eval_tab(expr *x, const ex_ex *node, ex_ex *out)
{
    symbol *s;
    if (node->kind == EX_TABLE) {
        s = node->v_sym;
    } else if (node->kind == EX_SIN) {
        s = x->inputs[node->v_index].v_sym;
        if (!s) {
            run_err(x, "no string for inlet %ld", static_cast<long>(node->v_index));
            return nullptr;
        }
    } else {
        run_err(x, "eval_tbl: bad type %ld", static_cast<long>(node->kind));
        return nullptr;
    }
    ex_ex index;
    const ex_ex *next = ex_eval(x, node + 1, &index);
    if (!next)
        return nullptr;
    return tyx_ex_tab(x, s, &index, out) ? nullptr : next;
}

constexpr int kMaxArgs = 10;

const ex_ex *eval_func(expr *x, const ex_ex *node, ex_ex *out)
{
    const ex_funcentry *f = node->v_func;
    if (!f)
        return nullptr;
    if (f->nargs > kMaxArgs) {
        run_err(x, "eval_func: asking too many arguments");
        return nullptr;
    }
    ex_ex args[kMaxArgs];
    const ex_ex *next = node + 1;
    for (t_atom_long i = 0; i < f->nargs; ++i) {
        next = ex_eval(x, next, &args[i]);
        if (!next)
            return nullptr;
    }
    f->fun(f->nargs, args, out, x);
    return next;
}

} // namespace

t_atom_long ex_ival(const ex_ex &e)
{
    if (e.kind == EX_SYM)
        return static_cast<t_atom_long>(
            static_cast<uint32_t>(reinterpret_cast<uintptr_t>(e.v_sym)));
    if (e.kind == EX_FLOAT)
        return tyx::numbers::float_to_long(e.v_flt);
    return e.v_int;
}

float ex_fval(const ex_ex &e) { return is_float(e) ? e.v_flt : static_cast<float>(ex_ival(e)); }

t_atom_long ex_trunc(const ex_ex &e)
{
    return is_float(e) ? tyx::numbers::float_to_long(e.v_flt) : ex_ival(e);
}

float ex_narrow(double d)
{
    constexpr double kMax = std::numeric_limits<float>::max();
    if (d > kMax)
        return std::numeric_limits<float>::infinity();
    if (d < -kMax)
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(d);
}

void run_err(expr *x, const char *fmt, ...)
{
    char text[256];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    object_error(x, "%s", text);
}

const ex_ex *ex_eval(expr *x, const ex_ex *node, ex_ex *out)
{
    if (!node)
        return nullptr;
    switch (node->kind) {
    case EX_INT:
    case EX_FLOAT:
    case EX_SYM:
        *out = *node;
        return node + 1;
    case EX_IIN:
        ex_setint(out, x->inputs[node->v_index].v_int);
        return node + 1;
    case EX_FIN:
        ex_setfloat(out, x->inputs[node->v_index].v_flt);
        return node + 1;
    case EX_SYMIN:
        ex_setsym(out, x->inputs[node->v_index].v_sym);
        return node + 1;
    case EX_TABLE:
    case EX_SIN:
        return eval_tab(x, node, out);
    case EX_FUNC:
        return eval_func(x, node, out);
    case EX_OP:
        return eval_op(x, node, out);
    default:
        run_err(x, "ex_eval: unexpected type %d", static_cast<int>(node->kind));
        return nullptr;
    }
}

// ---- the compiled form of integer expressions

namespace {

// The steps of a program, in the kind word of its nodes.
enum : int32_t {
    ST_END = 0,
    ST_CONST = 1,  // push v_int
    ST_INPUT = 2,  // push the integer input v_index
    ST_UNARY = 3,  // the top replaced by the operator v_int of it
    ST_BINARY = 4, // the top two replaced by the operator v_int of them
};

constexpr int kStack = 16; // deepest stack a program may need

struct compiling {
    ex_ex *at;       // the next step
    ex_ex *room_end; // past the last step there is room for
    int depth = 0;   // the stack's depth after the steps so far
    int deepest = 0;
};

bool emit(compiling &c, int32_t kind, intptr_t word, int push)
{
    if (c.at >= c.room_end)
        return false;
    c.at->v_word = word;
    c.at->kind = kind;
    ++c.at;
    c.depth += push;
    if (c.depth > c.deepest)
        c.deepest = c.depth;
    return c.depth <= kStack;
}

// The steps of the subtree at node, operands first: the position after the
// subtree, or null when it holds anything but integers and their operators
// (or is malformed: the node walk then says so).
const ex_ex *compile_node(compiling &c, const ex_ex *node)
{
    switch (node->kind) {
    case EX_INT:
        return emit(c, ST_CONST, node->v_word, 1) ? node + 1 : nullptr;
    case EX_IIN:
        return emit(c, ST_INPUT, node->v_index, 1) ? node + 1 : nullptr;
    case EX_OP:
        break;
    default:
        return nullptr;
    }
    int32_t op = node->v_int;
    if (op == OP_NEG || op == OP_BNOT || op == OP_LNOT) {
        if (node[1].kind == EX_END)
            return nullptr;
        const ex_ex *next = compile_node(c, node + 1);
        ex_ex step{};
        step.v_int = op;
        return next && emit(c, ST_UNARY, step.v_word, 0) ? next : nullptr;
    }
    if (!type_code(op) || node[1].kind == EX_END)
        return nullptr;
    const ex_ex *next = compile_node(c, node + 1);
    if (!next || next->kind == EX_END)
        return nullptr;
    next = compile_node(c, next);
    ex_ex step{};
    step.v_int = op;
    return next && emit(c, ST_BINARY, step.v_word, -1) ? next : nullptr;
}

[[gnu::noinline]] t_atom_long run_steps(expr *x, const ex_ex *s)
{
    // The compiler has checked that the steps leave one value and never go
    // deeper than the stack; the count is of the values on it.
    t_atom_long stack[kStack];
    int n = 0;
    for (;; ++s) {
        switch (s->kind) {
        case ST_CONST:
            stack[n++] = s->v_int;
            break;
        case ST_INPUT:
            stack[n++] = x->inputs[s->v_index].v_int;
            break;
        case ST_UNARY:
            stack[n - 1] = int_unary(static_cast<int32_t>(s->v_int), stack[n - 1]);
            break;
        case ST_BINARY:
            --n;
            stack[n - 1] = int_binary(x, static_cast<int32_t>(s->v_int), stack[n - 1], stack[n]);
            break;
        default: // ST_END
            return stack[n - 1];
        }
    }
}

} // namespace

t_atom_long ex_runprogram(expr *x)
{
    const ex_ex *s = x->program;
    // The commonest form, an input and a constant ("$i1 + 1"), without the
    // stack.
    if (s[0].kind == ST_INPUT && s[1].kind == ST_CONST && s[2].kind == ST_BINARY &&
        s[3].kind == ST_END)
        return int_binary(x, static_cast<int32_t>(s[2].v_int), x->inputs[s[0].v_index].v_int,
                          s[1].v_int);
    return run_steps(x, s);
}

void ex_compile(expr *x, ex_ex *program, t_atom_long room)
{
    x->program = nullptr;
    if (!x->nodes || !program || room < 1)
        return;
    compiling c{program, program + room - 1};
    const ex_ex *end = compile_node(c, x->nodes);
    // One whole expression, leaving one value, and room for the end step.
    if (!end || end->kind != EX_END || c.depth != 1 || c.deepest > kStack)
        return;
    c.at->v_word = 0;
    c.at->kind = ST_END;
    x->program = program;
}

bool ex_value(expr *x, ex_ex *result)
{
    if (x->program) {
        ex_setint(result, ex_runprogram(x));
        return true;
    }
    return ex_eval(x, x->nodes, result) != nullptr;
}
