// Placeholders: the plain object "jbogus" and the box "juibogus". A
// placeholder box keeps the keys of its box dictionary that it does not know,
// as instance attributes marked "save" and "bogus" (values that are nested
// dictionaries or arrays as copies of its own), and writes them back with the
// class name it stands for, so that a patcher saved with it holds what was
// read.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/dictionaries/dictionary_internal.h"
#include "kernel/objects/classes_internal.h"
#include "kernel/objects/nametab_internal.h"
#include "patcher/jbox_internal.h"
#include "patcher/jpatcher_internal.h"
#include "graphics/paths/path_internal.h"
#include "graphics/text/fonts_internal.h"
#include "patcher/modelboxes/placeholder_internal.h"
#include "patcher/patcher_hooks.h"
#include "patcher/putback.h"
#include "platform/putback.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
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
#include "tyx/nametab.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

namespace {

struct t_jbogus {
    object ob;
};

struct t_juibogus {
    t_jbox b;
    symbol *realclass;
    dictionary *kept; // kept entries whose values are dictionaries or arrays
};

// The two classes, made at start-up; the patcher model's shut-down puts them
// back.
struct placeholder_classes {
    mclass *jbogus = nullptr;
    mclass *juibogus = nullptr;
};
placeholder_classes s_placeholders;

symbol *sym(const char *s) { return gensym(s); }

void nothing(void *) {}
void nothing_long(void *, t_atom_long) {}
void nothing_float(void *, double) {}
void nothing_gimme(void *, symbol *, t_atom_long, atom *) {}

void add_quiet_methods(mclass *c)
{
    class_addmethod(c, TYX_METHOD(nothing_long), "int", A_LONG, 0);
    class_addmethod(c, TYX_METHOD(nothing_float), "float", A_FLOAT, 0);
    class_addmethod(c, TYX_METHOD(nothing), "bang", 0);
    class_addmethod(c, TYX_METHOD(nothing_gimme), "list", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(nothing_gimme), "anything", A_GIMME, 0);
}

// Names the help machinery reads: 256 bytes, cut where longer.
constexpr size_t kNameChars = 256;

void copy_name(char *out, const char *text)
{
    size_t n = text ? std::strlen(text) : 0;
    if (n >= kNameChars)
        n = kNameChars - 1;
    if (n)
        std::memcpy(out, text, n);
    out[n] = 0;
}

bool holds_object(t_atom_long n, const atom *av)
{
    for (t_atom_long i = 0; i < n && av; ++i)
        if (av[i].a_type == A_OBJ)
            return true;
    return false;
}

struct keep_ctx {
    t_juibogus *x;
    dictionary *d;
};

// One entry of the box dictionary: kept unless the box knows the key.
void keep_entry(dictionary_entry *e, void *data)
{
    auto *k = static_cast<keep_ctx *>(data);
    symbol *key = dictionary_entry_getkey(e);
    static symbol *const s_arguments = sym("arguments");
    static symbol *const s_p = sym("#P");
    // The stacking directives have been carried out as the box was made; the
    // order of the boxes in a written patcher carries them from then on, and
    // kept they would be carried out again on every read, against it.
    static symbol *const s_orderbefore = sym("orderbefore");
    static symbol *const s_orderfront = sym("orderfront");
    if (!key || key == s_arguments || key == s_p || key == s_orderbefore || key == s_orderfront ||
        object_attr_get(k->x, key))
        return;
    t_atom_long n = 0;
    atom *av = nullptr;
    if (dictionary_getatoms(k->d, key, &n, &av) != 0)
        return;
    if (holds_object(n, av)) {
        // An attribute holds atoms it does not own: nested values are copied
        // into the box's own dictionary and written back from there.
        if (!k->x->kept)
            k->x->kept = dictionary_new();
        symbol *keys[2] = {key, nullptr};
        if (k->x->kept)
            dictionary_copyentries(k->d, k->x->kept, keys);
        return;
    }
    void *attr = attribute_new(key->s_name, sym("atom"), 0, nullptr, nullptr);
    if (!attr)
        return;
    if (object_addattr(k->x, attr) != 0) {
        object_free(attr);
        return;
    }
    object_attr_setvalueof(k->x, key, n, av);
    if (object_attr_get(k->x, key)) {
        object_attr_addattr_parse(k->x, key->s_name, "save", sym("char"), 0, "1");
        object_attr_addattr_parse(k->x, key->s_name, "bogus", sym("char"), 0, "1");
    }
}

void juibogus_jsave(t_juibogus *x, dictionary *d)
{
    if (!x->kept || !d)
        return;
    t_atom_long n = 0;
    symbol **keys = nullptr;
    if (dictionary_getkeys(x->kept, &n, &keys) != 0 || !keys)
        return;
    std::vector<symbol *> list(keys, keys + n);
    list.push_back(nullptr);
    dictionary_copyentries(x->kept, d, list.data());
    dictionary_freekeys(x->kept, n, keys);
}

void juibogus_postname(t_juibogus *x, symbol **name)
{
    if (name && x->realclass)
        *name = x->realclass;
}

void juibogus_helpname(t_juibogus *x, char *out)
{
    if (out && x->realclass)
        copy_name(out, x->realclass->s_name);
}

void jbogus_helpname_method(void *x, char *out) { jbogus_helpname(x, out); }

// A grey outline, the placeholder colour's diagonal lines, and the missing
// class's name in brackets as large as it fits.
void juibogus_paint(t_juibogus *x, object *view)
{
    t_jgraphics *g = tyx::patcher::view_jgraphics(view);
    if (!g)
        return;
    t_rect r = {0, 0, 0, 0};
    jbox_get_rect_for_view(&x->b, view, &r);
    const t_rect local = {0, 0, r.width, r.height};
    const t_jrgba grey = {0.6, 0.6, 0.6, 1.0};
    jgraphics_set_source_jrgba(g, &grey);
    jgraphics_rectangle(g, 0, 0, r.width, r.height);
    jgraphics_stroke(g);
    t_jrgba hatch;
    jbox_get_boguscolor(&x->b, &hatch);
    jgraphics_set_source_jrgba(g, &hatch);
    jgraphics_diagonal_line_fill(g, 5, &local);
    char text[300];
    std::snprintf(text, sizeof text, "(%s)",
                  x->realclass && x->realclass->s_name ? x->realclass->s_name : "juibogus");
    char font[256] = {0};
    jfont_copy_juce_default_fontname(font, sizeof font);
    jgraphics_textbox(g, text, &local, &grey, static_cast<t_jgraphics_text_justification>(9), font,
                      JGRAPHICS_FONT_SLANT_NORMAL, JGRAPHICS_FONT_WEIGHT_BOLD, 0.1, 10, 24);
}

// Grows the held object's ports to the index.
object *held_of(t_jbox *b) { return b ? b->b_object : nullptr; }

} // namespace

void jgraphics_textbox(t_jgraphics *g, const char *text, const t_rect *r, const t_jrgba *colour,
                       t_jgraphics_text_justification justification, const char *fontname,
                       t_jgraphics_font_slant slant, t_jgraphics_font_weight weight, double inset,
                       double smallest, double largest)
{
    if (!g || !text || !r || !colour)
        return;
    const char *family = fontname && fontname[0] ? fontname : "Arial";
    const double w = r->width - inset * r->width, h = r->height - inset * r->height;
    for (double size = largest; size >= smallest; size -= 1) {
        t_jfont *font = jfont_create(family, slant, weight, size);
        if (!font)
            return;
        double tw = 0, th = 0;
        jfont_text_measure(font, text, &tw, &th);
        if (w > tw && h > th) {
            if (t_jtextlayout *layout = jtextlayout_create()) {
                jtextlayout_set(layout, text, font, r->x + inset * r->width,
                                r->y + inset * r->height, w, h, justification,
                                static_cast<t_jgraphics_textlayout_flags>(3));
                jtextlayout_settextcolor(layout, colour);
                jtextlayout_draw(layout, g);
                jtextlayout_destroy(layout);
            }
            jfont_destroy(font);
            return;
        }
        jfont_destroy(font);
    }
}

void jbogus_initclass(void)
{
    if (!s_placeholders.jbogus) {
        mclass *c = class_new("jbogus", TYX_METHOD(jbogus_new), nullptr,
                              static_cast<t_atom_long>(sizeof(t_jbogus)), nullptr, 0);
        if (c) {
            c->c_noinlet = 1; // every inlet it has is one it grew
            add_quiet_methods(c);
            class_addmethod(c, TYX_METHOD(jbogus_helpname_method), "helpname", A_CANT, 0);
            if (class_register(sym("box"), c) != 0)
                class_free(c);
            else
                s_placeholders.jbogus = c;
        }
    }
    if (!s_placeholders.juibogus) {
        mclass *c = class_new("juibogus", TYX_METHOD(juibogus_new), TYX_METHOD(juibogus_free),
                              static_cast<t_atom_long>(sizeof(t_juibogus)), nullptr, A_GIMME, 0);
        if (!c)
            return;
        c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
        c->c_noinlet = 1; // every inlet it has is one it grew
        jbox_initclass(c, 0);
        add_quiet_methods(c);
        // A click does nothing.
        class_addmethod(c, TYX_METHOD(nothing_gimme), "mousedown", A_CANT, 0);
        class_addmethod(c, TYX_METHOD(juibogus_paint), "paint", A_CANT, 0);
        class_addmethod(c, TYX_METHOD(juibogus_postname), "postname", A_CANT, 0);
        class_addmethod(c, TYX_METHOD(juibogus_helpname), "helpname", A_CANT, 0);
        class_addmethod(c, TYX_METHOD(juibogus_jsave), "jsave", A_CANT, 0);
        class_addattr(c,
                      attr_offset_new("realclass", sym("symbol"), 0, nullptr, nullptr,
                                      static_cast<t_atom_long>(offsetof(t_juibogus, realclass))));
        if (class_register(sym("box"), c) != 0) {
            class_free(c);
            return;
        }
        s_placeholders.juibogus = c;
    }
}

void *jbogus_new(void)
{
    return s_placeholders.jbogus ? object_alloc(s_placeholders.jbogus) : nullptr;
}

void *juibogus_new(symbol *, t_atom_long argc, atom *argv)
{
    auto *d = static_cast<dictionary *>(object_dictionaryarg(argc, argv));
    if (!d || !s_placeholders.juibogus)
        return nullptr;
    auto *x = static_cast<t_juibogus *>(object_alloc(s_placeholders.juibogus));
    if (!x)
        return nullptr;
    x->realclass = nullptr;
    x->kept = nullptr;
    if (jbox_new(&x->b, boxflag_drawfirstin | boxflag_nooutline | boxflag_growboth, argc, argv) !=
        0) {
        jbox_free(&x->b);
        object_free(x);
        return nullptr;
    }
    // Its own held object: every port it has is one it grew.
    jbox_setinlet(&x->b, &x->b.b_ob);
    keep_ctx ctx{x, d};
    dictionary_funall(d, keep_entry, &ctx);
    attr_dictionary_process(x, d);
    jbox_ready(&x->b);
    return x;
}

void juibogus_free(t_jbox *b)
{
    auto *x = reinterpret_cast<t_juibogus *>(b);
    jbox_free(b);
    if (x->kept)
        object_free(x->kept);
    x->kept = nullptr;
}

void *jbogus_makeinlet(t_jbox *b, t_atom_long index)
{
    object *held = held_of(b);
    if (!held || index < 0 || index >= kPlaceholderMaxPorts)
        return nullptr;
    while (inlet_count(held) <= index)
        if (!inlet_append(held, held, nullptr, nullptr))
            return nullptr;
    jbox_io(b);
    return jbox_getinlet(b, index);
}

void *jbogus_makeoutlet(t_jbox *b, t_atom_long index)
{
    object *held = held_of(b);
    if (!held || index < 0 || index >= kPlaceholderMaxPorts)
        return nullptr;
    while (outlet_count(held) <= index)
        if (!outlet_append(held, nullptr, nullptr))
            return nullptr;
    jbox_io(b);
    return jbox_getoutlet(b, index);
}

t_atom_long jbox_get_bogus(t_jbox *b) { return b ? static_cast<signed char>(b->b_bogus) : 0; }

void jbox_get_boguscolor(t_jbox *, t_jrgba *c)
{
    if (c)
        jpatcher_get_boguscolor(c);
}

void jbogus_helpname(void *x, char *out)
{
    if (!out)
        return;
    void *box = nullptr;
    if (x)
        object_obex_lookup(x, sym("#B"), &box);
    auto *b = static_cast<t_jbox *>(box);
    if (b && b->b_textfield) {
        char *text = nullptr;
        t_atom_long size = 0;
        if (zgetfn(b->b_textfield, sym("gettextptr")))
            object_method(b->b_textfield, sym("gettextptr"), &text, &size);
        char word[256] = "";
        if (text)
            std::sscanf(text, "%255s", word);
        copy_name(out, word);
        char help[NAMETAB_NAME_CHARS];
        if (word[0] && nametab_helpname(help, sym(word)))
            copy_name(out, help);
        return;
    }
    copy_name(out, "jbogus");
}

void placeholder_putback() { tyx::putback(s_placeholders); }
