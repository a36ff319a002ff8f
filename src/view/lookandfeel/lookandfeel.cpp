// The application's look-and-feel and the plain default beside it.
#include "view/lookandfeel/lookandfeel_internal.h"

#include <memory>

#include "graphics/text/typeface_internal.h"
#include "platform/putback.h"
#include "tyx/preferences.h"
#include "tyx/symbols.h"

namespace tyx::view {

namespace {

constexpr float k_tipwidth = 400.0f; // the longest line of a tip

// The interface typeface: the preference "system_fontname" ("Arial" before
// the preferences are read).
juce::String interface_fontname()
{
    // A missing or empty preference falls back to Arial too.
    symbol *s = preferences_getsym("system_fontname");
    return juce::String::fromUTF8(s && s->s_name[0] ? s->s_name : "Arial");
}

// Shared by both look-and-feels. The call on base names its class outright, which bypasses the
// virtual override; a plain call would come back here through that override and never end.
juce::Typeface::Ptr system_typeface(juce::LookAndFeel &base, const juce::Font &font)
{
    // The placeholder names keep the toolkit's own default typefaces.
    if (font.getTypefaceName().startsWithChar('<'))
        return base.juce::LookAndFeel::getTypefaceForFont(font);
    return tyx::graphics::text::typeface_for(font);
}

// The toolkit's default: the old-school look, drawing nothing of its own,
// with the system's typefaces.
class PlainLookAndFeel : public juce::LookAndFeel_V1 {
public:
    juce::Typeface::Ptr getTypefaceForFont(const juce::Font &font) override
    {
        return system_typeface(*this, font);
    }
};

// Both pointers are null until lookandfeel_install and filled together there. The rest of the
// program borrows the objects through raw pointers, so they must outlive the components that use
// them.
struct lookandfeel_state {
    std::unique_ptr<TyxLookAndFeel> app;
    std::unique_ptr<PlainLookAndFeel> plain;
};
lookandfeel_state g_lookandfeel;

} // namespace

TyxLookAndFeel::TyxLookAndFeel()
{
    setColour(juce::PopupMenu::headerTextColourId, juce::Colours::grey);
}

juce::Font TyxLookAndFeel::getPopupMenuFont()
{
    return juce::Font(interface_fontname(), 14.0f, juce::Font::bold);
}

// The slider that asks for the label takes ownership of it, hence the plain new.
juce::Label *TyxLookAndFeel::createSliderTextBox(juce::Slider &slider)
{
    auto *l = new juce::Label("n", {});
    l->setJustificationType(juce::Justification::centred);
    const bool bar = slider.getSliderStyle() == juce::Slider::LinearBar;
    juce::Colour text = slider.findColour(juce::Slider::textBoxTextColourId);
    juce::Colour back = slider.findColour(juce::Slider::textBoxBackgroundColourId);
    juce::Colour outline = slider.findColour(juce::Slider::textBoxOutlineColourId);
    l->setColour(juce::Label::textColourId, text);
    // In the bar style the text lies on the bar itself, so a clear background lets the bar show
    // through.
    l->setColour(juce::Label::backgroundColourId, bar ? juce::Colours::transparentBlack : back);
    l->setColour(juce::Label::outlineColourId, outline);
    // The TextEditor colours are set on the label because it passes its own colours on to the
    // editor it opens. In the bar style that editor is 70 percent opaque, so typed text stands out
    // from the bar.
    l->setColour(juce::TextEditor::textColourId, text);
    l->setColour(juce::TextEditor::backgroundColourId, back.withAlpha(bar ? 0.7f : 1.0f));
    l->setColour(juce::TextEditor::outlineColourId, outline);
    l->setFont(juce::Font("Arial", 14.0f, juce::Font::plain));
    return l;
}

// Measuring and drawing both go through this one layout, so the lines break in the same places and
// the text fits the size computed for it.
juce::TextLayout tyxLookAndFeelLayoutTooltipText(const juce::String &text, juce::Colour colour)
{
    juce::AttributedString s;
    s.setJustification(juce::Justification::left);
    s.append(text, juce::Font(interface_fontname(), 13.0f, juce::Font::plain), colour);
    juce::TextLayout layout;
    layout.createLayoutWithBalancedLineLengths(s, k_tipwidth);
    return layout;
}

juce::Point<int> tyxLookAndFeelTooltipSize(const juce::String &text)
{
    // A word longer than the lines may be runs past them; the tip stays as
    // wide as a line may be.
    juce::TextLayout layout = tyxLookAndFeelLayoutTooltipText(text);
    // Fractions are cut before the margin is added: a layout 123.7 wide and 15.6 high gives 131 by
    // 19.
    return {static_cast<int>(juce::jmin(layout.getWidth(), k_tipwidth)) + 8,
            static_cast<int>(layout.getHeight()) + 4};
}

juce::Rectangle<int> TyxLookAndFeel::getTooltipBounds(const juce::String &tipText,
                                                      juce::Point<int> screenPos,
                                                      juce::Rectangle<int> parentArea)
{
    // Beside the pointer, towards the middle of the area, and kept inside it.
    juce::Point<int> size = tyxLookAndFeelTooltipSize(tipText);
    int w = size.x, h = size.y;
    // In an area from 0 to 1000, a tip 131 wide with the pointer at 600 starts at 457 and ends 12
    // short of the pointer; with the pointer at 300 it starts at 324. The vertical gap is 6 either
    // way. A tip larger than the area is shrunk to it by the last step.
    int x = screenPos.x > parentArea.getCentreX() ? screenPos.x - (w + 12) : screenPos.x + 24;
    int y = screenPos.y > parentArea.getCentreY() ? screenPos.y - (h + 6) : screenPos.y + 6;
    return juce::Rectangle<int>(x, y, w, h).constrainedWithin(parentArea);
}

void TyxLookAndFeel::drawTooltip(juce::Graphics &g, const juce::String &text, int width, int height)
{
    g.fillAll(findColour(juce::TooltipWindow::backgroundColourId));
    juce::TextLayout layout =
        tyxLookAndFeelLayoutTooltipText(text, findColour(juce::TooltipWindow::textColourId));
    juce::Rectangle<float> area(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height));
    // Centring splits the 8 and 4 pixels added by tyxLookAndFeelTooltipSize into margins of about
    // 4 at the sides and 2 above and below.
    layout.draw(g, area.withSizeKeepingCentre(juce::jmin(layout.getWidth(), area.getWidth()),
                                              layout.getHeight()));
}

void TyxLookAndFeel::drawResizableWindowBorder(juce::Graphics &g, int w, int h,
                                               const juce::BorderSize<int> &border,
                                               juce::ResizableWindow &)
{
    // The top border's thickness serves for all four sides. A stroke is centred on its outline, so
    // moving the outline in by half of it keeps the line inside the window: with 4 the outline
    // starts at 2 and the stroke covers 0 to 4.
    auto t = static_cast<float>(border.getTop());
    g.setColour(juce::Colours::darkgrey);
    g.drawRoundedRectangle(t / 2, t / 2, static_cast<float>(w) - t, static_cast<float>(h) - t,
                           15.0f, t);
}

void TyxLookAndFeel::drawTableHeaderBackground(juce::Graphics &g,
                                               juce::TableHeaderComponent &header)
{
    const int w = header.getWidth(), h = header.getHeight();
    g.fillAll(juce::Colours::white);
    g.setGradientFill(juce::ColourGradient(juce::Colour(237, 237, 237), 0.0f, 0.0f,
                                           juce::Colour(212, 212, 212), 0.0f, static_cast<float>(h),
                                           false));
    g.fillRect(0, 0, w, h);
    g.setColour(juce::Colours::black.withAlpha(0.2f));
    g.fillRect(0, h - 1, w, 1);
    // Counts visible columns only and draws a line at the right edge of each, stopping above the
    // bottom line so the two translucent blacks don't add up where they meet.
    for (int i = header.getNumColumns(true); --i >= 0;)
        g.fillRect(header.getColumnPosition(i).getRight() - 1, 0, 1, h - 1);
}

void TyxLookAndFeel::drawTableHeaderColumn(juce::Graphics &g, juce::TableHeaderComponent &,
                                           const juce::String &columnName, int, int width,
                                           int height, bool isMouseOver, bool isMouseDown,
                                           int columnFlags)
{
    const juce::Colour hover(153, 170, 221);
    // Pressed is tested first, since the pointer is normally also over a pressed column. The casts
    // choose the 0 to 255 form of withAlpha over the one taking a fraction.
    if (isMouseDown)
        g.fillAll(hover.withAlpha(static_cast<juce::uint8>(136)));
    else if (isMouseOver)
        g.fillAll(hover.withAlpha(static_cast<juce::uint8>(85)));
    float right = static_cast<float>(width - 6);
    const bool forwards = (columnFlags & juce::TableHeaderComponent::sortedForwards) != 0;
    const bool backwards = (columnFlags & juce::TableHeaderComponent::sortedBackwards) != 0;
    if (forwards || backwards) {
        auto fh = static_cast<float>(height);
        float side = 0.3f * fh;
        // At height 20 the side is 6. Sorted forwards, the tip is at 8 and the base at 12, so the
        // arrow points up; backwards the two swap and it points down.
        float top = fh * (forwards ? 0.4f : 0.6f);
        float x = right - 1.25f * side;
        juce::Path p;
        p.addTriangle(x, fh - top, x + side / 2, top, x + side, fh - top);
        g.setColour(juce::Colours::black.withAlpha(0.6f));
        g.fillPath(p);
        // The title now has to end where the arrow begins. With width 100 and height 20, right
        // goes from 94 to 86.5, leaving the text 82 pixels from x = 4.
        right = x;
    }
    g.setColour(juce::Colours::black);
    g.setFont(juce::Font("Arial", 14.0f, juce::Font::bold));
    g.drawFittedText(columnName, 4, 0, static_cast<int>(right) - 4, height,
                     juce::Justification::centredLeft, 1, 0.7f);
}

juce::Font TyxLookAndFeel::getTextButtonFont(juce::TextButton &button, int buttonHeight)
{
    // Buttons of other types keep the old-school font, which depends on their height.
    if (auto *fonted = dynamic_cast<FontedTextButton *>(&button))
        return fonted->getFont();
    return juce::LookAndFeel_V1::getTextButtonFont(button, buttonHeight);
}

void TyxLookAndFeel::paintToolbarButtonBackground(juce::Graphics &g, int width, int height,
                                                  bool isMouseOver, bool isMouseDown,
                                                  juce::ToolbarItemComponent &)
{
    if (!isMouseOver && !isMouseDown)
        return;
    g.setColour(juce::Colours::white);
    // The 2 pixel stroke around an outline inset by 1.5 covers 0.5 to 2.5 from each edge, so none
    // of it is clipped.
    g.drawRoundedRectangle(1.5f, 1.5f, static_cast<float>(width) - 3.0f,
                           static_cast<float>(height) - 3.0f, 4.0f, 2.0f);
}

juce::Typeface::Ptr TyxLookAndFeel::getTypefaceForFont(const juce::Font &font)
{
    return system_typeface(*this, font);
}

void lookandfeel_install()
{
    // Making the objects again would delete the ones that components already point to.
    if (g_lookandfeel.app)
        return;
    g_lookandfeel.app = std::make_unique<TyxLookAndFeel>();
    g_lookandfeel.plain = std::make_unique<PlainLookAndFeel>();
    juce::LookAndFeel::setDefaultLookAndFeel(g_lookandfeel.plain.get());
}

void lookandfeel_uninstall()
{
    // The default is reset only while it is still the plain one, so a look-and-feel set by someone
    // else stays. This has to come before the objects are deleted, or the toolkit would keep a
    // dangling default.
    if (g_lookandfeel.plain &&
        &juce::LookAndFeel::getDefaultLookAndFeel() == g_lookandfeel.plain.get())
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    tyx::putback(g_lookandfeel);
}

TyxLookAndFeel *lookandfeel_get() { return g_lookandfeel.app.get(); }

} // namespace tyx::view
