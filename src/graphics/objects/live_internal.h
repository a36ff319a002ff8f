// Counts of the drawing objects alive, by kind: each object adds one when it
// is made and takes it away when it is freed, so a test can see that a
// release freed what it should without a leak checker.
#pragma once

namespace tyx::graphics {

enum class kind { context, state, surface, pattern, font, path };
constexpr int kind_count = 6;

void live_made(kind k);
void live_freed(kind k);
// How many objects of the kind are alive.
int live(kind k);

} // namespace tyx::graphics
