// Alerts on real alert windows, under a private X server: Return answers the
// default button, Escape the cancel button, and a sheet's command-key
// letters their buttons; off the message thread an alert is a console line.
#include "app/alertwindows.h"
#include "files/loading/loader_hooks.h"
#include "support/console.h"
#include "support/start.h"
#include "support/threads.h"
#include "support/xserver.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <functional>

namespace {

// Once the alert's modal loop runs, presses the key on the alert window.
void press_when_up(const juce::KeyPress &key)
{
    juce::MessageManager::callAsync([key] {
        auto *m = juce::ModalComponentManager::getInstance()->getModalComponent(0);
        ASSERT_NE(dynamic_cast<juce::AlertWindow *>(m), nullptr);
        EXPECT_TRUE(m->isShowing());
        m->keyPressed(key);
    });
}

alert_request sheet()
{
    alert_request r{};
    r.kind = ALERT_SHEET;
    r.message = "Save changes to \"a.tyxpat\" before closing?";
    r.explanation = "";
    r.count = 3;
    r.buttons[0] = {"Save", 1, "sS"};
    r.buttons[1] = {"Cancel", 3, "cC."};
    r.buttons[2] = {"Don't Save", 2, "dD"};
    r.defaultresult = 1;
    r.cancelresult = 3;
    return r;
}

} // namespace

TEST(AlertWindows, KeysAnswerTheButtonsOfARealAlert)
{
    tyxtest::xserver x;
    if (x.display.empty())
        GTEST_SKIP() << "no X server to run against";
    tyxtest::wmatoms atoms(x.display);
    ASSERT_TRUE(atoms.ok());
    setenv("DISPLAY", x.display.c_str(), 1);
    juce::ScopedJuceInitialiser_GUI toolkit;
    const auto cmd = juce::ModifierKeys::commandModifier;
    struct {
        juce::KeyPress key;
        int16_t answer;
    } cases[] = {
        {juce::KeyPress(juce::KeyPress::returnKey), 1},
        {juce::KeyPress(juce::KeyPress::escapeKey), 3},
        {juce::KeyPress('d', cmd, 'd'), 2},
        {juce::KeyPress('D', cmd, 'D'), 2},
        {juce::KeyPress('s', cmd, 's'), 1},
        {juce::KeyPress('.', cmd, '.'), 3},
    };
    alert_request r = sheet();
    for (auto &c : cases) {
        press_when_up(c.key);
        EXPECT_EQ(alertwindow_present(&r), c.answer) << c.key.getTextDescription();
    }

    // A note with one button: Return is its answer.
    alert_request note{};
    note.kind = ALERT_NOTE;
    note.message = "Stack overflow.";
    note.explanation = "Choose Resume to restart the scheduler.";
    note.count = 1;
    note.buttons[0] = {"OK", 1, nullptr};
    note.defaultresult = 1;
    press_when_up(juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_EQ(alertwindow_present(&note), 1);

    // Off the message thread no window is made.
    tyx_test_start();
    tyxtest::rows();
    int16_t answer = 0;
    tyxtest::on_other_thread([&] { answer = alertwindow_present(&r); });
    EXPECT_EQ(answer, 1);
    EXPECT_TRUE(tyxtest::posted(tyxtest::ERROR, "Save changes to \"a.tyxpat\" before closing?"));
    unsetenv("DISPLAY");
}

// With a display the loader's consent question is a real alert: Return and
// Escape answer "Don't Load", only the "Load" button's letter loads.
TEST(AlertWindows, TheConsentQuestionLoadsOnlyOnLoad)
{
    tyxtest::xserver x;
    if (x.display.empty())
        GTEST_SKIP() << "no X server to run against";
    tyxtest::wmatoms atoms(x.display);
    ASSERT_TRUE(atoms.ok());
    setenv("DISPLAY", x.display.c_str(), 1);
    {
        juce::ScopedJuceInitialiser_GUI toolkit;
        alert_presenter was = alert_setpresenter(alertwindow_present);
        const auto cmd = juce::ModifierKeys::commandModifier;
        struct {
            juce::KeyPress key;
            bool loads;
        } cases[] = {
            {juce::KeyPress(juce::KeyPress::returnKey), false},
            {juce::KeyPress(juce::KeyPress::escapeKey), false},
            {juce::KeyPress('d', cmd, 'd'), false},
            {juce::KeyPress('l', cmd, 'l'), true},
        };
        for (auto &c : cases) {
            press_when_up(c.key);
            EXPECT_EQ(tyx::loader::consent_alert("plugins.tyf", "tyxold.tyo"), c.loads)
                << c.key.getTextDescription();
        }
        alert_setpresenter(was);
    }
    unsetenv("DISPLAY");
}

// A sheet names its window by the platform window's handle (the window
// object's "getsyswind"): the alert is centred on the component that window
// shows.
TEST(AlertWindows, ASheetIsCentredOnTheWindowItsHandleNames)
{
    tyxtest::xserver x;
    if (x.display.empty())
        GTEST_SKIP() << "no X server to run against";
    tyxtest::wmatoms atoms(x.display);
    ASSERT_TRUE(atoms.ok());
    setenv("DISPLAY", x.display.c_str(), 1);
    {
        juce::ScopedJuceInitialiser_GUI toolkit;
        juce::Component window;
        window.setBounds(700, 500, 300, 200);
        window.addToDesktop(juce::ComponentPeer::windowHasTitleBar);
        window.setVisible(true);
        alert_request r = sheet();
        r.window = window.getPeer()->getNativeHandle();
        juce::Point<int> centre;
        juce::MessageManager::callAsync([&centre] {
            juce::Component *m = juce::ModalComponentManager::getInstance()->getModalComponent(0);
            ASSERT_NE(m, nullptr);
            centre = m->getScreenBounds().getCentre();
            m->exitModalState(2);
        });
        EXPECT_EQ(alertwindow_present(&r), 2);
        EXPECT_TRUE(window.getScreenBounds().contains(centre))
            << centre.toString() << " outside " << window.getScreenBounds().toString();
        // A handle no window of ours has: an alert of its own.
        r.window = reinterpret_cast<void *>(static_cast<uintptr_t>(12345));
        juce::MessageManager::callAsync([] {
            juce::ModalComponentManager::getInstance()->getModalComponent(0)->exitModalState(1);
        });
        EXPECT_EQ(alertwindow_present(&r), 1);
    }
    unsetenv("DISPLAY");
}
