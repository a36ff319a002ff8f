// The inlet and outlet boxes of a patcher: each makes one port of the
// patcher object and hands it to the box that holds the patcher; their
// comment, number, assistance, what they save and the old text form's
// comment that comes before them.
#include "patcher/modelboxes/portboxes_internal.h"

#include <cstddef>
#include <cstdio>
#include <string>

#include "kernel/messages/inout_internal.h"
#include "patcher/jbox_internal.h"
#include "patcher/jpatcher_internal.h"
#include "patcher/patcher_hooks.h"
#include "patcher/putback.h"
#include "platform/putback.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/binbuf.h"
#include "tyx/classes.h"
#include "tyx/dictionary.h"
#include "tyx/dispatch.h"
#include "tyx/inout.h"
#include "tyx/jfont.h"
#include "tyx/jgraphics.h"
#include "tyx/jpath.h"
#include "tyx/jrgba.h"
#include "tyx/jtextlayout.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

namespace {

symbol *sym(const char *s) { return gensym(s); }

// The classes, made at start-up; the patcher model's shut-down puts them
// back.
struct portclasses {
    mclass *in = nullptr;
    mclass *out = nullptr;
};
portclasses s_classes;

// The room of an assistance text, the quotes included.
constexpr size_t kAssistSize = 512;

t_jportbox *X(void *x) { return static_cast<t_jportbox *>(x); }

bool is_inlet_box(const t_jportbox *x)
{
    return object_class(const_cast<t_jportbox *>(x)) == s_classes.in;
}

t_jbox *holder_of(const t_jportbox *x)
{
    return x->patcher ? reinterpret_cast<t_jbox *>(x->patcher->box) : nullptr;
}

const char *comment_text(const t_jportbox *x)
{
    const char *t = x->comment ? string_getptr(x->comment) : nullptr;
    return t ? t : "";
}

// ---- attributes

t_max_err get_comment(void *x, void *, t_atom_long *count, atom **atoms)
{
    if (!X(x)->comment) {
        *count = 0;
        return 0;
    }
    t_max_err err = atom_alloc_array(1, count, atoms, nullptr);
    if (err == 0)
        atom_setsym(*atoms, sym(comment_text(X(x))));
    return err;
}

t_max_err set_comment(void *x, void *, t_atom_long argc, atom *argv)
{
    t_jportbox *p = X(x);
    symbol *s = argc > 0 && argv ? atom_getsym(argv) : sym("");
    if (!p->comment && !(p->comment = string_new("")))
        return -1;
    object_method(p->comment, sym("setvaluetext"), s->s_name);
    return 0;
}

// ---- methods

void portbox_jsave(t_jportbox *x, dictionary *d)
{
    if (d)
        dictionary_appendstring(d, sym("comment"), comment_text(x));
}

// The number is worked out at every paint; when it changed, the other
// boxes of the class follow. The box is a grey square holding a square of
// its kind's colour with a stem to its edge, and its label over that.
void portbox_paint(t_jportbox *x, object *view)
{
    t_atom_long n = is_inlet_box(x) ? jinlet_getindex(x) : joutlet_getindex(x);
    if (n != x->lastindex) {
        x->lastindex = n;
        jbox_redrawpeers(&x->b);
    }
    t_jgraphics *g = tyx::patcher::view_jgraphics(view);
    if (!g)
        return;
    t_rect r = {0, 0, 0, 0};
    jbox_get_rect_for_view(&x->b, view, &r);
    if (r.width <= 0 || r.height <= 0)
        return;
    const bool inlet = is_inlet_box(x);
    const t_jrgba grey = {164 / 255.0, 164 / 255.0, 164 / 255.0, 1};
    const t_jrgba fill = inlet ? t_jrgba{108 / 255.0, 95 / 255.0, 70 / 255.0, 1}
                               : t_jrgba{0, 116 / 255.0, 127 / 255.0, 1};
    jgraphics_save(g);
    jgraphics_scale(g, r.width, r.height);
    jgraphics_set_source_jrgba(g, &grey);
    jgraphics_rectangle_rounded(g, 0, 0, 1, 1, 0.3, 0.3);
    jgraphics_fill(g);
    jgraphics_set_source_jrgba(g, &fill);
    jgraphics_rectangle_rounded(g, 0.2, 0.2, 0.6, 0.6, 0.2, 0.2);
    jgraphics_rectangle(g, 0.4, inlet ? 0 : 0.5, 0.2, 0.5);
    jgraphics_fill(g);
    jgraphics_restore(g);
    char label[32];
    jportbox_label(x, label);
    if (!label[0])
        return;
    t_jfont *font = jfont_create("Arial", JGRAPHICS_FONT_SLANT_NORMAL, JGRAPHICS_FONT_WEIGHT_BOLD,
                                 0.45 * r.width);
    t_jtextlayout *layout = jtextlayout_withbgcolor(g, &fill);
    if (font && layout) {
        const t_jrgba white = {1, 1, 1, 1};
        jtextlayout_set(layout, label, font, 0.2 * r.width, 0.2 * r.width, 0.6 * r.width,
                        0.6 * r.width, static_cast<t_jgraphics_text_justification>(0x24),
                        static_cast<t_jgraphics_textlayout_flags>(0));
        jtextlayout_settextcolor(layout, &white);
        jtextlayout_draw(layout, g);
    }
    if (layout)
        jtextlayout_destroy(layout);
    if (font)
        jfont_destroy(font);
}

void portbox_getdrawparams(t_jportbox *, object *, t_jboxdrawparams *params)
{
    if (!params)
        return;
    params->d_cornersize = 16;
    params->d_bordersize = 0;
}

// Brings the window of the patcher around the holding box forward.
void portbox_mousedoubleclick(t_jportbox *x)
{
    t_jbox *holder = holder_of(x);
    t_jpatcher *outer = holder ? jbox_patcher(holder) : nullptr;
    if (outer && jpatcher_is_patcher(outer))
        object_method(outer, sym("vis"));
}

void portbox_assist(t_jportbox *x, void *, t_atom_long, t_atom_long, char *text)
{
    if (!text)
        return;
    const char *comment = comment_text(x);
    if (comment[0])
        std::snprintf(text, kAssistSize, "\"%.*s\"", static_cast<int>(kAssistSize - 3), comment);
    else
        std::snprintf(text, kAssistSize, "%s",
                      is_inlet_box(x) ? "Outputs Incoming Messages to Patcher"
                                      : "Sends Messages Out Patcher's Outlet");
}

// The old text form's port line: left, top and width, and the comment a
// "comlet" line kept for it, used once.
t_max_err portbox_stdargs(dictionary *d, symbol *, t_atom_long argc, atom *argv)
{
    static symbol *const s_kept = gensym("g_inout_binlet");
    std::string comment;
    bool taken = false;
    // Only the buffer a "comlet" line made: anything else bound there is
    // another's.
    object *kept = s_kept->s_thing;
    if (kept && object_classname(kept) == sym("binbuf")) {
        t_handle h = sysmem_newhandle(0);
        t_atom_long size = 0;
        if (h && binbuf_totext(reinterpret_cast<t_binbuf *>(kept), h, &size) == 0) {
            comment.assign(*h, static_cast<size_t>(size));
            taken = true;
        }
        if (h)
            sysmem_freehandle(h);
        s_kept->s_thing = nullptr;
        object_free(kept);
    }
    if (!d)
        return 0;
    if (argc >= 3 && argv) {
        atom r[4] = {argv[0], argv[1], argv[2], argv[2]};
        dictionary_appendatoms(d, sym("patching_rect"), 4, r);
    }
    if (taken)
        dictionary_appendstring(d, sym("comment"), comment.c_str());
    return 0;
}

t_atom_long portbox_getindex(t_jportbox *x)
{
    return is_inlet_box(x) ? jinlet_getindex(x) : joutlet_getindex(x);
}

// The record's own fields before anything can fail, so that the destructor
// always finds them in order.
t_jportbox *alloc_box(mclass *c, t_atom_long argc, atom *argv)
{
    if (!c || !object_dictionaryarg(argc, argv))
        return nullptr;
    auto *x = static_cast<t_jportbox *>(object_alloc(c));
    if (!x)
        return nullptr;
    x->port = nullptr;
    x->comment = nullptr;
    x->patcher = nullptr;
    x->lastindex = 0;
    // No border, drawn last, resized in height only.
    if (jbox_new(&x->b, boxflag_nooutline | boxflag_drawinlast | boxflag_growy, argc, argv) != 0) {
        object_free(x);
        return nullptr;
    }
    x->b.b_object = &x->b.b_ob;
    x->patcher = jbox_patcher(&x->b);
    x->comment = string_new("");
    return x;
}

// Attaches the port when the patcher already sits in a box, then applies
// the dictionary and finishes the box.
void *finish(t_jportbox *x, t_atom_long argc, atom *argv)
{
    if (t_jbox *holder = holder_of(x))
        object_method(x, sym("imbed"), holder);
    attr_dictionary_process(x, static_cast<dictionary *>(object_dictionaryarg(argc, argv)));
    jbox_ready(&x->b);
    return x;
}

void portbox_free(t_jportbox *x)
{
    jbox_redrawpeers(&x->b);
    // The box part takes the port and its cords out of the holding box.
    jbox_free(&x->b);
    x->port = nullptr;
    if (x->comment)
        object_free(x->comment);
    x->comment = nullptr;
}

void *binlet_new(symbol *, t_atom_long argc, atom *argv)
{
    static symbol *const s_kept = gensym("g_inout_binlet");
    object *kept = s_kept->s_thing;
    if (kept && object_classname(kept) != sym("binbuf"))
        return nullptr; // the name is another's
    if (!kept) {
        kept = reinterpret_cast<object *>(binbuf_new());
        if (!kept)
            return nullptr;
        s_kept->s_thing = kept;
    }
    auto n = static_cast<int16_t>(argc > INT16_MAX ? INT16_MAX : argc < 0 ? 0 : argc);
    binbuf_set(reinterpret_cast<t_binbuf *>(kept), nullptr, n, argv);
    return nullptr;
}

mclass *make_class(const char *name, method ctor, bool isinlet)
{
    mclass *c = class_new(name, ctor, TYX_METHOD(portbox_free),
                          static_cast<t_atom_long>(sizeof(t_jportbox)), nullptr, A_GIMME, 0);
    if (!c)
        return nullptr;
    c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
    jbox_initclass(c, boxflag_fixwidth);
    constexpr t_atom_long kHiddenPort =
        ATTR_FLAG_NOSET | ATTR_FLAG_USER_NOGET | ATTR_FLAG_USER_NOSET;
    auto add_comment = [&] {
        class_addattr(c, attr_offset_new("comment", sym("object"), 0, TYX_METHOD(get_comment),
                                         TYX_METHOD(set_comment),
                                         static_cast<t_atom_long>(offsetof(t_jportbox, comment))));
        class_attr_addattr_parse(c, "comment", "style", sym("symbol"), 0, "text_onesymbol");
        class_attr_addattr_parse(c, "comment", "label", sym("symbol"), 0, "Comment");
        class_attr_addattr_parse(c, "comment", "category", sym("symbol"), 0, "Behavior");
        class_attr_addattr_parse(c, "comment", "selfsave", sym("long"), 0, "1");
    };
    auto add_port = [&] {
        class_addattr(c, attr_offset_new(isinlet ? "inlet" : "outlet", sym("object"), kHiddenPort,
                                         nullptr, nullptr,
                                         static_cast<t_atom_long>(offsetof(t_jportbox, port))));
    };
    if (isinlet) {
        add_comment();
        add_port();
    } else {
        add_port();
        add_comment();
    }
    class_attr_addattr_parse(c, "patching_rect", "default", sym("float64"), 0, "0. 0. 25. 25.");
    class_addmethod(c, TYX_METHOD(portbox_jsave), "jsave", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(portbox_paint), "paint", A_CANT, 0);
    class_addmethod(c, isinlet ? TYX_METHOD(jinlet_imbed) : TYX_METHOD(joutlet_imbed), "imbed",
                    A_CANT, 0);
    class_addmethod(c, TYX_METHOD(portbox_getdrawparams), "getdrawparams", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(portbox_mousedoubleclick), "mousedoubleclick", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(portbox_assist), "assist", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(portbox_stdargs), "stdargs", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(portbox_getindex), "getindex", A_CANT, 0);
    if (class_register(sym("box"), c) != 0) {
        class_free(c);
        return nullptr;
    }
    return c;
}

} // namespace

void jinlet_initclass(void)
{
    if (!s_classes.in)
        s_classes.in = make_class("inlet", TYX_METHOD(jinlet_new), true);
}

void joutlet_initclass(void)
{
    if (!s_classes.out)
        s_classes.out = make_class("outlet", TYX_METHOD(joutlet_new), false);
}

void *jinlet_new(symbol *, t_atom_long argc, atom *argv)
{
    t_jportbox *x = alloc_box(s_classes.in, argc, argv);
    if (!x)
        return nullptr;
    // What reaches the patcher's inlet goes straight to the receivers of
    // the box's outlet.
    outlet *out = outlet_new(x, nullptr);
    inlet *in = out ? inlet4(x->patcher, out, nullptr, nullptr) : nullptr;
    if (!in) {
        object_free(x);
        return nullptr;
    }
    inlet_chain(in);
    x->port = in;
    return finish(x, argc, argv);
}

void *joutlet_new(symbol *, t_atom_long argc, atom *argv)
{
    t_jportbox *x = alloc_box(s_classes.out, argc, argv);
    if (!x)
        return nullptr;
    // What is sent into the box leaves at once through the patcher's
    // outlet.
    outlet *out = outlet_new(x->patcher, nullptr);
    inlet *in = out ? inlet4(x, out, nullptr, nullptr) : nullptr;
    if (!in) {
        if (out)
            object_free(out);
        object_free(x);
        return nullptr;
    }
    inlet_chain(in);
    x->port = out;
    return finish(x, argc, argv);
}

void jinlet_free(t_jportbox *x) { portbox_free(x); }

void joutlet_free(t_jportbox *x) { portbox_free(x); }

t_atom_long jinlet_getindex(t_jportbox *x)
{
    t_jbox *holder = x ? holder_of(x) : nullptr;
    return holder ? jbox_getinletindex(holder, x->port) : 0;
}

t_atom_long joutlet_getindex(t_jportbox *x)
{
    t_jbox *holder = x ? holder_of(x) : nullptr;
    return holder ? jbox_getoutletindex(holder, x->port) : 0;
}

void jinlet_imbed(t_jportbox *x, t_jbox *holder)
{
    if (x && holder && x->port)
        jbox_inlet(holder, x->port);
}

void joutlet_imbed(t_jportbox *x, t_jbox *holder)
{
    if (x && holder && x->port)
        jbox_outlet(holder, x->port);
}

void jportbox_label(t_jportbox *x, char *out)
{
    if (!out)
        return;
    out[0] = 0;
    if (!x || x->b.b_patching_rect.width < 14)
        return;
    t_atom_long n = portbox_getindex(x);
    if (n)
        std::snprintf(out, 32, "%ld", static_cast<long>(n));
    else
        std::snprintf(out, 32, "%s", is_inlet_box(x) ? "i" : "o");
}

void *comlet_new(symbol *s, t_atom_long argc, atom *argv) { return binlet_new(s, argc, argv); }

// A comment buffer a "comlet" line kept and no port line took goes too: the
// kernel's shut-down unbinds every name without freeing what it named.
void portboxes_putback()
{
    symbol *kept = gensym("g_inout_binlet");
    if (kept->s_thing && object_classname(kept->s_thing) == gensym("binbuf")) {
        object *buffer = kept->s_thing;
        kept->s_thing = nullptr;
        object_free(buffer);
    }
    tyx::putback(s_classes);
}
