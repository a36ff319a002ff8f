// The unlocked view's mouse editing: rubber band, connecting, moving and
// sizing through the editing controller.
#include "view/editing/mouseediting.h"

#include "view/editing/scaling.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <set>

#include "patcher/accessors_internal.h"
#include "patcher/cords/patchcord_internal.h"
#include "patcher/editing/controller_internal.h"
#include "patcher/jbox_internal.h"
#include "patcher/jpatcher_internal.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/dispatch.h"
#include "tyx/jpatcher.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/preferences.h"
#include "tyx/registry.h"
#include "tyx/symbols.h"
#include "view/box/boxcomponent.h"
#include "view/box/boxcomponent_aids.h"
#include "view/canvas/patchercomponent.h"
#include "view/canvas/patchlinecomponent.h"
#include "view/canvas/selections.h"
#include "view/overlay/listeners.h"
#include "view/overlay/patcheroverlays.h"

namespace tyx::view {

namespace {

symbol *sym(const char *s) { return gensym(s); }

t_jpatchercontroller *controller_of(PatcherComponent *pc)
{
    return reinterpret_cast<t_jpatchercontroller *>(pc->getPatcherController());
}

t_jpatcher *patcher_of(PatcherComponent *pc)
{
    return reinterpret_cast<t_jpatcher *>(pc->getPatcher());
}

atom box_atom(t_jbox *b)
{
    atom a;
    atom_setobj(&a, b);
    return a;
}

// Strict comparisons mean that rectangles sharing only an edge do not intersect, while a band with
// no size still hits a box it lies inside. With a box {10, 10, 50, 20}, the point band {20, 15, 0,
// 0} passes all four tests, and {60, 15, 0, 0} fails because 60 < 60 is false.
bool intersects(const t_rect &a, const CanvasRect &b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

// The distance from a point to a rectangle, 0 inside it.
double distance_to(const t_rect &r, CanvasPoint p)
{
    // At most one of the two differences is positive on each axis, and the 0.0 covers a point
    // between the sides. For {10, 10, 50, 20} and the point (63, 34), dx is 3 and dy is 4, so the
    // distance is 5.
    const double dx = std::max({r.x - p.x, 0.0, p.x - (r.x + r.width)});
    const double dy = std::max({r.y - p.y, 0.0, p.y - (r.y + r.height)});
    return std::hypot(dx, dy);
}

} // namespace

// ---- the port's highlight

InletOutletSelectionComponent::InletOutletSelectionComponent(PatcherComponent *owner, t_jbox *box,
                                                             t_atom_long index, bool outlet)
    : ZoomableComponent(owner->getZoomController()), owner_(owner), box_(box), index_(index),
      outlet_(outlet)
{
    // The circle lies over the port the pointer is reaching for, so mouse events have to pass
    // through it to what is beneath.
    setInterceptsMouseClicks(false, false);
}

void InletOutletSelectionComponent::update(t_jbox *box, t_atom_long index, bool outlet)
{
    box_ = box;
    index_ = index;
    outlet_ = outlet;
    updateComponentBounds();
    repaint();
}

// The port's rectangle is relative to the box's corner, so both offsets are added to find the
// centre. When there is no box, or either lookup fails, the result is an empty rectangle.
CanvasRect InletOutletSelectionComponent::getBoundsCanvasRelative()
{
    t_rect at = {0, 0, 0, 0}, port = {0, 0, 0, 0};
    double corner = 0;
    if (!box_ || jbox_get_patching_rect(box_, &at) != 0 ||
        jbox_ioplacement(box_, owner_->getPatcherView(), index_, &port, &corner, outlet_ ? 1 : 0) !=
            0)
        return {};
    // The circle is centred on the port and not aligned to its corner. A box at (100, 50) with a
    // port {5, 0, 10, 4} and an io width of 10 gives the centre (110, 52), the side 12 and the
    // bounds {104, 46, 12, 12}.
    const double side = 1.2 * jbox_iowidth(box_);
    const double cx = at.x + port.x + port.width / 2, cy = at.y + port.y + port.height / 2;
    return {cx - side / 2, cy - side / 2, side, side};
}

void InletOutletSelectionComponent::paint(juce::Graphics &g, const juce::AffineTransform &)
{
    g.setColour(juce::Colours::blue.withAlpha(0.3f));
    g.fillEllipse(getLocalBounds().toFloat());
}

void PatcherMouseEditor::dropHighlight()
{
    if (!highlight_)
        return;
    // The animator fades a proxy image of the component, which is why the component itself can be
    // deleted straight after this call.
    juce::Desktop::getInstance().getAnimator().fadeOut(highlight_,
                                                       PatcherComponent::getBoxFadeTime());
    delete highlight_;
    highlight_ = nullptr;
}

PatcherMouseEditor::PatcherMouseEditor(PatcherComponent *pc) : pc_(pc)
{
    // The overlays hold plain pointers to this editor and its gesture. of() finds the editor
    // through them, and the destructor has to take them back.
    pc_->getOverlays().editor = this;
    pc_->getOverlays().gesture = &gesture_;
}

PatcherMouseEditor::~PatcherMouseEditor()
{
    // Whatever is still open is closed while the patcher component can still be reached: the
    // scaling tool, which was given a pointer to this editor, then a pending cord with its
    // transaction, then a move or size with its own.
    removeScaleTool();
    abandonPendingLine();
    if (moving_ || sizing_)
        finishMoveOrSizeObjects();
    // The pointers are cleared only while they are still this editor's, so an editor registered in
    // its place keeps its registration.
    if (pc_->getOverlays().editor == this) {
        pc_->getOverlays().editor = nullptr;
        pc_->getOverlays().gesture = nullptr;
    }
}

PatcherMouseEditor *PatcherMouseEditor::of(PatcherComponent *pc)
{
    return pc ? pc->getOverlays().editor : nullptr;
}

bool PatcherMouseEditor::editing() const { return pc_ && !pc_->getLocked(); }

bool PatcherMouseEditor::isBoxSelected(BoxComponent *c) { return c && c->isSelected(); }

void PatcherMouseEditor::setBoxSelected(BoxComponent *c, bool on)
{
    // Nothing is sent to the selection set when the state is already right. A rubber band calls
    // this for every box at each drag step, so only real changes reach the set.
    if (!c || c->isSelected() == on)
        return;
    SelectedComponentSet &set = c->getPatcherComponent()->getBoxSelection();
    if (on)
        set.addToSelection(c);
    else
        set.deselect(c);
}

std::vector<BoxComponent *> PatcherMouseEditor::getSelectedBoxes() const
{
    std::vector<BoxComponent *> out;
    SelectedComponentSet &set = pc_->getBoxSelection();
    for (int i = 0; i < set.getNumSelected(); ++i)
        if (auto *c = dynamic_cast<BoxComponent *>(set.getSelectedItem(i)))
            out.push_back(c);
    return out;
}

t_jpatchercontroller *PatcherMouseEditor::controller() const { return controller_of(pc_); }

// ---- the handles of a box selected in presentation

std::vector<BoxSizingComponent *> PatcherMouseEditor::getSelectionHandles(BoxComponent *box) const
{
    std::vector<BoxSizingComponent *> out;
    for (juce::Component *c : pc_->getToolsLayer()->getChildren())
        if (auto *s = dynamic_cast<BoxSizingComponent *>(c))
            if (s->getBoxComponent() == box && s != pc_->getBoxSizingTool())
                out.push_back(s);
    return out;
}

void PatcherMouseEditor::updateSelectionHandles(BoxComponent *box, bool show)
{
    if (!box)
        return;
    // The loop runs over a copied list, because deleting a handle takes it out of the tools
    // layer's children. A handle whose mouse button is down is left alone, since deleting it would
    // end the drag it is in the middle of.
    for (BoxSizingComponent *s : getSelectionHandles(box))
        if (!s->isMouseButtonDown())
            delete s;
    // This looks again after the deletions: if a handle in use was kept, no new set is made, which
    // would otherwise double that handle.
    if (!show || !getSelectionHandles(box).empty())
        return;
    t_jbox *b = box->getBox();
    const bool nogrow = jbox_get_nogrow(b) != 0, growy = jbox_get_growy(b) != 0,
               growboth = jbox_get_growboth(b) != 0;
    // The edges first, then the corners.
    for (int mode : {3, 7, 1, 5, 0, 2, 4, 6}) {
        auto *s = new BoxSizingComponent(box, mode);
        // The side edges are active unless the box has growy or nogrow, top and bottom only with
        // growboth, and the corners with either growy or growboth. A box with none of the three
        // flags therefore has just its left and right handles active.
        if (mode == 3 || mode == 7)
            s->setActive(!growy && !nogrow);
        else if (mode == 1 || mode == 5)
            s->setActive(growboth);
        else
            s->setActive(growy || growboth);
        pc_->getToolsLayer()->addAndMakeVisible(s);
        s->updateComponentBounds();
    }
}

// ---- rubber band

void PatcherMouseEditor::beginRubberBand(CanvasPoint at)
{
    if (!editing())
        return;
    rubberband_ = true;
    bandstart_ = at;
    band_ = {at.x, at.y, 0, 0};
    // The selection at the press is kept on each component, because a toggling drag flips against
    // that state. Flipping against the current state would turn a box on and off again with every
    // mouse move inside it.
    for (BoxComponent *c : pc_->getBoxComponents())
        c->getProperties().set("selected_at_drag_start", c->isSelected());
    for (PatchlineComponent *c : pc_->getPatchlineComponents())
        c->getProperties().set("selected_at_drag_start", c->isSelected());
}

void PatcherMouseEditor::dragRubberBand(CanvasPoint to, bool shift, bool alt)
{
    if (!rubberband_ || !editing())
        return;
    const double z = pc_->getZoomFactor();
    const CanvasRect old = band_;
    // The band is kept with a positive size whichever way the drag goes. A press at (50, 50)
    // dragged to (20, 80) gives {20, 50, 30, 30}.
    band_ = {std::min(bandstart_.x, to.x), std::min(bandstart_.y, to.y),
             std::abs(to.x - bandstart_.x), std::abs(to.y - bandstart_.y)};
    // The old rectangle and a pixel round it are painted again, and the
    // new one.
    repaintBand(old, z);
    repaintBand(band_, z);
    // Cords join in only with Alt; without it the cord selection stays as it was.
    selectWithin(&band_, true, alt, shift);
}

void PatcherMouseEditor::showScaleTool(bool scaleMode)
{
    // Removing any open tool first means there is at most one, even when this is called twice.
    removeScaleTool();
    if (!editing() || getSelectedBoxes().empty())
        return;
    auto *tool = new BoxScalingComponent(pc_, this, scaleMode);
    scaletool_ = tool;
    pc_->scaletool_ = tool; // placed again with every zoom
    pc_->getToolsLayer()->addAndMakeVisible(tool);
    tool->updateComponentBounds();
}

void PatcherMouseEditor::toggleScaleTool(bool scaleMode)
{
    BoxScalingComponent *open = getScaleTool();
    // The mode is read before the removal, since the open pointer is dead after it. Asking for the
    // mode already open closes the tool, and asking for the other one replaces it.
    bool same = open && open->getScaleMode() == scaleMode;
    removeScaleTool();
    if (!same)
        showScaleTool(scaleMode);
}

int PatcherMouseEditor::getScaleToolMode() const
{
    BoxScalingComponent *open = getScaleTool();
    return open ? (open->getScaleMode() ? 1 : 0) : -1;
}

BoxScalingComponent *PatcherMouseEditor::getScaleTool() const { return scaletool_.getComponent(); }

void PatcherMouseEditor::removeScaleTool()
{
    // The patcher component's pointer to the tool is cleared first, so that it is not left on a
    // deleted component. It is touched only when it names this tool.
    if (scaletool_ != nullptr && pc_->scaletool_ == scaletool_.getComponent())
        pc_->scaletool_ = nullptr;
    // The SafePointer turns null by itself once its component is deleted, so scaletool_ needs no
    // reset, and deleting null does nothing when no tool is open.
    delete scaletool_.getComponent();
}

bool PatcherMouseEditor::isScaleActive() const
{
    return scaletool_ != nullptr && scaletool_->getScaleMode();
}

bool PatcherMouseEditor::isScaleSpaceActive() const
{
    return scaletool_ != nullptr && !scaletool_->getScaleMode();
}

void PatcherMouseEditor::repaintBand(CanvasRect r, double z)
{
    // One screen pixel is 1 / z canvas units, for instance 0.5 at a zoom of 2, so the margin stays
    // a pixel wide at any zoom. The further pixel added below covers rounding to whole content
    // pixels.
    const juce::Point<int> a = pc_->canvasToContent({r.x - 1 / z, r.y - 1 / z});
    const juce::Point<int> b =
        pc_->canvasToContent({r.x + r.width + 1 / z, r.y + r.height + 1 / z});
    if (auto *content = pc_->getPatcherContentComponent())
        content->repaint(juce::Rectangle<int>(a, b).expanded(1));
}

void PatcherMouseEditor::endRubberBand()
{
    // The repaint comes before band_ is emptied, because it needs the last rectangle to wipe it
    // from the screen. The selection made by the drag stays.
    if (rubberband_)
        repaintBand(band_, pc_->getZoomFactor());
    rubberband_ = false;
    band_ = {};
}

void PatcherMouseEditor::selectWithin(const CanvasRect *r, bool boxes, bool cords, bool toggle)
{
    if (!editing())
        return;
    const bool presentation = pc_->getPresentation();
    object *view = pc_->getPatcherView();
    const bool bglocked = jpatcher_get_bglocked(pc_->getPatcher()) != 0;
    // Without toggle the answer is simply whether the item is inside, so everything outside or not
    // eligible is deselected. With toggle, an item selected at the start goes off inside the
    // rectangle and stays on outside it. That needs beginRubberBand to have run first, since a
    // property that was not set reads as false.
    auto choose = [toggle](SelectableComponent *c, bool eligible, bool inside) {
        const bool before = static_cast<bool>(c->getProperties()["selected_at_drag_start"]);
        return toggle ? (inside != before) && (eligible || before) : inside;
    };
    if (boxes) {
        for (BoxComponent *c : pc_->getBoxComponents()) {
            t_jbox *b = c->getBox();
            const bool background = jbox_get_background(b) != 0;
            // A background box can be chosen only when the patcher's background is unlocked and
            // its layer is showing; any other box needs just the foreground layer to be showing.
            bool eligible = background ? !bglocked && pc_->getBackgroundLayer()->isVisible()
                                       : pc_->getForegroundLayer()->isVisible();
            if (presentation && !jbox_get_presentation(b))
                eligible = false;
            t_rect rect = {0, 0, 0, 0};
            jbox_get_rect_for_view(b, view, &rect);
            const bool inside = eligible && (!r || intersects(rect, *r));
            setBoxSelected(c, choose(c, eligible, inside));
        }
    }
    // Leaving here keeps the cord selection untouched, as opposed to emptying it.
    if (!cords || presentation || !pc_->getCordsLayer()->isVisible())
        return;
    SelectedComponentSet &lines = pc_->getLineSelection();
    // The cord's own test takes the rectangle in its parent's pixels.
    juce::Rectangle<int> world;
    if (r) {
        const juce::Point<int> a =
            pc_->canvasToComponentPosition(pc_->getCordsLayer(), {r->x, r->y});
        const juce::Point<int> b = pc_->canvasToComponentPosition(
            pc_->getCordsLayer(), {r->x + r->width, r->y + r->height});
        // The width and height are at least one pixel, so that a perfectly horizontal or vertical
        // drag still gives the cord test an area.
        world = juce::Rectangle<int>(a, b).withSize(std::max(1, b.x - a.x), std::max(1, b.y - a.y));
    }
    for (PatchlineComponent *c : pc_->getPatchlineComponents()) {
        // The cord being connected is left out, since it belongs to the connecting gesture and may
        // be freed by abandonPendingLine.
        const bool eligible = c->isVisible() && c->getPatchline() != pending_;
        int segment = -1;
        const bool inside = eligible && (!r || c->intersects(world, &segment));
        const bool on = choose(c, eligible, inside);
        if (on != c->isSelected()) {
            if (on)
                lines.addToSelection(c);
            else
                lines.deselect(c);
        }
    }
}

// ---- connecting

bool PatcherMouseEditor::startConnecting(t_jbox *box, t_atom_long index, bool fromOutlet,
                                         bool shift)
{
    // Only one cord can be pending at a time; a second start is refused and leaves the first as it
    // is.
    if (!editing() || !box || pending_)
        return false;
    // The arguments are the patcher, the source box and its outlet, then the destination box and
    // its inlet. The end that is still loose is given as A_NOTHING with index -1.
    atom a[5];
    atom_setobj(a, pc_->getPatcher());
    if (fromOutlet) {
        atom_setobj(a + 1, box);
        atom_setlong(a + 2, index);
        a[3].a_type = A_NOTHING;
        atom_setlong(a + 4, -1);
    } else {
        a[1].a_type = A_NOTHING;
        atom_setlong(a + 2, -1);
        atom_setobj(a + 3, box);
        atom_setlong(a + 4, index);
    }
    pending_ = static_cast<object *>(object_new_typed(sym("nobox"), sym("jpatchline"), 5, a));
    if (!pending_)
        return false;
    pendingbox_ = box;
    pendingindex_ = index;
    frominlet_ = !fromOutlet;
    // The inequality works as an exclusive or: preference on and Shift up gives connect-by-click,
    // and so does preference off with Shift down. When both or neither hold, the cord is dragged.
    connectbyclick_ = (preferences_getchar("segpatchcords") != 0) != shift;
    reinterpret_cast<t_jpatchline *>(pending_)->straightthresh = connectbyclick_ ? k_straighten : 0;
    pc_->getOverlays().call([this](PatcherComponentListener *l) { l->mouseConnectBegin(pc_); });
    // The loose end starts at the port.
    t_rect at = {0, 0, 0, 0}, port = {0, 0, 0, 0};
    double corner = 0;
    jbox_get_rect_for_view(box, pc_->getPatcherView(), &at);
    jbox_ioplacement(box, pc_->getPatcherView(), index, &port, &corner, fromOutlet ? 1 : 0);
    // This makes the first bend point, in the middle of the port. It has to exist from the start,
    // because updatePendingLineEndpoint moves an existing point and does not create one.
    insertPendingLineEndpoint({at.x + port.x + port.width / 2, at.y + port.y + port.height / 2});
    return true;
}

// A cord from an outlet ends at its last bend point, one to an inlet
// starts at its first.
int PatcherMouseEditor::looseEndIndex() const { return frominlet_ ? 0 : -1; }

void PatcherMouseEditor::updatePendingLineEndpoint(CanvasPoint p, bool straighten)
{
    if (!pending_)
        return;
    atom a[3];
    atom_setlong(a, looseEndIndex());
    atom_setfloat(a + 1, p.x);
    atom_setfloat(a + 2, p.y);
    object_method_typed(pending_, sym("setmidpoint"), 3, a, nullptr);
    if (straighten) {
        atom one;
        atom_setlong(&one, 1);
        object_method_typed(pending_, sym("straighten"), 1, &one, nullptr);
    }
    // The search uses the pointer's own position, not the cord's end after straightening.
    updateHighlightedInletOrOutlet(p);
}

void PatcherMouseEditor::insertPendingLineEndpoint(CanvasPoint p)
{
    if (!pending_)
        return;
    atom a[3];
    atom_setlong(a, looseEndIndex());
    atom_setfloat(a + 1, p.x);
    atom_setfloat(a + 2, p.y);
    object_method_typed(pending_, sym("insertsegment"), 3, a, nullptr);
}

// The corner before the loose end goes; the loose end itself stays.
void PatcherMouseEditor::removePendingLineEndpoint()
{
    auto *l = reinterpret_cast<t_jpatchline *>(pending_);
    // With a single bend point there is only the loose end, and removing it would leave nothing to
    // follow the pointer.
    if (!l || l->midpoints.count < 2)
        return;
    atom a;
    // The corner next to the loose end is index 1 when the loose end is first, and count - 2 when
    // it is last. With four points on a cord from an outlet, the loose end is 3 and the corner
    // removed is 2.
    atom_setlong(&a, frominlet_ ? 1 : l->midpoints.count - 2);
    object_method_typed(pending_, sym("removesegment"), 1, &a, nullptr);
}

// A negative port asks whether the box has any port at all that could take the cord, which is the
// cheap first filter; a port from 0 up asks about that one. The outlet's box comes first in the
// pairwise test, so the two boxes change places when the cord began at an inlet.
bool PatcherMouseEditor::portCanTake(t_jbox *other, t_atom_long port) const
{
    if (frominlet_)
        return port < 0
                   ? jbox_inletcanconnect(other, pendingbox_, pendingindex_) != 0
                   : jbox_outletcanconnecttoinlet(pendingbox_, other, port, pendingindex_) != 0;
    return port < 0 ? jbox_outletcanconnect(other, pendingbox_, pendingindex_) != 0
                    : jbox_outletcanconnecttoinlet(other, pendingbox_, pendingindex_, port) != 0;
}

void PatcherMouseEditor::updateHighlightedInletOrOutlet(CanvasPoint p)
{
    // The old target is forgotten before the search, so that on every early return below
    // finishPendingLine finds no port to connect to.
    nearkind_ = 0;
    nearbox_ = nullptr;
    nearindex_ = -1;
    if (!pending_ || !pendingbox_)
        return;
    object *view = pc_->getPatcherView();
    // Connect-by-click reaches just 1 unit, because a click with a port in reach ends the cord.
    // With the wide radius no corner could be placed near a box.
    const double reach = connectbyclick_ ? 1 : k_connectradius;
    const bool bglocked = jpatcher_get_bglocked(pc_->getPatcher()) != 0;
    t_jbox *best = nullptr;
    double bestdistance = std::numeric_limits<double>::max();
    for (BoxComponent *c : pc_->getBoxComponents()) {
        t_jbox *b = c->getBox();
        if (b == pendingbox_ || (bglocked && jbox_get_background(b)) || !portCanTake(b, -1))
            continue;
        t_rect r = {0, 0, 0, 0};
        jbox_get_rect_for_view(b, view, &r);
        const double d = distance_to(r, p);
        // A pointer inside a box has distance 0. The strict comparison keeps the earlier box of
        // the list when two are equally near.
        if (d <= reach && d < bestdistance) {
            best = b;
            bestdistance = d;
        }
    }
    if (!best) {
        dropHighlight();
        return;
    }
    // Its nearest port on the side the cord needs (ports are placed from
    // the box's corner).
    t_rect at = {0, 0, 0, 0};
    jbox_get_rect_for_view(best, view, &at);
    const t_atom_long ports = frominlet_ ? jbox_numoutlets(best) : jbox_numinlets(best);
    t_atom_long port = -1;
    double portdistance = std::numeric_limits<double>::max();
    for (t_atom_long i = 0; i < ports; ++i) {
        t_rect r = {0, 0, 0, 0};
        double corner = 0;
        if (jbox_ioplacement(best, view, i, &r, &corner, frominlet_ ? 1 : 0) != 0)
            continue;
        const double d =
            std::hypot(at.x + r.x + r.width / 2 - p.x, at.y + r.y + r.height / 2 - p.y);
        if (d < portdistance) {
            port = i;
            portdistance = d;
        }
    }
    // The box passed the general test, but its nearest port may still refuse the cord. In that
    // case there is no target; the next nearest port is not tried.
    if (port < 0 || !portCanTake(best, port)) {
        dropHighlight();
        return;
    }
    nearkind_ = frominlet_ ? 3 : 2;
    nearbox_ = best;
    nearindex_ = port;
    // An existing highlight is moved to the new port and not rebuilt, so it does not fade out and
    // in as the pointer goes from port to port.
    if (highlight_) {
        highlight_->update(best, port, frominlet_);
        return;
    }
    highlight_ = new InletOutletSelectionComponent(pc_, best, port, frominlet_);
    pc_->getToolsLayer()->addAndMakeVisible(highlight_);
    highlight_->updateComponentBounds();
}

bool PatcherMouseEditor::clickWhileConnecting(CanvasPoint p, juce::ModifierKeys mods)
{
    if (!pending_)
        return false;
    // The order decides when several things hold: Command wins over Alt, and both win over a port
    // in reach. That port is the one found by the last updateHighlightedInletOrOutlet, not looked
    // up from p, so the loose end should have been moved to the pointer before the click.
    if (mods.isCommandDown())
        abandonPendingLine();
    else if (mods.isAltDown())
        removePendingLineEndpoint();
    else if (nearkind_ != 0)
        finishPendingLine();
    else
        insertPendingLineEndpoint(p);
    return true;
}

bool PatcherMouseEditor::finishPendingLine()
{
    if (!pending_)
        return false;
    bool connected = false;
    if (nearkind_ != 0 && nearbox_) {
        // The loose end was only the pointer's: the cord runs to the port.
        atom loose;
        atom_setlong(&loose, looseEndIndex());
        object_method_typed(pending_, sym("removesegment"), 1, &loose, nullptr);
        t_jpatchercontroller *ctl = controller_of(pc_);
        // The controller is told which view it acts for during the call, and its former view is
        // put back afterwards whether or not the connection was made.
        object *was = jpatchercontroller_setpatcherview(ctl, pc_->getPatcherView());
        connected =
            jpatchercontroller_completeconnection(ctl, pending_, &nearbox_->b_ob, nearindex_) == 0;
        jpatchercontroller_setpatcherview(ctl, was);
        // A cord connected is the patcher's now.
        if (connected) {
            // Clearing the pointer hands over ownership: abandonPendingLine below frees whatever
            // pending_ still holds, which would destroy the cord just connected.
            pending_ = nullptr;
            connectedtransaction_ = true;
        }
    }
    // This runs on success too, since it also resets the target, tells the listeners that
    // connecting has ended and closes a cord transaction.
    abandonPendingLine();
    return connected;
}

void PatcherMouseEditor::abandonPendingLine()
{
    // After a successful connection pending_ is already null, but pendingbox_ is still set, so the
    // clean-up goes on. A second call finds both null and does nothing, so listeners hear the end
    // once.
    if (!pending_ && !pendingbox_)
        return;
    if (pending_)
        object_free(pending_);
    pending_ = nullptr;
    pendingbox_ = nullptr;
    pendingindex_ = -1;
    nearkind_ = 0;
    nearbox_ = nullptr;
    nearindex_ = -1;
    dropHighlight();
    pc_->getOverlays().call([this](PatcherComponentListener *l) { l->mouseConnectEnd(pc_); });
    if (linetransaction_) {
        linetransaction_ = false;
        if (t_jpatchercontroller *ctl = controller_of(pc_)) {
            object *was = jpatchercontroller_setpatcherview(ctl, pc_->getPatcherView());
            // A cord end taken off its port and dropped nowhere cancels the transaction, which
            // undoes the removal of the old cord. Once connected, the transaction ends normally
            // and the change is kept.
            if (cancelonabandon_ && !connectedtransaction_)
                jpatchercontroller_canceltransaction(ctl);
            else
                jpatchercontroller_endtransaction(ctl);
            jpatchercontroller_setpatcherview(ctl, was);
        }
    }
    cancelonabandon_ = connectedtransaction_ = false;
}

// ---- moving and sizing

symbol *PatcherMouseEditor::rectAttribute() const
{
    // Moving and sizing change the rectangle of the mode on show, so a box's place in patching is
    // not altered by a drag in presentation, nor the other way round.
    return sym(pc_->getPresentation() ? "presentation_rect" : "patching_rect");
}

bool PatcherMouseEditor::beginTransaction(const std::string &name)
{
    t_jpatchercontroller *ctl = controller_of(pc_);
    // One move or size has one transaction; transaction_ records that it is open, so
    // finishMoveOrSizeObjects ends only one that was begun here.
    if (!ctl || transaction_)
        return false;
    jpatchercontroller_begintransaction(ctl, name.c_str());
    transaction_ = true;
    return true;
}

void PatcherMouseEditor::recordStarts(bool font)
{
    object *view = pc_->getPatcherView();
    // starts and startfonts_ are filled in the order of gesture_.boxes, and the move and size
    // loops index all of them together. A font size of 0 marks a gesture in which fonts do not
    // scale.
    gesture_.starts.clear();
    startfonts_.clear();
    for (t_jbox *b : gesture_.boxes) {
        t_rect r = {0, 0, 0, 0};
        jbox_get_rect_for_view(b, view, &r);
        gesture_.starts.push_back(r);
        startfonts_.push_back(font ? jbox_get_fontsize(b) : 0.0);
    }
}

void PatcherMouseEditor::beginMoveBoxes(const std::vector<BoxComponent *> &boxes, const char *name)
{
    if (!editing() || boxes.empty() || moving_ || sizing_)
        return;
    gesture_.boxes.clear();
    for (BoxComponent *c : boxes)
        gesture_.boxes.push_back(c->getBox());
    char title[256];
    std::snprintf(title, sizeof title, "%s %s", name, boxes.size() == 1 ? "box" : "boxes");
    beginTransaction(title);
    std::vector<atom> atoms;
    for (t_jbox *b : gesture_.boxes)
        atoms.push_back(box_atom(b));
    // The rectangles are saved after the transaction opens and before the first moveBoxes, while
    // they still hold their starting values.
    jpatchercontroller_saveboxrects(controller_of(pc_), rectAttribute(),
                                    static_cast<t_atom_long>(atoms.size()), atoms.data());
    recordStarts(false);
    moving_ = true;
    duplicated_ = false;
    pc_->getOverlays().call([this](PatcherComponentListener *l) { l->mouseDragBoxBegin(pc_); });
    object_notify(pc_->getPatcherView(), sym("startmoveboxes"), nullptr);
}

void PatcherMouseEditor::beginMoveSelectedBoxes() { beginMoveBoxes(getSelectedBoxes(), "Move"); }

void PatcherMouseEditor::moveBoxes(double dx, double dy, bool shift)
{
    if (!moving_ || !editing())
        return;
    if (shift) {
        // The offsets are compared as whole units, cut towards zero. With dx 12 and dy 4, dy
        // becomes 0; with dx 30 and dy 15 the smaller one has reached 10, so the boxes move
        // freely. When both are equal and under 10, it is dy that is dropped.
        const long ix = std::labs(static_cast<long>(dx)), iy = std::labs(static_cast<long>(dy));
        if (ix < iy && ix < k_axislock)
            dx = 0;
        else if (iy <= ix && iy < k_axislock)
            dy = 0;
    }
    t_jpatcher *p = patcher_of(pc_);
    t_jpatchercontroller *ctl = controller_of(pc_);
    symbol *which = rectAttribute();
    jpatcher_beginbulkupdate(p);
    for (size_t i = 0; i < gesture_.boxes.size(); ++i) {
        // Each step is the start plus the whole offset, not the current place plus a change, so
        // repeated calls do not add up and a drag back to its start restores the boxes exactly.
        t_rect r = gesture_.starts[i];
        r.x += dx;
        r.y += dy;
        atom a = box_atom(gesture_.boxes[i]);
        jpatchercontroller_setboxrect(ctl, nullptr, &a, which, &r);
    }
    jpatcher_finishbulkupdate(p);
    pc_->getOverlays().call([this](PatcherComponentListener *l) { l->mouseDraggedBox(pc_); });
}

bool PatcherMouseEditor::duplicateCurrentBoxes()
{
    t_jpatcher *p = patcher_of(pc_);
    t_jpatchercontroller *ctl = controller_of(pc_);
    // The copies are recognised as the boxes in the patcher's list that were not there before the
    // call.
    std::set<void *> before;
    for (void *b : linklist_items(p->boxes))
        before.insert(b);
    std::vector<atom> atoms;
    for (t_jbox *b : gesture_.boxes)
        atoms.push_back(box_atom(b));
    // The paste offset is switched off for this one call, and the earlier setting is put back
    // right after it.
    const t_atom_long saved = jpatchercontroller_disableoffset(ctl, 1);
    jpatchercontroller_duplicateboxes(ctl, static_cast<t_atom_long>(atoms.size()), atoms.data());
    jpatchercontroller_disableoffset(ctl, saved);
    std::vector<t_jbox *> copies;
    for (void *b : linklist_items(p->boxes))
        if (!before.count(b))
            copies.push_back(static_cast<t_jbox *>(b));
    // If the number of new boxes does not match, the gesture keeps the originals, and dragBoxes
    // then goes on moving those.
    if (copies.size() != gesture_.boxes.size())
        return false;
    gesture_.boxes = copies;
    return true;
}

void PatcherMouseEditor::dragBoxes(double dx, double dy, juce::ModifierKeys mods)
{
    if (!moving_ || !editing())
        return;
    if (mods.isAltDown() && !duplicated_) {
        const double z = pc_->getZoomFactor();
        // The offset is in canvas units and the threshold in screen pixels, hence the zoom. At a
        // zoom of 2 an offset of 1.5 is 3 pixels and nothing moves yet, while an offset of 2 is 4
        // pixels and the copy is made.
        if (std::max(std::abs(dx), std::abs(dy)) * z < k_duplicatepixels)
            return;
        // This is set before the attempt, so one drag duplicates at most once, however long Alt is
        // held and whether or not the copying worked.
        duplicated_ = true;
        duplicateCurrentBoxes();
    }
    moveBoxes(dx, dy, mods.isShiftDown());
}

void PatcherMouseEditor::endMoveBoxes()
{
    if (!moving_)
        return;
    // Listeners and the view are told first, while getCurrentBoxes still returns the boxes that
    // moved; finishing empties the list.
    pc_->getOverlays().call([this](PatcherComponentListener *l) { l->mouseDragBoxEnd(pc_); });
    object_notify(pc_->getPatcherView(), sym("endmoveboxes"), nullptr);
    finishMoveOrSizeObjects();
}

void PatcherMouseEditor::beginSizeBoxes(const std::vector<BoxComponent *> &boxes, SizingMode mode)
{
    if (!editing() || boxes.empty() || moving_ || sizing_)
        return;
    gesture_.boxes.clear();
    for (BoxComponent *c : boxes)
        gesture_.boxes.push_back(c->getBox());
    beginTransaction(
        jpatchercontroller_localized(gensym(boxes.size() == 1 ? "sizebox" : "sizeboxes")));
    std::vector<atom> atoms;
    for (t_jbox *b : gesture_.boxes)
        atoms.push_back(box_atom(b));
    jpatchercontroller_saveboxrects(controller_of(pc_), rectAttribute(),
                                    static_cast<t_atom_long>(atoms.size()), atoms.data());
    // Font sizes are recorded as well, because Shift may be pressed at any moment of the drag and
    // the text then scales from its starting size.
    recordStarts(true);
    mode_ = mode;
    // The gesture carries the handle as a plain number for those who read it through the overlays;
    // mode_ is what sizeBoxes uses.
    gesture_.mode = static_cast<int>(mode);
    sizing_ = true;
    pc_->getOverlays().call([this](PatcherComponentListener *l) { l->mouseSizeBoxBegin(pc_); });
}

void PatcherMouseEditor::beginSizeSelectedBoxes(SizingMode mode)
{
    beginSizeBoxes(getSelectedBoxes(), mode);
}

void PatcherMouseEditor::sizeBoxes(double dx, double dy, bool shift)
{
    if (!sizing_ || !editing())
        return;
    t_jpatcher *p = patcher_of(pc_);
    t_jpatchercontroller *ctl = controller_of(pc_);
    symbol *which = rectAttribute();
    const int m = static_cast<int>(mode_);
    // The modes run clockwise from the top left corner, so each side belongs to three of them: its
    // own edge and the two corners at its ends.
    const bool left = m == 0 || m == 6 || m == 7, top = m == 0 || m == 1 || m == 2;
    const bool right = m == 2 || m == 3 || m == 4, bottom = m == 4 || m == 5 || m == 6;
    jpatcher_beginbulkupdate(p);
    for (size_t i = 0; i < gesture_.boxes.size(); ++i) {
        t_jbox *b = gesture_.boxes[i];
        // Such a box stays as it is while the others in the gesture are still sized.
        if (jbox_get_nogrow(b))
            continue;
        const t_rect s = gesture_.starts[i];
        // A box that grows only in height keeps its width.
        const bool xs = !jbox_get_growy(b) || jbox_get_growboth(b);
        // Only the dragged edges move, each from its starting place. For {100, 50, 60, 20} and the
        // left handle with dx 10, l becomes 110 and r stays 160, which gives {110, 50, 50, 20}.
        double l = s.x, t = s.y, r = s.x + s.width, bt = s.y + s.height;
        if (xs && left)
            l += dx;
        if (xs && right)
            r += dx;
        if (top)
            t += dy;
        if (bottom)
            bt += dy;
        if (shift)
            constrainAspectRatio(mode_, &l, &t, &r, &bt, {s.x, s.y, s.width, s.height});
        // An edge dragged past the opposite one turns the rectangle over instead of giving a
        // negative size. With the left edge at 180 and the right at 160, the result starts at 160
        // and is 20 wide.
        t_rect out = {std::min(l, r), std::min(t, bt), std::abs(r - l), std::abs(bt - t)};
        // The font follows the height, measured from the start of the drag so that rounding does
        // not build up: 12 points on a box going from 20 to 30 high becomes 18.
        if (shift && startfonts_[i] > 0 && s.height > 0)
            object_attr_setfloat(&b->b_ob, sym("fontsize"), startfonts_[i] * out.height / s.height);
        atom a = box_atom(b);
        jpatchercontroller_setboxrect(ctl, nullptr, &a, which, &out);
    }
    jpatcher_finishbulkupdate(p);
    pc_->getOverlays().call([this](PatcherComponentListener *l) { l->mouseSizedBox(pc_); });
}

void PatcherMouseEditor::endSizeBoxes()
{
    if (!sizing_)
        return;
    pc_->getOverlays().call([this](PatcherComponentListener *l) { l->mouseSizeBoxEnd(pc_); });
    finishMoveOrSizeObjects();
}

void PatcherMouseEditor::constrainAspectRatio(SizingMode mode, double *left, double *top,
                                              double *right, double *bottom, CanvasRect s)
{
    // A start without width or height has no usable ratio, so the edges are left as they came and
    // no division by zero can occur.
    if (s.width <= 0 || s.height <= 0)
        return;
    const double ratio = s.width / s.height;
    switch (mode) {
    case SizingMode::top:
    case SizingMode::bottom: {
        // The height drives, and the width grows evenly about the starting centre. A start of {0,
        // 0, 40, 20} with the bottom dragged to 30 gives the width 60, from -10 to 50.
        const double w = s.width * (*bottom - *top) / s.height, cx = s.x + s.width / 2;
        *left = cx - w / 2;
        *right = cx + w / 2;
        return;
    }
    case SizingMode::right:
    case SizingMode::left: {
        // Here the width drives and the height spreads about the centre. The same start with the
        // right edge dragged to 60 gives the height 30, from -5 to 25.
        const double h = s.height * (*right - *left) / s.width, cy = s.y + s.height / 2;
        *top = cy - h / 2;
        *bottom = cy + h / 2;
        return;
    }
    default:
        break;
    }
    // A corner: the side of the diagonal through it the dragged corner is
    // on decides which coordinate drives; the opposite corner stays.
    const bool l = mode == SizingMode::topleft || mode == SizingMode::bottomleft;
    const bool t = mode == SizingMode::topleft || mode == SizingMode::topright;
    // (ax, ay) is the corner opposite the handle, which stays fixed and from which the offsets are
    // measured.
    const double ax = l ? s.x + s.width : s.x, ay = t ? s.y + s.height : s.y;
    // These are references to the caller's edges, so the assignments at the end write the result
    // straight back.
    double &cx = l ? *left : *right, &cy = t ? *top : *bottom;
    const double ex = l ? -s.width : s.width, ey = t ? -s.height : s.height;
    // Beyond the diagonal on the side of the x axis (the cross product of
    // the diagonal and the corner's offset, taken in the corner's quadrant)
    // x drives, so that the box still reaches the pointer.
    const double cross = std::abs(ex) * std::abs(cy - ay) - std::abs(ey) * std::abs(cx - ax);
    if (cross <= 0)
        cy = ay + (ey > 0 ? 1 : -1) * std::abs(cx - ax) / ratio;
    else
        cx = ax + (ex > 0 ? 1 : -1) * std::abs(cy - ay) * ratio;
}

void PatcherMouseEditor::finishMoveOrSizeObjects()
{
    gesture_.boxes.clear();
    gesture_.starts.clear();
    startfonts_.clear();
    // The flags go down before the transaction closes, so anything that asks isMoving or isSizing
    // from then on is told that the gesture is over.
    moving_ = sizing_ = duplicated_ = false;
    if (transaction_) {
        if (t_jpatchercontroller *ctl = controller_of(pc_))
            jpatchercontroller_endtransaction(ctl);
        transaction_ = false;
    }
    pc_->updateBounds(false);
}

t_max_err PatcherMouseEditor::getCurrentBoxes(t_atom_long *count, atom **atoms) const
{
    if (!count || !atoms)
        return -1;
    const auto n = static_cast<t_atom_long>(gesture_.boxes.size());
    // An array that is too small is refused outright, with neither it nor the count changed, so no
    // partial list is returned.
    if (*atoms && *count < n)
        return -1;
    // The new array is the caller's to free. With no boxes and no array given, nothing is
    // allocated: *atoms stays null, the count is 0 and the call still succeeds.
    if (!*atoms && n > 0)
        *atoms = static_cast<atom *>(sysmem_newptr(static_cast<t_ptr_size>(sizeof(atom) * n)));
    for (t_atom_long i = 0; i < n; ++i)
        (*atoms)[i] = box_atom(gesture_.boxes[static_cast<size_t>(i)]);
    *count = n;
    return 0;
}

} // namespace tyx::view
