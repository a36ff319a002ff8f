// The patcher model under test, with small recording stand-ins for the
// classes of the layers above it: a patcher view that records what the model
// tells it, a window holder, and a text field whose layout is plain
// arithmetic (7 pixels a character, 14 a line, margins of 4). Box classes of
// any flag word are made on demand; "tobj" objects carry a chosen number of
// inlets and outlets for boxes to hold.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "kernel/attributes/attr_internal.h"
#include "kernel/messages/inout_internal.h"
#include "kernel/objects/classes_internal.h"
#include "patcher/box/boxlayer_internal.h"
#include "patcher/box/jbox_attrs.h"
#include "patcher/jbox_internal.h"
#include "patcher/jpatcher_internal.h"
#include "patcher/patcher_hooks.h"
#include "support/console.h"
#include "support/perstart.h"
#include "support/start.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dictionary.h"
#include "tyx/dispatch.h"
#include "tyx/inout.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/quit.h"
#include "tyx/symbols.h"

namespace patchertest {

inline symbol *S(const char *s) { return gensym(s); }

// ---- what the fake views heard: "<selector> <name>", with the object

struct Heard {
    std::string what;
    void *object;
};

inline std::vector<Heard> &heard()
{
    static std::vector<Heard> h;
    return h;
}

// The names heard under one selector about one object.
inline std::vector<std::string> heard_about(void *object, const char *selector)
{
    std::vector<std::string> out;
    std::string prefix = std::string(selector) + " ";
    for (const Heard &h : heard())
        if (h.object == object && h.what.compare(0, prefix.size(), prefix) == 0)
            out.push_back(h.what.substr(prefix.size()));
    return out;
}

// ---- the fake patcher view

struct fakeview {
    object ob;
    void *obex;
    t_jpatcher *patcher;
    object *holder;
    double rect[4];
    char presentation;
    char visible;
    char locked;
    char unlockedinteraction;
    double zoomfactor;                       // 0 reads as 1 to the model
    std::map<std::string, object *> *layers; // its box layers, by box and name
    struct _jgraphics *graphics;             // what boxes and cords paint with, or null
};

// The view's layer of a box and name, made on first request, as the patcher
// view keeps them.
inline std::string layer_key(void *box, symbol *name)
{
    return std::to_string(reinterpret_cast<uintptr_t>(box)) + "/" + (name ? name->s_name : "");
}

inline void *view_getboxlayer(fakeview *x, void *box, symbol *name)
{
    if (!x->layers)
        x->layers = new std::map<std::string, object *>;
    object *&l = (*x->layers)[layer_key(box, name)];
    if (!l)
        l = reinterpret_cast<object *>(boxlayer_new(static_cast<object *>(box)));
    return l;
}

inline void *view_invalidateboxlayer(fakeview *x, void *box, symbol *name)
{
    if (x->layers)
        if (auto it = x->layers->find(layer_key(box, name)); it != x->layers->end())
            object_method(it->second, S("invalidate"));
    return nullptr;
}

inline void *view_invalidateallboxlayers(fakeview *x, void *box)
{
    std::string prefix = layer_key(box, S(""));
    if (x->layers)
        for (auto &[key, l] : *x->layers)
            if (key.compare(0, prefix.size(), prefix) == 0)
                object_method(l, S("invalidate"));
    return nullptr;
}

inline void *view_removeboxlayer(fakeview *x, void *box, symbol *name)
{
    if (x->layers)
        if (auto it = x->layers->find(layer_key(box, name)); it != x->layers->end()) {
            object_free(it->second);
            x->layers->erase(it);
        }
    return nullptr;
}

inline void view_free(fakeview *x)
{
    if (!x->layers)
        return;
    for (auto &[key, l] : *x->layers)
        object_free(l);
    delete x->layers;
    x->layers = nullptr;
}

// The drawing context a fake view gives, for the model's hook.
inline struct _jgraphics *view_graphics(object *v)
{
    return object_classname(v) == S("patcherview") ? reinterpret_cast<fakeview *>(v)->graphics
                                                   : nullptr;
}

inline void view_hear(fakeview *x, symbol *s, t_atom_long argc, atom *argv)
{
    if (argc < 2)
        return;
    heard().push_back(
        {std::string(s->s_name) + " " + atom_getsym(argv)->s_name, atom_getobj(argv + 1)});
    // A view goes with its patcher.
    if (s == S("patchernotify") && atom_getsym(argv) == S("free")) {
        jpatcher_unlinkview(x->patcher, &x->ob);
        object_free(x);
    }
}

inline void view_getholder(fakeview *x, object **holder) { *holder = x->holder; }

inline mclass *view_class()
{
    static tyxtest::PerStart<mclass *> made;
    mclass *c = made.get([] {
        mclass *k =
            class_new("patcherview", nullptr, TYX_METHOD(view_free), sizeof(fakeview), nullptr, 0);
        class_obexoffset_set(k, offsetof(fakeview, obex));
        for (const char *sel : {"boxnotify", "linenotify", "patchernotify"})
            class_addmethod(k, TYX_METHOD(view_hear), sel, A_GIMME, 0);
        class_addmethod(k, TYX_METHOD(view_getholder), "getholder", A_CANT, 0);
        class_addmethod(k, TYX_METHOD(view_getboxlayer), "getboxlayer", A_CANT, 0);
        class_addmethod(k, TYX_METHOD(view_invalidateboxlayer), "invalidateboxlayer", A_CANT, 0);
        class_addmethod(k, TYX_METHOD(view_invalidateallboxlayers), "invalidateallboxlayers",
                        A_CANT, 0);
        class_addmethod(k, TYX_METHOD(view_removeboxlayer), "removeboxlayer", A_CANT, 0);
        class_addattr(k, attr_offset_new("zoomfactor", S("float64"), 0, nullptr, nullptr,
                                         offsetof(fakeview, zoomfactor)));
        class_addattr(k, attr_offset_array_new("rect", S("float64"), 4, 0, nullptr, nullptr, 0,
                                               offsetof(fakeview, rect)));
        for (auto [name, off] :
             {std::pair{"presentation", offsetof(fakeview, presentation)},
              std::pair{"visible", offsetof(fakeview, visible)},
              std::pair{"locked", offsetof(fakeview, locked)},
              std::pair{"unlockedinteraction", offsetof(fakeview, unlockedinteraction)}})
            class_addattr(k, attr_offset_new(name, S("char"), 0, nullptr, nullptr,
                                             static_cast<t_atom_long>(off)));
        class_register(S("nobox"), k);
        return k;
    });
    return c;
}

inline mclass *window_class()
{
    static tyxtest::PerStart<mclass *> made;
    mclass *c = made.get([] {
        mclass *k = class_new("jwind", nullptr, nullptr, sizeof(object), nullptr, 0);
        class_register(S("nobox"), k);
        return k;
    });
    return c;
}

// A view of the patcher, in a window when asked; it frees itself when its
// patcher goes.
inline fakeview *add_view(t_jpatcher *p, bool inwindow = false, bool visible = true)
{
    auto *v = static_cast<fakeview *>(object_alloc(view_class()));
    v->patcher = p;
    v->visible = visible;
    v->locked = 1;
    if (inwindow) {
        // One window for the views of a run, freed by the run's quit tasks.
        static tyxtest::PerStart<object *> win;
        v->holder = win.get([] {
            auto *w = static_cast<object *>(object_alloc(window_class()));
            quittask_install(reinterpret_cast<method>(object_free), w);
            return w;
        });
    }
    jpatcher_linkview(p, &v->ob);
    return v;
}

// ---- the fake text field

struct faketextfield {
    object ob;
    void *obex;
    object *owner;
    std::string *text;
    char ready;
    char dontsave;
    double textcolor[4];
};

constexpr double kCharWidth = 7, kLineHeight = 14, kMargins = 8;

// While set, a character is as wide as its box's font size makes it: 7 at
// 12 points.
inline bool &layout_follows_font()
{
    static bool on = false;
    return on;
}

// Made as the patcher view's own text field is: with the box as its one
// argument, an object atom.
inline void *textfield_new(symbol *, t_atom_long argc, atom *argv)
{
    static tyxtest::PerStart<mclass *> made;
    mclass *c = made.get([] { return class_findbyname(S("nobox"), S("textfield")); });
    auto *x = static_cast<faketextfield *>(object_alloc(c));
    x->owner = argc > 0 ? static_cast<object *>(atom_getobj(argv)) : nullptr;
    x->text = new std::string;
    return x;
}

inline void textfield_free(faketextfield *x) { delete x->text; }

inline void textfield_settext(faketextfield *x, const char *text) { *x->text = text ? text : ""; }

inline void textfield_gettextptr(faketextfield *x, char **text, t_atom_long *size)
{
    *text = x->text->data();
    *size = static_cast<t_atom_long>(x->text->size());
}

// The layouts asked of the stand-in text fields since the count was reset.
inline long &layouts_made()
{
    static long n = 0;
    return n;
}

// Wraps at whole characters: the width it may use gives the characters a
// line holds, the text's length the lines.
inline void textfield_getlayoutinfo(faketextfield *x, t_atom_long, double *width, double *height,
                                    t_atom_long *lines, double *minwidth, double *minheight)
{
    ++layouts_made();
    double cw = kCharWidth;
    if (layout_follows_font() && x->owner)
        cw = kCharWidth * reinterpret_cast<t_jbox *>(x->owner)->b_fontsize / 12;
    double perline = std::max(1.0, std::floor((*width - kMargins) / cw));
    double len = static_cast<double>(x->text->size());
    double n = len > 0 ? std::ceil(len / perline) : 0;
    *lines = static_cast<t_atom_long>(n);
    *width = std::min(len, perline) * cw + kMargins;
    *height = std::max(n, 1.0) * kLineHeight + kMargins;
    *minwidth = cw + kMargins;
    *minheight = kLineHeight + kMargins;
}

inline mclass *textfield_class()
{
    static tyxtest::PerStart<mclass *> made;
    mclass *c = made.get([] {
        // The patcher view's text field measures with the real fonts: the
        // stand-in takes its place for the rest of this start.
        if (mclass *real = class_findbyname(S("nobox"), S("textfield")))
            class_free(real);
        mclass *k = class_new("textfield", TYX_METHOD(textfield_new), TYX_METHOD(textfield_free),
                              sizeof(faketextfield), nullptr, A_GIMME, 0);
        class_obexoffset_set(k, offsetof(faketextfield, obex));
        class_addmethod(k, TYX_METHOD(textfield_settext), "settext", A_CANT, 0);
        class_addmethod(k, TYX_METHOD(textfield_gettextptr), "gettextptr", A_CANT, 0);
        class_addmethod(k, TYX_METHOD(textfield_getlayoutinfo), "getlayoutinfo", A_CANT, 0);
        class_addattr(k, attr_offset_new("ready", S("char"), 0, nullptr, nullptr,
                                         offsetof(faketextfield, ready)));
        class_addattr(k, attr_offset_new("dontsave", S("char"), 0, nullptr, nullptr,
                                         offsetof(faketextfield, dontsave)));
        class_addattr(k, attr_offset_array_new("textcolor", S("float64"), 4, 0, nullptr, nullptr, 0,
                                               offsetof(faketextfield, textcolor)));
        class_register(S("nobox"), k);
        return k;
    });
    return c;
}

inline std::string textfield_text(t_jbox *b)
{
    return b->b_textfield ? *reinterpret_cast<faketextfield *>(b->b_textfield)->text : "";
}

// ---- objects with ports, for boxes to hold

struct tobj {
    object ob;
};

inline void tobj_bang(tobj *) {}

inline tobj *tobj_new(int inlets, int outlets, const char *outlettype = nullptr)
{
    static tyxtest::PerStart<mclass *> made;
    mclass *c = made.get([] {
        mclass *k = class_new("tobj", nullptr, nullptr, sizeof(tobj), nullptr, 0);
        class_addmethod(k, TYX_METHOD(tobj_bang), "bang", 0);
        class_register(S("nobox"), k);
        return k;
    });
    auto *x = static_cast<tobj *>(object_alloc(c));
    for (int i = 0; i < inlets; ++i)
        inlet_new(x, nullptr);
    for (int i = 0; i < outlets; ++i)
        outlet_new(x, outlettype);
    return x;
}

// ---- box classes of any flag word

struct tbox {
    t_jbox b;
    object *held; // freed with the box
};

inline std::map<symbol *, t_atom_long> &box_flags()
{
    static std::map<symbol *, t_atom_long> m;
    return m;
}

inline void *tbox_new(symbol *s, t_atom_long argc, atom *argv)
{
    mclass *c = class_findbyname(S("box"), s);
    auto *x = static_cast<tbox *>(object_alloc(c));
    if (!x)
        return nullptr;
    if (jbox_new(&x->b, box_flags()[s], argc, argv) != 0) {
        object_free(x);
        return nullptr;
    }
    jbox_ready(&x->b);
    return x;
}

inline void tbox_free(tbox *x)
{
    jbox_free(&x->b);
    if (x->held && x->held != &x->b.b_ob)
        object_free(x->held);
}

// A box class of that name and flag word; made from box dictionaries unless
// told otherwise. Made once per name.
inline mclass *box_class(const char *name, t_atom_long flags, bool fromdictionary = true)
{
    static tyxtest::PerStart<std::map<std::string, mclass *>> made_per_start;
    std::map<std::string, mclass *> &made = made_per_start.current();
    if (auto it = made.find(name); it != made.end())
        return it->second;
    mclass *c = class_new(name, TYX_METHOD(tbox_new), TYX_METHOD(tbox_free), sizeof(tbox), nullptr,
                          A_GIMME, 0);
    if (fromdictionary)
        c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
    jbox_initclass(c, flags);
    box_flags()[S(name)] = flags;
    class_register(S("box"), c);
    made[name] = c;
    return c;
}

// Gives the box an object to hold, freed with the box.
inline void hold(t_jbox *b, object *o)
{
    reinterpret_cast<tbox *>(b)->held = o;
    jbox_setinlet(b, o);
}

// ---- making patchers and boxes

inline t_jpatcher *patcher_from(const char *attributes)
{
    dictionary *d = dictionary_sprintf("%s", attributes);
    atom a;
    atom_setobj(&a, d);
    auto *p = static_cast<t_jpatcher *>(object_new_typed(S("nobox"), S("jpatcher"), 1, &a));
    object_free(d);
    return p;
}

inline t_jpatcher *patcher_from(dictionary *d)
{
    atom a;
    atom_setobj(&a, d);
    return static_cast<t_jpatcher *>(object_new_typed(S("nobox"), S("jpatcher"), 1, &a));
}

inline t_jpatcher *empty_patcher()
{
    dictionary *d = dictionary_new();
    t_jpatcher *p = patcher_from(d);
    object_free(d);
    return p;
}

// A box made in the patcher from the attribute text of its box dictionary;
// null when none was made.
inline t_jbox *box_from(t_jpatcher *p, const char *attributes)
{
    dictionary *d = dictionary_sprintf("%s", attributes);
    atom a, made;
    atom_setobj(&a, d);
    jpatcher_newobject(p, S("newobject"), 1, &a, &made);
    object_free(d);
    return static_cast<t_jbox *>(atom_getobj(&made));
}

inline std::vector<double> rect_of(t_jbox *b, const char *which)
{
    t_rect r = {0, 0, 0, 0};
    jbox_getrect(b, S(which), &r);
    return {r.x, r.y, r.width, r.height};
}

inline std::vector<double> doubles(void *x, const char *attr, int n)
{
    std::vector<double> v(static_cast<size_t>(n));
    object_attr_getdouble_array(x, S(attr), n, v.data());
    return v;
}

inline std::vector<t_jbox *> boxes_of(t_jpatcher *p)
{
    std::vector<t_jbox *> out;
    for (t_atom_long i = 0; i < jpatcher_getcount(p); ++i)
        out.push_back(jpatcher_getnthobject(p, i));
    return out;
}

// The fixed font metrics of the tests: a line 1.2 times the character height.
inline double fixed_ratio(symbol *, double) { return 1.2; }

class PatcherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tyx_test_start();
        view_class();
        window_class();
        textfield_class();
        tyx::patcher::set_font_ratio(fixed_ratio);
        heard().clear();
        console_takerows();
    }
    void TearDown() override
    {
        tyx::patcher::set_font_ratio(nullptr);
        layout_follows_font() = false;
        heard().clear();
    }
};

} // namespace patchertest
