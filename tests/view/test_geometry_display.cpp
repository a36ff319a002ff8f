// A view's geometry in windows on a private X server: canvas points to the
// screen and back in two windows at zoom 1 and 2, the example patcher's
// boxes where a zoom and a visible canvas set by message put them, the
// window's rectangle set and read back, the scrolling keys of a patcher
// larger than its window, and an embedded patcher box's inner view shown
// from its offset.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "display_fixture.h"
#include "support/xinput.h"
#include "patcher/modelboxes/bpatcher_internal.h"
#include "tyx/jbox.h"
#include "tyx/jpatcher.h"
#include "tyx/loader.h"
#include "tyx/patcherview.h"
#include "view/bpatchercomponent.h"

using namespace viewtest;
using tyx::view::PatcherComponent;

namespace {

class GeometryOnDisplay : public ViewsOnDisplay {
protected:
    // A view of the patcher shown in its window.
    object *shown(t_jpatcher *p)
    {
        object *v = view(p);
        if (v) {
            object_method(v, S("vis"));
            settle(30);
        }
        return v;
    }
    // Sets an attribute of the view as a message would.
    static void send(object *v, const char *name, std::vector<double> values)
    {
        std::vector<atom> a(values.size());
        for (size_t i = 0; i < values.size(); ++i)
            atom_setfloat(&a[i], values[i]);
        object_method_typed(v, S(name), static_cast<t_atom_long>(a.size()), a.data(), nullptr);
    }
    // The top-left of the component on the screen, as the X server has it.
    juce::Point<int> on_screen(juce::Component *c)
    {
        juce::ComponentPeer *peer = c->getPeer();
        auto id = reinterpret_cast<unsigned long>(peer->getNativeHandle());
        for (const tyxtest::xwindow &w : grab->shown())
            if (w.id == id)
                return juce::Point<int>(w.x, w.y) +
                       peer->getComponent().getLocalPoint(c, juce::Point<int>());
        ADD_FAILURE() << "no such window";
        return {};
    }
    // The pixels of the component's window and the component's top-left in
    // them.
    juce::Point<int> snap(juce::Component *c, tyxtest::ximage *im)
    {
        juce::Point<int> centre;
        EXPECT_TRUE(grab_around(c, im, &centre));
        return c->getPeer()->getComponent().getLocalPoint(c, juce::Point<int>());
    }
};

TEST_F(GeometryOnDisplay, ACanvasPointGoesToTheScreenAndBackInTwoWindows)
{
    t_jpatcher *p = patcher("@rect 20 40 280 200");
    t_jpatcher *q = patcher("@rect 320 220 300 240");
    object *a = shown(p), *b = shown(q);
    ASSERT_TRUE(a && b);
    send(b, "zoomfactor", {2});
    t_pt origin = {0, 0}; // the zoom kept the centre: back to the origin
    object_method(b, S("scrollto"), &origin, static_cast<t_atom_long>(0));
    settle(5);
    struct row {
        object *v;
        double zoom;
    } const rows[] = {{a, 1}, {b, 2}};
    for (const row &r : rows) {
        PatcherComponent *pc = component(r.v);
        juce::Point<int> view = pc->getViewport()->getViewPosition();
        juce::Point<int> content = pc->canvasToContent({0, 0});
        double cx = 35, cy = 25;
        t_atom_long sx = 0, sy = 0;
        using to_screen_fn = void (*)(object *, double, double, t_atom_long *, t_atom_long *);
        reinterpret_cast<to_screen_fn>(object_getmethod(r.v, S("canvastoscreen")))(r.v, cx, cy, &sx,
                                                                                   &sy);
        juce::Point<int> expected =
            on_screen(pc) + content - view + juce::Point<int>(int(35 * r.zoom), int(25 * r.zoom));
        EXPECT_EQ(juce::Point<int>(int(sx), int(sy)), expected) << "zoom " << r.zoom;
        double bx = 0, by = 0;
        object_method(r.v, S("screentocanvas"), sx, sy, &bx, &by);
        EXPECT_DOUBLE_EQ(bx, 35);
        EXPECT_DOUBLE_EQ(by, 25);
        object_method(r.v, S("screentocanvas"), sx, sy, nullptr, nullptr);
        // The view found under the point is this one.
        EXPECT_EQ(patcherview_findpatcherview(int(sx), int(sy)), r.v);
    }
}

// The example patcher at zoom 2, showing the canvas from (10, 10): each box's
// left border is where its zoomed rectangle begins, with the background
// just outside; the window's rectangle set is the one read back.
TEST_F(GeometryOnDisplay, TheExamplesBoxesStandAtTheirZoomedPlaces)
{
    std::filesystem::path file = std::filesystem::path(TYX_EXAMPLES_DIR) / "loadbang.tyxpat";
    std::ifstream in(file);
    ASSERT_TRUE(in) << file;
    std::stringstream text;
    text << in.rdbuf();
    std::string json = text.str();
    auto *p = static_cast<t_jpatcher *>(lowload_jpatcher_frombuffer(json.c_str(), json.size()));
    ASSERT_NE(p, nullptr);
    ids.push_back(p->patcherid);
    // Borders in a colour of their own, to be found.
    double blue[4] = {0, 0, 1, 1};
    for (object *b = jpatcher_get_firstobject(&p->ob); b;
         b = jbox_get_nextobject(reinterpret_cast<t_jbox *>(b)))
        object_attr_setdouble_array(b, S("color"), 4, blue);
    object *v = view(p);
    ASSERT_NE(v, nullptr);
    send(v, "rect", {100, 120, 360, 260});
    object_method(v, S("vis"));
    settle(30);
    double r[4] = {0, 0, 0, 0};
    object_attr_getdouble_array(v, S("rect"), 4, r);
    EXPECT_EQ((std::vector<double>(r, r + 4)), (std::vector<double>{100, 120, 360, 260}));
    PatcherComponent *pc = component(v);
    atom off;
    atom_setlong(&off, 0);
    object_method_typed(v, S("enablehscroll"), 1, &off, nullptr);
    object_method_typed(v, S("enablevscroll"), 1, &off, nullptr);
    send(v, "zoomfactor", {2});
    int w = pc->getViewport()->getMaximumVisibleWidth();
    int h = pc->getViewport()->getMaximumVisibleHeight();
    send(v, "visiblecanvasrect", {10, 10, w / 2.0, h / 2.0});
    settle(10);
    EXPECT_DOUBLE_EQ(object_attr_getfloat(v, S("zoomfactor")), 2.0);
    double vis[4] = {0, 0, 0, 0};
    object_attr_getdouble_array(v, S("visiblecanvasrect"), 4, vis);
    EXPECT_EQ(vis[0], 10);
    EXPECT_EQ(vis[1], 10);

    tyxtest::ximage im;
    juce::Point<int> o = snap(pc, &im);
    uint32_t bg = im.at(o.x + w - 10, o.y + h - 10); // far from both boxes
    ASSERT_NE(bg, 0x0000ffu);
    // "loadbang" at (20, 20, 80, 22), "print hello" at (20, 60, 80, 22).
    for (double top : {20.0, 60.0}) {
        int y = o.y + int((top - 10 + 11) * 2); // half way down the box
        int left = o.x + int((20 - 10) * 2), right = o.x + int((20 + 80 - 10) * 2);
        auto border = [&](int from, int to) {
            for (int x = from; x <= to; ++x)
                if (im.at(x, y) == 0x0000ffu)
                    return true;
            return false;
        };
        EXPECT_TRUE(border(left, left + 1)) << "left border of the box at " << top;
        EXPECT_FALSE(border(left - 6, left - 4)) << "beside the box at " << top;
        EXPECT_TRUE(border(right - 2, right - 1)) << "right border of the box at " << top;
        EXPECT_FALSE(border(right + 4, right + 6)) << "beside the box at " << top;
    }
}

// A patcher larger than its window: the scrolling keys, as the patcher
// component offers them to its viewport, scroll what the window shows.
TEST_F(GeometryOnDisplay, ScrollingKeysScrollAPatcherLargerThanItsWindow)
{
    t_jpatcher *p = patcher("@rect 60 60 300 200 @bgcolor 1. 1. 1. 1.");
    box(p, "@tyxclass newobj @text \"print far\" @patching_rect 900 700 60 20");
    object *v = shown(p);
    ASSERT_NE(v, nullptr);
    object_attr_setchar(v, S("enablehscroll"), 1);
    object_attr_setchar(v, S("enablevscroll"), 1);
    settle(5);
    PatcherComponent *pc = component(v);
    auto visible = [&] {
        double r[4] = {0, 0, 0, 0};
        object_attr_getdouble_array(v, S("visiblecanvasrect"), 4, r);
        return juce::Point<double>(r[0], r[1]);
    };
    EXPECT_EQ(visible(), juce::Point<double>(0, 0));
    EXPECT_TRUE(pc->offerKeyToViewport(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_TRUE(pc->offerKeyToViewport(juce::KeyPress(juce::KeyPress::rightKey)));
    settle(5);
    EXPECT_GT(visible().y, 0);
    EXPECT_GT(visible().x, 0);
    for (int i = 0; i < 10; ++i)
        pc->offerKeyToViewport(juce::KeyPress(juce::KeyPress::pageDownKey));
    settle(5);
    double r[4] = {0, 0, 0, 0};
    object_attr_getdouble_array(v, S("visiblecanvasrect"), 4, r);
    EXPECT_GE(r[1] + r[3], 720) << "down to the far box";
}

// A drag held past the viewport's right edge scrolls the view while drag
// auto-scroll is on (the mouse handling turns it on for drags that may
// move something), and not while it is off.
TEST_F(GeometryOnDisplay, ADragHeldPastTheRightEdgeScrollsWhileDragAutoScrollIsOn)
{
    tyxtest::xinput input(x.display);
    ASSERT_TRUE(input.ok()) << "no test extension";
    t_jpatcher *p = patcher("@rect 40 60 240 160");
    box(p, "@tyxclass newobj @text \"print far\" @patching_rect 900 100 60 20");
    object *v = shown(p);
    ASSERT_NE(v, nullptr);
    PatcherComponent *pc = component(v);
    tyx::view::PatcherViewport *vp = pc->getViewport();
    juce::Rectangle<int> area = vp->getScreenBounds();
    auto drag = [&](bool on) {
        vp->setViewPosition(0, 0, 0);
        vp->enableDragAutoScroll(on);
        juce::Point<int> from = area.getCentre();
        input.move(from.x, from.y);
        settle(3);
        input.button(true);
        settle(3);
        for (int i = 1; i <= 6; ++i) {
            input.move(from.x + (area.getWidth() / 2 + 100) * i / 6, from.y);
            settle(2);
        }
        settle(10); // held still: the drag repeats
        int x = vp->getViewPositionX();
        input.button(false);
        settle(3);
        vp->enableDragAutoScroll(false);
        return x;
    };
    EXPECT_EQ(drag(false), 0);
    EXPECT_GE(drag(true), 40) << "some steps of 20 pixels";
}

// An embedded patcher box shows its inner patcher's box moved by the
// box's offset.
TEST_F(GeometryOnDisplay, AnEmbeddedPatcherBoxShowsItsInnerViewFromItsOffset)
{
    tyx::view::bpatchercomponent_register();
    t_jpatcher *p = patcher("@rect 80 80 320 240 @bgcolor 1. 1. 1. 1.");
    auto *b = reinterpret_cast<t_jbpatcher *>(
        box(p, "@tyxclass bpatcher @embed 1 @patching_rect 20 20 200 150"));
    ASSERT_NE(b, nullptr);
    t_jpatcher *inner = jbpatcher_getpatcher(b);
    ASSERT_NE(inner, nullptr);
    object_attr_setchar(inner, S("enablehscroll"), 0);
    box(inner, "@tyxclass newobj @text \"print inside\" @patching_rect 100 80 80 22 "
               "@color 0. 0. 1. 1.");
    double offset[2] = {-60, -40};
    object_attr_setdouble_array(b, S("offset"), 2, offset);
    object *v = shown(p);
    ASSERT_NE(v, nullptr);
    settle(10);
    PatcherComponent *pc = component(v);
    tyxtest::ximage im;
    juce::Point<int> o = snap(pc, &im);
    uint32_t blue = 0x0000ff;
    // At 20 + 100 - 60 = 60 across, 20 + 80 - 40 + 11 = 71 down.
    EXPECT_EQ(im.at(o.x + 60, o.y + 71), blue) << std::hex << im.at(o.x + 60, o.y + 71);
    EXPECT_NE(im.at(o.x + 120, o.y + 111), blue) << "not where the offset would be 0";
}

} // namespace
