// What the inspector asks of one object's attribute: the properties of its
// attribute record (label, category, order, style, flags), whether it is
// shown, its editor style and numeric kind, the text of its value, and the
// order of attribute names in the table.
#include <cstring>
#include <initializer_list>

#include "dataview/inspector/inspector_internal.h"
#include "kernel/attributes/attr_internal.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/dispatch.h"
#include "tyx/linklist.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"
#include "tyx/typedcalls.h"

namespace {

symbol *S(const char *s) { return gensym(s); }

// The empty text answered for a value that cannot be read; never freed.
char s_empty_text[1] = "";

// An attribute the object does not have reads as 0, just like a property that is 0. Callers that
// must tell these apart have to ask object_attr_get themselves.
t_atom_long prop_long(void *o, symbol *name, const char *meta)
{
    return o && name && object_attr_get(o, name) ? object_attr_attr_getlong(o, name, S(meta)) : 0;
}

// A property's symbol, or null when the record has no such property (or
// its value is not a symbol).
symbol *prop_sym(void *o, symbol *name, const char *meta)
{
    if (!o || !name || !object_attr_get(o, name))
        return nullptr;
    t_atom_long n = 0;
    atom *av = nullptr;
    symbol *s = nullptr;
    if (object_attr_attr_getvalueof(o, name, S(meta), &n, &av) == 0 && n > 0 && av &&
        av[0].a_type == A_SYM)
        s = atom_getsym(av);
    if (av)
        sysmem_freeptr(av);
    return s;
}

// Counts must match before any atom is compared, so the loop never reads past the shorter array.
// Two empty values are equal.
bool same_atoms(t_atom_long na, const atom *a, t_atom_long nb, const atom *b)
{
    if (na != nb)
        return false;
    for (t_atom_long i = 0; i < na; ++i)
        if (!atom_equal(a + i, b + i))
            return false;
    return true;
}

// The category, order and label rule shared by the name order and the row
// order: negative when (oa, a) goes first.
int category_order_label(void *oa, symbol *a, void *ob, symbol *b)
{
    symbol *ca = prop_sym(oa, a, "category");
    symbol *cb = prop_sym(ob, b, "category");
    // An attribute without a category is compared as "zzz", which puts it after the usual names.
    // The comparison is by bytes, so capital letters go before small ones: "Color" comes before
    // "basic".
    const char *ta = ca ? ca->s_name : "zzz";
    const char *tb = cb ? cb->s_name : "zzz";
    if (int c = std::strcmp(ta, tb))
        return c;
    t_atom_long ra = prop_long(oa, a, "order");
    t_atom_long rb = prop_long(ob, b, "order");
    if (ra != rb) {
        // 1, 2, 3 ... then unordered, then -1, -2 ...
        auto rank = [](t_atom_long r) { return r > 0 ? 0 : r == 0 ? 1 : 2; };
        // Orders 0, -2, 3, -1 and 1 end up as 1, 3, 0, -1, -2. For 3 against 0 the ranks are 0 and
        // 1, and the difference -1 puts 3 first.
        if (rank(ra) != rank(rb))
            return rank(ra) - rank(rb);
        if (ra > 0)
            return ra < rb ? -1 : 1;
        // Only two different negative orders get here, since equal values were left out above and
        // 0 has a rank to itself. The greater one goes first: -1 before -2.
        return ra > rb ? -1 : 1;
    }
    return std::strcmp(object_attr_getlabel(oa, a)->s_name, object_attr_getlabel(ob, b)->s_name);
}

} // namespace

namespace tyx::inspector {
// Takes two objects because the rows compared may come from different lists. The name order below
// passes the same object twice.
int compare_rows_attrs(void *oa, symbol *a, void *ob, symbol *b)
{
    return category_order_label(oa, a, ob, b);
}
} // namespace tyx::inspector

extern "C" {

t_atom_long object_attr_disabled(void *o, symbol *name) { return prop_long(o, name, "disabled"); }
t_atom_long object_attr_frozen(void *o, symbol *name) { return prop_long(o, name, "frozen"); }
t_atom_long object_attr_jboxattr(void *o, symbol *name) { return prop_long(o, name, "jboxattr"); }
t_atom_long object_attr_instanceattr(void *o, symbol *name)
{
    return prop_long(o, name, "instanceattr");
}
t_atom_long object_attr_unique(void *o, symbol *name) { return prop_long(o, name, "unique"); }

// Answers the first property of the three that is not 0, with its own value, so test the result
// for non-zero and not for 1.
t_atom_long object_attr_saveable(void *o, symbol *name)
{
    for (const char *p : {"save", "jboxattr", "selfsave"})
        if (t_atom_long v = prop_long(o, name, p))
            return v;
    return 0;
}

// Tests only that the attribute has a "defaultname" property; its value is not looked at.
t_atom_long object_attr_hasdefault(void *o, symbol *name)
{
    return o && name && object_attr_get(o, name) && object_attr_attr_get(o, name, S("defaultname"))
               ? 1
               : 0;
}

symbol *object_attr_getlabel(void *o, symbol *name)
{
    // A label written without quotes is several words: they are one label.
    symbol *label = nullptr;
    t_atom_long n = 0;
    atom *av = nullptr;
    if (o && name && object_attr_get(o, name) &&
        object_attr_attr_getvalueof(o, name, S("label"), &n, &av) == 0 && n > 0 && av) {
        atom joined;
        // Two atoms, Background and Color, become the one symbol "Background Color". A label that
        // is a single number stays a number, fails the symbol test and gives way to the
        // attribute's name.
        jinspector_decomma(n, av, &joined);
        if (joined.a_type == A_SYM)
            label = atom_getsym(&joined);
    }
    if (av)
        sysmem_freeptr(av);
    if (label && label->s_name[0])
        return label;
    // The result is never null: without a usable label it is the name, and without a name the
    // empty symbol. Callers here read s_name from it directly.
    return name ? name : S("");
}

// On -1 for an unknown attribute argc and argv are not written, so the caller should set them
// beforehand.
t_max_err object_attr_getenumvals(void *o, symbol *name, t_atom_long *argc, atom **argv)
{
    if (!o || !name || !object_attr_get(o, name))
        return -1;
    return object_attr_attr_getvalueof(o, name, S("enumvals"), argc, argv);
}

// An attribute gets a row only if the user may read it, it is not an alias of another and it is
// not marked invisible.
t_atom_long object_attr_inspectable(void *o, symbol *name)
{
    if (!o || !name || !object_attr_get(o, name) || !object_attr_usercanget(o, name))
        return 0;
    return !prop_sym(o, name, "alias") && !prop_long(o, name, "invisible") ? 1 : 0;
}

// Attributes in the "Parameter" category count as purgeable while the object's parameter_enable is
// 0. That attribute is excluded itself, since it must stay in reach for the others to come back.
// An object without parameter_enable has nothing purgeable.
t_atom_long object_attr_params_purgeable(void *o, symbol *name)
{
    static symbol *const s_enable = S("parameter_enable");
    if (!o || !name || name == s_enable || !object_attr_get(o, name) ||
        !object_attr_get(o, s_enable) || object_attr_getlong(o, s_enable) != 0)
        return 0;
    return prop_sym(o, name, "category") == S("Parameter") ? 1 : 0;
}

symbol *object_attr_geteditortype(void *o, symbol *name)
{
    void *attr = o && name ? object_attr_get(o, name) : nullptr;
    if (!attr)
        return nullptr;
    symbol *style = prop_sym(o, name, "style");
    // An empty style and no style are different cases. Empty means the editor is chosen from size
    // and type: one float32 gives "flonum", four float64 give "text". No style at all falls
    // through and answers null.
    if (style && !style->s_name[0]) {
        symbol *type = tyx::attrs::ask_type(attr);
        if (tyx::attrs::ask_size(attr) > 1 || type == S("atom") || type == S("symbol"))
            return S("text");
        if (type == S("float32") || type == S("float64"))
            return S("flonum");
        if (type == S("char") || type == S("long"))
            return S("number");
        if (type == S("text_onesymbol"))
            return S("text_onesymbol");
        return S("text");
    }
    // The two font size attributes get their own editor, but only when their style is "enum".
    if (style == S("enum") && (name == S("fontsize") || name == S("default_fontsize")))
        return S("fontsize");
    return style;
}

// Answers 2 for a single floating-point value, 1 for a single whole number and 0 for everything
// else, including arrays of numbers.
t_atom_long object_attr_numeric(void *o, symbol *name)
{
    void *attr = o && name ? object_attr_get(o, name) : nullptr;
    if (!attr || tyx::attrs::ask_size(attr) > 1)
        return 0;
    symbol *type = tyx::attrs::ask_type(attr);
    if (type == S("float64") || type == S("float32"))
        return 2;
    if (type == S("long") || type == S("char"))
        return 1;
    return 0;
}

// Once len and text are given, the result is 0 and the text is never null: whatever cannot be read
// comes out as the static empty text with length 0. The caller hands the text back to
// object_attr_freetext and not to sysmem_freeptr, which must not get that static text.
t_max_err object_attr_gettext_frozen(void *o, symbol *name, t_atom_long frozen, t_atom_long *len,
                                     char **text)
{
    if (!len || !text)
        return -1;
    *len = 0;
    *text = s_empty_text;
    if (!o || !name || !object_attr_get(o, name))
        return 0;
    t_atom_long n = 0;
    atom *av = nullptr;
    t_max_err err = frozen ? object_attr_getvalueof_frozen(o, name, 1, &n, &av)
                           : object_attr_getvalueof(o, name, &n, &av);
    if (err != 0 || n <= 0 || !av) {
        if (av)
            sysmem_freeptr(av);
        return 0;
    }
    t_atom_long size = 0;
    char *made = nullptr;
    if (frozen) {
        atom_gettext(n, av, &size, &made, 65);
    } else if (av[0].a_type == A_OBJ) {
        // An object's value is told by the inspected object itself.
        object_method(o, S("getattrtext"), name, reinterpret_cast<void *>(intptr_t(n)), av, &size,
                      &made);
    } else {
        t_atom_long flags = object_attr_geteditortype(o, name) == S("text_onesymbol") ? 3 : 1;
        void *attr = object_attr_get(o, name);
        // The attribute's own "gettext" comes first. Only if there is none, or it makes no text,
        // are the atoms turned into text with the same flags.
        if (attr && zgetfn(static_cast<object *>(attr), S("gettext")))
            object_method(attr, S("gettext"), object_attr_gettarget(o, name), &size, &made, nullptr,
                          nullptr, reinterpret_cast<void *>(intptr_t(flags)));
        if (!made)
            atom_gettext(n, av, &size, &made, flags);
    }
    sysmem_freeptr(av);
    if (made) {
        *text = made;
        *len = static_cast<t_atom_long>(std::strlen(made));
    }
    return 0;
}

t_max_err object_attr_gettext(void *o, symbol *name, t_atom_long *len, char **text)
{
    return object_attr_gettext_frozen(o, name, 0, len, text);
}

// Comparing with s_empty_text by address is what lets callers pass back any text they got without
// knowing which kind it is.
void object_attr_freetext(char *text)
{
    if (text && text != s_empty_text)
        sysmem_freeptr(text);
}

void object_attr_getunits(void *o, symbol *name, char *buf, t_atom_long len)
{
    // The buffer is emptied before the object is asked, so an object that writes nothing leaves an
    // empty string and not old contents.
    if (buf && len > 0)
        buf[0] = 0;
    if (o && buf && len > 0)
        object_method(o, S("getunitstext"), name, buf, reinterpret_cast<void *>(intptr_t(len)));
}

void object_attr_setunits(void *o, symbol *name, symbol *units)
{
    if (o)
        object_method(o, S("setunitsym"), name, units);
}

void object_attr_getunitsyms(void *o, symbol *name, t_atom_long *argc, atom **argv)
{
    if (o)
        object_method(o, S("getunitsyms"), name, argc, argv);
}

// Answers 1 only if a frozen value exists and the present value equals it atom by atom. An
// attribute with no frozen value gives 0, as does a read that fails.
t_atom_long frozen_comparevalue(void *o, symbol *name)
{
    t_atom_long nf = 0, nc = 0;
    atom *fv = nullptr, *cv = nullptr;
    t_atom_long same = 0;
    if (object_attr_getvalueof_frozen(o, name, 1, &nf, &fv) == 0 && nf > 0 && fv &&
        object_attr_getvalueof(o, name, &nc, &cv) == 0)
        same = same_atoms(nc, cv, nf, fv) ? 1 : 0;
    if (fv)
        sysmem_freeptr(fv);
    if (cv)
        sysmem_freeptr(cv);
    return same;
}

// The list sort passes only the two names, so the object they are looked up on comes from the
// shared state. Names the object does not have go to the front: 1 if a is unknown, 0 if only b is.
t_atom_long jinspector_compareattr(symbol *a, symbol *b)
{
    void *o = tyx::inspector::state().sortobject;
    if (!o || !object_attr_get(o, a))
        return 1;
    if (!object_attr_get(o, b))
        return 0;
    return category_order_label(o, a, o, b) <= 0 ? 1 : 0;
}

void jinspector_sortattributes(t_jinspector *, t_objectlist *list, t_atom_long n, symbol **names)
{
    if (!names || n < 2 || !list || !list->count)
        return;
    linklist *l = linklist_new();
    if (!l)
        return;
    // The list holds plain pointers. With this flag, freeing it at the end leaves the symbols
    // alone.
    linklist_flags(l, OBJ_FLAG_DATA);
    for (t_atom_long i = 0; i < n; ++i)
        linklist_append(l, names[i]);
    // The former sort object is put back after the sort, so a sort already under way with another
    // object is not disturbed. The names are ordered by the attributes of the first object only.
    void *was = tyx::inspector::state().sortobject;
    tyx::inspector::state().sortobject = list->objects ? list->objects[0] : nullptr;
    linklist_sort(l, reinterpret_cast<linklist_compare>(jinspector_compareattr));
    tyx::inspector::state().sortobject = was;
    for (t_atom_long i = 0; i < n; ++i)
        names[i] = static_cast<symbol *>(linklist_getindex(l, i));
    object_free(l);
}

// Turns several atoms into one symbol by joining their text. A single atom is copied with its
// type, so the result need not be a symbol: 5 stays the number 5. No atoms give the empty symbol.
void jinspector_decomma(t_atom_long argc, atom *argv, atom *out)
{
    if (!out)
        return;
    if (argc == 1 && argv) {
        *out = *argv;
        return;
    }
    t_atom_long size = 0;
    char *text = nullptr;
    if (argc > 1 && argv)
        atom_gettext(argc, argv, &size, &text, 0);
    atom_setsym(out, gensym(text ? text : ""));
    if (text)
        sysmem_freeptr(text);
}

} // extern "C"
