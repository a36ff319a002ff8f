// Loading a patcher: N boxes in chains of ten, each box corded to the next,
// read from the patcher dictionary into boxes and cords. The time per box
// must not grow with N: bench/ratios.py prints each N against N = 2,000, and
// against the JSON reader alone reading the same patcher as text into its
// dictionary (BM_ReadChainsText).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/startup_internal.h"
#include "files/json/jsonreader_internal.h"
#include "files/json/jsonwriter_internal.h"
#include "kernel/console/consolecapture.h"
#include "kernel/objects/classes_internal.h"
#include "patcher/jbox_internal.h"
#include "patcher/jpatcher_internal.h"
#include "tyx/atoms.h"
#include "tyx/classes.h"
#include "tyx/dictionary.h"
#include "tyx/inout.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

namespace {

// Defines a minimal box class with an inner object behind it, and times how long a patcher full of
// such boxes takes to load. start registers both classes once and has to run before a patcher is
// loaded, because the box entries written by chains name their class. BM_LoadChains gives one such
// dictionary to a new jpatcher in each iteration, which constructs the boxes through chainbox_new
// and frees them through chainbox_free. BM_ReadChainsText turns the dictionary into JSON text
// first and times only the parsing.
struct chainobj {
    object ob;
};

void chainobj_bang(chainobj *) {}

// The t_jbox comes first so that a chainbox pointer also serves as a pointer to its box part. held
// is created and freed along with the box, and owns the outlet that cords leave from.
struct chainbox {
    t_jbox b;
    chainobj *held;
};

// Both are null until start fills them; chainbox_new allocates from them.
mclass *s_obj = nullptr;
mclass *s_box = nullptr;

void *chainbox_new(symbol *, t_atom_long argc, atom *argv)
{
    auto *x = static_cast<chainbox *>(object_alloc(s_box));
    if (!x)
        return nullptr;
    if (jbox_new(&x->b, boxflag_drawfirstin, argc, argv) != 0) {
        jbox_free(&x->b);
        object_free(x);
        return nullptr;
    }
    x->held = static_cast<chainobj *>(object_alloc(s_obj));
    // Lets the held object find its box under the #B key.
    object_obex_store(x->held, gensym("#B"), &x->b.b_ob);
    outlet_new(x->held, nullptr);
    jbox_setinlet(&x->b, &x->held->ob);
    // Comes last, once the held object, its outlet and the inlet target are in place.
    jbox_ready(&x->b);
    return x;
}

void chainbox_free(chainbox *x)
{
    // The box part is torn down while held still exists, because jbox_setinlet pointed the box at
    // it.
    jbox_free(&x->b);
    if (x->held)
        object_free(x->held);
}

void start()
{
    // The static initialiser runs once however many benchmarks call start, so the classes are not
    // registered twice.
    static bool started = [] {
        tyx_startup_subsystems();
        s_obj = class_new("bench_chainobj", nullptr, nullptr, sizeof(chainobj), nullptr, 0);
        class_addmethod(s_obj, TYX_METHOD(chainobj_bang), "bang", 0);
        class_register(gensym("nobox"), s_obj);
        s_box = class_new("bench_chainbox", TYX_METHOD(chainbox_new), TYX_METHOD(chainbox_free),
                          sizeof(chainbox), nullptr, A_GIMME, 0);
        s_box->c_flags |= CLASS_FLAG_NEWDICTIONARY;
        jbox_initclass(s_box, 0);
        class_register(gensym("box"), s_box);
        return true;
    }();
    (void)started;
}

// The patcher dictionary of n boxes in chains of ten.
dictionary *chains(long n)
{
    dictionary *pd = dictionary_new();
    dictionary_appendlong(pd, gensym("fileversion"), 1);
    // boxes is sized up front and filled by index, but lines grows as needed because the last box
    // of a chain adds no cord: 2,000 boxes give 1,800 cords.
    std::vector<atom> boxes(static_cast<size_t>(n)), lines;
    for (long i = 0; i < n; ++i) {
        std::string id = "obj-" + std::to_string(i + 1);
        dictionary *b = dictionary_new();
        dictionary_appendsym(b, gensym("tyxclass"), gensym("bench_chainbox"));
        dictionary_appendsym(b, gensym("id"), gensym(id.c_str()));
        atom r[4];
        // Each thousand boxes fill a block of 100 columns by 10 rows, and the next block starts
        // 400 lower. For i = 1234, x is (123 % 100) * 60 = 1380 and y is 4 * 40 + 1 * 400 = 560.
        // Boxes of 40 by 20 on a 60 by 40 grid never overlap.
        atom_setfloat(r, static_cast<double>((i / 10) % 100) * 60);
        atom_setfloat(r + 1,
                      static_cast<double>(i % 10) * 40 + static_cast<double>(i / 1000) * 400);
        atom_setfloat(r + 2, 40);
        atom_setfloat(r + 3, 20);
        dictionary_appendatoms(b, gensym("patching_rect"), 4, r);
        dictionary *entry = dictionary_new();
        dictionary_appenddictionary(entry, gensym("box"), reinterpret_cast<object *>(b));
        atom_setobj(&boxes[static_cast<size_t>(i)], entry);
        // Box i has the id obj-(i + 1), so i = 9 is obj-10, which ends its chain, and obj-11
        // starts the next. n must be a multiple of ten: with 2,005 the last cord would lead to
        // obj-2006, which does not exist.
        if (i % 10 == 9)
            continue;
        dictionary *l = dictionary_new();
        atom end[2];
        atom_setsym(end, gensym(id.c_str()));
        atom_setlong(end + 1, 0);
        dictionary_appendatoms(l, gensym("source"), 2, end);
        // Only the id is replaced; the 0 set above stays, so each cord runs from outlet 0 to inlet
        // 0.
        atom_setsym(end, gensym(("obj-" + std::to_string(i + 2)).c_str()));
        dictionary_appendatoms(l, gensym("destination"), 2, end);
        dictionary *le = dictionary_new();
        dictionary_appenddictionary(le, gensym("patchline"), reinterpret_cast<object *>(l));
        atom a;
        atom_setobj(&a, le);
        lines.push_back(a);
    }
    dictionary_appendatoms(pd, gensym("boxes"), static_cast<t_atom_long>(boxes.size()),
                           boxes.data());
    dictionary_appendatoms(pd, gensym("lines"), static_cast<t_atom_long>(lines.size()),
                           lines.data());
    return pd;
}

void BM_LoadChains(benchmark::State &state)
{
    start();
    long n = static_cast<long>(state.range(0));
    dictionary *pd = chains(n);
    for (auto _ : state) {
        atom a;
        atom_setobj(&a, pd);
        void *p = object_new_typed(gensym("nobox"), gensym("jpatcher"), 1, &a);
        benchmark::DoNotOptimize(p);
        state.PauseTiming();
        // A partial load would finish sooner and look like a gain, so the box count is checked,
        // with the timer paused.
        if (!p || jpatcher_getcount(static_cast<t_jpatcher *>(p)) != n)
            state.SkipWithError("the patcher did not load whole");
        object_free(p);
        console_takerows();
        state.ResumeTiming();
    }
    object_free(pd);
    state.SetItemsProcessed(state.iterations() * n);
    // The rate is n times the iterations over the elapsed time, and kInvert flips it to seconds
    // per box: 2,000 boxes in 4 ms give 2 microseconds.
    state.counters["s_per_box"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}

// The same patcher dictionary as the JSON writer writes it, read back into a
// dictionary.
void BM_ReadChainsText(benchmark::State &state)
{
    start();
    long n = static_cast<long>(state.range(0));
    dictionary *pd = chains(n);
    jsonwriter *w = jsonwriter_new();
    jsonwriter_writedictionary(w, pd);
    t_handle h = nullptr;
    jsonwriter_getoutput(w, &h);
    // Copies the text so that the writer and the dictionary can be freed before timing starts.
    std::string text(h ? *h : "");
    object_free(w);
    object_free(pd);
    for (auto _ : state) {
        jsonreader *r = jsonreader_new();
        // Cleared so that the type checks below read a defined value even if the parser fails
        // without setting it.
        atom out{};
        t_max_err err =
            jsonreader_parse_len(r, text.data(), static_cast<t_ptr_size>(text.size()), &out);
        state.PauseTiming();
        if (err != TYX_ERR_NONE || atom_gettype(&out) != A_OBJ)
            state.SkipWithError("the text did not read");
        object_free(r);
        if (atom_gettype(&out) == A_OBJ)
            object_free(atom_getobj(&out));
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

} // namespace

BENCHMARK(BM_LoadChains)
    ->Arg(2000)
    ->Arg(10000)
    ->Arg(50000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond);
// Keep these sizes the same as for BM_LoadChains, since the two are compared at each N.
BENCHMARK(BM_ReadChainsText)
    ->Arg(2000)
    ->Arg(10000)
    ->Arg(50000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond);
