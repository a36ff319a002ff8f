// Modifier keys for the key entry points: the key bits of the drawing
// layer's modifier word, so keys and mouse events follow one policy.
#include "app/keymods.h"

#include "graphics/input/keys_internal.h"
#include "sched/keys_internal.h"

t_atom_long app_keymodifiers(const juce::ModifierKeys &m)
{
    return tyx_modifiers_from_juce_modifier_keys(m, false) &
           (KEYMOD_COMMAND | KEYMOD_SHIFT | KEYMOD_CONTROL | KEYMOD_OPTION | KEYMOD_CAPSLOCK);
}
