// A box's two rectangles, the limits on its size, when a view hides it, its
// drawing parameters, where its ports sit and what a point hits.
#include <algorithm>
#include <cmath>

#include "kernel/symbols/symbols_internal.h"
#include "patcher/jbox_internal.h"
#include "patcher/jpatcher_internal.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dictionary.h"
#include "tyx/dispatch.h"
#include "tyx/memory.h"
#include "tyx/symbols.h"

namespace {

symbol *sym(const char *s) { return gensym(s); }
symbol *patching() { return TYX_SYM("patching_rect"); }
symbol *presentation() { return TYX_SYM("presentation_rect"); }

// A null view reads as false for each flag, so a caller without a view gets the answers for an
// unlocked patching view.
bool view_flag(object *view, const char *attr)
{
    return view && object_attr_getlong(view, sym(attr)) != 0;
}

// The two values of an attribute-attribute of the box's "patching_size"
// attribute, when it has at least two.
bool size_limit(void *size_attr, symbol *meta, double out[2])
{
    // The attribute call fills av with memory that this function must release, so av is freed
    // below whether or not the call succeeded or gave enough values. On a false return, out is
    // left as it was.
    t_atom_long n = 0;
    atom *av = nullptr;
    bool ok = size_attr && object_attr_getvalueof(size_attr, meta, &n, &av) == 0 && n >= 2 && av;
    if (ok) {
        out[0] = atom_getfloat(av);
        out[1] = atom_getfloat(av + 1);
    }
    if (av)
        sysmem_freeptr(av);
    return ok;
}

} // namespace

// A name that is neither rectangle leaves r untouched, so callers that may pass one must fill r
// beforehand.
void jbox_getrect(t_jbox *b, symbol *which, t_rect *r)
{
    if (!b || !r)
        return;
    if (which == patching())
        *r = b->b_patching_rect;
    else if (which == presentation())
        *r = b->b_presentation_rect;
}

// Stores a rectangle only after jbox_checksize has had its say, then tells the patcher. A name
// that is neither rectangle is ignored.
void jbox_setrect(t_jbox *b, symbol *which, double x, double y, double width, double height)
{
    if (!b || (which != patching() && which != presentation()))
        return;
    t_rect r = {x, y, width, height};
    jbox_checksize(b, which, &r);
    t_rect &current = which == patching() ? b->b_patching_rect : b->b_presentation_rect;
    // The comparison uses the checked size, not the requested one. With a minimum width of 20 and
    // a current width of 20, a request for 10 becomes 20 and ends here with no notification.
    if (r.x == current.x && r.y == current.y && r.width == current.width &&
        r.height == current.height)
        return;
    current = r;
    // Port placement reads the patching width, so this must come after the new rectangle is
    // stored.
    if (which == patching())
        jbox_io(b);
    t_jpatcher *p = jbox_patcher(b);
    jpatcher_boxnotify(p, b, which);
    if (which != patching() || !p || !p->box)
        return;
    // A port box that moves inside a subpatcher moves its port in the box
    // that holds the subpatcher; the numbers of its peers may change.
    symbol *cls = object_classname(b);
    bool in = cls == TYX_SYM("inlet");
    if (!in && cls != TYX_SYM("outlet"))
        return;
    void *port = object_attr_getobj(b, sym(in ? "inlet" : "outlet"));
    if (!port)
        return;
    auto *holder = reinterpret_cast<t_jbox *>(p->box);
    if (in)
        jbox_inlet(holder, port);
    else
        jbox_outlet(holder, port);
    jbox_redraw(b);
    jbox_redrawpeers(b);
}

// Adjusts r in place in a fixed order: the class's own check, the minimum, the maximum, then the
// text. Each later step can override an earlier one.
void jbox_checksize(t_jbox *b, symbol *which, t_rect *r)
{
    if (!b || !r)
        return;
    // An all-zero size is how a box outside the presentation keeps its presentation rectangle
    // empty; the limits below would otherwise grow it to the minimum.
    if (which == presentation() && !b->b_presentation && r->width == 0 && r->height == 0)
        return;
    static symbol *const s_oksize = sym("oksize");
    if (method m = zgetfn(b, s_oksize)) {
        // The class's method gets r itself and may change it; a zero answer also skips the limits
        // and the text step.
        if (!m(b, r, which))
            return;
    }
    // The attribute is found once for both limits.
    void *size_attr = object_attr_get(b, TYX_SYM("patching_size"));
    double limit[2];
    if (size_limit(size_attr, TYX_SYM("min"), limit)) {
        r->width = std::max(r->width, limit[0]);
        r->height = std::max(r->height, limit[1]);
    }
    // The maximum is applied last, so it wins over a larger minimum: with 50 as minimum and 40 as
    // maximum, the width ends at 40.
    if (size_limit(size_attr, TYX_SYM("max"), limit)) {
        r->width = std::min(r->width, limit[0]);
        r->height = std::min(r->height, limit[1]);
    }
    if (b->b_textfield && !b->b_growboth) {
        double tw = 0, th = 0, mw = 0, mh = 0;
        t_atom_long lines = 0;
        if (jbox_layout(b, r->width, r->height, &tw, &th, &lines, &mw, &mh)) {
            // Text that needs more width than the limits left gets it, even past the maximum. The
            // text is then laid out again, because the heights from the first pass belong to the
            // narrower width.
            if (mw > r->width) {
                r->width = mw;
                jbox_layout(b, r->width, r->height, &tw, &th, &lines, &mw, &mh);
            }
            // A text box's height follows its text.
            r->height = std::max(th, mh);
        }
    }
}

// Sends the stored rectangles through jbox_setrect again, so that limits which came into force
// after they were set take effect. A rectangle that already passes causes no notification.
void jbox_validaterects(t_jbox *b)
{
    if (!b)
        return;
    t_rect r = b->b_patching_rect;
    jbox_setrect(b, patching(), r.x, r.y, r.width, r.height);
    if (b->b_presentation) {
        r = b->b_presentation_rect;
        jbox_setrect(b, presentation(), r.x, r.y, r.width, r.height);
    }
}

t_max_err jbox_setpresentation(t_jbox *b, t_atom_long flag)
{
    if (!b)
        return -1;
    // Any nonzero flag becomes 1, so that it compares equal to the stored value and setting it
    // twice does nothing.
    char v = flag ? 1 : 0;
    if (v == b->b_presentation)
        return 0;
    // Set before jbox_setrect, since jbox_checksize consults this flag to decide whether an empty
    // presentation rectangle may stay empty.
    b->b_presentation = v;
    if (v) {
        // A box entering the presentation starts from its patching rectangle; an earlier
        // presentation rectangle is not kept.
        t_rect r = b->b_patching_rect;
        jbox_setrect(b, presentation(), r.x, r.y, r.width, r.height);
    } else {
        b->b_presentation_rect = {0, 0, 0, 0};
    }
    jpatcher_boxnotify(jbox_patcher(b), b, TYX_SYM("presentation"));
    return 0;
}

// Answers -1 for hidden and 0 for visible. The hidden flag counts only in a locked view, so the
// box can still be edited in an unlocked one; a presentation view also hides each box that is not
// part of the presentation.
t_atom_long jbox_hiddenforview(t_jbox *b, object *view)
{
    if (!b)
        return 0;
    bool locked = view_flag(view, "locked");
    bool inpresentation = view_flag(view, "presentation");
    if ((b->b_hidden && locked) || (inpresentation && !b->b_presentation))
        return -1;
    return 0;
}

t_atom_long jbox_intersectsrect(t_jbox *b, symbol *which, const t_rect *r)
{
    if (!b || !r)
        return 0;
    t_rect a = {0, 0, 0, 0};
    jbox_getrect(b, which, &a);
    // The comparisons are strict, so rectangles that merely share an edge do not intersect: a box
    // spanning 0 to 10 misses one that starts at 10.
    return (a.x < r->x + r->width && r->x < a.x + a.width && a.y < r->y + r->height &&
            r->y < a.y + a.height)
               ? 1
               : 0;
}

t_atom_long jbox_intersectspt(t_jbox *b, symbol *which, const t_pt *p)
{
    if (!b || !p)
        return 0;
    t_rect a = {0, 0, 0, 0};
    jbox_getrect(b, which, &a);
    // The left and top edges belong to the box, the right and bottom ones do not, so a point on
    // the border between two adjoining boxes hits just one. A hit is -1 here, not 1.
    return (a.x <= p->x && p->x < a.x + a.width && a.y <= p->y && p->y < a.y + a.height) ? -1 : 0;
}

void jbox_getdrawparams(t_jbox *b, object *view, t_jboxdrawparams *params)
{
    if (!b || !params)
        return;
    t_jpatcher *p = jbox_patcher(b);
    // Without a patcher, fixed defaults stand in, so the parameters are filled in either way.
    t_jpatcher_drawparams d =
        p ? p->drawparams
          : t_jpatcher_drawparams{
                3, 0, 3, 0, 0, 1, {146 / 255.0, 146 / 255.0, 146 / 255.0, 1}, {1, 1, 1, 0}};
    params->d_inletheight = static_cast<float>(d.inletheight);
    params->d_inletoffset = static_cast<float>(d.inletoffset);
    params->d_outletheight = static_cast<float>(d.outletheight);
    params->d_outletoffset = static_cast<float>(d.outletoffset);
    params->d_cornersize = static_cast<float>(d.cornersize);
    params->d_bordersize = b->b_outline ? static_cast<float>(d.bordersize) : 0.0f;
    params->d_bordercolor = d.bordercolor;
    params->d_bodycolor = d.bodycolor;
    static symbol *const s_getdrawparams = sym("getdrawparams");
    // The class is asked last, with the common values already in place, so it need only change
    // those it wants different.
    if (method m = zgetfn(b, s_getdrawparams))
        m(b, view, params);
}

// Gives a port's rectangle relative to the box's top left corner, always from the patching size.
// Returns -1 for a null box or rectangle or an index out of range, leaving r alone.
t_atom_long jbox_ioplacement(t_jbox *b, object *view, t_atom_long n, t_rect *r, double *corner,
                             t_atom_long isoutlet)
{
    if (!b || !r)
        return -1;
    t_atom_long count = isoutlet ? jbox_numoutlets(b) : jbox_numinlets(b);
    if (n < 0 || n >= count)
        return -1;
    t_jboxdrawparams dp;
    jbox_getdrawparams(b, view, &dp);
    t_jpatcher *p = jbox_patcher(b);
    const double T = p ? p->inlettargetwidth : 9;
    const double I = p ? p->inletinset : 5;
    const double S = p ? p->inletscaleratio : 0.85;
    const double W = b->b_patching_rect.width;
    if (isoutlet) {
        r->height = dp.d_outletheight;
        r->y = b->b_patching_rect.height - dp.d_outletheight - dp.d_outletoffset;
    } else {
        r->height = dp.d_inletheight;
        r->y = dp.d_inletoffset;
    }
    if (corner)
        *corner = p ? p->inletcornersize : 3;
    // The centre of the first port, and by symmetry the distance of the last one from the right
    // edge: 9.5 with a target width of 9 and an inset of 5.
    double m = T / 2 + I;
    double centre = 0, width = 0;
    // A single port is handled apart, as the spacing below divides by count - 1. It keeps 3 units
    // free on the right and shrinks as the box narrows: a width of 100 gives x 5 and width 9, 16
    // gives x 6 and width 7, 12 gives x 3 and width 6, and 8 gives x 0.8 and width 6.
    if (count == 1) {
        const double o = W - 3;
        if (m + T / 2 <= o) {
            centre = m;
            width = T;
        } else if (o - m >= 3) {
            centre = m;
            width = 2 * (o - m);
        } else if (o - 6 > 1) {
            r->x = o - 6;
            r->width = 6;
            return 0;
        } else {
            r->x = 0.1 * W;
            r->width = std::min(0.8 * W, 6.0);
            return 0;
        }
    } else {
        // Port width follows the room available, held between 4 and the target. With box width
        // 100, three ports and a ratio of 0.85, w is about 32, so the ports are 9 wide with
        // centres at 9.5, 50 and 90.5.
        double w = (W - 2 * m) * S / (static_cast<double>(count) - S);
        if (w > T) {
            width = T;
        } else if (w < 4) {
            width = 4;
            // Ports at the least width that would still overlap get a smaller margin. Eight ports
            // in a width of 40 need 32 where only 25 is available, so m drops to 6, unless the
            // corner term is larger, and the centres lie 4 apart: the ports just touch.
            if (4.0 * static_cast<double>(count) > W - 2 * m + 4)
                m = std::max((W - 4.0 * static_cast<double>(count - 1)) / 2, 0.3 * dp.d_cornersize);
        } else {
            width = w;
        }
        centre = m + static_cast<double>(n) * (W - 2 * m) / static_cast<double>(count - 1);
    }
    r->width = width;
    r->x = std::max(centre - width / 2, 0.0);
    return 0;
}

// The width at which ports have their full target width with half of it between neighbours: 46 for
// three ports, a target of 9 and an inset of 5. The side with more ports decides.
double jbox_iowidth(t_jbox *b)
{
    t_jpatcher *p = b ? jbox_patcher(b) : nullptr;
    if (!p)
        return 0;
    double n = static_cast<double>(std::max(jbox_numinlets(b), jbox_numoutlets(b)));
    double T = p->inlettargetwidth;
    return 2 * p->inletinset + n * T + (n - 1) * T / 2;
}

// ow and oh are the full width and height of the corner ellipse, cut to the size of the rectangle.
// Unlike jbox_intersectspt, all four edges count as inside.
bool jbox_ptinroundedrect(double px, double py, const t_rect &r, double ow, double oh)
{
    if (px < r.x || py < r.y || px > r.x + r.width || py > r.y + r.height)
        return false;
    double rx = std::min(ow / 2, r.width / 2), ry = std::min(oh / 2, r.height / 2);
    if (rx <= 0 || ry <= 0)
        return true;
    // Only the corner squares need the ellipse test.
    double cx = px < r.x + rx ? r.x + rx : (px > r.x + r.width - rx ? r.x + r.width - rx : px);
    double cy = py < r.y + ry ? r.y + ry : (py > r.y + r.height - ry ? r.y + r.height - ry : py);
    // The distance is taken from the nearest corner centre; along a straight side one term is
    // zero. In a 100 by 100 rectangle with 20 unit corners, (1, 50) gives 0.81 and is inside,
    // while (1, 1) gives 1.62 and is outside.
    double dx = (px - cx) / rx, dy = (py - cy) / ry;
    return dx * dx + dy * dy <= 1;
}

// Reports 0 for nothing, 1 for the body, 2 for an inlet and 3 for an outlet. index is written only
// on a hit, so it means nothing while the result is 0.
void jbox_hittest(t_jbox *b, object *view, double x, double y, t_atom_long *result,
                  t_atom_long *index)
{
    if (result)
        *result = 0;
    if (!b)
        return;
    bool locked = view_flag(view, "locked") || view_flag(view, "unlockedinteraction");
    bool inpresentation = view_flag(view, "presentation");
    const t_rect &rect = inpresentation ? b->b_presentation_rect : b->b_patching_rect;
    double px = x - rect.x, py = y - rect.y;
    t_jboxdrawparams dp;
    jbox_getdrawparams(b, view, &dp);
    auto hit = [&](t_atom_long what, t_atom_long n) {
        if (result)
            *result = what;
        if (index)
            *index = n;
    };
    // Ports can be caught only in an unlocked patching view. They are tried before the bounds
    // check below, because an outlet's enlarged area can reach past the bottom edge. A point
    // between ports falls through to the body test.
    if (!locked && !inpresentation) {
        bool top = py <= dp.d_inletheight + dp.d_inletoffset;
        // In a box so low that the two strips overlap, the inlets win.
        bool bottom = !top && py >= rect.height - dp.d_outletheight - dp.d_outletoffset;
        if (top || bottom) {
            t_atom_long count = top ? jbox_numinlets(b) : jbox_numoutlets(b);
            for (t_atom_long i = 0; i < count; ++i) {
                t_rect port;
                double k = 0;
                if (jbox_ioplacement(b, view, i, &port, &k, bottom ? 1 : 0) != 0)
                    continue;
                if (bottom)
                    port.height += 2; // an outlet is easier to catch from below
                if (jbox_ptinroundedrect(px, py, port, k, k)) {
                    hit(top ? 2 : 3, i);
                    return;
                }
            }
        }
    }
    if (py < 0 || py > rect.height || px < 0 || px > rect.width)
        return;
    static symbol *const s_hittest = sym("hittest");
    method m = locked ? zgetfn(b, s_hittest) : nullptr;
    if (m) {
        t_pt pt = {px, py};
        // In a locked view the class's answer is final: zero means a miss even inside the box. The
        // point it gets is relative to the box.
        if (m(b, view, &pt))
            hit(1, 0);
        return;
    }
    if (jbox_ptinroundedrect(px, py, {0, 0, rect.width, rect.height}, dp.d_cornersize,
                             dp.d_cornersize))
        hit(1, 0);
}

// Works out which rectangle a message means: a symbol is passed back unchecked, a patcher view
// gives the rectangle it shows, and everything else means the patching one.
symbol *jbox_fixwidth_rectname(t_jbox *, t_atom_long argc, atom *argv, object **view)
{
    if (view)
        *view = nullptr;
    if (argc < 1 || !argv)
        return patching();
    if (argv[0].a_type == A_SYM)
        return atom_getsym(argv);
    auto *v = static_cast<object *>(atom_getobj(argv));
    if (v && object_classname(v) == TYX_SYM("patcherview")) {
        if (view)
            *view = v;
        return view_flag(v, "presentation") ? presentation() : patching();
    }
    return patching();
}

void jbox_defaultsize(t_jbox *b, symbol *, t_atom_long argc, atom *argv)
{
    symbol *which = jbox_fixwidth_rectname(b, argc, argv, nullptr);
    dictionary *proto = dictionary_prototypefromclass(object_class(b));
    if (!proto)
        return;
    auto rect_in = [&](symbol *key, t_rect *r) {
        t_atom_long n = 0;
        atom *av = nullptr;
        if (dictionary_getatoms(proto, key, &n, &av) != 0 || n < 4 || !av)
            return false;
        *r = {atom_getfloat(av), atom_getfloat(av + 1), atom_getfloat(av + 2),
              atom_getfloat(av + 3)};
        return true;
    };
    t_rect r;
    // A prototype rectangle with no width or height counts as missing, so the search goes on to
    // the patching one, for a presentation request, and then to "rect".
    bool found = rect_in(which, &r) && r.width != 0 && r.height != 0;
    if (!found && which == presentation())
        found = rect_in(patching(), &r);
    if (!found)
        found = rect_in(TYX_SYM("rect"), &r);
    if (!found)
        return;
    atom size[2];
    // Only the size is taken from the prototype; its x and y are dropped.
    atom_setfloat(size, r.width);
    atom_setfloat(size + 1, r.height);
    object_attr_setvalueof(b, sym(which == presentation() ? "presentation_size" : "patching_size"),
                           2, size);
}
