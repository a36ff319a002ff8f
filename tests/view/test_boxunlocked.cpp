// Box pieces in a view the test-only hook unlocked, without a window: an
// object box growing to hold the text typed into it, the box an edit made
// anew selected after Return, the marks of an annotated and of a selected
// box, and a child the box gave taking a press with its drag and release.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "patcher/jbox_internal.h"
#include "patcher/jpatcher_internal.h"
#include "tyx/jbox.h"
#include "tyx/patcherview.h"
#include "tyx/preferences.h"
#include "view/box/boxcomponent.h"
#include "view/box/textfieldcomponent.h"
#include "view_fixture.h"

using namespace viewtest;
using tyx::view::BoxComponent;
using tyx::view::CanvasRect;
using tyx::view::PatcherComponent;

namespace {

// A box that paints nothing and has no border; it gives each view a child
// (painting nothing) that logs the mouse, and logs its own presses.
struct host {
    t_jbox b;
};
std::vector<std::string> &heard()
{
    static std::vector<std::string> h;
    return h;
}
struct Child : juce::Component {
    void mouseDown(const juce::MouseEvent &) override { heard().push_back("child down"); }
    void mouseDrag(const juce::MouseEvent &) override { heard().push_back("child drag"); }
    void mouseUp(const juce::MouseEvent &) override { heard().push_back("child up"); }
};
void *host_new(symbol *s, t_atom_long argc, atom *argv)
{
    auto *x = static_cast<host *>(object_alloc(class_findbyname(S("box"), s)));
    if (!x || jbox_new(&x->b, 0, argc, argv) != 0) {
        object_free(x);
        return nullptr;
    }
    jbox_ready(&x->b);
    return x;
}
void host_free(host *x) { jbox_free(&x->b); }
void host_getdrawparams(host *, object *, t_jboxdrawparams *p)
{
    p->d_bordersize = 0;
    p->d_cornersize = 0;
}
void host_newpatcherview(host *x, object *view)
{
    object_method(view, S("setcontainedcomponent"), x, new Child());
}
void host_mousedown(host *, object *, t_pt, t_atom_long) { heard().push_back("box down"); }
void host_mouseup(host *, object *, t_pt, t_atom_long) { heard().push_back("box up"); }

void host_class()
{
    static tyxtest::PerStart<bool> made;
    made.get([] {
        mclass *c = class_new("viewtest_host", TYX_METHOD(host_new), TYX_METHOD(host_free),
                              sizeof(host), nullptr, A_GIMME, 0);
        c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
        jbox_initclass(c, 0);
        class_addmethod(c, TYX_METHOD(host_getdrawparams), "getdrawparams", A_CANT, 0);
        class_addmethod(c, TYX_METHOD(host_newpatcherview), "newpatcherview", A_CANT, 0);
        class_addmethod(c, TYX_METHOD(host_mousedown), "mousedown", A_CANT, 0);
        class_addmethod(c, TYX_METHOD(host_mouseup), "mouseup", A_CANT, 0);
        class_register(S("box"), c);
        return true;
    });
}

juce::MouseEvent event_at(juce::Component *c, juce::Point<float> at, juce::ModifierKeys mods)
{
    juce::MouseInputSource src = juce::Desktop::getInstance().getMainMouseSource();
    juce::Time now = juce::Time::getCurrentTime();
    return juce::MouseEvent(src, at, mods, 0, 0, 0, 0, 0, c, c, now, at, now, 1, false);
}

class UnlockedBoxes : public Views {
protected:
    void SetUp() override
    {
        Views::SetUp();
        host_class();
        heard().clear();
        fixwidth_ = preferences_getchar("autofixwidth");
        p = patcher("@rect 0 0 400 300 @bgcolor 1. 1. 1. 1.");
        // Unlocked before the boxes come, so their pieces are made unlocked.
        v = view(p, "viewtest_holder");
        pc = component(v);
        pc->setSize(400, 300);
        pc->updateBounds(false);
        tyx::view::patcherview_test_unlock(v);
        ASSERT_FALSE(pc->getLocked());
    }
    void TearDown() override
    {
        preferences_setchar("autofixwidth", fixwidth_);
        Views::TearDown();
    }
    BoxComponent *piece(object *b) { return pc->boxComponentFromBox(b); }
    // An object box, edited, its text replaced by the given one.
    BoxComponent *typed(object *b, const char *text)
    {
        BoxComponent *c = piece(b);
        if (!c || !c->beginEdit(nullptr))
            return nullptr;
        c->insertText(text);
        // The editor tells its listeners of a change through the loop.
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
        return c;
    }
    static t_rect rect(object *b)
    {
        t_rect r = {0, 0, 0, 0};
        jbox_get_patching_rect(reinterpret_cast<t_jbox *>(b), &r);
        return r;
    }
    juce::Colour at(int x, int y)
    {
        CanvasRect all{0, 0, 400, 300};
        return pc->createPatcherSnapshot(&all).getPixelAt(x, y);
    }
    char fixwidth_ = 1;
    t_jpatcher *p = nullptr;
    object *v = nullptr;
    PatcherComponent *pc = nullptr;
};

const char *const kLong = "print the quick brown fox jumps over the lazy dog and then over the "
                          "sleeping cat and the tired old horse in the stable behind the barn";

// Fixing its width, a box widens as typed up to 5 units short of the
// visible right edge (600 at most), then its lines make it taller; without
// fixing it keeps its width and only grows taller.
TEST_F(UnlockedBoxes, TypingPastTheWidthWidensTheBoxToTheVisibleEdgeAndLinesMakeItTaller)
{
    object *b = box(p, "@tyxclass newobj @text \"print a\" @patching_rect 20 20 80 22");
    ASSERT_NE(b, nullptr);
    preferences_setchar("autofixwidth", 1);
    BoxComponent *c = typed(b, kLong);
    ASSERT_NE(c, nullptr);
    t_rect r = rect(b);
    EXPECT_GT(r.width, 300) << "widened towards the visible edge";
    EXPECT_LE(r.width, 400 - 20 - 5 + 3) << "never past 5 units short of it";
    EXPECT_GT(r.height, 30) << "the text wraps at that width";
    EXPECT_EQ(c->getWidth(), static_cast<int>(std::lround(r.width)) + 6) << "the piece follows";
    c->endEdit();

    object *other = box(p, "@tyxclass newobj @text \"print b\" @patching_rect 20 150 80 22");
    preferences_setchar("autofixwidth", 0);
    c = typed(other, kLong);
    ASSERT_NE(c, nullptr);
    r = rect(other);
    EXPECT_LT(r.width, 100) << "without fixing its width, no wider than its widest line";
    EXPECT_GT(r.height, 60) << "many lines at 80 units";
    c->endEdit();
}

TEST_F(UnlockedBoxes, AVisibleEdgeNearTheBoxKeepsItsWidthAtTheTextsOneLineWidthAtLeast)
{
    // The visible edge only 20 units past the box's corner: the box keeps
    // the width of one "M" at least and grows in height.
    object *b = box(p, "@tyxclass newobj @text \"print a\" @patching_rect 375 20 20 22");
    ASSERT_NE(b, nullptr);
    preferences_setchar("autofixwidth", 1);
    BoxComponent *c = typed(b, "print many words to wrap here");
    ASSERT_NE(c, nullptr);
    t_rect r = rect(b);
    EXPECT_GE(r.width, 20);
    EXPECT_LT(r.width, 60);
    EXPECT_GT(r.height, 22);
    c->endEdit();
}

// Return ends the edit and selects alone the box the edit made anew from
// the text; Tab ends it and leaves the selection.
TEST_F(UnlockedBoxes, ReturnSelectsTheBoxTheEditMadeAnewAlone)
{
    object *b = box(p, "@tyxclass newobj @text \"print a\" @patching_rect 20 20 80 22");
    object *other = box(p, "@tyxclass viewtest_host @patching_rect 200 20 40 40");
    ASSERT_NE(b, nullptr);
    ASSERT_NE(other, nullptr);
    symbol *id = jbox_get_id(reinterpret_cast<t_jbox *>(b));
    atom a;
    atom_setobj(&a, other);
    ASSERT_EQ(pc->setSelectedBoxes(1, &a), 0);
    BoxComponent *c = typed(b, "print b");
    ASSERT_NE(c, nullptr);
    c->getTextfieldComponent()->getTextEditor()->keyPressed(
        juce::KeyPress(juce::KeyPress::returnKey));
    auto *now = reinterpret_cast<object *>(jpatcher_getboxfromid(p, id));
    ASSERT_NE(now, nullptr);
    ASSERT_NE(piece(now), nullptr);
    EXPECT_FALSE(piece(now)->isEditing());
    EXPECT_EQ(pc->boxselectcount(), 1);
    EXPECT_TRUE(pc->getBoxSelection().isSelected(piece(now))) << "the new box, alone";

    ASSERT_EQ(pc->setSelectedBoxes(1, &a), 0);
    c = typed(now, "print c");
    ASSERT_NE(c, nullptr);
    c->getTextfieldComponent()->getTextEditor()->keyPressed(juce::KeyPress(juce::KeyPress::tabKey));
    now = reinterpret_cast<object *>(jpatcher_getboxfromid(p, id));
    ASSERT_NE(now, nullptr);
    EXPECT_FALSE(piece(now)->isEditing());
    EXPECT_TRUE(pc->getBoxSelection().isSelected(piece(other))) << "Tab leaves the selection";
}

// Unlocked, an annotated box shows its mark at its top right and a
// selected box is filled in the selection colour; a locked view of the
// same patcher shows neither.
TEST_F(UnlockedBoxes, AnAnnotatedBoxIsMarkedAndASelectedOneFilled)
{
    object *b = box(p, "@tyxclass viewtest_host @patching_rect 20 20 60 40 @annotation Note");
    ASSERT_NE(b, nullptr);
    // The mark: 7 by 9 units at (width - 11, 3) of the box.
    juce::Colour mark = at(20 + 60 - 8, 20 + 3);
    EXPECT_GT(mark.getRed(), 230);
    EXPECT_LT(mark.getBlue(), 205) << "pale goldenrod";
    EXPECT_EQ(at(20 + 30, 20 + 20), juce::Colours::white) << "unselected: no fill";

    atom a;
    atom_setobj(&a, b);
    ASSERT_EQ(pc->setSelectedBoxes(1, &a), 0);
    juce::Colour want =
        juce::Colours::white.overlaidWith(PatcherComponent::getBoxSelectionColour());
    juce::Colour fill = at(20 + 30, 20 + 20);
    EXPECT_NEAR(fill.getRed(), want.getRed(), 2);
    EXPECT_NEAR(fill.getGreen(), want.getGreen(), 2);
    EXPECT_NEAR(fill.getBlue(), want.getBlue(), 2);
    EXPECT_NE(fill, juce::Colours::white);
    // The path kept for the size is made again for a new one.
    double r[4] = {20, 20, 100, 40};
    object_attr_setdouble_array(b, S("patching_rect"), 4, r);
    EXPECT_NE(at(20 + 90, 20 + 30), juce::Colours::white);

    object *locked = view(p, "viewtest_holder");
    PatcherComponent *lc = component(locked);
    lc->setSize(400, 300);
    lc->updateBounds(false);
    ASSERT_TRUE(lc->getLocked());
    CanvasRect all{0, 0, 400, 300};
    juce::Image im = lc->createPatcherSnapshot(&all);
    EXPECT_EQ(im.getPixelAt(20 + 100 - 8, 20 + 3), juce::Colours::white);
    EXPECT_EQ(im.getPixelAt(20 + 50, 20 + 20), juce::Colours::white);
}

// Unlocked, a press with Command reaches a box; its child takes it (and the
// drag and the release) unless Shift is down too, when the box hears it.
TEST_F(UnlockedBoxes, AChildTheBoxGaveTakesThePressItsDragAndRelease)
{
    object *b = box(p, "@tyxclass viewtest_host @patching_rect 20 20 60 40");
    ASSERT_NE(b, nullptr);
    BoxComponent *c = piece(b);
    ASSERT_NE(c, nullptr);
    ASSERT_NE(c->getContainedComponent(), nullptr);
    bool self = true, children = true;
    c->getContainedComponent()->getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self) << "a child ignores clicks while the view is unlocked";

    c->setMouseCursor(juce::MouseCursor::CrosshairCursor);
    EXPECT_TRUE(c->getMouseCursor() == juce::MouseCursor(juce::MouseCursor::NormalCursor))
        << "unlocked, the normal cursor";
    const juce::ModifierKeys cmd = juce::ModifierKeys::commandModifier;
    c->mouseDown(event_at(c, {30, 20}, cmd));
    c->mouseDrag(event_at(c, {32, 22}, cmd));
    c->mouseUp(event_at(c, {32, 22}, cmd));
    EXPECT_EQ(heard(), (std::vector<std::string>{"child down", "child drag", "child up"}));
    c->getContainedComponent()->getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self) << "and again after the release";
    EXPECT_TRUE(c->getMouseCursor() == juce::MouseCursor(juce::MouseCursor::NormalCursor));

    heard().clear();
    const juce::ModifierKeys both = cmd.withFlags(juce::ModifierKeys::shiftModifier);
    c->mouseDown(event_at(c, {30, 20}, both));
    c->mouseUp(event_at(c, {30, 20}, both));
    EXPECT_EQ(heard(), (std::vector<std::string>{"box down", "box up"}));
}

} // namespace
