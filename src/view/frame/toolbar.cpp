// The patcher toolbar: its item factory over the toolbar definition, the
// poll of the buttons' states, the pointer's entering and leaving, and its
// painting.
#include "view/frame/toolbar.h"

#include "shell/menus/command_internal.h"
#include "shell/menus/jmenu_internal.h"
#include "shell/menus/toolbar_internal.h"
#include "tyx/attr.h"
#include "tyx/dispatch.h"
#include "tyx/symbols.h"
#include "view/frame/caption.h"
#include "view/lookandfeel/lookandfeel_internal.h"

namespace tyx::view {

namespace {

// The toolkit's timer as the poll's clock.
class TimerClock : public ToolbarPollClock, private juce::Timer {
public:
    // Starting a timer that already runs begins its interval anew.
    void start(int intervalms) override { startTimer(intervalms); }
    void stop() override { stopTimer(); }
    bool isRunning() const override { return isTimerRunning(); }

private:
    void timerCallback() override
    {
        if (tick)
            tick();
    }
};

std::unique_ptr<ToolbarPollClock> timer_clock() { return std::make_unique<TimerClock>(); }
// Null means the toolkit's timer.
toolbar_clock_maker s_clockmaker = nullptr;

bool named(symbol *s) { return s && s->s_name[0]; }

// The toolkit's fixed ids of the special names, 0 for any other.
int special_id(symbol *name)
{
    // The whole name must match. The toolkit's ids for these are negative: -1 for the bar, -2 for
    // the spacer and -3 for the flexible spacer, so they never meet the positive ids of the items.
    if (!name)
        return 0;
    const std::string n = name->s_name;
    if (n == "-")
        return juce::ToolbarItemFactory::separatorBarId;
    if (n == " ")
        return juce::ToolbarItemFactory::spacerId;
    if (n == "--")
        return juce::ToolbarItemFactory::flexibleSpacerId;
    return 0;
}

// An item shows only as a button with an icon: a name that is neither a
// command nor a menu, or one naming no icon, has nothing to show.
bool has_button(_jtoolbaritem *it)
{
    if (!it || !it->name)
        return false;
    // Commands come before menus, in the same order as in createItem(). A command without an icon
    // ends the search, even if a menu has the same name.
    if (_jcommand *c = jcommand_lookup(it->name))
        return named(c->icon);
    if (t_jmenu *m = jmenu_lookup(it->name))
        return named(m->icon);
    return false;
}

} // namespace

toolbar_clock_maker set_toolbar_clock(toolbar_clock_maker make)
{
    // Applies to toolbars made from now on, since each asks for its clock in its constructor. The
    // old maker is returned so that the caller can put it back.
    toolbar_clock_maker before = s_clockmaker;
    s_clockmaker = make;
    return before;
}

// ---- the factory

PatcherToolbarItemFactory::PatcherToolbarItemFactory(PatcherToolbarComponent *toolbar, object *view,
                                                     symbol *id)
    : toolbar_(toolbar), view_(view), id_(id)
{
    // An empty or unknown id leaves the factory without items, and the frame then drops the
    // toolbar.
    if (t_jtoolbar *t = named(id) ? jtoolbar_lookup(id) : nullptr)
        if (t->items)
            items_ = *t->items;
}

_jtoolbaritem *PatcherToolbarItemFactory::itemForId(int id) const
{
    // Ids are positions counted from 1, so id 3 is items_[2]. Zero, the toolkit's negative ids and
    // anything past the end give null.
    return id >= 1 && id <= static_cast<int>(items_.size()) ? items_[static_cast<size_t>(id - 1)]
                                                            : nullptr;
}

void PatcherToolbarItemFactory::getAllToolbarItemIds(juce::Array<int> &ids)
{
    bool kinds[3] = {false, false, false};
    for (size_t i = 0; i < items_.size(); ++i) {
        // Maps -1, -2 and -3 to the places 0, 1 and 2, so each special kind is listed once however
        // often it occurs; the loop at the end turns the places back into ids.
        if (int s = special_id(items_[i] ? items_[i]->name : nullptr))
            kinds[-s - 1] = true;
        else if (has_button(items_[i]))
            ids.add(static_cast<int>(i) + 1);
    }
    for (int k = 0; k < 3; ++k)
        if (kinds[k])
            ids.add(-(k + 1));
}

void PatcherToolbarItemFactory::getDefaultItemSet(juce::Array<int> &ids)
{
    // Keeps the order and every repeat, unlike the list of all ids. An item with nothing to show
    // is left out but still uses up its number: a button, "-", an item without an icon and another
    // button give 1, -1, 4.
    for (size_t i = 0; i < items_.size(); ++i) {
        if (int s = special_id(items_[i] ? items_[i]->name : nullptr))
            ids.add(s);
        else if (has_button(items_[i]))
            ids.add(static_cast<int>(i) + 1);
    }
}

juce::ToolbarItemComponent *PatcherToolbarItemFactory::createItem(int itemId)
{
    _jtoolbaritem *it = itemForId(itemId);
    if (!it || !it->name)
        return nullptr;
    symbol *label = nullptr, *caption = nullptr, *icon = nullptr, *downicon = nullptr;
    symbol *downcaption = nullptr;
    _jcommand *command = nullptr;
    // A menu's caption goes away on a click; a command decides by its flag.
    bool clearcaption = true;
    if (_jcommand *c = jcommand_lookup(it->name)) {
        label = c->label, caption = c->caption, icon = c->icon, downicon = c->downicon;
        downcaption = c->downcaption;
        clearcaption = (c->flags & JCOMMAND_CLEARCAPTION) != 0;
        command = c;
    } else if (t_jmenu *m = jmenu_lookup(it->name)) {
        label = m->label, caption = m->caption, icon = m->icon, downicon = m->downicon;
        downcaption = m->downcaption;
    } else {
        return nullptr;
    }
    if (!named(icon))
        return nullptr;
    // The caption, else the label, else nothing. The text for the down state falls back to this
    // one.
    auto text = juce::String::fromUTF8(named(caption) ? caption->s_name
                                       : named(label) ? label->s_name
                                                      : "");
    auto down = named(downcaption) ? juce::String::fromUTF8(downcaption->s_name) : text;
    std::unique_ptr<juce::Drawable> normal = createDrawableForIcon(icon);
    // An icon name that yields no drawable is itself drawn as text, so the button still has
    // something to show and click.
    if (!normal) {
        auto t = std::make_unique<juce::DrawableText>();
        t->setText(juce::String::fromUTF8(icon->s_name));
        t->setFont(juce::Font(juce::Font::getDefaultSansSerifFontName(), 12.0f, juce::Font::plain),
                   true);
        t->setColour(juce::Colours::darkslategrey);
        t->setJustification(juce::Justification::centred);
        t->setBoundingBox(juce::Parallelogram<float>(juce::Rectangle<float>(0, 0, 40, 16)));
        normal = std::move(t);
    }
    std::unique_ptr<juce::Drawable> toggled =
        named(downicon) ? createDrawableForIcon(downicon) : nullptr;
    auto *b = new PatcherToolbarButton(toolbar_, itemId, text, down, std::move(normal),
                                       std::move(toggled), command, clearcaption);
    // The toolbar owns the button once it is returned, while the factory goes on listening to it,
    // so the factory has to outlive the buttons.
    b->addListener(this);
    return b;
}

void PatcherToolbarItemFactory::buttonClicked(juce::Button *b)
{
    auto *item = dynamic_cast<juce::ToolbarItemComponent *>(b);
    _jtoolbaritem *it = item ? itemForId(item->getItemId()) : nullptr;
    if (!it)
        return;
    object *window = nullptr;
    object_method(view_, gensym("getwind"), &window);
    // The button's bottom left corner on screen, taken before the click is processed, as that may
    // change the window.
    juce::Point<int> corner = b->localPointToGlobal(juce::Point<int>(0, b->getHeight()));
    if (auto *pb = dynamic_cast<PatcherToolbarButton *>(b))
        if (pb->shouldDestroyCaptionOnClick())
            pb->destroyCaptionComponent();
    jtoolbaritem_processclick(it, window, 1, static_cast<int16_t>(corner.x),
                              static_cast<int16_t>(corner.y));
}

void PatcherToolbarItemFactory::updateToolbar()
{
    for (int i = 0; i < toolbar_->getNumItems(); ++i) {
        juce::ToolbarItemComponent *c = toolbar_->getItemComponent(i);
        // Separators and spacers have negative ids and no status to ask for.
        _jtoolbaritem *it = c && c->getItemId() > 0 ? itemForId(c->getItemId()) : nullptr;
        if (!it)
            continue;
        // Statuses are asked for only while the toolbar is active or the pointer is in it.
        // Otherwise every button is disabled and keeps its last toggle state.
        if (toolbar_->getActive() || toolbar_->getIsMouseInside()) {
            t_atom_long enabled = 1, state = 0;
            jtoolbaritem_getstatus(it, view_, &state, &enabled);
            c->setEnabled(enabled != 0);
            // Set without notification: the poll shows a state, it must not act like a click.
            c->setToggleState(state != 0, juce::dontSendNotification);
        } else {
            c->setEnabled(false);
        }
        if (auto *pb = dynamic_cast<PatcherToolbarButton *>(c))
            pb->updateCaption();
    }
}

// ---- the toolbar

// Sees the pointer enter and leave the toolbar and everything in it.
class PatcherToolbarComponent::MouseWatch : public juce::MouseListener {
public:
    explicit MouseWatch(PatcherToolbarComponent *t) : toolbar_(t)
    {
        // With true the events of nested children arrive as well; the buttons cover much of the
        // toolbar and would otherwise hide the pointer from it.
        toolbar_->addMouseListener(this, true);
    }
    ~MouseWatch() override { toolbar_->removeMouseListener(this); }
    void mouseEnter(const juce::MouseEvent &) override { toolbar_->setIsMouseInside(true); }
    void mouseExit(const juce::MouseEvent &e) override
    {
        // Leaving a button for the toolbar itself is no leaving.
        auto p = e.getEventRelativeTo(toolbar_).getPosition();
        // The event may come from a button, so its position is first made relative to the toolbar.
        // Only a point outside the toolbar's bounds counts as leaving.
        if (!toolbar_->getLocalBounds().contains(p))
            toolbar_->setIsMouseInside(false);
    }

private:
    PatcherToolbarComponent *toolbar_;
};

PatcherToolbarComponent::PatcherToolbarComponent(object *view)
    : view_(view), clock_(s_clockmaker ? s_clockmaker() : timer_clock())
{
    // Set before anything can start the clock. The lambda holds this, so the destructor stops the
    // clock.
    clock_->tick = [this] { updateToolbar(); };
    setWantsKeyboardFocus(false);
    setMouseClickGrabsKeyboardFocus(false);
    setLookAndFeel(lookandfeel_get());
    // Done in the constructor so that the frame can count the items right after making the
    // toolbar.
    init();
    watch_ = std::make_unique<MouseWatch>(this);
}

PatcherToolbarComponent::~PatcherToolbarComponent()
{
    watch_.reset();
    // The buttons go while the factory they report to still exists. Clearing also lays the toolbar
    // out again, and resized() without a factory would build the items anew.
    clear();
    factory_.reset();
    clock_->stop();
    setLookAndFeel(nullptr);
}

void PatcherToolbarComponent::init()
{
    if (factory_)
        return;
    // The factory is stored before the items are added: adding them runs resized(), which would
    // call init() again if it found none.
    factory_ = std::make_unique<PatcherToolbarItemFactory>(
        this, view_, object_attr_getsym(view_, gensym("toolbarid")));
    addDefaultItems(*factory_);
    // The toolbar's own setting does not reach its children, so each item is told separately not
    // to take the keys on a click.
    for (int i = 0; i < getNumItems(); ++i)
        if (juce::ToolbarItemComponent *c = getItemComponent(i))
            c->setMouseClickGrabsKeyboardFocus(false);
}

void PatcherToolbarComponent::setActive(bool on)
{
    if (on == active_)
        return;
    active_ = on;
    updateTimer();
    updateToolbar();
    repaint();
}

void PatcherToolbarComponent::setIsMouseInside(bool on)
{
    if (on == inside_)
        return;
    inside_ = on;
    updateTimer();
    updateToolbar();
    repaint();
}

void PatcherToolbarComponent::updateToolbar()
{
    if (factory_)
        factory_->updateToolbar();
}

void PatcherToolbarComponent::updateTimer()
{
    // The pointer alone does not start the poll: in an inactive toolbar the buttons are brought up
    // to date as it enters and leaves.
    if (isVisible() && active_) {
        clock_->start(k_pollms);
        return;
    }
    // One last tick before stopping, so the buttons do not stay as the previous poll left them.
    if (clock_->tick)
        clock_->tick();
    clock_->stop();
}

void PatcherToolbarComponent::resized()
{
    if (!factory_)
        init();
    // States are refreshed before the toolkit places the items.
    updateToolbar();
    juce::Toolbar::resized();
}

void PatcherToolbarComponent::paint(juce::Graphics &g)
{
    juce::Colour a = active_ ? juce::Colour(202, 202, 202) : juce::Colour(232, 232, 232);
    juce::Colour b = a.darker(active_ ? 0.3f : 0.1f);
    const float h = static_cast<float>(getHeight() - 1), w = static_cast<float>(getWidth() - 1);
    // The gradient runs across the toolbar's short side, down a horizontal one and from left to
    // right in a vertical one.
    g.setGradientFill(isVertical() ? juce::ColourGradient(a, 0, 0, b, w, 0, false)
                                   : juce::ColourGradient(a, 0, 0, b, 0, h, false));
    g.fillAll();
}

} // namespace tyx::view
