// Scratch text a thread keeps for one call site: N bytes, zeroed, made at
// the thread's first use and freed when the thread ends. Declared
// thread_local at the site, so each site and each thread has its own, as a
// thread_local array would; but an array is part of every thread's static
// block, which the system zeroes whenever any thread starts, used or not
// (eight lexer buffers made a quarter of a megabyte a thread).
#pragma once

#include <cstddef>

namespace tyx {

template <std::size_t N> class thread_scratch {
public:
    static constexpr std::size_t size = N;

    thread_scratch() = default;
    thread_scratch(const thread_scratch &) = delete;
    thread_scratch &operator=(const thread_scratch &) = delete;
    ~thread_scratch()
    {
        delete[] text_;
        text_ = nullptr;
    }

    char *get()
    {
        if (!text_) [[unlikely]]
            text_ = new char[N]();
        return text_;
    }

private:
    char *text_ = nullptr;
};

} // namespace tyx
