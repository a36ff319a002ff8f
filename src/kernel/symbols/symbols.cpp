// The symbol table: predefined records found through a small open-addressed
// index, run-time records in chained buckets, records and names carved from
// large blocks so that making a symbol costs no allocation in the common case.
//
// Records are never moved or removed and a bucket head is published only after
// its record is fully written, so a name that already exists is found without
// the lock; making a new record takes the lock and looks again first.
#include "tyx/symbols.h"

#include <cstdio>
#include <atomic>
#include <cstring>
#include <mutex>

#include "kernel/objects/putback.h"
#include "kernel/symbols/commonsyms_internal.h"
#include "kernel/symbols/symbolhash.h"
#include "kernel/symbols/symbols_internal.h"
#include "kernel/symbols/symbols_static.h"
#include "platform/putback.h"
#include "platform/report.h"
#include "tyx/commonsyms.h"
#include "tyx/memory.h"

namespace {

constexpr uint32_t kIndexSlots = 1973;
constexpr uint32_t kBucketWords = 32768;
constexpr uint32_t kBuckets = 32749;
constexpr size_t kRecordsPerBlock = 160; // 1920 bytes of 12-byte records, whatever our record size
constexpr size_t kNameBlockBytes = 32768;

std::mutex s_lock;
std::once_flag s_made;
// Set, with release order, once the table is whole: gensym then skips the
// once-only gate on every call after the first.
std::atomic<bool> s_ready{false};

symbol **s_index = nullptr;
symbol **s_buckets = nullptr;

symbol *s_records = nullptr; // current record block
size_t s_records_used = kRecordsPerBlock;
char *s_names = nullptr; // current name block
size_t s_names_used = kNameBlockBytes;

// Context substitution: three digits, then room for the rest of the name.
// Guarded by s_lock; the kernel's shut-down puts it back.
struct context_state {
    char context[4 + TYX_SYMBOL_MAXLEN + 1] = "000";
    std::atomic<bool> usecontext{false};
};
context_state s_context;

bool name_equal(const char *stored, const char *name, size_t len)
{
    return std::strncmp(stored, name, len) == 0 && stored[len] == '\0';
}

symbol *index_find(const char *name, size_t len, uint32_t h)
{
    for (uint32_t i = h % kIndexSlots, n = 0; n < kIndexSlots; ++n) {
        symbol *s = s_index[i];
        if (!s)
            return nullptr;
        if (name_equal(s->s_name, name, len))
            return s;
        i = (i + 1 == kIndexSlots) ? 0 : i + 1;
    }
    return nullptr;
}

symbol *bucket_find(const char *name, size_t len, uint32_t h)
{
    symbol *head =
        std::atomic_ref<symbol *>(s_buckets[h % kBuckets]).load(std::memory_order_acquire);
    for (symbol *s = head; s; s = s->s_next)
        if (name_equal(s->s_name, name, len))
            return s;
    return nullptr;
}

// Links a new record for the name (already cut to the longest length).
// Blocks are made before anything is linked, so a failure leaves the table
// as it was.
symbol *insert(const char *name, size_t len, uint32_t h)
{
    if (s_records_used == kRecordsPerBlock) {
        auto *block = static_cast<symbol *>(
            sysmem_newptr(static_cast<t_atom_long>(kRecordsPerBlock * sizeof(symbol))));
        if (!block) {
            std::fputs("no space for new symbol\n", stderr);
            return nullptr;
        }
        s_records = block;
        s_records_used = 0;
    }
    if (kNameBlockBytes - s_names_used < len + 1) {
        auto *block = static_cast<char *>(sysmem_newptr(static_cast<t_atom_long>(kNameBlockBytes)));
        if (!block) {
            std::fputs("no space for new string\n", stderr);
            return nullptr;
        }
        s_names = block;
        s_names_used = 0;
    }
    char *copy = s_names + s_names_used;
    std::memcpy(copy, name, len);
    copy[len] = '\0';
    s_names_used += len + 1;

    symbol *s = &s_records[s_records_used++];
    s->s_name = copy;
    s->s_thing = nullptr;
    uint32_t b = h % kBuckets;
    s->s_next = s_buckets[b];
    std::atomic_ref<symbol *>(s_buckets[b]).store(s, std::memory_order_release);
    return s;
}

// Allocates the blocks, points the globals and builds the static index.
void make_table()
{
    s_names = static_cast<char *>(sysmem_newptr(static_cast<t_atom_long>(kNameBlockBytes)));
    if (!s_names)
        std::fputs("no space for symtab\n", stderr);
    s_records = static_cast<symbol *>(
        sysmem_newptr(static_cast<t_atom_long>(kRecordsPerBlock * sizeof(symbol))));
    if (!s_records)
        std::fputs("no space for symtab 2\n", stderr);
    s_buckets = static_cast<symbol **>(
        sysmem_newptrclear(static_cast<t_atom_long>(kBucketWords * sizeof(symbol *))));
    if (!s_buckets)
        std::fputs("no space for symtab 3\n", stderr);
    s_names_used = s_names ? 0 : kNameBlockBytes;
    s_records_used = s_records ? 0 : kRecordsPerBlock;

    symbols_init();
    s_index = static_cast<symbol **>(
        sysmem_newptrclear(static_cast<t_atom_long>(kIndexSlots * sizeof(symbol *))));
    if (!s_index || !s_buckets)
        return; // no table: gensym gives null
    for (int k = 0; k < TYX_STATIC_SYMBOL_COUNT; ++k) {
        symbol *s = &g_static_symbols[k];
        uint32_t i = symbol_hash(s->s_name) % kIndexSlots;
        while (s_index[i])
            i = (i + 1 == kIndexSlots) ? 0 : i + 1;
        s_index[i] = s;
    }
    symbols_static_setportnames();
    s_ready.store(true, std::memory_order_release);
}

void ensure_table()
{
    if (!s_ready.load(std::memory_order_acquire))
        std::call_once(s_made, make_table);
}

} // namespace

uint32_t symbol_hash(const char *name)
{
    uint32_t h = 1;
    for (int i = 0; i < 8 && name[i]; ++i) {
        auto c = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(name[i])));
        h = (h + c) * c;
    }
    return h;
}

extern "C" symbol *gensym(const char *name)
{
    ensure_table();
    if (!s_ready.load(std::memory_order_acquire))
        return nullptr;
    if (!name)
        name = "";
    // Cut long names before the lookup, so the same long name always finds
    // the record that its first 32767 bytes made.
    size_t len = strnlen(name, TYX_SYMBOL_MAXLEN);
    bool substitute = len >= 3 && name[0] == '-' && name[1] == '-' && name[2] == '-' &&
                      name[3] != '-' && s_context.usecontext.load(std::memory_order_relaxed);
    uint32_t h = 0;
    if (!substitute) {
        h = symbol_hash(name);
        if (symbol *s = index_find(name, len, h))
            return s;
        if (symbol *s = bucket_find(name, len, h))
            return s;
    }
    std::lock_guard<std::mutex> guard(s_lock);
    if (substitute && s_context.usecontext.load(std::memory_order_relaxed)) {
        size_t rest = len - 3;
        if (rest > TYX_SYMBOL_MAXLEN - 3)
            rest = TYX_SYMBOL_MAXLEN - 3;
        std::memcpy(s_context.context + 3, name + 3, rest);
        s_context.context[3 + rest] = '\0';
        name = s_context.context;
        len = 3 + rest;
        h = symbol_hash(name);
        if (symbol *s = index_find(name, len, h))
            return s;
    } else if (substitute) {
        h = symbol_hash(name); // switched off meanwhile: the name stays itself
        if (symbol *s = index_find(name, len, h))
            return s;
    }
    if (symbol *s = bucket_find(name, len, h))
        return s;
    return insert(name, len, h);
}

extern "C" void mess_init(void)
{
    static std::once_flag once;
    std::call_once(once, [] {
        ensure_table();
        common_symbols_init();
    });
}

extern "C" t_atom_long symtab_total(void)
{
    ensure_table();
    platform_report(PLATFORM_REPORT_POST, "%ld static symbols", static_cast<long>(kIndexSlots));
    t_atom_long count = 0;
    if (s_buckets) {
        std::lock_guard<std::mutex> guard(s_lock);
        for (uint32_t b = 0; b < kBuckets; ++b)
            for (symbol *s = s_buckets[b]; s; s = s->s_next)
                ++count;
    }
    return static_cast<t_atom_long>(kIndexSlots) + count;
}

extern "C" void utils_setcontext(t_atom_long n)
{
    std::lock_guard<std::mutex> guard(s_lock);
    // The three low decimal digits; a negative number gives those of its magnitude.
    uint32_t v = n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
    s_context.context[0] = static_cast<char>('0' + (v / 100) % 10);
    s_context.context[1] = static_cast<char>('0' + (v / 10) % 10);
    s_context.context[2] = static_cast<char>('0' + v % 10);
}

extern "C" t_atom_long utils_usecontext(t_atom_long flag)
{
    std::lock_guard<std::mutex> guard(s_lock);
    t_atom_long old = s_context.usecontext.load() ? 1 : 0;
    s_context.usecontext.store(flag != 0);
    return old;
}

// Symbols stay with their names across a restart, but nothing may stay bound
// to them: what a symbol's thing was is gone with the run that bound it.
void symbols_putback(void)
{
    std::lock_guard<std::mutex> guard(s_lock);
    for (symbol &s : g_static_symbols)
        s.s_thing = nullptr;
    if (s_buckets)
        for (uint32_t b = 0; b < kBuckets; ++b)
            for (symbol *s = s_buckets[b]; s; s = s->s_next)
                s->s_thing = nullptr;
    tyx::putback(s_context);
}
