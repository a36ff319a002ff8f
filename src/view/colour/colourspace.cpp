// The picker's pieces that show colours: the saturation-brightness field of
// the current hue with its ring marker, the hue strip with its arrows, and
// the swatches.
#include <cmath>

#include "view/colour/colourselector_internal.h"

namespace tyx::view {

namespace {

// Turns a pixel into a position between the margins: with an edge of 7 and a size of 114, pixel 57
// gives 50 / 100 = 0.5. Pixels in the margins give values below 0 or above 1, which the callers or
// the owner's setters limit. A size with no room between the margins gives 0.
float fraction(int v, int edge, int size)
{
    int span = size - 2 * edge;
    return span > 0 ? static_cast<float>(v - edge) / static_cast<float>(span) : 0.0f;
}

} // namespace

// ---- the saturation-brightness field

JColourSpaceView::JColourSpaceView(JColourSelector &owner, float &h, float &s, float &v, int edge)
    : owner_(owner), h_(h), s_(s), v_(v), edge_(edge)
{
    // The marker lets mouse clicks through, so pressing on it still starts a drag in the field.
    addAndMakeVisible(marker_);
    setMouseCursor(juce::MouseCursor::CrosshairCursor);
}

void JColourSpaceView::paint(juce::Graphics &g)
{
    // Remembered so that updateIfNeeded can tell whether the painted field still suits the hue.
    lastHue_ = h_;
    const juce::Rectangle<int> clip = g.getClipBounds();
    const int e = edge_, w = getWidth(), h = getHeight();
    // The field is painted in 2 by 2 blocks on even coordinates. Rounding the clip's start down
    // keeps a partial repaint on the same grid as a full one: a clip from 31 starts at 30. An edge
    // of 7 rounds to 6, which is skipped, so painting starts at 8.
    for (int y = std::max(clip.getY(), e) & ~1; y < std::min(clip.getBottom(), h - e); y += 2) {
        if (y < e)
            continue;
        for (int x = std::max(clip.getX(), e) & ~1; x < std::min(clip.getRight(), w - e); x += 2) {
            if (x < e)
                continue;
            float s = juce::jlimit(0.0f, 1.0f, fraction(x, e, w));
            float b = juce::jlimit(0.0f, 1.0f, 1.0f - fraction(y, e, h));
            g.setColour(juce::Colour(h_, s, b, 1.0f));
            g.fillRect(x, y, 2, 2);
        }
    }
}

void JColourSpaceView::mouseDrag(const juce::MouseEvent &e)
{
    // The new values go through the owner, which limits them, rebuilds the colour and moves the
    // marker through updateIfNeeded.
    owner_.setSV(fraction(e.x, edge_, getWidth()), 1.0f - fraction(e.y, edge_, getHeight()));
}

void JColourSpaceView::updateIfNeeded()
{
    // lastHue_ starts at -1, which no limited hue equals, so the first call always repaints.
    if (lastHue_ != h_)
        repaint();
    const int e = edge_;
    // The marker is two edges wide, so its centre falls on the chosen point: at a width of 114, an
    // edge of 7 and a saturation of 0.5 it starts at 50 and is centred on 57, the pixel that
    // fraction turns back into 0.5.
    marker_.setBounds(juce::roundToInt((getWidth() - 2 * e) * s_),
                      juce::roundToInt((getHeight() - 2 * e) * (1.0f - v_)), 2 * e, 2 * e);
}

void JColourSpaceMarker::paint(juce::Graphics &g)
{
    // A dark ring with a light one inside it stands out against bright and dark colours alike.
    const float w = static_cast<float>(getWidth()), h = static_cast<float>(getHeight());
    g.setColour(juce::Colour::greyLevel(0.1f));
    g.drawEllipse(1, 1, w - 2, h - 2, 1);
    g.setColour(juce::Colour::greyLevel(0.9f));
    g.drawEllipse(2, 2, w - 4, h - 4, 1);
}

// ---- the hue strip

JHueSelectorComp::JHueSelectorComp(JColourSelector &owner, float &h, float &s, float &v, int edge)
    : owner_(owner), h_(h), s_(s), v_(v), edge_(edge)
{
    addAndMakeVisible(marker_);
}

void JHueSelectorComp::paint(juce::Graphics &g)
{
    const juce::Rectangle<int> clip = g.getClipBounds();
    const int e = edge_, h = getHeight();
    for (int y = std::max(clip.getY(), e); y < std::min(clip.getBottom(), h - e); ++y) {
        // The strip shows every hue at full saturation and brightness, so it looks the same
        // whatever is chosen, and a new hue only has to move the marker.
        g.setColour(juce::Colour(fraction(y, e, h), 1.0f, 1.0f, 1.0f));
        g.fillRect(e, y, getWidth() - 2 * e, 1);
    }
}

void JHueSelectorComp::mouseDrag(const juce::MouseEvent &e)
{
    owner_.setHue(fraction(e.y, edge_, getHeight()));
}

void JHueSelectorComp::updateMarker()
{
    marker_.setBounds(0, juce::roundToInt((getHeight() - 2 * edge_) * h_), getWidth(), 2 * edge_);
}

void JHueSelectorMarker::paint(juce::Graphics &g)
{
    const float w = static_cast<float>(getWidth()), h = static_cast<float>(getHeight());
    juce::Path p;
    // Two arrows point inwards from the sides, their tips at 0.3 and 0.7 of the width, leaving the
    // chosen hue visible between them.
    p.addTriangle(1, 1, 0.3f * w, 0.5f * h, 1, h - 1);
    p.addTriangle(w - 1, 1, 0.7f * w, 0.5f * h, w - 1, h - 1);
    g.setColour(juce::Colours::white.withAlpha(0.75f));
    g.fillPath(p);
    g.setColour(juce::Colours::black.withAlpha(0.75f));
    g.strokePath(p, juce::PathStrokeType(1.2f));
}

// ---- swatches

void SwatchComponent::paint(juce::Graphics &g)
{
    int d = 0;
    if (owner_.getStoringMode() && over_) {
        g.setColour(juce::Colours::black);
        g.drawRect(getLocalBounds(), 1);
        // The inset leaves room for the outline that marks the swatch about to be overwritten.
        d = 2;
    }
    // Fetched anew at each painting, so a repaint is enough to show a stored colour or a loaded
    // palette.
    juce::Colour c = owner_.getSwatchColour(index_);
    g.fillCheckerBoard(
        juce::Rectangle<int>(d, d, getWidth() - 2 * d, getHeight() - 2 * d).toFloat(), 6, 6,
        juce::Colour(221, 221, 221).overlaidWith(c), juce::Colours::white.overlaidWith(c));
    if (over_) {
        g.setColour(c.contrasting(1.0f));
        g.setFont(juce::Font(10.0f, juce::Font::bold));
        // Numbered from 1 for the user, while index_ counts from 0.
        g.drawSingleLineText(juce::String(index_ + 1), 3, 9);
    }
}

void SwatchComponent::mouseDown(const juce::MouseEvent &) { owner_.swatchClicked(index_); }

void SwatchComponent::mouseEnter(const juce::MouseEvent &)
{
    over_ = true;
    repaint();
}

void SwatchComponent::mouseExit(const juce::MouseEvent &)
{
    over_ = false;
    repaint();
}

} // namespace tyx::view
