// The inspector box (class "inspector" in "box"): the client of one data
// view whose rows are the attributes of the objects it inspects. It builds
// its rows once, from the attributes the objects share, follows the objects'
// changes through notifications, shows the rows of one category at a time
// and tells the font panel which objects its font commands are for.
#include <cstring>

#include "dataview/inspector/inspector_internal.h"
#include "dataview/jdataview_internal.h"
#include "kernel/containers/hashtab_internal.h"
#include "dataview/dataview_hooks.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dictionary.h"
#include "tyx/hashtab.h"
#include "tyx/jdataview.h"
#include "tyx/jrgba.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/post.h"
#include "tyx/registry.h"
#include "tyx/symbols.h"

namespace {

symbol *S(const char *s) { return gensym(s); }


// The test is a class flag, so any class set up as a box passes, whatever its name. Null is not a
// box.
bool is_box(object *o) { return o && (object_class(o)->c_flags & CLASS_FLAG_BOX); }

// The fraction is cut off, not rounded: a row height of 18.9 becomes 18.
t_atom_long whole(double v) { return static_cast<t_atom_long>(v); }

// The standard categories have fixed colour indices; index 5 is never given.
t_atom_long standard_index(symbol *category)
{
    static const char *const names[] = {"Appearance", "Font", "Behavior", "Color", "Hint"};
    for (t_atom_long i = 0; i < 5; ++i)
        if (category == S(names[i]))
            return i;
    // No fixed index: jinspector_setcategories then gives the name the next free one, counting
    // from 6.
    return -1;
}

void add_rows_to_view(t_jinspector *x, t_objectlist *list, t_atom_long n, symbol **names,
                      char inner, t_atom_long *made)
{
    // Names are sorted before the rows are made, so rows enter both the row list and the view in
    // table order.
    jinspector_sortattributes(x, list, n, names);
    for (t_atom_long i = 0; i < n; ++i)
        if (t_attreditor *row = attreditor_new(x, list, names[i], 1, inner)) {
            jdataview_addrow(x->dv, row);
            // Counts only the rows that were really made. jinspector_initialize uses the count to
            // decide which lists to observe and keep.
            ++*made;
        }
}

// Makes the rows of the inner objects first and then those of the boxes. The view and both name
// tables must exist by now, since the rows go into them.
void jinspector_initialize(t_jinspector *x)
{
    if (!x->inspectees || !x->inspectees->count)
        return;
    if (x->inner) {
        object_free(x->inner);
        x->inner = nullptr;
    }
    object *first = objectlist_getfirst(x->inspectees);
    t_objectlist *inner = nullptr;
    t_atom_long innerrows = 0;
    // Inner objects are left out when the first inspected object is not a box or has b_inspectbox
    // set; then only the attributes of the inspected objects themselves are shown.
    if (is_box(first) && !reinterpret_cast<t_jbox *>(first)->b_inspectbox) {
        inner = objectlist_fromboxobjectlist(x->inspectees);
        // If the inner list holds the same objects as the inspected one, its rows would repeat the
        // box rows, so none are made from it.
        if (inner && !objectlist_same(inner, x->inspectees)) {
            t_atom_long n = 0;
            symbol **names = nullptr;
            objectlist_getcommonobjattributes(inner, &n, &names);
            if (names) {
                add_rows_to_view(x, inner, n, names, 1, &innerrows);
                sysmem_freeptr(names);
            }
        }
    }
    t_atom_long n = 0, own = 0;
    symbol **names = nullptr;
    objectlist_getcommonboxattributes(x->inspectees, &n, &names);
    if (names) {
        add_rows_to_view(x, x->inspectees, n, names, 0, &own);
        sysmem_freeptr(names);
    }
    if (!own) {
        // Nothing shared: the inspector observes nothing. Inner rows made
        // meanwhile keep pointing at their list, so it stays until the box
        // goes.
        if (inner && innerrows)
            x->inner = inner;
        else if (inner)
            object_free(inner);
        return;
    }
    objectlist_attach(x->inspectees, &x->b.b_ob);
    // The inner list must outlive the rows that point to it. It is kept and observed if it gave at
    // least one row, and freed at once if it gave none.
    if (innerrows) {
        x->inner = inner;
        objectlist_attach(x->inner, &x->b.b_ob);
    } else if (inner) {
        object_free(inner);
    }
}

object *add_column(t_jinspector *x, const char *name, const char *label)
{
    object *c = jdataview_addcolumn_hidden(x->dv, S(name), nullptr, 0);
    if (c)
        jcolumn_setlabel(c, S(label));
    return c;
}

// Sets up the view from the box's fields as they are now. Most of them are copied into the view
// here, so attributes have to be read before this call to have an effect on it.
void jinspector_makedataview(t_jinspector *x)
{
    object *dv = jdataview_new();
    x->dv = dv;
    if (!dv)
        return;
    jdataview_setclient(dv, &x->b.b_ob);
    jdataview_setautosizeright(dv, x->autosize);
    jdataview_setautosizebottom(dv, x->autosize);
    jdataview_setheight(dv, whole(x->rowheight));
    jdataview_setfontname(dv, jbox_get_fontname(&x->b));
    jdataview_setfontsize(dv, jbox_get_fontsize(&x->b));
    jdataview_setrowcolor1(dv, &x->brgba);
    jdataview_setrowcolor2(dv, &x->frgba);
    jdataview_setselectcolor(dv, &x->frgba2);
    jdataview_setdragenabled(dv, 1);
    jdataview_setcolumnheadercluemsg(dv, S("columnheaderclue"));
    jdataview_setrowinset(dv, x->top_inset, x->bottom_inset);
    x->ownattrs = hashtab_new(0);
    x->innerattrs = hashtab_new(0);
    // The tables only refer to the rows. The row list frees them, and a table that did so too
    // would free them twice.
    for (hashtab *t : {x->ownattrs, x->innerattrs})
        if (t)
            hashtab_flags(t, OBJ_FLAG_REF);

    // The three equal widths keep the tool column at 21. The columns store names of messages,
    // which the view uses to ask its client for each cell's look, component and value.
    if (object *c = add_column(x, "tool", "")) {
        jcolumn_setwidth(c, 21);
        jcolumn_setminwidth(c, 21);
        jcolumn_setmaxwidth(c, 21);
        jcolumn_setcustompaint(c, S("tool_paint"));
        jcolumn_setrowcomponentmsg(c, S("tool_rowcomponent"));
        jcolumn_setvaluemsg(c, S("tool_setvalue"), nullptr, nullptr);
        jcolumn_setcustomsort(c, S("tool_sort"));
        jcolumn_setcellcluemsg(c, S("cell_clue"));
    }
    if (object *c = add_column(x, "attrname", "Attribute")) {
        jcolumn_setwidth(c, whole(x->attrname_width));
        jcolumn_setminwidth(c, whole(x->attrname_minwidth));
        jcolumn_setmaxwidth(c, whole(x->attrname_maxwidth));
        jcolumn_sethideable(c, 1);
        jcolumn_setrowcomponentmsg(c, S("name_rowcomponent"));
        jcolumn_setvaluemsg(c, S("name_setvalue"), nullptr, nullptr);
        jcolumn_setcellcluemsg(c, S("cell_clue"));
        jcolumn_setcelltextcolormsg(c, S("name_textcolor"));
        jcolumn_setcelltextstylemsg(c, S("name_textstyle"));
    }
    if (object *c = add_column(x, "name", "Setting")) {
        jcolumn_setwidth(c, whole(x->name_width));
        jcolumn_setminwidth(c, whole(x->name_minwidth));
        jcolumn_setmaxwidth(c, whole(x->name_maxwidth));
        jcolumn_setrowcomponentmsg(c, S("name_rowcomponent"));
        jcolumn_setvaluemsg(c, S("name_setvalue"), nullptr, nullptr);
        jcolumn_setcellcluemsg(c, S("cell_clue"));
        jcolumn_setcelltextcolormsg(c, S("name_textcolor"));
        jcolumn_setcelltextstylemsg(c, S("name_textstyle"));
        // Typing to search goes by the "Setting" column, which is always made visible, and not by
        // "Attribute", which may stay hidden.
        jdataview_setsearchcolumn(dv, c);
    }
    if (object *c = add_column(x, "value", "Value")) {
        jcolumn_setrowcomponentmsg(c, S("value_rowcomponent"));
        jcolumn_setvaluemsg(c, S("value_setvalue"), S("value_beginchange"), S("value_endchange"));
        jcolumn_setwidth(c, whole(x->value_width));
        jcolumn_setminwidth(c, whole(x->value_minwidth));
        jcolumn_setmaxwidth(c, whole(x->value_maxwidth));
        jcolumn_setcellcluemsg(c, S("cell_clue"));
        jdataview_setreturnkeycolumn(dv, c);
    }
    jdataview_setautosizerightcolumn(dv, 1);
}

// The columns were added hidden, so this is the step that makes them appear. "attrname" is passed
// over unless attrvisible is set and then stays hidden.
void jinspector_show(t_jinspector *x)
{
    struct {
        const char *name;
        bool visible;
        double width;
    } shown[] = {{"tool", true, 21},
                 {"attrname", x->attrvisible != 0, x->attrname_width},
                 {"name", true, x->name_width},
                 {"value", true, x->value_width}};
    for (const auto &s : shown) {
        object *c = jdataview_getnamedcolumn(x->dv, S(s.name));
        if (!c || !s.visible)
            continue;
        jcolumn_setwidth(c, whole(s.width));
        jcolumn_setvisible(c, 1);
    }
}

// Makes the box only from a dictionary that has an "inspectees" entry with objects in it. Both are
// checked before anything is allocated, so these refusals leave nothing to undo.
void *jinspector_new(symbol *, t_atom_long argc, atom *argv)
{
    auto *d = static_cast<dictionary *>(object_dictionaryarg(argc, argv));
    if (!d || !tyx::inspector::state().inspector)
        return nullptr;
    t_atom_long n = 0;
    atom *av = nullptr;
    if (dictionary_getatoms(d, S("inspectees"), &n, &av) != 0)
        return nullptr;
    if (!objectlist_atoms_areobjects(n, av)) {
        error("inspector: \"inspectees\" takes objects, not numbers or names: the inspector "
              "is not made");
        return nullptr;
    }
    auto *x = static_cast<t_jinspector *>(object_alloc(tyx::inspector::state().inspector));
    if (!x)
        return nullptr;
    x->toollayout = nullptr;
    x->instancecount = 1;
    x->inspectees = x->inner = nullptr;
    x->catcolortable = nullptr;
    x->controller = x->notifytarget = nullptr;
    x->inchange = x->txopen = 0;
    x->dv = nullptr;
    x->ownattrs = x->innerattrs = nullptr;
    x->rows = nullptr;
    // Colours, widths and the other settings get their defaults before attr_dictionary_process
    // runs, so that values from the dictionary win over them.
    x->brgba = {1, 1, 1, 1};
    x->frgba = {0.95, 0.95, 0.95, 1};
    x->frgba2 = {0.65, 0.67, 0.75, 1};
    x->name_minwidth = 100;
    x->name_maxwidth = 550;
    x->name_width = 160;
    x->attrname_minwidth = 60;
    x->attrname_maxwidth = 450;
    x->attrname_width = 120;
    x->value_minwidth = 100;
    x->value_maxwidth = 450;
    x->value_width = 180;
    x->rowheight = 18;
    x->autosize = x->boxtarget = x->attrvisible = x->cluelookupattr = x->showsaveable = 0;
    x->clueclass = S("inspector");
    x->catcolors = x->objtype = x->savelasttab = 0;
    x->top_inset = x->bottom_inset = 0;
    if (jbox_new(&x->b, 327, argc, argv) != 0) {
        jbox_free(&x->b);
        object_free(x);
        return nullptr;
    }
    x->b.b_object = &x->b.b_ob;
    // The row list has to exist before jinspector_initialize, because attreditor_new adds a row
    // only to a list that is there.
    x->rows = linklist_new();
    // This also runs jinspector_setinspectees, which fills x->inspectees. Before this line the
    // inspector has no objects, so the steps below cannot be moved above it.
    attr_dictionary_process(x, d);
    // The first object may change the inspector here. It is asked before the view is made so that
    // changed widths, colours or insets are the ones the view gets.
    if (object *first = objectlist_getfirst(x->inspectees))
        object_method(first, S("inspector_customize"), x);
    // The order matters: the view and tables first, the rows second, the columns shown last.
    jinspector_makedataview(x);
    jinspector_initialize(x);
    jinspector_show(x);
    jbox_ready(&x->b);
    // The inspector is attached to itself, so changes of its own attributes arrive in
    // jinspector_notify with x as the sender. jinspector_free undoes this first.
    object_attach_byptr_register(x, x, S("box"));
    return x;
}

void jinspector_free(t_jinspector *x)
{
    object_detach_byptr(x, x);
    jbox_free(&x->b);
    // The view goes before the rows, because it still refers to them while it exists.
    if (x->dv)
        object_free(x->dv);
    x->dv = nullptr;
    if (x->catcolortable)
        object_free(x->catcolortable);
    x->catcolortable = nullptr;
    for (t_objectlist **l : {&x->inspectees, &x->inner})
        if (*l) {
            // The box stops observing the objects before the list is freed. Otherwise they could
            // notify a box that is gone.
            objectlist_detach(*l, &x->b.b_ob);
            object_free(*l);
            *l = nullptr;
        }
    for (hashtab **t : {&x->innerattrs, &x->ownattrs})
        if (*t) {
            // Chucking a table leaves its values alone; the rows are still needed until the row
            // list is freed at the end.
            hashtab_chuck(*t);
            *t = nullptr;
        }
    if (x->toollayout)
        jtextlayout_destroy(x->toollayout);
    x->toollayout = nullptr;
    // The rows go last: nothing names them any more.
    if (x->rows)
        object_free(x->rows);
    x->rows = nullptr;
}

// ---- attributes

t_max_err jinspector_setinspectees(t_jinspector *x, void *, t_atom_long argc, atom *argv)
{
    // The new value is checked before the old list is given up, so a refused value leaves the
    // inspector with the objects it had.
    if (!objectlist_atoms_areobjects(argc, argv)) {
        object_error(x, "\"inspectees\" takes objects, not numbers or names");
        return -1;
    }
    if (x->inspectees) {
        objectlist_detach(x->inspectees, &x->b.b_ob);
        object_free(x->inspectees);
    }
    x->inspectees = objectlist_new_fromatoms(argc, argv);
    return 0;
}

// Answers no atoms whatever the inspector holds, so the list of objects cannot be read back
// through the attribute.
t_max_err jinspector_getinspectees(t_jinspector *, void *, t_atom_long *argc, atom **)
{
    if (argc)
        *argc = 0;
    return 0;
}

t_max_err jinspector_setinset(t_jinspector *x, void *attr, t_atom_long argc, atom *argv)
{
    if (argc < 1 || !argv)
        return -1;
    // Both insets share this setter. The attribute is asked for its name to find out which field
    // to write; the view then gets both values together.
    symbol *name = static_cast<symbol *>(object_method(attr, S("getname")));
    t_atom_long v = atom_getlong(argv);
    if (name == S("top_inset"))
        x->top_inset = v;
    else
        x->bottom_inset = v;
    // While the box is being made there is no view yet. The values then wait in the fields until
    // jinspector_makedataview passes them on.
    if (x->dv)
        jdataview_setrowinset(x->dv, x->top_inset, x->bottom_inset);
    return 0;
}

void add_offset(mclass *c, const char *name, const char *type, t_atom_long offset,
                t_atom_long flags = 0, method set = nullptr)
{
    class_addattr(c, attr_offset_new(name, S(type), flags, nullptr, set, offset));
}

// ---- messages

void jinspector_newpatcherview(t_jinspector *x, object *view) { jdataview_patchervis(x->dv, view); }

void jinspector_freepatcherview(t_jinspector *x, object *view)
{
    jdataview_patcherinvis(x->dv, view);
}

// Answers null when a notification carries no data or data without a "getname" method, so callers
// must test the name before using it.
symbol *attr_name_of(void *data)
{
    return data && zgetfn(static_cast<object *>(data), S("getname"))
               ? static_cast<symbol *>(object_method(data, S("getname")))
               : nullptr;
}

// The two tables keep equal names apart: inner 0 looks among the inspected objects' rows, inner 1
// among the rows of the objects inside the boxes.
t_attreditor *row_named(t_jinspector *x, symbol *name, char inner)
{
    hashtab *t = jinspector_table(x, inner);
    void *v = nullptr;
    if (!t || !name || hashtab_lookup(t, name, &v) != 0)
        return nullptr;
    return static_cast<t_attreditor *>(v);
}

// Three kinds of sender are told apart: the inspector itself, whose font is passed on to the view;
// the objects of its two lists, whose changes update rows; and others, which are ignored.
void jinspector_notify(t_jinspector *x, symbol *s, symbol *msg, void *sender, void *data)
{
    static symbol *const s_modified = S("attr_modified");
    if (sender == x) {
        jbox_notify(&x->b, s, msg, sender, data);
        if (msg == s_modified && x->dv) {
            symbol *name = attr_name_of(data);
            if (name == S("fontname"))
                jdataview_setfontname(x->dv, jbox_get_fontname(&x->b));
            else if (name == S("fontsize"))
                jdataview_setfontsize(
                    x->dv, static_cast<double>(static_cast<float>(jbox_get_fontsize(&x->b))));
        }
        return;
    }
    // Filled by jinspector_isclient. It is the reverse of a row's inner flag, hence the "own ? 0 :
    // 1" in the lookups below.
    char own = 0;
    if (!jinspector_isclient(x, static_cast<object *>(sender), &own))
        return;
    if (msg == s_modified) {
        symbol *name = attr_name_of(data);
        if (!name || !name->s_name[0])
            return;
        // Only the value cell is drawn again. An attribute without a row, such as one that is not
        // shared by all the objects, needs nothing.
        if (t_attreditor *row = row_named(x, name, own ? 0 : 1))
            jdataview_redrawcell(x->dv, S("value"), row);
        // A font change on an inspected object must also reach the font panel, which shows the
        // font of its current target.
        if (name == S("fontsize") || name == S("fontname"))
            jinspector_updatefonttarget(x);
    } else if (msg == S("free")) {
        // The view is emptied before the object leaves its list, so that no cell is drawn from a
        // row whose first object is going away. The rows themselves stay allocated in the row
        // list.
        jdataview_clear(x->dv);
        object_detach_byptr(x, sender);
        objectlist_remove(own ? x->inspectees : x->inner, static_cast<object *>(sender));
        // Every row is off the table now.
        for (t_atom_long i = 0, n = x->rows ? linklist_getsize(x->rows) : 0; i < n; ++i)
            static_cast<t_attreditor *>(linklist_getindex(x->rows, i))->shown = 0;
    } else if (msg == S("attr_setdisabled")) {
        symbol *name = attr_name_of(data);
        if (t_attreditor *row = row_named(x, name, own ? 0 : 1)) {
            // The view wants "enabled", the attribute tells "disabled", so the value is turned
            // round: disabled 1 enables the row with 0.
            jdataview_enablerow(x->dv, row, !object_attr_disabled(sender, name));
            jdataview_redrawcell(x->dv, S("value"), row);
        }
    } else if (msg == S("attr_setinvisible") && data) {
        symbol *name = attr_name_of(data);
        if (!name)
            return;
        t_attreditor *row = row_named(x, name, own ? 0 : 1);
        bool inspectable = object_attr_inspectable(sender, name) != 0;
        // An attribute that has become visible gets a new row, shown at once whatever the chosen
        // category is; the next choice of a category sorts that out.
        if (!row && inspectable) {
            t_objectlist *list = own ? x->inspectees : x->inner;
            if (t_attreditor *made = attreditor_new(x, list, name, 1, own ? 0 : 1))
                jdataview_addrow(x->dv, made);
        } else if (row && !inspectable) {
            // The row leaves the table and the view but stays in the row list until the inspector
            // is freed. If the attribute becomes visible again, the lookup finds nothing and a
            // fresh row is made.
            attreditor_chuck(row);
            if (row->shown)
                jdataview_deleterow(x->dv, row);
            row->shown = 0;
        }
    }
}

// Applies to the inspected objects only, not to the inner ones. A name that already has a row is
// ignored, so a repeated message does not add a second one.
void jinspector_attr_added(t_jinspector *x, symbol *name)
{
    if (!x->inspectees || !name || row_named(x, name, 0))
        return;
    if (t_attreditor *row = attreditor_new(x, x->inspectees, name, 1, 0))
        jdataview_addrow(x->dv, row);
}

void jinspector_attr_deleted(t_jinspector *x, symbol *name)
{
    if (t_attreditor *row = row_named(x, name, 0)) {
        // Without this the table would still find the row, and adding an attribute of the same
        // name later would be ignored by jinspector_attr_added.
        attreditor_chuck(row);
        if (row->shown)
            jdataview_deleterow(x->dv, row);
        row->shown = 0;
    }
}

// A non-zero own picks the row of the inspected objects, 0 that of the inner ones. A name without
// a row does nothing.
void jinspector_editattr(t_jinspector *x, symbol *name, t_atom_long own)
{
    if (t_attreditor *row = row_named(x, name, own ? 0 : 1))
        jdataview_editcell(x->dv, S("value"), row);
}

// Answers travel as pointer-sized words.
void *answer(t_atom_long v) { return reinterpret_cast<void *>(static_cast<intptr_t>(v)); }

// Answers 0 and the first selected row, or -1 and null if nothing is selected. Further selected
// rows are not reported. The array is freed here, but the rows in it are not the caller's to free.
void *jinspector_getselected(t_jinspector *x, t_attreditor **row)
{
    if (row)
        *row = nullptr;
    void **rows = x->dv ? jdataview_getselectedrows(x->dv) : nullptr;
    t_atom_long found = -1;
    if (rows && rows[0]) {
        if (row)
            *row = static_cast<t_attreditor *>(rows[0]);
        found = 0;
    }
    if (rows)
        sysmem_freeptr(rows);
    return answer(found);
}

void jinspector_sortdata(t_jinspector *, symbol *, t_sortrecord *record)
{
    // The record is kept by pointer in state shared by all inspectors; attreditor_sort reads the
    // direction from it.
    tyx::inspector::state().sort = record;
}

void jinspector_clientfontsize(t_jinspector *x, double *size)
{
    // An empty list leaves *size as it was, so the caller needs a default in it. The cast through
    // float limits the size to single precision.
    if (object *o = objectlist_getfirst(x->inspectees); o && size)
        *size = static_cast<double>(static_cast<float>(object_attr_getfloat(o, S("fontsize"))));
}

void jinspector_clientfontname(t_jinspector *x, symbol **name)
{
    if (object *o = objectlist_getfirst(x->inspectees); o && name)
        *name = object_attr_getsym(o, S("fontname"));
}

void jinspector_clientfontface(t_jinspector *x, t_atom_long *face)
{
    if (object *o = objectlist_getfirst(x->inspectees); o && face)
        *face = object_attr_getchar(o, S("fontface"));
}

void jinspector_getfonttarget(t_jinspector *x, t_atom_long *argc, atom **argv, object **view)
{
    // The outputs are cleared before anything can return, so a caller may test and free them
    // without looking further. The atoms made by objectlist_toatoms pass to the caller, as
    // jinspector_updatefonttarget shows by freeing them.
    if (argc)
        *argc = 0;
    if (argv)
        *argv = nullptr;
    if (view)
        *view = nullptr;
    if (!argc || !argv)
        return;
    objectlist_toatoms(x->inspectees, argc, argv);
    // Only a controller can name a view. Without one the view stays null and the font target is
    // the objects alone.
    if (x->controller && view)
        object_method(x->controller, S("getfontview"), reinterpret_cast<void *>(intptr_t(*argc)),
                      *argv, view);
}

void jinspector_cut(t_jinspector *x) { jdataview_cellcut(x->dv); }
void jinspector_copy(t_jinspector *x) { jdataview_cellcopy(x->dv); }
void jinspector_paste(t_jinspector *x) { jdataview_cellpaste(x->dv); }

void *jinspector_textselected(t_jinspector *x, t_atom_long flag)
{
    return answer(x->dv ? jdataview_iscelltextselected(x->dv, static_cast<char>(flag)) : 0);
}

void jinspector_selected(t_jinspector *) {}

} // namespace


extern "C" {

// The inspected objects are searched first, so an object that is in both lists counts as own.
t_atom_long jinspector_isclient(t_jinspector *x, object *o, char *own)
{
    if (own)
        *own = 0;
    if (objectlist_contains(x->inspectees, o)) {
        if (own)
            *own = 1;
        return 1;
    }
    return objectlist_contains(x->inner, o) ? 1 : 0;
}

// The row is made with shown set to 1 and must therefore go into the view at once, which this
// function does for its callers.
t_attreditor *jinspector_addrow(t_jinspector *x, t_objectlist *list, symbol *name, char inner)
{
    t_attreditor *row = attreditor_new(x, list, name, 1, inner);
    if (row)
        jdataview_addrow(x->dv, row);
    return row;
}

// Tells the font panel the current objects and view. With no objects or no panel nothing is sent,
// and the atoms are freed either way.
void jinspector_updatefonttarget(t_jinspector *x)
{
    t_atom_long argc = 0;
    atom *argv = nullptr;
    object *view = nullptr;
    jinspector_getfonttarget(x, &argc, &argv, &view);
    if (argc && argv)
        if (object *panel = tyx::dataview::fontpanel_instance())
            object_method(panel, S("set"), reinterpret_cast<void *>(intptr_t(argc)), argv, view);
    if (argv)
        sysmem_freeptr(argv);
}

void jinspector_selectcategory(t_jinspector *x, symbol *category)
{
    if (!x || !category)
        return;
    // With a sort column the tables can be walked in any order, because the view is sorted again
    // below. Without one, rows are walked in the order of aetab_sort across both tables, so that
    // they are added in the right sequence.
    if (jdataview_getsortcolumn(x->dv)) {
        hashtab_funall(x->ownattrs, aetab_updatevisibility, category);
        hashtab_funall(x->innerattrs, aetab_updatevisibility, category);
    } else {
        hashtab_merge_funall_sorted(x->ownattrs, x->innerattrs, aetab_updatevisibility, category,
                                    aetab_sort);
    }
    // "All" goes back to sorting by the tool column, while any other category keeps the sorting in
    // force and only applies it again to the changed rows.
    if (category == S("All"))
        jdataview_sortcolumn(x->dv, S("tool"), 1);
    else
        jdataview_resort(x->dv);
    objectlist_savetabpreference(x->inspectees, category);
}

void jinspector_setcategories(t_jinspector *x, t_atom_long argc, atom *argv)
{
    if (!x)
        return;
    if (x->catcolortable)
        object_free(x->catcolortable);
    x->catcolortable = hashtab_new(0);
    if (!x->catcolortable)
        return;
    // The values are small numbers stored as pointers, so the table must never try to free them.
    hashtab_flags(x->catcolortable, OBJ_FLAG_DATA);
    // Custom categories count from 6, which leaves 0 to 4 to the standard ones and 5 unused.
    // Basic, All, Font, Mine, Color, Other gives Font 1, Mine 6, Color 3 and Other 7.
    t_atom_long next = 6;
    bool after_all = false;
    for (t_atom_long i = 0; argv && i < argc; ++i) {
        if (argv[i].a_type != A_SYM)
            continue;
        symbol *name = atom_getsym(argv + i);
        // Names up to and including "All" get no index, and a list without "All" leaves the table
        // empty. Atoms that are not symbols are passed over and do not use up a number.
        if (!after_all) {
            after_all = name == S("All");
            continue;
        }
        t_atom_long index = standard_index(name);
        if (index < 0)
            index = next++;
        hashtab_store(x->catcolortable, name,
                      reinterpret_cast<void *>(static_cast<intptr_t>(index)));
    }
}

void jinspector_initclass(void)
{
    objectlist_initclass();
    attreditor_initclass();
    symobj_initclass();
    if (tyx::inspector::state().inspector)
        return;
    mclass *c = class_new("inspector", TYX_METHOD(jinspector_new), TYX_METHOD(jinspector_free),
                          static_cast<t_atom_long>(sizeof(t_jinspector)), nullptr, A_GIMME, 0);
    if (!c)
        return;
    // This makes the creator receive its arguments as a dictionary, which jinspector_new depends
    // on.
    c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
    jbox_initclass(c, 0x142000);
    const struct {
        method m;
        const char *name;
    } cant[] = {
        {TYX_METHOD(jinspector_notify), "notify"},
        {TYX_METHOD(jinspector_newpatcherview), "newpatcherview"},
        {TYX_METHOD(jinspector_freepatcherview), "freepatcherview"},
        {TYX_METHOD(jdataview_containersizechange), "containersizechange"},
        {TYX_METHOD(jinspector_selectcategory), "selectcategory"},
        {TYX_METHOD(jinspector_selected), "selected"},
        {TYX_METHOD(jinspector_sortdata), "sortdata"},
        {TYX_METHOD(jinspector_clientfontsize), "clientfontsize"},
        {TYX_METHOD(jinspector_clientfontname), "clientfontname"},
        {TYX_METHOD(jinspector_clientfontface), "clientfontface"},
        {TYX_METHOD(jinspector_attr_deleted), "attr_deleted"},
        {TYX_METHOD(jinspector_attr_added), "attr_added"},
        {TYX_METHOD(jinspector_getselected), "getselected"},
        {TYX_METHOD(jinspector_getfonttarget), "getfonttarget"},
        {TYX_METHOD(jinspector_cut), "cut"},
        {TYX_METHOD(jinspector_copy), "copy"},
        {TYX_METHOD(jinspector_paste), "paste"},
        {TYX_METHOD(jinspector_textselected), "textselected"},
    };
    for (const auto &m : cant)
        class_addmethod(c, m.m, m.name, A_CANT, 0);
    // Unlike the messages in the table above, this one declares its argument types, a symbol and a
    // number, so it can be sent as an ordinary message.
    class_addmethod(c, TYX_METHOD(jinspector_editattr), "editattr", A_SYM, A_LONG, 0);
    jinspector_addcellmethods(c);
    jinspector_addeditmethods(c);

    auto off = [](auto member) { return static_cast<t_atom_long>(member); };
    add_offset(c, "dv", "object", off(offsetof(t_jinspector, dv)), 514);
    add_offset(c, "autosize", "char", off(offsetof(t_jinspector, autosize)));
    add_offset(c, "boxtarget", "char", off(offsetof(t_jinspector, boxtarget)));
    add_offset(c, "attrvisible", "char", off(offsetof(t_jinspector, attrvisible)));
    add_offset(c, "catcolors", "char", off(offsetof(t_jinspector, catcolors)));
    // "inspectees" has no field offset because setting it must build an object list and let go of
    // the old one, not just store atoms.
    class_addattr(c,
                  attribute_new("inspectees", S("atom"), 512, TYX_METHOD(jinspector_getinspectees),
                                TYX_METHOD(jinspector_setinspectees)));
    const struct {
        const char *name;
        size_t offset;
    } colours[] = {{"brgba", offsetof(t_jinspector, brgba)},
                   {"frgba", offsetof(t_jinspector, frgba)},
                   {"frgba2", offsetof(t_jinspector, frgba2)}};
    for (const auto &k : colours) {
        // Each colour is four float64 values in a row, written through the common colour setter;
        // the "paint" property is set to 1 for all three.
        class_addattr(c,
                      attr_offset_array_new(k.name, S("float64"), 4, 0, nullptr,
                                            TYX_METHOD(jgraphics_attr_setrgba), 0, off(k.offset)));
        class_attr_addattr_parse(c, k.name, "paint", S("long"), 0, "1");
    }
    const struct {
        const char *name;
        size_t offset;
    } widths[] = {{"name_minwidth", offsetof(t_jinspector, name_minwidth)},
                  {"name_maxwidth", offsetof(t_jinspector, name_maxwidth)},
                  {"name_width", offsetof(t_jinspector, name_width)},
                  {"attrname_minwidth", offsetof(t_jinspector, attrname_minwidth)},
                  {"attrname_maxwidth", offsetof(t_jinspector, attrname_maxwidth)},
                  {"attrname_width", offsetof(t_jinspector, attrname_width)},
                  {"value_minwidth", offsetof(t_jinspector, value_minwidth)},
                  {"value_maxwidth", offsetof(t_jinspector, value_maxwidth)},
                  {"value_width", offsetof(t_jinspector, value_width)},
                  {"rowheight", offsetof(t_jinspector, rowheight)}};
    for (const auto &w : widths)
        add_offset(c, w.name, "float64", off(w.offset));
    add_offset(c, "clueclass", "symbol", off(offsetof(t_jinspector, clueclass)));
    add_offset(c, "cluelookupattr", "char", off(offsetof(t_jinspector, cluelookupattr)));
    add_offset(c, "showsaveable", "char", off(offsetof(t_jinspector, showsaveable)));
    add_offset(c, "objtype", "char", off(offsetof(t_jinspector, objtype)));
    // The insets have a setter of their own, since a change has to reach a view that already
    // exists. The widths above are just stored and are read when columns are made or shown.
    add_offset(c, "top_inset", "long", off(offsetof(t_jinspector, top_inset)), 0,
               TYX_METHOD(jinspector_setinset));
    add_offset(c, "bottom_inset", "long", off(offsetof(t_jinspector, bottom_inset)), 0,
               TYX_METHOD(jinspector_setinset));
    add_offset(c, "savelasttab", "char", off(offsetof(t_jinspector, savelasttab)));
    add_offset(c, "controller", "object", off(offsetof(t_jinspector, controller)));

    if (class_register(S("box"), c) != 0) {
        // A class that cannot be registered is freed and the state stays null, so jinspector_new
        // refuses to make anything.
        class_free(c);
        return;
    }
    if (dictionary *proto = dictionary_prototypefromclass(c)) {
        atom r[4];
        // The first two numbers are 0 and the last two 200: by default the box sits at the origin
        // and measures 200 by 200.
        for (int i = 0; i < 4; ++i)
            atom_setfloat(r + i, i < 2 ? 0. : 200.);
        dictionary_appendatoms(proto, S("patching_rect"), 4, r);
        dictionary_appendsym(proto, S("fontname"), S("Arial"));
        dictionary_appendfloat(proto, S("fontsize"), 10.);
    }
    // Set last, since this pointer is both the sign that the class is ready and the guard against
    // a second setup.
    tyx::inspector::state().inspector = c;
}

} // extern "C"
