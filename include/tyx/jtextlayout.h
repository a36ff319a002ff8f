/* Text laid out in a rectangle: wrapped or on one line (shortened with
 * "..." when asked), justified, measured, queried glyph by glyph and drawn
 * in its own colour. A layout made while native text is on is measured and
 * drawn by the system's text engine; otherwise by the toolkit's glyphs.
 */
#ifndef TYX_JTEXTLAYOUT_H
#define TYX_JTEXTLAYOUT_H

#include "tyx/jfont.h"
#include "tyx/jgeometry.h"
#include "tyx/jgraphics.h"
#include "tyx/types.h"

TYX_BEGIN_DECLS

typedef struct _jtextlayout t_jtextlayout;

/* Justification bits: 1 left, 2 right, 4 centred, 8 top, 16 bottom,
 * 32 vertically centred, 64 justified. */
enum {
    JGRAPHICS_TEXT_JUSTIFICATION_LEFT = 1,
    JGRAPHICS_TEXT_JUSTIFICATION_RIGHT = 2,
    JGRAPHICS_TEXT_JUSTIFICATION_HCENTERED = 4,
    JGRAPHICS_TEXT_JUSTIFICATION_TOP = 8,
    JGRAPHICS_TEXT_JUSTIFICATION_BOTTOM = 16,
    JGRAPHICS_TEXT_JUSTIFICATION_VCENTERED = 32,
    JGRAPHICS_TEXT_JUSTIFICATION_HJUSTIFIED = 64,
    JGRAPHICS_TEXT_JUSTIFICATION_CENTERED = 36
};
typedef int t_jgraphics_text_justification;

/* Flags: 1 one line (no wrapping), 2 "..." on a line that does not fit. */
enum { JGRAPHICS_TEXTLAYOUT_NOWRAP = 1, JGRAPHICS_TEXTLAYOUT_USEELLIPSIS = 2 };
typedef int t_jgraphics_textlayout_flags;

t_jtextlayout *jtextlayout_create(void);
/* As jtextlayout_create: the context and colour change nothing. */
t_jtextlayout *jtextlayout_withbgcolor(t_jgraphics *g, const t_jrgba *bgcolor);
void jtextlayout_destroy(t_jtextlayout *layout);
void jtextlayout_settextcolor(t_jtextlayout *layout, const t_jrgba *color);
void jtextlayout_set(t_jtextlayout *layout, const char *utf8, t_jfont *font, double x, double y,
                     double width, double height, t_jgraphics_text_justification justification,
                     t_jgraphics_textlayout_flags flags);
/* The whole layout's width, height and number of lines (start, count and
 * flag have no effect); null outputs are skipped. */
void jtextlayout_measure(t_jtextlayout *layout, t_atom_long start, t_atom_long count,
                         t_atom_long includewhitespace, double *width, double *height,
                         t_atom_long *numlines);
t_atom_long jtextlayout_getnumchars(t_jtextlayout *layout);
/* 0, or -1 for a null layout or output. */
t_max_err jtextlayout_getcharbox(t_jtextlayout *layout, t_atom_long index, t_rect *rect);
t_max_err jtextlayout_getchar(t_jtextlayout *layout, t_atom_long index, t_atom_long *character);
void jtextlayout_draw(t_jtextlayout *layout, t_jgraphics *g);

TYX_END_DECLS

#endif
