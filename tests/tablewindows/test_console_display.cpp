// The console window on a private X server, shown by the real patcher view:
// its locked patcher's view opens a window whose viewer box holds the table,
// the rows striped and an error row in the error colour (colours read back
// from the server at the table's rows); closing it hides it and keeps its
// rectangle, and the console no longer opens at start-up. Double-clicking a
// row of a box's post reveals the box's patcher.
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "dataview/component/dataviewcomponent_internal.h"
#include "dataview/jdataview_internal.h"
#include "kernel/console/console_internal.h"
#include "shell/windows/jwind_internal.h"
#include "shell/windows/toplevel_internal.h"
#include "support/start.h"
#include "support/xgrab.h"
#include "support/xinput.h"
#include "support/xserver.h"
#include "tablewindows/tablewindows_internal.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/console.h"
#include "tyx/jbox.h"
#include "tyx/jdataview.h"
#include "tyx/jpatcher.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"
#include "view/view_internal.h"

namespace {

void pump(int rounds)
{
    for (int i = 0; i < rounds; i++) {
        tyx::console::sink_drain();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    }
}

bool near(uint32_t rgb, int r, int g, int b)
{
    return std::abs(static_cast<int>((rgb >> 16) & 0xFF) - r) <= 3 &&
           std::abs(static_cast<int>((rgb >> 8) & 0xFF) - g) <= 3 &&
           std::abs(static_cast<int>(rgb & 0xFF) - b) <= 3;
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
        // As the application does with a display: patchers show in views.
        tyx::view::set_views_shown(true);
        tyx_test_start();
        tyx::console::sink_listen(true);
        grab = std::make_unique<tyxtest::xgrab>(x.display);
        ASSERT_TRUE(grab->ok());
    }
    void TearDown() override
    {
        if (x.display.empty())
            return;
        tyx_test_shutdown();
        tyx::view::set_views_shown(false);
        pump(2);
        grab.reset();
        toolkit.reset();
        unsetenv("DISPLAY");
    }
    // The console's view, its window object and the table in its viewer box.
    bool shown(object **view, t_jwind **wind, tyx::dataview::DataViewComponent **table)
    {
        tyx::tablewindows::console_show();
        pump(10);
        *view = tyx::tablewindows::window_view(tyx::tablewindows::console_patcher());
        if (!*view)
            return false;
        object *w = nullptr;
        object_method(*view, gensym("getwind"), &w);
        *wind = reinterpret_cast<t_jwind *>(w);
        juce::Component *c = nullptr;
        object_method(*view, gensym("getcontainedcomponent"), tyx::tablewindows::viewer_get(), &c);
        *table = dynamic_cast<tyx::dataview::DataViewComponent *>(c);
        return *wind && (*wind)->window && *table;
    }
    tyxtest::xserver x;
    std::unique_ptr<tyxtest::wmatoms> atoms;
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> toolkit;
    std::unique_ptr<tyxtest::xgrab> grab;
};

} // namespace

TEST_F(ConsoleOnDisplay, TheWindowShowsStripedRowsAndAnErrorRowInItsColour)
{
    object *view = nullptr;
    t_jwind *wind = nullptr;
    tyx::dataview::DataViewComponent *table = nullptr;
    ASSERT_TRUE(shown(&view, &wind, &table));
    EXPECT_EQ(object_classname(view), gensym("patcherview"));
    for (int kind : {0, 1, 0, 0})
        object_poststring(nullptr, static_cast<int16_t>(kind), 7, "row");
    pump(30);
    EXPECT_TRUE(tyx::tablewindows::viewer_shown());
    ASSERT_TRUE(wind->window->isVisible());
    ASSERT_TRUE(table->isShowing()) << "the table is in the viewer box of the window";
    ASSERT_GT(table->getWidth(), 100);

    // The pixels the server shows in the window, at the table's rows.
    juce::ComponentPeer *peer = table->getPeer();
    ASSERT_NE(peer, nullptr);
    tyxtest::ximage im;
    ASSERT_TRUE(grab->grab(reinterpret_cast<unsigned long>(peer->getNativeHandle()), &im));
    object *dv = tyx::tablewindows::viewer_dataview();
    int header = static_cast<int>(jdataview_getcolumnheaderheight(dv));
    int row = static_cast<int>(jdataview_getheight(dv));
    ASSERT_GT(row, 4);
    auto at = [&](int i) {
        juce::Point<int> p = peer->getComponent().getLocalPoint(
            table, juce::Point<int>(table->getWidth() - 30, header + row * i + row / 2));
        return im.at(p.x, p.y);
    };
    EXPECT_TRUE(near(at(0), 255, 255, 255)) << std::hex << at(0);
    // The error row, at an odd position: "frgba3" shaded.
    EXPECT_TRUE(near(at(1), 238, 179, 177)) << std::hex << at(1);
    EXPECT_TRUE(near(at(2), 255, 255, 255)) << std::hex << at(2);
    EXPECT_TRUE(near(at(3), 245, 245, 245)) << std::hex << at(3);

    // Closed: hidden, its rectangle kept, the console not at start-up.
    g_tyx_startupwind = 1;
    object_method(wind, gensym("close"), 0, nullptr);
    pump(3);
    EXPECT_FALSE(wind->window->isVisible());
    EXPECT_EQ(g_tyx_startupwind, 0);
    EXPECT_NE(tyx::tablewindows::console_get(), nullptr);
    EXPECT_EQ(tyx::tablewindows::window_view(tyx::tablewindows::console_patcher()), view)
        << "the same view, only hidden";
    tyx::tablewindows::console_show();
    pump(3);
    EXPECT_TRUE(wind->window->isVisible());
}

TEST_F(ConsoleOnDisplay, DoubleClickingABoxsRowRevealsItsPatcher)
{
    object *view = nullptr;
    t_jwind *wind = nullptr;
    tyx::dataview::DataViewComponent *table = nullptr;
    ASSERT_TRUE(shown(&view, &wind, &table));
    // A patcher of one "print" box, not shown; its post names the box.
    auto *p =
        static_cast<object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
    ASSERT_NE(p, nullptr);
    auto *box = static_cast<object *>(
        newobject_sprintf(p, "@tyxclass newobj @text \"print here\" @patching_rect 20 20 80 20"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(jpatcher_get_firstview(p), nullptr);
    object_method(jbox_get_object(reinterpret_cast<t_jbox *>(box)), gensym("bang"));
    pump(10);
    object *dv = tyx::tablewindows::viewer_dataview();
    ASSERT_GE(jdataview_getnumrows(dv), 1);
    int last = static_cast<int>(jdataview_getnumrows(dv)) - 1;

    tyxtest::xinput input(x.display);
    ASSERT_TRUE(input.ok());
    char text[64] = "";
    jdataview_getcelltext(dv, gensym("message"), jdataview_id2row(dv, last), text, sizeof text);
    EXPECT_EQ(std::string(text), "bang");
    juce::TableListBox *list = table->getTable();
    list->scrollToEnsureRowIsOnscreen(last);
    pump(3);
    juce::Point<int> at =
        list->localPointToGlobal(list->getRowPosition(last, true).getCentre().withX(60));
    input.move(at.x, at.y);
    pump(3);
    for (int i = 0; i < 2; i++) {
        input.button(true);
        pump(1);
        input.button(false);
        pump(1);
    }
    pump(20);
    object *shownview = jpatcher_get_firstview(p);
    ASSERT_NE(shownview, nullptr) << "the box's patcher has a view";
    EXPECT_EQ(object_attr_getchar(shownview, gensym("visible")), 1);
    object_free(p);
    pump(3);
}
