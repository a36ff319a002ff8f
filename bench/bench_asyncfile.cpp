// A 4 KiB read handed to the file I/O thread and waited for, against the same
// read made on the caller's thread (pread, then the pages dropped from the
// cache, as the thread does): the ratio is the cost of the hand-over.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/startup_internal.h"
#include "files/paths/path_internal.h"
#include "tyx/asyncfile.h"

namespace {

// Times two ways of reading one 1 MiB scratch file block by block, wrapping at its end. Both
// benchmarks share a fixture that is built on first use and removed at process exit. One opens the
// file by its full name, the other by its bare name and the folder's registered path id.
constexpr int kBlock = 4096, kBlocks = 256;

struct Fixture {
    std::string folder, file;
    int16_t path = 0;
    Fixture()
    {
        tyx_startup_subsystems();
        const char *t = std::getenv("TMPDIR");
        std::string base = (t && t[0] == '/') ? t : "/tmp";
        std::string templ = base + "/tyxbench-XXXXXX";
        // mkdtemp writes the chosen name over the X's in place, so templ has to be a writable
        // string and names the real folder only after this call.
        if (!mkdtemp(templ.data()))
            std::abort();
        folder = templ;
        file = folder + "/data.bin";
        std::vector<char> bytes(size_t(kBlock) * kBlocks, 'x');
        int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0 || write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size()))
            std::abort();
        close(fd);
        path = tyx::files::path_registerposix(folder);
    }
    ~Fixture()
    {
        // rmdir removes only an empty folder, so the file goes first.
        unlink(file.c_str());
        rmdir(folder.c_str());
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

void BM_ReadOnTheCallersThread(benchmark::State &state)
{
    Fixture &f = fixture();
    int fd = open(f.file.c_str(), O_RDONLY);
    char buf[kBlock];
    int block = 0;
    for (auto _ : state) {
        off_t at = off_t(block) * kBlock;
        benchmark::DoNotOptimize(pread(fd, buf, kBlock, at));
        posix_fadvise(fd, at, kBlock, POSIX_FADV_DONTNEED);
        // Block 255 starts at offset 1044480; the pass after it wraps to offset 0, so no read
        // starts past the end.
        block = (block + 1) % kBlocks;
    }
    close(fd);
}
BENCHMARK(BM_ReadOnTheCallersThread);

void BM_ReadOnTheIOThreadWaiting(benchmark::State &state)
{
    Fixture &f = fixture();
    t_asyncfile *h = nullptr;
    if (asyncfile_create("data.bin", f.path, 1, 0, &h, 0) != 0) {
        state.SkipWithError("asyncfile_create failed");
        return;
    }
    char buf[kBlock];
    t_asyncfile_params p;
    int block = 0;
    for (auto _ : state) {
        // The parameters and the buffer are reused on each pass; ASYNCFILE_WAIT keeps one request
        // from overlapping the next.
        asyncfile_params_default(&p);
        p.file = h;
        p.flags = ASYNCFILE_WAIT;
        p.buffer = buf;
        p.requested = kBlock;
        p.position = block * kBlock;
        asyncfile_read(&p);
        benchmark::DoNotOptimize(p.result);
        block = (block + 1) % kBlocks;
    }
    asyncfile_close(h);
}
BENCHMARK(BM_ReadOnTheIOThreadWaiting);

} // namespace
