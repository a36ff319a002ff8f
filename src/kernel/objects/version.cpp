// The version word, kept for plug-ins and the rest of the system.
#include "kernel/objects/putback.h"
#include "kernel/objects/version_internal.h"
#include "platform/putback.h"

#include <atomic>

namespace {
std::atomic<int16_t> s_word{0};
}

extern "C" int16_t tyxversion(void) { return s_word.load(std::memory_order_relaxed); }

extern "C" void tyxversion_set(int16_t word) { s_word.store(word, std::memory_order_relaxed); }

// The start-up chain reads the word anew.
void version_putback(void) { tyx::putback(s_word); }
