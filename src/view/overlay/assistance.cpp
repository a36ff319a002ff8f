// Port assistance: the bubble at a port and the listener that shows it.
#include "view/overlay/assistance.h"

#include "patcher/jbox_internal.h"
#include "patcher/windows/jassist_internal.h"
#include "tyx/classes.h"
#include "tyx/preferences.h"
#include "view/canvas/patchercomponent.h"
#include "view/clue_internal.h"
#include "view/overlay/bubble.h"
#include "view/overlay/listeners.h"
#include "view/overlay/patcheroverlays.h"

namespace tyx::view {

AssistanceComponent::AssistanceComponent(PatcherComponent *owner, t_jbox *box, t_atom_long index,
                                         bool outlet)
    : owner_(owner), box_(box), index_(index), outlet_(outlet)
{
    // The component lets the mouse through to what lies beneath it.
    setInterceptsMouseClicks(false, false);
}

// The bubble is a desktop window of its own, so it has to be dismissed here. The clue is cleared
// only if this component wrote one, which leaves other clues alone.
AssistanceComponent::~AssistanceComponent()
{
    if (bubble_)
        bubble_->deleteMe();
    bubble_ = nullptr;
    if (cluewritten_)
        clue_clear();
}

void AssistanceComponent::show()
{
    object *view = owner_->getPatcherView();
    t_rect box = {0, 0, 0, 0}, port = {0, 0, 0, 0};
    double corner = 0;
    if (!box_ || jbox_get_rect_for_view(box_, view, &box) != 0 ||
        jbox_ioplacement(box_, view, index_, &port, &corner, outlet_ ? 1 : 0) != 0)
        return;
    // The port's rectangle is relative to its box: box at 100, port at 10 and 8 wide puts the
    // centre at 114. The point then goes from canvas to content to screen, where the desktop
    // bubble is placed.
    const CanvasPoint centre{box.x + port.x + port.width / 2, box.y + port.y + port.height / 2};
    juce::Point<int> at = owner_->canvasToContent(centre);
    if (auto *content = owner_->getPatcherContentComponent())
        at = content->localPointToGlobal(at);
    char text[kAssistRoom] = "";
    char noninlet = 0;
    assist_getstring(box_, outlet_ ? 2 : 1, index_, text, &noninlet);
    text_ = juce::String::fromUTF8(text);
    const double zoom = owner_->getZoomFactor();
    const double radius = zoom * jbox_iowidth(box_);
    // Made on the first show and reused by later ones.
    if (!bubble_) {
        bubble_ = new MyBubbleMessageComponent(owner_->getZoomController());
        bubble_->addToDesktop(juce::ComponentPeer::windowIsTemporary |
                              juce::ComponentPeer::windowIgnoresMouseClicks);
        bubble_->setAlwaysOnTop(true);
        bubble_->setFadeTimes(k_fadein, k_fadeout);
    }
    bubble_->setUseCircle(true, radius, zoom * 3,
                          outlet_ ? MyBubbleComponent::CircleConnectionPlace::outlet
                                  : MyBubbleComponent::CircleConnectionPlace::inlet,
                          !outlet_ && noninlet != 0);
    const int r = static_cast<int>(radius);
    const bool bubbles = preferences_getchar("assistance") != 0;
    bubble_->setShowBubble(bubbles);
    // The target is a square around the port's centre: radius 6 at 200, 100 gives 194, 94, 12, 12.
    bubble_->showAt(at.x, at.y, {at.x - r, at.y - r, 2 * r, 2 * r}, text_);
    // With bubbles switched off the text goes to the clue instead, under the class name of the
    // box's object, or of the box itself when it has none.
    if (!bubbles) {
        object *o = jbox_get_object(box_);
        symbol *cls = object_classname(o ? o : &box_->b_ob);
        clue_write(0, cls ? cls->s_name : "", text);
        cluewritten_ = true;
    }
}

// Dropping first means at most one assistance exists, and that a stale one goes even when nothing
// new is shown.
void AssistancePatcherComponentListener::make(PatcherComponent *pc)
{
    drop();
    if (pc->getPresentation() || !overlays_->getMouseNearPortBox())
        return;
    assistance_ = new AssistanceComponent(pc, overlays_->getMouseNearPortBox(),
                                          overlays_->getMouseNearPortIndex(),
                                          overlays_->getMouseNearPortIsOutlet());
    pc->addChildComponent(assistance_);
    assistance_->show();
}

void AssistancePatcherComponentListener::drop()
{
    // The parent doesn't own its child components, so the listener deletes this one; its
    // destructor takes the bubble and clue along. Clearing the pointer makes a repeated drop
    // harmless.
    delete assistance_;
    assistance_ = nullptr;
}

} // namespace tyx::view
