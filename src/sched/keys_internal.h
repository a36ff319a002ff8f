// The key boxes' shared outlets and the two senders behind the key entry
// points. The first key box (or keyup box) makes the four shared outlets of
// its kind and stores them here; every such box's own outlets are joined to
// them, so one value sent reaches every box.
#pragma once

#include "tyx/inout.h"
#include "tyx/keys.h"

struct key_outlets {
    outlet *character;
    outlet *keycode;
    outlet *modifiers;
    outlet *unicode;
};

// The key-press and key-release outlets; a null member is an outlet not made.
key_outlets *key_pressoutlets();
key_outlets *key_releaseoutlets();

// The view's modifier bits and the classic modifier word.
enum {
    KEYMOD_COMMAND = 1,
    KEYMOD_SHIFT = 2,
    KEYMOD_CONTROL = 4,
    KEYMOD_OPTION = 8,
    KEYMOD_CAPSLOCK = 256,
    KEYMOD_NOTPASSED = 0x200, // a key the view keeps to itself
};
t_atom_long key_classicmodifiers(t_atom_long modifiers);

TYX_BEGIN_DECLS

// Right to left, each only when its outlet exists: the unicode character, the
// classic modifier word, the key code unless -1, the character unless 0.
// Nothing for modifiers with 0x200.
void tyx_dounicodekey(outlet *character, outlet *keycode, outlet *modifiers, outlet *unicode,
                      t_atom_long ch, t_atom_long code, t_atom_long mods, t_atom_long uni);
// Right to left, each only when its outlet exists: the modifiers unchanged,
// the key code (bits 8 to 15 of the key word; 255 there means none), the
// character (bits 0 to 7).
void tyx_dokey(outlet *character, outlet *keycode, outlet *modifiers, t_atom_long key,
               t_atom_long mods);

TYX_END_DECLS
