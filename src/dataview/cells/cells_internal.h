// The kinds of cell component: a check box (1), an editable label with its
// file button, units or value menu (2), a slider (3), a colour swatch that
// opens the picker (4) and a menu, the font menu among them (5). Each loads
// its state from the model when placed and re-reads it after every change
// it makes: a menu, the picker and the text window run modally, and the
// table and the model may hear of other changes meanwhile.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "dataview/cells/datatablecomponent_internal.h"
#include "view/colour/colourselector_internal.h"

namespace tyx::dataview {

// Option bits (per kind).
enum : t_atom_long {
    opt_symbol = 0x1,  // label: typed text as one symbol; slider: no text box; menu: by index
    opt_unit = 0x2,    // slider: 0 to 1; menu: the font menu
    opt_icon = 0x4,    // label: an icon; menu: painted as an ordinary cell
    opt_file = 0x8,    // label: a file button; menu: a click also selects the cell
    opt_choose = 0x10, // label: the button chooses; menu: "Show Fonts" disabled
    opt_view = 0x20,   // label: the button reads "view"; menu: "Clear"
    opt_edit = 0x40,   // label: the button opens the text window
    opt_units = 0x80,  // label: a value with units
    opt_dragfloat = 0x100,
    opt_dragint = 0x200,
    opt_nodoubleclick = 0x400,
    opt_valuemenu = 0x800,
    opt_disabled = 0x1000,
    opt_filter = 0x2000
};

class CheckBoxCustomComponent : public DataTableComponent, public juce::Button::Listener {
public:
    CheckBoxCustomComponent(DataViewComponent &table, t_atom_long options);
    ~CheckBoxCustomComponent() override;
    void setState() override;
    bool returnKeyPressed() override;
    void resized() override;
    // The toggle state changed by a click (told as a click, after which the
    // toolkit touches the button no more: the client may delete it).
    void buttonClicked(juce::Button *b) override;
    juce::ToggleButton &getButton() { return button_; }

private:
    juce::ToggleButton button_;
    int value_ = 0;
};

class LabelCustomComponent;

// The label of a label cell: edited through the toolkit's label editor (its
// showing and hiding are not the label's own to change, so the edit is
// checked where it starts and followed through the editor's shown and
// hidden callbacks), dragged up or down to change a number.
class BoxyLabel : public juce::Label {
public:
    explicit BoxyLabel(LabelCustomComponent &owner);
    // The editor, when the client lets the cell be edited.
    void showEditorIfEditable();
    void setNumeric(bool isFloat);
    void setText(const juce::String &text, bool notify);
    bool isDragging() const { return dragging_ != 0; }

    juce::TextEditor *createEditorComponent() override;
    void editorShown(juce::TextEditor *editor) override;
    void editorAboutToBeHidden(juce::TextEditor *editor) override;
    void textWasEdited() override;
    void mouseDown(const juce::MouseEvent &e) override;
    void mouseDrag(const juce::MouseEvent &e) override;
    void mouseUp(const juce::MouseEvent &e) override;
    void mouseDoubleClick(const juce::MouseEvent &e) override;
    void paint(juce::Graphics &g) override;
    void inputAttemptWhenModal() override;

private:
    void beginDrag(const juce::MouseEvent &e);
    void endDrag(const juce::MouseEvent &e);

    LabelCustomComponent &owner_;
    char dragenabled_ = 0;
    char floatdrag_ = 0;
    char dragging_ = 0;
    int lasty_ = 0;
    int intvalue_ = 0;
    double floatvalue_ = 0;
    juce::MouseCursor savedcursor_;
    juce::Point<int> downat_;
};

class BoxyTextButton : public tyx::view::FontedTextButton {
public:
    explicit BoxyTextButton(const juce::String &text) : tyx::view::FontedTextButton(text) {}
    // Arial bold at min(15, 0.6 × the button's height) points.
    juce::Font getFont() override;
};

class LabelCustomComponent : public DataTableComponent,
                             public juce::Label::Listener,
                             public juce::Button::Listener {
public:
    LabelCustomComponent(DataViewComponent &table, t_atom_long options);
    ~LabelCustomComponent() override;
    void setState() override;
    bool returnKeyPressed() override;
    void edit() override { label_->showEditorIfEditable(); }
    bool shouldNotPaint() override;
    void resized() override;
    void paint(juce::Graphics &g) override;
    void mouseDown(const juce::MouseEvent &e) override;
    void lookAndFeelChanged() override;
    void labelTextChanged(juce::Label *label) override;
    void buttonClicked(juce::Button *b) override;
    BoxyLabel &getLabel() { return *label_; }
    BoxyTextButton *getFileButton() { return button_; }

private:
    void chooseFile();
    void openTextWindow();
    void chooseFromMenu();

    BoxyLabel *label_;
    BoxyTextButton *button_ = nullptr;
    int buttonwidth_ = 0;
};

class SliderCustomComponent : public DataTableComponent, public juce::Slider::Listener {
public:
    SliderCustomComponent(DataViewComponent &table, t_atom_long options);
    ~SliderCustomComponent() override;
    void setState() override;
    void resized() override;
    void sliderValueChanged(juce::Slider *s) override;
    juce::Slider &getSlider() { return slider_; }

private:
    juce::Slider slider_;
};

class ColorCustomComponent : public DataTableComponent, public juce::ChangeListener {
public:
    ColorCustomComponent(DataViewComponent &table, t_atom_long options);
    ~ColorCustomComponent() override;
    void setState() override;
    bool returnKeyPressed() override;
    void paint(juce::Graphics &g) override;
    void mouseDown(const juce::MouseEvent &e) override;
    void changeListenerCallback(juce::ChangeBroadcaster *source) override;
    juce::Colour getColour() const { return colour_; }
    // Whether a colour cell's picker is open (one for all colour cells).
    static bool pickerOpen();
    // The picker while it is open, for the tests.
    static tyx::view::ColourSelectorWithSwatches *openPicker();

private:
    void openPickerHere();

    juce::Colour colour_ = juce::Colours::white;
    tyx::view::ColourSelectorWithSwatches *picker_ = nullptr;
    bool *began_ = nullptr;
};

class MenuCustomComponent : public DataTableComponent {
public:
    MenuCustomComponent(DataViewComponent &table, t_atom_long options);
    ~MenuCustomComponent() override;
    void setState() override;
    bool returnKeyPressed() override;
    void paint(juce::Graphics &g) override;
    void mouseDown(const juce::MouseEvent &e) override;
    int getSelectedIndex() const { return selected_; }

private:
    void popupMenu();
    void populateFontMenu(juce::PopupMenu &menu, symbol *current);
    void freeNames();

    int selected_ = 0;
    symbol **recent_ = nullptr;
    t_atom_long nrecent_ = 0;
    symbol **favorites_ = nullptr;
    t_atom_long nfavorites_ = 0;
};

} // namespace tyx::dataview
