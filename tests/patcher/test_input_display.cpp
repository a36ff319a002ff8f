// The input services against a real display, under a private X server:
// the displays and the mouse, a popup menu shown by the toolkit and worked
// by keys, the temporary windows, a drop target under a screen point, and
// a painted window fading out.
#include "graphics/input/cursors_internal.h"
#include "graphics/input/displays_internal.h"
#include "graphics/input/keys_internal.h"
#include "graphics/menus/popupmenu_internal.h"
#include "graphics/toolkit/desktop_internal.h"
#include "graphics/toolkit/fade_internal.h"
#include "support/displaywait.h"
#include "support/xserver.h"
#include "views_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <atomic>
#include <memory>
#include <thread>

using tyxtest::wait_until;

using namespace viewtest;

namespace {

juce::Component *temporary_window();

// A private X server and the toolkit on it, for one test.
class OnDisplay : public ViewTest {
protected:
    void SetUp() override
    {
        if (x.display.empty())
            GTEST_SKIP() << "no X server to run against";
        atoms = std::make_unique<tyxtest::wmatoms>(x.display);
        ASSERT_TRUE(atoms->ok());
        setenv("DISPLAY", x.display.c_str(), 1);
        // What the toolkit made headless in earlier tests of the program
        // (its window system without a display) goes, so that it starts
        // again on this server.
        juce::DeletedAtShutdown::deleteAll();
        toolkit = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        ViewTest::SetUp();
        // The toolkit's own displays, not a table.
        tyx::graphics::displays_setsource(nullptr);
    }
    void TearDown() override
    {
        if (x.display.empty())
            return;
        ViewTest::TearDown();
        // The boxes' components and their cursors go before the toolkit.
        components.clear();
        toolkit.reset();
        // The caps-lock reader's connection goes with the server.
        tyx::graphics::capslock_putback();
        unsetenv("DISPLAY");
    }
    // A document window on the desktop.
    static std::unique_ptr<juce::Component> window(int x0, int y0, int w, int h)
    {
        auto c = std::make_unique<juce::Component>();
        c->setBounds(x0, y0, w, h);
        c->addToDesktop(juce::ComponentPeer::windowHasTitleBar);
        c->setVisible(true);
        return c;
    }

    // A document window holding the keyboard focus.
    static std::unique_ptr<juce::Component> focused_window(int x0, int y0, int w, int h)
    {
        auto c = window(x0, y0, w, h);
        c->setWantsKeyboardFocus(true);
        c->grabKeyboardFocus();
        return c;
    }
    // Presses the key on the frontmost menu window, looked up at the press:
    // false when there is none.
    static bool press_on_menu(int key)
    {
        juce::Component::SafePointer<juce::Component> w(temporary_window());
        if (w == nullptr)
            return false;
        w->keyPressed(juce::KeyPress(key));
        return true;
    }

    tyxtest::xserver x;
    std::unique_ptr<tyxtest::wmatoms> atoms;
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> toolkit;
};

std::vector<double> rect(const t_rect &r) { return {r.x, r.y, r.width, r.height}; }

struct Heard {
    int id;
    std::string text;
};
std::vector<Heard> &heard()
{
    static std::vector<Heard> h;
    return h;
}
void hear(void *, const char *text, t_atom_long id, t_atom_long, t_atom_long, t_atom_long)
{
    heard().push_back({static_cast<int>(id), text});
}

// The frontmost window on the desktop made with the temporary style.
juce::Component *temporary_window()
{
    juce::Desktop &d = juce::Desktop::getInstance();
    for (int i = d.getNumComponents(); --i >= 0;)
        if (juce::ComponentPeer *peer = d.getComponent(i)->getPeer())
            if (peer->getStyleFlags() & juce::ComponentPeer::windowIsTemporary)
                return d.getComponent(i);
    return nullptr;
}

} // namespace

TEST_F(OnDisplay, TheServersScreenIsTheOneDisplay)
{
    ASSERT_EQ(jmonitor_getnumdisplays(), 1);
    t_rect full{}, work{}, all{}, near{};
    jmonitor_getdisplayrect(0, 0, &full);
    jmonitor_getdisplayrect(1, 0, &work);
    jmonitor_getdisplayrect_foralldisplays(0, &all);
    jmonitor_getdisplayrect_forpoint(0, t_pt{-500, -500}, &near);
    EXPECT_EQ(full.x, 0);
    EXPECT_EQ(full.y, 0);
    EXPECT_GT(full.width, 0);
    EXPECT_GT(full.height, 0);
    EXPECT_EQ(rect(all), rect(full));
    EXPECT_EQ(rect(near), rect(full));
    EXPECT_TRUE(juce::Rectangle<double>(full.x, full.y, full.width, full.height)
                    .contains({work.x, work.y, work.width, work.height}));
    t_rect out{-1, -1, -1, -1};
    jmonitor_getdisplayrect(1, 5, &out);
    EXPECT_EQ(rect(out), (std::vector<double>{0, 0, 0, 0}));

    // Placed past the right edge, a rectangle is pulled in to end 10 short.
    t_rect r{0, 0, 100, 50};
    rect_positionrect(nullptr, full.width - 20, 200, &r, 0x20, 0); // y stays
    EXPECT_EQ(r.x, full.width - 100 - 10);
    EXPECT_EQ(r.y, 0);
}

TEST_F(OnDisplay, TheMouseMovesToScreenViewAndBoxPoints)
{
    t_atom_long mx = -1, my = -1;
    jmouse_setposition_global(123, 234);
    jmouse_getposition_global(&mx, &my);
    EXPECT_EQ(mx, 123);
    EXPECT_EQ(my, 234);
    // The box is at (40, 300) on a canvas that starts at (200, 100).
    testview *v = add_view(200, 100);
    jmouse_setposition_box(&v->ob, box, 5, 6);
    jmouse_getposition_global(&mx, nullptr);
    jmouse_getposition_global(nullptr, &my);
    EXPECT_EQ(mx, 245);
    EXPECT_EQ(my, 406);
    jmouse_setposition_view(&v->ob, 1, 2);
    jmouse_getposition_global(&mx, &my);
    EXPECT_EQ(mx, 201);
    EXPECT_EQ(my, 102);
    // A view that cannot convert sends the mouse to the origin.
    testview *blind = add_view(200, 100, true, false);
    jmouse_setposition_view(&blind->ob, 50, 50);
    jmouse_getposition_global(&mx, &my);
    EXPECT_EQ(mx, 0);
    EXPECT_EQ(my, 0);
    EXPECT_EQ(tyx::graphics::capslock_fromdisplay(), false);
}

TEST_F(OnDisplay, AShownMenuReportsTheHighlightedItemAndAnswersTheChoice)
{
    t_jpopupmenu *menu = jpopupmenu_create();
    jpopupmenu_additem(menu, 4, "four", nullptr, 0, 0, nullptr);
    jpopupmenu_additem(menu, 5, "five", nullptr, 0, 0, nullptr);
    heard().clear();
    jpopupmenu_setitemcallback(hear, nullptr);
    // Once the menu is up: down twice to the second item, then Return, each
    // to the menu's window as it is at the press (the waits run the message
    // loop, and the toolkit closes a menu by itself when no window of the
    // program holds the focus for a moment, as the X server's focus can
    // wander on a loaded machine). A menu that closed itself before the
    // Return is shown again, at most three times.
    static bool pressed;
    static int showing; // the attempt whose presses may run
    t_atom_long chosen = -1;
    for (int attempt = 0; attempt < 3 && chosen != 5; attempt++) {
        heard().clear();
        pressed = false;
        showing = attempt;
        juce::MessageManager::callAsync([attempt] {
            if (attempt != showing || !wait_until([] { return temporary_window() != nullptr; }))
                return;
            // Each highlight is heard once the menu has drawn it.
            if (!press_on_menu(juce::KeyPress::downKey) ||
                !wait_until([] { return !heard().empty() && heard().back().id == 4; }) ||
                !press_on_menu(juce::KeyPress::downKey) ||
                !wait_until([] { return !heard().empty() && heard().back().id == 5; }))
                return;
            pressed = press_on_menu(juce::KeyPress::returnKey);
        });
        chosen = jpopupmenu_popup(menu, t_pt{300.7, 200.2}, 0);
        if (!pressed)
            chosen = -1;
    }
    showing = -1;
    EXPECT_EQ(chosen, 5);
    ASSERT_EQ(heard().size(), 3u);
    EXPECT_EQ(heard().front().id, 4);
    EXPECT_EQ(heard().front().text, "four");
    EXPECT_EQ(heard()[1].text, "five");
    EXPECT_EQ(heard().back().id, 0); // closed: nothing is highlighted
    EXPECT_EQ(heard().back().text, "");

    // Hiding the temporary windows closes the menu's window, with no choice;
    // a document window stays.
    auto doc = window(600, 600, 100, 100);
    juce::MessageManager::callAsync([] {
        ASSERT_TRUE(wait_until([] { return temporary_window() != nullptr; }));
        juce::Component::SafePointer<juce::Component> w(temporary_window());
        juce::removeTemporaryWindows();
        EXPECT_TRUE(w == nullptr || !w->isVisible());
        juce::PopupMenu::dismissAllActiveMenus();
    });
    EXPECT_EQ(jpopupmenu_popup(menu, t_pt{10, 10}, 0), 0);
    EXPECT_TRUE(doc->isVisible());
    jpopupmenu_setitemcallback(nullptr, nullptr);
    jpopupmenu_destroy(menu);
}

namespace {
struct DropTarget : juce::Component, juce::DragAndDropTarget {
    bool isInterestedInDragSource(const SourceDetails &) override { return true; }
    void itemDropped(const SourceDetails &) override {}
};
} // namespace

TEST_F(OnDisplay, TheDropTargetUnderAScreenPointIsFound)
{
    auto back = window(100, 100, 300, 300);
    auto front = window(150, 150, 100, 100);
    DropTarget target;
    target.setBounds(10, 10, 200, 200);
    back->addAndMakeVisible(target);
    juce::Component cover;
    cover.setBounds(0, 0, 50, 50);
    target.addAndMakeVisible(cover);
    EXPECT_EQ(juce::findDragAndDropComponentAt(120, 120), &target); // through the cover
    EXPECT_EQ(juce::findDragAndDropComponentAt(300, 300), &target);
    // The front window holds the point and has no target: none.
    EXPECT_EQ(juce::findDragAndDropComponentAt(160, 160), nullptr);
    EXPECT_EQ(juce::findDragAndDropComponentAt(5, 5), nullptr);
    auto any = [](juce::Component &) { return true; };
    EXPECT_EQ(juce::findAcceptableComponentAt(160, 160, any), front.get());
}

TEST_F(OnDisplay, APaintedComponentFadesOutAfterItIsDeleted)
{
    auto w = window(100, 100, 200, 200);
    auto c = std::make_unique<juce::Component>();
    c->setBounds(10, 10, 50, 50);
    w->addAndMakeVisible(c.get());
    ASSERT_TRUE(c->isShowing());
    juce::markComponentPainted(*c);
    juce::fadeOutComponent(*c, 120, 0, 0, 1.0f);
    EXPECT_FALSE(c->isVisible());
    juce::Component::SafePointer<juce::Component> proxy(juce::getFadeProxy(*c));
    ASSERT_NE(proxy.getComponent(), nullptr);
    c.reset(); // the snapshot goes on fading on its own
    EXPECT_NE(proxy.getComponent(), nullptr);
    EXPECT_TRUE(wait_until([&] { return proxy.getComponent() == nullptr; }));
    EXPECT_EQ(w->getNumChildComponents(), 0);
}

TEST_F(OnDisplay, AModalLoopRunsOnTheMessageThreadWhoeverAsks)
{
    auto w = window(50, 50, 100, 100);
    juce::MessageManager::callAsync([c = w.get()] { c->exitModalState(7); });
    EXPECT_EQ(juce::runModalLoopCallback(w.get()), 7);
    // From another thread: the message thread runs the loop meanwhile.
    // The loop runs inside this thread's message dispatch: it is ended from
    // a message that looks again until the loop is up.
    std::function<void()> end_when_modal = [&] {
        if (w->isCurrentlyModal())
            w->exitModalState(9);
        else
            juce::MessageManager::callAsync(end_when_modal);
    };
    juce::MessageManager::callAsync(end_when_modal);
    std::atomic<int> answer{-1};
    std::thread other([&] { answer = juce::runModalLoopCallback(w.get()); });
    EXPECT_TRUE(wait_until([&] { return answer.load() != -1; }));
    other.join();
    EXPECT_EQ(answer.load(), 9);
    EXPECT_EQ(juce::runModalLoopCallback(nullptr), 0);
}

TEST_F(OnDisplay, AnImageCursorIsSetFromASurface)
{
    testview *a = add_view(0, 0);
    t_jsurface *s = jgraphics_image_surface_create(JGRAPHICS_FORMAT_ARGB32, 16, 16);
    jmouse_setcursor_surface(&a->ob, box, s, 3, 4);
    jgraphics_surface_destroy(s); // the cursor keeps what it needs
    EXPECT_NE(component_in(a)->getMouseCursor(), juce::MouseCursor());
    const juce::MouseCursor made = component_in(a)->getMouseCursor();
    jmouse_setcursor_surface(&a->ob, box, nullptr, 0, 0); // no surface: unchanged
    EXPECT_EQ(component_in(a)->getMouseCursor(), made);
    jmouse_setcursor(&a->ob, box, JMOUSE_CURSOR_WAIT);
    EXPECT_EQ(component_in(a)->getMouseCursor(), juce::MouseCursor(juce::MouseCursor::WaitCursor));
}

TEST_F(OnDisplay, WithTheActiveWindowLockedAWindowComesForwardWithoutTheFocus)
{
    auto first = window(10, 10, 100, 100);
    auto second = window(200, 10, 100, 100);
    juce::bringWindowToFront(*first, true);
    ASSERT_TRUE(wait_until([&] { return first->getPeer()->isFocused(); }));
    juce::setActiveWindowLocked(true);
    juce::bringWindowToFront(*second, true);
    juce::grabWindowFocus(*second);
    tyxtest::run_for(300); // a while for the server to answer
    EXPECT_TRUE(first->getPeer()->isFocused());
    EXPECT_FALSE(second->getPeer()->isFocused());
    juce::setActiveWindowLocked(false);
    juce::bringWindowToFront(*second, true);
    EXPECT_TRUE(wait_until([&] { return second->getPeer()->isFocused(); }));
}
