// The inspector windows on a private X server, shown by the real patcher
// view: the options object's "preferences" opens the Preferences window
// with its category tabs (colours read back from the server) and its rows,
// and a colour row's swatch opens the picker; closing a window keeps its
// rectangle for the next one, the shared window's as well as an object's.
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <functional>
#include <memory>

#include "dataview/cells/cells_internal.h"
#include "dataview/component/dataviewcomponent_internal.h"
#include "shell/tab/tab_internal.h"
#include "shell/windows/jwind_internal.h"
#include "shell/windows/toplevel_internal.h"
#include "support/start.h"
#include "support/xgrab.h"
#include "support/xinput.h"
#include "support/xserver.h"
#include "tablewindows/inspectorwindow_internal.h"
#include "tablewindows/tablewindows_internal.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/console.h"
#include "tyx/jbox.h"
#include "tyx/jpatcher.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"
#include "view/colour/colourselector_internal.h"
#include "view/view_internal.h"

namespace {

using namespace tyx::tablewindows;
using tyx::dataview::ColorCustomComponent;
using tyx::dataview::DataViewComponent;

// Symbols are compared by pointer in the tests below (w->category == second, or against
// S("Clue")), which works because gensym gives the same symbol for the same text.
symbol *S(const char *s) { return gensym(s); }

// Runs the message loop until the condition holds (true), or the time
// passes.
bool until(const std::function<bool()> &cond, int seconds = 30)
{
    // The time is taken from the steady clock, so a change of the system clock can neither shorten
    // nor stretch a wait.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        tyx::console::sink_drain();
        if (cond())
            return true;
        // Painting, timers and X events are handled only while the message loop runs, so a plain
        // sleep here would leave most conditions false for ever. Slices of 10 ms keep the
        // condition checked often.
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    }
    // One last look after the deadline counts a condition that came true during the final slice;
    // it also means cond is evaluated at least once, even with seconds at 0.
    return cond();
}

// True when red, green and blue each lie within 3 of the same grey level v; bits above the low 24
// are ignored. With v = 153 (0x99), 0x9C9999 passes, being 3 off in red, and 0x9D9999 fails, being
// 4 off.
bool near(uint32_t rgb, int v)
{
    for (int shift : {16, 8, 0})
        if (std::abs(static_cast<int>((rgb >> shift) & 0xFF) - v) > 3)
            return false;
    return true;
}

// Depth-first search that tests c itself before its children, so the first match in child order
// wins. A null c gives null, which lets callers poll with it.
template <class T> T *find_child(juce::Component *c)
{
    if (!c)
        return nullptr;
    if (auto *t = dynamic_cast<T *>(c))
        return t;
    for (juce::Component *child : c->getChildren())
        if (T *t = find_child<T>(child))
            return t;
    return nullptr;
}

class InspectorWindowsOnDisplay : public testing::Test {
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp, but gtest still calls TearDown, which is why the same
        // check stands there.
        if (x.display.empty())
            GTEST_SKIP() << "no X server to run against";
        // Must come before the toolkit is made, since JUCE takes the display to connect to from
        // this variable.
        setenv("DISPLAY", x.display.c_str(), 1);
        // Clears JUCE singletons that already exist in the process, so that the toolkit started
        // next does not meet objects from an earlier run.
        juce::DeletedAtShutdown::deleteAll();
        toolkit = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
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
        // The order matters: the program is shut down first, then the loop gets 20 ms to handle
        // what that queued while the toolkit still exists, and only then do the grabber and the
        // toolkit go.
        tyx_test_shutdown();
        tyx::view::set_views_shown(false);
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
        grab.reset();
        toolkit.reset();
        unsetenv("DISPLAY");
    }
    // The window of a patcher's view, once shown.
    static t_jwind *shown_window(object *patcher)
    {
        // The view writes its window through &w, which stays null if there is no view. The result
        // is null until the native window exists and is visible, so the function can serve
        // directly as a condition for until().
        object *view = window_view(patcher);
        object *w = nullptr;
        if (view)
            object_method(view, S("getwind"), &w);
        auto *wind = reinterpret_cast<t_jwind *>(w);
        return wind && wind->window && wind->window->isVisible() ? wind : nullptr;
    }
    // Gives the component that the patcher's view holds for this box, or null when there is no
    // view, no component, or one of another type.
    static DataViewComponent *table_of(object *patcher, void *box)
    {
        object *view = window_view(patcher);
        juce::Component *c = nullptr;
        if (view)
            object_method(view, S("getcontainedcomponent"), box, &c);
        return dynamic_cast<DataViewComponent *>(c);
    }
    // Index 0 is the left edge, 1 the top and 2 the width; i must stay within 0 to 3. Without a
    // view the result is 0, so the tests assert a width above 0 before they trust the numbers.
    static double view_rect(object *patcher, int i)
    {
        double r[4] = {0, 0, 0, 0};
        if (object *view = window_view(patcher))
            object_attr_getdouble_array(view, S("rect"), 4, r);
        return r[i];
    }
    // Declared before the toolkit and the grabber, so it is destroyed after them and the server
    // outlives its clients.
    tyxtest::xserver x;
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> toolkit;
    std::unique_ptr<tyxtest::xgrab> grab;
};

TEST_F(InspectorWindowsOnDisplay, PreferencesOpensWithCategoryTabsAndEditableRows)
{
    // The options object is reached as the thing bound to the symbol "tyx".
    auto *options = static_cast<object *>(S("tyx")->s_thing);
    ASSERT_NE(options, nullptr);
    object_method_typed(options, S("preferences"), 0, nullptr, nullptr);
    t_singleinspector *w = singleinspector_find(options);
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->inspector, nullptr);
    ASSERT_NE(w->tab, nullptr);
    DataViewComponent *table = nullptr;
    // The lambda stores the table in the outer variable on each pass, and the rest of the test
    // uses the value from the pass that succeeded.
    ASSERT_TRUE(until([&] {
        table = table_of(w->patcher, w->inspector);
        return shown_window(w->patcher) && table && table->isShowing() &&
               table->getTable()->getNumRows() > 10;
    })) << "the window shows the table of preferences";
    EXPECT_EQ(object_attr_getobj(window_view(w->patcher), S("owner")), &w->ob);

    // The tab strip above the table: "All" in the chosen colour (0.6 grey),
    // the next tab in the tab colour (0.8 grey).
    juce::ComponentPeer *peer = table->getPeer();
    ASSERT_NE(peer, nullptr);
    tyx::shell::t_tab *tab = tyx::shell::tab_record(w->tab);
    ASSERT_NE(tab, nullptr);
    // The grab below is of the peer's own window, so the table's corner is needed in the peer's
    // coordinates, not the screen's.
    juce::Point<int> origin = peer->getComponent().getLocalPoint(table, juce::Point<int>(0, 0));
    std::vector<tyx::shell::tab_span> spans = tyx::shell::tab_layout(tab, table->getWidth());
    ASSERT_GE(spans.size(), 3u);
    // Scans the 22 pixels above the table down the middle of one tab; with origin.y at 50 that is
    // y = 28 to 49. One matching pixel is enough, so text drawn across the column does no harm.
    auto column_has = [&](const tyxtest::ximage &im, const tyx::shell::tab_span &s, int v) {
        int cx = origin.x + static_cast<int>(s.x + s.width / 2);
        for (int y = origin.y - 22; y < origin.y; y++)
            if (near(im.at(cx, y), v))
                return true;
        return false;
    };
    tyxtest::ximage im;
    // Each pass grabs afresh, as the tabs may not be painted yet. The levels are the greys times
    // 255: 0.6 gives 153 and 0.8 gives 204.
    EXPECT_TRUE(until([&] {
        return grab->grab(reinterpret_cast<unsigned long>(peer->getNativeHandle()), &im) &&
               column_has(im, spans[0], 153) && column_has(im, spans[1], 204);
    })) << "the tabs are drawn above the rows: "
        << [&] {
               // Runs only on failure, and prints the last grab: 28 rows around the table's top
               // edge, each as y:first/second with the colours at the middle of the two tabs.
               std::string out;
               char buf[32];
               for (int y = origin.y - 26; y < origin.y + 2; y++) {
                   std::snprintf(
                       buf, sizeof buf, "%d:%06x/%06x ", y,
                       im.at(origin.x + static_cast<int>(spans[0].x + spans[0].width / 2), y),
                       im.at(origin.x + static_cast<int>(spans[1].x + spans[1].width / 2), y));
                   out += buf;
               }
               return out + " origin " + std::to_string(origin.x) + "," + std::to_string(origin.y);
           }();

    // A click on a tab chooses its category.
    tyxtest::xinput input(x.display);
    ASSERT_TRUE(input.ok());
    // Six pixels above the table's top edge lies in the tab strip; the point is in screen
    // coordinates because the input is sent to the server.
    juce::Point<int> tabat = table->localPointToGlobal(
        juce::Point<int>(static_cast<int>(spans[1].x + spans[1].width / 2), -6));
    symbol *second = tab->tabs[1];
    // Each step waits until the program has seen the one before: pointer arrived, tab 1 pressed,
    // category changed. A wait that runs out is not a failure in itself; the next try starts over,
    // and the checks after the loop decide.
    for (int tries = 0; tries < 3 && w->category != second; tries++) {
        input.move(tabat.x, tabat.y);
        until([&] {
            juce::Point<float> now =
                juce::Desktop::getInstance().getMainMouseSource().getScreenPosition();
            return now.getDistanceFrom(tabat.toFloat()) < 2;
        });
        input.button(true);
        until([&] { return tab->pressed == 1; }, 10);
        input.button(false);
        until([&] { return w->category == second; }, 10);
    }
    EXPECT_EQ(w->category, second) << "the clicked tab's category is shown";
    EXPECT_EQ(object_attr_getlong(w->tab, S("activetab")), 1);

    // A colour row: its swatch opens the picker.
    atom a;
    atom_setsym(&a, S("Clue"));
    // Chooses the category by name instead of by a click; the change is expected at once, without
    // running the loop.
    object_method_typed(w->tab, S("symbol"), 1, &a, nullptr);
    EXPECT_EQ(w->category, S("Clue"));
    ColorCustomComponent *swatch = nullptr;
    ASSERT_TRUE(until([&] {
        swatch = find_child<ColorCustomComponent>(table);
        return swatch && swatch->isShowing();
    })) << "the clue window's colours are colour rows";
    juce::Point<int> at = swatch->localPointToGlobal(swatch->getLocalBounds().getCentre());
    input.move(at.x, at.y);
    EXPECT_TRUE(until([&] {
        juce::Point<float> now =
            juce::Desktop::getInstance().getMainMouseSource().getScreenPosition();
        return now.getDistanceFrom(at.toFloat()) < 2;
    })) << "the pointer is on the swatch";
    // The picker runs its own loop: a timer inside it sees it and closes it.
    struct closer : juce::Timer {
        // Stays true after the picker has closed, so the code outside can still tell that it
        // opened.
        bool saw = false;
        void timerCallback() override
        {
            if (auto *picker = ColorCustomComponent::openPicker()) {
                saw = true;
                picker->close();
            }
        }
    } watch;
    watch.startTimer(20);
    // A click the loaded server loses is made again, at most three times.
    for (int tries = 0; tries < 3 && !watch.saw; tries++) {
        input.move(at.x, at.y);
        input.button(true);
        until([&] { return watch.saw; }, 10);
        input.button(false);
    }
    // Both halves are needed: the picker was seen, and it is gone again before the window under it
    // is closed.
    EXPECT_TRUE(until([&] { return watch.saw && !ColorCustomComponent::pickerOpen(); }))
        << "the colour row's swatch opened the picker";
    watch.stopTimer();

    // Closed and opened again: at the rectangle it had.
    double left = view_rect(w->patcher, 0), width = view_rect(w->patcher, 2);
    ASSERT_GT(width, 0);
    // The rectangle is read before this because the view goes with the patcher. From here w must
    // not be used until it is looked up again.
    object_free(w->patcher);
    EXPECT_EQ(singleinspector_find(options), nullptr);
    const double *kept = singleinspector_rememberedrect(options);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept[0], left);
    EXPECT_EQ(kept[2], width);
    object_method_typed(options, S("preferences"), 0, nullptr, nullptr);
    w = singleinspector_find(options);
    ASSERT_NE(w, nullptr);
    t_rect r = {0, 0, 0, 0};
    jpatcher_get_rect(w->patcher, &r);
    EXPECT_EQ(r.x, left);
    EXPECT_EQ(r.width, width);
}

TEST_F(InspectorWindowsOnDisplay, TheSharedWindowClosedKeepsItsRectangle)
{
    auto *p = static_cast<object *>(object_new_typed(S("nobox"), S("jpatcher"), 0, nullptr));
    ASSERT_NE(p, nullptr);
    auto *box = static_cast<object *>(
        newobject_sprintf(p, "@tyxclass newobj @text \"print here\" @patching_rect 20 20 80 20"));
    ASSERT_NE(box, nullptr);
    atom a;
    atom_setobj(&a, box);
    inspectorwindow_open(nullptr, S("inspector"), 1, &a);
    t_inspectorcontroller *c = inspectorcontroller_get();
    ASSERT_NE(c, nullptr);
    ASSERT_NE(c->patcher, nullptr);
    ASSERT_TRUE(until([&] { return shown_window(c->patcher) != nullptr; }));
    EXPECT_EQ(object_attr_getobj(window_view(c->patcher), S("owner")), &c->ob);
    // A width of 0 marks the saved rectangle as empty.
    EXPECT_EQ(inspectorcontroller_savedrect()[2], 0) << "nothing kept before a close";
    double left = view_rect(c->patcher, 0), top = view_rect(c->patcher, 1),
           width = view_rect(c->patcher, 2);
    ASSERT_GT(width, 0);
    object_free(c->patcher);
    // The controller outlives its window and clears its pointers, so c stays usable and a non-null
    // patcher later proves that a new window was made.
    EXPECT_EQ(c->patcher, nullptr);
    EXPECT_EQ(c->inspector, nullptr);
    EXPECT_EQ(inspectorcontroller_savedrect()[0], left);
    EXPECT_EQ(inspectorcontroller_savedrect()[1], top);
    EXPECT_EQ(inspectorcontroller_savedrect()[2], width);
    // The next window opens there.
    auto *other = static_cast<object *>(
        newobject_sprintf(p, "@tyxclass newobj @text \"print there\" @patching_rect 20 60 80 20"));
    atom_setobj(&a, other);
    // Opened for a different box on purpose: the rectangle belongs to the shared window, not to
    // the box it was showing.
    inspectorwindow_open(nullptr, S("inspector"), 1, &a);
    ASSERT_NE(c->patcher, nullptr);
    t_rect r = {0, 0, 0, 0};
    jpatcher_get_rect(c->patcher, &r);
    EXPECT_EQ(r.x, left);
    EXPECT_EQ(r.y, top);
    EXPECT_EQ(r.width, width);
    object_free(p);
}

} // namespace
