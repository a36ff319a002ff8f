// Interface strings: the words the interface shows (undo names, data-view,
// dialog and find-bar texts), looked up by a class and a key in the table
// read once, when a string is first looked up or a table added, from
// "tyxelements.json" of the system folder "interfaces"; a key without a text shows as itself. The file holds
// {"tyxelements": [{"class": name, "elements": [{"id": key, "label": text},
// ...]}, ...]}; a class given twice keeps its last elements, a key given
// twice its last label.
#pragma once

#include "tyx/dictionary.h"
#include "tyx/types.h"

TYX_BEGIN_DECLS

// The patcher model's lookup of its undo names. The strings file waits for
// the first lookup.
void localize_init(void);
// Reads the strings file (name at most 511 characters): -1 when the file's
// information cannot be read, else what the reading answers.
t_atom_long localize_interface_fromfile(const char *name, int16_t path);
// Reads the JSON file and adds each class dictionary of its "tyxelements":
// the reader's answer.
t_atom_long localize_interface_fromjsonfile(const char *name, int16_t path);
// The element table of one class dictionary, in place of any earlier one of
// that class: 0.
t_atom_long localize_class_fromdictionary(dictionary *d);
// 0 and the class's text for the key, or -1 and the key's own text when there
// is none.
t_atom_long localize_lookupstring(symbol *cls, symbol *key, const char **text);

TYX_END_DECLS

namespace tyx::shell {

void localize_putback();

} // namespace tyx::shell
