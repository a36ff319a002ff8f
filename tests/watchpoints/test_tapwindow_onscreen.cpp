// The watchpoints on a private X server: "addwiretap" on a cord of a shown
// patcher that keeps sending records its messages, the cord's piece shows
// badge 1, and tapcontroller_show opens the Watchpoints window listing the
// watchpoint with its count and recent history, and the number badges of
// its rows painted in the colour of each mode; closing the window writes its
// column widths.
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <functional>
#include <memory>

#include "dataview/component/dataviewcomponent_internal.h"
#include "shell/windows/jwind_internal.h"
#include "support/displaywait.h"
#include "support/xgrab.h"
#include "support/xserver.h"
#include "tyx/jdataview.h"
#include "tyx/preferences.h"
#include "view/canvas/patchercomponent.h"
#include "view/canvas/patchlinecomponent.h"
#include "view/patcherview/patcherview_internal.h"
#include "view/view_internal.h"
#include "watchpoints/watchpoints_fixture.h"

using namespace wptest;

namespace {

void pump(int rounds)
{
    for (int i = 0; i < rounds; i++) {
        run_queues();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    }
}

// Pumps until the condition holds, at most 20 s.
bool waitfor(const std::function<bool()> &holds)
{
    return tyxtest::wait_until(holds, 20000, run_queues);
}

bool near(uint32_t rgb, int r, int g, int b)
{
    return std::abs(static_cast<int>((rgb >> 16) & 0xFF) - r) <= 6 &&
           std::abs(static_cast<int>((rgb >> 8) & 0xFF) - g) <= 6 &&
           std::abs(static_cast<int>(rgb & 0xFF) - b) <= 6;
}

class WatchpointsOnDisplay : public Watchpoints {
protected:
    void SetUp() override
    {
        if (x.display.empty())
            GTEST_SKIP() << "no X server to run against";
        setenv("DISPLAY", x.display.c_str(), 1);
        juce::DeletedAtShutdown::deleteAll();
        toolkit = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        tyx::view::set_views_shown(true);
        Watchpoints::SetUp();
        grab = std::make_unique<tyxtest::xgrab>(x.display);
        ASSERT_TRUE(grab->ok());
    }
    void TearDown() override
    {
        if (x.display.empty())
            return;
        Watchpoints::TearDown();
        tyx_test_shutdown();
        tyx::view::set_views_shown(false);
        pump(2);
        grab.reset();
        toolkit.reset();
        unsetenv("DISPLAY");
    }
    tyxtest::xserver x;
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> toolkit;
    std::unique_ptr<tyxtest::xgrab> grab;
};

} // namespace

TEST_F(WatchpointsOnDisplay, ACordsWatchpointShowsItsBadgeAndIsListedWithItsCountAndHistory)
{
    object_method(p, S("vis"));
    object *view = nullptr;
    ASSERT_TRUE(waitfor([&] { return (view = jpatcher_get_firstview(p)) != nullptr; }));
    auto *pc = reinterpret_cast<t_patcherview *>(view)->component;
    ASSERT_NE(pc, nullptr);
    // The patcher runs: its source keeps sending while the view is up.
    int sent = 0;
    auto send = [&](int n) {
        for (int i = 0; i < n; i++)
            outlet_int(out(), ++sent);
    };
    send(3);
    jpatchline_addwiretap(l, 0, 1);
    t_wiretap *w = tap(l);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->id, 1);
    ASSERT_TRUE(waitfor([&] {
        send(1);
        auto *piece = pc->PatchlineComponentFromPatchline(&l->ob);
        return piece && piece->getBadge() && piece->getBadge()->getLabel() == "1";
    })) << "the cord's badge shows 1";
    send(5);
    const t_atom_long recorded = wiretap_getcount(w);
    EXPECT_EQ(recorded, sent - 3) << "every message since the watchpoint was added";

    tapcontroller_show();
    object *tapview = nullptr;
    ASSERT_TRUE(
        waitfor([&] { return (tapview = jpatcher_get_firstview(tapcontroller_patcher())); }));
    object *dv = tapviewer_dataview(tapcontroller_viewer());
    ASSERT_NE(dv, nullptr);
    juce::Component *c = nullptr;
    object_method(tapview, S("getcontainedcomponent"), tapcontroller_viewer(), &c);
    auto *table = dynamic_cast<tyx::dataview::DataViewComponent *>(c);
    ASSERT_TRUE(waitfor([&] { return table && table->isShowing() && table->getWidth() > 100; }));
    ASSERT_EQ(jdataview_getnumrows(dv), 1);
    void *row = tapviewer_row(tapcontroller_viewer(), 0);
    char text[256];
    jdataview_getcelltext(dv, S("count"), row, text, sizeof text);
    EXPECT_EQ(std::string(text), std::to_string(recorded));
    jdataview_getcelltext(dv, S("history"), row, text, sizeof text);
    EXPECT_EQ(std::string(text), std::to_string(sent - 1) + " " + std::to_string(sent - 2) + " " +
                                     std::to_string(sent - 3));

    // The number cell: the badge in the watch colour at its centre-left.
    juce::ComponentPeer *peer = table->getPeer();
    ASSERT_NE(peer, nullptr);
    object *number = jdataview_getnamedcolumn(dv, S("number"));
    ASSERT_NE(number, nullptr);
    const int header = static_cast<int>(jdataview_getcolumnheaderheight(dv));
    const int height = static_cast<int>(jdataview_getheight(dv));
    // More watchpoints, break only, none and both: red, pale green and
    // orange badges in the rows below (left of the number).
    const t_atom_long modes[] = {2, 0, 3};
    for (t_atom_long m : modes) {
        t_jpatchline *more = connect(p, "t b", "t b");
        jpatchline_addwiretap(more, 0, m);
    }
    ASSERT_TRUE(waitfor([&] { return jdataview_getnumrows(dv) == 4; }));
    const int colours[4][3] = {{235, 161, 88}, {221, 70, 82}, {204, 219, 204}, {235, 161, 88}};
    auto at = [&](int i) {
        return peer->getComponent().getLocalPoint(
            table, juce::Point<int>(11 - 6, header + height * i + 11));
    };
    uint32_t seen[4] = {};
    const bool painted = waitfor([&] {
        tyxtest::ximage im;
        if (!grab->grab(reinterpret_cast<unsigned long>(peer->getNativeHandle()), &im))
            return false;
        bool all = true;
        for (int i = 0; i < 4; i++) {
            seen[i] = im.at(at(i).x, at(i).y);
            all = all && near(seen[i], colours[i][0], colours[i][1], colours[i][2]);
        }
        return all;
    });
    EXPECT_TRUE(painted) << "badges by mode: " << std::hex << seen[0] << " " << seen[1] << " "
                         << seen[2] << " " << seen[3];

    // Closing the window writes its column widths.
    object *wind = nullptr;
    object_method(tapview, S("getwind"), &wind);
    ASSERT_NE(wind, nullptr);
    object_method(wind, S("close"), 0, nullptr);
    ASSERT_TRUE(waitfor([&] {
        dictionary *d = nullptr;
        bool ok = preferences_readdictionary("tapwindow.tyxpref", &d) == 0 && d &&
                  dictionary_hasentry(d, S("value"));
        if (d)
            object_free(d);
        return ok;
    }));
}
