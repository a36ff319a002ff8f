// Message formats: lexing a 10 MB patcher text, reading it into a binbuf and
// writing it back, and decoding the same patcher in the binary format, each
// in bytes per second beside a plain memchr line split of the same bytes.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "bench_support.h"
#include "files/fileops/fileformat_internal.h"
#include "files/paths/path_internal.h"
#include "files/text/binbuf_internal.h"
#include "files/text/binfile_internal.h"
#include "files/text/charset_internal.h"
#include "tyx/charset.h"
#include "tyx/classes.h"
#include "tyx/fileformat.h"
#include "tyx/lexer.h"
#include "tyx/path.h"

namespace {

// Fixture shared by the benchmarks below. Nothing is thrown or reported when the temporary
// directory, the path lookup or the write fails; binary then stays empty while text is complete.
struct Patcher {
    std::string text;   // about 10 MB of old-format patcher lines
    std::string binary; // the same atoms in the binary format
    Patcher()
    {
        path_getappfileref();
        bench_start();
        fileformat_init();
        path_init();
        charset_init();
        const char *classes[] = {"metro", "counter", "pack", "route",
                                 "gate",  "select",  "line", "prepend"};
        // The shift binds tighter than the comparison, so lines are added until text holds at
        // least 10,485,760 bytes. Everything is derived from i, so each run builds the same text.
        for (int i = 0; text.size() < 10u << 20; ++i) {
            // For i = 1000 this gives "#P newex 100 300 58 196617 metro 0 0.5 sym40 $1;" and, as
            // 1000 divides by 4, also "#P connect 0 0 31 1;". Both end in the carriage return that
            // the text baseline splits on.
            text += "#P newex " + std::to_string(i % 900) + " " + std::to_string(i % 700) +
                    " 58 196617 ";
            text += classes[i % 8];
            text += " " + std::to_string(i % 1000) + " 0.5 sym" + std::to_string(i % 64) + " $1;\r";
            if (i % 4 == 0)
                text += "#P connect " + std::to_string(i % 50) + " 0 " + std::to_string(i % 51) +
                        " 1;\r";
        }
        t_binbuf *b = read(text);
        // mkdtemp writes the chosen name over the X characters, so this has to be a writable array
        // rather than a pointer to a literal.
        char dir[] = "/tmp/tyxbench-XXXXXX";
        if (mkdtemp(dir)) {
            // path_frompathname needs a file inside the directory to resolve. Only the id it
            // yields is used afterwards, to tell binbuf_write where p.tyb goes.
            std::string anchor = std::string(dir) + "/a";
            std::ofstream(anchor) << "";
            int16_t id = 0;
            char name[TYX_FILENAME_CHARS];
            if (path_frompathname(anchor.c_str(), &id, name) == 0 &&
                binbuf_write(b, "p.tyb", id, 1) == 0) {
                // Stream buffer iterators pass every byte through; formatted extraction would skip
                // bytes that look like whitespace.
                std::ifstream in(std::string(dir) + "/p.tyb", std::ios::binary);
                binary.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            }
            // rmdir removes only an empty directory, so both files go first. Removing p.tyb when
            // it was never written just fails.
            std::remove((std::string(dir) + "/p.tyb").c_str());
            std::remove(anchor.c_str());
            rmdir(dir);
        }
        freeobject(b);
    }
    // The copy in the handle has no terminating zero, so the length travels with it. The handle is
    // freed here; the returned binbuf is the caller's to free.
    static t_binbuf *read(const std::string &s)
    {
        t_binbuf *b = binbuf_new();
        t_handle h = sysmem_newhandle(static_cast<t_atom_long>(s.size()));
        std::memcpy(*h, s.data(), s.size());
        binbuf_text(b, h, static_cast<t_atom_long>(s.size()));
        sysmem_freehandle(h);
        return b;
    }
};

// Built on the first call. The benchmarks call this ahead of their timed loops, so building the
// fixture is not measured.
Patcher &patcher()
{
    static Patcher p;
    return p;
}

// Counts separators, not lines: "a\rb\rc" gives 2, because the tail after the last separator is
// scanned but not counted. An empty string gives 0.
size_t memchr_lines(const std::string &s, char sep)
{
    size_t lines = 0;
    const char *p = s.data(), *end = p + s.size();
    while (p < end) {
        const void *q = std::memchr(p, sep, static_cast<size_t>(end - p));
        if (!q)
            break;
        ++lines;
        // Without the step past the separator the next search would find the same byte again and
        // never end.
        p = static_cast<const char *>(q) + 1;
    }
    return lines;
}

void BM_text_memchr_baseline(benchmark::State &state)
{
    const std::string &t = patcher().text;
    for (auto _ : state)
        benchmark::DoNotOptimize(memchr_lines(t, '\r'));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * t.size()));
}
BENCHMARK(BM_text_memchr_baseline)->Unit(benchmark::kMillisecond);

void BM_lex_10MB(benchmark::State &state)
{
    const std::string &t = patcher().text;
    static char buf[TYX_LEXER_BUFSIZE];
    for (auto _ : state) {
        // readatom gets the pointer and the position by address, so both start afresh for every
        // pass over the text.
        const char *p = t.data();
        t_atom_long pos = 0, n = 0;
        atom a;
        while (readatom(buf, &p, &pos, static_cast<t_atom_long>(t.size()), &a))
            ++n;
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * t.size()));
}
BENCHMARK(BM_lex_10MB)->Unit(benchmark::kMillisecond);

void BM_binbuf_read_text(benchmark::State &state)
{
    const std::string &t = patcher().text;
    // The copy into the handle is made once, outside the loop, so that only binbuf_text is timed.
    t_handle h = sysmem_newhandle(static_cast<t_atom_long>(t.size()));
    std::memcpy(*h, t.data(), t.size());
    t_binbuf *b = binbuf_new();
    for (auto _ : state)
        binbuf_text(b, h, static_cast<t_atom_long>(t.size()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * t.size()));
    freeobject(b);
    sysmem_freehandle(h);
}
BENCHMARK(BM_binbuf_read_text)->Unit(benchmark::kMillisecond);

void BM_binbuf_write_text(benchmark::State &state)
{
    t_binbuf *b = Patcher::read(patcher().text);
    t_handle h = sysmem_newhandle(0);
    t_atom_long n = 0;
    for (auto _ : state)
        binbuf_totext(b, h, &n);
    // The rate counts the text produced, using the length from the last pass, not the size of the
    // source text.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * n));
    freeobject(b);
    sysmem_freehandle(h);
}
BENCHMARK(BM_binbuf_write_text)->Unit(benchmark::kMillisecond);

void BM_binary_memchr_baseline(benchmark::State &state)
{
    const std::string &bin = patcher().binary;
    // Where char is signed the cast gives -96, but memchr compares as unsigned char and still
    // finds the byte 0xA0.
    for (auto _ : state)
        benchmark::DoNotOptimize(memchr_lines(bin, static_cast<char>(0xA0)));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bin.size()));
}
BENCHMARK(BM_binary_memchr_baseline)->Unit(benchmark::kMillisecond);

// The fast loader's reading step: the whole file in memory decoded to atoms.
void BM_binary_fastload_decode(benchmark::State &state)
{
    const std::string &bin = patcher().binary;
    for (auto _ : state) {
        t_atom_long count = 0;
        atom *av = nullptr;
        tyx::files::bf_decode(reinterpret_cast<const unsigned char *>(bin.data()),
                              static_cast<t_atom_long>(bin.size()), "bench", &count, &av);
        benchmark::DoNotOptimize(count);
        // The decoded atoms are released in every pass so that memory does not grow with the
        // iterations; the release is part of the measured time.
        sysmem_freeptr(av);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bin.size()));
}
BENCHMARK(BM_binary_fastload_decode)->Unit(benchmark::kMillisecond);

} // namespace
