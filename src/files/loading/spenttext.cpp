// A large file's text in pages of its own, given back as the load passes them.
#include "files/loading/spenttext.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

namespace tyx::loader {

namespace {

size_t page_size()
{
    static const size_t s_page = [] {
        long p = sysconf(_SC_PAGESIZE);
        return p > 0 ? size_t(p) : size_t(4096);
    }();
    return s_page;
}

} // namespace

spent_text::~spent_text()
{
    if (base_)
        munmap(base_, mapped_);
}

bool spent_text::copy(const char *text, size_t length)
{
    if (base_ || !text || length == 0)
        return false;
    const size_t page = page_size();
    size_t mapped = (length + page - 1) / page * page;
    void *p = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        return false;
    std::memcpy(p, text, length);
    base_ = static_cast<char *>(p);
    length_ = length;
    mapped_ = mapped;
    return true;
}

void spent_text::give(size_t lo, size_t hi)
{
    // Pages given back read as zeros afterwards: only parts never read again
    // are spent, so no one sees them.
    if (hi > lo && madvise(base_ + lo, hi - lo, MADV_DONTNEED) == 0)
        spent_ += hi - lo;
}

void spent_text::spend(size_t begin, size_t end)
{
    if (!base_ || end > length_ || begin >= end)
        return;
    const size_t page = page_size();
    size_t lo = (begin + page - 1) / page * page;
    size_t hi = end / page * page;
    if (hi <= lo)
        return;
    // A load spends a part that grows at one end: only the pages it adds to
    // the part spent last are given back.
    if (last_hi_ > last_lo_ && lo <= last_hi_ && hi >= last_lo_) {
        if (lo < last_lo_)
            give(lo, last_lo_);
        if (hi > last_hi_)
            give(last_hi_, hi);
        last_lo_ = lo < last_lo_ ? lo : last_lo_;
        last_hi_ = hi > last_hi_ ? hi : last_hi_;
        return;
    }
    give(lo, hi);
    last_lo_ = lo;
    last_hi_ = hi;
}

} // namespace tyx::loader
