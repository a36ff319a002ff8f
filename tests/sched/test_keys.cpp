// Key presses and releases reach the key boxes' shared outlets right to
// left: unicode, modifier word, key code, character; the view's modifier bits
// become the classic modifier word.
#include "sched_support.h"
#include "sched/keys_internal.h"
#include "support/perstart.h"
#include "tyx/dispatch.h"
#include "tyx/inout.h"

#include <string>
#include <vector>

namespace {

// One log for all taps, so its order shows the order in which the outlets fired.
std::vector<std::string> g_log;

// Receives what one shared outlet sends, under the outlet's name.
struct tap {
    // Must stay first: the object calls treat a tap's address as that of its object header.
    object ob;
    // Set by hand after object_alloc; points at a literal and is not owned.
    const char *name;
};

void *tap_int(tap *x, t_atom_long n)
{
    std::string line = x->name;
    line.append(" ").append(std::to_string(n));
    g_log.push_back(line);
    return nullptr;
}

mclass *tap_class()
{
    // Static, so all calls share one holder and the class is not made anew for each tap.
    static tyxtest::PerStart<mclass *> made;
    mclass *c = made.get([] {
        mclass *k = class_new("keys_tap", nullptr, nullptr, sizeof(tap), nullptr, 0);
        class_addmethod(k, TYX_METHOD(tap_int), "int", A_LONG, 0);
        return k;
    });
    return c;
}

// A stand-in for the key boxes: the outlets named in `make` (c character,
// k key code, m modifiers, u unicode character), each joined to a tap.
class Keyboxes {
public:
    // Builds the chosen outlets in outs_ and then copies the whole set into the shared slot, so
    // letters left out of `make` put null there. Clearing the log last means a test sees only its
    // own key calls.
    Keyboxes(key_outlets *where, const std::string &make = "ckmu") : slot_(where)
    {
        owner_ = schedtest::new_owner();
        add(make, 'c', "char", outs_.character);
        add(make, 'k', "code", outs_.keycode);
        add(make, 'm', "mods", outs_.modifiers);
        add(make, 'u', "uni", outs_.unicode);
        *slot_ = outs_;
        g_log.clear();
    }
    // The slot is emptied before the outlets' owner is freed, so no later key call can find them
    // there. The taps the outlets send to go last.
    ~Keyboxes()
    {
        *slot_ = key_outlets{};
        freeobject(owner_);
        for (tap *t : taps_)
            freeobject(t);
    }

private:
    // `o` refers to a member of outs_, which starts null and stays so when the letter is not asked
    // for.
    void add(const std::string &make, char letter, const char *name, outlet *&o)
    {
        if (make.find(letter) == std::string::npos)
            return;
        o = outlet_new(owner_, nullptr);
        auto *t = static_cast<tap *>(object_alloc(tap_class()));
        t->name = name;
        outlet_add(o, t);
        taps_.push_back(t);
    }
    key_outlets *slot_;
    key_outlets outs_{};
    object *owner_;
    std::vector<tap *> taps_;
};

using Log = std::vector<std::string>;

class Keys : public schedtest::Sched {};

} // namespace

TEST_F(Keys, WithoutKeyBoxesNothingIsSent)
{
    g_log.clear();
    EXPECT_EQ(tyx_unicodekeydown('a', 0, 0, 'a'), 0);
    EXPECT_EQ(tyx_unicodekeyup('a', 0, 0, 'a'), 0);
    EXPECT_EQ(plug_dokey('a', 0, 0), 0);
    EXPECT_TRUE(g_log.empty());
}

TEST_F(Keys, APressGoesOutRightToLeft)
{
    Keyboxes boxes(key_pressoutlets());
    // The character and the unicode character are separate arguments: 'a' is 97 and 0xe9 is 233,
    // so a mix-up of the two would show.
    EXPECT_EQ(tyx_unicodekeydown('a', 12, 0, 0xe9), 1);
    EXPECT_EQ(g_log, (Log{"uni 233", "mods 0", "code 12", "char 97"}));
    EXPECT_EQ(tyx_unicodekeyup('a', 12, 0, 'a'), 0)
        << "presses and releases have their own outlets";
}

TEST_F(Keys, AReleaseGoesToTheReleaseOutletsAndSkipsWhatIsNotThere)
{
    Keyboxes boxes(key_releaseoutlets());
    EXPECT_EQ(tyx_unicodekeyup(0, -1, 0, 0x2192), 1);
    EXPECT_EQ(g_log, (Log{"uni 8594", "mods 0"})) << "no key code for -1, no character for 0";
    g_log.clear();
    // The call still returns 1: the key counts as handled although no outlet fires.
    EXPECT_EQ(tyx_unicodekeyup('x', 7, KEYMOD_NOTPASSED | KEYMOD_SHIFT, 'x'), 1);
    EXPECT_TRUE(g_log.empty()) << "a key the view keeps is not passed on";
}

TEST_F(Keys, ModifierBitsBecomeTheClassicWord)
{
    // Each bit is tried alone before they are combined; all five add up to 0x1f00.
    struct {
        t_atom_long view, word;
    } cases[] = {
        {0, 0},
        {KEYMOD_COMMAND, 0x100},
        {KEYMOD_SHIFT, 0x200},
        {KEYMOD_COMMAND | KEYMOD_SHIFT, 0x300},
        {KEYMOD_CAPSLOCK, 0x400},
        {KEYMOD_OPTION, 0x800},
        {KEYMOD_CONTROL, 0x1000},
        {KEYMOD_COMMAND | KEYMOD_SHIFT | KEYMOD_CONTROL | KEYMOD_OPTION | KEYMOD_CAPSLOCK, 0x1f00},
        {16 | 32 | 64 | 128 | 0x400, 0}, // the other bits are not passed on
    };
    for (auto c : cases)
        EXPECT_EQ(key_classicmodifiers(c.view), c.word) << c.view;

    // With the modifier outlet alone, one line is logged: 0x100 + 0x200 = 768.
    Keyboxes boxes(key_pressoutlets(), "m");
    EXPECT_EQ(tyx_unicodekeydown('s', 1, KEYMOD_COMMAND | KEYMOD_SHIFT, 's'), 1);
    EXPECT_EQ(g_log, (Log{"mods 768"}));
}

TEST_F(Keys, TheOldKeyCallSendsModifiersUnchangedAndNoKeyCode)
{
    Keyboxes boxes(key_pressoutlets(), "ckm");
    // 0x300 is already a classic word and goes out as 768. The 99 is not sent, although a key code
    // outlet exists.
    EXPECT_EQ(plug_dokey('q', 99, 0x300), 1);
    EXPECT_EQ(g_log, (Log{"mods 768", "char 113"}));

    // Takes over the slot while `boxes` is still alive. The two are destroyed in reverse order and
    // both just empty the slot, so it ends empty.
    Keyboxes only(key_pressoutlets(), "u");
    EXPECT_EQ(plug_dokey('q', 0, 0), 0) << "the unicode outlet alone takes no old key";
}

TEST_F(Keys, TheKeyWordCarriesTheKeyCodeUnless255)
{
    Keyboxes boxes(key_pressoutlets());
    key_outlets *o = key_pressoutlets();
    // The word packs the key code in bits 8 to 15 above the character: 36 and 'z', which is 122.
    tyx_dokey(o->character, o->keycode, o->modifiers, (36 << 8) | 'z', 0x200);
    EXPECT_EQ(g_log, (Log{"mods 512", "code 36", "char 122"}));
    g_log.clear();
    // 0x1ff sets bit 8 too, but 255 << 8 already has it, so the word is 0xffff: key code 255,
    // which is not sent, and character 255.
    tyx_dokey(o->character, o->keycode, o->modifiers, (255 << 8) | 0x1ff, 0);
    EXPECT_EQ(g_log, (Log{"mods 0", "char 255"})) << "only bits 0 to 7 are the character";
}
