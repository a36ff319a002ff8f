// A box's tip in a locked view (its hint, after the delay its box asks),
// the tracking tooltip a hint-tracking box drives with the mouse, and the
// patcher's box listeners told of the mouse entering, moving over and
// leaving the box.
#include "patcher/accessors_internal.h"
#include "patcher/jpatcher_internal.h"
#include "tyx/attr.h"
#include "tyx/dispatch.h"
#include "tyx/jbox.h"
#include "tyx/symbols.h"
#include "view/box/boxcomponent.h"
#include "view/canvas/patchercomponent.h"
#include "view/overlay/trackingtooltip.h"

namespace tyx::view {

juce::String BoxComponent::getTooltip()
{
    if (!box_ || !patcher_->getLocked() ||
        object_attr_getchar(getObject(), gensym("hint_disabled")))
        return {};
    const char *hint = jbox_get_hintstring(box_);
    return juce::String::fromUTF8(hint ? hint : "");
}

int BoxComponent::getDelayBeforeTipAppears()
{
    static symbol *const s_gethintdelay = gensym("gethintdelay");
    auto m =
        reinterpret_cast<void (*)(object *, t_atom_long *)>(zgetfn(getObject(), s_gethintdelay));
    if (!box_ || !m)
        return 0;
    t_atom_long delay = 0;
    m(getObject(), &delay);
    return static_cast<int>(delay);
}

void BoxComponent::trackHint(HintEvent e)
{
    if (!box_ || !patcher_->getLocked())
        return;
    const bool track = jbox_get_hinttrack(box_) != 0;
    switch (e) {
    case HintEvent::enter:
        if (track)
            patcherview_start_tooltip_tracking();
        break;
    case HintEvent::move:
        if (track) {
            patcherview_set_tooltip_tracking(reinterpret_cast<void *>(1));
            patcherview_track_tooltip_for_component(this);
        } else if (patcherview_get_tooltip_tracking()) {
            patcherview_stop_tooltip_tracking();
        }
        break;
    case HintEvent::drag:
        if (track)
            patcherview_track_tooltip_for_component(this);
        break;
    case HintEvent::exit:
        if (track)
            patcherview_stop_tooltip_tracking();
        break;
    }
}

void BoxComponent::tellBoxListeners(const char *message)
{
    auto *p = reinterpret_cast<t_jpatcher *>(patcher_->getPatcher());
    if (!box_ || !p || !p->boxlisteners)
        return;
    symbol *s = gensym(message);
    for (void *listener : linklist_items(p->boxlisteners))
        object_method(listener, s, getObject());
}

} // namespace tyx::view
