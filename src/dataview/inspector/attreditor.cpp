// The inspector's rows (class "attreditor" in "nobox"): one attribute of the
// objects of a list, with its starting value for "Revert Value", its order
// in the table and its visibility by category; the messages that let a row
// dragged out of the inspector become a message box; and the symbol holder
// (class "symobj") kept in an object's extension or a class's extra table.
#include <cstdio>
#include <cstring>
#include <string>

#include "dataview/inspector/inspector_internal.h"
#include "dataview/jdataview_internal.h"
#include "docs/refpage_internal.h"
#include "patcher/editing/controller_internal.h"
#include "patcher/jpatcher_internal.h"
#include "patcher/cords/patcher_cords.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dictionary.h"
#include "tyx/jdataview.h"
#include "tyx/jpatcher.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/refpage.h"
#include "tyx/symbols.h"
#include "tyx/typedcalls.h"

namespace {

// Symbols from gensym are unique per text, so the comparisons with S("...") below test pointers,
// not characters.
symbol *S(const char *s) { return gensym(s); }

// A null row and a list without objects both come out as null here, so callers need only one test
// before they touch the object.
object *first_of(t_attreditor *row) { return row ? objectlist_getfirst(row->list) : nullptr; }

// The row owns only its saved atoms. The list, the name and the inspector are borrowed and must
// not be freed here.
void attreditor_free(t_attreditor *x)
{
    if (x->savedcount && x->saved)
        sysmem_freeptr(x->saved);
    x->saved = nullptr;
    x->savedcount = 0;
}

// The name is answered twice, through the pointer when there is one and as the result, so a caller
// may pass null and use the return value.
void *attreditor_getname(t_attreditor *x, symbol **name)
{
    if (name)
        *name = x->name;
    return x->name;
}

// Reads the attribute's "msgattrname" property from the first object and falls back to the row's
// own name when the property is absent, is not a symbol or is an empty symbol. The atoms are freed
// before the answer is used, which is fine because a symbol does not belong to the atom that held
// it.
void *attreditor_getmsgname(t_attreditor *x, symbol **name)
{
    symbol *s = nullptr;
    t_atom_long n = 0;
    atom *av = nullptr;
    object *o = first_of(x);
    if (o && object_attr_get(o, x->name) &&
        object_attr_attr_getvalueof(o, x->name, S("msgattrname"), &n, &av) == 0 && n > 0 &&
        av[0].a_type == A_SYM && atom_getsym(av)->s_name[0])
        s = atom_getsym(av);
    if (av)
        sysmem_freeptr(av);
    if (!s)
        s = x->name;
    if (name)
        *name = s;
    return s;
}

void *attreditor_getformat(t_attreditor *x, t_atom_long *argc, atom **argv)
{
    object *o = first_of(x);
    void *attr = attreditor_attr(x);
    // The attribute is asked only if it has a "getformat" method. Otherwise argc and argv keep
    // what the caller put there, so the caller has to initialize them; the null result says
    // nothing about success.
    if (o && attr && zgetfn(static_cast<object *>(attr), S("getformat")))
        object_method(attr, S("getformat"), o, argc, argv);
    return nullptr;
}

void *attreditor_getcurrentvalue(t_attreditor *x, t_atom_long *argc, atom **argv)
{
    if (object *o = first_of(x); o && argc && argv && object_attr_get(o, x->name))
        object_attr_getvalueof(o, x->name, argc, argv);
    return nullptr;
}

// Answers 1 only when the first object is a "newobj" box and the attribute belongs to the box, not
// to the object inside it. That holds if the attribute is flagged jboxattr, or if the box has it
// and the inner object does not. A box with no inner object and no such flag gives 0.
t_atom_long sendboxattr_of(t_attreditor *x)
{
    object *o = first_of(x);
    if (!o || object_classname(o) != S("newobj"))
        return 0;
    if (object_attr_jboxattr(o, x->name))
        return 1;
    object *inner = jbox_get_object(reinterpret_cast<t_jbox *>(o));
    return object_attr_get(o, x->name) && inner && !object_attr_get(inner, x->name) ? 1 : 0;
}

void *attreditor_sendboxattr(t_attreditor *x, t_atom_long *yes)
{
    t_atom_long v = sendboxattr_of(x);
    if (yes)
        *yes = v;
    return reinterpret_cast<void *>(static_cast<intptr_t>(v));
}

void *attreditor_selectdropped(t_attreditor *, t_atom_long *yes)
{
    if (yes)
        *yes = 0;
    return nullptr;
}

// The drop point is not used: the editing controller places the new box.
void attreditor_dropaction(t_attreditor *x, object *target, object *view, void *, double, double)
{
    // The role is read only from a target that has the attribute. A target without it gives null,
    // matches neither branch below, and the drop does nothing.
    symbol *role = target && object_attr_get(target, S("droprole"))
                       ? object_attr_getsym(target, S("droprole"))
                       : nullptr;
    if (role == S("patcher")) {
        attreditor_makeobject(x, target, nullptr);
    } else if (role == S("box")) {
        auto *b = reinterpret_cast<t_jbox *>(target);
        t_rect r;
        if (view)
            jbox_get_rect_for_view(b, view, &r);
        // A drop on a box makes the message box in that box's patcher and passes the box along, so
        // that the new one is connected to it. A drop on a patcher passes null and connects
        // nothing.
        if (object *p = jbox_get_patcher(b))
            attreditor_makeobject(x, p, b);
    }
}

} // namespace

extern "C" {

// Looks the attribute up on the first object at each call, unlike the row's attr field, which is
// filled once when the row is made.
void *attreditor_attr(t_attreditor *row)
{
    object *o = first_of(row);
    return o ? object_attr_get(o, row->name) : nullptr;
}

// Makes a row and enters it in the inspector's name table and row list, but does not put it in the
// data view. A caller that passes shown as 1 must add the row to the view itself, because later
// visibility changes trust that flag.
t_attreditor *attreditor_new(t_jinspector *x, t_objectlist *list, symbol *name, char shown,
                             char inner)
{
    mclass *c = tyx::inspector::state().attreditor;
    auto *row = static_cast<t_attreditor *>(c && x && name ? object_alloc(c) : nullptr);
    if (!row)
        return nullptr;
    row->inspector = x;
    row->list = list;
    row->name = name;
    row->attr = objectlist_attr_get(list, name);
    row->dragrole = S("attribute");
    row->saved = nullptr;
    row->savedcount = 0;
    row->filestyle = nullptr;
    row->hasclassdefault = 0;
    row->shown = shown;
    row->inner = inner;
    // A starting value and a class default are looked for only when one object is inspected. With
    // several objects there is no single value to return to, so saved stays null and
    // attreditor_changed answers 0.
    if (objectlist_count(list) == 1) {
        attreditor_savevalue(row);
        object *o = objectlist_getfirst(list);
        if (dictionary *proto = dictionary_prototypefromclass(object_class(o))) {
            t_atom_long n = 0;
            atom *av = nullptr;
            if (dictionary_getatoms(proto, name, &n, &av) == 0 && n > 0)
                row->hasclassdefault = 1;
        }
    }
    // The table is chosen by inner, so an attribute of a box and one of the same name in its inner
    // object can both have a row.
    if (hashtab *t = jinspector_table(x, inner))
        hashtab_store(t, name, row);
    if (x->rows)
        linklist_append(x->rows, row);
    return row;
}

// Takes the row out of the name table only. The row stays in the inspector's row list and perhaps
// in the view, so callers remove it from the view themselves. The held == row test keeps an older
// row from removing the entry of a newer one stored under the same name.
void attreditor_chuck(t_attreditor *row)
{
    if (!row || !row->inspector)
        return;
    hashtab *t = jinspector_table(row->inspector, row->inner);
    void *held = nullptr;
    if (t && hashtab_lookup(t, row->name, &held) == 0 && held == row)
        hashtab_chuckkey(t, row->name);
}

// A second call changes nothing once a value is saved, so the starting value survives later edits.
void attreditor_savevalue(t_attreditor *row)
{
    if (!row || row->saved || objectlist_count(row->list) != 1)
        return;
    object *o = first_of(row);
    t_atom_long n = 0;
    atom *av = nullptr;
    if (o && object_attr_get(o, row->name) && object_attr_getvalueof(o, row->name, &n, &av) == 0 &&
        n > 0 && av) {
        // The atoms are kept, not copied: from here the row owns them and attreditor_free releases
        // them. Pointer and count are set together because the other methods test both.
        row->saved = av;
        row->savedcount = n;
    } else if (av) {
        sysmem_freeptr(av);
    }
}

// Compares the first object's present value with the saved one. Without a saved value, or when the
// present one cannot be read, the answer is 0, so "unknown" looks the same as "unchanged".
t_atom_long attreditor_changed(t_attreditor *row)
{
    if (!row || !row->saved || !row->savedcount)
        return 0;
    object *o = first_of(row);
    t_atom_long n = 0;
    atom *av = nullptr;
    if (!o || !object_attr_get(o, row->name) ||
        object_attr_getvalueof(o, row->name, &n, &av) != 0 || n <= 0 || !av) {
        if (av)
            sysmem_freeptr(av);
        return 0;
    }
    // A different count settles it without comparing atoms: 4 saved and 3 now is a change. With
    // equal counts the loop stops at the first atom that differs.
    t_atom_long changed = n != row->savedcount ? 1 : 0;
    for (t_atom_long i = 0; !changed && i < n; ++i)
        if (!atom_equal(av + i, row->saved + i))
            changed = 1;
    sysmem_freeptr(av);
    return changed;
}

// Fills title and text even when it fails: the text starts as the standard sentence and is
// replaced only when a description is found. The result, 0 or -1, tells the two cases apart.
t_max_err attreditor_cluefromobjref(t_attreditor *row, const char **title, const char **text)
{
    static const char *const s_none = "No reference description available";
    if (text)
        *text = s_none;
    object *o = first_of(row);
    if (title)
        *title = row ? object_attr_getlabel(o, row->name)->s_name : "";
    if (!o)
        return -1;
    // Attributes flagged jboxattr are looked up in the reference of "jbox", the others in that of
    // the object's own class. If the entry is not there, the fallback dictionary is tried before
    // giving up.
    dictionary *info = object_attr_jboxattr(o, row->name)
                           ? object_refpage_get_class_info_fromclassname(S("jbox"))
                           : object_refpage_get_class_info(object_class(o));
    if (!info)
        return -1;
    object *attrs = nullptr, *entry = nullptr;
    if (dictionary_getdictionary(info, S("attributes"), &attrs) == 0 && attrs)
        dictionary_getdictionary(reinterpret_cast<dictionary *>(attrs), row->name, &entry);
    if (!entry)
        entry = reinterpret_cast<object *>(
            object_refpage_get_fallback_dictionary_item(o, S("attributes"), row->name));
    const char *description = nullptr;
    if (entry &&
        dictionary_getstring(reinterpret_cast<dictionary *>(entry), S("description"),
                             &description) == 0 &&
        description) {
        if (text)
            *text = description;
        return 0;
    }
    return -1;
}

// Answers 1 when a goes before b. Rows of the inner object come before those of the box; within
// one group, category, order and label decide.
t_atom_long attreditor_sort(t_attreditor *a, t_attreditor *b)
{
    int cmp = 0;
    if (a->inner != b->inner)
        cmp = a->inner ? -1 : 1;
    else
        cmp = tyx::inspector::compare_rows_attrs(first_of(a), a->name, first_of(b), b->name);
    const t_sortrecord *sort = tyx::inspector::state().sort;
    // No sort record counts as forward. With cmp = -1 forward gives 1 and backward 0; with cmp = 0
    // forward gives 1 and backward 0. Backward therefore also puts the inner rows last.
    if (!sort || sort->forward)
        return cmp <= 0 ? 1 : 0;
    return cmp > 0 ? 1 : 0;
}

t_atom_long aetab_sort(hashtab_entry *a, hashtab_entry *b)
{
    return attreditor_sort(static_cast<t_attreditor *>(a->value),
                           static_cast<t_attreditor *>(b->value));
}

// Called for the entries of the name tables when a category is chosen. It brings the view in line
// with the category and returns 0 in every case.
t_atom_long aetab_updatevisibility(hashtab_entry *e, void *category)
{
    auto *row = static_cast<t_attreditor *>(e ? e->value : nullptr);
    auto *cat = static_cast<symbol *>(category);
    if (!row || !row->inspector)
        return 0;
    object *o = first_of(row);
    bool wanted = false;
    if (o && !objectlist_attr_params_purgeable(row->list, row->name)) {
        symbol *mine = nullptr;
        t_atom_long n = 0;
        atom *av = nullptr;
        if (object_attr_get(o, row->name) &&
            object_attr_attr_getvalueof(o, row->name, S("category"), &n, &av) == 0 && n > 0 &&
            av[0].a_type == A_SYM)
            mine = atom_getsym(av);
        if (av)
            sysmem_freeptr(av);
        // A row is wanted if its own category is the chosen one, if "All" is chosen, or if the
        // chosen name is the class name of the row's list.
        wanted = (mine && mine == cat) || cat == S("All") ||
                 (cat && cat == objectlist_classname(row->list));
    }
    object *dv = row->inspector->dv;
    // The view is touched only when the wanted state differs from shown. This keeps a row from
    // being added twice or deleted when it is not there, so shown must be updated together with
    // the view everywhere.
    if (wanted && !row->shown) {
        row->shown = 1;
        jdataview_addrow(dv, row);
    } else if (!wanted && row->shown) {
        row->shown = 0;
        jdataview_deleterow(dv, row);
    }
    return 0;
}

t_max_err attreditor_makeobject(t_attreditor *row, object *patcher, t_jbox *target)
{
    if (!row || !patcher)
        return -1;
    auto *c = reinterpret_cast<t_jpatchercontroller *>(jpatcher_get_controller(patcher));
    if (!c)
        return -1;
    std::string message = std::string(row->name->s_name) + " $1";
    // The quotes keep the message in one atom. For an attribute named bgcolor the text is:
    // @tyxclass message @text "bgcolor $1" @fixwidth 1, which attr_args_dictionary turns into the
    // keys of the box dictionary.
    std::string creation = "@tyxclass message @text \"" + message + "\" @fixwidth 1";
    t_atom_long n = 0;
    atom *av = nullptr;
    if (atom_setparse(&n, &av, creation.c_str()) != 0 || !av)
        return -1;
    dictionary *box = dictionary_new();
    attr_args_dictionary(box, static_cast<int16_t>(n), av);
    sysmem_freeptr(av);
    dictionary *wrapper = dictionary_new();
    dictionary_appenddictionary(wrapper, S("box"), reinterpret_cast<object *>(box));
    auto *p = reinterpret_cast<t_jpatcher *>(patcher);
    // Keeping is switched on before the box is made and off only after jpatcher_getnewobjects has
    // read it back, since the connection below needs a pointer to the new box.
    jpatchercontroller_setkeepnewobjects(c, 1);
    atom args[2];
    atom_setlong(args, 0);
    atom_setobj(args + 1, wrapper);
    atom rv;
    atom_setlong(&rv, 0);
    jpatchercontroller_donewobjects(c, S("newobjects"), 2, args, &rv);
    if (target) {
        t_atom_long count = 0;
        atom *made = nullptr;
        if (jpatcher_getnewobjects(p, &count, &made) == 0 && count > 0 && made) {
            if (auto *first = static_cast<t_jbox *>(atom_getobj(made)))
                jpatcher_connectobj(p, first, 0, target, 0, 0, 0, 0);
        }
        if (made)
            sysmem_freeptr(made);
    }
    jpatchercontroller_setkeepnewobjects(c, 0);
    jpatcher_endlognewobjects(p);
    // Freeing the wrapper is enough: the box dictionary was appended to it and must not be freed
    // on its own.
    object_free(wrapper);
    return 0;
}

void attreditor_initclass(void)
{
    auto &st = tyx::inspector::state();
    if (st.attreditor)
        return;
    mclass *c = class_new("attreditor", nullptr, TYX_METHOD(attreditor_free),
                          static_cast<t_atom_long>(sizeof(t_attreditor)), nullptr, 0);
    if (!c)
        return;
    const struct {
        method m;
        const char *name;
    } cant[] = {
        {TYX_METHOD(attreditor_getname), "getname"},
        {TYX_METHOD(attreditor_getmsgname), "getmsgname"},
        {TYX_METHOD(attreditor_getformat), "getformat"},
        {TYX_METHOD(attreditor_getcurrentvalue), "getcurrentvalue"},
        {TYX_METHOD(attreditor_sendboxattr), "sendboxattr"},
        {TYX_METHOD(attreditor_selectdropped), "selectdropped"},
        {TYX_METHOD(attreditor_dropaction), "dropaction"},
    };
    for (const auto &m : cant)
        class_addmethod(c, m.m, m.name, A_CANT, 0);
    class_addattr(c, attr_offset_new("dragrole", S("symbol"), 0, nullptr, nullptr,
                                     static_cast<t_atom_long>(offsetof(t_attreditor, dragrole))));
    // The class goes into the shared state only after it is registered. If that fails the state
    // stays null, and attreditor_new answers null instead of making rows.
    if (class_register(S("nobox"), c) != 0) {
        class_free(c);
        return;
    }
    st.attreditor = c;
}

} // extern "C"
