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
#include "view/canvas/patcherlayers.h"
#include "view/canvas/patcherviewport.h"
#include "view/canvas/zoom.h"
#include "view/drag/dragrecipient.h"

namespace tyx::view {

class BoxComponent;
class PatchlineComponent;
class PatcherOverlays;
class PatcherComponentListener;
class TingeComponent;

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
    // The model's cord notifications: the cords' pieces come with the cord
    // components (the next part of the view); until then each asks only for
    // the content's size again.
    void linenotify(object *cord);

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
    // took it. The component's own key handling, still to come, is to offer
    // it every key in a locked view or while the mouse is held in the view.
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
};

} // namespace tyx::view
