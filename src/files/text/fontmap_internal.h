// The font map (fontmap.cpp): the start-up chain and the shell's calls.
#pragma once

#include "tyx/fontmap.h"
#include "tyx/types.h"

TYX_BEGIN_DECLS

// The font map. The load map: a font met again takes the new replacement.
// The save map: every message appends, the first record of a font wins.
void fontmap_init(void);
void fontmap_add(void *x, symbol *font, symbol *replacement);
void fontmap_addgeneric(void *x, symbol *font, symbol *replacement);
void fontmap_addsave(void *x, symbol *font, symbol *replacement);
void fontmap_addsavegeneric(void *x, symbol *font, symbol *replacement);
symbol *fontmap_getsavemapping(symbol *font);

TYX_END_DECLS
