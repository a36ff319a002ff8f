// The drop targets of the views and the drag sources' end of a drag.
//
// DragRecipient turns the toolkit's drag events into messages to a kernel
// object, the receiver (a box or a patcher), with a reference object (the
// view) asked before every event: "acceptsdrag" (drag, reference) while the
// pointer is over it, with the drag's actions emptied first; "dragenter",
// "dragmove" (drag, reference, source component, x, y); "dragexit" (drag,
// reference, source component); "dragdrop" (the same as "dragenter"). A move
// writes the hint of the action a drop would run ("Drag <role> to
// <receiver>"); an exit empties the hint. Each message is sent only to a
// receiver that has a method for it, and only for a token that names a live
// drag. A plain DragRecipient has no receiver and is no target; box and
// patcher components answer getDragReceiver and getDragReference. Once a
// drop is over, the drag it carried is freed.
//
// DragContainer is the toolkit's drag container of a drag source: a drag
// that ends without a drop is freed with it.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "tyx/types.h"

namespace tyx::view {

class DragRecipient : public juce::DragAndDropTarget {
public:
    DragRecipient() = default;
    ~DragRecipient() override = default;

    // The toolkit's target operations, each passed on as a token, the source
    // component and the point in the target's coordinates.
    bool isInterestedInDragSource(const SourceDetails &details) override;
    void itemDragEnter(const SourceDetails &details) override;
    void itemDragMove(const SourceDetails &details) override;
    void itemDragExit(const SourceDetails &details) override;
    void itemDropped(const SourceDetails &details) override;

    virtual bool isInterestedInDragSource(const juce::String &token);
    virtual void itemDragEnter(const juce::String &token, juce::Component *source, int x, int y);
    virtual void itemDragMove(const juce::String &token, juce::Component *source, int x, int y);
    virtual void itemDragExit(const juce::String &token, juce::Component *source);
    virtual void itemDropped(const juce::String &token, juce::Component *source, int x, int y);

    // The receiver of the messages (asked once and kept) and the reference
    // sent with them (asked before each event): none in the base.
    virtual object *getDragReceiver() { return nullptr; }
    virtual object *getDragReference() { return nullptr; }
    // The component whose coordinates a drop's point is in, for the drag's
    // place on the screen; none at first.
    virtual void setRecipientComponent(juce::Component *c) { recipient_ = c; }

protected:
    // The live drag the token names, with the receiver and reference held,
    // or null (also when there is no receiver).
    object *getDrag(const juce::String &token);
    object *receiver() const { return receiver_; }
    object *reference() const { return reference_; }

private:
    object *receiver_ = nullptr;
    object *reference_ = nullptr;
    juce::Component *recipient_ = nullptr;
};

class DragContainer : public juce::DragAndDropContainer {
protected:
    void dragOperationEnded(const juce::DragAndDropTarget::SourceDetails &details) override;
};

// The hint a drag over the receiver shows: "Drag <role> to <receiver>" and
// the description of the action a drop would run (for the tests).
void dragrecipient_hint(object *drag, object *receiver, std::string &headline, std::string &text);

} // namespace tyx::view
