// Key presses and mouse modifiers between the toolkit's vocabulary and the
// system's: the modifier word (tyx/jkeyboard.h), key codes in which letters
// are lower case and special keys negative, and characters in which the
// navigation keys have their control-character values.
//
// One policy for Linux, where the toolkit's command key is the Ctrl key and
// its popup-menu gesture the right button: Ctrl gives the command bit (1),
// Alt the option bit (8), the right button 32 | 128, and the control bit (4)
// is never produced; in the other direction command and control both become
// the toolkit's Ctrl, and 128 its right button. Caps lock (256) comes from
// the display, not from the toolkit, and does not convert back.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "tyx/jkeyboard.h"
#include "tyx/types.h"

// The modifier word of the toolkit's modifier keys, caps lock added from the
// caps-lock source. The repeat flag of a key event does not change it.
t_atom_long tyx_modifiers_from_juce_modifier_keys(const juce::ModifierKeys &keys, bool repeat);
// The toolkit's modifier keys of a modifier word; caps lock and unknown bits
// are dropped.
juce::ModifierKeys juce_modifiers_from_tyx_modifiers(t_atom_long modifiers);
// The modifier word of the keys and buttons held at this moment.
t_atom_long jkeyboard_getcurrentmodifiers_realtime();

// Letters to lower case, the toolkit's special keys to -2 .. -54, anything
// else unchanged.
t_atom_long tyx_keycode_from_juce_keycode(int keycode);
// -2 .. -54 to the toolkit's special keys, anything else unchanged (no case
// conversion in this direction).
int juce_keycode_from_tyx_keycode(t_atom_long keycode);
// The character a key press typed, the navigation keys' control characters
// in its place, and with Ctrl held the control character of a letter or of
// '@' .. '_'.
t_atom_long tyx_character_from_juce_keypress(const juce::KeyPress &key);
// 0 for the navigation keys' characters (they type no text), any other
// character unchanged.
juce::juce_wchar juce_textcharacter_from_tyx_character(t_atom_long character);

namespace tyx::graphics {

// One row of the special keys: the system's code and the toolkit's.
struct special_key {
    t_atom_long code;
    int toolkit;
};
// The 53 special keys, -2 to -54 in order.
const special_key *keys_special(int *count);

// Whether caps lock is on: the display's answer by default (false without a
// display). Installs another source (null: the display's) and answers the
// one before; tests install their own.
using capslock_fn = bool (*)();
capslock_fn keys_setcapslocksource(capslock_fn fn);
// The display's caps-lock state, read at each call.
bool capslock_fromdisplay();
void capslock_putback();
void keys_putback();

} // namespace tyx::graphics
