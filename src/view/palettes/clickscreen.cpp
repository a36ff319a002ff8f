// The holder's click screen: every press, drag, move and key over the
// palette view becomes a handler call of the palette, which decides; the
// screen hit-tests, forwards to a box, highlights with a caption, drags the
// window and closes. And the counter badge a highlighted box may carry.
#include <juce_gui_basics/juce_gui_basics.h>

#include "graphics/input/keys_internal.h"
#include "shell/palettes/holder.h"
#include "tyx/atoms.h"
#include "tyx/dispatch.h"
#include "tyx/jbox.h"
#include "tyx/patcherview.h"
#include "tyx/symbols.h"
#include "view/box/boxcomponent.h"
#include "view/canvas/patchercomponent.h"
#include "view/clue_internal.h"
#include "view/palettes/holder_internal.h"

namespace tyx::view {

namespace palettes = tyx::shell::palettes;

namespace {

// Puts a transparent child over the palette view's component and turns pointer and key events into
// selectors sent to the palette. Its answer decides whether the screen closes the palette,
// forwards the event to the box below or moves the highlight. The pointer path runs through
// boxUnderMouse and callHandler, the key path through keyPressed, which the holder window calls.
// Both meet in assignTrackingBox, which sets the tracked box that paint outlines and builds its
// counter badge. Tracked boxes are plain object pointers, so forgetFreedBox has to run before one
// is used again, while components are held by SafePointer.
symbol *sym(const char *s) { return gensym(s); }

// A highlight chosen with the keys stays this long against the pointer.
constexpr juce::uint32 kKeyHold = 100;

} // namespace

juce::Font holder_font() { return juce::Font("Arial", 14.0f, juce::Font::bold); }

PatcherClickScreen::PatcherClickScreen(juce::Component *holder, juce::Component *covered,
                                       object *targetview, object *palette, object *paletteview)
    : targetview_(targetview), holder_(holder), palette_(palette), paletteview_(paletteview),
      covered_(covered)
{
    // The second true keeps child components clickable, which the counter badge needs.
    setInterceptsMouseClicks(true, true);
    // Keys come in through the holder window's keyPressed, so the screen must not take the focus
    // from it.
    setWantsKeyboardFocus(false);
    // Listening to the covered component is what keeps the screen at its size, through
    // componentMovedOrResized.
    covered->addComponentListener(this);
    covered->addAndMakeVisible(this);
    setBounds(0, 0, covered->getWidth(), covered->getHeight());
}

PatcherClickScreen::~PatcherClickScreen()
{
    // The badge is a child of this screen and holds a raw pointer to it, so it goes while the
    // screen is still whole.
    protobutton_.reset();
    // covered_ reads null once the covered component has gone, and then there is no listener list
    // left to leave.
    if (juce::Component *c = covered_.getComponent())
        c->removeComponentListener(this);
}

// Finds the box below the screen by switching off the screen's own hit-testing for one lookup from
// the top-level component. The walk up the parents ends at the covered component, so a hit outside
// every box, or no hit, gives null.
BoxComponent *PatcherClickScreen::boxUnderMouse(const juce::MouseEvent &e)
{
    // Each lookup also ends a window drag. press sets the flag again only after a lookup that
    // found no box.
    windowdrag_ = 0;
    juce::Component *top = getTopLevelComponent();
    juce::Point<int> at = e.getEventRelativeTo(top).getPosition();
    // Without this the lookup would find the screen itself, or its badge, rather than the box
    // below. It must be switched back on before returning, or the screen would get no more clicks.
    setInterceptsMouseClicks(false, false);
    juce::Component *hit = top->getComponentAt(at);
    setInterceptsMouseClicks(true, true);
    // A box's own children (its text, a component it gives) count as the box.
    for (juce::Component *c = hit; c && c != covered_.getComponent(); c = c->getParentComponent())
        if (auto *b = dynamic_cast<BoxComponent *>(c))
            return b;
    return nullptr;
}

// Sends every question with the same target and palette views, so callers vary only the selector,
// the box, which may be null, and one optional extra atom.
atom PatcherClickScreen::callHandler(object *box, const char *selector, const atom *extra)
{
    return palettes::holder_ask(palette_, selector, targetview_, paletteview_, box, extra);
}

// Each of the three steps checks its own pointer, so a null one skips that step and leaves the
// others to run.
void PatcherClickScreen::closeAfterChoice()
{
    if (palette_)
        object_method(palette_, sym("invisaction"));
    if (paletteview_)
        patcherview_set_visible(paletteview_, 0);
    if (targetview_)
        object_method(targetview_, sym("showtarget"), static_cast<t_atom_long>(0));
}

void PatcherClickScreen::takeFocusForHolder()
{
    // The true counts focus held by a child of the holder as well, so a focused child does not
    // lose it here.
    if (holder_ && !holder_->hasKeyboardFocus(true))
        holder_->grabKeyboardFocus();
}

// Serves single and double presses. Over a box the palette is asked first and its answer picks one
// of three ways: close, forward the event, or do nothing more. Off the boxes a single press starts
// moving the window.
void PatcherClickScreen::press(const juce::MouseEvent &e, const char *selector, bool doubleclick)
{
    if (BoxComponent *b = boxUnderMouse(e)) {
        t_atom_long answer = palettes::answer_long(callHandler(b->getObject(), selector));
        if (answer == palettes::answer_close) {
            closeAfterChoice();
        } else if (answer == palettes::answer_forward) {
            // Remembered before the box sees the press, so that the drags and the release that
            // follow go to the same box even when the pointer leaves it.
            mousetarget_ = b;
            // The event carries coordinates relative to the screen; the box expects them relative
            // to itself.
            juce::MouseEvent there = e.getEventRelativeTo(b);
            if (doubleclick)
                b->mouseDoubleClick(there);
            else
                b->mouseDown(there);
            // The forwarded press may have moved the keyboard focus, and keys reach the palette
            // only through the holder.
            takeFocusForHolder();
        }
        return;
    }
    takeFocusForHolder();
    if (doubleclick)
        return;
    // The drag moves the top-level window, so the dragger needs the event in that window's
    // coordinates, here and in mouseDrag.
    juce::Component *top = getTopLevelComponent();
    dragger_.startDraggingComponent(top, e.getEventRelativeTo(top));
    windowdrag_ = 1;
}

void PatcherClickScreen::mouseDown(const juce::MouseEvent &e) { press(e, "clickaction", false); }

void PatcherClickScreen::mouseDoubleClick(const juce::MouseEvent &e)
{
    press(e, "doubleclickaction", true);
}

void PatcherClickScreen::mouseDrag(const juce::MouseEvent &e)
{
    // A box that took the press has priority over moving the window, and one deleted since then
    // reads as null here.
    if (BoxComponent *target = mousetarget_.getComponent()) {
        target->mouseDrag(e.getEventRelativeTo(target));
        // Read again because the box may have been deleted while it handled the drag.
        if (BoxComponent *still = mousetarget_.getComponent())
            setMouseCursor(still->getMouseCursor());
        return;
    }
    if (windowdrag_) {
        juce::Component *top = getTopLevelComponent();
        dragger_.dragComponent(top, e.getEventRelativeTo(top), nullptr);
    }
}

void PatcherClickScreen::mouseUp(const juce::MouseEvent &e)
{
    if (BoxComponent *target = mousetarget_.getComponent()) {
        // Cleared before the call, so the target is already gone if handling the release leads
        // back into this screen.
        mousetarget_ = nullptr;
        target->mouseUp(e.getEventRelativeTo(target));
    }
}

// Asks the palette about the box under the pointer with "trackaction" and takes the answer as its
// caption. A null caption means no highlight, and the track_forward symbol means the box handles
// the move itself.
void PatcherClickScreen::mouseMove(const juce::MouseEvent &e)
{
    // The toolkit re-sends the last position when what lies under the
    // pointer changes; only a move of the pointer itself counts, and none
    // soon after a key.
    juce::Point<float> screen = e.getScreenPosition().toFloat();
    bool resent = screen == lastmove_;
    // Stored before the early return, so a move ignored during the key hold still counts as the
    // last position.
    lastmove_ = screen;
    // The subtraction is unsigned and survives the counter's wrap: with a key at 4294967280 and a
    // counter now at 5 it gives 21, which is still below 100.
    if (resent || juce::Time::getMillisecondCounter() - lastkeytime_ < kKeyHold)
        return;
    BoxComponent *under = boxUnderMouse(e);
    object *box = nullptr;
    if (under) {
        box = under->getObject();
        caption_ = palettes::answer_sym(callHandler(box, "trackaction"));
        // Symbols are compared by pointer. The forward mark is turned into null so that it is
        // never drawn as a caption.
        if (caption_ == sym(palettes::track_forward)) {
            under->mouseMove(e.getEventRelativeTo(under));
            caption_ = nullptr;
            // Only a box that was forwarded a move is remembered, since only such a box is owed a
            // mouseExit later.
            hovertarget_ = under;
        }
        setMouseCursor(under->getMouseCursor());
    } else {
        setMouseCursor(juce::MouseCursor::NormalCursor);
        caption_ = nullptr;
    }
    // Runs when the pointer has left the remembered box for another box or for empty space, and
    // takes down its clue too.
    if (BoxComponent *hover = hovertarget_.getComponent())
        if (hover != under) {
            hover->mouseExit(e.getEventRelativeTo(hover));
            hovertarget_ = nullptr;
            clue_clear();
        }
    // A box without a caption is not tracked, so it gets neither outline nor badge.
    if (!caption_)
        box = nullptr;
    // Tracking is reassigned only on a change, which spares rebuilding the badge on every move
    // within one box.
    if (box != trackedbox_) {
        assignTrackingBox(box);
        repaint();
    }
}

// Offers the key to the palette along with the tracked box. An object in the answer is the next
// box to highlight; otherwise the answer is read as a number that may ask to close. True is
// returned only when the key closed the palette or moved the highlight.
bool PatcherClickScreen::keyPressed(const juce::KeyPress &key)
{
    // Starts the hold during which mouseMove leaves the highlight to the keys.
    lastkeytime_ = juce::Time::getMillisecondCounter();
    bool tab = key.getKeyCode() == juce::KeyPress::tabKey;
    if (tab)
        clearPrototypeButton();
    // Must come before callHandler, which would otherwise pass on a box that no longer exists.
    forgetFreedBox();
    if (!trackedbox_)
        clearPrototypeButton();
    atom code;
    atom_setlong(&code, tyx_keycode_from_juce_keycode(key.getKeyCode()));
    atom answer = callHandler(trackedbox_, "keyaction", &code);
    if (answer.a_type != A_OBJ) {
        if (palettes::answer_long(answer) == palettes::answer_close) {
            closeAfterChoice();
            return true;
        }
        if (tab) {
            // After a tab the box may have been freed by the palette's handler, so the pointer is
            // dropped without being looked at.
            trackedbox_ = nullptr;
            hovertarget_ = nullptr;
            caption_ = nullptr;
            repaint();
        }
        return false;
    }
    object *next = palettes::answer_obj(answer);
    if (!next || next == trackedbox_)
        return false;
    // Sets trackedbox_, which the "caption" question two steps below sends along.
    assignTrackingBox(next);
    hovertarget_ = nullptr;
    caption_ = palettes::answer_sym(callHandler(trackedbox_, "caption"));
    repaint();
    return true;
}

// The only place that builds a badge. The old one is removed first, and the new box is stored
// before makePrototypeButton, which asks about trackedbox_ rather than about its argument.
void PatcherClickScreen::assignTrackingBox(object *box)
{
    clearPrototypeButton();
    trackedbox_ = box;
    if (!box)
        return;
    if (auto *pc = dynamic_cast<PatcherComponent *>(covered_.getComponent()))
        if (BoxComponent *c = pc->boxComponentFromBox(box))
            makePrototypeButton(c);
}

void PatcherClickScreen::makePrototypeButton(BoxComponent *c)
{
    if (!trackedbox_ || !c)
        return;
    // The palette's count decides whether there is a badge at all: 0 or less gives none, 3 gives a
    // badge showing 3.
    t_atom_long count = palettes::answer_long(callHandler(trackedbox_, "specialcount"));
    if (count <= 0)
        return;
    protobutton_ = std::make_unique<PrototypeButtonComponent>(c, count, this);
    addAndMakeVisible(protobutton_.get());
    protobutton_->updateComponentBounds();
}

void PatcherClickScreen::clearPrototypeButton() { protobutton_.reset(); }

// Called from the badge's own mouseUp, so the badge is destroyed while that method is still
// running. The box is taken from the argument because trackedbox_ has already been cleared.
void PatcherClickScreen::prototypeButtonClickedFor(BoxComponent *c)
{
    trackedbox_ = nullptr;
    caption_ = nullptr;
    object *box = c ? c->getObject() : nullptr;
    // The button goes now: the call came from its own release, which does
    // nothing after it.
    clearPrototypeButton();
    // The highlight is gone by now, and a nonzero answer has the screen redrawn without it.
    if (palettes::answer_long(callHandler(box, "specialclick")) != 0)
        repaint();
}

// Starts each showing with nothing highlighted, so no box pointer is carried over from the
// previous one.
void PatcherClickScreen::vis()
{
    trackedbox_ = nullptr;
    caption_ = nullptr;
    hovertarget_ = nullptr;
    clearPrototypeButton();
}

void PatcherClickScreen::invis()
{
    if (palette_)
        object_method(palette_, sym("invisaction"));
}

void PatcherClickScreen::componentMovedOrResized(juce::Component &c, bool, bool resized)
{
    // The position stays at 0, 0 because the screen is a child of the component it follows.
    setBounds(0, 0, c.getWidth(), c.getHeight());
    // A move alone needs no message; the palette hears only of size changes, as two floats for
    // width and height.
    if (!resized || !palette_)
        return;
    atom size[2];
    atom_setfloat(size, c.getWidth());
    atom_setfloat(size + 1, c.getHeight());
    object_method_typed(palette_, sym("resizeaction"), 2, size, nullptr);
}

// A palette that switches its category frees the boxes it showed: a tracked
// box whose piece has gone from the covered view is forgotten before the
// screen draws it or hands it to a handler.
bool PatcherClickScreen::forgetFreedBox()
{
    auto *pc = dynamic_cast<PatcherComponent *>(covered_.getComponent());
    // Without a PatcherComponent below there is nothing to check against, so the tracked box is
    // kept and false returned.
    if (!trackedbox_ || !pc || pc->boxComponentFromBox(trackedbox_))
        return false;
    trackedbox_ = nullptr;
    caption_ = nullptr;
    return true;
}

// Draws the outline of the tracked box and, when there is a caption, a dark plate with the text
// centred below it.
void PatcherClickScreen::paint(juce::Graphics &g)
{
    forgetFreedBox();
    if (!trackedbox_)
        return;
    t_rect box = {0, 0, 0, 0};
    jbox_get_patching_rect(reinterpret_cast<t_jbox *>(trackedbox_), &box);
    // The box's canvas rectangle where this screen shows it.
    juce::Rectangle<float> r(static_cast<float>(box.x), static_cast<float>(box.y),
                             static_cast<float>(box.width), static_cast<float>(box.height));
    if (auto *pc = dynamic_cast<PatcherComponent *>(covered_.getComponent())) {
        // Both corners are converted separately, so the size follows the view's zoom as well as
        // the position.
        juce::Point<int> a = pc->canvasToComponentPosition(this, {box.x, box.y});
        juce::Point<int> b =
            pc->canvasToComponentPosition(this, {box.x + box.width, box.y + box.height});
        r = juce::Rectangle<int>(a, b).toFloat();
    }
    // A box at 100, 50 of 40 by 20 gets an outline at 96, 46 of 48 by 28.
    r = r.expanded(4);
    g.setColour(juce::Colours::white);
    g.drawRoundedRectangle(r, 4.0f, 2.0f);
    if (!caption_)
        return;
    juce::Font font = holder_font();
    juce::String text = juce::String::fromUTF8(caption_->s_name);
    float w = font.getStringWidthFloat(text);
    float h = font.getHeight();
    // Continuing that example, a caption 60 wide and 14 high has left = 90 and below = 74. The
    // plate starts at 87, 76 and is 70 by 17; the text starts at 92, 78, which leaves 5 on either
    // side.
    float left = r.getX() + r.getWidth() / 2 - w / 2;
    float below = r.getBottom();
    g.setColour(juce::Colours::black.withAlpha(0.75f));
    g.fillRoundedRectangle(static_cast<float>(static_cast<int>(left - 3)),
                           static_cast<float>(static_cast<int>(below + 2)),
                           static_cast<float>(static_cast<int>(w + 10)),
                           static_cast<float>(static_cast<int>(h + 3)), 4.0f);
    g.setColour(juce::Colours::white);
    g.setFont(font);
    g.drawText(text, static_cast<int>(left + 2), static_cast<int>(below + 4),
               static_cast<int>(w + 4), static_cast<int>(h), juce::Justification::left, false);
}

// ---- the counter badge

PrototypeButtonComponent::PrototypeButtonComponent(BoxComponent *box, t_atom_long value,
                                                   PatcherClickScreen *screen)
    : ZoomableComponent(box->getZoomController()), box_(box), screen_(screen), value_(value)
{
    calculateSize();
    shadow_.setShadowProperties(
        juce::DropShadow(juce::Colours::black.withAlpha(0.6f), 2, juce::Point<int>(0, 0)));
    setComponentEffect(&shadow_);
    // The badge follows its box by updating its own bounds whenever the box moves or is resized.
    box->addComponentListener(this);
    setInterceptsMouseClicks(true, true);
}

PrototypeButtonComponent::~PrototypeButtonComponent()
{
    // The effect is a member that is destroyed before the component base, so the base must stop
    // pointing to it first.
    setComponentEffect(nullptr);
    if (BoxComponent *b = box_.getComponent())
        b->removeComponentListener(this);
}

// Measures with the same font that paint uses; the padding is added later, so both users of the
// size must add it.
void PrototypeButtonComponent::calculateSize()
{
    juce::Font font = holder_font();
    juce::String text(static_cast<juce::int64>(value_));
    textwidth_ = font.getStringWidth(text);
    textheight_ = static_cast<int>(font.getHeight());
}

void PrototypeButtonComponent::setValue(t_atom_long v)
{
    value_ = v;
    calculateSize();
    repaint();
}

// Centres the badge on the middle of the box's top edge. For a number 8 by 14 the badge is 22 by
// 20, and over a box at 100, 50 that is 60 wide it lands at 119, 40.
CanvasRect PrototypeButtonComponent::getBoundsCanvasRelative()
{
    BoxComponent *b = box_.getComponent();
    CanvasRect box = b ? b->getBoundsCanvasRelative() : CanvasRect{};
    double w = textwidth_ + padWidth, h = textheight_ + padHeight;
    return {box.x + box.width / 2 - w / 2, box.y - h / 2, w, h};
}

void PrototypeButtonComponent::componentMovedOrResized(juce::Component &, bool, bool)
{
    updateComponentBounds();
}

void PrototypeButtonComponent::mouseEnter(const juce::MouseEvent &)
{
    hover_ = true;
    repaint();
    clue_writemessage("objectpalette", "protobutton");
}

void PrototypeButtonComponent::mouseExit(const juce::MouseEvent &)
{
    hover_ = false;
    repaint();
    clue_clear();
}

void PrototypeButtonComponent::mouseDown(const juce::MouseEvent &)
{
    pressed_ = true;
    repaint();
}

void PrototypeButtonComponent::mouseUp(const juce::MouseEvent &e)
{
    // State and repaint come first because the badge may no longer exist after the call below. A
    // release that ends a drag is not a click and leaves the badge in place.
    pressed_ = false;
    repaint();
    // Last: the screen removes this button.
    if (e.mouseWasClicked() && screen_)
        if (BoxComponent *b = box_.getComponent())
            screen_->prototypeButtonClickedFor(b);
}

void PrototypeButtonComponent::paint(juce::Graphics &g, const juce::AffineTransform &t)
{
    g.addTransform(t);
    // A pressed badge is drawn one unit to the right and down.
    if (pressed_)
        g.setOrigin(1, 1);
    juce::Rectangle<float> body(0, 0, static_cast<float>(textwidth_ + padWidth),
                                static_cast<float>(textheight_ + padHeight));
    g.setColour(hover_ ? colour_.darker(0.4f) : colour_);
    g.fillEllipse(body);
    g.setColour(juce::Colours::white);
    g.setFont(holder_font());
    g.drawText(juce::String(static_cast<juce::int64>(value_)), body, juce::Justification::centred,
               false);
}

} // namespace tyx::view
