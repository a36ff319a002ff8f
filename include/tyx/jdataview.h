/* Data views: a table model (class "jdataview") that holds no cell data, its
 * columns (class "jcolumn") and its rows. A client object makes the model,
 * makes itself the model's client and adds columns and rows; the model then
 * asks the client for every cell by message ("getcelltext", "getcellvalue",
 * the column's own message names ...) and announces every change to the
 * tables that show it.
 *
 * A row is an opaque pointer the client chooses (its own record for the
 * row): the model never looks inside it, and each row is added once. A
 * column is named to the client by its name; its id is a number unique
 * across all models of a run. Every call takes a null model or column
 * silently (nothing happens, 0 or null is answered).
 */
#ifndef TYX_JDATAVIEW_H
#define TYX_JDATAVIEW_H

#include "tyx/jgeometry.h"
#include "tyx/types.h"

TYX_BEGIN_DECLS

/* ---- the model */

/* A new model: no client, no columns, no rows, rows 18 high, font size 14 in
 * the system font, a grid, white and light grey rows. Freed with
 * object_free. */
object *jdataview_new(void);
void jdataview_setclient(object *dv, object *client);
/* From the client's "newpatcherview" and "freepatcherview" methods: the
 * table of the model in that patcher view is made or goes. */
void jdataview_patchervis(object *dv, object *patcherview);
void jdataview_patcherinvis(object *dv, object *patcherview);
/* A body for a client box's "containersizechange": the box's patching size
 * follows the container's width (asr) and height (asb) from the box's
 * position; the new sizes are written where asked. Returns 1. */
t_atom_long jdataview_containersizechange(object *box, double cw, double ch, double *width,
                                          double *height, t_atom_long asr, t_atom_long asb);

/* ---- rows */

void jdataview_addrow(object *dv, void *row);
void jdataview_addrows(object *dv, t_atom_long count, void **rows);
void jdataview_deleterow(object *dv, void *row);
void jdataview_deleterows(object *dv, t_atom_long count, void **rows);
void jdataview_clear(object *dv);
t_atom_long jdataview_getnumrows(object *dv);
/* The display position of a row, -1 for a row the model does not hold. */
t_atom_long jdataview_row2id(object *dv, void *row);
/* Asks the tables to scroll the row into sight. */
void jdataview_showrow(object *dv, void *row);

/* ---- selection, editing, redrawing */

/* Selects the cell in every table and tells the client ("selected"). */
void jdataview_selectcell(object *dv, symbol *column, void *row);
/* The same, after selecting the cell's row in the table of that patcher
 * view. */
void jdataview_selectcellinview(object *dv, object *patcherview, symbol *column, void *row);
/* Opens the cell's editor 300 ms later. */
void jdataview_editcell(object *dv, symbol *column, void *row);
void jdataview_forcecellvisible(object *dv, symbol *column, void *row);
/* From any thread: the tables refresh what they show once, soon, on the
 * main thread. */
void jdataview_redrawcell(object *dv, symbol *column, void *row);
void jdataview_redrawrow(object *dv, void *row);

/* ---- sorting and column widths */

struct dictionary;

/* Sorts the rows by the named column, forward (ascending) or back: by value
 * for a numeric column, by text otherwise (the column's case rule), or by
 * the column's custom sort message, the client's own comparison. An
 * unsortable column or a name no column has changes nothing. */
void jdataview_sort(object *dv, symbol *column, t_atom_long forward);
/* *d is a new dictionary the caller frees: one entry per column of the first
 * table, in its order, the name with the width (0 for a hidden column);
 * empty without a table. */
void jdataview_savecolumnwidths(object *dv, struct dictionary **d);
/* Shows each named column with the width given, or hides it for 0. */
void jdataview_restorecolumnwidths(object *dv, struct dictionary *d);

/* ---- appearance */

void jdataview_setheight(object *dv, t_atom_long height);
void jdataview_setcolumnheaderheight(object *dv, double height);
void jdataview_setrowcolor1(object *dv, t_jrgba *c);
void jdataview_setrowcolor2(object *dv, t_jrgba *c);
void jdataview_setselectcolor(object *dv, t_jrgba *c);
void jdataview_setcustomselectcolor(object *dv, char way);
void jdataview_setusegradient(object *dv, char way);
void jdataview_setautosizeright(object *dv, t_atom_long way);
void jdataview_setautosizebottom(object *dv, t_atom_long way);
void jdataview_setautosizerightcolumn(object *dv, t_atom_long way);
void jdataview_setborderthickness(object *dv, t_atom_long thickness);
void jdataview_setbordercolor(object *dv, t_jrgba *c);
void jdataview_setkeyfocusable(object *dv, t_atom_long way);
void jdataview_setdrawgrid(object *dv, t_atom_long way);
void jdataview_setdragenabled(object *dv, t_atom_long way);
void jdataview_setfontname(object *dv, symbol *name);
symbol *jdataview_getfontname(object *dv);
void jdataview_setfontsize(object *dv, double size);
double jdataview_getfontsize(object *dv);
void jdataview_setusesystemfont(object *dv, char way);
void jdataview_setusecharheightfont(object *dv, t_atom_long way);
/* The message the client gets when the mouse is over a column header. */
void jdataview_setcolumnheadercluemsg(object *dv, symbol *msg);

/* ---- scrolling, in the first table (get) or every table (set) */

/* 0, or -1 (nothing written) without a table or bar. */
t_atom_long jdataview_gethorizscrollvalues(object *dv, double *min, double *max, double *start,
                                           double *size);
t_atom_long jdataview_getvertscrollvalues(object *dv, double *min, double *max, double *start,
                                          double *size);
void jdataview_sethorizscrollvalues(object *dv, double start, double size);
void jdataview_setvertscrollvalues(object *dv, double start, double size);
/* Which scroll bars show when needed, in every table and in those made
 * later. */
void jdataview_setscrollvisible(object *dv, t_atom_long vertical, t_atom_long horizontal);

/* ---- columns of a model */

/* A new column named name, shown or hidden, ahead of the column named
 * before when there is one, else last; the last argument is not used. */
object *jdataview_addcolumn(object *dv, symbol *name, symbol *before, short unused);
object *jdataview_addcolumn_hidden(object *dv, symbol *name, symbol *before, short unused);
/* The column leaves the model; it stays valid until the model is freed. */
void jdataview_deletecolumn(object *dv, object *column);
object *jdataview_getnamedcolumn(object *dv, symbol *name);
/* The column at a display index, hidden columns counted. */
object *jdataview_getnthcolumn(object *dv, t_atom_long index);
t_atom_long jdataview_getnumcolumns(object *dv);

/* ---- a column */

t_atom_long jcolumn_getid(object *column);
symbol *jcolumn_getname(object *column);
/* Sends the notification name about the column to its model's tables. */
void jcolumn_update(object *column, symbol *name);
/* These tell the tables when the value changes. */
void jcolumn_setwidth(object *column, t_atom_long width);
void jcolumn_setmaxwidth(object *column, t_atom_long width);
void jcolumn_setminwidth(object *column, t_atom_long width);
void jcolumn_setlabel(object *column, symbol *label);
void jcolumn_setsortable(object *column, t_atom_long way);
void jcolumn_setdraggable(object *column, t_atom_long way);
void jcolumn_sethideable(object *column, t_atom_long way);
/* 1 shows a hidden column, 0 hides a shown one; anything else does
 * nothing. */
void jcolumn_setvisible(object *column, t_atom_long visible);
t_atom_long jcolumn_getvisible(object *column);
/* These only store. */
void jcolumn_setnumeric(object *column, t_atom_long way);
void jcolumn_setcustomsort(object *column, symbol *msg);
void jcolumn_setoverridesort(object *column, t_atom_long way);
void jcolumn_setcustompaint(object *column, symbol *msg);
void jcolumn_setinitiallysorted(object *column, t_atom_long way);
void jcolumn_setreference(object *column, void *reference);
void *jcolumn_getreference(object *column);
/* A check box column whose value message is msg (none: a plain column). */
void jcolumn_setcheckbox(object *column, symbol *msg);
void jcolumn_setvaluemsg(object *column, symbol *msg, symbol *beginmsg, symbol *endmsg);
void jcolumn_setrowcomponentmsg(object *column, symbol *msg);
void jcolumn_setindentspacing(object *column, double spacing);
void jcolumn_setcellcluemsg(object *column, symbol *msg);
void jcolumn_setcelltextstylemsg(object *column, symbol *msg);

TYX_END_DECLS

#endif
