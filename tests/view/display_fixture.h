// Views on a private X server: the toolkit on it, the system started, the
// view's class made, and what the server shows read back from it.
#pragma once

#include <memory>

#include "support/displaywait.h"
#include "support/xgrab.h"
#include "support/xserver.h"
#include "view_fixture.h"

namespace viewtest {

inline void settle(int rounds = 10)
{
    for (int i = 0; i < rounds; i++)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
}

class ViewsOnDisplay : public Views {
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
        Views::SetUp();
        grab = std::make_unique<tyxtest::xgrab>(x.display);
        ASSERT_TRUE(grab->ok());
    }
    void TearDown() override
    {
        if (x.display.empty())
            return;
        Views::TearDown();
        // The system goes while its display is still there.
        tyx_test_shutdown();
        juce::Desktop::getInstance().getAnimator().cancelAllAnimations(false);
        settle(2);
        grab.reset();
        toolkit.reset();
        // The toolkit's record of the keys and buttons held outlives its
        // display: a key down on it when it went (a shortcut typed) would
        // stay down for the tests after.
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
        unsetenv("DISPLAY");
    }
    // The pixels of the window the component is in, and the component's
    // centre in them.
    bool grab_around(juce::Component *c, tyxtest::ximage *im, juce::Point<int> *centre)
    {
        juce::ComponentPeer *peer = c ? c->getPeer() : nullptr;
        if (!peer)
            return false;
        *centre = peer->getComponent().getLocalPoint(c, c->getLocalBounds().getCentre());
        return grab->grab(reinterpret_cast<unsigned long>(peer->getNativeHandle()), im);
    }
    static uint32_t rgb(juce::Colour c) { return c.getARGB() & 0xFFFFFF; }
    tyxtest::xserver x;
    std::unique_ptr<tyxtest::wmatoms> atoms;
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> toolkit;
    std::unique_ptr<tyxtest::xgrab> grab;
};

} // namespace viewtest
