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

void divide(expr *x, const ex_ex &l, const ex_ex &r, ex_ex *out)
{
    if (!is_float(l) && !is_float(r)) {
        t_atom_long a = ex_ival(l), b = ex_ival(r);
        if (b == 0) {
            run_err(x, "divide by zero detected");
            b = 1;
        }
        // The one quotient a 32-bit division cannot hold wraps, as the others do.
        ex_setint(out, b == -1 ? wrap(0u - u(a)) : a / b);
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
    t_atom_long a = ex_trunc(l), b = ex_trunc(r);
    if (b == 0) {
        run_err(x, "divide by zero detected");
        b = 1;
    }
    ex_setint(out, b == -1 ? 0 : a % b);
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
    bool ints = !is_float(l) && !is_float(r);
    switch (op) {
    case OP_ADD:
        if (ints)
            ex_setint(out, wrap(u(ex_ival(l)) + u(ex_ival(r))));
        else
            ex_setfloat(out, ex_fval(l) + ex_fval(r));
        break;
    case OP_SUB:
        if (ints)
            ex_setint(out, wrap(u(ex_ival(l)) - u(ex_ival(r))));
        else
            ex_setfloat(out, ex_fval(l) - ex_fval(r));
        break;
    case OP_MUL:
        if (ints)
            ex_setint(out, wrap(u(ex_ival(l)) * u(ex_ival(r))));
        else
            ex_setfloat(out, ex_fval(l) * ex_fval(r));
        break;
    case OP_DIV:
        divide(x, l, r, out);
        break;
    case OP_MOD:
        modulo(x, l, r, out);
        break;
    case OP_EQ:
        set_bool(out, ints ? ex_ival(l) == ex_ival(r) : ex_fval(l) == ex_fval(r), !ints);
        break;
    case OP_NE:
        set_bool(out, ints ? ex_ival(l) != ex_ival(r) : ex_fval(l) != ex_fval(r), !ints);
        break;
    case OP_LT:
        set_bool(out, ints ? ex_ival(l) < ex_ival(r) : ex_fval(l) < ex_fval(r), !ints);
        break;
    case OP_LE:
        set_bool(out, ints ? ex_ival(l) <= ex_ival(r) : ex_fval(l) <= ex_fval(r), !ints);
        break;
    case OP_GT:
        set_bool(out, ints ? ex_ival(l) > ex_ival(r) : ex_fval(l) > ex_fval(r), !ints);
        break;
    case OP_GE:
        set_bool(out, ints ? ex_ival(l) >= ex_ival(r) : ex_fval(l) >= ex_fval(r), !ints);
        break;
    case OP_LAND:
        set_bool(out, ex_trunc(l) != 0 && ex_trunc(r) != 0, false);
        break;
    case OP_LOR:
        set_bool(out, ex_trunc(l) != 0 || ex_trunc(r) != 0, false);
        break;
    case OP_BAND:
        ex_setint(out, ex_trunc(l) & ex_trunc(r));
        break;
    case OP_BOR:
        ex_setint(out, ex_trunc(l) | ex_trunc(r));
        break;
    case OP_BXOR:
        ex_setint(out, ex_trunc(l) ^ ex_trunc(r));
        break;
    case OP_SL:
        ex_setint(out, wrap(u(ex_trunc(l)) << (u(ex_trunc(r)) & 31)));
        break;
    case OP_SR:
        ex_setint(out, ex_trunc(l) >> (u(ex_trunc(r)) & 31));
        break;
    default:
        break;
    }
    return true;
}

void unary(int32_t op, const ex_ex &a, ex_ex *out)
{
    switch (op) {
    case OP_NEG:
        if (is_float(a))
            ex_setfloat(out, -a.v_flt);
        else
            ex_setint(out, wrap(0u - u(ex_ival(a))));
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
