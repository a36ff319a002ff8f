// How a cord paints itself in a view, its colour, pulsing, its watchpoint
// and the probes of the value flowing in it.
#include "patcher/cords/display_internal.h"

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <map>

#include "kernel/messages/inout_internal.h"
#include "patcher/accessors_internal.h"
#include "patcher/cords/geometry_internal.h"
#include "patcher/jbox_internal.h"
#include "patcher/jpatcher_internal.h"
#include "patcher/patcher_hooks.h"
#include "platform/putback.h"
#include "tyx/dispatch.h"
#include "tyx/obex.h"
#include "tyx/jgraphics.h"
#include "tyx/jpath.h"
#include "tyx/symbols.h"

using namespace tyx::patcher;

namespace {

// The paint methods by type; records stay in place while the table lives,
// so a cord may point at one. Put back at shut-down.
struct paint_method_table {
    std::map<symbol *, t_jpatchline_paintmethod> methods;
};
paint_method_table s_paintmethods;

constexpr double kPlainThickness = 1.0;
constexpr double kPlainMargin = 2.0;
constexpr double kTypedWidth = 3.0;

void notify(t_jpatchline *x, const char *what)
{
    if (x->patcher)
        jpatcher_linenotify(x->patcher, &x->ob, gensym(what));
}

object *object_of(t_jbox *b) { return b->b_object ? b->b_object : &b->b_ob; }

// 0.1 and the double made from 0.1f count as equal here, so a colour that went through
// single-precision storage is not taken for a different one.
bool same_single(const t_jrgba &a, const t_jrgba &b)
{
    auto f = [](double v) { return static_cast<float>(v); };
    return f(a.red) == f(b.red) && f(a.green) == f(b.green) && f(a.blue) == f(b.blue) &&
           f(a.alpha) == f(b.alpha);
}

t_jrgba patcher_colour(t_jpatchline *x, t_jrgba t_jpatcher::*field)
{
    return x->patcher ? x->patcher->*field : t_jrgba{0, 0, 0, 1};
}

// Strokes the path in the first colour, then dashed in the cord's colour,
// whose alpha is reduced unless the cord is selected.
void paint_typed(t_jpatchline *x, object *view, t_atom_long selected, const t_jrgba &first,
                 const double *dash, double alphascale)
{
    t_jgraphics *g = view_jgraphics(view);
    if (!g || !jpatchline_path(x))
        return;
    // The dash and line width set below would otherwise stay in force for whatever is drawn next
    // in this view.
    jgraphics_save(g);
    jgraphics_new_path(g);
    jgraphics_append_path(g, static_cast<t_jpath *>(jpatchline_path(x)));
    jgraphics_set_line_width(g, kTypedWidth);
    jgraphics_set_source_jrgba(g, &first);
    // Keeps the path for the second stroke. The dash is set only afterwards, so this first stroke
    // is solid and its colour shows in the gaps of the dashed one.
    jgraphics_stroke_preserve(g);
    jgraphics_set_dash(g, dash, 2, 0);
    t_jrgba c;
    jpatchline_getcolor(x, &c);
    if (!selected)
        c.alpha *= alphascale;
    jgraphics_set_source_jrgba(g, &c);
    jgraphics_stroke(g);
    jgraphics_restore(g);
}

void paint_signal(t_jpatchline *x, object *view, t_atom_long selected)
{
    static const double dash[2] = {3, 3};
    // Selection changes the solid colour under the dashes, not the width; unselected, the
    // patcher's signal colour shows there.
    t_jrgba first = selected ? t_jrgba{0.902, 0.749, 0.055, 1}
                             : patcher_colour(x, &t_jpatcher::default_sigplcolor);
    paint_typed(x, view, selected, first, dash, 0.75);
}

void paint_matrix(t_jpatchline *x, object *view, t_atom_long selected)
{
    static const double dash[2] = {1.5, 1.5};
    t_jrgba first = selected ? t_jrgba{0.9, 0.5, 0.9, 1}
                             : patcher_colour(x, &t_jpatcher::default_matrixplcolor);
    paint_typed(x, view, selected, first, dash, 0.75);
}

void paint_texture(t_jpatchline *x, object *view, t_atom_long selected)
{
    static const double dash[2] = {1.5, 1.5};
    // Both colours are fixed here, whereas the signal and matrix painters take the unselected one
    // from the patcher.
    t_jrgba first = selected ? t_jrgba{243 / 255.0, 181 / 255.0, 83 / 255.0, 1}
                             : t_jrgba{142 / 255.0, 198 / 255.0, 243 / 255.0, 1};
    paint_typed(x, view, selected, first, dash, 0.7);
}

const t_jpatchline_paintmethod *method_of(const t_jpatchline *x)
{
    return static_cast<const t_jpatchline_paintmethod *>(x->paintmethod);
}

// The object and outlet a probe asks: the source box's object.
object *probe_source(t_jpatchline *x)
{
    if (!x->box1 || !x->outlet_)
        return nullptr;
    return object_of(x->box1);
}

method probe_method(t_jpatchline *x, object *o, const char *suffix, bool joined)
{
    symbol *type = jpatchline_gettype(x);
    if (!o || !type)
        return nullptr;
    // Type "signal" with suffix "startprobe" asks for "signal_startprobe". When joined is false
    // the suffix is ignored and the name ends in "_probevalue". A name over 511 characters is cut,
    // not overrun.
    char name[512];
    if (joined)
        std::snprintf(name, sizeof name, "%s_%s", type->s_name, suffix);
    else
        std::snprintf(name, sizeof name, "%s_probevalue", type->s_name);
    return zgetfn(o, gensym(name));
}

} // namespace

void jpatchline_addpaintmethod(symbol *type, jpatchline_painter paint, double thickness,
                               double margin)
{
    if (!type)
        return;
    // Replacing assigns into the existing record, so cords already pointing at it use the new
    // painter at once. Their stored bounds keep the old margin until the path is rebuilt.
    s_paintmethods.methods[type] = {paint, thickness, margin};
}

void jpatchline_initpaintmethods(void)
{
    // The types have to be in the table before cords choose from it: jpatchline_initpaintmethod
    // stores null for a type it does not find, and that cord paints plain until it chooses again.
    jpatchline_addpaintmethod(gensym("signal"), paint_signal, 3.0, 3.0);
    jpatchline_addpaintmethod(gensym("kro_matrix"), paint_matrix, 3.0, 3.0);
    jpatchline_addpaintmethod(gensym("kro_gl_texture"), paint_texture, 3.0, 3.0);
}

symbol *jpatchline_gettype(t_jpatchline *x)
{
    if (!x)
        return nullptr;
    // A source box decides alone: if its outlet has no type the result is null, and the inlet at
    // the other end is not consulted.
    if (x->box1) {
        // Through a subpatcher's outlet to the outlet inside that really sends.
        symbol *t = jbox_outlettype(x->box1, x->outletnum);
        return t && t->s_name[0] ? t : nullptr;
    }
    if (x->box2) {
        void *in = jbox_getinlet(x->box2, x->inletnum);
        if (in && tyx::inout::is_inlet(in)) {
            symbol *t = static_cast<inlet *>(in)->i_selector;
            return t && t->s_name[0] ? t : nullptr;
        }
    }
    return nullptr;
}

void jpatchline_initpaintmethod(t_jpatchline *x)
{
    if (!x)
        return;
    symbol *type = jpatchline_gettype(x);
    // The fallback serves only a cord without a type. A type that has no entry in the table gives
    // a plain cord, even if defpaintmethod names a known one. The choice is a snapshot, so a later
    // change of type shows only after another call.
    if (!type)
        type = x->defpaintmethod;
    auto it = type ? s_paintmethods.methods.find(type) : s_paintmethods.methods.end();
    x->paintmethod = it == s_paintmethods.methods.end() ? nullptr : &it->second;
}

double jpatchline_boundsmargin(const t_jpatchline *x)
{
    const t_jpatchline_paintmethod *m = x ? method_of(x) : nullptr;
    return m ? m->margin : kPlainMargin;
}

double jpatchline_thickness(const t_jpatchline *x)
{
    const t_jpatchline_paintmethod *m = x ? method_of(x) : nullptr;
    return m ? m->thickness : kPlainThickness;
}

// Phases 0 to 5 give the widths 1, 2, 3, 4, 2, 1. Phase 6 would give 0, so the phase has to stay
// below that.
double jpatchline_pulsewidth(t_atom_long phase) { return phase < 4 ? phase + 1 : 6 - phase; }

void jpatchline_pulsecolor(const t_jrgba *stored, double width, t_jrgba *out)
{
    if (!stored || !out)
        return;
    if (width == 1) {
        *out = *stored;
        return;
    }
    // A wider pulse is darker: width 2 gives 0.816, 0.224, 0.271 and width 4 gives 0.716, 0.124,
    // 0.171. The floor of 0 matters only for widths above those of the pulse; the alpha stays the
    // cord's own.
    double less = 0.05 * (width - 1);
    *out = {std::max(0.0, 0.866 - less), std::max(0.0, 0.274 - less), std::max(0.0, 0.321 - less),
            stored->alpha};
}

void jpatchline_paint(t_jpatchline *x, object *view, t_atom_long selected)
{
    if (!x)
        return;
    // The path is built on demand, and before the painter is called, because the typed painters
    // draw nothing without one.
    if (!jpatchline_path(x))
        jpatchline_updatepath(x);
    // A typed cord is finished here, so the pulse and the selected width of 2 below apply to plain
    // cords only.
    if (const t_jpatchline_paintmethod *m = method_of(x); m && m->paint) {
        m->paint(x, view, selected);
        return;
    }
    t_jgraphics *g = view_jgraphics(view);
    if (!jpatchline_path(x) || !g)
        return;
    double width;
    t_jrgba c;
    if (x->pulsate) {
        width = jpatchline_pulsewidth(x->pulsephase);
        // The pulse starts from the colour set on the cord, which can differ from the one
        // jpatchline_getcolor shows when customcolor is 0.
        t_jrgba own = jpatchline_owncolor(x);
        jpatchline_pulsecolor(&own, width, &c);
    } else {
        width = selected ? 2 : 1;
        jpatchline_getcolor(x, &c);
    }
    jgraphics_new_path(g);
    jgraphics_append_path(g, static_cast<t_jpath *>(jpatchline_path(x)));
    jgraphics_set_line_width(g, width);
    jgraphics_set_source_jrgba(g, &c);
    jgraphics_stroke(g);
}

namespace {

// The cords' default colour, as the object defaults give it.
t_jrgba cords_default(t_jpatchline *x)
{
    t_jrgba d = {0, 0, 0, 1};
    jpatcher_getdefaultcolor(x->patcher, gensym("default_plcolor"), &d);
    return d;
}

} // namespace

t_jrgba jpatchline_owncolor(t_jpatchline *x)
{
    return x->owncolor && x->extra ? x->extra->color : cords_default(x);
}

void jpatchline_getcolor(t_jpatchline *x, t_jrgba *c)
{
    if (!x || !c)
        return;
    *c = x->customcolor && x->extra ? x->extra->color
                                    : patcher_colour(x, &t_jpatcher::default_plcolor);
}

void jpatchline_setcolor(t_jpatchline *x, const t_jrgba *c)
{
    if (!x || !c)
        return;
    // The colour set is kept unless it is the cords' default in every bit;
    // the cord shows it while it differs from its patcher's in single
    // precision.
    const t_jrgba d = cords_default(x);
    // Two flags share one stored colour. Say the patcher's default is red and the cords' default
    // black. Setting red stores it with owncolor 1 but customcolor 0, so the cord shows the
    // patcher's colour and follows later changes of it. Setting black differs from the patcher's
    // red, so both flags become 1.
    const bool custom = !same_single(*c, patcher_colour(x, &t_jpatcher::default_plcolor));
    if (custom || std::memcmp(c, &d, sizeof d) != 0) {
        t_jpatchline_extra *e = jpatchline_makeextra(x);
        // Without room for the colour both flags keep their old values and no notice goes out.
        if (!e)
            return;
        e->color = *c;
        x->owncolor = 1;
    } else {
        x->owncolor = 0;
    }
    x->customcolor = custom ? 1 : 0;
    notify(x, "color");
}

void jpatchline_pulsate(t_jpatchline *x, t_atom_long flag)
{
    if (!x)
        return;
    x->pulsate = flag ? 1 : 0;
    notify(x, "pulsate");
}

void jpatchline_addwiretap(t_jpatchline *x, t_atom_long id, t_atom_long flags)
{
    if (!x)
        return;
    // A cord carries one watchpoint at most. An existing one takes the new flags, and the id
    // passed in is ignored.
    if (object *tap = jpatchline_wiretap(x)) {
        wiretap_set_flags(tap, flags);
        jpatchline_notifychanged(x);
        return;
    }
    if (!x->box1 || !x->box2)
        return;
    t_jpatchline_extra *e = jpatchline_makeextra(x);
    if (!e)
        return;
    e->wiretap = wiretap_make(x->outlet_, object_of(x->box1), object_of(x->box2), x->inlet_,
                              &x->patcher->ob, &x->ob, id, flags);
    if (e->wiretap)
        notify(x, "addwiretap");
}

void jpatchline_removewiretap(t_jpatchline *x)
{
    if (!x || !jpatchline_wiretap(x))
        return;
    // The notice goes out while the cord still has its watchpoint. The field is then cleared
    // before the stop and the free, so code reaching the cord during those calls does not find an
    // object that is going away.
    notify(x, "removewiretap");
    object *w = x->extra->wiretap;
    x->extra->wiretap = nullptr;
    wiretap_stop(w);
    object_free(w);
}

void jpatchline_disablewiretap(t_jpatchline *x)
{
    if (!x || !jpatchline_wiretap(x))
        return;
    // The watchpoint stays on the cord, so jpatchline_addwiretap can later give it new flags under
    // its old id.
    wiretap_set_flags(x->extra->wiretap, 0);
    jpatchline_notifychanged(x);
}

void jpatchline_startprobe(t_jpatchline *x, t_atom_long *result)
{
    if (result)
        *result = 0;
    if (!x)
        return;
    x->probing = 1;
    object *o = probe_source(x);
    if (method m = probe_method(x, o, "startprobe", true))
        reinterpret_cast<void (*)(object *)>(m)(o);
}

void jpatchline_getprobevalue(t_jpatchline *x, void *, t_atom_long *count, atom **atoms)
{
    if (!count)
        return;
    // Starts as a failure, so the count becomes 0 when there is no cord, no source or no probe
    // method, and also when the method leaves the error unset.
    t_atom_long err = -1;
    object *o = x ? probe_source(x) : nullptr;
    if (method m = x ? probe_method(x, o, "probevalue", false) : nullptr)
        reinterpret_cast<void (*)(object *, t_atom_long, t_atom_long, t_atom_long *, t_atom_long *,
                                  atom **)>(m)(o, -1, x->outletnum, &err, count, atoms);
    if (err != 0)
        *count = 0;
}

void jpatchline_endprobe(t_jpatchline *x)
{
    if (!x || !x->probing)
        return;
    object *o = probe_source(x);
    if (method m = probe_method(x, o, "endprobe", true))
        reinterpret_cast<void (*)(object *)>(m)(o);
    // Cleared whether or not the source had a method to call; a second call without a new start
    // returns at once.
    x->probing = 0;
}

// Cords hold plain pointers to the records in this table, so none may paint or ask for its margin
// after this.
void corddisplay_putback() { tyx::putback(s_paintmethods); }
