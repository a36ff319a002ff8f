// The old window routines over a component's bounds, and the large scroll
// bar's 32-bit range on its 16-bit thumb.
#include "shell/windows/controls_internal.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <vector>

using namespace tyx::shell;

namespace {

// Top, left, bottom, right: the expected lists below are in this order, not x before y.
std::vector<int> edges(const t_qdrect &r) { return {r.top, r.left, r.bottom, r.right}; }

struct LargeControl : ::testing::Test {
    void SetUp() override
    {
        c.value = 0;
        c.minimum = 0;
        c.maximum = 100;
        // The range is filled in before attaching, so each test starts from 0 to 100 with the
        // value at 0.
        ASSERT_EQ(LCAttach(&c), 0);
    }
    // One test detaches the control itself, so LCDetach has to accept a control that is already
    // detached.
    void TearDown() override { LCDetach(&c); }
    lc_control c;
};

} // namespace

TEST(WindowRoutines, TheRectanglesOfA400By300Port)
{
    juce::Component window;
    // The grow box is the last 14 pixels each way: 300 - 14 = 286 and 400 - 14 = 386. The text
    // keeps 3 from the top left and 18 from the bottom right. The bars are 16 thick and reach one
    // pixel past the window, hence -1, 301 and 401.
    window.setSize(400, 300);
    t_qdrect r{};
    CalcGrowIconRect(&window, &r);
    EXPECT_EQ(edges(r), (std::vector<int>{286, 386, 300, 400}));
    CalcTextRect(&window, &r);
    EXPECT_EQ(edges(r), (std::vector<int>{3, 3, 282, 382}));
    CalcScrollBarRect(&window, 0, &r);
    EXPECT_EQ(edges(r), (std::vector<int>{-1, 385, 286, 401}));
    CalcScrollBarRect(&window, 1, &r);
    EXPECT_EQ(edges(r), (std::vector<int>{285, -1, 301, 386}));
    // Filled with values of its own so that a write would show: 0 and 1 choose the vertical and
    // the horizontal bar, and another number leaves the rectangle alone.
    t_qdrect kept{1, 2, 3, 4};
    CalcScrollBarRect(&window, 2, &kept);
    EXPECT_EQ(edges(kept), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(MySendControlMessage(), 0);
}

TEST(WindowRoutines, TheGrowBoxIsDrawnInsideItsCorner)
{
    unsetenv("DISPLAY");
    // A look-and-feel of its own (the desktop's is never asked without a
    // display), and the toolkit's message manager for the repaints.
    juce::ScopedJuceInitialiser_GUI toolkit;
    juce::LookAndFeel_V4 look;
    juce::Component window;
    window.setLookAndFeel(&look);
    window.setSize(40, 30);
    // The image starts cleared, so a pixel with any alpha was drawn by the call.
    juce::Image image(juce::Image::ARGB, 40, 30, true);
    juce::Graphics g(image);
    MyDrawGrowIcon(&window, g, true);
    bool outside = false, inside = false;
    for (int y = 0; y < 30; y++)
        for (int x = 0; x < 40; x++) {
            bool drawn = image.getPixelAt(x, y).getAlpha() != 0;
            // The same 14 pixel square at this size: 40 - 14 = 26 and 30 - 14 = 16.
            bool corner = x >= 26 && y >= 16;
            (corner ? inside : outside) |= drawn;
        }
    EXPECT_TRUE(inside);
    EXPECT_FALSE(outside);
    window.setLookAndFeel(nullptr);
}

TEST_F(LargeControl, ValuesAreClampedAndTheThumbFollows)
{
    struct {
        t_atom_long value;
        t_atom_long stored;
        int16_t thumb;
    } const cases[] = {{50, 50, 50}, {150, 100, 100}, {-3, 0, 0}, {33, 33, 33}};
    for (const auto &k : cases) {
        LCSetValue(&c, k.value);
        EXPECT_EQ(LCGetValue(&c), k.stored) << k.value;
        EXPECT_EQ(c.value, k.thumb) << k.value;
    }
}

TEST_F(LargeControl, ALargeRangeKeepsItsLimitsWhileTheThumbStaysIn16Bits)
{
    LCSetMax(&c, 100000);
    EXPECT_EQ(LCGetMax(&c), 100000);
    EXPECT_EQ(c.maximum, 32767);
    LCSetValue(&c, 50000);
    EXPECT_EQ(LCGetValue(&c), 50000);
    // Half of the range puts the thumb at half of 32767, which is 16383.5; the tolerance of 1
    // allows rounding either way.
    EXPECT_NEAR(c.value, 16384, 1);
    // The user moves the thumb: the value comes from it.
    c.value = 32767;
    LCSynch(&c);
    EXPECT_EQ(LCGetValue(&c), 100000);
    c.value = 0;
    LCSynch(&c);
    EXPECT_EQ(LCGetValue(&c), 0);
    LCSetMin(&c, -200000);
    EXPECT_EQ(LCGetMin(&c), -200000);
    EXPECT_EQ(c.minimum, -32768);
}

TEST_F(LargeControl, AMinimumAboveTheMaximumBecomesTheMaximumAndANarrowRangeGivesIt)
{
    LCSetValue(&c, 40);
    // 500 is cut to the maximum of 100, and the value of 40, now below the minimum, is pulled up
    // with it.
    LCSetMin(&c, 500);
    EXPECT_EQ(LCGetMin(&c), 100);
    EXPECT_EQ(LCGetValue(&c), 100);
    // Minimum and maximum equal: the value and the thumb are the minimum.
    EXPECT_EQ(c.value, c.minimum);
    // With no width between the limits a thumb position can't be turned into a share of the range,
    // so LCSynch must ignore the 7.
    c.value = 7;
    LCSynch(&c);
    EXPECT_EQ(LCGetValue(&c), 100);
    LCDetach(&c);
    LCDetach(&c);
    EXPECT_EQ(c.refcon, nullptr);
}
