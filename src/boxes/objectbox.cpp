// The object box: making it from its box dictionary (the object from its
// text, a subpatcher, a replacement by a user-interface box, or a
// placeholder), its drawing parameters, console name and freeing.
#include "boxes/boxsupport_internal.h"
#include "boxes/objectbox_internal.h"

#include <cstring>
#include <initializer_list>

#include "boxes/putback.h"
#include "patcher/builtins_internal.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/binbuf.h"
#include "tyx/classes.h"
#include "tyx/dictionary.h"
#include "tyx/dispatch.h"
#include "tyx/hashtab.h"
#include "tyx/jbox.h"
#include "tyx/jpatcher.h"
#include "tyx/jvalues.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

namespace {

// The class, made at start-up; the built-in classes' shut-down puts it back.
struct objectbox_class {
    mclass *cls = nullptr;
};
objectbox_class s_objectbox;

symbol *sym(const char *s) { return gensym(s); }

// Saves a symbol's thing and puts it back however the scope ends.
class ThingGuard {
public:
    ThingGuard(symbol *s, object *value) : s_(s), saved_(s->s_thing) { s_->s_thing = value; }
    ~ThingGuard() { s_->s_thing = saved_; }
    ThingGuard(const ThingGuard &) = delete;
    ThingGuard &operator=(const ThingGuard &) = delete;

private:
    symbol *s_;
    object *saved_;
};

symbol *first_symbol(const t_atombuf *buf)
{
    if (!buf || buf->a_argc < 1 || buf->a_argv[0].a_type != A_SYM)
        return nullptr;
    return buf->a_argv[0].a_w.w_sym;
}

bool names_patcher(symbol *s) { return s == BOX_SYM("p") || s == BOX_SYM("patcher"); }

mclass *ui_class_named(symbol *s)
{
    if (!s)
        return nullptr;
    mclass *c = class_findbyname_casefree(sym("box"), s);
    return tyx::boxes::class_is_ui(c) ? c : nullptr;
}

t_jpatcher *patcher_of(dictionary *d)
{
    object *p = nullptr;
    dictionary_getobject(d, BOX_SYM("#P"), &p);
    return jpatcher_is_patcher(p) ? reinterpret_cast<t_jpatcher *>(p) : nullptr;
}

// Whether the object is the box's own patcher or one that holds it: the
// box would put a patcher inside itself.
bool holds_patcher(object *o, t_jpatcher *p)
{
    if (!o || !jpatcher_is_patcher(o))
        return false;
    for (object *q = reinterpret_cast<object *>(p); q; q = jpatcher_get_parentpatcher(q))
        if (q == o)
            return true;
    return false;
}

// A separator before the last atom: the text would be several messages.
bool has_inner_separator(const t_atombuf *buf)
{
    for (t_atom_long i = 0; i + 1 < buf->a_argc; ++i)
        if (buf->a_argv[i].a_type == A_SEMI || buf->a_argv[i].a_type == A_COMMA)
            return true;
    return false;
}

// The subpatcher of a "p" box: its saved dictionary or a new empty one, with
// the holding patcher's arguments while it is made, unless the dictionary
// holds arguments of its own, which it keeps.
void make_subpatcher(t_jpatcher *p, dictionary *d)
{
    static symbol *const s_arguments = sym("arguments");
    object *saved = nullptr;
    dictionary *pd = nullptr;
    bool made = false;
    if (dictionary_getdictionary(d, BOX_SYM("patcher"), &saved) == 0 && saved) {
        pd = reinterpret_cast<dictionary *>(saved);
    } else {
        pd = dictionary_sprintf("@visible 1 @locked 0");
        made = pd != nullptr;
        if (!pd)
            return;
        tyx::boxes::dictionary_setreadonly(pd);
    }
    t_atom_long n = 0;
    atom *av = nullptr;
    bool added = false;
    if (p && !dictionary_hasentry(pd, s_arguments) && object_attr_get(p, s_arguments) &&
        object_attr_getvalueof(p, s_arguments, &n, &av) == 0 && n > 0) {
        dictionary_appendatoms(pd, s_arguments, n, av);
        added = true;
    }
    if (av)
        sysmem_freeptr(av);
    atom a;
    atom_setobj(&a, pd);
    g_tyx_newest = object_new_typed(BOX_SYM("nobox"), BOX_SYM("jpatcher"), 1, &a);
    if (added)
        dictionary_deleteentry(pd, s_arguments);
    if (made)
        object_free(pd);
}

// The "save" messages: with the patcher's arguments for "$" and "#D" naming
// the box dictionary, each message to the receiver it names.
void eval_save(t_jpatcher *p, dictionary *d)
{
    t_atom_long n = 0;
    atom *av = nullptr;
    if (dictionary_copyatoms(d, BOX_SYM("save"), &n, &av) != 0)
        return;
    t_atombuf *buf = atombuf_new(n, av);
    if (av)
        sysmem_freeptr(av);
    if (!buf)
        return;
    t_atom_long nargs = 0;
    atom *args = nullptr;
    if (p && object_attr_get(p, BOX_SYM("arguments")))
        object_attr_getvalueof(p, BOX_SYM("arguments"), &nargs, &args);
    atombuf_replaceargs(buf, nargs, args, '$', 0);
    if (args)
        sysmem_freeptr(args);
    {
        ThingGuard dict(BOX_SYM("#D"), reinterpret_cast<object *>(d));
        atombuf_eval(buf, 0, nullptr, nullptr);
    }
    atombuf_free(buf);
}

// The first two atoms of the first key present, under the new key, unless
// the new dictionary places the box already.
void copy_position(dictionary *to, dictionary *from, const char *key, const char *pos,
                   const char *rect)
{
    if (dictionary_hasentry(to, sym(key)) || dictionary_hasentry(to, sym(rect)))
        return;
    for (const char *k : {pos, rect}) {
        t_atom_long n = 0;
        atom *av = nullptr;
        if (dictionary_getatoms(from, sym(k), &n, &av) == 0 && n > 0) {
            dictionary_appendatoms(to, sym(key), n < 2 ? n : 2, av);
            return;
        }
    }
}

// Replaces the object box by a box of the user-interface class its text
// names, at its place: the text's other atoms become the new box's
// attributes. The object box is freed; the new box, or null.
void *replace_by_ui(t_jnewobj *x, dictionary *d, t_jpatcher *p)
{
    t_atombuf *buf = x->b.b_textbuf;
    symbol *name = first_symbol(buf);
    mclass *c = ui_class_named(name);
    dictionary *nd = c ? dictionary_new() : nullptr;
    if (!nd) {
        object_free(x);
        return nullptr;
    }
    dictionary_appendsym(nd, BOX_SYM("tyxclass"), c->c_sym);
    if (buf->a_argc > 1)
        attr_args_dictionary(
            nd, static_cast<int16_t>(buf->a_argc - 1 > 32767 ? 32767 : buf->a_argc - 1),
            buf->a_argv + 1);
    dictionary_appendobject_flags(nd, BOX_SYM("#P"), &p->ob, 1);
    copy_position(nd, d, "patching_position", "patching_position", "patching_rect");
    copy_position(nd, d, "presentation_position", "presentation_position", "presentation_rect");
    symbol *keys[] = {BOX_SYM("id"),
                      BOX_SYM("varname"),
                      BOX_SYM("hidden"),
                      BOX_SYM("orderfront"),
                      BOX_SYM("orderbefore"),
                      BOX_SYM("presentation"),
                      nullptr};
    for (symbol **k = keys; *k; ++k)
        if (!dictionary_hasentry(nd, *k) && dictionary_hasentry(d, *k)) {
            symbol *one[2] = {*k, nullptr};
            dictionary_copyentries(d, nd, one);
        }
    dictionary_copyunique_defaults(nd, c);
    object_free(x);
    dictionary_chuckentry(nd, BOX_SYM("#P"));
    atom a, made;
    atom_setobj(&a, nd);
    atom_setobj(&made, nullptr);
    if (p)
        object_method_typed(p, sym("newobject"), 1, &a, &made);
    object_free(nd);
    return atom_getobj(&made);
}

// Makes the box hold the newest object: through its "imbed" when it has
// one (a subpatcher learns its box there, and its port boxes attach their
// ports), else the box borrows its ports; the object's extension names the
// box.
void adopt(t_jnewobj *x, object *o)
{
    jbox_setinlet(&x->b, o);
    static symbol *const s_box = sym("#B");
    static symbol *const s_p = sym("#P");
    void *named = nullptr;
    object_obex_lookup(o, s_box, &named);
    if (named != &x->b) {
        if (named) // taken out first: a value stored over is freed
            hashtab_chuckkey(object_obex_get(o), s_box);
        object_obex_store(o, s_box, &x->b);
        void *patcher = nullptr;
        if (object_obex_lookup(o, s_p, &patcher) != 0 || !patcher)
            if (x->b.b_patcher)
                object_obex_store(o, s_p, x->b.b_patcher);
    }
}

// What the box dictionary holds for the object, kept by a placeholder.
void keep_for_placeholder(t_jnewobj *x, dictionary *d)
{
    symbol *keys[] = {BOX_SYM("save"),
                      BOX_SYM("save2"),
                      BOX_SYM("patcher"),
                      BOX_SYM("saved_object_attributes"),
                      BOX_SYM("frozen_object_attributes"),
                      BOX_SYM("saved_attribute_attributes"),
                      nullptr};
    for (symbol **k = keys; *k; ++k) {
        if (!dictionary_hasentry(d, *k))
            continue;
        if (!x->kept && !(x->kept = dictionary_new()))
            return;
        symbol *one[2] = {*k, nullptr};
        dictionary_copyentries(d, x->kept, one);
    }
}

void jnewobj_paint(t_jnewobj *, object *) {}
void jnewobj_nothing(t_jnewobj *) {}
void jnewobj_nothing_gimme(t_jnewobj *, symbol *, t_atom_long, atom *) {}
void *jnewobj_getimage(t_jnewobj *) { return nullptr; }

// Most boxes keep the white background: a colour of its own is a block
// made when the box is first given another.
const t_jrgba k_white = {1, 1, 1, 1};

t_jrgba background_of(const t_jnewobj *x) { return x->bgcolor ? *x->bgcolor : k_white; }

t_max_err get_bgcolor(t_jnewobj *x, void *, t_atom_long *count, atom **atoms)
{
    t_max_err err = atom_alloc_array(4, count, atoms, nullptr);
    if (err)
        return err;
    const t_jrgba c = background_of(x);
    const double v[4] = {c.red, c.green, c.blue, c.alpha};
    for (int i = 0; i < 4; ++i)
        atom_setfloat(*atoms + i, v[i]);
    return 0;
}

// As many of the four values as are given, the others kept.
t_max_err set_bgcolor(t_jnewobj *x, void *, t_atom_long argc, atom *argv)
{
    if (argc <= 0 || !argv)
        return 0;
    t_jrgba c = background_of(x);
    double *v[4] = {&c.red, &c.green, &c.blue, &c.alpha};
    for (t_atom_long i = 0; i < argc && i < 4; ++i)
        *v[i] = atom_getfloat(argv + i);
    if (!x->bgcolor) {
        if (std::memcmp(&c, &k_white, sizeof c) == 0)
            return 0;
        x->bgcolor = static_cast<t_jrgba *>(sysmem_newptr(sizeof(t_jrgba)));
        if (!x->bgcolor) {
            object_error(&x->b.b_ob, "bgcolor: out of memory");
            return -4;
        }
    }
    *x->bgcolor = c;
    return 0;
}

void jnewobj_getdrawparams(t_jnewobj *x, object *, t_jboxdrawparams *params)
{
    if (!params)
        return;
    params->d_inletheight = 3;
    params->d_inletoffset = 0;
    params->d_outletheight = 3;
    params->d_outletoffset = 0;
    params->d_cornersize = 10;
    params->d_bordersize = 3;
    params->d_bordercolor = x->b.b_color;
    if (x->b.b_bogus)
        jbox_get_boguscolor(&x->b, &params->d_bodycolor);
    else
        params->d_bodycolor = background_of(x);
}

// "color" n picks entry n + 1 of the box palette.
void jnewobj_color(t_jnewobj *x, t_atom_long n)
{
    t_jrgba c;
    set_jrgba_from_boxcolor_index(n + 1, &c);
    jbox_set_color(&x->b, &c);
}

void jnewobj_mousedoubleclick(t_jnewobj *x, object *, t_pt pt, t_atom_long modifiers)
{
    object *o = x->b.b_object;
    if (!o)
        return;
    if (method m = zgetfn(o, BOX_SYM("dblclick"))) {
        m(o);
        return;
    }
    if (zgetfn(o, BOX_SYM("mousedoubleclick")))
        object_method(o, BOX_SYM("mousedoubleclick"), &pt,
                      reinterpret_cast<void *>(intptr_t(modifiers)));
}

void jnewobj_autocompletion(t_jnewobj *x, object **out)
{
    if (out)
        *out = &x->b.b_ob;
}

// A dropped item read into the object: its name sent with the selector the
// action was added with.
void jnewobj_drag_newobj_message(t_jnewobj *x, object *drag, t_atom_long index, void *, symbol *msg)
{
    if (!x->b.b_object || !msg || !drag)
        return;
    const char *item = tyx::patcher::drag_getitemstring(drag, index);
    if (!item[0])
        return;
    atom a;
    atom_setsym(&a, sym(item));
    typedmess(x->b.b_object, msg, 1, &a);
}

} // namespace

extern "C" {

t_atom_long jnewobj_containspatcher(t_jnewobj *x)
{
    return x && names_patcher(first_symbol(x->b.b_textbuf)) ? 1 : 0;
}

t_atom_long jnewobj_containsuiobj(t_jnewobj *x)
{
    return x && ui_class_named(first_symbol(x->b.b_textbuf)) ? 1 : 0;
}

void *jnewobj_new(symbol *, t_atom_long argc, atom *argv)
{
    auto *d = static_cast<dictionary *>(object_dictionaryarg(argc, argv));
    if (!d || !s_objectbox.cls)
        return nullptr;
    t_atom_long donewobj = 0;
    dictionary_getdeflong(d, BOX_SYM("donewobj"), &donewobj, 0);
    auto *x = static_cast<t_jnewobj *>(object_alloc(s_objectbox.cls));
    if (!x)
        return nullptr;
    x->bgcolor = nullptr;
    x->noeval = 0;
    x->kept = nullptr;
    // "#B" stays on this box after it is made; the box clears it when freed.
    BOX_SYM("#B")->s_thing = &x->b.b_ob;
    g_jnewobj_fresh_poundb = 1;
    if (jbox_new(&x->b,
                 boxflag_textfield | boxflag_textbuf | boxflag_lockedports |
                     boxflag_fillbackground | boxflag_fontattr,
                 argc, argv) != 0) {
        g_jnewobj_fresh_poundb = 0;
        object_free(x); // the destructor releases the box part
        return nullptr;
    }
    object *receiver = BOX_SYM("#N")->s_thing;
    t_jpatcher *p = patcher_of(d);
    t_atom_long noeval = 0;
    dictionary_getdeflong(d, BOX_SYM("noeval"), &noeval, 0);
    x->noeval = noeval ? 1 : 0;
    if (!donewobj)
        g_tyx_newest = nullptr;
    t_atombuf *buf = x->b.b_textbuf;
    if (!g_jpatcher_loaddepth && jnewobj_containsuiobj(x)) {
        g_jnewobj_fresh_poundb = 0;
        return replace_by_ui(x, d, p);
    }

    bool made = false; // the text was evaluated (or stood for an object)
    if (!donewobj && jnewobj_containspatcher(x)) {
        make_subpatcher(p, d);
        made = true;
    } else if (dictionary_hasentry(d, BOX_SYM("save"))) {
        eval_save(p, d);
        made = true;
    } else if (donewobj) {
        made = true;
    } else if (buf && has_inner_separator(buf)) {
        object_error(&x->b.b_ob, "%s", "object box has comma or semicolon");
        made = true;
    } else if (!noeval && buf && buf->a_argc > 0) {
        ThingGuard dict(BOX_SYM("#D"), reinterpret_cast<object *>(d));
        atombuf_eval(buf, 0, nullptr, receiver);
        made = true;
    } else if (g_tyx_newest) {
        made = true;
    }
    g_jnewobj_fresh_poundb = 0;
    if (made && holds_patcher(static_cast<object *>(g_tyx_newest), p)) {
        object_error(&x->b.b_ob, "%s", "a patcher can't contain itself");
        g_tyx_newest = nullptr;
    }
    if (made) {
        if (!g_tyx_newest) {
            g_tyx_newest = jbogus_new();
            x->b.b_bogus = 1;
            keep_for_placeholder(x, d);
        }
        auto *o = static_cast<object *>(g_tyx_newest);
        if (o && tyx::boxes::class_is_ui(object_class(o))) {
            object_free(o);
            g_tyx_newest = nullptr;
            return replace_by_ui(x, d, p);
        }
        if (o)
            adopt(x, o);
        // Messages the object was made from but cannot write back itself
        // are kept, so that a save and a load make it again.
        if (o && !x->b.b_bogus)
            for (symbol *k : {BOX_SYM("save"), BOX_SYM("save2")})
                if (!zgetfn(o, k) && dictionary_hasentry(d, k)) {
                    if (!x->kept && !(x->kept = dictionary_new()))
                        break;
                    symbol *one[2] = {k, nullptr};
                    dictionary_copyentries(d, x->kept, one);
                }
        g_tyx_newest = nullptr;
    }
    jnewobj_restore(x, d);
    if (object *tf = x->b.b_textfield) {
        object_attr_setlong(tf, BOX_SYM("editwhenunlocked"), 1);
        object_attr_setlong(tf, BOX_SYM("autofixwidth"), 1);
        object_attr_setlong(tf, BOX_SYM("editonclick"), 0);
        object_attr_setlong(tf, BOX_SYM("wantsreturn"), 0);
    }
    if (x->b.b_object && jpatcher_is_patcher(x->b.b_object) && jnewobj_containspatcher(x))
        atombuf_eval(buf, 0, nullptr, x->b.b_object);
    attr_dictionary_process(x, d);
    jbox_ready(&x->b);
    return x;
}

void jnewobj_free(t_jnewobj *x)
{
    // The box may not outlive itself as the box being made: errors tagged
    // with "#B" afterwards would reach freed memory.
    if (BOX_SYM("#B")->s_thing == &x->b.b_ob)
        BOX_SYM("#B")->s_thing = nullptr;
    object *o = x->b.b_object;
    jbox_free(&x->b);
    x->b.b_object = nullptr;
    if (x->kept)
        object_free(x->kept);
    x->kept = nullptr;
    if (x->bgcolor)
        sysmem_freeptr(x->bgcolor);
    x->bgcolor = nullptr;
    if (o && o != &x->b.b_ob)
        object_free(o);
}

void jnewobj_postname(t_jnewobj *x, symbol **name)
{
    if (!name)
        return;
    if (x->b.b_bogus) {
        symbol *s = first_symbol(x->b.b_textbuf);
        *name = s ? s : BOX_SYM("");
    } else if (x->b.b_object) {
        *name = object_classname(x->b.b_object);
    }
}

void jnewobj_initclass(void)
{
    if (s_objectbox.cls)
        return;
    mclass *c = class_new("newobj", TYX_METHOD(jnewobj_new), TYX_METHOD(jnewobj_free),
                          static_cast<t_atom_long>(sizeof(t_jnewobj)), nullptr, A_GIMME, 0);
    if (!c)
        return;
    c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
    jbox_initclass(c, boxflag_textfield | boxflag_color | boxflag_fixwidth);
    class_addmethod(c, TYX_METHOD(jnewobj_paint), "paint", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(jnewobj_getdrawparams), "getdrawparams", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(jnewobj_nothing), "preset", 0);
    class_addmethod(c, TYX_METHOD(jnewobj_color), "color", A_LONG, 0);
    class_addmethod(c, TYX_METHOD(jnewobj_getimage), "getimage", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(jnewobj_nothing_gimme), "setimage", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(jnewobj_mousedoubleclick), "mousedoubleclick", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(jnewobj_postname), "postname", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(jnewobj_autocompletion), "autocompletion", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(jnewobj_autocompletion_query), "autocompletion_query", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(jnewobj_drag_newobj_message), "drag_newobj_message", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(jbox_notify), "notify", A_CANT, 0);
    jnewobj_addsavemethods(c);
    // The old text form's position, size, font and text arguments.
    class_addmethod(c, TYX_METHOD(jnewobj_stdargs), "stdargs", A_CANT, 0);
    // The border's colour comes from the object defaults: without one the
    // box base's white leaves an object box unframed on the white canvas.
    class_attr_addattr_parse(c, "color", "defaultname", BOX_SYM("float64"), 0, ".8 .84 .71 1.");
    class_attr_addattr_parse(c, "color", "label", BOX_SYM("symbol"), 0, "\"Border Color\"");
    class_attr_addattr_parse(c, "color", "msgattrname", BOX_SYM("symbol"), 0, "bordercolor");
    class_addattr(c, attr_offset_array_new("bgcolor", BOX_SYM("float64"), 4, 0,
                                           TYX_METHOD(get_bgcolor), TYX_METHOD(set_bgcolor), 0, 0));
    class_attr_addattr_parse(c, "bgcolor", "save", BOX_SYM("long"), 0, "1");
    class_attr_addattr_parse(c, "bgcolor", "paint", BOX_SYM("long"), 0, "1");
    class_attr_addattr_parse(c, "bgcolor", "style", BOX_SYM("symbol"), 0, "rgba");
    class_attr_addattr_parse(c, "bgcolor", "label", BOX_SYM("symbol"), 0, "\"Background Color\"");
    class_attr_addattr_parse(c, "bgcolor", "category", BOX_SYM("symbol"), 0, "Color");
    if (class_register(BOX_SYM("box"), c) != 0) {
        class_free(c);
        return;
    }
    class_alias(c, BOX_SYM("newex"));
    s_objectbox.cls = c;
}

} // extern "C"

void objectbox_putback() { tyx::putback(s_objectbox); }
