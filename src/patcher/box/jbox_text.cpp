// What a box shows besides its geometry: redraw requests, the text of its
// text field and the rectangle that follows it, its font and text colour,
// the focus request and the caption notifications.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "files/text/binbuf_internal.h"
#include "kernel/symbols/symbols_internal.h"
#include "patcher/values/attrvalues.h"
#include "patcher/box/jbox_attrs.h"
#include "patcher/jbox_internal.h"
#include "patcher/jpatcher_internal.h"
#include "patcher/patcher_hooks.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/binbuf.h"
#include "tyx/classes.h"
#include "tyx/critical.h"
#include "tyx/dispatch.h"
#include "tyx/linklist.h"
#include "tyx/memory.h"
#include "tyx/symbols.h"

using namespace tyx::patcher;

namespace {

symbol *sym(const char *s) { return gensym(s); }
symbol *presentation() { return TYX_SYM("presentation_rect"); }

const char *textfield_text(t_jbox *b)
{
    static symbol *const s_gettextptr = sym("gettextptr");
    char *text = nullptr;
    t_atom_long size = 0;
    if (b->b_textfield && zgetfn(b->b_textfield, s_gettextptr))
        object_method(b->b_textfield, s_gettextptr, &text, &size);
    return text ? text : "";
}

void setrect(t_jbox *b, symbol *which, const t_rect &r)
{
    jbox_setrect(b, which, r.x, r.y, r.width, r.height);
}

// Stores the font and redraws. With the application's preference to fix
// widths on font changes, a class that measures its text keeps each
// rectangle's line count and the share of its width the text fills.
void update_font(t_jbox *b, symbol *name, double size, char face)
{
    if (name == b->b_fontname && size == b->b_fontsize && face == b->b_fontface &&
        tyx::patcher::box_being_made(b))
        return;
    static symbol *const s_fix = sym("fixwidthonfontchange");
    static symbol *const s_measure = sym("measuretext");
    static symbol *const s_fontfix = sym("fontfixwidth");
    struct measured {
        symbol *which;
        t_atom_long lines;
        double ratio;
    } kept[2];
    int n = 0;
    method measure = tyx::patcher::preference_flag(s_fix) ? zgetfn(b, s_measure) : nullptr;
    if (measure) {
        kept[n++] = {TYX_SYM("patching_rect"), 0, 0};
        if (b->b_presentation)
            kept[n++] = {presentation(), 0, 0};
        for (int i = 0; i < n; ++i)
            measure(b, kept[i].which, &kept[i].lines, &kept[i].ratio);
    }
    b->b_fontname = name;
    b->b_fontsize = size;
    b->b_fontface = face;
    if (method fix = n ? zgetfn(b, s_fontfix) : nullptr)
        for (int i = 0; i < n; ++i)
            fix(b, kept[i].which, reinterpret_cast<void *>(static_cast<intptr_t>(kept[i].lines)),
                &kept[i].ratio);
    jbox_fontchanged(b);
}

// The width that gives a text the line count asked, searched from t0 a
// pixel at a time: widening while it has more lines than asked, narrowing
// while fewer, until the count is the one asked, or the width has passed
// below the smallest width or above 1200 (then the larger of the smallest
// and the old width). The line count never grows as the width grows, so the
// first width of that walk whose count has reached the one asked is found by
// halving, in a dozen layouts where a long text would take hundreds; the
// answer and the text height, of the last layout the walk would have made,
// are the walk's own.
double relined_width(t_jbox *b, t_atom_long lines, t_atom_long n, double t0, double h,
                     double oldwidth, double *textheight)
{
    double step = lines < n ? 1 : -1;
    double tw = 0, mw = 0, mh = 0;
    t_atom_long count = 0;
    auto layout = [&](double t) {
        jbox_layout(b, t, h, &tw, textheight, &count, &mw, &mh);
        return count;
    };
    layout(t0);
    // A text field that gives no finite smallest width would keep a narrowing
    // walk going for ever; so would a start far outside any box's width.
    double smallest = std::isfinite(mw) ? mw : 0;
    auto at = [&](t_atom_long k) { return t0 + step * static_cast<double>(k); };
    // The walk's last step: the first width below the smallest or above 1200.
    t_atom_long last = 0;
    if (std::isfinite(t0) && !(t0 < smallest || t0 > 1200))
        last = static_cast<t_atom_long>(
            std::floor(std::min(step > 0 ? 1200 - t0 : t0 - smallest, 1e6)) + 1);
    auto outside = [&](t_atom_long k) {
        return !std::isfinite(at(k)) || at(k) < smallest || at(k) > 1200;
    };
    // The closed form may be a step out either way through rounding.
    for (int i = 0; i < 2 && last > 0 && outside(last - 1); ++i)
        --last;
    for (int i = 0; i < 2 && !outside(last); ++i)
        ++last;
    auto reached = [&](t_atom_long k) {
        t_atom_long c = k ? layout(at(k)) : count;
        return step > 0 ? c <= lines : c >= lines;
    };
    t_atom_long first = -1;
    if (reached(0)) {
        first = 0;
    } else if (reached(last)) {
        t_atom_long lo = 0, hi = last; // not reached at lo, reached at hi
        while (hi - lo > 1) {
            t_atom_long mid = lo + (hi - lo) / 2;
            (reached(mid) ? hi : lo) = mid;
        }
        first = hi;
    }
    bool found = first >= 0 && layout(at(first)) == lines;
    if (!found)
        layout(at(last));
    return found ? at(first) : std::max(smallest, oldwidth);
}

} // namespace

bool jbox_layout(t_jbox *b, double width, double height, double *textwidth, double *textheight,
                 t_atom_long *lines, double *minwidth, double *minheight)
{
    static symbol *const s_getlayoutinfo = sym("getlayoutinfo");
    if (!b || !b->b_textfield || !zgetfn(b->b_textfield, s_getlayoutinfo))
        return false;
    double w = width, h = height, mw = 0, mh = 0;
    t_atom_long n = 0;
    object_method(b->b_textfield, s_getlayoutinfo, static_cast<intptr_t>(1), &w, &h, &n, &mw, &mh);
    *textwidth = w;
    *textheight = h;
    *lines = n;
    *minwidth = mw;
    *minheight = mh;
    return true;
}

void jbox_redraw(t_jbox *b)
{
    if (!b)
        return;
    b->b_redrawstate = 2;
    t_jpatcher *p = jbox_patcher(b);
    if (p && p->redrawqelem)
        object_method(p->redrawqelem, TYX_SYM("set"));
}

void jbox_redrawpeers(t_jbox *b)
{
    t_jpatcher *p = b ? jbox_patcher(b) : nullptr;
    if (!p || p->freed || !p->boxes)
        return;
    mclass *c = object_class(b);
    // One walk of a copy of the list (an indexed walk would go over the list
    // again for each box).
    for (void *o : linklist_items(p->boxes)) {
        auto *other = static_cast<t_jbox *>(o);
        if (other != b && jpatcher_holdsbox(p, other) && object_class(other) == c)
            jbox_redraw(other);
    }
}

void jbox_settext(t_jbox *b, const char *text)
{
    if (!b)
        return;
    if (b->b_textfield)
        object_method(b->b_textfield, TYX_SYM("settext"), text ? text : "");
    if (b->b_useimagebuffer)
        jbox_redraw(b);
}

void jbox_updatetextfield_safe(t_jbox *b, t_atom_long safe)
{
    if (!b || !b->b_textbuf)
        return;
    // The text as atombuf_totext writes it, without a handle to carry it.
    if (safe)
        critical_enter(nullptr);
    std::string text = tyx::files::atombuf_string(b->b_textbuf);
    if (safe)
        critical_exit(nullptr);
    jbox_settext(b, text.c_str());
}

void jbox_updatetextfield(t_jbox *b) { jbox_updatetextfield_safe(b, 0); }

void jbox_grabfocus(t_jbox *b)
{
    static symbol *const s_grabfocus = sym("grabfocus");
    t_jpatcher *p = b ? jbox_patcher(b) : nullptr;
    if (!p || !zgetfn(p, s_grabfocus))
        return;
    atom a;
    atom_setobj(&a, b);
    object_method_typed(p, s_grabfocus, 1, &a, nullptr);
}

void jbox_show_caption(t_jbox *b)
{
    if (b)
        jpatcher_boxnotify(jbox_patcher(b), b, TYX_SYM("showcaption"));
}

void jbox_hide_caption(t_jbox *b)
{
    if (b)
        jpatcher_boxnotify(jbox_patcher(b), b, TYX_SYM("hidecaption"));
}

void jbox_reline(t_jbox *b, symbol *which, t_atom_long lines)
{
    if (!b || !b->b_textfield)
        return;
    bool automatic = lines == 0;
    if (automatic)
        lines = 1;
    t_rect r = {0, 0, 0, 0};
    jbox_getrect(b, which, &r);
    double tw = 0, th = 0, mw = 0, mh = 0;
    t_atom_long n = 0;
    if (!jbox_layout(b, r.width, r.height, &tw, &th, &n, &mw, &mh))
        return;
    double h = std::max(r.height, mh);
    if (n == lines || n == 0) {
        if (tw > r.width)
            setrect(b, which, {r.x, r.y, tw, h});
        return;
    }
    if (automatic) {
        if (n == 2) {
            jbox_layout(b, 1.2 * r.width, h, &tw, &th, &n, &mw, &mh);
            if (n != 2)
                setrect(b, which, {r.x, r.y, tw, h});
        }
        return;
    }
    double width = relined_width(b, lines, n, std::max(mw, tw), h, r.width, &th);
    // A count no width gives (a text broken into more lines than that) keeps
    // the width it had, but the box is still made as wide as its text, as a
    // count already met makes it: the text would stand out of it, and the box
    // would widen when read again with the count it was written with. A wider
    // box may wrap the text less and need more: it widens until the text
    // fits, as it does at its widest line at the latest.
    double fitted = 0, fittedheight = 0;
    bool widened = false;
    for (int i = 0;
         i < 16 && jbox_layout(b, width, h, &fitted, &fittedheight, &n, &mw, &mh) && fitted > width;
         ++i) {
        width = fitted;
        widened = true;
    }
    if (widened)
        th = fittedheight;
    setrect(b, which, {r.x, r.y, width, th});
    jpatcher_boxnotify(jbox_patcher(b), b, TYX_SYM("textchanged"));
}

void jbox_bfixwidth(t_jbox *b, symbol *, t_atom_long argc, atom *argv)
{
    if (!b || !b->b_textfield)
        return;
    object *view = nullptr;
    symbol *which = jbox_fixwidth_rectname(b, argc, argv, &view);
    if (which == presentation() && !b->b_presentation &&
        (b->b_presentation_rect.width <= 0 || b->b_presentation_rect.height <= 0))
        return;
    t_rect r = {0, 0, 0, 0};
    jbox_getrect(b, which, &r);
    if (!textfield_text(b)[0])
        return;
    double wrap = 600;
    static symbol *const s_visible = sym("getvisiblecanvasrect");
    if (view && zgetfn(view, s_visible)) {
        t_rect canvas = {0, 0, 0, 0};
        object_method(view, s_visible, &canvas);
        wrap = std::min(600.0, canvas.x + canvas.width - r.x - 5);
    }
    double tw = 0, th = 0, mw = 0, mh = 0;
    t_atom_long n = 0;
    if (!jbox_layout(b, wrap, r.height, &tw, &th, &n, &mw, &mh))
        return;
    double width = std::max(tw + 2, jbox_iowidth(b)) * tyx::patcher::fixwidth_ratio();
    double height = std::max(th, mh);
    setrect(b, which, {r.x, r.y, width, height});
    jpatcher_boxnotify(jbox_patcher(b), b, TYX_SYM("textchanged"));
}

void jbox_fontchanged(t_jbox *b)
{
    if (!b)
        return;
    jbox_validaterects(b);
    jpatcher_boxnotify(jbox_patcher(b), b, TYX_SYM("fontchanged"));
    jbox_redraw(b);
}

void jbox_measuretext(t_jbox *b, symbol *which, t_atom_long *lines, double *ratio)
{
    if (!b || !b->b_textfield)
        return;
    t_rect r = {0, 0, 0, 0};
    jbox_getrect(b, which, &r);
    double tw = 0, th = 0, mw = 0, mh = 0;
    t_atom_long n = 0;
    if (!jbox_layout(b, r.width, r.height, &tw, &th, &n, &mw, &mh))
        return;
    if (lines)
        *lines = n;
    if (ratio)
        *ratio = r.width > 0 ? tw / r.width : 0;
}

void jbox_fontfixwidth(t_jbox *b, symbol *which, t_atom_long lines, double *ratio)
{
    if (!b || !b->b_textfield || !ratio || !(*ratio > 0))
        return;
    jbox_reline(b, which, lines);
    t_rect r = {0, 0, 0, 0};
    jbox_getrect(b, which, &r);
    double tw = 0, th = 0, mw = 0, mh = 0;
    t_atom_long n = 0;
    if (!jbox_layout(b, r.width, r.height, &tw, &th, &n, &mw, &mh))
        return;
    setrect(b, which, {r.x, r.y, std::ceil(tw / *ratio), r.height});
}

void jbox_bfont(t_jbox *b, double *size, t_atom_long fontnumber)
{
    if (!b)
        return;
    symbol *name = tyx::patcher::legacy_fontname(fontnumber);
    if (name->s_name[0])
        b->b_fontname = name;
    if (size && *size > 0)
        b->b_fontsize = *size;
    static symbol *const s_fontchanged = sym("fontchanged");
    if (method m = zgetfn(b, s_fontchanged))
        m(b);
    else
        jbox_fontchanged(b);
}

void jbox_setrect_scalefontsize(t_jbox *b, symbol *which, const t_rect *rect)
{
    if (!b || !rect)
        return;
    if (!b->b_textfield || b->b_growboth) {
        setrect(b, which, *rect);
        return;
    }
    t_rect r = {0, 0, 0, 0};
    jbox_getrect(b, which, &r);
    double tw = 0, th = 0, mw = 0, mh = 0;
    t_atom_long n = 0;
    jbox_layout(b, r.width, r.height, &tw, &th, &n, &mw, &mh);
    if (r.height > 0)
        object_attr_setfloat(b, TYX_SYM("fontsize"),
                             static_cast<float>(b->b_fontsize * rect->height / r.height));
    setrect(b, which, *rect);
    jbox_reline(b, which, n);
}

// ---- font and text colour attributes

t_max_err jbox_attr_setfontname(t_jbox *b, void *, t_atom_long argc, atom *argv)
{
    if (argc < 1 || !argv || argv[0].a_type != A_SYM)
        return -1;
    update_font(b, atom_getsym(argv), b->b_fontsize, b->b_fontface);
    return 0;
}

t_max_err jbox_attr_setfontsize(t_jbox *b, void *, t_atom_long argc, atom *argv)
{
    if (argc < 1 || !argv || !is_number(argv[0]))
        return -1;
    double size = atom_getfloat(argv);
    t_jpatcher *p = jbox_patcher(b);
    if (p && p->fileversion == 0) {
        double ratio = font_ratio(b->b_fontname, size);
        if (ratio > 0)
            size = size * 1.333333333333 / ratio;
    }
    update_font(b, b->b_fontname, size, b->b_fontface);
    return 0;
}

t_max_err jbox_attr_setfontface(t_jbox *b, void *, t_atom_long argc, atom *argv)
{
    if (argc < 1 || !argv)
        return -1;
    char face = 0;
    if (argv[0].a_type == A_LONG) {
        face = static_cast<char>(atom_getlong(argv));
    } else if (argv[0].a_type == A_SYM) {
        const char *n = atom_getsym(argv)->s_name;
        face = !std::strcmp(n, "bold")          ? 1
               : !std::strcmp(n, "italic")      ? 2
               : !std::strcmp(n, "bold_italic") ? 3
                                                : 0;
    } else {
        return 0;
    }
    update_font(b, b->b_fontname, b->b_fontsize, face);
    return 0;
}

t_max_err jbox_attr_gettextcolor(t_jbox *b, void *, t_atom_long *count, atom **atoms)
{
    double v[4];
    if (b->b_textfield &&
        object_attr_getdouble_array(b->b_textfield, TYX_SYM("textcolor"), 4, v) >= 4)
        return answer_doubles(count, atoms, v, 4);
    if (count)
        *count = 0;
    return 0;
}

t_max_err jbox_attr_settextcolor(t_jbox *b, void *, t_atom_long argc, atom *argv)
{
    if (argc >= 4 && argv && b->b_textfield)
        object_attr_setvalueof(b->b_textfield, TYX_SYM("textcolor"), 4, argv);
    return 0;
}
