// The inspector box, class "inspector" in "box": a data view client whose
// rows are the attributes of the objects it inspects, each row a record of
// class "attreditor" over a list of objects of class "objectlist". Its cells
// are asked of it by the data view (inspector_cells.cpp), its edits become
// named undo transactions of the inspected patcher's editing controller
// (inspector_editing.cpp). The inspected objects come as object atoms only:
// an address in a number could name any memory, so a number is refused.
// Main thread only.
#pragma once

#include "tyx/dictionary.h"
#include "tyx/hashtab.h"
#include "tyx/jbox.h"
#include "tyx/jgeometry.h"
#include "tyx/jtextlayout.h"
#include "tyx/linklist.h"
#include "tyx/types.h"

struct t_jinspector;
struct t_sortrecord;

// A counted array of objects it does not own.
struct t_objectlist {
    object ob;
    t_atom_long count;
    object **objects; // owned; null when the count is 0
};

// One row: an attribute of the objects of a list.
struct t_attreditor {
    object ob;
    // The attribute record of the name on the list's first object, looked up
    // again before each query (attreditor_attr): a record an object made
    // its own since, or deleted, is never read through an old pointer.
    void *attr;
    t_jinspector *inspector;
    t_objectlist *list; // the inspector's inspectee list or inner list
    symbol *name;
    symbol *dragrole; // "attribute"
    atom *saved;      // the starting value, owned; null until saved
    symbol *filestyle;
    t_atom_long savedcount;
    char hasclassdefault;
    char shown; // the data view holds the row
    char inner; // a row of the inner list
};

// A symbol kept in an object's extension or a class's extra table.
struct t_symobj {
    object ob;
    symbol *s;
};

struct t_jinspector {
    t_jbox b;
    t_jrgba brgba, frgba, frgba2;
    object *dv;
    t_objectlist *inspectees;
    t_objectlist *inner; // null when there are no inner rows
    hashtab *ownattrs, *innerattrs;
    t_jtextlayout *toollayout;
    double name_width, name_minwidth, name_maxwidth;
    double attrname_width, attrname_minwidth, attrname_maxwidth;
    double value_width, value_minwidth, value_maxwidth;
    double rowheight;
    char autosize, boxtarget, attrvisible, cluelookupattr, showsaveable;
    t_atom_long instancecount;
    symbol *clueclass;
    char catcolors;
    hashtab *catcolortable; // category name to a colour index (a long)
    char objtype;
    t_atom_long top_inset, bottom_inset;
    char savelasttab;
    char inchange; // between "value_beginchange" and "value_endchange"
    object *controller;
    object *notifytarget;
    // Every row ever made: rows leave the tables and the data view without
    // being freed (a redraw may still name one), and go with the box.
    linklist *rows;
    char txopen; // the change in progress opened a transaction
};

TYX_BEGIN_DECLS

// The class set-up: "inspector" in "box", "attreditor" in "nobox", and the
// unregistered "objectlist" and "symobj".
void jinspector_initclass(void);

// ---- object lists (objectlist.cpp)
t_objectlist *objectlist_new(t_atom_long n, object **array);
// Object atoms only: an atom of any other kind, or a null object, names
// nothing and is left out.
t_objectlist *objectlist_new_fromatoms(t_atom_long n, atom *argv);
// Whether every atom is an object atom naming an object.
t_atom_long objectlist_atoms_areobjects(t_atom_long n, atom *argv);
t_objectlist *objectlist_fromboxobjectlist(t_objectlist *list);
object *objectlist_getfirst(t_objectlist *list);
t_atom_long objectlist_count(t_objectlist *list);
t_atom_long objectlist_same(t_objectlist *a, t_objectlist *b);
t_atom_long objectlist_sameobjects(t_objectlist *list, t_atom_long n, object **array);
t_atom_long objectlist_sameclass(t_objectlist *list);
symbol *objectlist_classname(t_objectlist *list);
t_atom_long objectlist_contains(t_objectlist *list, object *o);
t_atom_long objectlist_matchlist(t_objectlist *list, t_atom_long n, object **array);
t_atom_long objectlist_atom_sameobjects(t_objectlist *list, t_atom_long n, atom *argv);
// Reveals the objects in their patchers and flashes their boxes (object_show,
// which the table windows register with the options object).
void objectlist_show(t_objectlist *list);
void objectlist_remove(t_objectlist *list, object *o);
void objectlist_attach(t_objectlist *list, object *observer);
void objectlist_detach(t_objectlist *list, object *observer);
void objectlist_notify(t_objectlist *list, symbol *msg, void *data);
void objectlist_toatoms(t_objectlist *list, t_atom_long *argc, atom **argv);
symbol *objectlist_objectname(t_objectlist *list);
symbol *jinspector_objectname(object *o);

// First-object forms.
void *objectlist_attr_get(t_objectlist *list, symbol *name);
symbol *objectlist_attr_getlabel(t_objectlist *list, symbol *name);
t_max_err objectlist_attr_getvalueof(t_objectlist *list, symbol *name, t_atom_long *argc,
                                     atom **argv);
t_max_err objectlist_attr_gettext(t_objectlist *list, symbol *name, t_atom_long *len, char **text);
t_max_err objectlist_attr_gettext_frozen(t_objectlist *list, symbol *name, t_atom_long *len,
                                         char **text);
void objectlist_attr_getunits(t_objectlist *list, symbol *name, char *buf, t_atom_long len);
t_max_err objectlist_attr_getenumvals(t_objectlist *list, symbol *name, t_atom_long *argc,
                                      atom **argv);
symbol *objectlist_attr_geteditortype(t_objectlist *list, symbol *name);
t_atom_long objectlist_attr_numeric(t_objectlist *list, symbol *name);
t_atom_long objectlist_attr_instanceattr(t_objectlist *list, symbol *name);
t_atom_long objectlist_attr_disabled(t_objectlist *list, symbol *name);
t_atom_long objectlist_attr_usercanset(t_objectlist *list, symbol *name);
t_atom_long objectlist_attr_params_purgeable(t_objectlist *list, symbol *name);
double objectlist_attr_getfloat(t_objectlist *list, symbol *name);
symbol *objectlist_attr_getsym(t_objectlist *list, symbol *name);
char objectlist_attr_getchar(t_objectlist *list, symbol *name);
t_max_err objectlist_attr_getunitsyms(t_objectlist *list, symbol *name, t_atom_long *argc,
                                      atom **argv);
// All-object and any-object forms.
t_atom_long objectlist_attr_allsaveable(t_objectlist *list, symbol *name);
t_atom_long objectlist_attr_hasdefault(t_objectlist *list, symbol *name);
t_atom_long objectlist_attr_allfrozen(t_objectlist *list, symbol *name);
t_atom_long objectlist_attr_anyfrozen(t_objectlist *list, symbol *name);
t_atom_long objectlist_attr_anyfrozen_deviating(t_objectlist *list, symbol *name);
t_atom_long objectlist_attr_hasdefault_deviating(t_objectlist *list, symbol *name);
// Every-object actions (the setters in inspector_editing.cpp).
void objectlist_attr_setunits(t_objectlist *list, symbol *name, symbol *units);
void objectlist_freeze(t_objectlist *list, symbol *name, t_atom_long on);
void objectlist_deleteattr(t_objectlist *list, symbol *name);
void objectlist_attr_settofrozenvalue(t_objectlist *list, symbol *name);
t_max_err objectlist_attr_setvalueof(t_objectlist *list, symbol *name, t_atom_long argc,
                                     atom *argv);
t_max_err objectlist_setattr(t_objectlist *list, symbol *name, object *controller, t_atom_long argc,
                             atom *argv);
void *objectlist_addattr(t_objectlist *list, symbol *name, symbol *type, t_atom_long flags,
                         t_atom_long argc, atom *argv);
void objectlist_apply(t_objectlist *list, symbol *name, dictionary *d);
void objectlist_savetabpreference(t_objectlist *list, symbol *category);
// The category remembered for a class name, or null.
symbol *objectlist_tabpreference(symbol *classname);
t_atom_long objectlist_getcommonobjattributes(t_objectlist *list, t_atom_long *n, symbol ***names);
t_atom_long objectlist_getcommonboxattributes(t_objectlist *list, t_atom_long *n, symbol ***names);

// ---- attribute properties of one object (attrqueries.cpp)
t_atom_long object_attr_disabled(void *o, symbol *name);
t_atom_long object_attr_frozen(void *o, symbol *name);
t_atom_long object_attr_jboxattr(void *o, symbol *name);
t_atom_long object_attr_instanceattr(void *o, symbol *name);
t_atom_long object_attr_unique(void *o, symbol *name);
t_atom_long object_attr_saveable(void *o, symbol *name);
t_atom_long object_attr_hasdefault(void *o, symbol *name);
symbol *object_attr_getlabel(void *o, symbol *name);
t_max_err object_attr_getenumvals(void *o, symbol *name, t_atom_long *argc, atom **argv);
t_atom_long object_attr_inspectable(void *o, symbol *name);
t_atom_long object_attr_params_purgeable(void *o, symbol *name);
symbol *object_attr_geteditortype(void *o, symbol *name);
t_atom_long object_attr_numeric(void *o, symbol *name);
// The text of the value: a new block the caller frees, or the static empty
// text (length 0), which the caller must not free.
t_max_err object_attr_gettext(void *o, symbol *name, t_atom_long *len, char **text);
t_max_err object_attr_gettext_frozen(void *o, symbol *name, t_atom_long frozen, t_atom_long *len,
                                     char **text);
// Frees a text of object_attr_gettext unless it is the static empty one.
void object_attr_freetext(char *text);
void object_attr_getunits(void *o, symbol *name, char *buf, t_atom_long len);
void object_attr_setunits(void *o, symbol *name, symbol *units);
void object_attr_getunitsyms(void *o, symbol *name, t_atom_long *argc, atom **argv);
t_atom_long frozen_comparevalue(void *o, symbol *name);
// Name order, with the sort object the first of the list.
t_atom_long jinspector_compareattr(symbol *a, symbol *b);
void jinspector_sortattributes(t_jinspector *x, t_objectlist *list, t_atom_long n, symbol **names);
// One atom copied, several joined into one symbol (none: the empty symbol).
void jinspector_decomma(t_atom_long argc, atom *argv, atom *out);

// ---- rows (attreditor.cpp)
t_attreditor *attreditor_new(t_jinspector *x, t_objectlist *list, symbol *name, char shown,
                             char inner);
// The row's attribute record on the first object of its list, or null.
void *attreditor_attr(t_attreditor *row);
void attreditor_chuck(t_attreditor *row);
t_atom_long attreditor_changed(t_attreditor *row);
// Saves the first object's current value as the starting value, once.
void attreditor_savevalue(t_attreditor *row);
t_max_err attreditor_cluefromobjref(t_attreditor *row, const char **title, const char **text);
t_atom_long attreditor_sort(t_attreditor *a, t_attreditor *b);
t_atom_long aetab_sort(hashtab_entry *a, hashtab_entry *b);
t_atom_long aetab_updatevisibility(hashtab_entry *e, void *category);
t_max_err attreditor_makeobject(t_attreditor *row, object *patcher, t_jbox *target);
void object_obex_store_symbol(void *o, symbol *key, symbol *value);
t_max_err object_obex_lookup_symbol(void *o, symbol *key, symbol **value);
void class_extra_store_symbol(mclass *c, symbol *key, symbol *value);
t_max_err class_extra_lookup_symbol(mclass *c, symbol *key, symbol **value);
void attreditor_initclass(void);
void objectlist_initclass(void);
void symobj_initclass(void);

// ---- the box (inspector.cpp)
t_attreditor *jinspector_addrow(t_jinspector *x, t_objectlist *list, symbol *name, char inner);
// The table of a row's kind.
static inline hashtab *jinspector_table(t_jinspector *x, char inner)
{
    return x ? (inner ? x->innerattrs : x->ownattrs) : 0;
}
// Whether o is listed: 1 in the inspectee list (*own set), 1 in the inner
// list (*own clear), else 0.
t_atom_long jinspector_isclient(t_jinspector *x, object *o, char *own);
void jinspector_updatefonttarget(t_jinspector *x);
void jinspector_selectcategory(t_jinspector *x, symbol *category);
// Rebuilds the category colour table from tab names after "All".
void jinspector_setcategories(t_jinspector *x, t_atom_long argc, atom *argv);

// ---- cells (inspector_cells.cpp)
void jinspector_addcellmethods(mclass *c);
t_max_err jinspector_getcelltext(t_jinspector *x, symbol *column, t_attreditor *row, char *buf,
                                 t_atom_long len);
void jinspector_getcellcolor(t_jinspector *x, symbol *column, t_attreditor *row, t_atom_long odd,
                             t_jrgba *color);
// The colour of a category index in the light (even rows) or dark table;
// an index past the tables reads as the last entry.
t_jrgba jinspector_categorycolor(t_atom_long index, char dark);

// ---- editing (inspector_editing.cpp)
void jinspector_addeditmethods(mclass *c);
t_max_err jinspector_value_beginchange(t_jinspector *x, symbol *column, t_attreditor *row);
void jinspector_value_setvalue(t_jinspector *x, symbol *column, t_attreditor *row, t_atom_long argc,
                               atom *argv);
t_max_err jinspector_value_endchange(t_jinspector *x, symbol *column, t_attreditor *row);
void jinspector_tool_setmenu(t_jinspector *x, t_attreditor *row, t_atom_long *argc, atom *argv,
                             char **enabled);
void jinspector_tool_revert(t_jinspector *x, symbol *column, t_attreditor *row);
void jinspector_tool_freeze(t_jinspector *x, symbol *column, t_attreditor *row, t_atom_long on);
void jinspector_tool_addinstance(t_jinspector *x);
void jinspector_tool_removeinstance(t_jinspector *x, symbol *column, t_attreditor *row);
void jinspector_name_setvalue(t_jinspector *x, symbol *column, t_attreditor *row, t_atom_long argc,
                              atom *argv);

TYX_END_DECLS

namespace tyx::inspector {

// The class-wide state of the inspector and its record classes.
struct inspector_state {
    mclass *inspector = nullptr;
    mclass *attreditor = nullptr;
    mclass *objectlist = nullptr;
    mclass *symobj = nullptr;
    // The data view's one sort record, given by "sortdata"; null until a
    // sort first ran.
    t_sortrecord *sort = nullptr;
    // The object whose attributes jinspector_compareattr compares.
    void *sortobject = nullptr;
    // Remembered category tabs: class name to category symbol.
    hashtab *tabs = nullptr;
};
inspector_state &state();

t_jinspector *inspector_of(void *x);
t_attreditor *row_of(void *x);

// The category, order and label rule of the name and row orders: negative
// when the attribute a of oa goes before the attribute b of ob.
int compare_rows_attrs(void *oa, symbol *a, void *ob, symbol *b);

// Puts the class records and the class-wide state back.
void inspector_putback();

} // namespace tyx::inspector
