// Hooks on the toolkit's desktop and components: finding the component
// under a point by a caller's test (tooltips, drag and drop), hiding the
// temporary windows, the lock on which window becomes active, the flags a
// modal component works with, and drawing one pixel. The toolkit's classes
// cannot take new members from outside, so these are functions of the
// component or desktop they act on.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace juce {

using ComponentTest = std::function<bool(Component &)>;

// The frontmost visible component under the point (in c's coordinates)
// that the test accepts, children before their parent: a child that the
// test refuses still lets its own children be found, and no hit test is
// asked. Null when none.
Component *getAcceptableComponentAt(Component &c, int x, int y, const ComponentTest &test);
// The same with a test accepting drag-and-drop targets.
Component *getDragAndDropComponentAt(Component &c, int x, int y);
// At a screen point: the frontmost desktop window containing it answers.
Component *findAcceptableComponentAt(int x, int y, const ComponentTest &test);
Component *findDragAndDropComponentAt(int x, int y);

// Hides (does not delete) every window made with the temporary-window
// style, menus and tips among them.
void removeTemporaryWindows();

// While the lock is set, bringing a window to the front does not activate
// it or give it the keyboard focus.
void setActiveWindowLocked(bool locked);
bool getActiveWindowLocked();
// Brings the window to the front, active when asked and not locked.
void bringWindowToFront(Component &window, bool makeActive);
// Gives the window the keyboard focus, unless the lock is set.
void grabWindowFocus(Component &window);

// Set by a modal component's inputAttemptWhenModal: the event that caused
// the attempt is dropped. Cleared before each attempt.
void setIgnoreModalExitEvent(Component &c, bool ignore);
bool getIgnoreModalExitEvent(const Component &c);
// The system-modal flag of a component; on the desktop its native window is
// marked modal for the window manager, transient for the active window.
void setSystemModal(Component &c, bool systemModal);
bool isSystemModal(const Component &c);

// Runs the component's modal loop and answers its result. Asked on another
// thread, the call is handed to the message thread, which runs the loop,
// and its result waited for; without a message thread it answers 0.
int runModalLoopCallback(void *component);

// Fills the pixel with the current colour or brush when the clip region
// meets it; nothing otherwise.
void setPixel(Graphics &g, int x, int y);

} // namespace juce

namespace tyx::graphics {
void desktop_putback();
// Marks the X window modal for the window manager (or not), transient for
// the other window when one is given (xwindow.cpp).
void native_setmodal(void *window, void *transientfor, bool on);
// Has the toolkit's loop handle the X events the X library has queued
// already, which it would otherwise leave until more arrive (xwindow.cpp).
void native_wakeevents();
} // namespace tyx::graphics
