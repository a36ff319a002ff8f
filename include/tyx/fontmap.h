/* The font map: font names replaced when patchers are read (the load map)
 * and written (the save map), filled by messages to the options object. */
#ifndef TYX_FONTMAP_H
#define TYX_FONTMAP_H

#include "tyx/types.h"

TYX_BEGIN_DECLS

/* The replacement of the font when patchers are read, with *found 1; else
 * the font itself and *found 0. */
symbol *fontmap_getmapping(symbol *font, char *found);

TYX_END_DECLS

#endif
