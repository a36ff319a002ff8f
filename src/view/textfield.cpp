// The text field's class, its buffer and what it tells the patcher's views:
// a text change once the field is ready, and the display attributes the
// views repaint for.
#include "view/textfield_internal.h"

#include <cstddef>
#include <cstring>
#include <limits>

#include "patcher/jbox_internal.h"
#include "patcher/jpatcher_internal.h"
#include "patcher/values/attrvalues.h"
#include "platform/putback.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

namespace {

// The class, made at start-up; the view's shut-down puts it back.
struct textfield_state {
    mclass *cls = nullptr;
};
textfield_state g_textfield;

symbol *sym(const char *s) { return gensym(s); }

// A new field's buffer holds 31 characters and the zero.
constexpr t_atom_long k_initial_capacity = 31;
// The most characters a buffer holds: its block's size, zero included, fits
// a block header's size word.
constexpr t_atom_long k_largest_capacity = std::numeric_limits<int32_t>::max() - 1;

// What a field without a look of its own shows (its empty text is "").
const t_textfield_look k_default_look = {{0, 0, 0, 1}, {4, 3, 4, 3}, nullptr, nullptr};

// The field's own look, made from the defaults the first time one of its
// values is set; null without memory.
t_textfield_look *own_look(t_textfield *tf)
{
    if (!tf->look) {
        auto *look = static_cast<t_textfield_look *>(sysmem_newptr(sizeof(t_textfield_look)));
        if (!look) {
            error("%s", "textfield: out of memory");
            return nullptr;
        }
        *look = k_default_look;
        look->emptytext = sym("");
        tf->look = look;
    }
    return tf->look;
}

// Tells the patcher's views and the owner box that the text changed; a field
// not ready yet stays silent.
void text_changed(t_textfield *tf)
{
    if (!tf->ready || !tf->owner)
        return;
    static symbol *const s_textchanged = sym("textchanged");
    auto *box = reinterpret_cast<t_jbox *>(tf->owner);
    if (t_jpatcher *p = jbox_patcher(box)) {
        jbox_validaterects(box);
        jpatcher_boxnotify(p, box, s_textchanged);
    }
    if (method m = zgetfn(tf->owner, s_textchanged))
        m(tf->owner);
}

// Copies n characters of text (and a zero) in front of, or behind, the text
// held, growing the buffer when they do not fit.
t_max_err add_text(t_textfield *tf, const char *text, bool front)
{
    if (!tf || !text)
        return -1;
    size_t had = std::strlen(tf->text), adding = std::strlen(text);
    auto total = static_cast<t_atom_long>(had + adding);
    if (total > k_largest_capacity)
        return -4;
    if (total > tf->capacity)
        if (t_max_err err = textfield_resizetextbuffer(tf, total))
            return err;
    if (front) {
        std::memmove(tf->text + adding, tf->text, had + 1);
        std::memcpy(tf->text, text, adding);
    } else {
        std::memcpy(tf->text + had, text, adding + 1);
    }
    text_changed(tf);
    return 0;
}

// The attributes the views repaint for, with their fields; the others are
// the field's own.
struct announced_attr {
    const char *name;
    size_t offset;     // in the look for the colour and the margins, else in the field
    bool four_numbers; // the colour or the margins, else a flag
};
const announced_attr k_announced[] = {
    {"textcolor", offsetof(t_textfield_look, textcolor), true},
    {"textmargins", offsetof(t_textfield_look, textmargins), true},
    {"noactivate", offsetof(t_textfield, noactivate), false},
    {"readonly", offsetof(t_textfield, readonly), false},
    {"wordwrap", offsetof(t_textfield, wordwrap), false},
    {"useellipsis", offsetof(t_textfield, useellipsis), false},
    {"autoscroll", offsetof(t_textfield, autoscroll), false},
    {"wantsreturn", offsetof(t_textfield, wantsreturn), false},
    {"wantstab", offsetof(t_textfield, wantstab), false},
    {"underline", offsetof(t_textfield, underline), false},
};

const announced_attr *announced(symbol *name)
{
    for (const announced_attr &a : k_announced)
        if (name && std::strcmp(name->s_name, a.name) == 0)
            return &a;
    return nullptr;
}

symbol *attr_name(void *attr)
{
    static symbol *const s_getname = sym("getname");
    return attr ? reinterpret_cast<symbol *>(object_method(attr, s_getname)) : nullptr;
}

// The setter of an announced attribute: stores the value, then tells the
// field itself of the change. The field hears its own attribute changes this
// way, not through the kernel's self-notification, which would give every
// box's text field an extension table of its own.
t_max_err announced_set(t_textfield *tf, void *attr, t_atom_long argc, atom *argv)
{
    static symbol *const s_modified = sym("attr_modified");
    const announced_attr *a = announced(attr_name(attr));
    if (!tf || !a)
        return -1;
    if (a->four_numbers) {
        t_textfield_look *look = argc > 0 && argv ? own_look(tf) : nullptr;
        if (argc > 0 && argv && !look)
            return -4;
        auto *values =
            look ? reinterpret_cast<double *>(reinterpret_cast<char *>(look) + a->offset) : nullptr;
        for (t_atom_long i = 0; values && i < argc && i < 4; ++i)
            values[i] = atom_getfloat(argv + i);
    } else if (argc > 0 && argv) {
        *(reinterpret_cast<char *>(tf) + a->offset) = static_cast<char>(atom_getlong(argv));
    }
    textfield_notify(tf, nullptr, s_modified, tf, attr);
    return 0;
}

// An announced attribute gets the setter that tells the field.
method setter_of(const char *name)
{
    return announced(sym(name)) ? TYX_METHOD(announced_set) : nullptr;
}

void add_attr(mclass *c, const char *name, const char *type, t_atom_long flags, size_t offset)
{
    class_addattr(c, attr_offset_new(name, sym(type), flags, nullptr, setter_of(name),
                                     static_cast<t_atom_long>(offset)));
}

t_max_err get_textcolor(t_textfield *tf, void *, t_atom_long *count, atom **atoms)
{
    return tyx::patcher::answer_doubles(count, atoms, textfield_textcolor(tf), 4);
}

t_max_err get_textmargins(t_textfield *tf, void *, t_atom_long *count, atom **atoms)
{
    return tyx::patcher::answer_doubles(count, atoms, textfield_textmargins(tf), 4);
}

t_max_err get_emptytext(t_textfield *tf, void *, t_atom_long *count, atom **atoms)
{
    return tyx::patcher::answer_sym(count, atoms, textfield_emptytext(tf));
}

t_max_err set_emptytext(t_textfield *tf, void *, t_atom_long argc, atom *argv)
{
    if (argc <= 0 || !argv)
        return 0;
    symbol *s = atom_getsym(argv);
    if (!tf->look && s == sym(""))
        return 0;
    t_textfield_look *look = own_look(tf);
    if (!look)
        return -4;
    look->emptytext = s;
    return 0;
}

t_max_err get_editview(t_textfield *tf, void *, t_atom_long *count, atom **atoms)
{
    return tyx::patcher::answer_obj(count, atoms, textfield_editview(tf));
}

// The colour and the margins live in the look: read through their getters.
void add_array(mclass *c, const char *name, method getter)
{
    class_addattr(c,
                  attr_offset_array_new(name, sym("float64"), 4, 0, getter, setter_of(name), 0, 0));
}

// Set by code only: the owner, the editing view and readiness.
constexpr t_atom_long k_codeonly = ATTR_FLAG_NOSET | ATTR_FLAG_USER_NOSET;

} // namespace

extern "C" {

void *textfield_new(symbol *, t_atom_long argc, atom *argv)
{
    if (argc < 1 || !argv || argv[0].a_type != A_OBJ || !argv[0].a_w.w_obj) {
        error("%s", "textfield_new: first parameter needs to be the owner.");
        return nullptr;
    }
    if (!g_textfield.cls)
        return nullptr;
    auto *text = static_cast<char *>(sysmem_newptr(k_initial_capacity + 1));
    if (!text) {
        error("%s", "textfield_new: can't allocate text buffer.");
        return nullptr;
    }
    auto *tf = static_cast<t_textfield *>(object_alloc(g_textfield.cls));
    if (!tf) {
        sysmem_freeptr(text);
        return nullptr;
    }
    text[0] = 0;
    tf->owner = argv[0].a_w.w_obj;
    tf->text = text;
    tf->capacity = k_initial_capacity;
    tf->editonclick = 1;
    tf->selectallonedit = 1;
    tf->wordwrap = 1;
    tf->wantsreturn = 1;
    tf->visible = 1;
    if (auto *d = static_cast<dictionary *>(object_dictionaryarg(argc - 1, argv + 1))) {
        const char *given = nullptr;
        if (dictionary_getstring(d, sym("text"), &given) == 0 && given)
            textfield_settext(tf, given);
    }
    return tf;
}

void textfield_free(t_textfield *tf)
{
    if (!tf)
        return;
    sysmem_freeptr(tf->text);
    tf->text = nullptr;
    if (tf->look)
        sysmem_freeptr(tf->look);
    tf->look = nullptr;
}

const double *textfield_textcolor(const t_textfield *tf)
{
    return (tf && tf->look ? tf->look : &k_default_look)->textcolor;
}

const double *textfield_textmargins(const t_textfield *tf)
{
    return (tf && tf->look ? tf->look : &k_default_look)->textmargins;
}

symbol *textfield_emptytext(const t_textfield *tf)
{
    return tf && tf->look ? tf->look->emptytext : sym("");
}

object *textfield_editview(const t_textfield *tf)
{
    return tf && tf->look ? tf->look->editview : nullptr;
}

t_max_err textfield_settext(t_textfield *tf, const char *text)
{
    if (!tf || !text)
        return -1;
    if (std::strcmp(tf->text, text) == 0)
        return 0;
    auto length = static_cast<t_atom_long>(std::strlen(text));
    if (length > k_largest_capacity) {
        error("%s", "textfield_settext: out of memory");
        return -4;
    }
    if (length > tf->capacity) {
        auto *grown = static_cast<char *>(sysmem_newptr(length + 1));
        if (!grown) {
            error("%s", "textfield_settext: out of memory");
            return -4;
        }
        sysmem_freeptr(tf->text);
        tf->text = grown;
        tf->capacity = static_cast<int32_t>(length);
    }
    std::memcpy(tf->text, text, static_cast<size_t>(length) + 1);
    text_changed(tf);
    return 0;
}

t_max_err textfield_appendtext(t_textfield *tf, const char *text)
{
    return add_text(tf, text, false);
}

t_max_err textfield_prependtext(t_textfield *tf, const char *text)
{
    return add_text(tf, text, true);
}

t_max_err textfield_resizetextbuffer(t_textfield *tf, t_atom_long n)
{
    if (!tf || n < 0 || n > k_largest_capacity)
        return -1;
    auto *resized = static_cast<char *>(sysmem_resizeptr(tf->text, n + 1));
    if (!resized)
        return -1; // the old buffer and text stay
    tf->text = resized;
    tf->capacity = static_cast<int32_t>(n);
    tf->text[n] = 0; // a longer text is cut at the new end
    return 0;
}

t_max_err textfield_gettextptr(t_textfield *tf, char **text, t_atom_long *size)
{
    if (!tf || !text)
        return -1;
    if (size)
        *size = tf->capacity;
    *text = tf->text;
    return 0;
}

char *textfield_getptr(t_textfield *tf) { return tf ? tf->text : nullptr; }

// Views are always locked in this edition, and a locked view shows the text
// as it is (an unlocked one would show the box's frozen text).
char *textfield_getptr_forview(t_textfield *tf, object *) { return textfield_getptr(tf); }

void textfield_seteditview(t_textfield *tf, object *view)
{
    if (!tf)
        return;
    if (view || tf->look) {
        t_textfield_look *look = own_look(tf);
        if (!look)
            return;
        look->editview = view;
    }
    tf->isediting = view ? 1 : 0;
}

t_max_err textfield_notify(t_textfield *tf, symbol *, symbol *msg, void *sender, void *data)
{
    static symbol *const s_modified = sym("attr_modified");
    if (!tf || !tf->ready || msg != s_modified || sender != tf || !data)
        return 0;
    symbol *name = attr_name(data);
    if (!announced(name))
        return 0;
    t_jpatcher *p = tf->owner ? jbox_patcher(reinterpret_cast<t_jbox *>(tf->owner)) : nullptr;
    if (!p) {
        error("%s", "textfield_notify: no patcher.");
        return 0;
    }
    jpatcher_boxnotify(p, reinterpret_cast<t_jbox *>(tf->owner), name);
    return 0;
}

void textfield_appendtodictionary(t_textfield *tf, dictionary *d)
{
    if (tf && d)
        dictionary_appendstring(d, sym("text"), tf->text);
}

void textfield_initclass(void)
{
    if (g_textfield.cls)
        return;
    mclass *c = class_new("textfield", TYX_METHOD(textfield_new), TYX_METHOD(textfield_free),
                          static_cast<t_atom_long>(sizeof(t_textfield)), nullptr, A_GIMME, 0);
    if (!c)
        return;
    const struct {
        method m;
        const char *name;
    } methods[] = {
        {TYX_METHOD(textfield_newtextlayout), "newtextlayout"},
        {TYX_METHOD(textfield_createfont), "createfont"},
        {TYX_METHOD(textfield_paint), "paint"},
        {TYX_METHOD(textfield_settext), "settext"},
        {TYX_METHOD(textfield_appendtext), "appendtext"},
        {TYX_METHOD(textfield_prependtext), "prependtext"},
        {TYX_METHOD(textfield_gettextptr), "gettextptr"},
        {TYX_METHOD(textfield_getptr), "getptr"},
        {TYX_METHOD(textfield_getptr_forview), "getptr_forview"},
        {TYX_METHOD(textfield_resizetextbuffer), "resizetextbuffer"},
        {TYX_METHOD(textfield_seteditview), "seteditview"},
        {TYX_METHOD(textfield_notify), "notify"},
        {TYX_METHOD(textfield_getlayoutinfo), "getlayoutinfo"},
        {TYX_METHOD(textfield_appendtodictionary), "appendtodictionary"},
    };
    for (const auto &m : methods)
        class_addmethod(c, m.m, m.name, A_CANT, 0);
    using T = t_textfield;
    add_attr(c, "owner", "object", k_codeonly, offsetof(T, owner));
    add_array(c, "textcolor", TYX_METHOD(get_textcolor));
    add_array(c, "textmargins", TYX_METHOD(get_textmargins));
    class_addattr(c, attr_offset_new("emptytext", sym("symbol"), 0, TYX_METHOD(get_emptytext),
                                     TYX_METHOD(set_emptytext), 0));
    class_addattr(c, attr_offset_new("editview", sym("object"), k_codeonly,
                                     TYX_METHOD(get_editview), nullptr, 0));
    const struct {
        const char *name;
        size_t offset;
        t_atom_long flags;
    } flags[] = {
        {"editwhenunlocked", offsetof(T, editwhenunlocked), 0},
        {"editonclick", offsetof(T, editonclick), 0},
        {"selectallonedit", offsetof(T, selectallonedit), 0},
        {"noactivate", offsetof(T, noactivate), 0},
        {"readonly", offsetof(T, readonly), 0},
        {"wordwrap", offsetof(T, wordwrap), 0},
        {"useellipsis", offsetof(T, useellipsis), 0},
        {"autoscroll", offsetof(T, autoscroll), 0},
        {"wantsreturn", offsetof(T, wantsreturn), 0},
        {"wantstab", offsetof(T, wantstab), 0},
        {"autofixwidth", offsetof(T, autofixwidth), 0},
        {"isediting", offsetof(T, isediting), 0},
        {"underline", offsetof(T, underline), 0},
        {"dontsave", offsetof(T, dontsave), 0},
        {"visible", offsetof(T, visible), 0},
        {"ready", offsetof(T, ready), k_codeonly},
    };
    for (const auto &f : flags)
        add_attr(c, f.name, "char", f.flags, f.offset);
    if (class_register(sym("nobox"), c) == 0)
        g_textfield.cls = c;
    else
        class_free(c);
}

} // extern "C"

void tyx::view::textfield_putback() { tyx::putback(g_textfield); }
