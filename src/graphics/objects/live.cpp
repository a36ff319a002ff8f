// The live-object counters. Plain integers: drawing objects are made and
// freed on one thread at a time.
#include "graphics/objects/live_internal.h"

#include "graphics/putback.h"
#include "platform/putback.h"

namespace {

struct live_record {
    int count[tyx::graphics::kind_count] = {};
} g_live;

} // namespace

namespace tyx::graphics {

void live_made(kind k) { ++g_live.count[static_cast<int>(k)]; }

void live_freed(kind k) { --g_live.count[static_cast<int>(k)]; }

int live(kind k) { return g_live.count[static_cast<int>(k)]; }

} // namespace tyx::graphics

void live_putback() { tyx::putback(g_live); }
