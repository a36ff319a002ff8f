// On a loaded machine the display server now and then loses the release of a
// drag made through XTest: the toolkit still drags and nothing comes. A test
// then gives the toolkit the release as the platform would have, at the
// pointer's place, through the peer of the component being dragged.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tyxtest {

// True when a release had to be given.
inline bool give_lost_release(juce::Component *dragged)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    juce::ComponentPeer *peer = dragged ? dragged->getPeer() : nullptr;
    if (!source.isDragging() || !peer)
        return false;
    juce::ModifierKeys::currentModifiers =
        juce::ModifierKeys::currentModifiers.withoutMouseButtons();
    juce::Point<float> at = peer->globalToLocal(source.getScreenPosition());
    peer->handleMouseEvent(
        juce::MouseInputSource::InputSourceType::mouse, at, juce::ModifierKeys::currentModifiers,
        juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
        juce::Time::currentTimeMillis());
    return true;
}

} // namespace tyxtest
