// What a patcher component asks of the editing of its view while it is
// unlocked: its clicks, drags, moves and keys, whether a cord is being
// connected, and the aids it shows. The editing is made through the maker
// the view's start registers (the mouse editor, editing/), so that the
// component needs nothing of it but this.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tyx::view {

class BoxComponent;
class PatcherComponent;

class PatcherEditing {
public:
    virtual ~PatcherEditing() = default;
    // A press on a box at a place (the box's hit test when 0) and index.
    virtual void boxMouseDown(const juce::MouseEvent &e, BoxComponent *box, int place,
                              int index) = 0;
    virtual void boxMouseUp(const juce::MouseEvent &e, BoxComponent *box) = 0;
    virtual void boxMouseDrag(const juce::MouseEvent &e, BoxComponent *box) = 0;
    virtual void boxMouseMove(const juce::MouseEvent &e, BoxComponent *box) = 0;
    virtual void canvasMouseDown(const juce::MouseEvent &e) = 0;
    virtual void canvasMouseDrag(const juce::MouseEvent &e) = 0;
    virtual void canvasMouseUp(const juce::MouseEvent &e) = 0;
    // True when the move was the editing's (a cord's loose end).
    virtual bool canvasMouseMove(const juce::MouseEvent &e) = 0;
    virtual bool keyPressed(const juce::KeyPress &k) = 0;
    virtual bool isConnecting() const = 0;
    virtual void abandonConnecting() = 0;
    virtual void removeAids() = 0;

    using maker = PatcherEditing *(*)(PatcherComponent *pc);
    // The maker of every patcher component's editing; none: no editing.
    static maker setMaker(maker m);
    static maker getMaker();
};

} // namespace tyx::view
