// The kinds of cell component a column may ask for.
#include "dataview/cells/cells_internal.h"

namespace tyx::dataview {

// Maps a column's numeric kind to a new cell component on the heap, handing the option bits on
// unchanged for that kind to interpret. A kind outside 1 to 5 gives null, so callers must check.
DataTableComponent *make_cell_component(DataViewComponent &table, t_atom_long kind,
                                        t_atom_long options)
{
    switch (kind) {
    case 1:
        return new CheckBoxCustomComponent(table, options);
    case 2:
        return new LabelCustomComponent(table, options);
    case 3:
        return new SliderCustomComponent(table, options);
    case 4:
        return new ColorCustomComponent(table, options);
    case 5:
        return new MenuCustomComponent(table, options);
    default:
        return nullptr;
    }
}

} // namespace tyx::dataview
