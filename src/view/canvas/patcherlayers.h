// The fixed tree inside a patcher component, below its viewport: the
// content component (the background), the world component (the zoom's
// offset) and the layers that hold the box, cord and overlay pieces. A
// layer can keep what it paints in an image of the visible area, which a
// scroll moves and only the exposed and invalidated parts redraw.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "view/canvas/patchergrid.h"

namespace tyx::view {

class PatcherComponent;

// The viewport's viewed component: paints the patcher's background.
class PatcherContentComponent : public juce::Component {
public:
    explicit PatcherContentComponent(PatcherComponent *owner);
    ~PatcherContentComponent() override;
    void paint(juce::Graphics &g) override;
    void paintOverChildren(juce::Graphics &g) override;
    // The mouse on empty canvas is the patcher component's.
    void mouseDown(const juce::MouseEvent &e) override;
    void mouseDrag(const juce::MouseEvent &e) override;
    void mouseUp(const juce::MouseEvent &e) override;
    void mouseMove(const juce::MouseEvent &e) override;
    void mouseEnter(const juce::MouseEvent &e) override;
    void mouseExit(const juce::MouseEvent &e) override;
    void mouseDoubleClick(const juce::MouseEvent &e) override;
    // The grid of the unlocked canvas, made current by each paint.
    const GridBrush &getGridBrush() const { return grid_; }

private:
    void paintUnlocked(juce::Graphics &g);
    PatcherComponent *owner_;
    GridBrush grid_;
};

// The world: its coordinates are world pixels.
class PatcherWorldComponent : public juce::Component {
public:
    PatcherWorldComponent();
    ~PatcherWorldComponent() override;
};

class PatcherLayerComponent : public juce::Component {
public:
    explicit PatcherLayerComponent(PatcherComponent *owner);
    ~PatcherLayerComponent() override;

    // Whether the layer paints from its image of the visible area; a change
    // drops the image.
    void setBufferComponentAndChildrenToImage(bool buffer);
    bool getBufferComponentAndChildrenToImage() const { return buffer_; }
    // The next paint redraws the whole image.
    void invalidateBufferedImage();
    PatcherComponent *getPatcherComponent() const { return owner_; }
    // The image while there is one (for the tests).
    const juce::Image *getBufferedImage() const;

private:
    class BufferedImage;
    PatcherComponent *owner_;
    bool buffer_ = false;
    BufferedImage *image_ = nullptr; // owned by the toolkit as the cached image
};

} // namespace tyx::view
