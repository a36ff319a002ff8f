// The file I/O thread: requests carried out in order on the file, waiting
// and completion, the ring at its limit with a request in flight, the
// handle's own mistakes, and refusal once the thread has ended.
#include "sched/sched_support.h"
#include "files/paths/path_internal.h"
#include "sched/asyncfile_internal.h"
#include "sched/quittasks_internal.h"
#include "support/scratchdir.h"
#include "tyx/asyncfile.h"

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace {

std::string read_all(const std::string &p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class AsyncFile : public schedtest::Sched {
protected:
    void SetUp() override
    {
        Sched::SetUp();
        folder = tyx::files::path_registerposix(dir.path());
        ASSERT_NE(folder, 0);
    }
    // Reads or writes with the wait flag.
    t_asyncfile_params request(t_asyncfile *h, bool write, int32_t at, void *buf, int32_t count)
    {
        t_asyncfile_params p;
        asyncfile_params_default(&p);
        p.file = h;
        p.flags = ASYNCFILE_WAIT;
        p.position = at;
        p.buffer = buf;
        p.requested = count;
        EXPECT_EQ(write ? asyncfile_write(&p) : asyncfile_read(&p), 0);
        return p;
    }
    ScratchDir dir;
    int16_t folder = 0;
};

} // namespace

TEST_F(AsyncFile, WritesReadsLengthsAndClosesInOrder)
{
    t_asyncfile *h = nullptr;
    ASSERT_EQ(asyncfile_create("data.bin", folder, 3, 0, &h, 42), 0);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->value, 42);

    char text[] = "0123456789";
    t_asyncfile_params w = request(h, true, 4, text, 10);
    EXPECT_EQ(w.result, 0);
    EXPECT_EQ(w.requested, 10);
    EXPECT_EQ(w.actual, 10);
    EXPECT_EQ(read_all(dir / "data.bin"), std::string("\0\0\0\0", 4) + "0123456789");

    t_atom_long length = 0;
    EXPECT_EQ(asyncfile_geteof(h, &length), 0);
    EXPECT_EQ(length, 14);

    char back[8] = {};
    t_asyncfile_params r = request(h, false, 6, back, 5);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.actual, 5);
    EXPECT_EQ(std::string(back, 5), "23456");

    // Past the end: the bytes there, and the file layer's end-of-file code.
    char tail[16] = {};
    r = request(h, false, 10, tail, 16);
    EXPECT_EQ(r.result, -39);
    EXPECT_EQ(r.requested, 4);
    EXPECT_EQ(r.actual, 4);
    EXPECT_EQ(std::string(tail, 4), "6789");

    EXPECT_EQ(asyncfile_seteof(h, 6), 0);
    EXPECT_EQ(asyncfile_geteof(h, &length), 0);
    EXPECT_EQ(length, 6);
    EXPECT_EQ(asyncfile_close(h), 0);
    EXPECT_EQ(read_all(dir / "data.bin").size(), 6u);

    // Opening for writing keeps what is there.
    ASSERT_EQ(asyncfile_create("data.bin", folder, 2, 0, &h, 0), 0);
    EXPECT_EQ(asyncfile_geteof(h, &length), 0);
    EXPECT_EQ(length, 6);
    EXPECT_EQ(asyncfile_close(h), 0);
}

TEST_F(AsyncFile, OpeningAMissingFileFailsWithAHandleWithoutFile)
{
    t_asyncfile *h = nullptr;
    EXPECT_NE(asyncfile_create("missing", folder, 1, 0, &h, 0), 0);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->file, nullptr);
    // Requests on it are carried out as failures.
    char b[4];
    t_asyncfile_params r = request(h, false, 0, b, 4);
    EXPECT_EQ(r.result, -1);
    t_atom_long length = 5;
    EXPECT_EQ(asyncfile_geteof(h, &length), -1);
    EXPECT_EQ(asyncfile_close(h), 0);
    EXPECT_EQ(asyncfile_create("x", folder, 1, 0, nullptr, 0), -1);
}

namespace {

// Holds the I/O thread inside a completion until released.
struct gate {
    std::mutex m;
    std::condition_variable cv;
    bool entered = false, open = false;
};
gate *g_gate;
std::atomic<int> g_completed{0};
std::vector<int32_t> g_order;
std::mutex g_orderlock;

void held(t_asyncfile_params *p)
{
    std::unique_lock<std::mutex> l(g_gate->m);
    g_gate->entered = true;
    g_gate->cv.notify_all();
    g_gate->cv.wait(l, [] { return g_gate->open; });
    (void)p;
    ++g_completed;
}

void counted(t_asyncfile_params *p)
{
    std::lock_guard<std::mutex> l(g_orderlock);
    g_order.push_back(p->user);
    ++g_completed;
}

} // namespace

// With 4095 requests queued and the oldest still being carried out, the next
// slot is the one in flight: the request is refused, and every request taken
// is carried out.
TEST_F(AsyncFile, AtTheLimitARequestIsRefusedAndNoneIsLost)
{
    t_asyncfile *h = nullptr;
    ASSERT_EQ(asyncfile_create("ring.bin", folder, 3, 0, &h, 0), 0);
    gate gt;
    g_gate = &gt;
    g_completed = 0;
    g_order.clear();

    static char byte = 'x';
    std::vector<t_asyncfile_params> blocks(ASYNCFILE_QUEUE_SLOTS + 1);
    for (size_t i = 0; i < blocks.size(); i++) {
        asyncfile_params_default(&blocks[i]);
        blocks[i].file = h;
        blocks[i].buffer = &byte;
        blocks[i].requested = 1;
        blocks[i].position = int32_t(i % 64);
        blocks[i].user = int32_t(i);
        blocks[i].completion = i == 0 ? held : counted;
    }
    ASSERT_EQ(asyncfile_write(&blocks[0]), 0);
    {
        std::unique_lock<std::mutex> l(gt.m);
        gt.cv.wait(l, [&] { return gt.entered; });
    }
    // The first request is in flight; 4095 more fill every other slot.
    for (size_t i = 1; i < ASYNCFILE_QUEUE_SLOTS; i++)
        ASSERT_EQ(asyncfile_write(&blocks[i]), 0) << i;
    EXPECT_EQ(asyncfile_queued(), ASYNCFILE_QUEUE_SLOTS - 1);
    EXPECT_EQ(asyncfile_write(&blocks[ASYNCFILE_QUEUE_SLOTS]), -1)
        << "the slot in flight is not taken over";
    EXPECT_EQ(asyncfile_queued(), ASYNCFILE_QUEUE_SLOTS - 1);
    {
        std::lock_guard<std::mutex> l(gt.m);
        gt.open = true;
    }
    gt.cv.notify_all();
    // Once the thread has moved on, the slot it held takes requests again.
    while (asyncfile_queued() >= ASYNCFILE_QUEUE_SLOTS - 1)
        systhread_sleep(1);

    // A waiting request queued behind them all returns once they are done.
    t_atom_long length = 0;
    EXPECT_EQ(asyncfile_geteof(h, &length), 0);
    EXPECT_EQ(length, 64);
    EXPECT_EQ(g_completed.load(), ASYNCFILE_QUEUE_SLOTS);
    ASSERT_EQ(g_order.size(), size_t(ASYNCFILE_QUEUE_SLOTS - 1));
    for (size_t i = 0; i < g_order.size(); i++)
        ASSERT_EQ(g_order[i], int32_t(i + 1)) << "carried out in the order queued";
    EXPECT_EQ(blocks[ASYNCFILE_QUEUE_SLOTS].result, 0) << "the refused one was never touched";
    EXPECT_EQ(asyncfile_close(h), 0);
}

TEST_F(AsyncFile, RequestsWithoutABlockOrOfAnUnknownKind)
{
    t_asyncfile *h = nullptr;
    ASSERT_EQ(asyncfile_create("k.bin", folder, 3, 0, &h, 0), 0);
    EXPECT_EQ(asyncfile_read(nullptr), -1);
    EXPECT_EQ(asyncfile_write(nullptr), -1);
    char b[2] = {'a', 'b'};
    t_asyncfile_params p = request(h, true, -1, b, 2);
    EXPECT_EQ(p.result, -1) << "a negative position";
    EXPECT_EQ(asyncfile_seteof(h, -5), -1);
    t_asyncfile_params *q = asyncfile_params_new();
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->kind, 0);
    EXPECT_EQ(q->completion, nullptr);
    asyncfile_params_free(q);
    EXPECT_EQ(asyncfile_callback_new(counted), &counted);
    asyncfile_callback_free(counted);
    asyncfile_params_default(nullptr);
    EXPECT_EQ(asyncfile_close(h), 0);
}

// The end is a quit task: afterwards nothing is accepted, and closing a file
// still closes it.
TEST_F(AsyncFile, AfterShutDownEveryRequestIsRefused)
{
    t_asyncfile *h = nullptr;
    ASSERT_EQ(asyncfile_create("end.bin", folder, 3, 0, &h, 0), 0);
    EXPECT_GE(quittask_count(), 1);
    quittask_exec();
    char b[1] = {'z'};
    t_asyncfile_params p;
    asyncfile_params_default(&p);
    p.file = h;
    p.buffer = b;
    p.requested = 1;
    p.flags = ASYNCFILE_WAIT;
    EXPECT_EQ(asyncfile_write(&p), -1);
    EXPECT_EQ(asyncfile_read(&p), -1);
    t_atom_long length = 0;
    EXPECT_EQ(asyncfile_geteof(h, &length), -1);
    EXPECT_EQ(asyncfile_seteof(h, 0), -1);
    EXPECT_EQ(asyncfile_close(h), 0);
    asyncfile_terminate(nullptr); // a second end does nothing
    t_asyncfile *again = nullptr;
    asyncfile_create("end.bin", folder, 1, 0, &again, 0);
    p.file = again;
    EXPECT_EQ(asyncfile_read(&p), -1) << "the layer does not start again";
    EXPECT_EQ(asyncfile_close(again), 0);
}

// A thread that cannot be made is reported; requests are then refused rather
// than left waiting for ever.
TEST_F(AsyncFile, WithoutAThreadRequestsAreRefused)
{
    t_atom_long tasks = quittask_count();
    asyncfile_setthreadstarter([](void *(*)(void *), void *, void **) -> t_max_err { return 11; });
    t_asyncfile *h = nullptr;
    EXPECT_EQ(asyncfile_create("nothread.bin", folder, 3, 0, &h, 0), 0);
    asyncfile_setthreadstarter(nullptr);
    EXPECT_TRUE(tyxtest::posted(1, "asyncfile thread could not be created: 11"));
    t_atom_long length = 0;
    EXPECT_EQ(asyncfile_geteof(h, &length), -1);
    EXPECT_EQ(quittask_count(), tasks) << "nothing to end at shut-down";
    EXPECT_EQ(asyncfile_close(h), 0);
}

namespace {
std::atomic<int> g_freed{0};
void free_own_block(t_asyncfile_params *p)
{
    asyncfile_params_free(p);
    ++g_freed;
}
} // namespace

// A block queued without waiting may be freed by its own completion function:
// nothing touches it afterwards.
TEST_F(AsyncFile, ACompletionMayFreeItsOwnBlock)
{
    t_asyncfile *h = nullptr;
    ASSERT_EQ(asyncfile_create("free.bin", folder, 3, 0, &h, 0), 0);
    static char byte = 'q';
    g_freed = 0;
    for (int i = 0; i < 50; i++) {
        t_asyncfile_params *p = asyncfile_params_new();
        ASSERT_NE(p, nullptr);
        p->file = h;
        p->buffer = &byte;
        p->requested = 1;
        p->position = i;
        p->completion = free_own_block;
        ASSERT_EQ(asyncfile_write(p), 0);
    }
    t_atom_long length = 0;
    EXPECT_EQ(asyncfile_geteof(h, &length), 0); // after all fifty, in order
    EXPECT_EQ(length, 50);
    EXPECT_EQ(g_freed.load(), 50);
    EXPECT_EQ(asyncfile_close(h), 0);
}
