// Counts of the drawing objects alive, by kind: each object adds one when it
// is made and takes it away when it is freed, so a test can see that a
// release freed what it should without a leak checker.
#pragma once

#include <cstdint>

namespace tyx::graphics {

enum class kind { context, state, surface, pattern, font, path };
constexpr int kind_count = 6;

void live_made(kind k);
void live_freed(kind k);
// How many objects of the kind are alive.
int live(kind k);

// Every context alive, each with a serial number of its own that no later
// context shares: a holder that borrowed a context can tell that it went,
// even when a new one took its address.
uint64_t live_context_made(const void *g);
void live_context_freed(const void *g);
// The serial number of a context alive, or 0 for one that is not.
uint64_t live_context_serial(const void *g);

} // namespace tyx::graphics
