// Generated unique names and the pool of released ones. A name goes back to
// the pool when the registry unregisters it; once more than 10000 wait, the
// oldest is handed out again instead of a new one being made.
#include <atomic>
#include <mutex>

#include "kernel/messages/lockout_internal.h"
#include "kernel/objects/putback.h"
#include "kernel/symbols/symbols_internal.h"
#include "platform/putback.h"
#include "tyx/linklist.h"
#include "tyx/lockout.h"
#include "tyx/obex.h"
#include "tyx/post.h"
#include "tyx/random.h"
#include "tyx/symbols.h"

namespace {

constexpr t_atom_long kReuseAbove = 10000;

std::mutex s_poollock;
linklist *s_pool = nullptr; // made on the first release, freed at the kernel's shut-down
// Kept across a restart, as the symbols are: a name is never handed out twice.
std::atomic<uint32_t> s_counter{0};

// The digits of v, at least width of them.
char *put_digits(char *p, unsigned long long v, int width)
{
    char digits[24];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v);
    for (int i = n; i < width; ++i)
        *p++ = '0';
    while (n)
        *p++ = digits[--n];
    return p;
}

} // namespace

// Written by hand rather than by snprintf, which took most of the time of
// naming a box.
void tyx::symbols::unique_name(char *out, t_atom_long r, uint32_t n)
{
    char *p = out;
    *p++ = 'u';
    int tag = static_cast<int>(r % 1000);
    if (tag < 0) {
        *p++ = '-';
        p = put_digits(p, static_cast<unsigned long long>(-static_cast<long long>(tag)), 2);
    } else {
        p = put_digits(p, static_cast<unsigned long long>(tag), 3);
    }
    p = put_digits(p, n, 6);
    *p = '\0';
}

extern "C" symbol *symbol_unique(void)
{
    symbol *reused = nullptr;
    {
        std::lock_guard<std::mutex> guard(s_poollock);
        if (s_pool && linklist_getsize(s_pool) > kReuseAbove) {
            reused = static_cast<symbol *>(linklist_getindex(s_pool, 0));
            linklist_chuckindex(s_pool, 0);
        }
    }
    if (reused) {
        if (g_tyx_kerneldebug)
            post("symbol_unique: reusing %s", reused->s_name);
        return reused;
    }
    uint32_t n = s_counter.fetch_add(1, std::memory_order_relaxed) + 1;
    t_atom_long r = rerand();
    char name[32];
    tyx::symbols::unique_name(name, r, n);
    return gensym(name);
}

extern "C" int symbol_isunique(symbol *s)
{
    if (!s || !s->s_name || s->s_name[0] != 'u')
        return 0;
    for (int i = 1; i <= 9; ++i)
        if (s->s_name[i] < '0' || s->s_name[i] > '9')
            return 0;
    return s->s_name[10] == '\0';
}

extern "C" int symbol_unique_release(symbol *s)
{
    if (!symbol_isunique(s))
        return 0;
    std::lock_guard<std::mutex> guard(s_poollock);
    if (!s_pool) {
        s_pool = linklist_new();
        if (!s_pool)
            return 0;
        linklist_flags(s_pool, 2); // plain data: symbols are never freed
    }
    return linklist_append(s_pool, s) >= 0 ? 1 : 0;
}

// The names waiting to be used again are forgotten with their list.
void symbolpool_putback(void)
{
    // Freed outside the pool's lock: freeing takes the object registry's
    // region, inside which unregistering takes the pool's lock.
    linklist *pool = nullptr;
    {
        std::lock_guard<std::mutex> guard(s_poollock);
        pool = s_pool;
        s_pool = nullptr;
    }
    if (pool)
        object_free(pool);
}
