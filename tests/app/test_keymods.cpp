// The toolkit's modifier keys as the key entry points' modifier bits: Ctrl
// is command here, Alt is option.
#include "app/keymods.h"
#include "sched/keys_internal.h"

#include <gtest/gtest.h>

TEST(KeyModifiers, FromTheToolkit)
{
    using M = juce::ModifierKeys;
    struct {
        int toolkit;
        t_atom_long bits;
    } cases[] = {
        {0, 0},
        {M::ctrlModifier, KEYMOD_COMMAND},
        {M::shiftModifier, KEYMOD_SHIFT},
        {M::altModifier, KEYMOD_OPTION},
        {M::ctrlModifier | M::shiftModifier, KEYMOD_COMMAND | KEYMOD_SHIFT},
        {M::leftButtonModifier | M::rightButtonModifier, 0}, // mouse buttons are no keys
    };
    for (auto c : cases)
        EXPECT_EQ(app_keymodifiers(M(c.toolkit)), c.bits) << c.toolkit;
    // Ctrl and Shift reach the key boxes as the classic command and shift.
    EXPECT_EQ(key_classicmodifiers(app_keymodifiers(M(M::ctrlModifier | M::shiftModifier))), 0x300);
}
