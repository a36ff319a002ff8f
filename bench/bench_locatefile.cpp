// Finding a file by bare name over a search tree of 10,000 files in 100
// folders: through the fast file-name cache, and through the walk of the
// search list folder by folder, which the cache stands in for. The two are
// measured side by side in one run; their ratio is the cache's gain.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_support.h"
#include "files/fileops/fileformat_internal.h"
#include "files/paths/path_internal.h"
#include "files/paths/pathcache_internal.h"
#include "files/paths/searchpath_internal.h"
#include "files/text/charset_internal.h"
#include "kernel/console/consolecapture.h"
#include "tyx/fileformat.h"
#include "tyx/path.h"

namespace {

constexpr int kFolders = 100;
constexpr int kFilesPerFolder = 100;

struct Tree {
    std::string root;
    std::vector<std::string> names; // names to look up, spread over the tree
    Tree()
    {
        path_getappfileref();
        bench_start();
        fileformat_init();
        path_init();
        charset_init();
        path_buildcache();
        const char *t = getenv("TMPDIR");
        std::string templ = std::string(t && t[0] == '/' ? t : "/tmp") + "/tyxbench-XXXXXX";
        if (!mkdtemp(templ.data()))
            std::abort();
        root = std::filesystem::canonical(templ).string();
        for (int d = 0; d < kFolders; d++) {
            char folder[32];
            snprintf(folder, sizeof folder, "/d%02d", d);
            std::filesystem::create_directory(root + folder);
            for (int f = 0; f < kFilesPerFolder; f++) {
                char file[64];
                snprintf(file, sizeof file, "%s/f%02d_%03d.txt", folder, d, f);
                std::ofstream(root + file) << "text\n";
            }
        }
        for (int i = 0; i < 64; i++) {
            char name[32];
            snprintf(name, sizeof name, "f%02d_%03d", (i * 37) % kFolders, (i * 53) % 100);
            names.push_back(name);
        }
        int16_t id = tyx::files::path_registerposix(root);
        path_addpath(id, 1, 0);
    }
    ~Tree()
    {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
};

Tree &tree()
{
    static Tree t;
    return t;
}

// Each lookup must find its file; a miss would measure the wrong thing.
void locate(benchmark::State &state, bool walk, bool suffixed)
{
    Tree &t = tree();
    pathcache_fast *cache = nullptr;
    if (walk) {
        cache = tyx::files::path_setcache(nullptr);
        tyx::files::path_setslowsearch(true);
    }
    const t_fourcc text = TYX_TYPE_TEXT;
    size_t i = 0;
    for (auto _ : state) {
        char name[TYX_PATH_CHARS];
        snprintf(name, sizeof name, "%s%s", t.names[i++ % t.names.size()].c_str(),
                 suffixed ? ".txt" : "");
        int16_t path = 0;
        t_fourcc type = 0;
        if (locatefile_extended(name, &path, &type, suffixed ? nullptr : &text, suffixed ? 0 : 1)) {
            state.SkipWithError("a file of the tree was not found");
            break;
        }
        benchmark::DoNotOptimize(path);
    }
    if (walk) {
        tyx::files::path_setcache(cache);
        tyx::files::path_setslowsearch(false);
    }
    console_takerows();
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

void BM_LocateBareNameCached(benchmark::State &state) { locate(state, false, false); }
void BM_LocateBareNameWalk(benchmark::State &state) { locate(state, true, false); }
void BM_LocateFullNameCached(benchmark::State &state) { locate(state, false, true); }
void BM_LocateFullNameWalk(benchmark::State &state) { locate(state, true, true); }

BENCHMARK(BM_LocateBareNameCached);
BENCHMARK(BM_LocateBareNameWalk);
BENCHMARK(BM_LocateFullNameCached);
BENCHMARK(BM_LocateFullNameWalk);

} // namespace
