// Speech bubbles: desktop windows with an arrow pointing at a place on the
// screen, a text that fades in and out on the overlays' clock, and the
// signal probe's bubble with its level meter. Where a bubble goes, and how
// much of the meter lights, are plain functions of their inputs.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

#include "view/canvas/zoom.h"
#include "view/overlay/overlayclock.h"

namespace tyx::view {

class ZoomController;

// The side of the bubble its arrow stands on.
enum class BubbleSide { top = 0, left = 1, bottom = 2, right = 3 };

struct BubblePlacement {
    juce::Rectangle<int> body; // screen coordinates, the height used
    juce::Point<int> tip;
    BubbleSide side = BubbleSide::top;
};

// Beside a target rectangle: on the side with the most room of the monitor.
BubblePlacement bubble_place_beside(juce::Rectangle<int> target, int width, int height,
                                    juce::Rectangle<int> monitor);
// Near a point of an area: above or below the area, left or right of the
// point, 75 pixels off it.
BubblePlacement bubble_place_near(juce::Point<int> p, juce::Rectangle<int> area, int width,
                                  int height, juce::Rectangle<int> monitor);

// The meter's segments for a value: 12 of 3 dB each below full scale, the
// clip segment besides at 1.0 and over.
struct MeterSegment {
    juce::Rectangle<int> rect;
    juce::Colour colour;
};
constexpr int k_metersegments = 12;
int signal_meter_lit(double value);
std::vector<MeterSegment> signal_meter_segments(double value, int contentwidth, int textheight);

class MyBubbleComponent : public juce::Component {
public:
    // The zoom is the patcher component's whose place the bubble points at
    // (none: 1).
    explicit MyBubbleComponent(const ZoomController *zoom);

    virtual void getContentSize(int *width, int *height) = 0;
    virtual void paintContent(juce::Graphics &g, int width, int height) = 0;

    void setMargins(double h, double v, double extrabelow);
    void setMinimumWidth(double w) { minwidth_ = w; }
    void setRound(double r) { round_ = r; }
    void setShowBubble(bool on) { showbubble_ = on; }
    enum class CircleConnectionPlace { inlet = 0, outlet = 1 };
    void setUseCircle(bool use, double radius, double stroke, CircleConnectionPlace place,
                      bool blue);

    // Beside a target rectangle, or near a point of an area (screen
    // coordinates).
    void setPosition(juce::Rectangle<int> target);
    void setPosition(int x, int y, juce::Rectangle<int> area);
    juce::Rectangle<int> getContentRect() const { return content_; }
    BubbleSide getSide() const { return side_; }
    void paint(juce::Graphics &g) override;

protected:
    // The bubble's size from its content, margins and minimum width.
    void bubbleSize(int *width, int *height);
    void updatePathAndBounds(juce::Point<int> tip, juce::Rectangle<int> content, BubbleSide side);
    double zoom() const;
    static juce::Rectangle<int> monitorAt(juce::Point<int> p);

    const ZoomController *zoom_;
    juce::Colour background_, outline_;
    juce::Path path_, circlepath_;
    juce::Rectangle<int> content_;
    BubbleSide side_ = BubbleSide::top;
    double round_ = 3.0, hmargin_ = 16.0, vmargin_ = 16.0, extrabelow_ = 0.0, minwidth_ = 0.0;
    bool usecircle_ = false;
    double radius_ = 0.0, stroke_ = 3.0;
    CircleConnectionPlace place_ = CircleConnectionPlace::inlet;
    juce::Colour circlecolour_ = juce::Colours::red.withAlpha(0.3f);
    bool showbubble_ = true;
};

class MyBubbleMessageComponent : public MyBubbleComponent {
public:
    static constexpr int k_tickms = 33;
    explicit MyBubbleMessageComponent(const ZoomController *zoom);

    void setText(const juce::String &text);
    const juce::String &getText() const { return text_; }
    void showAt(juce::Rectangle<int> target, const juce::String &text);
    void showAt(int x, int y, juce::Rectangle<int> area, const juce::String &text);
    void setFadeTimes(int in, int out);
    void fadeIn();
    // Fades out, then deletes itself; the owner forgets it at once.
    void deleteMe();
    double getOpacity() const { return opacity_; }

    void getContentSize(int *width, int *height) override;
    void paintContent(juce::Graphics &g, int width, int height) override;
    virtual void paintExtraContent(juce::Graphics &) {}
    void paint(juce::Graphics &g) override;

protected:
    int textHeight() const { return static_cast<int>(std::ceil(layout_.getHeight())); }

private:
    void tick();

    juce::Colour textcolour_;
    juce::Font font_;
    juce::String text_;
    juce::TextLayout layout_;
    int fadein_ = 0, fadeout_ = 0;
    double opacity_ = 0.0, target_ = 0.0;
    juce::uint32 end_ = 0;
    bool deleting_ = false;
    juce::Image snapshot_;
    OverlayTimer timer_;
};

class SignalBubbleMessageComponent : public MyBubbleMessageComponent {
public:
    using MyBubbleMessageComponent::MyBubbleMessageComponent;
    void setMeterValue(double v);
    double getMeterValue() const { return meter_; }
    void paintExtraContent(juce::Graphics &g) override;

private:
    double meter_ = 0.0;
};

} // namespace tyx::view
