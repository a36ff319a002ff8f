// The process-wide generator and the per-object one share one draw. The main
// state is taken with an in-use flag; a draw that finds it taken uses the
// spare state, which has a lock of its own so that racing draws stay sound.
#include "kernel/atoms/random_internal.h"
#include "tyx/random.h"

#include <time.h>

#include <atomic>
#include <mutex>

namespace {

constexpr int32_t kModulus = 2147483647;
constexpr int32_t kQuotient = 127773;  // kModulus div 16807
constexpr int32_t kRemainder = 2836;   // kModulus mod 16807
constexpr int32_t kDivisor = 67108864; // 1 + (kModulus - 1) / 32

// seed * 16807 mod 2147483647 without overflow, for seeds 0 to 2147483647.
int32_t step(int32_t seed)
{
    int32_t k = seed / kQuotient;
    int32_t r = 16807 * (seed - k * kQuotient) - kRemainder * k;
    return r < 0 ? r + kModulus : r;
}

t_atom_long draw(t_atom_long *seedp, t_atom_long *table, t_atom_long *last)
{
    int32_t seed = *seedp;
    if (seed <= 0 || *last == 0) {
        // 0 becomes 1 and a negative seed its negation. Seeds that are
        // multiples of the modulus (2147483647 and its negation) would make
        // the generator give 0 for ever, so they are reduced and start at 1.
        int64_t v = seed;
        if (v < 0)
            v = -v;
        v %= kModulus;
        if (v == 0)
            v = 1;
        seed = static_cast<int32_t>(v);
        for (int k = 0; k < 40; ++k) {
            seed = step(seed);
            if (k >= 8)
                table[39 - k] = seed;
        }
    }
    int32_t j = table[0] / kDivisor;
    if (j < 0 || j >= TYX_RANDOM_TABLESIZE)
        j = 0; // only a table damaged by its owner gets here
    seed = step(seed);
    t_atom_long result = table[j];
    table[j] = seed;
    *last = result;
    *seedp = seed;
    return result;
}

struct State {
    t_atom_long seed = 1;
    t_atom_long table[TYX_RANDOM_TABLESIZE] = {};
    t_atom_long last = 0;
};

State s_main;
std::atomic<bool> s_main_busy{false};
State s_spare;
std::mutex s_spare_lock;

} // namespace

extern "C" void rand_setseed(t_atom_long seed)
{
    if (seed == 0) {
        struct timespec ts;
        clock_gettime(CLOCK_MONOTONIC, &ts);
        seed = static_cast<t_atom_long>(
            (static_cast<int64_t>(ts.tv_sec) * 60 + ts.tv_nsec / 16666667) & 0x7FFFFFFF);
    }
    // The seeds are written under the states' own guards so that a draw in
    // progress keeps a whole state.
    {
        std::lock_guard<std::mutex> g(s_spare_lock);
        s_spare.seed = seed;
    }
    while (s_main_busy.exchange(true, std::memory_order_acquire)) {
    }
    s_main.seed = seed;
    s_main_busy.store(false, std::memory_order_release);
}

extern "C" t_atom_long rerand(void)
{
    if (!s_main_busy.exchange(true, std::memory_order_acquire)) {
        t_atom_long r = draw(&s_main.seed, s_main.table, &s_main.last);
        s_main_busy.store(false, std::memory_order_release);
        return r;
    }
    std::lock_guard<std::mutex> g(s_spare_lock);
    return draw(&s_spare.seed, s_spare.table, &s_spare.last);
}

extern "C" t_atom_long ran1s(t_atom_long *seed, t_atom_long *table, t_atom_long *last)
{
    if (!seed || !table || !last)
        return 0;
    return draw(seed, table, last);
}
