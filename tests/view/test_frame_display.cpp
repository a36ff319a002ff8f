// A patcher window's frame on a private X server: the toolbar of the shipped
// interface file along the bottom with its icons and a caption under the
// button the pointer is over, no view under the toolbar or the message bar,
// and an obtrusive error in the 22-pixel bar whose click tinges its box.
#include "display_fixture.h"
#include "files/paths/path_internal.h"
#include "frame_fixture.h"
#include "support/xinput.h"
#include "tyx/patcherview.h"
#include "tyx/post.h"
#include "view/frame/caption.h"

using namespace viewtest;

namespace {

class FramesOnDisplay : public ViewsOnDisplay {
protected:
    void SetUp() override
    {
        ViewsOnDisplay::SetUp();
        tinges().clear();
    }
    void load_shipped()
    {
        int16_t path = tyx::files::path_registerposix(TYX_TEST_INTERFACES);
        path_addsearchpath(path, 0);
        ASSERT_EQ(jmenu_interface_fromfile("tyxinterface.json", path), 0);
    }
    static tyx::view::PatcherFrameComponent *frame(object *v)
    {
        return tyx::view::patcherframe_get(record(v));
    }
    // The pointer moved there, once the toolkit has seen it arrive (under
    // load its events come late).
    void pointer_to(juce::Component *c, juce::Point<int> local)
    {
        juce::Point<int> s = c->localPointToGlobal(local);
        input->move(s.x - 1, s.y);
        input->move(s.x, s.y);
        EXPECT_TRUE(tyxtest::wait_until(
            [&] { return c->isMouseOver(true) && juce::Desktop::getMousePosition() == s; }));
    }
    std::unique_ptr<tyxtest::xinput> input;
};

int red(uint32_t rgb) { return static_cast<int>((rgb >> 16) & 0xFF); }

TEST_F(FramesOnDisplay, TheShippedToolbarShowsItsIconsAlongTheBottomWithACaptionOnHover)
{
    load_shipped();
    input = std::make_unique<tyxtest::xinput>(x.display);
    ASSERT_TRUE(input->ok());
    t_jpatcher *p = patcher("@rect 60 80 320 240 @toolbarid tyxwindow @toolbarvisible 1");
    object *v = view(p);
    ASSERT_NE(v, nullptr);
    object_method(v, S("vis"));
    ASSERT_TRUE(tyxtest::wait_until([&] { return frame(v) && frame(v)->isShowing(); }));
    tyx::view::PatcherFrameComponent *f = frame(v);
    ASSERT_NE(f, nullptr);
    tyx::view::PatcherToolbarComponent *t = f->getToolbar();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getNumItems(), 3);
    EXPECT_EQ(t->getBounds(), juce::Rectangle<int>(0, f->getHeight() - 26, f->getWidth(), 26));
    EXPECT_EQ(component(v)->getHeight(), 240) << "the patcher keeps its area";

    // Each button shows its icon's glyph: pixels darker than the toolbar's
    // ground at the same height, once the window is painted.
    tyxtest::ximage im;
    juce::Point<int> centre;
    juce::Component &top = t->getPeer()->getComponent();
    auto contrast = [&](int i) {
        juce::Rectangle<int> b = top.getLocalArea(t, t->getItemComponent(i)->getBounds());
        juce::Point<int> ground = top.getLocalPoint(t, juce::Point<int>(t->getWidth() - 4, 0));
        int darkest = 255;
        for (int y = b.getY() + 2; y < b.getBottom() - 2; ++y)
            for (int xx = b.getX() + 2; xx < b.getRight() - 2; ++xx)
                darkest = std::min(darkest, red(im.at(xx, y)));
        return red(im.at(ground.x, b.getCentreY())) - darkest;
    };
    tyxtest::wait_until([&] {
        if (!grab_around(t, &im, &centre))
            return false;
        for (int i = 0; i < t->getNumItems(); ++i)
            if (contrast(i) <= 25)
                return false;
        return true;
    });
    for (int i = 0; i < t->getNumItems(); ++i) {
        SCOPED_TRACE(i);
        auto *button = dynamic_cast<tyx::view::PatcherToolbarButton *>(t->getItemComponent(i));
        ASSERT_NE(button, nullptr);
        EXPECT_NE(dynamic_cast<const juce::DrawableImage *>(button->getNormalImage()), nullptr)
            << "the shipped icon file, not the fallback text";
        EXPECT_GT(contrast(i), 25) << "an icon is drawn";
    }

    // Nothing under the toolbar is a view; the patcher's area is.
    juce::Point<int> over = t->localPointToGlobal(juce::Point<int>(t->getWidth() - 4, 13));
    EXPECT_EQ(patcherview_findpatcherview(over.x, over.y), nullptr);
    juce::Point<int> inside = component(v)->localPointToGlobal(juce::Point<int>(100, 100));
    EXPECT_EQ(patcherview_findpatcherview(inside.x, inside.y), v);

    auto *first = dynamic_cast<tyx::view::PatcherToolbarButton *>(t->getItemComponent(0));
    ASSERT_NE(first, nullptr);
    static std::vector<std::string> hints;
    hints.clear();
    tyx::shell::command_clue_fns before = tyx::shell::set_command_clue(
        {[](symbol *cls, symbol *key, std::string *heading, std::string *text) {
             *heading = "";
             *text = std::string(cls->s_name) + "/" + key->s_name;
             return true;
         },
         [](const char *heading, const char *text) {
             hints.push_back(std::string(heading) + ": " + text);
         },
         nullptr});
    pointer_to(first, first->getLocalBounds().getCentre());
    tyxtest::wait_until([&] { return !hints.empty() && first->getCaption() != nullptr; });
    tyx::shell::set_command_clue(before);
    EXPECT_EQ(hints, std::vector<std::string>{"Clear: commands/tyxclearall"})
        << "the command's hint, headed by the caption";
    ASSERT_NE(first->getCaption(), nullptr) << "a caption while the pointer is over it ";
    EXPECT_EQ(first->getCaption()->getText(), "Clear");
    EXPECT_TRUE(first->getCaption()->isOnDesktop());
    EXPECT_GT(first->getCaption()->getY(), first->getScreenY() + first->getHeight());
    EXPECT_TRUE(t->getIsMouseInside());
    pointer_to(component(v), {100, 100});
    EXPECT_TRUE(tyxtest::wait_until([&] { return first->getCaption() == nullptr; }))
        << "gone once the pointer leaves";

    // In full screen the toolbar takes no room and the patcher reaches the
    // bottom edge.
    f->getPeer()->setFullScreen(true);
    f->resized();
    EXPECT_EQ(f->getCurrentToolbarHeight(), 0);
    EXPECT_EQ(component(v)->getBottom(), f->getHeight());
    f->getPeer()->setFullScreen(false);
    f->resized();
    EXPECT_EQ(f->getCurrentToolbarHeight(), 26);
}

TEST_F(FramesOnDisplay, AnObtrusiveErrorShowsInTheBarAndItsClickTingesTheBox)
{
    input = std::make_unique<tyxtest::xinput>(x.display);
    ASSERT_TRUE(input->ok());
    class_addmethod(class_findbyname(S("nobox"), S("patcherview")), TYX_METHOD(spy_tinge), "tinge",
                    A_CANT, 0);
    t_jpatcher *p = patcher("@rect 60 80 320 240");
    object *b = box(p, "@tyxclass newobj @text \"print oops\" @patching_rect 20 60 80 22");
    object *o = jbox_get_object(reinterpret_cast<t_jbox *>(b));
    object *v = view(p);
    object_method(v, S("vis"));
    ASSERT_TRUE(tyxtest::wait_until([&] { return frame(v) && frame(v)->isShowing(); }));
    object_error_obtrusive(o, "something went wrong");
    tyx::view::PatcherFrameComponent *f = frame(v);
    tyx::view::MessageBarComponent *bar = f->getMessageBar();
    tyxtest::wait_until([&] { return bar->getHeight() == 22; });
    ASSERT_EQ(bar->getHeight(), 22);
    EXPECT_EQ(bar->getMessage(), "something went wrong");
    EXPECT_EQ(component(v)->getY(), 22);

    tyxtest::ximage im;
    juce::Point<int> centre;
    juce::Component &top = bar->getPeer()->getComponent();
    juce::Colour tipground = juce::LookAndFeel::getDefaultLookAndFeel().findColour(
        juce::TooltipWindow::backgroundColourId);
    juce::Point<int> corner = top.getLocalPoint(bar, juce::Point<int>(3, 3));
    // Once the bar is painted.
    tyxtest::wait_until([&] {
        return grab_around(bar, &im, &centre) && im.at(corner.x, corner.y) == rgb(tipground);
    });
    EXPECT_EQ(im.at(corner.x, corner.y), rgb(tipground)) << std::hex << im.at(corner.x, corner.y);
    juce::Point<int> line = top.getLocalPoint(bar, juce::Point<int>(3, 21));
    EXPECT_NE(im.at(line.x, line.y), rgb(tipground)) << "the bottom line";

    juce::Point<int> onbar = bar->localPointToGlobal(juce::Point<int>(bar->getWidth() - 60, 11));
    EXPECT_EQ(patcherview_findpatcherview(onbar.x, onbar.y), nullptr);
    pointer_to(bar, {40, 11});
    input->button(true);
    input->button(false);
    tyxtest::wait_until([] { return !tinges().empty(); });
    tyxtest::run_for(200); // no second tinge
    ASSERT_EQ(tinges().size(), 1u);
    EXPECT_EQ(tinges()[0].objects, std::vector<object *>{o});
    EXPECT_EQ(tinges()[0].scroll, 1);
}

TEST_F(FramesOnDisplay, AFindBarWithoutSelectAllLaysOutAtItsClamps)
{
    for (const auto &c : {std::pair<int, int>{220, 100}, {1400, 250}}) {
        juce::DocumentWindow w("find", juce::Colours::white, 0);
        auto *bar = new tyx::view::FindComponent(false);
        w.setContentOwned(bar, false);
        w.setBounds(40, 40, c.first, 26);
        w.setVisible(true);
        bar->activateFind(true);
        EXPECT_EQ(bar->getTextEditor().getWidth(), c.second) << c.first;
        EXPECT_EQ(bar->getSelectAllButton().getParentComponent(), nullptr);
        // The toolkit hears of the window's focus after the field took the
        // keys, at a time the display server decides, and hands them to the
        // window itself: here at once.
        w.getPeer()->handleFocusGain();
        EXPECT_TRUE(tyxtest::wait_until([&] {
            return bar->getTextEditor().hasKeyboardFocus(false);
        })) << c.first;
    }
}

// Activated before its window is on screen, the field has the keys once the
// window takes them; given to another piece of the window, they stay there.
TEST_F(FramesOnDisplay, AFindBarActivatedBeforeItsWindowShowsHasTheKeysOnceItDoes)
{
    juce::DocumentWindow w("find", juce::Colours::white, 0);
    auto *bar = new tyx::view::FindComponent(true);
    w.setContentOwned(bar, false);
    w.setBounds(40, 40, 600, 26);
    bar->activateFind(true);
    w.setVisible(true);
    juce::TextEditor &field = bar->getTextEditor();
    ASSERT_TRUE(tyxtest::wait_until([&] { return field.hasKeyboardFocus(false); }));
    w.getPeer()->handleFocusGain();
    ASSERT_TRUE(tyxtest::wait_until([&] { return field.hasKeyboardFocus(false); }));

    bar->getNextButton().grabKeyboardFocus();
    ASSERT_TRUE(bar->getNextButton().hasKeyboardFocus(false));
    w.grabKeyboardFocus();
    tyxtest::run_for(300);
    EXPECT_FALSE(field.hasKeyboardFocus(false)) << "the field no longer claims them";
}

// Matches in one subpatcher: the second result names them, and its click
// opens the subpatcher's window and hands it the search (which its locked
// view declines).
TEST_F(FramesOnDisplay, OneSubpatcherWithMatchesOpensWhenItsResultIsClicked)
{
    t_jpatcher *p = patcher("@rect 60 80 320 240");
    object *sub = box(p, "@tyxclass newobj @text \"p inner\" @patching_rect 20 20 60 22");
    auto *inner = reinterpret_cast<t_jpatcher *>(jbox_get_object(reinterpret_cast<t_jbox *>(sub)));
    ASSERT_NE(inner, nullptr);
    for (int y : {20, 60})
        box(inner, ("@tyxclass newobj @text \"print needle\" @patching_rect 20 " +
                    std::to_string(y) + " 80 22")
                       .c_str());
    object *v = view(p);
    object_method(v, S("vis"));
    settle(20);
    tyx::view::patcherview_test_unlock(v);
    char text[] = "needle";
    object_method(v, S("executefind"), text);
    sched_flush();
    tyx::view::FindComponent *fc = frame(v)->getFindComponent();
    EXPECT_EQ(fc->getResult1Label().getText(), "0 matches");
    EXPECT_EQ(fc->getResult2Label().getText(), "(2 in a subpatcher)");
    auto shown = [inner] {
        for (t_atom_long i = 0; i < jpatcher_getnumviews(inner); ++i)
            if (object_attr_getchar(jpatcher_getnthview(inner, i), S("visible")))
                return jpatcher_getnthview(inner, i);
        return static_cast<object *>(nullptr);
    };
    // A new "p" box opens its window, as a user making one expects: hidden
    // again for the test.
    if (object *opened = shown())
        object_method(opened, S("invis"));
    settle(5);
    ASSERT_EQ(shown(), nullptr);
    fc->getResult2Label().mouseDown(juce::MouseEvent(
        juce::Desktop::getInstance().getMainMouseSource(), {1, 1},
        juce::ModifierKeys::leftButtonModifier, 0, 0, 0, 0, 0, &fc->getResult2Label(),
        &fc->getResult2Label(), juce::Time::getCurrentTime(), {1, 1}, juce::Time::getCurrentTime(),
        1, false));
    settle(20);
    object *innerview = shown();
    ASSERT_NE(innerview, nullptr) << "the subpatcher's window opened";
    ASSERT_NE(frame(innerview), nullptr);
    EXPECT_FALSE(frame(innerview)->isFindVisible()) << "its locked view finds nothing";
}

} // namespace
