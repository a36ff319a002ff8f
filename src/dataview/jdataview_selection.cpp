// What the model asks of or tells its tables as a whole: the first table's
// selection and cell-editor commands, and the scroll bars (read from the
// first table, set in every table). Without a table a query answers 0, -1
// or null and a command does nothing.
#include "dataview/dataview_observer.h"
#include "dataview/jdataview_internal.h"
#include "tyx/dispatch.h"
#include "tyx/memory.h"

using namespace tyx::dataview;

namespace {

// An object that is no model, null included, comes out of model_of as null, so the wrappers below
// need not check the class themselves.
observer *first(object *x) { return first_view(model_of(x)); }

void editor(object *x, cell_command command)
{
    if (observer *v = first(x))
        v->cell_editor_command(command);
}

// Turns the view's yes or no into the result code of the two getters: 0 when the view filled in
// the values, -1 when there is no view or it declined.
t_atom_long scroll_values(object *x, bool horizontal, double *min, double *max, double *start,
                          double *size)
{
    observer *v = first(x);
    return v && v->scroll_values(horizontal, min, max, start, size) ? 0 : -1;
}

// Unlike the getters, this reaches every view. each_view walks a snapshot and skips a view that
// left while an earlier one was being told.
void set_scroll_range(object *x, bool horizontal, double start, double size)
{
    if (t_jdataview *dv = model_of(x))
        each_view(dv, [&](observer *v) { v->set_scroll_range(horizontal, start, size); });
}

} // namespace

extern "C" {

t_atom_long jdataview_selectedrowcount(object *x)
{
    observer *v = first(x);
    return v ? v->selected_row_count() : 0;
}

void **jdataview_getallrows(object *x)
{
    observer *v = first(x);
    return v ? v->all_rows() : nullptr;
}

void **jdataview_getselectedrows(object *x)
{
    observer *v = first(x);
    return v ? v->selected_rows() : nullptr;
}

void jdataview_selectall(object *x)
{
    if (observer *v = first(x))
        v->select_all();
}

void jdataview_selectnone(object *x)
{
    if (observer *v = first(x))
        v->select_none();
}

// The flag is handed on as a bool, and the result is whatever the first view answers to
// enable_cell_text_menu.
t_atom_long jdataview_iscelltextselected(object *x, char flag)
{
    observer *v = first(x);
    return v ? v->enable_cell_text_menu(flag != 0) : 0;
}

void jdataview_cellcut(object *x) { editor(x, cell_command::cut); }

void jdataview_cellcopy(object *x) { editor(x, cell_command::copy); }

void jdataview_cellpaste(object *x) { editor(x, cell_command::paste); }

void jdataview_cellclear(object *x) { editor(x, cell_command::clear); }

void jdataview_deleteselectedrows(object *x)
{
    observer *v = first(x);
    // The array belongs to this function from here on. Null means no view or no array, so there is
    // nothing to delete or free.
    void **rows = v ? v->selected_rows() : nullptr;
    if (!rows)
        return;
    jdataview_deleteztrows(x, rows);
    // The view may have gone while the model told it of the rows.
    if (first(x) == v)
        v->select_none();
    // Freed even when the view has gone, since the array does not belong to the view.
    sysmem_freeptr(rows);
}

// Sends msg to the client with the row alone, or, with bycell set, with a column name and the row.
// With 3 rows selected and 4 named columns that is 3 messages or 12.
void jdataview_applytoselectedrows(object *x, symbol *msg, t_atom_long bycell)
{
    t_jdataview *dv = model_of(x);
    observer *v = first(x);
    // Without a message the view is not asked for its rows, so the early return leaves nothing
    // unfreed.
    void **rows = v && msg ? v->selected_rows() : nullptr;
    if (!rows)
        return;
    // The client is read again before each row, because handling a message may have left the model
    // without one.
    for (void **row = rows; *row && dv->client; ++row) {
        if (!bycell) {
            object_method(dv->client, msg, *row);
            continue;
        }
        // Every column in display order, hidden ones too.
        for (t_atom_long i = 0, n = jdataview_getnumcolumns(x); i < n; ++i)
            if (symbol *name = jcolumn_getname(jdataview_getnthcolumn(x, i)))
                object_method(dv->client, msg, name, *row);
    }
    sysmem_freeptr(rows);
}

t_atom_long jdataview_gethorizscrollvalues(object *x, double *min, double *max, double *start,
                                           double *size)
{
    return scroll_values(x, true, min, max, start, size);
}

t_atom_long jdataview_getvertscrollvalues(object *x, double *min, double *max, double *start,
                                          double *size)
{
    return scroll_values(x, false, min, max, start, size);
}

void jdataview_sethorizscrollvalues(object *x, double start, double size)
{
    set_scroll_range(x, true, start, size);
}

void jdataview_setvertscrollvalues(object *x, double start, double size)
{
    set_scroll_range(x, false, start, size);
}

// Vertical comes before horizontal, here and in the call to the views. With vertical 0 and
// horizontal 1, vscroll becomes 0 and hscroll 1.
void jdataview_setscrollvisible(object *x, t_atom_long vertical, t_atom_long horizontal)
{
    t_jdataview *dv = model_of(x);
    if (!dv)
        return;
    dv->vscroll = vertical ? 1 : 0;
    dv->hscroll = horizontal ? 1 : 0;
    // Set even when both bars are turned off, so a choice of no bars differs from no choice made.
    dv->scrollset = 1;
    // The fields are stored first, so a view that reads the model while being told finds the new
    // values.
    each_view(dv, [&](observer *v) { v->set_scrollbars_shown(vertical != 0, horizontal != 0); });
}

} // extern "C"
