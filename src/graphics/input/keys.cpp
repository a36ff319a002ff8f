// The key and modifier conversions (see keys_internal.h for the Linux
// policy). The toolkit's key constants are compared by name: their values
// are the display's key symbols, not those of any fixed keyboard.
#include "graphics/input/keys_internal.h"

#include <atomic>

#include "graphics/input/displays_internal.h"
#include "platform/putback.h"

using namespace tyx::graphics;

namespace {

// The caps-lock source tests install; null reads the display.
struct keys_record {
    std::atomic<capslock_fn> capslock{nullptr};
};
keys_record g_keys;

bool capslock_on()
{
    // Read into a local first, so that a source taken out meanwhile cannot turn the tested pointer
    // into a null one.
    capslock_fn fn = g_keys.capslock.load(std::memory_order_acquire);
    return fn ? fn() : capslock_fromdisplay();
}

// The keys whose character is a control character whatever they typed.
struct navigation_key {
    int toolkit;
    t_atom_long character;
};

const navigation_key *navigation_keys(int *count)
{
    using K = juce::KeyPress;
    // The twelve function keys share 16, so a character cannot be turned back into its key. A
    // character added here also belongs in the switch of juce_textcharacter_from_tyx_character,
    // which lists the same values.
    static const navigation_key table[] = {
        {K::leftKey, 28},    {K::rightKey, 29},    {K::upKey, 30},  {K::downKey, 31},
        {K::pageUpKey, 11},  {K::pageDownKey, 12}, {K::homeKey, 1}, {K::endKey, 4},
        {K::deleteKey, 127}, {K::F1Key, 16},       {K::F2Key, 16},  {K::F3Key, 16},
        {K::F4Key, 16},      {K::F5Key, 16},       {K::F6Key, 16},  {K::F7Key, 16},
        {K::F8Key, 16},      {K::F9Key, 16},       {K::F10Key, 16}, {K::F11Key, 16},
        {K::F12Key, 16},
    };
    *count = static_cast<int>(sizeof table / sizeof table[0]);
    return table;
}

} // namespace

namespace tyx::graphics {

const special_key *keys_special(int *count)
{
    using K = juce::KeyPress;
    // Row i must hold code -2 - i, because juce_keycode_from_tyx_keycode finds a row by that
    // arithmetic and not by searching. A row put in the middle would shift all later ones, and one
    // added at the end needs the -54 limit there moved too. Being local, the table is filled at
    // the first call and not during static initialisation.
    static const special_key table[] = {
        {-2, K::spaceKey},
        {-3, K::escapeKey},
        {-4, K::returnKey},
        {-5, K::tabKey},
        {-6, K::deleteKey},
        {-7, K::backspaceKey},
        {-8, K::insertKey},
        {-9, K::upKey},
        {-10, K::downKey},
        {-11, K::leftKey},
        {-12, K::rightKey},
        {-13, K::pageUpKey},
        {-14, K::pageDownKey},
        {-15, K::homeKey},
        {-16, K::endKey},
        {-17, K::F1Key},
        {-18, K::F2Key},
        {-19, K::F3Key},
        {-20, K::F4Key},
        {-21, K::F5Key},
        {-22, K::F6Key},
        {-23, K::F7Key},
        {-24, K::F8Key},
        {-25, K::F9Key},
        {-26, K::F10Key},
        {-27, K::F11Key},
        {-28, K::F12Key},
        {-29, K::F13Key},
        {-30, K::F14Key},
        {-31, K::F15Key},
        {-32, K::F16Key},
        {-33, K::numberPad0},
        {-34, K::numberPad1},
        {-35, K::numberPad2},
        {-36, K::numberPad3},
        {-37, K::numberPad4},
        {-38, K::numberPad5},
        {-39, K::numberPad6},
        {-40, K::numberPad7},
        {-41, K::numberPad8},
        {-42, K::numberPad9},
        {-43, K::numberPadAdd},
        {-44, K::numberPadSubtract},
        {-45, K::numberPadMultiply},
        {-46, K::numberPadDivide},
        {-47, K::numberPadSeparator},
        {-48, K::numberPadDecimalPoint},
        {-49, K::numberPadEquals},
        {-50, K::numberPadDelete},
        {-51, K::playKey},
        {-52, K::stopKey},
        {-53, K::fastForwardKey},
        {-54, K::rewindKey},
    };
    *count = static_cast<int>(sizeof table / sizeof table[0]);
    return table;
}

capslock_fn keys_setcapslocksource(capslock_fn fn)
{
    return g_keys.capslock.exchange(fn, std::memory_order_acq_rel);
}

void keys_putback() { tyx::putback(g_keys); }

} // namespace tyx::graphics

t_atom_long tyx_modifiers_from_juce_modifier_keys(const juce::ModifierKeys &keys, bool)
{
    t_atom_long m = 0;
    if (keys.isCommandDown())
        m |= JMOD_COMMAND;
    if (keys.isShiftDown())
        m |= JMOD_SHIFT;
    if (keys.isAltDown())
        m |= JMOD_OPTION;
    if (keys.isLeftButtonDown())
        m |= JMOD_LEFTBUTTON;
    if (keys.isRightButtonDown())
        m |= JMOD_RIGHTBUTTON;
    if (keys.isMiddleButtonDown())
        m |= JMOD_MIDDLEBUTTON;
    // On Linux this gesture is the right button itself, so that button alone sets both bits, 32 |
    // 128 = 160.
    if (keys.isPopupMenu())
        m |= JMOD_POPUPMENU;
    // The toolkit's keys do not carry caps lock, so it is asked for at each conversion: the bit
    // tells the state now, not the state when the keys passed in were recorded.
    if (capslock_on())
        m |= JMOD_CAPSLOCK;
    return m;
}

juce::ModifierKeys juce_modifiers_from_tyx_modifiers(t_atom_long modifiers)
{
    using M = juce::ModifierKeys;
    // Several bits may lead to the same toolkit flag, so a round trip need not give the same word:
    // 4 becomes Ctrl and comes back as 1, and 32 becomes the right button and comes back as 160.
    static const struct {
        t_atom_long bit;
        int flags;
    } k_back[] = {
        {JMOD_COMMAND, M::commandModifier},
        {JMOD_SHIFT, M::shiftModifier},
        {JMOD_CONTROL, M::ctrlModifier},
        {JMOD_OPTION, M::altModifier},
        {JMOD_LEFTBUTTON, M::leftButtonModifier},
        {JMOD_RIGHTBUTTON, M::rightButtonModifier},
        {JMOD_MIDDLEBUTTON, M::middleButtonModifier},
        {JMOD_POPUPMENU, M::popupMenuClickModifier},
    };
    int flags = 0;
    for (const auto &b : k_back)
        if (modifiers & b.bit)
            flags |= b.flags;
    return M(flags);
}

t_atom_long jkeyboard_getcurrentmodifiers_realtime()
{
    // Without a display the toolkit cannot ask the keyboard; the keys of its
    // last event are all there is.
    if (!displays_available())
        return tyx_modifiers_from_juce_modifier_keys(juce::ModifierKeys::currentModifiers, false);
    // Asks for the state at this moment, where jkeyboard_getcurrentmodifiers takes the one the
    // toolkit last recorded.
    return tyx_modifiers_from_juce_modifier_keys(juce::ModifierKeys::getCurrentModifiersRealtime(),
                                                 false);
}

t_atom_long tyx_keycode_from_juce_keycode(int keycode)
{
    // 'A' (65) becomes 'a' (97). Letters are settled before the table is searched.
    if (keycode >= 'A' && keycode <= 'Z')
        return keycode + 32;
    if (keycode >= 'a' && keycode <= 'z')
        return keycode;
    int count = 0;
    const special_key *keys = keys_special(&count);
    // The first matching row wins; a key without a row, such as '1' (49), falls through and keeps
    // its code.
    for (int i = 0; i < count; i++)
        if (keys[i].toolkit == keycode)
            return keys[i].code;
    return keycode;
}

int juce_keycode_from_tyx_keycode(t_atom_long keycode)
{
    // The limits keep the index inside the 53 rows: -9 gives row 7, the up key, while -1 and -55
    // are passed on as they are.
    if (keycode <= -2 && keycode >= -54) {
        int count = 0;
        return keys_special(&count)[-2 - keycode].toolkit;
    }
    return static_cast<int>(keycode);
}

t_atom_long tyx_character_from_juce_keypress(const juce::KeyPress &key)
{
    int code = key.getKeyCode();
    t_atom_long character = key.getTextCharacter();
    int count = 0;
    const navigation_key *nav = navigation_keys(&count);
    for (int i = 0; i < count; i++)
        if (nav[i].toolkit == code) {
            // Replaces whatever text the toolkit reported for the key. A key without a row, F13
            // for one, keeps its text character.
            character = nav[i].character;
            break;
        }
    // Comes after the navigation keys, so it wins where both apply. It works from the key code,
    // since the text character may already differ with Ctrl held: 'c' (99) goes to 67 and then to
    // 3, and '[' (91) to 27. '1' (49) lies below '@' and keeps its character.
    if (key.getModifiers().isCtrlDown()) {
        int c = code >= 'a' && code <= 'z' ? code - 32 : code;
        if (c >= '@' && c <= '_')
            character = c - 64;
    }
    return character;
}

juce::juce_wchar juce_textcharacter_from_tyx_character(t_atom_long character)
{
    // Only the value is looked at, not the key, so the 1 that Ctrl+A produces also gives 0. Return
    // (13), tab (9) and escape (27) are not listed and pass through.
    switch (character) {
    case 1:
    case 4:
    case 11:
    case 12:
    case 16:
    case 28:
    case 29:
    case 30:
    case 31:
    case 127:
        return 0;
    default:
        return static_cast<juce::juce_wchar>(character);
    }
}

extern "C" t_atom_long jkeyboard_getcurrentmodifiers(void)
{
    // Does not ask the keyboard for its keys and buttons; only the caps-lock bit is fetched at the
    // call.
    return tyx_modifiers_from_juce_modifier_keys(juce::ModifierKeys::currentModifiers, false);
}
