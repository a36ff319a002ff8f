// The content component's background, the world component, the layers and
// the image a buffered layer paints from.
#include "view/canvas/patcherlayers.h"

#include "tyx/dispatch.h"
#include "tyx/symbols.h"
#include "view/canvas/patchercomponent.h"

namespace tyx::view {

PatcherContentComponent::PatcherContentComponent(PatcherComponent *owner) : owner_(owner) {}

PatcherContentComponent::~PatcherContentComponent() { deleteAllChildren(); }

// Every view is locked: the patcher's background, unless its holder (an
// embedding box, the window) paints its own; a snapshot always has the
// patcher's.
void PatcherContentComponent::paint(juce::Graphics &g)
{
    object *view = owner_->getPatcherView();
    object *holder = nullptr;
    if (view)
        object_method(view, gensym("getholder"), &holder);
    if (!owner_->getForcePaintBackground() && holder &&
        object_method(holder, gensym("paintsbackground")))
        return;
    juce::Colour c = owner_->getCurrentBackgroundColour();
    g.fillAll(c.isTransparent() ? juce::Colours::white : c);
}

void PatcherContentComponent::paintOverChildren(juce::Graphics &g)
{
    if (!owner_->getDragAndDropActive())
        return;
    PatcherViewport *v = owner_->getViewport();
    juce::Point<int> at = v->getShownViewPosition();
    juce::Rectangle<int> visible(at.x, at.y, v->getViewWidth(), v->getViewHeight());
    g.setColour(juce::Colour::fromFloatRGBA(0.0f, 0.0f, 0.8f, 0.25f));
    g.drawRect(visible, 6);
}

PatcherWorldComponent::PatcherWorldComponent() = default;

PatcherWorldComponent::~PatcherWorldComponent() { deleteAllChildren(); }

// The layer's image of the visible area. The toolkit tells it what is
// invalidated; a paint moves the pixels by the scroll since the last one,
// redraws the exposed strip and what was invalidated, and draws the image.
class PatcherLayerComponent::BufferedImage : public juce::CachedComponentImage {
public:
    explicit BufferedImage(PatcherLayerComponent &layer) : layer_(layer) {}

    void paint(juce::Graphics &g) override;
    bool invalidateAll() override
    {
        all_ = true;
        return true;
    }
    bool invalidate(const juce::Rectangle<int> &area) override
    {
        dirty_.add(area);
        return true;
    }
    void releaseResources() override { image_ = juce::Image(); }
    const juce::Image &image() const { return image_; }

private:
    PatcherLayerComponent &layer_;
    juce::Image image_;
    juce::RectangleList<int> dirty_; // in the layer's coordinates
    bool all_ = true;
    int vx_ = 0, vy_ = 0, cx_ = 0, cy_ = 0;
    double zoom_ = 0;
};

void PatcherLayerComponent::BufferedImage::paint(juce::Graphics &g)
{
    PatcherComponent *pc = layer_.getPatcherComponent();
    PatcherViewport *viewport = pc->getViewport();
    juce::Component *content = pc->getPatcherContentComponent();
    juce::Point<int> l = layer_.getLocalPoint(content, juce::Point<int>());
    juce::Point<int> shown = viewport->getShownViewPosition();
    int vx = shown.x, vy = shown.y;
    int vw = viewport->getViewWidth(), vh = viewport->getViewHeight();
    juce::Point<int> c = pc->canvasToContent({0, 0});
    int dx = (vx - vx_) + (cx_ - c.x), dy = (vy - vy_) + (cy_ - c.y);
    vx_ = vx;
    vy_ = vy;
    cx_ = c.x;
    cy_ = c.y;
    bool all = all_;
    if (pc->getZoomFactor() != zoom_) {
        zoom_ = pc->getZoomFactor();
        all = true;
    }
    if (vw <= 0 || vh <= 0)
        return;
    if (image_.isValid() && (image_.getWidth() != vw || image_.getHeight() != vh))
        image_ = juce::Image();
    if (!image_.isValid()) {
        image_ =
            juce::Image(layer_.isOpaque() ? juce::Image::RGB : juce::Image::ARGB, vw, vh, false);
        all = true;
    }
    juce::Rectangle<int> bounds = image_.getBounds();
    juce::Point<int> at(vx + l.x, vy + l.y); // the image's corner in the layer
    bool scrolled = dx != 0 || dy != 0;
    if (all || scrolled || !dirty_.isEmpty()) {
        juce::RectangleList<int> region;
        if (all) {
            image_.clear(bounds);
            region.add(bounds);
        } else {
            region = dirty_;
            region.offsetAll(-at.x, -at.y);
            if (scrolled) {
                image_.moveImageSection(-dx, -dy, 0, 0, vw, vh);
                juce::RectangleList<int> exposed(bounds);
                exposed.subtract(bounds.translated(-dx, -dy));
                region.add(exposed);
            }
            region.clipTo(bounds);
            if (region.getNumRectangles() >= 20) {
                juce::Rectangle<int> box = region.getBounds();
                region.clear();
                region.add(box);
            } else {
                region.consolidate();
            }
            for (const juce::Rectangle<int> &r : region)
                image_.clear(r);
        }
        if (!region.isEmpty()) {
            juce::Graphics ig(image_);
            ig.reduceClipRegion(region);
            ig.setOrigin(-at);
            layer_.paintEntireComponent(ig, true);
        }
        dirty_.clear();
        all_ = false;
    }
    g.setColour(juce::Colours::black);
    g.drawImageAt(image_, at.x, at.y, false);
}

PatcherLayerComponent::PatcherLayerComponent(PatcherComponent *owner) : owner_(owner)
{
    setInterceptsMouseClicks(false, true);
}

PatcherLayerComponent::~PatcherLayerComponent()
{
    setCachedComponentImage(nullptr);
    image_ = nullptr;
    deleteAllChildren();
}

void PatcherLayerComponent::setBufferComponentAndChildrenToImage(bool buffer)
{
    if (buffer == buffer_)
        return;
    buffer_ = buffer;
    if (buffer) {
        image_ = new BufferedImage(*this);
        setCachedComponentImage(image_);
    } else {
        image_ = nullptr;
        setCachedComponentImage(nullptr);
    }
    repaint();
}

void PatcherLayerComponent::invalidateBufferedImage()
{
    if (image_) {
        image_->releaseResources();
        image_->invalidateAll();
    }
}

const juce::Image *PatcherLayerComponent::getBufferedImage() const
{
    return image_ && image_->image().isValid() ? &image_->image() : nullptr;
}

} // namespace tyx::view
