// The colour picker: a modal popup window in which a colour is chosen by
// hue and saturation-brightness fields, by red, green, blue and alpha
// sliders (shown as 0-255, 0-1 or hexadecimal), or by clicking one of the
// 56 swatches of the application's palette, which can be overwritten,
// loaded from and saved to JSON files and is kept in the preferences
// folder from one run to the next. Its users: the colour cells of the data
// views, which show it beside the cell and read the colour back, and the
// patcher's colour command (PatcherColourPopup), which colours the selected
// boxes and cords as one undoable step. Main thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

#include "tyx/jgeometry.h"
#include "tyx/types.h"
#include "view/lookandfeel/lookandfeel_internal.h"

namespace tyx::view {

class JColourSelector;

// A slider of one colour channel, 0 to 255 in steps of 1, its text in the
// picker's display mode.
class JColourComponentSlider : public juce::Slider {
public:
    JColourComponentSlider(JColourSelector &owner, const juce::String &label);
    juce::String getTextFromValue(double value) override;
    double getValueFromText(const juce::String &text) override;

private:
    JColourSelector &owner_;
};

class ColourTextButton : public FontedTextButton {
public:
    ColourTextButton(int id, const juce::String &text);
    int getId() const { return id_; }
    // Arial, 11 points, bold.
    juce::Font getFont() override;

private:
    int id_;
};

class SwatchComponent : public juce::Component {
public:
    SwatchComponent(JColourSelector &owner, int index) : owner_(owner), index_(index) {}
    void paint(juce::Graphics &g) override;
    void mouseDown(const juce::MouseEvent &e) override;
    void mouseEnter(const juce::MouseEvent &e) override;
    void mouseExit(const juce::MouseEvent &e) override;

private:
    JColourSelector &owner_;
    int index_;
    bool over_ = false;
};

class JColourSpaceMarker : public juce::Component {
public:
    JColourSpaceMarker() { setInterceptsMouseClicks(false, false); }
    void paint(juce::Graphics &g) override;
};

class JHueSelectorMarker : public juce::Component {
public:
    JHueSelectorMarker() { setInterceptsMouseClicks(false, false); }
    void paint(juce::Graphics &g) override;
};

// The saturation-brightness field of the current hue.
class JColourSpaceView : public juce::Component {
public:
    JColourSpaceView(JColourSelector &owner, float &h, float &s, float &v, int edge);
    void paint(juce::Graphics &g) override;
    void mouseDown(const juce::MouseEvent &e) override { mouseDrag(e); }
    void mouseDrag(const juce::MouseEvent &e) override;
    void resized() override { updateIfNeeded(); }
    // Repaints only when the hue changed since it was drawn; always moves
    // its marker.
    void updateIfNeeded();

private:
    JColourSelector &owner_;
    float &h_, &s_, &v_;
    float lastHue_ = -1;
    int edge_;
    JColourSpaceMarker marker_;
};

// The strip of hues.
class JHueSelectorComp : public juce::Component {
public:
    JHueSelectorComp(JColourSelector &owner, float &h, float &s, float &v, int edge);
    void paint(juce::Graphics &g) override;
    void mouseDown(const juce::MouseEvent &e) override { mouseDrag(e); }
    void mouseDrag(const juce::MouseEvent &e) override;
    void resized() override { updateMarker(); }
    void updateMarker();

private:
    JColourSelector &owner_;
    float &h_, &s_, &v_;
    int edge_;
    JHueSelectorMarker marker_;
};

class JColourSelector : public juce::Component,
                        public juce::ChangeBroadcaster,
                        public juce::Slider::Listener,
                        public juce::Button::Listener {
public:
    // Section flags: 1 alpha editing, 2 a preview at the top, 4 sliders,
    // 8 the colour space, 16 the button row (at least one of 2, 4 and 8).
    enum {
        showAlphaChannel = 1,
        showColourAtTop = 2,
        showSliders = 4,
        showColourspace = 8,
        showButtons = 16
    };
    JColourSelector(int flags, int edgeGap, int gapAroundColourSpace);
    ~JColourSelector() override;

    // With its alpha only while alpha is edited, else opaque.
    juce::Colour getCurrentColour() const;
    void setCurrentColour(juce::Colour c);
    void setHue(float h);
    void setSV(float s, float v);
    void setDisplayMode(int mode);
    int getDisplayMode() const { return displayMode_; }
    bool getStoringMode() const { return storing_; }
    void turnOffStoringMode();

    // Shown as a modal window beside the component; returns when closed.
    int showAt(juce::Component *c);
    void loadFile();
    void saveFile();

    virtual int getNumSwatches() { return 0; }
    virtual juce::Colour getSwatchColour(int index);
    virtual void setSwatchColour(int index, const juce::Colour &c);

    // A swatch clicked: stored into in storing mode, else taken.
    void swatchClicked(int index);

    void resized() override;
    void paint(juce::Graphics &g) override;
    void mouseDown(const juce::MouseEvent &e) override;
    void mouseDrag(const juce::MouseEvent &e) override;
    void mouseUp(const juce::MouseEvent &) override {}
    bool keyPressed(const juce::KeyPress &key) override;
    void inputAttemptWhenModal() override;
    void focusLost(FocusChangeType cause) override;
    void sliderValueChanged(juce::Slider *s) override;
    void buttonClicked(juce::Button *b) override;

    // For the tests: the pieces the picker is made of (null without them).
    JColourComponentSlider *getSlider(int i) const
    {
        return i >= 0 && i < 4 ? sliders_[static_cast<size_t>(i)].get() : nullptr;
    }
    ColourTextButton *getButton(int id) const
    {
        return id >= 1 && id <= 6 ? buttons_[static_cast<size_t>(id - 1)].get() : nullptr;
    }
    SwatchComponent *getSwatch(int i) const
    {
        return i >= 0 && i < static_cast<int>(swatches_.size())
                   ? swatches_[static_cast<size_t>(i)].get()
                   : nullptr;
    }
    JColourSpaceView *getColourSpace() const { return space_.get(); }
    JHueSelectorComp *getHueStrip() const { return hue_.get(); }
    int getTopSpace() const { return topSpace_; }
    // Ends the modal loop, result 0 (what the return key, a click outside
    // and a lost focus do).
    void close();

protected:
    void update();
    void updateHSV();

private:
    juce::Colour colour_ = juce::Colours::white;
    float h_ = 0, s_ = 0, v_ = 1;
    int flags_;
    int edgeGap_, spaceGap_;
    int topSpace_ = 0;
    std::unique_ptr<JColourComponentSlider> sliders_[4];
    std::unique_ptr<ColourTextButton> buttons_[6];
    std::unique_ptr<JColourSpaceView> space_;
    std::unique_ptr<JHueSelectorComp> hue_;
    std::vector<std::unique_ptr<SwatchComponent>> swatches_;
    int displayMode_;
    bool storing_ = false;
    juce::Point<int> dragStart_;
};

// The picker whose swatches are the application's palette.
class ColourSelectorWithSwatches : public JColourSelector {
public:
    ColourSelectorWithSwatches(int flags, int edgeGap, int gapAroundColourSpace);
    int getNumSwatches() override;
    juce::Colour getSwatchColour(int index) override;
    void setSwatchColour(int index, const juce::Colour &c) override;
};

// Colours the objects of a patcher (boxes or cords, the first one giving the
// start colour and the place) while the picker is open, every change of one
// opening as one undoable step named "colorchange".
class PatcherColourPopup : public juce::ChangeListener {
public:
    PatcherColourPopup(juce::Component *patchercomponent, t_atom_long argc, atom *argv);
    ~PatcherColourPopup() override;
    void changeListenerCallback(juce::ChangeBroadcaster *source) override;

private:
    object *controller_ = nullptr;
    bool firstChange_ = true;
    object *targets_ = nullptr; // an "atomarray"
    ColourSelectorWithSwatches *picker_ = nullptr;
};

// The component a patcher view shows an object with (a box's or a cord's),
// inside its patcher component: the patcher component's, which registers
// it. Unregistered: none, and PatcherColourPopup shows nothing.
using object_component_fn = juce::Component *(*)(juce::Component *patchercomponent, object *obj);
object_component_fn set_object_component(object_component_fn fn);

// The display mode the last picker chose, which the next one starts with.
int colourselector_lastdisplaymode();
// The next picker starts with "0-1" again.
void colourselector_putback();

// ---- the palette

constexpr int kSwatches = 56;
// Loads the palette from the preferences folder once ("swatches.tyxswatches",
// else the older "swatches.tyxpref"); the default palette when neither
// reads.
void swatches_init();
// 0, or -1 when the file does not read, has no "swatches" or an empty one
// (the palette is then as it was).
t_atom_long swatches_read(const char *name, int16_t folder);
t_atom_long swatches_write(const char *name, int16_t folder);
// At the application's shut-down: written when changed while it ran; the
// palette is then as at start-up.
void swatches_shutdown();
t_jrgba swatches_get(int index);
void swatches_set(int index, const t_jrgba &c);
bool swatches_changed();
// The palette is to be written at shut-down (a file was loaded into it).
void swatches_markchanged();
void swatches_putback();

} // namespace tyx::view
