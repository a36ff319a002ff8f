// A large file's text kept in pages of its own while a load reads it part by
// part, each part once: the pages that only parts already read cover go back
// to the system as the load goes on, so that the text is not held beside the
// whole patcher made from it.
#pragma once

#include <cstddef>

namespace tyx::loader {

class spent_text {
public:
    spent_text() = default;
    ~spent_text();
    spent_text(const spent_text &) = delete;
    spent_text &operator=(const spent_text &) = delete;

    // A copy of length bytes of text; false (nothing held) when the system
    // gives no pages.
    bool copy(const char *text, size_t length);
    const char *text() const { return base_; }
    size_t length() const { return length_; }
    // [begin, end) is never read again: every whole page inside it goes.
    void spend(size_t begin, size_t end);
    // How many bytes went back so far (each page counted once while the
    // parts spent grow one run).
    size_t spent() const { return spent_; }

private:
    char *base_ = nullptr;
    size_t length_ = 0;
    size_t mapped_ = 0;
    size_t spent_ = 0;
    size_t last_lo_ = 0, last_hi_ = 0; // the pages spent last, one run

    void give(size_t lo, size_t hi);
};

} // namespace tyx::loader
