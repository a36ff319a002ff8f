// The palette holder on a private X server, over real patcher views: the
// window dragged from its background, a box that takes its own presses,
// the highlight the keys chose kept against the pointer, the two ways it
// goes away, its limits and aspect, the counter badge, its rounded
// corners; and the navigator scrolling a large patcher when its zoom box
// is dragged.
#include <map>
#include <string>
#include <vector>

#include "display_fixture.h"
#include "shell/palettes/holder.h"
#include "shell/palettes/paletteboxes_internal.h"
#include "support/xinput.h"
#include "tyx/jbox.h"
#include "tyx/patcherview.h"
#include "view/box/boxcomponent.h"
#include "view/palettes/holder_internal.h"
#include "view/palettes/navigator_internal.h"
#include "view/palettes/palettes_internal.h"
#include "view/patcherview/patcherview_insert.h"

using namespace viewtest;
using tyx::view::JPatcherHolderComponent;
using tyx::view::PatcherClickScreen;
using tyx::view::PatcherComponent;
using tyxtest::wait_until;
namespace palettes = tyx::shell::palettes;

namespace {

// What the test palette answers and what it heard.
struct palette_state {
    std::map<object *, t_atom_long> clicks; // "clickaction" and "doubleclickaction"
    std::map<object *, std::string> tracks; // "trackaction"
    object *keybox = nullptr;               // "keyaction": that box, else long keylong
    object *keyfrom = nullptr;              // the box "keyaction" was given
    t_atom_long keylong = 0;
    std::string caption = "caption";
    t_atom_long specialcount = 0;
    t_atom_long options = 0;
    t_rect limits = {-1, 0, 0, 0};
    int invisactions = 0;
    std::vector<std::string> asked;
};
palette_state &pal()
{
    static palette_state s;
    return s;
}

struct palette {
    object ob;
};

t_max_err pal_click(palette *, symbol *s, t_atom_long argc, atom *argv, atom *rv)
{
    pal().asked.push_back(s->s_name);
    auto it = pal().clicks.find(palettes::handler_box(argc, argv));
    atom_setlong(rv, it == pal().clicks.end() ? 0 : it->second);
    return 0;
}
t_max_err pal_track(palette *, symbol *, t_atom_long argc, atom *argv, atom *rv)
{
    auto it = pal().tracks.find(palettes::handler_box(argc, argv));
    if (it != pal().tracks.end())
        atom_setsym(rv, gensym(it->second.c_str()));
    return 0;
}
t_max_err pal_key(palette *, symbol *, t_atom_long argc, atom *argv, atom *rv)
{
    pal().keyfrom = palettes::handler_box(argc, argv);
    if (pal().keybox)
        atom_setobj(rv, pal().keybox);
    else
        atom_setlong(rv, pal().keylong);
    return 0;
}
t_max_err pal_caption(palette *, symbol *, t_atom_long, atom *, atom *rv)
{
    atom_setsym(rv, gensym(pal().caption.c_str()));
    return 0;
}
t_max_err pal_specialcount(palette *, symbol *, t_atom_long, atom *, atom *rv)
{
    atom_setlong(rv, pal().specialcount);
    return 0;
}
void pal_invisaction(palette *) { ++pal().invisactions; }
void pal_options(palette *, t_atom_long *o) { *o = pal().options; }
void pal_limits(palette *, t_rect *r)
{
    if (pal().limits.x != -1)
        *r = pal().limits;
}

mclass *palette_class()
{
    static tyxtest::PerStart<mclass *> once;
    return once.get([] {
        mclass *c = class_new("palettetest_palette", nullptr, nullptr, sizeof(palette), nullptr, 0);
        for (const char *s : {"clickaction", "doubleclickaction"})
            class_addmethod(c, TYX_METHOD(pal_click), s, A_GIMMEBACK, 0);
        class_addmethod(c, TYX_METHOD(pal_track), "trackaction", A_GIMMEBACK, 0);
        class_addmethod(c, TYX_METHOD(pal_key), "keyaction", A_GIMMEBACK, 0);
        class_addmethod(c, TYX_METHOD(pal_caption), "caption", A_GIMMEBACK, 0);
        class_addmethod(c, TYX_METHOD(pal_specialcount), "specialcount", A_GIMMEBACK, 0);
        class_addmethod(c, TYX_METHOD(pal_invisaction), "invisaction", A_CANT, 0);
        class_addmethod(c, TYX_METHOD(pal_options), "holderoptions", A_CANT, 0);
        class_addmethod(c, TYX_METHOD(pal_limits), "resizelimits", A_CANT, 0);
        return c;
    });
}

// A box that counts the mouse events it is given.
struct button {
    t_jbox b;
};
struct button_log {
    int downs = 0, drags = 0, ups = 0, moves = 0, leaves = 0;
};
button_log &pressed()
{
    static button_log l;
    return l;
}
void *button_new(symbol *s, t_atom_long argc, atom *argv)
{
    auto *x = static_cast<button *>(object_alloc(class_findbyname(S("box"), s)));
    if (!x || jbox_new(&x->b, 0, argc, argv) != 0) {
        object_free(x);
        return nullptr;
    }
    jbox_ready(&x->b);
    return x;
}
void button_free(button *x) { jbox_free(&x->b); }
void button_down(button *, object *, t_pt, t_atom_long) { ++pressed().downs; }
void button_drag(button *, object *, t_pt, t_atom_long) { ++pressed().drags; }
void button_up(button *, object *, t_pt, t_atom_long) { ++pressed().ups; }
void button_move(button *, object *, t_pt, t_atom_long) { ++pressed().moves; }
void button_leave(button *, object *, t_pt, t_atom_long) { ++pressed().leaves; }
void button_class()
{
    static tyxtest::PerStart<bool> made;
    made.get([] {
        mclass *c = class_new("palettetest_button", TYX_METHOD(button_new), TYX_METHOD(button_free),
                              sizeof(button), nullptr, A_GIMME, 0);
        c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
        jbox_initclass(c, 0);
        class_addmethod(c, TYX_METHOD(button_down), "mousedown", A_CANT, 0);
        class_addmethod(c, TYX_METHOD(button_drag), "mousedrag", A_CANT, 0);
        class_addmethod(c, TYX_METHOD(button_up), "mouseup", A_CANT, 0);
        class_addmethod(c, TYX_METHOD(button_move), "mousemove", A_CANT, 0);
        class_addmethod(c, TYX_METHOD(button_leave), "mouseleave", A_CANT, 0);
        class_register(S("box"), c);
        return true;
    });
}

class PalettesOnDisplay : public ViewsOnDisplay {
protected:
    void SetUp() override
    {
        ViewsOnDisplay::SetUp();
        if (x.display.empty())
            return;
        input = std::make_unique<tyxtest::xinput>(x.display);
        ASSERT_TRUE(input->ok()) << "no test extension";
        pal() = palette_state{};
        pressed() = button_log{};
        button_class();
        jpatcherholder_initclass();
        tyx::shell::fpic_initclass();
        tyx::shell::zoomer_initclass();
        tyx::view::palettes_register();
        thepalette = static_cast<object *>(object_alloc(palette_class()));
        targetpatcher = patcher("@rect 40 40 500 400");
        target = view(targetpatcher);
        object_method(target, S("vis"));
        settle(20);
    }
    void TearDown() override
    {
        if (x.display.empty())
            return;
        if (paletteview)
            object_free(paletteview);
        paletteview = nullptr;
        if (target)
            object_free(target);
        target = nullptr;
        input.reset();
        // Before the system's shut-down, which frees its class.
        if (thepalette)
            object_free(thepalette);
        thepalette = nullptr;
        ViewsOnDisplay::TearDown();
    }
    // The palette's patcher (red, two buttons) in a holder over the target
    // view, placed at (300, 200) and not yet shown.
    JPatcherHolderComponent *holder(double width = 300, double height = 200)
    {
        t_jpatcher *p = patcher("@rect 0 0 300 200 @bgcolor 1 0 0 1");
        first = box(p, "@tyxclass palettetest_button @patching_rect 20 20 40 30");
        second = box(p, "@tyxclass palettetest_button @patching_rect 100 20 40 30");
        atom a[4];
        atom_setobj(a, p);
        atom_setsym(a + 1, S("jpatcherholder"));
        atom_setobj(a + 2, target);
        atom_setobj(a + 3, thepalette);
        paletteview = static_cast<object *>(object_new_typed(S("nobox"), S("patcherview"), 4, a));
        if (!paletteview)
            return nullptr;
        t_rect r = {300, 200, width, height};
        patcherview_set_rect(paletteview, &r);
        auto *h = reinterpret_cast<t_jpatcherholder *>(record(paletteview)->wind);
        return h ? h->window : nullptr;
    }
    bool show(JPatcherHolderComponent *w)
    {
        object_method(paletteview, S("vis"));
        return wait_until([w] { return w->isShowing() && w->getPeer(); });
    }
    // A screen point of the palette view's canvas.
    juce::Point<int> at(double cx, double cy)
    {
        return component(paletteview)->canvasToScreen({cx, cy});
    }
    void press(juce::Point<int> p)
    {
        input->move(p.x, p.y);
        input->sync();
        settle(3);
        input->button(true);
        input->sync();
    }
    // A move inside the screen, as the toolkit would give it.
    juce::MouseEvent move_event(PatcherClickScreen *s, juce::Point<int> screen)
    {
        juce::Point<float> local = s->getLocalPoint(nullptr, screen).toFloat();
        juce::Time now = juce::Time::getCurrentTime();
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), local, {},
                                juce::MouseInputSource::defaultPressure, 0, 0, 0, 0, s, s, now,
                                local, now, 0, false);
    }
    std::unique_ptr<tyxtest::xinput> input;
    object *thepalette = nullptr;
    t_jpatcher *targetpatcher = nullptr;
    object *target = nullptr, *paletteview = nullptr, *first = nullptr, *second = nullptr;
};

// A press on no box drags the whole window; a double click there only
// takes the keyboard focus.
TEST_F(PalettesOnDisplay, ABackgroundPressDragsTheWindowADoubleClickOnlyFocuses)
{
    JPatcherHolderComponent *w = holder();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(show(w));
    juce::Point<int> was = w->getPosition();
    juce::Point<int> p = at(200, 150);
    press(p);
    for (int i = 1; i <= 4; ++i) {
        input->move(p.x + 10 * i, p.y + 5 * i);
        input->sync();
        settle(2);
    }
    input->button(false);
    input->sync();
    EXPECT_TRUE(wait_until([&] { return w->getPosition() == was + juce::Point<int>(40, 20); }))
        << w->getPosition().toString() << " from " << was.toString();
    EXPECT_TRUE(pal().asked.empty()) << "no box, no handler";

    was = w->getPosition();
    p = at(200, 150);
    input->move(p.x, p.y);
    for (int i = 0; i < 2; ++i) {
        input->button(true);
        input->button(false);
    }
    input->move(p.x + 30, p.y + 30);
    input->sync();
    EXPECT_TRUE(wait_until([&] { return w->hasKeyboardFocus(true); }));
    settle(10);
    EXPECT_EQ(w->getPosition(), was);
}

// A box whose "clickaction" answers -1 gets the press, the drags and the
// release itself, and the window stays.
TEST_F(PalettesOnDisplay, ABoxThatAsksForItsPressesGetsPressDragsAndRelease)
{
    JPatcherHolderComponent *w = holder();
    ASSERT_NE(w, nullptr);
    pal().clicks[nullptr] = 0;
    ASSERT_TRUE(show(w));
    pal().clicks[first] = palettes::answer_forward;
    juce::Point<int> was = w->getPosition();
    juce::Point<int> p = at(40, 35);
    press(p);
    ASSERT_TRUE(wait_until([] { return pressed().downs == 1; }));
    for (int i = 1; i <= 3; ++i) {
        input->move(p.x + 4 * i, p.y);
        input->sync();
        settle(2);
    }
    input->button(false);
    input->sync();
    EXPECT_TRUE(wait_until([] { return pressed().ups == 1; }));
    EXPECT_GE(pressed().drags, 1);
    EXPECT_EQ(w->getPosition(), was);
    EXPECT_EQ(w->getClickScreen()->getMouseTarget(), nullptr) << "forgotten after the release";
    EXPECT_EQ(pal().asked, std::vector<std::string>{"clickaction"});
}

// A key puts the highlight on the box the palette names; a move of the
// pointer within 100 ms leaves it there, a later one follows the pointer.
// Tab takes the highlight (and its badge) away.
TEST_F(PalettesOnDisplay, MovesRightAfterAKeyKeepTheHighlight)
{
    JPatcherHolderComponent *w = holder();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(show(w));
    PatcherClickScreen *s = w->getClickScreen();
    ASSERT_NE(s, nullptr);
    pal().tracks[first] = "first";
    pal().keybox = second;
    pal().caption = "second";
    EXPECT_TRUE(s->keyPressed(juce::KeyPress('a')));
    EXPECT_EQ(s->getTrackedBox(), second);
    EXPECT_EQ(s->getCaption(), S("second"));
    s->mouseMove(move_event(s, at(40, 35)));
    EXPECT_EQ(s->getTrackedBox(), second) << "a move soon after the key";
    s->setLastKeyTime(juce::Time::getMillisecondCounter() - 200);
    s->mouseMove(move_event(s, at(41, 36)));
    EXPECT_EQ(s->getTrackedBox(), first);
    EXPECT_EQ(s->getCaption(), S("first"));
    s->mouseMove(move_event(s, at(200, 150)));
    EXPECT_EQ(s->getTrackedBox(), nullptr) << "no box under the pointer";

    pal().specialcount = 3;
    EXPECT_TRUE(s->keyPressed(juce::KeyPress('a')));
    EXPECT_NE(s->getPrototypeButton(), nullptr);
    pal().keybox = nullptr;
    EXPECT_FALSE(s->keyPressed(juce::KeyPress(juce::KeyPress::tabKey)));
    EXPECT_EQ(s->getPrototypeButton(), nullptr);
    EXPECT_EQ(s->getTrackedBox(), nullptr);
    // A key answered 1 closes the palette after a choice.
    pal().keylong = palettes::answer_close;
    EXPECT_TRUE(s->keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    EXPECT_EQ(pal().invisactions, 1);
    EXPECT_TRUE(wait_until([w] { return !w->isVisible(); }));
}

// A palette that switches its category frees the boxes it showed: the screen
// forgets a tracked box that has gone, draws no highlight for it and hands
// no handler its address.
TEST_F(PalettesOnDisplay, ATrackedBoxThatIsFreedIsForgotten)
{
    JPatcherHolderComponent *w = holder();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(show(w));
    PatcherClickScreen *s = w->getClickScreen();
    ASSERT_NE(s, nullptr);
    pal().keybox = second;
    pal().specialcount = 2;
    EXPECT_TRUE(s->keyPressed(juce::KeyPress('a')));
    ASSERT_EQ(s->getTrackedBox(), second);
    ASSERT_NE(s->getPrototypeButton(), nullptr);
    object_free(second);
    second = nullptr;
    // The highlight is drawn again with the box gone.
    s->repaint();
    settle(5);
    pal().keybox = nullptr;
    pal().keylong = 0;
    EXPECT_FALSE(s->keyPressed(juce::KeyPress('b')));
    EXPECT_EQ(pal().keyfrom, nullptr);
    EXPECT_EQ(s->getTrackedBox(), nullptr);
    EXPECT_EQ(s->getPrototypeButton(), nullptr);
}

// A box the palette tracks itself ("__track__") gets the moves, no
// highlight and no caption, and a mouse exit once the pointer leaves it.
TEST_F(PalettesOnDisplay, ABoxThatTracksItselfSeesTheMovesAndTheExit)
{
    JPatcherHolderComponent *w = holder();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(show(w));
    PatcherClickScreen *s = w->getClickScreen();
    pal().tracks[first] = palettes::track_forward;
    s->mouseMove(move_event(s, at(40, 35)));
    s->mouseMove(move_event(s, at(42, 36)));
    EXPECT_EQ(pressed().moves, 2);
    EXPECT_EQ(s->getTrackedBox(), nullptr);
    EXPECT_EQ(s->getCaption(), nullptr);
    ASSERT_NE(s->getHoverTarget(), nullptr);
    EXPECT_EQ(s->getHoverTarget()->getObject(), first);
    s->mouseMove(move_event(s, at(200, 150)));
    EXPECT_EQ(s->getHoverTarget(), nullptr);
    EXPECT_EQ(pressed().leaves, 1);
    EXPECT_EQ(pressed().moves, 2);
}

// A click outside the modal palette hides it without "invisaction"; the
// keyboard focus going elsewhere hides it with one.
TEST_F(PalettesOnDisplay, AClickOutsideHidesWithoutInvisactionAFocusSwitchWithOne)
{
    JPatcherHolderComponent *w = holder();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(show(w));
    EXPECT_TRUE(w->isCurrentlyModal(false));
    juce::Point<int> outside = component(target)->canvasToScreen({30, 30});
    ASSERT_FALSE(w->getScreenBounds().contains(outside));
    press(outside);
    input->button(false);
    input->sync();
    EXPECT_TRUE(wait_until([w] { return !w->isVisible(); }));
    EXPECT_EQ(pal().invisactions, 0);
    EXPECT_FALSE(w->isCurrentlyModal(false));
    EXPECT_EQ(patcherview_get_visible(paletteview), 0);

    ASSERT_TRUE(show(w));
    ASSERT_TRUE(wait_until([w] { return w->hasKeyboardFocus(true); }));
    juce::Component::unfocusAllComponents();
    EXPECT_TRUE(wait_until([w] { return !w->isVisible(); }));
    EXPECT_EQ(pal().invisactions, 1);
    EXPECT_FALSE(w->isCurrentlyModal(false));
}

// Options 5 with limits 50 .. 5000: a corner resizer inside the corner and
// a constrainer that keeps the proportions the last rectangle gave.
// Without options the window is not resizable and has no limits.
TEST_F(PalettesOnDisplay, TheLimitsAndTheAspectAreThePalettes)
{
    pal().options = palettes::holder_resizable | palettes::holder_keepaspect;
    pal().limits = {50, 50, 5000, 5000};
    JPatcherHolderComponent *w = holder(300, 200);
    ASSERT_NE(w, nullptr);
    juce::ComponentBoundsConstrainer *c = w->getConstrainer();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getMinimumWidth(), 50);
    EXPECT_EQ(c->getMinimumHeight(), 50);
    EXPECT_EQ(c->getMaximumWidth(), 5000);
    EXPECT_EQ(c->getMaximumHeight(), 5000);
    EXPECT_DOUBLE_EQ(c->getFixedAspectRatio(),
                     static_cast<double>(w->getWidth()) / static_cast<double>(w->getHeight()));
    t_rect r = {300, 200, 400, 100};
    patcherview_set_rect(paletteview, &r);
    EXPECT_DOUBLE_EQ(c->getFixedAspectRatio(),
                     static_cast<double>(w->getWidth()) / static_cast<double>(w->getHeight()));
    t_rect back = {0, 0, 0, 0};
    patcherview_get_rect(paletteview, &back);
    EXPECT_DOUBLE_EQ(back.width, 400) << "the content's rectangle, the border left out";
    EXPECT_DOUBLE_EQ(back.height, 100);
    ASSERT_TRUE(show(w));
    juce::Component *corner = nullptr;
    for (juce::Component *k : w->getChildren())
        if (dynamic_cast<juce::ResizableCornerComponent *>(k))
            corner = k;
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->getBounds(),
              juce::Rectangle<int>(w->getWidth() - 24, w->getHeight() - 24, 18, 18));

    object_free(paletteview);
    paletteview = nullptr;
    pal().options = 0;
    pal().limits = {-1, 0, 0, 0};
    JPatcherHolderComponent *plain = holder();
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->isResizable());
    EXPECT_EQ(plain->getConstrainer(), nullptr);
}

// A count of 12 shows "12" in a badge 14 pixels wider than the text, on
// the box's top edge; a count of 0 shows none.
TEST_F(PalettesOnDisplay, TheBadgeIsFourteenPixelsWiderThanItsNumber)
{
    JPatcherHolderComponent *w = holder();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(show(w));
    PatcherClickScreen *s = w->getClickScreen();
    pal().keybox = first;
    pal().specialcount = 0;
    s->keyPressed(juce::KeyPress('a'));
    EXPECT_EQ(s->getTrackedBox(), first);
    EXPECT_EQ(s->getPrototypeButton(), nullptr);

    pal().keybox = second;
    pal().specialcount = 12;
    s->keyPressed(juce::KeyPress('a'));
    tyx::view::PrototypeButtonComponent *b = s->getPrototypeButton();
    ASSERT_NE(b, nullptr);
    int text = tyx::view::holder_font().getStringWidth("12");
    EXPECT_EQ(b->getTextWidth(), text);
    EXPECT_EQ(b->getWidth(), text + 14);
    EXPECT_EQ(b->getHeight(), b->getTextHeight() + 6);
    // Centred on the box's top edge.
    juce::Rectangle<int> box = b->getBoxComponent()->getScreenBounds();
    juce::Rectangle<int> badge = b->getScreenBounds();
    EXPECT_NEAR(badge.getCentreX(), box.getCentreX(), 1);
    EXPECT_NEAR(badge.getCentreY(), box.getY(), 1);
}

// The window is rounded: its corners are not the palette's colour, the
// middle of its edges is.
TEST_F(PalettesOnDisplay, AScreenshotShowsTheCornersRounded)
{
    JPatcherHolderComponent *w = holder();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(show(w));
    const uint32_t red = 0xFF0000;
    tyxtest::ximage im;
    juce::Point<int> centre;
    ASSERT_TRUE(wait_until([&] {
        return grab_around(w, &im, &centre) && im.at(w->getWidth() / 2, 6) == red;
    })) << std::hex
        << im.at(w->getWidth() / 2, 6);
    int wd = w->getWidth(), ht = w->getHeight();
    const struct {
        int x, y;
        bool rounded;
    } probes[] = {
        {2, 2, true},       {wd - 3, 2, true},  {2, ht - 3, true},       {wd - 3, ht - 3, true},
        {wd / 2, 6, false}, {6, ht / 2, false}, {wd / 2, ht - 7, false}, {wd - 7, ht / 2, false}};
    for (const auto &p : probes)
        EXPECT_EQ(im.at(p.x, p.y) != red, p.rounded)
            << p.x << "," << p.y << ": " << std::hex << im.at(p.x, p.y);
}

// The navigator over a patcher larger than its window: dragging the zoom
// box scrolls the patcher's view.
TEST_F(PalettesOnDisplay, TheNavigatorScrollsALargePatcherWhenItsZoomBoxIsDragged)
{
    t_jpatcher *big = patcher("@rect 60 60 300 240");
    box(big, "@tyxclass palettetest_button @patching_rect 10 10 40 30");
    box(big, "@tyxclass palettetest_button @patching_rect 1500 1200 40 30");
    object *v = view(big);
    object_method(v, S("vis"));
    settle(20);
    PatcherComponent *pc = component(v);
    ASSERT_TRUE(wait_until([pc] {
        juce::Component *c = pc->getViewport()->getViewedComponent();
        return c && c->getWidth() > 1000;
    }));
    pc->getViewport()->setViewPosition(0, 0);
    tyx::view::patcherview_navigate(record(v));
    object *navview = record(v)->navigatorview;
    ASSERT_NE(navview, nullptr);
    auto *h = reinterpret_cast<t_jpatcherholder *>(record(navview)->wind);
    ASSERT_TRUE(h && h->window);
    ASSERT_TRUE(wait_until([h] { return h->window->isShowing(); }));
    object *zoombox = nullptr;
    for (tyx::view::BoxComponent *b : component(navview)->getBoxComponents())
        if (tyx::shell::zoomer_record(b->getObject()))
            zoombox = b->getObject();
    ASSERT_NE(zoombox, nullptr);
    double z[4] = {0, 0, 0, 0};
    object_attr_getdouble_array(zoombox, S("zoombox"), 4, z);
    EXPECT_LT(z[2], 0.5) << "a small part of the patcher is visible";
    t_rect r = {0, 0, 0, 0};
    jbox_get_patching_rect(reinterpret_cast<t_jbox *>(zoombox), &r);
    // Inside the marked rectangle, away from its resizing corner.
    juce::Point<int> p = component(navview)->canvasToScreen({r.x + 2, r.y + 2});
    press(p);
    for (int i = 1; i <= 5; ++i) {
        input->move(p.x + 8 * i, p.y + 6 * i);
        input->sync();
        settle(2);
    }
    input->button(false);
    input->sync();
    EXPECT_TRUE(wait_until([pc] {
        juce::Point<int> at = pc->getViewport()->getViewPosition();
        return at.x > 0 && at.y > 0;
    })) << pc->getViewport()->getViewPosition().toString();
    object_free(v);
}

} // namespace
