// Modifier keys for the key entry points.
#include "app/keymods.h"

#include "sched/keys_internal.h"

t_atom_long app_keymodifiers(const juce::ModifierKeys &m)
{
    t_atom_long bits = 0;
    if (m.isCommandDown())
        bits |= KEYMOD_COMMAND;
    if (m.isShiftDown())
        bits |= KEYMOD_SHIFT;
    if (m.isAltDown())
        bits |= KEYMOD_OPTION;
    return bits;
}
