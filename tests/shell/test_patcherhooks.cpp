// What the shell registers into the patcher model: the options object's
// "fixwidthratio" for widths fitted to a box's text, and the application's
// old palette of 45 colours.
#include <cstdio>
#include <string>

#include "patcher/patcher_fixture.h"
#include "tyx/jvalues.h"

using namespace patchertest;

namespace {

class ShellInTheModel : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        // The width is fitted only for a class with these flags, so the test makes its own.
        box_class("sh_fixwidth", boxflag_textfield | boxflag_textbuf | boxflag_fixwidth);
        p = empty_patcher();
    }
    void TearDown() override
    {
        object_free(p);
        PatcherTest::TearDown();
    }
    t_jpatcher *p = nullptr;
};

std::string rgb255(const t_jrgba &c)
{
    char buf[64];
    // The colour parts run from 0 to 1 and are printed as whole numbers up to 255; alpha is
    // printed unscaled.
    std::snprintf(buf, sizeof buf, "%.0f %.0f %.0f %g", c.red * 255, c.green * 255, c.blue * 255,
                  c.alpha);
    return buf;
}

} // namespace

TEST_F(ShellInTheModel, TheOptionsFixWidthRatioScalesAFittedWidth)
{
    t_jbox *b = box_from(p, "@tyxclass sh_fixwidth @text \"abcdefghij\" @patching_rect 0 0 "
                            "200 22");
    ASSERT_NE(b->b_textfield, nullptr);
    object *options = S("tyx")->s_thing;
    ASSERT_NE(options, nullptr);
    // The ratio is set on the options object, and the box is then told to fit itself. Ten letters
    // take 80 at ratio 1, so 2 gives 160 and 0.5 gives 40. None of these is the starting 200.
    for (double ratio : {1.0, 2.0, 0.5}) {
        atom a;
        atom_setfloat(&a, ratio);
        object_method_typed(options, S("fixwidthratio"), 1, &a, nullptr);
        object_method_typed(b, S("bfixwidth"), 0, nullptr, nullptr);
        EXPECT_EQ(rect_of(b, "patching_rect")[2], 80 * ratio) << ratio;
    }
    // The options object is not made by this test, so its ratio goes back to 1.
    atom one;
    atom_setfloat(&one, 1);
    object_method_typed(options, S("fixwidthratio"), 1, &one, nullptr);
}

TEST_F(ShellInTheModel, ThePaletteColourIsTheApplications)
{
    t_jrgba c = {0.5, 0.5, 0.5, 0.5};
    set_jrgba_from_palette_index(35, &c);
    EXPECT_EQ(rgb255(c), "155 180 255 1") << "the application's palette of 45 colours";
    // Valid indices end at 44. c still holds the colour of 35, which is what an untouched struct
    // shows.
    set_jrgba_from_palette_index(45, &c);
    EXPECT_EQ(rgb255(c), "155 180 255 1") << "an index it does not hold";
}
