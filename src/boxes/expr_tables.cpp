// Tables in expressions: reads of name[index] and $sN[index], and the
// functions that take a table by name (size, sum, Sum, avg, Avg, store).
// A table is the object of the class "tabledata" bound to its name; its
// elements are 32-bit integers.
#include <cmath>

#include "boxes/expr_internal.h"
#include "patcher/builtins_internal.h"
#include "tyx/tables.h"

namespace {

// The elements and the size of the table named s; false when no table is
// bound to the name. A table without elements has size 0.
bool elements(symbol *s, t_atom_long *&data, t_atom_long &size)
{
    t_atom_long **h = nullptr;
    t_atom_long n = 0;
    if (!s || table_get(s, &h, &n))
        return false;
    data = (h && *h && n > 0) ? *h : nullptr;
    size = data ? n : 0;
    return true;
}

const char *name_of(symbol *s) { return s && s->s_name ? s->s_name : ""; }

// The table argument of a table function: a symbol, else the report.
bool table_arg(const ex_ex &a, const char *fname, expr *x, ex_ex *result)
{
    if (a.kind == EX_SYM)
        return true;
    run_err(x, "%s: need a table name", fname);
    ex_setint(result, 0);
    return false;
}

} // namespace

int tyx_ex_tab(expr *x, symbol *s, const ex_ex *index, ex_ex *result)
{
    t_atom_long *data = nullptr, size = 0;
    if (!elements(s, data, size)) {
        ex_setint(result, 0);
        run_err(x, "no such table \"%s\"", name_of(s));
        return 1;
    }
    if (!size) {
        ex_setint(result, 0);
        return 0;
    }
    if (index->kind == EX_INT) {
        t_atom_long i = index->v_int;
        if (i == -1)
            ex_setsym(result, s);
        else
            ex_setint(result, data[i >= 0 ? i % size : 0]);
        return 0;
    }
    if (index->kind == EX_FLOAT) {
        float f = index->v_flt;
        if (f < 0) {
            ex_setint(result, data[0]);
            return 0;
        }
        t_atom_long whole = tyx::numbers::float_to_long(f);
        t_atom_long i = whole % size;
        if (i == size - 1) {
            ex_setint(result, data[i]);
            return 0;
        }
        double frac = static_cast<double>(f) - static_cast<double>(whole);
        double between = static_cast<double>(data[i]) +
                         frac * (static_cast<double>(data[i + 1]) - static_cast<double>(data[i]));
        ex_setint(result, tyx::numbers::float_to_long(between));
        return 0;
    }
    run_err(x, "bad argument for table \"%s\"", name_of(s));
    return 1;
}

t_atom_long ex_tablesum(t_atom_long **handle, t_atom_long size, t_atom_long from, t_atom_long to)
{
    if (!handle || !*handle || size <= 0)
        return 0;
    if (to == -1 || to > size)
        to = size;
    if (from < 0)
        from = 0;
    uint32_t sum = 0;
    for (t_atom_long i = from; i < to; ++i)
        sum += static_cast<uint32_t>((*handle)[i]);
    return static_cast<t_atom_long>(sum);
}

void ex_size(t_atom_long, ex_ex *argv, ex_ex *result, expr *x)
{
    if (!table_arg(argv[0], "size", x, result))
        return;
    t_atom_long *data = nullptr, size = 0;
    elements(argv[0].v_sym, data, size);
    ex_setint(result, size);
}

void ex_sum(t_atom_long, ex_ex *argv, ex_ex *result, expr *x)
{
    if (!table_arg(argv[0], "sum", x, result))
        return;
    t_atom_long *data = nullptr, size = 0;
    elements(argv[0].v_sym, data, size);
    ex_setint(result, ex_tablesum(&data, size, 0, size));
}

void ex_Sum(t_atom_long, ex_ex *argv, ex_ex *result, expr *x)
{
    if (!table_arg(argv[0], "Sum", x, result))
        return;
    if (argv[1].kind != EX_INT || argv[2].kind != EX_INT) {
        run_err(x, "Sum: boundries have to be int values");
        ex_setint(result, 0);
        return;
    }
    t_atom_long *data = nullptr, size = 0;
    elements(argv[0].v_sym, data, size);
    ex_setint(result, ex_tablesum(&data, size, argv[1].v_int, argv[2].v_int));
}

void ex_avg(t_atom_long, ex_ex *argv, ex_ex *result, expr *x)
{
    if (!table_arg(argv[0], "avg", x, result))
        return;
    t_atom_long *data = nullptr, size = 0;
    elements(argv[0].v_sym, data, size);
    ex_setint(result, size ? ex_tablesum(&data, size, 0, size) / size : 0);
}

void ex_Avg(t_atom_long, ex_ex *argv, ex_ex *result, expr *x)
{
    if (!table_arg(argv[0], "Avg", x, result))
        return;
    if (argv[1].kind != EX_INT || argv[2].kind != EX_INT) {
        run_err(x, "Avg: boundries have to be int values");
        ex_setint(result, 0);
        return;
    }
    t_atom_long *data = nullptr, size = 0;
    elements(argv[0].v_sym, data, size);
    t_atom_long from = argv[1].v_int, to = argv[2].v_int;
    // The divisor is the span the arguments give, in 64 bits so that no span
    // overflows; the quotient always fits.
    int64_t span = int64_t(to) - int64_t(from);
    if (span <= 0) {
        ex_setint(result, 0);
        return;
    }
    int64_t sum = ex_tablesum(&data, size, from, to);
    ex_setint(result, static_cast<t_atom_long>(sum / span));
}

void ex_store(t_atom_long, ex_ex *argv, ex_ex *result, expr *x)
{
    if (!table_arg(argv[0], "store", x, result))
        return;
    if (argv[1].kind != EX_INT || argv[2].kind != EX_INT) {
        run_err(x, "store: arguments have to be integer");
        ex_setint(result, 0);
        return;
    }
    t_atom_long index = argv[1].v_int, value = argv[2].v_int;
    t_atom_long *data = nullptr, size = 0;
    elements(argv[0].v_sym, data, size);
    if (size) {
        data[index >= 0 ? index % size : 0] = value;
        table_dirty(argv[0].v_sym);
    }
    ex_setint(result, value);
}
