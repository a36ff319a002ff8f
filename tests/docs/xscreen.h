// A pixel of an X window as the server shows it (embedded windows included),
// apart from the tests so that Xlib's names stay out of them.
#pragma once

#include <string>

namespace docstest {

// The 0xRRGGBB colour at (x, y) of the window; 0 when it cannot be read.
unsigned long x_pixel(const std::string &display, unsigned long window, int x, int y);

// X errors reported and passed over, as the toolkit does in an application
// (a test program is none, so the toolkit leaves Xlib's handler, which ends
// the process): an embedded window may go before the embedder has looked at
// it.
void x_pass_errors();

} // namespace docstest
