// The built-in functions of the expression language and their table, looked
// up by exact name. A function meets a bad argument by reporting it and
// giving the integer 0; it never fails the evaluation.
#include <cmath>
#include <cstring>

#include "boxes/expr_internal.h"
#include "patcher/builtins_internal.h"
#include "tyx/dispatch.h"
#include "tyx/random.h"
#include "tyx/symbols.h"

namespace {

bool is_float(const ex_ex &e) { return e.kind == EX_FLOAT; }

// An operand in double precision: an integer exactly, a float as it is.
double dval(const ex_ex &e)
{
    return is_float(e) ? static_cast<double>(e.v_flt) : static_cast<double>(ex_ival(e));
}

// min and max: compared as floats when the kinds differ; the first on a tie.
bool less(const ex_ex &a, const ex_ex &b)
{
    if (a.kind != b.kind)
        return ex_fval(a) < ex_fval(b);
    if (is_float(a))
        return a.v_flt < b.v_flt;
    return ex_ival(a) < ex_ival(b);
}

void f_min(t_atom_long, ex_ex *v, ex_ex *r, expr *) { *r = less(v[1], v[0]) ? v[1] : v[0]; }

void f_max(t_atom_long, ex_ex *v, ex_ex *r, expr *) { *r = less(v[0], v[1]) ? v[1] : v[0]; }

void f_int(t_atom_long, ex_ex *v, ex_ex *r, expr *) { ex_setint(r, ex_trunc(v[0])); }

void f_float(t_atom_long, ex_ex *v, ex_ex *r, expr *) { ex_setfloat(r, ex_fval(v[0])); }

void f_pow(t_atom_long, ex_ex *v, ex_ex *r, expr *)
{
    double p = std::pow(dval(v[0]), dval(v[1]));
    if (!is_float(v[0]) && !is_float(v[1]))
        ex_setint(r, tyx::numbers::float_to_long(p));
    else
        ex_setfloat(r, ex_narrow(p));
}

// One-argument mathematics: an integer argument in double precision, a float
// in single precision; the result is a float either way.
template <double (*D)(double), float (*F)(float)>
void math1(t_atom_long, ex_ex *v, ex_ex *r, expr *)
{
    if (is_float(v[0]))
        ex_setfloat(r, F(v[0].v_flt));
    else
        ex_setfloat(r, ex_narrow(D(static_cast<double>(ex_ival(v[0])))));
}

void f_atan2(t_atom_long, ex_ex *v, ex_ex *r, expr *)
{
    ex_setfloat(r, ex_narrow(std::atan2(dval(v[0]), dval(v[1]))));
}

// n! in wrapping 32-bit arithmetic; 0 for 0 and for negative numbers. Once
// the product has wrapped to 0 (from 34! on) it stays 0, so the loop ends
// there instead of running up to n.
void f_fact(t_atom_long, ex_ex *v, ex_ex *r, expr *)
{
    t_atom_long n = ex_trunc(v[0]);
    if (n <= 0) {
        ex_setint(r, 0);
        return;
    }
    uint32_t product = 1;
    for (t_atom_long k = n; k > 1 && product; --k)
        product *= static_cast<uint32_t>(k);
    ex_setint(r, static_cast<t_atom_long>(product));
}

void f_random(t_atom_long, ex_ex *v, ex_ex *r, expr *)
{
    int32_t low = static_cast<int16_t>(ex_trunc(v[0]));
    int32_t high = static_cast<int16_t>(ex_trunc(v[1]));
    int32_t draw = rerand() & 0x7FFF;
    ex_setint(r, low + (((high - low) * draw) >> 15));
}

void f_abs(t_atom_long, ex_ex *v, ex_ex *r, expr *)
{
    if (is_float(v[0]))
        ex_setfloat(r, std::fabs(v[0].v_flt));
    else {
        t_atom_long n = ex_ival(v[0]);
        ex_setint(r, n < 0 ? static_cast<t_atom_long>(0u - static_cast<uint32_t>(n)) : n);
    }
}

// The object bound to "__sxformat__" computes the checksum through its
// "checksum" method, looked up at every call.
using checksum_method = void *(*)(void *, intptr_t, intptr_t, intptr_t, t_atom_long *);

void f_checksum(t_atom_long, ex_ex *v, ex_ex *r, expr *x)
{
    t_atom_long a = ex_trunc(v[0]), b = ex_trunc(v[1]), c = ex_trunc(v[2]);
    object *o = gensym("__sxformat__")->s_thing;
    if (!o || o->o_magic != TYX_OBJECT_MAGIC) {
        run_err(x, "checksum: no current object");
        ex_setint(r, 0);
        return;
    }
    t_atom_long sum = 0;
    reinterpret_cast<checksum_method>(getfn(o, gensym("checksum")))(o, a, b, c, &sum);
    ex_setint(r, sum & 0xFF);
}

void f_bitfill(t_atom_long, ex_ex *v, ex_ex *r, expr *)
{
    ex_setint(r, (ex_trunc(v[0]) & 1) ? 127 : 0);
}

double ln(double d) { return std::log(d); }
float lnf(float f) { return std::log(f); }

const ex_funcentry k_functions[] = {
    {"min", f_min, 2},
    {"max", f_max, 2},
    {"int", f_int, 1},
    {"float", f_float, 1},
    {"pow", f_pow, 2},
    {"sqrt", math1<std::sqrt, std::sqrt>, 1},
    {"exp", math1<std::exp, std::exp>, 1},
    {"log10", math1<std::log10, std::log10>, 1},
    {"ln", math1<ln, lnf>, 1},
    {"log", math1<ln, lnf>, 1},
    {"sin", math1<std::sin, std::sin>, 1},
    {"cos", math1<std::cos, std::cos>, 1},
    {"tan", math1<std::tan, std::tan>, 1},
    {"asin", math1<std::asin, std::asin>, 1},
    {"acos", math1<std::acos, std::acos>, 1},
    {"atan", math1<std::atan, std::atan>, 1},
    {"atan2", f_atan2, 2},
    {"sinh", math1<std::sinh, std::sinh>, 1},
    {"cosh", math1<std::cosh, std::cosh>, 1},
    {"tanh", math1<std::tanh, std::tanh>, 1},
    {"fact", f_fact, 1},
    {"random", f_random, 2},
    {"abs", f_abs, 1},
    {"size", ex_size, 1},
    {"sum", ex_sum, 1},
    {"Sum", ex_Sum, 3},
    {"avg", ex_avg, 1},
    {"Avg", ex_Avg, 3},
    {"store", ex_store, 3},
    {"checksum", f_checksum, 3},
    {"bitfill", f_bitfill, 1},
};

} // namespace

const ex_funcentry *find_func(const char *name)
{
    if (!name)
        return nullptr;
    for (const ex_funcentry &f : k_functions)
        if (!std::strcmp(f.name, name))
            return &f;
    return nullptr;
}

const ex_funcentry *ex_functions(int *count)
{
    if (count)
        *count = static_cast<int>(sizeof k_functions / sizeof k_functions[0]);
    return k_functions;
}
