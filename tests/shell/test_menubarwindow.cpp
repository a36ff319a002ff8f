// The menus on a real window under a private X server: the window's menu bar
// shows the shipped interface file's menus, each brought up to date for the
// front window as it opens; a chosen item and a key run their command once;
// a popup's choice is dispatched once, by its caller.
#include "menus_fixture.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "shell/menus/menubar_internal.h"
#include "support/xserver.h"

using namespace menutest;

namespace {

struct item_state {
    std::string text;
    int id;
    bool enabled;
};

std::vector<item_state> items_of(const juce::PopupMenu &m)
{
    std::vector<item_state> out;
    for (juce::PopupMenu::MenuItemIterator it(m); it.next();) {
        const juce::PopupMenu::Item &i = it.getItem();
        if (!i.isSeparator)
            out.push_back({i.text.toStdString(), i.itemID, i.isEnabled});
    }
    return out;
}

const item_state *find(const std::vector<item_state> &items, const std::string &text)
{
    for (const item_state &i : items)
        if (i.text == text)
            return &i;
    return nullptr;
}

// Once the popup's modal loop runs, moves to its first item and chooses it.
void choose_first_when_up(int tries = 200)
{
    juce::MessageManager::callAsync([tries] {
        juce::Component *m = juce::ModalComponentManager::getInstance()->getModalComponent(0);
        if (!m || !m->isShowing()) {
            if (tries > 0)
                juce::Timer::callAfterDelay(10, [tries] { choose_first_when_up(tries - 1); });
            return;
        }
        m->keyPressed(juce::KeyPress(juce::KeyPress::downKey));
        m->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    });
}

class MenuBarWindow : public Menus {
protected:
    void SetUp() override
    {
        if (x.display.empty())
            GTEST_SKIP() << "no X server to run against";
        ASSERT_TRUE(atoms.ok());
        setenv("DISPLAY", x.display.c_str(), 1);
        toolkit = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        Menus::SetUp();
        tyx::shell::sysmenu_toolkit_install();
        ASSERT_EQ(load_shipped(), 0);
        ws = std::make_unique<windows>();
        front = ws->add("Patch One");
        ws->add("Another");
        owner = reinterpret_cast<target *>(front->assoc);
        (*owner->answers)[gensym("cut")] = 1;
        (*owner->answers)[gensym("copy")] = 0;
        window = std::make_unique<juce::DocumentWindow>("Patch One", juce::Colours::white,
                                                        juce::DocumentWindow::allButtons);
        window->setBounds(50, 50, 400, 300);
        window->setVisible(true);
        tyx::shell::menubar_attach(*window);
    }
    void TearDown() override
    {
        if (x.display.empty())
            return;
        window.reset();
        ws.reset();
        Menus::TearDown();
        tyx_test_shutdown(); // the toolkit's windows and menu bar model go before the toolkit
        toolkit.reset();
        unsetenv("DISPLAY");
    }
    int index_of(const char *title)
    {
        juce::StringArray names = tyx::shell::menubar_model()->getMenuBarNames();
        return names.indexOf(title);
    }

    tyxtest::xserver x;
    tyxtest::wmatoms atoms{x.display.empty() ? ":0" : x.display};
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> toolkit;
    std::unique_ptr<juce::DocumentWindow> window;
    std::unique_ptr<windows> ws;
    target *front = nullptr, *owner = nullptr;
};

} // namespace

TEST_F(MenuBarWindow, TheWindowShowsTheMenusEnabledForTheFrontWindow)
{
    ASSERT_NE(window->getMenuBarComponent(), nullptr);
    tyx::shell::TyxMenuBarModel *model = tyx::shell::menubar_model();
    EXPECT_EQ(model->getMenuBarNames(),
              juce::StringArray({"File", "Edit", "Options", "Extras", "Window", "Help"}));
    std::vector<item_state> edit = items_of(model->getMenuForIndex(index_of("Edit"), "Edit"));
    ASSERT_NE(find(edit, "Cut"), nullptr);
    EXPECT_TRUE(find(edit, "Cut")->enabled) << "the front window's owner enables it";
    EXPECT_FALSE(find(edit, "Copy")->enabled);

    // The Windows menu lists the windows by title.
    std::vector<item_state> win = items_of(model->getMenuForIndex(index_of("Window"), "Window"));
    ASSERT_GE(win.size(), 2u);
    EXPECT_EQ(win[win.size() - 2].text, "Another");
    EXPECT_EQ(win.back().text, "Patch One");

    // A chosen item runs its command for the front window, once.
    edit = items_of(model->getMenuForIndex(index_of("Edit"), "Edit"));
    log().clear();
    model->menuItemSelected(find(edit, "Cut")->id, index_of("Edit"));
    ASSERT_EQ(log().size(), 1u);
    EXPECT_EQ(log()[0].rfind("owner Patch One: cut ", 0), 0u) << log()[0];

    // Its key runs it too; a disabled command's key does nothing.
    log().clear();
    const auto cmd = juce::ModifierKeys::commandModifier;
    EXPECT_TRUE(tyx::shell::interface_keypressed(juce::KeyPress('x', cmd, 'x'), &front->ob));
    EXPECT_EQ(log().size(), 1u);
    EXPECT_FALSE(tyx::shell::interface_keypressed(juce::KeyPress('c', cmd, 'c'), &front->ob));
    EXPECT_FALSE(tyx::shell::interface_keypressed(juce::KeyPress('x', 0, 'x'), &front->ob))
        << "the command key is required";
    EXPECT_EQ(log().size(), 1u);

    // Hidden and shown again with the options' messages.
    send("hidemenubar");
    EXPECT_EQ(window->getMenuBarComponent(), nullptr);
    send("showmenubar");
    EXPECT_NE(window->getMenuBarComponent(), nullptr);
}

TEST_F(MenuBarWindow, APopupsChoiceIsDispatchedOnce)
{
    t_jmenu *edit = jmenu_lookup(gensym("editmenu"));
    ASSERT_NE(edit, nullptr);
    log().clear();
    choose_first_when_up();
    EXPECT_EQ(jmenu_popup(edit, &front->ob, 100, 100, nullptr), 0);
    ASSERT_EQ(log().size(), 1u) << "the caller's dispatch alone";
    EXPECT_EQ(log()[0].rfind("owner Patch One: cut ", 0), 0u) << log()[0];
}
