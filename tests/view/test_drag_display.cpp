// Drag and drop against a real display, under a private X server: an item
// dragged by the pointer from a source window onto a receiver in a patcher
// window with the Option key held, the drop menu shown by the toolkit and
// dismissed or chosen from, and the keys of a table that ignores them all.
#include <functional>
#include <memory>
#include <string>

#include "drag_fixture.h"
#include "support/displaywait.h"
#include "support/xinput.h"
#include "support/xserver.h"
#include "view/lookandfeel/lookandfeel_internal.h"
#include "view/toolkit/tablelistbox_internal.h"

using namespace dragtest;

namespace {

void move(tyxtest::xinput &input, juce::Point<int> p) { input.move(p.x, p.y); }

using tyxtest::wait_until;

void settle(int rounds = 10)
{
    for (int i = 0; i < rounds; i++)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
}

// The toolkit on a private X server, with the system started on it.
class OnDisplay : public DragTest {
protected:
    void SetUp() override
    {
        if (x.display.empty())
            GTEST_SKIP() << "no X server to run against";
        atoms = std::make_unique<tyxtest::wmatoms>(x.display);
        ASSERT_TRUE(atoms->ok());
        setenv("DISPLAY", x.display.c_str(), 1);
        juce::DeletedAtShutdown::deleteAll();
        toolkit = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        DragTest::SetUp();
        tyx::view::lookandfeel_install();
    }
    void TearDown() override
    {
        if (x.display.empty())
            return;
        DragTest::TearDown();
        tyx::view::lookandfeel_uninstall();
        // A drag image fading out goes while its display is still there.
        juce::Desktop::getInstance().getAnimator().cancelAllAnimations(false);
        settle(2);
        toolkit.reset();
        unsetenv("DISPLAY");
    }
    tyxtest::xserver x;
    std::unique_ptr<tyxtest::wmatoms> atoms;
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> toolkit;
};

// A data-view row as a drag source: a drag of its item starts when the
// pointer drags it.
class Source : public juce::Component, public tyx::view::DragContainer {
public:
    explicit Source(object *item) : item_(item) {}
    void paint(juce::Graphics &g) override { g.fillAll(juce::Colours::orange); }
    void mouseDrag(const juce::MouseEvent &) override
    {
        if (isDragAndDropActive())
            return;
        object *d = jdrag_new();
        jdrag_addsource(d, item_, nullptr);
        token = jdrag_tostring(d);
        startDragging(token, this, juce::ScaledImage(), true);
    }
    juce::String token;

private:
    object *item_;
};

// The patcher window of this test: a document window holding a drop target.
// The patcher view's own window and component come with the view.
class PatcherWindow : public juce::DocumentWindow {
public:
    explicit PatcherWindow(Target *content)
        : juce::DocumentWindow("patcher", juce::Colours::white, 0)
    {
        setUsingNativeTitleBar(false);
        setContentNonOwned(content, false);
    }
    void closeButtonPressed() override {}
};

} // namespace

TEST_F(OnDisplay, AnItemDraggedOntoAReceiverWithOptionHeldPerformsTheSecondAction)
{
    tyxtest::xinput input(x.display);
    ASSERT_TRUE(input.ok()) << "no test extension";
    item *it = item_new("notes.txt", "textfile");
    made.push_back(&it->ob);
    receiver *r = receiver_new();
    r->r->offer = {{"first", "Read notes.txt"}, {"second", "Open notes.txt"}};
    view *v = view_new(nullptr);

    Source source(&it->ob);
    source.setBounds(40, 40, 120, 60);
    source.addToDesktop(0);
    source.setVisible(true);
    Target target(&r->ob, &v->ob);
    target.setSize(300, 200);
    PatcherWindow window(&target);
    window.setBounds(400, 40, 300, 230);
    window.setVisible(true);
    ASSERT_TRUE(wait_until([&] { return source.isShowing() && target.isShowing(); }));
    settle();

    juce::Point<int> from = source.getScreenBounds().getCentre();
    juce::Point<int> to = target.getScreenBounds().getCentre();
    move(input, from);
    settle(3);
    input.button(true);
    settle(3);
    for (int i = 1; i <= 4; ++i) {
        move(input, from + juce::Point<int>(4 * i, 0));
        settle(2);
    }
    ASSERT_TRUE(wait_until([&] { return source.isDragAndDropActive(); }));
    input.key(0xffe9 /* Alt_L */, true);
    // Over to the receiver in steps, the Option key held.
    for (int i = 1; i <= 10; ++i) {
        move(input, from + (to - from) * i / 10);
        settle(3);
    }
    ASSERT_TRUE(wait_until([&] { return !hints().empty(); }));
    move(input, to + juce::Point<int>(1, 1));
    settle(5);
    input.button(false);
    ASSERT_TRUE(wait_until([&] {
        for (const std::string &h : r->r->heard)
            if (h.rfind("second", 0) == 0)
                return true;
        return false;
    }));
    input.key(0xffe9 /* Alt_L */, false);
    settle(5);

    EXPECT_EQ(r->r->heard.front(), "acceptsdrag");
    int performed = 0;
    for (const std::string &h : r->r->heard) {
        EXPECT_NE(h.rfind("first", 0), 0u) << h;
        performed += h == "second 0 second";
    }
    EXPECT_EQ(performed, 1);
    // The hint shown over the receiver, last: the role and the receiver over
    // the description of the action the drop ran.
    ASSERT_FALSE(hints().empty());
    EXPECT_EQ(hints().back().headline, "Drag textfile to dragtestreceiver");
    EXPECT_EQ(hints().back().text, "Open notes.txt");
    // The drop is over and the drag with it.
    EXPECT_EQ(jdrag_fromstring(source.token.toRawUTF8()), nullptr);
    ASSERT_TRUE(wait_until([&] {
        return !source.isDragAndDropActive() &&
               !juce::Desktop::getInstance().getAnimator().isAnimating();
    }));
    source.removeFromDesktop();
    object_free(v);
    object_free(r);
    free_items();
}

namespace {

// The frontmost window on the desktop made with the temporary style (a
// menu's window).
juce::Component *temporary_window()
{
    juce::Desktop &d = juce::Desktop::getInstance();
    for (int i = d.getNumComponents(); --i >= 0;)
        if (juce::ComponentPeer *peer = d.getComponent(i)->getPeer())
            if (peer->getStyleFlags() & juce::ComponentPeer::windowIsTemporary)
                return d.getComponent(i);
    return nullptr;
}

} // namespace

TEST_F(OnDisplay, TheDropMenuDismissedPerformsNothingAndAChosenItemPerformsItsAction)
{
    tyx::view::jdrag_setmenu(nullptr); // the toolkit's menu
    receiver *r = receiver_new();
    r->r->offer = {{"first", "Read %s"}, {"second", "Open %s"}, {"third", "Play %s"}};
    object *d = drag_of({item_new("loop.aif", "audiofile")});
    juce::MessageManager::getInstance();
    jdrag_clearactions(d);
    receiver_acceptsdrag(r, d, nullptr);
    object_method(d, S("setglobalcoords"), reinterpret_cast<void *>(intptr_t(200)),
                  reinterpret_cast<void *>(intptr_t(150)));
    option(true);
    juce::MessageManager::callAsync([] {
        ASSERT_TRUE(wait_until([] { return temporary_window() != nullptr; }));
        juce::PopupMenu::dismissAllActiveMenus();
    });
    jdrag_process_drop(d, &r->ob, nullptr, S("dropaction"), 10, 10);
    EXPECT_EQ(r->r->heard, std::vector<std::string>{"acceptsdrag"});
    // The application's look draws the menu, on light yellow from now on.
    EXPECT_EQ(tyx::view::lookandfeel_get()->findColour(juce::PopupMenu::backgroundColourId),
              juce::Colours::lightyellow);

    // Down to the second item, then Return.
    juce::MessageManager::callAsync([] {
        ASSERT_TRUE(wait_until([] { return temporary_window() != nullptr; }));
        juce::Component *w = temporary_window();
        w->keyPressed(juce::KeyPress(juce::KeyPress::downKey));
        w->keyPressed(juce::KeyPress(juce::KeyPress::downKey));
        w->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    });
    option(true);
    jdrag_process_drop(d, &r->ob, nullptr, S("dropaction"), 10, 10);
    EXPECT_EQ(r->r->heard, (std::vector<std::string>{"acceptsdrag", "second 0 second"}));
    option(false);
    object_free(d);
    object_free(r);
    free_items();
}

namespace {

struct KeyModel : tyx::view::TyxTableListBoxModel {
    bool ignoreAll = false;
    int others = 0;
    int getNumRows() override { return 100; }
    void paintRowBackground(juce::Graphics &, int, int, int, bool) override {}
    void paintCell(juce::Graphics &, int, int, int, int, bool) override {}
    bool ignoreAllKeyPresses() override { return ignoreAll; }
    bool otherKeyPressed(const juce::KeyPress &, int) override { return ++others > 0; }
};

struct KeyParent : juce::Component {
    int keys = 0;
    bool keyPressed(const juce::KeyPress &) override { return ++keys > 0; }
};

} // namespace

TEST_F(OnDisplay, WhileTheTableIgnoresKeysEveryKeyFromInsideItGoesPastIt)
{
    KeyModel model;
    KeyParent parent;
    parent.setBounds(100, 100, 300, 200);
    tyx::view::TyxTableListBox table("t", &model);
    table.getHeader().addColumn("c", 1, 200);
    table.setBounds(0, 0, 300, 200);
    parent.addAndMakeVisible(table);
    parent.addToDesktop(0);
    parent.setVisible(true);
    ASSERT_TRUE(wait_until([&] { return parent.isShowing(); }));
    table.updateContent();
    // A focused component inside the viewport's content, where a cell's
    // editor would be.
    juce::Component inside;
    inside.setWantsKeyboardFocus(true);
    inside.setBounds(0, 0, 50, 20);
    table.getViewport()->getViewedComponent()->addAndMakeVisible(inside);
    parent.toFront(true);
    inside.grabKeyboardFocus();
    ASSERT_TRUE(wait_until([&] { return inside.hasKeyboardFocus(false); }));
    juce::ComponentPeer *peer = parent.getPeer();
    ASSERT_NE(peer, nullptr);
    table.selectRow(3);
    // The table moves its selection by the key itself...
    EXPECT_TRUE(peer->handleKeyPress(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_EQ(table.getLastRowSelected(), 4);
    EXPECT_EQ(parent.keys, 0);
    // ...and ignoring every key, the key goes past the viewport and the table
    // to the parent.
    model.ignoreAll = true;
    for (const juce::KeyPress &key :
         {juce::KeyPress(juce::KeyPress::downKey),
          juce::KeyPress(juce::KeyPress::downKey, juce::ModifierKeys::ctrlModifier, 0),
          juce::KeyPress(juce::KeyPress::pageDownKey), juce::KeyPress('a')})
        EXPECT_TRUE(peer->handleKeyPress(key));
    EXPECT_EQ(table.getLastRowSelected(), 4);
    EXPECT_EQ(table.getViewport()->getViewPositionY(), 0);
    EXPECT_EQ(parent.keys, 4);
    EXPECT_EQ(model.others, 0);
    table.getViewport()->getViewedComponent()->removeChildComponent(&inside);
    parent.removeFromDesktop();
}
