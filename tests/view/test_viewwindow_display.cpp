// A view in its window on a private X server: "vis" opens a window of the
// view's rectangle whose middle shows the patcher's background, the view is
// found under a point of it, and closing the window frees view, window and
// patcher once the close has returned.
#include "display_fixture.h"
#include "tyx/patcherview.h"

using namespace viewtest;

namespace {

TEST_F(ViewsOnDisplay, VisOpensAWindowOfTheViewsRectShowingItsBackgroundAndCloseFreesIt)
{
    t_jpatcher *p = patcher("@rect 60 80 320 240 @bgcolor 0.2 0.4 0.6 1.");
    symbol *id = p->patcherid;
    object *v = view(p);
    ASSERT_NE(v, nullptr);
    object_method(v, S("vis"));
    settle(30);
    EXPECT_EQ(object_attr_getchar(v, S("visible")), 1);
    double r[4] = {0, 0, 0, 0};
    ASSERT_EQ(object_attr_getdouble_array(v, S("rect"), 4, r), 4);
    EXPECT_EQ(r[2], 320);
    EXPECT_EQ(r[3], 240);
    tyx::view::PatcherComponent *pc = component(v);
    EXPECT_EQ(pc->getWidth(), 320);
    EXPECT_EQ(pc->getHeight(), 240);
    tyxtest::ximage im;
    juce::Point<int> centre;
    ASSERT_TRUE(grab_around(pc, &im, &centre));
    juce::Colour bg = juce::Colour::fromFloatRGBA(0.2f, 0.4f, 0.6f, 1.0f);
    EXPECT_EQ(im.at(centre.x, centre.y), rgb(bg)) << std::hex << im.at(centre.x, centre.y);

    // The view under a point of its patcher component, none outside it.
    juce::Point<int> screen = pc->localPointToGlobal(pc->getLocalBounds().getCentre());
    EXPECT_EQ(patcherview_findpatcherview(screen.x, screen.y), v);
    juce::Point<int> outside = pc->localPointToGlobal(juce::Point<int>(-5, -5));
    EXPECT_EQ(patcherview_findpatcherview(outside.x, outside.y), nullptr);

    size_t shown = grab->shown().size();
    object *w = nullptr;
    object_method(v, S("getholder"), &w);
    object_method_typed(w, S("close"), 0, nullptr, nullptr);
    settle(5);
    EXPECT_TRUE(alive(id)) << "freed only after the close";
    sched_flush();
    settle(5);
    EXPECT_FALSE(alive(id));
    EXPECT_LT(grab->shown().size(), shown);
}

} // namespace
