// The colour picker: its colour and hue, saturation and brightness, the
// sliders and their text modes, the buttons, the layout and painting, the
// window dragged by its background, and its modal showing beside a
// component, closed by the return key, a click outside or a focus lost.
#include "view/colour/colourselector_internal.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "graphics/input/displays_internal.h"
#include "graphics/toolkit/desktop_internal.h"
#include "graphics/values/rect_internal.h"
#include "shell/services/localize_internal.h"
#include "tyx/dialogs.h"
#include "tyx/fileformat.h"
#include "tyx/symbols.h"
#include "view/lookandfeel/lookandfeel_internal.h"

namespace tyx::view {

namespace {

// The mode every new picker starts with: the one last chosen, "0-1" at
// first.
int s_lastdisplaymode = 2;

// text starts as the key, so a lookup that leaves it untouched shows the key itself; a null result
// falls back to the key too.
juce::String text_of(const char *key)
{
    const char *text = key;
    static symbol *const s_class = gensym("colorselector");
    localize_lookupstring(s_class, gensym(key), &text);
    return juce::String::fromUTF8(text ? text : key);
}

// The fraction is a plain factor, not a number of hundredths: percent(400, 0.3) is 120.
int percent(int size, double fraction) { return juce::roundToInt(size * fraction); }

} // namespace

int colourselector_lastdisplaymode() { return s_lastdisplaymode; }

// Only the starting mode changes; an existing picker keeps the copy it took into displayMode_.
void colourselector_putback() { s_lastdisplaymode = 2; }

// ---- sliders and buttons

JColourComponentSlider::JColourComponentSlider(JColourSelector &owner, const juce::String &label)
    : juce::Slider(label), owner_(owner)
{
    // The slider's value is a channel from 0 to 255 in every mode; the mode affects only the
    // conversion to and from text.
    setRange(0, 255, 1);
    if (TyxLookAndFeel *lf = lookandfeel_get())
        setLookAndFeel(lf);
}

juce::String JColourComponentSlider::getTextFromValue(double value)
{
    // A value of 128 reads "128" in mode 1, "0.50" in mode 2 and "80" in mode 3.
    char text[32];
    switch (owner_.getDisplayMode()) {
    case 1:
        std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
        break;
    case 3:
        std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(static_cast<int>(value)));
        break;
    default:
        std::snprintf(text, sizeof text, "%.2f", value / 255.0);
        break;
    }
    return text;
}

double JColourComponentSlider::getValueFromText(const juce::String &text)
{
    // The inverse of getTextFromValue, with entries limited to the channel's range: "300" in mode
    // 1 and "1FF" in mode 3 both give 255. In mode 2, "0.5" gives 127.5, which the slider's step
    // of 1 then rounds.
    juce::String t = text.trim();
    switch (owner_.getDisplayMode()) {
    case 1:
        return juce::jlimit(0, 255, t.getIntValue());
    case 3:
        return juce::jlimit(0, 255, t.getHexValue32());
    default:
        return juce::jlimit(0.0, 1.0, t.getDoubleValue()) * 255.0;
    }
}

ColourTextButton::ColourTextButton(int id, const juce::String &text)
    : FontedTextButton(text), id_(id)
{}

juce::Font ColourTextButton::getFont() { return juce::Font("Arial", 11.0f, juce::Font::bold); }

// ---- the picker

JColourSelector::JColourSelector(int flags, int edgeGap, int gapAroundColourSpace)
    : flags_(flags), edgeGap_(edgeGap), spaceGap_(gapAroundColourSpace),
      displayMode_(s_lastdisplaymode)
{
    if (TyxLookAndFeel *lf = lookandfeel_get())
        setLookAndFeel(lf);
    // The sliders read the display mode through their owner when they make their text, so
    // displayMode_ has to be set before they are built, as the initialiser list does.
    if (flags_ & showSliders) {
        const char *names[] = {"red", "green", "blue", "alpha"};
        for (int i = 0; i < 4; ++i) {
            sliders_[i] = std::make_unique<JColourComponentSlider>(*this, text_of(names[i]));
            sliders_[i]->addListener(this);
            // The alpha slider is made even when alpha is not edited, but is then neither added
            // nor shown.
            if (i < 3 || (flags_ & showAlphaChannel))
                addAndMakeVisible(sliders_[i].get());
        }
    }
    if (flags_ & showButtons) {
        const char *labels[] = {"0-255", "0-1", "hex", "store", "load", "save"};
        for (int i = 0; i < 6; ++i) {
            // Ids run from 1 and match the display modes for the first three buttons, so the
            // button of mode m is buttons_[m - 1]. The labels of those three are not translated.
            buttons_[i] = std::make_unique<ColourTextButton>(i + 1, i < 3 ? juce::String(labels[i])
                                                                          : text_of(labels[i]));
            buttons_[i]->addListener(this);
            // The three modes and "store" stay pressed; "load" and "save" act once per click.
            if (i < 4)
                buttons_[i]->setClickingTogglesState(true);
            addAndMakeVisible(buttons_[i].get());
        }
        buttons_[displayMode_ - 1]->setToggleState(true, juce::dontSendNotification);
    }
    if (flags_ & showColourspace) {
        // Both views keep references to h_, s_ and v_ and so see each change without being handed
        // it. These members are declared before the views and therefore outlive them.
        space_ = std::make_unique<JColourSpaceView>(*this, h_, s_, v_, spaceGap_);
        hue_ = std::make_unique<JHueSelectorComp>(*this, h_, s_, v_, spaceGap_);
        addAndMakeVisible(space_.get());
        addAndMakeVisible(hue_.get());
    }
    // The hue, saturation and brightness must match colour_ before update, which places the
    // markers by them.
    updateHSV();
    update();
}

JColourSelector::~JColourSelector()
{
    for (auto &s : sliders_)
        if (s)
            s->removeListener(this);
    for (auto &b : buttons_)
        if (b)
            b->removeListener(this);
    setLookAndFeel(nullptr);
}

juce::Colour JColourSelector::getCurrentColour() const
{
    return (flags_ & showAlphaChannel) ? colour_ : colour_.withAlpha(static_cast<juce::uint8>(255));
}

void JColourSelector::setCurrentColour(juce::Colour c)
{
    // Stopping at an equal colour avoids a needless round of updates and a change message with
    // nothing new in it.
    if (c == colour_)
        return;
    colour_ = (flags_ & showAlphaChannel) ? c : c.withAlpha(static_cast<juce::uint8>(255));
    updateHSV();
    update();
}

// Needed after colour_ is set from outside the fields. setHue and setSV skip it, since they
// already hold the exact values.
void JColourSelector::updateHSV() { colour_.getHSB(h_, s_, v_); }

void JColourSelector::setHue(float h)
{
    h = juce::jlimit(0.0f, 1.0f, h);
    if (h == h_)
        return;
    h_ = h;
    // The colour follows from the hue, not the other way round. A grey has no hue of its own, so
    // reading it back from colour_ would throw the strip's marker to 0 whenever the saturation is
    // 0.
    colour_ = juce::Colour(h_, s_, v_, colour_.getFloatAlpha());
    update();
}

void JColourSelector::setSV(float s, float v)
{
    s = juce::jlimit(0.0f, 1.0f, s);
    v = juce::jlimit(0.0f, 1.0f, v);
    // Both values are compared after limiting, so a drag that continues beyond a corner of the
    // field sends no further changes.
    if (s == s_ && v == v_)
        return;
    s_ = s;
    v_ = v;
    colour_ = juce::Colour(h_, s_, v_, colour_.getFloatAlpha());
    update();
}

void JColourSelector::update()
{
    // Brings all the pieces in line with colour_ and then tells the listeners. It expects h_, s_
    // and v_ to be current already.
    const juce::uint8 channels[4] = {colour_.getRed(), colour_.getGreen(), colour_.getBlue(),
                                     colour_.getAlpha()};
    // Set silently: a notification would come back through sliderValueChanged while the other
    // sliders still hold their old values, and so mix two colours.
    for (int i = 0; i < 4; ++i)
        if (sliders_[i])
            sliders_[i]->setValue(channels[i], juce::dontSendNotification);
    if (space_)
        space_->updateIfNeeded();
    if (hue_)
        hue_->updateMarker();
    if (flags_ & showColourAtTop)
        repaint(0, edgeGap_, getWidth(), topSpace_ - edgeGap_);
    // The message is delivered later from the message loop, and several before then merge into
    // one. A listener therefore has to read the current colour rather than count changes.
    sendChangeMessage();
}

void JColourSelector::setDisplayMode(int mode)
{
    // The limit keeps displayMode_ - 1 a valid button index for the next picker, which starts from
    // this mode. The buttons' own states are left to buttonClicked.
    displayMode_ = juce::jlimit(1, 3, mode);
    s_lastdisplaymode = displayMode_;
    for (auto &s : sliders_)
        if (s)
            s->updateText();
}

void JColourSelector::turnOffStoringMode()
{
    storing_ = false;
    // The notification runs buttonClicked as a click would, which repaints the picker now that
    // storing is over. Without a button row there is nothing to reset.
    if (buttons_[3])
        buttons_[3]->setToggleState(false, juce::sendNotification);
}

// The plain picker has no swatches, so this answers black and the setter ignores what it is given;
// a derived picker overrides both.
juce::Colour JColourSelector::getSwatchColour(int) { return juce::Colours::black; }

void JColourSelector::setSwatchColour(int, const juce::Colour &) {}

void JColourSelector::swatchClicked(int index)
{
    // Storing lasts for one swatch: the mode ends first, then the current colour overwrites the
    // swatch and the picker's own colour stays as it was.
    if (storing_) {
        turnOffStoringMode();
        setSwatchColour(index, getCurrentColour());
        if (SwatchComponent *s = getSwatch(index))
            s->repaint();
        return;
    }
    setCurrentColour(getSwatchColour(index));
}

void JColourSelector::sliderValueChanged(juce::Slider *)
{
    // The colour is rebuilt from all the sliders, whichever one moved. A slider that is missing,
    // or the alpha slider while alpha is not edited, counts as 255.
    auto channel = [this](int i) {
        return static_cast<juce::uint8>(sliders_[i] && (i < 3 || (flags_ & showAlphaChannel))
                                            ? static_cast<int>(sliders_[i]->getValue())
                                            : 255);
    };
    setCurrentColour(juce::Colour(channel(0), channel(1), channel(2), channel(3)));
}

void JColourSelector::buttonClicked(juce::Button *b)
{
    auto *button = dynamic_cast<ColourTextButton *>(b);
    if (!button)
        return;
    int id = button->getId();
    if (id >= 1 && id <= 3) {
        // One mode is always chosen.
        if (!button->getToggleState()) {
            // The button has already toggled itself by now, so an "off" state means the chosen
            // mode was clicked again; it is pressed back in silently.
            button->setToggleState(true, juce::dontSendNotification);
            return;
        }
        // Silence matters here: with a notification, each button switched off would re-enter this
        // method, find itself off and press itself in again.
        for (int other = 1; other <= 3; ++other)
            if (other != id && buttons_[other - 1])
                buttons_[other - 1]->setToggleState(false, juce::dontSendNotification);
        setDisplayMode(id);
    } else if (id == 4) {
        storing_ = button->getToggleState();
        if (!storing_)
            repaint();
    } else if (id == 5) {
        loadFile();
    } else if (id == 6) {
        saveFile();
    }
}

// ---- layout and painting

void JColourSelector::resized()
{
    // Heights are shared out from the bottom up and the colour space takes the rest. For example,
    // with all sections, 56 swatches, a gap of 4 and 300 by 500 pixels, the top takes 38, the
    // sliders 92, the buttons 24 and the swatches 162, leaving 180 for the space.
    const int W = getWidth(), H = getHeight(), g = edgeGap_;
    const int n = getNumSwatches();
    // Eight swatches to a row, rounded up: 56 make 7 rows, so 7 * 22 + 8 = 162 with a gap of 4.
    const int swatchH = n == 0 ? 0 : (n + 7) / 8 * 22 + 2 * g;
    const bool alpha = (flags_ & showAlphaChannel) != 0;
    const int k = alpha ? 4 : 3;
    const int sliderH = (flags_ & showSliders) ? std::min(k * 22 + g, percent(H, 0.3)) : 0;
    const int buttonH = (flags_ & showButtons) ? g + 20 : 0;
    topSpace_ = (flags_ & showColourAtTop) ? std::min(2 * g + 30, percent(H, 0.2)) : g;
    int y = topSpace_;
    if (space_) {
        const int stripW = std::min(50, percent(W, 0.15));
        const int spaceH = H - topSpace_ - sliderH - swatchH - buttonH - g;
        space_->setBounds(g, topSpace_, W - stripW - g - 4, spaceH);
        const int right = space_->getRight();
        // The strip takes what is left to the right of the field after 4 pixels. At a width of 300
        // and a gap of 4 the field spans 4 to 251 and the strip 255 to 296.
        hue_->setBounds(right + 4, topSpace_, W - g - right - 4, spaceH);
        y = H - sliderH - swatchH - buttonH - g;
    }
    if (flags_ & showSliders) {
        // In the same example each slider gets a step of 92 / 4 = 23, of which 21 is its height.
        const int h = std::max(4, sliderH / k);
        for (int i = 0; i < k; ++i) {
            sliders_[i]->setBounds(percent(W, 0.2), y, percent(W, 0.72), h - 2);
            y += h;
        }
    }
    if (flags_ & showButtons) {
        const int by = y + g;
        // The mode buttons are placed from the left edge, the store, load and save buttons from
        // the right, so extra width opens up between the groups.
        const int xs[6] = {2 * g,           2 * g + 50,      2 * g + 90,
                           W - 2 * g - 150, W - 2 * g - 100, W - 2 * g - 50};
        const int ws[6] = {47, 37, 37, 47, 47, 47};
        for (int i = 0; i < 6; ++i)
            buttons_[i]->setBounds(xs[i], by, ws[i], 20);
        y += g + buttonH;
    }
    if (n >= 1) {
        // The swatches are made here and not in the constructor, where the virtual getNumSwatches
        // would still answer the base's 0. They are made again only when their number changes.
        if (static_cast<int>(swatches_.size()) != n) {
            swatches_.clear();
            for (int i = 0; i < n; ++i) {
                swatches_.push_back(std::make_unique<SwatchComponent>(*this, i));
                addAndMakeVisible(swatches_.back().get());
            }
        }
        // At a width of 300 a column is 35 wide, so swatch 9 (second row, second column) starts at
        // x = 8 + 35 + 2 = 45 and is 31 wide.
        const int cw = (W - 16) / 8;
        for (int i = 0; i < n; ++i)
            swatches_[static_cast<size_t>(i)]->setBounds(8 + cw * (i % 8) + 2,
                                                         y + g + 22 * (i / 8) + 2, cw - 4, 18);
    }
}

void JColourSelector::paint(juce::Graphics &g)
{
    g.fillAll(juce::Colour::greyLevel(0.9f));
    const int gap = edgeGap_;
    if (flags_ & showColourAtTop) {
        juce::Colour c = getCurrentColour();
        // The colour is laid over both tones of a checkerboard, so a translucent one lets the
        // pattern through and an opaque one hides it.
        g.fillCheckerBoard(
            juce::Rectangle<int>(2 * gap, 2 * gap, getWidth() - 4 * gap, topSpace_ - 4 * gap)
                .toFloat(),
            10, 10, juce::Colour(221, 221, 221).overlaidWith(c),
            juce::Colours::white.overlaidWith(c));
    }
    if (flags_ & showSliders) {
        g.setColour(juce::Colours::black);
        g.setFont(juce::Font("Arial", 11.0f, juce::Font::plain));
        // The visibility test drops the label of an alpha slider that was made but not shown.
        for (auto &s : sliders_)
            if (s && s->isVisible())
                g.drawText(s->getName() + ":", 0, s->getY(), s->getX() - 8, s->getHeight(),
                           juce::Justification::centredRight, false);
    }
    g.setColour(juce::Colours::black);
    g.drawRect(getLocalBounds(), 1);
}

// ---- the window

void JColourSelector::mouseDown(const juce::MouseEvent &e)
{
    // The offset from the mouse to the window's corner, in screen coordinates so that it stays
    // valid while the window moves. Grabbing a window at (100, 100) from (130, 110) keeps (-30,
    // -10).
    dragStart_ = getScreenPosition() - e.getScreenPosition();
}

void JColourSelector::mouseDrag(const juce::MouseEvent &e)
{
    if (isOnDesktop())
        setTopLeftPosition(e.getScreenPosition() + dragStart_);
}

void JColourSelector::close()
{
    juce::setIgnoreModalExitEvent(*this, true);
    // Several paths lead here, and one may follow another, such as a lost focus during closing;
    // the test makes a second call harmless to the modal state.
    if (isCurrentlyModal(false))
        exitModalState(0);
}

bool JColourSelector::keyPressed(const juce::KeyPress &key)
{
    if (key.isKeyCode(juce::KeyPress::returnKey)) {
        close();
        return true;
    }
    return false;
}

void JColourSelector::inputAttemptWhenModal() { close(); }

void JColourSelector::focusLost(FocusChangeType)
{
    juce::Component *now = juce::Component::getCurrentlyFocusedComponent();
    // Focus moving to a child, such as a slider's text box, keeps the picker open. A null
    // component means that nothing in the application has the focus.
    if (isCurrentlyModal(false) && (now == nullptr || (now != this && !isParentOf(now))))
        close();
}

int JColourSelector::showAt(juce::Component *c)
{
    if (c && c->isShowing()) {
        juce::Rectangle<int> anchor = c->getScreenBounds();
        // The anchor's own bounds serve as the limits when no display holds its top left corner.
        juce::Rectangle<int> area = anchor;
        std::vector<tyx::graphics::display_area> displays = tyx::graphics::displays_list(false);
        int i = tyx::graphics::displays_indexforpoint(displays, anchor.getX(), anchor.getY());
        if (i >= 0)
            area = displays[static_cast<size_t>(i)].work;
        // Only the size matters on the way in; the positioning call fills in x and y. The picker
        // needs its size before this.
        t_rect r = {0, 0, static_cast<double>(getWidth()), static_cast<double>(getHeight())};
        t_rect a, bounds;
        rect_from_juce_rectangle(&anchor, &a);
        rect_from_juce_rectangle(&area, &bounds);
        jgraphics_position_one_rect_near_another_rect_but_keep_inside_a_third_rect(&r, &a, &bounds);
        setTopLeftPosition(static_cast<int>(r.x), static_cast<int>(r.y));
    }
    addToDesktop(juce::ComponentPeer::windowHasDropShadow);
    setVisible(true);
    toFront(true);
    // Blocks until close ends the modal state. The picker itself lives on afterwards, so the
    // caller can still read its colour.
    int result = runModalLoop();
    removeFromDesktop();
    return result;
}

void JColourSelector::loadFile()
{
    char name[512] = "";
    int16_t path = 0;
    t_fourcc type = 0;
    const t_fourcc types[1] = {TYX_TYPE_JSON};
    // A non-zero answer ends the loading before anything is read.
    if (open_dialog(name, &path, &type, types, 1) != 0)
        return;
    if (swatches_read(name, path) != 0)
        return;
    // Marked only after a successful read, so a file that fails to load does not cause the palette
    // to be written at shut-down.
    swatches_markchanged();
    update();
    repaint();
}

void JColourSelector::saveFile()
{
    char name[512] = "untitled.tyxswatches";
    int16_t path = 0;
    t_fourcc type = 0;
    const t_fourcc types[1] = {TYX_TYPE_JSON};
    if (saveasdialog_extended(name, &path, &type, types, 1) != 0)
        return;
    swatches_write(name, path);
}

} // namespace tyx::view
