// The colour picker without a display, and its palette: the swatch file read
// (60 elements fill the 56 swatches, short elements and a file without
// swatches leave them), the older file read when the newer one has none, the
// palette kept over a shut-down and a new start in one process; the
// sliders' three text modes; a picker without alpha, the display-mode
// buttons, storing into a swatch, and the layout.
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <fstream>
#include <string>

#include "support/prefsfolder.h"
#include "support/start.h"
#include "tyx/textprefs.h"
#include "view/colour/colourselector_internal.h"

using namespace tyx::view;

namespace {

// GoogleTest calls this TearDown once, after the last test of the program. The application goes
// down first if a test left it up, and JUCE's DeletedAtShutdown objects are deleted after that, so
// code run by the shut-down can still reach them.
struct colour_environment : testing::Environment {
    void TearDown() override
    {
        if (tyx_test_up())
            tyx_test_shutdown();
        juce::DeletedAtShutdown::deleteAll();
    }
};
// Registration happens during static initialisation, before the tests run. GoogleTest takes
// ownership of the environment, so it is not deleted here.
testing::Environment *const g_colour_environment =
    testing::AddGlobalTestEnvironment(new colour_environment);

// The palette is shared by the whole process, not held by a picker, so it is put back both before
// and after each test. Tests may then change swatches freely and compare with the default colours.
class Colour : public ::testing::Test {
protected:
    void SetUp() override
    {
        tyx_test_start();
        juce::MessageManager::getInstance();
        swatches_putback();
        // Fills folder with the path id that swatches_read and swatches_write take beside a file
        // name.
        preferences_path(nullptr, 1, &folder);
    }
    void TearDown() override { swatches_putback(); }
    // A swatch file of the preferences folder.
    void write(const std::string &name, const std::string &json)
    {
        // The stream is a temporary, destroyed at the end of this statement. The file is therefore
        // flushed and closed before a following swatches_read opens it.
        std::ofstream(prefs.folder() / name) << json;
    }
    // Builds n elements of one red value whose green is their index / 100, so a swatch's green
    // tells which element filled it: element 10 has green 0.10.
    static std::string elements(int n, double red)
    {
        std::string out = "{\"swatches\": [";
        for (int i = 0; i < n; ++i) {
            if (i)
                out += ", ";
            out += "{\"color\": [" + std::to_string(red) + ", " + std::to_string(i / 100.0) +
                   ", 0.5, 1.0]}";
        }
        return out + "]}";
    }
    // As a member it exists before SetUp asks for the preferences path and lasts until after
    // TearDown.
    tyxtest::PrefsFolder prefs;
    int16_t folder = 0;
};

TEST_F(Colour, SixtyElementsFillTheFiftySixSwatchesFromTheFirst)
{
    write("sixty.json", elements(60, 0.25));
    EXPECT_EQ(swatches_read("sixty.json", folder), 0);
    // The first swatch, one between and the last of 56. Had the last 56 of the 60 elements been
    // kept instead, swatch 0 would show green 0.04 rather than 0.
    for (int i : {0, 10, 55}) {
        t_jrgba c = swatches_get(i);
        EXPECT_NEAR(c.red, 0.25, 1e-6);
        EXPECT_NEAR(c.green, i / 100.0, 1e-6);
    }
    EXPECT_FALSE(swatches_changed()) << "reading alone is no change";
}

TEST_F(Colour, AFileThatDoesNotReadOrHasNoSwatchesLeavesThePalette)
{
    // Taken before any file is read, as the reference for what a refused or passed-over element
    // must leave.
    t_jrgba black = swatches_get(0), white = swatches_get(1), third = swatches_get(2),
            fourth = swatches_get(3);
    EXPECT_EQ(white.red + white.green + white.blue, 3);
    write("broken.json", "{\"swatches\": [");
    write("empty.json", "{\"swatches\": []}");
    write("none.json", "{\"colours\": [1, 2]}");
    write("short.json", "{\"swatches\": [{\"color\": [1, 0, 0]}, {\"color\": [0.5, 0.5, 0.5, "
                        "0.5]}, 7, {\"color\": \"red\"}]}");
    // "missing.json" is not written above, so it stands for a file that cannot be opened.
    for (const char *name : {"broken.json", "empty.json", "none.json", "missing.json"})
        EXPECT_EQ(swatches_read(name, folder), -1) << name;
    EXPECT_EQ(swatches_get(0).red, black.red);
    // Elements of fewer than four values, or none, are passed over.
    EXPECT_EQ(swatches_read("short.json", folder), 0);
    EXPECT_EQ(swatches_get(0).red, black.red);
    // A passed-over element still uses up its place: the second element goes to swatch 1, not to
    // swatch 0, which the first, three-valued one left free.
    EXPECT_DOUBLE_EQ(swatches_get(1).alpha, 0.5);
    EXPECT_EQ(swatches_get(2).red, third.red);
    EXPECT_EQ(swatches_get(3).green, fourth.green);
}

TEST_F(Colour, ChannelsBeyondZeroToOneAreHeldThereAndWrittenSo)
{
    // The values 1e+300 and -1e+300 do not fit a float, so they also cover a channel that could
    // not be narrowed before being held in range.
    write("wide.json", "{\"swatches\": [{\"color\": [1e+300, -1e+300, 2, -0.5]}]}");
    ASSERT_EQ(swatches_read("wide.json", folder), 0);
    t_jrgba c = swatches_get(0);
    EXPECT_EQ(c.red, 1);
    EXPECT_EQ(c.green, 0);
    EXPECT_EQ(c.blue, 1);
    EXPECT_EQ(c.alpha, 0);
    // What is written reads back as the same colour.
    ASSERT_EQ(swatches_write("again.json", folder), 0);
    // Without this step the next read could fail to change anything and the checks would still
    // pass on the values already in the palette.
    swatches_putback();
    ASSERT_EQ(swatches_read("again.json", folder), 0);
    EXPECT_EQ(swatches_get(0).red, 1);
    EXPECT_EQ(swatches_get(0).alpha, 0);
}

TEST_F(Colour, AtStartUpTheOlderFileIsReadWhenTheNewerHasNoSwatches)
{
    write("swatches.tyxswatches", "{\"swatches\": []}");
    write("swatches.tyxpref", elements(3, 0.75));
    // The test calls no swatches_read itself; using the picker has to bring the palette in. The
    // arguments 4 and 7 are the edge gap and the gap around the colour space.
    ColourSelectorWithSwatches picker(31, 4, 7);
    EXPECT_EQ(picker.getNumSwatches(), 56);
    EXPECT_NEAR(swatches_get(2).red, 0.75, 1e-6);
    // Element 2 has green 2 / 100 = 0.02, and the picker must agree with swatches_get on it.
    EXPECT_EQ(picker.getSwatchColour(2), juce::Colour::fromFloatRGBA(0.75f, 0.02f, 0.5f, 1.0f));
}

TEST_F(Colour, AStoredSwatchIsThereAgainAfterTheApplicationStartsAgain)
{
    {
        // The inner block ends the picker before the application is shut down below.
        ColourSelectorWithSwatches picker(31, 4, 7);
        picker.setCurrentColour(juce::Colour(10, 20, 30));
        // Store mode, then a click on swatch 7.
        picker.getButton(4)->setToggleState(true, juce::sendNotificationSync);
        ASSERT_TRUE(picker.getStoringMode());
        // Storing lasts for one click: it puts the current colour into swatch 7, then leaves the
        // mode and releases the button.
        picker.swatchClicked(7);
        EXPECT_FALSE(picker.getStoringMode());
        EXPECT_FALSE(picker.getButton(4)->getToggleState());
    }
    EXPECT_TRUE(swatches_changed());
    // The palette is marked as changed, so the shut-down writes the swatch file; the next start in
    // this process has to read it back.
    tyx_test_shutdown();
    EXPECT_TRUE(std::filesystem::exists(prefs.folder() / "swatches.tyxswatches"));
    tyx_test_startup();
    {
        ColourSelectorWithSwatches again(31, 4, 7);
        again.getNumSwatches();
        EXPECT_EQ(again.getSwatchColour(7), juce::Colour(10, 20, 30));
    }
    // Reading the file back must leave the palette unmarked, or the shut-down below would write it
    // again.
    EXPECT_FALSE(swatches_changed());
    // Unchanged, nothing is written at the next shut-down.
    std::filesystem::remove(prefs.folder() / "swatches.tyxswatches");
    // The file was removed just before, so finding it afterwards would mean that this shut-down
    // wrote it.
    tyx_test_shutdown();
    EXPECT_FALSE(std::filesystem::exists(prefs.folder() / "swatches.tyxswatches"));
    // Starts the application again so that it is up when the fixture's TearDown puts the swatches
    // back.
    tyx_test_startup();
}

TEST_F(Colour, SliderTextsFollowTheDisplayModeAndTypedValuesAreHeldInRange)
{
    JColourSelector picker(JColourSelector::showSliders | JColourSelector::showButtons, 4, 7);
    JColourComponentSlider *red = picker.getSlider(0);
    ASSERT_NE(red, nullptr);
    // Mode 1 is decimal 0 to 255, mode 2 a fraction and mode 3 hexadecimal. Typed text is
    // converted to 0 to 255 and then held there: "0.5" gives 0.5 * 255 = 127.5, and "1ff" is 511,
    // held at 255.
    struct mode_case {
        int mode;
        const char *typed;
        double value;
        const char *shown; // the text of 255
    } cases[] = {
        {1, "300", 255, "255"},    {1, "-4", 0, "255"},  {2, "1.5", 255, "1.00"},
        {2, "0.5", 127.5, "1.00"}, {3, "FF", 255, "FF"}, {3, "1ff", 255, "FF"},
    };
    for (const mode_case &c : cases) {
        picker.setDisplayMode(c.mode);
        EXPECT_DOUBLE_EQ(red->getValueFromText(c.typed), c.value) << c.mode << " " << c.typed;
        EXPECT_EQ(red->getTextFromValue(255), c.shown) << c.mode;
    }
    // Hexadecimal text is upper case and has no leading zero.
    EXPECT_EQ(red->getTextFromValue(10), "A");
    picker.setDisplayMode(1);
    // Decimal text drops the fraction and does not round: 10.7 shows as 10, not 11.
    EXPECT_EQ(red->getTextFromValue(10.7), "10");
    // The mode is the next picker's.
    picker.setDisplayMode(9);
    // A mode above the range is held at the last one, 3.
    EXPECT_EQ(picker.getDisplayMode(), 3);
    JColourSelector next(JColourSelector::showSliders, 4, 7);
    EXPECT_EQ(next.getDisplayMode(), 3);
    // The mode outlives the picker that set it, so the test leaves mode 2 rather than 3 to pickers
    // made later.
    picker.setDisplayMode(2);
}

TEST_F(Colour, WithoutAlphaThePickersColoursAreOpaque)
{
    JColourSelector picker(JColourSelector::showSliders | JColourSelector::showColourspace, 4, 7);
    picker.setCurrentColour(juce::Colour(200, 100, 50).withAlpha(static_cast<juce::uint8>(60)));
    EXPECT_EQ(picker.getCurrentColour(), juce::Colour(200, 100, 50));
    // Slider 3 exists even without alpha editing, but is hidden; the call through getSlider(3)
    // relies on that.
    EXPECT_FALSE(picker.getSlider(3)->isVisible()) << "no alpha slider";
    // The synchronous notification makes the picker take the slider's value before the next line
    // reads its colour.
    picker.getSlider(1)->setValue(10, juce::sendNotificationSync);
    EXPECT_EQ(picker.getCurrentColour(), juce::Colour(200, 10, 50));
    EXPECT_EQ(picker.getCurrentColour().getAlpha(), 255);
    // With alpha editing the alpha stays.
    JColourSelector withAlpha(JColourSelector::showSliders | JColourSelector::showAlphaChannel, 4,
                              7);
    withAlpha.setCurrentColour(juce::Colour(1, 2, 3).withAlpha(static_cast<juce::uint8>(60)));
    EXPECT_EQ(withAlpha.getCurrentColour().getAlpha(), 60);
    EXPECT_EQ(withAlpha.getSlider(3)->getValue(), 60);
}

TEST_F(Colour, TheActiveDisplayModeButtonStaysChosen)
{
    JColourSelector picker(JColourSelector::showSliders | JColourSelector::showButtons, 4, 7);
    picker.setDisplayMode(2);
    ColourTextButton *b1 = picker.getButton(1), *b2 = picker.getButton(2),
                     *b3 = picker.getButton(3);
    b3->triggerClick();
    // triggerClick only posts the click, so the message loop has to run before the mode and the
    // buttons can be checked.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(30);
    EXPECT_EQ(picker.getDisplayMode(), 3);
    EXPECT_TRUE(b3->getToggleState());
    EXPECT_FALSE(b1->getToggleState() || b2->getToggleState());
    // Clicked again, it stays on.
    b3->triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(30);
    // The second click must not toggle the button off, since one of the three modes is always in
    // force.
    EXPECT_TRUE(b3->getToggleState());
    EXPECT_EQ(picker.getDisplayMode(), 3);
    picker.setDisplayMode(2);
}

TEST_F(Colour, TheHueAndTheFieldSetTheColourAndTheLayoutPlacesEveryPart)
{
    ColourSelectorWithSwatches picker(29, 4, 7);
    EXPECT_EQ(picker.getWidth(), 300);
    EXPECT_EQ(picker.getHeight(), 420);
    EXPECT_EQ(picker.getName(), "Colour");
    // Swatch 0 at (8 + 2, ...), 33 wide in cells of (300 - 16) / 8 = 35.
    SwatchComponent *s0 = picker.getSwatch(0), *s9 = picker.getSwatch(9);
    ASSERT_TRUE(s0 && s9 && !picker.getSwatch(56));
    EXPECT_EQ(s0->getX(), 10);
    EXPECT_EQ(s0->getWidth(), 31);
    EXPECT_EQ(s0->getHeight(), 18);
    // With eight cells to a row, swatch 9 is in column 1 of row 1: one cell of 35 to the right of
    // swatch 0 and one row of 22 below it.
    EXPECT_EQ(s9->getX(), 10 + 35);
    EXPECT_EQ(s9->getY(), s0->getY() + 22);
    // No preview at the top: the top space is the edge gap.
    EXPECT_EQ(picker.getTopSpace(), 4);
    JColourSpaceView *space = picker.getColourSpace();
    JHueSelectorComp *hue = picker.getHueStrip();
    ASSERT_TRUE(space && hue);
    EXPECT_EQ(space->getY(), 4);
    EXPECT_EQ(hue->getX(), space->getRight() + 4);
    // The strip takes 15 % of the width (at most 50) from the field.
    EXPECT_EQ(space->getWidth(), 300 - 45 - 4 - 4);
    EXPECT_EQ(hue->getWidth(), 300 - 4 - space->getRight() - 4);
    picker.setCurrentColour(juce::Colours::red);
    // Red has full saturation and brightness, so moving the hue to a third gives pure green.
    picker.setHue(1.0f / 3.0f);
    EXPECT_EQ(picker.getCurrentColour(), juce::Colour(0, 255, 0));
    picker.setSV(0, 0.5f);
    // Saturation 0 makes a grey whatever the hue, and 0.5 * 255 = 127.5 is rounded to 128.
    EXPECT_EQ(picker.getCurrentColour(), juce::Colour(128, 128, 128));
    // Both values lie outside 0 to 1 and are held there; brightness 0 then gives black.
    picker.setSV(2, -1);
    EXPECT_EQ(picker.getCurrentColour(), juce::Colour(0, 0, 0));
    // A swatch clicked outside storing mode gives its colour.
    picker.swatchClicked(1);
    EXPECT_EQ(picker.getCurrentColour(), juce::Colours::white);
    // Painted: the grey face and the black frame.
    juce::Image img = picker.createComponentSnapshot(picker.getLocalBounds(), true, 1.0f);
    EXPECT_EQ(img.getPixelAt(0, 0), juce::Colours::black);
    EXPECT_EQ(img.getPixelAt(2, picker.getHeight() - 3), juce::Colour::greyLevel(0.9f));
}

} // namespace
