// The patcher component: its tree, built and torn down in a fixed order, the
// content's size kept to the boxes and the visible area, the zoom of the
// whole view, the visibility of its pieces, the background and snapshots.
#include "view/canvas/patchercomponent.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "patcher/accessors_internal.h"
#include "patcher/jpatcher_internal.h"
#include "patcher/queries/patcher_queries.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/dispatch.h"
#include "tyx/jpatcher.h"
#include "tyx/jrgba.h"
#include "tyx/symbols.h"
#include "graphics/images/images_internal.h"
#include "graphics/values/colour_internal.h"
#include "view/overlay/patcheroverlays.h"

namespace tyx::view {

namespace {

// Equal strings give the same symbol pointer, so results can be compared with ==, as
// selectedBoxesSpan does with a piece's type.
symbol *sym(const char *s) { return gensym(s); }

// The size of the world and its layers before the content asks for more.
constexpr int k_worldsize = 65536;
// Half of k_worldsize, so the world starts with equal room on either side of this point for pieces
// at negative canvas coordinates.
constexpr int k_worldoffset = 32768;

} // namespace

// The order matters: the zoom controller needs the world, and resized() and
// updateVisibilityOfContent() at the end use the viewport, the zoom, the content and every layer,
// so those must exist by then.
PatcherComponent::PatcherComponent(object *patcher, object *view) : patcher_(patcher), view_(view)
{
    definePreferences();
    // The queue element carries this component to updateBoundsForPatcherComponent;
    // updateBounds(true) sets it and doUpdateBounds clears it.
    boundsqelem_ = qelem_new(this, reinterpret_cast<method>(updateBoundsForPatcherComponent));
    content_ = new PatcherContentComponent(this);
    world_ = new PatcherWorldComponent();
    background_ = new PatcherLayerComponent(this);
    foreground_ = new PatcherLayerComponent(this);
    cords_ = new PatcherLayerComponent(this);
    tools_ = new PatcherLayerComponent(this);
    patchingtools_ = new PatcherLayerComponent(this);
    presentationtools_ = new PatcherLayerComponent(this);
    // Boxes take clicks through their layers; cords never do (the patcher
    // component hit-tests them itself); the tool layers keep the layer's
    // default, their children only.
    world_->setInterceptsMouseClicks(false, true);
    foreground_->setInterceptsMouseClicks(false, true);
    background_->setInterceptsMouseClicks(false, true);
    cords_->setInterceptsMouseClicks(false, false);
    zoom_ = std::make_unique<ZoomController>(this, world_, k_worldoffset, k_worldoffset);
    boxselection_.init(this);
    lineselection_.init(this);
    setWantsKeyboardFocus(true);
    setFocusContainerType(juce::Component::FocusContainerType::focusContainer);
    controller_ = patcher ? jpatcher_get_controller(patcher) : nullptr;
    overlays_ = std::make_unique<PatcherOverlays>(this);
    // With no maker registered editing_ stays null, which is why its uses test it first.
    if (PatcherEditing::maker make = PatcherEditing::getMaker())
        editing_.reset(make(this));
    content_->addAndMakeVisible(world_);
    // The order of adding is the stacking order: background boxes lie lowest, cords are drawn over
    // both box layers, and the tool layers come on top.
    for (PatcherLayerComponent *layer :
         {background_, foreground_, cords_, tools_, patchingtools_, presentationtools_})
        world_->addAndMakeVisible(layer);
    viewport_ = new PatcherViewport(this);
    addAndMakeVisible(viewport_);
    // The false keeps ownership of the content here; the destructor deletes it by hand.
    viewport_->setViewedComponent(content_, false);
    // Puts world pixel (32768, 32768) at the content's top-left until doUpdateBounds moves the
    // world.
    world_->setBounds(-k_worldoffset, -k_worldoffset, k_worldsize, k_worldsize);
    for (PatcherLayerComponent *layer :
         {background_, foreground_, cords_, tools_, patchingtools_, presentationtools_})
        layer->setBounds(0, 0, k_worldsize, k_worldsize);
    resized();
    updateVisibilityOfContent(false, true);
}

PatcherComponent::~PatcherComponent()
{
    // The listeners hear the end, last first, and the overlays go, while
    // the tree is whole; a gesture under way ends first.
    if (editing_)
        editing_->removeAids();
    editing_.reset();
    dying_ = true;
    overlays_->teardown();
    // The viewport lets go of the content before deleteAllChildren deletes the viewport, so it is
    // never left pointing at a deleted component.
    viewport_->setViewedComponent(nullptr, false);
    deleteAllChildren();
    delete content_; // the viewport did not own it; with it the world and
                     // the layers and every piece in them
    content_ = nullptr;
    viewport_ = nullptr;
    boxtable_.clear();
    cordtable_.clear();
    if (editbox_)
        editbox_ = nullptr;
    // The zoom controller outlives the pieces, because each SelectableComponent was handed a raw
    // pointer to it when it was built.
    zoom_.reset();
    // A deferred update still waiting would otherwise run doUpdateBounds on a destroyed component.
    if (boundsqelem_)
        qelem_free(boundsqelem_);
    boundsqelem_ = nullptr;
}

namespace {
PatcherEditing::maker s_editingmaker = nullptr;
} // namespace

// Gives back the maker it replaces so a caller can restore it. A component asks for the maker
// once, in its constructor, so a change does not reach views that already exist.
PatcherEditing::maker PatcherEditing::setMaker(maker m)
{
    maker was = s_editingmaker;
    s_editingmaker = m;
    return was;
}

PatcherEditing::maker PatcherEditing::getMaker() { return s_editingmaker; }

// Takes the zoom controller at construction, so the patcher component must have made its own
// before any piece is built.
SelectableComponent::SelectableComponent(PatcherComponent *patcher)
    : ZoomableComponent(patcher->getZoomController()), patcher_(patcher)
{}

// Without a view the answer is locked, while getPresentation and getUnlockedInteraction answer
// false.
bool PatcherComponent::getLocked() const
{
    return view_ ? object_attr_getchar(view_, sym("locked")) != 0 : true;
}

bool PatcherComponent::getPresentation() const
{
    return view_ && object_attr_getchar(view_, sym("presentation")) != 0;
}

void PatcherComponent::setPresentation(bool on)
{
    if (view_)
        object_attr_setchar(view_, sym("presentation"), on ? 1 : 0);
}

bool PatcherComponent::getUnlockedInteraction() const
{
    return view_ && object_attr_getchar(view_, sym("unlockedinteraction")) != 0;
}

// Takes pixels of the content component, the same units as the viewport's view position, so a
// scroll position can be passed straight in.
CanvasPoint PatcherComponent::contentToCanvas(juce::Point<int> p) const
{
    return zoom_->componentPositionToCanvas(content_, p);
}

juce::Point<int> PatcherComponent::canvasToContent(CanvasPoint p) const
{
    return zoom_->canvasToComponentPosition(content_, p);
}

// The span of the boxes whose pieces are selected, from either box layer.
bool PatcherComponent::selectedBoxesSpan(CanvasRect *span) const
{
    std::vector<atom> refs;
    for (PatcherLayerComponent *layer : {foreground_, background_}) {
        if (!layer)
            continue;
        for (int i = 0; i < layer->getNumChildComponents(); ++i) {
            auto *piece = dynamic_cast<SelectableComponent *>(layer->getChildComponent(i));
            if (!piece || !piece->isSelected() || piece->getType() != sym("box"))
                continue;
            if (object *o = piece->getObject()) {
                atom a;
                atom_setobj(&a, o);
                refs.push_back(a);
            }
        }
    }
    // An empty list must stop here: doUpdateBounds makes the same call with a count of zero to
    // size the whole content. On every false return *span is left untouched.
    if (refs.empty() || !patcher_)
        return false;
    t_rect s = {0, 0, 0, 0};
    if (jpatcher_boxspan(reinterpret_cast<t_jpatcher *>(patcher_), view_,
                         static_cast<t_atom_long>(refs.size()), refs.data(), &s) != 0)
        return false;
    *span = {s.x, s.y, s.width, s.height};
    return true;
}

void PatcherComponent::ZoomTo(double factor)
{
    // Factors close to one snap to exactly one: 0.995 becomes 1.0, while 1.02 is kept.
    if (factor > 0.99 && factor < 1.01)
        factor = 1.0;
    if (std::fabs(zoom_->getZoomFactor() - factor) < 0.001)
        return;
    // The anchor is taken in canvas units before the zoom changes, since contentToCanvas would
    // give another point for the same pixel afterwards.
    CanvasPoint anchor;
    CanvasRect span;
    int halfw = viewport_->getMaximumVisibleWidth() / 2;
    int halfh = viewport_->getMaximumVisibleHeight() / 2;
    if (selectedBoxesSpan(&span)) {
        anchor = {span.x + span.width / 2, span.y + span.height / 2};
    } else {
        juce::Point<int> v = viewport_->getViewPosition();
        anchor = contentToCanvas({v.x + halfw, v.y + halfh});
    }
    zoom_->ZoomTo(factor);
    // Scrolls home before the content is resized. doUpdateBounds stretches the content to the
    // visible area, and an old pixel position means a different place at the new factor: going
    // from 2 to 0.5, a pixel 1000 from the canvas origin moves from canvas 500 to canvas 2000.
    viewport_->setViewPosition(0, 0);
    patcherviewnotify_viewspan();
    // Converted only now, as the resize may have moved the world. With 800 pixels visible and the
    // anchor at content x 1000, the view starts at 600; a position outside the content is left to
    // constrainVisibleArea.
    juce::Point<int> a = canvasToContent(anchor);
    viewport_->setViewPosition(a.x - halfw, a.y - halfh);
    constrainVisibleArea();
    // The box layers are drawn again at the new scale by the boxes' pieces.
    invalidateBoxLayers();
    repaint();
}

void PatcherComponent::updateBounds(bool deferred)
{
    if (deferred) {
        if (boundsqelem_)
            qelem_set(boundsqelem_);
    } else {
        doUpdateBounds();
    }
}

void PatcherComponent::updateBoundsForPatcherComponent(PatcherComponent *x) { x->doUpdateBounds(); }

void PatcherComponent::sizeWorld(int right, int bottom)
{
    // Large enough for the far corner of the content: a fixed size would
    // leave pieces far out at a high zoom outside every layer.
    int w = std::max(k_worldsize, right), h = std::max(k_worldsize, bottom);
    // The world can shrink again but not below k_worldsize: a right edge of 70000 gives a width of
    // 70000, and a later one of 40000 gives 65536. The layers fill the world, so they are resized
    // with it.
    if (world_->getWidth() != w || world_->getHeight() != h) {
        world_->setSize(w, h);
        for (int i = 0; i < world_->getNumChildComponents(); ++i)
            world_->getChildComponent(i)->setBounds(0, 0, w, h);
    }
}

// Gathers in canvas units a rectangle round the boxes, the canvas origin, the view's minimum span
// and the visible area, turns its corners into world pixels, sizes the content to them and shifts
// the world beneath it. The scroll position is then set again so the same canvas point stays at
// the top-left.
void PatcherComponent::doUpdateBounds()
{
    if (scaletool_)
        scaletool_->updateComponentBounds();
    if (boundsupdatesuspended_)
        return;
    // Both corners of the visible area are kept as canvas points, because pixel positions lose
    // their meaning once the world moves.
    juce::Point<int> v = viewport_->getViewPosition();
    CanvasPoint lt = contentToCanvas(v);
    CanvasPoint rb = contentToCanvas(
        {v.x + viewport_->getMaximumVisibleWidth(), v.y + viewport_->getMaximumVisibleHeight()});
    t_rect s = {0, 0, 0, 0};
    jpatcher_boxspan(reinterpret_cast<t_jpatcher *>(patcher_), view_, 0, nullptr, &s);
    // The canvas origin stays inside the content: boxes starting at -50 give a left edge of -50,
    // boxes starting at 30 give 0.
    double x0 = std::min(s.x, 0.0), y0 = std::min(s.y, 0.0);
    double x1 = std::max(static_cast<double>(getWidth()), s.x + s.width);
    double y1 = std::max(static_cast<double>(getHeight()), s.y + s.height);
    double m[4] = {0, 0, 0, 0};
    // The four values are x, y, width and height, and count only if width or height is not zero.
    // {-100, 0, 1000, 500} brings the left edge to -100 or less and the right edge to 900 or more.
    if (view_ && object_attr_getdouble_array(view_, sym("minimumviewspan"), 4, m) >= 4 &&
        (m[2] != 0 || m[3] != 0)) {
        x0 = std::min(x0, m[0]);
        y0 = std::min(y0, m[1]);
        x1 = std::max(x1, m[0] + m[2]);
        y1 = std::max(y1, m[1] + m[3]);
    }
    // The content may not end short of what is on screen, or the view would have to jump.
    x1 = std::max(x1, rb.x);
    y1 = std::max(y1, rb.y);
    if (zoom_->getZoomFactor() <= 1) {
        bool needh = x1 - x0 > viewport_->getWidth() && viewport_->isHorizontalScrollBarShown();
        bool needv = y1 - y0 > viewport_->getHeight() && viewport_->isVerticalScrollBarShown();
        int t = viewport_->getScrollBarThickness();
        // A horizontal bar alone takes its thickness from the visible height, so content as tall
        // as the view would call up a vertical bar as well. With a thickness of 10, a bottom edge
        // of 400 becomes 390. The next test does the same for the width.
        if (needh && !needv)
            y1 -= t;
        if (needv && !needh)
            x1 -= t;
    }
    // The trimming above must not cut off a box, so the far edges of the boxes are put back.
    x1 = std::max(x1, s.x + s.width);
    y1 = std::max(y1, s.y + s.height);
    WorldPoint w0 = zoom_->canvasToWorld({x0, y0});
    WorldPoint w1 = zoom_->canvasToWorld({x1, y1});
    sizeWorld(w1.x, w1.y);
    if (content_->getWidth() != w1.x - w0.x || content_->getHeight() != w1.y - w0.y)
        content_->setSize(w1.x - w0.x, w1.y - w0.y);
    // Brings world point w0 to the content's pixel (0, 0): for w0.x of 32718 the world's left edge
    // lies at -32718.
    world_->setTopLeftPosition(-w0.x, -w0.y);
    // The same canvas point can now have another pixel: at a zoom of 1, a left edge moving from 0
    // to -50 puts it 50 pixels further right.
    juce::Point<int> back = canvasToContent(lt);
    viewport_->setViewPosition(back);
    constrainVisibleArea();
    updateWhetherCordsLayerIsBufferedToImage();
    // This run has done the work of any deferred request, so a waiting one is dropped.
    if (boundsqelem_)
        qelem_unset(boundsqelem_);
}

// Applies the view's locked and presentation states to the whole tree. With animate the patcher's
// own time replaces the usual fade time.
void PatcherComponent::updateVisibilityOfContent(bool animate, bool updatebounds)
{
    int fade = getBoxFadeTime();
    if (animate) {
        t_atom_long t = patcher_ ? object_attr_getlong(patcher_, sym("boxanimatetime")) : 0;
        // Holding shift slows the change sevenfold: 300 becomes 2100.
        if (juce::ModifierKeys::currentModifiers.isShiftDown())
            t *= 7;
        fade = static_cast<int>(t);
        zoom_->setAnimationDuration(fade);
    }
    viewport_->repaint();
    // The constructor calls this before the component is on screen, when it cannot take the focus.
    if (isShowing())
        grabKeyboardFocus();
    boxselection_.updateSelectionForView();
    lineselection_.updateSelectionForView();
    updateBoxVisibility(fade, updatebounds);
    // The duration applies to this change only; later moves do not inherit it.
    zoom_->setAnimationDuration(0);
    bool locked = getLocked(), presentation = getPresentation();
    // A locked view shows the layer whatever connectionsvisible_ says; updateCordVisibility then
    // deals with the cords themselves.
    cords_->setVisible(locked || connectionsvisible_);
    patchingtools_->setVisible(!presentation);
    presentationtools_->setVisible(presentation);
    updateCordVisibility(fade);
    patchernotify_bglocked();
    // The inspector button and the sizing tool are an unlocked view's.
    if ((locked || presentation) && editing_)
        editing_->removeAids();
    // The view goes to the canvas origin during the resize so that the old visible area does not
    // hold the content larger than needed. The old place is then restored, and constrained in case
    // the content shrank.
    CanvasPoint at = contentToCanvas(viewport_->getViewPosition());
    viewport_->setViewPosition(canvasToContent({0, 0}));
    doUpdateBounds();
    viewport_->setViewPosition(canvasToContent(at));
    constrainVisibleArea();
    repaint();
}

void PatcherComponent::patchernotify_bglocked()
{
    bool bglocked = patcher_ && jpatcher_get_bglocked(patcher_);
    // The layer itself takes no clicks; its boxes lose theirs only when the view is unlocked and
    // the patcher's background is locked.
    background_->setInterceptsMouseClicks(false, getLocked() || !bglocked);
}

void PatcherComponent::patcherviewnotify_activate(bool active)
{
    // A cord being connected is given up when the window goes to the back.
    if (!active && editing_)
        editing_->abandonConnecting();
}

void PatcherComponent::updateWhetherCordsLayerIsBufferedToImage()
{
    // doUpdateBounds comes here on each run, so the flag is set only when it differs.
    bool buffer = !getPresentation() && anyCordShown();
    if (buffer != cords_->getBufferComponentAndChildrenToImage())
        cords_->setBufferComponentAndChildrenToImage(buffer);
}

void PatcherComponent::freeCachedImages()
{
    freeBoxImages();
    cords_->invalidateBufferedImage();
}

juce::Image PatcherComponent::createPatcherSnapshot(const CanvasRect *area)
{
    juce::Rectangle<int> r = content_->getLocalBounds();
    if (area && area->width > 0 && area->height > 0) {
        juce::Point<int> a = canvasToContent({area->x, area->y});
        juce::Point<int> b = canvasToContent({area->x + area->width, area->y + area->height});
        // Built from two opposite corners in content pixels, so the image follows the current
        // zoom: 100 canvas units at a zoom of 2 give 200 pixels.
        r = juce::Rectangle<int>(a, b);
    }
    // The snapshot paints before it returns, so the flag needs to hold only for that call. The
    // cords' buffering is off meanwhile, so they are painted directly, and then gets its former
    // state back.
    forcepaintbackground_ = true;
    bool buffered = cords_->getBufferComponentAndChildrenToImage();
    cords_->setBufferComponentAndChildrenToImage(false);
    juce::Image im = content_->createComponentSnapshot(r, true, 1.0f);
    cords_->setBufferComponentAndChildrenToImage(buffered);
    forcepaintbackground_ = false;
    return im;
}

juce::Colour PatcherComponent::getCurrentBackgroundColour() const
{
    t_jrgba c = {0, 0, 0, 0};
    t_max_err err = getLocked() ? jpatcher_get_bgcolor(patcher_, &c)
                                : jpatcher_get_editing_bgcolor(patcher_, &c);
    if (!patcher_ || err != 0)
        return juce::Colours::transparentBlack;
    return juce_color_from_jrgba(&c);
}

void PatcherComponent::setDragAndDropActive(bool on)
{
    // Repeated calls with the same state cause no repaint.
    if (dragactive_ == on)
        return;
    dragactive_ = on;
    content_->repaint();
}

void PatcherComponent::paint(juce::Graphics &g)
{
    if (viewport_) {
        g.saveState();
        // Fills only what the viewport does not cover; the saved state is restored so the
        // exclusion ends here.
        g.excludeClipRegion(viewport_->getBounds());
        g.fillAll(juce::Colours::lightgrey);
        g.restoreState();
    }
}

void PatcherComponent::resized()
{
    if (viewport_)
        viewport_->setBounds(getLocalBounds());
    if (view_)
        object_method(view_, sym("resizenotify"));
    // Comes last, since it reads the visible size that the viewport's new bounds determine.
    if (viewport_ && content_)
        doUpdateBounds();
}

void PatcherComponent::lookAndFeelChanged()
{
    if (view_)
        object_method(view_, sym("updatelookandfeel"));
}

// Every file drag is accepted here; filesDropped ignores the drop if the view has no "dropfiles"
// method.
bool PatcherComponent::isInterestedInFileDrag(const juce::StringArray &) { return true; }

// The files to the view as "dropfiles" with the point in this component's
// pixels; a box's piece under the pointer takes a drop first.
void PatcherComponent::filesDropped(const juce::StringArray &files, int x, int y)
{
    if (files.isEmpty() || !view_ || !zgetfn(view_, sym("dropfiles")))
        return;
    // Three leading atoms hold x, y and the number of files, then comes one symbol per path: two
    // files make five atoms.
    std::vector<atom> a(static_cast<size_t>(files.size()) + 3);
    atom_setfloat(&a[0], x);
    atom_setfloat(&a[1], y);
    atom_setlong(&a[2], files.size());
    for (int i = 0; i < files.size(); ++i)
        atom_setsym(&a[static_cast<size_t>(i) + 3], gensym(files[i].toRawUTF8()));
    object_method_typed(view_, sym("dropfiles"), static_cast<t_atom_long>(a.size()), a.data(),
                        nullptr);
}

} // namespace tyx::view
