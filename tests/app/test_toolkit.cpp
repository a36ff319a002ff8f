// The toolkit library as the application builds it (same flags, sanitizers
// included): software drawing with text, and PNG and JPEG through the system
// image libraries, run clean.
#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

namespace {

juce::Image drawn()
{
    juce::Image image(juce::Image::ARGB, 64, 48, true);
    juce::Graphics g(image);
    g.fillAll(juce::Colours::white);
    g.setColour(juce::Colours::darkblue);
    juce::Path p;
    p.addEllipse(4.0f, 4.0f, 40.0f, 30.0f);
    g.fillPath(p);
    g.strokePath(p, juce::PathStrokeType(2.0f));
    g.setFont(14.0f);
    g.drawText("Tyx", image.getBounds(), juce::Justification::centred);
    return image;
}

juce::Image round_trip(juce::ImageFileFormat &format, const juce::Image &image)
{
    juce::MemoryOutputStream out;
    if (!format.writeImageToStream(image, out))
        return {};
    juce::MemoryInputStream in(out.getData(), out.getDataSize(), false);
    return format.decodeImage(in);
}

} // namespace

TEST(Toolkit, DrawsAndEncodesImages)
{
    juce::ScopedJuceInitialiser_GUI toolkit;
    juce::Image image = drawn();
    EXPECT_EQ(image.getPixelAt(0, 0), juce::Colours::white);
    juce::Colour inside = image.getPixelAt(10, 19); // in the ellipse, left of the text
    EXPECT_NEAR(inside.getBlue(), juce::Colours::darkblue.getBlue(), 2);
    EXPECT_NEAR(inside.getRed(), 0, 2);

    juce::PNGImageFormat png;
    juce::Image back = round_trip(png, image);
    ASSERT_TRUE(back.isValid());
    EXPECT_EQ(back.getWidth(), 64);
    EXPECT_EQ(back.getPixelAt(10, 19), image.getPixelAt(10, 19));

    juce::JPEGImageFormat jpeg;
    jpeg.setQuality(1.0f);
    back = round_trip(jpeg, image);
    ASSERT_TRUE(back.isValid());
    EXPECT_EQ(back.getHeight(), 48);
}
