// Key codes, characters and modifier words between the toolkit and the
// system, under the Linux policy: Ctrl is the command key, Alt the option
// key, the popup-menu gesture the right button, caps lock from the display.
#include "graphics/input/keys_internal.h"
#include "graphics/input/displays_internal.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

using namespace tyx::graphics;

namespace {

using M = juce::ModifierKeys;
using K = juce::KeyPress;

// Installs a caps lock source for a scope and puts the former one back on the way out, even when a
// failed ASSERT leaves the test early. It must be a named object: a temporary would restore the
// old source at the end of its own statement.
struct CapsLock {
    explicit CapsLock(capslock_fn fn) : was(keys_setcapslocksource(fn)) {}
    ~CapsLock() { keys_setcapslocksource(was); }
    capslock_fn was;
};

bool caps_on() { return true; }
bool caps_off() { return false; }

} // namespace

TEST(KeyModifiers, ToolkitKeysGiveTheModifierWord)
{
    // Without a fixed source, a lit caps lock on the machine could add 256 to the words below.
    CapsLock off(caps_off);
    struct {
        int toolkit;
        t_atom_long word;
    } cases[] = {
        {0, 0},
        {M::ctrlModifier, JMOD_COMMAND}, // Ctrl alone: the command bit only, no popup bit
        {M::shiftModifier, JMOD_SHIFT},
        {M::altModifier, JMOD_OPTION},
        {M::leftButtonModifier, JMOD_LEFTBUTTON},
        {M::rightButtonModifier, JMOD_RIGHTBUTTON | JMOD_POPUPMENU}, // 160
        {M::middleButtonModifier, JMOD_MIDDLEBUTTON},
        {M::ctrlModifier | M::shiftModifier | M::altModifier, 1 | 2 | 8},
        {M::ctrlModifier | M::leftButtonModifier, 1 | 16},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(tyx_modifiers_from_juce_modifier_keys(M(c.toolkit), false), c.word) << c.toolkit;
        // The repeat flag of a key event changes nothing.
        EXPECT_EQ(tyx_modifiers_from_juce_modifier_keys(M(c.toolkit), true), c.word) << c.toolkit;
    }
    EXPECT_EQ(tyx_modifiers_from_juce_modifier_keys(M(M::rightButtonModifier), false), 160);
    EXPECT_EQ(tyx_modifiers_from_juce_modifier_keys(M(M::ctrlModifier), false), 1);
}

TEST(KeyModifiers, CapsLockComesFromItsSourceAndDoesNotConvertBack)
{
    {
        CapsLock on(caps_on);
        EXPECT_EQ(tyx_modifiers_from_juce_modifier_keys(M(), false), JMOD_CAPSLOCK);
        EXPECT_EQ(tyx_modifiers_from_juce_modifier_keys(M(M::shiftModifier), false), 256 | 2);
    }
    // Without a display the display's own answer is off.
    std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    // The variable was copied into a string first, because the text getenv points to need not
    // outlive a change to the environment.
    unsetenv("DISPLAY");
    capslock_putback();
    EXPECT_FALSE(capslock_fromdisplay());
    EXPECT_EQ(tyx_modifiers_from_juce_modifier_keys(M(), false) & JMOD_CAPSLOCK, 0);
    capslock_putback();
    if (!display.empty())
        setenv("DISPLAY", display.c_str(), 1);
    EXPECT_EQ(juce_modifiers_from_tyx_modifiers(JMOD_CAPSLOCK).getRawFlags(), 0);
}

// Command and control both become Ctrl, so a word does not always survive a round trip: control
// comes back as command. The popup bit alone becomes the right button, which converts back to 160.
TEST(KeyModifiers, TheModifierWordGivesToolkitKeys)
{
    struct {
        t_atom_long word;
        int toolkit;
    } cases[] = {
        {JMOD_COMMAND, M::ctrlModifier},
        {JMOD_SHIFT, M::shiftModifier},
        {JMOD_CONTROL, M::ctrlModifier},
        {JMOD_OPTION, M::altModifier},
        {JMOD_LEFTBUTTON, M::leftButtonModifier},
        {JMOD_RIGHTBUTTON, M::rightButtonModifier},
        {JMOD_MIDDLEBUTTON, M::middleButtonModifier},
        {JMOD_POPUPMENU, M::rightButtonModifier}, // the right button, without Ctrl
        {JMOD_CAPSLOCK, 0},
        {0x400 | 0x10000, 0}, // unknown bits are dropped
        {1 | 2 | 8, M::ctrlModifier | M::shiftModifier | M::altModifier},
    };
    for (const auto &c : cases)
        EXPECT_EQ(juce_modifiers_from_tyx_modifiers(c.word).getRawFlags(), c.toolkit) << c.word;
}

TEST(KeyModifiers, CurrentModifiersAreTheToolkitsLastEvent)
{
    CapsLock off(caps_off);
    // The current modifiers are one static value for the whole process, so later tests would see
    // the change if it were not put back. A failed EXPECT does not leave the test, so the last
    // line is still reached.
    M was = M::currentModifiers;
    M::currentModifiers = M(M::ctrlModifier | M::rightButtonModifier);
    EXPECT_EQ(jkeyboard_getcurrentmodifiers(), 1 | 32 | 128);
    // Without a display the moment's state is the last event's.
    if (!displays_available()) {
        EXPECT_EQ(jkeyboard_getcurrentmodifiers_realtime(), 1 | 32 | 128);
    }
    M::currentModifiers = was;
}

// Letters fold to lower case: 'A' is 65 and gives 97. Special keys count down from -2, so F1 at
// -17 puts F5 at -17 - 4 = -21 and F16 at -32. F17 has no place, as -33 is already the keypad's 0.
TEST(KeyCodes, ToolkitCodesGiveKeyCodes)
{
    struct {
        int toolkit;
        t_atom_long code;
    } cases[] = {
        {'A', 97},
        {'Z', 122},
        {'a', 97},
        {'z', 122},
        {'1', 49},
        {',', 44},
        {K::spaceKey, -2},
        {K::escapeKey, -3},
        {K::returnKey, -4},
        {K::tabKey, -5},
        {K::deleteKey, -6},
        {K::backspaceKey, -7},
        {K::insertKey, -8},
        {K::downKey, -10},
        {K::endKey, -16},
        {K::F1Key, -17},
        {K::F5Key, -21},
        {K::F16Key, -32},
        {K::numberPad0, -33},
        {K::numberPad9, -42},
        {K::numberPadDelete, -50},
        {K::playKey, -51},
        {K::fastForwardKey, -53},
        {K::rewindKey, -54},
    };
    for (const auto &c : cases)
        EXPECT_EQ(tyx_keycode_from_juce_keycode(c.toolkit), c.code) << c.toolkit;
    // Keys beyond the table pass unchanged.
    EXPECT_EQ(tyx_keycode_from_juce_keycode(K::F17Key), K::F17Key);
}

// 65 stays 'A' here although 'A' gives 97 the other way, so capital letters do not round trip. -1
// and -55 lie just outside the range -2 to -54 and pass through as they are.
TEST(KeyCodes, KeyCodesGiveToolkitCodesWithoutCaseConversion)
{
    struct {
        t_atom_long code;
        int toolkit;
    } cases[] = {
        {97, 'a'},
        {65, 'A'},
        {122, 'z'},
        {49, '1'},
        {44, ','},
        {-21, K::F5Key},
        {-53, K::fastForwardKey},
        {-54, K::rewindKey},
        {-2, K::spaceKey},
        {-1, -1},
        {-55, -55},
    };
    for (const auto &c : cases)
        EXPECT_EQ(juce_keycode_from_tyx_keycode(c.code), c.toolkit) << c.code;
}

// Every special key goes there and back, and no two share a toolkit code
// (the toolkit's values are the display's key symbols).
TEST(KeyCodes, TheSpecialKeysAreDistinctAndRoundTrip)
{
    int count = 0;
    const special_key *keys = keys_special(&count);
    ASSERT_EQ(count, 53);
    std::set<int> seen;
    for (int i = 0; i < count; i++) {
        // The code follows from the position in the table, down to -2 - 52 = -54 for the last, so
        // an entry put in the middle would shift the code of every key after it.
        EXPECT_EQ(keys[i].code, -2 - i);
        // insert reports false for a value already in the set. With a shared toolkit code, the way
        // back to a key code could find just one of the two keys.
        EXPECT_TRUE(seen.insert(keys[i].toolkit).second) << keys[i].code << " shares its code";
        EXPECT_EQ(tyx_keycode_from_juce_keycode(keys[i].toolkit), keys[i].code);
        EXPECT_EQ(juce_keycode_from_tyx_keycode(keys[i].code), keys[i].toolkit);
        // Letters are folded to lower case on conversion, so a special key with a letter's code
        // could not be told from that letter.
        EXPECT_FALSE(keys[i].toolkit >= 'a' && keys[i].toolkit <= 'z');
        EXPECT_FALSE(keys[i].toolkit >= 'A' && keys[i].toolkit <= 'Z');
    }
}

// With Ctrl, a character from '@' (64) to '_' (95) loses 64: 'A' gives 65 - 64 = 1 and '[' gives
// 91 - 64 = 27. A small 'a' counts as its capital, and Shift makes no difference. '1' is 49, below
// the range, and stays.
TEST(KeyCharacters, KeyPressesGiveCharacters)
{
    const int ctrl = M::ctrlModifier, shift = M::shiftModifier;
    struct {
        K key;
        t_atom_long character;
    } cases[] = {
        {K('a', M(), 'a'), 'a'},
        {K('A', M(shift), 'A'), 'A'},
        {K(K::downKey, M(), 0), 31},
        {K(K::leftKey, M(), 0), 28},
        {K(K::rightKey, M(), 0), 29},
        {K(K::upKey, M(), 0), 30},
        {K(K::pageUpKey, M(), 0), 11},
        {K(K::pageDownKey, M(), 0), 12},
        {K(K::homeKey, M(), 0), 1},
        {K(K::endKey, M(), 0), 4},
        {K(K::deleteKey, M(), 0), 127},
        {K(K::F1Key, M(), 0), 16},
        {K(K::F12Key, M(), 0), 16},
        {K(K::F13Key, M(), 'x'), 'x'}, // only F1 to F12 give 16
        {K('a', M(ctrl), 'a'), 1},
        {K('A', M(ctrl), 'A'), 1},
        {K('A', M(ctrl | shift), 'A'), 1},
        {K('[', M(ctrl), '['), 27},
        {K('_', M(ctrl), '_'), 31},
        {K(K::downKey, M(ctrl), 0), 31}, // outside '@' .. '_': the arrow's character stays
        {K('1', M(ctrl), '1'), '1'},
    };
    for (const auto &c : cases)
        EXPECT_EQ(tyx_character_from_juce_keypress(c.key), c.character)
            << c.key.getTextDescription();
}

// 1 is also what Ctrl with A gives, so that press types nothing either. Return (13) and escape
// (27) do pass, and 0x263a shows that a character wider than a byte is not cut.
TEST(KeyCharacters, NavigationCharactersTypeNoText)
{
    for (t_atom_long c : {1, 4, 11, 12, 16, 28, 29, 30, 31, 127})
        EXPECT_EQ(juce_textcharacter_from_tyx_character(c), 0u) << c;
    for (t_atom_long c : {65, 97, 13, 27, 0x263a})
        EXPECT_EQ(juce_textcharacter_from_tyx_character(c), static_cast<juce::juce_wchar>(c)) << c;
}
