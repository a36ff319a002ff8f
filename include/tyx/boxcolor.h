/* The legacy box colour table (16 colours that old patchers name by index,
 * entry 0 fixed), the fixed palette of 45 colours of the legacy drawing
 * front end, and the colour calls of the older interface that remain only
 * to report that they are not supported. Colours are three 16-bit
 * components; an index outside a table gives black.
 */
#ifndef TYX_BOXCOLOR_H
#define TYX_BOXCOLOR_H

#include "tyx/jgeometry.h"
#include "tyx/types.h"

TYX_BEGIN_DECLS

/* The index (0 to 15) of the first table entry equal to c in all three
 * components, or -1 when none is. */
t_atom_long boxcolor_rgb2index(const t_rgbcolor *c);
/* Palette entry index (0 to 44) into out; black for another index. */
void palette_getcolor(void *ignored, int16_t index, t_rgbcolor *out);
/* Reports that there is no simple way to do this, then copies table entry
 * index (0 to 15) into out; black for another index. */
void box_getcolor(void *ignored, int16_t index, t_rgbcolor *out);
/* Report that they are not supported. */
void box_color(void *box);
void forecolor(int16_t index, int16_t frompalette);
void backcolor(int16_t index, int16_t frompalette);
void colorinfo(void *info);
/* Reports nothing and answers 1. */
int16_t usecolor(void *x);

TYX_END_DECLS

#endif
