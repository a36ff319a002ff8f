// What a patcher component keeps of its overlays: the tinges alive (so that
// a stale one is never faded), the palette target, and the list of its
// listeners with the three built in. The patcher component's own calls for
// them (tinge, fadeTinge, showTarget, hideTarget, the listener list) are
// defined in patcheroverlays.cpp.
#pragma once

#include <vector>

#include "tyx/jbox.h"
#include "tyx/types.h"
#include "view/canvas/zoom.h"

namespace tyx::view {

class PatcherComponent;
class PatcherComponentListener;
class PatcherMouseEditor;
class PaletteTargetComponent;
class TingeComponent;

// The boxes of a move or size under way in an unlocked view as its editing
// keeps them: the boxes, their rectangles when it began, the handle.
struct BoxGesture {
    std::vector<t_jbox *> boxes;
    std::vector<t_rect> starts;
    int mode = 4;
};

class PatcherOverlays {
public:
    explicit PatcherOverlays(PatcherComponent *owner);
    ~PatcherOverlays();

    bool isLiveTinge(const void *t) const;
    void forgetTinge(TingeComponent *t);
    void addTinge(TingeComponent *t) { tinges_.push_back(t); }
    PaletteTargetComponent *target = nullptr;
    // The mouse editing of the view while it is unlocked, if any, and the
    // move or size it has under way.
    PatcherMouseEditor *editor = nullptr;
    const BoxGesture *gesture = nullptr;
    // The component's zoom, for the overlays that point at its places.
    ZoomController *zoom = nullptr;

    void addListener(PatcherComponentListener *l);
    void removeListener(PatcherComponentListener *l);
    const std::vector<PatcherComponentListener *> &getListeners() const { return listeners_; }
    // Each listener in turn from the last added to the first; one that
    // takes itself out meanwhile is skipped.
    template <typename F> void call(F f)
    {
        std::vector<PatcherComponentListener *> now = listeners_;
        for (auto it = now.rbegin(); it != now.rend(); ++it)
            if (contains(*it))
                f(*it);
    }
    // The cord the mouse is near (the mouse handling's "near" state): a change tells the listeners the old cord's exit, then the
    // new one's enter. A cord about to go is forgotten, and its probe ends.
    void setMouseNearLine(object *cord);
    object *getMouseNearLine() const { return nearline_; }
    // The port the mouse is near (the same state): a change tells the
    // listeners the old port's exit, then the new one's enter; a null box
    // is none.
    void setMouseNearPort(t_jbox *box, t_atom_long index, bool outlet);
    t_jbox *getMouseNearPortBox() const { return nearportbox_; }
    t_atom_long getMouseNearPortIndex() const { return nearport_; }
    bool getMouseNearPortIsOutlet() const { return nearoutlet_; }
    void freeingLine(object *cord);

    // Before the component's tree goes: the listeners hear the end, the
    // overlays still shown go.
    void teardown();

private:
    bool contains(PatcherComponentListener *l) const;

    PatcherComponent *owner_;
    std::vector<TingeComponent *> tinges_;
    std::vector<PatcherComponentListener *> listeners_;
    object *nearline_ = nullptr;
    t_jbox *nearportbox_ = nullptr;
    t_atom_long nearport_ = -1;
    bool nearoutlet_ = false;
};

} // namespace tyx::view
