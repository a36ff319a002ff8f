// How a data view model reaches each table that shows it: one interface, so
// that every rule of the model holds, and is tested, with or without a table
// on screen. The table component implements it; the model makes one per
// patcher view through the maker registered here and never deletes one (a
// table belongs to the box component of its patcher view). Everything runs
// on the main thread.
#pragma once

#include "dataview/jdataview_internal.h"
#include "tyx/dictionary.h"

namespace tyx::dataview {

enum class cell_command { cut, copy, paste, clear };

class observer {
public:
    virtual ~observer() = default;

    // A change of the model, by name (note_of decodes it), with its data:
    // none, the row reference ("showrow"), a t_celldesc ("selectcell",
    // "editcell"), a t_enablerecord ("rowenabled", "cellenabled") or the
    // column ("columnadded" and the other column names).
    virtual void handle_notification(t_jdataview *dv, symbol *name, void *data) = 0;

    // Making the view: the patcher view it belongs to, then, later on the
    // main thread, the set-up that must wait until it is in place.
    virtual void patchervis(object *patcherview) = 0;
    virtual void deferred_init() = 0;
    // The patcher view goes: the view leaves the model's list.
    virtual void patcherinvis() = 0;
    virtual object *patcherview() = 0;
    // The toolkit component the client's box in the patcher view holds.
    virtual void *component() = 0;
    // The model is being freed: the view must not reach it again.
    virtual void model_freed() = 0;

    // The selection and the cell editor.
    virtual t_atom_long selected_row_count() = 0;
    // Null-terminated arrays of row references, freed with sysmem_freeptr;
    // null for none.
    virtual void **all_rows() = 0;
    virtual void **selected_rows() = 0;
    virtual void select_all() = 0;
    virtual void select_none() = 0;
    virtual t_atom_long enable_cell_text_menu(bool enable) = 0;
    virtual void cell_editor_command(cell_command command) = 0;

    // The table; a view without one does nothing and answers false or 0.
    // The id of the column at a display index among all columns, hidden
    // ones included; 0 or less for none.
    virtual t_atom_long column_id_of_index(t_atom_long index) = 0;
    // Selects the row at the position alone and scrolls to it.
    virtual void select_row(t_atom_long position) = 0;
    // Scrolls the row, then the column (by id), into sight.
    virtual void scroll_to_cell(t_atom_long position, t_atom_long columnid) = 0;

    // The scroll bars: the range limits and the current range of one; false
    // when the view has no such bar (nothing written).
    virtual bool scroll_values(bool horizontal, double *min, double *max, double *start,
                               double *size) = 0;
    virtual void set_scroll_range(bool horizontal, double start, double size) = 0;
    // Which bars show when needed.
    virtual void set_scrollbars_shown(bool vertical, bool horizontal) = 0;

    // Sorting and column widths: the table's sort column id (0 for none or
    // without a table); every column of the table, hidden ones included, in
    // its order, appended as its name with its width on screen (0 while
    // hidden).
    virtual t_atom_long sort_column() = 0;
    virtual void append_column_info(dictionary *d) = 0;
};

// Makes the view of a model for a patcher view. Unregistered: no table is
// made, and jdataview_patchervis does nothing.
using observer_maker = observer *(*)(t_jdataview *dv, object *patcherview);
observer_maker set_observer_maker(observer_maker fn);
// The registered maker's view, or null.
observer *make_observer(t_jdataview *dv, object *patcherview);

} // namespace tyx::dataview
