// Setting an attribute against sending an int to a method that stores the
// same field, in the same run: by message (the dispatch misses, falls back to
// the attribute's setter and notifies), through object_attr_setlong, and
// reading it back. The int message is the baseline.
#include <benchmark/benchmark.h>

#include <cstddef>

#include "bench_support.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

namespace {

struct holder {
    object ob;
    void *obex;
    t_atom_long level;
};

void *holder_int(holder *x, t_atom_long n)
{
    x->level = n;
    return nullptr;
}

holder *world()
{
    static holder *x = [] {
        bench_start();
        mclass *c = class_new("bench_holder", nullptr, nullptr, sizeof(holder), nullptr, 0);
        class_obexoffset_set(c, offsetof(holder, obex));
        class_addmethod(c, TYX_METHOD(holder_int), "int", A_LONG, 0);
        class_addattr(c, attr_offset_new("level", gensym("long"), 0, nullptr, nullptr,
                                         offsetof(holder, level)));
        class_register(gensym("nobox"), c);
        return static_cast<holder *>(object_alloc(c));
    }();
    return x;
}

void send(benchmark::State &state, symbol *s)
{
    holder *x = world();
    atom a{};
    a.a_type = A_LONG;
    for (auto _ : state) {
        a.a_w.w_long++;
        typedmess(x, s, 1, &a);
        benchmark::DoNotOptimize(x->level);
    }
}

void BM_int_message(benchmark::State &state) { send(state, gensym("int")); }
BENCHMARK(BM_int_message);

void BM_attribute_message(benchmark::State &state) { send(state, gensym("level")); }
BENCHMARK(BM_attribute_message);

void BM_attr_setlong(benchmark::State &state)
{
    holder *x = world();
    symbol *s = gensym("level");
    t_atom_long n = 0;
    for (auto _ : state) {
        object_attr_setlong(x, s, ++n);
        benchmark::DoNotOptimize(x->level);
    }
}
BENCHMARK(BM_attr_setlong);

void BM_attr_getlong(benchmark::State &state)
{
    holder *x = world();
    symbol *s = gensym("level");
    for (auto _ : state)
        benchmark::DoNotOptimize(object_attr_getlong(x, s));
}
BENCHMARK(BM_attr_getlong);

} // namespace
