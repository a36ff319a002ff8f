// Bubbles: where they go, their path, their fades and the probe's meter.
#include "view/overlay/bubble.h"

#include <algorithm>
#include <cmath>

#include "tyx/preferences.h"
#include "tyx/symbols.h"
#include "view/canvas/patchercomponent.h"

namespace tyx::view {

// Computes where a bubble stands, draws it as an arrowed path with an optional circle, and fades
// it on the overlays' timer. Placement functions work in screen coordinates; updatePathAndBounds
// turns their result into window bounds and shifts path, circle and content rectangle to local
// ones for paint. A message bubble needs its text laid out before it is positioned, because the
// layout gives the size, and positioned before it fades in, because the fade blends a snapshot of
// the finished window. After deleteMe the bubble frees itself, at once or when its fade ends.
BubblePlacement bubble_place_beside(juce::Rectangle<int> target, int width, int height,
                                    juce::Rectangle<int> monitor)
{
    const int left = target.getX() - monitor.getX();
    const int right = monitor.getRight() - target.getRight();
    const int above = target.getY() - monitor.getY();
    const int below = monitor.getBottom() - target.getBottom();
    const juce::Point<int> c = target.getCentre();
    BubblePlacement p;
    // A side wins only with strictly more room, so a tie between left and right goes right and one
    // between above and below goes below. In a 1000 by 800 monitor, a 20 pixel square at (100,
    // 100) has 100 left, 880 right, 100 above and 680 below: the body starts at x = 126, its arrow
    // on the left.
    if (left > right && left > above && left > below) {
        p.body = {target.getX() - width - 6, c.y - height / 2, width, height};
        p.tip = {target.getX(), c.y};
        p.side = BubbleSide::right;
    } else if (right > above && right > below) {
        p.body = {target.getRight() + 6, c.y - height / 2, width, height};
        p.tip = {target.getRight(), c.y};
        p.side = BubbleSide::left;
    } else if (below < above) {
        p.body = {c.x - width / 2, target.getY() - height - 6, width, height};
        p.tip = {c.x, target.getY()};
        p.side = BubbleSide::bottom;
    } else {
        p.body = {c.x - width / 2, target.getBottom() + 6, width, height};
        p.tip = {c.x, target.getBottom()};
        p.side = BubbleSide::top;
    }
    return p;
}

BubblePlacement bubble_place_near(juce::Point<int> pt, juce::Rectangle<int> area, int width,
                                  int height, juce::Rectangle<int> monitor)
{
    BubblePlacement p;
    p.tip = pt;
    const int belowy = area.getBottom() + 10;
    const bool roomabove = monitor.getY() < area.getY() - height - 10;
    const bool noroombelow = monitor.getBottom() < belowy + height + 10;
    // The upper half of the area prefers above, but only with room there; lack of room below
    // forces above whatever the room there. The horizontal choice follows the same pattern.
    const int y = ((pt.y < area.getCentreY() && roomabove) || noroombelow)
                      ? area.getY() - height - 10
                      : belowy;
    const bool roomleft = monitor.getX() + width + 75 < pt.x;
    const bool noroomright = monitor.getRight() < pt.x + width + 75;
    if ((pt.x < area.getCentreX() && roomleft) || noroomright) {
        p.body = {pt.x - width - 75, y, width, height};
        p.side = BubbleSide::right;
    } else {
        p.body = {pt.x + 75, y, width, height};
        p.side = BubbleSide::left;
    }
    return p;
}

// Rounds to the nearest 3 dB step below full scale: 1.0 gives 12.5, so 12; 0.5 is about -6 dB and
// gives 10.49, so 10. The floor of 0.000001 keeps log10 from zero and negative values, and ends at
// 0 after the clamp.
int signal_meter_lit(double value)
{
    const double v = std::max(value, 0.000001);
    const int lit = static_cast<int>(k_metersegments + 0.5 + 20.0 * std::log10(v) / 3.0);
    return std::clamp(lit, 0, k_metersegments);
}

// The width less 14 is shared among 13 places, the last for the clip segment. A width of 53 gives
// a pitch of 3, so segments 2 wide with a gap of 1. With 10 lit, six are green, three yellow and
// one orange.
std::vector<MeterSegment> signal_meter_segments(double value, int contentwidth, int textheight)
{
    const int n = k_metersegments;
    const int pitch = (contentwidth - 14) / (n + 1);
    const int lit = signal_meter_lit(value);
    std::vector<MeterSegment> out;
    auto segment = [&](int j, juce::Colour c) {
        out.push_back({{7 + j * pitch, textheight + 7, pitch - 1, 5}, c});
    };
    for (int j = 0; j < lit; ++j)
        segment(j, j >= n - 3  ? juce::Colour(255, 153, 0)
                   : j < n - 6 ? juce::Colour(0, 153, 0)
                               : juce::Colour(214, 214, 0));
    if (std::max(value, 0.000001) >= 1.0)
        segment(n, juce::Colour(255, 0, 0));
    return out;
}

// ---- the bubble

MyBubbleComponent::MyBubbleComponent(const ZoomController *zoom)
    : zoom_(zoom), background_(PatcherComponent::getAssistanceBackgroundColour()),
      outline_(juce::LookAndFeel::getDefaultLookAndFeel()
                   .findColour(juce::TooltipWindow::textColourId)
                   .withAlpha(0.4f))
{
    setAlwaysOnTop(true);
}

// The margins are totals for both sides together, not per side. The extra height lengthens the
// drawn body but not the content rectangle. New values count from the next setPosition.
void MyBubbleComponent::setMargins(double h, double v, double extrabelow)
{
    hmargin_ = h;
    vmargin_ = v;
    extrabelow_ = extrabelow;
}

// Call this before the setPosition that takes a point, which builds the circle's path around the
// tip; the one that takes a target switches the circle off again.
void MyBubbleComponent::setUseCircle(bool use, double radius, double stroke,
                                     CircleConnectionPlace place, bool blue)
{
    usecircle_ = use;
    radius_ = radius;
    stroke_ = stroke;
    place_ = place;
    circlecolour_ = (blue ? juce::Colours::blue : juce::Colours::red).withAlpha(0.3f);
}

double MyBubbleComponent::zoom() const { return zoom_ ? zoom_->getZoomFactor() : 1.0; }

juce::Rectangle<int> MyBubbleComponent::monitorAt(juce::Point<int> p)
{
    if (const juce::Displays::Display *d =
            juce::Desktop::getInstance().getDisplays().getDisplayForPoint(p))
        return d->userArea;
    return {0, 0, 1 << 16, 1 << 16};
}

void MyBubbleComponent::bubbleSize(int *width, int *height)
{
    int w = 0, h = 0;
    getContentSize(&w, &h);
    // The minimum applies to the width with its margin: 40 of text and a margin of 12 make 52,
    // which a minimum of 53 raises to 53.
    double width_ = w + hmargin_, height_ = h + vmargin_;
    if (minwidth_ > 0 && minwidth_ > width_)
        width_ = minwidth_;
    *width = static_cast<int>(std::ceil(width_));
    *height = static_cast<int>(std::ceil(height_));
}

void MyBubbleComponent::setPosition(juce::Rectangle<int> target)
{
    usecircle_ = false;
    int w = 0, h = 0;
    bubbleSize(&w, &h);
    // The body is placed with its full height, then cut back to the content height because
    // updatePathAndBounds adds the extra part itself. With 28 and 10 extra, 38 is placed, 28
    // passed on and 38 drawn.
    BubblePlacement p = bubble_place_beside(target, w, h + static_cast<int>(extrabelow_),
                                            monitorAt(target.getCentre()));
    updatePathAndBounds(p.tip, p.body.withHeight(h), p.side);
}

void MyBubbleComponent::setPosition(int x, int y, juce::Rectangle<int> area)
{
    int w = 0, h = 0;
    bubbleSize(&w, &h);
    BubblePlacement p = bubble_place_near({x, y}, area, w, h, monitorAt({x, y}));
    updatePathAndBounds(p.tip, p.body, p.side);
}

void MyBubbleComponent::updatePathAndBounds(juce::Point<int> tip, juce::Rectangle<int> content,
                                            BubbleSide side)
{
    side_ = side;
    const auto body =
        content.withHeight(content.getHeight() + static_cast<int>(extrabelow_)).toFloat();
    const auto t = tip.toFloat();
    path_.clear();
    // The arrow may only reach into the second area, so that area is widened to take in the tip.
    path_.addBubble(body, body.getUnion({t.x, t.y, 1, 1}).expanded(1), t,
                    static_cast<float>(round_), 6.0f);
    circlepath_.clear();
    if (usecircle_)
        circlepath_.addEllipse(t.x - float(radius_), t.y - float(radius_), float(radius_ * 2),
                               float(radius_ * 2));
    juce::Rectangle<float> bounds = path_.getBounds();
    if (usecircle_)
        bounds = bounds.getUnion(circlepath_.getBounds());
    // A stroke reaches outside its path, so the window grows on each side to keep it from being
    // cut off.
    const int grow = static_cast<int>(zoom() * stroke_);
    juce::Rectangle<int> b = bounds.getSmallestIntegerContainer().expanded(grow);
    const auto shift = juce::AffineTransform::translation(float(-b.getX()), float(-b.getY()));
    path_.applyTransform(shift);
    circlepath_.applyTransform(shift);
    // Content moves by the same offset as the paths: at (126, 96) in a window at (120, 90) it
    // becomes (6, 6).
    content_ = content - b.getPosition();
    setBounds(b);
    repaint();
}

void MyBubbleComponent::paint(juce::Graphics &g)
{
    if (showbubble_) {
        g.setColour(background_);
        g.fillPath(path_);
        g.setColour(outline_);
        g.strokePath(path_, juce::PathStrokeType(1.33f));
    }
    if (usecircle_) {
        g.setColour(circlecolour_);
        g.strokePath(circlepath_, juce::PathStrokeType(float(stroke_)));
    }
    if (showbubble_) {
        juce::Graphics::ScopedSaveState state(g);
        g.setOrigin(content_.getPosition());
        g.reduceClipRegion(0, 0, content_.getWidth(), content_.getHeight());
        paintContent(g, content_.getWidth(), content_.getHeight());
    }
}

// ---- the message bubble

MyBubbleMessageComponent::MyBubbleMessageComponent(const ZoomController *zoom)
    : MyBubbleComponent(zoom), textcolour_(PatcherComponent::getAssistanceTextColour()),
      timer_([this] { tick(); })
{
    symbol *name = preferences_getsym("system_fontname");
    font_ = juce::Font(name && name->s_name[0] ? juce::String(name->s_name)
                                               : juce::Font::getDefaultSansSerifFontName(),
                       13.0f, juce::Font::bold);
}

// Lays the text out anew but leaves the window's size alone; only setPosition measures it again. A
// longer text set later has to fit the old bounds.
void MyBubbleMessageComponent::setText(const juce::String &text)
{
    text_ = text;
    juce::AttributedString s;
    s.append(text, font_, textcolour_);
    s.setJustification(juce::Justification::centredLeft);
    layout_.createLayoutWithBalancedLineLengths(s, 250.0f);
    repaint();
}

void MyBubbleMessageComponent::getContentSize(int *width, int *height)
{
    *width = static_cast<int>(std::ceil(layout_.getWidth()));
    *height = textHeight();
}

void MyBubbleMessageComponent::paintContent(juce::Graphics &g, int width, int height)
{
    const float w = layout_.getWidth(), h = layout_.getHeight();
    layout_.draw(g, {(float(width) - w) / 2, (float(height - int(extrabelow_)) - h) / 2, w, h});
}

void MyBubbleMessageComponent::showAt(juce::Rectangle<int> target, const juce::String &text)
{
    setText(text);
    setPosition(target);
    fadeIn();
}

void MyBubbleMessageComponent::showAt(int x, int y, juce::Rectangle<int> area,
                                      const juce::String &text)
{
    setText(text);
    setPosition(x, y, area);
    fadeIn();
}

void MyBubbleMessageComponent::setFadeTimes(int in, int out)
{
    fadein_ = in;
    fadeout_ = out;
}

void MyBubbleMessageComponent::fadeIn()
{
    // The old snapshot must go first: createComponentSnapshot calls paint, which below full
    // opacity would draw the old image instead of the content. Without a fade, the empty snapshot
    // also makes paint draw live although opacity_ is still 0.
    snapshot_ = juce::Image();
    if (fadein_ < 1) {
        setVisible(true);
        repaint();
        return;
    }
    snapshot_ = createComponentSnapshot(getLocalBounds(), false);
    target_ = 1.0;
    end_ = overlayclock_now() + static_cast<juce::uint32>(fadein_);
    timer_.start(k_tickms);
    setVisible(true);
}

// With a fade time under 1 the object is gone when this returns, so the caller must not touch it
// afterwards.
void MyBubbleMessageComponent::deleteMe()
{
    if (fadeout_ < 1) {
        delete this;
        return;
    }
    target_ = 0.0;
    deleting_ = true;
    end_ = overlayclock_now() + static_cast<juce::uint32>(fadeout_);
    timer_.start(k_tickms);
}

void MyBubbleMessageComponent::tick()
{
    const juce::uint32 now = overlayclock_now();
    // The signed difference still works when the 32-bit millisecond count wraps between now and
    // the end.
    if (static_cast<juce::int32>(end_ - now) > 0) {
        const double steps = double(end_ - now) / k_tickms;
        // Each tick covers one share of the steps left, which gives an even ramp and catches up
        // after late ticks. A 250 ms fade-in ticking at 33 ms has 217 ms left, about 6.6 steps,
        // and goes to 0.15, then to 0.30.
        opacity_ = std::clamp(opacity_ + (target_ - opacity_) / std::max(steps, 1.0), 0.0, 1.0);
        repaint();
        return;
    }
    // Set exactly, since paint compares with 1.0 to leave the snapshot for live drawing.
    opacity_ = target_;
    timer_.stop();
    if (deleting_) {
        delete this;
        return;
    }
    repaint();
}

// During a fade the snapshot stands in for everything, so text or meter changes show only once
// full opacity is reached.
void MyBubbleMessageComponent::paint(juce::Graphics &g)
{
    if (opacity_ != 1.0 && snapshot_.isValid()) {
        g.setOpacity(static_cast<float>(opacity_));
        g.drawImage(snapshot_, getLocalBounds().toFloat());
        return;
    }
    MyBubbleComponent::paint(g);
    juce::Graphics::ScopedSaveState state(g);
    // Only the origin moves here, without the content's clip, so extra content can use the strip
    // below the content rectangle.
    g.setOrigin(getContentRect().getPosition());
    paintExtraContent(g);
}

void SignalBubbleMessageComponent::setMeterValue(double v)
{
    meter_ = v;
    repaint();
}

void SignalBubbleMessageComponent::paintExtraContent(juce::Graphics &g)
{
    for (const MeterSegment &s :
         signal_meter_segments(meter_, getContentRect().getWidth(), textHeight())) {
        g.setColour(s.colour);
        g.fillRect(s.rect);
    }
}

} // namespace tyx::view
