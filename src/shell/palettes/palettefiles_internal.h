// The object palette's readers: the palette files of "object-palettes",
// each a patcher file whose boxes become the palette's entries, and the
// model "palette-model.json" of "models", which gives the palette's
// rectangle and the margins of its icon grid. Both read a dictionary
// through the patcher query, so any dictionary is safe to give them: what
// they cannot use they skip. Main thread only.
#pragma once

#include <vector>

#include "tyx/dictionary.h"
#include "tyx/jgeometry.h"
#include "tyx/types.h"

namespace tyx::shell {

// The entries of one palette file's dictionary, new dictionaries the caller
// owns (freed with object_free), in box order; none for a dictionary with no
// "patcher" "boxes".
std::vector<dictionary *> palettefile_entries(dictionary *file);

// What the model sets, defaults where it says nothing usable.
struct palette_model {
    t_rect rect;    // the palette's rectangle
    t_rect spacing; // x and y: the left and top margins of the icon grid
};
palette_model palette_model_defaults();
// The model from its file's dictionary (null: the defaults).
palette_model palette_model_read(dictionary *model);

// The files themselves: every "JSON" file of the folder "object-palettes"
// read in the folder's order, one call for each entry (which the callee
// then owns); and the model of the first "palette-model.json" of "models".
// A file that cannot be read is reported and adds nothing.
void palettefiles_read(void (*entry)(void *data, dictionary *d), void *data);
palette_model palette_model_fromfile();

} // namespace tyx::shell
