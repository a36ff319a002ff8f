// The data view model, class "jdataview" in "nobox", and its columns, class
// "jcolumn" in "nobox": the records, the small records the model hands its
// views, the names of its notifications, and the model's entry points that
// plug-ins do not reach (those are in tyx/jdataview.h). The model holds no
// cell data: every cell is asked of its client by message (jdataview_cells.cpp)
// and every change is told to its views (dataview/dataview_observer.h).
#pragma once

#include "dataview/indexmap_internal.h"
#include "tyx/hashtab.h"
#include "tyx/jdataview.h"
#include "tyx/jgeometry.h"
#include "tyx/linklist.h"
#include "tyx/qelem.h"
#include "tyx/types.h"

#include <vector>

struct _jsurface;

namespace tyx::dataview {
class observer;
struct view_list;
} // namespace tyx::dataview

struct t_jcolumn {
    object ob;
    symbol *name;     // the empty symbol until added to a model
    object *dataview; // the owning model; null until added and once deleted
    t_atom_long id;   // from one counter of the run, never reused
    t_atom_long width, maxwidth, minwidth;
    char autosize;
    symbol *label;
    symbol *customsort;
    char overridesort;
    symbol *custompaint;
    symbol *valuemsg, *beginchangemsg, *endchangemsg;
    symbol *rowcomponentmsg;
    symbol *custommenu_setmsg, *custommenu_resultmsg;
    char sortable;
    t_atom_long initiallysorted;
    t_atom_long sortdirection; // 1 forward, 0 backward
    t_atom_long component;     // 1 for a check box column
    char hideable;
    char hidden;
    char numeric;
    char draggable;
    char casesensitive;
    void *reference;
    double indentspacing;
    symbol *insertbefore;
    symbol *cellcluemsg, *celltextcolormsg, *celltextstylemsg;
    // The model that keeps the column after deleting it from its columns.
    object *retiredin;
};

struct t_jdataview {
    object ob;
    tyx::dataview::view_list *views; // the first answers selection and scrolling
    object *client;
    hashtab *columns_byname;
    hashtab *columns_byid; // the id itself is the key
    linklist *columns;     // in order of addition; owns the columns
    t_indexmap *rows;
    t_atom_long numcolumns;
    double rowheight;
    char autoheight;
    t_jrgba rowcolor1, rowcolor2;
    t_jrgba selectcolor;
    t_jrgba bordercolor;
    char bordercolorset;
    char canselectmultiple;
    char cancopy, canpaste;
    t_atom_long inset;
    char autosizeright, autosizebottom;
    char dragenabled;
    symbol *fontname;
    double fontsize;
    symbol *columnheadercluemsg;
    char autosizerightcolumn;
    char customselectcolor;
    qelem *redraw; // sends "cellschanged"; set from any thread
    double columnheaderheight;
    char drawgrid;
    t_atom_long rowinset_top, rowinset_bottom;
    t_atom_long borderthickness;
    char keyfocusable;
    char enabledeletekey;
    char usegradient;
    char inchange; // between a cell's begin-change and end-change
    char hscroll, vscroll, scrollset;
    char overridefocus;
    char usesystemfont;
    t_jcolumn *searchcolumn, *returnkeycolumn;
    // The type-ahead cache (jdataview_sort.cpp): the rows' texts in the
    // search column, kept while a typing sequence lasts; null between.
    linklist *typeahead;
    char usecharheightfont;
    // Deleted columns: out of the model, kept valid for whoever still holds
    // one, freed with the model.
    linklist *retired;
};

// What the model hands its views with "selectcell" and "editcell": -1 for
// a row the model does not hold or a name that is no column.
struct t_celldesc {
    t_atom_long row; // position
    t_atom_long column;
};

// The sort running, which a client with a custom sort receives in
// "sortdata" and reads from its comparison: one record for the run, valid
// only while a sort runs.
struct t_sortrecord {
    t_jcolumn *column;
    char forward;
    object *client;
    t_jdataview *model;
};

// With "rowenabled" (no column) and "cellenabled".
struct t_enablerecord {
    t_atom_long row; // position
    t_atom_long column;
    t_atom_long enabled;
};

namespace tyx::dataview {

// Every name a view is told, in the order the model's table lists them:
// the model sends all but "insetchanged"; the last four come only from
// setters nothing in this system calls.
enum class note : int {
    numrowschanged,
    showrow,
    selectcell,
    editcell,
    cellschanged,
    rowenabled,
    rowheightchanged,
    fontnamechanged,
    fontsizechanged,
    canselectchanged,
    keyfocuschanged,
    borderchanged,
    rowcolorchanged,
    update,
    usecharheight,
    columnadded,
    columnadded_hidden,
    columndeleted,
    columnnamechanged,
    columnwidthchanged,
    columnminmaxchanged,
    hideablechanged,
    visibilitychanged,
    sortablechanged,
    draggablechanged,
    sortcolumn,
    resort,
    showallcolumns,
    wantfree,
    insetchanged,
    autoheightchanged,
    cancopychanged,
    canpastechanged,
    cellenabled,
    count
};
symbol *note_name(note n);
// The note of a name; count for a name not among them.
note note_of(symbol *name);

// The model or column an object is, or null (null, or of another class).
t_jdataview *model_of(object *x);
t_jcolumn *column_of(object *x);

// Tells every view, in list order, or one.
void notify(t_jdataview *dv, note n, void *data = nullptr);
void notify_name(t_jdataview *dv, symbol *name, void *data);
// The first view, or null.
observer *first_view(t_jdataview *dv);
// A view in the model's list: the serial tells a view that left from a
// later one made at the same address.
struct view_entry {
    observer *view;
    unsigned long serial;
};
std::vector<view_entry> views_snapshot(t_jdataview *dv);
bool view_attached(t_jdataview *dv, const view_entry &e);
// Calls fn(view) for every view, in list order, that is still attached
// when it is reached: a view may go while another is told (its patcher view
// closes).
template <class F> void each_view(t_jdataview *dv, F fn)
{
    for (const view_entry &e : views_snapshot(dv))
        if (view_attached(dv, e))
            fn(e.view);
}

// A view that goes by itself (its component is deleted before its patcher
// view lets go of it) leaves the model's list.
void view_detach(t_jdataview *dv, observer *v);

// Frees the type-ahead cache (jdataview_sort.cpp), when the model goes.
void typeahead_free(t_jdataview *dv);

// The columns (jdataview_columns.cpp, jcolumn.cpp): the class "jcolumn";
// a model's tables and lists of columns, which go with the model.
void columns_initclass();
bool columns_new(t_jdataview *dv);
void columns_free(t_jdataview *dv);

void columns_putback();
void dataview_putback();

} // namespace tyx::dataview

TYX_BEGIN_DECLS

// Makes "jcolumn" and "jdataview" and registers both in "nobox".
void jdataview_initclass(void);
void jdataview_free(object *dv);

object *jdataview_getclient(object *dv);
void *jdataview_id2row(object *dv, t_atom_long position);
void jdataview_deleteztrows(object *dv, void **rows);
void jdataview_enablerow(object *dv, void *row, t_atom_long enabled);
// The same for one cell ("cellenabled"); nothing in this system calls it.
void jdataview_enablecell(object *dv, symbol *column, void *row, t_atom_long enabled);

// ---- the first view's selection and commands (none: 0, null, nothing)
t_atom_long jdataview_selectedrowcount(object *dv);
// Null-terminated arrays the caller frees with sysmem_freeptr.
void **jdataview_getallrows(object *dv);
void **jdataview_getselectedrows(object *dv);
void jdataview_selectall(object *dv);
void jdataview_selectnone(object *dv);
t_atom_long jdataview_iscelltextselected(object *dv, char flag);
void jdataview_cellcut(object *dv);
void jdataview_cellcopy(object *dv);
void jdataview_cellpaste(object *dv);
void jdataview_cellclear(object *dv);
void jdataview_deleteselectedrows(object *dv);
void jdataview_applytoselectedrows(object *dv, symbol *msg, t_atom_long bycell);

// ---- settings (jdataview_settings.cpp)
t_atom_long jdataview_getheight(object *dv);
double jdataview_getcolumnheaderheight(object *dv);
void jdataview_getrowcolor1(object *dv, t_jrgba *c);
void jdataview_getrowcolor2(object *dv, t_jrgba *c);
void jdataview_getselectcolor(object *dv, t_jrgba *c);
char jdataview_getcustomselectcolor(object *dv);
char jdataview_getusegradient(object *dv);
void jdataview_setcanselectmultiple(object *dv, char way);
char jdataview_getcanselectmultiple(object *dv);
char jdataview_getautosizeright(object *dv);
char jdataview_getautosizebottom(object *dv);
char jdataview_getautosizerightcolumn(object *dv);
t_atom_long jdataview_getborderthickness(object *dv);
// 1 and the colour when one was set; else 0, c untouched.
t_atom_long jdataview_getbordercolor(object *dv, t_jrgba *c);
char jdataview_getkeyfocusable(object *dv);
void jdataview_setenabledeletekey(object *dv, t_atom_long way);
char jdataview_getenabledeletekey(object *dv);
char jdataview_getdrawgrid(object *dv);
void jdataview_setrowinset(object *dv, t_atom_long top, t_atom_long bottom);
void jdataview_getrowinset(object *dv, t_atom_long *top, t_atom_long *bottom);
char jdataview_getdragenabled(object *dv);
char jdataview_getusesystemfont(object *dv);
symbol *jdataview_getcolumnheadercluemsg(object *dv);
void jdataview_setsearchcolumn(object *dv, object *column);
object *jdataview_getsearchcolumn(object *dv);
void jdataview_setreturnkeycolumn(object *dv, object *column);
object *jdataview_getreturnkeycolumn(object *dv);
void jdataview_setoverridefocus(object *dv, char way);
char jdataview_getoverridefocus(object *dv);
t_atom_long jdataview_getinset(object *dv);
void jdataview_setinset(object *dv, t_atom_long inset);
void jdataview_setautoheight(object *dv, char way);
char jdataview_getautoheight(object *dv);
void jdataview_setcancopy(object *dv, char way);
char jdataview_getcancopy(object *dv);
void jdataview_setcanpaste(object *dv, char way);
char jdataview_getcanpaste(object *dv);

// ---- cells, asked of the client for the view (jdataview_cells.cpp);
// messages go only to a client, with a row and a column name where they
// are arguments.
t_atom_long jdataview_getcelltext(object *dv, symbol *column, void *row, char *text,
                                  t_atom_long size);
t_atom_long jdataview_getcelltextlength(object *dv, symbol *column, void *row, t_atom_long *length);
t_atom_long jdataview_getcellunits(object *dv, symbol *column, void *row, char *text,
                                   t_atom_long size);
t_atom_long jdataview_setcellunits(object *dv, symbol *column, void *row, symbol *units);
t_atom_long jdataview_getcellunitsyms(object *dv, symbol *column, void *row, t_atom_long *count,
                                      atom **units);
t_atom_long jdataview_getcellvalue(object *dv, symbol *column, void *row, t_atom_long *argc,
                                   atom *argv);
void jdataview_setcellvalue(object *dv, symbol *column, void *row, t_atom_long argc, atom *argv);
t_atom_long jdataview_getcellmenu(object *dv, symbol *column, void *row, t_atom_long *argc,
                                  atom *argv, char **enabled);
void jdataview_getcellicon(object *dv, symbol *column, void *row, struct _jsurface **icon);
t_atom_long jdataview_getcellcomponent(object *dv, t_atom_long columnid, t_atom_long position,
                                       t_atom_long *options);
void jdataview_getcelltextcolor(object *dv, symbol *column, void *row, t_jrgba *color);
void jdataview_getcelltextstyle(object *dv, symbol *column, void *row, t_atom_long *style,
                                t_atom_long *second);
t_atom_long jdataview_getcellfiletypes(object *dv, symbol *column, void *row, t_atom_long *count,
                                       t_fourcc **types, char *alloc);
// The symbol the client answers (a pointer: never narrowed to a long), null
// when not asked.
symbol *jdataview_getcellfilterval(object *dv, symbol *column, void *row);
t_atom_long jdataview_getcelldescription(object *dv, symbol *column, void *row, char *text);
t_atom_long jdataview_getcelleditable(object *dv, symbol *column, void *row);
void jdataview_getrowcolor(object *dv, void *row, t_atom_long odd, t_jrgba *color);
t_atom_long jdataview_colorbycell(object *dv);
void jdataview_getcellcolor(object *dv, symbol *column, void *row, t_atom_long odd, t_jrgba *color);
double jdataview_getcellindent(object *dv, symbol *column, void *row);
void jdataview_clientpaintcell(object *dv, symbol *msg, object *patcherview, t_atom_long columnid,
                               t_atom_long position, t_atom_long width, t_atom_long height,
                               t_atom_long selected);
void jdataview_begincellchange(object *dv, symbol *column, void *row);
void jdataview_endcellchange(object *dv, symbol *column, void *row);
void jdataview_getcolumnmenuforcell(object *dv, symbol *column, void *row, t_atom_long *argc,
                                    atom *argv, char **enabled);
void jdataview_cellcolumnmenuresult(object *dv, symbol *column, void *row, t_atom_long item);
void jdataview_selected(object *dv, symbol *column, void *row);
void jdataview_selectedrow(object *dv, void *row);
void jdataview_doubleclick(object *dv, symbol *column, void *row);
void jdataview_contextualclick(object *dv, symbol *column, void *row);
object *jdataview_getrowobject(object *dv, void *row);

// ---- sorting, type-ahead and column widths (jdataview_sort.cpp; the
// rest is in tyx/jdataview.h)
// Sets the column's sort direction and tells the views to sort by it.
void jdataview_sortcolumn(object *dv, symbol *column, t_atom_long forward);
// Tells the views to sort again as they last did.
void jdataview_resort(object *dv);
// The first view's sort column id; 0 without a view.
t_atom_long jdataview_getsortcolumn(object *dv);
// The text typed so far in a view; the empty text starts a new sequence.
t_atom_long jdataview_keynavigate(object *dv, char *typed);

// ---- hints, sizes, text and fonts (jdataview_services.cpp)
void jdataview_cellenter(object *dv, symbol *column, void *row);
void jdataview_cellexit(object *dv, symbol *column, void *row);
// kind 0 the mouse enters a header cell, 1 moves in it, 2 leaves it.
void jdataview_columnheadermouse(object *dv, object *column, t_atom_long kind);
// 0: the box keeps its size; otherwise the new sizes were written.
t_atom_long jdataview_containersize(object *dv, double width, double height, double *newwidth,
                                    double *newheight);
// The visible cells' texts of the null-terminated rows, joined by the
// separator, a row ending in "\r"; *text (freed with sysmem_freeptr) is
// left alone when there is none.
void jdataview_gettextinrows(object *dv, void **rows, const char *separator, char **text);
void jdataview_updatefontpanelforclient(object *dv, t_atom_long show);

// ---- columns (jdataview_columns.cpp)
object *jdataview_id2column(object *dv, t_atom_long id);
symbol *jdataview_id2colname(object *dv, t_atom_long id);
// -1 for a name no column has.
t_atom_long jdataview_colname2id(object *dv, symbol *name);
t_atom_long jdataview_column2id(object *dv, object *column);
void jdataview_colname_delete(object *dv, symbol *name);
t_atom_long jdataview_addcolumnfromdictionary(object *dv, void *d);
void jdataview_colname_setvisible(object *dv, symbol *name, t_atom_long visible);
t_atom_long jdataview_colname_getvisible(object *dv, symbol *name);

// ---- a column (jcolumn.cpp)
object *jcolumn_new(void);
void jcolumn_setdataview(object *column, object *dv);
void jcolumn_setname(object *column, symbol *name);
void jcolumn_setinsertbefore(object *column, symbol *name);
symbol *jcolumn_getinsertbefore(object *column);
t_atom_long jcolumn_getwidth(object *column);
t_atom_long jcolumn_getmaxwidth(object *column);
t_atom_long jcolumn_getminwidth(object *column);
symbol *jcolumn_getlabel(object *column);
t_atom_long jcolumn_getsortable(object *column);
t_atom_long jcolumn_getdraggable(object *column);
t_atom_long jcolumn_gethideable(object *column);
t_atom_long jcolumn_getnumeric(object *column);
symbol *jcolumn_getcustomsort(object *column);
t_atom_long jcolumn_getoverridesort(object *column);
symbol *jcolumn_getcustompaint(object *column);
void jcolumn_setcustommenu(object *column, symbol *setmsg, symbol *resultmsg);
symbol *jcolumn_getcustommenu_setmsg(object *column);
symbol *jcolumn_getcustommenu_resultmsg(object *column);
t_atom_long jcolumn_getinitiallysorted(object *column);
void jcolumn_setcasesensitive(object *column, t_atom_long way);
t_atom_long jcolumn_getcasesensitive(object *column);
t_atom_long jcolumn_getcomponent(object *column);
symbol *jcolumn_getvaluemsg(object *column);
symbol *jcolumn_getbeginchangemsg(object *column);
symbol *jcolumn_getendchangemsg(object *column);
symbol *jcolumn_getrowcomponentmsg(object *column);
double jcolumn_getindentspacing(object *column);
symbol *jcolumn_getcellcluemsg(object *column);
void jcolumn_setcelltextcolormsg(object *column, symbol *msg);
symbol *jcolumn_getcelltextcolormsg(object *column);
symbol *jcolumn_getcelltextstylemsg(object *column);
t_atom_long jcolumn_getautosize(object *column);

TYX_END_DECLS
