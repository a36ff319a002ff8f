// The kinds of cell component a column may ask for.
#include "dataview/cells/datatablecomponent_internal.h"

namespace tyx::dataview {

DataTableComponent *make_cell_component(DataViewComponent &, t_atom_long, t_atom_long)
{
    // The check box, label, slider, colour and menu cells come with the
    // next change; until then no cell has a control.
    return nullptr;
}

} // namespace tyx::dataview
