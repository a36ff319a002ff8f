// The application's look-and-feel painted into images and probed: the table
// header's gradient, column lines, hover fills and sort triangles, the
// toolbar button's outline, tooltips and their size, the window border and
// the slider's text box; and its installation beside the plain default.
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "support/start.h"
#include "view/lookandfeel/lookandfeel_internal.h"

using tyx::view::TyxLookAndFeel;

namespace {

// Googletest runs TearDown once, after the last test of the program, so the toolkit's
// shutdown-deleted objects stay alive from test to test.
struct toolkit_environment : testing::Environment {
    void TearDown() override { juce::DeletedAtShutdown::deleteAll(); }
};
// The variable exists for its initialiser, which registers the environment before main() runs.
// Googletest takes ownership of the object and deletes it, so nothing here may.
testing::Environment *const g_toolkit_environment =
    testing::AddGlobalTestEnvironment(new toolkit_environment);

class LookAndFeel : public ::testing::Test {
protected:
    void SetUp() override
    {
        tyx_test_start();
        juce::MessageManager::getInstance();
    }
    static juce::Image image(int w, int h, juce::Colour fill = juce::Colours::transparentBlack)
    {
        // The last argument clears the pixels. It is needed because filling with the default, a
        // fully transparent colour, leaves pixels as they were.
        juce::Image im(juce::Image::ARGB, w, h, true);
        juce::Graphics(im).fillAll(fill);
        return im;
    }
    // A grey level, for the header's greys.
    static int grey(const juce::Image &im, int x, int y) { return im.getPixelAt(x, y).getRed(); }
    // Googletest makes a new fixture object for each test, so colours one test sets here do not
    // reach the next. It is constructed before SetUp() runs.
    TyxLookAndFeel laf;
};

} // namespace

TEST_F(LookAndFeel, TheTableHeaderRunsFromLightToDarkGreyWithALineUnderAndAfterEachColumn)
{
    juce::TableHeaderComponent header;
    header.addColumn("one", 1, 60);
    header.addColumn("two", 2, 80);
    header.addColumn("hidden", 3, 50, 30, -1, juce::TableHeaderComponent::defaultFlags);
    // Were it visible, it would end at 60 + 80 + 50 = 190 and put its line at x 189, the pixel
    // probed below.
    header.setColumnVisible(3, false);
    header.setBounds(0, 0, 200, 40);
    juce::Image im = image(200, 40);
    juce::Graphics g(im);
    laf.drawTableHeaderBackground(g, header);
    // The gradient's ends: 237 at the top, 212 at the bottom (under the line,
    // the last row but one is nearly there).
    EXPECT_NEAR(grey(im, 100, 0), 237, 1);
    // A straight run over 40 rows gives 237 - 25 * 37.5 / 40, about 213.6, at the middle of row
    // 37, which is inside the tolerance of 2.
    EXPECT_NEAR(grey(im, 100, 37), 212, 2);
    EXPECT_GT(grey(im, 100, 10), grey(im, 100, 30));
    EXPECT_EQ(im.getPixelAt(100, 20).getAlpha(), 255);
    // The bottom line and the column ends: black at 20 % over the gradient.
    EXPECT_NEAR(grey(im, 100, 39), 212 * 0.8, 2);
    // Each line is compared with its left neighbour in the same row, so the gradient's value there
    // drops out. The columns end at 60 and 140, which puts the lines at 59 and 139.
    EXPECT_NEAR(grey(im, 59, 5), grey(im, 58, 5) * 0.8, 2);
    EXPECT_NEAR(grey(im, 139, 5), grey(im, 138, 5) * 0.8, 2);
    EXPECT_EQ(grey(im, 189, 5), grey(im, 188, 5)); // no line for the hidden column
    // The bottom line is already 212 * 0.8, about 170; a column line crossing it would darken the
    // pixel again, to about 136.
    EXPECT_EQ(grey(im, 59, 39), grey(im, 58, 39)); // the column lines stop above it
}

TEST_F(LookAndFeel, AHeaderColumnShowsTheMouseAndItsSortDirection)
{
    juce::TableHeaderComponent header;
    const int w = 100, h = 40;
    // A press outranks hovering: both rows with down set expect 136, whatever over says.
    struct {
        bool over, down;
        juce::uint8 alpha; // of the hover colour, 0 for none
    } fills[] = {{false, false, 0}, {true, false, 85}, {true, true, 136}, {false, true, 136}};
    for (const auto &f : fills) {
        juce::Image im = image(w, h, juce::Colours::white);
        juce::Graphics g(im);
        // The empty name and sort flags of 0 keep text and triangle out of the picture, so the
        // middle pixel shows the fill alone.
        laf.drawTableHeaderColumn(g, header, "", 1, w, h, f.over, f.down, 0);
        // Worked for alpha 85, a third: red is 255 - (255 - 153) / 3 = 221 and blue 255 - (255 -
        // 221) / 3, about 244. The tolerance of 1 takes up rounding in the blending.
        juce::Colour expect = juce::Colours::white.overlaidWith(
            juce::Colour(153, 170, 221).withAlpha(static_cast<juce::uint8>(f.alpha)));
        juce::Colour got = im.getPixelAt(50, 20);
        EXPECT_NEAR(got.getRed(), expect.getRed(), 1) << int(f.alpha);
        EXPECT_NEAR(got.getBlue(), expect.getBlue(), 1) << int(f.alpha);
    }
    // The triangle: side 0.3 h, its right end 6 pixels from the edge; its
    // apex at 0.4 h pointing up when forwards, at 0.6 h pointing down when
    // backwards.
    const float side = 0.3f * h, x = (w - 6) - 1.25f * side;
    // With h 40 the side is 12 and x is 94 - 15 = 79, so the apex column is 85.
    const int apex = static_cast<int>(x + side / 2);
    for (bool forwards : {true, false}) {
        juce::Image im = image(w, h, juce::Colours::white);
        juce::Graphics g(im);
        laf.drawTableHeaderColumn(g, header, "", 1, w, h, false, false,
                                  forwards ? juce::TableHeaderComponent::sortedForwards
                                           : juce::TableHeaderComponent::sortedBackwards);
        // Filled pixels come out near 102 and bare ones at 255, so 180 separates them. The lambda
        // is defined inside the loop because it reads this pass's image.
        auto dark = [&](int px, int py) { return im.getPixelAt(px, py).getRed() < 180; };
        // These are rows 16 and 24. Forwards, the narrow probe is row 17 and the wide one row 22;
        // backwards they swap. Staying a row inside keeps the probes off the antialiased edges.
        int top = static_cast<int>(0.4f * h), bottom = static_cast<int>(0.6f * h);
        // Near the apex only the middle is filled; near the base all across.
        int narrow = forwards ? top + 1 : bottom - 2, wide = forwards ? bottom - 2 : top + 1;
        EXPECT_TRUE(dark(apex, narrow)) << forwards;
        // Column 81 lies left of the triangle near its apex and inside it near its base, so the
        // two probes together tell which way it points.
        EXPECT_FALSE(dark(static_cast<int>(x) + 2, narrow)) << forwards;
        EXPECT_TRUE(dark(static_cast<int>(x) + 2, wide)) << forwards;
        EXPECT_FALSE(dark(apex, top - 3)) << forwards;
        EXPECT_FALSE(dark(apex, bottom + 3)) << forwards;
        // 60 % black over white.
        EXPECT_NEAR(im.getPixelAt(apex, (top + bottom) / 2).getRed(), 255 * 0.4, 3);
    }
}

TEST_F(LookAndFeel, AToolbarButtonNeitherHoveredNorPressedPaintsNothing)
{
    juce::ToolbarButton item(1, "b", nullptr, nullptr);
    for (bool over : {false, true})
        for (bool down : {false, true}) {
            juce::Image im = image(40, 30);
            juce::Graphics g(im);
            laf.paintToolbarButtonBackground(g, 40, 30, over, down, item);
            if (!over && !down) {
                for (int y = 0; y < 30; ++y)
                    for (int x = 0; x < 40; ++x)
                        ASSERT_EQ(im.getPixelAt(x, y).getAlpha(), 0) << x << "," << y;
                continue;
            }
            // A white outline 2 pixels wide around (1.5, 1.5, 37, 27).
            EXPECT_EQ(im.getPixelAt(20, 1), juce::Colours::white) << over << down;
            EXPECT_EQ(im.getPixelAt(1, 15), juce::Colours::white) << over << down;
            EXPECT_EQ(im.getPixelAt(20, 15).getAlpha(), 0) << over << down;
            // A square corner would start at 0.5 and tint a quarter of this pixel, so zero alpha
            // shows that the corner is rounded.
            EXPECT_EQ(im.getPixelAt(0, 0).getAlpha(), 0) << over << down;
        }
}

TEST_F(LookAndFeel, ATooltipIsItsLayoutPlusEightByFourAndAtMost408Wide)
{
    juce::String word = juce::String::repeatedString("w", 300);
    juce::Rectangle<int> area(0, 0, 2000, 1000);
    juce::Rectangle<int> b = laf.getTooltipBounds(word, {100, 100}, area);
    EXPECT_LE(b.getWidth(), 408);
    EXPECT_GT(b.getWidth(), 300);
    juce::TextLayout layout = tyx::view::tyxLookAndFeelLayoutTooltipText("short tip");
    juce::Rectangle<int> s = laf.getTooltipBounds("short tip", {100, 100}, area);
    EXPECT_EQ(s.getWidth(), static_cast<int>(layout.getWidth()) + 8);
    EXPECT_EQ(s.getHeight(), static_cast<int>(layout.getHeight()) + 4);
    // Beside the pointer, towards the middle of the area.
    EXPECT_EQ(s.getX(), 124);
    // The pointer at (100, 100) is left of and above the area's middle, (1000, 500), so the tip
    // goes right by 24 and down by 6. At (1900, 900) it flips to the pointer's other side, left by
    // 12 and up by 6.
    EXPECT_EQ(s.getY(), 106);
    juce::Rectangle<int> far = laf.getTooltipBounds("short tip", {1900, 900}, area);
    EXPECT_EQ(far.getRight(), 1900 - 12);
    EXPECT_EQ(far.getBottom(), 900 - 6);
    // Its background, in the tooltip colour, fills the whole area.
    laf.setColour(juce::TooltipWindow::backgroundColourId, juce::Colours::yellow);
    laf.setColour(juce::TooltipWindow::textColourId, juce::Colours::black);
    juce::Image im = image(s.getWidth(), s.getHeight());
    juce::Graphics g(im);
    laf.drawTooltip(g, "short tip", s.getWidth(), s.getHeight());
    EXPECT_EQ(im.getPixelAt(0, 0), juce::Colours::yellow);
    EXPECT_EQ(im.getPixelAt(s.getWidth() - 1, s.getHeight() - 1), juce::Colours::yellow);
    bool inked = false;
    for (int x = 0; x < s.getWidth() && !inked; ++x)
        for (int y = 0; y < s.getHeight() && !inked; ++y)
            inked = im.getPixelAt(x, y).getRed() < 100;
    EXPECT_TRUE(inked);
}

TEST_F(LookAndFeel, TheWindowBorderIsADarkGreyRoundedOutlineOfTheTopThickness)
{
    juce::ResizableWindow window("w", false);
    juce::Image im = image(100, 80);
    juce::Graphics g(im);
    laf.drawResizableWindowBorder(g, 100, 80, juce::BorderSize<int>(4), window);
    EXPECT_EQ(im.getPixelAt(50, 1), juce::Colours::darkgrey);
    EXPECT_EQ(im.getPixelAt(98, 40), juce::Colours::darkgrey);
    EXPECT_EQ(im.getPixelAt(50, 40).getAlpha(), 0);
    EXPECT_EQ(im.getPixelAt(0, 0).getAlpha(), 0); // the corner is rounded off
}

TEST_F(LookAndFeel, ASlidersTextBoxTakesTheSlidersColours)
{
    juce::Slider slider;
    slider.setColour(juce::Slider::textBoxTextColourId, juce::Colours::red);
    slider.setColour(juce::Slider::textBoxBackgroundColourId, juce::Colours::blue);
    slider.setColour(juce::Slider::textBoxOutlineColourId, juce::Colours::green);
    for (auto style : {juce::Slider::LinearHorizontal, juce::Slider::LinearBar}) {
        slider.setSliderStyle(style);
        // The caller owns the label it gets back, so it is held in a unique_ptr and freed on each
        // pass.
        std::unique_ptr<juce::Label> l(laf.createSliderTextBox(slider));
        const bool bar = style == juce::Slider::LinearBar;
        EXPECT_EQ(l->getName(), "n");
        EXPECT_TRUE(l->getText().isEmpty());
        EXPECT_EQ(l->getJustificationType(), juce::Justification::centred);
        EXPECT_EQ(l->findColour(juce::Label::textColourId), juce::Colours::red);
        // In the bar style the text lies over the bar itself, so the label must let it show
        // through; while editing, the background is blue again at 0.7 alpha.
        EXPECT_EQ(l->findColour(juce::Label::backgroundColourId),
                  bar ? juce::Colours::transparentBlack : juce::Colours::blue);
        EXPECT_EQ(l->findColour(juce::Label::outlineColourId), juce::Colours::green);
        EXPECT_EQ(l->findColour(juce::TextEditor::textColourId), juce::Colours::red);
        EXPECT_EQ(l->findColour(juce::TextEditor::backgroundColourId),
                  juce::Colours::blue.withAlpha(bar ? 0.7f : 1.0f));
        EXPECT_EQ(l->findColour(juce::TextEditor::outlineColourId), juce::Colours::green);
        EXPECT_EQ(l->getFont().getHeight(), 14.0f);
    }
}

TEST_F(LookAndFeel, MenusUseTheInterfaceTypefaceBoldWithGreyHeaders)
{
    juce::Font f = laf.getPopupMenuFont();
    EXPECT_EQ(f.getHeight(), 14.0f);
    EXPECT_TRUE(f.isBold());
    EXPECT_EQ(f.getTypefaceName(), "Arial");
    EXPECT_EQ(laf.findColour(juce::PopupMenu::headerTextColourId), juce::Colours::grey);
}

TEST_F(LookAndFeel, InstallingMakesTheApplicationsOneBesideAPlainDefault)
{
    // Holds only if every earlier test in the program has uninstalled the look-and-feel it
    // installed.
    EXPECT_EQ(tyx::view::lookandfeel_get(), nullptr);
    tyx::view::lookandfeel_install();
    TyxLookAndFeel *app = tyx::view::lookandfeel_get();
    ASSERT_NE(app, nullptr);
    juce::LookAndFeel &def = juce::LookAndFeel::getDefaultLookAndFeel();
    EXPECT_NE(&def, static_cast<juce::LookAndFeel *>(app));
    EXPECT_NE(dynamic_cast<juce::LookAndFeel_V1 *>(&def), nullptr);
    EXPECT_EQ(dynamic_cast<TyxLookAndFeel *>(&def), nullptr);
    tyx::view::lookandfeel_install(); // once only
    EXPECT_EQ(tyx::view::lookandfeel_get(), app);
    // A component that opts in draws with it; others with the default.
    juce::Component opted, plain;
    opted.setLookAndFeel(app);
    EXPECT_EQ(&opted.getLookAndFeel(), static_cast<juce::LookAndFeel *>(app));
    EXPECT_EQ(&plain.getLookAndFeel(), &def);
    // The component must let go before the uninstall, or it would refer to a look-and-feel that is
    // no longer installed.
    opted.setLookAndFeel(nullptr);
    tyx::view::lookandfeel_uninstall();
    EXPECT_EQ(tyx::view::lookandfeel_get(), nullptr);
    // Fetched again rather than read through def, because the uninstall has replaced the default
    // that def refers to.
    EXPECT_EQ(dynamic_cast<juce::LookAndFeel_V1 *>(&juce::LookAndFeel::getDefaultLookAndFeel()),
              nullptr);
}
