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

/* Ascent, descent and height of a font; both maximum advances are 0. */
typedef struct _jfont_extents {
    double ascent;
    double descent;
    double height;
    double max_x_advance;
    double max_y_advance;
} t_jfont_extents;

/* A font of the legacy font table's name for the number, regular, at the
 * size taken as a 16-bit integer. */
t_jfont *jfont_create_from_tyxfont(short number, short size);
void jfont_extents(t_jfont *font, t_jfont_extents *extents);
/* The width of one line of UTF-8 text (no wrapping; with native text, its
 * trailing white space included) and the font's height; null outputs are
 * skipped, a null text leaves the width alone. */
void jfont_text_measure(t_jfont *font, const char *utf8, double *width, double *height);
/* The text wrapped at the width: the width and height of the block and its
 * number of lines. The flag has no effect. */
void jfont_text_measure_wrapped(t_jfont *font, const char *utf8, double wrapwidth,
                                t_atom_long includewhitespace, double *width, double *height,
                                t_atom_long *numlines);
/* The installed font families without their style variants, as a new
 * pointer of count symbols (free it with sysmem_freeptr). Answers 0. */
t_max_err jfont_getfontlist(t_atom_long *count, symbol ***list);

struct _jbox;

/* A box's "fontface" (0 regular, 1 bold, 2 italic, 3 bold italic) as a
 * weight and a slant; answers the slant. */
t_atom_long jbox_fontface_to_weight_slant(struct _jbox *box, t_atom_long *weight,
                                          t_atom_long *slant);
t_atom_long jbox_get_font_weight(struct _jbox *box);
t_atom_long jbox_get_font_slant(struct _jbox *box);

TYX_END_DECLS

#endif
