// The live-object counters. Plain integers: drawing objects are made and
// freed on one thread at a time.
#include "graphics/objects/live_internal.h"

#include "graphics/putback.h"
#include "platform/putback.h"

#include <unordered_map>

namespace {

struct live_record {
    int count[tyx::graphics::kind_count] = {};
    std::unordered_map<const void *, uint64_t> contexts;
    uint64_t last_serial = 0;
} g_live;

} // namespace

namespace tyx::graphics {

void live_made(kind k) { ++g_live.count[static_cast<int>(k)]; }

void live_freed(kind k) { --g_live.count[static_cast<int>(k)]; }

int live(kind k) { return g_live.count[static_cast<int>(k)]; }

uint64_t live_context_made(const void *g)
{
    uint64_t serial = ++g_live.last_serial;
    g_live.contexts[g] = serial;
    return serial;
}

void live_context_freed(const void *g) { g_live.contexts.erase(g); }

uint64_t live_context_serial(const void *g)
{
    auto it = g_live.contexts.find(g);
    return it == g_live.contexts.end() ? 0 : it->second;
}

} // namespace tyx::graphics

void live_putback() { tyx::putback(g_live); }
