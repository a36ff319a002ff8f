// The canvas of an unlocked view, painted into an image: the margins left
// of and above the canvas's origin with its edges, the editing background
// under the grid (lines or dots, one tile of whole cells), the hint on an
// empty patcher, and the rubber band while it is dragged.
#include <string>

#include "overlay_fixture.h"
#include "tyx/attr.h"
#include "patcher/jpatcher_internal.h"
#include "view/canvas/patchergrid.h"
#include "view/canvas/patcherlayers.h"

using namespace viewtest;
using namespace tyx::view;

namespace {

// A test calls show() before canvas(), snapshot(), bg() or at(): these go through pc, which is
// null until then. Boxes may be added before show(), or after it to change what the next snapshot
// paints.
class UnlockedCanvas : public Views, public OverlayParts {
protected:
    void SetUp() override
    {
        // The base set-up comes first because start() is handed a patcher made by the fixture;
        // TearDown goes in the reverse order.
        Views::SetUp();
        start(this, patcher("@rect 0 0 600 400"));
    }
    void TearDown() override
    {
        stop();
        Views::TearDown();
    }
    // The patcher's grid (0: none, as a patcher file may ask; its setter
    // keeps spacings above 1).
    void setGrid(double gx, double gy)
    {
        // Stored straight in the patcher's field, so a view already shown takes a new spacing at
        // its next snapshot; the end of the grid test relies on this.
        p->gridsize[0] = gx;
        p->gridsize[1] = gy;
    }
    // The default spacing of 0 turns the grid off, so that pixel counts and single samples are not
    // disturbed by grid lines or dots.
    void show(bool unlock = true, double grid = 0)
    {
        setGrid(grid, grid);
        v = view(p, "viewtest_holder");
        pc = component(v);
        pc->setSize(600, 400);
        pc->updateBounds(false);
        if (unlock)
            patcherview_test_unlock(v);
    }
    juce::Component *canvas() { return pc->getPatcherContentComponent(); }
    juce::Image snapshot() { return canvas()->createComponentSnapshot(canvas()->getLocalBounds()); }
    juce::Colour bg() const
    {
        juce::Colour c = pc->getCurrentBackgroundColour();
        return c.isTransparent() ? juce::Colours::white : c;
    }
    // Six hex digits without the alpha, so colours that differ only in opacity compare as equal.
    static std::string rgb(juce::Colour c) { return c.toDisplayString(false).toStdString(); }
    // Pixels of the region that are neither the background nor transparent.
    static int marked(const juce::Image &im, juce::Rectangle<int> r, juce::Colour bg)
    {
        int n = 0;
        // The right and bottom edges are exclusive: a region of {60, 150, 480, 100} covers x 60 to
        // 539 and y 150 to 249.
        for (int y = r.getY(); y < r.getBottom(); ++y)
            for (int x = r.getX(); x < r.getRight(); ++x)
                if (rgb(im.getPixelAt(x, y)) != rgb(bg))
                    ++n;
        return n;
    }
    // The event holds no modifiers and gives its own position as the mouse-down position, so a
    // drag is told only by the sequence of mouseDown, mouseDrag and mouseUp calls, not by a
    // distance in the event.
    juce::MouseEvent at(CanvasPoint c)
    {
        juce::Point<float> pt = pc->canvasToComponentPosition(canvas(), c).toFloat();
        juce::MouseInputSource src = juce::Desktop::getInstance().getMainMouseSource();
        juce::Time now = juce::Time::getCurrentTime();
        return juce::MouseEvent(src, pt, {}, 0, 0, 0, 0, 0, canvas(), canvas(), now, pt, now, 1,
                                false);
    }
    object *v = nullptr;
    PatcherComponent *pc = nullptr;
};

TEST_F(UnlockedCanvas, AnEmptyUnlockedPatcherAsksForAnObjectALockedOneNever)
{
    show(false);
    // Centred on (300, 200), the middle of the 600 by 400 view.
    const juce::Rectangle<int> middle(60, 150, 480, 100);
    EXPECT_EQ(marked(snapshot(), middle, bg()), 0) << "locked: the plain background";
    patcherview_test_unlock(v);
    const juce::Image unlocked = snapshot();
    EXPECT_GT(marked(unlocked, middle, bg()), 100) << "the hint's letters";
    EXPECT_EQ(marked(unlocked, {0, 0, 600, 40}, bg()), 0) << "centred, nothing at the top";
    // The box goes at y 350, below the region's end at 250, so it cannot be counted itself.
    sig(500, 350);
    EXPECT_EQ(marked(snapshot(), middle, bg()), 0) << "a patcher with a box has no hint";
}

TEST_F(UnlockedCanvas, BoxesLeftOfAndAboveTheOriginShowTheMarginsAndTheCanvasEdges)
{
    sig(-100, -50);
    sig(300, 300);
    show();
    const juce::Point<int> o = pc->canvasToContent({0, 0});
    // The samples 5 pixels before the origin need a margin there; without one they would fall
    // outside the image.
    ASSERT_GT(o.x, 20);
    ASSERT_GT(o.y, 20);
    const juce::Image im = snapshot();
    const std::string margin = rgb(juce::Colours::cornsilk), edge = rgb(juce::Colours::slategrey);
    EXPECT_EQ(rgb(im.getPixelAt(o.x - 5, o.y + 150)), margin) << "left of the origin";
    EXPECT_EQ(rgb(im.getPixelAt(o.x + 150, o.y - 5)), margin) << "above it, right of it";
    EXPECT_EQ(rgb(im.getPixelAt(o.x, o.y + 150)), edge) << "the canvas's left edge";
    EXPECT_EQ(rgb(im.getPixelAt(o.x + 150, o.y)), edge) << "its top edge";
    EXPECT_EQ(rgb(im.getPixelAt(o.x + 150, o.y + 150)), rgb(bg()));
}

TEST_F(UnlockedCanvas, TheGridDrawsLinesOrDotsOnTheSpacingFromTheOrigin)
{
    // A box keeps the hint of an empty patcher out of the samples; it lies beyond the 400 by 300
    // region counted at the end.
    sig(500, 350);
    show(true, 15);
    object_attr_setlong(v, gensym("grid"), 1);
    juce::Image im = snapshot();
    const std::string lines = rgb(bg().contrasting(0.1f)), dots = rgb(bg().contrasting(0.2f));
    // x 15 is on a vertical line and y 7 between two horizontal ones; in the next sample y 45 is
    // the third horizontal line.
    EXPECT_EQ(rgb(im.getPixelAt(15, 7)), lines);
    EXPECT_EQ(rgb(im.getPixelAt(7, 45)), lines);
    EXPECT_EQ(rgb(im.getPixelAt(7, 7)), rgb(bg())) << "inside a cell";
    // The next tile (34 cells, 510 pixels) goes on with the same spacing.
    EXPECT_EQ(rgb(im.getPixelAt(510, 7)), lines);
    EXPECT_EQ(rgb(im.getPixelAt(517, 7)), rgb(bg()));
    EXPECT_EQ(rgb(im.getPixelAt(525, 7)), lines);

    object_attr_setlong(v, gensym("grid"), 0);
    im = snapshot();
    EXPECT_EQ(rgb(im.getPixelAt(15, 15)), dots);
    EXPECT_EQ(rgb(im.getPixelAt(15, 7)), rgb(bg())) << "dots only at the corners";

    // One spacing of 0 is enough to drop the whole grid, though the other is still 15.
    setGrid(0, 15);
    EXPECT_EQ(marked(snapshot(), {0, 0, 400, 300}, bg()), 0) << "no grid with a spacing of 0";
}

struct TileCase {
    double spacing, zoom;
    int width;
    // The tile's whole-pixel width less the exact width of its cells: 49 cells of 10.5 take 514.5
    // pixels, the tile is 515 wide, so the drift is 0.5.
    double drift;
};

TEST(GridBrush, TheTileHoldsAWholeNumberOfCellsNearFiveHundredAndTwelvePixels)
{
    const TileCase cases[] = {
        {15, 1, 510, 0},    // 34 cells
        {7, 1.5, 515, 0.5}, // 49 cells of 10.5
        {20, 1, 520, 0},    // 26 cells
        {600, 1, 600, 0},   // one cell wider than the tile
    };
    for (const TileCase &c : cases) {
        // A new brush for each case, so no tile is carried over from the one before.
        GridBrush brush;
        ASSERT_TRUE(brush.makeCurrent(juce::Colours::white, c.spacing, c.spacing, c.zoom, true))
            << c.spacing;
        EXPECT_EQ(brush.tile().getWidth(), c.width) << c.spacing << " at " << c.zoom;
        EXPECT_EQ(brush.tile().getHeight(), c.width) << c.spacing << " at " << c.zoom;
        EXPECT_DOUBLE_EQ(brush.getDriftX(), c.drift) << c.spacing << " at " << c.zoom;
    }
    GridBrush brush;
    EXPECT_FALSE(brush.makeCurrent(juce::Colours::white, 0, 15, 1, true));
    EXPECT_FALSE(brush.makeCurrent(juce::Colours::white, 15, -1, 1, true));
    ASSERT_TRUE(brush.makeCurrent(juce::Colours::white, 15, 15, 1, true));
    // Comparing juce::Image objects compares the shared pixel data they refer to, not the pixels,
    // so equality shows that the tile was not drawn again. Holding this copy also keeps the old
    // data alive, so a new tile cannot take its place in memory.
    const juce::Image first = brush.tile();
    ASSERT_TRUE(brush.makeCurrent(juce::Colours::white, 15, 15, 1, true));
    EXPECT_EQ(brush.tile(), first) << "the same grid keeps its tile";
    ASSERT_TRUE(brush.makeCurrent(juce::Colours::black, 15, 15, 1, true));
    EXPECT_NE(brush.tile(), first) << "a new colour makes it again";
}

TEST_F(UnlockedCanvas, TheRubberBandIsDrawnWhileItIsDraggedAndGoneAfter)
{
    sig(500, 350);
    show();
    canvas()->mouseDown(at({100, 100}));
    canvas()->mouseDrag(at({150, 130}));
    canvas()->mouseDrag(at({200, 180}));
    const juce::Point<int> a = pc->canvasToContent({100, 100});
    const juce::Point<int> b = pc->canvasToContent({200, 180});
    // Taken before the mouseUp, while the band still spans the press at (100, 100) and the last
    // drag at (200, 180).
    juce::Image im = snapshot();
    const juce::Colour inside = im.getPixelAt((a.x + b.x) / 2, (a.y + b.y) / 2);
    EXPECT_NE(rgb(inside), rgb(bg())) << "filled";
    EXPECT_GE(inside.getBlue(), inside.getRed()) << "light blue over the background";
    EXPECT_EQ(rgb(im.getPixelAt(a.x, (a.y + b.y) / 2)), rgb(juce::Colours::black)) << "outlined";
    EXPECT_EQ(rgb(im.getPixelAt(b.x + 10, b.y + 10)), rgb(bg())) << "nothing outside it";
    canvas()->mouseUp(at({200, 180}));
    im = snapshot();
    EXPECT_EQ(rgb(im.getPixelAt((a.x + b.x) / 2, (a.y + b.y) / 2)), rgb(bg()));

    // A locked view draws no band (its press starts none).
    object *w = view(p, "viewtest_holder");
    // Set up by hand because show() would replace v and pc, and at() still needs the first view.
    PatcherComponent *locked = component(w);
    locked->setSize(600, 400);
    locked->updateBounds(false);
    juce::Component *c = locked->getPatcherContentComponent();
    // at() makes events for the first view's canvas, so they are converted to this one's
    // coordinates.
    c->mouseDown(at({100, 100}).getEventRelativeTo(c));
    c->mouseDrag(at({200, 180}).getEventRelativeTo(c));
    juce::Image lim = c->createComponentSnapshot(c->getLocalBounds());
    // bg() answers for the unlocked view, so this view's background is worked out here by the same
    // rule.
    EXPECT_EQ(rgb(lim.getPixelAt((a.x + b.x) / 2, (a.y + b.y) / 2)),
              rgb(locked->getCurrentBackgroundColour().isTransparent()
                      ? juce::Colours::white
                      : locked->getCurrentBackgroundColour()));
    c->mouseUp(at({200, 180}).getEventRelativeTo(c));
}

} // namespace
