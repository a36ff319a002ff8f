// The content component's background, the world component, the layers and
// the image a buffered layer paints from.
#include "view/canvas/patcherlayers.h"

#include <algorithm>

#include "tyx/attr.h"
#include "tyx/dispatch.h"
#include "tyx/jpatcher.h"
#include "tyx/symbols.h"
#include "view/canvas/patchercomponent.h"

namespace tyx::view {

PatcherContentComponent::PatcherContentComponent(PatcherComponent *owner) : owner_(owner) {}

// The children are owned by this component and go with it.
PatcherContentComponent::~PatcherContentComponent() { deleteAllChildren(); }

// A locked view: the patcher's background, unless its holder (an
// embedding box, the window) paints its own; a snapshot always has the
// patcher's. Unlocked, the editing canvas.
void PatcherContentComponent::paint(juce::Graphics &g)
{
    if (!owner_->getLocked()) {
        paintUnlocked(g);
        return;
    }
    object *view = owner_->getPatcherView();
    object *holder = nullptr;
    if (view)
        object_method(view, gensym("getholder"), &holder);
    // The holder is asked only when no background is forced; a nonzero answer leaves the area
    // unpainted here, and no holder means painting.
    if (!owner_->getForcePaintBackground() && holder &&
        object_method(holder, gensym("paintsbackground")))
        return;
    juce::Colour c = owner_->getCurrentBackgroundColour();
    g.fillAll(c.isTransparent() ? juce::Colours::white : c);
}

// The margins left and above the canvas's origin, the editing
// background, the grid over the visible area, the canvas's edges, and on an
// empty patcher the hint to make an object.
void PatcherContentComponent::paintUnlocked(juce::Graphics &g)
{
    const int w = getWidth(), h = getHeight();
    // The content pixel on which the canvas origin falls; everything left of or above it is
    // margin.
    const juce::Point<int> o = owner_->canvasToContent({0, 0});
    juce::Colour bg = owner_->getCurrentBackgroundColour();
    if (bg.isTransparent())
        bg = juce::Colours::white;
    g.setColour(juce::Colours::cornsilk);
    g.fillRect(0, 0, o.x, h);
    // The top strip begins where the left one ends, so the two margins and the canvas rectangle
    // don't overlap.
    g.fillRect(o.x, 0, w - o.x, o.y);
    g.setColour(bg);
    g.fillRect(juce::Rectangle<int>(o.x, o.y, w - o.x, h - o.y));

    object *patcher = owner_->getPatcher();
    object *view = owner_->getPatcherView();
    double gx = 0, gy = 0;
    // The order of the tests matters: the spacing must have been read before makeCurrent uses it,
    // and the view must exist before its attribute is asked for. A nonzero grid attribute chooses
    // lines, zero dots.
    if (patcher && jpatcher_get_gridsize(patcher, &gx, &gy) == 0 && view &&
        grid_.makeCurrent(bg, gx, gy, owner_->getZoomFactor(),
                          object_attr_getlong(view, gensym("grid")) != 0)) {
        PatcherViewport *v = owner_->getViewport();
        // The shown position, not getViewPosition, which during a glide gives the target: the grid
        // must cover what is on screen now.
        const juce::Point<int> at = v->getShownViewPosition();
        grid_.fill(g, {at.x, at.y, v->getViewWidth(), v->getViewHeight()}, o.x, o.y, at.x, at.y);
    }

    g.setColour(juce::Colours::slategrey);
    // An edge is drawn only when the origin lies inside the content, past its first pixel; the
    // clamp starts the line at 0 when the other coordinate of the origin is negative.
    if (o.x > 0 && o.x < w && o.y < h)
        g.fillRect(o.x, std::max(o.y, 0), 1, h - std::max(o.y, 0));
    if (o.y > 0 && o.y < h && o.x < w)
        g.fillRect(std::max(o.x, 0), o.y, w - std::max(o.x, 0), 1);

    if (patcher && !jpatcher_get_firstobject(patcher)) {
        g.setColour(bg.contrasting(0.3f));
        g.setFont(juce::Font(juce::Font::getDefaultSansSerifFontName(), 30.0f, juce::Font::bold));
        g.drawFittedText("Double-click to make a new object", 10, 10, w - 20, h - 20,
                         juce::Justification::centred, 3, 0.7f);
    }
}

void PatcherContentComponent::paintOverChildren(juce::Graphics &g)
{
    juce::Rectangle<double> band;
    PatcherEditing *editing = owner_->getEditing();
    if (editing && editing->getRubberBandArea(&band)) {
        // Both corners are converted, rather than one corner and a size, so the zoom applies to
        // the band's extent as well.
        const juce::Point<int> a = owner_->canvasToContent({band.getX(), band.getY()});
        const juce::Point<int> b = owner_->canvasToContent({band.getRight(), band.getBottom()});
        const juce::Rectangle<int> r(a, b);
        g.setColour(juce::Colours::lightblue.withAlpha(0.5f));
        g.fillRect(r);
        g.setColour(juce::Colours::black);
        g.drawRect(r, 1);
    }
    if (!owner_->getDragAndDropActive())
        return;
    // The drop frame follows the visible part of the content, not the whole of it, so its four
    // sides stay on screen wherever the view is scrolled.
    PatcherViewport *v = owner_->getViewport();
    juce::Point<int> at = v->getShownViewPosition();
    juce::Rectangle<int> visible(at.x, at.y, v->getViewWidth(), v->getViewHeight());
    g.setColour(juce::Colour::fromFloatRGBA(0.0f, 0.0f, 0.8f, 0.25f));
    g.drawRect(visible, 6);
}

// The event is re-expressed in the owner's coordinates before it is passed on, here and in the
// handlers below, because the content's own coordinates shift with the scroll.
void PatcherContentComponent::mouseDown(const juce::MouseEvent &e)
{
    owner_->mouseDown(e.getEventRelativeTo(owner_));
}
void PatcherContentComponent::mouseDrag(const juce::MouseEvent &e)
{
    owner_->mouseDrag(e.getEventRelativeTo(owner_));
}
void PatcherContentComponent::mouseUp(const juce::MouseEvent &e)
{
    owner_->mouseUp(e.getEventRelativeTo(owner_));
}
void PatcherContentComponent::mouseMove(const juce::MouseEvent &e)
{
    owner_->mouseMove(e.getEventRelativeTo(owner_));
}
void PatcherContentComponent::mouseEnter(const juce::MouseEvent &e)
{
    owner_->mouseEnter(e.getEventRelativeTo(owner_));
}
void PatcherContentComponent::mouseExit(const juce::MouseEvent &e)
{
    owner_->mouseExit(e.getEventRelativeTo(owner_));
}
void PatcherContentComponent::mouseDoubleClick(const juce::MouseEvent &e)
{
    owner_->mouseDoubleClick(e.getEventRelativeTo(owner_));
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
    // Returning true lets the toolkit carry the repaint on to the window, which later leads to
    // paint; false would mean the repaint had been dealt with here.
    bool invalidateAll() override
    {
        all_ = true;
        return true;
    }
    // Areas only gather here; nothing is drawn until paint, which takes them together and then
    // empties the list.
    bool invalidate(const juce::Rectangle<int> &area) override
    {
        dirty_.add(area);
        return true;
    }
    // Dropping the pixels is enough to force a full redraw, since paint treats an invalid image as
    // wholly out of date.
    void releaseResources() override { image_ = juce::Image(); }
    const juce::Image &image() const { return image_; }

private:
    PatcherLayerComponent &layer_;
    juce::Image image_;
    juce::RectangleList<int> dirty_; // in the layer's coordinates
    bool all_ = true;
    // The view position and the canvas origin at the last paint, from which the next one works out
    // how far the pixels have to move.
    int vx_ = 0, vy_ = 0, cx_ = 0, cy_ = 0;
    // Starts at 0 so that the first paint finds a different zoom and redraws everything.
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
    // The view's move less the origin's move within the content. If the content grows by 50 on the
    // left and the view follows, from 100 to 150 with the origin from 40 to 90, dx is 50 - 50 = 0
    // and the pixels stay put.
    int dx = (vx - vx_) + (cx_ - c.x), dy = (vy - vy_) + (cy_ - c.y);
    vx_ = vx;
    vy_ = vy;
    cx_ = c.x;
    cy_ = c.y;
    bool all = all_;
    // Pixels drawn at another zoom can't be reused by moving them.
    if (pc->getZoomFactor() != zoom_) {
        zoom_ = pc->getZoomFactor();
        all = true;
    }
    if (vw <= 0 || vh <= 0)
        return;
    if (image_.isValid() && (image_.getWidth() != vw || image_.getHeight() != vh))
        image_ = juce::Image();
    if (!image_.isValid()) {
        // The new image isn't cleared on creation, so its contents are undefined until the full
        // redraw requested here clears and paints it. An opaque layer needs no alpha channel.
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
            // From the layer's coordinates to the image's: with the corner at (300, 200), an area
            // at (350, 260) lands at (50, 60).
            region.offsetAll(-at.x, -at.y);
            if (scrolled) {
                // The pixels move against the scroll. For dx = 10 in a view 400 wide they go 10 to
                // the left, and what the moved bounds no longer cover, x from 390 to 400, is added
                // to the redraw.
                image_.moveImageSection(-dx, -dy, 0, 0, vw, vh);
                juce::RectangleList<int> exposed(bounds);
                exposed.subtract(bounds.translated(-dx, -dy));
                region.add(exposed);
            }
            // Invalid areas outside the view can be dropped for good, as they are redrawn when a
            // scroll exposes them.
            region.clipTo(bounds);
            // From 20 rectangles on, one bounding box replaces them: more is repainted, but
            // through a simple clip.
            if (region.getNumRectangles() >= 20) {
                juce::Rectangle<int> box = region.getBounds();
                region.clear();
                region.add(box);
            } else {
                region.consolidate();
            }
            // Old pixels must go first, or translucent drawing would build up over what was there.
            for (const juce::Rectangle<int> &r : region)
                image_.clear(r);
        }
        if (!region.isEmpty()) {
            juce::Graphics ig(image_);
            // The clip is set before the origin moves because the region is in image coordinates,
            // while the layer paints in its own.
            ig.reduceClipRegion(region);
            ig.setOrigin(-at);
            // This paints the layer and its children directly, not through the cached image, so it
            // doesn't come back into this method. The layer's own alpha is left out of the image.
            layer_.paintEntireComponent(ig, true);
        }
        dirty_.clear();
        all_ = false;
    }
    // The current colour's alpha sets the opacity of a drawn image, so an opaque colour is chosen
    // first.
    g.setColour(juce::Colours::black);
    g.drawImageAt(image_, at.x, at.y, false);
}

PatcherLayerComponent::PatcherLayerComponent(PatcherComponent *owner) : owner_(owner)
{
    // The layer itself lets clicks through to what lies beneath; its children still receive them.
    setInterceptsMouseClicks(false, true);
}

PatcherLayerComponent::~PatcherLayerComponent()
{
    // This deletes the image, which holds a reference to the layer, before the children go, so
    // their removal can't reach it.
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
        // The toolkit takes ownership on the next line; image_ is kept only to call the class's
        // own methods, and must be cleared whenever the toolkit deletes the object.
        image_ = new BufferedImage(*this);
        setCachedComponentImage(image_);
    } else {
        image_ = nullptr;
        setCachedComponentImage(nullptr);
    }
    repaint();
}

// Does nothing on an unbuffered layer. No repaint is requested here, so the change shows whenever
// the layer is next painted.
void PatcherLayerComponent::invalidateBufferedImage()
{
    if (image_) {
        image_->releaseResources();
        image_->invalidateAll();
    }
}

const juce::Image *PatcherLayerComponent::getBufferedImage() const
{
    // Null while buffering is off, and also before the first paint or after a release, when the
    // object exists without pixels.
    return image_ && image_->image().isValid() ? &image_->image() : nullptr;
}

} // namespace tyx::view
