// The window frame of a patcher view: its layout, the message bar with the
// patcher's obtrusive errors (shown, clicked, moved to a subpatcher's
// window, cleared), the toolbar of a definition (its ids, buttons, icons,
// captions and poll), and "toolbarvisible" keeping the patcher's area.
#include "frame_fixture.h"
#include "patcher/jpatcher_internal.h"
#include "shell/options_internal.h"
#include "tyx/obex.h"
#include "view/box/boxcomponent.h"
#include "view/frame/caption.h"

using namespace viewtest;
using tyx::view::PatcherToolbarButton;

namespace {

// A missing component gives an empty rectangle, so a comparison fails with readable numbers
// instead of the test crashing. The expected rectangles are all 400 wide and can't match it by
// accident.
juce::Rectangle<int> bounds(juce::Component *c)
{
    return c ? c->getBounds() : juce::Rectangle<int>();
}

// Makes the event for a press, a drag or a release at the given place. Each event names its own
// place as the place of the press too, so a handler can learn where the press began only from the
// earlier mouseDown.
juce::MouseEvent press(juce::Component *c, int x, int y)
{
    auto src = juce::Desktop::getInstance().getMainMouseSource();
    return juce::MouseEvent(
        src, {static_cast<float>(x), static_cast<float>(y)}, juce::ModifierKeys::leftButtonModifier,
        0, 0, 0, 0, 0, c, c, juce::Time::getCurrentTime(),
        {static_cast<float>(x), static_cast<float>(y)}, juce::Time::getCurrentTime(), 1, false);
}

TEST_F(Frames, OnlyJwindViewsHaveAFrameWhichStacksBarPatcherAndToolbar)
{
    toolbar_definition();
    t_jpatcher *p = patcher("@toolbarid ftb @toolbarvisible 1");
    object *other = view(p, "viewtest_holder");
    EXPECT_EQ(frame(other), nullptr) << "another window class has no frame";
    EXPECT_EQ(tyx::view::patcherframe_toolbarheight(record(other)), 0);
    object *v = view(p);
    record(v)->visible = 1; // errors go to patchers shown in windows
    tyx::view::PatcherFrameComponent *f = frame(v);
    ASSERT_NE(f, nullptr);
    juce::Component *content = nullptr;
    // The view writes its content component through the pointer it is given.
    object_method(v, S("getcomponent"), &content);
    EXPECT_EQ(content, f) << "the window shows the frame";
    EXPECT_EQ(f->getPatcherComponent(), component(v));

    f->setSize(400, 300);
    // The message bar is there from the start with height 0, so the heights add up without a
    // special case: 0 + 274 + 26 = 300.
    EXPECT_EQ(bounds(f->getMessageBar()), juce::Rectangle<int>(0, 0, 400, 0));
    EXPECT_EQ(bounds(component(v)), juce::Rectangle<int>(0, 0, 400, 274));
    EXPECT_EQ(bounds(f->getToolbar()), juce::Rectangle<int>(0, 274, 400, 26));
    EXPECT_EQ(tyx::view::patcherframe_toolbarheight(record(v)), 26);

    // An error shows the bar and pushes the patcher down; the find bar
    // comes under it.
    object *b = box(p, "@tyxclass newobj @text \"t b\" @patching_rect 20 20 40 20");
    jpatcher_error_obtrusive(p, b, "bad thing");
    // The patcher's part gives up what the bar takes: 300 - 22 - 26 = 252, starting at y 22. The
    // toolbar keeps its 26 pixels at the bottom.
    EXPECT_EQ(tyx::view::patcherframe_messagebarheight(record(v)), 22);
    EXPECT_EQ(bounds(component(v)), juce::Rectangle<int>(0, 22, 400, 252));
    f->setFindVisible(true, true);
    EXPECT_TRUE(f->isFindVisible());
    EXPECT_EQ(bounds(f->getFindComponent()), juce::Rectangle<int>(0, 22, 400, 26));
    // Both bars are now above the patcher, 22 + 26 = 48, which leaves 300 - 48 - 26 = 226 for it.
    EXPECT_EQ(bounds(component(v)), juce::Rectangle<int>(0, 48, 400, 226));
    f->setToolbarVisible(false);
    // Hiding the toolbar gives its 26 pixels back to the patcher, 226 + 26 = 252, while its top
    // stays at 48.
    EXPECT_EQ(bounds(component(v)), juce::Rectangle<int>(0, 48, 400, 252));
    EXPECT_EQ(f->getCurrentToolbarHeight(), 0);
}

TEST_F(Frames, ShowingTheFindBarTwiceScrollsOnce)
{
    t_jpatcher *p = patcher();
    // The box far down at y 900 makes the content taller than the 200 pixel frame; without it
    // there would be nothing to scroll.
    box(p, "@tyxclass newobj @text \"t b\" @patching_rect 20 900 40 20");
    object *v = view(p);
    tyx::view::PatcherFrameComponent *f = frame(v);
    ASSERT_NE(f, nullptr);
    f->setSize(300, 200);
    juce::Viewport *vp = component(v)->getViewport();
    ASSERT_NE(vp, nullptr);
    vp->setViewPosition(0, 100);
    // Read back rather than taken as 100, because a viewport limits the position it is asked for.
    const int y = vp->getViewPositionY();
    f->setFindVisible(true, true);
    // The bar pushes the viewport down by 26, so the position has to grow by the same amount: from
    // 100 to 126, for example.
    EXPECT_EQ(vp->getViewPositionY(), y + 26) << "the content stays still on screen";
    // The bar is already up, so the position must not move again; counting the bar twice would
    // give 152 in the same example.
    f->setFindVisible(true, true);
    EXPECT_EQ(vp->getViewPositionY(), y + 26);
    f->setFindVisible(false, false);
    // Hiding takes back exactly what showing added, so opening and closing the bar leaves the
    // user's place unchanged.
    EXPECT_EQ(vp->getViewPositionY(), y);
    EXPECT_FALSE(f->isFindVisible());
}

TEST_F(Frames, TheMessageBarShowsTheFirstErrorAndHidesForAnEmptyText)
{
    t_jpatcher *p = patcher();
    object *b = box(p, "@tyxclass newobj @text \"t b\" @patching_rect 20 20 40 20");
    object *v = view(p);
    record(v)->visible = 1; // errors go to patchers shown in windows
    tyx::view::MessageBarComponent *bar = frame(v)->getMessageBar();
    frame(v)->setSize(300, 200);
    EXPECT_EQ(bar->getHeight(), 0);
    jpatcher_error_obtrusive(p, b, "first");
    // The second error waits behind the first; the bar goes on showing the oldest entry.
    jpatcher_error_obtrusive(p, nullptr, "second");
    EXPECT_EQ(bar->getHeight(), 22);
    // The name shown is the class name of the object the error was reported for.
    EXPECT_EQ(bar->getObjectName(), juce::String(object_classname(b)->s_name));
    EXPECT_EQ(bar->getMessage(), "first");
    EXPECT_EQ(bar->getTooltip(), "first");
    // The object's name stands before the message, so the message starts further right than the 16
    // pixels used when there is no object.
    EXPECT_GT(bar->getMessageX(), 16);

    // The clear button: released outside clears nothing, inside the next
    // error comes, one without an object starts 16 pixels in.
    const int w = bar->getWidth(), h = bar->getHeight();
    // With a bar of 300 by 22 the places used are x 295, 240 and 279. The last lies just inside a
    // square as wide as the bar is high at the right end.
    bar->mouseDown(press(bar, w - 5, 5));
    bar->mouseDrag(press(bar, w - 60, 5));
    // The press was on the button and the release is not, so nothing may be cleared: letting go
    // elsewhere is the way to back out.
    bar->mouseUp(press(bar, w - 60, 5));
    EXPECT_EQ(bar->getMessage(), "first") << "released outside the button";
    bar->mouseDown(press(bar, w - h + 1, 5));
    bar->mouseUp(press(bar, w - h + 1, 5));
    EXPECT_EQ(bar->getMessage(), "second");
    EXPECT_EQ(bar->getObjectName(), "");
    EXPECT_EQ(bar->getMessageX(), 16);

    // An entry with an empty text hides the bar, object or not.
    bar->mouseDown(press(bar, w - 5, 5));
    bar->mouseUp(press(bar, w - 5, 5));
    // The last entry is gone, so the bar closes. This also makes the next check start from an
    // empty list.
    EXPECT_EQ(bar->getHeight(), 0);
    jpatcher_error_obtrusive(p, b, "");
    EXPECT_EQ(bar->getHeight(), 0);
}

TEST_F(Frames, ClickingAnErrorOfThisPatcherTingesItsBox)
{
    // Set up before the first click, so that the calls to tinge are recorded from the start.
    spy_on_tinge();
    t_jpatcher *p = patcher();
    object *b = box(p, "@tyxclass newobj @text \"t b\" @patching_rect 20 20 40 20");
    object *v = view(p);
    record(v)->visible = 1; // errors go to patchers shown in windows
    tyx::view::MessageBarComponent *bar = frame(v)->getMessageBar();
    frame(v)->setSize(300, 200);
    jpatcher_error_obtrusive(p, nullptr, "no object");
    // x 30 is well left of the clear button, so this press counts as a click on the message
    // itself.
    bar->mouseDown(press(bar, 30, 5));
    EXPECT_TRUE(tinges().empty()) << "an entry without an object does nothing";
    // Removes the entry without an object. Were it left, the bar would still show it and the next
    // press would land on it instead of the new error.
    jpatcher_clear_obtrusiveerror(p, 0);
    // The error is reported for the object inside the box and not for the box, and the same object
    // is expected in the recorded call.
    object *o = jbox_get_object(reinterpret_cast<t_jbox *>(b));
    jpatcher_error_obtrusive(p, o, "with object");
    bar->mouseDown(press(bar, 30, 5));
    ASSERT_EQ(tinges().size(), 1u);
    // One call for one object, asked to scroll to it and to animate, but not to hold the
    // highlight.
    EXPECT_EQ(tinges()[0].n, 1);
    EXPECT_EQ(tinges()[0].objects, std::vector<object *>{o});
    EXPECT_EQ(tinges()[0].scroll, 1);
    EXPECT_EQ(tinges()[0].animate, 1);
    EXPECT_EQ(tinges()[0].hold, 0);
    EXPECT_EQ(bar->getMessage(), "with object") << "the error stays";
}

// The table windows' object_show opens the box's patcher window: here a
// view of it, marked shown.
std::vector<object *> &shown()
{
    // A static inside the function keeps its contents for the life of the program, which is why
    // the test that uses it clears it first.
    static std::vector<object *> v;
    return v;
}
// Stands in for the function that reveals objects. It notes each object it is given before looking
// for the patcher, so the list is complete even for objects that get no view.
void show_objects(t_atom_long n, object **objs)
{
    for (t_atom_long i = 0; i < n; ++i) {
        shown().push_back(objs[i]);
        void *holder = nullptr;
        // "#P" is where an object finds the patcher that holds it. An object without one is passed
        // over and the others still get their turn.
        if (object_obex_lookup(objs[i], S("#P"), &holder) != 0 || !holder)
            continue;
        atom a;
        atom_setobj(&a, holder);
        // The new view is marked visible by hand, because errors reach only patchers that are
        // shown in a window.
        if (auto *v =
                static_cast<t_patcherview *>(object_new_typed(S("nobox"), S("patcherview"), 1, &a)))
            v->visible = 1;
    }
}

TEST_F(Frames, AnErrorOfASubpatcherMovesToItsWindowWhenClicked)
{
    shown().clear();
    // Setting the function returns the one that was in place. It is kept and put back at the end,
    // since the setting is shared by the whole program.
    options_show_fn before = options_setshowobjects(show_objects);
    t_jpatcher *p = patcher();
    object *sub = box(p, "@tyxclass newobj @text \"p inner\" @patching_rect 20 20 60 20");
    object *held = jbox_get_object(reinterpret_cast<t_jbox *>(sub));
    ASSERT_NE(held, nullptr);
    ASSERT_EQ(object_classname(held), S("jpatcher")) << "a \"p\" box holds its patcher";
    // The cast is sound only because the class of the held object was checked just above, with an
    // assertion that ends the test if it is not a patcher.
    auto *inner = reinterpret_cast<t_jpatcher *>(held);
    ASSERT_NE(inner, nullptr);
    object *deep = box(inner, "@tyxclass newobj @text \"t b\" @patching_rect 20 20 40 20");
    object *o = jbox_get_object(reinterpret_cast<t_jbox *>(deep));
    // A new "p" box opens its window: closed again, so that the click has
    // to open it.
    for (t_atom_long i = 0; i < jpatcher_getnumviews(inner); ++i)
        object_method(jpatcher_getnthview(inner, i), S("invis"));
    object *v = view(p);
    record(v)->visible = 1; // errors go to patchers shown in windows
    frame(v)->setSize(300, 200);
    // The error is reported to the outer patcher for an object that lives in the inner one. That
    // difference makes a click move the entry instead of highlighting a box here.
    jpatcher_error_obtrusive(p, o, "deep trouble");
    tyx::view::MessageBarComponent *bar = frame(v)->getMessageBar();
    ASSERT_EQ(bar->getMessage(), "deep trouble");
    // A reveal that opens no window leaves the error where it is.
    options_setshowobjects([](t_atom_long, object **) {});
    // The function in place at this moment does nothing, so there is no window to take the entry
    // over and it has to stay.
    bar->mouseDown(press(bar, 30, 5));
    EXPECT_EQ(bar->getMessage(), "deep trouble") << "not lost";
    options_setshowobjects(show_objects);
    bar->mouseDown(press(bar, 30, 5));
    // Only the second press is in the list, because the first one went to the function that
    // records nothing.
    EXPECT_EQ(shown(), std::vector<object *>{o});
    EXPECT_EQ(bar->getHeight(), 0) << "gone from the clicked window";
    // The inner patcher's first view is looked up only now, after the click, as its earlier views
    // were closed and the click had to open one.
    object *innerview = jpatcher_get_firstview(&inner->ob);
    ASSERT_NE(innerview, nullptr);
    ASSERT_NE(frame(innerview), nullptr);
    EXPECT_EQ(frame(innerview)->getMessageBar()->getMessage(), "deep trouble");
    options_setshowobjects(before);
}

TEST_F(Frames, ToolbarIdsKeepTheirPlacesAndItemsWithNothingToShowAreLeftOut)
{
    toolbar_definition();
    t_jpatcher *p = patcher("@toolbarid ftb @toolbarvisible 1");
    object *v = view(p);
    tyx::view::PatcherToolbarComponent *t = frame(v)->getToolbar();
    ASSERT_NE(t, nullptr);
    juce::Array<int> defaults, all;
    t->getFactory()->getDefaultItemSet(defaults);
    t->getFactory()->getAllToolbarItemIds(all);
    // Negative ids are JUCE's own items, -1 the separator bar and -2 the spacer. The others belong
    // to the definition's items, and the gaps at 1 and 3 show that an id is not a running count of
    // buttons.
    EXPECT_EQ(defaults, juce::Array<int>({-1, 2, -2, 4}));
    // The list of all ids names the buttons first and then the separator and the spacer, so its
    // order differs from that of the default set.
    EXPECT_EQ(all, juce::Array<int>({2, 4, -1, -2}));
    // Ids with nothing to show give null from createItem and are in neither list, yet the ids of
    // the other items do not move up to fill their places.
    EXPECT_EQ(t->getFactory()->createItem(5), nullptr) << "a command without an icon";
    EXPECT_EQ(t->getFactory()->createItem(6), nullptr) << "neither a command nor a menu";
    EXPECT_EQ(t->getFactory()->createItem(7), nullptr);
    EXPECT_EQ(t->getNumItems(), 4);
    // Positions in the toolbar differ from ids: position 1 holds id 2 and position 3 holds id 4,
    // with the separator bar at 0 and the spacer at 2.
    auto *one = dynamic_cast<PatcherToolbarButton *>(t->getItemComponent(1));
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->getButtonText(), "First") << "the caption before the label";
    EXPECT_FALSE(one->shouldDestroyCaptionOnClick());
    EXPECT_NE(dynamic_cast<const juce::DrawableImage *>(one->getNormalImage()), nullptr)
        << "the icon file read as an image";
    // No second icon is given for this button, so the toggled image stays null instead of
    // repeating the normal one.
    EXPECT_EQ(one->getToggledImage(), nullptr);
    auto *two = dynamic_cast<PatcherToolbarButton *>(t->getItemComponent(3));
    ASSERT_NE(two, nullptr);
    EXPECT_TRUE(two->shouldDestroyCaptionOnClick());
    EXPECT_NE(two->getToggledImage(), nullptr);
    int pref = 0, lo = 0, hi = 0;
    // The button is square and can't be stretched: at a depth of 26 its preferred, smallest and
    // largest sizes are all 26.
    EXPECT_TRUE(two->getToolbarItemSizes(26, false, pref, lo, hi));
    EXPECT_EQ(pref, 26);
    EXPECT_EQ(lo, 26);
    EXPECT_EQ(hi, 26);
}

TEST_F(Frames, AToolbarIdWithoutItemsGivesNoToolbarAndKeepsItHidden)
{
    toolbar_definition();
    // Two ways to end up with no toolbar, and the view has to treat them alike: no component, no
    // height and an attribute that stays 0.
    for (const char *id : {"ftempty", "nosuchtoolbar"}) {
        SCOPED_TRACE(id);
        t_jpatcher *p = patcher((std::string("@toolbarvisible 1 @toolbarid ") + id).c_str());
        object *v = view(p);
        ASSERT_NE(frame(v), nullptr);
        EXPECT_EQ(frame(v)->getToolbar(), nullptr);
        // The patcher asked for a visible toolbar when it was made, but the view reports what it
        // can really show.
        EXPECT_EQ(object_attr_getchar(v, S("toolbarvisible")), 0);
        object_attr_setchar(v, S("toolbarvisible"), 1);
        EXPECT_EQ(object_attr_getchar(v, S("toolbarvisible")), 0) << "setting it changes nothing";
        EXPECT_EQ(frame(v)->getCurrentToolbarHeight(), 0);
        EXPECT_FALSE(frame(v)->isToolbarVisible());
    }
}

TEST_F(Frames, ShowingTheToolbarKeepsThePatcherAreaAndGrowsTheWindow)
{
    toolbar_definition();
    t_jpatcher *p = patcher("@toolbarid ftb @toolbarvisible 0 @rect 50 60 300 200");
    object *v = view(p);
    ASSERT_NE(frame(v)->getToolbar(), nullptr);
    // Reads a rectangle attribute of the view. The atoms are allocated by the call and have to be
    // freed here; an answer of fewer than four values leaves a rectangle of zeros.
    auto rect = [v](const char *name) {
        t_rect r = {0, 0, 0, 0};
        t_atom_long n = 0;
        atom *a = nullptr;
        object_attr_getvalueof(v, S(name), &n, &a);
        if (n >= 4)
            r = {atom_getfloat(a), atom_getfloat(a + 1), atom_getfloat(a + 2),
                 atom_getfloat(a + 3)};
        sysmem_freeptr(a);
        return r;
    };
    // Both rectangles are taken before the change, since the test compares sizes with each other
    // and does not rely on fixed window sizes.
    t_rect before = rect("rect"), wbefore = rect("windowrect");
    object_attr_setchar(v, S("toolbarvisible"), 1);
    EXPECT_TRUE(frame(v)->isToolbarVisible());
    t_rect after = rect("rect"), wafter = rect("windowrect");
    EXPECT_DOUBLE_EQ(after.height, before.height) << "the patcher keeps its area";
    EXPECT_DOUBLE_EQ(after.width, before.width);
    // The patcher's area is the fixed quantity and the window gives way: an area 200 high stays
    // 200 while the window gets 26 higher.
    EXPECT_DOUBLE_EQ(wafter.height, wbefore.height + 26) << "the window grows by the toolbar";
    // Hiding has to undo the growth exactly, or switching the toolbar on and off would make the
    // window creep.
    object_attr_setchar(v, S("toolbarvisible"), 0);
    EXPECT_DOUBLE_EQ(rect("windowrect").height, wbefore.height);
}

TEST_F(Frames, TheToolbarPollsItsButtonsOnTheClockWhileActiveAndShown)
{
    toolbar_definition();
    t_jpatcher *p = patcher("@toolbarid ftb @toolbarvisible 1");
    object *v = view(p);
    tyx::view::PatcherToolbarComponent *t = frame(v)->getToolbar();
    // The clock is fetched after the view was made, so that the latest one is the clock of this
    // toolbar. Time then moves only when the test ticks it.
    FakeClock *clock = FakeClock::last();
    ASSERT_NE(clock, nullptr);
    auto *two = dynamic_cast<PatcherToolbarButton *>(t->getItemComponent(3));
    ASSERT_NE(two, nullptr);
    EXPECT_FALSE(clock->running) << "an inactive window's toolbar is not polled";
    // Refreshes by hand because the clock is stopped, so the disabled state comes from the
    // inactive window and not from a missing update.
    t->updateToolbar();
    EXPECT_FALSE(two->isEnabled()) << "an inactive window shows its buttons disabled";

    object_method(v, S("activate"), reinterpret_cast<void *>(1));
    EXPECT_TRUE(frame(v)->getActive());
    EXPECT_TRUE(clock->running);
    EXPECT_EQ(clock->interval, 333);
    // No tick has happened yet, so activating the window must refresh the buttons itself besides
    // starting the clock.
    EXPECT_TRUE(two->isEnabled());
    EXPECT_FALSE(two->getToggleState());
    // The command's state shows at the next tick.
    jcommand_lookup(S("fttwo"))->state = 1;
    // The state was written straight into the command, which tells nobody; the button learns of it
    // only by polling.
    EXPECT_FALSE(two->getToggleState());
    clock->tick();
    EXPECT_TRUE(two->getToggleState());

    object_method(v, S("activate"), reinterpret_cast<void *>(0));
    EXPECT_FALSE(clock->running);
    EXPECT_FALSE(two->isEnabled());
    // The pointer inside refreshes the buttons once but does not start the clock, because the
    // window is still inactive.
    t->setIsMouseInside(true);
    EXPECT_TRUE(two->isEnabled()) << "the pointer inside shows the real states";
    EXPECT_FALSE(clock->running);
    t->setIsMouseInside(false);
    EXPECT_FALSE(two->isEnabled());

    // Hidden, the toolbar stops polling even while active.
    object_method(v, S("activate"), reinterpret_cast<void *>(1));
    // Checked first, because a clock that was already stopped would make the last check pass
    // without proving anything.
    ASSERT_TRUE(clock->running);
    frame(v)->setToolbarVisible(false);
    EXPECT_FALSE(clock->running);
}

TEST_F(Frames, CaptionsFollowTheToggleStateAndFlaggedButtonsDropThemOnClick)
{
    toolbar_definition();
    t_jpatcher *p = patcher("@toolbarid ftb @toolbarvisible 1");
    object *v = view(p);
    tyx::view::PatcherToolbarComponent *t = frame(v)->getToolbar();
    // The clock runs only in an active window, and the ticks below are needed to carry the
    // command's state into the buttons.
    object_method(v, S("activate"), reinterpret_cast<void *>(1));
    auto *one = dynamic_cast<PatcherToolbarButton *>(t->getItemComponent(1));
    auto *two = dynamic_cast<PatcherToolbarButton *>(t->getItemComponent(3));
    ASSERT_TRUE(one && two);

    // A caption that was never shown has no place yet and answers with an empty rectangle.
    tyx::view::ToolbarCaptionComponent never("x", true);
    EXPECT_EQ(never.getShowBelowLocation(), juce::Rectangle<int>());

    jcommand_lookup(S("fttwo"))->state = 1;
    FakeClock::last()->tick();
    two->createCaptionComponent();
    ASSERT_NE(two->getCaption(), nullptr);
    // The tick came before the caption was made, so the button was already toggled and the caption
    // takes the text for that state.
    EXPECT_EQ(two->getCaption()->getText(), "Second on");
    jcommand_lookup(S("fttwo"))->state = 0;
    FakeClock::last()->tick();
    // The caption is fetched anew instead of keeping the earlier pointer, because the refresh
    // replaces the component and the old one is gone.
    ASSERT_NE(two->getCaption(), nullptr);
    EXPECT_EQ(two->getCaption()->getText(), "Two") << "made again at the next refresh";

    one->createCaptionComponent();
    // The click is given to the factory directly. This button doesn't have the flag, so its
    // caption survives.
    t->getFactory()->buttonClicked(one);
    EXPECT_NE(one->getCaption(), nullptr) << "kept until the pointer leaves";
    t->getFactory()->buttonClicked(two);
    EXPECT_EQ(two->getCaption(), nullptr) << "bit 64 drops it on the click";
}

TEST_F(Frames, IconsAreReadOnlyAsImagesFoundAlongTheSearchPath)
{
    toolbar_definition();
    // The name ends like that of an image and the file can be found, so only its contents can make
    // the reading fail.
    dir.write("notanimage.png", "plain text, no picture");
    using F = tyx::view::PatcherToolbarItemFactory;
    EXPECT_NE(F::createDrawableForIcon(S("one.png")), nullptr);
    EXPECT_EQ(F::createDrawableForIcon(S("nosuchicon.png")), nullptr);
    EXPECT_EQ(F::createDrawableForIcon(S("notanimage.png")), nullptr);
    // An empty name and a null symbol both have to give null, so a caller may pass on an item's
    // icon without checking it first.
    EXPECT_EQ(F::createDrawableForIcon(S("")), nullptr);
    EXPECT_EQ(F::createDrawableForIcon(nullptr), nullptr);
}

TEST_F(Frames, BoxCaptionsAreSharedAndKeptForTheSamePlaceAndText)
{
    t_jpatcher *p = patcher();
    object *b = box(p, "@tyxclass newobj @text \"t b\" @patching_rect 20 20 40 20");
    object *v = view(p);
    tyx::view::BoxComponent *c = component(v)->boxComponentFromBox(b);
    ASSERT_NE(c, nullptr);
    using tyx::view::BoxComponent;
    c->showCaption("hello", 1, 2, 30, 10);
    // The caption is reached through the class and not through a box: there is one for all boxes,
    // and showing another replaces it.
    tyx::view::ToolbarCaptionComponent *first = BoxComponent::getCaption();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getText(), "hello");
    c->showCaption("hello", 1, 2, 30, 10);
    // The same address shows that nothing was made anew, so repeating the request does not make
    // the caption flicker.
    EXPECT_EQ(BoxComponent::getCaption(), first) << "the same text at the same place";
    c->showCaption("other", 1, 2, 30, 10);
    // The text is compared here and not the address, since a new component may be given the memory
    // of the one just deleted.
    EXPECT_EQ(BoxComponent::getCaption()->getText(), "other");
    // The text and the corner are as before and only the size differs, so the size must also count
    // when deciding whether the caption can be kept.
    c->showCaption("other", 1, 2, 0, 0);
    tyx::view::ToolbarCaptionComponent *sized = BoxComponent::getCaption();
    EXPECT_EQ(sized->getShowBelowLocation().getWidth(), c->getWidth()) << "zero sizes: the piece's";
    c->showCaption("other", 1, 2, 0, 0);
    // Asking again with zeros must give the box's width as before; the zeros may not reach the
    // stored rectangle the second time either.
    EXPECT_EQ(BoxComponent::getCaption()->getShowBelowLocation().getWidth(), c->getWidth());
    // "showcaption" of a box that does not answer shows an empty caption;
    // "hidecaption" deletes it.
    component(v)->boxnotify_showcaption(b);
    // An empty text still makes a caption, so the pointer is checked before its text is read.
    ASSERT_NE(BoxComponent::getCaption(), nullptr);
    EXPECT_EQ(BoxComponent::getCaption()->getText(), "");
    component(v)->boxnotify_hidecaption(b);
    // After the deletion the shared pointer has to be null, or the next showCaption would compare
    // itself with a dead component.
    EXPECT_EQ(BoxComponent::getCaption(), nullptr);
}

} // namespace
