// A view's commands in a window on a private X server: with the keyboard
// focus on a box, the window's Edit menu shows Cut and Copy as the box's
// class allows and Duplicate disabled, and Copy from the menu bar or its
// key reaches the box as "bcopy" with the view; paste while a box's text
// is edited goes into the text; through the unlock hook, the colour
// command colours the selected boxes as one undoable step.
#include <functional>
#include <string>
#include <vector>

#include "commands_fixture.h"
#include "display_fixture.h"
#include "files/paths/path_internal.h"
#include "patcher/editing/controller_internal.h"
#include "shell/menus/interface_internal.h"
#include "shell/menus/jmenu_internal.h"
#include "shell/menus/menubar_internal.h"
#include "support/xinput.h"
#include "tyx/jbox.h"
#include "tyx/jvalues.h"
#include "view/box/boxcomponent.h"
#include "view/box/textfieldcomponent.h"
#include "view/colour/colourselector_internal.h"

using namespace viewtest;
using tyx::view::BoxComponent;
using tyx::view::PatcherComponent;

namespace {

// X keysyms, the form in which the test input takes keys. For a letter the keysym equals its
// character code, so 'c' can be passed as it is.
constexpr unsigned long kControl = 0xffe3, kReturn = 0xff0d;

// Runs the message loop in slices of 10 ms until the condition holds, for about 20 seconds at most
// with the default rounds. The condition is checked before each slice and once more at the end, so
// it must bear being called repeatedly.
bool wait_for(const std::function<bool()> &done, int rounds = 2000)
{
    for (int i = 0; i < rounds && !done(); i++)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    return done();
}

// A copy of what the tests need from a menu item, because the popup menu it comes from ends with
// edit_menu.
struct item_state {
    std::string text;
    int id;
    bool enabled;
};

class CommandsOnDisplay : public ViewsOnDisplay {
protected:
    void SetUp() override
    {
        ViewsOnDisplay::SetUp();
        // Without a private display there is nothing to send input to, so the rest of the set-up
        // is left out and input stays null.
        if (x.display.empty())
            return;
        input = std::make_unique<tyxtest::xinput>(x.display);
        ASSERT_TRUE(input->ok()) << "no test extension";
        clipbox_classes();
        clip_heard().clear();
        tyx::shell::sysmenu_toolkit_install();
        int16_t path = tyx::files::path_registerposix(TYX_TEST_INTERFACES);
        ASSERT_EQ(jmenu_interface_fromfile("tyxinterface.json", path), 0);
    }
    void TearDown() override
    {
        // The watched view is forgotten and the input connection closed before the base class
        // takes down the views and the display.
        clip_watched() = nullptr;
        input.reset();
        ViewsOnDisplay::TearDown();
    }
    object *shown(t_jpatcher *p)
    {
        object *v = view(p);
        object_method(v, S("vis"));
        // A window appears some time after it is asked for, so the message loop has to run before
        // its component can be clicked.
        EXPECT_TRUE(wait_for([&] { return component(v)->isShowing(); }));
        settle(20);
        return v;
    }
    // The box's piece takes the keyboard focus, its window in front.
    BoxComponent *focus(object *v, object *b)
    {
        // Null when the view has no component for the box; the callers assert on the result before
        // they go on.
        BoxComponent *c = component(v)->boxComponentFromBox(b);
        if (!c)
            return nullptr;
        // The click goes through the display server as a user's would, so it needs screen
        // coordinates and not those of the view.
        juce::Point<int> at = c->getScreenBounds().getCentre();
        input->move(at.x, at.y);
        settle(5);
        input->button(true);
        settle(5);
        input->button(false);
        EXPECT_TRUE(wait_for([&] { return component(v)->getFocusedChildBoxComponent() == c; }))
            << "the focus is on the box";
        // Keys typed next reach the window once the display server gives
        // it the input focus.
        EXPECT_TRUE(wait_for([&] {
            // The component has a peer only while it is in a window, hence the check before asking
            // about the focus.
            juce::ComponentPeer *peer = c->getPeer();
            return peer && peer->isFocused();
        }));
        return c;
    }
    std::vector<item_state> edit_menu()
    {
        tyx::shell::TyxMenuBarModel *model = tyx::shell::menubar_model();
        // Kept for menuItemSelected, which takes the index of the menu beside the id of the item.
        edit_index = model->getMenuBarNames().indexOf("Edit");
        std::vector<item_state> out;
        // Built anew on each call, so the enabled states belong to the present focus and not to an
        // earlier one.
        juce::PopupMenu m = model->getMenuForIndex(edit_index, "Edit");
        for (juce::PopupMenu::MenuItemIterator it(m); it.next();) {
            const juce::PopupMenu::Item &i = it.getItem();
            if (!i.isSeparator)
                out.push_back({i.text.toStdString(), i.itemID, i.isEnabled});
        }
        return out;
    }
    // The result points into the caller's vector and is valid as long as that vector is; it is
    // null when no item has the text.
    static const item_state *find(const std::vector<item_state> &items, const std::string &text)
    {
        for (const item_state &i : items)
            if (i.text == text)
                return &i;
        return nullptr;
    }
    std::unique_ptr<tyxtest::xinput> input;
    int edit_index = -1;
};

TEST_F(CommandsOnDisplay, CopyFromTheMenuBarOrItsKeyReachesTheFocusedBoxWithTheView)
{
    t_jpatcher *p = patcher("@rect 40 60 300 200");
    object *b = box(p, "@tyxclass viewtest_clipbox @patching_rect 40 40 60 30");
    object *v = shown(p);
    clip_watched() = v;
    ASSERT_NE(focus(v, b), nullptr);
    ASSERT_NE(tyx::shell::menubar_model(), nullptr);
    std::vector<item_state> edit = edit_menu();
    // Asserted rather than expected, because the lines below follow these pointers without a
    // check.
    for (const char *text : {"Cut", "Copy", "Paste", "Clear", "Duplicate"})
        ASSERT_NE(find(edit, text), nullptr) << text;
    EXPECT_TRUE(find(edit, "Cut")->enabled) << "the box answers \"bcut\"";
    EXPECT_TRUE(find(edit, "Copy")->enabled) << "the box answers \"bcopy\"";
    EXPECT_FALSE(find(edit, "Duplicate")->enabled) << "nothing duplicates in a locked view";

    // Choosing the item this way takes the same path as the menu bar, without having to open the
    // menu on the screen.
    tyx::shell::menubar_model()->menuItemSelected(find(edit, "Copy")->id, edit_index);
    EXPECT_EQ(clip_heard(), std::vector<std::string>{"bcopy view"});

    // Emptied so that the message which follows can only come from the key.
    clip_heard().clear();
    // Control is pressed before the letter and released after it, so that both reach the window as
    // one shortcut.
    input->key(kControl, true);
    settle(5);
    input->key('c', true);
    settle(5);
    input->key('c', false);
    input->key(kControl, false);
    // The key arrives through the display server, so its effect has to be waited for, unlike that
    // of the direct menu call above.
    EXPECT_TRUE(wait_for([] { return !clip_heard().empty(); }));
    EXPECT_EQ(clip_heard(), std::vector<std::string>{"bcopy view"});
}

TEST_F(CommandsOnDisplay, AFocusedBoxWithoutTheMessagesLeavesTheCommandsDisabled)
{
    t_jpatcher *p = patcher("@rect 40 60 300 200");
    object *plain = box(p, "@tyxclass viewtest_plainbox @patching_rect 40 40 60 30");
    object *answering = box(p, "@tyxclass viewtest_clipbox @patching_rect 160 40 60 30");
    object *v = shown(p);
    clip_watched() = v;
    ASSERT_NE(focus(v, plain), nullptr);
    for (const char *name : {"cut", "copy", "paste", "clr", "dup", "copycompressed"})
        EXPECT_EQ(enabled(v, name), 0) << name;
    // Sent although it is disabled: a class without the message must not be sent one by the
    // command either.
    command(v, "copy");
    EXPECT_TRUE(clip_heard().empty());

    ASSERT_NE(focus(v, answering), nullptr);
    EXPECT_EQ(enabled(v, "copycompressed"), 0) << "its item stays disabled";
    // Sent anyway, it works as "copy" does.
    for (const char *name : {"copycompressed", "cut", "paste", "clr", "dup"})
        command(v, name);
    // Five commands give four messages: "copycompressed" arrives as "bcopy", "clr" as "bclear",
    // and "dup" sends the box nothing.
    EXPECT_EQ(clip_heard(),
              (std::vector<std::string>{"bcopy view", "bcut view", "bpaste view", "bclear view"}));
}

TEST_F(CommandsOnDisplay, PasteWhileABoxIsEditedGoesIntoItsTextNeverToTheBox)
{
    t_jpatcher *p = patcher("@rect 40 60 300 200");
    object *b = box(p, "@tyxclass viewtest_clipedit @patching_rect 40 40 100 30");
    object *v = shown(p);
    clip_watched() = v;
    PatcherComponent *pc = component(v);
    ASSERT_TRUE(pc->beginEditBox(b, nullptr));
    BoxComponent *c = pc->getCurrentEditBox();
    ASSERT_NE(c, nullptr);
    // On the system clipboard, as another program would leave it, since the editor reads its text
    // from there.
    juce::SystemClipboard::copyTextToClipboard("pasted");
    command(v, "paste");
    juce::TextEditor *editor = c->getTextfieldComponent()->getTextEditor();
    // The text may arrive after the command has returned, so the message loop runs until it is
    // there.
    EXPECT_TRUE(wait_for([&] { return editor->getText().contains("pasted"); }))
        << editor->getText();
    // The box's class is sent no "bpaste" while its text is being edited, even though it is the
    // box in use.
    EXPECT_TRUE(clip_heard().empty());
    pc->endEditBox();
}

TEST_F(CommandsOnDisplay, UnlockedTheColourCommandColoursTheBoxesAndOneUndoRestoresThem)
{
    t_jpatcher *p = patcher("@rect 40 60 400 200");
    // Three different colours, none of them yellow, so that the undo has to bring back each box's
    // own colour and not a common one.
    const t_jrgba before[3] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0.5, 0.5, 0.5, 1}};
    std::vector<atom> boxes(3);
    for (int i = 0; i < 3; ++i) {
        char words[128];
        // The boxes start at x = 20, 120 and 220 and are 60 wide, so they do not overlap.
        std::snprintf(words, sizeof words, "@tyxclass viewtest_clipbox @patching_rect %d 40 60 30",
                      20 + 100 * i);
        object *b = box(p, words);
        ASSERT_NE(b, nullptr);
        object_attr_setcolor(b, S("color"), &before[i]);
        atom_setobj(&boxes[static_cast<size_t>(i)], b);
    }
    object *v = shown(p);
    tyx::view::patcherview_test_unlock(v);
    PatcherComponent *pc = component(v);
    ASSERT_EQ(pc->setSelectedBoxes(3, boxes.data()), 0);
    // While the picker is open: two colours chosen, then the return key.
    // Should the display server lose the key, the picker is closed five
    // seconds on as a click outside would, so that its modal loop ends. The
    // timer goes with the test, so nothing of it outlives its locals.
    struct Picking : juce::Timer {
        tyxtest::xinput *in = nullptr;
        bool picked = false;
        // Here ticks counts the timer's calls and chosen keeps the count at which the colours were
        // set; the later steps are timed from it.
        int ticks = 0, chosen = 0;
        void timerCallback() override
        {
            ++ticks;
            tyx::view::ColourSelectorWithSwatches *pk = nullptr;
            // The picker is opened inside menu_colorpopup, which hands no pointer to the test, so
            // it is looked for among the windows on the desktop.
            for (int i = juce::Desktop::getInstance().getNumComponents(); --i >= 0 && !pk;)
                pk = dynamic_cast<tyx::view::ColourSelectorWithSwatches *>(
                    juce::Desktop::getInstance().getComponent(i));
            // The picker is not open yet, or is closed already; a later tick looks again.
            if (!pk)
                return;
            if (!picked) {
                picked = true;
                chosen = ticks;
                // Two colours in a row, as when a user tries several: the last one must stay, and
                // both together must make a single undo step.
                pk->setCurrentColour(juce::Colours::blue);
                pk->setCurrentColour(juce::Colours::yellow);
            } else if (ticks == chosen + 2) {
                // Two ticks, about 100 ms, after the colours were set. The equality makes sure the
                // key is sent once.
                in->tap(kReturn);
            } else if (ticks > chosen + 100 && pk->isCurrentlyModal(false)) {
                // Reached 100 ticks of 50 ms after the choice, if the picker is still modal.
                // Without it the test would hang in menu_colorpopup.
                pk->exitModalState(0);
            }
        }
    } picking;
    picking.in = input.get();
    // Must run before the picker opens, because the next call does not return until the picker is
    // closed.
    picking.startTimer(50);
    pc->menu_colorpopup();
    picking.stopTimer();
    // Shows that the picker did open; otherwise the colour checks below would fail without saying
    // why.
    ASSERT_TRUE(picking.picked);
    for (const atom &a : boxes) {
        t_jrgba c;
        object_attr_getcolor(atom_getobj(&a), S("color"), &c);
        // Yellow is red 1, green 1, blue 0. Red and blue together tell it from the pure blue
        // chosen first and from the colours the boxes had before.
        EXPECT_EQ(c.blue, 0) << "yellow";
        EXPECT_EQ(c.red, 1);
    }
    auto *controller = reinterpret_cast<t_jpatchercontroller *>(
        jpatcher_get_controller(reinterpret_cast<object *>(p)));
    // One undo for three boxes and two chosen colours: had each change been a step of its own,
    // some boxes would still be blue or yellow below.
    ASSERT_EQ(jpatchercontroller_undo(controller), 0);
    for (int i = 0; i < 3; ++i) {
        t_jrgba c;
        object_attr_getcolor(atom_getobj(&boxes[static_cast<size_t>(i)]), S("color"), &c);
        EXPECT_EQ(c.red, before[i].red) << i;
        EXPECT_EQ(c.green, before[i].green) << i;
    }
}

} // namespace
