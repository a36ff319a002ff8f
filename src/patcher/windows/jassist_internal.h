// Assistance texts of a box's ports, for the patcher view's bubble.
#pragma once

#include <cstddef>

#include "tyx/jbox.h"
#include "tyx/types.h"

// The room of an assistance text: what the bubble's buffer holds, the
// prefix, a 256-byte name and a short line included.
constexpr size_t kAssistRoom = 512;

TYX_BEGIN_DECLS
// kind 1 an inlet, 2 an outlet; text is a buffer of kAssistRoom bytes; flag
// (may be null) receives the inlet's "does not trigger" byte, 0 unless the
// object's "inletinfo" sets it.
void assist_getstring(t_jbox *b, t_atom_long kind, t_atom_long index, char *text, char *flag);
// The patcher's own "assist": it writes nothing.
void jpatcher_assist(object *x, void *box, t_atom_long kind, t_atom_long index, char *text);
TYX_END_DECLS

// The same into a buffer of the given size.
void assist_getstring_sized(t_jbox *b, t_atom_long kind, t_atom_long index, char *text, size_t size,
                            char *flag);
