// A cord's piece: bounds and painting from the cord, the hit square by
// zoom, the pulse every 250 ms, the glow, and the watchpoint's badge with
// its place on the cord, its colours and its hint.
#include "view/canvas/patchlinecomponent.h"

#include <algorithm>
#include <cmath>

#include "graphics/context/context_internal.h"
#include "graphics/toolkit/fade_internal.h"
#include "kernel/messages/msgstack_internal.h"
#include "patcher/accessors_internal.h"
#include "patcher/cords/patchcord_internal.h"
#include "tyx/atoms.h"
#include "tyx/dispatch.h"
#include "tyx/jgraphics.h"
#include "tyx/jpatchline.h"
#include "tyx/obex.h"
#include "tyx/patcherview.h"
#include "tyx/symbols.h"
#include "view/canvas/patchercomponent.h"
#include "view/clue_internal.h"

namespace tyx::view {

namespace {

symbol *sym(const char *s) { return gensym(s); }

// The cast is unchecked: it gives direct access to fields such as pulsate, pulsephase and
// midpoints, so the object passed must be a patch cord.
t_jpatchline *line(object *o) { return reinterpret_cast<t_jpatchline *>(o); }

} // namespace

const char *const PatchlineComponent::PROP_PATCHLINECOMPONENT = "PatchlineComponent";

PatchlineComponent::PatchlineComponent(PatcherComponent *patcher, object *cord)
    : SelectableComponent(patcher), cord_(cord)
{
    getProperties().set(PROP_PATCHLINECOMPONENT, true);
    getProperties().set("selected", false);
    // The toolkit never sends clicks to this piece; a cord is found through the hitTest that takes
    // a segment pointer.
    setInterceptsMouseClicks(false, false);
    // A watchpoint can already be on the cord when the view makes its piece, so the badge is made
    // here as well.
    if (cord_ && jpatchline_get_wiretap(cord_))
        addWiretapBadge();
}

PatchlineComponent::~PatchlineComponent()
{
    // The component holds only a raw pointer to its effect, so it lets go of it before glow_ is
    // freed.
    setComponentEffect(nullptr);
    glow_.reset();
    if (badge_) {
        // The badge's destructor calls back into this piece, to stop listening and through
        // badgeGone, so it is deleted while the piece is still whole. Clearing badge_ first makes
        // that badgeGone call find no match.
        PatchlineBadgeComponent *b = badge_;
        badge_ = nullptr;
        delete b;
    }
    repaint();
    stopTimer();
}

symbol *PatchlineComponent::getType() { return sym("patchline"); }

CanvasRect PatchlineComponent::getBoundsCanvasRelative()
{
    // The rectangle goes in holding the previous answer, and the zgetfn probe keeps the message
    // from a cord without the method. Until a first answer the bounds are all zero.
    t_rect r = {last_.x, last_.y, last_.width, last_.height};
    if (cord_ && zgetfn(cord_, sym("getbounds")))
        object_method(cord_, sym("getbounds"), &r);
    last_ = {r.x, r.y, r.width, r.height};
    return last_;
}

void PatchlineComponent::paint(juce::Graphics &g, const juce::AffineTransform &t)
{
    juce::markComponentPainted(*this);
    int ox = 0, oy = 0;
    getZoomController()->getOffset(&ox, &oy);
    // Moves the origin from the piece's corner to canvas (0, 0), so the cord can draw in canvas
    // coordinates. With an offset of 100 and the piece at x 140, the origin lies 40 pixels left of
    // the piece.
    g.setOrigin(ox - getX(), oy - getY());
    CanvasRect b = getBoundsCanvasRelative();
    object *view = patcher_->getPatcherView();
    t_jgraphics *ctx = jgraphics_create_internal(g, t, b.width, b.height);
    if (!ctx)
        return;
    // The view holds the context just for the length of the cord's "paint", and is cleared before
    // the context is destroyed so that it keeps no dangling pointer.
    patcherview_set_jgraphics(view, ctx);
    object_method(cord_, sym("paint"), view,
                  reinterpret_cast<void *>(static_cast<t_atom_long>(isSelected() ? 1 : 0)));
    patcherview_set_jgraphics(view, nullptr);
    jgraphics_destroy(ctx);
}

void PatchlineComponent::notify_linechanged()
{
    updateComponentBounds();
    repaint();
    // The badge hears this piece move or resize, but a moved midpoint can leave the bounds as they
    // were while the badge's segment has changed, so it is placed again explicitly.
    if (badge_)
        badge_->updateComponentBounds();
}

void PatchlineComponent::updatePulsation()
{
    t_jpatchline *l = line(cord_);
    if (!l->pulsate) {
        stopTimer();
        // The phase goes back to 0 and is painted once more, so a stopped pulse does not stay
        // frozen partway.
        l->pulsephase = 0;
        repaint();
    } else {
        startTimer(250);
    }
}

void PatchlineComponent::timerCallback()
{
    t_jpatchline *l = line(cord_);
    // The phase runs 0, 1, 2, 3, 4, 5 and back to 0: six steps of 250 ms, a cycle of 1.5 seconds.
    // It is stored in the cord, not in this piece.
    l->pulsephase = static_cast<char>(l->pulsephase >= 5 ? 0 : l->pulsephase + 1);
    repaint();
}

// A second "addwiretap" keeps the one badge: the watchpoint's change shows
// in its painting.
void PatchlineComponent::addWiretapBadge()
{
    if (badge_) {
        badge_->repaint();
        return;
    }
    // The badge becomes a child of the tools layer, not of this piece, which keeps a plain pointer
    // to it. Its bounds can be set only after it has a parent, as updateComponentBounds returns
    // early without one.
    badge_ = new PatchlineBadgeComponent(this);
    if (PatcherLayerComponent *tools = patcher_->getPatchingToolsLayer())
        tools->addAndMakeVisible(badge_);
    badge_->updateComponentBounds();
}

void PatchlineComponent::removeWiretapBadge()
{
    // As in the destructor, the pointer is cleared before the delete. With no badge this does
    // nothing.
    PatchlineBadgeComponent *b = badge_;
    badge_ = nullptr;
    delete b;
}

void PatchlineComponent::badgeGone(PatchlineBadgeComponent *b)
{
    // Called from the badge's destructor, so a badge deleted by another owner is not deleted again
    // here. The comparison keeps a badge that is no longer the current one from clearing the
    // pointer to its successor.
    if (badge_ == b)
        badge_ = nullptr;
}

bool PatchlineComponent::hitTest(int x, int y, int *segment)
{
    float product = static_cast<float>(getZoomController()->getZoomFactor()) * 3.0f;
    // The side is cut to whole pixels: 3 at zoom 1, 4 at zoom 1.5, 6 at zoom 2, and at zoom 0.25
    // the 0.75 becomes 0 and is raised to 1.
    int s = std::max(1, static_cast<int>(product));
    // Adding getX and getY turns the piece's pixels into the parent's, which intersects expects.
    // An odd side centres exactly; a side of 4 covers from x - 2 to x + 1.
    juce::Rectangle<int> square(x + getX() - s / 2, y + getY() - s / 2, s, s);
    return intersects(square, segment);
}

bool PatchlineComponent::intersects(const juce::Rectangle<int> &r, int *segment)
{
    // The two rectangle tests come first because they are cheap and spare most cords the message;
    // just a partial overlap goes on to the cord itself.
    juce::Rectangle<int> mine = getBounds();
    if (!mine.intersects(r))
        return false;
    if (r.contains(mine))
        return true;
    juce::Component *parent = getParentComponent();
    if (!parent)
        return false;
    ZoomController *z = getZoomController();
    // The cord knows canvas units only, so both corners are converted and sent as left, top, width
    // and height. At zoom 2 a square of 6 pixels arrives as 3 units.
    CanvasPoint a = z->componentPositionToCanvas(parent, r.getTopLeft());
    CanvasPoint b = z->componentPositionToCanvas(parent, r.getBottomRight());
    atom args[4], rv;
    atom_setfloat(args, a.x);
    atom_setfloat(args + 1, a.y);
    atom_setfloat(args + 2, b.x - a.x);
    atom_setfloat(args + 3, b.y - a.y);
    // Starting from -1 makes a cord that reports success without setting a result count as a miss.
    atom_setlong(&rv, -1);
    if (object_method_typed(cord_, sym("hittest"), 4, args, &rv) != 0)
        return false;
    t_atom_long hit = atom_getlong(&rv);
    // The segment is written on a miss too, as -1, but left alone when an earlier return is taken.
    // Any result other than -1 is a hit, 0 included.
    if (segment)
        *segment = static_cast<int>(hit);
    return hit != -1;
}

void PatchlineComponent::glowColour(juce::Colour c)
{
    // The effect is made on first use and then kept: noGlow only detaches it, and a later glow
    // changes its colour and attaches it again.
    if (!glow_)
        glow_ = std::make_unique<juce::GlowEffect>();
    glow_->setGlowProperties(6.0f, c);
    if (getComponentEffect() != glow_.get())
        setComponentEffect(glow_.get());
}

void PatchlineComponent::glow() { glowColour(juce::Colours::limegreen); }

void PatchlineComponent::glowMeter(double v)
{
    // The sign is ignored. A level of 0 gives hue 0.25, a yellowish green, 0.5 gives 0.125, an
    // orange, and 1 gives 0, red; anything beyond 1 jumps to 0.75, a violet outside that range.
    double hue = std::fabs(v) <= 1 ? (1 - std::fabs(v)) * 0.25 : 0.75;
    glowColour(juce::Colour::fromHSV(static_cast<float>(hue), 1.0f, 0.82f, 1.0f));
    repaint();
}

void PatchlineComponent::noGlow() { setComponentEffect(nullptr); }

// ---- the badge

juce::Colour PatchlineBadgeComponent::monitorColour;
// These colours hold no useful value until the first badge has been constructed.
juce::Colour PatchlineBadgeComponent::breakColour;
juce::Colour PatchlineBadgeComponent::disabledColour;

PatchlineBadgeComponent::PatchlineBadgeComponent(PatchlineComponent *cord)
    : ZoomableComponent(cord->getZoomController()), cord_(cord)
{
    // The colours are set once, by the first badge, so later badges do not overwrite a value
    // assigned to these public members in between.
    static bool coloured = false;
    if (!coloured) {
        coloured = true;
        monitorColour = juce::Colour(234, 161, 88);
        breakColour = juce::Colour(221, 70, 82);
        disabledColour = juce::Colour(204, 219, 204);
    }
    juce::DropShadow shadow(juce::Colours::black.withAlpha(0.6f), 2, {0, 0});
    shadow_.setShadowProperties(shadow);
    setComponentEffect(&shadow_);
    // Since the badge is not a child of the cord's piece, it has to listen for that piece's moves
    // to follow it.
    cord_->addComponentListener(this);
    // The hint needs the pointer's arrival; a click on the badge does nothing.
    setInterceptsMouseClicks(true, false);
}

PatchlineBadgeComponent::~PatchlineBadgeComponent()
{
    // After detach the cord's piece is no longer touched from here.
    if (cord_) {
        cord_->removeComponentListener(this);
        cord_->badgeGone(this);
    }
    // The effect is a member and dies before the base component does, so it is detached first.
    setComponentEffect(nullptr);
}

void PatchlineBadgeComponent::componentMovedOrResized(juce::Component &, bool, bool)
{
    updateComponentBounds();
}

CanvasRect PatchlineBadgeComponent::getBoundsCanvasRelative()
{
    const double t = diameter_ + 2;
    if (!cord_)
        return {0, 0, t, t};
    auto *l = line(cord_->getPatchline());
    float cx, cy;
    int32_t n = l->midpoints.xy ? l->midpoints.count : 0;
    if (n <= 0) {
        // A cord without midpoints carries the badge at the centre of its bounds.
        CanvasRect b = cord_->getBoundsCanvasRelative();
        cx = static_cast<float>(b.x + b.width / 2);
        cy = static_cast<float>(b.y + b.height / 2);
    } else {
        double sx = 0, sy = 0, ex = 0, ey = 0;
        jpatchline_getstartpoint(l, &sx, &sy);
        jpatchline_getendpoint(l, &ex, &ey);
        // Numbers the cord's points: -1 is the start, 0 to n - 1 are the midpoints, stored as x, y
        // pairs, and n is the end. Midpoint 1 is thus xy[2] and xy[3].
        auto pt = [&](int32_t i, float *x, float *y) {
            if (i < 0) {
                *x = static_cast<float>(sx), *y = static_cast<float>(sy);
            } else if (i >= n) {
                *x = static_cast<float>(ex), *y = static_cast<float>(ey);
            } else {
                *x = static_cast<float>(l->midpoints.xy[2 * i]);
                *y = static_cast<float>(l->midpoints.xy[2 * i + 1]);
            }
        };
        // The first segment that runs far enough right or down; signed, so
        // a rising or leftward one never counts.
        float ax, ay, bx, by;
        // With n midpoints there are n + 1 segments, each named by its first point. If none is
        // long enough, -1 stays and the badge sits on the first segment.
        int32_t chosen = -1;
        for (int32_t i = -1; i < n; ++i) {
            pt(i, &ax, &ay);
            pt(i + 1, &bx, &by);
            // With t at 18 and the points (0, 0), (0, 10), (100, 10), (100, 60), the first segment
            // drops only 10 and is passed over; the second runs 100 to the right, so the badge is
            // centred on (50, 10).
            if (bx - ax >= t || by - ay >= t) {
                chosen = i;
                break;
            }
        }
        pt(chosen, &ax, &ay);
        pt(chosen + 1, &bx, &by);
        cx = (ax + bx) / 2;
        cy = (ay + by) / 2;
    }
    // 8 is half of diameter_, so the disc, painted from the rectangle's corner, is centred on the
    // point. The 2 extra units lie to its right and below.
    return {cx - 8.0, cy - 8.0, t, t};
}

t_atom_long PatchlineBadgeComponent::getMode() const
{
    object *w = cord_ ? jpatchline_get_wiretap(cord_->getPatchline()) : nullptr;
    // Bit 1 is monitor and bit 2 is break, so 3 is both; any other flags are masked off. A missing
    // watchpoint reads the same as a disabled one, 0.
    return w ? wiretap_get_flags(w) & 3 : 0;
}

juce::String PatchlineBadgeComponent::getLabel() const
{
    object *w = cord_ ? jpatchline_get_wiretap(cord_->getPatchline()) : nullptr;
    t_atom_long id = w ? wiretap_get_id(w) : -1;
    return id == -1 ? juce::String() : juce::String(static_cast<long>(id));
}

void PatchlineBadgeComponent::paint(juce::Graphics &g, const juce::AffineTransform &t)
{
    if (!cord_)
        return;
    object *cord = cord_->getPatchline();
    PatcherComponent *pc = cord_->getPatcherComponent();
    // The badge of a hidden cord disappears only while the patcher is locked; unlocked, it is
    // still drawn.
    if (jpatchline_get_hidden(cord) && pc && pc->getLocked())
        return;
    juce::String label = getLabel();
    t_atom_long mode = getMode();
    float d = static_cast<float>(diameter_);
    // The break colour is solid while msg_debug_holdsexecution answers true and faded otherwise,
    // in the plain break disc and the combined one alike.
    float breakalpha = msg_debug_holdsexecution() ? 1.0f : 0.68f;
    g.addTransform(t);
    // Both bits set paint a break disc inside a monitor disc: at diameter 16 it starts at 3.2 and
    // is 9.6 wide, leaving a ring of the monitor colour.
    if (mode == 3) {
        g.setColour(monitorColour);
        g.fillEllipse(0, 0, d, d);
        g.setColour(breakColour.withAlpha(breakalpha));
        g.fillEllipse(d * 0.2f, d * 0.2f, d * 0.6f, d * 0.6f);
    } else {
        g.setColour(mode & 1   ? monitorColour
                    : mode & 2 ? breakColour.withAlpha(breakalpha)
                               : disabledColour);
        g.fillEllipse(0, 0, d, d);
    }
    // The smaller font starts at two characters: id 9 is drawn at 14, id 10 at 12.
    g.setFont(juce::Font("Arial", label.length() > 1 ? 12.0f : 14.0f, juce::Font::bold));
    g.setColour(mode != 0 ? juce::Colours::white : juce::Colours::darkgrey);
    g.drawText(label, juce::Rectangle<float>(0, 0, d, d), juce::Justification::centred, false);
}

void PatchlineBadgeComponent::mouseEnter(const juce::MouseEvent &)
{
    t_atom_long mode = getMode();
    const char *name = "disabled";
    // Tested first, since a mode of 3 would also pass the single-bit test for monitor. Only a
    // break on its own has separate hints for execution held or not.
    if (mode == 3)
        name = "monitor_break";
    else if (mode & 1)
        name = "monitor";
    else if (mode & 2)
        name = msg_debug_holdsexecution() ? "break_enabled" : "break_disabled";
    clue_writemessage("patchline_badge", name);
}

void PatchlineBadgeComponent::mouseExit(const juce::MouseEvent &) { clue_clear(); }

} // namespace tyx::view
