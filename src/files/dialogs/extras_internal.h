// The Extras menu, the font map, one-copy loading and the string lists: the
// calls of the application shell and the start-up chain.
#pragma once

#include <cstdint>

#include "tyx/fontmap.h"
#include "tyx/loader.h"
#include "tyx/stringlists.h"
#include "tyx/types.h"

TYX_BEGIN_DECLS

// The Extras menu: filled from the folder "extras" (inside the named folder
// "patches", else found by name) on each call; an item opens its file once.
void extras_enumerate(void *menu, void *command);
void extras_fromcmd(void *item);

// The font map. The load map: a font met again takes the new replacement.
// The save map: every message appends, the first record of a font wins.
void fontmap_init(void);
void fontmap_add(void *x, symbol *font, symbol *replacement);
void fontmap_addgeneric(void *x, symbol *font, symbol *replacement);
void fontmap_addsave(void *x, symbol *font, symbol *replacement);
void fontmap_addsavegeneric(void *x, symbol *font, symbol *replacement);
symbol *fontmap_getsavemapping(symbol *font);

// onecopy_fileload (tyx/loader.h) for a file found by name. The class
// "onecopy" exists so that its name is known.
void *onecopy_stringload(const char *name);
void onecopy_init(void);

// String lists: a block of a 16-bit count (high byte first) and that many
// strings, each a length byte and its characters. String n from 1 (0 counts
// as 1) into buffer (256 bytes); an unknown list or an index past the count
// gives "" and -1.
int16_t sysres_getstring(int16_t listid, int16_t n, char *buffer);
void sysres_addstring(const void *block, int16_t listid);
void residcopy(void);

TYX_END_DECLS

namespace tyx::files {

// Looks for the Extras folder again at the next filling (for the tests).
void extras_forget();

} // namespace tyx::files
