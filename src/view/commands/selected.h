// The selection of a patcher component as the editing commands take it:
// the object atoms of its selected boxes or cords, freed when the holder
// goes, on every path out of a command.
#pragma once

#include "tyx/atoms.h"
#include "tyx/jbox.h"
#include "tyx/memory.h"
#include "tyx/types.h"
#include "view/canvas/patchercomponent.h"

struct t_jpatchercontroller;

namespace tyx::view {

struct SelectedObjects {
    enum Kind { Boxes, Lines };
    SelectedObjects(PatcherComponent &pc, Kind kind)
    {
        if (kind == Boxes)
            pc.getSelectedBoxes(&count, &atoms, 0, 0);
        else
            pc.getSelectedLines(&count, &atoms);
        if (count <= 0)
            count = 0;
    }
    ~SelectedObjects()
    {
        if (atoms)
            sysmem_freeptr(atoms);
    }
    SelectedObjects(const SelectedObjects &) = delete;
    SelectedObjects &operator=(const SelectedObjects &) = delete;
    bool empty() const { return count == 0 || !atoms; }
    object *at(t_atom_long i) const { return static_cast<object *>(atom_getobj(atoms + i)); }

    t_atom_long count = 0;
    atom *atoms = nullptr;
};

// The object a box holds: a box of the object box family holds one of its
// own, a user-interface box is its object.
inline object *box_object(t_jbox *b)
{
    object *o = b ? jbox_get_object(b) : nullptr;
    return o ? o : reinterpret_cast<object *>(b);
}

// The patcher component's editing controller, typed.
inline t_jpatchercontroller *controller_of(const PatcherComponent &pc)
{
    return reinterpret_cast<t_jpatchercontroller *>(pc.getPatcherController());
}

} // namespace tyx::view
