// The palettes' start and end within the view's (view_init.cpp,
// shutdown.cpp).
#pragma once

namespace tyx::view {

// Registers the holder's class set-up (with the "fpic" and "zoomer" boxes)
// into the patcher model and the navigator into the palette hooks.
void palettes_register();
// The navigator freed and its class and sizes forgotten.
void palettes_putback();

} // namespace tyx::view
