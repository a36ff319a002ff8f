// The mouse editing of an unlocked view, driven with canvas points: the
// rubber band that selects what it touches, connecting a cord from a port
// to a port within reach, and moving and sizing boxes, each step through
// the patcher's editing controller so that one gesture is one undo step.
// Every view the application makes is locked, so nothing here acts in it:
// a view unlocked by the test-only hook (patcherview_test_unlock) is the
// only one it edits. Each patcher component has one, which its unlocked
// mouse handling drives (patchercomponent_mouse.cpp); the cords' part is
// in cordediting.cpp.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

#include "tyx/jbox.h"
#include "tyx/types.h"
#include "view/canvas/patcherediting.h"
#include "view/canvas/zoom.h"
#include "view/overlay/patcheroverlays.h"

struct t_jpatchercontroller;

namespace tyx::view {

class BoxComponent;
class PatcherComponent;
class PatchlineComponent;
class BoxScalingComponent;
class BoxSizingComponent;

// The handle being dragged in a size.
enum class SizingMode {
    topleft = 0,
    top = 1,
    topright = 2,
    right = 3,
    bottomright = 4,
    bottom = 5,
    bottomleft = 6,
    left = 7
};

// The highlight of the port a cord being connected would reach: a blue
// circle a little larger than the port, in the tools layer; it takes no
// clicks.
class InletOutletSelectionComponent : public ZoomableComponent {
public:
    InletOutletSelectionComponent(PatcherComponent *owner, t_jbox *box, t_atom_long index,
                                  bool outlet);
    void update(t_jbox *box, t_atom_long index, bool outlet);
    t_jbox *getBox() const { return box_; }
    t_atom_long getIndex() const { return index_; }
    bool getIsOutlet() const { return outlet_; }
    CanvasRect getBoundsCanvasRelative() override;
    void paint(juce::Graphics &g, const juce::AffineTransform &t) override;

private:
    PatcherComponent *owner_;
    t_jbox *box_;
    t_atom_long index_;
    bool outlet_;
};

class PatcherMouseEditor : public PatcherEditing {
public:
    // The editing constants.
    static constexpr double k_connectradius = 24;
    static constexpr int k_axislock = 10;
    static constexpr int k_duplicatepixels = 4;
    static constexpr int k_straighten = 5;

    explicit PatcherMouseEditor(PatcherComponent *pc);
    ~PatcherMouseEditor() override;
    // The editor of a patcher component, null without one.
    static PatcherMouseEditor *of(PatcherComponent *pc);

    // What the patcher component passes on (unlockedmouse.cpp).
    void boxMouseDown(const juce::MouseEvent &e, BoxComponent *box, int place, int index) override;
    void boxMouseUp(const juce::MouseEvent &e, BoxComponent *box) override;
    void boxMouseDrag(const juce::MouseEvent &e, BoxComponent *box) override;
    void boxMouseMove(const juce::MouseEvent &e, BoxComponent *box) override;
    void canvasMouseDown(const juce::MouseEvent &e) override;
    void canvasMouseDrag(const juce::MouseEvent &e) override;
    void canvasMouseUp(const juce::MouseEvent &e) override;
    bool canvasMouseMove(const juce::MouseEvent &e) override;
    // Unlocked, with the mouse up: Tab empties the selections, the arrows
    // move the selected boxes a grid step (one unit with the grid's snap
    // off, Shift the other way round), Delete and Backspace remove the
    // selection, each through the controller.
    bool keyPressed(const juce::KeyPress &k) override;
    bool isConnecting() const override { return pending_ != nullptr; }
    void abandonConnecting() override { abandonPendingLine(); }
    void removeAids() override;

    // Whether the view lets its patch be edited (unlocked).
    bool editing() const;

    // The box selection: the view's (its patcher component's box set).
    static bool isBoxSelected(BoxComponent *c);
    static void setBoxSelected(BoxComponent *c, bool on);
    // The selected boxes in the order they were selected.
    std::vector<BoxComponent *> getSelectedBoxes() const;

    // ---- the rubber band, from a background press
    void beginRubberBand(CanvasPoint at);
    void dragRubberBand(CanvasPoint to, bool shift, bool alt);
    void endRubberBand();
    bool isRubberBanding() const { return rubberband_; }
    // The scaling frame round the selected boxes (scaling.h), shown in the
    // tools layer until the next press on the canvas; scale mode scales
    // sizes, else spacing.
    void showScaleTool(bool scaleMode);
    void removeScaleTool();
    void toggleScaleTool(bool scaleMode) override;
    int getScaleToolMode() const override;
    BoxScalingComponent *getScaleTool() const;
    bool isScaleActive() const;
    bool isScaleSpaceActive() const;
    CanvasRect getRubberBand() const { return band_; }
    void updateSelectionHandles(BoxComponent *box, bool show) override;
    // Those handles, in the order they were made.
    std::vector<BoxSizingComponent *> getSelectionHandles(BoxComponent *box) const;
    bool getRubberBandArea(juce::Rectangle<double> *canvas) const override
    {
        if (rubberband_ && canvas)
            *canvas = {band_.x, band_.y, band_.width, band_.height};
        return rubberband_;
    }
    // Boxes (and cords, when asked) touching the rectangle become the
    // selection; toggling flips each against its state at the drag's
    // start; no rectangle: everything eligible.
    void selectWithin(const CanvasRect *r, bool boxes, bool cords, bool toggle);

    // ---- cords (cordediting.cpp)
    // A press on a cord piece at a segment: Command on a segment past the
    // first removes the bend point before it ("removesegment"); Shift
    // flips the cord in the selection; else it becomes the selection, and
    // an inner segment is dragged ("movesegment") or an end near the press
    // is taken off its port to be connected anew ("moveconnection"), each
    // one controller transaction.
    void handleClickOnPatchline(PatchlineComponent *cord, int segment, CanvasPoint at,
                                juce::ModifierKeys mods);
    // A drag after that press; true when the press was the cords'.
    bool handleDragPatchline(CanvasPoint to);
    // The release: a segment drag's transaction closes.
    void endDragPatchline();
    bool isDraggingSegment() const { return segmentdrag_; }
    // The end of a cord taken off its port: the cord goes, and a pending
    // one from its other end follows the pointer inside a "moveconnection"
    // transaction, which a cord connected nowhere cancels (the old cord
    // comes back). End 0 is the source end, 1 the destination end.
    bool handleDragConnection(object *cord, int end, CanvasPoint at);

    // ---- connecting, from a press on a port
    // A pending cord from the box's outlet (or to its inlet); Shift turns
    // the "segpatchcords" preference round.
    bool startConnecting(t_jbox *box, t_atom_long index, bool fromOutlet, bool shift);
    // The loose end (the pending cord's last bend point, its first for a
    // cord from an inlet) moves to the point.
    void updatePendingLineEndpoint(CanvasPoint p, bool straighten = false);
    // A click of connect-by-click: the loose end stays as a corner and a
    // new loose end follows; with remove, the last corner goes instead.
    void insertPendingLineEndpoint(CanvasPoint p);
    void removePendingLineEndpoint();
    // A click while a cord is pending (connect-by-click): on a port within
    // reach it ends the cord, elsewhere it makes a corner; Alt takes the
    // last corner back, Command gives the cord up. False with no cord.
    bool clickWhileConnecting(CanvasPoint p, juce::ModifierKeys mods);
    bool getConnectByClick() const { return connectbyclick_; }
    // The nearest port within reach that can take the cord, or none.
    void updateHighlightedInletOrOutlet(CanvasPoint p);
    // Connects to the port within reach, if any; the pending cord ends
    // either way. True when connected.
    bool finishPendingLine();
    void abandonPendingLine();
    object *getPendingLine() const { return pending_; }
    // 0 nothing, 2 an inlet, 3 an outlet of getNearBox().
    int getNearKind() const { return nearkind_; }
    t_jbox *getNearBox() const { return nearbox_; }
    t_atom_long getNearIndex() const { return nearindex_; }
    InletOutletSelectionComponent *getPortHighlight() const { return highlight_; }

    // ---- moving and sizing
    void beginMoveBoxes(const std::vector<BoxComponent *> &boxes, const char *name);
    void beginMoveSelectedBoxes();
    // (dx, dy) from the drag's start in canvas units; Shift locks the axis
    // of the smaller offset under 10 units.
    void moveBoxes(double dx, double dy, bool shift);
    // A drag of the boxes being moved: with Alt, once the pointer has gone
    // 4 pixels, the selection is duplicated first and the copies move.
    void dragBoxes(double dx, double dy, juce::ModifierKeys mods);
    void endMoveBoxes();
    void beginSizeBoxes(const std::vector<BoxComponent *> &boxes, SizingMode mode);
    void beginSizeSelectedBoxes(SizingMode mode);
    void sizeBoxes(double dx, double dy, bool shift);
    void endSizeBoxes();
    bool isMoving() const { return moving_; }
    bool isSizing() const { return sizing_; }
    // The boxes being moved or sized as object atoms (a new array unless
    // *atoms is given with room for *count): 0, or -1.
    t_max_err getCurrentBoxes(t_atom_long *count, atom **atoms) const;
    // The same boxes, their rectangles when the move or size began, and the
    // handle of a size.
    const std::vector<t_jbox *> &currentBoxes() const { return gesture_.boxes; }
    const std::vector<t_rect> &startRects() const { return gesture_.starts; }
    SizingMode getSizingMode() const { return mode_; }

    // The rectangle with the start's aspect ratio, the handle's opposite
    // corner or edge kept.
    static void constrainAspectRatio(SizingMode mode, double *left, double *top, double *right,
                                     double *bottom, CanvasRect start);

private:
    friend class PatcherComponent;
    symbol *rectAttribute() const;
    int looseEndIndex() const;
    t_jpatchercontroller *controller() const;
    bool beginTransaction(const std::string &name);
    void recordStarts(bool font);
    void finishMoveOrSizeObjects();
    void repaintBand(CanvasRect r, double z);
    // A key command of the context "patcher" for the character, sent to
    // the view; false when none is defined.
    bool sendKeyCommand(juce::juce_wchar ch);
    bool duplicateCurrentBoxes();
    bool portCanTake(t_jbox *other, t_atom_long port) const;

    PatcherComponent *pc_;
    // Rubber band.
    bool rubberband_ = false;
    CanvasPoint bandstart_;
    CanvasRect band_;
    // Connecting.
    object *pending_ = nullptr;
    t_jbox *pendingbox_ = nullptr;
    t_atom_long pendingindex_ = -1;
    bool frominlet_ = false;
    bool connectbyclick_ = false;
    int nearkind_ = 0;
    t_jbox *nearbox_ = nullptr;
    t_atom_long nearindex_ = -1;
    InletOutletSelectionComponent *highlight_ = nullptr;
    void dropHighlight();
    // A cord's end taken off: its transaction, cancelled when the cord is
    // abandoned.
    bool linetransaction_ = false, cancelonabandon_ = false, connectedtransaction_ = false;
    // Cords: the piece pressed, the segment dragged, the last point.
    juce::Component::SafePointer<PatchlineComponent> pressedcord_;
    int pressedsegment_ = -1, pressedend_ = -1;
    bool segmentdrag_ = false, firstsegmentmove_ = false;
    CanvasPoint lastcordpoint_;
    // Moving and sizing.
    bool transaction_ = false;
    BoxGesture gesture_;
    juce::Component::SafePointer<BoxScalingComponent> scaletool_;
    std::vector<double> startfonts_;
    bool moving_ = false, sizing_ = false, duplicated_ = false;
    SizingMode mode_ = SizingMode::bottomright;
};

// The maker the view's start registers (PatcherEditing::setMaker).
PatcherEditing *mouseediting_make(PatcherComponent *pc);

} // namespace tyx::view
