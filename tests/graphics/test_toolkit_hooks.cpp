// The toolkit hooks at component level, headless: fading through a proxy
// on a stepped clock, finding a component under a point by a test, the
// modal flags and single pixels.
#include "graphics/toolkit/desktop_internal.h"
#include "graphics/toolkit/fade_internal.h"

#include <gtest/gtest.h>

#include <memory>

using tyx::graphics::fade_setclock;

namespace {

uint32_t &clock_now()
{
    static uint32_t t = 0;
    return t;
}
uint32_t stepped() { return clock_now(); }

// A parent with one child, the clock stepped by the test.
class Fading : public ::testing::Test {
protected:
    void SetUp() override
    {
        juce::MessageManager::getInstance();
        clock_now() = 5000;
        was = fade_setclock(stepped);
        parent.setBounds(0, 0, 200, 200);
        parent.setVisible(true);
        child = std::make_unique<juce::Component>();
        child->setBounds(20, 30, 40, 50);
        parent.addChildComponent(child.get());
    }
    void TearDown() override
    {
        child.reset();
        parent.deleteAllChildren();
        fade_setclock(was);
    }
    // Steps the clock and ticks the proxy until it is gone; the number of
    // ticks.
    int run_out(juce::FadeInOutProxyComponent *p, uint32_t step)
    {
        juce::Component::SafePointer<juce::Component> alive(p);
        int ticks = 0;
        while (alive && ticks < 100) {
            p->tick();
            clock_now() += step;
            ticks++;
        }
        return ticks;
    }
    juce::Component parent;
    std::unique_ptr<juce::Component> child;
    tyx::graphics::millis_fn was = nullptr;
};

} // namespace

TEST_F(Fading, AHiddenComponentFadesInBehindAProxyAndEndsVisible)
{
    juce::fadeInComponent(*child, 200, 0, 0, 1.0f);
    juce::FadeInOutProxyComponent *p = juce::getFadeProxy(*child);
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(child->isVisible());
    EXPECT_EQ(p->getParentComponent(), &parent);
    EXPECT_TRUE(p->isVisible());
    EXPECT_EQ(parent.getIndexOfChildComponent(p) + 1, parent.getIndexOfChildComponent(child.get()));
    EXPECT_EQ(p->getBounds(), child->getBounds());
    bool self = true, children = true;
    p->getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self || children);
    EXPECT_FLOAT_EQ(p->getOpacity(), 0);

    p->tick(); // the first tick takes the time
    EXPECT_FLOAT_EQ(p->getOpacity(), 0);
    clock_now() += 100;
    p->tick();
    EXPECT_NEAR(p->getOpacity(), 0.5, 1e-6);
    EXPECT_FALSE(child->isVisible());
    clock_now() += 33;
    p->tick();
    EXPECT_NEAR(p->getOpacity(), 0.665, 1e-6);
    // From here on, 33 ms a tick: 3 more steps pass 1.
    EXPECT_EQ(run_out(p, 33), 3 + 1);
    EXPECT_EQ(juce::getFadeProxy(*child), nullptr);
    EXPECT_TRUE(child->isVisible());
    EXPECT_EQ(parent.getNumChildComponents(), 1);
}

TEST_F(Fading, AFadeWithoutADurationOrOfAnUnpaintedComponentIsAtOnce)
{
    juce::fadeInComponent(*child, 0, 0, 0, 1.0f);
    EXPECT_TRUE(child->isVisible());
    EXPECT_EQ(juce::getFadeProxy(*child), nullptr);
    // Shown but never painted since: hidden at once, no proxy.
    juce::fadeOutComponent(*child, 200, 0, 0, 1.0f);
    EXPECT_FALSE(child->isVisible());
    EXPECT_EQ(juce::getFadeProxy(*child), nullptr);
    EXPECT_EQ(parent.getNumChildComponents(), 1);
}

TEST_F(Fading, AFadeInRetargetedBeforeItsFirstTickEndsAtTheNext)
{
    juce::fadeInComponent(*child, 200, 0, 0, 1.0f);
    juce::FadeInOutProxyComponent *p = juce::getFadeProxy(*child);
    ASSERT_NE(p, nullptr);
    clock_now() += 50;
    p->tick();
    clock_now() += 50;
    p->tick();
    // A fade-out halfway keeps the one proxy and goes back down from 0.25.
    juce::fadeOutComponent(*child, 100, 0, 0, 1.0f);
    EXPECT_EQ(juce::getFadeProxy(*child), p);
    clock_now() += 50;
    p->tick();
    EXPECT_NEAR(p->getOpacity(), 0.125, 1e-6);
    EXPECT_EQ(run_out(p, 50), 2);
    EXPECT_FALSE(child->isVisible()); // faded out

    // A fade-in with no time left ends at the next tick, visible.
    juce::fadeInComponent(*child, 200, 0, 0, 1.0f);
    p = juce::getFadeProxy(*child);
    ASSERT_NE(p, nullptr);
    juce::fadeInComponent(*child, 0, 0, 0, 1.0f);
    EXPECT_EQ(run_out(p, 33), 1);
    EXPECT_TRUE(child->isVisible());
}

TEST_F(Fading, AComponentDeletedWhileFadingInTakesItsProxy)
{
    juce::fadeInComponent(*child, 200, 0, 0, 1.0f);
    ASSERT_NE(juce::getFadeProxy(*child), nullptr);
    child.reset();
    EXPECT_EQ(parent.getNumChildComponents(), 0);
}

TEST_F(Fading, AMovingFadeMovesAndScalesTheSnapshot)
{
    juce::fadeInComponent(*child, 100, 10, -20, 2.0f);
    juce::FadeInOutProxyComponent *p = juce::getFadeProxy(*child);
    ASSERT_NE(p, nullptr);
    // Before its first tick it stands at the target moved back by the motion.
    EXPECT_EQ(p->getBounds(), juce::Rectangle<int>(10, 50, 40, 50));
    p->tick();
    clock_now() += 50;
    p->tick();
    // Halfway: the centre (40, 55) moved by (5, -10), the size 1.5 times.
    EXPECT_EQ(p->getBounds(), juce::Rectangle<int>(45 - 30, 45 - 37, 60, 75));
}

TEST(PaintedMark, IsClearedWhenTheComponentIsHidden)
{
    juce::Component c;
    c.setVisible(true);
    EXPECT_FALSE(juce::hasBeenPaintedSinceShown(c));
    juce::markComponentPainted(c);
    EXPECT_TRUE(juce::hasBeenPaintedSinceShown(c));
    c.setVisible(false);
    EXPECT_FALSE(juce::hasBeenPaintedSinceShown(c));
    c.setVisible(true);
    EXPECT_FALSE(juce::hasBeenPaintedSinceShown(c));
}

namespace {

struct Target : juce::Component, juce::DragAndDropTarget {
    bool isInterestedInDragSource(const SourceDetails &) override { return true; }
    void itemDropped(const SourceDetails &) override {}
};

} // namespace

TEST(FindingComponents, ADropTargetIsFoundThroughAChildThatIsNone)
{
    juce::Component root;
    root.setBounds(0, 0, 300, 300);
    root.setVisible(true);
    Target target;
    target.setBounds(50, 50, 100, 100);
    root.addAndMakeVisible(target);
    juce::Component cover; // covers the point, accepts no drops, refuses clicks
    cover.setBounds(10, 10, 50, 50);
    cover.setInterceptsMouseClicks(false, false);
    target.addAndMakeVisible(cover);
    juce::Component outside; // lies beyond its parent's bounds
    outside.setBounds(120, 0, 50, 50);
    Target beyond;
    beyond.setBounds(0, 0, 50, 50);
    outside.addAndMakeVisible(beyond);
    target.addAndMakeVisible(outside);

    EXPECT_EQ(juce::getDragAndDropComponentAt(root, 70, 70), &target);
    EXPECT_EQ(juce::getDragAndDropComponentAt(root, 149, 149), &target);
    EXPECT_EQ(juce::getDragAndDropComponentAt(root, 180, 60), nullptr); // never the one beyond
    EXPECT_EQ(juce::getDragAndDropComponentAt(root, 10, 10), nullptr);
    EXPECT_EQ(juce::getDragAndDropComponentAt(root, -1, 10), nullptr);
    target.setVisible(false);
    EXPECT_EQ(juce::getDragAndDropComponentAt(root, 70, 70), nullptr);
    target.setVisible(true);
    // Any test: the frontmost child first, the component itself last.
    auto any = [](juce::Component &) { return true; };
    EXPECT_EQ(juce::getAcceptableComponentAt(root, 70, 70, any), &cover);
    EXPECT_EQ(juce::getAcceptableComponentAt(root, 5, 5, any), &root);
}

TEST(ModalFlags, AreKeptOnTheComponent)
{
    juce::Component c;
    EXPECT_FALSE(juce::getIgnoreModalExitEvent(c));
    juce::setIgnoreModalExitEvent(c, true);
    EXPECT_TRUE(juce::getIgnoreModalExitEvent(c));
    juce::setIgnoreModalExitEvent(c, false);
    EXPECT_FALSE(juce::getIgnoreModalExitEvent(c));
    EXPECT_FALSE(juce::isSystemModal(c));
    juce::setSystemModal(c, true);
    EXPECT_TRUE(juce::isSystemModal(c));
    EXPECT_FALSE(juce::getActiveWindowLocked());
    juce::setActiveWindowLocked(true);
    EXPECT_TRUE(juce::getActiveWindowLocked());
    juce::setActiveWindowLocked(false);
}

TEST(SinglePixels, AreFilledOnlyInsideTheClip)
{
    juce::Image image(juce::Image::ARGB, 8, 8, true);
    juce::Graphics g(image);
    g.setColour(juce::Colours::red);
    g.reduceClipRegion(0, 0, 4, 4);
    juce::setPixel(g, 2, 3);
    juce::setPixel(g, 5, 5);
    EXPECT_EQ(image.getPixelAt(2, 3), juce::Colours::red);
    EXPECT_EQ(image.getPixelAt(5, 5).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(3, 2).getAlpha(), 0);
}

// A proxy still fading when the layer shuts down goes with it, even one
// whose parent is gone.
TEST_F(Fading, ProxiesStillRunningGoAtShutDown)
{
    auto c = std::make_unique<juce::Component>();
    juce::Component::SafePointer<juce::Component> orphan;
    {
        juce::Component holder;
        holder.setBounds(0, 0, 100, 100);
        c->setBounds(0, 0, 10, 10);
        holder.addChildComponent(c.get());
        juce::fadeInComponent(*c, 500, 0, 0, 1.0f);
        orphan = juce::getFadeProxy(*c);
    } // the holder goes: its children, the proxy among them, are left alone
    juce::fadeInComponent(*child, 500, 0, 0, 1.0f);
    juce::Component::SafePointer<juce::Component> p(juce::getFadeProxy(*child));
    ASSERT_NE(orphan.getComponent(), nullptr);
    ASSERT_NE(p.getComponent(), nullptr);
    tyx::graphics::fade_putback();
    EXPECT_EQ(orphan.getComponent(), nullptr);
    EXPECT_EQ(p.getComponent(), nullptr);
    EXPECT_EQ(juce::getFadeProxy(*child), nullptr);
    EXPECT_EQ(parent.getNumChildComponents(), 1);
    c.reset();
}
