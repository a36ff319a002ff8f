// The keyboard state: which keys are held at the moment of the call, read
// from a key source each time (never cached), as a map of 128 key codes.
// The source is the desktop's live key state where there is a display, and
// any function a test or a headless run installs in its place.
#pragma once

#include <cstdint>

#include "tyx/keystate.h"

namespace tyx::shell {

// 128 bits, one per virtual key code: code k is bit k mod 8 of byte k / 8.
struct keymap {
    uint8_t bytes[16];
};

// Virtual key codes the state functions look at.
enum : int16_t {
    KEY_PERIOD = 47,
    KEY_COMMAND = 55,
    KEY_SHIFT = 56,
    KEY_CAPSLOCK = 57,
    KEY_OPTION = 58,
    KEY_CONTROL = 59,
};

// Fills the map with the keys held now; without a source nothing is held.
using keysource_fn = void (*)(keymap *map);
// Installs a source (null: none) and answers the one before.
keysource_fn keystate_setsource(keysource_fn fn);

// Sets or clears the bit of a key code in a map (0 to 127; others ignored).
void keymap_set(keymap *map, int key, bool down);

// The start-up step of the keyboard state: the desktop's source where there
// is a display, and the scheduler's stop key read through it.
void keystate_init();
// Whether the loadbangs of a patcher being loaded are held back: command and
// shift both held, unless "noloadbangdisable" is set. The start-up chain
// hands it to the built-in loadbang.
bool keystate_holdsloadbang();
void keystate_putback();

} // namespace tyx::shell

TYX_BEGIN_DECLS

// Fills the map from the key source.
void InterruptGetKeys(tyx::shell::keymap *map);
// 1024 when caps lock is down, else 0.
int16_t AlphaLockDown(void);
// 1 when, among key codes 32 to 63, exactly command and period are held.
int16_t CmdPeriodKeysDown(void);
// Primes the platform's event queue at start-up: nothing to prime here.
void EventStartHack(void);
// Cursor-check tasks of the older system: nothing.
void StartCursorCheckTask(void);
void StopCursorCheckTask(void);
void CursorVBL(void);
void CallCrsr(void);

TYX_END_DECLS
