// The key entry points: key presses and releases to the key boxes' shared
// outlets, right to left as boxes send.
#include "platform/putback.h"
#include "sched/keys_internal.h"
#include "sched/putback.h"

namespace {

// The key boxes' shared outlets; the scheduler's shut-down puts them back.
struct key_state {
    key_outlets press{}, release{};
};
key_state s_keys;

bool any(const key_outlets &o) { return o.character || o.keycode || o.modifiers || o.unicode; }

t_atom_long send_unicode(const key_outlets &o, t_atom_long ch, t_atom_long code, t_atom_long mods,
                         t_atom_long uni)
{
    if (!any(o))
        return 0;
    tyx_dounicodekey(o.character, o.keycode, o.modifiers, o.unicode, ch, code, mods, uni);
    return 1;
}

} // namespace

key_outlets *key_pressoutlets() { return &s_keys.press; }

key_outlets *key_releaseoutlets() { return &s_keys.release; }

t_atom_long key_classicmodifiers(t_atom_long m)
{
    t_atom_long w = 0;
    if (m & KEYMOD_COMMAND)
        w |= 0x100;
    if (m & KEYMOD_SHIFT)
        w |= 0x200;
    if (m & KEYMOD_CAPSLOCK)
        w |= 0x400;
    if (m & KEYMOD_OPTION)
        w |= 0x800;
    if (m & KEYMOD_CONTROL)
        w |= 0x1000;
    return w;
}

extern "C" {

void tyx_dounicodekey(outlet *character, outlet *keycode, outlet *modifiers, outlet *unicode,
                      t_atom_long ch, t_atom_long code, t_atom_long mods, t_atom_long uni)
{
    if (mods & KEYMOD_NOTPASSED)
        return;
    if (unicode)
        outlet_int(unicode, uni);
    if (modifiers)
        outlet_int(modifiers, key_classicmodifiers(mods));
    if (keycode && code != -1)
        outlet_int(keycode, code);
    if (character && ch != 0)
        outlet_int(character, ch);
}

void tyx_dokey(outlet *character, outlet *keycode, outlet *modifiers, t_atom_long key,
               t_atom_long mods)
{
    if (modifiers)
        outlet_int(modifiers, mods);
    t_atom_long code = (key >> 8) & 0xff;
    if (keycode && code != 255)
        outlet_int(keycode, code);
    if (character)
        outlet_int(character, key & 0xff);
}

t_atom_long tyx_unicodekeydown(t_atom_long character, t_atom_long keycode, t_atom_long modifiers,
                               t_atom_long unicode)
{
    return send_unicode(s_keys.press, character, keycode, modifiers, unicode);
}

t_atom_long tyx_unicodekeyup(t_atom_long character, t_atom_long keycode, t_atom_long modifiers,
                             t_atom_long unicode)
{
    return send_unicode(s_keys.release, character, keycode, modifiers, unicode);
}

t_atom_long plug_dokey(int16_t character, t_atom_long, int16_t modifiers)
{
    const key_outlets &o = s_keys.press;
    if (!o.character && !o.keycode && !o.modifiers)
        return 0;
    // No key code: 255 in the key word's code bits.
    t_atom_long key = (255 << 8) | (static_cast<uint16_t>(character) & 0xff);
    tyx_dokey(o.character, o.keycode, o.modifiers, key, static_cast<uint16_t>(modifiers));
    return 1;
}

} // extern "C"

void keys_putback() { tyx::putback(s_keys); }
