// The qd object's pen, lines, shapes, polygons and regions, drawn through
// its context. Shapes other than lines neither start a new path nor save
// the context: what the path holds is filled or stroked with them.
#include <cmath>

#include "graphics/frontends/qd_internal.h"

namespace {

// Turns pen movements and shapes into path calls on the object's borrowed context. Integer
// rectangles are first widened to doubles, and framed ovals, arcs and rounded rectangles are drawn
// inset by half the pen width so that the stroke stays within the rectangle. While a polygon or
// region is being recorded, line calls add to the context's path instead of stroking. Closing the
// recording hands the caller a copy of that path, which can be painted or framed repeatedly and
// must finally be destroyed.
constexpr double k_pi = 3.14159265358979323846;

t_rect trect(const t_qdrect *r)
{
    t_rect t = {0, 0, 0, 0};
    qd_RectToTRect(r, &t);
    return t;
}

// The rectangle inset by half the pen width on every side.
t_rect pen_inset(const t_qd *x, t_rect r)
{
    // A stroke reaches half its width to either side of the path. For a 10 by 10 rectangle at 0
    // and pen width 2, the path runs from 1 to 9 and the ink from 0 to 10.
    const double h = x->pen_width / 2;
    return {r.x + h, r.y + h, r.width - x->pen_width, r.height - x->pen_width};
}

// The elliptical arc inscribed in the rectangle (its radii less the given
// amount), from the start angle in degrees clockwise from 12 o'clock over
// the arc angle.
void add_arc(t_qd *x, const t_rect &r, double inset, double start, double arc)
{
    const double cx = r.x + r.width / 2, cy = r.y + r.height / 2;
    // The context measures angles from 3 o'clock, so three quarters of a turn are added to start
    // at 12. A start of 90 degrees gives 2 pi, which is 3 o'clock.
    const double a1 = start * k_pi / 180 + 3 * k_pi / 2;
    jgraphics_ovalarc(x->g, cx, cy, r.width / 2 - inset, r.height / 2 - inset, a1,
                      a1 + arc * k_pi / 180);
}

void open_recording(t_qd *x, int16_t kind)
{
    // Polygons and regions share one state, so recordings cannot nest: opening either kind while
    // one is open changes nothing and keeps the path collected so far.
    if (!x || x->recording != QD_RECORD_NONE)
        return;
    x->recording = kind;
    jgraphics_new_path(x->g);
}

t_jpath *close_recording(t_qd *x, int16_t kind)
{
    // A close of the other kind returns null and leaves the recording running.
    if (!x || x->recording != kind)
        return nullptr;
    // Joins the last point to the first before copying, so the recorded outline is closed even if
    // the caller did not return to its start.
    jgraphics_close_path(x->g);
    t_jpath *copy = jgraphics_copy_path(x->g);
    x->recording = QD_RECORD_NONE;
    return copy;
}

void draw_recorded(t_qd *x, t_jpath *path, bool fill)
{
    if (!x || !x->g || !path)
        return;
    // Clears whatever the context's path still holds, so only the recorded outline is drawn. The
    // recorded path itself stays with the caller.
    jgraphics_new_path(x->g);
    jgraphics_append_path(x->g, path);
    if (fill)
        jgraphics_fill(x->g);
    else
        jgraphics_stroke(x->g);
}

} // namespace

void qd_GetPenSize(t_qd *x, double *width, double *height)
{
    if (!x)
        return;
    if (width)
        *width = x->pen_width;
    if (height)
        *height = x->pen_height;
}

void qd_PaintTOval(t_qd *x, const t_rect *r)
{
    if (!x || !x->g || !r)
        return;
    jgraphics_ellipse(x->g, r->x, r->y, r->width, r->height);
    jgraphics_fill(x->g);
}

extern "C" {

void qd_MoveTo(t_qd *x, double h, double v)
{
    if (!x)
        return;
    // Outside a recording the context is not told, because each line starts its own path from the
    // stored pen position.
    if (x->recording != QD_RECORD_NONE)
        jgraphics_move_to(x->g, h, v);
    x->pen_x = h;
    x->pen_y = v;
}

void qd_Move(t_qd *x, double dh, double dv)
{
    if (x)
        qd_MoveTo(x, x->pen_x + dh, x->pen_y + dv);
}

void qd_LineTo(t_qd *x, double h, double v)
{
    if (!x)
        return;
    if (x->recording != QD_RECORD_NONE)
        jgraphics_line_to(x->g, h, v);
    else
        qd_LineSegment(x, x->pen_x, x->pen_y, h, v);
    // Updated last, since the segment above starts at the old position. This happens in both
    // modes, so relative moves stay correct while recording.
    x->pen_x = h;
    x->pen_y = v;
}

void qd_Line(t_qd *x, double dh, double dv)
{
    if (x)
        qd_LineTo(x, x->pen_x + dh, x->pen_y + dv);
}

void qd_LineSegment(t_qd *x, double x1, double y1, double x2, double y2)
{
    if (!x || !x->g)
        return;
    t_jgraphics *g = x->g;
    // Recorded points go in without the pen offset, as they describe an outline and not inked
    // lines. The stored pen position is not changed here.
    if (x->recording != QD_RECORD_NONE) {
        jgraphics_move_to(g, x1, y1);
        jgraphics_line_to(g, x2, y2);
        return;
    }
    // The pen hangs below and to the right of the mathematical point.
    const double w = x->pen_width, h = w / 2;
    jgraphics_new_path(g);
    jgraphics_move_to(g, x1 + h, y1 + h);
    jgraphics_line_to(g, x2 + h, y2 + h);
    jgraphics_set_line_width(g, w);
    // With pen width 2, a line from (10, 10) to (20, 10) is stroked along y 11 from x 11 to 21.
    // The square caps add 1 at each end, so the ink covers 10..22 by 10..12. Slanted lines get
    // round ends.
    jgraphics_set_line_cap(g, x1 == x2 || y1 == y2 ? JGRAPHICS_LINE_CAP_SQUARE
                                                   : JGRAPHICS_LINE_CAP_ROUND);
    jgraphics_stroke(g);
}

void qd_PaintTRect(t_qd *x, const t_rect *r)
{
    if (x && x->g && r)
        jgraphics_rectangle_fill_fast(x->g, r->x, r->y, r->width, r->height);
}

void qd_PaintRect(t_qd *x, const t_qdrect *r)
{
    if (!r)
        return;
    const t_rect t = trect(r);
    qd_PaintTRect(x, &t);
}

void qd_EraseRect(t_qd *x, const t_qdrect *r)
{
    if (!x || !x->g || !r)
        return;
    jgraphics_set_source_jrgba(x->g, &x->back);
    qd_PaintRect(x, r);
    const t_jrgba fore = x->fore;
    // Puts the foreground back as the context's source, which was switched to the back colour
    // above; otherwise later shapes would be painted in the back colour.
    qd_SetForeJColor(x, &fore);
}

void qd_FrameRect(t_qd *x, const t_qdrect *r)
{
    if (!x || !x->g || !r)
        return;
    const t_rect t = trect(r);
    jgraphics_rectangle_draw_fast(x->g, t.x, t.y, t.width, t.height, x->pen_width);
}

void qd_PaintOval(t_qd *x, const t_qdrect *r)
{
    if (!r)
        return;
    const t_rect t = trect(r);
    qd_PaintTOval(x, &t);
}

void qd_FrameOval(t_qd *x, const t_qdrect *r)
{
    if (!x || !x->g || !r)
        return;
    const t_rect t = pen_inset(x, trect(r));
    jgraphics_ellipse(x->g, t.x, t.y, t.width, t.height);
    jgraphics_set_line_width(x->g, x->pen_width);
    jgraphics_stroke(x->g);
}

void qd_PaintArc(t_qd *x, const t_qdrect *r, double startangle, double arcangle)
{
    if (!x || !x->g || !r)
        return;
    const t_rect t = trect(r);
    add_arc(x, t, 0, startangle, arcangle);
    // The line to the centre and the closing edge make a wedge. Without them the fill would cover
    // only the part between the curve and its chord.
    jgraphics_line_to(x->g, t.x + t.width / 2, t.y + t.height / 2);
    jgraphics_close_path(x->g);
    jgraphics_fill(x->g);
}

void qd_FrameArc(t_qd *x, const t_qdrect *r, double startangle, double arcangle)
{
    if (!x || !x->g || !r)
        return;
    // The path stays open, so only the curve is stroked. For a rectangle 20 wide and pen width 4
    // the horizontal radius is 8, with ink from 6 to 10.
    add_arc(x, trect(r), x->pen_width / 2, startangle, arcangle);
    jgraphics_set_line_width(x->g, x->pen_width);
    jgraphics_stroke(x->g);
}

void qd_PaintRoundRect(t_qd *x, const t_qdrect *r, int16_t ovalwidth, int16_t ovalheight)
{
    if (!x || !x->g || !r)
        return;
    const t_rect t = pen_inset(x, trect(r));
    jgraphics_rectangle_rounded(x->g, t.x, t.y, t.width, t.height, ovalwidth, ovalheight);
    // Keeps the path after filling, so that the stroke can follow the same outline; a plain fill
    // would use it up.
    jgraphics_fill_preserve(x->g);
    jgraphics_stroke(x->g);
}

void qd_FrameRoundRect(t_qd *x, const t_qdrect *r, int16_t ovalwidth, int16_t ovalheight)
{
    if (!x || !x->g || !r)
        return;
    const t_rect t = pen_inset(x, trect(r));
    jgraphics_rectangle_rounded(x->g, t.x, t.y, t.width, t.height, ovalwidth, ovalheight);
    jgraphics_set_line_width(x->g, x->pen_width);
    jgraphics_stroke(x->g);
}

void qd_OpenPoly(t_qd *x) { open_recording(x, QD_RECORD_POLY); }
t_jpath *qd_ClosePoly(t_qd *x) { return close_recording(x, QD_RECORD_POLY); }
void qd_PaintPoly(t_qd *x, t_jpath *path) { draw_recorded(x, path, true); }
void qd_FramePoly(t_qd *x, t_jpath *path) { draw_recorded(x, path, false); }
// The object takes no part; the path from qd_ClosePoly is destroyed and must not be drawn
// afterwards.
void qd_KillPoly(t_qd *, t_jpath *path) { jgraphics_path_destroy(path); }

void qd_OpenRgn(t_qd *x) { open_recording(x, QD_RECORD_RGN); }
t_jpath *qd_CloseRgn(t_qd *x) { return close_recording(x, QD_RECORD_RGN); }
void qd_PaintRgn(t_qd *x, t_jpath *path) { draw_recorded(x, path, true); }
void qd_FrameRgn(t_qd *x, t_jpath *path) { draw_recorded(x, path, false); }
void qd_DisposeRgn(t_qd *, t_jpath *path) { jgraphics_path_destroy(path); }

} // extern "C"
