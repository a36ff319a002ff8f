// The zoom box "zoomer": a marked rectangle of its box, as fractions, that
// the user moves and resizes and whose every change its clients hear.
#include <cstddef>

#include "patcher/patcher_hooks.h"
#include "shell/palettes/paletteboxes_internal.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/jgraphics.h"
#include "tyx/jpath.h"
#include "tyx/jrgba.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

namespace tyx::shell {

namespace {

symbol *sym(const char *s) { return gensym(s); }

constexpr t_atom_long kFlags = boxflag_nooutline | boxflag_growboth;
// The corner that resizes, in pixels; the smallest marked side, as a fraction.
constexpr double kCorner = 8, kSmallest = 0.02;

double clamp(double v, double lo, double hi) { return v < lo ? lo : v > hi ? hi : v; }

// Every change goes through the attribute, so that the clients hear it.
void announce(t_zoomer *x, const double r[4])
{
    atom a[4];
    for (int i = 0; i < 4; ++i)
        atom_setfloat(a + i, r[i]);
    object_attr_setvalueof(x, sym("zoombox"), 4, a);
}

t_max_err zoombox_set(t_zoomer *x, void *, t_atom_long argc, atom *argv)
{
    if (argc < 4 || !argv)
        return -1;
    for (int i = 0; i < 4; ++i)
        x->zoombox[i] = atom_getfloat(argv + i);
    jbox_redraw(&x->b);
    return 0;
}

void zoomer_list(t_zoomer *x, symbol *, t_atom_long argc, atom *argv)
{
    if (argc < 4 || !argv)
        return;
    double r[4];
    for (int i = 0; i < 4; ++i)
        r[i] = atom_getfloat(argv + i);
    announce(x, r);
}

void zoomer_aspect(t_zoomer *x, double w, double h)
{
    if (w > 0 && h > 0) {
        x->aspect[0] = w;
        x->aspect[1] = h;
    }
}

void zoomer_paint(t_zoomer *x, object *view)
{
    t_jgraphics *g = tyx::patcher::view_jgraphics(view);
    if (!g)
        return;
    t_rect r = {0, 0, 0, 0};
    jbox_get_rect_for_view(&x->b, view, &r);
    double mx = x->zoombox[0] * r.width, my = x->zoombox[1] * r.height;
    double mw = x->zoombox[2] * r.width, mh = x->zoombox[3] * r.height;
    t_jrgba fill = {1, 1, 1, 0.15}, edge = {1, 0.71, 0.26, 1};
    jgraphics_rectangle(g, mx, my, mw, mh);
    jgraphics_set_source_jrgba(g, &fill);
    jgraphics_fill(g);
    jgraphics_set_line_width(g, 2);
    jgraphics_rectangle(g, mx + 1, my + 1, mw - 2, mh - 2);
    jgraphics_set_source_jrgba(g, &edge);
    jgraphics_stroke(g);
}

void view_size(t_zoomer *x, object *view, double *w, double *h)
{
    t_rect r = {0, 0, 0, 0};
    jbox_get_rect_for_view(&x->b, view, &r);
    *w = r.width;
    *h = r.height;
}

void zoomer_mousedown(t_zoomer *x, object *view, t_pt pt, t_atom_long, double, double)
{
    double w = 0, h = 0;
    view_size(x, view, &w, &h);
    zoomer_press(x, pt.x, pt.y, w, h);
}

void zoomer_mousedrag(t_zoomer *x, object *view, t_pt pt, t_atom_long, double, double)
{
    double w = 0, h = 0;
    view_size(x, view, &w, &h);
    zoomer_drag(x, pt.x, pt.y, w, h);
}

void zoomer_mouseup(t_zoomer *x, object *, t_pt, t_atom_long, double, double) { x->mode = 0; }

void *zoomer_new(symbol *, t_atom_long argc, atom *argv)
{
    return palettebox_new("zoomer", kFlags, argc, argv, [](void *b) {
        auto *x = static_cast<t_zoomer *>(b);
        x->zoombox[0] = x->zoombox[1] = 0;
        x->zoombox[2] = x->zoombox[3] = 1;
        x->aspect[0] = x->aspect[1] = 1;
        x->normalwidth = x->normalheight = 0;
        x->mode = 0;
        x->grabx = x->graby = 0;
    });
}

void zoomer_free(t_zoomer *x) { jbox_free(&x->b); }

} // namespace

void zoomer_press(t_zoomer *x, double px, double py, double width, double height)
{
    if (width <= 0 || height <= 0)
        return;
    double mx = x->zoombox[0] * width, my = x->zoombox[1] * height;
    double mw = x->zoombox[2] * width, mh = x->zoombox[3] * height;
    bool inside = px >= mx && px <= mx + mw && py >= my && py <= my + mh;
    if (inside && px >= mx + mw - kCorner && py >= my + mh - kCorner) {
        x->mode = 2;
        return;
    }
    x->mode = 1;
    if (inside) {
        x->grabx = px - mx;
        x->graby = py - my;
        return;
    }
    // Elsewhere: the marked rectangle centred on the press, then dragged.
    x->grabx = mw / 2;
    x->graby = mh / 2;
    zoomer_drag(x, px, py, width, height);
}

void zoomer_drag(t_zoomer *x, double px, double py, double width, double height)
{
    if (width <= 0 || height <= 0 || !x->mode)
        return;
    double r[4] = {x->zoombox[0], x->zoombox[1], x->zoombox[2], x->zoombox[3]};
    if (x->mode == 1) {
        r[0] = clamp((px - x->grabx) / width, 0, r[2] < 1 ? 1 - r[2] : 0);
        r[1] = clamp((py - x->graby) / height, 0, r[3] < 1 ? 1 - r[3] : 0);
    } else {
        // The width follows the pointer; the height keeps the proportions
        // of the visible area.
        double w = clamp(px / width - r[0], kSmallest, 1 - r[0]);
        double pixels = w * width * x->aspect[1] / x->aspect[0];
        r[2] = w;
        r[3] = pixels / height > kSmallest ? pixels / height : kSmallest;
    }
    if (r[0] != x->zoombox[0] || r[1] != x->zoombox[1] || r[2] != x->zoombox[2] ||
        r[3] != x->zoombox[3])
        announce(x, r);
}

t_zoomer *zoomer_record(void *x) { return static_cast<t_zoomer *>(palettebox_record(x, "zoomer")); }

void zoomer_initclass()
{
    mclass *c = palettebox_newclass("zoomer", TYX_METHOD(zoomer_new), TYX_METHOD(zoomer_free),
                                    sizeof(t_zoomer), kFlags);
    if (!c)
        return;
    class_addmethod(c, TYX_METHOD(zoomer_paint), "paint", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(zoomer_mousedown), "mousedown", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(zoomer_mousedrag), "mousedrag", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(zoomer_mouseup), "mouseup", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(zoomer_list), "list", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(zoomer_aspect), "aspect", A_FLOAT, A_FLOAT, 0);
    auto at = [](size_t offset) { return static_cast<t_atom_long>(offset); };
    class_addattr(c, attr_offset_array_new("zoombox", sym("float64"), 4, 0, nullptr,
                                           TYX_METHOD(zoombox_set), 0,
                                           at(offsetof(t_zoomer, zoombox))));
    class_addattr(c, attr_offset_new("normalwidth", sym("float64"), 0, nullptr, nullptr,
                                     at(offsetof(t_zoomer, normalwidth))));
    class_addattr(c, attr_offset_new("normalheight", sym("float64"), 0, nullptr, nullptr,
                                     at(offsetof(t_zoomer, normalheight))));
    palettebox_register(c);
}

} // namespace tyx::shell
