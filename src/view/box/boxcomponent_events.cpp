// A box's piece passing what the toolkit tells it to the box: mouse
// messages with the point in canvas units from the box's corner, keys,
// focus, file drops, and the hit test that lets the margin fall through.
#include <cmath>

#include "graphics/input/keys_internal.h"
#include "patcher/accessors_internal.h"
#include "patcher/jbox_internal.h"
#include "tyx/atoms.h"
#include "tyx/classes.h"
#include "tyx/attr.h"
#include "tyx/dispatch.h"
#include "tyx/jbox.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/preferences.h"
#include "tyx/symbols.h"
#include "view/box/annotation.h"
#include "view/box/boxcomponent.h"
#include "view/box/textfieldcomponent.h"
#include "view/canvas/patchercomponent.h"
#include "view/clue_internal.h"

namespace tyx::view {

namespace {

// Passes toolkit events on to methods looked up by name on the box object when each event arrives.
// The patcher component hears mouse and key events first in most paths, and its answer decides
// whether the box gets the message. A press settles where the rest of the gesture goes: to a child
// held in mousetarget_, or to the box, noted in mousedownsent_; drags and releases follow those
// two fields. Box code may delete this piece while it handles a press or release, so mouseDown and
// the child's branch of mouseUp hold a SafePointer across such calls.
symbol *sym(const char *s) { return gensym(s); }

// Mouse methods take the point by value, which a raw call cannot carry:
// the method is called with its own arguments.
using mouse_fn = void (*)(object *, object *, t_pt, t_atom_long, double, double);

// The last screen point of a drag in deltas, for all boxes.
juce::Point<int> g_lastorigin;

// The file names as symbols, null without files; the caller frees them.
atom *file_atoms(const juce::StringArray &files, t_atom_long *count)
{
    *count = files.size();
    // An empty list gives null with a count of 0, which both callers take as nothing to offer the
    // box.
    if (files.isEmpty())
        return nullptr;
    atom *a =
        static_cast<atom *>(sysmem_newptr(static_cast<t_ptr_size>(sizeof(atom) * files.size())));
    for (int i = 0; i < files.size(); ++i)
        atom_setsym(a + i, gensym(files[i].toRawUTF8()));
    return a;
}

juce::Point<int> screen_point(const juce::MouseEvent &e) { return e.getScreenPosition(); }

} // namespace

// Does nothing when the box has no such method, so callers need not ask first. The event is made
// relative to this piece, turned into a canvas point, and the corner of the box's rectangle in
// this view is taken off: with the box at (100, 50) and the mouse at canvas (112, 58), the method
// gets (12, 8).
void BoxComponent::sendMouse(const char *message, const juce::MouseEvent &e, double d1, double d2)
{
    object *view = patcher_->getPatcherView();
    auto m = reinterpret_cast<mouse_fn>(zgetfn(getObject(), sym(message)));
    if (!m)
        return;
    juce::MouseEvent here = e.getEventRelativeTo(this);
    CanvasPoint c = getZoomController()->componentPositionToCanvas(this, here.getPosition());
    t_rect r = {0, 0, 0, 0};
    jbox_get_rect_for_view(box_, view, &r);
    t_pt pt = {c.x - r.x, c.y - r.y};
    m(getObject(), view, pt, tyx_modifiers_from_juce_modifier_keys(e.mods, false), d1, d2);
}

bool BoxComponent::hitTest(int x, int y)
{
    // In the special mode the component's own test is left out and the box alone decides;
    // otherwise both must say yes. A false answer lets the mouse through to whatever lies beneath.
    if (!s_specialHitTestMode && !juce::Component::hitTest(x, y))
        return false;
    CanvasPoint c = getZoomController()->componentPositionToCanvas(this, {x, y});
    t_atom_long result = 0, index = 0;
    jbox_hittest(box_, patcher_->getPatcherView(), c.x, c.y, &result, &index);
    return result != 0;
}

void BoxComponent::mouseMove(const juce::MouseEvent &e)
{
    // Hints and listeners are served whatever the patcher component answers; its answer holds back
    // just the box's own message.
    trackHint(HintEvent::move);
    tellBoxListeners("boxmousemove");
    if (patcher_->mouseMove(e, this))
        sendMouse("mousemove", e);
}

void BoxComponent::mouseEnter(const juce::MouseEvent &e)
{
    showAnnotation();
    trackHint(HintEvent::enter);
    tellBoxListeners("boxmouseenter");
    if (patcher_->mouseEnter(e, this))
        sendMouse("mouseenter", e);
}

void BoxComponent::mouseExit(const juce::MouseEvent &e)
{
    clearAnnotation();
    trackHint(HintEvent::exit);
    tellBoxListeners("boxmouseleave");
    if (patcher_->mouseExit(e, this))
        sendMouse("mouseleave", e);
}

void BoxComponent::showAnnotation()
{
    annotationshown_ = true;
    annotation_show(box_, patcher_->getCurrentEditBox() == this);
}

void BoxComponent::clearAnnotation()
{
    annotationshown_ = false;
    clue_clear();
}

void BoxComponent::mouseDoubleClick(const juce::MouseEvent &e)
{
    if (patcher_->mouseDoubleClick(e, this))
        sendMouse("mousedoubleclick", e);
}

void BoxComponent::mouseWheelMove(const juce::MouseEvent &e, const juce::MouseWheelDetails &w)
{
    // The wheel's deltas travel in the two trailing doubles of the mouse method.
    if (patcher_->mouseWheelMove(e, w.deltaX, w.deltaY, this))
        sendMouse("mousewheel", e, w.deltaX, w.deltaY);
}

void BoxComponent::mouseDown(const juce::MouseEvent &e)
{
    // The press state is reset and the place and modifiers noted before any return, since mouseUp
    // and finishClick build a release from them.
    mousedownsent_ = false;
    juce::Component::SafePointer<BoxComponent> self(this);
    downscreen_ = screen_point(e);
    downmods_ = e.mods;
    downpos_ = e.getEventRelativeTo(this).position;
    // The patcher component's handling may delete this piece, so self is tested before any member
    // is read again.
    if (!patcher_->mouseDown(e, this, 0, 0, true) || self == nullptr)
        return;
    bool locked = patcher_->getLocked();
    // An Alt press in a locked patcher asks for help when the preference is on, but not if the
    // view has an owner. The press is used up either way: mousedownsent_ stays false, so the box
    // gets neither drag nor release.
    if (locked && e.mods.isAltDown() && preferences_getlong("helpinlockedpatchers") != 0) {
        object *owner = nullptr;
        if (object *view = patcher_->getPatcherView())
            owner = static_cast<object *>(object_attr_getobj(view, sym("owner")));
        if (!owner)
            object_method_typed(getObject(), sym("help"), 0, nullptr, nullptr);
        return;
    }
    if (!locked && pressUnlocked(e))
        return;
    // Set before the call, so that finishClick finds the press held if it runs from inside the
    // box's handler.
    mousedownsent_ = true;
    sendMouse("mousedown", e);
    // The box may have freed itself, and with it this piece.
    if (self == nullptr)
        return;
    // Read after the mousedown message, so the box can still choose delta dragging while handling
    // the press.
    if (box_->b_mousedragdelta) {
        savedcursor_ = getMouseCursor();
        setMouseCursor(juce::MouseCursor::NoCursor);
        g_lastorigin = downscreen_;
    }
}

// A press that reaches the box unlocked goes to its text first; a child
// the box gave, which ignores clicks while unlocked, takes it itself unless
// Command and Shift are both down, and with it the drag and the release.
bool BoxComponent::pressUnlocked(const juce::MouseEvent &e)
{
    if (textfield_) {
        textfield_->mouseDown(e.getEventRelativeTo(textfield_));
        // False although the text took the press: the box still gets its own mousedown afterwards.
        return false;
    }
    if (!contained_ || !containedclicks_ || (e.mods.isCommandDown() && e.mods.isShiftDown()))
        return false;
    // The child's own click settings come back before the search, because getComponentAt passes
    // over components that refuse clicks. If nothing but this piece is found, they are switched
    // off again.
    contained_->setInterceptsMouseClicks(containedclicks_, containedchildclicks_);
    juce::Component *child = getComponentAt(e.getEventRelativeTo(this).getPosition());
    if (!child || child == this) {
        contained_->setInterceptsMouseClicks(false, false);
        return false;
    }
    // Noted before the child hears the press: the pointer turns null if the child deletes itself,
    // which the test below relies on.
    mousetarget_ = child;
    child->mouseDown(e.getEventRelativeTo(child));
    // The base class is asked by name, since the override here answers with the normal cursor in
    // an unlocked patcher.
    savedcursor_ = juce::Component::getMouseCursor();
    if (mousetarget_ != nullptr)
        setMouseCursor(mousetarget_->getMouseCursor());
    return true;
}

juce::MouseCursor BoxComponent::getMouseCursor()
{
    // Cursors set on this piece show while the patcher is locked or allows unlocked interaction;
    // in other cases the normal arrow hides them.
    if (patcher_->getLocked() || patcher_->getUnlockedInteraction())
        return juce::Component::getMouseCursor();
    return juce::MouseCursor::NormalCursor;
}

void BoxComponent::mouseDrag(const juce::MouseEvent &e)
{
    trackHint(HintEvent::drag);
    if (mousetarget_ != nullptr) {
        mousetarget_->mouseDrag(e.getEventRelativeTo(mousetarget_));
        // The child may have gone during its own drag, so the pointer is tested a second time.
        if (mousetarget_ != nullptr)
            setMouseCursor(mousetarget_->getMouseCursor());
        return;
    }
    // The patcher component is asked first, so it hears the drag even when the box never got the
    // press.
    if (!patcher_->mouseDrag(e, this) || !mousedownsent_)
        return;
    if (!box_->b_mousedragdelta) {
        sendMouse("mousedrag", e);
        return;
    }
    juce::Point<int> now = screen_point(e);
    int dx = now.x - g_lastorigin.x, dy = now.y - g_lastorigin.y;
    // Besides idle events, this swallows the one caused by moving the pointer below, as
    // g_lastorigin already holds the new place.
    if (dx == 0 && dy == 0)
        return;
    g_lastorigin = now;
    // The deltas travel where a point would.
    if (auto m = reinterpret_cast<mouse_fn>(zgetfn(getObject(), sym("mousedragdelta"))))
        m(getObject(), patcher_->getPatcherView(), t_pt{double(dx), double(dy)},
          tyx_modifiers_from_juce_modifier_keys(e.mods, false), 0, 0);
    // The pointer goes back to the middle of its monitor near an edge, so
    // that an endless drag never stops at one.
    if (const juce::Displays::Display *d =
            juce::Desktop::getInstance().getDisplays().getDisplayForPoint(downscreen_)) {
        // The monitor is the one the press was on. At 1920 by 1080 from (0, 0) the area runs from
        // 10 to 1910 across; a pointer at (1915, 500) goes to (960, 540), and a next event at
        // (970, 540) gives a delta of (10, 0), not a jump back of 945.
        juce::Rectangle<int> area = d->totalArea.reduced(10);
        if (!area.contains(now)) {
            juce::Desktop::setMousePosition(area.getCentre());
            g_lastorigin = area.getCentre();
        }
    }
}

void BoxComponent::mouseUp(const juce::MouseEvent &e)
{
    if (juce::Component *target = mousetarget_.getComponent()) {
        // Cleared before the child hears the release, so events arriving meanwhile are no longer
        // sent its way.
        mousetarget_ = nullptr;
        juce::Component::SafePointer<BoxComponent> self(this);
        target->mouseUp(e.getEventRelativeTo(target));
        if (self == nullptr)
            return;
        // Back to ignoring clicks, as a child does while unlocked, unless the release itself
        // locked the patcher.
        if (contained_ && !patcher_->getLocked())
            contained_->setInterceptsMouseClicks(false, false);
        setMouseCursor(savedcursor_);
        // The patcher component heard the press before the child took it, so it gets the release
        // as well.
        patcher_->mouseUp(e, this);
        return;
    }
    // The view hears every release; the box only one after its press.
    if (!patcher_->mouseUp(e, this) || !mousedownsent_) {
        mousedownsent_ = false;
        return;
    }
    mousedownsent_ = false;
    if (box_->b_mousedragdelta) {
        // The hidden pointer returns to where the press was, and the box is given that same point,
        // since the pointer's last place has no meaning after a drag in deltas.
        juce::Desktop::setMousePosition(downscreen_);
        setMouseCursor(savedcursor_);
        sendMouse("mouseup", e.withNewPosition(downpos_));
        return;
    }
    sendMouse("mouseup", e);
}

// A press still held when its box goes: the box hears the release at the
// place and with the keys of its press.
void BoxComponent::finishClick()
{
    // A press taken by a child leaves this false, so nothing is sent for it. Going through mouseUp
    // also tells the view, restores the cursor and clears the flag, so a second call does nothing.
    if (!mousedownsent_)
        return;
    juce::MouseInputSource src = juce::Desktop::getInstance().getMainMouseSource();
    juce::Time now = juce::Time::getCurrentTime();
    juce::MouseEvent e(src, downpos_, downmods_, 0, 0, 0, 0, 0, this, this, now, downpos_, now, 1,
                       false);
    mouseUp(e);
}

bool BoxComponent::keyPressed(const juce::KeyPress &k)
{
    if (!patcher_->keyPressed(k, this))
        return false;
    // A non-null answer means the box used the key.
    if (zgetfn(getObject(), sym("key"))) {
        void *used =
            object_method(getObject(), sym("key"), patcher_->getPatcherView(),
                          reinterpret_cast<void *>(tyx_keycode_from_juce_keycode(k.getKeyCode())),
                          reinterpret_cast<void *>(
                              tyx_modifiers_from_juce_modifier_keys(k.getModifiers(), false)),
                          reinterpret_cast<void *>(tyx_character_from_juce_keypress(k)));
        if (used)
            return true;
    }
    // Escape that the box leaves unused moves the focus to the patcher component, yet the key
    // still counts as unused and travels on.
    if (k == juce::KeyPress::escapeKey)
        patcher_->grabKeyboardFocus();
    return false;
}

// True lets the key through, as it does when the box has no filter. The filter gets the key code,
// modifiers and character by address, and k is rebuilt from them, so the caller must go on with
// the changed key.
bool BoxComponent::keyPressedFilter(juce::KeyPress &k)
{
    using filter_fn = void *(*)(object *, object *, t_atom_long *, t_atom_long *, t_atom_long *);
    auto f = reinterpret_cast<filter_fn>(zgetfn(getObject(), sym("keyfilter")));
    if (!f)
        return true;
    t_atom_long code = tyx_keycode_from_juce_keycode(k.getKeyCode());
    t_atom_long mods = tyx_modifiers_from_juce_modifier_keys(k.getModifiers(), false);
    t_atom_long ch = tyx_character_from_juce_keypress(k);
    bool through = f(getObject(), patcher_->getPatcherView(), &code, &mods, &ch) != nullptr;
    k = juce::KeyPress(juce_keycode_from_tyx_keycode(code), juce_modifiers_from_tyx_modifiers(mods),
                       juce_textcharacter_from_tyx_character(ch));
    return through;
}

void BoxComponent::textfieldComponentMouseDownOnCharacter(int index, juce::juce_wchar c,
                                                          const juce::String &word)
{
    using char_fn = void (*)(object *, t_atom_long, t_atom_long, const char *);
    if (auto f = reinterpret_cast<char_fn>(zgetfn(getObject(), sym("mousedownonchar"))))
        f(getObject(), index, static_cast<t_atom_long>(c), word.toRawUTF8());
}

void BoxComponent::focusOfChildComponentChanged(FocusChangeType)
{
    // Children count here, so focus moving into the box's own editor reads as gained, not lost.
    if (hasKeyboardFocus(true))
        handleFocusGained();
    else
        handleFocusLost();
}

void BoxComponent::handleFocusGained()
{
    if (!patcher_->focusGained(juce::Component::focusChangedDirectly, this))
        return;
    object_method(getObject(), sym("focusgained"), patcher_->getPatcherView());
    // Pairs the two messages: the box hears focuslost only after a focusgained.
    focusannounced_ = true;
    if (textfield_ && !object_attr_getchar(textfield_->getTextfield(), sym("noactivate")))
        beginEdit(nullptr);
    else {
        // The edit frame depends on the focus, so the cached layers must be drawn again.
        invalidateAllLayers();
        repaint();
    }
}

void BoxComponent::handleFocusLost()
{
    invalidateAllLayers();
    repaint();
    if (!patcher_->focusLost(juce::Component::focusChangedDirectly, this))
        return;
    if (focusannounced_) {
        focusannounced_ = false;
        object_method(getObject(), sym("focuslost"), patcher_->getPatcherView());
    }
}

bool BoxComponent::isInterestedInFileDrag(const juce::StringArray &files)
{
    t_atom_long n = 0;
    atom *a = file_atoms(files, &n);
    if (!a)
        return false;
    bool yes = zgetfn(getObject(), sym("candropfiles")) &&
               object_method(getObject(), sym("candropfiles"), patcher_->getPatcherView(),
                             reinterpret_cast<void *>(n), a) != nullptr;
    // The atoms live just for the call; a box that wants to keep them has to copy them.
    sysmem_freeptr(a);
    return yes;
}

void BoxComponent::fileDragEnter(const juce::StringArray &, int, int)
{
    filehover_ = true;
    repaint();
}

void BoxComponent::fileDragExit(const juce::StringArray &)
{
    filehover_ = false;
    repaint();
}

object *BoxComponent::getDragReference() { return patcher_->getPatcherView(); }

// A drop of the application's drags: its point is this piece's.
void BoxComponent::itemDropped(const juce::String &token, juce::Component *source, int x, int y)
{
    setRecipientComponent(this);
    DragRecipient::itemDropped(token, source, x, y);
}

void BoxComponent::filesDropped(const juce::StringArray &files, int x, int y)
{
    t_atom_long n = 0;
    if (atom *a = file_atoms(files, &n)) {
        using drop_fn = void (*)(object *, object *, double, double, t_atom_long, atom *);
        if (auto m = reinterpret_cast<drop_fn>(zgetfn(getObject(), sym("dropfiles"))))
            m(getObject(), patcher_->getPatcherView(), x, y, n, a);
        sysmem_freeptr(a);
    }
    // Takes the hover outline away, whether or not the box has a dropfiles method.
    fileDragExit(files);
}

} // namespace tyx::view
