// The desktop's side of the keyboard state and the mouse pointer, through
// the toolkit. Used only where the toolkit has a display (its message
// manager made, a display named): a headless run reads no keys and moves
// no pointer. Command is the toolkit's command (Ctrl) key, option its Alt
// key; caps lock is not seen by the toolkit. The system clipboard's text
// goes the same way.
#include "shell/services/desktop_internal.h"

#include <cstdlib>
#include <string>

#include "patcher/editing/clipboard_internal.h"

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

// The system clipboard holds UTF-8 text; the toolkit converts it to and from
// the display's own encoding.
bool clipboard_get(std::string &text)
{
    juce::String t = juce::SystemClipboard::getTextFromClipboard();
    if (t.isEmpty())
        return false;
    text = t.toStdString();
    return true;
}
void clipboard_set(const std::string &text)
{
    juce::SystemClipboard::copyTextToClipboard(juce::String::fromUTF8(text.c_str()));
}
void clipboard_clear() { juce::SystemClipboard::copyTextToClipboard(juce::String()); }
const tyx::patcher::ClipboardBackend k_system_clipboard = {clipboard_get, clipboard_set,
                                                           clipboard_clear};

keysource_fn keystate_desktopsource() { return has_display() ? desktop_keys : nullptr; }

pointermove_fn pointer_desktopmover() { return has_display() ? desktop_move : nullptr; }

void clipboard_desktop_init()
{
    if (has_display())
        tyx::patcher::set_clipboard_backend(&k_system_clipboard);
}

} // namespace tyx::shell
