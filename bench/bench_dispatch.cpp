// Typed dispatch of an int message against a direct call of the same method,
// measured in the same run: the full send (typedmess: lookup, conversion,
// call), the call with an entry found once (as outlets cache it), and raw
// calls by name. Classes of 8 and of 40 entries show the scan and the table.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench_support.h"
#include "kernel/messages/dispatch_internal.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

namespace {

struct counter {
    object ob;
    t_atom_long sum;
};

void *counter_int(counter *x, t_atom_long n)
{
    x->sum += n;
    return nullptr;
}
void *counter_other(counter *, t_atom_long) { return nullptr; }

struct World {
    counter *small = nullptr;
    counter *large = nullptr;
    World()
    {
        bench_start();
        small = make("bench_small", 5);
        large = make("bench_large", 37);
    }
    // A class with `others` further methods; "int" is added last, so a scan
    // walks past all of them.
    static counter *make(const char *name, int others)
    {
        mclass *c = class_new(name, nullptr, nullptr, sizeof(counter), nullptr, 0);
        for (int i = 0; i < others; ++i) {
            char sel[16];
            std::snprintf(sel, sizeof sel, "m%d", i);
            class_addmethod(c, TYX_METHOD(counter_other), sel, A_LONG, 0);
        }
        class_addmethod(c, TYX_METHOD(counter_int), "int", A_LONG, 0);
        class_register(gensym("nobox"), c);
        return static_cast<counter *>(object_alloc(c));
    }
};

World &world()
{
    static World w;
    return w;
}

counter *target(const benchmark::State &state)
{
    return state.range(0) ? world().large : world().small;
}

void BM_direct_call(benchmark::State &state)
{
    counter *x = target(state);
    // Through a pointer the compiler cannot see through, as a cached method.
    auto *volatile fn = &counter_int;
    t_atom_long n = 1;
    for (auto _ : state) {
        fn(x, n);
        benchmark::DoNotOptimize(x->sum);
    }
}
BENCHMARK(BM_direct_call)->Arg(0)->Arg(1);

void BM_typedmess(benchmark::State &state)
{
    counter *x = target(state);
    symbol *s_int = gensym("int");
    atom a{};
    a.a_type = A_LONG;
    a.a_w.w_long = 1;
    for (auto _ : state) {
        typedmess(x, s_int, 1, &a);
        benchmark::DoNotOptimize(x->sum);
    }
}
BENCHMARK(BM_typedmess)->Arg(0)->Arg(1);

void BM_typed_call_cached_entry(benchmark::State &state)
{
    counter *x = target(state);
    symbol *s_int = gensym("int");
    messlist *m = typedmess_lookup(x, s_int, 1);
    atom a{};
    a.a_type = A_LONG;
    a.a_w.w_long = 1;
    for (auto _ : state) {
        typedmess_fun(x, m, s_int, 1, &a);
        benchmark::DoNotOptimize(x->sum);
    }
}
BENCHMARK(BM_typed_call_cached_entry)->Arg(0)->Arg(1);

void BM_object_method(benchmark::State &state)
{
    counter *x = target(state);
    symbol *s_int = gensym("int");
    for (auto _ : state) {
        object_method(x, s_int, (intptr_t)1);
        benchmark::DoNotOptimize(x->sum);
    }
}
BENCHMARK(BM_object_method)->Arg(0)->Arg(1);

} // namespace
