// The desktop's side of the keyboard state and the mouse pointer, through
// the toolkit. Used only where the toolkit has a display (its message
// manager made, a display named): a headless run reads no keys and moves
// no pointer. Command is the toolkit's command (Ctrl) key, option its Alt
// key; caps lock is not seen by the toolkit.
#include "shell/services/desktop_internal.h"

#include <cstdlib>

#include <juce_gui_basics/juce_gui_basics.h>

namespace {

bool has_display()
{
    const char *display = std::getenv("DISPLAY");
    return display && display[0] && juce::MessageManager::getInstanceWithoutCreating() != nullptr;
}

// The scheduler asks at every poll, so the display is asked for the live
// modifiers only while the period key is down; otherwise they are the ones
// the last key or mouse event brought.
void desktop_keys(tyx::shell::keymap *map)
{
    using namespace tyx::shell;
    bool period = juce::KeyPress::isKeyCurrentlyDown('.');
    juce::ModifierKeys mods = period ? juce::ModifierKeys::getCurrentModifiersRealtime()
                                     : juce::ModifierKeys::currentModifiers;
    keymap_set(map, KEY_COMMAND, mods.isCommandDown());
    keymap_set(map, KEY_SHIFT, mods.isShiftDown());
    keymap_set(map, KEY_OPTION, mods.isAltDown());
    keymap_set(map, KEY_PERIOD, period);
}

void desktop_move(int x, int y) { juce::Desktop::setMousePosition(juce::Point<int>(x, y)); }

} // namespace

namespace tyx::shell {

keysource_fn keystate_desktopsource() { return has_display() ? desktop_keys : nullptr; }

pointermove_fn pointer_desktopmover() { return has_display() ? desktop_move : nullptr; }

} // namespace tyx::shell
