// The desktop and component hooks (see desktop_internal.h). The component
// flags live in the component's own properties.
#include "graphics/toolkit/desktop_internal.h"

#include "platform/putback.h"

namespace {

// Finds the component under a point and keeps the small flags that window activation and modal
// components work with. A search from a screen point settles on one desktop window, turns the
// point into that window's coordinates and goes down through its children. The activation lock is
// a single value shared through g_desktop, while the two modal flags are properties of each
// component and go when it goes. A modal loop asked for on another thread is run on the message
// thread.
struct desktop_record {
    bool active_window_locked = false;
};
desktop_record g_desktop;

const juce::Identifier &ignore_modal_exit_id()
{
    static const juce::Identifier id("tyx_ignoremodalexit");
    return id;
}

const juce::Identifier &system_modal_id()
{
    static const juce::Identifier id("tyx_systemmodal");
    return id;
}

// The pointer form of the cast gives null, not an exception, for a component that is no target.
bool is_drop_target(juce::Component &c) { return dynamic_cast<juce::DragAndDropTarget *>(&c); }

} // namespace

namespace juce {

Component *getAcceptableComponentAt(Component &c, int x, int y, const ComponentTest &test)
{
    // The far edges are outside: a width of 100 takes x from 0 to 99. Failing here also rules out
    // the children, so a part of a child beyond its parent's bounds is never found.
    if (!c.isVisible() || x < 0 || y < 0 || x >= c.getWidth() || y >= c.getHeight())
        return nullptr;
    // The toolkit keeps the frontmost child last, so counting down meets it first.
    for (int i = c.getNumChildComponents(); --i >= 0;) {
        Component *child = c.getChildComponent(i);
        if (Component *found =
                getAcceptableComponentAt(*child, x - child->getX(), y - child->getY(), test))
            return found;
    }
    // An empty test accepts nothing; calling it would throw.
    return test && test(c) ? &c : nullptr;
}

Component *getDragAndDropComponentAt(Component &c, int x, int y)
{
    return getAcceptableComponentAt(c, x, y, is_drop_target);
}

Component *findAcceptableComponentAt(int x, int y, const ComponentTest &test)
{
    Desktop &desktop = Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0;) {
        Component *c = desktop.getComponent(i);
        Point<int> local = c->getLocalPoint(nullptr, Point<int>(x, y));
        // The first window containing the point settles the search: when nothing in it passes the
        // test the answer is null, and windows behind it are not tried.
        if (c->contains(local))
            return getAcceptableComponentAt(*c, local.x, local.y, test);
    }
    return nullptr;
}

Component *findDragAndDropComponentAt(int x, int y)
{
    return findAcceptableComponentAt(x, y, is_drop_target);
}

void removeTemporaryWindows()
{
    Desktop &desktop = Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0;) {
        Component *c = desktop.getComponent(i);
        ComponentPeer *peer = c ? c->getPeer() : nullptr;
        if (peer && (peer->getStyleFlags() & ComponentPeer::windowIsTemporary) != 0)
            c->setVisible(false);
    }
}

void setActiveWindowLocked(bool locked) { g_desktop.active_window_locked = locked; }
bool getActiveWindowLocked() { return g_desktop.active_window_locked; }

void bringWindowToFront(Component &window, bool makeActive)
{
    window.toFront(makeActive && !g_desktop.active_window_locked);
}

void grabWindowFocus(Component &window)
{
    if (!g_desktop.active_window_locked)
        window.grabKeyboardFocus();
}

void setIgnoreModalExitEvent(Component &c, bool ignore)
{
    c.getProperties().set(ignore_modal_exit_id(), ignore);
}

bool getIgnoreModalExitEvent(const Component &c)
{
    // A component on which the flag was never set has a void property here, which reads as false.
    return static_cast<bool>(c.getProperties()[ignore_modal_exit_id()]);
}

// On the desktop the X window is marked modal, transient for the active
// window (when that is another one).
void setSystemModal(Component &c, bool systemModal)
{
    // Set before the peer is looked for, so a component not on the desktop still answers
    // isSystemModal.
    c.getProperties().set(system_modal_id(), systemModal);
    ComponentPeer *peer = c.getPeer();
    if (!peer)
        return;
    // Stays null when no other window is active; native_setmodal then leaves the transient-for
    // property as it is when marking.
    void *owner = nullptr;
    if (TopLevelWindow *active = TopLevelWindow::getActiveTopLevelWindow())
        if (active != &c)
            if (ComponentPeer *p = active->getPeer())
                owner = p->getNativeHandle();
    tyx::graphics::native_setmodal(peer->getNativeHandle(), owner, systemModal);
}

bool isSystemModal(const Component &c)
{
    return static_cast<bool>(c.getProperties()[system_modal_id()]);
}

int runModalLoopCallback(void *component)
{
    auto *c = static_cast<Component *>(component);
    MessageManager *mm = MessageManager::getInstanceWithoutCreating();
    if (!c || !mm)
        return 0;
    if (mm->isThisTheMessageThread())
        return c->runModalLoop();
    void *result = mm->callFunctionOnMessageThread(
        [](void *p) -> void * {
            // The int result travels inside the returned pointer, widened through intptr_t, and is
            // narrowed back below.
            return reinterpret_cast<void *>(
                static_cast<intptr_t>(static_cast<Component *>(p)->runModalLoop()));
        },
        c);
    return static_cast<int>(reinterpret_cast<intptr_t>(result));
}

void setPixel(Graphics &g, int x, int y)
{
    if (g.clipRegionIntersects({x, y, 1, 1}))
        g.fillRect(x, y, 1, 1);
}

} // namespace juce

namespace tyx::graphics {
void desktop_putback() { tyx::putback(g_desktop); }
} // namespace tyx::graphics
