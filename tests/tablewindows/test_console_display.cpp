// The console window on a private X server: until the patcher view comes
// its client box shows in a window of its own, the rows striped and an error
// row in the error colour (colours probed in the window's content); closing
// it hides it and keeps its rectangle, and the console no longer opens at
// start-up.
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "dataview/jdataview_internal.h"
#include "kernel/console/console_internal.h"
#include "shell/windows/jwind_internal.h"
#include "shell/windows/toplevel_internal.h"
#include "support/start.h"
#include "support/xserver.h"
#include "tablewindows/tablewindows_internal.h"
#include "tyx/console.h"
#include "tyx/jdataview.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

namespace {

void pump(int rounds)
{
    for (int i = 0; i < rounds; i++) {
        tyx::console::sink_drain();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    }
}

bool near(juce::Colour c, int r, int g, int b)
{
    return std::abs(c.getRed() - r) <= 3 && std::abs(c.getGreen() - g) <= 3 &&
           std::abs(c.getBlue() - b) <= 3;
}

class ConsoleOnDisplay : public testing::Test {
protected:
    void SetUp() override
    {
        if (x.display.empty())
            GTEST_SKIP() << "no X server to run against";
        // The window manager's atoms the toolkit sets on its windows.
        atoms = std::make_unique<tyxtest::wmatoms>(x.display);
        ASSERT_TRUE(atoms->ok());
        setenv("DISPLAY", x.display.c_str(), 1);
        juce::DeletedAtShutdown::deleteAll();
        toolkit = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        tyx_test_start();
        tyx::console::sink_listen(true);
    }
    void TearDown() override
    {
        if (x.display.empty())
            return;
        tyx_test_shutdown();
        pump(2);
        toolkit.reset();
        unsetenv("DISPLAY");
    }
    tyxtest::xserver x;
    std::unique_ptr<tyxtest::wmatoms> atoms;
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> toolkit;
};

} // namespace

TEST_F(ConsoleOnDisplay, TheWindowShowsStripedRowsAndAnErrorRowInItsColour)
{
    tyx::tablewindows::console_show();
    object *view = tyx::tablewindows::window_view(tyx::tablewindows::console_patcher());
    ASSERT_NE(view, nullptr);
    auto *wind = static_cast<t_jwind *>(object_method(view, gensym("getwind")));
    ASSERT_TRUE(wind && wind->window);
    for (int kind : {0, 1, 0, 0})
        object_poststring(nullptr, static_cast<int16_t>(kind), 7, "row");
    pump(30);
    EXPECT_TRUE(tyx::tablewindows::viewer_shown());
    ASSERT_TRUE(wind->window->isVisible());
    juce::Component *content = wind->window->getContentComponent();
    ASSERT_NE(content, nullptr);
    ASSERT_GT(content->getWidth(), 100);
    juce::Image shot = content->createComponentSnapshot(content->getLocalBounds(), true, 1.0f);
    object *dv = tyx::tablewindows::viewer_dataview();
    int header = static_cast<int>(jdataview_getcolumnheaderheight(dv));
    int row = static_cast<int>(jdataview_getheight(dv));
    ASSERT_GT(row, 4);
    int px = content->getWidth() - 30;
    auto at = [&](int i) { return shot.getPixelAt(px, header + row * i + row / 2); };
    EXPECT_TRUE(near(at(0), 255, 255, 255)) << at(0).toDisplayString(true);
    // The error row, at an odd position: "frgba3" shaded.
    EXPECT_TRUE(near(at(1), 238, 179, 177)) << at(1).toDisplayString(true);
    EXPECT_TRUE(near(at(2), 255, 255, 255)) << at(2).toDisplayString(true);
    EXPECT_TRUE(near(at(3), 245, 245, 245)) << at(3).toDisplayString(true);

    // Closed: hidden, its rectangle kept, the console not at start-up.
    g_tyx_startupwind = 1;
    object_method(wind, gensym("close"), 0, nullptr);
    pump(3);
    EXPECT_FALSE(wind->window->isVisible());
    EXPECT_EQ(g_tyx_startupwind, 0);
    EXPECT_NE(tyx::tablewindows::console_get(), nullptr);
    tyx::tablewindows::console_show();
    pump(3);
    EXPECT_TRUE(wind->window->isVisible());
}
