// JSON speed: reading a 50 MB patcher text into dictionaries and writing it
// back, in MB/s, against a plain scan of the same bytes in the same run; and
// the memory a first reading takes at its peak and holds after it, against
// the size of the text (measured first, before freed blocks stay in the
// process).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "bench_support.h"
#include "files/json/jsonreader_internal.h"
#include "files/json/jsonwriter_internal.h"
#include "kernel/dictionaries/atomarray_internal.h"
#include "kernel/dictionaries/dictionary_internal.h"
#include "tyx/atoms.h"
#include "tyx/dictionary.h"
#include "tyx/obex.h"

namespace {

constexpr size_t kTarget = 50u << 20;

symbol *k(const char *s) { return gensym(s); }

void append_floats(dictionary *d, const char *key, std::initializer_list<double> v)
{
    atom a[8];
    int n = 0;
    for (double x : v)
        atom_setfloat(&a[n++], x);
    dictionary_appendatoms(d, k(key), n, a);
}

// One box entry {"box": {...}} with the attributes a saved box carries.
dictionary *box_entry(int i, dictionary *subpatcher)
{
    dictionary *b = dictionary_new();
    dictionary_appendsym(b, k("tyxclass"), k(i % 4 ? "newobj" : "message"));
    std::string text = (i % 4 ? "metro " : "set $1, bang ; tyx ping ") + std::to_string(i % 997);
    dictionary_appendstring(b, k("text"), text.c_str());
    append_floats(b, "patching_rect", {30.0 + i % 600, 40.0 + i % 400, 69.0, 22.0});
    dictionary_appendsym(b, k("fontname"), k("Arial"));
    dictionary_appendfloat(b, k("fontsize"), 12.0);
    append_floats(b, "textcolor", {0.2, 0.25, 0.3, 1.0});
    std::string id = "obj-" + std::to_string(i);
    dictionary_appendstring(b, k("id"), id.c_str());
    dictionary_appendlong(b, k("numinlets"), 2);
    dictionary_appendlong(b, k("numoutlets"), 1);
    atom type;
    atom_setsym(&type, k("bang"));
    dictionary_appendatoms(b, k("outlettype"), 1, &type);
    if (subpatcher)
        dictionary_appenddictionary(b, k("patcher"), reinterpret_cast<object *>(subpatcher));
    dictionary *entry = dictionary_new();
    dictionary_appenddictionary(entry, k("box"), reinterpret_cast<object *>(b));
    return entry;
}

dictionary *line_entry(int i)
{
    dictionary *l = dictionary_new();
    atom src[2], dst[2];
    std::string a = "obj-" + std::to_string(i), b = "obj-" + std::to_string(i + 1);
    atom_setsym(&src[0], k(a.c_str()));
    atom_setlong(&src[1], 0);
    atom_setsym(&dst[0], k(b.c_str()));
    atom_setlong(&dst[1], i % 2);
    dictionary_appendatoms(l, k("source"), 2, src);
    dictionary_appendatoms(l, k("destination"), 2, dst);
    dictionary_appendlong(l, k("hidden"), 0);
    dictionary *entry = dictionary_new();
    dictionary_appenddictionary(entry, k("patchline"), reinterpret_cast<object *>(l));
    return entry;
}

// A patcher dictionary with its attributes and, when boxes is positive, that
// many boxes and cords; depth levels of subpatchers in every 50th box.
dictionary *patcher(int boxes, int depth)
{
    dictionary *p = dictionary_new();
    dictionary_appendlong(p, k("fileversion"), 1);
    append_floats(p, "rect", {34.0, 87.0, 640.0, 480.0});
    dictionary_appendlong(p, k("bglocked"), 0);
    dictionary_appendfloat(p, k("default_fontsize"), 12.0);
    dictionary_appendsym(p, k("default_fontname"), k("Arial"));
    append_floats(p, "gridsize", {15.0, 15.0});
    std::vector<atom> b(static_cast<size_t>(boxes)),
        l(static_cast<size_t>(boxes > 0 ? boxes - 1 : 0));
    for (int i = 0; i < boxes; ++i)
        atom_setobj(&b[static_cast<size_t>(i)],
                    box_entry(i, depth > 0 && i % 50 == 7 ? patcher(40, depth - 1) : nullptr));
    for (int i = 0; i + 1 < boxes; ++i)
        atom_setobj(&l[static_cast<size_t>(i)], line_entry(i));
    dictionary_appendobject(p, k("boxes"),
                            reinterpret_cast<object *>(atomarray_new(boxes, b.data())));
    dictionary_appendobject(
        p, k("lines"),
        reinterpret_cast<object *>(atomarray_new(boxes > 0 ? boxes - 1 : 0, l.data())));
    return p;
}

// The writer's text of one value written at an indentation.
std::string write_at(dictionary *d, t_atom_long indent)
{
    jsonwriter *w = jsonwriter_new();
    w->indent = indent;
    jsonwriter_writedictionary(w, d);
    t_handle h = nullptr;
    jsonwriter_getoutput(w, &h);
    std::string out(*h);
    object_free(w);
    return out;
}

std::string write(dictionary *d) { return write_at(d, 0); }

// The text, made once: a patcher of 50 MB with subpatchers, as the writer
// writes it. The boxes and cords are made and written one at a time and
// spliced into the patcher's empty arrays, so that the process has held no
// large structure before the first reading.
const std::string &text()
{
    static std::string t = [] {
        bench_start();
        dictionary *top = dictionary_new();
        dictionary_appenddictionary(top, k("patcher"), reinterpret_cast<object *>(patcher(0, 0)));
        std::string shell = write(top);
        object_free(top);
        std::string boxes, lines;
        for (int i = 0; boxes.size() + lines.size() < kTarget; ++i) {
            // At the indentation of an element of the patcher's arrays.
            dictionary *b = box_entry(i, i % 50 == 7 ? patcher(40, 2) : nullptr);
            if (i)
                boxes += ", ";
            boxes += write_at(b, 3);
            object_free(b);
            dictionary *l = line_entry(i);
            if (i)
                lines += ", ";
            lines += write_at(l, 3);
            object_free(l);
        }
        auto splice = [&](const char *key, const std::string &items) {
            std::string empty("\"");
            empty += key;
            std::string full = empty;
            empty += "\" : [  ]";
            full += "\" : [ ";
            full += items;
            full += " ]";
            shell.replace(shell.find(empty), empty.size(), full);
        };
        splice("boxes", boxes);
        splice("lines", lines);
        return shell;
    }();
    return t;
}

atom read(const std::string &t)
{
    jsonreader *r = jsonreader_new();
    atom out{};
    jsonreader_parse_len(r, t.data(), static_cast<t_ptr_size>(t.size()), &out);
    object_free(r);
    return out;
}

void per_byte(benchmark::State &state, size_t bytes)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

// Resident memory from /proc: the current size and the peak since the last
// reset (the reset brings the peak down to the current size).
long status_kb(const char *field)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    size_t n = std::strlen(field);
    while (std::getline(in, line))
        if (line.compare(0, n, field) == 0)
            return std::stol(line.substr(n + 1));
    return -1;
}

void BM_JsonReadMemory(benchmark::State &state)
{
    const std::string &t = text();
    double peak = 0, held = 0;
    for (auto _ : state) {
        std::ofstream("/proc/self/clear_refs") << "5";
        long before = status_kb("VmRSS:");
        atom out = read(t);
        long after = status_kb("VmRSS:");
        long top = status_kb("VmHWM:");
        peak = static_cast<double>(top - before) * 1024.0 / static_cast<double>(t.size());
        held = static_cast<double>(after - before) * 1024.0 / static_cast<double>(t.size());
        tyx::values::free_owned(&out);
    }
    state.counters["peak_per_text_byte"] = peak;
    state.counters["held_per_text_byte"] = held;
    state.counters["text_MB"] = static_cast<double>(t.size()) / (1 << 20);
}
BENCHMARK(BM_JsonReadMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

// The baseline: every byte looked at once, as memory allows.
void BM_ByteScan(benchmark::State &state)
{
    const std::string &t = text();
    for (auto _ : state)
        benchmark::DoNotOptimize(std::count(t.begin(), t.end(), '"'));
    per_byte(state, t.size());
}
BENCHMARK(BM_ByteScan)->Unit(benchmark::kMillisecond);

void BM_JsonRead(benchmark::State &state)
{
    const std::string &t = text();
    for (auto _ : state) {
        atom out = read(t);
        state.PauseTiming();
        if (out.a_type != A_OBJ)
            state.SkipWithError("the text did not read");
        tyx::values::free_owned(&out);
        state.ResumeTiming();
    }
    per_byte(state, t.size());
}
BENCHMARK(BM_JsonRead)->Unit(benchmark::kMillisecond);

// The pass alone: the same bytes as one long string, so that reading builds
// next to nothing.
void BM_JsonReadOneString(benchmark::State &state)
{
    const std::string &t = text();
    static const std::string one = [&] {
        std::string s = "[\"";
        for (char c : t)
            if (c != '"' && c != '\\' && static_cast<unsigned char>(c) >= 0x20)
                s += c;
        s += "\"]";
        return s;
    }();
    for (auto _ : state) {
        atom out = read(one);
        tyx::values::free_owned(&out);
    }
    per_byte(state, one.size());
}
BENCHMARK(BM_JsonReadOneString)->Unit(benchmark::kMillisecond);

void BM_JsonWrite(benchmark::State &state)
{
    const std::string &t = text();
    atom value = read(t);
    auto *d = reinterpret_cast<dictionary *>(value.a_w.w_obj);
    size_t size = 0;
    for (auto _ : state) {
        jsonwriter *w = jsonwriter_new();
        jsonwriter_writedictionary(w, d);
        size = static_cast<size_t>(w->length);
        object_free(w);
    }
    if (size != t.size())
        state.SkipWithError("the text did not come back as it was");
    tyx::values::free_owned(&value);
    per_byte(state, t.size());
}
BENCHMARK(BM_JsonWrite)->Unit(benchmark::kMillisecond);


} // namespace
