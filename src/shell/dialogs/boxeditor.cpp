// The box editor window and its content (see boxeditor_internal.h). The
// window is system-modal: marked modal for the window manager, transient for
// the active window. It reaches the box's component through the patcher
// view's hook (window_hooks.h).
#include "shell/dialogs/boxeditor_internal.h"

#include <cstring>

#include "graphics/toolkit/desktop_internal.h"
#include "shell/windows/jwind_internal.h"
#include "shell/windows/window_hooks.h"
#include "tyx/dispatch.h"
#include "tyx/jbox.h"
#include "tyx/jmouse.h"
#include "tyx/jpatcher.h"
#include "tyx/memory.h"
#include "tyx/preferences.h"
#include "tyx/symbols.h"

namespace tyx::shell {

// The editor and both buttons report to this component, and each way of closing ends in
// buttonClicked, which sets the modal result on window_. The window owns this component, so
// window_ is a plain back pointer.
ModalEditorComponent::ModalEditorComponent(juce::Component *window, const juce::String &text,
                                           const juce::String &label, bool returnConfirms)
    : window_(window)
{
    // A missing preference or an empty name falls back to Arial.
    symbol *font = preferences_getsym("system_fontname");
    editor_.setFont(
        juce::Font(juce::String::fromUTF8(font && font->s_name[0] ? font->s_name : "Arial"), 13.0f,
                   juce::Font::plain));
    editor_.setMultiLine(true, true);
    editor_.setReturnKeyStartsNewLine(!returnConfirms);
    // The false keeps the initial text from being announced to the listeners as a change.
    editor_.setText(text, false);
    editor_.setBorder(juce::BorderSize<int>(1));
    editor_.setScrollbarsShown(true);
    editor_.addListener(this);
    // buttonClicked tells the buttons apart by these names, so a change here must be matched
    // there.
    ok_.setName("OK");
    cancel_.setName("Cancel");
    label_.setText(label, juce::dontSendNotification);
    for (juce::Component *c :
         std::initializer_list<juce::Component *>{&editor_, &ok_, &cancel_, &label_})
        addAndMakeVisible(c);
    ok_.addListener(this);
    cancel_.addListener(this);
}

ModalEditorComponent::~ModalEditorComponent()
{
    editor_.removeListener(this);
    ok_.removeListener(this);
    cancel_.removeListener(this);
}

// The editor stretches with the window while the buttons stay at the bottom right. For a content
// of 400 by 250 the editor is 357 by 159 and ends at x 378; Cancel spans 267 to 318 and OK starts
// at 326, both at y 214.
void ModalEditorComponent::resized()
{
    int w = getWidth(), h = getHeight();
    editor_.setBounds(21, 44, w - 43, h - 91);
    ok_.setBounds(w - 74, h - 36, 51, 18);
    cancel_.setBounds(w - 133, h - 36, 51, 18);
    label_.setBounds(21, 17, label_.getFont().getStringWidth(label_.getText()) + 7, 18);
}

void ModalEditorComponent::paint(juce::Graphics &g)
{
    g.setColour(juce::Colours::black);
    // Children paint over their parent, so the frame lies one pixel outside the editor's bounds,
    // where the editor cannot cover it.
    g.drawRect(editor_.getBounds().expanded(1), 1);
}

// Return reaches the listener only where it does not start a new line.
void ModalEditorComponent::textEditorReturnKeyPressed(juce::TextEditor &) { buttonClicked(&ok_); }

void ModalEditorComponent::textEditorEscapeKeyPressed(juce::TextEditor &)
{
    buttonClicked(&cancel_);
}

// Return and Escape come through here too. The value given to exitModalState is what runModalLoop
// returns: 1 confirms, 0 cancels.
void ModalEditorComponent::buttonClicked(juce::Button *b)
{
    if (!b || !window_)
        return;
    if (b->getName() == "OK")
        window_->exitModalState(1);
    else if (b->getName() == "Cancel")
        window_->exitModalState(0);
}

// The window has no title bar: a drag on the background moves it.
void ModalEditorComponent::mouseDown(const juce::MouseEvent &)
{
    if (window_) {
        dragx_ = window_->getX();
        dragy_ = window_->getY();
    }
}

// The distances count from the press, not from the last event, so they are added to the position
// stored by mouseDown. From 300, 200 a drag of 15, -10 gives 315, 190.
void ModalEditorComponent::mouseDrag(const juce::MouseEvent &e)
{
    if (window_)
        window_->setTopLeftPosition(dragx_ + e.getDistanceFromDragStartX(),
                                    dragy_ + e.getDistanceFromDragStartY());
}

// The box must not be null: the movement watcher attaches to it and its screen position places the
// window.
ModalEditorWindow::ModalEditorWindow(juce::Component *box, const juce::String &text,
                                     const juce::String &label, bool returnConfirms)
    : juce::ResizableWindow("", juce::Colours::white, true), juce::ComponentMovementWatcher(box),
      box_(box)
{
    setWantsKeyboardFocus(false);
    setResizable(true, true);
    content_ = new ModalEditorComponent(this, text, label, returnConfirms);
    setContentOwned(content_, false);
    juce::Point<int> p = box_->getScreenPosition();
    t_rect area = {0, 0, 0, 0};
    jmonitor_getdisplayrect_forpoint(1, t_pt{static_cast<double>(p.x), static_cast<double>(p.y)},
                                     &area);
    // Only the right and bottom edges are tested. With a box at x 1600 on a display from 0 to
    // 1920, 1625 + 418 passes the edge, so x becomes 1502.
    double x = p.x + 25, y = p.y + 25;
    if (x + kModalEditorWidth > area.x + area.width)
        x = area.x + area.width - kModalEditorWidth;
    if (y + kModalEditorHeight > area.y + area.height)
        y = area.y + area.height - kModalEditorHeight;
    setBounds(static_cast<int>(x), static_cast<int>(y), kModalEditorWidth, kModalEditorHeight);
    juce::setSystemModal(*this, true);
}

ModalEditorWindow::~ModalEditorWindow() = default;

// Moving the box (its window) carries the editor along; resizing it alone
// does not.
void ModalEditorWindow::componentMovedOrResized(bool wasMoved, bool)
{
    if (!wasMoved || !box_)
        return;
    setTopLeftPosition(box_->getScreenPosition() + juce::Point<int>(25, 25));
    juce::bringWindowToFront(*this, true);
}

} // namespace tyx::shell

extern "C" t_atom_long jdialog_boxeditorwindow(object *box, object *view, const char *label,
                                               const char *text, t_atom_long flags, char **out)
{
    if (!box || !tyx::shell::jwind_hasdisplay())
        return -1;
    if (!view) {
        object *patcher = jbox_get_patcher(reinterpret_cast<t_jbox *>(box));
        view = patcher ? jpatcher_get_firstview(patcher) : nullptr;
    }
    if (!view)
        return -1;
    // Starts as null, so a view that leaves it unwritten does not pass on a stray pointer.
    juce::Component *patchercomponent = nullptr;
    object_method(view, gensym("patchercomponent"), &patchercomponent);
    juce::Component *boxcomponent = tyx::shell::boxcomponent(patchercomponent, box);
    if (!boxcomponent)
        return -1;
    auto *w = new tyx::shell::ModalEditorWindow(
        boxcomponent, juce::String::fromUTF8(text ? text : ""),
        juce::String::fromUTF8(label ? label : ""), (flags & 1) != 0);
    // Blocks, while events are still handled, until exitModalState is called. The window still
    // exists afterwards, so its text can be read.
    int result = w->runModalLoop();
    // *out is written only after OK, once the buffer is allocated; otherwise it keeps the caller's
    // value.
    if (result && out) {
        juce::String edited;
        w->getEditorText(edited);
        const char *utf8 = edited.toRawUTF8();
        // The length is in bytes, not characters: "é" takes two, plus one for the terminator. The
        // pointer belongs to edited, which must outlive the copy.
        size_t n = std::strlen(utf8);
        if (auto *copy = static_cast<char *>(sysmem_newptr(static_cast<t_atom_long>(n + 1)))) {
            std::memcpy(copy, utf8, n + 1);
            *out = copy;
        }
    }
    delete w;
    return result ? 0 : -1;
}
