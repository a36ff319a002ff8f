// The piece of a box's text field inside its box's piece: the text laid out
// and painted by the text field in the box's rectangle less its margins.
// In-box editing comes with the text editor's part of the view.
#pragma once

#include "tyx/types.h"
#include "view/canvas/zoom.h"

namespace tyx::view {

class BoxComponent;

class TextfieldComponent : public ZoomableComponent {
public:
    TextfieldComponent(BoxComponent *box, object *textfield);

    object *getTextfield() const { return textfield_; }
    // The box rectangle for the view less the text margins.
    CanvasRect getBoundsCanvasRelative() override;
    void paint(juce::Graphics &g, const juce::AffineTransform &t) override;
    // A text change redraws the text.
    void refresh() { repaint(); }

private:
    BoxComponent *box_;
    object *textfield_;
};

} // namespace tyx::view
