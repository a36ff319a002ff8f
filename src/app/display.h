// Whether a display can be used. Without one the application makes no window
// and mirrors the console to standard output.
#pragma once

// True when DISPLAY is set and the X display it names can be opened.
bool display_available();
