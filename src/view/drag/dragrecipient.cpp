// The drop target base and the drag source's container.
#include "view/drag/dragrecipient.h"

#include <string>

#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/jbox.h"
#include "tyx/symbols.h"
#include "view/clue_internal.h"
#include "view/drag/jdrag_internal.h"

namespace tyx::view {

namespace {

// Turns JUCE drag callbacks into messages for a receiver object. The SourceDetails overloads
// unpack the description, which is the drag's token, and call the string versions; these find the
// drag through getDrag and send acceptsdrag, dragenter, dragmove, dragexit or dragdrop if the
// receiver has such a method. Moves also write a hint to the clue display, and leaving blanks it.
// The drag is released after a drop through SourceDetails and again when the container hears that
// the operation ended.
symbol *sym(const char *s) { return gensym(s); }

// Widens an integer to pointer size for object_method, keeping the sign, so a coordinate of -5
// arrives as -5.
void *word(t_atom_long v) { return reinterpret_cast<void *>(static_cast<intptr_t>(v)); }

// The name a hint gives the receiver: its class, a patcher as "patcher" and
// an object box as the class of the object it holds.
std::string target_name(object *receiver)
{
    symbol *cls = object_classname(receiver);
    if (cls == sym("jpatcher"))
        return "patcher";
    // An object box that holds nothing falls through and is named by its own class.
    if (cls == sym("newobj"))
        if (object *inner = jbox_get_object(reinterpret_cast<t_jbox *>(receiver)))
            return object_classname(inner)->s_name;
    return cls->s_name;
}

// The hint a drag over the receiver shows: "Drag <role> to <receiver>" and
// the description of the action a drop would run.
void drag_hint(object *drag, object *receiver, std::string &headline, std::string &text)
{
    t_atom_long n = jdrag_actioncount(drag);
    // With the option key down, one action shows action 0, two show action 1 and three or more
    // announce the menu. Without the key it is action 0 whatever the count.
    const bool option = juce::ModifierKeys::currentModifiers.isAltDown();
    if (option && n > 2)
        text = "Multiple actions possible, menu will appear when item dropped";
    else if (const t_dropaction *a = jdrag_getaction(drag, option && n == 2 ? 1 : 0))
        text = a->description;
    else
        text.clear();
    symbol *role = jdrag_firstrole(drag);
    headline = std::string("Drag ") + (role ? role->s_name : "item") + " to " +
               (receiver ? target_name(receiver) : std::string());
}

} // namespace

object *DragRecipient::getDrag(const juce::String &token)
{
    // The receiver is looked up once and kept; a null answer is not remembered, so the next call
    // asks again. The reference is fetched afresh each time. A non-null result means receiver_ is
    // set, which the callers rely on when they pass it to zgetfn.
    if (!receiver_)
        receiver_ = getDragReceiver();
    if (!receiver_)
        return nullptr;
    reference_ = getDragReference();
    return jdrag_fromstring(token.toRawUTF8());
}

bool DragRecipient::isInterestedInDragSource(const juce::String &token)
{
    object *drag = getDrag(token);
    if (!drag || !zgetfn(receiver_, sym("acceptsdrag")))
        return false;
    // Cleared before the receiver is asked, so actions left on the drag by an earlier target don't
    // count towards this one.
    jdrag_clearactions(drag);
    // A long answer: only its low word is the method's.
    void *answer = object_method(receiver_, sym("acceptsdrag"), drag, reference_);
    return static_cast<t_atom_long>(reinterpret_cast<intptr_t>(answer)) != 0;
}

void DragRecipient::itemDragEnter(const juce::String &token, juce::Component *source, int x, int y)
{
    if (object *drag = getDrag(token); drag && zgetfn(receiver_, sym("dragenter")))
        object_method(receiver_, sym("dragenter"), drag, reference_, source, word(x), word(y));
}

void DragRecipient::itemDragMove(const juce::String &token, juce::Component *source, int x, int y)
{
    object *drag = getDrag(token);
    // A drag without actions gets neither the dragmove message nor a hint.
    if (!drag || jdrag_actioncount(drag) == 0)
        return;
    if (zgetfn(receiver_, sym("dragmove")))
        object_method(receiver_, sym("dragmove"), drag, reference_, source, word(x), word(y));
    // The receiver may have ended the drag.
    if (!jdrag_fromstring(token.toRawUTF8()))
        return;
    std::string headline, text;
    drag_hint(drag, receiver_, headline, text);
    clue_write(0, headline.c_str(), text.c_str());
}

void DragRecipient::itemDragExit(const juce::String &token, juce::Component *source)
{
    object *drag = getDrag(token);
    if (!drag)
        return;
    if (zgetfn(receiver_, sym("dragexit")))
        object_method(receiver_, sym("dragexit"), drag, reference_, source);
    // Blanks the hint that itemDragMove wrote, even if the receiver has no dragexit method.
    clue_write(0, "", "");
}

void DragRecipient::itemDropped(const juce::String &token, juce::Component *source, int x, int y)
{
    object *drag = getDrag(token);
    if (!drag)
        return;
    // The drag learns the screen position before dragdrop is sent, so the receiver can already use
    // it there. For an unscaled component at screen position (100, 200), a drop at (5, 7) gives
    // (105, 207); dragdrop itself still gets the local 5 and 7.
    if (recipient_) {
        juce::Point<int> screen = recipient_->localPointToGlobal(juce::Point<int>(x, y));
        if (zgetfn(drag, sym("setglobalcoords")))
            object_method(drag, sym("setglobalcoords"), word(screen.x), word(screen.y));
    }
    if (zgetfn(receiver_, sym("dragdrop")))
        object_method(receiver_, sym("dragdrop"), drag, reference_, source, word(x), word(y));
}

bool DragRecipient::isInterestedInDragSource(const SourceDetails &details)
{
    return isInterestedInDragSource(details.description.toString());
}

void DragRecipient::itemDragEnter(const SourceDetails &details)
{
    // The source is held by a weak reference, so the receiver gets null if that component was
    // deleted during the drag.
    itemDragEnter(details.description.toString(), details.sourceComponent.get(),
                  details.localPosition.x, details.localPosition.y);
}

void DragRecipient::itemDragMove(const SourceDetails &details)
{
    itemDragMove(details.description.toString(), details.sourceComponent.get(),
                 details.localPosition.x, details.localPosition.y);
}

void DragRecipient::itemDragExit(const SourceDetails &details)
{
    itemDragExit(details.description.toString(), details.sourceComponent.get());
}

void DragRecipient::itemDropped(const SourceDetails &details)
{
    // Kept in a local because it is needed again after the drop. The release below runs even if no
    // receiver took the drop; the string version called here leaves the drag alive.
    juce::String token = details.description.toString();
    itemDropped(token, details.sourceComponent.get(), details.localPosition.x,
                details.localPosition.y);
    // The drop is over, and the drag with it.
    jdrag_release(token.toRawUTF8());
}

void DragContainer::dragOperationEnded(const juce::DragAndDropTarget::SourceDetails &details)
{
    // Covers drags that end without a drop. After a drop, the same token can reach jdrag_release
    // twice, from here and from itemDropped.
    jdrag_release(details.description.toString().toRawUTF8());
}

} // namespace tyx::view
