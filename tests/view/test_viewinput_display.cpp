// The keys and the pointer of locked views in windows on a private X
// server, driven through its test extension: a key held in one patcher
// window and released after a click in another, or in a window that is no
// patcher's, reaches the key boxes once down and once up; a box that drags
// in deltas keeps getting them past the screen's edge, the pointer jumping
// back to the middle, and after the release the pointer is back where it
// went down.
#include <string>
#include <vector>

#include "patcher/cords/patcher_cords.h"
#include "support/lostrelease.h"
#include "support/xinput.h"
#include "tyx/jbox.h"
#include "view/box/boxcomponent.h"
#include "view/box/textfieldcomponent.h"
#include "display_fixture.h"

using namespace viewtest;
using tyx::view::BoxComponent;
using tyx::view::PatcherComponent;

namespace {

using tyxtest::wait_until;

// A box that takes drags in deltas and adds them up.
struct dragger {
    t_jbox b;
};
struct drag_log {
    double dx = 0, dy = 0;
    int downs = 0, ups = 0;
    std::vector<juce::Point<int>> steps;
};
drag_log &dragged()
{
    static drag_log d;
    return d;
}
void *dragger_new(symbol *s, t_atom_long argc, atom *argv)
{
    auto *x = static_cast<dragger *>(object_alloc(class_findbyname(S("box"), s)));
    if (!x || jbox_new(&x->b, 0, argc, argv) != 0) {
        object_free(x);
        return nullptr;
    }
    x->b.b_mousedragdelta = 1;
    jbox_ready(&x->b);
    return x;
}
void dragger_free(dragger *x) { jbox_free(&x->b); }
void dragger_mousedown(dragger *, object *, t_pt, t_atom_long) { ++dragged().downs; }
void dragger_mouseup(dragger *, object *, t_pt, t_atom_long) { ++dragged().ups; }
void dragger_delta(dragger *, object *, t_pt pt, t_atom_long)
{
    dragged().dx += pt.x;
    dragged().dy += pt.y;
    dragged().steps.push_back({static_cast<int>(pt.x), static_cast<int>(pt.y)});
}
void dragger_class()
{
    static tyxtest::PerStart<bool> made;
    made.get([] {
        mclass *c = class_new("viewtest_dragger", TYX_METHOD(dragger_new), TYX_METHOD(dragger_free),
                              sizeof(dragger), nullptr, A_GIMME, 0);
        c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
        jbox_initclass(c, 0);
        class_addmethod(c, TYX_METHOD(dragger_mousedown), "mousedown", A_CANT, 0);
        class_addmethod(c, TYX_METHOD(dragger_mouseup), "mouseup", A_CANT, 0);
        class_addmethod(c, TYX_METHOD(dragger_delta), "mousedragdelta", A_CANT, 0);
        class_register(S("box"), c);
        return true;
    });
}

// A box with a text field that takes the focus and edits on it, and logs
// the texts typed into it.
struct writer {
    t_jbox b;
};
std::vector<std::string> &typed()
{
    static std::vector<std::string> t;
    return t;
}
void *writer_new(symbol *s, t_atom_long argc, atom *argv)
{
    auto *x = static_cast<writer *>(object_alloc(class_findbyname(S("box"), s)));
    if (!x || jbox_new(&x->b, boxflag_textfield | boxflag_canhilite, argc, argv) != 0) {
        object_free(x);
        return nullptr;
    }
    // Return ends its edit, as in an object box.
    object_attr_setlong(jbox_get_textfield(&x->b), S("wantsreturn"), 0);
    jbox_ready(&x->b);
    return x;
}
void writer_free(writer *x) { jbox_free(&x->b); }
void writer_settext(writer *, const char *text) { typed().push_back(text); }
void writer_class()
{
    static tyxtest::PerStart<bool> made;
    made.get([] {
        mclass *c = class_new("viewtest_writer", TYX_METHOD(writer_new), TYX_METHOD(writer_free),
                              sizeof(writer), nullptr, A_GIMME, 0);
        c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
        jbox_initclass(c, boxflag_textfield | boxflag_canhilite);
        class_addmethod(c, TYX_METHOD(writer_settext), "settext", A_CANT, 0);
        class_register(S("box"), c);
        return true;
    });
}

t_jbox *asbox(object *o) { return reinterpret_cast<t_jbox *>(o); }

class InputOnDisplay : public ViewsOnDisplay {
protected:
    void SetUp() override
    {
        ViewsOnDisplay::SetUp();
        if (x.display.empty())
            return;
        input = std::make_unique<tyxtest::xinput>(x.display);
        ASSERT_TRUE(input->ok()) << "no test extension";
    }
    void TearDown() override
    {
        input.reset();
        ViewsOnDisplay::TearDown();
    }
    // A patcher at the rectangle whose key box prints "down" and whose
    // keyup box prints "up", in its window.
    object *keyswindow(const char *rect)
    {
        t_jpatcher *p = patcher(rect);
        t_jbox *key = asbox(box(p, "@tyxclass newobj @text key @patching_rect 10 10 40 22"));
        t_jbox *down = asbox(box(p, "@tyxclass newobj @text \"print down\" @patching_rect 10 50 "
                                    "60 22"));
        t_jbox *keyup = asbox(box(p, "@tyxclass newobj @text keyup @patching_rect 100 10 40 22"));
        t_jbox *up = asbox(box(p, "@tyxclass newobj @text \"print up\" @patching_rect 100 50 60 "
                                  "22"));
        jpatcher_connectobj(p, key, 0, down, 0, 0, 0, 0);
        jpatcher_connectobj(p, keyup, 0, up, 0, 0, 0, 0);
        return shown(p);
    }
    object *shown(t_jpatcher *p)
    {
        object *v = view(p);
        object_method(v, S("vis"));
        EXPECT_TRUE(wait_until([&] { return component(v)->isShowing(); }));
        return v;
    }
    // Clicks at a point of the component, away from its boxes, until its
    // window has the focus and the component the keys.
    void focus(juce::Component *c, juce::Point<int> local)
    {
        ASSERT_TRUE(tyxtest::click_to_focus(*input, c, local));
    }
    // One click at a point of the component, once the pointer is over it.
    void click(juce::Component *c, juce::Point<int> local)
    {
        juce::Point<int> at = c->localPointToGlobal(local);
        input->move(at.x, at.y);
        wait_until([&] { return c->isMouseOver(true); });
        input->button(true);
        input->button(false);
    }
    static std::vector<std::string> printed()
    {
        std::vector<std::string> out;
        for (const ConsoleRow &r : console_takerows())
            if (r.name == "down" || r.name == "up")
                out.push_back(r.name + ": " + r.text);
        return out;
    }
    // The rows once n have come (the display server may be slow to deliver
    // under load), and any that follow shortly, so that a repeat still shows.
    static std::vector<std::string> printed(size_t n)
    {
        std::vector<std::string> out;
        auto take = [&] {
            for (std::string &r : printed())
                out.push_back(std::move(r));
            return out.size() >= n;
        };
        wait_until(take, 20000);
        tyxtest::run_for(300);
        take();
        return out;
    }
    std::unique_ptr<tyxtest::xinput> input;
};

TEST_F(InputOnDisplay, AKeyHeldWhileTheFocusMovesToAnotherViewIsReportedOnceDownAndOnceUp)
{
    object *a = keyswindow("@rect 20 60 300 200");
    object *b = shown(patcher("@rect 380 60 300 200"));
    printed();
    focus(component(a), {250, 150});
    input->key(0x61, true);
    ASSERT_EQ(printed(1), std::vector<std::string>{"down: 97"});
    tyxtest::run_for(800); // held past the server's first repeat
    // Released once the focus has moved.
    focus(component(b), {250, 150});
    input->key(0x61, false);
    EXPECT_EQ(printed(1), std::vector<std::string>{"up: 97"});
    EXPECT_EQ(PatcherComponent::getNumKeysDown(), 0);
}

// A release the toolkit's X library read while waiting for a reply of its
// own, and which its loop would leave queued until more events come, is
// reported while the key is thought held.
TEST_F(InputOnDisplay, AReleaseReadButNotYetHandledByTheToolkitIsReportedUp)
{
    object *a = keyswindow("@rect 20 60 300 200");
    printed();
    focus(component(a), {250, 150});
    input->key(0x61, true);
    ASSERT_EQ(printed(1), std::vector<std::string>{"down: 97"});
    input->key(0x61, false);
    input->sync();
    // A request of the toolkit's with a reply: the release, sent before the
    // reply, waits in the X library's queue.
    juce::ModifierKeys::getCurrentModifiersRealtime();
    EXPECT_EQ(printed(1), std::vector<std::string>{"up: 97"});
    EXPECT_EQ(PatcherComponent::getNumKeysDown(), 0);
}

// The focus in a window that is no patcher's when the key goes up: the
// key-up is reported once the focus comes back, and the key is not stuck.
TEST_F(InputOnDisplay, AKeyReleasedInAWindowThatIsNoPatchersIsReportedUpOnceAndNotStuck)
{
    object *a = keyswindow("@rect 20 60 300 200");
    juce::TextEditor field;
    field.setSize(300, 200);
    juce::DocumentWindow other("other", juce::Colours::white, 0, true);
    other.setUsingNativeTitleBar(true);
    other.setContentNonOwned(&field, true);
    other.setTopLeftPosition(380, 60);
    other.setVisible(true);
    ASSERT_TRUE(wait_until([&] { return field.isShowing(); }));
    printed();
    focus(component(a), {250, 150});
    input->key(0x61, true);
    ASSERT_EQ(printed(1), std::vector<std::string>{"down: 97"});
    focus(&field, {150, 100});
    input->key(0x61, false);
    input->sync();
    focus(component(a), {250, 150});
    EXPECT_EQ(printed(1), std::vector<std::string>{"up: 97"});
    input->key(0x61, true);
    ASSERT_EQ(printed(1), std::vector<std::string>{"down: 97"}) << "again";
    input->key(0x61, false);
    EXPECT_EQ(printed(1), std::vector<std::string>{"up: 97"}) << "again";
    other.setVisible(false);
}

TEST_F(InputOnDisplay, ADragInDeltasPassesTheScreensEdgeAndThePointerComesBackWhereItWentDown)
{
    dragger_class();
    dragged() = drag_log();
    t_jpatcher *p = patcher("@rect 20 60 300 200");
    object *b = box(p, "@tyxclass viewtest_dragger @patching_rect 40 40 60 40");
    object *v = shown(p);
    BoxComponent *c = component(v)->boxComponentFromBox(b);
    ASSERT_NE(c, nullptr);
    juce::Rectangle<int> screen =
        juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->totalArea;
    // The window active first: the press is the drag's own.
    focus(component(v), {250, 150});
    juce::Point<int> down = c->getScreenBounds().getCentre();
    input->move(down.x, down.y);
    ASSERT_TRUE(wait_until([&] { return c->isMouseOver(); }));
    input->button(true);
    ASSERT_TRUE(wait_until([&] { return dragged().downs == 1; }));
    EXPECT_EQ(c->getMouseCursor(), juce::MouseCursor::NoCursor);
    // To 5 pixels off the right edge: the pointer jumps to the middle.
    const int edge = screen.getRight() - 5 - down.x;
    for (int i = 1; i <= 4; ++i) {
        input->move(down.x + edge * i / 4, down.y);
        settle(5);
    }
    juce::Point<int> centre = screen.reduced(10).getCentre();
    EXPECT_TRUE(wait_until([&] { return juce::Desktop::getMousePosition() == centre; }));
    double before = dragged().dx;
    EXPECT_NEAR(before, edge, 1);
    // From the middle on, the jump itself gave no delta.
    input->move(centre.x + 20, centre.y);
    wait_until([&] { return dragged().dx - before >= 19; });
    EXPECT_NEAR(dragged().dx - before, 20, 1);
    input->button(false);
    if (!wait_until([&] { return dragged().ups == 1; }, 3000))
        tyxtest::give_lost_release(c);
    ASSERT_TRUE(wait_until([&] { return dragged().ups == 1; }));
    EXPECT_TRUE(wait_until([&] { return juce::Desktop::getMousePosition() == down; }))
        << "put back where it went down";
    EXPECT_NE(c->getMouseCursor(), juce::MouseCursor::NoCursor);
}

// A click gives a box the focus and its text editing; keys typed reach the
// box as its text; a click on a second box ends the first one's edit.
TEST_F(InputOnDisplay, AClickedBoxEditsItsTextFromTheKeysTypedAndASecondEditEndsTheFirst)
{
    writer_class();
    typed().clear();
    t_jpatcher *p = patcher("@rect 20 60 300 200");
    object *one = box(p, "@tyxclass viewtest_writer @patching_rect 20 20 120 22");
    object *two = box(p, "@tyxclass viewtest_writer @patching_rect 20 80 120 22");
    object *v = shown(p);
    BoxComponent *a = component(v)->boxComponentFromBox(one);
    BoxComponent *b = component(v)->boxComponentFromBox(two);
    ASSERT_TRUE(a && b);
    // The window focused first: the click on the box is the one edit.
    focus(component(v), {250, 150});
    click(a, a->getLocalBounds().getCentre());
    ASSERT_TRUE(wait_until([&] { return a->isEditing(); })) << "the click began the edit";
    EXPECT_EQ(component(v)->getCurrentEditBox(), a);
    for (unsigned long k : {0x68ul, 0x69ul}) // "h", "i"
        input->tap(k);
    ASSERT_TRUE(wait_until([&] { return !typed().empty() && typed().back() == "hi"; }))
        << (typed().empty() ? "nothing typed" : typed().back());
    click(b, b->getLocalBounds().getCentre());
    ASSERT_TRUE(wait_until([&] { return b->isEditing(); }));
    EXPECT_FALSE(a->isEditing()) << "one edited box at a time";
    EXPECT_EQ(component(v)->getCurrentEditBox(), b);
    input->tap(0xff0d); // Return ends it
    ASSERT_TRUE(wait_until([&] { return !b->isEditing(); }));
    EXPECT_EQ(component(v)->getCurrentEditBox(), nullptr);
}

} // namespace
