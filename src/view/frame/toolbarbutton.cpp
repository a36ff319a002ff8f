// The toolbar's buttons: their square size, their image (faded while
// disabled), their caption bubbles and hints, and the icon images read from
// files found along the search path.
#include <cstring>

#include "shell/clue/clue_internal.h"
#include "shell/menus/command_internal.h"
#include "tyx/path.h"
#include "view/frame/caption.h"
#include "view/frame/toolbar.h"
#include "view/lookandfeel/lookandfeel_internal.h"

namespace tyx::view {

// An empty or null symbol, a name not found, a path that won't convert, a missing file and an
// image that can't be read all come back as null, so callers test one result only.
std::unique_ptr<juce::Drawable> PatcherToolbarItemFactory::createDrawableForIcon(symbol *icon)
{
    if (!icon || !icon->s_name[0])
        return nullptr;
    char name[TYX_PATH_CHARS] = {};
    // The copy stops one short of the zeroed buffer, so the name stays terminated even when a
    // longer one is cut.
    std::strncpy(name, icon->s_name, sizeof name - 1);
    int16_t path = 0;
    t_fourcc type = 0;
    if (locatefile_extended(name, &path, &type, nullptr, 0) != 0)
        return nullptr;
    char full[TYX_PATH_CHARS] = {}, native[TYX_PATH_CHARS] = {};
    if (path_topathname(path, name, full) != 0 ||
        path_nameconform(full, native, PATH_STYLE_SLASH, PATH_TYPE_POSIX) != 0)
        return nullptr;
    juce::File file(juce::String::fromUTF8(native));
    if (!file.existsAsFile())
        return nullptr;
    return juce::Drawable::createFromImageFile(file);
}

PatcherToolbarButton::PatcherToolbarButton(PatcherToolbarComponent *toolbar, int id,
                                           const juce::String &label,
                                           const juce::String &downcaption,
                                           std::unique_ptr<juce::Drawable> normal,
                                           std::unique_ptr<juce::Drawable> toggled,
                                           _jcommand *command, bool destroycaptiononclick)
    : juce::ToolbarItemComponent(id, label, true), toolbar_(toolbar), normal_(std::move(normal)),
      toggled_(std::move(toggled)), downcaption_(downcaption), command_(command),
      destroycaption_(destroycaptiononclick)
{
    setMouseClickGrabsKeyboardFocus(false);
    // Before lookandfeel_install has run this passes null, and the button then takes the
    // look-and-feel it inherits.
    setLookAndFeel(lookandfeel_get());
}

PatcherToolbarButton::~PatcherToolbarButton()
{
    caption_.reset();
    setLookAndFeel(nullptr);
}

bool PatcherToolbarButton::getToolbarItemSizes(int depth, bool, int &preferred, int &minimum,
                                               int &maximum)
{
    preferred = minimum = maximum = depth;
    return true;
}

void PatcherToolbarButton::paintButtonArea(juce::Graphics &g, int width, int height, bool, bool)
{
    // A button without a second image keeps its normal one when toggled on.
    juce::Drawable *image = getToggleState() && toggled_ ? toggled_.get() : normal_.get();
    // Two pixels are kept free on each side, so at 4 or less no area is left to draw in or to make
    // an image of.
    if (!image || width <= 4 || height <= 4)
        return;
    juce::Rectangle<float> area(0, 0, static_cast<float>(width - 4),
                                static_cast<float>(height - 4));
    if (isEnabled()) {
        image->drawWithin(g, area.translated(2, 2), juce::RectanglePlacement::centred, 1.0f);
        return;
    }
    // The disabled image is drawn opaque off screen and then faded as a whole, so overlapping
    // shapes don't show through each other. A 28 by 28 button gives a 24 by 24 image placed at 2,
    // 2.
    juce::Image faded(juce::Image::ARGB, width - 4, height - 4, true);
    {
        // The inner scope ends this Graphics before the pixels are changed below.
        juce::Graphics ig(faded);
        image->drawWithin(ig, area, juce::RectanglePlacement::centred, 1.0f);
    }
    faded.multiplyAllAlphas(0.3f);
    g.drawImageAt(faded, 2, 2);
}

void PatcherToolbarButton::mouseEnter(const juce::MouseEvent &e)
{
    juce::ToolbarItemComponent::mouseEnter(e);
    // The caption must exist first, as the clue takes its text from it.
    createCaptionComponent();
    if (command_)
        jcommand_showclue(command_, caption_->getText().toRawUTF8());
}

void PatcherToolbarButton::mouseExit(const juce::MouseEvent &e)
{
    juce::ToolbarItemComponent::mouseExit(e);
    destroyCaptionComponent();
    if (command_)
        jclue_clear();
}

void PatcherToolbarButton::createCaptionComponent()
{
    captionstate_ = getToggleState() ? 1 : 0;
    caption_ = std::make_unique<ToolbarCaptionComponent>(
        captionstate_ ? downcaption_ : getButtonText(), isEnabled());
    caption_->showBelow(*this);
}

void PatcherToolbarButton::destroyCaptionComponent() { caption_.reset(); }

void PatcherToolbarButton::updateCaption()
{
    // A caption's words are fixed when it is made, so a changed toggle state replaces the bubble.
    // With no bubble up nothing happens, which lets callers poll this freely.
    if (caption_ && captionstate_ != (getToggleState() ? 1 : 0))
        createCaptionComponent();
}

} // namespace tyx::view
