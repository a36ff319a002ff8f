// Shared by the image tests: a started system with a scratch folder as a
// path id, small images made in memory and written as files.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "files/paths/path_internal.h"
#include "graphics/images/images_internal.h"
#include "graphics/objects/surface_internal.h"
#include "support/console.h"
#include "support/scratchdir.h"
#include "support/start.h"
#include "tyx/jsurface.h"
#include "tyx/memory.h"

namespace imgtest {

// A toolkit image of the size whose pixel (x, y) is the colour the function
// gives it.
template <typename F> juce::Image pattern(juce::Image::PixelFormat format, int w, int h, F colour)
{
    juce::Image image(format, w, h, true, juce::SoftwareImageType());
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            image.setPixelAt(x, y, colour(x, y));
    return image;
}

// The encoded bytes of an image: "png", "jpg" or "gif" is not written here
// (the toolkit writes no GIF).
inline std::string encoded(const juce::Image &image, bool jpeg)
{
    juce::MemoryOutputStream out;
    if (jpeg) {
        juce::JPEGImageFormat f;
        f.setQuality(1.0f);
        f.writeImageToStream(image, out);
    } else {
        juce::PNGImageFormat f;
        f.writeImageToStream(image, out);
    }
    return std::string(static_cast<const char *>(out.getData()), out.getDataSize());
}

// The system started and a scratch folder registered as a path id.
class ImageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tyx_test_start();
        ASSERT_FALSE(dir.path().empty());
        folder = tyx::files::path_registerposix(dir.path());
        ASSERT_LT(folder, 0);
        console_takerows();
    }
    ScratchDir dir;
    int16_t folder = 0;
};

} // namespace imgtest
