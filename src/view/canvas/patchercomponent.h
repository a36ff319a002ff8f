// The component that shows one view of one patcher: a viewport over the
// content component, the world component with the zoom's offset and six
// layers holding the box, cord and overlay pieces; the view's zoom
// controller; the content's size kept to the boxes and the visible area;
// the painting of the background and the snapshot of the canvas.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "tyx/qelem.h"
#include "tyx/types.h"
#include "view/canvas/patcherediting.h"
#include "view/canvas/patcherlayers.h"
#include "view/canvas/patcherviewport.h"
#include "view/canvas/zoom.h"
#include "view/canvas/selections.h"
#include "view/drag/dragrecipient.h"

namespace tyx::view {

class BoxComponent;
class PatchlineComponent;
class PatcherOverlays;
class PatcherComponentListener;
class PatcherMouseEditor;
class BoxSizingComponent;
class InspectorButtonComponent;
class TingeComponent;

// What the mouse is near or an editing click hit.
enum _HitTestResult {
    HitNothing = 0,
    HitBox = 1,
    HitInlet = 2,
    HitOutlet = 3,
    HitSizing = 4,
    HitLine = 5,
};

class PatcherComponent : public juce::Component,
                         public DragRecipient,
                         public DragContainer,
                         public juce::FileDragAndDropTarget,
                         public PatcherViewportOwner {
public:
    PatcherComponent(object *patcher, object *view);
    ~PatcherComponent() override;

    object *getPatcher() const { return patcher_; }
    object *getPatcherView() const override { return view_; }
    object *getPatcherController() const { return controller_; }
    PatcherViewport *getViewport() const { return viewport_; }
    PatcherContentComponent *getPatcherContentComponent() const { return content_; }
    PatcherWorldComponent *getWorldComponent() const { return world_; }
    PatcherLayerComponent *getBackgroundLayer() const { return background_; }
    PatcherLayerComponent *getForegroundLayer() const { return foreground_; }
    PatcherLayerComponent *getCordsLayer() const { return cords_; }
    PatcherLayerComponent *getToolsLayer() const { return tools_; }
    PatcherLayerComponent *getPatchingToolsLayer() const { return patchingtools_; }
    PatcherLayerComponent *getPresentationToolsLayer() const { return presentationtools_; }
    ZoomController *getZoomController() const { return zoom_.get(); }
    double getZoomFactor() const { return zoom_->getZoomFactor(); }

    // The view's states.
    bool getLocked() const;
    bool getPresentation() const;
    void setPresentation(bool on);
    void setLocked(bool) {} // every view is locked
    bool getUnlockedInteraction() const;
    bool getConnectionsVisible() const { return connectionsvisible_; }

    // The zoom of the whole view, with the point of interest kept at the
    // centre: the selected boxes' centre, else the visible area's.
    void ZoomTo(double factor);

    // Content size: at once, or once later on the main thread however often
    // asked meanwhile.
    void updateBounds(bool deferred);
    void doUpdateBounds();
    void patcherviewnotify_viewspan() { doUpdateBounds(); }
    static void updateBoundsForPatcherComponent(PatcherComponent *x);
    void updateVisibilityOfContent(bool animate, bool updatebounds);
    void updateWhetherCordsLayerIsBufferedToImage();
    void freeCachedImages();
    // The canvas area (the whole content without one, or one without width
    // or height) painted with the patcher's background whatever its holder.
    juce::Image createPatcherSnapshot(const CanvasRect *area);
    bool getForcePaintBackground() const { return forcepaintbackground_; }

    // The patcher's "bgcolor" in a locked view; transparent without one.
    juce::Colour getCurrentBackgroundColour() const override;
    static juce::Colour getBoxSelectionColour();
    static juce::Colour getAssistanceBackgroundColour();
    static juce::Colour getAssistanceTextColour();
    static int getBoxFadeTime();
    static int getScrollAnimateTime();
    // The preferences above; defined once for the whole run.
    static void definePreferences();

    // A drag over the view draws a frame round the visible area.
    void setDragAndDropActive(bool on);
    bool getDragAndDropActive() const { return dragactive_; }

    // What the patcher and the view tell the component.
    void patchernotify_bgcolor() { repaint(); }
    void patchernotify_bglocked();
    void patchernotify_rect() {}
    void patchernotify_free() {}
    void patchernotify_dirty() {}
    void patcherviewnotify_activate(bool active);
    void patcherviewnotify_presentation() { updateVisibilityOfContent(true, true); }
    void patcherviewnotify_locked() { updateVisibilityOfContent(false, false); }
    void patcherviewnotify_grid() { repaint(); }

    // The pieces of model objects, null for an object without one here.
    BoxComponent *boxComponentFromBox(object *box) const;
    PatchlineComponent *PatchlineComponentFromPatchline(object *cord) const;
    const std::vector<BoxComponent *> &getBoxComponents() const { return boxes_; }

    // The model's box notifications (patchercomponent_boxes.cpp).
    void boxnotify_newobject(object *box);
    void boxnotify_free(object *box);
    void boxnotify_rect(object *box);
    void boxnotify_presentation_rect(object *box);
    void boxnotify_hidden(object *box);
    void boxnotify_background(object *box);
    void boxnotify_zorder(object *box);
    void boxnotify_presentation(object *box);
    void boxnotify_ignoreclick(object *box);
    void boxnotify_canhilite(object *box);
    void boxnotify_redraw(object *box);
    void boxnotify_redrawcontents(object *box);
    void boxnotify_color(object *box);
    void boxnotify_outline(object *box);
    void boxnotify_textmargins(object *box);
    void boxnotify_grabfocus(object *box);
    void boxnotify_inletoutlet(object *box);
    void boxnotify_annotation(object *box);
    void boxnotify_opaque(object *box);
    void boxnotify_useimagebuffer(object *box);
    // "textchanged", "textcolor", "readonly", "wordwrap", "useellipsis",
    // "autoscroll", "wantsreturn" and "wantstab": the text field's piece
    // shows its text again.
    void boxnotify_text(object *box);
    void boxnotify_showcaption(object *box);
    void boxnotify_hidecaption(object *box);
    void boxnotify_fontchanged(object *) {}
    // The model's cord notifications (patchercomponent_cords.cpp).
    void linenotify_newobject(object *cord);
    void linenotify_free(object *cord);
    void linenotify_hidden(object *cord);
    void linenotify_linechanged(object *cord);
    void linenotify_color(object *cord);
    void linenotify_addwiretap(object *cord);
    void linenotify_removewiretap(object *cord);
    void linenotify_pulsate(object *cord);
    const std::vector<PatchlineComponent *> &getPatchlineComponents() const { return cords_list_; }

    // The selections (selections.cpp).
    SelectedComponentSet &getBoxSelection() { return boxselection_; }
    SelectedComponentSet &getLineSelection() { return lineselection_; }
    t_max_err getSelectedBoxes(t_atom_long *count, atom **atoms, t_atom_long leading,
                               t_atom_long trailing);
    t_max_err getSelectedLines(t_atom_long *count, atom **atoms);
    t_max_err setSelectedBoxes(t_atom_long count, atom *atoms);
    t_max_err setSelectedLines(t_atom_long count, atom *atoms);
    int boxselectcount() const { return boxselection_.getNumSelected(); }
    int lineselectcount() const { return lineselection_.getNumSelected(); }
    void notifySelectionChanged();
    bool getSelectionChangedDuringClick() const { return selectionchangedduringclick_; }

    // Mouse, keys and focus (patchercomponent_mouse.cpp and
    // patchercomponent_keys.cpp). The box variants are what a box's piece
    // asks before it passes an event to its box: true lets the box have it.
    bool mouseDown(const juce::MouseEvent &e, BoxComponent *box, int place, int index, bool flag);
    bool mouseDrag(const juce::MouseEvent &e, BoxComponent *box);
    bool mouseUp(const juce::MouseEvent &e, BoxComponent *box);
    bool mouseMove(const juce::MouseEvent &e, BoxComponent *box);
    bool mouseEnter(const juce::MouseEvent &e, BoxComponent *box);
    bool mouseExit(const juce::MouseEvent &e, BoxComponent *box);
    bool mouseDoubleClick(const juce::MouseEvent &e, BoxComponent *box);
    bool mouseWheelMove(const juce::MouseEvent &e, float x, float y, BoxComponent *box);
    bool keyPressed(const juce::KeyPress &k, BoxComponent *box);
    bool focusGained(FocusChangeType cause, BoxComponent *box);
    bool focusLost(FocusChangeType cause, BoxComponent *box);
    // The view's own handlers; the content component passes its mouse
    // events here.
    void mouseDown(const juce::MouseEvent &e) override;
    void mouseDrag(const juce::MouseEvent &e) override;
    void mouseUp(const juce::MouseEvent &e) override;
    void mouseMove(const juce::MouseEvent &e) override;
    void mouseEnter(const juce::MouseEvent &e) override;
    void mouseExit(const juce::MouseEvent &e) override;
    void mouseDoubleClick(const juce::MouseEvent &) override {}
    bool keyPressed(const juce::KeyPress &k) override;
    bool keyStateChanged(bool down) override;
    void focusGained(FocusChangeType) override;
    void focusLost(FocusChangeType) override;
    void focusOfChildComponentChanged(FocusChangeType) override {}
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;
    // The editing clicks of an unlocked view, passed on to its editing (a
    // locked view reaches only the press, which it notes).
    void unlockedBoxMouseDown(const juce::MouseEvent &e, BoxComponent *box, int place, int index);
    void unlockedBoxMouseUp(const juce::MouseEvent &e, BoxComponent *box);
    bool unlockedBoxMouseDrag(const juce::MouseEvent &e, BoxComponent *box);
    bool unlockedBoxMouseMove(const juce::MouseEvent &e, BoxComponent *box);
    void unlockedMouseDown(const juce::MouseEvent &e);
    void unlockedMouseDrag(const juce::MouseEvent &e);
    void unlockedMouseUp(const juce::MouseEvent &e);
    bool unlockedKeyPressed(const juce::KeyPress &k);

    void updateMouseNearParameters(int place, juce::Component *c, int index);
    BoxComponent *getMouseNearBox() const;
    PatchlineComponent *getMouseNearLine() const;
    int getMouseNearPlace() const { return nearplace_; }
    int getMouseNearIndex() const { return nearindex_; }
    bool getMouseIsDown() const { return mousedown_; }
    juce::Point<int> getLastMousePosition() const { return lastmouse_; }
    PatchlineComponent *getPatchLineForMouseEvent(const juce::MouseEvent &e, int *segment);
    BoxComponent *getFocusedChildBoxComponent() const;

    // Text editing of boxes.
    bool beginEditBox(object *box, const char *text);
    BoxComponent *endEditBox();
    void setCurrentEditBox(BoxComponent *b);
    BoxComponent *getCurrentEditBox() const { return editbox_; }
    void setEditBoxHighlightedRegion(int start, int end);
    void setEditBoxCaretPosition(int position);

    // The keys whose key-down the key boxes heard and whose key-up not yet,
    // shared by every view. The check reports the key-up of each that is no
    // longer down; it runs on every key state change and on focus changes,
    // so that a key released while another window had the focus is
    // reported once.
    static void checkKeysReleased();
    static int getNumKeysDown();
    static void clearKeysDown();
    // The tests' own answer for whether a key is down (null: the toolkit's).
    static void setKeyDownProbe(bool (*probe)(int keycode));

    // The toolkit's.
    void paint(juce::Graphics &g) override;
    void paintOverChildren(juce::Graphics &) override {}
    void resized() override;
    void lookAndFeelChanged() override;
    bool isInterestedInFileDrag(const juce::StringArray &files) override;
    void filesDropped(const juce::StringArray &files, int x, int y) override;
    object *getDragReceiver() override { return patcher_; }
    object *getDragReference() override { return view_; }

    // The overlays over the patch and the listeners
    // (overlay/patcheroverlays.cpp): a highlight over a canvas rectangle,
    // faded by itself unless held; the fade of a held one (any other
    // pointer is let be); the palette target shown at a point or hidden.
    TingeComponent *tinge(CanvasRect r, bool scroll, bool animate, bool hold);
    void fadeTinge(void *tinge);
    void showTarget(int x, int y);
    void hideTarget();
    void addPatcherComponentListener(PatcherComponentListener *l);
    void removePatcherComponentListener(PatcherComponentListener *l);
    PatcherOverlays &getOverlays() const { return *overlays_; }
    // The editing of the view while it is unlocked (made by the maker the
    // view's start registers; none without one).
    PatcherEditing *getEditing() const { return editing_.get(); }
    // The editing aids of the box under the mouse in an unlocked view
    // (box/boxcomponent_aids.cpp): its inspector button, and its sizing
    // handle while the point is over it; none for no box.
    void updateEditingAids(BoxComponent *box, CanvasPoint c);
    void removeBoxSizingTool(BoxSizingComponent *tool);
    void removeEditingAids();
    BoxSizingComponent *getBoxSizingTool() const;
    InspectorButtonComponent *getInspectorButton() const;

    // Canvas and content coordinates.
    CanvasPoint contentToCanvas(juce::Point<int> p) const;
    juce::Point<int> canvasToContent(CanvasPoint p) const;

    // Scrolling and the other coordinates (patchercomponent_scroll.cpp).
    // The canvas point becomes the view's top-left, gliding when animated.
    void scrollViewportTo(const CanvasPoint *p, bool animate);
    // Just enough to show the canvas rectangle; a larger one shows its
    // top-left part.
    void scrollViewportToShow(const CanvasRect &r, bool animate);
    void scrollSelectedObjectsIntoView(bool animate);
    // The canvas point under the view's centre; (100, 100) without a
    // viewport.
    void getVisibleCenterPoint(double &x, double &y) const;
    // A scrolling key (arrows, pages, home and end) offered to the
    // viewport, which scrolls where its bars show: the answer is whether it
    // took it. The component's key handling offers it every key in a locked
    // view or while the mouse is held in the view.
    bool offerKeyToViewport(const juce::KeyPress &key);
    CanvasPoint componentPositionToCanvas(const juce::Component *c, juce::Point<int> p) const;
    juce::Point<int> canvasToComponentPosition(const juce::Component *c, CanvasPoint p) const;
    CanvasPoint worldToCanvas(WorldPoint p) const;
    WorldPoint canvasToWorld(CanvasPoint p) const;
    // Screen pixels through the foreground layer, at the world's origin.
    WorldPoint screenToWorld(juce::Point<int> screen) const;
    juce::Point<int> worldToScreen(WorldPoint p) const;
    juce::Point<int> canvasToScreen(CanvasPoint p) const;
    CanvasPoint screenToCanvas(juce::Point<int> screen) const;

private:
    friend class PatcherMouseEditor; // the editing works on the click's state
    void setUnlockedInteraction(bool on);
    // What an unlocked box's point is: body, inlet or outlet with its index.
    int hitTestBox(BoxComponent *box, CanvasPoint c, int *index) const;
    // The boxes whose span anchors a zoom: those whose pieces are selected.
    bool selectedBoxesSpan(CanvasRect *span) const;
    void constrainVisibleArea()
    {
        if (viewport_)
            viewport_->constrainVisibleArea();
    }
    void invalidateBoxLayers();
    void updateBoxVisibility(int fade, bool updatebounds);
    void updateCordVisibility(int fade);
    bool anyCordShown() const;
    void freeBoxImages();
    void sizeWorld(int right, int bottom);

    object *patcher_;
    object *view_;
    object *controller_ = nullptr;
    bool connectionsvisible_ = true;
    bool forcepaintbackground_ = false;
    bool dragactive_ = false;
    bool boundsupdatesuspended_ = false;
    std::unique_ptr<ZoomController> zoom_;
    PatcherViewport *viewport_ = nullptr;
    PatcherContentComponent *content_ = nullptr;
    PatcherWorldComponent *world_ = nullptr;
    PatcherLayerComponent *foreground_ = nullptr;
    PatcherLayerComponent *background_ = nullptr;
    PatcherLayerComponent *cords_ = nullptr;
    PatcherLayerComponent *tools_ = nullptr;
    PatcherLayerComponent *patchingtools_ = nullptr;
    PatcherLayerComponent *presentationtools_ = nullptr;
    ZoomableComponent *scaletool_ = nullptr;
    std::unordered_map<object *, BoxComponent *> boxtable_;
    std::unordered_map<object *, PatchlineComponent *> cordtable_;
    std::vector<BoxComponent *> boxes_;
    std::vector<PatchlineComponent *> cords_list_;
    qelem *boundsqelem_ = nullptr;
    std::unique_ptr<PatcherOverlays> overlays_;
    std::unique_ptr<PatcherEditing> editing_;
    juce::Component::SafePointer<juce::Component> sizingtool_;
    juce::Component::SafePointer<juce::Component> inspectorbutton_;
    SelectedComponentSet boxselection_;
    SelectedComponentSet lineselection_;
    // The mouse: what it is near, what the last click hit, where it was.
    juce::Component::SafePointer<juce::Component> nearcomponent_;
    int nearplace_ = HitNothing;
    int nearindex_ = 0;
    juce::Component::SafePointer<BoxComponent> mousedownbox_;
    int mousedownplace_ = HitNothing, mousedownindex_ = 0, mousedownlastplace_ = HitNothing;
    juce::ModifierKeys mousedownmods_;
    juce::Point<int> mousedownpos_;
    CanvasPoint mousedowncanvas_;
    juce::Point<int> lastmouse_;
    juce::Rectangle<int> rubberband_;
    BoxComponent *editbox_ = nullptr;
    bool mousedown_ = false;
    bool selectionchangedduringclick_ = false;
    bool popupclicktoggle_ = false;
    bool dying_ = false;
};

} // namespace tyx::view
