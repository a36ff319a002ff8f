/* Fonts of the drawing interface, shared by reference count like surfaces.
 * A size is always a character height in pixels, times the global font
 * scale (1).
 */
#ifndef TYX_JFONT_H
#define TYX_JFONT_H

#include "tyx/types.h"

TYX_BEGIN_DECLS

typedef struct _jfont t_jfont;

/* Slant and weight: any value but 0 is italic or bold. */
enum { JGRAPHICS_FONT_SLANT_NORMAL = 0, JGRAPHICS_FONT_SLANT_ITALIC = 1 };
typedef int t_jgraphics_font_slant;

enum { JGRAPHICS_FONT_WEIGHT_NORMAL = 0, JGRAPHICS_FONT_WEIGHT_BOLD = 1 };
typedef int t_jgraphics_font_weight;

/* A font of the typeface named in UTF-8 (null: the toolkit's default), italic
 * for a slant other than 0, bold for a weight other than 0; one reference. */
t_jfont *jfont_create(const char *family, t_jgraphics_font_slant slant,
                      t_jgraphics_font_weight weight, double size);
t_jfont *jfont_reference(t_jfont *font);
/* Drops a reference and answers how many remain (0: the font is freed). */
t_atom_long jfont_destroy(t_jfont *font);
void jfont_set_font_size(t_jfont *font, double size);
void jfont_set_underline(t_jfont *font, char underline);
/* The typeface's ratio of line height to character height; 1 for null. */
double jfont_get_heighttocharheightratio(t_jfont *font);
/* The global font scale: 1. */
double jgraphics_getfontscale(void);

TYX_END_DECLS

#endif
