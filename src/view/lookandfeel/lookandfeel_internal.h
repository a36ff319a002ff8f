// The application's look-and-feel, TyxLookAndFeel: the toolkit's old-school
// look with its tooltips, table headers, window borders, toolbar buttons,
// slider text boxes and popup-menu font drawn in the system's own style. It
// is not the toolkit's default: the pieces that want it (toolbar, colour
// picker, data views and their menus, the tooltip window, the drop menu) set
// it themselves; the default is the plain old-school look. Both find their
// typefaces through the drawing layer's lookup, as the rest of the system's
// text does.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tyx::view {

// A text button that names its own font (the toolkit asks the look-and-feel
// for a button's font): the look-and-feel below answers with it.
class FontedTextButton : public juce::TextButton {
public:
    using juce::TextButton::TextButton;
    virtual juce::Font getFont() = 0;
};

class TyxLookAndFeel : public juce::LookAndFeel_V1 {
public:
    TyxLookAndFeel();

    juce::Font getPopupMenuFont() override;
    juce::Label *createSliderTextBox(juce::Slider &slider) override;
    juce::Rectangle<int> getTooltipBounds(const juce::String &tipText, juce::Point<int> screenPos,
                                          juce::Rectangle<int> parentArea) override;
    void drawTooltip(juce::Graphics &g, const juce::String &text, int width, int height) override;
    void drawResizableWindowBorder(juce::Graphics &g, int w, int h,
                                   const juce::BorderSize<int> &border,
                                   juce::ResizableWindow &window) override;
    void drawTableHeaderBackground(juce::Graphics &g, juce::TableHeaderComponent &header) override;
    void drawTableHeaderColumn(juce::Graphics &g, juce::TableHeaderComponent &header,
                               const juce::String &columnName, int columnId, int width, int height,
                               bool isMouseOver, bool isMouseDown, int columnFlags) override;
    void paintToolbarButtonBackground(juce::Graphics &g, int width, int height, bool isMouseOver,
                                      bool isMouseDown, juce::ToolbarItemComponent &item) override;
    juce::Typeface::Ptr getTypefaceForFont(const juce::Font &font) override;
    juce::Font getTextButtonFont(juce::TextButton &button, int buttonHeight) override;
};

// The size a tooltip's text takes: width + 8 and height + 4 of its layout.
juce::Point<int> tyxLookAndFeelTooltipSize(const juce::String &text);
// A tooltip's text in the interface typeface, 13 points, at most 400 pixels
// wide, left-justified with balanced lines.
juce::TextLayout tyxLookAndFeelLayoutTooltipText(const juce::String &text,
                                                 juce::Colour colour = juce::Colours::black);

// Makes the application's look-and-feel and installs the plain one as the
// toolkit's default (once; a second call changes nothing), for the view's
// start of the toolkit; lookandfeel_uninstall puts the toolkit's own default
// back and deletes both. lookandfeel_get: the application's, null while none
// is made.
void lookandfeel_install();
void lookandfeel_uninstall();
TyxLookAndFeel *lookandfeel_get();

} // namespace tyx::view
