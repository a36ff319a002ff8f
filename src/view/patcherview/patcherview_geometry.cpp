// The patcher view's geometry: its zoom, the canvas its content spans and
// the one it shows (set by fitting a canvas rectangle into the viewport),
// the toolbar's share of its window, the coordinate and scrolling methods
// and the initial position.
#include "view/patcherview/patcherview_geometry.h"

#include <algorithm>
#include <cmath>

#include "patcher/editing/controller_internal.h"
#include "patcher/jpatcher_internal.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/jpatcher.h"
#include "tyx/symbols.h"
#include "view/canvas/patchercomponent.h"
#include "view/frame/patcherframe.h"
#include "view/patcherview/patcherview_parts.h"

namespace {

using tyx::view::CanvasPoint;
using tyx::view::CanvasRect;
using tyx::view::PatcherComponent;
using tyx::view::PatcherViewport;

symbol *sym(const char *s) { return gensym(s); }

t_max_err four(t_atom_long *argc, atom **argv, const t_rect &r)
{
    char alloc = 0;
    // The atoms are written only once the allocation has succeeded; on an error the caller gets
    // the code and no values.
    if (t_max_err err = atom_alloc_array(4, argc, argv, &alloc))
        return err;
    atom_setfloat(*argv, r.x);
    atom_setfloat(*argv + 1, r.y);
    atom_setfloat(*argv + 2, r.width);
    atom_setfloat(*argv + 3, r.height);
    *argc = 4;
    return 0;
}

bool is_number(const atom &a) { return a.a_type == A_LONG || a.a_type == A_FLOAT; }

// The canvas between two points of the viewport's viewed component.
t_rect canvas_between(PatcherComponent *pc, juce::Point<int> a, juce::Point<int> b)
{
    // Both corners are converted as points and then subtracted, so the size comes out in canvas
    // units as well.
    CanvasPoint p = pc->contentToCanvas(a), q = pc->contentToCanvas(b);
    return {p.x, p.y, q.x - p.x, q.y - p.y};
}

// The canvas rectangle of the whole content, including what is scrolled out of sight. It is all
// zero when there is no component or nothing is viewed.
t_rect viewspan(PatcherComponent *pc)
{
    juce::Component *c = pc ? pc->getViewport()->getViewedComponent() : nullptr;
    if (!c)
        return {0, 0, 0, 0};
    return canvas_between(pc, {0, 0}, {c->getWidth(), c->getHeight()});
}

// An exact comparison with no tolerance: a window moved or resized by the smallest amount counts
// as different.
bool same(const t_rect &a, const t_rect &b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

t_rect openrect(t_patcherview *x)
{
    // Zeros stand for no initial position, and remain when there is no patcher;
    // patcherview_initialposition_info tests the size for this.
    double d[4] = {0, 0, 0, 0};
    if (x->patcher)
        object_attr_getdouble_array(x->patcher, sym("openrect"), 4, d);
    return {d[0], d[1], d[2], d[3]};
}

// ---- the methods: each does nothing without its view or argument

void view_screentocanvas(t_patcherview *x, t_atom_long sx, t_atom_long sy, double *cx, double *cy)
{
    if (!x || !x->component)
        return;
    CanvasPoint c = x->component->screenToCanvas({static_cast<int>(sx), static_cast<int>(sy)});
    // Each result is written only if wanted, so a caller may pass null for the coordinate it does
    // not need.
    if (cx)
        *cx = c.x;
    if (cy)
        *cy = c.y;
}

// The canvas point comes by value, as the graphics layer, the window objects
// and plug-ins call it (through the method's own type, not a raw call).
void view_canvastoscreen(t_patcherview *x, double cx, double cy, t_atom_long *sx, t_atom_long *sy)
{
    if (!x || !x->component)
        return;
    juce::Point<int> s = x->component->canvasToScreen({cx, cy});
    if (sx)
        *sx = s.x;
    if (sy)
        *sy = s.y;
}

void view_getvisiblecanvasrect(t_patcherview *x, t_rect *r)
{
    if (x && r)
        tyx::view::patcherview_visiblecanvasrect(x, r);
}

void view_scrollto(t_patcherview *x, t_pt *p, t_atom_long animate)
{
    if (!x || !p || !x->component)
        return;
    CanvasPoint c{p->x, p->y};
    x->component->scrollViewportTo(&c, animate != 0);
}

void view_scrollviewtoshow(t_patcherview *x, t_rect *r, t_atom_long animate)
{
    if (!x || !r || !x->component)
        return;
    x->component->scrollViewportToShow({r->x, r->y, r->width, r->height}, animate != 0);
}

void view_scrollselectedobjectsintoview(t_patcherview *x, t_atom_long animate)
{
    if (x && x->component)
        x->component->scrollSelectedObjectsIntoView(animate != 0);
}

void view_dragactive(t_patcherview *x, t_atom_long on)
{
    if (x && x->component)
        x->component->setDragAndDropActive(on != 0);
}

} // namespace

namespace tyx::view {

// The window frame's toolbar, while shown and not in full screen.
double patcherview_frametoolbarheight(t_patcherview *x)
{
    return static_cast<double>(patcherframe_toolbarheight(x));
}

t_max_err patcherview_getzoom(t_patcherview *x, void *, t_atom_long *argc, atom **argv)
{
    char alloc = 0;
    if (t_max_err err = atom_alloc(argc, argv, &alloc))
        return err;
    // A view without a component reports 1.0, so readers get a usable factor in any case.
    atom_setfloat(*argv, x->component ? x->component->getZoomFactor() : 1.0);
    *argc = 1;
    return 0;
}

t_max_err patcherview_setzoom(t_patcherview *x, void *, t_atom_long argc, atom *argv)
{
    if (argc < 1 || !argv || !is_number(argv[0]))
        return -1;
    auto factor = static_cast<float>(atom_getfloat(argv));
    // Tested after the conversion to float, since a small double such as 1e-60 only becomes 0
    // there. Written as a negated comparison, the test turns away zero and negative factors alike.
    if (!std::isfinite(factor) || !(factor > 0))
        return -1;
    // Without a component the value is accepted but not kept, and the getter goes on answering
    // 1.0.
    if (x->component)
        x->component->ZoomTo(factor);
    return 0;
}

t_max_err patcherview_getviewspan(t_patcherview *x, void *, t_atom_long *argc, atom **argv)
{
    return four(argc, argv, viewspan(x->component));
}

void patcherview_visiblecanvasrect(t_patcherview *x, t_rect *r)
{
    *r = {0, 0, 0, 0};
    PatcherComponent *pc = x->component;
    PatcherViewport *v = pc ? pc->getViewport() : nullptr;
    if (!v)
        return;
    // The view position is the top left corner of what is shown, in content pixels. The maximum
    // visible size is the room beside the scroll bars, so the rectangle can reach past content
    // smaller than the viewport.
    juce::Point<int> p = v->getViewPosition();
    *r = canvas_between(
        pc, p, p + juce::Point<int>(v->getMaximumVisibleWidth(), v->getMaximumVisibleHeight()));
}

t_max_err patcherview_getvisiblecanvasrect(t_patcherview *x, void *, t_atom_long *argc, atom **argv)
{
    t_rect r;
    patcherview_visiblecanvasrect(x, &r);
    return four(argc, argv, r);
}

// Picks the zoom at which the rectangle fits the viewport, then scrolls its corner to the top
// left. Width and height must be greater than zero, which patcherview_setvisiblecanvasrect checks
// before it calls.
void patcherview_showcanvasrect(t_patcherview *x, const t_rect &r)
{
    PatcherComponent *pc = x->component;
    PatcherViewport *v = pc ? pc->getViewport() : nullptr;
    if (!v)
        return;
    // The whole content's span tells whether anything lies outside the rectangle in either
    // direction, which is when a scroll bar would still be needed.
    t_rect s = viewspan(pc);
    int t = v->getScrollBarThickness();
    double w = v->getWidth(), h = v->getHeight();
    // The fit with the full viewport, before any bar is taken off, kept for the comparison below.
    double z0 = std::min(w / r.width, h / r.height);
    // A bar the rectangle would need takes its thickness from the viewport.
    if (v->isHorizontalScrollBarShown() && (r.x > s.x || s.x + s.width > r.x + r.width))
        h -= t;
    // A vertical bar costs width, as the horizontal one above costs height.
    if (v->isVerticalScrollBarShown() && (r.y > s.y || s.y + s.height > r.y + r.height))
        w -= t;
    // The smaller ratio lets both sides fit: a 200 by 100 rectangle in a 400 by 300 viewport gives
    // min(2, 3) = 2. For 395 by 290 with two bars of 10, z0 is about 1.01 but z is 390 / 395,
    // about 0.99, so the zoom becomes 1.
    double z = std::min(w / r.width, h / r.height);
    // What would fit at full size but not beside the bars is shown at 1.
    double zoom = z < 1 && z0 > 1 ? 1.0 : z;
    // The zoom has to be set before the position, because canvasToContent depends on the zoom in
    // force; the other way round the view would scroll to a place measured at the old scale.
    object_attr_setfloat(x, sym("zoomfactor"), zoom);
    v->setViewPosition(pc->canvasToContent({r.x, r.y}));
}

t_max_err patcherview_setvisiblecanvasrect(t_patcherview *x, void *, t_atom_long argc, atom *argv)
{
    // At least four numbers are needed and further atoms are ignored. All are checked before
    // anything changes, so a refused list leaves zoom and position alone.
    if (argc < 4 || !argv)
        return -1;
    for (int i = 0; i < 4; ++i)
        if (!is_number(argv[i]))
            return -1;
    t_rect r = {atom_getfloat(argv), atom_getfloat(argv + 1), atom_getfloat(argv + 2),
                atom_getfloat(argv + 3)};
    // The fit divides by the size.
    if (!(r.width > 0) || !(r.height > 0) || !std::isfinite(r.width) || !std::isfinite(r.height) ||
        !std::isfinite(r.x) || !std::isfinite(r.y))
        return -1;
    patcherview_showcanvasrect(x, r);
    return 0;
}

void patcherview_addgeometrymethods(mclass *c)
{
    const struct {
        const char *name;
        method fn;
    } cant[] = {
        {"screentocanvas", TYX_METHOD(view_screentocanvas)},
        {"canvastoscreen", TYX_METHOD(view_canvastoscreen)},
        {"getvisiblecanvasrect", TYX_METHOD(view_getvisiblecanvasrect)},
        {"scrollto", TYX_METHOD(view_scrollto)},
        {"scrollviewtoshow", TYX_METHOD(view_scrollviewtoshow)},
        {"scrollselectedobjectsintoview", TYX_METHOD(view_scrollselectedobjectsintoview)},
        {"dragactive", TYX_METHOD(view_dragactive)},
    };
    for (const auto &m : cant)
        class_addmethod(c, m.fn, m.name, A_CANT, 0);
}

// marked says the window stands exactly at the patcher's openrect; enabled says
// patcherview_initialposition would have somewhere to move it. Both are 0 when openrect has no
// size, and either pointer may be null.
void patcherview_initialposition_info(t_patcherview *x, t_atom_long *enabled, t_atom_long *marked)
{
    t_atom_long e = 0, m = 0;
    t_rect open = x ? openrect(x) : t_rect{0, 0, 0, 0};
    if (open.width > 0 && open.height > 0) {
        t_rect r = {0, 0, 0, 0};
        patcherview_getrect(x, &r);
        if (!same(r, open)) {
            e = 1;
        } else {
            m = 1;
            // Already at the initial position, the only move left is back to the remembered
            // rectangle, so one must be stored and must differ from openrect.
            const t_rect &was = x->positionrect;
            e = was.width != 0 && was.height != 0 && !same(was, open);
        }
    }
    if (enabled)
        *enabled = e;
    if (marked)
        *marked = m;
}

// Works as a toggle. With openrect at 100, 100, 400, 300 and the window at 50, 50, 600, 500, the
// first call stores the window's rectangle and moves it to openrect; the next finds it marked and
// moves it back.
void patcherview_initialposition(t_patcherview *x)
{
    if (!x)
        return;
    t_atom_long enabled = 0, marked = 0;
    patcherview_initialposition_info(x, &enabled, &marked);
    if (marked && x->positionrect.width > 0 && x->positionrect.height > 0) {
        // A copy is handed over, so positionrect itself is not exposed to patcherview_setrect.
        t_rect back = x->positionrect;
        patcherview_setrect(x, &back);
    } else if (enabled && !marked) {
        // The current rectangle must be stored before the move, or the way back would be lost.
        patcherview_getrect(x, &x->positionrect);
        t_rect open = openrect(x);
        patcherview_setrect(x, &open);
    } else {
        return;
    }
    // Reached only after a move, in either direction, since a remembered or saved rectangle may
    // lie on a display that is no longer there.
    if (x->wind)
        object_method(x->wind, sym("moveifoffdisplay"));
}

void patcherview_defineinitialposition(t_patcherview *x)
{
    if (!x || !x->patcher)
        return;
    t_rect r = {0, 0, 0, 0};
    patcherview_getrect(x, &r);
    atom a[4];
    atom_setfloat(a, r.x);
    atom_setfloat(a + 1, r.y);
    atom_setfloat(a + 2, r.width);
    atom_setfloat(a + 3, r.height);
    // With a controller the change is made through it, inside a named transaction whose begin and
    // end must stay paired. Without one the attribute is set on the patcher directly.
    auto *c = reinterpret_cast<t_jpatchercontroller *>(jpatcher_get_controller(x->patcher));
    if (!c) {
        object_attr_setvalueof(x->patcher, sym("openrect"), 4, a);
        return;
    }
    jpatchercontroller_begintransaction(c, "defineinitialposition");
    jpatchercontroller_setpatcherattr(c, sym("openrect"), 4, a);
    jpatchercontroller_endtransaction(c);
}

} // namespace tyx::view
