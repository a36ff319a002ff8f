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
    // The rubber band being dragged, in canvas units; false without one.
    virtual bool getRubberBandArea(juce::Rectangle<double> *canvas) const = 0;
    // The eight sizing handles of a box selected in an unlocked
    // presentation: made with show, else every one of the box but one being
    // dragged goes.
    virtual void updateSelectionHandles(BoxComponent *box, bool show) = 0;
    // The scaling frame of the scale commands: an open one goes, and unless
    // it was in the same mode (sizes, else spacing) a new one opens.
    virtual void toggleScaleTool(bool scaleMode) = 0;
    // The open scaling frame's mode: 1 sizes, 0 spacing, -1 none open.
    virtual int getScaleToolMode() const = 0;

    using maker = PatcherEditing *(*)(PatcherComponent *pc);
    // The maker of every patcher component's editing; none: no editing.
    static maker setMaker(maker m);
    static maker getMaker();
};

} // namespace tyx::view
