// The font chooser: a floating window of the installed families, a size, bold
// and italic, and a colour. What the user picks goes to the options object's
// font-panel attributes, which the font panel applies to its targets; what
// the panel shows comes back here without being taken for a pick. Made at
// its first showing, only where there is a display.
#include "shell/fontpanel/fontpanel_internal.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <memory>

#include "platform/putback.h"
#include "shell/windows/jwind_internal.h"
#include "tyx/attr.h"
#include "tyx/symbols.h"

namespace {

// Builds the chooser's controls and passes values both ways between them and the rest of the
// program. Outward, a control's callback calls a chooser_pick function, which sets an attribute on
// the object bound to the symbol tyx; fontpanel.cpp hears of that change and applies it. Inward,
// chooser_showfont and chooser_shownone set the controls while showing_ is true, and the callbacks
// send nothing during that time, which stops a shown font from coming back as a pick. The window
// lives in s_chooser; until chooser_setvisible(true) has made it, showing a font does nothing and
// the state reads as empty.
object *options() { return gensym("tyx")->s_thing; }

class FontChooserComponent : public juce::Component,
                             private juce::ListBoxModel,
                             private juce::ComboBox::Listener,
                             private juce::Button::Listener,
                             private juce::ChangeListener {
public:
    FontChooserComponent()
        : families_(juce::Font::findAllTypefaceNames()),
          colour_(juce::ColourSelector::showColourAtTop | juce::ColourSelector::showSliders |
                  juce::ColourSelector::showColourspace)
    {
        list_.setModel(this);
        // Each size doubles as its item id. That works because a combo box keeps id 0 for no
        // selection and none of these is 0.
        for (int s : {8, 9, 10, 11, 12, 13, 14, 16, 18, 20, 24, 30, 36, 48, 64, 72})
            size_.addItem(juce::String(s), s);
        size_.setEditableText(true);
        size_.addListener(this);
        bold_.addListener(this);
        italic_.addListener(this);
        colour_.addChangeListener(this);
        for (juce::Component *c :
             std::initializer_list<juce::Component *>{&list_, &size_, &bold_, &italic_, &colour_})
            addAndMakeVisible(c);
        // Must be set here, before the window takes the component, since setContentOwned sizes the
        // window to its content. It also calls resized, which places the controls.
        setSize(420, 330);
    }
    // The controls are members and outlive this body, so they let go of their pointers to this
    // object before its parts are destroyed.
    ~FontChooserComponent() override
    {
        list_.setModel(nullptr);
        size_.removeListener(this);
        bold_.removeListener(this);
        italic_.removeListener(this);
        colour_.removeChangeListener(this);
    }

    void resized() override
    {
        // At 420 by 330 the inset leaves 404 by 314: the list takes 200 across, a gap 8, and the
        // right column gets 196. There the size box and the face row take 24 each with gaps of 6,
        // so each toggle is 98 wide and the colour selector is 254 high.
        juce::Rectangle<int> r = getLocalBounds().reduced(8);
        juce::Rectangle<int> left = r.removeFromLeft(200);
        list_.setBounds(left);
        r.removeFromLeft(8);
        size_.setBounds(r.removeFromTop(24));
        r.removeFromTop(6);
        juce::Rectangle<int> faces = r.removeFromTop(24);
        bold_.setBounds(faces.removeFromLeft(faces.getWidth() / 2));
        italic_.setBounds(faces);
        r.removeFromTop(6);
        colour_.setBounds(r);
    }

    void show(const juce::String &family, double size, char face, juce::Colour c)
    {
        // A family that is not installed leaves the chooser as it is.
        int row = families_.indexOf(family, true);
        if (row < 0)
            return;
        // Selecting a row calls selectedRowsChanged at once, so the flag must be up first; the
        // setter puts it back on leaving the scope.
        const juce::ScopedValueSetter<bool> quiet(showing_, true);
        list_.selectRow(row);
        size_.setText(juce::String(size), juce::dontSendNotification);
        // Bit 1 is bold and bit 2 italic, so a face of 3 turns both on.
        bold_.setToggleState(face & 1, juce::dontSendNotification);
        italic_.setToggleState(face & 2, juce::dontSendNotification);
        // A colour selector sends its change message later, after showing_ has dropped again, so
        // here it is dontSendNotification that prevents a false pick.
        colour_.setCurrentColour(c, juce::dontSendNotification);
    }

    // The colour stays as it was. Afterwards shown() gives an empty family, size 0 and face 0,
    // because empty text parses as 0.
    void shownone()
    {
        const juce::ScopedValueSetter<bool> quiet(showing_, true);
        list_.deselectAllRows();
        size_.setText("", juce::dontSendNotification);
        bold_.setToggleState(false, juce::dontSendNotification);
        italic_.setToggleState(false, juce::dontSendNotification);
    }

    tyx::shell::chooser_state shown() const
    {
        int row = list_.getSelectedRow();
        return {row >= 0 ? families_[row].toStdString() : std::string(),
                size_.getText().getDoubleValue(),
                static_cast<char>((bold_.getToggleState() ? 1 : 0) |
                                  (italic_.getToggleState() ? 2 : 0))};
    }

    // A pick by the user, as the controls make it.
    void pickfamily(const juce::String &family)
    {
        int row = families_.indexOf(family, true);
        if (row >= 0)
            list_.selectRow(row);
    }
    void picksize(double size) { size_.setText(juce::String(size), juce::sendNotificationSync); }

private:
    int getNumRows() override { return families_.size(); }
    void paintListBoxItem(int row, juce::Graphics &g, int width, int height, bool selected) override
    {
        if (selected)
            g.fillAll(findColour(juce::TextEditor::highlightColourId));
        g.setColour(juce::Colours::black);
        g.drawText(families_[row], 4, 0, width - 8, height, juce::Justification::centredLeft);
    }
    void selectedRowsChanged(int row) override
    {
        if (!showing_ && row >= 0)
            tyx::shell::chooser_pickfamily(families_[row].toRawUTF8());
    }
    void comboBoxChanged(juce::ComboBox *) override
    {
        // Text that does not start with a number parses as 0 and is dropped, while 12pt gives 12.
        double v = size_.getText().getDoubleValue();
        if (!showing_ && v > 0)
            tyx::shell::chooser_picksize(v);
    }
    // Either toggle sends the whole face: with bold already on, clicking italic sends 1 | 2 = 3.
    void buttonClicked(juce::Button *) override
    {
        if (!showing_)
            tyx::shell::chooser_pickface(static_cast<char>((bold_.getToggleState() ? 1 : 0) |
                                                           (italic_.getToggleState() ? 2 : 0)));
    }
    void changeListenerCallback(juce::ChangeBroadcaster *) override
    {
        if (showing_)
            return;
        juce::Colour c = colour_.getCurrentColour();
        tyx::shell::chooser_pickcolor(
            {c.getFloatRed(), c.getFloatGreen(), c.getFloatBlue(), c.getFloatAlpha()});
    }

    juce::StringArray families_;
    juce::ListBox list_;
    juce::ComboBox size_;
    juce::ToggleButton bold_{"Bold"}, italic_{"Italic"};
    juce::ColourSelector colour_;
    bool showing_ = false;
};

class FontChooserWindow : public juce::DocumentWindow {
public:
    FontChooserWindow()
        : juce::DocumentWindow("Fonts", juce::Colours::lightgrey, juce::DocumentWindow::closeButton)
    {
        setUsingNativeTitleBar(true);
        setAlwaysOnTop(true);
        // The window deletes the component; chooser() relies on the content being of this type.
        setContentOwned(new FontChooserComponent(), true);
        setTopLeftPosition(60, 60);
    }
    FontChooserComponent *chooser() const
    {
        return static_cast<FontChooserComponent *>(getContentComponent());
    }
    // Closing only hides the window, so its controls keep their state for the next showing.
    void closeButtonPressed() override { setVisible(false); }
};

struct chooser_record {
    std::unique_ptr<FontChooserWindow> window;
};
chooser_record s_chooser;

} // namespace

namespace tyx::shell {

void chooser_setvisible(bool visible)
{
    if (!visible) {
        if (s_chooser.window)
            s_chooser.window->setVisible(false);
        return;
    }
    if (!jwind_hasdisplay())
        return;
    if (!s_chooser.window)
        s_chooser.window = std::make_unique<FontChooserWindow>();
    s_chooser.window->setVisible(true);
    // Shown above the window being edited, which keeps the focus.
    s_chooser.window->toFront(false);
}

bool chooser_isvisible() { return s_chooser.window && s_chooser.window->isVisible(); }

void chooser_showfont(symbol *name, double size, char face, const t_jrgba &c)
{
    if (s_chooser.window)
        s_chooser.window->chooser()->show(
            juce::String::fromUTF8(name ? name->s_name : ""), size, face,
            juce::Colour::fromFloatRGBA(static_cast<float>(c.red), static_cast<float>(c.green),
                                        static_cast<float>(c.blue), static_cast<float>(c.alpha)));
}

void chooser_shownone()
{
    if (s_chooser.window)
        s_chooser.window->chooser()->shownone();
}

chooser_state chooser_shown()
{
    return s_chooser.window ? s_chooser.window->chooser()->shown() : chooser_state{"", 0, 0};
}

// Without an options object the pick is dropped, as in the other chooser_pick functions.
void chooser_pickfamily(const char *family)
{
    if (object *o = options())
        object_attr_setsym(o, gensym("fontpanelfontname"), gensym(family ? family : ""));
}

void chooser_picksize(double size)
{
    if (object *o = options())
        object_attr_setfloat(o, gensym("fontpanelfontsize"), static_cast<float>(size));
}

void chooser_pickface(char face)
{
    if (object *o = options())
        object_attr_setchar(o, gensym("fontpanelfontface"), face);
}

void chooser_pickcolor(const t_jrgba &c)
{
    if (object *o = options()) {
        double v[4] = {c.red, c.green, c.blue, c.alpha};
        object_attr_setdouble_array(o, gensym("fontpanelfontcolor"), 4, v);
    }
}

// The user's own picks in the window's controls, for the tests.
void chooser_userpicks(const char *family, double size)
{
    // Goes through the controls, not the chooser_pick functions, so the callbacks are exercised
    // too. A null family or a size of 0 or less skips that pick.
    if (!s_chooser.window)
        return;
    if (family)
        s_chooser.window->chooser()->pickfamily(juce::String::fromUTF8(family));
    if (size > 0)
        s_chooser.window->chooser()->picksize(size);
}

void chooser_putback() { tyx::putback(s_chooser); }

} // namespace tyx::shell
