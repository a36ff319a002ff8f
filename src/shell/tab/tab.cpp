// The tab box "tab": its attributes, choosing a tab by name, by index or by
// a click, a tab's own background, and painting the strip in a view's
// context. Choosing always goes through the "activetab" attribute, so every
// choice reaches the box's clients as "attr_modified" naming it.
#include "shell/tab/tab_internal.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "kernel/objects/classes_internal.h"
#include "patcher/patcher_hooks.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dictionary.h"
#include "tyx/jfont.h"
#include "tyx/jgraphics.h"
#include "tyx/jpath.h"
#include "tyx/jrgba.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

namespace tyx::shell {

namespace {

symbol *sym(const char *s) { return gensym(s); }

mclass *tab_class() { return class_getifloaded(sym("box"), sym("tab")); }

constexpr t_atom_long kFlags = boxflag_fontattr | boxflag_nooutline | boxflag_growboth;
// Room beside a name inside its tab (the default of "spacing_x"), and
// between tabs.
constexpr double kPad = 8, kGap = 2;
// Tabs are never made past this many, whatever a text names.
constexpr t_atom_long kMaxTabs = 256;

t_tab *tab_of(void *x)
{
    mclass *c = tab_class();
    return x && c && object_class(static_cast<object *>(x)) == c ? static_cast<t_tab *>(x)
                                                                 : nullptr;
}

void clear_tabs(t_tab *x)
{
    if (x->tabs)
        sysmem_freeptr(x->tabs);
    if (x->tabbg)
        sysmem_freeptr(x->tabbg);
    x->tabs = nullptr;
    x->tabbg = nullptr;
    x->count = 0;
}

// A name of a tab: a symbol as it is, a number as its text.
symbol *name_of(const atom *a)
{
    if (a->a_type == A_SYM)
        return atom_getsym(a);
    char buf[64] = "";
    if (a->a_type == A_LONG)
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(atom_getlong(a)));
    else if (a->a_type == A_FLOAT)
        std::snprintf(buf, sizeof buf, "%g", atom_getfloat(a));
    return sym(buf);
}

t_max_err tabs_set(t_tab *x, void *, t_atom_long argc, atom *argv)
{
    clear_tabs(x);
    t_atom_long n = argv && argc > 0 ? (argc < kMaxTabs ? argc : kMaxTabs) : 0;
    if (n) {
        x->tabs =
            static_cast<symbol **>(sysmem_newptr(n * static_cast<t_atom_long>(sizeof(symbol *))));
        x->tabbg =
            static_cast<t_jrgba *>(sysmem_newptr(n * static_cast<t_atom_long>(sizeof(t_jrgba))));
        if (!x->tabs || !x->tabbg) {
            clear_tabs(x);
            return -1;
        }
        for (t_atom_long i = 0; i < n; ++i) {
            x->tabs[i] = name_of(argv + i);
            x->tabbg[i] = {0, 0, 0, -1};
        }
        x->count = n;
    }
    if (x->active >= x->count)
        x->active = x->count ? x->count - 1 : 0;
    x->hover = x->pressed = -1;
    jbox_redraw(&x->b);
    return 0;
}

t_max_err tabs_get(t_tab *x, void *, t_atom_long *argc, atom **argv)
{
    if (!argc || !argv)
        return -1;
    if (!x->count) {
        *argc = 0;
        return 0;
    }
    char alloc = 0;
    if (atom_alloc_array(x->count, argc, argv, &alloc) != 0)
        return -1;
    for (t_atom_long i = 0; i < x->count; ++i)
        atom_setsym(*argv + i, x->tabs[i]);
    *argc = x->count;
    return 0;
}

t_max_err one_long(t_atom_long v, t_atom_long *argc, atom **argv)
{
    char alloc = 0;
    if (!argc || !argv || atom_alloc(argc, argv, &alloc) != 0)
        return -1;
    atom_setlong(*argv, v);
    *argc = 1;
    return 0;
}

t_max_err numtabs_get(t_tab *x, void *, t_atom_long *argc, atom **argv)
{
    return one_long(x->count, argc, argv);
}

t_max_err activetab_get(t_tab *x, void *, t_atom_long *argc, atom **argv)
{
    return one_long(x->active, argc, argv);
}

t_max_err activetab_set(t_tab *x, void *, t_atom_long argc, atom *argv)
{
    if (argc < 1 || !argv)
        return -1;
    t_atom_long i = atom_getlong(argv);
    // -1: no tab is active.
    if (i < -1 || i >= x->count)
        return -1;
    x->active = i;
    jbox_redraw(&x->b);
    return 0;
}

t_max_err activetabname_get(t_tab *x, void *, t_atom_long *argc, atom **argv)
{
    char alloc = 0;
    if (!argc || !argv || atom_alloc(argc, argv, &alloc) != 0)
        return -1;
    atom_setsym(*argv, x->active >= 0 && x->active < x->count ? x->tabs[x->active] : sym(""));
    *argc = 1;
    return 0;
}

// Every choice is a set of "activetab", which the clients hear of.
void choose(t_tab *x, t_atom_long index)
{
    if (index < -1 || index >= x->count)
        return;
    atom a;
    atom_setlong(&a, index);
    object_attr_setvalueof(x, sym("activetab"), 1, &a);
}

void tab_int(t_tab *x, t_atom_long index) { choose(x, index); }

// The neighbouring tab, round the strip; from none the first or the last.
void step(t_tab *x, t_atom_long by)
{
    if (!x->count)
        return;
    t_atom_long i = x->active < 0 ? (by > 0 ? 0 : x->count - 1) : x->active + by;
    choose(x, (i % x->count + x->count) % x->count);
}

void tab_next(t_tab *x) { step(x, 1); }
void tab_prev(t_tab *x) { step(x, -1); }

void tab_symbol(t_tab *x, symbol *name)
{
    for (t_atom_long i = 0; name && i < x->count; ++i)
        if (x->tabs[i] == name) {
            choose(x, i);
            return;
        }
}

void tab_bgcolor(t_tab *x, symbol *, t_atom_long argc, atom *argv)
{
    if (argc < 5 || !argv)
        return;
    t_atom_long i = atom_getlong(argv);
    if (i < 0 || i >= x->count)
        return;
    x->tabbg[i] = {atom_getfloat(argv + 1), atom_getfloat(argv + 2), atom_getfloat(argv + 3),
                   atom_getfloat(argv + 4)};
    jbox_redraw(&x->b);
}

t_jfont *font_of(t_tab *x)
{
    symbol *name = jbox_get_fontname(&x->b);
    char face = x->b.b_fontface;
    double size = jbox_get_fontsize(&x->b);
    return jfont_create(name && name->s_name[0] ? name->s_name : nullptr,
                        (face & 2) ? JGRAPHICS_FONT_SLANT_ITALIC : JGRAPHICS_FONT_SLANT_NORMAL,
                        (face & 1) ? JGRAPHICS_FONT_WEIGHT_BOLD : JGRAPHICS_FONT_WEIGHT_NORMAL,
                        size > 0 ? size : 11);
}

t_jrgba textcolor_of(t_tab *x)
{
    double c[4] = {0, 0, 0, 1};
    object_attr_getdouble_array(x, sym("textcolor"), 4, c);
    return {c[0], c[1], c[2], c[3]};
}

void tab_paint(t_tab *x, object *view)
{
    t_jgraphics *g = tyx::patcher::view_jgraphics(view);
    if (!g)
        return;
    t_rect r = {0, 0, 0, 0};
    jbox_get_rect_for_view(&x->b, view, &r);
    std::vector<tab_span> spans = tab_layout(x, r.width);
    t_jfont *font = font_of(x);
    double fontheight = 0;
    jfont_text_measure(font, "Xg", nullptr, &fontheight);
    double h = fontheight + 6 < r.height ? fontheight + 6 : r.height;
    double top = x->valign == 2 ? r.height - h : x->valign == 1 ? (r.height - h) / 2 : 0;
    jgraphics_select_jfont(g, font);
    t_jrgba text = textcolor_of(x);
    for (t_atom_long i = 0; i < x->count; ++i) {
        const tab_span &s = spans[static_cast<size_t>(i)];
        t_jrgba fill = x->tabbg[i].alpha >= 0 ? x->tabbg[i] : x->tabcolor;
        t_jrgba ink = text;
        if (i == x->pressed) {
            fill = x->clicktabcolor;
            ink = x->clicktextcolor;
        } else if (i == x->active) {
            fill = x->htabcolor;
            ink = x->htextcolor;
        } else if (i == x->hover) {
            fill = x->hovertabcolor;
            ink = x->hovertextcolor;
        }
        jgraphics_set_source_jrgba(g, &fill);
        double corner = x->round < h ? x->round : h;
        jgraphics_rectangle_rounded(g, s.x, top, s.width, h, corner, corner);
        jgraphics_fill(g);
        double tw = 0;
        jfont_text_measure(font, x->tabs[i]->s_name, &tw, nullptr);
        jgraphics_set_source_jrgba(g, &ink);
        t_jfont_extents e = {0, 0, 0, 0, 0};
        jfont_extents(font, &e);
        jgraphics_move_to(g, s.x + (s.width - tw) / 2, top + (h - e.height) / 2 + e.ascent);
        jgraphics_show_text(g, x->tabs[i]->s_name);
    }
    jfont_destroy(font);
}

void set_hover(t_tab *x, t_atom_long i)
{
    if (x->hover == i)
        return;
    x->hover = i;
    jbox_redraw(&x->b);
}

double view_width(t_tab *x, object *view)
{
    t_rect r = {0, 0, 0, 0};
    jbox_get_rect_for_view(&x->b, view, &r);
    return r.width;
}

void tab_mousedown(t_tab *x, object *view, t_pt pt, t_atom_long, double, double)
{
    x->pressed = tab_hit(x, view_width(x, view), pt.x);
    jbox_redraw(&x->b);
}

void tab_mouseup(t_tab *x, object *view, t_pt pt, t_atom_long, double, double)
{
    t_atom_long pressed = x->pressed;
    x->pressed = -1;
    jbox_redraw(&x->b);
    if (pressed >= 0 && tab_hit(x, view_width(x, view), pt.x) == pressed)
        choose(x, pressed);
}

void tab_mousemove(t_tab *x, object *view, t_pt pt, t_atom_long, double, double)
{
    set_hover(x, tab_hit(x, view_width(x, view), pt.x));
}

void tab_mouseleave(t_tab *x, object *, t_pt, t_atom_long, double, double) { set_hover(x, -1); }

void *tab_new(symbol *, t_atom_long argc, atom *argv)
{
    mclass *c = tab_class();
    auto *d = static_cast<dictionary *>(object_dictionaryarg(argc, argv));
    if (!c || !d)
        return nullptr;
    auto *x = static_cast<t_tab *>(object_alloc(c));
    if (!x)
        return nullptr;
    x->tabs = nullptr;
    x->tabbg = nullptr;
    x->count = x->active = x->mode = x->valign = 0;
    x->round = 0;
    x->inspectormode = 0;
    x->hover = x->pressed = -1;
    x->tabcolor = {0.8, 0.8, 0.8, 1};
    x->htextcolor = {0, 0, 0, 1};
    x->htabcolor = {0.6, 0.6, 0.6, 1};
    x->clicktabcolor = {1, 1, 1, 1};
    x->clicktextcolor = {0, 0, 0, 1};
    x->spacing_x = kPad;
    x->hovertextcolor = {0.22, 0.22, 0.22, 1};
    x->hovertabcolor = {0.65, 0.67, 0.75, 1};
    if (jbox_new(&x->b, kFlags, argc, argv) != 0) {
        jbox_free(&x->b);
        object_free(x);
        return nullptr;
    }
    x->b.b_object = &x->b.b_ob;
    attr_dictionary_process(x, d);
    jbox_ready(&x->b);
    return x;
}

void tab_free(t_tab *x)
{
    jbox_free(&x->b);
    clear_tabs(x);
}

} // namespace

std::vector<tab_span> tab_layout(t_tab *x, double width)
{
    std::vector<tab_span> out;
    if (!x || !x->count)
        return out;
    t_jfont *font = font_of(x);
    double total = 0;
    for (t_atom_long i = 0; i < x->count; ++i) {
        double w = 0;
        jfont_text_measure(font, x->tabs[i]->s_name, &w, nullptr);
        out.push_back({0, w + 2 * x->spacing_x});
        total += w + 2 * x->spacing_x;
    }
    jfont_destroy(font);
    total += kGap * static_cast<double>(x->count - 1);
    // Filling: the room left is shared out equally.
    double extra =
        x->mode == 1 && total < width ? (width - total) / static_cast<double>(x->count) : 0;
    double at = 0;
    for (tab_span &s : out) {
        s.x = at;
        s.width += extra;
        at += s.width + kGap;
    }
    return out;
}

t_atom_long tab_hit(t_tab *x, double width, double px)
{
    std::vector<tab_span> spans = tab_layout(x, width);
    for (size_t i = 0; i < spans.size(); ++i)
        if (px >= spans[i].x && px < spans[i].x + spans[i].width)
            return static_cast<t_atom_long>(i);
    return -1;
}

void tab_initclass()
{
    if (tab_class())
        return;
    mclass *c = class_new("tab", TYX_METHOD(tab_new), TYX_METHOD(tab_free),
                          static_cast<t_atom_long>(sizeof(t_tab)), nullptr, A_GIMME, 0);
    if (!c)
        return;
    c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
    jbox_initclass(c, kFlags);
    class_addmethod(c, TYX_METHOD(tab_paint), "paint", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(tab_mousedown), "mousedown", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(tab_mouseup), "mouseup", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(tab_mousemove), "mousemove", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(tab_mouseleave), "mouseleave", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(tab_int), "int", A_LONG, 0);
    class_addmethod(c, TYX_METHOD(tab_int), "set", A_LONG, 0);
    class_addmethod(c, TYX_METHOD(tab_next), "next", 0);
    class_addmethod(c, TYX_METHOD(tab_prev), "prev", 0);
    class_addmethod(c, TYX_METHOD(tab_symbol), "symbol", A_SYM, 0);
    class_addmethod(c, TYX_METHOD(tab_bgcolor), "tab_bgcolor", A_GIMME, 0);
    auto at = [](size_t offset) { return static_cast<t_atom_long>(offset); };
    class_addattr(
        c, attribute_new("tabs", sym("atom"), 0, TYX_METHOD(tabs_get), TYX_METHOD(tabs_set)));
    class_addattr(c, attribute_new("numtabs", sym("long"), ATTR_FLAG_NOSET, TYX_METHOD(numtabs_get),
                                   nullptr));
    class_addattr(c, attribute_new("activetab", sym("long"), 0, TYX_METHOD(activetab_get),
                                   TYX_METHOD(activetab_set)));
    class_addattr(c, attribute_new("activetabname", sym("symbol"), ATTR_FLAG_NOSET,
                                   TYX_METHOD(activetabname_get), nullptr));
    class_addattr(
        c, attr_offset_new("mode", sym("long"), 0, nullptr, nullptr, at(offsetof(t_tab, mode))));
    class_addattr(c, attr_offset_new("valign", sym("long"), 0, nullptr, nullptr,
                                     at(offsetof(t_tab, valign))));
    class_addattr(c, attr_offset_new("round", sym("float64"), 0, nullptr, nullptr,
                                     at(offsetof(t_tab, round))));
    class_addattr(c, attr_offset_new("inspectormode", sym("char"), 0, nullptr, nullptr,
                                     at(offsetof(t_tab, inspectormode))));
    class_addattr(c, attr_offset_new("spacing_x", sym("float64"), 0, nullptr, nullptr,
                                     at(offsetof(t_tab, spacing_x))));
    const struct {
        const char *name;
        size_t offset;
    } colours[] = {{"tabcolor", offsetof(t_tab, tabcolor)},
                   {"htextcolor", offsetof(t_tab, htextcolor)},
                   {"htabcolor", offsetof(t_tab, htabcolor)},
                   {"clicktabcolor", offsetof(t_tab, clicktabcolor)},
                   {"clicktextcolor", offsetof(t_tab, clicktextcolor)},
                   {"hovertextcolor", offsetof(t_tab, hovertextcolor)},
                   {"hovertabcolor", offsetof(t_tab, hovertabcolor)}};
    for (const auto &k : colours) {
        class_addattr(c,
                      attr_offset_array_new(k.name, sym("float64"), 4, 0, nullptr,
                                            TYX_METHOD(jgraphics_attr_setrgba), 0, at(k.offset)));
        class_attr_addattr_parse(c, k.name, "style", sym("symbol"), 0, "rgba");
        class_attr_addattr_parse(c, k.name, "paint", sym("long"), 0, "1");
    }
    if (class_register(sym("box"), c) != 0)
        class_free(c);
}

// For the tests and the inspector windows: the record of a tab box, or null.
t_tab *tab_record(void *x) { return tab_of(x); }

} // namespace tyx::shell
