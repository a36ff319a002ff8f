// The toolkit's modifier keys as the view's modifier bits (command 1, shift
// 2, control 4, option 8, caps lock 256), which the key entry points take.
// Command is the Ctrl key on Linux, option is Alt, and no key gives the
// control bit; caps lock is read from the display (clear without one).
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "tyx/types.h"

t_atom_long app_keymodifiers(const juce::ModifierKeys &m);
