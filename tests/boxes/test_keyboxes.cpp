// The key boxes: what a key press and release send through every box,
// right to left, the modifier words, and boxes that come and go while the
// shared outlets stay.
#include <memory>

#include "boxes/boxes_fixture.h"
#include "tyx/attr.h"
#include "tyx/keys.h"

using namespace boxtest;

namespace {

class KeyBoxes : public BoxesTest {};

TEST_F(KeyBoxes, AKeyPressGoesOutRightToLeft)
{
    Box k("key");
    // The arguments map to outlets 0, 1, 2 and 3 in the order 65, 38, 2, 97. The log keeps sending
    // order, so outlet 3 comes first, and the flag 2 arrives as the word 512.
    EXPECT_EQ(tyx_unicodekeydown(65, 38, 2, 97), 1);
    EXPECT_EQ(k.take(), (Log{"3: int 97", "2: int 512", "1: int 38", "0: int 65"}));
    // A first argument of 0 silences outlet 0 alone: a 0 for outlet 2 or 3 is still sent.
    tyx_unicodekeydown(0, 12, 0, 0);
    EXPECT_EQ(k.take(), (Log{"3: int 0", "2: int 0", "1: int 12"})) << "no character 0";
    tyx_unicodekeydown(66, -1, 0, 98);
    EXPECT_EQ(k.take(), (Log{"3: int 98", "2: int 0", "0: int 66"})) << "no key code -1";
    // Flag 0x200 stops the whole press, so even the outlets with valid values send nothing.
    tyx_unicodekeydown(66, 3, 0x200, 98);
    EXPECT_EQ(k.take(), Log{}) << "a key the view keeps";
}

// The view's modifier flags become the classic modifier word.
TEST_F(KeyBoxes, ModifierWords)
{
    // The word is the sum of the separate flags' words: 1 | 4 gives 256 + 4096 = 4352, and all
    // five flags give 7936.
    const struct {
        t_atom_long flags, word;
    } k[] = {{0, 0},        {1, 256},      {2, 512},
             {256, 1024},   {8, 2048},     {4, 4096},
             {2 | 8, 2560}, {1 | 4, 4352}, {1 | 2 | 4 | 8 | 256, 7936}};
    Box key("key"), up("keyup");
    for (const auto &c : k) {
        SCOPED_TRACE(c.flags);
        tyx_unicodekeydown(65, 0, c.flags, 65);
        // Outlet 3 sends first, so index 1 of the log is the modifier message from outlet 2. This
        // holds only while outlet 3 sends something.
        EXPECT_EQ(key.take().at(1), cat("2: int ", c.word));
        tyx_unicodekeyup(65, 0, c.flags, 65);
        EXPECT_EQ(up.take().at(1), cat("2: int ", c.word));
    }
}

TEST_F(KeyBoxes, PressesAndReleasesReachOnlyTheirOwnClass)
{
    Box key("key"), up("keyup");
    tyx_unicodekeydown(97, 1, 0, 97);
    // Both boxes are alive during each event, so an empty log here shows that a press does not
    // leak into the release class, and the reverse below.
    EXPECT_EQ(up.take(), Log{});
    EXPECT_EQ(key.take().size(), 4u);
    EXPECT_EQ(tyx_unicodekeyup(97, 1, 0, 97), 1);
    EXPECT_EQ(key.take(), Log{});
    EXPECT_EQ(up.take(), (Log{"3: int 97", "2: int 0", "1: int 1", "0: int 97"}));
}

TEST_F(KeyBoxes, BoxesComeAndGoWhileTheSharedOutletsStay)
{
    auto a = std::make_unique<Box>("key");
    auto b = std::make_unique<Box>("key");
    tyx_unicodekeydown(49, 10, 0, 49);
    EXPECT_EQ(a->take().size(), 4u);
    EXPECT_EQ(b->take().size(), 4u);
    // Freeing one of two boxes must detach only that one: the next press still has to reach b in
    // full.
    a.reset();
    tyx_unicodekeydown(50, 11, 0, 50);
    EXPECT_EQ(b->take(), (Log{"3: int 50", "2: int 0", "1: int 11", "0: int 50"}));
    b.reset();
    EXPECT_EQ(tyx_unicodekeydown(51, 12, 0, 51), 1) << "the shared outlets outlive the boxes";
    // A box made after the last one was freed must be attached to the same outlets again, or it
    // would stay silent.
    Box c("key");
    tyx_unicodekeydown(52, 13, 0, 52);
    EXPECT_EQ(c.take(), (Log{"3: int 52", "2: int 0", "1: int 13", "0: int 52"}));
}

// The older entry sends the modifiers unchanged, the code and the character
// from the key word.
TEST_F(KeyBoxes, TheOlderKeyEntry)
{
    Box k("key");
    // The modifier word 0x300 is 768 and passes through as it is, where the newer entry would
    // translate flags. With a key word of 0, outlets 1 and 3 send nothing.
    EXPECT_EQ(plug_dokey(65, 0, 0x300), 1);
    EXPECT_EQ(k.take(), (Log{"2: int 768", "0: int 65"}));
}

TEST_F(KeyBoxes, ClassesHaveNoInletAndAMarkerLeftOutOfTheDocumentation)
{
    for (const char *name : {"key", "keyup"}) {
        SCOPED_TRACE(name);
        Box k(name);
        EXPECT_EQ(k.classname(), name);
        EXPECT_EQ(inlet_count(k.get()), 0);
        EXPECT_EQ(outlet_count(k.get()), 4);
        mclass *c = class_findbyname(gensym("box"), gensym(name));
        ASSERT_EQ(c, object_class(k.get())) << "registered at start-up";
        EXPECT_EQ(object_method(k.get(), gensym("(keyboard)")), reinterpret_cast<void *>(1));
        void *marker = class_getmethod_object(c, gensym("(keyboard)"));
        ASSERT_NE(marker, nullptr);
        // The attribute's presence is checked first, so that the 0 read on the next line is known
        // to come from a real attribute.
        EXPECT_NE(object_attr_get(marker, gensym("documentable")), nullptr);
        EXPECT_EQ(object_attr_getlong(marker, gensym("documentable")), 0);
    }
    Box key("key"), up("keyup");
    EXPECT_EQ(key.assist(2, 0), "ASCII Code of Key Pressed");
    EXPECT_EQ(key.assist(2, 1), "Platform-Specific Keyboard Code of Key Pressed");
    EXPECT_EQ(key.assist(2, 2), "Modifier Keys of Key Pressed");
    EXPECT_EQ(key.assist(2, 3), "Platform-Independent Keyboard Code of Key Pressed");
    EXPECT_EQ(up.assist(2, 0), "ASCII Code of Key Released");
    EXPECT_EQ(up.assist(2, 3), "Platform-Independent Keyboard Code of Key Released");
}

} // namespace
