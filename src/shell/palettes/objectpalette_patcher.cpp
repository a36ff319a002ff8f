// The object palette's patcher: the picture boxes of a category in their
// grid, the tab control, their places after a resize, and the box a choice
// makes in the target view. Names from files and prototypes go into the box
// dictionaries as values of their own, never into a text that is parsed, so
// a name holding blanks or "@" stays one name.
#include <cstdio>
#include <string>
#include <vector>

#include "files/loading/prototypes_internal.h"
#include "kernel/objects/classes_internal.h"
#include "shell/palettes/objectpalette_internal.h"
#include "patcher/queries/patcher_queries.h"
#include "tyx/atomarray.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/binbuf.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/jbox.h"
#include "tyx/jpatcher.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/registry.h"
#include "tyx/symbols.h"

namespace tyx::shell {

namespace {

symbol *sym(const char *s) { return gensym(s); }

// The grid's boxes' own attributes: hidden from user messages.
constexpr t_atom_long kBoxAttrFlags = ATTR_FLAG_USER_NOGET | ATTR_FLAG_USER_NOSET;

void add_box_sym(object *box, const char *name, symbol *v)
{
    if (!object_attr_get(box, sym(name)))
        object_addattr(box, attribute_new(name, sym("symbol"), kBoxAttrFlags, nullptr, nullptr));
    object_attr_setsym(box, sym(name), v);
}

// A box made in the palette patcher from its box dictionary, which the call
// takes over; the entry lent to it (when named) is taken out again, not
// freed. Null when no box was made.
object *new_box(object *patcher, dictionary *box, symbol *lent = nullptr)
{
    dictionary *request = dictionary_new();
    if (!request) {
        object_free(box);
        return nullptr;
    }
    dictionary_appenddictionary(request, sym("box"), reinterpret_cast<object *>(box));
    atom a, made;
    atom_setobj(&a, request);
    atom_setobj(&made, nullptr);
    t_max_err err = object_method_typed(patcher, sym("newobject"), 1, &a, &made);
    if (lent)
        dictionary_chuckentry(box, lent);
    object_free(request);
    return err == 0 ? static_cast<object *>(atom_getobj(&made)) : nullptr;
}

dictionary *rect_dictionary(const char *head, const t_rect &r, const char *tail)
{
    return dictionary_sprintf("%s @patching_rect %.6f %.6f %.6f %.6f%s", head, r.x, r.y, r.width,
                              r.height, tail);
}

object *picture_box(t_objectpalette *x, dictionary *e, t_atom_long index)
{
    t_rect r = palette_icon_rect(x->grid, index, x->spacing.x, x->spacing.y);
    dictionary *d = rect_dictionary("@tyxclass fpic", r, " @autofit 1");
    if (!d)
        return nullptr;
    symbol *pic = nullptr;
    object *data = nullptr;
    symbol *lent = nullptr;
    if (dictionary_getsym(e, sym("pic"), &pic) == 0 && pic) {
        dictionary_appendsym(d, sym("pic"), pic);
    } else if (dictionary_getatomarray(e, sym("previewimagedata"), &data) == 0 && data) {
        // The entry keeps its image: lent to the box for the call only.
        dictionary_appendatomarray(d, sym("data"), data);
        lent = sym("data");
    }
    object *box = new_box(x->patcher, d, lent);
    if (!box)
        return nullptr;
    add_box_sym(box, "palette_action", palette_entry_action(e));
    symbol *caption = nullptr;
    if (dictionary_getsym(e, sym("palette_caption"), &caption) == 0 && caption)
        add_box_sym(box, "palette_caption", caption);
    t_atom_long count = palette_entry_isproto(e) ? 0 : prototype_count(palette_entry_action(e));
    if (count > 0)
        palette_box_setlong(box, "palette_protocount", count);
    if (palette_entry_isproto(e))
        palette_box_setlong(box, "isproto", 1);
    return box;
}

bool is_palette_box(object *box)
{
    return object_attr_get(box, sym("palette_action")) || object_classname(box) == sym("comment");
}

} // namespace

symbol *palette_box_sym(object *box, const char *name)
{
    return box && object_attr_get(box, sym(name)) ? object_attr_getsym(box, sym(name)) : nullptr;
}

t_atom_long palette_box_long(object *box, const char *name)
{
    return box && object_attr_get(box, sym(name)) ? object_attr_getlong(box, sym(name)) : 0;
}

void palette_box_setlong(object *box, const char *name, t_atom_long v)
{
    if (!object_attr_get(box, sym(name)))
        object_addattr(box, attribute_new(name, sym("long"), kBoxAttrFlags, nullptr, nullptr));
    object_attr_setlong(box, sym(name), v);
}

void palette_build(t_objectpalette *x, symbol *name)
{
    t_palettecategory *k = palette_category_find(x, name, false, 0);
    if (!k || !x->patcher)
        return;
    t_atom_long n = linklist_getsize(k->entries);
    x->grid = palette_grid_for(n, x->rect.width, x->rect.height, x->spacing.x, x->spacing.y);
    x->shown = linklist_new();
    linklist_flags(x->shown, OBJ_FLAG_REF);
    for (t_atom_long i = 0; i < n; ++i) {
        auto *e = static_cast<dictionary *>(linklist_getindex(k->entries, i));
        // A box that cannot be made leaves its cell empty.
        if (object *box = e ? picture_box(x, e, i) : nullptr)
            linklist_append(x->shown, box);
    }
    x->current = k->name;
}

void palette_clear(t_objectpalette *x)
{
    if (x->patcher) {
        t_atom_long n = 0;
        atom *boxes = nullptr;
        jpatcher_getboxes(reinterpret_cast<t_jpatcher *>(x->patcher), &n, &boxes);
        std::vector<object *> doomed;
        for (t_atom_long i = 0; boxes && i < n; ++i) {
            auto *b = static_cast<object *>(atom_getobj(boxes + i));
            object *o = b ? jbox_get_object(reinterpret_cast<t_jbox *>(b)) : nullptr;
            if (o && is_palette_box(o))
                doomed.push_back(b);
        }
        if (boxes)
            sysmem_freeptr(boxes);
        for (object *b : doomed)
            object_free(b);
    }
    if (x->shown)
        object_free(x->shown);
    x->shown = nullptr;
}

void palette_switch(t_objectpalette *x, symbol *name)
{
    palette_clear(x);
    palette_build(x, name);
}

void palette_make_tab(t_objectpalette *x)
{
    std::string tabs;
    for (t_atom_long i = 0, n = linklist_getsize(x->categories); i < n; ++i) {
        auto *k = static_cast<t_palettecategory *>(linklist_getindex(x->categories, i));
        if (k && !(k->flags & category_hidden)) {
            tabs += k->name->s_name;
            tabs += ' ';
        }
    }
    t_rect r = {12, 8, x->rect.width - 24, 22};
    dictionary *d = rect_dictionary(
        "@tyxclass tab", r,
        " @fontsize 11.6 @fontname Arial @fontface bold @mode 1 @round 18"
        " @textcolor 1. 1. 1. 1. @tabcolor .28 .28 .28 .49 @htextcolor 1. .71 .26 1."
        " @htabcolor .28 .28 .28 .86 @clicktextcolor 1. 1. 1. 1. @clicktabcolor .28 .28 .28 .6"
        " @hovertextcolor .78 .78 .78 1. @hovertabcolor .28 .28 .28 .4 @spacing_x 8");
    if (!d)
        return;
    // The names as values of their own: a category may hold any text.
    std::vector<atom> names;
    for (t_atom_long i = 0, n = linklist_getsize(x->categories); i < n; ++i) {
        auto *k = static_cast<t_palettecategory *>(linklist_getindex(x->categories, i));
        if (k && !(k->flags & category_hidden)) {
            names.emplace_back();
            atom_setsym(&names.back(), k->name);
        }
    }
    dictionary_appendatoms(d, sym("tabs"), static_cast<t_atom_long>(names.size()), names.data());
    object *tab = new_box(x->patcher, d);
    if (!tab)
        return;
    x->tab = tab;
    object_method(tab, sym("int"), static_cast<t_atom_long>(0));
    object_attach_byptr_register(x, tab, sym("box"));
}

void palette_relayout(t_objectpalette *x)
{
    t_atom_long n = x->shown ? linklist_getsize(x->shown) : 0;
    x->grid = palette_grid_for(n, x->rect.width, x->rect.height, x->spacing.x, x->spacing.y);
    for (t_atom_long i = 0; i < n; ++i) {
        auto *b = static_cast<object *>(linklist_getindex(x->shown, i));
        t_rect r = palette_icon_rect(x->grid, i, x->spacing.x, x->spacing.y);
        jbox_set_patching_rect(reinterpret_cast<t_jbox *>(b), &r);
    }
    if (x->tab) {
        t_rect r = {12, 8, x->rect.width - 24, 22};
        jbox_set_patching_rect(reinterpret_cast<t_jbox *>(x->tab), &r);
    }
}

void palette_create(t_objectpalette *x, object *targetview, symbol *action, t_atom_long isproto)
{
    if (!action || !targetview)
        return;
    if (!isproto) {
        dictionary *box = dictionary_sprintf("@patching_position 0. 0. @orderfront 1");
        dictionary *request = box ? dictionary_new() : nullptr;
        if (!request) {
            if (box)
                object_free(box);
            return;
        }
        // A class of user-interface boxes is made by its name; any other
        // (an object class, a plug-in not loaded yet) as an object box with
        // the name as its text, which the patcher would otherwise keep as a
        // placeholder.
        mclass *c = class_findbyname_casefree(sym("box"), action);
        if (c && (c->c_flags & CLASS_FLAG_UIOBJECT)) {
            dictionary_appendsym(box, sym("tyxclass"), action);
        } else {
            dictionary_appendsym(box, sym("tyxclass"), sym("newobj"));
            dictionary_appendsym(box, sym("text"), action);
        }
        dictionary_appenddictionary(request, sym("box"), reinterpret_cast<object *>(box));
        atom a;
        atom_setobj(&a, request);
        object_method_typed(targetview, sym("newobjects"), 1, &a, nullptr);
        object_free(request);
        return;
    }
    dictionary *proto = nullptr;
    if (prototype_getdictionary(x->current, action, &proto) == 0 && proto) {
        // A prototype kept as a dictionary: its first box, named after it.
        object *boxes = nullptr;
        t_atom_long n = 0;
        atom *av = nullptr;
        if (dictionary_getatomarray(proto, sym("boxes"), &boxes) == 0 && boxes &&
            atomarray_getatoms(reinterpret_cast<atomarray *>(boxes), &n, &av) == 0 && n > 0) {
            object *inner = nullptr;
            if (atomisdictionary(av) &&
                dictionary_getdictionary(static_cast<dictionary *>(atom_getobj(av)), sym("box"),
                                         &inner) == 0 &&
                inner) {
                auto *box = reinterpret_cast<dictionary *>(inner);
                dictionary_deleteentry(box, sym("prototypename"));
                dictionary_appendsym(box, sym("prototypename"), action);
            }
            object_method_typed(targetview, sym("newobjects"), 1, av, nullptr);
        }
        object_free(proto);
        return;
    }
    t_binbuf *b = nullptr;
    if (prototype_getbinbuf(x->current, action, &b) == 0 && b) {
        object_method(targetview, sym("prototype_binbuf"), b, action);
        freeobject(reinterpret_cast<object *>(b));
    }
}

} // namespace tyx::shell
