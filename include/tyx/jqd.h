/* Drawing in the older pen-and-rectangle model through a drawing context: a
 * qd object holds a pen (a location and a size), a fore, a back and an op
 * colour over one context, and the functions below read and change that
 * state and draw with the context. Rectangles are 16-bit integers (top,
 * left, bottom, right) or doubles (x, y, width, height); colours have three
 * 16-bit components; arc angles are degrees, clockwise from 12 o'clock.
 * Polygons and regions are recorded from pen moves into path objects.
 *
 * A null qd, context, surface, record or path is ignored (getters leave
 * their outputs alone). A qd owns nothing: the paths that closing a polygon
 * or a region returns are the caller's.
 */
#ifndef TYX_JQD_H
#define TYX_JQD_H

#include "tyx/jgeometry.h"
#include "tyx/jgraphics.h"
#include "tyx/jpath.h"
#include "tyx/jsurface.h"
#include "tyx/types.h"

TYX_BEGIN_DECLS

typedef struct _qd t_qd;

/* A qd of the class "qd" over the context (borrowed, never freed by the qd),
 * freed with object_free; null when it cannot be had. */
t_qd *qd_new(t_jgraphics *g);
/* Pen at 0, 0 of size 1 by 1, fore and back colours opaque black, op colour
 * red, green and blue 0, nothing recorded; the context's source unchanged. */
void qd_initialize(t_qd *x, t_jgraphics *g);
/* The pen, the three colours and the recording state; the destination keeps
 * its context, whose source is not changed. */
void qd_copystate(t_qd *dest, const t_qd *src);
void qd_PenNormal(t_qd *x);
/* Only the width draws. */
void qd_PenSize(t_qd *x, double width, double height);
void qd_GetPenLoc(t_qd *x, double *px, double *py);

/* The fore colour is also made the context's source. */
void qd_SetForeJColor(t_qd *x, const t_jrgba *c);
void qd_GetForeJColor(t_qd *x, t_jrgba *c);
void qd_SetBackJColor(t_qd *x, const t_jrgba *c);
void qd_GetBackJColor(t_qd *x, t_jrgba *c);
void qd_SetOpJColor(t_qd *x, const t_jrgba *c);
void qd_GetOpJColor(t_qd *x, t_jrgba *c);
/* Each component times 1/65535, alpha 1. */
void qd_RGBColorToJRGBA(const t_rgbcolor *in, t_jrgba *out);
/* Each component times 65535 plus 0.5, truncated, its low 16 bits kept (not
 * clamped); alpha is dropped. */
void qd_JRGBAToRGBColor(const t_jrgba *in, t_rgbcolor *out);
void qd_RGBForeColor(t_qd *x, const t_rgbcolor *c);
void qd_RGBBackColor(t_qd *x, const t_rgbcolor *c);
void qd_OpColor(t_qd *x, const t_rgbcolor *c);
void qd_GetForeColor(t_qd *x, t_rgbcolor *c);
void qd_GetBackColor(t_qd *x, t_rgbcolor *c);
void qd_GetPortOpColor(t_qd *x, t_rgbcolor *c);
/* A colour of the old palette, or of the box colours 1 to 16. */
void qd_IndexForeColor(t_qd *x, int16_t index);
void qd_IndexBackColor(t_qd *x, int16_t index);
void qd_BoxcolorIndexForeColor(t_qd *x, int16_t index);
void qd_Black(t_qd *x);
void qd_White(t_qd *x);

/* One pixel of an image surface, opaque. */
void qd_SetCPixel(t_jsurface *s, int16_t x, int16_t y, const t_rgbcolor *c);
void qd_GetCPixel(t_jsurface *s, double x, double y, t_rgbcolor *c);

/* Rectangles; integer results keep their low 16 bits. */
void qd_SetRect(t_qdrect *r, int16_t left, int16_t top, int16_t right, int16_t bottom);
void qd_InsetRect(t_qdrect *r, int16_t dh, int16_t dv);
void qd_OffsetRect(t_qdrect *r, int16_t dh, int16_t dv);
void qd_InsetTRect(t_rect *r, double dx, double dy);
void qd_OffsetTRect(t_rect *r, double dx, double dy);
t_atom_long qd_EqualTRect(const t_rect *a, const t_rect *b);
/* Every edge counts as inside. */
t_atom_long qd_TPtInTRect(t_pt pt, const t_rect *r);
void qd_RectToTRect(const t_qdrect *in, t_rect *out);
/* Edges truncated toward zero. */
void qd_TRectToRect(const t_rect *in, t_qdrect *out);
void qd_TRectToRectZero(const t_rect *in, t_qdrect *out);

/* The pen. While a polygon or region is recorded, moves and lines are added
 * to the context's path instead of drawn. */
void qd_MoveTo(t_qd *x, double h, double v);
void qd_Move(t_qd *x, double dh, double dv);
void qd_LineTo(t_qd *x, double h, double v);
void qd_Line(t_qd *x, double dh, double dv);
/* A segment of the pen width hanging below and to the right of the points;
 * the pen does not move. */
void qd_LineSegment(t_qd *x, double x1, double y1, double x2, double y2);

/* Shapes; painted ones fill, framed ones draw with the pen width. */
void qd_PaintTRect(t_qd *x, const t_rect *r);
void qd_PaintRect(t_qd *x, const t_qdrect *r);
void qd_EraseRect(t_qd *x, const t_qdrect *r);
void qd_FrameRect(t_qd *x, const t_qdrect *r);
void qd_PaintOval(t_qd *x, const t_qdrect *r);
void qd_FrameOval(t_qd *x, const t_qdrect *r);
void qd_PaintArc(t_qd *x, const t_qdrect *r, double startangle, double arcangle);
void qd_FrameArc(t_qd *x, const t_qdrect *r, double startangle, double arcangle);
void qd_PaintRoundRect(t_qd *x, const t_qdrect *r, int16_t ovalwidth, int16_t ovalheight);
void qd_FrameRoundRect(t_qd *x, const t_qdrect *r, int16_t ovalwidth, int16_t ovalheight);

/* Polygons and regions: opening starts a new path on the context, closing
 * answers a copy of it (null when that kind is not being recorded). */
void qd_OpenPoly(t_qd *x);
t_jpath *qd_ClosePoly(t_qd *x);
void qd_PaintPoly(t_qd *x, t_jpath *path);
void qd_FramePoly(t_qd *x, t_jpath *path);
void qd_KillPoly(t_qd *x, t_jpath *path);
void qd_OpenRgn(t_qd *x);
t_jpath *qd_CloseRgn(t_qd *x);
void qd_PaintRgn(t_qd *x, t_jpath *path);
void qd_FrameRgn(t_qd *x, t_jpath *path);
void qd_DisposeRgn(t_qd *x, t_jpath *path);

TYX_END_DECLS

#endif
