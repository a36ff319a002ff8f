// The demonstration box's sample drawings. Each runs with the box's context
// and size (1 by 1 under "autoscale") and starts with the source black; a
// normalised sample draws in the unit square with lines 0.04 wide. What a
// sample makes for itself it destroys before it returns, but for the scroll
// sample's surface, which stays until the system shuts down.
#include <algorithm>
#include <cmath>

#include "boxes/putback.h"
#include "boxes/tester/tester_internal.h"
#include "patcher/builtins_internal.h"
#include "tyx/jfont.h"
#include "tyx/jpath.h"
#include "tyx/jtextlayout.h"

namespace {

constexpr double k_pi = 3.14159265358979323846;

// The box being painted, and the scroll sample's picture.
struct samples_state {
    t_jgraphics_tester *current = nullptr;
    t_jsurface *scroll = nullptr;
    bool scroll_started = false;
    int scroll_counter = 0;
} g_samples;

void normalise(t_jgraphics *g, double w, double h)
{
    jgraphics_scale(g, w, h);
    jgraphics_set_line_width(g, 0.04);
}

// An image surface of the size, truncated; at least 1 by 1 and at most what
// a patch's box can sensibly ask for.
t_jsurface *surface_of(double w, double h)
{
    auto side = [](double v) { return v >= 1 ? int(std::min(v, 4096.0)) : 1; };
    return jgraphics_image_surface_create(JGRAPHICS_FORMAT_ARGB32, side(w), side(h));
}

void jgraphics_tester_rectangle(t_jgraphics *g, double w, double h)
{
    normalise(g, w, h);
    jgraphics_rectangle(g, -0.5, -0.5, 1, 1);
    jgraphics_stroke(g);
}

void arc_sample(t_jgraphics *g, double w, double h, bool negative)
{
    normalise(g, w, h);
    const double xc = 0.5, yc = 0.5, r = 0.4, a1 = k_pi / 4, a2 = k_pi;
    if (negative)
        jgraphics_arc_negative(g, xc, yc, r, a1, a2);
    else
        jgraphics_arc(g, xc, yc, r, a1, a2);
    jgraphics_stroke(g);
    jgraphics_set_source_rgba(g, 1, 0.2, 0.2, 0.6);
    jgraphics_arc(g, xc, yc, 0.05, 0, 2 * k_pi);
    jgraphics_fill(g);
    jgraphics_set_line_width(g, 0.03);
    jgraphics_arc(g, xc, yc, r, a1, a1);
    jgraphics_line_to(g, xc, yc);
    jgraphics_arc(g, xc, yc, r, a2, a2);
    jgraphics_line_to(g, xc, yc);
    jgraphics_stroke(g);
}

void snippet_arc(t_jgraphics *g, double w, double h) { arc_sample(g, w, h, false); }
void snippet_arc_negative(t_jgraphics *g, double w, double h) { arc_sample(g, w, h, true); }

void snippet_curve_rectangle(t_jgraphics *g, double w, double h)
{
    normalise(g, w, h);
    const double x0 = 0.1, y0 = 0.1, x1 = 0.9, y1 = 0.9, xm = 0.5, ym = 0.5;
    jgraphics_move_to(g, x0, ym);
    jgraphics_curve_to(g, x0, y0, x0, y0, xm, y0);
    jgraphics_curve_to(g, x1, y0, x1, y0, x1, ym);
    jgraphics_curve_to(g, x1, y1, x1, y1, xm, y1);
    jgraphics_curve_to(g, x0, y1, x0, y1, x0, ym);
    jgraphics_close_path(g);
    jgraphics_set_source_rgb(g, 0.5, 0.5, 1);
    jgraphics_fill_preserve(g);
    jgraphics_set_source_rgba(g, 0.5, 0, 0, 0.5);
    jgraphics_stroke(g);
}

void snippet_curve_to(t_jgraphics *g, double w, double h)
{
    normalise(g, w, h);
    jgraphics_move_to(g, 0.1, 0.5);
    jgraphics_curve_to(g, 0.4, 0.9, 0.6, 0.1, 0.9, 0.5);
    jgraphics_stroke(g);
    jgraphics_set_source_rgba(g, 1, 0.2, 0.2, 0.6);
    jgraphics_set_line_width(g, 0.03);
    jgraphics_move_to(g, 0.1, 0.5);
    jgraphics_line_to(g, 0.4, 0.9);
    jgraphics_move_to(g, 0.6, 0.1);
    jgraphics_line_to(g, 0.9, 0.5);
    jgraphics_stroke(g);
}

// The open figure the fill, stroke, path and dash samples share.
void figure(t_jgraphics *g)
{
    jgraphics_move_to(g, 0.5, 0.1);
    jgraphics_line_to(g, 0.9, 0.9);
    jgraphics_rel_line_to(g, -0.4, 0);
    jgraphics_curve_to(g, 0.2, 0.9, 0.2, 0.5, 0.5, 0.5);
}

void fill_and_stroke(t_jgraphics *g, double w, double h, bool diamond)
{
    normalise(g, w, h);
    figure(g);
    jgraphics_close_path(g);
    if (diamond) {
        jgraphics_move_to(g, 0.25, 0.1);
        jgraphics_rel_line_to(g, 0.2, 0.2);
        jgraphics_rel_line_to(g, -0.2, 0.2);
        jgraphics_rel_line_to(g, -0.2, -0.2);
        jgraphics_close_path(g);
    }
    jgraphics_set_source_rgb(g, 0, 0, 1);
    jgraphics_fill_preserve(g);
    jgraphics_set_source_rgb(g, 0, 0, 0);
    jgraphics_stroke(g);
}

void snippet_fill_and_stroke2(t_jgraphics *g, double w, double h)
{
    fill_and_stroke(g, w, h, true);
}
void snippet_fill_and_stroke(t_jgraphics *g, double w, double h)
{
    fill_and_stroke(g, w, h, false);
}

void snippet_gradient(t_jgraphics *g, double w, double h)
{
    normalise(g, w, h);
    t_jpattern *linear = jgraphics_pattern_create_linear(0, 0, 0, 1);
    jgraphics_pattern_add_color_stop_rgba(linear, 1, 0, 0, 0, 1);
    jgraphics_pattern_add_color_stop_rgba(linear, 0, 1, 1, 1, 1);
    jgraphics_rectangle(g, 0, 0, 1, 1);
    jgraphics_set_source(g, linear);
    jgraphics_fill(g);
    t_jpattern *radial = jgraphics_pattern_create_radial(0.45, 0.4, 0.1, 0.4, 0.4, 0.5);
    jgraphics_pattern_add_color_stop_rgba(radial, 0, 1, 1, 1, 1);
    jgraphics_pattern_add_color_stop_rgba(radial, 1, 0, 0, 0, 1);
    jgraphics_set_source(g, radial);
    jgraphics_arc(g, 0.5, 0.5, 0.3, 0, 2 * k_pi);
    jgraphics_fill(g);
    jgraphics_pattern_destroy(linear);
    jgraphics_pattern_destroy(radial);
}

void snippet_image(t_jgraphics *, double, double) {}
void snippet_imagepattern(t_jgraphics *, double, double) {}

void snippet_path(t_jgraphics *g, double w, double h)
{
    normalise(g, w, h);
    figure(g);
    jgraphics_stroke(g);
}

void three_lines(t_jgraphics *g)
{
    for (double x : {0.25, 0.5, 0.75}) {
        jgraphics_move_to(g, x, 0.2);
        jgraphics_line_to(g, x, 0.8);
    }
}

void snippet_set_line_cap(t_jgraphics *g, double w, double h)
{
    normalise(g, w, h);
    jgraphics_set_line_width(g, 0.12);
    const int caps[] = {JGRAPHICS_LINE_CAP_BUTT, JGRAPHICS_LINE_CAP_ROUND,
                        JGRAPHICS_LINE_CAP_SQUARE};
    const double xs[] = {0.25, 0.5, 0.75};
    for (int i = 0; i < 3; i++) {
        jgraphics_set_line_cap(g, caps[i]);
        jgraphics_move_to(g, xs[i], 0.2);
        jgraphics_line_to(g, xs[i], 0.8);
        jgraphics_stroke(g);
    }
    jgraphics_set_source_rgb(g, 1, 0.2, 0.2);
    jgraphics_set_line_width(g, 0.01);
    three_lines(g);
    jgraphics_stroke(g);
}

void snippet_set_line_join(t_jgraphics *g, double w, double h)
{
    normalise(g, w, h);
    jgraphics_set_line_width(g, 0.16);
    const int joins[] = {JGRAPHICS_LINE_JOIN_MITER, JGRAPHICS_LINE_JOIN_BEVEL,
                         JGRAPHICS_LINE_JOIN_ROUND};
    const double ys[] = {0.33, 0.63, 0.93};
    for (int i = 0; i < 3; i++) {
        jgraphics_move_to(g, 0.3, ys[i]);
        jgraphics_rel_line_to(g, 0.2, -0.2);
        jgraphics_rel_line_to(g, 0.2, 0.2);
        jgraphics_set_line_join(g, joins[i]);
        jgraphics_stroke(g);
    }
}

void snippet_dash(t_jgraphics *g, double w, double h)
{
    normalise(g, w, h);
    const double dashes[] = {0.2, 0.05, 0.05, 0.05};
    jgraphics_set_dash(g, dashes, 4, 0);
    figure(g);
    jgraphics_stroke(g);
}

void snippet_long_lines(t_jgraphics *g, double w, double h)
{
    normalise(g, w, h);
    const double colours[4][3] = {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int i = 0; i < 4; i++) {
        const double x = 0.1 * (i + 1), reach = 50 + 10 * i;
        jgraphics_set_source_rgb(g, colours[i][0], colours[i][1], colours[i][2]);
        jgraphics_move_to(g, x, -reach);
        jgraphics_line_to(g, x, reach);
        jgraphics_stroke(g);
    }
}

void snippet_multi_segment_caps(t_jgraphics *g, double w, double h)
{
    normalise(g, w, h);
    for (double y : {0.3, 0.5, 0.7}) {
        jgraphics_move_to(g, 0.2, y);
        jgraphics_line_to(g, 0.8, y);
    }
    jgraphics_set_line_width(g, 0.12);
    jgraphics_set_line_cap(g, JGRAPHICS_LINE_CAP_ROUND);
    jgraphics_stroke(g);
}

void snippet_self_intersect(t_jgraphics *g, double w, double h)
{
    normalise(g, w, h);
    jgraphics_move_to(g, 0.3, 0.3);
    jgraphics_line_to(g, 0.7, 0.3);
    jgraphics_line_to(g, 0.5, 0.3);
    jgraphics_line_to(g, 0.5, 0.7);
    jgraphics_set_line_width(g, 0.22);
    jgraphics_set_line_cap(g, JGRAPHICS_LINE_CAP_ROUND);
    jgraphics_set_line_join(g, JGRAPHICS_LINE_JOIN_ROUND);
    jgraphics_stroke(g);
}

// The point at the angle in degrees (clockwise from 12 o'clock) and the
// distance from the clock's centre.
void clock_point(double degrees, double r, double *x, double *y)
{
    const double a = degrees * k_pi / 180;
    *x = 0.5 + r * std::sin(a);
    *y = 0.5 - r * std::cos(a);
}

void snippet_clock(t_jgraphics *g, double w, double h)
{
    jgraphics_scale(g, w, h);
    jgraphics_set_source_rgb(g, 1, 1, 1);
    jgraphics_paint(g);
    jgraphics_set_source_rgb(g, 0, 0, 0);
    jgraphics_set_line_cap(g, JGRAPHICS_LINE_CAP_ROUND);
    jgraphics_set_line_width(g, 0.1);
    jgraphics_arc(g, 0.5, 0.5, 0.4, 0, 2 * k_pi);
    jgraphics_stroke(g);
    double x, y;
    clock_point(180, 0.4, &x, &y);
    jgraphics_set_source_rgba(g, 1, 1, 1, 0.6);
    jgraphics_arc(g, x, y, 0.05, 0, 2 * k_pi);
    jgraphics_fill(g);
    jgraphics_set_source_rgba(g, 0.2, 0.2, 1, 0.6);
    for (auto [degrees, length] : {std::pair{300.0, 0.4}, std::pair{84.0, 0.2}}) {
        clock_point(degrees, length, &x, &y);
        jgraphics_move_to(g, 0.5, 0.5);
        jgraphics_line_to(g, x, y);
    }
    jgraphics_stroke(g);
}

void green_square(t_jgraphics *g)
{
    jgraphics_rectangle(g, 0.2, 0.2, 0.6, 0.6);
    jgraphics_set_source_rgb(g, 0, 1, 0);
    jgraphics_fill_preserve(g);
    jgraphics_set_source_rgb(g, 0, 0, 1);
    jgraphics_stroke(g);
}

void snippet_group(t_jgraphics *g, double w, double h)
{
    normalise(g, w, h);
    jgraphics_set_source_rgb(g, 1, 0, 0);
    jgraphics_paint(g);
    jgraphics_push_group(g);
    green_square(g);
    jgraphics_pop_group_to_source(g);
    jgraphics_paint_with_alpha(g, 0.5);
}

void snippet_offscreen(t_jgraphics *g, double w, double h)
{
    normalise(g, w, h);
    jgraphics_set_source_rgb(g, 1, 0, 0);
    jgraphics_paint(g);
    t_jsurface *s = surface_of(w, h);
    t_jgraphics *off = jgraphics_create(s);
    normalise(off, w, h);
    green_square(off);
    jgraphics_destroy(off);
    t_jpattern *p = jgraphics_pattern_create_for_surface(s);
    t_jmatrix m;
    jgraphics_get_matrix(g, &m);
    jgraphics_pattern_set_matrix(p, &m);
    jgraphics_set_source(g, p);
    jgraphics_paint_with_alpha(g, 0.5);
    jgraphics_pattern_destroy(p);
    jgraphics_surface_destroy(s);
}

void snippet_doughnut(t_jgraphics *g, double w, double h)
{
    jgraphics_set_source_rgb(g, 0.2, 0.8, 0);
    jgraphics_set_fill_rule(g, JGRAPHICS_FILL_RULE_EVEN_ODD);
    jgraphics_rectangle(g, 0, 0, 100, 100);
    jgraphics_rectangle(g, w - 100, h - 100, 100, 100);
    jgraphics_fill(g);
}

void jgraphics_tester_fill_path_with_surface(t_jgraphics *g, double w, double h)
{
    t_jsurface *s = surface_of(w, h);
    if (w > 0 && h > 0) {
        t_jgraphics *hatch = jgraphics_create(s);
        jgraphics_scale(hatch, w, w);
        jgraphics_set_line_width(hatch, 5 / w);
        const double end = std::max(2 * w / h, 2 * h / w), step = 12.5 / w;
        // A very long thin box would ask for millions of lines.
        int lines = 0;
        for (double x = 0; x < end && lines < 10000; x += step, lines++) {
            jgraphics_move_to(hatch, x, 0);
            jgraphics_rel_line_to(hatch, -h / w, h / w);
        }
        jgraphics_stroke(hatch);
        jgraphics_destroy(hatch);
    }
    jgraphics_set_source_surface(g, s);
    jgraphics_rectangle_rounded(g, 0, 0, w, h, w, h);
    jgraphics_fill_preserve(g);
    jgraphics_set_source_rgb(g, 0, 0, 0);
    jgraphics_set_line_width(g, 2);
    jgraphics_stroke(g);
    jgraphics_surface_destroy(s);
}

void jgraphics_tester_antialiased_lines(t_jgraphics *g, double w, double h)
{
    jgraphics_set_source_rgb(g, 0, 0, 0);
    jgraphics_set_line_width(g, 1);
    const double c = w / 2;
    const double lines[4][4] = {{c + 0.5, 0, c + 0.5, h},
                                {c + 10, 0, c + 10, h},
                                {c + 10, 0, c + 100, h},
                                {c - 10.5, 0, c - 100.5, h}};
    for (const auto &l : lines) {
        jgraphics_move_to(g, l[0], l[1]);
        jgraphics_line_to(g, l[2], l[3]);
    }
    jgraphics_stroke(g);
}

void jgraphics_tester_image_surface_draw(t_jgraphics *g, double w, double h)
{
    t_jsurface *s = jgraphics_image_surface_create(JGRAPHICS_FORMAT_ARGB32, 256, 256);
    const t_jrgba c = {0.1, 0.1, 1, 1};
    for (int y = 0; y < 256; y++)
        for (int x = 0; x < 256; x++)
            jgraphics_image_surface_set_pixel(s, x, y, c);
    jgraphics_image_surface_draw(g, s, t_rect{0, 0, 256, 256}, t_rect{0, 0, w, h});
    jgraphics_surface_destroy(s);
}

// Laid out in Arial 16, black, in the rectangle.
void draw_text(t_jgraphics *g, const char *text, t_rect r, int justification)
{
    t_jfont *font =
        jfont_create("Arial", JGRAPHICS_FONT_SLANT_NORMAL, JGRAPHICS_FONT_WEIGHT_NORMAL, 16);
    t_jtextlayout *layout = jtextlayout_create();
    const t_jrgba black = {0, 0, 0, 1};
    jtextlayout_settextcolor(layout, &black);
    jtextlayout_set(layout, text, font, r.x, r.y, r.width, r.height, justification, 0);
    jtextlayout_draw(layout, g);
    jtextlayout_destroy(layout);
    jfont_destroy(font);
}

void jgraphics_tester_textlayout(t_jgraphics *g, double w, double h)
{
    // By column, top to bottom: left, centred and right, at the top, in the
    // middle and at the bottom.
    const int justification[3][3] = {{9, 33, 17}, {12, 36, 20}, {10, 34, 18}};
    for (int col = 0; col < 3; col++) {
        for (int row = 0; row < 3; row++) {
            const t_rect cell = {w * col / 3, h * row / 3, w / 3, h / 3};
            jgraphics_set_source_rgb(g, 0, 0, 0);
            jgraphics_rectangle(g, cell.x, cell.y, cell.width, cell.height);
            jgraphics_stroke(g);
            draw_text(g, "testing the textlayout stuff", cell, justification[col][row]);
        }
    }
}

void jgraphics_tester_scroll(t_jgraphics *g, double w, double h)
{
    const bool first = !g_samples.scroll_started;
    if (first) {
        g_samples.scroll = surface_of(w, h);
        g_samples.scroll_started = true;
    }
    t_jsurface *s = g_samples.scroll;
    const int sw = jgraphics_image_surface_get_width(s), sh = jgraphics_image_surface_get_height(s);
    t_jgraphics *sg = jgraphics_create(s);
    jgraphics_set_source_rgb(sg, 0.7, 0.7, 0.7);
    if (first)
        jgraphics_paint(sg);
    jgraphics_image_surface_scroll(s, 0, 0, sw, sh, 1, 0, nullptr);
    jgraphics_set_source_rgb(sg, 0.9, 0.9, 0.9);
    jgraphics_rectangle(sg, 0, 0, 1, sh);
    jgraphics_fill(sg);
    jgraphics_set_source_rgb(sg, 0.3, 0.3, 0.3);
    jgraphics_rectangle(sg, 0, g_samples.scroll_counter, 1, 1);
    jgraphics_fill(sg);
    g_samples.scroll_counter++;
    jgraphics_image_surface_draw(g, s, t_rect{0, 0, double(sw), double(sh)},
                                 t_rect{0, 0, double(sw), double(sh)});
    jgraphics_destroy(sg);
}

void jgraphics_tester_showtext(t_jgraphics *g, double, double)
{
    jgraphics_set_source_rgb(g, 0.7, 0.7, 0.7);
    jgraphics_select_font_face(g, "Arial", JGRAPHICS_FONT_SLANT_NORMAL, JGRAPHICS_FONT_WEIGHT_BOLD);
    jgraphics_set_font_size(g, 8);
    jgraphics_move_to(g, 5, 13);
    jgraphics_show_text(g, "f");
}

void jgraphics_tester_strokeroundedrect(t_jgraphics *g, double w, double h)
{
    jgraphics_set_source_rgb(g, 0, 0, 0);
    jgraphics_rectangle_rounded(g, 50, 50, w - 100, h - 100, 10, 10);
    jgraphics_set_line_width(g, 50);
    jgraphics_stroke(g);
}

void jgraphics_tester_textlayouttransformed(t_jgraphics *g, double w, double h)
{
    draw_text(g, "herding cats", t_rect{0, 0, w, h / 2}, 36);
    jgraphics_translate(g, 0, h / 2);
    draw_text(g, "herding cats", t_rect{0, 0, w, h / 2}, 36);
}

void jgraphics_tester_ellipsevsoval(t_jgraphics *g, double w, double h)
{
    jgraphics_scale(g, 0.5, 0.5);
    jgraphics_set_source_rgb(g, 1, 0, 0);
    jgraphics_oval(g, 0, 0, w, h);
    jgraphics_stroke(g);
    jgraphics_set_source_rgb(g, 0, 1, 0);
    jgraphics_ellipse(g, 0, 0, w, h);
    jgraphics_stroke(g);
}

const tester_sample s_paint_methods[k_tester_samples] = {
    jgraphics_tester_rectangle,
    snippet_arc,
    snippet_arc_negative,
    snippet_curve_rectangle,
    snippet_curve_to,
    snippet_fill_and_stroke2,
    snippet_fill_and_stroke,
    snippet_gradient,
    snippet_image,
    snippet_imagepattern,
    snippet_path,
    snippet_set_line_cap,
    snippet_set_line_join,
    snippet_dash,
    snippet_long_lines,
    snippet_multi_segment_caps,
    snippet_self_intersect,
    snippet_clock,
    snippet_group,
    snippet_offscreen,
    snippet_doughnut,
    jgraphics_tester_fill_path_with_surface,
    jgraphics_tester_antialiased_lines,
    jgraphics_tester_image_surface_draw,
    jgraphics_tester_textlayout,
    jgraphics_tester_scroll,
    jgraphics_tester_showtext,
    jgraphics_tester_strokeroundedrect,
    jgraphics_tester_textlayouttransformed,
    jgraphics_tester_ellipsevsoval,
};

} // namespace

tester_sample tester_sample_at(int index)
{
    return index >= 0 && index < k_tester_samples ? s_paint_methods[index] : nullptr;
}

void jgraphics_tester_image(t_jgraphics *g, double w, double h)
{
    t_jgraphics_tester *x = g_samples.current;
    if (!x || !x->image)
        return;
    const int iw = jgraphics_image_surface_get_width(x->image);
    const int ih = jgraphics_image_surface_get_height(x->image);
    if (iw < 1 || ih < 1)
        return;
    normalise(g, w, h);
    jgraphics_scale(g, 1.0 / iw, 1.0 / ih);
    jgraphics_set_source_surface(g, x->image);
    jgraphics_paint(g);
}

void jgraphics_tester_svg(t_jgraphics *g, double w, double h)
{
    t_jgraphics_tester *x = g_samples.current;
    if (!x || !x->svg)
        return;
    double sw = 0, sh = 0;
    jsvg_get_size(x->svg, &sw, &sh);
    if (!(sw > 0) || !(sh > 0))
        return;
    normalise(g, h, h);
    jgraphics_scale(g, 1 / sw, 1 / sh);
    // As many copies as the box holds side by side; a box far wider than
    // high draws at most a few hundred.
    const double n = 1 + std::trunc(w / (h + 5));
    for (int i = 0; i < n && i < 500; i++) {
        jsvg_render(x->svg, g);
        jgraphics_translate(g, sw + 5, 0);
    }
}

void tester_set_current(t_jgraphics_tester *x) { g_samples.current = x; }
t_jgraphics_tester *tester_current() { return g_samples.current; }

void tester_samples_putback()
{
    if (g_samples.scroll)
        jgraphics_surface_destroy(g_samples.scroll);
    tyx::putback(g_samples);
}
