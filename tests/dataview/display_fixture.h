// The data view's table in a plain window on a private X server: the
// toolkit started on the server, the system started beside it, and a
// window whose content is a model's table (owned, as ever, by its stand-in
// patcher view). The test drives the real pointer and keys.
#pragma once

#include <functional>

#include "component_fixture.h"
#include "support/xinput.h"
#include "support/xserver.h"

namespace dvtest {

inline bool wait_for(const std::function<bool()> &done, int rounds = 300)
{
    for (int i = 0; i < rounds && !done(); i++)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    return done();
}

inline void settle(int rounds = 10)
{
    for (int i = 0; i < rounds; i++)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
}

class TableOnDisplay : public TableTest {
protected:
    void SetUp() override
    {
        if (x.display.empty())
            GTEST_SKIP() << "no X server to run against";
        atoms = std::make_unique<tyxtest::wmatoms>(x.display);
        ASSERT_TRUE(atoms->ok());
        setenv("DISPLAY", x.display.c_str(), 1);
        // Whatever the toolkit made without this display goes first.
        juce::DeletedAtShutdown::deleteAll();
        toolkit = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        input = std::make_unique<tyxtest::xinput>(x.display);
        ASSERT_TRUE(input->ok());
        TableTest::SetUp();
    }
    void TearDown() override
    {
        if (x.display.empty())
            return;
        windows.clear();
        TableTest::TearDown();
        settle(2);
        input.reset();
        toolkit.reset();
        unsetenv("DISPLAY");
    }
    // A window at (x, y) showing the table, which takes the focus.
    juce::DocumentWindow *window_for(DataViewComponent *c, int wx = 40, int wy = 40)
    {
        auto w = std::make_unique<Window>();
        w->setUsingNativeTitleBar(false);
        w->setTitleBarHeight(0);
        int cw = c->getWidth(), ch = c->getHeight();
        w->setContentNonOwned(c, false);
        w->setBounds(wx, wy, cw + 2, ch + 2);
        w->setVisible(true);
        w->toFront(true);
        windows.push_back(std::move(w));
        juce::Component *peer = windows.back().get();
        // The window has the X focus before any of its components takes it.
        wait_for([peer] { return peer->getPeer() != nullptr && peer->getPeer()->isFocused(); });
        // The server's focus event, which gives the window the toolkit's
        // focus, comes after the server answers that the window has it.
        wait_for([peer] { return peer->hasKeyboardFocus(true); });
        settle(5);
        return windows.back().get();
    }
    // Closes the window of a table (its content is left to its owner).
    void close_window(juce::DocumentWindow *w)
    {
        for (auto it = windows.begin(); it != windows.end(); ++it)
            if (it->get() == w) {
                w->clearContentComponent();
                windows.erase(it);
                return;
            }
    }
    void click(juce::Point<int> screen)
    {
        input->move(screen.x, screen.y);
        settle(3);
        input->button(true);
        settle(3);
        input->button(false);
        settle(3);
    }
    void type(const char *text)
    {
        for (const char *p = text; *p; ++p) {
            input->tap(static_cast<unsigned char>(*p));
            settle(2);
        }
    }

    struct Window : juce::DocumentWindow {
        // The window passes the focus it is given on to its content, as a
        // patcher window does: the server may give it back to the window at
        // any moment.
        Window() : juce::DocumentWindow("table", juce::Colours::white, 0, true)
        {
            setWantsKeyboardFocus(false);
        }
    };

    tyxtest::xserver x;
    std::unique_ptr<tyxtest::wmatoms> atoms;
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> toolkit;
    std::unique_ptr<tyxtest::xinput> input;
    std::vector<std::unique_ptr<juce::DocumentWindow>> windows;
};

} // namespace dvtest
