// The Extras menu: the calls of the application shell. The font map, one-copy
// loading and the string lists it was declared with are the file layer's and
// loading's (their headers, included here for the callers of all four).
#pragma once

#include <cstdint>

#include "files/loading/onecopy_internal.h"
#include "files/text/fontmap_internal.h"
#include "files/text/stringlists_internal.h"
#include "tyx/fontmap.h"
#include "tyx/loader.h"
#include "tyx/stringlists.h"
#include "tyx/types.h"

TYX_BEGIN_DECLS

// The Extras menu: filled from the folder "extras" (inside the named folder
// "patches", else found by name) on each call; an item opens its file once.
void extras_enumerate(void *menu, void *command);
void extras_fromcmd(void *item);

TYX_END_DECLS

namespace tyx::files {

// Looks for the Extras folder again at the next filling (for the tests).
void extras_forget();

} // namespace tyx::files
