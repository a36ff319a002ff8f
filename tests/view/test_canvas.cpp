// The canvas of a patcher view without a window: canvas and world
// coordinates, pieces edge to edge, the zoom of the whole view, the
// content's size kept to the boxes, the background with and without a
// holder that paints its own, the snapshot, a piece far out at a high
// zoom, the buffered cords layer against the unbuffered one, and the
// shared preferences.
#include "tyx/memory.h"
#include "tyx/preferences.h"
#include "view/canvas/canvas_internal.h"
#include "view_fixture.h"

using namespace viewtest;
using tyx::view::CanvasPoint;
using tyx::view::CanvasRect;
using tyx::view::PatcherComponent;
using tyx::view::WorldPoint;
using tyx::view::ZoomController;

namespace {

TEST(Zoom, CanvasAndWorldMeetAtTheOffsetScaledAndRounded)
{
    juce::Component root, world;
    ZoomController z(&root, &world, 32768, 32768);
    z.ZoomTo(2.0);
    WorldPoint w = z.canvasToWorld({10.2, -3.7});
    EXPECT_EQ(w.x, 32788);
    EXPECT_EQ(w.y, 32761);
    CanvasPoint c = z.worldToCanvas({32789, 32761});
    EXPECT_DOUBLE_EQ(c.x, 10.5);
    EXPECT_DOUBLE_EQ(c.y, -3.5);
    int ox = 0, oy = 0;
    z.getOffset(&ox, &oy);
    EXPECT_EQ(ox, 32768);
    EXPECT_EQ(oy, 32768);
    EXPECT_FLOAT_EQ(z.getTransformForPaint().mat00, 2.0f);
}

class Canvas : public Views {
protected:
    void SetUp() override
    {
        Views::SetUp();
        p = patcher("@rect 0 0 400 300 @bgcolor 0.2 0.4 0.6 1.");
        v = view(p, "viewtest_holder");
        pc = component(v);
        // No window lays the component out, so it gets its size here; the viewport's visible area,
        // which the scroll and centre checks rely on, follows from it.
        pc->setSize(400, 300);
    }
    // A piece in the foreground layer.
    Piece *piece(CanvasRect r, juce::Colour c)
    {
        auto *x = new Piece(pc->getZoomController(), r, c);
        pc->getForegroundLayer()->addAndMakeVisible(x);
        // A new piece has no bounds until they are derived from its canvas rectangle and the zoom.
        // Later zooms through ZoomTo derive them again without a call from the test.
        x->updateComponentBounds();
        return x;
    }
    t_jpatcher *p = nullptr;
    object *v = nullptr;
    PatcherComponent *pc = nullptr;
};

// The left edge 0.25 rounds to 0 and the right edge 0.25 + 10.5 = 10.75 rounds to 11, so the width
// is 11, the difference of the two. Rounding corners and not the width lets pieces that share a
// canvas edge share the pixel edge too, with no gap or overlap.
TEST_F(Canvas, APieceTakesItsBoundsFromBothRoundedCorners)
{
    Piece *x = piece({0.25, 0, 10.5, 10}, juce::Colours::red);
    EXPECT_EQ(x->getX(), 32768);
    EXPECT_EQ(x->getRight(), 32779);
    EXPECT_EQ(x->getWidth(), 11);
    EXPECT_EQ(x->getHeight(), 10);
}

TEST_F(Canvas, AZoomNearOneIsOneAndATinyChangeDoesNothing)
{
    Piece *x = piece({10, 10, 20, 20}, juce::Colours::red);
    pc->ZoomTo(2.0);
    EXPECT_EQ(x->getWidth(), 40);
    pc->ZoomTo(1.005);
    EXPECT_EQ(pc->getZoomFactor(), 1.0);
    EXPECT_EQ(x->getWidth(), 20);
    // The count is taken after the zoom has settled at 1, so a rise could only come from the next
    // call.
    int derived = x->derived;
    juce::Point<int> at = pc->getViewport()->getViewPosition();
    pc->ZoomTo(1.0004);
    EXPECT_EQ(pc->getZoomFactor(), 1.0);
    EXPECT_EQ(x->derived, derived) << "no piece moved";
    EXPECT_EQ(pc->getViewport()->getViewPosition(), at);
    // Through the attribute, in single precision.
    object_attr_setfloat(v, S("zoomfactor"), 3.0);
    // 3.0 is exact in single precision, so the value survives the float attribute and can be
    // compared as a double.
    EXPECT_DOUBLE_EQ(object_attr_getfloat(v, S("zoomfactor")), 3.0);
    EXPECT_EQ(x->getWidth(), 60);
}

// A selected box's piece, standing for its box in the foreground layer.
class SelectedBox : public tyx::view::SelectableComponent {
public:
    SelectedBox(PatcherComponent *pc, object *b) : SelectableComponent(pc), box_(b)
    {
        // The property alone marks the piece as selected; no selection call of the view is made in
        // this test.
        getProperties().set("selected", true);
    }
    // The rectangle is read from the box at each call, not copied at construction, so deriving the
    // bounds again follows a box that has moved.
    CanvasRect getBoundsCanvasRelative() override
    {
        t_rect r{};
        jbox_get_patching_rect(reinterpret_cast<t_jbox *>(box_), &r);
        return {r.x, r.y, r.width, r.height};
    }
    object *getObject() override { return box_; }
    symbol *getType() override { return S("box"); }

private:
    object *box_;
};

// With boxes selected the zoom keeps the centre of their span at the centre
// of the view, even when they lay outside it; without, the canvas point at
// the centre stays there.
TEST_F(Canvas, AZoomKeepsTheSelectedBoxesOrElseTheCentreInTheMiddle)
{
    auto centre = [&] {
        juce::Point<int> at = pc->getViewport()->getViewPosition();
        // The view position is in content pixels, so half the visible size is added before
        // converting to canvas units. The halving drops a fraction of a pixel, which is one reason
        // for the tolerance of 1 below.
        return pc->contentToCanvas({at.x + pc->getViewport()->getMaximumVisibleWidth() / 2,
                                    at.y + pc->getViewport()->getMaximumVisibleHeight() / 2});
    };
    object *a = box(p, "@tyxclass comment @patching_rect 800 600 40 20");
    object *b = box(p, "@tyxclass comment @patching_rect 900 700 60 20");
    // This box is never given a selected piece. Were it counted, the span would start at 10, 10
    // and its centre would be 485, 365.
    box(p, "@tyxclass comment @patching_rect 10 10 40 20");
    pc->updateBounds(false);
    CanvasPoint before = centre();
    pc->ZoomTo(2.0);
    CanvasPoint plain = centre();
    EXPECT_NEAR(plain.x, before.x, 1.0);
    EXPECT_NEAR(plain.y, before.y, 1.0);
    for (object *o : {a, b}) {
        auto *x = new SelectedBox(pc, o);
        pc->getForegroundLayer()->addAndMakeVisible(x);
        x->updateComponentBounds();
    }
    pc->ZoomTo(3.0);
    CanvasPoint middle = centre();
    // The selected boxes span 800 to 960 across and 600 to 720 down, which puts the centre at 880,
    // 660.
    EXPECT_NEAR(middle.x, 880.0, 1.0);
    EXPECT_NEAR(middle.y, 660.0, 1.0);
}

TEST_F(Canvas, ABoxFarUpAndLeftGrowsTheContentThereAndTheViewKeepsItsCorner)
{
    object *b = box(p, "@tyxclass comment @patching_rect 10 10 50 20");
    pc->updateBounds(false);
    CanvasPoint corner = pc->contentToCanvas(pc->getViewport()->getViewPosition());
    // The box starts at 10, 10, yet the content starts at the canvas origin. After the move it
    // starts at -100, -50, so the view position has to shift by as much for the same canvas point
    // to stay in the corner.
    EXPECT_EQ(pc->canvasToContent({0, 0}), juce::Point<int>(0, 0));
    double r[4] = {-100, -50, 50, 20};
    object_attr_setdouble_array(b, S("patching_rect"), 4, r);
    pc->updateBounds(false);
    EXPECT_EQ(pc->canvasToContent({-100, -50}), juce::Point<int>(0, 0));
    CanvasPoint after = pc->contentToCanvas(pc->getViewport()->getViewPosition());
    EXPECT_DOUBLE_EQ(after.x, corner.x);
    EXPECT_DOUBLE_EQ(after.y, corner.y);
}

TEST_F(Canvas, TheBackgroundIsThePatchersUnlessTheHolderPaintsItsOwnButNotInASnapshot)
{
    juce::Colour bg = juce::Colour::fromFloatRGBA(0.2f, 0.4f, 0.6f, 1.0f);
    juce::Component *content = pc->getPatcherContentComponent();
    juce::Image plain = content->createComponentSnapshot({0, 0, 100, 100}, true, 1.0f);
    // toDisplayString(false) leaves out the alpha, so this compares red, green and blue as
    // eight-bit values.
    EXPECT_EQ(plain.getPixelAt(50, 50).toDisplayString(false), bg.toDisplayString(false));
    // A holder that paints the background itself.
    holder_paints() = 1;
    object *held = view(p, "viewtest_holder");
    PatcherComponent *hc = component(held);
    hc->setSize(400, 300);
    juce::Image bare =
        hc->getPatcherContentComponent()->createComponentSnapshot({0, 0, 100, 100}, true, 1.0f);
    // The snapshot image starts out clear, so a transparent pixel shows that the content painted
    // no background of its own.
    EXPECT_TRUE(bare.getPixelAt(50, 50).isTransparent());
    CanvasRect area{0, 0, 100, 100};
    juce::Image snap = hc->createPatcherSnapshot(&area);
    EXPECT_EQ(snap.getWidth(), 100);
    EXPECT_EQ(snap.getPixelAt(50, 50).toDisplayString(false), bg.toDisplayString(false));
    // The snapshot must leave the forcing off, or later ordinary paints would cover what the
    // holder draws.
    EXPECT_FALSE(hc->getForcePaintBackground());
}

// The world reaches as far as the content: at zoom 10 a piece at canvas x
// 4000 lies beyond the 65536 pixels a fixed world would have.
TEST_F(Canvas, APieceFarOutAtAHighZoomIsDrawn)
{
    // The content is sized by the boxes and not by loose pieces, so this box is what stretches it
    // out to the piece.
    box(p, "@tyxclass comment @patching_rect 4000 10 20 20");
    Piece *x = piece({4000, 10, 20, 20}, juce::Colours::red);
    pc->ZoomTo(10.0);
    // 32768 + 4000 * 10 is 72768. The layer must reach the piece's right edge as well, since a
    // parent clips its children.
    EXPECT_GT(x->getX(), 65536);
    EXPECT_GE(pc->getForegroundLayer()->getWidth(), x->getRight());
    CanvasRect area{4000, 10, 20, 20};
    juce::Image snap = pc->createPatcherSnapshot(&area);
    ASSERT_EQ(snap.getWidth(), 200);
    EXPECT_EQ(snap.getPixelAt(100, 100), juce::Colours::red);
    EXPECT_EQ(snap.getPixelAt(199, 199), juce::Colours::red);
}

// The cords layer buffered paints what it paints unbuffered, also after a
// scroll (moved pixels and the exposed strip) and after a piece changed.
TEST_F(Canvas, TheBufferedLayerPaintsWhatTheLayerPaints)
{
    // Larger than the 400 by 300 view, this box leaves room for the scroll to 130, 70 below.
    box(p, "@tyxclass comment @patching_rect 0 0 1200 900");
    pc->updateBounds(false);
    tyx::view::PatcherLayerComponent *cords = pc->getCordsLayer();
    juce::Colour colours[] = {juce::Colours::red, juce::Colours::green, juce::Colours::blue};
    std::vector<Piece *> pieces;
    for (int i = 0; i < 12; ++i) {
        auto *x = new Piece(pc->getZoomController(), {30.0 + 90 * i, 20.0 + 60 * (i % 5), 40, 25},
                            colours[i % 3]);
        cords->addAndMakeVisible(x);
        x->updateComponentBounds();
        pieces.push_back(x);
    }
    juce::Component *content = pc->getPatcherContentComponent();
    tyx::view::PatcherViewport *vp = pc->getViewport();
    auto visible = [&] {
        return juce::Rectangle<int>(vp->getViewPositionX(), vp->getViewPositionY(),
                                    vp->getViewWidth(), vp->getViewHeight());
    };
    // Paints the visible part unbuffered as the reference, then buffered, and leaves the layer
    // unbuffered, so a caller wanting the buffer must turn it on again.
    auto same = [&](const char *when) {
        cords->setBufferComponentAndChildrenToImage(false);
        juce::Image want = content->createComponentSnapshot(visible(), true, 1.0f);
        cords->setBufferComponentAndChildrenToImage(true);
        juce::Image got = content->createComponentSnapshot(visible(), true, 1.0f);
        cords->setBufferComponentAndChildrenToImage(false);
        int differ = 0;
        for (int y = 0; y < want.getHeight(); ++y)
            for (int x = 0; x < want.getWidth(); ++x)
                differ += want.getPixelAt(x, y) != got.getPixelAt(x, y);
        EXPECT_EQ(differ, 0) << when;
    };
    same("first paint");
    // Buffered across a scroll and a change: the image's later paints.
    cords->setBufferComponentAndChildrenToImage(true);
    // The result is dropped: this paint only fills the buffer, so that the scroll and the hidden
    // piece meet an image already there.
    content->createComponentSnapshot(visible(), true, 1.0f);
    vp->setViewPosition(130, 70);
    juce::Image scrolled = content->createComponentSnapshot(visible(), true, 1.0f);
    // Piece 3 lies at 300, 200, inside the scrolled view, so a stale buffer would still show it.
    pieces[3]->setVisible(false);
    juce::Image changed = content->createComponentSnapshot(visible(), true, 1.0f);
    // Checked before buffering goes off; without an image the comparison would only set the plain
    // layer against itself.
    ASSERT_NE(cords->getBufferedImage(), nullptr);
    cords->setBufferComponentAndChildrenToImage(false);
    // The reference needs the same scroll position and piece 3 still hidden, which is why the
    // piece is shown again only after the comparison.
    juce::Image scrolledwant = content->createComponentSnapshot(visible(), true, 1.0f);
    int differ = 0;
    for (int y = 0; y < scrolledwant.getHeight(); ++y)
        for (int x = 0; x < scrolledwant.getWidth(); ++x)
            differ += scrolledwant.getPixelAt(x, y) != changed.getPixelAt(x, y);
    EXPECT_EQ(differ, 0) << "after a scroll and a change";
    pieces[3]->setVisible(true);
    same("again");
}

TEST_F(Canvas, TheSharedColoursAndTimesArePreferences)
{
    t_atom_long n = 0;
    atom *av = nullptr;
    preferences_getatoms("box_selectioncolor", &n, &av);
    ASSERT_EQ(n, 4);
    EXPECT_NEAR(atom_getfloat(av + 3), 0.5, 0.01);
    // The atoms were allocated by preferences_getatoms and are the caller's to free.
    sysmem_freeptr(av);
    preferences_setlong("patcher_boxfadetime", 350);
    EXPECT_EQ(PatcherComponent::getBoxFadeTime(), 350);
    EXPECT_EQ(preferences_getlong("patcher_scrollanimatetime"), 200);
    atom c[4];
    for (int i = 0; i < 4; ++i)
        atom_setfloat(c + i, i == 3 ? 1.0 : 0.0);
    // The object bound to the symbol "tyx" holds these settings as attributes; a colour set
    // through it must reach the getter shared by the views.
    object *options = S("tyx")->s_thing;
    ASSERT_EQ(object_attr_setvalueof(options, S("assistance_bgcolor"), 4, c), 0);
    EXPECT_EQ(PatcherComponent::getAssistanceBackgroundColour(), juce::Colours::black);
}

} // namespace
