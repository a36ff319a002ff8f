// The toolkit component that shows an embedded patcher box in one view: it
// holds the patcher view of the inner patcher and lays it out with the box's
// offset, border and zoom. The view's, so that the model links no
// user-interface module; the application registers it into the model at
// start-up (bpatchercomponent_register).
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "patcher/modelboxes/bpatcher_internal.h"

namespace tyx::view {

class BPatcherComponent : public juce::Component {
public:
    BPatcherComponent(t_jbpatcher *owner, object *parentview);
    ~BPatcherComponent() override;

    bool hitTest(int x, int y) override;
    void paint(juce::Graphics &g) override;
    void paintOverChildren(juce::Graphics &g) override;
    void resized() override;

    object *getPatcherview() const { return innerview_; }
    object *getParentPatcherview() const { return parentview_; }
    t_jbpatcher *getOwner() const { return owner_; }
    void updateOffset();
    void zoomTo(double factor);
    void attachToPatcher(t_jpatcher *patcher);

private:
    t_jbpatcher *owner_;
    object *innerview_ = nullptr;
    object *parentview_;
    juce::MouseCursor cursor_;
    char unused_ = 0;
};

// Registers the component's calls into the model; the model's shut-down
// takes them back, so the application registers them after each start-up.
void bpatchercomponent_register();

} // namespace tyx::view
